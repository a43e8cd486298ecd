// Plants, flower pots, ladders and vines, lily pads, stems, walls, fences and panes.
#include "blocks/BlockDatas.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "meshing/chunklets/MeshUnits.h"

namespace vm {

namespace {

// The plant a pot holds, by kind (low four bits of the pot's data) and variant (high four); Air
// for an empty pot.
BlockData PottedPlant(std::uint8_t data) {
    // The pot's variant indexes this table directly, so the order is part of the data's meaning,
    // and the bound of 9 in case 1 must follow its length.
    static constexpr BlockData kFlowers[] = {
        BlockDatas::PoppyBlock,      BlockDatas::BlueOrchidBlock, BlockDatas::AlliumBlock,
        BlockDatas::AzureBluetBlock, BlockDatas::RedTulipBlock,   BlockDatas::OrangeTulipBlock,
        BlockDatas::WhiteTulipBlock, BlockDatas::PinkTulipBlock,  BlockDatas::OxeyeDaisyBlock};
    // Indexed by variant in the same way, with the bound of 6 in case 3.
    static constexpr BlockData kSaplings[] = {
        BlockDatas::OakSaplingBlock,    BlockDatas::SpruceSaplingBlock, BlockDatas::BirchSaplingBlock,
        BlockDatas::JungleSaplingBlock, BlockDatas::AcaciaSaplingBlock, BlockDatas::DarkOakSaplingBlock};
    // Data 0x21 gives kind 1 and variant 2, an allium; 0x53 gives kind 3 and variant 5, a dark oak
    // sapling. A variant can be as high as 15, more than either table holds, hence the bounds
    // checks.
    const int kind = data & 15, variant = data >> 4;
    switch (kind) {
        case 1:
            return variant < 9 ? kFlowers[variant] : BlockDatas::AirBlock;
        case 2:
            // From here on only the kinds with a table look at the variant, so 0x02 and 0x72 both
            // give a dandelion.
            return BlockDatas::DandelionBlock;
        case 3:
            return variant < 6 ? kSaplings[variant] : BlockDatas::AirBlock;
        case 7:
            return BlockDatas::RedMushroomBlock;
        case 8:
            return BlockDatas::BrownMushroomBlock;
        case 9:
            return BlockDatas::CactusBlock;
        case 10:
            return BlockDatas::DeadBushBlock;
        case 11:
            return BlockDatas::FernBlock;
        // Kinds without a case, 0 among them, count as an empty pot.
        default:
            return BlockDatas::AirBlock;
    }
}

}  // namespace

// Winds the last four vertices both ways, so the quad shows from either side when back faces are
// culled. Call it right after the four AddVertex calls. Both windings share the vertices, so
// colours and UVs are added once, not twice.
void MeshData::DoubleSidedQuad(BlockData cell) {
    const int subMesh = GetSubmeshId(cell, Direction::None);
    AddQuadTriangles(false, subMesh);
    AddQuadTriangles(true, subMesh);
}

// Draws two upright quads along the cell's diagonals, from height b up to b + h. It adds no
// colours itself: the caller must add eight first, one for each vertex.
void MeshData::CrossQuads(int x, float b, float h, int z, BlockData cell) {
    const float fx = static_cast<float>(x), fz = static_cast<float>(z);
    AddVertex({fx - 0.5f, b, fz - 0.5f});
    AddVertex({fx - 0.5f, b + h, fz - 0.5f});
    AddVertex({fx + 0.5f, b + h, fz + 0.5f});
    AddVertex({fx + 0.5f, b, fz + 0.5f});
    DoubleSidedQuad(cell);
    AddFaceUVs(Direction::South, ExtendedDirection::South, cell, UvBorders::Default, false, Direction::None);
    // The first quad is finished, triangles and UVs included, before the second starts, because
    // the quad helpers work on the vertices added last.
    AddVertex({fx - 0.5f, b, fz + 0.5f});
    AddVertex({fx - 0.5f, b + h, fz + 0.5f});
    AddVertex({fx + 0.5f, b + h, fz - 0.5f});
    AddVertex({fx + 0.5f, b, fz - 0.5f});
    DoubleSidedQuad(cell);
    AddFaceUVs(Direction::South, ExtendedDirection::South, cell, UvBorders::Default, false, Direction::None);
}

// NonCubeData has already added the eight colours. Taking off 0.5 puts the foot of the plant on
// the cell's floor.
void MeshData::BuildCrossBlock(int x, int yLocal, int z, BlockData cell) {
    CrossQuads(x, static_cast<float>(yLocal) - 0.5f, cell.Height(), z, cell);
}

// A solid block 6/16 wide and 5/16 high carries a rim 1/16 thick and 1/16 high. The west and east
// rims run the full depth, and the other two fit between them from 6/16 to 10/16, so no corner is
// drawn twice. The recess left inside has its floor at 5/16, where the plant starts.
void MeshData::BuildFlowerPot(int x, int y, int z, BlockData cell, std::uint8_t light) {
    Box(x, y, z, cell, light, 5 * S16, 11 * S16, 0, 5 * S16, 5 * S16, 11 * S16, BoxTurn::Fixed, BoxTile::Cut);
    Box(x, y, z, cell, light, 5 * S16, 6 * S16, 5 * S16, 6 * S16, 5 * S16, 11 * S16, BoxTurn::Fixed,
        BoxTile::Cut);
    Box(x, y, z, cell, light, 10 * S16, 11 * S16, 5 * S16, 6 * S16, 5 * S16, 11 * S16, BoxTurn::Fixed,
        BoxTile::Cut);
    Box(x, y, z, cell, light, 6 * S16, 10 * S16, 5 * S16, 6 * S16, 5 * S16, 6 * S16, BoxTurn::Fixed,
        BoxTile::Cut);
    Box(x, y, z, cell, light, 6 * S16, 10 * S16, 5 * S16, 6 * S16, 10 * S16, 11 * S16, BoxTurn::Fixed,
        BoxTile::Cut);
}

// Draws the plant in the pot's own cell, from the pot's additional data. An empty pot returns
// before any colour is added.
void MeshData::BuildFlowerOnFlowerPot(int x, int y, int z, std::uint8_t light, std::uint8_t additionalData) {
    const BlockData plant = PottedPlant(additionalData);
    if (plant.InnerItemId() == ItemId::Air) return;
    // A potted cactus is a box, not crossed quads. It is 4/16 wide, which just fills the recess,
    // and runs from the recess floor to the top of the cell.
    if (plant.InnerItemId() == ItemId::Cactus) {
        Box(x, y, z, plant, light, 6 * S16, 10 * S16, 5 * S16, 1, 6 * S16, 10 * S16, BoxTurn::Fixed,
            BoxTile::Cut);
        return;
    }
    // Eight colours for the two quads of CrossQuads. They are added before the OnlyLight check,
    // since a light-only pass needs them too.
    AddLight(Direction::None, light, {x, y, z}, 8);
    if (OnlyLight) return;
    // In C++ the remainder of a negative number is negative, so 16 is added and the remainder
    // taken again: y = -3 gives 13, and y = 20 gives 4.
    const float yl = static_cast<float>(((y % 16) + 16) % 16);
    // The height is the plant's own and is not cut to fit, so a plant 1 high ends 5/16 above the
    // cell.
    CrossQuads(x, yl + 5 * S16 - 0.5f, plant.Height(), z, plant);
}

// Draws one upright quad against the side named by OverlayDirection. Four colours must have been
// added before the call.
void MeshData::BuildFlatBlock(int x, int yLocal, int z, BlockData cell) {
    const float fx = static_cast<float>(x), fz = static_cast<float>(z), yl = static_cast<float>(yLocal);
    switch (cell.OverlayDirection()) {
        case Direction::South:
        case Direction::North: {
            // The quad stays 0.01 inside the cell; exactly on the boundary it would share a plane
            // with the neighbour's face and flicker.
            const float pz = cell.OverlayDirection() == Direction::South ? fz - 0.49f : fz + 0.49f;
            AddVertex({fx - 0.5f, yl - 0.5f, pz});
            AddVertex({fx - 0.5f, yl + 0.5f, pz});
            AddVertex({fx + 0.5f, yl + 0.5f, pz});
            AddVertex({fx + 0.5f, yl - 0.5f, pz});
            break;
        }
        case Direction::East:
        case Direction::West: {
            const float px = cell.OverlayDirection() == Direction::East ? fx + 0.49f : fx - 0.49f;
            AddVertex({px, yl - 0.5f, fz - 0.5f});
            AddVertex({px, yl + 0.5f, fz - 0.5f});
            AddVertex({px, yl + 0.5f, fz + 0.5f});
            AddVertex({px, yl - 0.5f, fz + 0.5f});
            break;
        }
        default:
            // Adds no vertices here. NonCubeData filters out the same directions before it adds
            // colours, so the two checks have to agree.
            return;
    }
    DoubleSidedQuad(cell);
    AddFaceUVs(Direction::South, ExtendedDirection::South, cell, UvBorders::Default, false, Direction::None);
}

void MeshData::BuildLilyPadBlock(int x, int yLocal, int z, BlockData cell) {
    // The facing only turns the texture, through the order of the corners (signs of x and z).
    static constexpr int kCorners[4][4][2] = {
        {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}},  // South
        {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}},  // East
        {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}},  // North
        {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}},  // West
    };
    // The facing is used as a row number, so the table depends on South, East, North and West
    // having the values 0 to 3.
    const int f = static_cast<int>(cell.FaceDirection());
    if (f > 3) return;
    // Lies 0.01 above the cell's floor, clear of the top face of the block below.
    const float py = static_cast<float>(yLocal) - 0.49f;
    // The pad is 0.86 wide. For South at x = 2, z = 5 the first corner lands at 1.57, 5.43.
    for (const auto& c : kCorners[f])
        AddVertex({static_cast<float>(x) + 0.43f * static_cast<float>(c[0]), py,
                   static_cast<float>(z) + 0.43f * static_cast<float>(c[1])});
    DoubleSidedQuad(cell);
    AddFaceUVs(Direction::South, ExtendedDirection::South, cell, UvBorders::Default, false, Direction::None);
}

