// Pictures of generated terrain to look at: a shaded view from above of an area of chunks, and a cut
// through it from the side, showing caves, ores, water and lava.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MapPicture.h"
#include "generation/ColumnBuffer.h"
#include "generation/WorldGeneration.h"

using namespace vm;

namespace {

// Channels are int here; they are narrowed to bytes only when a pixel is written, after any
// shading has been clamped.
struct Rgb {
    int r, g, b;
};

// Gives each block one flat colour for both pictures. For some blocks the decor id picks a
// variant, and an id not listed falls back to the block's ordinary colour.
Rgb ColourOf(BlockData cell) {
    switch (cell.GetItemId()) {
        case ItemId::Grass_Block:
            return cell.DecorId() == 1   ? Rgb{236, 240, 246}
                   : cell.DecorId() == 2 ? Rgb{150, 160, 70}
                                         : Rgb{96, 158, 62};
        case ItemId::Dirt:
            return cell.DecorId() == 2 ? Rgb{110, 80, 50} : Rgb{134, 96, 67};
        case ItemId::Sand:
            return {219, 206, 150};
        case ItemId::Stone:
            return {125, 125, 125};
        case ItemId::Gravel:
            return {140, 130, 126};
        case ItemId::Flowing_Water:
            return cell.DecorId() == 1 ? Rgb{60, 100, 90} : Rgb{50, 90, 200};
        case ItemId::Flowing_Lava:
            return {230, 100, 20};
        case ItemId::Wood:
            return {102, 81, 51};
        case ItemId::Leaves:
            return cell.DecorId() == 1   ? Rgb{50, 90, 60}
                   : cell.DecorId() == 2 ? Rgb{110, 150, 70}
                   : cell.DecorId() == 3 ? Rgb{40, 130, 30}
                                         : Rgb{60, 120, 40};
        case ItemId::Snow:
        case ItemId::Snow_Block:
            return {245, 248, 252};
        case ItemId::Ice:
            return {160, 190, 250};
        case ItemId::Cactus:
            return {30, 110, 40};
        case ItemId::Shrub:
            return {90, 150, 50};
        case ItemId::Flower:
            return {220, 60, 80};
        case ItemId::Sunflower:
            return {240, 210, 40};
        case ItemId::Coal_Ore:
            return {40, 40, 40};
        case ItemId::Iron_Ore:
            return {200, 160, 130};
        case ItemId::Gold_Ore:
            return {250, 220, 60};
        case ItemId::Diamond_Ore:
            return {80, 230, 230};
        case ItemId::Bedrock:
            return {30, 30, 30};
        case ItemId::Netherrack:
            return {110, 40, 40};
        case ItemId::Grass_Path:
            return {170, 140, 80};
        case ItemId::Oak_Fence:
        case ItemId::Oak_fence_gate:
            return {160, 130, 80};
        case ItemId::Wooden_Planks:
            return {180, 140, 90};
        case ItemId::Cobblestone:
            return {110, 110, 110};
        case ItemId::Bricks:
            return {150, 80, 60};
        case ItemId::Stone_Bricks:
            return {120, 120, 125};
        case ItemId::Oak_Wood_Stairs:
        case ItemId::Spruce_Wood_Stairs:
            return {130, 95, 60};
        case ItemId::Farmland:
            return {100, 70, 40};
        // Air needs a colour because the side cut paints every cell, including the sky and the
        // caves.
        case ItemId::Air:
            return {170, 200, 240};
        // Magenta marks a block that has no entry here, so it is easy to spot in the picture.
        default:
            return {200, 0, 200};
    }
}

}  // namespace

