#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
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
    explicit BiomeMapLoader(RgbImage image);
    /// Both arguments 0 to 100; Default when the walk meets no key colour.
    BiomeId GetBiomeIdFromMap(int temperature, int rainfall) const;
    static int32_t ColorToHash(uint8_t r, uint8_t g, uint8_t b) { return (r << 16) | (g << 8) | b; }

  private:
    std::optional<BiomeId> KeyAt(int x, int y) const;
    RgbImage _image;
};

}  // namespace vm::gen
