#include "meshing/chunklets/ChunkletMesher.h"

#include "meshing/MeshTestBlocks.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/ChunkletNeighbourhood.h"
#include "meshing/chunklets/CornerLight.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using testing::OpenSky;
using testing::TestBlocks;

constexpr BlockData kStone{ItemId::Stone, 0};
constexpr BlockData kGlass{ItemId::Glass, 0};
constexpr BlockData kWater{ItemId::Flowing_Water, 0};

struct Mesher : ::testing::Test {
    ChunkletNeighbourhood around;
    MeshData mesh;
    Mesher() {
        OpenSky(around);
        mesh.Blocks = &TestBlocks();
    }
    void Run(bool low = false) { ChunkletMesher::Mesh(around, mesh, low); }
    void Put(int x, int y, int z, BlockData cell, std::uint8_t light = 0) {
        around.Set(x, y, z, cell, light);
    }
    // Faces whose vertices all lie on the plane `axis` = value.
    int FacesOnPlane(int axis, float value) const {
        int n = 0;
        const auto& v = mesh.Vertices();
        for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
            bool on = true;
            for (std::size_t k = 0; k < 4; ++k) on = on && std::abs(v[i + k][axis] - value) < 1e-4f;
            n += on;
        }
        return n;
    }
};

TEST_F(Mesher, StoneInOpenSkyIsOneLitCube) {
    Put(5, 3, 7, kStone);
    Run();
    ASSERT_EQ(mesh.VertexCount(), 24u);
    EXPECT_EQ(mesh.Triangles(0).size(), 36u);
    ASSERT_EQ(mesh.Colors().size(), 24u);
    ASSERT_EQ(mesh.Uv().size(), 24u);
    // Faces in the mesher's order: up, down, north, south, east, west.
    const int blue[] = {255, 95, 220, 220, 190, 190};
    for (int face = 0; face < 6; ++face) {
        for (int k = 0; k < 4; ++k) {
            const MeshColor c = mesh.Colors()[face * 4 + k];
            EXPECT_EQ(c.B, blue[face]) << "face " << face;
            EXPECT_EQ(c.G, 10) << "face " << face;
            EXPECT_EQ(c.R, 0);
            EXPECT_EQ(c.A, 255);
        }
    }
    EXPECT_FLOAT_EQ(mesh.Vertices()[0].y, 3.5f);  // the top face
}

TEST_F(Mesher, TopCornersAverageTheLightAboveThem) {
    // A torch-lit pocket: every corner of a top face reads its own four cells above.
    for (int x = -1; x <= 16; ++x)
        for (int z = -1; z <= 16; ++z)
            for (int y = 4; y <= 16; ++y)
                Put(x, y, z, BlockDatas::AirBlock, static_cast<std::uint8_t>((x * 3 + z * 5) % 16));
    Put(5, 3, 7, kStone);
    Run();
    for (int k = 0; k < 4; ++k) {
        const int px[4] = {-1, 0, 1, 0}, pz[4] = {0, 1, 0, -1};
        const int a = k, b = (k + 1) % 4;
        const LightRR expected = CornerLight::Intensity(&around, false, 0, Direction::Up, 5, 16 + 3, 7, px[a],
                                                        pz[a], px[b], pz[b]);
        EXPECT_EQ(mesh.Colors()[k].G, expected.Block) << k;
        EXPECT_EQ(mesh.Colors()[k].B, expected.Sky) << k;
    }
}

TEST_F(Mesher, TwoStonesSideBySideShareNoFace) {
    Put(5, 3, 7, kStone);
    Put(6, 3, 7, kStone);
    Run();
    EXPECT_EQ(mesh.VertexCount(), 40u);
    EXPECT_EQ(FacesOnPlane(0, 5.5f), 0);
}

TEST_F(Mesher, CheckerboardDrawsEveryFaceWithoutOverflow) {
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            for (int z = 0; z < 16; ++z)
                if ((x + y + z) % 2 == 0) Put(x, y, z, kStone);
    Run();
    EXPECT_EQ(mesh.VertexCount(), 12288u * 4);
    EXPECT_EQ(mesh.Triangles(0).size(), 12288u * 6);
    EXPECT_EQ(mesh.Triangles(0).back(), 12288u * 4 - 1);
}

TEST_F(Mesher, MissingNeighbourHidesBorderFacesButOpenAirAboveTheWorldDoesNot) {
    around.Reset(7);  // void all round, air above the top chunklet
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            for (int z = 0; z < 16; ++z) around.Set(x, y, z, BlockDatas::AirBlock);
    around.Set(0, 15, 0, kStone);
    Run();
    // Top (open sky), bottom, north and east show; west and south face the missing chunks.
    EXPECT_EQ(mesh.VertexCount(), 16u);
    EXPECT_EQ(FacesOnPlane(0, -0.5f), 0);
    EXPECT_EQ(FacesOnPlane(2, -0.5f), 0);
    EXPECT_EQ(FacesOnPlane(1, 15.5f), 1);
}

