// Painters of plants and other see-through tiles: saplings, grasses, flowers, crops, vines,
// ladders, bars, torches, the spawner cage and the portal.

#include <cmath>

#include "atlas/Painters.h"
#include "paint/Draw.h"

namespace atlas {
namespace {

using namespace paint;

// The starting point for the tiles below. Painters set just the pixels of their plant or bars and
// count on the rest staying see-through.
Image Blank() {
    return Image(kTile, kTile);
}

// A stem from the ground (bottom row) up to `top`, with a slight sway.
void Stem(Image& img, const Ramp& r, int x, int top, float sway = 0.0f) {
    // The stem is two pixels wide, with the darker shade on the right. A sway of 0 keeps it
    // straight. With 0.8 and a top of 4, it moves one column right in rows 9 to 14, returns to x
    // in rows 6 to 8, and moves one left in rows 4 and 5.
    for (int y = kTile - 1; y >= top; --y) {
        int xx = x + static_cast<int>(std::lround(std::sin((kTile - y) * 0.35f) * sway));
        img.Set(xx, y, r[2]);
        img.Set(xx + 1, y, r[1]);
    }
}

// Draws a five-pixel leaf that joins its stem at (x, y) and rises outward. dir must be 1 for right
// or -1 for left. From (8, 12) with dir 1 the tip lands at (11, 10), so a leaf needs three free
// columns and two free rows.
void Leaf(Image& img, const Ramp& r, int x, int y, int dir) {
    img.Set(x, y, r[2]);
    img.Set(x + dir, y - 1, r[3]);
    img.Set(x + 2 * dir, y - 1, r[3]);
    img.Set(x + dir, y, r[1]);
    img.Set(x + 3 * dir, y - 2, r[4]);
}

// Blades fanning from the ground.
Image Blades(const Ramp& r, uint32_t seed, int count, int minTop) {
    // Each blade takes three random values, told apart by the second argument. For values from 0
    // up to but not including 1, roots fall in columns 2 to 13 and the lean is -2 to 2, so tips
    // stay within columns 0 to 15. Tops range from minTop to minTop + 4.
    Image img = Blank();
    for (int i = 0; i < count; ++i) {
        int x0 = 2 + static_cast<int>(Rand01(i, 1, seed) * 12);
        int top = minTop + static_cast<int>(Rand01(i, 2, seed) * 5);
        int lean = static_cast<int>(Rand01(i, 3, seed) * 5) - 2;
        Line(img, x0, kTile - 1, x0 + lean, top, r[1 + i % 3]);
        img.Set(x0 + lean, top, r[4]);
    }
    return img;
}

// Draws the trunk and then a crown chosen by style, which is the row number in kSaplings. Oak,
// birch and dark oak share the default case and differ in crown size and gap pattern.
Image Sapling(const Ramp& leaf, const Ramp& bark, int style) {
    Image img = Blank();
    Stem(img, bark, 7, 8);
    switch (style) {
        case 1:  // Spruce: a narrow cone.
            for (int y = 2; y < 12; ++y) {
                // The cone widens by one pixel on each side every two rows, from columns 7 to 8 at
                // row 2 to columns 3 to 12 at row 11. Each third row is a full shade darker, which
                // suggests layers of branches.
                int half = (y - 2) / 2;
                for (int x = 8 - half - 1; x <= 8 + half; ++x)
                    img.Set(x, y, Shade(leaf, 3.0f - (x - 5) * 0.25f - (y % 3 == 0 ? 1.0f : 0)));
            }
            break;
        case 3:  // Jungle: broad drooping leaves.
            for (int dir : {-1, 1}) {
                Line(img, 8, 6, 8 + dir * 6, 8, leaf[2]);
                Line(img, 8, 5, 8 + dir * 6, 7, leaf[3]);
                Line(img, 8, 4, 8 + dir * 4, 3, leaf[4]);
            }
            break;
        case 4:  // Acacia: a flat crown on a leaning trunk.
            // The leaning branch ends at (10, 6), inside the crown, so it has to be drawn before
            // the crown covers its tip.
            Line(img, 8, 10, 10, 6, bark[2]);
            for (int x = 4; x < 14; ++x) {
                img.Set(x, 5, leaf[3]);
                img.Set(x, 6, leaf[1]);
                if (x > 5 && x < 12) img.Set(x, 4, leaf[4]);
            }
            break;
        default: {  // Round crowns: oak, birch, dark oak.
            float rad = style == 5 ? 4.5f : style == 2 ? 3.2f : 4.0f;
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) {
                    // Adding 0.5 measures from the middle of the pixel, which keeps the crown even
                    // about x = 8. The random test leaves out about one pixel in eight, and the
                    // shade darkens towards the lower right. Adding style to the seed gives each
                    // kind its own gaps.
                    float dx = x + 0.5f - 8.0f, dy = y + 0.5f - 5.5f;
                    if (dx * dx + dy * dy <= rad * rad && Rand01(x, y, 200 + style) > 0.12f)
                        img.Set(x, y, Shade(leaf, 2.3f - (dx + dy) * 0.35f));
                }
        }
    }
    return img;
}

// The shared base for flowers: a stem in columns 7 and 8 up to `top`, with one leaf on each side.
// Callers draw the head afterwards so that it covers the stem's upper end.
Image FlowerOn(const Ramp& stem, int top) {
    Image img = Blank();
    Stem(img, stem, 7, top);
    Leaf(img, stem, 8, 12, 1);
    Leaf(img, stem, 7, 13, -1);
    return img;
}

// Draws a flower head on the common stem. kind is the position in kFlowers, so the two lists must
// change together. A kind without a case would return a bare stem with leaves.
Image Flower(const Art& a, int kind) {
    const Ramp& g = a.pal["crop"];
    Image img = FlowerOn(g, 6);
    // Despite its name this fills the whole disc, then puts one pixel of the centre colour in the
    // middle. Callers wanting a larger eye add pixels after the call.
    auto ring = [&](const Ramp& p, float cx, float cy, float rad, Rgba centre) {
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= rad * rad) img.Set(x, y, Shade(p, 2.6f - (dx + dy) * 0.45f));
            }
        img.Set(static_cast<int>(cx), static_cast<int>(cy), centre);
    };
    // The cup is a block of columns 6 to 9 and rows 2 to 6. Clearing its two top corners and
    // adding two pixels in row 1 turns the flat edge into petal tips, so those steps must follow
    // the fill.
    auto tulip = [&](const Ramp& p) {
        for (int y = 2; y < 7; ++y)
            for (int x = 6; x < 10; ++x) img.Set(x, y, Shade(p, 2.8f - (x - 6) * 0.5f));
        img.Set(6, 2, kClear);
        img.Set(9, 2, kClear);
        img.Set(7, 1, p[4]);
        img.Set(8, 1, p[3]);
        img.Set(7, 2, p[1]);
    };
    const Rgba yellow = a.pal["gold"][3];
    switch (kind) {
        case 0:  // Poppy: four round petals around a dark eye.
            ring(a.pal["petal_red"], 8.0f, 4.5f, 3.3f, a.pal["ink"][0]);
            img.Set(8, 1, kClear), img.Set(4, 4, kClear), img.Set(11, 4, kClear);
            break;
        case 1:  // Blue orchid: a five-pointed star.
            for (int k = 0; k < 5; ++k) {
                // The step is 72 degrees, and the offset of minus 90 degrees points the first
                // petal up, since y grows downward. The five tips fall at (8, 1), (11, 3), (10,
                // 6), (6, 6) and (5, 3).
                float ang = k * 1.2566f - 1.5708f;
                Line(img, 8, 4, 8 + static_cast<int>(std::lround(std::cos(ang) * 3)),
                     4 + static_cast<int>(std::lround(std::sin(ang) * 3)), a.pal["petal_blue"][3]);
            }
            img.Set(8, 4, a.pal["petal_blue"][4]);
            break;
        case 2: {  // Allium: a ball of tiny florets on a tall stem.
            const Ramp& p = a.pal["petal_purple"];
            for (int y = 1; y < 7; ++y)
                for (int x = 5; x < 11; ++x) {
                    float dx = x + 0.5f - 8, dy = y + 0.5f - 4;
                    // The limit of 9.5 trims only the four corners of the 6 by 6 block: a corner
                    // gives 2.5² + 2.5² = 12.5, while the pixel beside it gives 8.5. The parity of
                    // x + y alternates two shades like a chequerboard.
                    if (dx * dx + dy * dy <= 9.5f) img.Set(x, y, p[(x + y) % 2 ? 3 : 1]);
                }
            break;
        }
        case 3:  // Azure bluet: a cluster of three small pale flowers.
            for (auto [cx, cy] : {std::pair{6, 4}, {10, 5}, {8, 2}}) {
                const Ramp& p = a.pal["petal_white"];
                img.Set(cx, cy - 1, p[4]), img.Set(cx - 1, cy, p[3]), img.Set(cx + 1, cy, p[2]),
                    img.Set(cx, cy + 1, p[2]);
                img.Set(cx, cy, yellow);
            }
            break;
        case 4:
            tulip(a.pal["petal_red"]);
            break;
        case 5:
            tulip(a.pal["petal_orange"]);
            break;
        case 6:
            tulip(a.pal["petal_white"]);
            break;
        case 7:
            tulip(a.pal["petal_pink"]);
            break;
        case 8:  // Oxeye daisy: white rays round a gold centre.
            ring(a.pal["petal_white"], 8.0f, 4.5f, 3.6f, yellow);
            // The disc has already coloured (8, 4), so these three pixels complete a 2 by 2 eye
            // with a darker lower left.
            img.Set(7, 4, yellow), img.Set(8, 5, yellow), img.Set(7, 5, a.pal["gold"][1]);
            break;
        case 9:  // Dandelion: a yellow puff.
            ring(a.pal["petal_yellow"], 8.0f, 5.0f, 2.6f, a.pal["petal_yellow"][1]);
            break;
    }
    return img;
}

