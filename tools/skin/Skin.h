#pragma once
// The interface skin: every sprite the toolkit draws, packed into one texture with a manifest
// of rectangles and nine-slice borders. Used only by the skin program.

#include <array>
#include <string>
#include <vector>

#include "paint/Grid.h"
#include "paint/Image.h"
#include "paint/Palette.h"

namespace skin {

struct Sprite {
    std::string name;
    paint::Image image;
    std::array<int, 4> border{0, 0, 0, 0};  // Nine-slice insets in pixels: left, bottom, right, top.
};

struct Inputs {
    const paint::Palette& pal;
    const paint::GridSheet& icons;
    const paint::GridSheet& logo;
};

// Frames, buttons, slots, bars and the small widgets, at their final size.
void AddWidgets(const Inputs& in, std::vector<Sprite>& out);
// Stat icons, control buttons, markers and notification icons.
void AddIcons(const Inputs& in, std::vector<Sprite>& out);
// Pictures of the menus: game modes, online marks, view distance, coin packs, daily reward tiles
// and the turning block of the loading screen.
void AddMenuPictures(const Inputs& in, std::vector<Sprite>& out);

paint::Image PaintLogo(const Inputs& in);
paint::Image PaintMenuBackground(const Inputs& in, int width, int height);
// The pictures of the intro comics, 1280 x 720 each, in order.
std::vector<paint::Image> PaintComics(const Inputs& in);

// Sprites are stored one image pixel per art pixel; the manifest tells the toolkit to draw each
// at two canvas units (kUnitsPerPixel) on the 1280 x 800 canvas.
constexpr int kPixel = 1;
constexpr int kUnitsPerPixel = 2;

paint::Image Enlarge(const paint::Image& src, int scale);

}  // namespace skin
