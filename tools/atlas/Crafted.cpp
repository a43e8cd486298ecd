// Painters of made materials: planks, bricks, cut stone, cloth, clay, metals and glass.

#include <cmath>

#include "atlas/Painters.h"
#include "paint/Draw.h"

namespace atlas {
namespace {

using namespace paint;

// The painting functions here start from this; one that does not cover every pixel, such as Glass,
// leaves the rest as the Image constructor made it.
Image Blank() {
    return Image(kTile, kTile);
}

// Four boards with grain, staggered butt joints and a nail at each joint.
Image Planks(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    for (int board = 0; board < 4; ++board) {
        int y0 = board * 4;
        // On a 16-pixel tile the joints of boards 0 to 3 fall at columns 3, 10, 1 and 8, so no two
        // boards share one.
        int joint = (board * 7 + 3) % kTile;
        float tone = 2.0f + (Rand01(board, 0, seed) - 0.5f) * 0.5f;
        for (int y = y0; y < y0 + 4; ++y)
            for (int x = 0; x < kTile; ++x) {
                // The random phase changes every four columns and with the board, so the wave
                // breaks up instead of running evenly along the wood.
                float grain =
                    std::sin((x + board * 5) * 0.9f + (y - y0) * 2.1f + Rand01(x / 4, board, seed) * 3) *
                    0.35f;
                img.Set(x, y, Shade(r, tone + grain + (Rand01(x, y, seed) - 0.5f) * 0.4f));
            }
        // The edge rows replace grain already drawn. The joint that follows stops at y0 + 2, so it
        // cuts the lit edge but leaves the gap unbroken.
        for (int x = 0; x < kTile; ++x) {
            img.Set(x, y0 + 3, r[0]);  // The gap under each board.
            img.Set(x, y0, Shade(r, tone + 0.9f));
        }
        for (int y = y0; y < y0 + 3; ++y) img.Set(joint, y, r[1]);
        // A long grain streak along each board.
        int streak = static_cast<int>(Rand01(board, 7, seed) * kTile);
        // The first four pixels lie on row y0 + 1 and the last three one row lower. A streak
        // starting at column 13 runs to 15 and goes on at columns 0 to 3.
        for (int k = 0; k < 7; ++k) img.SetWrap(streak + k, y0 + 1 + (k > 3), Shade(r, tone - 0.7f));
        // Nails come after the streak so that it cannot hide them. On board 2 the joint is at 1,
        // so joint - 2 is -1 and wraps to 15.
        img.Set(WrapInt(joint + 2, kTile), y0 + 1, r[4]);  // Nail head.
        img.Set(WrapInt(joint - 2, kTile), y0 + 1, r[4]);
        int knot = static_cast<int>(Rand01(board, 9, seed) * kTile);
        // Only boards 1 and 3 get a knot.
        if (board % 2 == 1) {
            img.SetWrap(knot, y0 + 1, r[1]);
            img.SetWrap(knot + 1, y0 + 2, r[1]);
        }
    }
    return img;
}

// Clay bricks in mortar, offset by half a brick each course.
Image Bricks(const Ramp& brick, const Ramp& mortar, uint32_t seed, int brickW = 8, int courseH = 4) {
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            int course = y / courseH;
            // Odd courses shift by half a brick. Wrapping bx makes the half bricks at both edges
            // one brick with one tone: in course 1, x = 14 gives bx 2 and x = 1 gives bx 5, both
            // with id 4.
            int bx = WrapInt(x + (course % 2) * brickW / 2, kTile);
            int inX = bx % brickW, inY = y % courseH;
            // The factor 4 keeps ids distinct as long as a course holds at most four bricks; a
            // width of 8 gives two.
            int id = course * 4 + bx / brickW;
            Rgba c =
                Shade(brick, 2.0f + (Rand01(id, 1, seed) - 0.5f) * 1.0f + (Rand01(x, y, seed) - 0.5f) * 0.5f);
            if (inY == 0) c = Shade(brick, 3.2f);
            // Mortar is tested after the highlight, so upright joints cut through the lit top row.
            // A brick of 8 by 4 shows a face of 7 by 3.
            if (inX == brickW - 1 || inY == courseH - 1)
                c = Shade(mortar, 2.0f + (Rand01(x, y, seed + 1) - 0.5f));
            img.Set(x, y, c);
        }
    return img;
}

// Dressed stone blocks: two courses of bevelled blocks.
Image CutStone(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 2.0f, 0.4f, seed);
    for (int course = 0; course < 2; ++course) {
        int y0 = course * 8;
        // The second course is shifted by 4, so its second block spans x = 12 to 19 and wraps
        // round to columns 0 to 3.
        int off = course ? 4 : 0;
        for (int b = 0; b < 2; ++b) {
            int x0 = off + b * 8;
            for (int x = x0; x < x0 + 8; ++x) {
                img.SetWrap(x, y0, r[3]);
                img.SetWrap(x, y0 + 7, r[0]);
            }
            // The sides are drawn after top and bottom and so own the corners: the lower left one
            // ends light, the upper right one dark.
            for (int y = y0; y < y0 + 8; ++y) {
                img.SetWrap(x0, y, r[3]);
                img.SetWrap(x0 + 7, y, r[0]);
            }
        }
    }
    return img;
}

