/*
 * Paints a landscape straight into one shared image, each call covering what lies beneath, so
 * callers work from back to front: sky first, frame last. Shapes may run off the picture because
 * Set drops outside pixels. Some colours come from ramps the caller passes, others are looked up
 * by name in the palette, which throws if the ramp is absent.
 */
#pragma once
// A small landscape painter: banded skies, suns, ridges, seas, trees, houses and towers, for
// framed pictures and the menu background. Coordinates are image pixels, top row 0.

#include <cmath>

#include "paint/Draw.h"
#include "paint/Palette.h"

namespace paint {

class Scene {
  public:
    Scene(const Palette& palette, int w, int h) : pal(palette), img(w, h) {}

    void Sky(Rgba top, Rgba bottom, int bands = 6) {
        for (int y = 0; y < img.Height(); ++y) {
            // Needs at least two rows and two bands, or a divisor is zero. With 6 bands the middle
            // gives 3/5, and the last row gives 6/5, which the min below brings back to 1.
            float t = static_cast<float>(y) / (img.Height() - 1);
            // Banded rather than smooth, as a painter would lay it in.
            t = std::floor(t * bands) / (bands - 1);
            for (int x = 0; x < img.Width(); ++x) img.Set(x, y, Mix(top, bottom, std::min(1.0f, t)));
        }
    }
    // The second seed keeps colour independent of placement; reusing the first value would turn
    // every star gold at densities under 0.3.
    void Stars(uint32_t seed, float density) {
        for (int y = 0; y < img.Height() * 2 / 3; ++y)
            for (int x = 0; x < img.Width(); ++x)
                if (Rand01(x, y, seed) < density)
                    img.Set(x, y, Rand01(x, y, seed + 1) < 0.3f ? pal["gold"][4] : pal["cloud"][4]);
    }
    void Sun(float cx, float cy, float r, const Ramp& ramp) {
        // The halo is one flat colour based on the pixel under the centre, so the sky must already
        // be painted.
        Disc(img, cx, cy, r + 1.5f, Mix(img.Get(int(cx), int(cy)), ramp[4], 0.35f));
        Disc(img, cx, cy, r, ramp[3]);
        Disc(img, cx - r * 0.3f, cy - r * 0.3f, r * 0.5f, ramp[4]);
    }
    // A ridge line: everything below a wavy height gets the ramp, shaded from the ridge down.
    void Hills(float base, float amp, float freq, float phase, const Ramp& ramp, float shade = 2.0f) {
        for (int x = 0; x < img.Width(); ++x) {
            // The weights add up to 1, so the ridge stays within amp of base.
            float top = base - amp * (0.6f * std::sin(x * freq + phase) +
                                      0.4f * std::sin(x * freq * 2.3f + phase * 1.7f));
            // The rim is lifted by 1.2, then the shade falls one ramp step per 25 rows. Shade
            // snaps to whole steps, so the noise roughens what would be hard bands.
            for (int y = std::max(0, static_cast<int>(top)); y < img.Height(); ++y)
                img.Set(x, y,
                        Shade(ramp, shade + (y - top < 1.5f ? 1.2f : 0) - (y - top) * 0.04f +
                                        (Rand01(x, y, 77) - 0.5f) * 0.5f));
        }
    }
    void Sea(int fromY, const Ramp& ramp) {
        for (int y = fromY; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                float wave = std::sin(x * 0.7f + y * 1.9f);
                img.Set(x, y, Shade(ramp, 2.4f - (y - fromY) * 0.06f + (wave > 0.7f ? 1.3f : 0)));
            }
    }
    void Tree(int x, int baseY, int height, const Ramp& leaf, const Ramp& bark, bool conifer) {
        // The trunk goes first so that the foliage covers its upper part. It includes row baseY,
        // whereas houses and towers stop one row above.
        for (int y = baseY - height / 2; y <= baseY; ++y) img.Set(x, y, bark[1]), img.Set(x + 1, y, bark[2]);
        if (conifer) {
            for (int k = 0; k < height; ++k) {
                int y = baseY - height / 3 - k;
                // Rows narrow upwards: at height 12, half runs from 5 down to 1, with the tip at
                // baseY - 15. The extra column on the right centres them on the two-pixel trunk.
                int half = (height - k) / 3 + 1;
                for (int dx = -half; dx <= half + 1; ++dx)
                    img.Set(x + dx, y, Shade(leaf, 2.4f - dx * 0.25f - (k % 3 == 0 ? 0.8f : 0)));
            }
        } else {
            float r = height * 0.4f;
            float cy = baseY - height * 0.6f;
            for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
                for (int xx = static_cast<int>(x - r); xx <= x + r + 1; ++xx) {
                    // The extra 1 puts the crown's centre between the two trunk columns.
                    float dx = xx + 0.5f - x - 1, dy = y + 0.5f - cy;
                    if (dx * dx + dy * dy <= r * r) img.Set(xx, y, Shade(leaf, 2.4f - (dx + dy) / r * 1.2f));
                }
        }
    }
    void House(int x, int baseY, int w, const Ramp& wall, const Ramp& roof) {
        int h = w * 2 / 3;
        img.FillRect(x, baseY - h, w, h, wall[2]);
        for (int y = baseY - h; y < baseY; ++y) img.Set(x, y, wall[3]);
        // Each roof row loses a pixel per side, starting one pixel wider than the wall. For w 12
        // that is 14 pixels down to 2; the extra step adds the single-pixel tip for odd widths.
        for (int k = 0; k <= w / 2 + 1; ++k)
            for (int dx = k - 1; dx <= w - k; ++dx)
                img.Set(x + dx, baseY - h - k, k == 0 ? roof[1] : roof[2 + (dx < w / 2)]);
        img.FillRect(x + w / 2 - 1, baseY - 3, 2, 3, wall[0]);
        img.Set(x + 1, baseY - h + 2, pal["flame"][4]);
        img.Set(x + w - 2, baseY - h + 2, pal["flame"][3]);
    }
    void Tower(int x, int baseY, int w, int h, const Ramp& stone, const Ramp& roof) {
        for (int y = baseY - h; y < baseY; ++y)
            for (int dx = 0; dx < w; ++dx)
                img.Set(x + dx, y, Shade(stone, 2.8f - dx * 0.5f + ((y + dx) % 4 == 0 ? -0.8f : 0)));
        // Halving k narrows the roof only every second row, making it steeper than a house's.
        for (int k = 0; k < w; ++k)
            for (int dx = k / 2; dx < w - k / 2; ++dx)
                img.Set(x + dx, baseY - h - 1 - k, roof[3 - (dx >= w / 2)]);
        img.Set(x + w / 2, baseY - h / 2, pal["flame"][4]);
    }
    void Frame() {
        const Ramp& w = pal["oak"];
        Bevel(img, 0, 0, img.Width(), img.Height(), w[3], w[0]);
        // Light and dark swap places here, so the inner edge looks sunken.
        Bevel(img, 1, 1, img.Width() - 2, img.Height() - 2, w[1], w[4]);
    }

    // Held by reference, so the palette must outlive the scene.
    const Palette& pal;
    Image img;
};

}  // namespace paint
