/*
 * Places images left to right on horizontal shelves, opening a new shelf above the tallest image
 * of the last one when a row is full. Rows below a frozen line survive a reset; those above are
 * wiped and reused. Each reset raises the generation, which tells holders of old regions that
 * their coordinates no longer apply.
 */
#include "engine/render/TextureAtlas.h"

#include <algorithm>

namespace engine {

// Clear texels are white, so that filtering at a glyph's edge fades it out rather than darkening it.
constexpr Color32 kClear{255, 255, 255, 0};

TextureAtlas::TextureAtlas(std::string name, int width, int height)
    : _texture(Texture::Create(std::move(name), Image(width, height, kClear))) {
    _texture->SetFilter(FilterMode::Linear);
    _texture->SetWrap(WrapMode::Clamp);
    // A 4 x 4 white block: sampled at its centre, filtering never reaches its edge.
    auto white = Add(Image(4, 4, {255, 255, 255, 255}), 0, false);
    _white = *white;
    glm::vec2 centre = (_white.uvMin + _white.uvMax) * 0.5f;
    // Both corners collapse to one point, so a quad of any size samples the same spot: in a
    // 1024-wide atlas, 2/1024.
    _white.uvMin = _white.uvMax = centre;
    // Without this the first reset would wipe the white block, while its stored coordinates stayed
    // in use.
    Freeze();
}

void TextureAtlas::Freeze() {
    // Closes the current shelf even if it is part full, so later images start on rows that a reset
    // may clear.
    _shelfY += _shelfHeight;
    _shelfX = 0;
    _shelfHeight = 0;
    _frozenY = _shelfY;
}

void TextureAtlas::Reset() {
    Image& pixels = _texture->EditPixels();
    std::fill(pixels.pixels.begin() + std::ptrdiff_t(_frozenY) * pixels.width, pixels.pixels.end(), kClear);
    _texture->MarkRowsChanged(_frozenY, pixels.height);
    _shelfX = _shelfHeight = 0;
    _shelfY = _frozenY;
    ++_generation;
}

std::optional<TextureAtlas::Region> TextureAtlas::Add(const Image& image, int padding, bool extrudeEdges) {
    Image& pixels = _texture->EditPixels();
    int w = image.width + 2 * padding, h = image.height + 2 * padding;
    if (w > pixels.width || h > pixels.height) return std::nullopt;
    // An image never straddles two shelves. With 1000 of 1024 columns used, a padded width of 30
    // moves to the next shelf, and the last 24 columns stay empty.
    if (_shelfX + w > pixels.width) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + h > pixels.height) return std::nullopt;
    glm::ivec2 origin(_shelfX + padding, _shelfY + padding);
    for (int y = -padding; y < image.height + padding; ++y) {
        for (int x = -padding; x < image.width + padding; ++x) {
            bool inside = x >= 0 && y >= 0 && x < image.width && y < image.height;
            Color32 c = kClear;
            if (inside) {
                c = image.At(x, y);
            } else if (extrudeEdges && !image.Empty()) {
                // Clamping repeats the nearest edge pixel into the padding: x = -1 reads column 0.
                c = image.At(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
            }
            pixels.At(origin.x + x, origin.y + y) = c;
        }
    }
    _texture->MarkRowsChanged(_shelfY, _shelfY + h);
    _shelfX += w;
    _shelfHeight = std::max(_shelfHeight, h);
    glm::vec2 size(pixels.width, pixels.height);
    return Region{origin,
                  {image.width, image.height},
                  glm::vec2(origin) / size,
                  glm::vec2(origin + glm::ivec2(image.width, image.height)) / size};
}

}  // namespace engine
