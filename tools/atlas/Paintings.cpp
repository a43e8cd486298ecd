// The sixteen framed pictures of the painting atlas (16 x 16 tiles of 16 pixels; the tile
// at column 15, row 15 is the canvas back shown on a painting's edges).

#include <cmath>

#include "atlas/Atlas.h"
#include "paint/Draw.h"
#include "paint/Scene.h"

namespace atlas {

using namespace paint;

namespace {

// One picture's place in the atlas. The unit is the tile, so a 4 by 2 entry is painted at 64 by 32
// pixels.
struct Picture {
    int w, h, x0, y0;  // Size in tiles, lowest column and row.
};

// An entry's position is also the index that Paint switches on, so this order and the case numbers
// there must stay in step. The coordinates inside each case are written for that entry's size, so
// a new w or h means redrawing the scene. The rectangles must not overlap, nor cover the tile kept
// for the canvas back.
constexpr Picture kPictures[16] = {
    {1, 1, 0, 15}, {1, 1, 1, 15}, {1, 1, 2, 15}, {2, 1, 0, 13}, {2, 1, 2, 13}, {2, 1, 6, 13},
    {1, 2, 0, 10}, {1, 2, 1, 10}, {2, 2, 4, 6},  {2, 2, 2, 6},  {2, 2, 0, 6},  {4, 2, 0, 8},
    {4, 3, 12, 9}, {4, 3, 12, 6}, {4, 4, 4, 0},  {4, 4, 0, 0},
};

// Paints one picture on a canvas of w by h pixels, with row 0 at the top. Each scene starts with
// its sky and works forward, because later drawing covers earlier drawing; moving a call changes
// what is hidden. An index outside 0 to 15 matches no case and gives only a frame.
Image Paint(const Art& a, int index, int w, int h) {
    Scene s(a.pal, w, h);
    const Palette& p = a.pal;
    switch (index) {
        case 0:  // A lantern at night.
            s.Sky(p["enchant"][0], p["enchant"][2]);
            s.Stars(10, 0.05f);
            // The glow goes down first, so the 4 by 6 pane and the two metal rims stay sharp on
            // top of it.
            Disc(s.img, 8, 9, 4.5f, WithAlpha(p["flame"][2], 255));
            s.img.FillRect(6, 6, 4, 6, p["flame"][4]);
            s.img.FillRect(5, 5, 6, 1, p["metal"][1]);
            s.img.FillRect(5, 12, 6, 1, p["metal"][1]);
            s.img.Set(7, 4, p["metal"][2]), s.img.Set(8, 4, p["metal"][2]);
            break;
        case 1:  // A lone tree under a golden sky.
            s.Sky(p["gold"][2], p["gold"][4]);
            s.Hills(12, 1.5f, 0.4f, 1.0f, p["grass"]);
            s.Tree(7, 12, 9, p["leafoak"], p["barkoak"], false);
            break;
        case 2:  // A crescent moon over the sea.
            s.Sky(p["water"][0], p["enchant"][2]);
            s.Stars(12, 0.06f);
            Disc(s.img, 9, 5, 3.2f, p["cloud"][4]);
            // The crescent is made by covering: a smaller disc in the dark sky colour, moved 1.3
            // right and 0.8 up, hides most of the moon and leaves its lower left edge.
            Disc(s.img, 10.3f, 4.2f, 2.8f, p["water"][0]);
            s.Sea(11, p["water"]);
            break;
        case 3:  // Green hills and a road at noon.
            s.Sky(p["sky"][2], p["sky"][4]);
            s.Sun(25, 4, 2.5f, p["gold"]);
            s.Hills(9, 2.0f, 0.25f, 0.0f, p["leafbirch"]);
            s.Hills(12, 1.5f, 0.35f, 2.0f, p["grass"]);
            // Integer arithmetic makes the road wander. The middle term counts only on odd rows,
            // so rows 10 to 15 land on columns 15, 15, 16, 17, 16 and 19.
            for (int y = 10; y < 16; ++y)
                s.img.Set(12 + (y - 10) * ((y % 2) ? 1 : 0) / 2 + y / 3, y, p["sand"][3]);
            s.House(4, 12, 5, p["birch"], p["brick"]);
            break;
        case 4:  // A sailboat at sunset.
            s.Sky(p["petal_pink"][1], p["pumpkin"][4]);
            s.Sun(16, 10, 4.0f, p["flame"]);
            s.Sea(10, p["water"]);
            // The sail is a triangle against the mast in column 7: one pixel wide at row 3 and
            // seven at row 9.
            for (int y = 3; y < 10; ++y)
                for (int x = 8; x < 8 + (y - 2); ++x) s.img.Set(x, y, p["paper"][3]);
            for (int y = 2; y < 11; ++y) s.img.Set(7, y, p["oak"][0]);
            s.img.FillRect(4, 11, 10, 2, p["oak"][1]);
            break;
        case 5:  // Dunes under a white sun.
            s.Sky(p["sky"][3], p["sand"][4]);
            s.Sun(6, 4, 2.5f, p["paper"]);
            s.Hills(10, 3.0f, 0.3f, 0.5f, p["sand"], 2.6f);
            s.Hills(13, 1.5f, 0.5f, 3.0f, p["redsand"], 2.2f);
            break;
        case 6:  // A lighthouse on the rocks.
            s.Sky(p["sky"][1], p["sky"][3]);
            s.Sea(24, p["water"]);
            s.Hills(27, 2.0f, 0.9f, 1.0f, p["stone"], 1.5f);
            // Integer division by 3 gives bands three rows high: rows 6 to 8 are white, 9 to 11
            // red, and so on down.
            for (int y = 6; y < 26; ++y)
                for (int x = 6; x < 10; ++x)
                    s.img.Set(x, y, ((y / 3) % 2 ? p["wool_red"][2] : p["paper"][3]));
            s.img.FillRect(5, 3, 6, 3, p["metal"][1]);
            // The light covers only the middle of the metal block, which leaves a post at each
            // side and a ledge along row 5.
            s.img.FillRect(6, 3, 4, 2, p["flame"][4]);
            Line(s.img, 10, 4, 15, 1, p["flame"][3]);
            break;
        case 7:  // A tall pine under the stars.
            s.Sky(p["obsidian"][1], p["water"][1]);
            s.Stars(13, 0.07f);
            s.Hills(28, 1.0f, 0.5f, 0.0f, p["leafdarkoak"], 1.0f);
            s.Tree(7, 29, 22, p["leafspruce"], p["barkspruce"], true);
            break;
        case 8:  // A castle on a hill.
            s.Sky(p["sky"][2], p["cloud"][3]);
            s.Hills(22, 3.0f, 0.15f, 0.3f, p["grass"]);
            s.Tower(8, 22, 5, 12, p["stone"], p["book_blue"]);
            s.Tower(19, 22, 5, 10, p["stone"], p["book_blue"]);
            // The wall fills columns 12 to 19 between the towers. Battlements stand on every
            // second column of the row above it, and the gate is cut in last, down to the wall's
            // foot at row 21.
            s.img.FillRect(12, 14, 8, 8, p["stone"][2]);
            for (int x = 12; x < 20; x += 2) s.img.Set(x, 13, p["stone"][3]);
            s.img.FillRect(15, 18, 2, 4, p["ink"][0]);
            break;
        case 9:  // A mountain lake and its reflection.
            s.Sky(p["sky"][2], p["sky"][4]);
            s.Hills(14, 7.0f, 0.18f, 1.0f, p["stone"], 2.5f);
            for (int x = 0; x < 32; ++x)
                for (int y = 0; y < 16; ++y)
                    if (s.img.Get(x, y) != s.img.Get(x, 0) && y < 9) s.img.Set(x, y, p["snow"][3]);
            s.Sea(18, p["water"]);
            s.Hills(18, 1.0f, 0.6f, 0.0f, p["leafspruce"], 1.5f);
            s.Sea(20, p["water"]);
            break;
        case 10:  // Sunflowers in a jug.
            s.Sky(p["paper"][2], p["paper"][3]);
            s.img.FillRect(10, 20, 12, 10, p["pot"][2]);
            s.img.FillRect(10, 20, 3, 10, p["pot"][3]);
            // Only the first entry names std::pair, which gives the list its element type. Each
            // stem runs to (16, 21), just inside the jug, and is drawn before its own flower so
            // the head hides the stem's end.
            for (auto [cx, cy] : {std::pair{10, 9}, {20, 7}, {15, 13}}) {
                Line(s.img, cx, cy, 16, 21, p["crop"][1]);
                Disc(s.img, cx, cy, 4.0f, p["petal_yellow"][3]);
                Disc(s.img, cx, cy, 2.0f, p["cocoa"][1]);
            }
            break;
        case 11:  // A village in the valley.
            s.Sky(p["sky"][2], p["gold"][4]);
            s.Sun(52, 6, 3.0f, p["gold"]);
            s.Hills(14, 3.0f, 0.12f, 0.0f, p["leafbirch"]);
            s.Hills(22, 1.5f, 0.2f, 1.0f, p["grass"]);
            // Houses stand 12 columns apart, at 4, 16, 28, 40 and 52. Odd ones sit two rows higher
            // and swap both wall and roof colours.
            for (int i = 0; i < 5; ++i)
                s.House(4 + i * 12, 24 - (i % 2) * 2, 6, p[i % 2 ? "oak" : "birch"],
                        p[i % 2 ? "brick" : "wool_blue"]);
            s.Tree(60, 26, 10, p["leafoak"], p["barkoak"], false);
            break;
        case 12:  // A forest at dawn.
            s.Sky(p["petal_peony"][2], p["gold"][4]);
            s.Sun(32, 20, 5.0f, p["flame"]);
            s.Hills(30, 2.0f, 0.1f, 0.0f, p["leafdarkoak"], 1.2f);
            // Since 5 and 9 share no factor, (i * 5) % 9 takes each value from 0 to 8 once. The
            // nine trees therefore get nine different heights, 18, 23, 19, 24 and so on, without
            // random numbers.
            for (int i = 0; i < 9; ++i)
                s.Tree(2 + i * 7, 44 - (i % 3), 18 + (i * 5) % 9, p["leafspruce"], p["barkspruce"], true);
            s.Hills(44, 1.0f, 0.3f, 0.0f, p["leafspruce"], 0.8f);
            break;
        case 13:  // A storm over the sea.
            s.Sky(p["ink"][1], p["ink"][3]);
            for (int x = 0; x < 64; ++x)
                for (int y = 0; y < 14; ++y)
                    if (ValueNoise(x, y, 8, 64, 130) > 0.5f) s.img.Set(x, y, p["ink"][4]);
            // Each stroke of the lightning starts where the last one ended, so the bolt has no
            // gaps. Its end at row 32 lies below the sea line at row 30, so the sea drawn next
            // comes after it.
            Line(s.img, 40, 8, 36, 20, p["gold"][4]);
            Line(s.img, 36, 20, 41, 22, p["gold"][4]);
            Line(s.img, 41, 22, 37, 32, p["gold"][4]);
            s.Sea(30, p["water"]);
            for (int y = 24; y < 32; ++y)
                for (int x = 12; x < 12 + (y - 22); ++x) s.img.Set(x, y, p["paper"][2]);
            s.img.FillRect(8, 32, 14, 3, p["oak"][0]);
            break;
        case 14:  // A volcano at night.
            s.Sky(p["netherrack"][0], p["netherrack"][2]);
            s.Stars(14, 0.02f);
            for (int x = 0; x < 64; ++x) {
                // The slope falls one row per column away from column 32. Columns 28 to 36 are
                // levelled at row 24 to make the crater, where the peak would have been at row 20.
                int top = 20 + std::abs(x - 32);
                if (std::abs(x - 32) < 5) top = 24;
                for (int y = std::min(63, top); y < 64; ++y)
                    s.img.Set(x, y, Shade(p["obsidian"], 1.5f + (Rand01(x, y, 140) - 0.5f)));
            }
            for (int y = 24; y < 64; ++y) {
                // The cast drops the fraction, so the lava shifts by at most one column: row 26
                // gives 1.997, which becomes 1, and the stream starts at column 33.
                int x = 32 + static_cast<int>(std::sin(y * 0.3f) * 2);
                s.img.Set(x, y, p["lava"][3]), s.img.Set(x + 1, y, p["lava"][2]);
            }
            // Sparks spread up to 10 columns either side of the crater, from row 6 to row 24,
            // cycling through lava shades 2, 3 and 4.
            for (int i = 0; i < 30; ++i)
                Disc(s.img, 32 + (Rand01(i, 1, 141) - 0.5f) * 20, 6 + Rand01(i, 2, 141) * 18, 1.2f,
                     p["lava"][2 + i % 3]);
            s.Hills(58, 2.0f, 0.2f, 0.0f, p["bedrock"], 1.0f);
            break;
        case 15:  // A comet over the mountains.
            s.Sky(p["obsidian"][0], p["water"][1]);
            s.Stars(15, 0.05f);
            Line(s.img, 14, 8, 40, 22, p["sky"][3]);
            Line(s.img, 15, 8, 40, 21, p["sky"][2]);
            // The head follows the two tail lines, which start a column apart and close in towards
            // it.
            Disc(s.img, 42, 23, 2.0f, p["cloud"][4]);
            s.Hills(46, 10.0f, 0.12f, 2.0f, p["stone"], 1.5f);
            s.Hills(56, 3.0f, 0.3f, 0.0f, p["leafspruce"], 1.0f);
            break;
    }
    // The frame comes last so that no part of the scene can cover it.
    s.Frame();
    return s.img;
}

}  // namespace

// Paints the pictures one at a time and copies each into its rectangle of a 256 by 256 pixel
// sheet.
Image BuildPaintingAtlas(const Art& art) {
    Image atlas(16 * kTile, 16 * kTile);
    for (int i = 0; i < 16; ++i) {
        const Picture& pic = kPictures[i];
        Image picture = Paint(art, i, pic.w * kTile, pic.h * kTile);
        // Rows count up from the bottom of the atlas; the PNG's first row is its top.
        int left = pic.x0 * kTile, top = (16 - pic.y0 - pic.h) * kTile;
        // Picture 11, 4 by 2 tiles at column 0, row 8, gets top = (16 - 8 - 2) * 16 = 96 and so
        // fills pixel rows 96 to 127.
        atlas.Copy(picture, left, top);
    }
    // The canvas back, shown on a painting's edges.
    Image back(kTile, kTile);
    NoiseFill(back, art.pal["paper"], 2.0f, 0.4f, 150);
    Bevel(back, 0, 0, kTile, kTile, art.pal["oak"][3], art.pal["oak"][0]);
    // Row 15 counted from the bottom is the top row of the image, hence y = 0.
    atlas.Copy(back, 15 * kTile, 0);
    return atlas;
}

}  // namespace atlas
