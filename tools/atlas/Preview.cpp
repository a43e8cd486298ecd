// A small landscape built from the atlas and drawn in the same isometric view as the contact
// sheets, by day and at night by torchlight, to judge the tiles together rather than alone.

#include <cmath>
#include <map>

#include "atlas/Sheets.h"
#include "paint/Iso.h"
#include "paint/Noise.h"

namespace atlas {

using namespace paint;

namespace {

// Lists the blocks of a fixed 14 by 14 scene, sorts them once from back to front, then paints the
// same list into a day image and a night image that differ in sky colour and tint. Nothing here
// tests depth: a nearer block hides a farther one because it is drawn later, so the picture
// depends on the sort.
struct Placed {
    int x, y, z;
    vm::BlockLook look;
    bool flat;  // Drawn as an upright sprite: plants and torches.
};

// Ground height is a bump centred on x 3, z 3. There 3 + lround(2.2) gives 5, so the ground ends
// at y 4 and the trunk starts at y 5. Under the house the bump rounds to 0, so the ground ends at
// y 2 and the footing sits at y 3. These heights are fixed numbers and must move with the hill.
std::vector<Placed> BuildScene() {
    using L = vm::BlockLook;
    std::vector<Placed> blocks;
    const int size = 14;
    auto put = [&](int x, int y, int z, L look, bool flat = false) {
        blocks.push_back({x, y, z, look, flat});
    };
    for (int x = 0; x < size; ++x)
        for (int z = 0; z < size; ++z) {
            // A hill in the back, a beach and water at the front corner.
            int h = 3 + static_cast<int>(
                            std::lround(2.2f * std::exp(-((x - 3) * (x - 3) + (z - 3) * (z - 3)) / 14.0f)));
            bool water = x + z > 20;
            bool beach = x + z > 17;
            for (int y = 0; y < h; ++y) {
                L look = y == h - 1   ? (beach ? L::Sand : L::GrassBlock)
                         : y >= h - 2 ? (beach ? L::Sand : L::Dirt)
                                      : L::Stone;
                if (y == 0 && (x * 7 + z * 3) % 11 == 0) look = L::CoalOre;
                if (y == 1 && x == 0 && z == 8) look = L::IronOre;
                if (y == 0 && x == 8 && z == 0) look = L::GoldOre;
                if (y == 0 && x == 0 && z == 12) look = L::DiamondOre;
                if (water && y == h - 1) look = L::Sand;
                put(x, y, z, look);
            }
            if (water) put(x, h, z, L::FlowingWater);
            // The last test keeps grass out of the house footprint, x 7 to 11 and z 6 to 10.
            if (!beach && (x * 5 + z * 11) % 13 == 0 && !(x > 6 && x < 12 && z > 5 && z < 11))
                put(x, h, z, L::TallGrass, true);
            if (!beach && (x * 3 + z * 7) % 23 == 0) put(x, h, z, L::PoppyFlower, true);
        }
    // A tree on the hill.
    for (int y = 5; y < 9; ++y) put(3, y, 3, L::OakWood);
    // The sum test trims the four corners, where it reaches 4, and the last test leaves the centre
    // at y 8 to the trunk.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dz = -2; dz <= 2; ++dz)
            for (int y = 8; y < 10; ++y)
                if (std::abs(dx) + std::abs(dz) < 4 && !(dx == 0 && dz == 0 && y == 8))
                    put(3 + dx, y, 3 + dz, L::OakLeaves);
    put(3, 10, 3, L::OakLeaves);
    // A small house: cobblestone footing, plank walls, a glass window, a brick chimney.
    for (int x = 7; x < 12; ++x)
        for (int z = 6; z < 11; ++z) {
            bool wall = x == 7 || x == 11 || z == 6 || z == 10;
            if (!wall) continue;
            put(x, 3, z, L::Cobblestone);
            for (int y = 4; y < 6; ++y)
                put(x, y, z, (x == 9 && z == 10 && y == 4) ? L::Glass : L::WoodenPlanks);
            put(x, 6, z, L::OakWood);
        }
    for (int y = 6; y < 9; ++y) put(11, y, 10, L::Bricks);
    put(8, 3, 11, L::CraftingTable);
    put(10, 3, 11, L::Furnace);
    put(12, 3, 8, L::Chest);
    put(6, 3, 11, L::Torch, true);
    put(12, 3, 5, L::Pumpkin0);
    return blocks;
}

Image TileAt(const Image& atlas, vm::Tile t) {
    return atlas.Crop(TileLeft(t), TileTop(t), kTile, kTile);
}

}  // namespace

void WriteWorldPreview(const Image& atlas, const std::string& folder) {
    std::vector<Placed> blocks = BuildScene();
    // Painter's order: far to near, bottom to top.
    std::stable_sort(blocks.begin(), blocks.end(), [](const Placed& a, const Placed& b) {
        // Blocks with equal keys keep their BuildScene order because the sort is stable. At (11,
        // 6, 10) the chimney brick therefore covers the OakWood put there earlier.
        return a.x + a.z != b.x + b.z ? a.x + a.z < b.x + b.z : a.y < b.y;
    });
    // Must follow the Torch placed at (6, 3, 11) in BuildScene; the extra half lifts the light
    // above the block's base coordinate.
    const float torchX = 6, torchY = 3.5f, torchZ = 11;
    for (int night = 0; night < 2; ++night) {
        Image out(520, 420, night ? Rgba{14, 16, 34, 255} : Rgba{150, 188, 226, 255});
        for (const Placed& p : blocks) {
            const vm::TileFaces& faces = vm::LookFaces(p.look);
            Tint tint;
            if (night) {
                // Moonlight everywhere, and a warm pool of light round the torch.
                float d = std::sqrt((p.x - torchX) * (p.x - torchX) + (p.y - torchY) * (p.y - torchY) +
                                    (p.z - torchZ) * (p.z - torchZ));
                // Fades linearly to 0 at distance 6. The crafting table at (8, 3, 11) is about
                // 2.06 away, so torch is about 0.66 and its red tint about 0.82.
                float torch = std::max(0.0f, 1.0f - d / 6.0f);
                tint = {0.16f + torch * 1.0f, 0.18f + torch * 0.8f, 0.3f + torch * 0.5f};
                if (p.look == vm::BlockLook::Torch) tint = {1, 1, 1};
            }
            // A step in x goes 16 right and 8 down, a step in z 16 left and 8 down, a step in y 16
            // up. The top leaf at (3, 10, 3) lands at 250, 38.
            int sx = 250 + (p.x - p.z) * 16, sy = 150 + (p.x + p.z) * 8 - p.y * 16;
            if (p.flat) {
                Image sprite = TileAt(atlas, faces[0]);
                for (int y = 0; y < kTile; ++y)
                    for (int x = 0; x < kTile; ++x) {
                        Rgba c = sprite.Get(x, y);
                        if (c.a) out.Blend(sx + 8 + x, sy + 8 + y, Lit(c, 1.0f, tint));
                    }
                continue;
            }
            Cube(out, sx, sy, TileAt(atlas, faces[4]), TileAt(atlas, faces[0]), TileAt(atlas, faces[1]), 1.0f,
                 16, tint);
        }
        // Doubled here by integer division, so WriteEnlarged gets a scale of 1.
        Image big(out.Width() * 2, out.Height() * 2);
        for (int y = 0; y < big.Height(); ++y)
            for (int x = 0; x < big.Width(); ++x) big.Set(x, y, out.Get(x / 2, y / 2));
        WriteEnlarged(big, 1, folder + (night ? "/preview-night.png" : "/preview-day.png"));
    }
}

}  // namespace atlas