Image Mushroom(const Art& a, bool red) {
    Image img = Blank();
    const Ramp& stem = a.pal["stem"];
    const Ramp& cap = a.pal[red ? "mushred" : "mushbrown"];
    for (int y = 10; y < kTile; ++y) img.Set(7, y, stem[3]), img.Set(8, y, stem[1]);
    int top = red ? 5 : 7;
    for (int y = top; y < 11; ++y) {
        // The red cap is a dome whose half width grows 2, 3, 4, 5 from row 5 and then stays at 5.
        // The brown cap is flat: half width 3 in its top row, 7, and 5 below. Both end at row 10
        // and cover the top of the stem.
        int half = red ? std::min(5, 2 + (y - top)) : 5;
        if (!red && y == top) half = 3;
        for (int x = 8 - half; x < 8 + half; ++x)
            img.Set(x, y, Shade(cap, 3.0f - (x - 8 + half) * 0.3f - (y - top) * 0.3f));
    }
    if (red) {
        img.Set(6, 6, stem[4]), img.Set(9, 7, stem[4]), img.Set(5, 8, stem[4]), img.Set(10, 9, stem[3]);
    }
    return img;
}

// Wheat: more and taller stalks each stage, ripening to gold with heads.
Image Wheat(const Art& a, int stage) {
    // Expects a stage from 0 to 7. Leaves and stalks follow the stage's height, and the stalks
    // change to the wheat colours at stage 6, one stage after the first heads appear.
    Image img = Blank();
    const Ramp& g = a.pal["crop"];
    const Ramp& w = a.pal["wheat"];
    const Ramp& r = stage >= 6 ? w : g;
    int height = 3 + stage * 2;
    for (int i = 0; i < 5; ++i) {
        int x = 1 + i * 3;
        // At stage 7 the height is 17, one more than the tile, so the top can come out as -1; the
        // limit brings it back to row 0.
        int top = std::max(0, kTile - height + static_cast<int>(Rand01(i, stage, 300) * 2));
        Line(img, x, kTile - 1, x + (i % 2), top, r[3 + i % 2]);
        Line(img, x + 1, kTile - 1, x + 1 + (i % 2), top + 2, r[1]);  // A shaded side gives each stalk body.
        // A leaf off each stalk, low down.
        img.Set(x + (i % 2 ? -1 : 1), kTile - 3 - (i % 3), r[3]);
        img.Set(x + (i % 2 ? -2 : 2), kTile - 4 - (i % 3), r[4]);
        // Three grains alternate left, right, left around the tip. They use the wheat colours even
        // at stage 5, when the stalk is still green, and their lightest shade only at stage 7.
        if (stage >= 5)
            for (int k = 0; k < 3; ++k)
                img.Set(x + (i % 2) + (k % 2 ? 1 : -1), top + k, w[stage == 7 ? 4 : 3]);
    }
    return img;
}

