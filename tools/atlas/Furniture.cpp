// Painters of made things with a front, a top or parts: tables, furnaces, chests, pumpkins,
// beds, doors, trapdoors, cakes, pots, anvils, frames, cracks and the unknown tile.

#include <cmath>

#include "atlas/Painters.h"
#include "paint/Draw.h"

namespace atlas {
namespace {

using namespace paint;

// Painters that fill only part of a tile, such as PotSide and BedProfile, rely on the untouched
// pixels being transparent. Fixed coordinates such as 13, 7.5 and 15 - k assume a tile 16 pixels
// wide and would have to change along with kTile.
Image Blank() {
    return Image(kTile, kTile);
}

// Finds another painter by its registered name and runs it. The lookup happens when a tile is
// painted, not during registration, so the planks may be registered after the painters that build
// on them.
Image PlankBase(const Art& a, const char* wood) {
    return TilePainters().at(wood)(a);
}

// The far side of a bed is seen from the other way, so its profile is drawn mirrored.
Image Mirrored(const Image& src) {
    Image img(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) img.Set(src.Width() - 1 - x, y, src.Get(x, y));
    return img;
}

Image Framed(const Image& inner, const Ramp& frame) {
    Image img = inner;
    Bevel(img, 0, 0, kTile, kTile, frame[3], frame[0]);
    return img;
}

Image CraftingTop(const Art& a) {
    const Ramp& w = a.pal["oak"];
    Image img = Framed(PlankBase(a, "OakPlanks"), w);
    // A cross of grooves dividing the top into a working grid.
    for (int i = 1; i < kTile - 1; ++i) {
        // Grooves at 5 and 10 split the face inside the rim into spans 1-4, 6-9 and 11-14, a 3 by
        // 3 grid of equal squares. The loop stops one pixel short of either edge to keep the bevel
        // whole.
        img.Set(5, i, w[0]), img.Set(10, i, w[0]);
        img.Set(i, 5, w[0]), img.Set(i, 10, w[0]);
    }
    return img;
}

Image CraftingSide(const Art& a) {
    const Ramp& w = a.pal["oak"];
    const Ramp& m = a.pal["metal"];
    Image img = PlankBase(a, "OakPlanks");
    for (int x = 0; x < kTile; ++x) img.Set(x, 0, w[4]), img.Set(x, 1, w[3]), img.Set(x, 2, w[0]);
    // A saw and a hammer hang on the side.
    Line(img, 2, 12, 7, 7, m[3]);
    Line(img, 3, 12, 7, 8, m[1]);
    Line(img, 2, 13, 3, 14, w[1]);
    Line(img, 11, 6, 11, 13, w[1]);
    // The head covers columns 9-13 and rows 5-6, centred on the handle in column 11, and is drawn
    // after it to hide the handle's top pixel.
    img.FillRect(9, 5, 5, 2, m[2]);
    img.Set(9, 5, m[4]);
    return img;
}

Image FurnaceSide(const Art& a) {
    const Ramp& r = a.pal["cobble"];
    Image img = TilePainters().at("Cobblestone")(a);
    Bevel(img, 0, 0, kTile, kTile, r[4], r[0]);
    return img;
}

Image FurnaceFront(const Art& a, bool lit) {
    const Ramp& r = a.pal["cobble"];
    const Ramp& f = a.pal["fire"];
    Image img = FurnaceSide(a);
    img.FillRect(3, 8, 10, 6, r[0]);  // The firebox mouth.
    // The rim covers columns 2-13 and rows 7-14, one pixel outside the mouth at columns 3-12 and
    // rows 8-13, so it frames the opening without eating into it.
    Bevel(img, 2, 7, 12, 8, r[3], r[1]);
    for (int x = 3; x < 13; x += 2) img.Set(x, 4, r[0]), img.Set(x + 1, 4, r[1]);  // A vent above it.
    if (lit)
        for (int y = 9; y < 14; ++y)
            for (int x = 3; x < 13; ++x) {
                float flame = 13 - y - std::abs(std::sin(x * 1.3f)) * 3;
                // The clamp keeps the index inside the fire ramp: at x = 12, y = 9 the sine term
                // takes about 0.3 from 4, and 3.7 + 2 truncates to 5, which is lowered to 4. The
                // test against -1 already keeps the index from falling below 1.
                if (flame > -1) img.Set(x, y, f[std::clamp(static_cast<int>(flame + 2), 1, 4)]);
            }
    else
        for (int x = 4; x < 12; ++x) img.Set(x, 13, a.pal["coal"][2]);
    return img;
}

// Chest tiles: the lid rim runs along the top third; the front has a latch.
Image ChestBody(const Art& a, bool top) {
    const Ramp& w = a.pal["oak"];
    const Ramp& m = a.pal["iron"];
    Image img = PlankBase(a, "OakPlanks");
    Bevel(img, 0, 0, kTile, kTile, w[3], w[0]);
    // Without top, a dark row 5 over a light row 6 marks where the lid meets the box; ChestFront
    // places its latch across it.
    if (!top)
        for (int x = 0; x < kTile; ++x) img.Set(x, 5, w[0]), img.Set(x, 6, w[3]);
    for (int k : {0, kTile - 1}) img.Set(k, 0, m[3]), img.Set(k, kTile - 1, m[1]);
    return img;
}

// part is 0 for a single chest and 1 or 2 for the halves of a double one. The halves put the latch
// in columns 14-15 and 0-1, so side by side they form one latch four pixels wide. A single chest
// uses the middle columns 7-8.
Image ChestFront(const Art& a, int part) {
    Image img = ChestBody(a, false);
    const Ramp& m = a.pal["gold"];
    // The latch sits centred on a single chest and on the meeting edge of a double chest.
    int x = part == 0 ? 7 : part == 1 ? 14 : 0;
    img.FillRect(x, 4, 2, 4, m[2]);
    img.Set(x, 4, m[4]);
    img.Set(x + 1, 7, m[0]);
    // Darkens column 15 last, replacing the m[0] pixel set just above.
    if (part == 1) img.FillRect(15, 4, 1, 4, m[1]);
    return img;
}

Image PumpkinSide(const Art& a) {
    const Ramp& r = a.pal["pumpkin"];
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Ribs are 4 columns wide: a dark groove, then tones falling from 3.2 to 2.0. As 16 is
            // a multiple of 4, the ribs continue across neighbouring tiles.
            int rib = x % 4;
            float t = rib == 0 ? 1.0f : rib == 1 ? 3.2f : rib == 2 ? 2.6f : 2.0f;
            img.Set(x, y, Shade(r, t + (Rand01(x, y, 600) - 0.5f) * 0.5f));
        }
    return img;
}

Image PumpkinFace(const Art& a) {
    Image img = PumpkinSide(a);
    const Ramp& glow = a.pal["flame"];
    const Rgba dark = a.pal["ink"][0];
    // A crooked carved grin and two slanted eyes, lit from within.
    for (auto [x, y] :
         {std::pair{3, 4}, {4, 4}, {4, 5}, {3, 5}, {5, 5}, {11, 4}, {12, 4}, {11, 5}, {10, 5}, {12, 5}})
        img.Set(x, y, glow[3]);
    for (int x = 3; x < 13; ++x) img.Set(x, 10, glow[2]), img.Set(x, 11, x % 3 == 0 ? dark : glow[3]);
    img.Set(2, 9, glow[2]), img.Set(13, 9, glow[2]);
    img.Set(5, 12, glow[1]), img.Set(9, 12, glow[1]);
    return img;
}

Image PumpkinTop(const Art& a) {
    const Ramp& r = a.pal["pumpkin"];
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Angles are taken around 7.5, between pixels 7 and 8, so no pixel has both offsets at
            // zero. cos(ang * 8) peaks eight times per turn, which gives eight ribs with tones
            // from 1.4 to 3.0.
            float ang = std::atan2(y - 7.5f, x - 7.5f);
            float t = 2.2f + std::cos(ang * 8) * 0.8f;
            img.Set(x, y, Shade(r, t));
        }
    const Ramp& s = a.pal["cocoagreen"];
    img.FillRect(7, 7, 2, 2, s[1]);
    img.Set(7, 7, s[3]);
    return img;
}

