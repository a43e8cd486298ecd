// Cube faces, tile texture coordinates and corner light.
#include <cmath>
#include <cstdlib>

#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "meshing/chunklets/CornerLight.h"
#include "meshing/chunklets/MeshUnits.h"

namespace vm {

namespace {

// Turns each face of a cell into four colours, four vertices, a pair of triangles and four texture
// coordinates, all appended to lists held by MeshData. A face builder adds its light first and
// stops there when OnlyLight is set, so a light-only pass gives the same colours in the same order
// as a full one. Otherwise it places the corners, adds the triangles and ends in AddFaceUVs.
// Colours, vertices and coordinates are matched by their position in the lists, so a new builder
// has to add four of each per quad, in the same corner order. The cell builders at the end chain
// these face builders.
constexpr float kTile = 1.0f / 32.0f;
constexpr float kInset = 0.0001f;  // keeps samples inside the tile

// Tile rotation steps: South and SE 0, East and NE 1, North and NW 2, West and SW 3; -1 for the rest.
int RotationSteps(ExtendedDirection d) {
    // One step shifts the coordinates by one vertex, which is a quarter turn of the tile. A
    // diagonal can share the step of a side because its diamond corners already hold the extra
    // eighth of a turn.
    switch (d) {
        case ExtendedDirection::South:
        case ExtendedDirection::SE:
            return 0;
        case ExtendedDirection::East:
        case ExtendedDirection::NE:
            return 1;
        case ExtendedDirection::North:
        case ExtendedDirection::NW:
            return 2;
        case ExtendedDirection::West:
        case ExtendedDirection::SW:
            return 3;
        default:
            return -1;
    }
}

bool IsDiagonal(ExtendedDirection d) {
    return d == ExtendedDirection::NE || d == ExtendedDirection::NW || d == ExtendedDirection::SE ||
           d == ExtendedDirection::SW;
}

// Both sets follow the corner order of _tmpUV: high u low v, high u high v, low u high v, low u
// low v. AddFaceUVs can therefore rotate them like any tile. Diagonal entry i is the midpoint of
// straight entries i and i + 1: for water, (1, 0.5) and (1, 1) give (1, 0.75).
struct LiquidCorners {
    glm::vec2 Straight[4];
    glm::vec2 Diagonal[4];
};
// Water reads the upper right quarter of its texture, lava the lower left; a diagonal flow the
// diamond inscribed in that square.
constexpr LiquidCorners kWaterCorners{{{1, 0.5f}, {1, 1}, {0.5f, 1}, {0.5f, 0.5f}},
                                      {{1, 0.75f}, {0.75f, 1}, {0.5f, 0.75f}, {0.75f, 0.5f}}};
constexpr LiquidCorners kLavaCorners{{{0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}},
                                     {{0.5f, 0.25f}, {0.25f, 0.5f}, {0, 0.25f}, {0.25f, 0}}};
// The whole texture, for a cell in a liquid submesh whose item is neither flowing water nor
// flowing lava.
constexpr LiquidCorners kOtherCorners{{{1, 0}, {1, 1}, {0, 1}, {0, 0}},
                                      {{1, 0.5f}, {0.5f, 1}, {0, 0.5f}, {0.5f, 0}}};

// Box corners of each face in vertex order, as pairs of axis picks; see FacePoint.
struct FaceLayout {
    // For each vertex: which bound (0 min, 1 max) on the two in-plane axes.
    int A[4];
    int B[4];
};
// North/South list (x, y), East/West (y, z), Up/Down (x, z).
constexpr FaceLayout kNorth{{1, 1, 0, 0}, {0, 1, 1, 0}};
// The layouts all run clockwise as seen from outside the cell, and each side face starts at its
// lower left. Here that is low x at the floor, low x at the top, high x at the top, high x at the
// floor. A changed order alters the winding and also which corner receives each texture
// coordinate.
constexpr FaceLayout kSouth{{0, 0, 1, 1}, {0, 1, 1, 0}};
constexpr FaceLayout kEast{{0, 1, 1, 0}, {0, 0, 1, 1}};
constexpr FaceLayout kWest{{0, 1, 1, 0}, {1, 1, 0, 0}};
// North-west, north-east, south-east, south-west. FaceDataUp lists its light offsets so that the
// corner colours come out in this same order.
constexpr FaceLayout kUp{{0, 1, 1, 0}, {1, 1, 0, 0}};
constexpr FaceLayout kDown{{0, 1, 1, 0}, {0, 0, 1, 1}};

}  // namespace

// Appends one colour per vertex, with block light in G and sky light in B. Four set offsets give
// four separate corner colours, and count is then ignored; otherwise one colour is repeated count
// times. Each corner lies between two adjacent offsets, in the order p1-p2, p2-p3, p3-p4, p4-p1,
// which has to match the vertex order of the face.
void MeshData::AddLight(Direction direction, std::uint8_t lightdata, Vector3i pos, std::uint8_t count,
                        Vector3i p1, Vector3i p2, Vector3i p3, Vector3i p4) {
    const int x = pos.x, y = pos.y, z = pos.z;
    const auto corner = [&](Vector3i a, Vector3i b) {
        const LightRR rr = CornerLight::Intensity(Neighbourhood, SimpleLight, lightdata, direction, x, y, z,
                                                  a.x, a.z, b.x, b.z);
        return MeshColor{0, rr.Block, rr.Sky, 255};
    };
    // An offset counts as set only if it moves horizontally; its y is ignored, so (0, 1, 0) is
    // still unset.
    const auto set = [](Vector3i o) { return o.x != 0 || o.z != 0; };
    const bool four = set(p1) && set(p2) && set(p3) && set(p4);
    const auto small = [](int ox, int oz) { return ox >= -1 && ox <= 1 && oz >= -1 && oz <= 1; };
    // The top face can have its four corners worked out in one call, provided that smooth light is
    // on, a neighbourhood exists, and neither an offset nor the sum of two adjacent offsets leaves
    // the ring of cells around pos. In the other cases each corner is computed on its own below.
    if (four && direction == Direction::Up && Neighbourhood != nullptr && !SimpleLight && small(p1.x, p1.z) &&
        small(p2.x, p2.z) && small(p3.x, p3.z) && small(p4.x, p4.z) && small(p1.x + p2.x, p1.z + p2.z) &&
        small(p2.x + p3.x, p2.z + p3.z) && small(p3.x + p4.x, p3.z + p4.z) &&
        small(p4.x + p1.x, p4.z + p1.z)) {
        const int px[4] = {p1.x, p2.x, p3.x, p4.x}, pz[4] = {p1.z, p2.z, p3.z, p4.z};
        LightRR rr[4];
        CornerLight::TopCorners(*Neighbourhood, lightdata, x, y, z, px, pz, rr);
        for (const LightRR& r : rr) _colors.push_back(MeshColor{0, r.Block, r.Sky, 255});
        return;
    }
    const MeshColor c = corner(p1, p2);
    if (four) {
        _colors.push_back(c);
        _colors.push_back(corner(p2, p3));
        _colors.push_back(corner(p3, p4));
        _colors.push_back(corner(p4, p1));
        return;
    }
    // Without four offsets the face is lit evenly with the colour found from p1 and p2.
    for (int i = 0; i < count; ++i) _colors.push_back(c);
}

// Adds the light and then picks the diagonal along which the quad is split, from the colours just
// written. needSwap is left untouched when an offset is unset, so the caller has to initialise it.
void MeshData::AddLightAndComputeSwap(Direction direction, std::uint8_t lightData, Vector3i pos,
                                      bool& needSwap, std::uint8_t count, Vector3i p1, Vector3i p2,
                                      Vector3i p3, Vector3i p4) {
    // Remembered before the call, because the four new colours are read back from here on.
    const std::size_t first = _colors.size();
    AddLight(direction, lightData, pos, count, p1, p2, p3, p4);
    const auto set = [](Vector3i o) { return o.x != 0 || o.z != 0; };
    if (!(set(p1) && set(p2) && set(p3) && set(p4))) return;
    const auto sum = [&](std::size_t i) { return int(_colors[first + i].G) + int(_colors[first + i].B); };
    // Compares the light difference across the two diagonals, block and sky added together. Corner
    // sums 10, 20, 30, 20 give 20 against 0, so the split is swapped. Even light gives 0 against
    // 0, and a tie also swaps.
    needSwap = std::abs(sum(0) - sum(2)) >= std::abs(sum(1) - sum(3));
}

// A flowing liquid overrides the requested tile direction except on its underside: the top follows
// the flow stored in the cell's additional data. Everything else keeps the direction that the
// caller asked for.
ExtendedDirection MeshData::GetTileDirection(Direction direction, BlockData blockData,
                                             Direction tileDirection) {
    const ItemId id = blockData.InnerItemId();
    const bool liquid = id == ItemId::Flowing_Water || id == ItemId::Flowing_Lava;
    if (!liquid || direction == Direction::Down) return DirectionToDirection(tileDirection);
    if (direction == Direction::Up) return WaterDirectionToDirection(blockData.AdditionalData());
    return ExtendedDirection::West;  // the liquid texture's u runs up the side faces
}

// Works out four coordinates in _tmpUV, replaces them for submeshes with a texture of their own,
// and appends them rotated or mirrored. The uv bounds are used as they stand, so they have to be
// set by now: a zero-initialised UvBorders would squeeze an atlas tile to almost a point.
void MeshData::AddFaceUVs(Direction direction, ExtendedDirection tileDirection, BlockData blockdata,
                          UvBorders uv, bool invTile, Direction faceDirection) {
    int k = RotationSteps(tileDirection);
    if (k < 0) {
        // Only a side or a diagonal turns a tile; anything else a cell's bytes may hold is drawn
        // unturned.
        tileDirection = ExtendedDirection::South;
        k = 0;
    }
    // None means that the cell's own facing chooses the tile; BuildDoor passes a side instead,
    // because a swung panel no longer matches the cell's facing.
    if (faceDirection == Direction::None) faceDirection = blockdata.FaceDirection();
    const Tile tile = Table().TileOf(blockdata, direction, faceDirection);

    float u0 = uv.MinX, u1 = uv.MaxX, v0 = uv.MinY, v1 = uv.MaxY;
    const bool flat = direction == Direction::Up || direction == Direction::Down;
    // On a flat face with 0 or 2 rotation steps, u runs along z and v along x. The region holds x
    // bounds in MinX and MaxX and z bounds in MinY and MaxY, so the pairs are exchanged here. With
    // 1 or 3 steps the rotation itself lines them up.
    if (flat && (tileDirection == ExtendedDirection::South || tileDirection == ExtendedDirection::North)) {
        u0 = uv.MinY, u1 = uv.MaxY, v0 = uv.MinX, v1 = uv.MaxX;
    }
    // For tile column 5 and a whole region, u runs from 5/32 + 0.0001 = 0.15635 to 6/32 - 0.0001 =
    // 0.1874.
    const float uMin = (static_cast<float>(tile.X) + u0) / 32.0f + kInset;
    const float uMax = (static_cast<float>(tile.X) + u1) / 32.0f - kInset;
    const float vMin = (static_cast<float>(tile.Y) + v0) / 32.0f + kInset;
    const float vMax = (static_cast<float>(tile.Y) + v1) / 32.0f - kInset;
    _tmpUV = {glm::vec2(uMax, vMin), glm::vec2(uMax, vMax), glm::vec2(uMin, vMax), glm::vec2(uMin, vMin)};

    switch (GetSubmeshId(blockdata, direction)) {
        case StillWater:
        case FlowingWater:
        case StillLava:
        case FlowingLava: {
            const ItemId id = blockdata.InnerItemId();
            const LiquidCorners& set = id == ItemId::Flowing_Water  ? kWaterCorners
                                       : id == ItemId::Flowing_Lava ? kLavaCorners
                                                                    : kOtherCorners;
            // These corners replace the atlas coordinates entirely, so neither the tile nor the uv
            // region affects a liquid; only the rotation below still applies.
            const glm::vec2* corners = IsDiagonal(tileDirection) ? set.Diagonal : set.Straight;
            for (int i = 0; i < 4; ++i) _tmpUV[i] = corners[i];
            break;
        }
        case FireMesh: {
            // The texture holds five variants side by side, each 0.2 wide. DecorId 7 gives 7 % 5 =
            // 2, so u runs from 0.4 to 0.6.
            const float f = static_cast<float>(blockdata.DecorId() % 5) * 0.2f;
            _tmpUV = {glm::vec2(f + 0.2f, 0), glm::vec2(f + 0.2f, 1), glm::vec2(f, 1), glm::vec2(f, 0)};
            break;
        }
        case Paintings: {
            // The painting texture is a grid of 16 x 16 pictures' tiles.
            const float px = static_cast<float>(tile.X) / 16.0f, py = static_cast<float>(tile.Y) / 16.0f;
            constexpr float s = 1.0f / 16.0f;
            // Tile (3, 2) covers u 0.1875 to 0.25 and v 0.125 to 0.1875, without the inset used
            // for atlas tiles.
            _tmpUV = {glm::vec2(px + s, py), glm::vec2(px + s, py + s), glm::vec2(px, py + s),
                      glm::vec2(px, py)};
            break;
        }
        default:
            break;
    }
    // Unmirrored, vertex i takes corner i + k. Mirrored, the corners are walked backwards: with k
    // = 0 the vertices take 3, 2, 1, 0, which exchanges low and high u and keeps v upright.
    for (int i = 0; i < 4; ++i) _uv.push_back(invTile ? _tmpUV[(k + 3 - i) % 4] : _tmpUV[(i + k) % 4]);
}

void MeshData::SideFace(Direction face, int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                        MeshBorders borders, UvBorders uv, bool invNorm, bool invTile,
                        Direction tileDirection, Direction faceDirection) {
    // Comes before the OnlyLight exit, as in the other builders; behind it, a light-only pass
    // would lose this face's four colours and shift those that follow.
    AddLight(face, lightData, {x, y, z}, 4);
    if (OnlyLight) return;
    const MeshBorders b = MeshBorders::InitMeshBorders(borders, blockData);
    // A cell is centred on its integer position while a box is measured from its lower corner,
    // hence the half. At x = 3 a box from 0 to 1 spans 2.5 to 3.5.
    const float ox = static_cast<float>(x) - 0.5f, oy = static_cast<float>(LocalY(y)) - 0.5f,
                oz = static_cast<float>(z) - 0.5f;
    const float xs[2] = {ox + b.MinX, ox + b.MaxX};
    const float ys[2] = {oy + b.MinY, oy + b.MaxY};
    const float zs[2] = {oz + b.MinZ, oz + b.MaxZ};
    float sizeX = b.MaxX - b.MinX;
    switch (face) {
        case Direction::North:
            for (int i = 0; i < 4; ++i) AddVertex({xs[kNorth.A[i]], ys[kNorth.B[i]], zs[1]});
            break;
        case Direction::South:
            for (int i = 0; i < 4; ++i) AddVertex({xs[kSouth.A[i]], ys[kSouth.B[i]], zs[0]});
            break;
        case Direction::East:
            for (int i = 0; i < 4; ++i) AddVertex({xs[1], ys[kEast.A[i]], zs[kEast.B[i]]});
            sizeX = b.MaxZ - b.MinZ;
            break;
        // West, and also any direction that the cases above don't name.
        default:
            for (int i = 0; i < 4; ++i) AddVertex({xs[0], ys[kWest.A[i]], zs[kWest.B[i]]});
            sizeX = b.MaxZ - b.MinZ;
            break;
    }
    AddQuadTriangles(invNorm, GetSubmeshId(blockData, Direction::None));
    // A Sliced region takes the size of the face, so the texture isn't stretched. Centre (0.5,
    // 0.5) on a face 0.25 wide and 0.5 high shows u 0.375 to 0.625 and v 0.25 to 0.75. East and
    // west faces measure their width along z.
    if (uv.ScaleType == ScaleType::Sliced) uv.SetSize(sizeX, b.MaxY - b.MinY);
    uv = UvBorders::InitUvBorders(uv);
    AddFaceUVs(face, GetTileDirection(face, blockData, tileDirection), blockData, uv, invTile, faceDirection);
}

void MeshData::FaceDataNorth(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                             MeshBorders borders, UvBorders uv, bool invNorm, bool invTile,
                             Direction tileDirection, Direction faceDirection) {
    SideFace(Direction::North, x, y, z, blockData, lightData, borders, uv, invNorm, invTile, tileDirection,
             faceDirection);
}
void MeshData::FaceDataSouth(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                             MeshBorders borders, UvBorders uv, bool invNorm, bool invTile,
                             Direction tileDirection, Direction faceDirection) {
    SideFace(Direction::South, x, y, z, blockData, lightData, borders, uv, invNorm, invTile, tileDirection,
             faceDirection);
}
void MeshData::FaceDataEast(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                            MeshBorders borders, UvBorders uv, bool invNorm, bool invTile,
                            Direction tileDirection, Direction faceDirection) {
    SideFace(Direction::East, x, y, z, blockData, lightData, borders, uv, invNorm, invTile, tileDirection,
             faceDirection);
}
void MeshData::FaceDataWest(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                            MeshBorders borders, UvBorders uv, bool invNorm, bool invTile,
                            Direction tileDirection, Direction faceDirection) {
    SideFace(Direction::West, x, y, z, blockData, lightData, borders, uv, invNorm, invTile, tileDirection,
             faceDirection);
}

void MeshData::FaceDataUp(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                          MeshBorders borders, UvBorders uv, bool invNorm, Direction tileDirection,
                          Direction faceDirection) {
    bool needSwap = false;
    // West, north, east, south: adjacent pairs meet at the north-west, north-east, south-east and
    // south-west corners, the vertex order of kUp.
    AddLightAndComputeSwap(Direction::Up, lightData, {x, y, z}, needSwap, 4, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0},
                           {0, 0, -1});
    if (OnlyLight) return;
    const MeshBorders b = MeshBorders::InitMeshBorders(borders, blockData);
    const float ox = static_cast<float>(x) - 0.5f, oz = static_cast<float>(z) - 0.5f;
    float top = static_cast<float>(LocalY(y)) - 0.5f + b.MaxY;
    // Fire's top is drawn 0.05 lower, and FaceDataDown raises its bottom by the same amount, which
    // keeps both off the planes of the cell's boundary when the box fills the cell.
    if (blockData.InnerItemId() == ItemId::Fire) top -= 0.05f;
    const float xs[2] = {ox + b.MinX, ox + b.MaxX};
    const float zs[2] = {oz + b.MinZ, oz + b.MaxZ};
    for (int i = 0; i < 4; ++i) AddVertex({xs[kUp.A[i]], top, zs[kUp.B[i]]});
    if (needSwap) {
        AddQuadTrianglesSwaped(invNorm, GetSubmeshId(blockData, Direction::Up));
    } else {
        AddQuadTriangles(invNorm, GetSubmeshId(blockData, Direction::Up));
    }
    if (uv.ScaleType == ScaleType::Sliced) uv.SetSize(b.MaxX - b.MinX, b.MaxZ - b.MinZ);
    uv = UvBorders::InitUvBorders(uv);
    AddFaceUVs(Direction::Up, GetTileDirection(Direction::Up, blockData, tileDirection), blockData, uv, false,
               faceDirection);
}