// Root crops: leafy tops that grow, and at the end the crop shows at the soil.
Image RootCrop(const Art& a, const char* crop, int stage) {
    // Stages 0 to 3 put the top of the leaves at rows 12, 9, 6 and 3. The crop name selects both
    // the colour ramp and the leaf shape, and any name other than carrot or potato is drawn as
    // beetroot.
    Image img = Blank();
    const Ramp& g = a.pal["crop"];
    const Ramp& c = a.pal[crop];
    std::string kind = crop;
    int height = 4 + stage * 3;
    for (int i = 0; i < 4; ++i) {
        int x = 2 + i * 4;
        int top = kTile - height;
        if (kind == "carrot") {  // Feathery fronds on thin stalks.
            Line(img, x, kTile - 1, x - 1, top, g[2]);
            // Fronds move one column right on rows that divide by four. With tops at 12 and 6 the
            // loop meets such rows; with tops at 9 and 3 it visits odd rows only, so the fronds
            // line up.
            for (int y = top; y < kTile - 2; y += 2)
                img.Set(x - 2 + (y % 4 == 0), y, g[3]), img.Set(x + (y % 4 == 0), y + 1, g[4]);
        } else if (kind == "potato") {  // Broad rounded leaves on short stems.
            Line(img, x, kTile - 1, x, top + 2, g[1]);
            Disc(img, x + 0.5f, top + 2.0f, 1.0f + stage * 0.5f, g[3]);
            img.Set(x, top + 1, g[4]);
        } else {  // Beetroot: red-veined stems under wide leaves.
            Line(img, x, kTile - 1, x + (i % 2 ? 1 : -1), top + 1, c[2]);
            Leaf(img, g, x, top + 2, i % 2 ? 1 : -1);
            img.Set(x + (i % 2 ? 1 : -1), top + 1, g[3]);
        }
        // The root shows at the last stage alone. It is drawn after the leaves so that the stalk
        // does not run over it.
        if (stage == 3) {
            img.Set(x, kTile - 1, c[2]), img.Set(x + 1, kTile - 1, c[1]), img.Set(x, kTile - 2, c[3]);
        }
    }
    return img;
}