Image MelonSide(const Art& a) {
    const Ramp& r = a.pal["melon"];
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // 0.785398 per column makes the sine repeat every 8 pixels, so two stripes fit the
            // tile and its left and right edges join. The inner sine bends the stripes sideways by
            // up to 1.5 pixels from row to row.
            float stripe = std::sin((x + std::sin(y * 0.4f) * 1.5f) * 0.785398f * 1.0f);
            img.Set(x, y, Shade(r, 2.0f + stripe * 1.3f + (Rand01(x, y, 610) - 0.5f) * 0.4f));
        }
    return img;
}

Image MelonTop(const Art& a) {
    const Ramp& r = a.pal["melon"];
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float d = std::sqrt((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f));
            // Tone falls with distance from the centre: about 2.8 at the middle pixels (d = 0.7)
            // and about 0.35 in the corners (d = 10.6), before the noise.
            img.Set(x, y, Shade(r, 3.0f - d * 0.25f + (Rand01(x, y, 611) - 0.5f) * 0.5f));
        }
    img.FillRect(7, 7, 2, 2, a.pal["oak"][1]);
    return img;
}

Image BookshelfSide(const Art& a) {
    const Ramp& w = a.pal["oak"];
    Image img = PlankBase(a, "OakPlanks");
    static const char* kBooks[] = {"book_red", "book_blue", "book_green", "leafacacia",
                                   "book_red", "enchant",   "book_blue"};
    // The shelves start at y0 = 1 and 9. For the first, row 0 is the lit board above, row 7 the
    // dark one below, and the books stand with their feet on row 6.
    for (int shelf = 0; shelf < 2; ++shelf) {
        int y0 = 1 + shelf * 8;
        for (int x = 0; x < kTile; ++x) img.Set(x, y0 - 1, w[3]), img.Set(x, y0 + 6, w[1]);
        int x = 1;
        int i = shelf * 3;
        // Books are placed from left to right until column 15 is reached. x grows by at least 1
        // per book, so the loop ends; i can run past the seven names, hence the i % 7.
        while (x < kTile - 1) {
            int width = 1 + static_cast<int>(Rand01(i, shelf, 620) * 2);
            int h = 4 + static_cast<int>(Rand01(i, 2, 620) * 2);
            const Ramp& b = a.pal[kBooks[i % 7]];
            for (int dx = 0; dx < width && x + dx < kTile - 1; ++dx)
                for (int y = y0 + 6 - h; y < y0 + 6; ++y) img.Set(x + dx, y, dx == 0 ? b[3] : b[1]);
            img.Set(x, y0 + 6 - h + 1, a.pal["gold"][3]);
            // About one time in five a column is skipped and the planks show through.
            x += width + (Rand01(i, 3, 620) < 0.2f ? 1 : 0);
            ++i;
        }
    }
    return img;
}