void MeshData::FaceDataDown(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                            MeshBorders borders, UvBorders uv, bool invNorm, Direction tileDirection,
                            Direction faceDirection) {
    AddLight(Direction::Down, lightData, {x, y, z}, 4);
    if (OnlyLight) return;
    const MeshBorders b = MeshBorders::InitMeshBorders(borders, blockData);
    const float ox = static_cast<float>(x) - 0.5f, oz = static_cast<float>(z) - 0.5f;
    float bottom = static_cast<float>(LocalY(y)) - 0.5f + b.MinY;
    if (blockData.InnerItemId() == ItemId::Fire) bottom += 0.05f;
    const float xs[2] = {ox + b.MinX, ox + b.MaxX};
    const float zs[2] = {oz + b.MinZ, oz + b.MaxZ};
    for (int i = 0; i < 4; ++i) AddVertex({xs[kDown.A[i]], bottom, zs[kDown.B[i]]});
    AddQuadTriangles(invNorm, GetSubmeshId(blockData, Direction::Down));
    if (uv.ScaleType == ScaleType::Sliced) uv.SetSize(b.MaxX - b.MinX, b.MaxZ - b.MinZ);
    uv = UvBorders::InitUvBorders(uv);
    AddFaceUVs(Direction::Down, GetTileDirection(Direction::Down, blockData, tileDirection), blockData, uv,
               false, faceDirection);
}

