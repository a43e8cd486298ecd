#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "generation/population/BiomeIds.h"
#include "generation/worldmap/TerrainImage.h"

namespace vm::gen {

/// The picture of which biome lies at a temperature and humidity (0 to 100 each): pixel
/// (100 - temperature, humidity) holds one of eleven key colours. Painted from a table of climate
/// regions, so every pixel holds a key colour.
RgbImage PaintBiomeMap();

/// The biome picture "BiomeMap.png" of the resources folder. A missing or too small picture logs
/// "Missing texture 'BiomeMap' in resources" and is painted instead, so that lookups still answer;
/// without a resources folder it is painted.
RgbImage LoadBiomeMap(const std::filesystem::path& assetsFolder);

/// Reads biomes from the biome picture; a pixel that is not a key colour walks towards the origin
/// until it meets one. Built on one thread, then only read.
class BiomeMapLoader {
  public:
    /// A key colour of the picture, red, green and blue.
    struct KeyColor {
        uint8_t R, G, B;
    };
    static constexpr KeyColor _desert{255, 0, 0};
    static constexpr KeyColor _hotGrassDesert{255, 97, 97};
    static constexpr KeyColor _grassDesert{255, 140, 140};
    static constexpr KeyColor _tundra{255, 191, 212};
    static constexpr KeyColor _savanna{255, 0, 170};
    static constexpr KeyColor _woods{255, 64, 191};
    static constexpr KeyColor _taiga{255, 128, 255};
    static constexpr KeyColor _seasonalForest{170, 0, 255};
    static constexpr KeyColor _forest{191, 64, 255};
    static constexpr KeyColor _rainForest{0, 0, 255};
    static constexpr KeyColor _swamp{63, 64, 255};

    explicit BiomeMapLoader(RgbImage image);
    /// Both arguments 0 to 100; Default when the walk meets no key colour.
    BiomeId GetBiomeIdFromMap(int temperature, int rainfall) const;
    static int32_t ColorToHash(uint8_t r, uint8_t g, uint8_t b) { return (r << 16) | (g << 8) | b; }
    static int32_t ColorToHash(KeyColor c) { return ColorToHash(c.R, c.G, c.B); }

  private:
    /// Enters the eleven key colours with their biomes; three of them are forest.
    void FillBiomeDictionary();
    std::optional<BiomeId> KeyAt(int x, int y) const;

    std::unordered_map<int32_t, BiomeId> _biomes;
    RgbImage _biomeMapTexture;
};

}  // namespace vm::gen