Image TntSide(const Art& a) {
    const Ramp& r = a.pal["tnt"];
    const Ramp& p = a.pal["paper"];
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) img.Set(x, y, x % 4 == 0 ? r[0] : x % 4 == 1 ? r[3] : r[2]);
    img.FillRect(0, 5, kTile, 6, p[3]);
    for (int x = 0; x < kTile; ++x) img.Set(x, 5, p[4]), img.Set(x, 10, p[1]);
    // A bold warning mark: a bomb with a spark.
    Disc(img, 7.5f, 8.0f, 2.0f, a.pal["ink"][0]);
    img.Set(9, 6, a.pal["ink"][1]);
    img.Set(10, 5, a.pal["flame"][4]);
    img.Set(3, 7, r[1]), img.Set(3, 8, r[1]), img.Set(12, 7, r[1]), img.Set(12, 8, r[1]);
    return img;
}

Image TntEnd(const Art& a, bool top) {
    const Ramp& r = a.pal["tnt"];
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) img.Set(x, y, r[2]);
    for (int cx : {3, 8, 13})
        for (int cy : {3, 8, 13}) {
            if (cx == 13 || cy == 13) continue;
            Disc(img, cx + 0.5f, cy + 0.5f, 2.3f, r[1]);
            Disc(img, cx + 0.5f, cy + 0.5f, 1.2f, top ? a.pal["paper"][2] : r[0]);
        }
    if (top) Line(img, 8, 8, 11, 4, a.pal["ink"][2]);  // The fuse.
    return img;
}

