// Cells that are not full cubes: the dispatch by render shape, and the shapes built from boxes.
#include "blocks/Block.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "meshing/chunklets/FireMeshData.h"
#include "meshing/chunklets/MeshUnits.h"
#include "meshing/chunklets/TorchMeshData.h"

namespace vm {

namespace {

// Turns a cell that is not a full cube into geometry, chosen by its render shape. NonCubeData is
// the entry: thin shapes get their colours there and then draw quads, box shapes hand the light on
// to Box or their own builder, and shapes without a case go to BuildOwnModel, which copies the
// block's own vertices. The number of colours added must always equal the number of vertices that
// follow. When OnlyLight is set, the quad and model paths stop after the colours.
struct AnvilBox {
    float MinX, MaxX, MinY, MaxY, MinZ, MaxZ;  // sixteenths, laid out facing South
};
// One layout serves every facing, because NonCubeData passes these boxes with BoxTurn::WithFacing.
// Values are multiplied by S16 there, so the east horn spans 0.875 to 1 in X before turning.
constexpr AnvilBox kAnvilBoxes[] = {
    {0, 16, 0, 1, 4, 12},     // base plate
    {1, 15, 0, 1, 3, 4},      // base lip, south
    {1, 15, 0, 1, 12, 13},    // base lip, north
    {1, 15, 1, 4, 4, 12},     // foot
    {4, 12, 4, 5, 5, 12},     // neck step
    {6, 10, 5, 10, 5, 12},    // neck
    {2, 14, 10, 16, 4, 12},   // top block
    {14, 16, 11, 15, 4, 12},  // horn, east
    {0, 2, 11, 15, 4, 12},    // horn, west
    {3, 13, 11, 15, 3, 4},    // top lip, south
    {3, 13, 11, 15, 12, 13},  // top lip, north
};

}  // namespace

// Does nothing for full cubes. The six neighbouring cells matter only to fire; no other shape
// reads them.
void MeshData::NonCubeData(int x, int y, int z, BlockData cell, std::uint8_t light, BlockData top,
                           BlockData bottom, BlockData forward, BlockData backward, BlockData right,
                           BlockData left) {
    const BlockMeshInfo& kind = Table().Of(cell);
    if (kind.IsCube) return;
    // The quad builders and BuildOwnModel take this chunk-local height, while the box builders
    // receive y unchanged. Mixing the two up would misplace the shape.
    const int yl = LocalY(y);
    // Adds n colours and tells whether geometry should follow. n must be exactly the number of
    // vertices the builder adds: 8 for the two crossed quads, 4 for a single one.
    const auto flatLight = [&](std::uint8_t n) {
        AddLight(Direction::None, light, {x, y, z}, n);
        return !OnlyLight;
    };
    const ItemId id = cell.InnerItemId();
    switch (kind.Shape) {
        case BlockType::Cross:
            if (flatLight(8)) BuildCrossBlock(x, yl, z, cell);
            return;
        case BlockType::FlowerPot:
            BuildFlowerPot(x, y, z, cell, light);
            BuildFlowerOnFlowerPot(x, y, z, light, cell.AdditionalData());
            return;
        case BlockType::Flat:
            // A flat cell that lies against no side draws nothing, so it adds no colours either.
            if (static_cast<int>(cell.OverlayDirection()) > static_cast<int>(Direction::West)) return;
            if (flatLight(4)) BuildFlatBlock(x, yl, z, cell);
            return;
        case BlockType::LilyPad:
            // Tested before flatLight, because BuildLilyPadBlock returns without vertices for such
            // a facing and four colours would be left over.
            if (static_cast<int>(cell.FaceDirection()) > static_cast<int>(Direction::West)) return;
            if (flatLight(4)) BuildLilyPadBlock(x, yl, z, cell);
            return;
        case BlockType::Bed:
            BuildBed(x, y, z, cell, light);
            return;
        case BlockType::Stairs:
            // The full-height half lies at high Z and the low step fills the other half, so the
            // boxes touch without overlapping. WithFacing then turns both together.
            Box(x, y, z, cell, light, 0, 1, 0, 1, 0.5f, 1, BoxTurn::WithFacing, BoxTile::Cut);
            Box(x, y, z, cell, light, 0, 1, 0, 0.5f, 0, 0.5f, BoxTurn::WithFacing, BoxTile::Cut);
            return;
        case BlockType::Door:
            BuildDoor(x, y, z, cell, light);
            return;
        case BlockType::FlatInMiddle:
            // The same test as for lily pads, matching the default case of BuildFlatInMiddleBlock.
            if (static_cast<int>(cell.FaceDirection()) > static_cast<int>(Direction::West)) return;
            if (flatLight(4)) BuildFlatInMiddleBlock(x, yl, z, cell);
            return;
        case BlockType::Fence:
        case BlockType::GlassPlane: {
            const int a = cell.AdditionalData();
            // One bit for each connected side. A value of 10 is 8 + 2, south and north, which for
            // a pane means one straight box along Z. An id not named below draws nothing.
            const bool south = a & 8, east = a & 4, north = a & 2, west = a & 1;
            if (id == ItemId::Cobblestone_Wall) {
                BuildStoneFence(x, y, z, cell, light, south, east, north, west);
            } else if (id == ItemId::Oak_Fence || id == ItemId::Nether_Brick_Fence) {
                BuildOakFence(x, y, z, cell, light, south, east, north, west);
            } else if (id == ItemId::Glass_Pane || id == ItemId::Iron_Bars) {
                BuildGlassPaneOrIronBars(x, y, z, cell, light, south, east, north, west);
            }
            return;
        }
        case BlockType::FenceGate:
            BuildFenceGate(x, y, z, cell, light);
            return;
        case BlockType::Sign:
        case BlockType::WallSign:
            if (id == ItemId::Sign_item || id == ItemId::Wall_Sign || id == ItemId::Standing_Sign) {
                BuildSign(x, y, z, cell, light, kind.Shape == BlockType::WallSign);
            }
            return;
        case BlockType::Painting:
            BuildPaining(x, y, z, cell, light);
            return;
        default:
            break;
    }
    // Item frames are recognised by item id, not by shape. The test comes before the second
    // switch, whose default would otherwise treat a frame without a shape case as an own model.
    if (cell.GetItemId() == ItemId::Item_Frame) {
        BuildItemFrame(x, y, z, cell, light);
        return;
    }
    switch (kind.Shape) {
        case BlockType::TrapDoor:
            BuildTrapdoor(x, y, z, cell, light);
            return;
        case BlockType::Slab:
            Box(x, y, z, cell, light, 0, 1, 0, cell.Height(), 0, 1, BoxTurn::Fixed, BoxTile::Cut);
            return;
        case BlockType::Cake: {
            // Each eaten slice takes 2/16 off the east side; a bitten cake keeps at least one slice.
            const int slices = cell.DecorId() < 6 ? cell.DecorId() : 6;
            // With 3 slices gone the cake runs from 1/16 to 9/16. The limit of 6 leaves 1/16 to
            // 3/16; at 7 both ends would meet at 1/16, and beyond that the box would be inverted.
            Box(x, y, z, cell, light, S16, (15.0f - 2.0f * static_cast<float>(slices)) * S16, 0, 10 * S16,
                S16, 15 * S16, BoxTurn::Fixed, BoxTile::Cut);
            return;
        }
        case BlockType::VerticalSlab:
            // Width is the thickness, measured back from the high Z side: 0.25 gives Z from 0.75
            // to 1.
            Box(x, y, z, cell, light, 0, 1, 0, 1, 1 - cell.Width(), 1, BoxTurn::Fixed, BoxTile::Cut);
            return;
        case BlockType::SlabInMiddle:
            // Here Width is the vertical thickness, centred on the middle of the cell: 0.25 gives
            // 0.375 to 0.625.
            Box(x, y, z, cell, light, 0, 1, 0.5f - cell.Width() / 2, 0.5f + cell.Width() / 2, 0, 1,
                BoxTurn::Fixed, BoxTile::Cut);
            return;
        case BlockType::Torch: {
            // The DecorId 0 torch is centred in the cell: a width of 0.125 gives 0.4375 to 0.5625
            // on both axes. Other values take the decor path, which gets the width itself instead
            // of four bounds.
            const float w = cell.Width();
            if (cell.DecorId() != 0) {
                TorchMeshData::AddTorchBlockMeshDataDecor(*this, x, y, z, cell, light, w, 0.625f);
            } else {
                TorchMeshData::AddTorchBlockMeshData(*this, x, y, z, cell, light, 0.5f - w / 2, 0.5f + w / 2,
                                                     0.5f - w / 2, 0.5f + w / 2, 0.625f);
            }
            return;
        }
        case BlockType::Fire:
            FireMeshData::AddFireBlockMeshData(*this, x, y, z, cell, light, top, bottom, forward, backward,
                                               right, left);
            return;
        case BlockType::BackFace:
            BuildBackfaceBlock(x, y, z, cell, light);
            return;
        case BlockType::Cocoa:
            BuildCocoa(x, y, z, cell, light);
            return;
        case BlockType::Anvil:
            for (const AnvilBox& b : kAnvilBoxes) {
                Box(x, y, z, cell, light, b.MinX * S16, b.MaxX * S16, b.MinY * S16, b.MaxY * S16,
                    b.MinZ * S16, b.MaxZ * S16, BoxTurn::WithFacing, BoxTile::Cut);
            }
            return;
        default:
            BuildOwnModel(x, yl, z, cell, light, cell.InnerBlock());
            return;
    }
}

// Appends the block's own model at the cell's position. The vertices are neither turned nor
// scaled, and the triangles keep the model's winding. UVs are copied one by one, so a model needs
// one for each vertex.
void MeshData::BuildOwnModel(int x, int yLocal, int z, BlockData cell, std::uint8_t light,
                             const Block& kind) {
    // A model has at most 255 vertices, so that its colours are counted in one byte; a larger one would
    // leave colours and vertices out of step, and draws nothing.
    const std::size_t n = kind.Vertices.size();
    if (n == 0 || n > 255) return;
    AddLight(Direction::None, light, {x, yLocal, z}, static_cast<std::uint8_t>(n));
    if (OnlyLight) return;
    const glm::vec3 at(static_cast<float>(x), static_cast<float>(yLocal), static_cast<float>(z));
    for (const glm::vec3& v : kind.Vertices) AddVertex(at + v);
    // The model's indices count from its own first vertex. With 120 vertices before and 8 added,
    // the size is 128 and base is 120, so index 3 becomes 123. This must come after the vertices
    // are appended.
    const auto base = static_cast<std::uint32_t>(_vertices.size() - kind.Vertices.size());
    std::vector<std::uint32_t>& list = _triangles[GetSubmeshId(cell, Direction::None)];
    for (int i : kind.Triangles) list.push_back(base + static_cast<std::uint32_t>(i));
    for (const glm::vec2& uv : kind.Uv) AddUv(uv);
}

void MeshData::BuildBackfaceBlock(int x, int y, int z, BlockData cell, std::uint8_t light) {
    // The box is inset by 1/16 on every side, which leaves it 14/16 wide.
    const MeshBorders box = MeshBorders::Box(S16, 15 * S16, S16, 15 * S16, S16, 15 * S16);
    constexpr Direction S = Direction::South, None = Direction::None;
    // Both sides, so that the inner faces show through the gaps of a cage.
    for (bool inv : {false, true}) FaceDataUp(x, y, z, cell, light, box, {}, inv, S, None);
    // Each face is requested twice as a separate quad, once per winding, whereas DoubleSidedQuad
    // winds the same four vertices twice.
    for (bool inv : {false, true}) FaceDataDown(x, y, z, cell, light, box, {}, inv, S, None);
    for (bool inv : {false, true}) FaceDataNorth(x, y, z, cell, light, box, {}, inv, kUnmirrored, S, None);
    for (bool inv : {false, true}) FaceDataSouth(x, y, z, cell, light, box, {}, inv, kUnmirrored, S, None);
    for (bool inv : {false, true}) FaceDataEast(x, y, z, cell, light, box, {}, inv, kUnmirrored, S, None);
    for (bool inv : {false, true}) FaceDataWest(x, y, z, cell, light, box, {}, inv, kUnmirrored, S, None);
}

}  // namespace vm
