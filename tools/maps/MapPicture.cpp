/*
 * Turns a 256 x 256 grid of map tiles into RGB pictures and writes such pictures as PNG files.
 * Both painters fill an image whose rows count from the bottom, and WritePng turns it over on the
 * way out, so pictures from other callers must keep the same row order. The PNG encoder is
 * compiled into this unit as static functions, so its names do not clash with another copy
 * elsewhere in the program.
 */
#include "MapPicture.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace vm::tools {

using gen::HeightType;

namespace {
struct Rgb {
    uint8_t r, g, b;
};

Rgb Shade(const gen::Tile& t) {
    switch (t.HeightType) {
        case HeightType::DeepWater:
            return {24, 52, 110};
        case HeightType::ShallowWater:
            return {48, 96, 160};
        case HeightType::River:
            return {70, 140, 220};
        case HeightType::Sand:
            return {222, 206, 150};
        case HeightType::Grass:
            return {98, 160, 70};
        case HeightType::Forest:
            return {54, 112, 52};
        case HeightType::Rock:
            return {128, 118, 108};
        case HeightType::Snow:
            return {240, 240, 248};
        default:
            // Magenta makes a height type without a colour of its own stand out on the map.
            return {255, 0, 255};
    }
}
}  // namespace

gen::RgbImage PaintMap(const gen::TileGrid& tiles) {
    gen::RgbImage image{1024, 1024, std::vector<uint8_t>(1024 * 1024 * 3)};
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            const gen::Tile& t = tiles.At(x, y);
            Rgb c = Shade(t);
            // Light runs from 0.75 at height 0 to 1.25 at height 1. Sand at height 1 would reach
            // 277 in red, so the channels are capped at 255 before they become bytes. Tiles that
            // are not collidable keep their flat colour.
            const float light = 0.75f + 0.5f * std::clamp(t.HeightValue, 0.0f, 1.0f);
            if (t.Collidable) {
                c.r = static_cast<uint8_t>(std::min(255.0f, c.r * light));
                c.g = static_cast<uint8_t>(std::min(255.0f, c.g * light));
                c.b = static_cast<uint8_t>(std::min(255.0f, c.b * light));
            }
            // Set after the lighting, so the village is the same red at any height. A negative id
            // means no village.
            if (t.VillageId >= 0) c = {220, 40, 40};
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    // Each tile covers a 4 x 4 block of pixels: tile 255 fills pixels 1020 to
                    // 1023.
                    uint8_t* p = image.Pixel(x * 4 + i, y * 4 + j);
                    p[0] = c.r, p[1] = c.g, p[2] = c.b;
                }
        }
    }
    return image;
}

gen::RgbImage PaintClimate(const gen::TileGrid& tiles) {
    gen::RgbImage image{256, 256, std::vector<uint8_t>(256 * 256 * 3)};
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            const gen::Tile& t = tiles.At(x, y);
            uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<uint8_t>(std::clamp(t.HeatValue, 0.0f, 1.0f) * 255);
            // A fixed green level separates collidable tiles from the others without touching the
            // heat and moisture channels.
            p[1] = t.Collidable ? 60 : 0;
            p[2] = static_cast<uint8_t>(std::clamp(t.MoistureValue, 0.0f, 1.0f) * 255);
        }
    return image;
}

bool WritePng(const std::string& path, const gen::RgbImage& image) {
    // Our pictures count rows from the bottom; PNG rows run from the top.
    stbi_flip_vertically_on_write(1);
    // The row stride is width * 3, so the pixel data must be tightly packed. Returns false when
    // the encoder reports failure.
    return stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3) != 0;
}

}  // namespace vm::tools