// Felted wool: soft clumps of fleece with little curls caught in the light.
Image Wool(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Subtracting 0.5 centres both noise layers, so they lighten as well as darken. The
            // coarse one weighs 1.6 against 0.9, which lets the clumps dominate.
            float clump = ValueNoise(x + 0.5f, y + 0.5f, 4, kTile, seed) - 0.5f;
            float fine = ValueNoise(x + 0.5f, y + 0.5f, 2, kTile, seed + 3) - 0.5f;
            img.Set(x, y, Shade(r, 2.1f + clump * 1.6f + fine * 0.9f));
        }
    // A curl is a bright pixel with two softer ones trailing right and down, and a shadow under
    // its start. Wrapping carries one that begins at column 15 over to column 0.
    for (int i = 0; i < 7; ++i) {
        int x = static_cast<int>(Rand01(i, 1, seed) * kTile),
            y = static_cast<int>(Rand01(i, 2, seed) * kTile);
        img.SetWrap(x, y, r[4]);
        img.SetWrap(x + 1, y, r[3]);
        img.SetWrap(x + 2, y + 1, r[3]);
        img.SetWrap(x, y + 1, r[1]);
    }
    return img;
}

// Fired clay: smooth, with faint layers.
Image Clay(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    // 0.39 * 16 is about 6.24, close to a full turn of 2 pi, so the wandering layers nearly meet
    // at the left and right edges of the tile. The seed shifts where the wander starts, which sets
    // the colours apart.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Soft layers that wander a little, lighter on their upper edge, with grit.
            float layer = std::sin((y + std::sin(x * 0.39f + seed) * 1.2f) * 0.9f);
            float t = 2.0f + layer * 0.45f + (TileNoise(x, y, seed) - 0.5f) * 0.8f;
            // Light and dark grit use separate seeds; a pixel picked by both gets its old tone
            // back.
            if (Rand01(x, y, seed + 3) < 0.05f) t += 1.0f;
            if (Rand01(x, y, seed + 4) < 0.04f) t -= 1.0f;
            img.Set(x, y, Shade(r, t));
        }
    return img;
}

