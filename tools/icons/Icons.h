#pragma once
// Item icons: one 32 x 32 picture for every item and variant the game names, drawn from pixel
// grids for items and from the block atlas for blocks. Used only by the icon program.

#include <string>
#include <vector>

#include "paint/Grid.h"
#include "paint/Image.h"
#include "paint/Palette.h"

namespace icons {

constexpr int kIcon = 32;

struct Icon {
    std::string key;    // The item number, then "_" and the variant when it is not 0.
    std::string label;  // The item's name, for contact sheets.
    paint::Image image;
};

struct Sources {
    const paint::Palette& pal;
    const paint::GridSheet& grids;
    const paint::Image& blocks;     // The block atlas as written, top row first.
    const paint::Image& paintings;  // The painting atlas as written.
};

// The drawn items listed in the icon table file (item, sprite, ramp, second ramp).
std::vector<Icon> DrawnItems(const Sources& in, const std::string& tablePath);
// Every block and block variant with a look that the drawn items do not already cover.
std::vector<Icon> BlockIcons(const Sources& in, const std::vector<Icon>& drawn);

std::string IconKey(int id, int variant);

}  // namespace icons
