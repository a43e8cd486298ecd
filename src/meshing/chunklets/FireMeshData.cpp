/*
 * Builds the flames of one fire cell from slanted quads, chosen by what surrounds the cell.
 * AddFireBlockMeshData decides which sides burn and calls the matching FaceData function once for
 * each winding; these all lead to FirePlanes, which adds the light and geometry of two planes. The
 * choice depends on the neighbouring cells and not on OnlyLight, so a colours-only pass adds its
 * light in the same order and number as a full one.
 */
#include "meshing/chunklets/FireMeshData.h"

#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"

namespace vm {

namespace {

struct PlaneCorners {
    glm::vec3 P[4];
};

// The two slanted planes of one burning side (A then B), or the crossed pair under a ceiling.
void FirePlanes(MeshData& m, Direction d, int x, int y, int z, BlockData cell, std::uint8_t light,
                bool invNorm) {
    // One batch of four for each plane, added before the early return because a colours-only mesh
    // needs them too; the count has to match the eight corners added below.
    m.AddLight(d, light, {x, y, z}, 4);
    m.AddLight(d, light, {x, y, z}, 4);
    if (m.OnlyLight) return;
    const float fx = static_cast<float>(x), fz = static_cast<float>(z);
    // Corner heights are chunklet-local while y may be a column height: 35 becomes 3, and -1
    // becomes 15 thanks to the added 16.
    const float yl = static_cast<float>(((y % 16) + 16) % 16);
    const float b = yl - 0.5f, t = yl + 0.5f;
    PlaneCorners planes[2];
    Direction tiles[2] = {Direction::South, Direction::South};
    for (int k = 0; k < 2; ++k) {
        // Distances from the cell's middle at the bottom and top edge. Both planes lean inwards as
        // they rise, one from 0.45 to 0.1 and the other from 0.35 to 0.25, so they cross at 0.4 of
        // the height, 0.31 from the middle.
        const float lo = k == 0 ? 0.45f : 0.35f, hi = k == 0 ? 0.1f : 0.25f;
        switch (d) {
            case Direction::North:
                planes[k] = {{{fx + 0.5f, b, fz + lo},
                              {fx + 0.5f, t, fz + hi},
                              {fx - 0.5f, t, fz + hi},
                              {fx - 0.5f, b, fz + lo}}};
                break;
            case Direction::South:
                planes[k] = {{{fx - 0.5f, b, fz - lo},
                              {fx - 0.5f, t, fz - hi},
                              {fx + 0.5f, t, fz - hi},
                              {fx + 0.5f, b, fz - lo}}};
                break;
            case Direction::East:
                planes[k] = {{{fx + lo, b, fz - 0.5f},
                              {fx + hi, t, fz - 0.5f},
                              {fx + hi, t, fz + 0.5f},
                              {fx + lo, b, fz + 0.5f}}};
                break;
            case Direction::West:
                planes[k] = {{{fx - lo, b, fz + 0.5f},
                              {fx - hi, t, fz + 0.5f},
                              {fx - hi, t, fz - 0.5f},
                              {fx - lo, b, fz - 0.5f}}};
                break;
            default: {
                const float h1 = yl + 0.45f, h2 = yl + 0.15f;
                // The second plane swaps the edge heights of the first, so the two cross in the
                // cell's middle at yl + 0.3.
                const float w = k == 0 ? h1 : h2, e = k == 0 ? h2 : h1;  // west and east edge heights
                planes[k] = {{{fx - 0.5f, w, fz + 0.5f},
                              {fx + 0.5f, e, fz + 0.5f},
                              {fx + 0.5f, e, fz - 0.5f},
                              {fx - 0.5f, w, fz - 0.5f}}};
                tiles[1] = Direction::North;  // the second flame picture turns half a turn
                break;
            }
        }
    }
    const int subMesh = m.Blocks->Of(cell).SubMeshId;
    for (int k = 0; k < 2; ++k) {
        for (const glm::vec3& p : planes[k].P) m.AddVertex(p);
        m.AddQuadTriangles(invNorm, subMesh);
        m.AddFaceUVs(d, MeshData::GetTileDirection(d, cell, tiles[k]), cell, UvBorders::Default, false,
                     Direction::None);
    }
}

}  // namespace

void FireMeshData::FaceDataNorthFire(MeshData& m, int x, int y, int z, BlockData cell, std::uint8_t light,
                                     bool invNorm) {
    FirePlanes(m, Direction::North, x, y, z, cell, light, invNorm);
}
void FireMeshData::FaceDataSouthFire(MeshData& m, int x, int y, int z, BlockData cell, std::uint8_t light,
                                     bool invNorm) {
    FirePlanes(m, Direction::South, x, y, z, cell, light, invNorm);
}
void FireMeshData::FaceDataEastFire(MeshData& m, int x, int y, int z, BlockData cell, std::uint8_t light,
                                    bool invNorm) {
    FirePlanes(m, Direction::East, x, y, z, cell, light, invNorm);
}
void FireMeshData::FaceDataWestFire(MeshData& m, int x, int y, int z, BlockData cell, std::uint8_t light,
                                    bool invNorm) {
    FirePlanes(m, Direction::West, x, y, z, cell, light, invNorm);
}
void FireMeshData::FaceDataUpFire(MeshData& m, int x, int y, int z, BlockData cell, std::uint8_t light,
                                  bool invNorm) {
    FirePlanes(m, Direction::Up, x, y, z, cell, light, invNorm);
}

void FireMeshData::AddFireBlockMeshData(MeshData& m, int x, int y, int z, BlockData cell, std::uint8_t light,
                                        BlockData top, BlockData bottom, BlockData forward,
                                        BlockData backward, BlockData right, BlockData left) {
    // Fire counts as open, so a burning neighbour neither carries nor feeds the flames of this
    // cell.
    const auto open = [](BlockData c) { return IsAirFire(c.GetItemId()); };
    const auto burnable = [&](BlockData c) { return !open(c) && m.Blocks->Of(c).IsFlammable; };
    const bool onGround = !open(bottom);
    if (onGround) {
        for (bool inv : {false, true})
            m.FaceDataDown(x, y, z, cell, light, MeshBorders{}, UvBorders{}, inv, Direction::South,
                           Direction::None);
    }
    using Planes = void (*)(MeshData&, int, int, int, BlockData, std::uint8_t, bool);
    // The planes of a side stand at the edge next to its neighbour, so a swapped pair would put
    // the flames at the wrong wall.
    const struct {
        Planes Side;
        BlockData Neighbour;
    } sides[] = {{FaceDataNorthFire, forward},
                 {FaceDataSouthFire, backward},
                 {FaceDataEastFire, right},
                 {FaceDataWestFire, left}};
    for (const auto& s : sides) {
        // On solid ground all four sides burn whatever is beside them; without it only those next
        // to something flammable do.
        if (!onGround && !burnable(s.Neighbour)) continue;
        for (bool inv : {false, true}) s.Side(m, x, y, z, cell, light, inv);
    }
    // The block above need not be flammable, but one solid neighbour beside the fire, flammable or
    // not, rules the ceiling pair out.
    if (!open(top) && !onGround && open(forward) && open(backward) && open(right) && open(left)) {
        for (bool inv : {false, true}) FaceDataUpFire(m, x, y, z, cell, light, inv);
    }
}

}  // namespace vm