// Sandstone: fine layered bands; the top has a smooth face and a rim.
Image SandstoneSide(const Ramp& r, uint32_t seed, int style) {
    // Styles 1 and 2 are painted over the plain face of style 0, so all three keep the same rim
    // rows at top and bottom.
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float band = std::sin(y * 1.3f + std::sin(x * 0.39f) * 0.6f);
            img.Set(x, y, Shade(r, 2.4f + band * 0.5f + (Rand01(x, y, seed) - 0.5f) * 0.5f));
        }
    for (int x = 0; x < kTile; ++x) {
        img.Set(x, 0, r[4]);
        img.Set(x, 1, r[3]);
        img.Set(x, kTile - 1, r[0]);
        img.Set(x, kTile - 2, r[1]);
    }
    if (style == 1) {  // Chiseled: a carved sun over a band of waves.
        // The smaller disc must come second: it covers the middle of the larger one and leaves a
        // dark ring.
        Disc(img, 7.5f, 6.5f, 3.0f, r[1]);
        Disc(img, 7.5f, 6.5f, 2.0f, r[3]);
        // Pairs of columns alternate between two rows: x = 2 and 3 land on row 12, x = 4 and 5 on
        // row 11.
        for (int x = 2; x < 14; ++x) img.Set(x, 11 + (x % 4 < 2 ? 0 : 1), r[0]);
    }
    if (style == 2) {  // Smooth: the bands are dressed flat.
        // Stopping two rows short of each end keeps the rim drawn above.
        for (int y = 2; y < kTile - 2; ++y)
            for (int x = 0; x < kTile; ++x)
                img.Set(x, y, Shade(r, 2.6f + (Rand01(x, y, seed) - 0.5f) * 0.3f));
    }
    return img;
}

// Storage blocks: each metal or gem has its own surface.
Image MetalPlate(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 2.4f, 0.2f, seed);
    Bevel(img, 0, 0, kTile, kTile, r[4], r[0]);
    // The comma puts both writes in the loop body: a dark column beside a light one reads as a
    // seam. The first and last rows are left to the bevel.
    for (int y = 1; y < kTile - 1; ++y) img.Set(7, y, r[1]), img.Set(8, y, r[3]);
    // Rivets sit at rows 2 and 13 of columns 2 and 13; only the upper two get a shadow, at row 3.
    for (int p : {2, 13}) {
        img.Set(p, 2, r[4]);
        img.Set(p, 13, r[4]);
        img.Set(p + 1, 3, r[0]);
    }
    return img;
}

// The sheen follows the diagonals x + y = 15, 16 and 21: a bright line with a softer one right
// beside it, and a third set apart. All three end short of the outermost pixels, so the bevel
// stays whole.
Image GoldBlock(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 2.3f, 0.2f, seed);
    Bevel(img, 0, 0, kTile, kTile, r[4], r[0]);
    Line(img, 3, 12, 12, 3, r[4]);  // A bright sheen across the face.
    Line(img, 4, 12, 12, 4, r[3]);
    Line(img, 8, 13, 13, 8, r[3]);
    return img;
}

// Repeats a cell of 8 by 8 pixels. With hex, the cell has a light left half, a darker right half
// and dark rows at top and bottom; without it, the cell is a faceted diamond.
Image GemBlock(const Ramp& r, uint32_t seed, bool hex) {
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            int fx = x % 8, fy = y % 8;
            float t = 2.0f;
            if (hex) {
                t = fx < 4 ? 3.0f : 1.5f;
                if (fy == 0 || fy == 7) t = 0.5f;
            } else {
                // d counts steps from (3, 3). Pixel (2, 2) has d = 2 and sum 4, so it is lit at
                // 3.2; (4, 4) has d = 2 and sum 8, so it is shaded at 1.8; (7, 7) has d = 8 and
                // lies outside the gem at 1.0.
                int d = std::abs(fx - 3) + std::abs(fy - 3);
                t = d > 4 ? 1.0f : (fx + fy < 6 ? 3.2f : 1.8f);
            }
            img.Set(x, y, Shade(r, t + (Rand01(x, y, seed) - 0.5f) * 0.4f));
        }
    Bevel(img, 0, 0, kTile, kTile, r[4], r[0]);
    return img;
}

// Noise scaled by 6 shifts the phase of a sideways sine, which bends what would be upright stripes
// into swirls. The bevel comes last and covers flecks that land on the rim.
Image LapisBlock(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float swirl = std::sin(x * 0.5f + TileNoise(x, y, seed) * 6.0f);
            img.Set(x, y, Shade(r, 2.0f + swirl * 1.2f));
            if (Rand01(x, y, seed + 1) < 0.03f) img.Set(x, y, Hex("e8c860"));  // Flecks of pyrite.
        }
    Bevel(img, 0, 0, kTile, kTile, r[4], r[0]);
    return img;
}

