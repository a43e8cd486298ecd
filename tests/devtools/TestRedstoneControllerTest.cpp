/*
 * Puts and removes pieces in a redstone test scene and reads the effect from its manager, its log
 * lines and its tick count. The manager holds one entry for each piece standing, PrintState logs a
 * line per entry, and running stage frames moves the ticks on until Stop.
 */
#include "LevelLog.h"
#include "StageFrames.h"
#include "devtools/redstone/TestRedstoneController.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/signals/RedstoneManager.h"

#include <gtest/gtest.h>

namespace vm::devtools {
namespace {

using P = TestRedstoneController::Piece;

TEST(TestRedstoneController, ButtonsNotifyOncePerChangeAndTheNetworkTicksAtTheGameRate) {
    engine::Stage stage;
    auto& scene = stage.CreateObject("Redstone").AddComponent<TestRedstoneController>();
    test::LevelLog log;
    scene.PrintState();  // nothing placed: nothing to say
    EXPECT_TRUE(log.lines.empty());

    scene.Remove(P::Door);  // absent: no notice
    EXPECT_EQ(scene.Manager().Count(), 0u);
    scene.Put(P::Torch);
    // A second Put of a standing piece adds no entry, so the count stays 1.
    scene.Put(P::Torch);
    EXPECT_EQ(scene.Manager().Count(), 1u);
    ASSERT_NE(scene.Manager().At(TestRedstoneController::kTorchAt), nullptr);
    scene.Put(P::Dust);
    scene.Put(P::Door);
    EXPECT_EQ(scene.Manager().Count(), 3u);
    log.Clear();
    scene.PrintState();
    ASSERT_EQ(log.Infos().size(), 3u);
    EXPECT_EQ(log.Infos()[0].rfind("state info: [0,64,0] , Torch", 0), 0u);

    scene.Remove(P::Torch);
    EXPECT_FALSE(scene.IsOn(P::Torch));
    EXPECT_EQ(scene.Manager().At(TestRedstoneController::kTorchAt), nullptr);

    // The first tick handed over is 601; then 20 a second.
    EXPECT_EQ(scene.Tick(), 601);
    test::RunFrames(stage, 30);
    EXPECT_NEAR(static_cast<double>(scene.Tick()), 621, 1);
    scene.Stop();
    test::RunFrames(stage, 3);
    // The reading is taken three frames after Stop, so a tick still under way has landed before
    // the count must hold.
    const int64_t stopped = scene.Tick();
    test::RunFrames(stage, 10);
    EXPECT_EQ(scene.Tick(), stopped);
}

}  // namespace
}  // namespace vm::devtools
