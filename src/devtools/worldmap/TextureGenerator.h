#pragma once

#include "engine/render/Color.h"
#include "engine/render/Image.h"

#include <optional>
#include <vector>

namespace vm::gen {
class TileGrid;
}

namespace vm::devtools {

/// Theme of a height-map picture.
enum class HeightColorTheme {
    Standard = 0,
    PangaeaTerrain = 1,
    ContinentTerrain = 2,
    ArchipelagoTerrain = 3,
    SpiersTerrain = 4,
    SpiersTerrain2 = 5,
    ExtremelyHillsTerrain = 6
};

/// Paints a grid of world-map tiles into pictures: height in a colour theme, heat, moisture, biomes,
/// and a bump map and a normal map. Pixel (x, y) is tile [x, y]; a pixel no rule reaches stays
/// transparent black. A painting asked of a map that is not there yet, or larger than the map,
/// logs an error and gives nothing. Pure; any thread.
namespace TextureGenerator {

/// A spier: a height it stands at and the tile columns and rows (residues modulo 10) it stands on.
struct Spier {
    float Treshold = 0;
    std::vector<int> X, Y;
};

// The colours (opacity 1).
namespace Colors {
extern const engine::Color DeepColor, ShallowColor, IceWater, ColdWater, RiverWater;
extern const engine::Color Coldest, Colder, Cold, Warm, Warmer, Warmest;
extern const engine::Color Dryest, Dryer, Dry, Wet, Wetter, Wettest;
extern const engine::Color Default, Tundra, Desert, Savanna, GrassDesert, HotGrassDesert, Taiga, Rainforest,
    Forest, Swamp, Hell;
}  // namespace Colors

std::optional<engine::Image> GetHeightMapTexture(int width, int height, const gen::TileGrid* tiles,
                                                 HeightColorTheme theme);
std::optional<engine::Image> GetHeatMapTexture(int width, int height, const gen::TileGrid* tiles);
std::optional<engine::Image> GetMoistureMapTexture(int width, int height, const gen::TileGrid* tiles);
/// Fails (error logged, nothing painted) at the first tile of a biome without a colour.
std::optional<engine::Image> GetBiomeMapTexture(int width, int height, const gen::TileGrid* tiles,
                                                float coldest, float colder, float cold);
std::optional<engine::Image> GetBumpMap(int width, int height, const gen::TileGrid* tiles);
/// The normal map of a picture, the strength clamped to 0..10; edges read as the nearest pixel.
engine::Image CalculateNormalMap(const engine::Image& source, float strength);
bool CheckSpier(float value, int x, int y, const Spier& spier);

/// The thresholds both callers pass to the biome map.
inline constexpr float kColdest = 0.05f, kColder = 0.18f, kCold = 0.4f;

}  // namespace TextureGenerator

}  // namespace vm::devtools