Image CactusSide(const Art& a) {
    const Ramp& r = a.pal["cactus"];
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 1; x < kTile - 1; ++x)
            img.Set(x, y, Shade(r, x % 4 == 1 ? 3.0f : x % 4 == 3 ? 1.2f : 2.0f));
    for (int y = 1; y < kTile; y += 4)
        for (int x = 2; x < kTile - 1; x += 4) {
            img.Set(x, y, a.pal["paper"][4]);
            img.Set(x + 1, y + 1, a.pal["paper"][2]);
        }
    return img;
}

Image CactusEnd(const Art& a, bool top) {
    const Ramp& r = a.pal["cactus"];
    Image img = Blank();
    for (int y = 1; y < kTile - 1; ++y)
        for (int x = 1; x < kTile - 1; ++x) {
            // Taking the larger offset makes square rings, with d from 0.5 to 6.5. The top fades
            // from about 2.9 to 1.4, while the bottom alternates between tones 1.2 and 2.1 as the
            // whole part of d turns even and odd.
            float d = std::max(std::abs(x - 7.5f), std::abs(y - 7.5f));
            img.Set(x, y, Shade(r, top ? 3.0f - d * 0.25f : 1.2f + (static_cast<int>(d) % 2) * 0.9f));
        }
    if (top) {
        Disc(img, 8.0f, 8.0f, 1.5f, a.pal["petal_pink"][3]);
    }
    return img;
}

Image EnchantSide(const Art& a) {
    const Ramp& o = a.pal["obsidian"];
    const Ramp& r = a.pal["book_red"];
    Image img = TilePainters().at("Obsidian")(a);
    // The cloth cover hangs over the top quarter with gold trim.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < kTile; ++x) img.Set(x, y, y == 4 ? a.pal["gold"][2] : Shade(r, 2.5f - y * 0.3f));
    img.Set(3, 5, a.pal["gold"][3]), img.Set(12, 5, a.pal["gold"][3]);
    // Bevelling last also covers the ends of the cloth and its trim, so the block's outline stays
    // unbroken.
    Bevel(img, 0, 0, kTile, kTile, o[2], o[0]);
    return img;
}

Image EnchantTop(const Art& a) {
    const Ramp& r = a.pal["book_red"];
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) img.Set(x, y, Shade(r, 2.0f + (Rand01(x, y, 630) - 0.5f)));
    Bevel(img, 0, 0, kTile, kTile, a.pal["gold"][3], a.pal["gold"][1]);
    // A gold star of runes at the centre.
    const Ramp& g = a.pal["gold"];
    for (int k = -3; k <= 3; ++k) img.Set(8 + k, 8, g[3]), img.Set(8, 8 + k, g[3]);
    img.Set(6, 6, g[4]), img.Set(10, 6, g[4]), img.Set(6, 10, g[4]), img.Set(10, 10, g[4]);
    return img;
}

// Cake: a sponge in three layers under an icing that drips down the side.
Image CakeSide(const Art& a, bool cut) {
    const Ramp& c = a.pal["cake"];
    Image img = Blank();
    // The cake box is 7/16 high (rows 9-15) inset by 1/16 on each side.
    for (int y = 8; y < kTile; ++y)
        for (int x = 1; x < kTile - 1; ++x) {
            // (y - 8) % 3 == 2 picks rows 10 and 13 as red filling, which leaves sponge in rows
            // 8-9, 11-12 and 14-15.
            Rgba col = (y - 8) % 3 == 2 ? a.pal["cakered"][2] : c[2 - (cut ? 0 : 0)];
            if (cut && (y - 8) % 3 != 2 && Rand01(x, y, 640) < 0.2f) col = c[1];
            img.Set(x, y, col);
        }
    for (int x = 1; x < kTile - 1; ++x) {
        // Icing replaces the top row of sponge once the layers are done. The uncut side also gets
        // drips at columns 3, 6, 9 and 12.
        img.Set(x, 8, c[4]);
        if (!cut && x % 3 == 0) img.Set(x, 9, c[3]);  // Icing drips.
    }
    return img;
}

Image CakeTop(const Art& a) {
    const Ramp& c = a.pal["cake"];
    const Ramp& red = a.pal["cakered"];
    Image img = Blank();
    for (int y = 1; y < kTile - 1; ++y)
        for (int x = 1; x < kTile - 1; ++x) img.Set(x, y, Rand01(x, y, 641) < 0.1f ? c[3] : c[4]);
    for (auto [x, y] : {std::pair{4, 4}, {11, 4}, {4, 11}, {11, 11}, {7, 7}}) {
        img.Set(x, y, red[3]);
        img.Set(x + 1, y, red[2]);
        img.Set(x, y + 1, red[1]);
    }
    return img;
}