// Cocoa pods grow from small and green to large and brown. The pod box shows columns 11-15,
// 10-15 or 9-15 and rows 4 down to its foot; the stem shows in the top-right corner.
Image Cocoa(const Art& a, int stage) {
    // The stage indexes two three-entry tables, so it must be 0, 1 or 2. The right and lower
    // bounds are exclusive: stage 0 fills columns 11 to 14 and rows 4 to 9.
    Image img = Blank();
    const Ramp& pod = a.pal[stage == 2 ? "cocoa" : "cocoagreen"];
    static const int kLeft[] = {11, 10, 9};
    static const int kFoot[] = {10, 13, 15};
    int x0 = kLeft[stage], x1 = 15, y0 = 4, y1 = kFoot[stage];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            bool corner = (y == y0 || y == y1 - 1) && (x == x0 || x == x1 - 1);
            img.Set(x, y, corner ? pod[0] : Shade(pod, 3.2f - (x - x0) * 0.5f - (y - y0) * 0.12f));
        }
    // The rib is dotted down the middle column, 13 at stage 0 and 12 after that, and stops short
    // of the dark top and bottom rows.
    for (int y = y0 + 1; y < y1 - 1; y += 2) img.Set((x0 + x1) / 2, y, pod[1]);  // Ribs.
    const Ramp& s = a.pal["torchwood"];
    // The stem climbs from (12, 3) to (15, 0) with a darker pixel under each step. The first dark
    // pixel, (12, 4), lies on the pod's top row and joins the two, so the pod must be drawn first.
    // At k = 3 both writes hit (15, 0) and the darker one stays.
    for (int k = 0; k < 4; ++k) img.Set(12 + k, 3 - k, s[3]), img.Set(12 + k, 3 - k + (k < 3 ? 1 : 0), s[1]);
    return img;
}

