/*
 * Turns a climate into a biome through a picture whose pixels are key colours. Painting finds a
 * climate's region, takes the region's key as an index into the colour table and writes that
 * colour; the loader fills its dictionary from the same table, so a painted pixel is recognised at
 * once. A picture read from disk may hold other colours, and then the lookup walks towards pixel
 * (0, 0).
 */
#include "generation/population/BiomeMap.h"

#include <algorithm>
#include <optional>

#include "core/math/MathHelper.h"
#include "engine/base/Log.h"

namespace vm::gen {

namespace {

using L = BiomeMapLoader;
// The values index kKeys, so both lists have to keep the same order; a key moved in one alone
// would paint another key's colour.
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
// The key colours in the order the loader enters them, with their biomes.
constexpr struct {
    L::KeyColor color;
    BiomeId biome;
} kKeys[] = {
    {L::_desert, BiomeId::Desert},
    {L::_hotGrassDesert, BiomeId::HotGrassDesert},
    {L::_grassDesert, BiomeId::GrassDesert},
    {L::_tundra, BiomeId::Tundra},
    {L::_savanna, BiomeId::Savanna},
    {L::_woods, BiomeId::Forest},
    {L::_taiga, BiomeId::Taiga},
    {L::_seasonalForest, BiomeId::Forest},
    {L::_forest, BiomeId::Forest},
    {L::_rainForest, BiomeId::RainForest},
    {L::_swamp, BiomeId::Swamp},
};

// Climate regions, first match wins; the borders follow where the built-in maps' land lies, so every
// biome covers ground: most land is 30 to 90 warm and 20 to 80 wet.
struct Region {
    // Rows overlap: temperature 80 with humidity 20 fits both Desert and HotGrassDesert, and the
    // earlier row, Desert, takes it.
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
            // The last row spans the whole square, so a region is found for every climate and the
            // pointer is not null below.
            for (const Region& r : kRegions)
                if (t >= r.tMin && t <= r.tMax && h >= r.hMin && h <= r.hMax) {
                    region = &r;
                    break;
                }
            const BiomeMapLoader::KeyColor& k = kKeys[region->key].color;
            uint8_t* p = image.Pixel(100 - t, h);
            p[0] = k.R, p[1] = k.G, p[2] = k.B;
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

BiomeMapLoader::BiomeMapLoader(RgbImage image) : _biomeMapTexture(std::move(image)) {
    FillBiomeDictionary();
}

void BiomeMapLoader::FillBiomeDictionary() {
    for (const auto& k : kKeys) _biomes.emplace(ColorToHash(k.color), k.biome);
}

std::optional<BiomeId> BiomeMapLoader::KeyAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _biomeMapTexture.width || y >= _biomeMapTexture.height) return std::nullopt;
    const uint8_t* p = _biomeMapTexture.Pixel(x, y);
    const auto found = _biomes.find(ColorToHash(p[0], p[1], p[2]));
    if (found == _biomes.end()) return std::nullopt;
    return found->second;
}

// Steps the longer axis by one and recomputes the shorter from the starting point, so rounding
// errors do not add up. Temperature 40 and humidity 30 start at (60, 30) with a = 0.5 and reach
// (58, 29) two steps later. Equal coordinates skip the division, which would be 0 / 0 at the
// origin.
BiomeId BiomeMapLoader::GetBiomeIdFromMap(int temperature, int rainfall) const {
    const int x0 = 100 - temperature, y0 = rainfall;
    const float a = x0 < y0 ? static_cast<float>(x0) / y0 : (y0 < x0 ? static_cast<float>(y0) / x0 : 1.0f);
    int x = x0, y = y0;
    for (int step = 0; step <= 202; ++step) {
        if (auto biome = KeyAt(x, y)) return *biome;
        // Tested after the read, so the origin's own colour still counts before the walk gives up.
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