Image CakeBottom(const Art& a) {
    Image img = Blank();
    img.FillRect(1, 1, 14, 14, a.pal["cake"][1]);
    Bevel(img, 1, 1, 14, 14, a.pal["cake"][2], a.pal["cake"][0]);  // The baked crust underneath.
    // Scatters six pits without random numbers: x steps from 3 to 13 by twos while y takes 4, 9,
    // 6, 11, 8 and 5, from multiples of 5 modulo 8.
    for (int i = 0; i < 6; ++i) img.Set(3 + i * 2, 4 + (i * 5) % 8, a.pal["cake"][0]);
    return img;
}

// Flower pot: the pot box is 6/16 wide and tall, so the side tile shows the middle columns.
Image PotSide(const Art& a) {
    const Ramp& r = a.pal["pot"];
    Image img = Blank();
    for (int y = 10; y < kTile; ++y)
        for (int x = 5; x < 11; ++x) img.Set(x, y, Shade(r, 3.0f - (x - 5) * 0.35f));
    for (int x = 5; x < 11; ++x) img.Set(x, 10, r[4]);
    return img;
}

// Uses the same columns 5-10 as PotSide so that rim and wall line up: a one-pixel rim around 4 by
// 4 pixels of soil.
Image PotTop(const Art& a) {
    const Ramp& r = a.pal["pot"];
    Image img = Blank();
    for (int y = 5; y < 11; ++y)
        for (int x = 5; x < 11; ++x)
            img.Set(x, y, (x == 5 || x == 10 || y == 5 || y == 10) ? r[3] : a.pal["dirt"][1]);
    return img;
}

Image AnvilSide(const Art& a) {
    const Ramp& r = a.pal["metal"];
    Image img = Blank();
    NoiseFill(img, r, 1.6f, 0.3f, 650);
    for (int x = 0; x < kTile; ++x) img.Set(x, 0, r[3]);
    return img;
}

// Damage adds up: 1 draws the first crack, and 2 keeps it while adding a longer one and a
// transparent hole. A value of 0 would leave the top whole.
Image AnvilTop(const Art& a, int damage) {
    const Ramp& r = a.pal["metal"];
    Image img = Blank();
    NoiseFill(img, r, 2.0f, 0.25f, 651);
    Bevel(img, 0, 0, kTile, kTile, r[4], r[0]);
    if (damage >= 1) {
        Line(img, 3, 2, 6, 7, r[0]);
        Line(img, 6, 7, 5, 12, r[0]);
    }
    if (damage >= 2) {
        Line(img, 11, 1, 9, 6, r[0]);
        Line(img, 9, 6, 13, 10, r[0]);
        Line(img, 13, 10, 12, 14, r[0]);
        img.FillRect(2, 13, 2, 2, kClear);
    }
    return img;
}

// Bed tiles. Sides show the frame in profile up to 11/16 with legs; the rest is clear.
Image BedProfile(const Art& a, bool end, bool head) {
    const Ramp& w = a.pal["oak"];
    const Ramp& blanket = a.pal["wool_red"];
    const Ramp& sheet = a.pal["wool_white"];
    Image img = Blank();
    // Rows 5-7 are bedding and 8-9 wood. Later assignments override earlier ones: the pillow takes
    // columns 10-15 of the head's side, and the head's end view is plain sheet above wood.
    for (int y = 5; y < 10; ++y)
        for (int x = 0; x < kTile; ++x) {
            Rgba c = y < 8 ? Shade(blanket, 3.0f - (y - 5) * 0.6f) : Shade(w, 2.0f);
            if (head && !end && x > 9 && y < 8) c = Shade(sheet, 3.0f - (y - 5) * 0.5f);  // The pillow end.
            if (end && head) c = y < 8 ? sheet[3] : w[2];
            img.Set(x, y, c);
        }
    for (int x = 0; x < kTile; ++x) img.Set(x, 9, w[0]);
    // Legs at the outer corners.
    int legs[] = {0, kTile - 3};
    for (int lx : legs) {
        // A side view shows half the bed, so just its outer leg is kept: the one at column 13 for
        // the head, at 0 for the foot. With the foot on the left and the head on the right, no leg
        // falls in the middle. End views keep both.
        if (!end && ((head && lx == 0) || (!head && lx != 0))) continue;
        img.FillRect(lx, 10, 3, 6, w[1]);
        img.FillRect(lx, 10, 1, 6, w[3]);
    }
    return img;
}