// main passes its arguments shifted by one, so argv[0] is "look" and argv[1] the assets folder.
// Returns 2 when a required argument is missing.
int RunTerrainView(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: vellmark-maps look <assets> <seed> <block x> <block z> <out prefix> [chunks] "
                     "[upper|nether]\n");
        return 2;
    }
    gen::WorldGeneration::Settings settings;
    settings.assetsFolder = argv[1];
    settings.seed = std::atoll(argv[2]);
    // The word "spawn" in place of block x reads as 0 here and is replaced once the map is loaded.
    // Block z must still be given, since the argument count is checked first, but its value is
    // then overwritten.
    int bx = std::atoi(argv[3]), bz = std::atoi(argv[4]);
    const std::string out = argv[5];
    const int chunks = argc > 6 ? std::atoi(argv[6]) : 12;
    // The dimension is the seventh argument, so a chunk count has to come before it. Anything
    // other than "nether" selects the upper world.
    const DimensionType dim =
        argc > 7 && std::string(argv[7]) == "nether" ? DimensionType::Nether : DimensionType::Upper;
    gen::WorldGeneration world(settings);
    std::printf("%s\n", world.LoadMap().c_str());
    if (std::string(argv[3]) == "spawn") {
        const Vector3i spawn = world.FindSpawnColumn();
        bx = spawn.x, bz = spawn.z;
        std::printf("spawn column %d %d\n", bx, bz);
    }
    // Drops the position to a chunk border and steps back half the area, so the wanted block lies
    // near the middle. With 12 chunks, block 100 gives 96 - 96 = 0, and the view covers blocks 0
    // to 191.
    const int ox = bx / 16 * 16 - chunks * 8, oz = bz / 16 * 16 - chunks * 8;
    const int size = chunks * 16, scale = 4;
    gen::RgbImage top{size * scale, size * scale,
                      std::vector<uint8_t>(static_cast<size_t>(size * scale * size * scale * 3))};
    // The cut is as long as the area and 128 blocks high, so at scale 4 it measures 768 x 512
    // pixels for 12 chunks.
    gen::RgbImage side{size * scale, 128 * scale,
                       std::vector<uint8_t>(static_cast<size_t>(size * scale * 128 * scale * 3))};
    // Heights and colours are collected for the whole area before any shading, because a block at
    // a chunk's edge is shaded against its neighbour in the next chunk.
    std::vector<std::vector<int>> height(size, std::vector<int>(size, 0));
    std::vector<std::vector<Rgb>> colour(size, std::vector<Rgb>(size));
    for (int cx = 0; cx < chunks; ++cx)
        for (int cz = 0; cz < chunks; ++cz) {
            auto column = world.GenerateColumn({{ox + cx * 16, oz + cz * 16}, dim});
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z) {
                    // The search for the visible surface runs downwards from here, at 127 in the
                    // upper world and 100 in the Nether.
                    int y = dim == DimensionType::Nether ? 100 : 127;
                    // Going down from 100, the first loop passes through solid blocks until it
                    // meets air, and the loop after it falls through that air to the floor.
                    // Without the first step the picture would show the rock overhead. Both loops
                    // stop at y = 0, so a column with no air below 100 ends there.
                    if (dim == DimensionType::Nether) {
                        while (y > 0 && column->GetBlockId(x, y, z) != ItemId::Air) --y;
                    }
                    while (y > 0 && column->GetBlockId(x, y, z) == ItemId::Air) --y;
                    height[cx * 16 + x][cz * 16 + z] = y;
                    colour[cx * 16 + x][cz * 16 + z] = ColourOf(column->GetBlock(x, y, z));
                }
            // The cut is taken while this column is in memory, from the middle row of chunks at
            // local z = 8. With 12 chunks that is row 6, or 6 * 16 + 8 = 104 blocks into the area.
            if (cz == chunks / 2)
                for (int x = 0; x < 16; ++x)
                    for (int y = 0; y < 128; ++y) {
                        const Rgb c = ColourOf(column->GetBlock(x, y, 8));
                        for (int i = 0; i < scale; ++i)
                            for (int j = 0; j < scale; ++j) {
                                // Image rows count from the bottom, so block height maps straight
                                // to the row and the sky ends up on top.
                                uint8_t* p = side.Pixel((cx * 16 + x) * scale + i, y * scale + j);
                                p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g),
                                p[2] = static_cast<uint8_t>(c.b);
                            }
                    }
        }
    for (int x = 0; x < size; ++x)
        for (int z = 0; z < size; ++z) {
            // Light from the top left: a slope facing it is brighter.
            const int dh = height[x][z] - (x > 0 ? height[x - 1][z] : height[x][z]) + height[x][z] -
                           (z + 1 < size ? height[x][z + 1] : height[x][z]);
            // dh adds the rise from the neighbour at x - 1 to the rise over the one at z + 1,
            // which lies above in the picture; a missing neighbour at the edge counts as level.
            // One block higher than both gives dh = 2 and a shade of 1.16. From dh = 5 upwards the
            // shade stays at 1.4, and from -5 downwards at 0.6, so cliffs keep their colour.
            const double shade = std::clamp(1.0 + dh * 0.08, 0.6, 1.4);
            const Rgb c = colour[x][z];
            for (int i = 0; i < scale; ++i)
                for (int j = 0; j < scale; ++j) {
                    uint8_t* p = top.Pixel(x * scale + i, z * scale + j);
                    // Bright colours can pass 255 when lit: 245 * 1.4 is 343, which would not fit
                    // in a byte without the clamp.
                    p[0] = static_cast<uint8_t>(std::clamp(c.r * shade, 0.0, 255.0));
                    p[1] = static_cast<uint8_t>(std::clamp(c.g * shade, 0.0, 255.0));
                    p[2] = static_cast<uint8_t>(std::clamp(c.b * shade, 0.0, 255.0));
                }
        }
    tools::WritePng(out + "_top.png", top);
    tools::WritePng(out + "_side.png", side);
    return 0;
}