TEST_F(Mesher, BlueprintGhostsShowTheirFacesAndTheirNeighboursFacesTowardThem) {
    for (int x = 3; x <= 5; ++x)
        for (int y = 2; y <= 4; ++y)
            for (int z = 6; z <= 8; ++z) Put(x, y, z, kStone);
    BlockData ghost = kStone;
    ghost.SetIsBlueprint(true);
    ghost.SetIsVisible(true);
    Put(4, 3, 7, ghost);
    Run();
    // The outer shell (9 faces a side), the ghost's six faces, and the six stone faces toward it.
    EXPECT_EQ(mesh.Triangles(MeshData::Blueprints).size(), 36u);
    EXPECT_EQ(mesh.VertexCount(), (54u + 6 + 6) * 4);
    mesh.Clear();
    ghost.SetIsVisible(false);
    Put(4, 3, 7, ghost);
    Run();
    EXPECT_EQ(mesh.Triangles(MeshData::Blueprints).size(), 0u);
}

TEST_F(Mesher, EmptyChunkletMakesNothing) {
    Run();
    EXPECT_TRUE(mesh.IsEmpty());
}

struct PairCase {
    const char* name;
    BlockData a, b;     // a at x = 4, b at x = 5
    bool aFace, bFace;  // a's east face, b's west face
};

TEST_F(Mesher, FacesBetweenTwoCellsFollowTheirTransparency) {
    const BlockData leaves{ItemId::Leaves, 0};
    const PairCase cases[] = {
        {"stone, stone", kStone, kStone, false, false}, {"stone, glass", kStone, kGlass, true, false},
        {"glass, glass", kGlass, kGlass, false, false}, {"glass, leaves", kGlass, leaves, true, true},
        {"glass, water", kGlass, kWater, true, true},   {"water, water", kWater, kWater, false, false},
    };
    for (const PairCase& c : cases) {
        OpenSky(around);
        mesh.Clear();
        Put(4, 3, 7, c.a);
        Put(5, 3, 7, c.b);
        Run();
        // Liquid sides sit at the same x as cube faces.
        const int faces = FacesOnPlane(0, 4.5f);
        EXPECT_EQ(faces, int(c.aFace) + int(c.bFace)) << c.name;
    }
}

TEST_F(Mesher, LowerWaterShowsTheHigherNeighboursSide) {
    Put(4, 3, 7, kWater);
    Put(5, 3, 7, BlockData(ItemId::Flowing_Water, 0, std::uint8_t{7}));  // half height
    Run();
    EXPECT_EQ(FacesOnPlane(0, 4.5f), 1);
}

TEST_F(Mesher, WaterTopShowsUnderAnyOtherBlockButNotUnderWater) {
    Put(4, 3, 7, kWater);
    Put(4, 4, 7, kStone);
    Put(8, 3, 7, kWater);
    Put(8, 4, 7, kWater);
    Run();
    // Level tops go to the still-water sub-mesh: the one under stone and the upper of the pair.
    EXPECT_EQ(mesh.Triangles(MeshData::StillWater).size(), 12u);
}

TEST_F(Mesher, SnowLayersOfEqualHeightHideTheirSidesFromEachOther) {
    const BlockData snow{ItemId::Snow, 0, std::uint8_t{2}};
    Put(4, 3, 7, snow);
    Put(5, 3, 7, snow);
    Run();
    EXPECT_EQ(FacesOnPlane(0, 4.5f), 0);
    // A low layer always shows its top.
    EXPECT_EQ(FacesOnPlane(1, 3 - 0.5f + 3.0f / 16), 2);
}

TEST_F(Mesher, LowSettingBuildsLiquidFacesFromBothSides) {
    Put(4, 3, 7, kWater);
    Run(false);
    const std::size_t once = mesh.VertexCount();
    mesh.Clear();
    Run(true);
    EXPECT_EQ(mesh.VertexCount(), once * 2);
    // Each face is followed at once by its inward twin over the same corners.
    const auto& v = mesh.Vertices();
    for (std::size_t face = 0; face + 8 <= v.size(); face += 8)
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(v[face + i], v[face + 4 + i]) << face;
}

TEST_F(Mesher, LightOnlyJobAddsTheSameNumberOfColoursAsTheFullMesh) {
    Put(4, 3, 7, kStone);
    Put(4, 4, 7, kWater);
    Put(9, 9, 9, kGlass);
    Run();
    const std::size_t vertices = mesh.VertexCount();
    MeshData light;
    light.Blocks = &TestBlocks();
    light.OnlyLight = true;
    ChunkletMesher::Mesh(around, light, false);
    EXPECT_EQ(light.Colors().size(), vertices);
    EXPECT_EQ(light.VertexCount(), 0u);
    EXPECT_EQ(light.IndexCount(), 0u);
}

TEST_F(Mesher, XRayHidesListedKindsAndShowsWhatTheyHide) {
    for (int x = 3; x <= 5; ++x)
        for (int y = 2; y <= 4; ++y)
            for (int z = 6; z <= 8; ++z) Put(x, y, z, kStone);
    Put(4, 3, 7, kGlass);
    XRaySettings& xray = XRaySettings::Instance();
    xray.SetEnabled(true);
    xray.AddItem(ItemId::Stone);
    Run();
    xray.RemoveItem(ItemId::Stone);
    xray.SetEnabled(false);
    EXPECT_EQ(mesh.VertexCount(), 24u);
}

}  // namespace
}  // namespace vm