Image BedTop(const Art& a, bool head) {
    const Ramp& blanket = a.pal["wool_red"];
    const Ramp& sheet = a.pal["wool_white"];
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            Rgba c = Shade(blanket, 2.0f + ((x + y) % 4 == 0 ? 0.8f : 0) + (x < 1 || x > 14 ? -1.0f : 0));
            img.Set(x, y, c);
        }
    if (head) {
        // The sheet leaves columns 0 and 15 to the blanket. The pillow sits near row 0 here and
        // the foot tile has its dark hem at row 15, so the halves join at the head's last row and
        // the foot's first.
        for (int y = 0; y < 6; ++y)
            for (int x = 1; x < kTile - 1; ++x) img.Set(x, y, Shade(sheet, 3.2f - y * 0.2f));
        img.FillRect(3, 1, 10, 3, sheet[4]);  // The pillow.
        for (int x = 0; x < kTile; ++x) img.Set(x, 6, sheet[2]);
    } else {
        for (int x = 0; x < kTile; ++x) img.Set(x, 15, blanket[0]);
    }
    return img;
}

Image Door(const Art& a, bool iron, bool upper) {
    const Ramp& r = a.pal[iron ? "iron_block" : "oak"];
    Image img = Blank();
    NoiseFill(img, r, 2.0f, iron ? 0.2f : 0.5f, iron ? 660 : 661);
    if (!iron)
        for (int y = 0; y < kTile; ++y) img.Set(5, y, r[0]), img.Set(10, y, r[0]);
    Bevel(img, 0, 0, kTile, kTile, r[3], r[0]);
    // Within columns 3-12 and rows 3-10, bars at columns 7-8 and rows 6-7 leave four clear panes,
    // each 4 wide and 3 high.
    if (upper) {
        // A window of four panes.
        for (int y = 3; y < 11; ++y)
            for (int x = 3; x < 13; ++x)
                img.Set(x, y, (x == 7 || x == 8 || y == 6 || y == 7) ? r[1] : kClear);
        // Light and dark are swapped compared with the outer bevel, which makes the window look
        // sunk into the door.
        Bevel(img, 2, 2, 12, 10, r[1], r[3]);
    } else {
        Bevel(img, 3, 3, 10, 10, r[1], r[3]);
        const Ramp& k = a.pal[iron ? "metal" : "gold"];
        img.Set(12, 1, k[3]), img.Set(12, 2, k[1]);  // The handle, near the top of the lower half.
    }
    return img;
}

Image Hatch(const Art& a, bool iron) {
    const Ramp& r = a.pal[iron ? "iron_block" : "oak"];
    Image img = Blank();
    NoiseFill(img, r, 2.0f, 0.4f, 670);
    Bevel(img, 0, 0, kTile, kTile, r[3], r[0]);
    // Pixels on the square at 3 and 12 or on either diagonal are spared. The rest of the inside
    // becomes dark wood, or clear on iron, so the iron hatch has real holes.
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            if ((x == 3 || x == 12 || y == 3 || y == 12 || x == y || x + y == 15) == false)
                img.Set(x, y, iron ? kClear : r[1]);
    for (int k = 3; k < 13; ++k) img.Set(k, k, r[3]), img.Set(k, 15 - k, r[3]);
    return img;
}

Image HatchEdge(const Art& a, bool iron) {
    const Ramp& r = a.pal[iron ? "iron_block" : "oak"];
    Image img = Blank();
    NoiseFill(img, r, 2.0f, 0.3f, 671);
    for (int x = 0; x < kTile; ++x) img.Set(x, 0, r[3]), img.Set(x, kTile - 1, r[0]);
    return img;
}

Image FrameBack(const Art& a) {
    Image img = PlankBase(a, "BirchPlanks");
    Bevel(img, 0, 0, kTile, kTile, a.pal["birch"][4], a.pal["birch"][1]);
    return img;
}

