// Beds, doors, fence gates, signs, paintings, item frames, trapdoors and cocoa pods.
#include "meshing/chunklets/BlockMeshTable.h"

#include "blocks/BlockData.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/MeshUnits.h"

namespace vm {

namespace {

// Builds the furniture shapes of one cell from its facing, decor id and additional data. Most
// builders choose fixed boxes and hand them to Box, which either turns them with the cell's facing
// or leaves them as given; the bed, door and cocoa pod call the face builders directly because
// they need mirrored tiles or texture regions of their own. South is the reference facing, and a
// wall piece facing south sits at the high z edge of its cell. Cell bytes that name no side or
// state are handled explicitly, by a fallback shape or by drawing nothing.
constexpr Direction kFacingSouth = Direction::South, kNoFacing = Direction::None;

bool IsSide(Direction d) {
    // Relies on the enumeration listing the four sides no later than West; the modulo in
    // GetDoorOverlayDirection also needs them numbered 0 to 3.
    return static_cast<int>(d) <= static_cast<int>(Direction::West);
}
// The side `current` seen from a block that faces `face`; a cell whose bytes name no facing is seen
// unturned.
Direction Relative(Direction current, Direction face) {
    if (!IsSide(current) || !IsSide(face)) return current;
    return BlockData::GetDirection(current, face);
}

struct Box6 {
    float MinX, MaxX, MinY, MaxY, MinZ, MaxZ;
};

// Item frame boxes for each facing: back board, then the four bars.
constexpr Box6 kFrameSouth[] = {{3 * S16, 13 * S16, 3 * S16, 13 * S16, 31.0f / 32, 1},
                                {2 * S16, 14 * S16, 13 * S16, 14 * S16, 15 * S16, 1},
                                {2 * S16, 14 * S16, 2 * S16, 3 * S16, 15 * S16, 1},
                                {13 * S16, 14 * S16, 2 * S16, 14 * S16, 15 * S16, 1},
                                {2 * S16, 3 * S16, 2 * S16, 14 * S16, 15 * S16, 1}};
// The south boxes reflected in z; the east and west tables exchange the roles of x and z. Each
// table has to keep five entries, because BuildItemFrame loops over exactly five. The board is
// half as thick as the bars, so the bars stand out in front of it.
constexpr Box6 kFrameNorth[] = {{3 * S16, 13 * S16, 3 * S16, 13 * S16, 0, 1.0f / 32},
                                {2 * S16, 14 * S16, 13 * S16, 14 * S16, 0, S16},
                                {2 * S16, 14 * S16, 2 * S16, 3 * S16, 0, S16},
                                {13 * S16, 14 * S16, 2 * S16, 14 * S16, 0, S16},
                                {2 * S16, 3 * S16, 2 * S16, 14 * S16, 0, S16}};
constexpr Box6 kFrameEast[] = {{0, 1.0f / 32, 3 * S16, 13 * S16, 3 * S16, 13 * S16},
                               {0, S16, 13 * S16, 14 * S16, 2 * S16, 14 * S16},
                               {0, S16, 2 * S16, 3 * S16, 2 * S16, 14 * S16},
                               {0, S16, 2 * S16, 14 * S16, 13 * S16, 14 * S16},
                               {0, S16, 2 * S16, 14 * S16, 2 * S16, 3 * S16}};
constexpr Box6 kFrameWest[] = {{31.0f / 32, 1, 3 * S16, 13 * S16, 3 * S16, 13 * S16},
                               {15 * S16, 1, 13 * S16, 14 * S16, 2 * S16, 14 * S16},
                               {15 * S16, 1, 2 * S16, 3 * S16, 2 * S16, 14 * S16},
                               {15 * S16, 1, 2 * S16, 14 * S16, 13 * S16, 14 * S16},
                               {15 * S16, 1, 2 * S16, 14 * S16, 2 * S16, 3 * S16}};

// The pod's box is given for a cell facing south and is turned later. StemOffset is where the stem
// begins, measured along the axis that leads to the supporting side.
struct CocoaStage {
    Box6 Pod;
    float StemOffset;
};
// The pod's top is at 12 * S16 in every stage, the height at which BuildCocoa starts the stem. A
// stage with another top would leave a gap or an overlap there.
constexpr CocoaStage kCocoaStages[] = {
    {{6 * S16, 10 * S16, 6 * S16, 12 * S16, 11 * S16, 15 * S16}, 12 * S16},
    {{5.5f * S16, 10.5f * S16, 3 * S16, 12 * S16, 10 * S16, 15 * S16}, 11 * S16},
    {{5 * S16, 11 * S16, S16, 12 * S16, 9 * S16, 15 * S16}, 11 * S16},
};

}  // namespace

// Combines a slab, whose top is at 11 * S16 and underside at 6 * S16, with four side panels that
// run from the floor to the cell's height. It adds forty colours: eight for top and bottom, and
// eight for each side.
void MeshData::BuildBed(int x, int y, int z, BlockData cell, std::uint8_t light) {
    const Direction facing = IsSide(cell.FaceDirection()) ? cell.FaceDirection() : kFacingSouth;
    FaceDataUp(x, y, z, cell, light, MeshBorders::Box(0, 1, 0, 11 * S16, 0, 1), {}, kOutward, facing,
               kNoFacing);
    FaceDataDown(x, y, z, cell, light, MeshBorders::Box(0, 1, 6 * S16, 11 * S16, 0, 1), {}, kOutward, facing,
                 kNoFacing);
    for (Direction side : {Direction::North, Direction::South, Direction::East, Direction::West}) {
        // Takes the raw facing, not the South fallback used above. When the cell names no side,
        // Relative returns the side unchanged, and so the east panel is the mirrored one.
        const bool mirror = Relative(side, cell.FaceDirection()) == Direction::East;
        // The underside is raised while the panels reach the floor, so each panel is drawn with
        // both windings and can also be seen from within.
        for (bool inv : {false, true}) {
            switch (side) {
                case Direction::North:
                    FaceDataNorth(x, y, z, cell, light, {}, {}, inv, mirror, kFacingSouth, kNoFacing);
                    break;
                case Direction::South:
                    FaceDataSouth(x, y, z, cell, light, {}, {}, inv, mirror, kFacingSouth, kNoFacing);
                    break;
                case Direction::East:
                    FaceDataEast(x, y, z, cell, light, {}, {}, inv, mirror, kFacingSouth, kNoFacing);
                    break;
                default:
                    FaceDataWest(x, y, z, cell, light, {}, {}, inv, mirror, kFacingSouth, kNoFacing);
                    break;
            }
        }
    }
}

// Gives the opposite of the facing, moved on by a quarter turn when bit 4 of the decor id is set.
// Bit 2 chooses the sense of that turn.
Direction MeshData::GetDoorOverlayDirection(Direction faceDirection, std::uint8_t decorId) {
    const Direction i = BlockData::GetInverseDirection(faceDirection);
    // A value that isn't a side is returned before the modulo, which would otherwise turn it into
    // one.
    if ((decorId & 4) == 0 || !IsSide(i)) return i;
    // Clear bit 2 adds 5, a step forward modulo 4; set bit 2 adds 3, a step back without going
    // negative. From side 1, decor id 4 gives (1 + 5) % 4 = 2 and decor id 6 gives (1 + 3) % 4 =
    // 0.
    const int turn = 3 + ((decorId & 2) == 0 ? 2 : 0);
    return static_cast<Direction>((static_cast<int>(i) + turn) % 4);
}

// Expects a side already taken relative to the door's facing. On opposite faces u runs in opposite
// senses along the panel, so exactly one face of each pair is mirrored: west but not east, and
// north or south depending on bit 2. That puts the same texture column at the same edge on both
// faces.
bool MeshData::IsInverseDoorTile(Direction current, std::uint8_t decorId) {
    switch (current) {
        case Direction::West:
            return true;
        case Direction::North:
            return (decorId & 2) != 0;
        case Direction::South:
            return (decorId & 2) == 0;
        default:
            return false;
    }
}

void MeshData::BuildDoor(int x, int y, int z, BlockData cell, std::uint8_t light) {
    const Direction d = GetDoorOverlayDirection(cell.FaceDirection(), cell.DecorId());
    // Inverting again gives the direction the panel faces. The panel then sits at the opposite
    // edge of the cell, as a wall piece does: facing south puts it at z 13 * S16 to 1.
    const Direction t = BlockData::GetInverseDirection(d);
    MeshBorders box;
    switch (t) {
        case Direction::South:
            box = MeshBorders::Box(0, 1, 0, 1, 13 * S16, 1);
            break;
        case Direction::East:
            box = MeshBorders::Box(0, 3 * S16, 0, 1, 0, 1);
            break;
        case Direction::North:
            box = MeshBorders::Box(0, 1, 0, 1, 0, 3 * S16);
            break;
        case Direction::West:
            box = MeshBorders::Box(13 * S16, 1, 0, 1, 0, 1);
            break;
        default:
            box = MeshBorders::Default;
            break;
    }
    // A door whose bytes name no side still shows as a whole-cell panel, drawn unturned.
    const Direction tile = IsSide(t) ? t : kFacingSouth;
    // The regions follow the panel's bounds, so its narrow edges show a strip 3 * S16 wide and not
    // a squeezed whole tile.
    const UvBorders topUv = UvBorders::User(box.MinX, box.MinZ, box.MaxX, box.MaxZ);
    const UvBorders nsUv = UvBorders::User(box.MinX, 0, box.MaxX, 1);
    const UvBorders ewUv = UvBorders::User(box.MinZ, 0, box.MaxZ, 1);
    const auto mirror = [&](Direction side) {
        // Uses the cell's own facing even when the panel has swung, so a given face of the cell
        // keeps its mirroring whatever bit 4 says.
        return IsInverseDoorTile(Relative(side, cell.FaceDirection()), cell.DecorId());
    };
    FaceDataUp(x, y, z, cell, light, box, topUv, kOutward, tile, kNoFacing);
    FaceDataDown(x, y, z, cell, light, box, topUv, kOutward, tile, kNoFacing);
    // The last argument selects the tile by the panel's direction. It is always a side here, so
    // AddFaceUVs doesn't fall back to the cell's facing.
    FaceDataNorth(x, y, z, cell, light, box, nsUv, kOutward, mirror(Direction::North), kFacingSouth, tile);
    FaceDataSouth(x, y, z, cell, light, box, nsUv, kOutward, mirror(Direction::South), kFacingSouth, tile);
    FaceDataEast(x, y, z, cell, light, box, ewUv, kOutward, mirror(Direction::East), kFacingSouth, tile);
    FaceDataWest(x, y, z, cell, light, box, ewUv, kOutward, mirror(Direction::West), kFacingSouth, tile);
}

// Additional data 0 draws one closed gate and 1 draws two open wings; any other value draws
// nothing. The cell's width is the thickness of the parts, along z when closed and along x when
// open.
void MeshData::BuildFenceGate(int x, int y, int z, BlockData cell, std::uint8_t light) {
    const float w = cell.Width();
    if (cell.AdditionalData() == 0) {
        // Centres the closed gate in the cell: a width of 0.125 gives z 0.4375 to 0.5625.
        const float z0 = 0.5f - w / 2, z1 = 0.5f + w / 2;
        // Each row is low x, high x, low y, high y: two end posts, a lower and an upper rail, and
        // the middle piece that fills the gap between the rails.
        const float pieces[][4] = {{0, 2 * S16, 4 * S16, 15 * S16},
                                   {14 * S16, 1, 4 * S16, 15 * S16},
                                   {2 * S16, 14 * S16, 5 * S16, 8 * S16},
                                   {2 * S16, 14 * S16, 11 * S16, 14 * S16},
                                   {6 * S16, 10 * S16, 8 * S16, 11 * S16}};
        for (const auto& p : pieces)
            Box(x, y, z, cell, light, p[0], p[1], p[2], p[3], z0, z1, BoxTurn::WithFacing, BoxTile::Cut);
    } else if (cell.AdditionalData() == 1) {
        // Both wings swung to the north.
        for (const float x0 : {0.0f, 1 - w}) {
            const float x1 = x0 + w;
            Box(x, y, z, cell, light, x0, x1, 4 * S16, 15 * S16, 8 * S16, 10 * S16, BoxTurn::WithFacing,
                BoxTile::Cut);
            Box(x, y, z, cell, light, x0, x1, 5 * S16, 14 * S16, 14 * S16, 1, BoxTurn::WithFacing,
                BoxTile::Cut);
            Box(x, y, z, cell, light, x0, x1, 5 * S16, 8 * S16, 10 * S16, 14 * S16, BoxTurn::WithFacing,
                BoxTile::Cut);
            Box(x, y, z, cell, light, x0, x1, 11 * S16, 14 * S16, 10 * S16, 14 * S16, BoxTurn::WithFacing,
                BoxTile::Cut);
        }
    }
}

void MeshData::BuildSign(int x, int y, int z, BlockData cell, std::uint8_t light, bool isWall) {
    // A sign takes its direction from the additional data, not from FaceDirection. The boxes below
    // are already placed for that direction, so they are Fixed; turning them with the facing as
    // well would move them again.
    const Direction d = GetDirectionFromData(cell.AdditionalData());
    if (isWall) {
        switch (d) {
            case Direction::South:
                Box(x, y, z, cell, light, 0, 1, 0.3f, 0.9f, 0.9f, 1, BoxTurn::Fixed, BoxTile::Cut);
                break;
            case Direction::East:
                Box(x, y, z, cell, light, 0, 0.1f, 0.3f, 0.9f, 0, 1, BoxTurn::Fixed, BoxTile::Cut);
                break;
            case Direction::North:
                Box(x, y, z, cell, light, 0, 1, 0.3f, 0.9f, 0, 0.1f, BoxTurn::Fixed, BoxTile::Cut);
                break;
            // West, together with any direction not named above, so a wall sign is always drawn.
            default:
                Box(x, y, z, cell, light, 0.9f, 1, 0.3f, 0.9f, 0, 1, BoxTurn::Fixed, BoxTile::Cut);
                break;
        }
        return;
    }
    // The standing board spans x when it looks north or south and z otherwise. It starts at 0.4,
    // exactly where the post below it ends.
    if (d == Direction::South || d == Direction::North) {
        Box(x, y, z, cell, light, 0, 1, 0.4f, 1, 0.45f, 0.55f, BoxTurn::Fixed, BoxTile::Cut);
    } else {
        Box(x, y, z, cell, light, 0.45f, 0.55f, 0.4f, 1, 0, 1, BoxTurn::Fixed, BoxTile::Cut);
    }
    Box(x, y, z, cell, light, 0.45f, 0.55f, 0, 0.4f, 0.45f, 0.55f, BoxTurn::Fixed, BoxTile::Cut);
}

void MeshData::BuildPaining(int x, int y, int z, BlockData cell, std::uint8_t light) {
    // Each box is 0.1 thick and lies against the edge opposite the facing. A cell whose facing is
    // no side draws nothing, colours included.
    switch (cell.FaceDirection()) {
        case Direction::South:
            Box(x, y, z, cell, light, 0, 1, 0, 1, 0.9f, 1, BoxTurn::Fixed, BoxTile::Cut);
            break;
        case Direction::North:
            Box(x, y, z, cell, light, 0, 1, 0, 1, 0, 0.1f, BoxTurn::Fixed, BoxTile::Cut);
            break;
        case Direction::East:
            Box(x, y, z, cell, light, 0, 0.1f, 0, 1, 0, 1, BoxTurn::Fixed, BoxTile::Cut);
            break;
        case Direction::West:
            Box(x, y, z, cell, light, 0.9f, 1, 0, 1, 0, 1, BoxTurn::Fixed, BoxTile::Cut);
            break;
        default:
            break;
    }
}

void MeshData::BuildItemFrame(int x, int y, int z, BlockData cell, std::uint8_t light) {
    const Box6* boxes = nullptr;
    switch (cell.FaceDirection()) {
        case Direction::South:
            boxes = kFrameSouth;
            break;
        case Direction::North:
            boxes = kFrameNorth;
            break;
        case Direction::East:
            boxes = kFrameEast;
            break;
        case Direction::West:
            boxes = kFrameWest;
            break;
        default:
            // Leaves before any light or geometry is added, so light-only and full passes still
            // agree.
            return;
    }
    for (int i = 0; i < 5; ++i) {
        const Box6& b = boxes[i];
        Box(x, y, z, cell, light, b.MinX, b.MaxX, b.MinY, b.MaxY, b.MinZ, b.MaxZ, BoxTurn::Fixed,
            BoxTile::Cut);
    }
}

// Additional data 0 is a slab under the cell's ceiling, 2 a slab on its floor, and 1 and 3 both
// give the same upright panel. With a height of 0.1875 the upper slab spans y 0.8125 to 1.
void MeshData::BuildTrapdoor(int x, int y, int z, BlockData cell, std::uint8_t light) {
    const float h = cell.Height(), w = cell.Width();
    switch (cell.AdditionalData()) {
        case 0:
            Box(x, y, z, cell, light, 0, 1, 1 - h, 1, 0, 1, BoxTurn::WithFacing, BoxTile::Whole);
            break;
        case 2:
            Box(x, y, z, cell, light, 0, 1, 0, h, 0, 1, BoxTurn::WithFacing, BoxTile::Whole);
            break;
        case 1:
        case 3:
            Box(x, y, z, cell, light, 0, 1, 0, 1, 1 - w, 1, BoxTurn::WithFacing, BoxTile::Whole);
            break;
        default:
            break;
    }
}

// Draws the pod as a textured box, then a flat stem from the pod's top up to the cell's ceiling at
// the supporting side.
void MeshData::BuildCocoa(int x, int y, int z, BlockData cell, std::uint8_t light) {
    const Direction facing = cell.FaceDirection();
    // Guards the table of three stages. A larger decor id is drawn as a whole-cell box, with a
    // stem that spans the full cell.
    const bool stage = cell.DecorId() < 3;
    const Box6 pod = stage ? kCocoaStages[cell.DecorId()].Pod : Box6{0, 1, 0, 1, 0, 1};
    const float c = stage ? kCocoaStages[cell.DecorId()].StemOffset : 0.0f;
    const MeshBorders box = RotateMeshBorders(
        MeshBorders::Box(pod.MinX, pod.MaxX, pod.MinY, pod.MaxY, pod.MinZ, pod.MaxZ), facing);
    // Taken from the unturned pod, so its texture is the same for each facing. All four sides show
    // this one region, whatever their own width.
    const UvBorders r = UvBorders::User(pod.MinZ, pod.MinY, pod.MaxZ, pod.MaxY);
    UvBorders flat = r;
    // AddFaceUVs exchanges the two axes on a flat face with a South tile. Switching them here
    // first cancels that, so top and bottom show the same region as the sides.
    flat.SwitchXY();
    FaceDataUp(x, y, z, cell, light, box, flat, kOutward, kFacingSouth, kNoFacing);
    FaceDataDown(x, y, z, cell, light, box, flat, kOutward, kFacingSouth, kNoFacing);
    FaceDataNorth(x, y, z, cell, light, box, r, kOutward, kUnmirrored, kFacingSouth, kNoFacing);
    FaceDataSouth(x, y, z, cell, light, box, r, kOutward, kUnmirrored, kFacingSouth, kNoFacing);
    FaceDataEast(x, y, z, cell, light, box, r, kOutward, kUnmirrored, kFacingSouth, kNoFacing);
    FaceDataWest(x, y, z, cell, light, box, r, kOutward, kUnmirrored, kFacingSouth, kNoFacing);
    // A pod that hangs on no side has no stem, and so no stem colours either.
    if (!IsSide(facing)) return;
    AddLight(Direction::None, light, {x, y, z}, 4);
    if (OnlyLight) return;
    float lo = c, hi = 1;
    // The stem ends at the cell's edge on the supporting side: high x or z for west and south, low
    // for east and north. For the first stage, with offset 0.75, that is 0.75 to 1 or 0 to 0.25.
    if (facing == Direction::East || facing == Direction::North) lo = 0, hi = 1 - c;
    const float yl = static_cast<float>(LocalY(y));
    const float fx = static_cast<float>(x), fz = static_cast<float>(z);
    const float bottom = yl - 0.5f + 12 * S16, top = yl + 0.5f;
    bool mirror;
    if (facing == Direction::West || facing == Direction::East) {
        // The stem is a single quad in the middle of the cell, in the plane that runs towards the
        // supporting side.
        AddVertex({fx - 0.5f + lo, bottom, fz});
        AddVertex({fx - 0.5f + lo, top, fz});
        AddVertex({fx - 0.5f + hi, top, fz});
        AddVertex({fx - 0.5f + hi, bottom, fz});
        // Mirrored where the stem ends at the high edge. In both cases u = 1 then falls on the
        // supporting edge and u = c on the end nearest the pod.
        mirror = facing == Direction::West;
    } else {
        AddVertex({fx, bottom, fz - 0.5f + lo});
        AddVertex({fx, top, fz - 0.5f + lo});
        AddVertex({fx, top, fz - 0.5f + hi});
        AddVertex({fx, bottom, fz - 0.5f + hi});
        mirror = facing == Direction::South;
    }
    const int subMesh = GetSubmeshId(cell, Direction::None);
    // Both windings use the same four vertices, so the stem is visible from either side with one
    // set of colours and one set of coordinates.
    AddQuadTriangles(false, subMesh);
    AddQuadTriangles(true, subMesh);
    AddFaceUVs(Direction::South, ExtendedDirection::South, cell, UvBorders::User(c, 12 * S16, 1, 1), mirror,
               Direction::None);
}

}  // namespace vm