// Draws one upright quad through the middle of the cell. Opposite facings share the same vertices
// and differ only in whether the texture is mirrored.
void MeshData::BuildFlatInMiddleBlock(int x, int yLocal, int z, BlockData cell) {
    const float fx = static_cast<float>(x), fz = static_cast<float>(z), yl = static_cast<float>(yLocal);
    // Left unset here, because every case that goes on to AddFaceUVs assigns it and the default
    // case returns.
    bool mirror;
    switch (cell.FaceDirection()) {
        case Direction::East:
        case Direction::West:
            AddVertex({fx, yl - 0.5f, fz - 0.5f});
            AddVertex({fx, yl + 0.5f, fz - 0.5f});
            AddVertex({fx, yl + 0.5f, fz + 0.5f});
            AddVertex({fx, yl - 0.5f, fz + 0.5f});
            mirror = cell.FaceDirection() == Direction::East;
            break;
        case Direction::North:
        case Direction::South: {
            const float h = cell.Height();
            AddVertex({fx - 0.5f, yl - 0.5f, fz});
            AddVertex({fx - 0.5f, yl - 0.5f + h, fz});
            AddVertex({fx + 0.5f, yl - 0.5f + h, fz});
            AddVertex({fx + 0.5f, yl - 0.5f, fz});
            mirror = cell.FaceDirection() == Direction::South;
            break;
        }
        default:
            return;
    }
    DoubleSidedQuad(cell);
    AddFaceUVs(Direction::South, ExtendedDirection::South, cell, UvBorders::Default, mirror, Direction::None);
}