Image FrameFront(const Art& a) {
    const Ramp& w = a.pal["oak"];
    Image img = Blank();
    NoiseFill(img, a.pal["paper"], 2.8f, 0.2f, 680);  // The backing behind a framed item.
    for (int i = 2; i < 14; ++i)
        for (int k : {2, 13}) {
            img.Set(i, k, w[2]);
            img.Set(k, i, w[2]);
        }
    Bevel(img, 2, 2, 12, 12, w[3], w[0]);
    return img;
}

// Cracks: transparent, darker lines branching further at each stage.
Image Crack(int stage) {
    Image img = Blank();
    const Rgba dark{24, 16, 30, 200};
    const Rgba mid{40, 30, 48, 140};
    struct Seg {
        int x0, y0, x1, y1;
    };
    // The order matters: each segment starts at the middle (8, 8) or at the end of an earlier one,
    // so however many are drawn, the cracks hang together. Added segments have to keep to that.
    static const Seg kSegs[] = {
        {8, 8, 10, 6},  {8, 8, 6, 10},  {10, 6, 13, 5},   {6, 10, 3, 11},   {8, 8, 8, 3},    {8, 8, 11, 11},
        {13, 5, 15, 2}, {3, 11, 1, 14}, {8, 3, 5, 1},     {11, 11, 14, 13}, {8, 3, 11, 1},   {6, 10, 6, 14},
        {10, 6, 12, 9}, {3, 11, 2, 7},  {11, 11, 10, 15}, {5, 1, 1, 3},     {14, 13, 15, 9}, {2, 7, 0, 5}};
    // Two more segments per stage: stage 0 draws 2, stage 3 draws 8 and stage 8 draws all 18. The
    // test i < 18 keeps a higher stage inside the table.
    int count = 2 + stage * 2;
    for (int i = 0; i < count && i < 18; ++i) {
        const Seg& s = kSegs[i];
        // The two newest segments are fainter and turn dark at the next stage, so the cracks seem
        // to grow. At stage 0 both are faint.
        Line(img, s.x0, s.y0, s.x1, s.y1, i < count - 2 ? dark : mid);
    }
    if (stage >= 6)
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (Rand01(x, y, 690) < 0.04f * (stage - 5)) img.Set(x, y, mid);
    return img;
}

// The look of a cell that has none: a plain slate tile with a faint rune.
Image Unknown(const Art& a) {
    const Ramp& r = a.pal["ink"];
    Image img = Blank();
    NoiseFill(img, r, 2.0f, 0.3f, 700);
    Bevel(img, 0, 0, kTile, kTile, r[4], r[0]);
    // The strokes form a question mark: across, down, back towards the middle, then a stem pixel
    // and, after a gap at row 10, the dot.
    Line(img, 5, 4, 10, 4, r[4]);
    Line(img, 10, 4, 10, 7, r[4]);
    Line(img, 10, 7, 8, 8, r[4]);
    img.Set(8, 9, r[4]);
    img.Set(8, 11, r[4]);
    return img;
}

Image SignBoard(const Art& a) {
    const Ramp& w = a.pal["oak"];
    Image img = PlankBase(a, "OakPlanks");
    Bevel(img, 0, 0, kTile, kTile, w[4], w[0]);
    return img;
}

}  // namespace

