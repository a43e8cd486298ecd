#pragma once
#include <string>

#include "generation/worldmap/TerrainImage.h"
#include "generation/worldmap/Tile.h"

namespace vm::tools {

/// A picture of a world map at four pixels a tile: relief by height, rivers, and the village site.
gen::RgbImage PaintMap(const gen::TileGrid& tiles);
/// A picture of the climate of each tile: red for heat, blue for moisture.
gen::RgbImage PaintClimate(const gen::TileGrid& tiles);
bool WritePng(const std::string& path, const gen::RgbImage& image);

}  // namespace vm::tools
