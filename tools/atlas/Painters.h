#pragma once
// The painters of block tiles, keyed by look name. A key is "Look" for a tile on every face,
// "Look.Side" or "Look.End" for the four sides or the top and bottom, or "Look.South" (any face
// name) for one face. Used only by the atlas program.

#include <functional>
#include <map>
#include <string>

#include "paint/Grid.h"
#include "paint/Image.h"
#include "paint/Palette.h"

namespace atlas {

constexpr int kTile = 16;

struct Art {
    const paint::Palette& pal;
    const paint::GridSheet& grids;
};

using Painter = std::function<paint::Image(const Art&)>;
using PainterMap = std::map<std::string, Painter>;

void AddNaturalPainters(PainterMap& map);
void AddCraftedPainters(PainterMap& map);
void AddPlantPainters(PainterMap& map);
void AddFurniturePainters(PainterMap& map);

// All painters; built once.
const PainterMap& TilePainters();

}  // namespace atlas
