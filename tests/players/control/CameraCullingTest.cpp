#include "players/control/CameraController.h"

#include "core/config/Constants.h"
#include "native/ChunkletVisibility.h"
#include "world/Chunk.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace vm {
namespace {

/// Stone up to y 63 over a 5 x 5 window of columns round the origin, each chunklet's mask computed as
/// the mesher leaves it, and the rig's arrays for one window.
class CameraCullingTest : public ::testing::Test {
  protected:
    CameraCullingTest() {
        for (Chunk* c : w.world.GetAllChunks()) {
            for (int k = 0; k < Chunk::CHUNKLET_COUNT; ++k)
                c->GetChunklet(k).SetVisibilityMask(ChunkletVisibility::ComputeMask(*c, k));
        }
    }
    bool Cull(const glm::dvec3& camera, bool force, int size = 7) {
        return CameraController::CullAround(w.world, camera, size, force, *chunks, *masks, *work);
    }
    /// Chunklets shown under the surface; the open air above is always shown.
    int ShownBelow() {
        int shown = 0;
        for (Chunk* c : w.world.GetAllChunks()) {
            for (int k = 0; k < 3; ++k) shown += c->GetChunklet(k).IsMeshRendererVisible();
            for (int k = 4; k < 8; ++k) EXPECT_TRUE(c->GetChunklet(k).IsMeshRendererVisible()) << k;
        }
        return shown;
    }

    test::WorldFixture w{[](int, int y, int) { return y < 64 ? test::Stone() : BlockDatas::AirBlock; }, 2};
    std::unique_ptr<CameraController::ChunkWindow> chunks = std::make_unique<CameraController::ChunkWindow>();
    std::unique_ptr<CameraController::MaskWindow> masks = std::make_unique<CameraController::MaskWindow>();
    std::unique_ptr<CameraController::WorkMasks> work = std::make_unique<CameraController::WorkMasks>();
};

TEST_F(CameraCullingTest, TheCameraHidesWhatItCannotSeeAndShowsAllFromAboveTheWorld) {
    ASSERT_TRUE(Cull({8.5, 70.0, 8.5}, true));
    EXPECT_EQ(ShownBelow(), 0);
    // Flying over the top of the world: nothing to start the walk from, so nothing is hidden.
    ASSERT_TRUE(Cull({8.5, 200.0, 8.5}, true));
    EXPECT_EQ(ShownBelow(), 25 * 3);
}

TEST_F(CameraCullingTest, TheWindowIsCentredOnTheCamerasColumnWithMissingColumnsOpen) {
    // x -0.5 lies in the column at -16: with 7 columns the window spans -64 .. 32 along x, of which
    // -64 and 48 along z are not loaded.
    ASSERT_TRUE(Cull({-0.5, 70.0, 8.5}, true));
    const Chunk* camera = w.world.GetChunk(-16, 0);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ((*chunks)[3 * 7 + 3], camera);
    EXPECT_EQ((*chunks)[1 * 7 + 3], w.world.GetChunk(-48, 0));
    EXPECT_EQ((*chunks)[0 * 7 + 3], nullptr);
    EXPECT_EQ((*chunks)[6 * 7 + 3], w.world.GetChunk(32, 0));
    EXPECT_EQ((*chunks)[3 * 7 + 6], nullptr);
    for (int k = 0; k < Chunk::CHUNKLET_COUNT; ++k) {
        EXPECT_EQ((*masks)[(0 * 7 + 3) * 8 + static_cast<size_t>(k)], ChunkletVisibility::kOpenMask) << k;
        EXPECT_EQ((*masks)[(3 * 7 + 3) * 8 + static_cast<size_t>(k)], camera->GetChunklet(k).VisibilityMask())
            << k;
    }
}

TEST_F(CameraCullingTest, APassThatFindsNothingChangedDecidesNothing) {
    ASSERT_TRUE(Cull({8.5, 70.0, 8.5}, true));
    EXPECT_FALSE(Cull({8.5, 70.0, 8.5}, false));
    // A chunklet's mask that meshing changed without a block write is seen.
    w.world.GetChunk(0, 0)->GetChunklet(1).SetVisibilityMask(ChunkletVisibility::kOpenMask);
    EXPECT_TRUE(Cull({8.5, 70.0, 8.5}, false));
}

TEST(CameraCullingWindow, IsTheLargestWorldAndAColumnEachSide) {
    EXPECT_EQ(CameraController::CullWindowSize(), Constants::MaxWorldSize + 2) << "without settings";
}

}  // namespace
}  // namespace vm