// A growing stem stands upright with a slight sway. A grown one rises to the middle and then bends
// to the right edge, ending in rows 5 and 6 of column 15.
Image MelonStem(const Art& a, bool grown) {
    Image img = Blank();
    const Ramp& r = a.pal[grown ? "cocoagreen" : "crop"];
    if (!grown) {
        Stem(img, r, 7, 4, 0.8f);
        Leaf(img, r, 8, 9, 1);
        Leaf(img, r, 7, 6, -1);
    } else {
        Line(img, 7, kTile - 1, 8, 8, r[2]);
        Line(img, 8, 8, 15, 6, r[2]);
        Line(img, 8, 7, 15, 5, r[3]);
        Leaf(img, r, 8, 12, -1);
    }
    return img;
}

Image SugarCane(const Art& a) {
    Image img = Blank();
    const Ramp& r = a.pal["cactus"];
    // The canes stand five columns apart, the same distance as the joints, so the dark joints fall
    // on rows 3, 8 and 13 in all three. Changing one spacing alone would put them out of line.
    for (int x : {2, 7, 12})
        for (int y = 0; y < kTile; ++y) {
            img.Set(x, y, r[(y + x) % 5 == 0 ? 1 : 3]);
            img.Set(x + 1, y, r[(y + x) % 5 == 0 ? 0 : 2]);
        }
    Leaf(img, r, 4, 6, 1);
    Leaf(img, r, 11, 11, -1);
    return img;
}

Image DeadBush(const Art& a) {
    Image img = Blank();
    const Ramp& r = a.pal["oak"];
    // The branches start on or next to the trunk, and the two side twigs start near the middle of
    // the long branches, so moving one line can leave a twig floating.
    Line(img, 8, 15, 8, 9, r[1]);
    Line(img, 8, 10, 4, 5, r[2]);
    Line(img, 8, 11, 12, 4, r[2]);
    Line(img, 6, 8, 3, 8, r[1]);
    Line(img, 10, 8, 13, 9, r[1]);
    Line(img, 8, 9, 9, 3, r[3]);
    return img;
}

Image Fern(const Art& a, bool tall) {
    Image img = Blank();
    const Ramp& r = a.pal["leafjungle"];
    for (int dir : {-1, 1}) {
        int top = tall ? 0 : 4;
        Line(img, 8, 15, 8 + dir * 5, top, r[2]);
        for (int k = 0; k < 5; ++k) {
            // Leaflets sit at rows 14, 11, 8, 5 and 2, one column further out each time. The short
            // fern stops at row 4, so the check below drops its fifth pair.
            int y = 14 - k * 3 - (tall ? 0 : 0);
            int x = 8 + dir * (k + 1);
            if (y < top) continue;
            img.Set(x - dir, y, r[3]);
            img.Set(x + dir, y - 1, r[1]);
        }
    }
    return img;
}

Image LilyPad(const Art& a) {
    Image img = Blank();
    const Ramp& r = a.pal["leafjungle"];
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float dx = x + 0.5f - 8, dy = y + 0.5f - 8;
            float d = std::sqrt(dx * dx + dy * dy);
            // The notch is a wedge opening to the right, 0.3 of a pixel to each side for every
            // pixel from the centre.
            bool notch = dx > 0 && std::abs(dy) < dx * 0.3f;
            // Pixels more than 6 from the centre form a dark rim. Inside it, veins repeat every
            // 0.7 radians, about nine in a full turn. Adding 7 keeps the angle positive, because
            // fmod of a negative angle would be negative and pass the < 0.1 test everywhere.
            if (d < 7.0f && !notch)
                img.Set(x, y,
                        Shade(r, d > 6.0f ? 1.0f
                                          : 2.5f - (dx + dy) * 0.1f +
                                                (std::fmod(std::atan2(dy, dx) + 7, 0.7f) < 0.1f ? -1 : 0)));
        }
    return img;
}

Image Vine(const Art& a) {
    Image img = Blank();
    const Ramp& r = a.pal["vine"];
    for (int i = 0; i < 5; ++i) {
        // Strands hang from row 0. Each starts in one of two columns and is 8 to 15 pixels long,
        // then shifts sideways by a column every four rows. Leaves come every third row, to the
        // left on even strands and to the right on odd ones.
        int x = 1 + i * 3 + static_cast<int>(Rand01(i, 0, 400) * 2);
        int len = 8 + static_cast<int>(Rand01(i, 1, 400) * 8);
        for (int y = 0; y < len; ++y) img.Set(x + (y / 4) % 2, y, r[1]);
        for (int y = 2; y < len; y += 3) Leaf(img, r, x + 1, y + 1, i % 2 ? 1 : -1);
    }
    return img;
}

