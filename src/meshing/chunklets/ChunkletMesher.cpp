/*
 * Walks the 16 x 16 x 16 cells of a chunklet, decides which faces of each can be seen and appends
 * them to a MeshData. Non-cube shapes go to NonCubeData with their six neighbours, and ordinary
 * opaque cubes are settled by table lookups alone. Transparent cubes, blueprints and, while x-ray
 * is on, opaque cubes too go through the MeshBuilder predicates, after which liquids get faces
 * shaped by the heights around them. Neighbours are read by stride with no bounds test, so the
 * neighbourhood has to carry a border of one cell around the chunklet.
 */
#include "meshing/chunklets/ChunkletMesher.h"

#include <cstring>

#include "meshing/buffers/MeshBuilder.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "meshing/chunklets/ChunkletNeighbourhood.h"
#include "meshing/chunklets/LiquidNeighbors.h"

namespace vm {

namespace {

using N = ChunkletNeighbourhood;

// Compares the inner id, so a blueprint of water counts as water as well.
bool IsWater(BlockData c) {
    return c.InnerItemId() == ItemId::Flowing_Water;
}
bool IsLava(BlockData c) {
    return c.InnerItemId() == ItemId::Flowing_Lava;
}
bool IsLiquid(BlockData c) {
    return IsWater(c) || IsLava(c);
}

// A liquid with the same liquid on top fills its cell; otherwise its own Height counts. Water of
// height 0.5 gives 1.0 under water and 0.5 under air. `above` has to be the cell directly over
// `cell`.
float LiquidSurfaceHeight(BlockData cell, BlockData above, bool water) {
    const float h = water ? MeshBuilder::GetFallingWaterHeight(cell, above)
                          : MeshBuilder::GetFallingLavaHeight(cell, above);
    return h < 0 ? cell.Height() : h;
}

// Collects the heights and edge flags around one liquid cell. `cell` must be water or lava,
// because whatever is not water is taken for lava here.
LiquidNeighbors FillLiquidNeighbours(const BlockMeshTable& t, const N& a, int x, int y, int z, BlockData cell,
                                     float h, BlockData below) {
    const bool isWater = IsWater(cell), isLava = !isWater;
    const auto same = [&](BlockData n) {
        return MeshBuilder::IsLiquidSuit(isWater, isLava, n.InnerItemId());
    };
    // Where the neighbour is another kind, the upper edge stays at this cell's own surface and the
    // lower edge at the floor. With h = 0.8, a neighbour of the same liquid at 0.5 gives 0.5 for
    // both, while stone gives 0.8 up and 0 down.
    const auto up = [&](BlockData n) { return same(n) ? n.Height() : h; };
    const auto down = [&](BlockData n) { return same(n) ? n.Height() : 0.0f; };
    const BlockData f = a.Cell(x, y, z + 1), b = a.Cell(x, y, z - 1), r = a.Cell(x + 1, y, z),
                    l = a.Cell(x - 1, y, z);
    // Diagonal cells lie off the chunklet on two axes at once at its vertical edges, so they go
    // through the guarded read, unlike the four direct neighbours.
    const BlockData fr = MeshBuilder::GetBlockNeighbor(a, x + 1, y, z + 1),
                    fl = MeshBuilder::GetBlockNeighbor(a, x - 1, y, z + 1),
                    br = MeshBuilder::GetBlockNeighbor(a, x + 1, y, z - 1),
                    bl = MeshBuilder::GetBlockNeighbor(a, x - 1, y, z - 1);
    LiquidNeighbors n;
    n.Inited = true;
    n.ForwardUp = up(f), n.BackwardUp = up(b), n.RightUp = up(r), n.LeftUp = up(l);
    n.ForwardRightUp = up(fr), n.ForwardLeftUp = up(fl), n.BackwardRightUp = up(br),
    n.BackwardLeftUp = up(bl);
    n.ForwardDown = down(f), n.BackwardDown = down(b), n.RightDown = down(r), n.LeftDown = down(l);
    n.ForwardRightDown = down(fr), n.ForwardLeftDown = down(fl), n.BackwardRightDown = down(br),
    n.BackwardLeftDown = down(bl);
    n.IsDown = same(below);
    n.IsForwardAir = MeshBuilder::IsEdgeOfLiquid(t, f, isWater, isLava);
    n.IsBackwardAir = MeshBuilder::IsEdgeOfLiquid(t, b, isWater, isLava);
    n.IsRightAir = MeshBuilder::IsEdgeOfLiquid(t, r, isWater, isLava);
    n.IsLeftAir = MeshBuilder::IsEdgeOfLiquid(t, l, isWater, isLava);
    return n;
}

/// Which of a cube's six faces show.
struct ShownFaces {
    // Mesh fills this by position from a braced list, so the order matters: swapping two names
    // here still compiles but draws the wrong faces.
    bool up, down, north, south, east, west;
};

/// The shown faces of a whole cube: the full cell, its whole tile, facing out, the tile upright.
void EmitCubeFaces(MeshData& mesh, int x, int y, int z, const BlockData& cell, std::uint8_t light,
                   const ShownFaces& shown) {
    const MeshBorders box{};
    const UvBorders uv{};
    constexpr bool kOutward = MeshData::kOutward, kUnmirrored = MeshData::kUnmirrored;
    constexpr Direction S = Direction::South, None = Direction::None;
    if (shown.up) mesh.FaceDataUp(x, y, z, cell, light, box, uv, kOutward, S, None);
    if (shown.down) mesh.FaceDataDown(x, y, z, cell, light, box, uv, kOutward, S, None);
    if (shown.north) mesh.FaceDataNorth(x, y, z, cell, light, box, uv, kOutward, kUnmirrored, S, None);
    if (shown.south) mesh.FaceDataSouth(x, y, z, cell, light, box, uv, kOutward, kUnmirrored, S, None);
    if (shown.east) mesh.FaceDataEast(x, y, z, cell, light, box, uv, kOutward, kUnmirrored, S, None);
    if (shown.west) mesh.FaceDataWest(x, y, z, cell, light, box, uv, kOutward, kUnmirrored, S, None);
}

}  // namespace

// A blueprint shows its face against anything that is not a blueprint, and against another
// blueprint only if that one is not visible. Other cells need both sides transparent and of
// different ids: water beside glass passes, glass beside glass does not.
bool MeshBuilder::IsBothNeighboursTransparent(const BlockMeshTable& blocks, BlockData currentBlockData,
                                              BlockData checkBlockData) {
    if (currentBlockData.IsBlueprint())
        return checkBlockData.IsBlueprint() ? !checkBlockData.IsVisible() : true;
    return blocks.Of(currentBlockData).IsTransparent && blocks.Of(checkBlockData).IsTransparent &&
           currentBlockData.InnerItemId() != checkBlockData.InnerItemId();
}

// One-sided on purpose of the pair: it holds when the current cell is opaque and the neighbour is
// a blueprint or transparent, and fails when the two are swapped. Mesh reaches it with an opaque
// current cell only while x-ray is on, since other opaque cubes are finished earlier.
bool MeshBuilder::IsTransparentNeighbour(const BlockMeshTable& blocks, BlockData currentBlockData,
                                         BlockData checkBlockData) {
    return (checkBlockData.IsBlueprint() || blocks.Of(checkBlockData).IsTransparent) &&
           !(currentBlockData.IsBlueprint() || blocks.Of(currentBlockData).IsTransparent);
}

// -1 means "not covered by the same liquid". LiquidSurfaceHeight tests for a negative value, so
// the marker must stay below zero to be told from a real height.
float MeshBuilder::GetFallingWaterHeight(BlockData currentBlockData, BlockData aboveBlockData) {
    return IsWater(currentBlockData) && IsWater(aboveBlockData) ? 1.0f : -1.0f;
}

float MeshBuilder::GetFallingLavaHeight(BlockData currentBlockData, BlockData aboveBlockData) {
    return IsLava(currentBlockData) && IsLava(aboveBlockData) ? 1.0f : -1.0f;
}

bool MeshBuilder::IsLiquidSuit(bool isWater, bool isLava, ItemId idToCheck) {
    return (isWater && idToCheck == ItemId::Flowing_Water) || (isLava && idToCheck == ItemId::Flowing_Lava);
}

// Gives VoidBlock where Inside refuses the position, instead of reading past the stored cells.
// CheckTransparentHeight depends on this: for a neighbour at x = 16, y = 15 it asks for the cell
// at (16, 16, z).
BlockData MeshBuilder::GetBlockNeighbor(const ChunkletNeighbourhood& around, int x, int y, int z) {
    return N::Inside(x, y, z) ? around.Cell(x, y, z) : BlockDatas::VoidBlock;
}

bool MeshBuilder::CheckTransparentHeight(const ChunkletNeighbourhood& around, BlockData currentBlockData,
                                         BlockData checkBlockData, BlockData aboveCurrentBlockData, int x,
                                         int y, int z) {
    const bool bothWater = IsWater(currentBlockData) && IsWater(checkBlockData);
    const bool bothLava = IsLava(currentBlockData) && IsLava(checkBlockData);
    if (!bothWater && !bothLava) return checkBlockData.Height() < currentBlockData.Height();
    const BlockData aboveCheck = GetBlockNeighbor(around, x, y + 1, z);
    return LiquidSurfaceHeight(checkBlockData, aboveCheck, bothWater) <
           LiquidSurfaceHeight(currentBlockData, aboveCurrentBlockData, bothWater);
}

bool MeshBuilder::IsLiquidDifferentHeight(const BlockMeshTable& blocks, const ChunkletNeighbourhood& around,
                                          BlockData currentBlockData, BlockData checkBlockData,
                                          BlockData aboveCurrentBlockData, bool checkHeight, int x, int y,
                                          int z) {
    // Mesh sets checkHeight for the four sides and clears it for top and bottom. The height test
    // stands last, so the extra cell is read only for pairs that are both transparent.
    return checkHeight && blocks.Of(currentBlockData).IsTransparent &&
           blocks.Of(checkBlockData).IsTransparent &&
           CheckTransparentHeight(around, currentBlockData, checkBlockData, aboveCurrentBlockData, x, y, z);
}

// Holds from the side of the solid-looking block and not from the liquid's side, so this rule
// alone asks for one face at the boundary, not two. Both must be transparent and their collider
// flags must differ.
bool MeshBuilder::IsLiquidNeighbour(const BlockMeshTable& blocks, BlockData currentBlockData,
                                    BlockData checkBlockData) {
    const BlockMeshInfo& current = blocks.Of(currentBlockData);
    const BlockMeshInfo& check = blocks.Of(checkBlockData);
    return current.IsTransparent && check.IsTransparent && current.IsCollider != check.IsCollider &&
           !IsLiquid(currentBlockData) && IsLiquid(checkBlockData);
}

// One passing test is enough to show the face. The tests change nothing, so their order affects
// cost and not the result. The position is needed by the height test alone.
bool MeshBuilder::IsRenderTransparentBlockSide(const BlockMeshTable& blocks,
                                               const ChunkletNeighbourhood& around,
                                               BlockData currentBlockData, BlockData checkBlockData,
                                               BlockData aboveCurrentBlockData, bool checkHeight, int x,
                                               int y, int z) {
    return IsBothNeighboursTransparent(blocks, currentBlockData, checkBlockData) ||
           IsTransparentNeighbour(blocks, currentBlockData, checkBlockData) ||
           IsLiquidDifferentHeight(blocks, around, currentBlockData, checkBlockData, aboveCurrentBlockData,
                                   checkHeight, x, y, z) ||
           IsLiquidNeighbour(blocks, currentBlockData, checkBlockData);
}

// With checkHeight false, as Mesh passes it, the height test drops out and the position plays no
// part.
bool MeshBuilder::IsRenderTransparentBlockDown(const BlockMeshTable& blocks,
                                               const ChunkletNeighbourhood& around,
                                               BlockData currentBlockData, BlockData checkBlockData,
                                               BlockData aboveCurrentBlockData, bool checkHeight, int x,
                                               int y, int z) {
    return IsRenderTransparentBlockSide(blocks, around, currentBlockData, checkBlockData,
                                        aboveCurrentBlockData, checkHeight, x, y, z);
}

// Adds one rule to that of the sides. Water under opaque stone fails the four shared tests, yet
// its top is shown because stone is neither air nor water; water under water stays hidden. Air is
// left to the other tests.
bool MeshBuilder::IsRenderTransparentBlockUp(const BlockMeshTable& blocks,
                                             const ChunkletNeighbourhood& around, BlockData currentBlockData,
                                             BlockData checkBlockData, BlockData aboveCurrentBlockData,
                                             bool checkHeight, int x, int y, int z) {
    if (IsRenderTransparentBlockSide(blocks, around, currentBlockData, checkBlockData, aboveCurrentBlockData,
                                     checkHeight, x, y, z))
        return true;
    // A liquid's top shows under every other block.
    return IsLiquid(currentBlockData) && checkBlockData.InnerItemId() != ItemId::Air &&
           checkBlockData.InnerItemId() != currentBlockData.InnerItemId();
}

// `direction` is the neighbour's side that touches the current cell, so the caller passes Down for
// the cell above. A height under 1 shows the face even beneath a solid block, because a gap
// remains between them.
bool MeshBuilder::IsNonSolidNeighbour(const BlockMeshTable& blocks, BlockData currentBlockData,
                                      BlockData checkBlockData, Direction direction, float height) {
    // Must come before the general test, which would show the sides between two snow cells
    // wherever snow is not solid toward that side.
    if (IsSideDirection(direction) && currentBlockData.InnerItemId() == ItemId::Snow &&
        checkBlockData.InnerItemId() == ItemId::Snow)
        return false;
    return !blocks.Of(checkBlockData).IsSolid(direction) || height < 1.0f;
}

// Solidity is asked toward South whichever side the neighbour lies on. A non-solid neighbour
// counts as an edge even if it is the same liquid; a solid one counts only if it is transparent
// and of another kind.
bool MeshBuilder::IsEdgeOfLiquid(const BlockMeshTable& blocks, BlockData liquid, bool isWater, bool isLava) {
    const bool solid = blocks.Of(liquid).IsSolid(Direction::South);
    const bool same = IsLiquidSuit(isWater, isLava, liquid.InnerItemId());
    return !solid || (!same && blocks.Of(liquid).IsTransparent);
}

BlockData MeshBuilder::CheckXRay(BlockData data) {
    return XRaySettings::Instance().CheckXRay(data);
}

bool MeshBuilder::IsXrayTarget(BlockData data) {
    return XRaySettings::Instance().IsXrayTarget(data);
}

// Returns true only if faces were added. False means either that nothing showed or that the work
// was cancelled, and after a cancel the faces built so far remain in `mesh`. `mesh.Blocks` has to
// be set beforehand, as it is dereferenced without a test.
bool ChunkletMesher::Mesh(const ChunkletNeighbourhood& around, MeshData& mesh, bool lowPerformance,
                          const std::function<bool()>& isDisposed) {
    // Stores a bare address that stays in the mesh after the return, so `around` must outlive any
    // later use of it through `mesh`.
    mesh.Neighbourhood = &around;
    mesh.SimpleLight = lowPerformance;
    const BlockMeshTable& t = *mesh.Blocks;
    const XRaySettings& xray = XRaySettings::Instance();
    const bool xrayOn = xray.Enabled();  // read once: the walk's stores could otherwise alias it
    const BlockData* cells = around.Cells();
    const std::uint8_t* lights = around.Lights();
    const int base = around.BaseY();
    // The mesh may arrive with content from earlier calls, so the result rests on growth and not
    // on whether it is empty.
    const std::size_t before = mesh.Colors().size();

    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            // The index moves in step with y in the loop header, so that each `continue` below
            // still advances both.
            int i = N::Index(x, 0, z);
            for (int y = 0; y < 16; ++y, i += N::kStrideY) {
                // Asked before each cell. An empty function means the work cannot be cancelled,
                // and calling one would throw.
                if (isDisposed && isDisposed()) return false;
                // Neighbours are read in place: copying six-byte cells costs more than the tests.
                const BlockData& raw = cells[i];
                // The cheap exit for empty space. It is not taken under x-ray, where CheckXRay may
                // hand back a different cell, so the same test is repeated on its result.
                if (raw.GetItemId() == ItemId::Air && !raw.IsVisibleBlueprint() && !xrayOn) continue;
                const BlockData cell = xrayOn ? xray.CheckXRay(raw) : raw;
                if (cell.GetItemId() == ItemId::Air && !cell.IsVisibleBlueprint()) continue;
                const std::uint8_t light = lights[i];
                const BlockMeshInfo& kind = t.Of(cell);
                // At x = 15 `right` is the border cell at 16, and at x = 0 `left` is the one at
                // -1. These are the stored cells, before any x-ray change.
                const BlockData& above = cells[i + N::kStrideY];
                const BlockData& below = cells[i - N::kStrideY];
                const BlockData& forward = cells[i + N::kStrideZ];
                const BlockData& back = cells[i - N::kStrideZ];
                const BlockData& right = cells[i + N::kStrideX];
                const BlockData& left = cells[i - N::kStrideX];
                // Faces are placed with Y, while lookups in the neighbourhood take the local y.
                // With a base of 32, y = 5 is drawn at 37 but still looked up at 5.
                const int Y = base + y;
                // Comes before the opacity tests because those reason about whole cube sides,
                // which other shapes need not have.
                if (!kind.IsCube) {
                    mesh.NonCubeData(x, Y, z, cell, light, above, below, forward, back, right, left);
                    continue;
                }
                // With x-ray off, `cell` equals `raw`, which lets the byte comparison below use
                // `raw`. Blueprints and transparent kinds need the visibility, height and liquid
                // rules further down.
                if (!xrayOn && !cell.IsBlueprint() && !kind.IsTransparent) {
                    // An opaque cube: a face shows unless an opaque, solid neighbour covers it.
                    const bool solidCube = kind.SolidMask == 0x3F;
                    const auto open = [&](const BlockData& n, Direction side) {
                        // Most neighbours of stone are the same stone: no table lookup for them.
                        if (solidCube && std::memcmp(&n, &raw, sizeof(BlockData)) == 0) return false;
                        // `side` is the neighbour's side that looks back at this cell, hence Down
                        // for the one above. A blueprint does not hide a real block, whatever kind
                        // it stores.
                        return n.IsBlueprint() || !t.Of(n).Occludes(side);
                    };
                    // A cube lower than its cell leaves a gap under its neighbour, so a height of
                    // 0.5 shows the top even beneath stone. The other five faces ignore height.
                    const bool drawUp = open(above, Direction::Down) || cell.Height() < 1.0f;
                    const bool drawDown = open(below, Direction::Up);
                    const bool drawNorth = open(forward, Direction::South);
                    const bool drawSouth = open(back, Direction::North);
                    const bool drawEast = open(right, Direction::West);
                    const bool drawWest = open(left, Direction::East);
                    EmitCubeFaces(mesh, x, Y, z, cell, light,
                                  {drawUp, drawDown, drawNorth, drawSouth, drawEast, drawWest});
                    continue;
                }
                const bool water = IsWater(cell);
                const bool liquid = water || IsLava(cell);
                // Used twice below: it decides whether the top shows and, for liquids, how high
                // the box reaches.
                const float h = liquid ? LiquidSurfaceHeight(cell, above, water) : cell.Height();

                if (cell.InnerItemId() == ItemId::Air) continue;  // a shown ghost of nothing
                // A full-height transparent cell beside an identical one (water in water, a glass
                // wall, a leaf cluster) shows no face between them.
                const std::uint64_t word = cell.ToWord();
                // Tests the cell's own Height and not `h`, so water that is full only because of
                // water above it takes the longer path.
                const bool full = !cell.IsBlueprint() && cell.Height() >= 1.0f;
                const auto same = [&](const BlockData& n, Direction side) {
                    // Equal words are not enough: toward a side that is not solid,
                    // IsNonSolidNeighbour would show the face, so such a cell must not be skipped.
                    return full && n.ToWord() == word && kind.IsSolid(side);
                };
                if (same(above, Direction::Down) && same(below, Direction::Up) &&
                    same(forward, Direction::South) && same(back, Direction::North) &&
                    same(right, Direction::West) && same(left, Direction::East))
                    continue;
                // Neighbours are judged as x-ray shows them, like the cell itself. The stored
                // `above` is still what the height tests receive.
                const BlockData up = xray.CheckXRay(above), down = xray.CheckXRay(below);
                const BlockData north = xray.CheckXRay(forward), south = xray.CheckXRay(back);
                const BlockData east = xray.CheckXRay(right), west = xray.CheckXRay(left);
                using B = MeshBuilder;
                // Passing `h` shows the top of a liquid at 0.8 under any block. The position given
                // is the neighbour's, here y + 1 in local terms.
                const bool drawUp =
                    B::IsRenderTransparentBlockUp(t, around, cell, up, above, false, x, y + 1, z) ||
                    B::IsNonSolidNeighbour(t, cell, up, Direction::Down, h);
                const bool drawDown =
                    B::IsRenderTransparentBlockDown(t, around, cell, down, above, false, x, y - 1, z) ||
                    B::IsNonSolidNeighbour(t, cell, down, Direction::Up, 1);
                // Sides pass a height of 1, which switches off the height clause of
                // IsNonSolidNeighbour. Height differences are handled by the `true` argument
                // instead, so a lower neighbour exposes the side.
                const bool drawNorth =
                    B::IsRenderTransparentBlockSide(t, around, cell, north, above, true, x, y, z + 1) ||
                    B::IsNonSolidNeighbour(t, cell, north, Direction::South, 1);
                const bool drawSouth =
                    B::IsRenderTransparentBlockSide(t, around, cell, south, above, true, x, y, z - 1) ||
                    B::IsNonSolidNeighbour(t, cell, south, Direction::North, 1);
                const bool drawEast =
                    B::IsRenderTransparentBlockSide(t, around, cell, east, above, true, x + 1, y, z) ||
                    B::IsNonSolidNeighbour(t, cell, east, Direction::West, 1);
                const bool drawWest =
                    B::IsRenderTransparentBlockSide(t, around, cell, west, above, true, x - 1, y, z) ||
                    B::IsNonSolidNeighbour(t, cell, west, Direction::East, 1);
                // Leaves before the neighbour heights are gathered, which would cost eight more
                // cell reads for a liquid with no face to draw.
                if (!(drawUp || drawDown || drawNorth || drawSouth || drawEast || drawWest)) continue;

                if (liquid) {
                    const LiquidNeighbors n = FillLiquidNeighbours(t, around, x, y, z, cell, h, below);
                    const MeshBorders box = MeshBorders::UpTo(h);
                    // On the lowest setting each liquid face is built a second time inward, so the
                    // surface is seen from below as well.
                    const auto face = [&](bool draw, auto build) {
                        if (!draw) return;
                        (mesh.*build)(x, Y, z, cell, light, box, false, n);
                        // Only the flag before `n` differs, choosing the inward build. On the
                        // lowest setting three shown faces therefore lead to six builds.
                        if (lowPerformance) (mesh.*build)(x, Y, z, cell, light, box, true, n);
                    };
                    face(drawUp, &MeshData::FaceDataUpLiquid);
                    face(drawDown, &MeshData::FaceDataDownLiquid);
                    face(drawNorth, &MeshData::FaceDataNorthLiquid);
                    face(drawSouth, &MeshData::FaceDataSouthLiquid);
                    face(drawEast, &MeshData::FaceDataEastLiquid);
                    face(drawWest, &MeshData::FaceDataWestLiquid);
                    continue;
                }
                // Reached by transparent cubes, blueprints and x-rayed opaque cubes. `h` is not
                // passed on, as it shapes the box of liquids alone.
                EmitCubeFaces(mesh, x, Y, z, cell, light,
                              {drawUp, drawDown, drawNorth, drawSouth, drawEast, drawWest});
            }
        }
    }
    // A mesh that came in with 400 colours and still has 400 gives false, although it is not
    // empty.
    return mesh.Colors().size() > before;
}

}  // namespace vm