// A full-height post takes 0.2 to 0.8. Each connected side gets an arm 0.8 high from the post's
// face to the cell's edge, where the arm of a neighbouring wall can meet it. South is the low Z
// side.
void MeshData::BuildStoneFence(int x, int y, int z, BlockData cell, std::uint8_t light, bool south, bool east,
                               bool north, bool west) {
    Box(x, y, z, cell, light, 0.2f, 0.8f, 0, 1, 0.2f, 0.8f, BoxTurn::Fixed, BoxTile::Cut);
    if (south) Box(x, y, z, cell, light, 0.3f, 0.7f, 0, 0.8f, 0, 0.2f, BoxTurn::Fixed, BoxTile::Cut);
    if (east) Box(x, y, z, cell, light, 0.8f, 1, 0, 0.8f, 0.3f, 0.7f, BoxTurn::Fixed, BoxTile::Cut);
    if (north) Box(x, y, z, cell, light, 0.3f, 0.7f, 0, 0.8f, 0.8f, 1, BoxTurn::Fixed, BoxTile::Cut);
    if (west) Box(x, y, z, cell, light, 0, 0.2f, 0, 0.8f, 0.3f, 0.7f, BoxTurn::Fixed, BoxTile::Cut);
}

void MeshData::BuildOakFence(int x, int y, int z, BlockData cell, std::uint8_t light, bool south, bool east,
                             bool north, bool west) {
    Box(x, y, z, cell, light, 0.3f, 0.7f, 0, 1, 0.3f, 0.7f, BoxTurn::Fixed, BoxTile::Cut);
    // One footprint per side, starting at the post's face (0.3 or 0.7) and ending at the cell's
    // edge.
    const struct {
        bool On;
        float MinX, MaxX, MinZ, MaxZ;
    } rails[] = {{south, 0.4f, 0.6f, 0, 0.3f},
                 {east, 0.7f, 1, 0.4f, 0.6f},
                 {north, 0.4f, 0.6f, 0.7f, 1},
                 {west, 0, 0.3f, 0.4f, 0.6f}};
    // Each connected side gets an upper and a lower rail with the same footprint, so a fence
    // joined to the south and east is one post and four rails.
    for (const auto& r : rails) {
        if (!r.On) continue;
        Box(x, y, z, cell, light, r.MinX, r.MaxX, 0.7f, 0.9f, r.MinZ, r.MaxZ, BoxTurn::Fixed, BoxTile::Cut);
        Box(x, y, z, cell, light, r.MinX, r.MaxX, 0.3f, 0.5f, r.MinZ, r.MaxZ, BoxTurn::Fixed, BoxTile::Cut);
    }
}

