// Painters of the ground: stone, soils, sand, woods, leaves, ores and the lower world.

#include <cmath>

#include "atlas/Painters.h"
#include "paint/Draw.h"

namespace atlas {
namespace {

using namespace paint;

// Leaves tests alpha to find its gaps, so a fresh tile must start with an alpha of 0.
Image Blank() {
    return Image(kTile, kTile);
}

// Layered rock: wavy strata lines, a few chips of light on their upper edges.
Image Strata(const Ramp& r, uint32_t seed, float mid = 2.0f) {
    Image img = Blank();
    NoiseFill(img, r, mid, 0.7f, seed);
    for (int band = 0; band < 3; ++band) {
        // The bands start at rows 2-3, 7-8 and 12-13, and the wave below moves them by at most one
        // row. It makes one, two or three whole turns across 16 columns depending on the band, so
        // the lines meet at the tile's left and right edges.
        int base = 2 + band * 5 + static_cast<int>(Rand01(band, 0, seed) * 2);
        for (int x = 0; x < kTile; ++x) {
            int y = base + static_cast<int>(
                               std::lround(std::sin((x + seed % 7) * 0.785398f * (band + 1) * 0.5f) * 0.8f));
            if (Rand01(x, band, seed + 3) < 0.22f) continue;  // Broken strata read as stone, not stripes.
            img.SetWrap(x, y, r[1]);
            if (Rand01(x, band, seed + 4) < 0.5f) img.SetWrap(x, y - 1, r[3]);
        }
    }
    return img;
}

// Stone with grains of other colours: granite, diorite, andesite.
Image Grained(const Ramp& r, const Ramp& grain, uint32_t seed, float density) {
    Image img = Blank();
    NoiseFill(img, r, 2.0f, 0.5f, seed);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // One random value decides all grains. With density 0.12, values under 0.048 give a
            // dark grain, up to 0.12 a light one, and above 0.964 a bright crystal two pixels
            // wide. Its second pixel lies ahead of the scan, so a grain drawn there next replaces
            // it.
            float v = Rand01(x, y, seed + 11);
            if (v < density) img.Set(x, y, grain[v < density * 0.4f ? 1 : 3]);
            if (v > 1 - density * 0.3f) {
                img.Set(x, y, r[4]);
                img.SetWrap(x + 1, y, r[3]);
            }
        }
    return img;
}

// A cut block with a bevelled rim and a smooth face.
Image Polished(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 2.3f, 0.25f, seed);
    Bevel(img, 0, 0, kTile, kTile, r[4], r[0]);
    // A softer second bevel one pixel further in turns the hard outer edge into a sloped rim.
    Bevel(img, 1, 1, kTile - 2, kTile - 2, r[3], r[1]);
    return img;
}

// Rounded stones packed together, each shaded from the top left and rimmed dark.
Image Stones(const Ramp& r, uint32_t seed, int count, float mid = 2.0f) {
    Image img = Blank();
    struct P {
        float x, y;
    };
    std::vector<P> pts;
    for (int i = 0; i < count; ++i) pts.push_back({Rand01(i, 1, seed) * kTile, Rand01(i, 2, seed) * kTile});
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float best = 1e9f, second = 1e9f;
            float bdx = 0, bdy = 0;
            int owner = 0;
            // Finds the nearest and second nearest point for the pixel. Each point is also tried
            // in the eight neighbouring tiles, so a stone cut off at one edge continues at the
            // opposite one and the tile repeats without a seam.
            for (size_t i = 0; i < pts.size(); ++i)
                for (int oy = -1; oy <= 1; ++oy)
                    for (int ox = -1; ox <= 1; ++ox) {
                        float dx = x + 0.5f - (pts[i].x + ox * kTile),
                              dy = y + 0.5f - (pts[i].y + oy * kTile);
                        float d = std::sqrt(dx * dx + dy * dy);
                        if (d < best) {
                            // The old nearest distance has to move to second before best is
                            // replaced, or the joint width below would be wrong.
                            second = best;
                            best = d;
                            bdx = dx;
                            bdy = dy;
                            owner = static_cast<int>(i);
                        } else if (d < second) {
                            second = d;
                        }
                    }
            // edge is 0 where two stones meet and grows inwards. Below 1.1 it gives the dark
            // joint; up to 2.0 it gives a shadow, but just on the lower right. Magma and Lava find
            // the joints by comparing with r[0], so the joint colour must stay r[0].
            float edge = second - best;
            // The tone depends on owner, so a stone keeps one base tone throughout. This relies on
            // Rand01 giving the same value for the same arguments.
            float tone = mid + (Rand01(owner, 3, seed) - 0.5f) * 1.2f - (bdx + bdy) * 0.09f;
            Rgba c = Shade(r, tone);
            if (edge < 1.1f)
                c = r[0];
            else if (edge < 2.0f && (bdx + bdy) > 0)
                c = r[1];
            img.Set(x, y, c);
        }
    return img;
}

