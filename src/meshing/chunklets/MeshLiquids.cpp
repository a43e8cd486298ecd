// Water and lava surfaces: sloped tops, flow-turned textures, sides down to the liquid beside them.
#include <algorithm>

#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "meshing/chunklets/LiquidNeighbors.h"
#include "meshing/chunklets/MeshUnits.h"

namespace vm {

namespace {

// Builds the faces of one liquid cell as quads: a sloped top, a flat bottom and four sides.
// CornerHeights raises the corners to the liquid around them, and the top and sides both use it,
// so their edges meet. Each face adds its four colours first and stops there when OnlyLight is
// set; otherwise it appends four vertices, then triangles, then UVs. That order and the count of
// four keep the buffers in step. FlowDirection reads the same corners to turn the top's texture
// and pick its submesh, while the four side methods all pass through LiquidSide.
struct TopCorners {
    float NW, NE, SE, SW;
};

// Each corner takes the highest of the two neighbours along its edges, the diagonal one and the
// cell's own top, so it never sinks below top. Forward is +Z (north) and right is +X (east). With
// top 0.5, ForwardUp 0.875 and the rest 0, NW and NE become 0.875 while SE and SW stay 0.5.
TopCorners CornerHeights(const LiquidNeighbors& n, float top) {
    return TopCorners{
        std::max({n.ForwardUp, n.LeftUp, n.ForwardLeftUp, top}),
        std::max({n.ForwardUp, n.RightUp, n.ForwardRightUp, top}),
        std::max({n.BackwardUp, n.RightUp, n.BackwardRightUp, top}),
        std::max({n.BackwardUp, n.LeftUp, n.BackwardLeftUp, top}),
    };
}

// The liquid flows away from the side whose corners reach the highest surface.
ExtendedDirection FlowDirection(const TopCorners& c) {
    // g is a copy of one of the four heights, so the exact comparison below needs no tolerance and
    // at least one corner always passes.
    const float g = std::max({c.NW, c.NE, c.SE, c.SW});
    const int nw = c.NW >= g, ne = c.NE >= g, se = c.SE >= g, sw = c.SW >= g;
    // Each sum counts the highest corners on one side. If only NW is highest, north beats south
    // and west beats east, giving SE. A level surface counts 2 on every side and gives None, and
    // so do two highest corners lying diagonally, where every side counts 1.
    const int north = nw + ne, south = se + sw, west = nw + sw, east = ne + se;
    if (north > south)
        return west > east   ? ExtendedDirection::SE
               : east > west ? ExtendedDirection::SW
                             : ExtendedDirection::South;
    if (south > north)
        return west > east   ? ExtendedDirection::NE
               : east > west ? ExtendedDirection::NW
                             : ExtendedDirection::North;
    return west > east   ? ExtendedDirection::East
           : east > west ? ExtendedDirection::West
                         : ExtendedDirection::None;
}

}  // namespace

void MeshData::FaceDataUpLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                                MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors) {
    AddLight(Direction::Up, lightData, {x, y, z}, 4, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1});
    if (OnlyLight) return;
    const MeshBorders b = MeshBorders::InitMeshBorders(borders, blockData);
    const TopCorners h = CornerHeights(neighbors, b.MaxY);
    // LiquidSide takes the same W off its upper edges, so the top and the sides share their corner
    // positions.
    const float base = static_cast<float>(LocalY(y)) - 0.5f - W;
    // Cells are centred on whole coordinates; subtracting 0.5 gives the low edge, from which the
    // borders are measured.
    const float ox = static_cast<float>(x) - 0.5f, oz = static_cast<float>(z) - 0.5f;
    AddVertex({ox + b.MinX, base + h.NW, oz + b.MaxZ});
    AddVertex({ox + b.MaxX, base + h.NE, oz + b.MaxZ});
    AddVertex({ox + b.MaxX, base + h.SE, oz + b.MinZ});
    AddVertex({ox + b.MinX, base + h.SW, oz + b.MinZ});
    const ExtendedDirection flow = FlowDirection(h);
    int subMesh = BlueprintSubmeshId;
    if (!blockData.IsVisibleBlueprint()) {
        // A flowing surface uses the submesh after the still one, so the two ids must stay
        // adjacent. The sum can run one past the last submesh, and the next line then falls back
        // to Opaque. A visible blueprint skips the shift and keeps its own submesh.
        subMesh = Table().Of(blockData).SubMeshId + (flow != ExtendedDirection::None ? 1 : 0);
        if (subMesh >= SubMeshCount) subMesh = Opaque;
    }
    AddQuadTriangles(invNorm, subMesh);
    // The UVs need a real direction, so still liquid is laid out like a southward flow; only the
    // submesh tells the two apart.
    AddFaceUVs(Direction::Up, flow == ExtendedDirection::None ? ExtendedDirection::South : flow, blockData,
               UvBorders::Default, false, Direction::None);
}