// Two-block plants drawn in one tile.
Image TallPlant(const Art& a, int kind) {
    // The image has no size until a case assigns one, so every kind in kTall needs a case here.
    // Several kinds build on painters used for the smaller plants.
    Image img;
    switch (kind) {
        case 0: {  // Sunflower: a big disc facing the sun.
            img = FlowerOn(a.pal["crop"], 6);
            const Ramp& p = a.pal["petal_yellow"];
            Disc(img, 8.0f, 4.0f, 4.0f, p[3]);
            Disc(img, 8.0f, 4.0f, 2.2f, a.pal["cocoa"][1]);
            img.Set(7, 3, a.pal["cocoa"][3]);
            break;
        }
        case 1: {  // Lilac: a cone of purple florets.
            img = FlowerOn(a.pal["crop"], 8);
            const Ramp& p = a.pal["petal_lilac"];
            for (int y = 0; y < 9; ++y)
                for (int x = 8 - y / 2 - 1; x <= 8 + y / 2; ++x)
                    if ((x + y) % 3) img.Set(x, y, p[1 + (x + y) % 4]);
            break;
        }
        case 2:
            img = Blades(a.pal["grass"], 500, 12, 0);
            break;
        case 3:
            img = Fern(a, true);
            break;
        case 4: {  // Rose bush: leafy with red blooms.
            img = Blank();
            const Ramp& l = a.pal["leafoak"];
            for (int y = 3; y < kTile; ++y)
                for (int x = 2; x < 14; ++x)
                    if (Rand01(x, y, 501) < 0.6f) img.Set(x, y, Shade(l, 1.5f + Rand01(x, y, 502) * 2));
            for (auto [x, y] : {std::pair{4, 5}, {10, 4}, {7, 9}, {12, 11}, {3, 12}}) {
                const Ramp& p = a.pal["petal_rose"];
                img.Set(x, y, p[3]), img.Set(x + 1, y, p[2]), img.Set(x, y + 1, p[1]),
                    img.Set(x + 1, y + 1, p[2]);
            }
            break;
        }
        case 5: {  // Peony: two heavy pink heads.
            img = FlowerOn(a.pal["crop"], 6);
            Disc(img, 5.5f, 5.0f, 3.0f, a.pal["petal_peony"][2]);
            // The second head overlaps the first, so it is drawn later and in a lighter shade to
            // stand in front.
            Disc(img, 10.5f, 4.0f, 3.0f, a.pal["petal_peony"][3]);
            img.Set(10, 3, a.pal["petal_peony"][4]);
            img.Set(5, 4, a.pal["petal_peony"][4]);
            break;
        }
    }
    return img;
}

Image NetherWart(const Art& a, int stage) {
    Image img = Blank();
    const Ramp& r = a.pal["wart"];
    // Stalks are 4, 7 and 10 pixels tall for stages 0 to 2. The side knobs reach one column out on
    // each side, which just fits the four-column spacing: one stalk ends at column 5 and the next
    // begins at 6.
    int height = 4 + stage * 3;
    for (int i = 0; i < 3; ++i) {
        int x = 3 + i * 4;
        for (int y = kTile - 1; y >= kTile - height; --y) img.Set(x, y, r[2]), img.Set(x + 1, y, r[1]);
        int top = kTile - height;
        img.Set(x - 1, top, r[3]), img.Set(x + 2, top + 1, r[3]), img.Set(x, top - 1, r[4]);
    }
    return img;
}

Image Ladder(const Art& a) {
    Image img = Blank();
    const Ramp& r = a.pal["oak"];
    for (int y = 0; y < kTile; ++y) {
        img.Set(2, y, r[3]), img.Set(3, y, r[1]);
        img.Set(12, y, r[3]), img.Set(13, y, r[1]);
    }
    // A spacing of four divides the 16 rows evenly, so rungs stay evenly spaced when ladders are
    // stacked. The last rung uses rows 14 and 15.
    for (int y = 2; y < kTile; y += 4)
        for (int x = 2; x < 14; ++x) {
            img.Set(x, y, r[3]);
            img.Set(x, y + 1, r[1]);
        }
    return img;
}