Image Dirt(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 2.0f, 0.8f, seed);
    // Seven clods of 2 by 2 pixels, lit at the upper left and dark at the lower right. SetWrap
    // carries a clod over the edge to the opposite side.
    for (int i = 0; i < 7; ++i) {
        int x = static_cast<int>(Rand01(i, 5, seed) * kTile),
            y = static_cast<int>(Rand01(i, 6, seed) * kTile);
        img.SetWrap(x, y, r[4]);
        img.SetWrap(x + 1, y, r[3]);
        img.SetWrap(x, y + 1, r[1]);
        img.SetWrap(x + 1, y + 1, r[0]);
    }
    return img;
}

// Blades of grass seen from above: short strokes leaning with the wind.
Image GrassTop(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 2.0f, 0.6f, seed);
    for (int i = 0; i < 26; ++i) {
        int x = static_cast<int>(Rand01(i, 7, seed) * kTile),
            y = static_cast<int>(Rand01(i, 8, seed) * kTile);
        img.SetWrap(x, y, r[4]);
        img.SetWrap(x + 1, y - 1, r[3]);
        img.SetWrap(x, y + 1, r[1]);
    }
    return img;
}

// Soil under a lip of grass (or snow) whose ragged edge hangs down the side.
Image Lip(const Ramp& soil, const Ramp& top, uint32_t seed, int depth) {
    Image img = Dirt(soil, seed);
    for (int x = 0; x < kTile; ++x) {
        // With depth 3 the lip is 2 to 5 rows deep: 3 plus 0 to 2 at random, less 1 in each fifth
        // column. Row d then gets the darkest top colour as a shadow on the soil.
        int d = depth + static_cast<int>(Rand01(x, 9, seed) * 3) - (x % 5 == 0 ? 1 : 0);
        for (int y = 0; y < d; ++y) img.Set(x, y, Shade(top, 3.2f - y * 0.45f + (Rand01(x, y, seed) - 0.5f)));
        img.Set(x, d, top[0]);
    }
    return img;
}

Image Sand(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 2.2f, 0.3f, seed);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // The ripples repeat every 8 rows and slant across the columns. The random shift is
            // shared by blocks of 4 by 4 pixels, which breaks the lines up without turning them
            // into noise. Light grains come last and may cover either ripple colour.
            float ripple = std::sin((x * 0.39f + y * 0.785398f) + Rand01(x / 4, y / 4, seed) * 0.5f);
            if (ripple > 0.85f) img.Set(x, y, r[3]);
            if (ripple < -0.92f) img.Set(x, y, r[1]);
            if (Rand01(x, y, seed + 1) < 0.05f) img.Set(x, y, r[4]);
        }
    return img;
}

// Planks seen on end: growth rings in the wood colour inside a bark rim.
Image LogEnd(const Ramp& wood, const Ramp& bark, uint32_t seed) {
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float dx = x - 7.5f, dy = y - 7.5f;
            // Mixes square and round distance, so the rings are squares with softened corners.
            // Pixel (10, 7) has offsets 2.5 and 0.5, which gives 1.5 + 1.02 = 2.52; the jitter of
            // up to 0.6 then puts it in ring 2 or 3.
            float d = std::max(std::abs(dx), std::abs(dy)) * 0.6f + std::sqrt(dx * dx + dy * dy) * 0.4f;
            int ring = static_cast<int>(d + Rand01(x, y, seed) * 0.6f);
            img.Set(x, y, ring % 2 ? wood[2] : wood[3]);
            if (ring == 0) img.Set(x, y, wood[1]);
        }
    // The bark goes on after the rings because it replaces their outermost pixels.
    for (int i = 0; i < kTile; ++i) {
        img.Set(i, 0, bark[2]);
        img.Set(0, i, bark[2]);
        img.Set(i, kTile - 1, bark[1]);
        img.Set(kTile - 1, i, bark[1]);
    }
    img.Set(9, 5, wood[1]);
    img.Set(10, 6, wood[1]);  // A radial check in the wood.
    return img;
}

