/*
 * Builds torch geometry into a mesh buffer: a standing torch as an upright box, drawn with one
 * MeshData call per face, and a wall torch as a leaning prism given by explicit corner points. The
 * prism is laid out once with its foot towards the west and then turned by RotateDirection, so one
 * set of corners serves the four walls. Nothing is kept between calls; the results go into the
 * MeshData passed in.
 */
#include "meshing/chunklets/TorchMeshData.h"

#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"

namespace vm {

// The model faces West, so the count is the number of steps along West, North, East, South. West
// itself and values that name no horizontal side take none and return the point unchanged. For
// example, East turns x = -0.4375, z = 0 into x = 0.4375, z = 0.
glm::vec3 TorchMeshData::RotateDirection(glm::vec3 v, Direction direction) {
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
    UvBorders bottom = UvBorders::User(startX, 0, finX, finZ - startZ);
    bottom.SwitchXY();
    const UvBorders sides = UvBorders::Sliced(0.5f, height * 0.5f);
    constexpr Direction S = Direction::South, None = Direction::None;
    m.FaceDataUp(x, y, z, cell, light, box, top, MeshData::kOutward, S, None);
    m.FaceDataDown(x, y, z, cell, light, box, bottom, MeshData::kOutward, S, None);
    m.FaceDataNorth(x, y, z, cell, light, box, sides, MeshData::kOutward, MeshData::kUnmirrored, S, None);
    m.FaceDataSouth(x, y, z, cell, light, box, sides, MeshData::kOutward, MeshData::kUnmirrored, S, None);
    m.FaceDataEast(x, y, z, cell, light, box, sides, MeshData::kOutward, MeshData::kUnmirrored, S, None);
    m.FaceDataWest(x, y, z, cell, light, box, sides, MeshData::kOutward, MeshData::kUnmirrored, S, None);
}

void TorchMeshData::AddTorchBlockMeshDataDecor(MeshData& m, int x, int y, int z, BlockData cell,
                                               std::uint8_t light, float width, float height) {
    const float a = width * 0.5f;
    // The foot is centred 7/16 west of the cell's middle and the top 0.06 west, which gives the
    // lean. At a width of 0.125, a is 0.0625 and bx0 is -0.5, exactly on the cell's side.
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
    // The height given only sets the texture range of the sides; the prism itself stands 0.44
    // high, from by to ty.
    const UvBorders sides = UvBorders::User(0.5f - a, 0, 0.5f + a, height);
    for (Quad& q : quads) {
        for (glm::vec3& p : q.P) p = RotateDirection(p, cell.OverlayDirection());
        const UvBorders& uv = q.Face == Direction::Up ? top : q.Face == Direction::Down ? bottom : sides;
        // Light and texture follow the face's direction in the model, not where it ends up.
        m.FaceData(x, y, z, cell, light, q.Face, q.P, uv, false, Direction::South);
    }
}

}  // namespace vm