// The bevel's light side is r[3], not r[4], so the edge does not compete with the glints. Drawn
// last, it also covers glints that fall under it.
Image CoalBlock(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 1.5f, 0.7f, seed);
    for (int i = 0; i < 6; ++i) {
        int x = static_cast<int>(Rand01(i, 1, seed) * kTile),
            y = static_cast<int>(Rand01(i, 2, seed) * kTile);
        img.SetWrap(x, y, r[4]);
        img.SetWrap(x + 1, y + 1, r[0]);
    }
    Bevel(img, 0, 0, kTile, kTile, r[3], r[0]);
    return img;
}

// Style 0 is the veined block, 1 the chiseled one, 2 a pillar's side and 3 its end; another value
// leaves plain noise. The closing bevel applies to all and uses r[1] for its dark side, a softer
// edge than the r[0] of the metal and gem blocks.
Image Quartz(const Ramp& r, uint32_t seed, int style) {
    Image img = Blank();
    NoiseFill(img, r, 2.7f, 0.25f, seed);
    if (style == 0) {
        Line(img, 0, 5, 7, 2, r[1]);
        Line(img, 9, 15, 15, 9, r[1]);
    }
    if (style == 1) {  // Chiseled: a framed lozenge.
        Bevel(img, 1, 1, kTile - 2, kTile - 2, r[4], r[1]);
        // k runs from the tips to the sides: k = 0 sets (7, 3) and (8, 3), k = 4 sets (3, 7) and
        // (12, 7), and the lower half mirrors this. Dark upper and light lower edges make the
        // lozenge look sunk.
        for (int k = 0; k < 5; ++k) {
            img.Set(7 - k, 3 + k, r[1]);
            img.Set(8 + k, 3 + k, r[1]);
            img.Set(7 - k, 12 - k, r[4]);
            img.Set(8 + k, 12 - k, r[4]);
        }
    }
    if (style == 2) {  // Pillar: vertical flutes.
        // Two of every four columns keep the noise, so each flute is a dark line, a light line and
        // two plain ones.
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (x % 4 == 0)
                    img.Set(x, y, r[1]);
                else if (x % 4 == 1)
                    img.Set(x, y, r[4]);
    }
    if (style == 3) {  // Pillar end: a ring.
        // The discs go from large to small, since each covers the middle of the one before.
        Disc(img, 7.5f, 7.5f, 6.0f, r[1]);
        Disc(img, 7.5f, 7.5f, 5.0f, r[3]);
        Disc(img, 7.5f, 7.5f, 2.0f, r[2]);
    }
    Bevel(img, 0, 0, kTile, kTile, r[4], r[1]);
    return img;
}

// Glass: a pane with a rim and two glints; the rest is clear.
Image Glass(const Ramp& r) {
    Image img = Blank();
    // The first pass sets the upper right and lower left corners to r[2], and the last pass sets
    // them to r[4] again, so both end light.
    for (int i = 0; i < kTile; ++i) {
        img.Set(i, 0, r[4]);
        img.Set(0, i, r[4]);
        img.Set(i, kTile - 1, r[2]);
        img.Set(kTile - 1, i, r[2]);
    }
    Line(img, 3, 7, 7, 3, WithAlpha(r[4], 255));
    Line(img, 4, 8, 8, 4, WithAlpha(r[3], 255));
    Line(img, 10, 13, 13, 10, WithAlpha(r[4], 255));
    return img;
}

// On the side, the phase is drawn once per column, so a stalk keeps its tone from top to bottom
// apart from light grain. The end has stronger noise per pixel and no direction. Bands cross only
// the side; the end gets a frame in the same two colours.
Image Hay(const Ramp& r, uint32_t seed, bool end) {
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float t = end ? 2.0f + (Rand01(x, y, seed) - 0.5f) * 2.5f
                          : 2.0f + std::sin(x * 2.3f + Rand01(x, 0, seed) * 4) * 0.9f +
                                (Rand01(x, y, seed) - 0.5f) * 0.6f;
            img.Set(x, y, Shade(r, t));
        }
    const Ramp band{Hex("3a2a14"), Hex("5a3c1c"), Hex("7a5428"), Hex("9a6c34"), Hex("b48444")};
    if (!end)
        for (int x = 0; x < kTile; ++x) {
            img.Set(x, 3, band[2]);
            img.Set(x, 4, band[1]);
            img.Set(x, 11, band[2]);
            img.Set(x, 12, band[1]);
        }
    else
        Bevel(img, 0, 0, kTile, kTile, band[2], band[1]);
    return img;
}