// Bark: vertical ridges that split and join, shaded on their left edge.
Image Bark(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float wob = std::sin(y * 0.785398f + Rand01(x / 3, 0, seed) * 6.28f) * 0.8f;
            // floor is needed because x + wob can be negative: at x = 0 and wob = -0.8 it gives
            // column -1, where a cast alone would give 0. WrapInt then maps -1 to 5, so the ridge
            // shares its tone with the one at the right edge.
            int col = static_cast<int>(std::floor((x + wob) / 3.0f));
            // fmod keeps the sign of its first argument, so 30 is added to make it positive. Being
            // a multiple of 3, it doesn't shift the ridges.
            float inCol = std::fmod(x + wob + 30.0f, 3.0f);
            Rgba c = Shade(r, 2.0f + (Rand01(WrapInt(col, 6), y / 5, seed) - 0.5f) * 1.2f);
            if (inCol < 0.9f)
                c = r[0];
            else if (inCol < 1.8f)
                c = r[3];
            img.Set(x, y, c);
        }
    return img;
}

// Birch: pale bark with dark horizontal lenticels.
Image BirchBark(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 3.0f, 0.4f, seed);
    for (int i = 0; i < 9; ++i) {
        int x = static_cast<int>(Rand01(i, 1, seed) * kTile),
            y = static_cast<int>(Rand01(i, 2, seed) * kTile);
        // Marks are 2 to 5 pixels long with paler ends, so the shortest consist of ends alone.
        int len = 2 + static_cast<int>(Rand01(i, 3, seed) * 4);
        for (int k = 0; k < len; ++k) img.SetWrap(x + k, y, k == 0 || k == len - 1 ? r[1] : r[0]);
    }
    return img;
}

// Leaf clusters with open gaps: each cluster a lit upper left and a shaded lower right.
Image Leaves(const Ramp& r, uint32_t seed, bool needles) {
    Image img = Blank();
    for (int i = 0; i < 22; ++i) {
        float cx = Rand01(i, 1, seed) * kTile, cy = Rand01(i, 2, seed) * kTile;
        float rad = needles ? 1.2f : 1.7f + Rand01(i, 3, seed) * 0.8f;
        // Scans the box around the cluster in unwrapped coordinates, so distance and shading stay
        // right for clusters that cross an edge; SetWrap brings the pixels back into the tile.
        // Needle clusters are smaller, and each gets a slanted light stroke through its centre.
        for (int y = static_cast<int>(cy - rad - 1); y <= cy + rad + 1; ++y)
            for (int x = static_cast<int>(cx - rad - 1); x <= cx + rad + 1; ++x) {
                float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy > rad * rad) continue;
                float tone = 2.2f - (dx + dy) * 0.55f + (Rand01(x, y, seed) - 0.5f) * 0.6f;
                img.SetWrap(x, y, Shade(r, tone));
            }
        if (needles) {
            Line(img, static_cast<int>(cx) - 2, static_cast<int>(cy) + 1, static_cast<int>(cx) + 2,
                 static_cast<int>(cy) - 1, r[3], true);
        }
    }
    // Shadow under each leaf where it overlaps what lies beneath reads as depth.
    Image src = img;
    // Darkens about 60 percent of the leaf pixels that have a gap directly below, which keeps the
    // rims ragged. The lookup wraps, so row 15 is checked against row 0.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            if (src.GetWrap(x, y).a && !src.GetWrap(x, y + 1).a && Rand01(x, y, seed + 5) < 0.6f)
                img.SetWrap(x, y, r[0]);
    return img;
}

