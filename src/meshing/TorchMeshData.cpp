/*
 * Appends torches and fire to a MeshData as quads. The upright torch is a plain box passed to the
 * six face methods; the leaning one is modelled once with its foot to the west and turned by the
 * cell's overlay direction. Fire looks at its six neighbours to choose between a floor face,
 * slanted planes along the sides and a crossed pair under a ceiling.
 */
#include "meshing/TorchMeshData.h"

#include "meshing/BlockMeshTable.h"
#include "meshing/MeshData.h"

namespace vm {

glm::vec3 TorchMeshData::RotateDirection(glm::vec3 v, Direction direction) {
    // The leaning model already has its foot at negative x, the west side, so West needs no turn.
    // Any direction without a case also leaves the vector as it is.
    int turns = 0;
    switch (direction) {
        case Direction::South:
            turns = 3;
            break;
        case Direction::East:
            turns = 2;
            break;
        case Direction::North:
            turns = 1;
            break;
        default:
            break;
    }
    for (int i = 0; i < turns; ++i) v = RotateClockwise(v);
    return v;
}

void TorchMeshData::AddTorchBlockMeshData(MeshData& m, int x, int y, int z, BlockData cell,
                                          std::uint8_t light, float startX, float finX, float startZ,
                                          float finZ, float height) {
    const MeshBorders box = MeshBorders::Box(startX, finX, 0, height, startZ, finZ);
    const UvBorders top = UvBorders::Sliced(0.5f, 0.5f);
    // The rectangle starts at 0 and is as long as the box is deep: startZ 0.4 and finZ 0.6 give
    // 0.2.
    UvBorders bottom = UvBorders::User(startX, 0, finX, finZ - startZ);
    bottom.SwitchXY();
    const UvBorders sides = UvBorders::Sliced(0.5f, height * 0.5f);
    constexpr Direction S = Direction::South, None = Direction::None;
    m.FaceDataUp(x, y, z, cell, light, box, top, false, S, None);
    m.FaceDataDown(x, y, z, cell, light, box, bottom, false, S, None);
    m.FaceDataNorth(x, y, z, cell, light, box, sides, false, false, S, None);
    m.FaceDataSouth(x, y, z, cell, light, box, sides, false, false, S, None);
    m.FaceDataEast(x, y, z, cell, light, box, sides, false, false, S, None);
    m.FaceDataWest(x, y, z, cell, light, box, sides, false, false, S, None);
}

void TorchMeshData::AddTorchBlockMeshDataDecor(MeshData& m, int x, int y, int z, BlockData cell,
                                               std::uint8_t light, float width, float height) {
    // The foot and top squares have the same size but different centres, -0.4375 and -0.06, so the
    // stem leans by shearing. With a width of 0.125, a is 0.0625: the foot runs from -0.5, the
    // block's edge, to -0.375, and the top from -0.1225 to 0.0025.
    const float a = width * 0.5f;
    const float tx0 = -0.06f - a, tx1 = a - 0.06f, bx0 = -0.4375f - a, bx1 = a - 0.4375f;
    constexpr float ty = 0.1875f, by = -0.2525f;  // top and foot heights about the centre
    struct Quad {
        Direction Face;
        glm::vec3 P[4];
    };
    Quad quads[6] = {
        {Direction::Up, {{tx0, ty, a}, {tx1, ty, a}, {tx1, ty, -a}, {tx0, ty, -a}}},
        {Direction::Down, {{bx0, by, -a}, {bx1, by, -a}, {bx1, by, a}, {bx0, by, a}}},
        {Direction::North, {{bx1, by, a}, {tx1, ty, a}, {tx0, ty, a}, {bx0, by, a}}},
        {Direction::South, {{bx0, by, -a}, {tx0, ty, -a}, {tx1, ty, -a}, {bx1, by, -a}}},
        {Direction::East, {{bx1, by, -a}, {tx1, ty, -a}, {tx1, ty, a}, {bx1, by, a}}},
        {Direction::West, {{bx0, by, a}, {tx0, ty, a}, {tx0, ty, -a}, {bx0, by, -a}}},
    };
    const UvBorders top = UvBorders::User(0.5f - a, 0.5f - a, 0.5f + a, 0.5f + a);
    UvBorders bottom = UvBorders::User(0.5f - a, 0, 0.5f + a, width);
    bottom.SwitchXY();
    // The height reaches only this texture rectangle; the model's own height is fixed by ty and by
    // at 0.44.
    const UvBorders sides = UvBorders::User(0.5f - a, 0, 0.5f + a, height);
    for (Quad& q : quads) {
        // The corners are still relative to the block's centre here, so the turn moves the foot to
        // another wall without shifting the torch out of its cell.
        for (glm::vec3& p : q.P) p = RotateDirection(p, cell.OverlayDirection());
        const UvBorders& uv = q.Face == Direction::Up ? top : q.Face == Direction::Down ? bottom : sides;
        // Light and texture follow the face's direction in the model, not where it ends up.
        m.FaceData(x, y, z, cell, light, q.Face, q.P, uv, false, Direction::South);
    }
}

namespace {

struct PlaneCorners {
    glm::vec3 P[4];
};

// The two slanted planes of one burning side (A then B), or the crossed pair under a ceiling.
void FirePlanes(MeshData& m, Direction d, int x, int y, int z, BlockData cell, std::uint8_t light,
                bool invNorm) {
    // Two calls of four match the two quads of four vertices added below. They come before the
    // light-only return because such a job needs the same colours in the same order, with no new
    // geometry.
    m.AddLight(d, light, x, y, z, 4);
    m.AddLight(d, light, x, y, z, 4);
    if (m.OnlyLight) return;
    const float fx = static_cast<float>(x), fz = static_cast<float>(z);
    // The height is wrapped into 0 to 15, also below zero: 37 gives 5, and -1 gives 15, where a
    // bare % would leave -1.
    const float yl = static_cast<float>(((y % 16) + 16) % 16);
    const float b = yl - 0.5f, t = yl + 0.5f;
    PlaneCorners planes[2];
    Direction tiles[2] = {Direction::South, Direction::South};
    for (int k = 0; k < 2; ++k) {
        // Distances from the block's centre at the foot (lo) and the top (hi). The first plane
        // leans in from 0.45 to 0.1, the second only from 0.35 to 0.25, so they cross 0.4 above
        // the foot, at a distance of 0.31.
        const float lo = k == 0 ? 0.45f : 0.35f, hi = k == 0 ? 0.1f : 0.25f;
        // The four side cases are one quad turned about the vertical axis, with corners in the
        // order bottom, top, top, bottom. Changing the order in one case would flip that side's
        // winding and its picture against the others.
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
                // Both planes span the whole cell in its upper half. One falls from 0.45 in the
                // west to 0.15 in the east and the other rises the same way, so they cross at 0.3
                // above the centre.
                const float h1 = yl + 0.45f, h2 = yl + 0.15f;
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
        // AddQuadTriangles is given no vertex indices, so the quad's four corners have to be added
        // just before it.
        for (const glm::vec3& p : planes[k].P) m.AddVertex(p);
        m.AddQuadTriangles(invNorm, subMesh);
        m.AddFaceUVs(d, MeshData::GetTileDirection(d, cell, tiles[k]), cell, UvBorders::Default, false,
                     Direction::None);
    }
}

}  // namespace

void FireMeshData::AddFireBlockMeshData(MeshData& m, int x, int y, int z, BlockData cell, std::uint8_t light,
                                        BlockData top, BlockData bottom, BlockData forward,
                                        BlockData backward, BlockData right, BlockData left) {
    // Kinds that IsAirFire accepts count as empty space: they neither hold the fire up nor feed
    // it.
    const auto open = [](BlockData c) { return IsAirFire(c.GetItemId()); };
    const auto burnable = [&](BlockData c) { return !open(c) && m.Blocks->Of(c).IsFlammable; };
    // Any block below that is not open counts as ground, flammable or not.
    const bool onGround = !open(bottom);
    if (onGround) {
        // Each surface is added with both values of the flag, so that the flame has a face towards
        // either side.
        for (bool inv : {false, true})
            m.FaceDataDown(x, y, z, cell, light, MeshBorders{}, UvBorders{}, inv, Direction::South,
                           Direction::None);
    }
    const struct {
        Direction Side;
        BlockData Neighbour;
    } sides[] = {{Direction::North, forward},
                 {Direction::South, backward},
                 {Direction::East, right},
                 {Direction::West, left}};
    for (const auto& s : sides) {
        // On the ground all four sides burn whatever stands next to them, which makes 4 x 2 x 2 =
        // 16 plane quads. Off the ground a side needs a flammable neighbour, and one such wall
        // gives 4 quads.
        if (!onGround && !burnable(s.Neighbour)) continue;
        for (bool inv : {false, true}) FirePlanes(m, s.Side, x, y, z, cell, light, inv);
    }
    // The crossed pair is for fire with nothing but a ceiling to hang from. The ceiling need not
    // be flammable, but a single filled side neighbour rules the pair out, even one that does not
    // burn.
    if (!open(top) && !onGround && open(forward) && open(backward) && open(right) && open(left)) {
        for (bool inv : {false, true}) FirePlanes(m, Direction::Up, x, y, z, cell, light, inv);
    }
}

}  // namespace vm