// Fills m with one callable per tile name. Painters that need more than an Art are wrapped in
// lambdas that fix the extra arguments, so one function serves several tiles. Nothing is painted
// here; that happens when an entry is called.
void AddFurniturePainters(PainterMap& m) {
    m["Default"] = Unknown;
    m["CraftingTableSide"] = CraftingSide;
    m["CraftingTableTop"] = CraftingTop;
    m["FurnaceFront"] = [](const Art& a) { return FurnaceFront(a, false); };
    m["BurningFurnaceFront"] = [](const Art& a) { return FurnaceFront(a, true); };
    m["FurnaceSide"] = FurnaceSide;
    m["ChestFront"] = [](const Art& a) { return ChestFront(a, 0); };
    m["ChestLeftFront"] = [](const Art& a) { return ChestFront(a, 1); };
    m["ChestRightFront"] = [](const Art& a) { return ChestFront(a, 2); };
    m["ChestBack"] = [](const Art& a) { return ChestBody(a, false); };
    m["ChestSide"] = [](const Art& a) { return ChestBody(a, true); };
    m["PumpkinFace"] = PumpkinFace;
    m["PumpkinSide"] = PumpkinSide;
    m["PumpkinTop"] = PumpkinTop;
    m["MelonSide"] = MelonSide;
    m["MelonTop"] = MelonTop;
    m["BookshelfSide"] = BookshelfSide;
    m["TntSide"] = TntSide;
    m["TntTop"] = [](const Art& a) { return TntEnd(a, true); };
    m["TntBottom"] = [](const Art& a) { return TntEnd(a, false); };
    m["CactusSide"] = CactusSide;
    m["CactusTop"] = [](const Art& a) { return CactusEnd(a, true); };
    m["CactusBottom"] = [](const Art& a) { return CactusEnd(a, false); };
    m["EnchantmentTableSide"] = EnchantSide;
    m["EnchantmentTableTop"] = EnchantTop;
    m["EnchantmentTableBottom"] = [](const Art& a) {
        // Takes the same stone and bevel colours as EnchantSide, so the edges match.
        Image img = TilePainters().at("Obsidian")(a);
        Bevel(img, 0, 0, kTile, kTile, a.pal["obsidian"][2], a.pal["obsidian"][0]);
        return img;
    };
    m["CakeCut"] = [](const Art& a) { return CakeSide(a, true); };
    m["CakeSide"] = [](const Art& a) { return CakeSide(a, false); };
    m["CakeTop"] = CakeTop;
    m["CakeBottom"] = CakeBottom;
    m["FlowerPotSide"] = PotSide;
    m["FlowerPotTop"] = PotTop;
    m["Anvil"] = AnvilSide;
    m["AnvilTopChipped"] = [](const Art& a) { return AnvilTop(a, 1); };
    m["AnvilTopCracked"] = [](const Art& a) { return AnvilTop(a, 2); };
    m["BedFootEnd"] = [](const Art& a) { return BedProfile(a, true, false); };
    m["BedFootSide"] = [](const Art& a) { return BedProfile(a, false, false); };
    m["BedFootSideMirror"] = [](const Art& a) { return Mirrored(BedProfile(a, false, false)); };
    m["BedFootTop"] = [](const Art& a) { return BedTop(a, false); };
    m["BedBottom"] = [](const Art& a) {
        // The underside: slats across the frame.
        const Ramp& w = a.pal["oak"];
        Image img = Blank();
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                img.Set(x, y, y % 4 == 3 ? w[0] : Shade(w, 1.6f + (Rand01(x, y, 710) - 0.5f)));
        Bevel(img, 0, 0, kTile, kTile, w[3], w[0]);
        return img;
    };
    m["BedHeadEnd"] = [](const Art& a) { return BedProfile(a, true, true); };
    m["BedHeadSide"] = [](const Art& a) { return BedProfile(a, false, true); };
    m["BedHeadSideMirror"] = [](const Art& a) { return Mirrored(BedProfile(a, false, true)); };
    m["BedHeadTop"] = [](const Art& a) { return BedTop(a, true); };
    m["WoodenDoorLower"] = [](const Art& a) { return Door(a, false, false); };
    m["WoodenDoorUpper"] = [](const Art& a) { return Door(a, false, true); };
    m["IronDoorLower"] = [](const Art& a) { return Door(a, true, false); };
    m["IronDoorUpper"] = [](const Art& a) { return Door(a, true, true); };
    m["WoodenTrapdoorFace"] = [](const Art& a) { return Hatch(a, false); };
    m["WoodenTrapdoorSide"] = [](const Art& a) { return HatchEdge(a, false); };
    m["IronTrapdoorFace"] = [](const Art& a) { return Hatch(a, true); };
    m["IronTrapdoorSide"] = [](const Art& a) { return HatchEdge(a, true); };
    m["ItemFrameFront"] = FrameFront;
    m["ItemFrameBack"] = FrameBack;
    m["Sign"] = SignBoard;
    // s is captured by value because the painters outlive the loop. The names run from Crack0 to
    // Crack8, and the last stage uses up the segment table. The Art is ignored, as crack colours
    // are fixed.
    for (int s = 0; s < 9; ++s) m["Crack" + std::to_string(s)] = [s](const Art&) { return Crack(s); };
}

}  // namespace atlas