// Picks the branch in Ore. The switch there has no default, so a new shape without a case would
// return the host rock unchanged.
enum class OreShape { Lumps, Flecks, Nuggets, Gems, Crystals, Specks, Shards };

// An ore: its own shape of inclusion as well as its own colour.
Image Ore(const Image& host, const Ramp& ore, OreShape shape, uint32_t seed) {
    Image img = host;
    auto put = [&](int x, int y, int shade) { img.SetWrap(x, y, ore[shade]); };
    switch (shape) {
        case OreShape::Lumps:  // Coal: soft round lumps.
            for (int i = 0; i < 5; ++i) {
                float cx = 2 + Rand01(i, 1, seed) * 12, cy = 2 + Rand01(i, 2, seed) * 12;
                Disc(img, cx, cy, 1.6f, ore[1], true);
                put(static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, 3);
                put(static_cast<int>(cx), static_cast<int>(cy), 0);
            }
            break;
        case OreShape::Flecks:  // Iron: angular rusty flecks in short diagonal runs.
            for (int i = 0; i < 6; ++i) {
                int x = static_cast<int>(1 + Rand01(i, 1, seed) * 13),
                    y = static_cast<int>(1 + Rand01(i, 2, seed) * 13);
                put(x, y, 3);
                put(x + 1, y, 2);
                put(x + 1, y + 1, 1);
                put(x + 2, y + 1, 2);
                put(x, y + 1, 0);
            }
            break;
        case OreShape::Nuggets:  // Gold: bright nuggets with a gleam.
            for (int i = 0; i < 5; ++i) {
                int x = static_cast<int>(1 + Rand01(i, 1, seed) * 13),
                    y = static_cast<int>(1 + Rand01(i, 2, seed) * 13);
                put(x, y, 3);
                put(x + 1, y, 2);
                put(x, y + 1, 2);
                put(x + 1, y + 1, 1);
                put(x, y - 1, 4);
            }
            break;
        case OreShape::Gems:  // Diamond: small lozenges, lit on the upper left facet.
            for (int i = 0; i < 4; ++i) {
                int x = static_cast<int>(2 + Rand01(i, 1, seed) * 11),
                    y = static_cast<int>(2 + Rand01(i, 2, seed) * 11);
                put(x, y - 1, 4);
                put(x - 1, y, 3);
                put(x, y, 2);
                put(x + 1, y, 1);
                put(x, y + 1, 0);
            }
            break;
        case OreShape::Crystals:  // Emerald: upright hexagonal prisms.
            for (int i = 0; i < 3; ++i) {
                int x = static_cast<int>(2 + Rand01(i, 1, seed) * 11),
                    y = static_cast<int>(3 + Rand01(i, 2, seed) * 9);
                // Each prism is 2 wide and 6 high, with a lit left and a dark right side. As y
                // lies between 3 and 11, the tip at y - 2 and the foot at y + 3 stay inside the
                // tile.
                for (int k = -1; k <= 2; ++k) {
                    put(x, y + k, 3);
                    put(x + 1, y + k, 1);
                }
                put(x, y - 2, 4);
                put(x + 1, y + 3, 0);
            }
            break;
        case OreShape::Specks:  // Lapis: clusters of fine blue specks.
            for (int i = 0; i < 4; ++i) {
                float cx = 2 + Rand01(i, 1, seed) * 12, cy = 2 + Rand01(i, 2, seed) * 12;
                // Five specks fall within 2 pixels of the cluster's centre, in ramp shades 1, 2,
                // 3, 1 and 2.
                for (int k = 0; k < 5; ++k)
                    put(static_cast<int>(cx + Rand01(i, k, seed + 1) * 4 - 2),
                        static_cast<int>(cy + Rand01(i, k, seed + 2) * 4 - 2), k % 3 + 1);
            }
            break;
        case OreShape::Shards:  // Quartz: pale splinters at an angle.
            for (int i = 0; i < 5; ++i) {
                int x = static_cast<int>(1 + Rand01(i, 1, seed) * 12),
                    y = static_cast<int>(2 + Rand01(i, 2, seed) * 12);
                Line(img, x, y, x + 2, y - 2, ore[3], true);
                put(x + 1, y, 1);
                put(x + 2, y - 2, 4);
            }
            break;
    }
    return img;
}

