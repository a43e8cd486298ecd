/*
 * Checks the geometry MeshData produces for quads, cube faces, block shapes, own models and
 * liquids, comparing positions, indices, texture coordinates, colours and submesh numbers with
 * fixed values. Shape tests mostly go through NonCube, which returns a fresh mesh, then measure it
 * with BoundsOf and ExpectBox or count vertices, four to a face. A cell is centred on whole
 * coordinates and reaches half a unit to either side; one at y 16 comes out centred on 0. North is
 * positive z and east is positive x. Where several faces share a mesh, call order matters, because
 * expectations index vertices by position.
 */
#include "meshing/buffers/MeshData.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "blocks/BlockSet.h"
#include "meshing/MeshTestBlocks.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "meshing/chunklets/LiquidNeighbors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/common.hpp>
#include <stdexcept>

namespace vm {
namespace {

// Tolerance for positions. Texture coordinates are compared within 1e-6 instead, because their
// inset is itself 0.0001 and would vanish in this one.
constexpr float kEps = 1e-4f;

// Starts inside out, so the first vertex replaces both corners. With no vertices it stays that
// way, and ExpectBox then fails rather than passing on an empty mesh.
struct Bounds {
    glm::vec3 Min{1e9f}, Max{-1e9f};
};

// Measures `count` vertices from `first`, so (24, 24) covers vertices 24 to 47, the second box of
// a shape. Comparing i - first with count, instead of i with first + count, keeps the default
// SIZE_MAX from overflowing.
Bounds BoundsOf(const MeshData& m, std::size_t first = 0, std::size_t count = SIZE_MAX) {
    Bounds b;
    const auto& v = m.Vertices();
    for (std::size_t i = first; i < v.size() && i - first < count; ++i) {
        b.Min = glm::min(b.Min, v[i]);
        b.Max = glm::max(b.Max, v[i]);
    }
    return b;
}

void ExpectBox(const Bounds& b, glm::vec3 min, glm::vec3 max, const char* what) {
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(b.Min[a], min[a], kEps) << what << " axis " << a;
        EXPECT_NEAR(b.Max[a], max[a], kEps) << what << " axis " << a;
    }
}

// Each face adds four vertices; builders that write colours must write exactly as many.
void ExpectConsistent(const MeshData& m) {
    EXPECT_EQ(m.Colors().size(), m.VertexCount());
    EXPECT_EQ(m.Uv().size(), m.VertexCount());
}

// Meshes one cell under full sky light with the same block above it and on its four sides. The
// block below is separate because fire depends on it. Tests that need one particular side call
// NonCubeData themselves.
MeshData NonCube(BlockData cell, int x = 0, int y = 16, int z = 0, BlockData around = BlockDatas::AirBlock,
                 BlockData below = BlockDatas::AirBlock) {
    MeshData m;
    m.NonCubeData(x, y, z, cell, 0xF0, around, below, around, around, around, around);
    return m;
}

// The swapped form cuts the quad along corners 1-3 instead of 0-2, and the inverted form reverses
// the winding of both triangles: 1,2,3 and 1,3,0 become 1,3,2 and 1,0,3.
TEST(MeshQuads, TrianglesFollowTheWindingAndDiagonalAsked) {
    const struct {
        bool swapped, inverted;
        std::vector<std::uint32_t> indices;
    } cases[] = {{false, false, {0, 1, 2, 0, 2, 3}},
                 {false, true, {0, 2, 1, 0, 3, 2}},
                 {true, false, {1, 2, 3, 1, 3, 0}},
                 {true, true, {1, 3, 2, 1, 0, 3}}};
    for (const auto& c : cases) {
        MeshData m;
        for (int i = 0; i < 4; ++i) m.AddVertex({});
        c.swapped ? m.AddQuadTrianglesSwaped(c.inverted, 0) : m.AddQuadTriangles(c.inverted, 0);
        EXPECT_EQ(m.Triangles(0), c.indices);
    }
}

// The submesh depends on the face as well as the block: still water gives 1 on top but 2 on its
// side, and lava gives 5 on top but 6 underneath. The blueprint flag outranks the kind, so ghost
// stone goes to 8, not 0.
TEST(MeshSubMeshes, FacesGoToTheMaterialOfTheirKindAndFlow) {
    MeshData m;
    BlockData ghost{ItemId::Stone, 0};
    ghost.SetIsBlueprint(true);
    const BlockData flowingNorth{ItemId::Flowing_Water, 0, Direction::South, 4};
    const struct {
        BlockData cell;
        Direction face;
        int subMesh;
    } cases[] = {
        {ghost, Direction::Up, 8},
        {BlockDatas::WaterBlock, Direction::Up, 1},
        {flowingNorth, Direction::Up, 2},
        {BlockDatas::WaterBlock, Direction::East, 2},
        {BlockDatas::LavaBlock, Direction::Up, 5},
        {BlockDatas::LavaBlock, Direction::Down, 6},
        {BlockDatas::FireBlock, Direction::North, 3},
        {BlockData(ItemId::Leaves, 0), Direction::Up, 7},
        {BlockData(ItemId::Stone, 0), Direction::Up, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.GetSubmeshId(c.cell, c.face), c.subMesh) << static_cast<int>(c.cell.InnerItemId());
}

// Turning the box East maps its depth onto x as 1 - z, so z 0.5..1 becomes x 0..0.5. Turning it Up
// takes the half depth off the z axis, which then spans the whole cell.
TEST(MeshBoxes, RotationAndConnectionBitsFollowTheFacing) {
    const MeshBorders back = MeshBorders::Box(0, 1, 0, 1, 0.5f, 1);
    const MeshBorders east = MeshData::RotateMeshBorders(back, Direction::East);
    EXPECT_FLOAT_EQ(east.MinX, 0);
    EXPECT_FLOAT_EQ(east.MaxX, 0.5f);
    EXPECT_FLOAT_EQ(east.MinZ, 0);
    EXPECT_FLOAT_EQ(east.MaxZ, 1);
    const MeshBorders up = MeshData::RotateMeshBorders(back, Direction::Up);
    EXPECT_FLOAT_EQ(up.MinZ, 0);
    EXPECT_FLOAT_EQ(up.MaxZ, 1);
    EXPECT_EQ(MeshData::GetDirectionFromData(0), Direction::South);
    // With the bits of the pane test (1 west, 2 north, 4 east, 8 south), 12 is east and south and
    // gives East, 10 is north and south and gives North, and 9 is west and south and gives South.
    EXPECT_EQ(MeshData::GetDirectionFromData(12), Direction::East);
    EXPECT_EQ(MeshData::GetDirectionFromData(10), Direction::North);
    EXPECT_EQ(MeshData::GetDirectionFromData(9), Direction::South);
    EXPECT_EQ(MeshData::GetDirectionFromData(1), Direction::West);
    // A flow byte from a damaged cell draws the surface unturned instead of failing.
    EXPECT_EQ(MeshData::WaterDirectionToDirection(0), ExtendedDirection::South);
    EXPECT_EQ(MeshData::WaterDirectionToDirection(5), ExtendedDirection::South);
    EXPECT_EQ(MeshData::WaterDirectionToDirection(6), ExtendedDirection::NE);
    // The box has its bottom at 0.5 above its top at 0.2, so the top is taken from the cell's data
    // instead: 3 gives (3 + 1) / 16 = 0.25, just as 7 gives a half-high top in the fire test
    // below.
    const MeshBorders inverted = MeshBorders::InitMeshBorders(MeshBorders::Box(0, 1, 0.5f, 0.2f, 0, 1),
                                                              BlockData(ItemId::Stone, 0, std::uint8_t{3}));
    EXPECT_FLOAT_EQ(inverted.MaxY, 0.25f);
    const MeshBorders unset = MeshBorders::InitMeshBorders({}, BlockData(ItemId::Stone, 0, std::uint8_t{3}));
    EXPECT_TRUE(unset.Inited);
    EXPECT_FLOAT_EQ(unset.MinY, 0);
    EXPECT_FLOAT_EQ(unset.MaxY, 0.25f);
    EXPECT_FLOAT_EQ(unset.MaxX, 1);
}

// The id is 163, which still fits the byte the test table's lookup casts to. An unmirrored face
// starts at the tile's right edge and low v, so vertex 0 has u (3 + 1) / 32 less the inset, and
// vertex 2 is the opposite corner.
TEST(MeshCubeFaces, TileCornersAreInsetAndTurnWithTheTile) {
    MeshData m;
    m.Blocks = &testing::TestBlocks();
    const BlockData cell{static_cast<ItemId>(5 * 32 + 3), 0};  // shows tile (3, 5) in the test table
    m.FaceDataSouth(0, 0, 0, cell, 0, {}, {}, false, false, Direction::South, Direction::None);
    m.FaceDataSouth(0, 0, 0, cell, 0, {}, {}, false, true, Direction::South, Direction::None);
    m.FaceDataSouth(0, 0, 0, cell, 0, {}, {}, false, false, Direction::East, Direction::None);
    // A reference, so it also sees the face added further down. Each face appends four entries:
    // the mirrored one starts at 4, the turned one at 8 and the last at 12.
    const auto& uv = m.Uv();
    EXPECT_NEAR(uv[0].x, 4.0f / 32 - 0.0001f, 1e-6f);
    EXPECT_NEAR(uv[0].y, 5.0f / 32 + 0.0001f, 1e-6f);
    EXPECT_NEAR(uv[2].x, 3.0f / 32 + 0.0001f, 1e-6f);
    EXPECT_NEAR(uv[2].y, 6.0f / 32 - 0.0001f, 1e-6f);
    EXPECT_NEAR(uv[4].x, 3.0f / 32 + 0.0001f, 1e-6f);  // mirrored
    EXPECT_NEAR(uv[4].y, 5.0f / 32 + 0.0001f, 1e-6f);
    EXPECT_EQ(uv[8], uv[1]);  // turned East: vertex 0 takes corner 1
    // A turn that is no side of the tile draws it unturned and the face stays whole.
    m.FaceDataSouth(0, 0, 0, cell, 0, {}, {}, false, false, Direction::Up, Direction::None);
    ASSERT_EQ(uv.size(), 16u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uv[12 + i], uv[i]);
    // Without a neighbourhood a face gets its plain shade: south 220.
    EXPECT_EQ(m.Colors()[0], (MeshColor{0, 0, 220, 255}));
}

// Each constructor rejects the scale types that need other arguments: a centre for Sliced, two
// corners for UserScale. A region given by corners keeps -1 as its centre.
TEST(MeshCubeFaces, TileRegionsComeFromTheirOwnConstructorAndSlicedOnesFitTheFace) {
    for (ScaleType wrong : {ScaleType::Sliced, ScaleType::UserScale})
        EXPECT_THROW(UvBorders{wrong}, std::invalid_argument);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_THROW((UvBorders{ScaleType::Simple, glm::vec2(0.5f)}), std::invalid_argument);
    EXPECT_THROW((UvBorders{ScaleType::Sliced, glm::vec2(0), glm::vec2(1)}), std::invalid_argument);
    const UvBorders user{ScaleType::UserScale, glm::vec2(0.25f, 0.5f), glm::vec2(0.75f, 1)};
    EXPECT_TRUE(user.Inited);
    EXPECT_FLOAT_EQ(user.CenterX, -1);

    // A sliced region centred on the tile, on a face half a cell wide, shows the middle half of it.
    MeshData m;
    m.Blocks = &testing::TestBlocks();
    const BlockData cell{static_cast<ItemId>(5 * 32 + 3), 0};
    // The region takes its size from the face. Around centre 0.5, a width of 0.5 gives u
    // 0.25..0.75 of the tile, while the full height gives v 0..1.
    m.FaceDataSouth(0, 0, 0, cell, 0, MeshBorders::Box(0.25f, 0.75f, 0, 1, 0, 1),
                    UvBorders{ScaleType::Sliced, glm::vec2(0.5f)}, false, false, Direction::South,
                    Direction::None);
    EXPECT_NEAR(m.Uv()[0].x, (3 + 0.75f) / 32 - 0.0001f, 1e-6f);
    EXPECT_NEAR(m.Uv()[2].x, (3 + 0.25f) / 32 + 0.0001f, 1e-6f);
    EXPECT_NEAR(m.Uv()[0].y, 5.0f / 32 + 0.0001f, 1e-6f);
    EXPECT_NEAR(m.Uv()[2].y, 6.0f / 32 - 0.0001f, 1e-6f);
}

// Three faces go into one mesh, so the tops start at vertices 4 and 8. Fire's top lies 0.05 under
// the cell's, and data 7 lowers stone to half height, which is y 0 for a cell centred on 0.
TEST(MeshCubeFaces, NorthFaceOfAFullCubeAndTheLoweredTopOfFire) {
    MeshData m;
    m.FaceDataNorth(0, 16, 0, BlockData(ItemId::Stone, 0), 0, {}, {}, false, false, Direction::South,
                    Direction::None);
    const std::vector<glm::vec3> north = {
        {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    EXPECT_EQ(m.Vertices(), north);
    m.FaceDataUp(0, 16, 0, BlockDatas::FireBlock, 0, {}, {}, false, Direction::South, Direction::None);
    EXPECT_NEAR(m.Vertices()[4].y, 0.45f, kEps);
    m.FaceDataUp(0, 16, 0, BlockData(ItemId::Stone, 0, std::uint8_t{7}), 0, {}, {}, false, Direction::South,
                 Direction::None);
    EXPECT_NEAR(m.Vertices()[8].y, 0.0f, kEps);
}

// A box is 24 vertices, so stairs are two boxes, the tall half written before the step. The step
// lies on the side the stairs face: negative z for South, negative x for West.
TEST(MeshShapes, BoxShapesSpanTheirParts) {
    {
        const MeshData stairs = NonCube(BlockData(ItemId::Oak_Wood_Stairs, 0, Direction::South));
        ASSERT_EQ(stairs.VertexCount(), 48u);
        ExpectBox(BoundsOf(stairs, 0, 24), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.5f}, "tall half");
        ExpectBox(BoundsOf(stairs, 24, 24), {-0.5f, -0.5f, -0.5f}, {0.5f, 0, 0}, "step");
        const MeshData west = NonCube(BlockData(ItemId::Oak_Wood_Stairs, 0, Direction::West));
        ExpectBox(BoundsOf(west, 24, 24), {-0.5f, -0.5f, -0.5f}, {0, 0, 0.5f}, "step facing west");
    }
    ExpectBox(BoundsOf(NonCube(
                  BlockData(ItemId::Stone_Slab, 0, std::uint8_t{7}, std::uint8_t{15}, Direction::East))),
              {-0.5f, -0.5f, -0.5f}, {0.5f, 0, 0.5f}, "slab");
    // A cake loses 2/16 from its far x side per slice: data 3 leaves 15 - 3 * 2 = 9 sixteenths.
    // The reduction stops at 3/16, so data 200 cannot turn the box inside out.
    ExpectBox(BoundsOf(NonCube(BlockData(ItemId::Cake_Block, 3))),
              {-0.5f + 1.0f / 16, -0.5f, -0.5f + 1.0f / 16},
              {-0.5f + 9.0f / 16, -0.5f + 10.0f / 16, -0.5f + 15.0f / 16}, "cake");
    // The last slice of a cake, and a byte beyond it, keep the one-slice cake.
    ExpectBox(BoundsOf(NonCube(BlockData(ItemId::Cake_Block, 200))),
              {-0.5f + 1.0f / 16, -0.5f, -0.5f + 1.0f / 16},
              {-0.5f + 3.0f / 16, -0.5f + 10.0f / 16, -0.5f + 15.0f / 16}, "cake");
    const MeshData cage = NonCube(BlockDatas::SpawnerBlock);
    EXPECT_EQ(cage.VertexCount(), 48u);
    EXPECT_EQ(cage.IndexCount(), 72u);
}

// A torch is 2/16 thick. Standing, it rises 10/16 from the floor; on a wall its foot is lifted and
// touches the side named by its direction.
TEST(MeshShapes, TorchesStandInTheMiddleOrLeanOnTheirWall) {
    const BlockData standing{ItemId::Torch, 0, std::uint8_t{1}, Direction::None};
    const MeshData s = NonCube(standing);
    ASSERT_EQ(s.VertexCount(), 24u);
    ExpectBox(BoundsOf(s), {-0.0625f, -0.5f, -0.0625f}, {0.0625f, 0.125f, 0.0625f}, "standing torch");
    const BlockData north{ItemId::Torch, 1, std::uint8_t{1}, Direction::North};
    const MeshData n = NonCube(north);
    ASSERT_EQ(n.VertexCount(), 24u);
    // These start beyond any position in the cell, so if no vertex lies at the foot's height both
    // expectations fail.
    float footMin = 1, footMax = -1;
    for (const glm::vec3& v : n.Vertices()) {
        if (std::abs(v.y + 0.2525f) > kEps) continue;
        footMin = std::min(footMin, v.z);
        footMax = std::max(footMax, v.z);
    }
    EXPECT_NEAR(footMin, 0.375f, kEps);  // the foot rests against the north face
    EXPECT_NEAR(footMax, 0.5f, kEps);
    const Bounds w = BoundsOf(NonCube(BlockData(ItemId::Torch, 1, std::uint8_t{1}, Direction::West)));
    EXPECT_NEAR(w.Min.x, -0.5f, kEps);
}

// Fire over stone draws 18 quads. Without a floor it needs a neighbour that feeds it, and with air
// all round it draws nothing.
TEST(MeshShapes, FireBurnsOnTheFloorAndUpTheSidesThatBurn) {
    const BlockData stone{ItemId::Stone, 0}, wood{ItemId::Wood, 0};
    const MeshData onStone = NonCube(BlockDatas::FireBlock, 0, 16, 0, BlockDatas::AirBlock, stone);
    EXPECT_EQ(onStone.VertexCount(), 72u);
    ExpectConsistent(onStone);
    MeshData overAir;
    // The neighbours are passed as above, below, then the four sides. Wood takes the fifth place,
    // the east side, so the flames must stay at positive x.
    overAir.NonCubeData(0, 16, 0, BlockDatas::FireBlock, 0xF0, BlockDatas::AirBlock, BlockDatas::AirBlock,
                        BlockDatas::AirBlock, BlockDatas::AirBlock, wood, BlockDatas::AirBlock);
    EXPECT_EQ(overAir.VertexCount(), 16u);
    EXPECT_GT(BoundsOf(overAir).Min.x, 0);
    MeshData ceiling;
    ceiling.NonCubeData(0, 16, 0, BlockDatas::FireBlock, 0xF0, stone, BlockDatas::AirBlock,
                        BlockDatas::FireBlock, BlockDatas::AirBlock, BlockDatas::AirBlock,
                        BlockDatas::AirBlock);
    EXPECT_EQ(ceiling.VertexCount(), 16u);
    EXPECT_TRUE(NonCube(BlockDatas::FireBlock).IsEmpty());
}

// Faces come in sixes, one box each. A fence joined on four sides is a post and two rails per
// side, 1 + 4 * 2 = 9 boxes or 54 faces; a wall with one arm is two boxes.
TEST(MeshShapes, FencesWallsAndPanesFollowTheirConnectionBits) {
    const auto faces = [](ItemId id, std::uint8_t bits) {
        return NonCube(BlockData(id, 0, Direction::South, bits)).VertexCount() / 4;
    };
    EXPECT_EQ(faces(ItemId::Oak_Fence, 15), 54u);
    EXPECT_EQ(faces(ItemId::Cobblestone_Wall, 4), 12u);
    EXPECT_EQ(faces(ItemId::Glass_Pane, 0), 12u);  // a plus sign of two full panes
    EXPECT_EQ(faces(ItemId::Glass_Pane, 15), 12u);
    EXPECT_EQ(faces(ItemId::Glass_Pane, 5), 6u);   // east and west: one pane
    // East and west merge into one full pane, and the north arm adds a second box. A lone bit
    // gives half a pane, from the middle of the cell to that side.
    EXPECT_EQ(faces(ItemId::Glass_Pane, 7), 12u);  // and the north arm
    const Bounds east =
        BoundsOf(NonCube(BlockData(ItemId::Glass_Pane, 0, Direction::South, std::uint8_t{4})));
    EXPECT_NEAR(east.Min.x, 0, kEps);
    EXPECT_NEAR(east.Max.x, 0.5f, kEps);
}

// Door and trapdoor are 3/16 thick. A closed door facing South stands against the north side, z
// 0.5 - 3/16 = 0.3125, and data 4 swings it to the west side.
TEST(MeshShapes, FurnitureTakesItsPlaceInTheCell) {
    const Bounds door = BoundsOf(NonCube(BlockData(ItemId::Wooden_door, 0, Direction::South)));
    EXPECT_NEAR(door.Min.z, 0.3125f, kEps);
    const Bounds openLeft = BoundsOf(NonCube(BlockData(ItemId::Wooden_door, 4, Direction::South)));
    EXPECT_NEAR(openLeft.Max.x, -0.5f + 3.0f / 16, kEps);
    // The overlay of a closed door lies opposite its facing. Opened with 4 it moves to a
    // neighbouring side, and adding 2 gives the side across from that.
    EXPECT_EQ(MeshData::GetDoorOverlayDirection(Direction::East, 0), Direction::West);
    EXPECT_EQ(MeshData::GetDoorOverlayDirection(Direction::East, 4), Direction::South);
    EXPECT_EQ(MeshData::GetDoorOverlayDirection(Direction::East, 6), Direction::North);
    const MeshData bed = NonCube(BlockData(ItemId::Bed, 0));
    EXPECT_EQ(bed.VertexCount(), 40u);
    const Bounds trap =
        BoundsOf(NonCube(BlockData(ItemId::Wooden_Trapdoor, 0, std::uint8_t{2}, std::uint8_t{0})));
    EXPECT_NEAR(trap.Min.y, 0.5f - 3.0f / 16, kEps);
    const Bounds frame = BoundsOf(NonCube(BlockData(ItemId::Item_Frame, 0, Direction::East)));
    EXPECT_NEAR(frame.Min.x, -0.5f, kEps);
    EXPECT_NEAR(frame.Max.x, -0.5f + 1.0f / 16, kEps);
}

// A light-only pass writes colours without vertices, so it must produce exactly as many as the
// full pass did. Otherwise colours would no longer line up with the vertices, which is why a shape
// that draws nothing must add no colours either.
TEST(MeshShapes, ThinShapesFacingNoSideAddNeitherColoursNorVertices) {
    const BlockData ladder{ItemId::Ladder, 0, std::uint8_t{2}, Direction::Up};
    const BlockData lily{ItemId::Lily_Pad, 0, Direction::Down};
    const BlockData cocoa{ItemId::Cocoa, 0, Direction::Default};
    for (BlockData cell : {ladder, lily, cocoa}) {
        const MeshData m = NonCube(cell);
        ExpectConsistent(m);
        MeshData colours;
        colours.OnlyLight = true;
        colours.NonCubeData(0, 16, 0, cell, 0xF0, {}, {}, {}, {}, {}, {});
        EXPECT_EQ(colours.Colors().size(), m.VertexCount());
    }
    EXPECT_TRUE(NonCube(ladder).IsEmpty());
    const Bounds ok = BoundsOf(NonCube(BlockData(ItemId::Ladder, 0, std::uint8_t{2}, Direction::North)));
    // The ladder hangs 0.01 in front of the north side at 0.5.
    EXPECT_NEAR(ok.Min.z, 0.49f, kEps);
}

// The model is moved by the cell's position, so its first vertex (-0.5, 0, 0) lands at (2.5, 5,
// 7), and its indices are raised by the vertices already present: 0, 1, 2 become 1, 2, 3.
TEST(MeshShapes, AKindsOwnModelSitsAtTheCellLitFlatAndAKindWithoutOneDrawsNothing) {
    Block kind("ModelKind", BlockProperties().NotCube());
    kind.Vertices = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
    kind.Triangles = {0, 1, 2};
    kind.Uv = {{0, 0}, {1, 0}, {0.5f, 1}};
    const BlockData cell{ItemId::Stone, 0};
    MeshData m;
    m.Blocks = &testing::TestBlocks();
    m.AddVertex({0, 0, 0});  // what the chunklet already holds: the model's indices start after it
    m.BuildOwnModel(3, 5, 7, cell, 0xF0, kind);
    ASSERT_EQ(m.VertexCount(), 4u);
    EXPECT_EQ(m.Vertices()[1], glm::vec3(2.5f, 5, 7));
    EXPECT_EQ(m.Vertices()[3], glm::vec3(3, 5.5f, 7));
    EXPECT_EQ(m.Triangles(0), (std::vector<std::uint32_t>{1, 2, 3}));
    // AddVertex above wrote a position alone, so texture coordinates and colours count just the
    // model's three vertices, not four.
    EXPECT_EQ(m.Uv(), kind.Uv);
    EXPECT_EQ(m.Colors().size(), 3u);

    MeshData colours;
    colours.Blocks = &testing::TestBlocks();
    colours.OnlyLight = true;
    colours.BuildOwnModel(3, 5, 7, cell, 0xF0, kind);
    EXPECT_EQ(colours.Colors().size(), 3u);
    EXPECT_EQ(colours.VertexCount(), 0u);

    // No model, or one too large to count its colours in a byte, adds nothing at all.
    Block bare("BareKind", BlockProperties().NotCube());
    Block huge("HugeKind", BlockProperties().NotCube());
    // One vertex more than the 255 a byte can count.
    huge.Vertices.assign(256, glm::vec3(0));
    for (const Block* k : {&bare, &huge}) {
        MeshData none;
        none.Blocks = &testing::TestBlocks();
        none.BuildOwnModel(0, 0, 0, cell, 0xF0, *k);
        EXPECT_TRUE(none.IsEmpty()) << k->Name();
    }
    // No registered kind carries a model, so this fails as soon as one is given vertices,
    // triangles or texture coordinates.
    for (const Block* registered : BlockSet::Kinds()) {
        EXPECT_TRUE(registered->Vertices.empty() && registered->Triangles.empty() && registered->Uv.empty())
            << registered->Name();
    }
}

// A plant is two crossed quads with 12 indices each, so both sides are drawn. The first quad runs
// corner to corner and so fills the cell's bounds; y 20 comes out centred on 4.
TEST(MeshShapes, PlantsCrossTheCellAndPotsHoldTheirPlant) {
    const MeshData plant = NonCube(BlockDatas::PoppyBlock, 3, 20, 5);
    EXPECT_EQ(plant.VertexCount(), 8u);
    EXPECT_EQ(plant.IndexCount(), 24u);
    ExpectBox(BoundsOf(plant, 0, 4), {2.5f, 3.5f, 4.5f}, {3.5f, 4.5f, 5.5f}, "plant");
    const auto pot = [](std::uint8_t data) {
        return NonCube(BlockData(ItemId::Flower_Pot_Block, 0, Direction::South, data));
    };
    // The pot itself is five boxes. Data 0x21 adds a cross of two quads, 8 vertices, and 0x09 adds
    // a sixth box. 0x91 shares its low four bits with 0x21 but adds nothing.
    EXPECT_EQ(pot(0x05).VertexCount(), 5u * 24);
    EXPECT_EQ(pot(0x91).VertexCount(), 5u * 24);
    EXPECT_EQ(pot(0x21).VertexCount(), 5u * 24 + 8);
    EXPECT_EQ(pot(0x09).VertexCount(), 6u * 24);
}

// Even with every corner height at 1, the top of water next to air lies at 0.425 instead of 0.5.
// The side face goes into the same mesh, so its vertices are 4 to 7, and it still reaches the
// floor.
TEST(MeshLiquids, AnIsolatedWaterCellSitsBelowItsTopAndASlopeFlowsAway) {
    MeshData m;
    LiquidNeighbors n;
    n.ForwardUp = n.BackwardUp = n.RightUp = n.LeftUp = 1;
    n.ForwardRightUp = n.ForwardLeftUp = n.BackwardRightUp = n.BackwardLeftUp = 1;
    n.IsForwardAir = n.IsBackwardAir = n.IsRightAir = n.IsLeftAir = true;
    m.FaceDataUpLiquid(0, 16, 0, BlockDatas::WaterBlock, 0xF0, MeshBorders::UpTo(1), false, n);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(m.Vertices()[i].y, 0.425f, kEps);
    EXPECT_EQ(m.Triangles(MeshData::StillWater).size(), 6u);
    m.FaceDataNorthLiquid(0, 16, 0, BlockDatas::WaterBlock, 0xF0, MeshBorders::UpTo(1), false, n);
    EXPECT_NEAR(BoundsOf(m, 4, 4).Min.y, -0.5f, kEps);

    MeshData slope;
    LiquidNeighbors s;
    s.ForwardUp = s.BackwardUp = s.RightUp = s.LeftUp = 0.5f;
    s.ForwardRightUp = s.BackwardRightUp = s.BackwardLeftUp = 0.5f;
    // The one raised corner makes the surface slope away from it, which moves the top from the
    // still to the flowing material. Data 7 matches the 0.5 height passed below.
    s.ForwardLeftUp = 1;
    const BlockData half{ItemId::Flowing_Water, 0, std::uint8_t{7}};
    slope.FaceDataUpLiquid(0, 16, 0, half, 0xF0, MeshBorders::UpTo(0.5f), false, s);
    EXPECT_EQ(slope.Triangles(MeshData::FlowingWater).size(), 6u);
    EXPECT_EQ(slope.Uv()[0], glm::vec2(1, 0.75f));  // the diamond, unturned: flowing south-east
}

}  // namespace
}  // namespace vm
