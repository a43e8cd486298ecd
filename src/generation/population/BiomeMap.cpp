#include "generation/population/BiomeMap.h"

#include <algorithm>
#include <optional>

#include "core/math/MathHelper.h"
#include "engine/base/Log.h"

namespace vm::gen {

namespace {

struct KeyColour {
    uint8_t r, g, b;
    BiomeId biome;
};

constexpr KeyColour kKeys[] = {
    {255, 0, 0, BiomeId::Desert},          {255, 97, 97, BiomeId::HotGrassDesert},
    {255, 140, 140, BiomeId::GrassDesert}, {255, 191, 212, BiomeId::Tundra},
    {255, 0, 170, BiomeId::Savanna},       {255, 64, 191, BiomeId::Forest},  // woods
    {255, 128, 255, BiomeId::Taiga},       {170, 0, 255, BiomeId::Forest},   // seasonal forest
    {191, 64, 255, BiomeId::Forest},       {0, 0, 255, BiomeId::RainForest},
    {63, 64, 255, BiomeId::Swamp},
};
enum Key {
    Desert,
    HotGrassDesert,
    GrassDesert,
    Tundra,
    Savanna,
    Woods,
    Taiga,
    SeasonalForest,
    ForestKey,
    Rain,
    Swamp
};

// Climate regions, first match wins; the borders follow where the built-in maps' land lies, so every
// biome covers ground: most land is 30 to 90 warm and 20 to 80 wet.
struct Region {
    int tMin, tMax, hMin, hMax;  // inclusive bounds
    Key key;
};
// clang-format off
constexpr Region kRegions[] = {
    {0, 29, 0, 100, Tundra},
    {30, 41, 0, 100, Taiga},         // snowy up to 36, plain above
    {78, 100, 0, 36, Desert},
    {70, 100, 0, 44, HotGrassDesert},
    {76, 100, 45, 59, Savanna},
    {66, 100, 65, 100, Rain},
    {76, 100, 60, 64, ForestKey},    // sparse woods at the forest's warm, wet edge
    {42, 65, 72, 100, Swamp},
    {42, 69, 0, 31, GrassDesert},
    {42, 74, 32, 49, Woods},
    {42, 57, 50, 71, SeasonalForest},
    {0, 100, 0, 100, ForestKey},
};
// clang-format on

}  // namespace

RgbImage PaintBiomeMap() {
    RgbImage image{101, 101, std::vector<uint8_t>(101 * 101 * 3)};
    for (int t = 0; t <= 100; ++t)
        for (int h = 0; h <= 100; ++h) {
            const Region* region = nullptr;
            for (const Region& r : kRegions)
                if (t >= r.tMin && t <= r.tMax && h >= r.hMin && h <= r.hMax) {
                    region = &r;
                    break;
                }
            const KeyColour& k = kKeys[region->key];
            uint8_t* p = image.Pixel(100 - t, h);
            p[0] = k.r, p[1] = k.g, p[2] = k.b;
        }
    return image;
}

RgbImage LoadBiomeMap(const std::filesystem::path& assetsFolder) {
    if (assetsFolder.empty()) return PaintBiomeMap();
    if (std::optional<RgbImage> picture = ReadPicture(assetsFolder / "BiomeMap.png");
        picture && picture->width >= 101 && picture->height >= 101)
        return *std::move(picture);
    engine::LogError("Missing texture 'BiomeMap' in resources");
    return PaintBiomeMap();
}

BiomeMapLoader::BiomeMapLoader(RgbImage image) : _image(std::move(image)) {}

std::optional<BiomeId> BiomeMapLoader::KeyAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _image.width || y >= _image.height) return std::nullopt;
    const uint8_t* p = _image.Pixel(x, y);
    const int32_t hash = ColorToHash(p[0], p[1], p[2]);
    for (const KeyColour& k : kKeys)
        if (ColorToHash(k.r, k.g, k.b) == hash) return k.biome;
    return std::nullopt;
}

BiomeId BiomeMapLoader::GetBiomeIdFromMap(int temperature, int rainfall) const {
    const int x0 = 100 - temperature, y0 = rainfall;
    const float a = x0 < y0 ? static_cast<float>(x0) / y0 : (y0 < x0 ? static_cast<float>(y0) / x0 : 1.0f);
    int x = x0, y = y0;
    for (int step = 0; step <= 202; ++step) {
        if (auto biome = KeyAt(x, y)) return *biome;
        if (x <= 0 && y <= 0) break;
        if (x0 < y0) {
            --y;
            x = std::clamp(MathHelper::RoundToInt(x0 + a * (y - y0)), 0, 100);
        } else if (x0 > y0) {
            --x;
            y = std::clamp(MathHelper::RoundToInt(y0 + a * (x - x0)), 0, 100);
        } else {
            --x, --y;
        }
    }
    return BiomeId::Default;
}

}  // namespace vm::gen