Image IronBars(const Art& a) {
    Image img = Blank();
    const Ramp& r = a.pal["bars"];
    // Bars repeat every four columns, so neighbouring tiles continue the pattern. The cross rails
    // come second and run over the bars.
    for (int x = 1; x < kTile; x += 4)
        for (int y = 0; y < kTile; ++y) img.Set(x, y, r[3]), img.Set(x + 1, y, r[1]);
    for (int y : {3, 12})
        for (int x = 0; x < kTile; ++x) img.Set(x, y, r[2]);
    return img;
}

// A torch: a 2-pixel stick in the middle columns, 10 pixels tall, with the flame on top.
Image TorchSide(const Art& a) {
    Image img = Blank();
    const Ramp& wood = a.pal["torchwood"];
    const Ramp& f = a.pal["flame"];
    for (int y = 8; y < kTile; ++y) img.Set(7, y, wood[3]), img.Set(8, y, wood[1]);
    img.Set(7, 6, f[3]), img.Set(8, 6, f[2]);
    img.Set(7, 7, f[4]), img.Set(8, 7, f[3]);
    // The charred tip replaces the top row of the stick, so it has to come after the wood.
    img.Set(7, 8, a.pal["coal"][2]), img.Set(8, 8, a.pal["coal"][1]);
    return img;
}

Image TorchTop(const Art& a) {
    Image img = Blank();
    const Ramp& f = a.pal["flame"];
    // The flame covers the same two middle columns as in TorchSide, here as a 2 by 2 square seen
    // from above.
    img.Set(7, 7, f[4]), img.Set(8, 7, f[3]);
    img.Set(7, 8, f[3]), img.Set(8, 8, f[2]);
    return img;
}

Image Spawner(const Art& a) {
    Image img = Blank();
    const Ramp& r = a.pal["spawner"];
    for (int i = 0; i < kTile; ++i)
        for (int k : {0, 5, 10, 15}) {
            // One pass draws both directions: (k, i) runs down a bar and (i, k) runs across one.
            // The outermost bars lie on the tile's edges and are lighter at the left and top.
            img.Set(k, i, r[k == 0 ? 3 : 2]);
            img.Set(i, k, r[k == 0 ? 4 : 1]);
        }
    // Only the four inner crossings get rivets. They wait until the bars are done, or the bars
    // would paint over them.
    for (int k : {5, 10})
        for (int j : {5, 10}) img.Set(k, j, r[4]);  // Rivets where the bars cross.
    return img;
}

Image Portal(const Art& a) {
    Image img = Blank();
    const Ramp& r = a.pal["portal"];
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float dx = x - 7.5f, dy = y - 7.5f;
            // The angle is multiplied by a whole number so that the swirl has no seam: where atan2
            // jumps by a full turn, the sine moves by two full turns and keeps its value. The 2
            // also gives the spiral two arms.
            float swirl = std::sin(std::sqrt(dx * dx + dy * dy) * 1.1f + std::atan2(dy, dx) * 2.0f);
            // The shade runs from 0.4 to 3.6, and an alpha of 210 out of 255 lets a little of the
            // background through.
            img.Set(x, y, WithAlpha(Shade(r, 2.0f + swirl * 1.6f), 210));
        }
    return img;
}

}  // namespace

