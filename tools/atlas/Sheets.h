#pragma once
// Writes labelled contact sheets of the block looks to a folder. Single-threaded.

#include <string>
#include <vector>

#include "atlas/Atlas.h"

namespace atlas {

// An image enlarged by a whole factor on a dark ground, for looking at small textures.
void WriteEnlarged(const paint::Image& image, int scale, const std::string& path);

// Every look of the game's tile table as a lit cube, its south face tiled 3 x 3 and enlarged.
void WriteBlockSheets(const paint::Image& atlas, const std::string& folder);
// A little landscape of the tiles together, by day and at night by torchlight.
void WriteWorldPreview(const paint::Image& atlas, const std::string& folder);

}  // namespace atlas