// Draws a free quad whose points are offsets from the cell's centre, not from its lower corner as
// in MeshBorders. The points have to follow the usual vertex order, and uv has to be a set region,
// because it isn't completed here.
void MeshData::FaceData(int x, int y, int z, BlockData blockData, std::uint8_t lightdata, Direction direction,
                        const glm::vec3 (&points)[4], UvBorders uv, bool invNorm, Direction tileDirection) {
    AddLight(direction, lightdata, {x, y, z}, 4);
    if (OnlyLight) return;
    const glm::vec3 centre(static_cast<float>(x), static_cast<float>(LocalY(y)), static_cast<float>(z));
    for (const glm::vec3& p : points) AddVertex(p + centre);
    AddQuadTriangles(invNorm, GetSubmeshId(blockData, direction));
    AddFaceUVs(direction, GetTileDirection(direction, blockData, tileDirection), blockData, uv, false,
               Direction::None);
}

// Draws a cell as if nothing surrounded it. A shape that isn't a cube goes to NonCubeData with six
// air neighbours; a cube gets all six faces, with a light byte of 0, its own height and whole
// tiles.
void MeshData::AddLoneCell(int x, int y, int z, BlockData blockData) {
    if (!Blocks->Of(blockData).IsCube) {
        const BlockData air{};
        NonCubeData(x, y, z, blockData, 0, air, air, air, air, air, air);
        return;
    }
    constexpr Direction S = Direction::South, None = Direction::None;
    FaceDataNorth(x, y, z, blockData, 0, {}, {}, kOutward, kUnmirrored, S, None);
    FaceDataEast(x, y, z, blockData, 0, {}, {}, kOutward, kUnmirrored, S, None);
    FaceDataSouth(x, y, z, blockData, 0, {}, {}, kOutward, kUnmirrored, S, None);
    FaceDataWest(x, y, z, blockData, 0, {}, {}, kOutward, kUnmirrored, S, None);
    FaceDataUp(x, y, z, blockData, 0, {}, {}, kOutward, S, None);
    FaceDataDown(x, y, z, blockData, 0, {}, {}, kOutward, S, None);
}