// The bottom is flat and ignores the neighbours. Its corners run the opposite way round from the
// top's, so that the quad faces down.
void MeshData::FaceDataDownLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                                  MeshBorders borders, bool invNorm, const LiquidNeighbors&) {
    AddLight(Direction::Down, lightData, {x, y, z}, 4);
    if (OnlyLight) return;
    const MeshBorders b = MeshBorders::InitMeshBorders(borders, blockData);
    const float bottom = static_cast<float>(LocalY(y)) - 0.5f + b.MinY;
    const float ox = static_cast<float>(x) - 0.5f, oz = static_cast<float>(z) - 0.5f;
    AddVertex({ox + b.MinX, bottom, oz + b.MinZ});
    AddVertex({ox + b.MaxX, bottom, oz + b.MinZ});
    AddVertex({ox + b.MaxX, bottom, oz + b.MaxZ});
    AddVertex({ox + b.MinX, bottom, oz + b.MaxZ});
    AddQuadTriangles(invNorm, GetSubmeshId(blockData, Direction::Down));
    AddFaceUVs(Direction::Down, GetTileDirection(Direction::Down, blockData, Direction::South), blockData,
               UvBorders::Default, false, Direction::None);
}

void MeshData::LiquidSide(Direction face, int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                          MeshBorders borders, bool invNorm, const LiquidNeighbors& n) {
    AddLight(face, lightData, {x, y, z}, 4);
    if (OnlyLight) return;
    const MeshBorders b = MeshBorders::InitMeshBorders(borders, blockData);
    const TopCorners h = CornerHeights(n, b.MaxY);
    const float cellHeight = blockData.Height();
    // With IsDown set, a face that reaches the floor goes on W below the cell, the same amount by
    // which surfaces are lowered; otherwise it ends at the cell's bottom.
    const float reachBottom = n.IsDown ? -W : 0.0f;
    // One vertical edge: its top corner, the Down heights of the face's neighbour, the side
    // neighbour and the diagonal between them, and whether the face reaches the floor.
    const auto edge = [&](float top, float f, float s, float d, bool toFloor, float& lo, float& hi) {
        hi = top - W;
        // A side not reaching the floor covers only the step down to the highest surface beside
        // it. With top 0.875, heights 0.5, 0.25 and 0, and cellHeight 0.25, the edge runs from 0.5
        // - W to 0.875 - W.
        lo = toFloor ? reachBottom : std::max({f, s, d, cellHeight}) - W;
        // Where the neighbour stands higher than the corner, the edge shrinks to nothing instead
        // of turning the quad inside out. Its vertices are still added, to match the four colours.
        if (lo > hi) lo = hi;
    };
    float lo1, hi1, lo2, hi2;
    const float base = static_cast<float>(LocalY(y)) - 0.5f;
    const float ox = static_cast<float>(x) - 0.5f, oz = static_cast<float>(z) - 0.5f;
    switch (face) {
        case Direction::North: {
            edge(h.NE, n.ForwardDown, n.RightDown, n.ForwardRightDown, n.IsForwardAir, lo1, hi1);
            edge(h.NW, n.ForwardDown, n.LeftDown, n.ForwardLeftDown, n.IsForwardAir, lo2, hi2);
            const float zz = oz + b.MaxZ;
            AddVertex({ox + b.MaxX, base + lo1, zz});
            AddVertex({ox + b.MaxX, base + hi1, zz});
            AddVertex({ox + b.MinX, base + hi2, zz});
            AddVertex({ox + b.MinX, base + lo2, zz});
            break;
        }
        case Direction::South: {
            edge(h.SW, n.BackwardDown, n.LeftDown, n.BackwardLeftDown, n.IsBackwardAir, lo1, hi1);
            edge(h.SE, n.BackwardDown, n.RightDown, n.BackwardRightDown, n.IsBackwardAir, lo2, hi2);
            const float zz = oz + b.MinZ;
            AddVertex({ox + b.MinX, base + lo1, zz});
            AddVertex({ox + b.MinX, base + hi1, zz});
            AddVertex({ox + b.MaxX, base + hi2, zz});
            AddVertex({ox + b.MaxX, base + lo2, zz});
            break;
        }
        case Direction::East: {
            // The face's own neighbour is Right here, and IsRightAir decides about the floor. The
            // order of the three heights has no effect, since edge only takes their maximum.
            edge(h.SE, n.BackwardDown, n.RightDown, n.BackwardRightDown, n.IsRightAir, lo1, hi1);
            edge(h.NE, n.ForwardDown, n.RightDown, n.ForwardRightDown, n.IsRightAir, lo2, hi2);
            const float xx = ox + b.MaxX;
            AddVertex({xx, base + lo1, oz + b.MinZ});
            AddVertex({xx, base + hi1, oz + b.MinZ});
            AddVertex({xx, base + hi2, oz + b.MaxZ});
            AddVertex({xx, base + lo2, oz + b.MaxZ});
            break;
        }
        // West is the default case, so every value of face yields the four vertices that the quad
        // after the switch relies on.
        default: {
            edge(h.NW, n.ForwardDown, n.LeftDown, n.ForwardLeftDown, n.IsLeftAir, lo1, hi1);
            edge(h.SW, n.BackwardDown, n.LeftDown, n.BackwardLeftDown, n.IsLeftAir, lo2, hi2);
            const float xx = ox + b.MinX;
            AddVertex({xx, base + lo1, oz + b.MaxZ});
            AddVertex({xx, base + hi1, oz + b.MaxZ});
            AddVertex({xx, base + hi2, oz + b.MinZ});
            AddVertex({xx, base + lo2, oz + b.MinZ});
            break;
        }
    }
    // Unlike the top, the sides keep one submesh whether or not the surface slopes.
    AddQuadTriangles(invNorm, GetSubmeshId(blockData, Direction::None));
    AddFaceUVs(face, GetTileDirection(face, blockData, Direction::South), blockData, UvBorders::Default,
               false, Direction::None);
}

void MeshData::FaceDataNorthLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                                   MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors) {
    LiquidSide(Direction::North, x, y, z, blockData, lightData, borders, invNorm, neighbors);
}
void MeshData::FaceDataSouthLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                                   MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors) {
    LiquidSide(Direction::South, x, y, z, blockData, lightData, borders, invNorm, neighbors);
}
void MeshData::FaceDataEastLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                                  MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors) {
    LiquidSide(Direction::East, x, y, z, blockData, lightData, borders, invNorm, neighbors);
}
void MeshData::FaceDataWestLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                                  MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors) {
    LiquidSide(Direction::West, x, y, z, blockData, lightData, borders, invNorm, neighbors);
}

}  // namespace vm