// Registers each painter under its look name; nothing is drawn until a painter is called with the
// art. The loops capture by value because the lambdas outlive the loop variables. Assigning to a
// key already in the map replaces its painter.
void AddPlantPainters(PainterMap& m) {
    // The row number is passed to Sapling as the style, so SpruceSapling in row 1 gets the cone.
    // Reordering rows would swap the shapes.
    static const char* kSaplings[][3] = {
        {"OakSapling", "leafoak", "barkoak"},          {"SpruceSapling", "leafspruce", "barkspruce"},
        {"BirchSapling", "leafbirch", "barkbirch"},    {"JungleSapling", "leafjungle", "barkjungle"},
        {"AcaciaSapling", "leafacacia", "barkacacia"}, {"DarkOakSapling", "leafdarkoak", "barkdarkoak"}};
    for (int i = 0; i < 6; ++i) {
        std::string leaf = kSaplings[i][1], bark = kSaplings[i][2];
        m[kSaplings[i][0]] = [leaf, bark, i](const Art& a) { return Sapling(a.pal[leaf], a.pal[bark], i); };
    }
    m["TallGrass"] = [](const Art& a) { return Blades(a.pal["grass"], 210, 10, 3); };
    m["TallWarmGrass"] = [](const Art& a) { return Blades(a.pal["grasswarm"], 211, 10, 4); };
    m["Fern"] = [](const Art& a) { return Fern(a, false); };
    m["DeadBush"] = [](const Art& a) { return DeadBush(a); };
    static const char* kFlowers[] = {"Poppy",       "BlueOrchid", "Allium",    "AzureBluet", "RedTulip",
                                     "OrangeTulip", "WhiteTulip", "PinkTulip", "OxeyeDaisy", "Dandelion"};
    for (int i = 0; i < 10; ++i) m[kFlowers[i]] = [i](const Art& a) { return Flower(a, i); };
    m["BrownMushroom"] = [](const Art& a) { return Mushroom(a, false); };
    m["RedMushroom"] = [](const Art& a) { return Mushroom(a, true); };
    m["SugarCanes"] = [](const Art& a) { return SugarCane(a); };
    for (int s = 0; s < 8; ++s) m["Crops" + std::to_string(s)] = [s](const Art& a) { return Wheat(a, s); };
    // The digits in each suffix are the growth stages that share a picture: stages 4, 5 and 6 all
    // use Carrot456, drawn as RootCrop stage 2.
    static const char* kStages[] = {"01", "23", "456", "7"};
    for (int s = 0; s < 4; ++s) {
        m[std::string("Carrot") + kStages[s]] = [s](const Art& a) { return RootCrop(a, "carrot", s); };
        m[std::string("Potato") + kStages[s]] = [s](const Art& a) { return RootCrop(a, "potato", s); };
        m[std::string("Beetroot") + kStages[s]] = [s](const Art& a) { return RootCrop(a, "beet", s); };
    }
    for (int s = 0; s < 3; ++s) m["Cocoa" + std::to_string(s)] = [s](const Art& a) { return Cocoa(a, s); };
    m["MelonStem07"] = [](const Art& a) { return MelonStem(a, false); };
    m["MelonStem8"] = [](const Art& a) { return MelonStem(a, true); };
    m["LilyPad"] = [](const Art& a) { return LilyPad(a); };
    m["Vine"] = [](const Art& a) { return Vine(a); };
    static const char* kTall[] = {"Sunflower",  "LilacSunflower", "DoubleTallgrassSunflower",
                                  "DoubleFern", "RoseBush",       "Peony"};
    for (int i = 0; i < 6; ++i) m[kTall[i]] = [i](const Art& a) { return TallPlant(a, i); };
    for (int s = 0; s < 3; ++s)
        m["NetherWart" + std::to_string(s)] = [s](const Art& a) { return NetherWart(a, s); };
    m["Ladder"] = [](const Art& a) { return Ladder(a); };
    m["IronBars"] = [](const Art& a) { return IronBars(a); };
    m["TorchSide"] = [](const Art& a) { return TorchSide(a); };
    m["TorchTop"] = [](const Art& a) { return TorchTop(a); };
    m["MobSpawner"] = [](const Art& a) { return Spawner(a); };
    m["Portal"] = [](const Art& a) { return Portal(a); };
    m["Fire"] = [](const Art& a) {
        // Fire is drawn from its own sheet; this tile stands for it where a block icon is needed.
        Image img = Blank();
        const Ramp& r = a.pal["fire"];
        for (int x = 0; x < kTile; ++x) {
            // Two sine waves of different lengths give an uneven edge that is the same on every
            // run. The height stays between 2 and 14, so no column is empty; column 0 gets about
            // 9.7, which makes ten pixels.
            float h = 8 + 4 * std::sin(x * 1.3f) + 2 * std::sin(x * 2.9f + 1);
            // h is a float, so k / h keeps its fraction. The shade falls from 4.2 at the base
            // towards 0.6 at the tip.
            for (int k = 0; k < h; ++k) img.Set(x, kTile - 1 - k, Shade(r, 0.6f + (1 - k / h) * 3.6f));
        }
        return img;
    };
}

}  // namespace atlas
