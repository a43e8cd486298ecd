/*
 * Stores pixels row by row in one vector and offers two ways to reach them: bounded access, which
 * reads clear and drops writes outside the picture, and wrapping access. Set replaces a pixel
 * while Blend composites over it, and Copy and Draw apply those two to whole pictures, so clipping
 * needs no extra code there.
 */
#pragma once
// An RGBA picture that the art tools paint into, with row 0 at the top as PNG files store it.
// Owned by whichever painter creates it; single-threaded.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace paint {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba kClear{0, 0, 0, 0};

// Adding 0.5 before the cast rounds to nearest: 10 to 20 at t 0.25 gives 12.5, stored as 13. Alpha
// is mixed as well, and the clamp keeps a t outside 0 to 1 from overflowing a byte.
inline Rgba Mix(Rgba x, Rgba y, float t) {
    auto l = [t](uint8_t p, uint8_t q) {
        return static_cast<uint8_t>(std::clamp(p + (q - p) * t + 0.5f, 0.0f, 255.0f));
    };
    return {l(x.r, y.r), l(x.g, y.g), l(x.b, y.b), l(x.a, y.a)};
}

inline Rgba WithAlpha(Rgba c, uint8_t a) {
    return {c.r, c.g, c.b, a};
}

class Image {
  public:
    Image() = default;
    Image(int width, int height, Rgba fill = kClear)
        : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height, fill) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

    Rgba Get(int x, int y) const { return Inside(x, y) ? _pixels[Index(x, y)] : kClear; }
    // Wrapping read and write, so that tileable painters never see an edge.
    Rgba GetWrap(int x, int y) const { return _pixels[Index(Wrap(x, _width), Wrap(y, _height))]; }
    void Set(int x, int y, Rgba c) {
        if (Inside(x, y)) _pixels[Index(x, y)] = c;
    }
    void SetWrap(int x, int y, Rgba c) { _pixels[Index(Wrap(x, _width), Wrap(y, _height))] = c; }
    // Alpha-over compositing of one pixel.
    void Blend(int x, int y, Rgba c) {
        if (!Inside(x, y) || c.a == 0) return;
        Rgba& d = _pixels[Index(x, y)];
        // A clear pixel still holds colour bytes, so replacing it outright keeps them from tinting
        // the result.
        if (c.a == 255 || d.a == 0) {
            d = c;
            return;
        }
        float a = c.a / 255.0f;
        Rgba m = Mix(d, c, a);
        // Mix only averaged the alphas; coverage must add up instead, so 128 over 128 gives 191.
        m.a = static_cast<uint8_t>(std::min(255.0f, d.a + c.a * (1 - d.a / 255.0f)));
        d = m;
    }
    void Fill(Rgba c) { std::fill(_pixels.begin(), _pixels.end(), c); }
    void FillRect(int x0, int y0, int w, int h, Rgba c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) Set(x, y, c);
    }
    void Draw(const Image& src, int x0, int y0) {
        for (int y = 0; y < src.Height(); ++y)
            for (int x = 0; x < src.Width(); ++x) Blend(x0 + x, y0 + y, src.Get(x, y));
    }
    void Copy(const Image& src, int x0, int y0) {
        for (int y = 0; y < src.Height(); ++y)
            for (int x = 0; x < src.Width(); ++x) Set(x0 + x, y0 + y, src.Get(x, y));
    }
    Image Crop(int x0, int y0, int w, int h) const {
        Image out(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.Set(x, y, Get(x0 + x, y0 + y));
        return out;
    }
    // Judges by alpha alone, and is also true for a picture with no pixels.
    bool Empty() const {
        return std::all_of(_pixels.begin(), _pixels.end(), [](Rgba p) { return p.a == 0; });
    }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(_pixels.data()); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(_pixels.data()); }

  private:
    // C++ remainders keep the sign, hence the second step: -1 in 16 becomes 15. n must not be
    // zero.
    static int Wrap(int v, int n) { return ((v % n) + n) % n; }
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * _width + x; }

    int _width = 0;
    int _height = 0;
    std::vector<Rgba> _pixels;
};

// Bytes exposes the pixels as packed RGBA, so padding would shift every channel.
static_assert(sizeof(Rgba) == 4);

}  // namespace paint