void MeshData::BuildGlassPaneOrIronBars(int x, int y, int z, BlockData cell, std::uint8_t light, bool south,
                                        bool east, bool north, bool west) {
    const auto alongX = [&] {
        Box(x, y, z, cell, light, 0, 1, 0, 1, 0.45f, 0.55f, BoxTurn::Fixed, BoxTile::Cut);
    };
    const auto alongZ = [&] {
        Box(x, y, z, cell, light, 0.45f, 0.55f, 0, 1, 0, 1, BoxTurn::Fixed, BoxTile::Cut);
    };
    const auto westArm = [&](bool cut) {
        Box(x, y, z, cell, light, 0, 0.5f, 0, 1, 0.45f, 0.55f, BoxTurn::Fixed,
            cut ? BoxTile::Cut : BoxTile::Whole);
    };
    const auto eastArm = [&](bool cut) {
        Box(x, y, z, cell, light, 0.5f, 1, 0, 1, 0.45f, 0.55f, BoxTurn::Fixed,
            cut ? BoxTile::Cut : BoxTile::Whole);
    };
    const auto southArm = [&](bool cut) {
        Box(x, y, z, cell, light, 0.45f, 0.55f, 0, 1, 0, 0.5f, BoxTurn::Fixed,
            cut ? BoxTile::Cut : BoxTile::Whole);
    };
    const auto northArm = [&](bool cut) {
        Box(x, y, z, cell, light, 0.45f, 0.55f, 0, 1, 0.5f, 1, BoxTurn::Fixed,
            cut ? BoxTile::Cut : BoxTile::Whole);
    };
    // The flags add up as 0 or 1 each. A pane with no connections is drawn as a full cross, just
    // like one with four.
    const int count = south + east + north + west;
    if (count == 0 || count == 4) {
        alongX();
        alongZ();
    } else if (east && west) {
        // A straight run is one box across the cell, not two halves meeting in the middle. East,
        // west and north together give this box and a half arm to the north.
        alongX();
        if (north) northArm(south);
        if (south) southArm(north);
    } else if (north && south) {
        alongZ();
        if (west) westArm(east);
        if (east) eastArm(west);
    } else {
        // What remains is a single connection or a corner, such as south and east: one or two half
        // arms that start at the centre.
        if (west) westArm(east);
        if (east) eastArm(west);
        if (north) northArm(south);
        if (south) southArm(north);
    }
}

}  // namespace vm