Image Netherrack(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 2.0f, 1.0f, seed);
    for (int i = 0; i < 8; ++i) {
        int x = static_cast<int>(Rand01(i, 1, seed) * kTile),
            y = static_cast<int>(Rand01(i, 2, seed) * kTile);
        Line(img, x, y, x + 2, y + 1, r[0], true);
        img.SetWrap(x, y - 1, r[4]);
    }
    return img;
}

// Soul sand: dark grains with faint hollow faces pressed into it.
Image SoulSand(const Ramp& r, uint32_t seed) {
    Image img = Sand(r, seed);
    // A face fills 4 by 4 pixels from (x, y): two eyes in the first row and a mouth in the last
    // two. Both calls below stay within the tile, so plain Set is enough.
    auto face = [&](int x, int y) {
        img.Set(x, y, r[0]);
        img.Set(x + 3, y, r[0]);
        img.Set(x + 1, y + 2, r[0]);
        img.Set(x + 2, y + 2, r[0]);
        img.Set(x + 1, y + 3, r[1]);
        img.Set(x + 2, y + 3, r[1]);
    };
    face(2, 3);
    face(9, 9);
    return img;
}

Image Glowstone(const Ramp& r, uint32_t seed) {
    Image img = Stones(r, seed, 7, 2.5f);
    for (int i = 0; i < 10; ++i)
        img.Set(static_cast<int>(Rand01(i, 4, seed) * kTile), static_cast<int>(Rand01(i, 5, seed) * kTile),
                r[4]);
    return img;
}

Image Magma(const Ramp& r, uint32_t seed) {
    Image img = Stones(r, seed, 6, 1.0f);
    // The joints left by Stones are recognised by their exact colour r[0] and repainted in r[3] or
    // r[4]. The stones use the low tone 1.0, which makes the cracks stand out against them.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            if (img.Get(x, y) == r[0])
                img.Set(x, y, r[4 - static_cast<int>(Rand01(x, y, seed) * 2)]);  // Glowing cracks.
    return img;
}

Image Obsidian(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 1.2f, 0.6f, seed);
    for (int i = 0; i < 4; ++i) {
        int x = static_cast<int>(Rand01(i, 1, seed) * 14), y = static_cast<int>(Rand01(i, 2, seed) * 14);
        // x and y go up to 13, so the end at x + 3 can reach 16, just past the tile.
        Line(img, x, y, x + 3, y + 2, r[3], true);  // Glassy sheen.
        img.SetWrap(x, y, r[4]);
    }
    return img;
}

Image Bedrock(const Ramp& r, uint32_t seed) {
    Image img = Stones(r, seed, 9, 2.0f);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            if (Rand01(x, y, seed + 8) < 0.12f) img.Set(x, y, r[0]);
    return img;
}

Image Ice(const Ramp& r, uint32_t seed, bool packed) {
    Image img = Blank();
    if (packed) {
        // Pressed ice: frosted plates jammed together, darker and without the clear streaks.
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // Plates are 5 rows high and 6 columns wide, and each course is shifted by 3, as
                // in brickwork. Pixel (7, 6) lies in course 1: (3 + (7 + 3) / 6) % 4 = 0, the
                // darkest plate tone. Its neighbour at x = 8 has 11 % 6 == 5 and is a seam.
                int plate = ((y / 5) * 3 + (x + (y / 5) * 3) / 6) % 4;
                float t = 1.6f + plate * 0.35f + (Rand01(x, y, seed) - 0.5f) * 0.5f;
                bool seam = y % 5 == 4 || (x + (y / 5) * 3) % 6 == 5;
                img.Set(x, y, seam ? r[0] : Shade(r, t));
            }
        for (int i = 0; i < 6; ++i)
            img.Set(static_cast<int>(Rand01(i, 1, seed) * kTile),
                    static_cast<int>(Rand01(i, 2, seed) * kTile), r[4]);
        return img;
    }
    NoiseFill(img, r, 2.5f, 0.3f, seed);
    Line(img, 2, 13, 12, 3, r[4]);
    Line(img, 5, 14, 14, 5, r[3]);
    Line(img, 3, 4, 6, 7, r[1]);
    Line(img, 9, 10, 13, 12, r[1]);
    return img;
}