// Draws all six faces of one box. The facing turns the box and the tiles on top and bottom, while
// the side tiles stay upright; fixedFaceRotation uses South in place of the facing.
void MeshData::AddSimpleCubeMeshData(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                                     MeshBorders borders, bool fixedFaceRotation, bool cut) {
    const Direction r = fixedFaceRotation ? Direction::South : blockData.FaceDirection();
    const MeshBorders b = RotateMeshBorders(borders, r);
    // With cut, each face shows the part of the tile that lies where the box lies in the cell, so
    // a box from x 0.25 to 0.75 shows the middle half. The regions come from the turned box and
    // use its bounds as they stand; the face builders complete only their own copy.
    const UvBorders xz = cut ? UvBorders::User(b.MinX, b.MinZ, b.MaxX, b.MaxZ) : UvBorders::Default;
    const UvBorders xy = cut ? UvBorders::User(b.MinX, b.MinY, b.MaxX, b.MaxY) : UvBorders::Default;
    const UvBorders zy = cut ? UvBorders::User(b.MinZ, b.MinY, b.MaxZ, b.MaxY) : UvBorders::Default;
    FaceDataUp(x, y, z, blockData, lightData, b, xz, kOutward, r, Direction::None);
    FaceDataDown(x, y, z, blockData, lightData, b, xz, kOutward, r, Direction::None);
    FaceDataNorth(x, y, z, blockData, lightData, b, xy, kOutward, kUnmirrored, Direction::South,
                  Direction::None);
    FaceDataSouth(x, y, z, blockData, lightData, b, xy, kOutward, kUnmirrored, Direction::South,
                  Direction::None);
    FaceDataEast(x, y, z, blockData, lightData, b, zy, kOutward, kUnmirrored, Direction::South,
                 Direction::None);
    FaceDataWest(x, y, z, blockData, lightData, b, zy, kOutward, kUnmirrored, Direction::South,
                 Direction::None);
}

}  // namespace vm