Image Sponge(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 2.6f, 0.3f, seed);
    // Holes may overlap, so fewer than twelve can show.
    for (int i = 0; i < 12; ++i)
        Disc(img, Rand01(i, 1, seed) * 16, Rand01(i, 2, seed) * 16, 1.0f, r[0], true);
    return img;
}

}  // namespace

// Registers painters by tile name and draws nothing yet: the palette is read when a painter is
// called with its Art. A key must equal the name in the game's tile table, or BuildBlockAtlas
// finds that tile without a painter and throws. A key already in the map is replaced.
void AddCraftedPainters(PainterMap& m) {
    static const char* kPlanks[][2] = {
        {"OakPlanks", "oak"},       {"SprucePlanks", "spruce"}, {"BirchPlanks", "birch"},
        {"JunglePlanks", "jungle"}, {"AcaciaPlanks", "acacia"}, {"DarkOakPlanks", "darkoak"},
    };
    for (int i = 0; i < 6; ++i) {
        std::string ramp = kPlanks[i][1];
        uint32_t seed = 100 + i;
        // Captured by copy, because ramp and seed end with this pass of the loop while the painter
        // lives on in the map.
        Painter p = [ramp, seed](const Art& a) { return Planks(a.pal[ramp], seed); };
        m[kPlanks[i][0]] = p;
    }
    m["Bricks"] = [](const Art& a) { return Bricks(a.pal["brick"], a.pal["mortar"], 110); };
    // Brick and mortar share one ramp here, so the courses show mainly through the lighter top row
    // of each brick.
    m["NetherBrick"] = [](const Art& a) {
        return Bricks(a.pal["netherbrick"], a.pal["netherbrick"], 111, 8, 4);
    };
    m["RedNetherBrick"] = [](const Art& a) {
        return Bricks(a.pal["rednetherbrick"], a.pal["netherbrick"], 112, 8, 4);
    };
    m["StoneBrick"] = [](const Art& a) { return CutStone(a.pal["stone"], 113); };
    m["MossyStoneBrick"] = [](const Art& a) {
        Image img = CutStone(a.pal["stone"], 113);
        const Ramp& moss = a.pal["leafoak"];
        // From row 9 down, 0.15 is added, so noise above 0.47 is enough for moss there, against
        // 0.62 higher up. Moss gathers towards the bottom.
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (TileNoise(x, y, 114) + (y > 8 ? 0.15f : 0.0f) > 0.62f)
                    img.Set(x, y, Shade(moss, 2.0f + (Rand01(x, y, 114) - 0.5f) * 2));
        return img;
    };
    m["CrackedStoneBrick"] = [](const Art& a) {
        Image img = CutStone(a.pal["stone"], 113);
        const Ramp& r = a.pal["stone"];
        // The first two lines meet at (5, 6) and form one bent crack; the other two start side by
        // side on row 9 and spread apart.
        Line(img, 2, 1, 5, 6, r[0]);
        Line(img, 5, 6, 4, 10, r[0]);
        Line(img, 11, 9, 14, 14, r[0]);
        Line(img, 12, 9, 9, 12, r[0]);
        return img;
    };
    m["ChiseledStoneBrick"] = [](const Art& a) {
        const Ramp& r = a.pal["stone"];
        Image img = Blank();
        NoiseFill(img, r, 2.0f, 0.3f, 115);
        Bevel(img, 0, 0, kTile, kTile, r[3], r[0]);
        // The colours are swapped against the outer bevel, which turns a raised edge into a sunken
        // one.
        Bevel(img, 3, 3, 10, 10, r[0], r[3]);  // A carved recess.
        Disc(img, 8.0f, 8.0f, 2.5f, r[1]);
        Disc(img, 7.5f, 7.5f, 1.2f, r[3]);
        return img;
    };
    static const char* kColours[] = {"white", "orange", "magenta",   "lightblue", "yellow", "lime",
                                     "pink",  "gray",   "lightgray", "cyan",      "purple", "blue",
                                     "brown", "green",  "red",       "black"};
    // The three tables run in parallel, so an entry must keep its place in all of them. Index 3
    // joins wool_lightblue to LightBlueWool with seed 123, and clay_lightblue to
    // LightBlueStainedClay with seed 143.
    static const char* kWool[] = {"WhiteWool",     "OrangeWool", "MagentaWool", "LightBlueWool",
                                  "YellowWool",    "LimeWool",   "PinkWool",    "GrayWool",
                                  "LightGrayWool", "CyanWool",   "PurpleWool",  "BlueWool",
                                  "BrownWool",     "GreenWool",  "RedWool",     "BlackWool"};
    static const char* kClay[] = {
        "WhiteStainedClay",     "OrangeStainedClay", "MagentaStainedClay", "LightBlueStainedClay",
        "YellowStainedClay",    "LimeStainedClay",   "PinkStainedClay",    "GrayStainedClay",
        "LightGrayStainedClay", "CyanStainedClay",   "PurpleStainedClay",  "BlueStainedClay",
        "BrownStainedClay",     "GreenStainedClay",  "RedStainedClay",     "BlackStainedClay"};
    for (int i = 0; i < 16; ++i) {
        std::string wool = std::string("wool_") + kColours[i], clay = std::string("clay_") + kColours[i];
        Painter w = [wool, i](const Art& a) { return Wool(a.pal[wool], 120 + i); };
        m[kWool[i]] = w;
        m[kClay[i]] = [clay, i](const Art& a) { return Clay(a.pal[clay], 140 + i); };
    }
    m["HardenedClay"] = [](const Art& a) { return Clay(a.pal["hardclay"], 160); };
    // The three sides share ramp and seed, so they differ only by style.
    m["SandstoneSide"] = [](const Art& a) { return SandstoneSide(a.pal["sand"], 161, 0); };
    m["ChiseledSandstoneSide"] = [](const Art& a) { return SandstoneSide(a.pal["sand"], 161, 1); };
    m["SmoothSandstoneSide"] = [](const Art& a) { return SandstoneSide(a.pal["sand"], 161, 2); };
    m["SandstoneTop"] = [](const Art& a) {
        const Ramp& r = a.pal["sand"];
        Image img = Blank();
        NoiseFill(img, r, 2.6f, 0.3f, 162);
        Bevel(img, 0, 0, kTile, kTile, r[4], r[1]);
        return img;
    };
    m["GoldBlock"] = [](const Art& a) { return GoldBlock(a.pal["gold"], 170); };
    m["IronBlock"] = [](const Art& a) { return MetalPlate(a.pal["iron_block"], 171); };
    m["DiamondBlock"] = [](const Art& a) { return GemBlock(a.pal["diamond"], 172, false); };
    m["EmeraldBlock"] = [](const Art& a) { return GemBlock(a.pal["emerald"], 173, true); };
    m["LapisBlock"] = [](const Art& a) { return LapisBlock(a.pal["lapis"], 174); };
    m["CoalBlock"] = [](const Art& a) { return CoalBlock(a.pal["coal"], 175); };
    m["QuartzBlock"] = [](const Art& a) { return Quartz(a.pal["quartz"], 176, 0); };
    m["ChiseledQuartz"] = [](const Art& a) { return Quartz(a.pal["quartz"], 177, 1); };
    m["QuartzPillarSide"] = [](const Art& a) { return Quartz(a.pal["quartz"], 178, 2); };
    m["QuartzPillarTop"] = [](const Art& a) { return Quartz(a.pal["quartz"], 178, 3); };
    m["Glass"] = [](const Art& a) { return Glass(a.pal["ice"]); };
    m["HayBaleSide"] = [](const Art& a) { return Hay(a.pal["hay"], 180, false); };
    m["HayBaleTop"] = [](const Art& a) { return Hay(a.pal["hay"], 181, true); };
    m["Sponge"] = [](const Art& a) { return Sponge(a.pal["gold"], 182); };
}

}  // namespace atlas