Image Snow(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    NoiseFill(img, r, 3.2f, 0.4f, seed);
    for (int i = 0; i < 6; ++i)
        img.Set(static_cast<int>(Rand01(i, 1, seed) * kTile), static_cast<int>(Rand01(i, 2, seed) * kTile),
                r[1]);
    return img;
}

Image Water(const Ramp& r, uint32_t seed) {
    Image img = Blank();
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Two crossing waves, each repeating after 8 pixels along one axis and 16 along the
            // other, so the surface joins on all four sides. Their sum lies between -2 and 2,
            // which moves the tone by up to 1.2 around 2.0.
            float w = std::sin((x + y * 0.5f) * 0.785398f) + std::sin((x * 0.5f - y) * 0.785398f + 1.3f);
            img.Set(x, y, WithAlpha(Shade(r, 2.0f + w * 0.6f + (Rand01(x, y, seed) - 0.5f) * 0.4f), 200));
        }
    return img;
}

Image Lava(const Ramp& r, uint32_t seed) {
    Image img = Stones(r, seed, 5, 2.6f);
    // As in Magma, r[0] marks the joints, which here all become the brightest colour.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            if (img.Get(x, y) == r[0]) img.Set(x, y, r[4]);
    return img;
}

}  // namespace

// Registers the ground painters under their tile names. The furniture painters fetch Cobblestone
// and Obsidian by these names, so renaming one breaks them. The last number in most calls is the
// seed: changing it rearranges the tile, and tiles that must match share one.
void AddNaturalPainters(PainterMap& m) {
    m["Stone"] = [](const Art& a) { return Strata(a.pal["stone"], 1); };
    m["Granite"] = [](const Art& a) { return Grained(a.pal["granite"], a.pal["stone"], 2, 0.12f); };
    m["PolishedGranite"] = [](const Art& a) { return Polished(a.pal["granite"], 2); };
    m["Diorite"] = [](const Art& a) { return Grained(a.pal["diorite"], a.pal["stone"], 3, 0.16f); };
    m["PolishedDiorite"] = [](const Art& a) { return Polished(a.pal["diorite"], 3); };
    m["Andesite"] = [](const Art& a) { return Grained(a.pal["andesite"], a.pal["diorite"], 4, 0.07f); };
    m["PolishedAndesite"] = [](const Art& a) { return Polished(a.pal["andesite"], 4); };
    m["Cobblestone"] = [](const Art& a) { return Stones(a.pal["cobble"], 5, 9); };
    m["MossStone"] = [](const Art& a) {
        // The same ramp, seed and stone count as Cobblestone, so the stones lie in the same
        // places; moss then covers the patches where the tile noise exceeds 0.55.
        Image img = Stones(a.pal["cobble"], 5, 9);
        const Ramp& moss = a.pal["leafoak"];
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (TileNoise(x, y, 77) > 0.55f)
                    img.Set(x, y, Shade(moss, 2.2f + (Rand01(x, y, 6) - 0.5f) * 2));
        return img;
    };
    m["Bedrock"] = [](const Art& a) { return Bedrock(a.pal["bedrock"], 6); };
    m["Obsidian"] = [](const Art& a) { return Obsidian(a.pal["obsidian"], 7); };
    m["Dirt"] = [](const Art& a) { return Dirt(a.pal["dirt"], 8); };
    m["CoarseDirt"] = [](const Art& a) {
        Image img = Dirt(a.pal["dirt"], 9);
        const Ramp& g = a.pal["gravel"];
        for (int i = 0; i < 14; ++i) {
            int x = static_cast<int>(Rand01(i, 1, 9) * kTile), y = static_cast<int>(Rand01(i, 2, 9) * kTile);
            img.SetWrap(x, y, g[3]);
            img.SetWrap(x + 1, y, g[2]);
            img.SetWrap(x, y + 1, g[1]);
        }
        return img;
    };
    m["GrassTop"] = [](const Art& a) { return GrassTop(a.pal["grass"], 10); };
    m["GrassSide"] = [](const Art& a) { return Lip(a.pal["dirt"], a.pal["grass"], 8, 3); };
    m["WarmGrassTop"] = [](const Art& a) { return GrassTop(a.pal["grasswarm"], 11); };
    m["WarmGrassSide"] = [](const Art& a) { return Lip(a.pal["dirt"], a.pal["grasswarm"], 8, 3); };
    m["SnowGrassSide"] = [](const Art& a) { return Lip(a.pal["dirt"], a.pal["snow"], 8, 4); };
    m["PodzolTop"] = [](const Art& a) {
        Image img = Dirt(a.pal["spruce"], 12);
        const Ramp& n = a.pal["leafspruce"];
        for (int i = 0; i < 20; ++i) {
            int x = static_cast<int>(Rand01(i, 1, 12) * kTile),
                y = static_cast<int>(Rand01(i, 2, 12) * kTile);
            // Odd and even needles alternate between two shades and between leaning down and up.
            img.SetWrap(x, y, n[2 + i % 2]);
            img.SetWrap(x + 1, y + (i % 2 ? 1 : -1), n[1]);
        }
        return img;
    };
    m["PodzolSide"] = [](const Art& a) { return Lip(a.pal["dirt"], a.pal["spruce"], 8, 3); };
    m["GrassPathTop"] = [](const Art& a) {
        Image img = Dirt(a.pal["hardclay"], 13);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (Rand01(x, y, 13) < 0.25f) img.Set(x, y, a.pal["dirt"][3]);
        return img;
    };
    m["GrassPathSide"] = [](const Art& a) {
        // Depth 2 gives a lip of 1 to 4 rows. Clearing row 0 afterwards takes the first of them,
        // so in the shortest columns just the shadow row is left.
        Image img = Lip(a.pal["dirt"], a.pal["hardclay"], 8, 2);
        for (int x = 0; x < kTile; ++x) img.Set(x, 0, kClear);  // The path sits a little lower.
        return img;
    };
    m["GrassPathBottom"] = [](const Art& a) { return Dirt(a.pal["dirt"], 18); };
    // Shared by the dry and wet tiles. Furrows repeat every 4 rows: a dark one, two light ones and
    // a middle one. Wet soil is 0.8 darker, which takes the dark row to -0.2 before noise, so
    // Shade has to cope with tones below 0.
    auto farmland = [](const Art& a, bool wet) {
        const Ramp& r = a.pal["dirt"];
        Image img = Dirt(r, 14);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                int furrow = y % 4;
                float t = furrow == 0 ? 0.6f : furrow == 3 ? 1.4f : 2.4f;
                if (wet) t -= 0.8f;
                img.Set(x, y, Shade(r, t + (Rand01(x, y, 14) - 0.5f) * 0.8f));
            }
        return img;
    };
    // farmland is copied into the painter, since the local variable is gone once this function
    // returns.
    m["FarmlandTop"] = [farmland](const Art& a) { return farmland(a, false); };
    m["FarmlandWetTop"] = [farmland](const Art& a) { return farmland(a, true); };
    m["Sand"] = [](const Art& a) { return Sand(a.pal["sand"], 15); };
    m["RedSand"] = [](const Art& a) { return Sand(a.pal["redsand"], 16); };
    m["Gravel"] = [](const Art& a) { return Stones(a.pal["gravel"], 17, 14); };
    m["Clay"] = [](const Art& a) {
        Image img = Blank();
        NoiseFill(img, a.pal["clay"], 2.3f, 0.35f, 18);
        for (int i = 0; i < 5; ++i) {
            int x = static_cast<int>(Rand01(i, 1, 18) * kTile),
                y = static_cast<int>(Rand01(i, 2, 18) * kTile);
            Line(img, x, y, x + 3, y, a.pal["clay"][1], true);
        }
        return img;
    };
    m["SnowBlock"] = [](const Art& a) { return Snow(a.pal["snow"], 19); };
    m["Ice"] = [](const Art& a) { return Ice(a.pal["ice"], 20, false); };
    m["PackedIce"] = [](const Art& a) { return Ice(a.pal["packedice"], 21, true); };

    // name is the prefix of the tile names, while wood and bark are palette keys. The leaf key is
    // built as "leaf" + wood, so a new wood needs a ramp under that name as well.
    struct Wood {
        const char* name;
        const char* wood;
        const char* bark;
    };
    static const Wood kWoods[] = {
        {"Oak", "oak", "barkoak"},          {"Spruce", "spruce", "barkspruce"},
        {"Birch", "birch", "barkbirch"},    {"Jungle", "jungle", "barkjungle"},
        {"Acacia", "acacia", "barkacacia"}, {"DarkOak", "darkoak", "barkdarkoak"},
    };
    uint32_t seed = 30;
    for (const Wood& w : kWoods) {
        std::string name = w.name;
        std::string bark = w.bark, wood = w.wood;
        // The seed follows the position in the table: Oak gets 30, DarkOak 35, and their leaves 80
        // and 85. Inserting a wood in the middle would shift the seeds after it and change the
        // look of those tiles; appending one would not.
        uint32_t s = seed++;
        m[name + "Log"] = [bark, s, name](const Art& a) {
            // Birch gets its own bark painter, and Spruce below is the one wood whose leaves are
            // drawn as needles.
            return name == "Birch" ? BirchBark(a.pal[bark], s) : Bark(a.pal[bark], s);
        };
        m[name + "LogTop"] = [wood, bark, s](const Art& a) { return LogEnd(a.pal[wood], a.pal[bark], s); };
        std::string leaf = "leaf" + wood;
        m[name + "Leaves"] = [leaf, s, name](const Art& a) {
            return Leaves(a.pal[leaf], s + 50, name == "Spruce");
        };
    }

    m["CoalOre"] = [](const Art& a) {
        // The stone ores paint over the same Strata call as Stone, seed included, so an ore block
        // blends into the plain stone around it. A change to the Stone seed has to be repeated in
        // each of them.
        return Ore(Strata(a.pal["stone"], 1), a.pal["coal"], OreShape::Lumps, 40);
    };
    m["IronOre"] = [](const Art& a) {
        return Ore(Strata(a.pal["stone"], 1), a.pal["iron"], OreShape::Flecks, 41);
    };
    m["GoldOre"] = [](const Art& a) {
        return Ore(Strata(a.pal["stone"], 1), a.pal["gold"], OreShape::Nuggets, 42);
    };
    m["DiamondOre"] = [](const Art& a) {
        return Ore(Strata(a.pal["stone"], 1), a.pal["diamond"], OreShape::Gems, 43);
    };
    m["EmeraldOre"] = [](const Art& a) {
        return Ore(Strata(a.pal["stone"], 1), a.pal["emerald"], OreShape::Crystals, 44);
    };
    m["LapisOre"] = [](const Art& a) {
        return Ore(Strata(a.pal["stone"], 1), a.pal["lapis"], OreShape::Specks, 45);
    };
    m["NetherQuartzOre"] = [](const Art& a) {
        // The host matches the Netherrack tile in the same way, through seed 46.
        return Ore(Netherrack(a.pal["netherrack"], 46), a.pal["quartz"], OreShape::Shards, 46);
    };
    m["Netherrack"] = [](const Art& a) { return Netherrack(a.pal["netherrack"], 46); };
    m["SoulSand"] = [](const Art& a) { return SoulSand(a.pal["soulsand"], 47); };
    m["Glowstone"] = [](const Art& a) { return Glowstone(a.pal["glowstone"], 48); };
    m["Magma"] = [](const Art& a) { return Magma(a.pal["magma"], 49); };
    m["NetherWartBlock"] = [](const Art& a) {
        Image img = Blank();
        NoiseFill(img, a.pal["wart"], 2.0f, 0.9f, 50);
        return img;
    };
    m["Water"] = [](const Art& a) { return Water(a.pal["water"], 51); };
    m["SwampWater"] = [](const Art& a) { return Water(a.pal["leafdarkoak"], 52); };
    m["Lava"] = [](const Art& a) { return Lava(a.pal["lava"], 53); };
    m["SwampLava"] = [](const Art& a) { return Lava(a.pal["magma"], 54); };
    m["Cloud"] = [](const Art& a) {
        Image img = Blank();
        NoiseFill(img, a.pal["cloud"], 3.0f, 0.6f, 55);
        return img;
    };
}

}  // namespace atlas
