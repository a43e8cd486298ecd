// The developer scenes that enter a world of their own, each run headless from its command line.
#include "core/services/ServiceLocator.h"
#include "devscenes/DevPanel.h"
#include "devscenes/runtime/SimplexNoiseC.h"
#include "devtools/trees/TreeSceneGenerator.h"
#include "engine/scene/Stage.h"
#include "world/Chunk.h"
#include "world/World.h"

#include "devscenes/DevSceneRun.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vm::dev {
namespace {

struct WorldSceneCase {
    const char* scene;
    std::vector<std::string> presses;
    std::vector<std::string> values;
    std::vector<std::string> logged;  // lines the job leaves, each found in the log
    const char* file = nullptr;       // written into --out
};

/// Frames until the scene leaves; a world takes real time to make, so the bound is wall time.
bool RunToEnd(test::DevSceneRun& run) {
    auto& engine = run.application.GetEngine();
    return test::WaitFor(
        [&] {
            if (!engine.RunFrame()) return true;
            engine.Pace();
            return false;
        },
        std::chrono::seconds(180));
}

TEST(WorldToolScenes, EachEntersItsWorldDoesItsJobAndLeaves) {
    const WorldSceneCase cases[] = {
        {"test-blocks", {"Generate blocks"}, {}, {"Stone(0)"}},
        {"liquid-checker",
         {"Save water blocks", "Check water"},
         {},
         {"Check liquid finished!"},
         "Tests/water.xml"},
        {"structure-exporter",
         {"Build Well", "Write data to file"},
         {"follow=0", "start=40,7,40", "offset=3,4,3"},
         {"BUILDING WELL RESULT IS: ", "Exported "},
         "ExportedBlocks.txt"},
        {"sprite-test", {}, {}, {"developer scene \"sprite-test\""}},
    };
    for (const WorldSceneCase& c : cases) {
        SCOPED_TRACE(c.scene);
        test::TempFolder out("vellmark-world-scene");
        test::DevSceneRun run(c.scene, c.presses, c.values, out.Path());
        ASSERT_TRUE(RunToEnd(run)) << run.log.All();
        EXPECT_EQ(run.ExitCode(), 0) << run.log.All();
        for (const std::string& line : c.logged)
            EXPECT_TRUE(run.log.Has(line)) << line << "\n" << run.log.All();
        if (c.file) {
            EXPECT_TRUE(std::filesystem::exists(out.Path() / c.file)) << c.file;
        }
    }
}

TEST(WorldToolScenes, TheTreeSceneStandsOnItsOwnLandAndPrintsWhatIsBuiltOnIt) {
    test::DevSceneRun run("tree-scene", {"Body"});
    auto& engine = run.application.GetEngine();
    auto frame = [&] {
        engine.RunFrame();
        engine.Pace();
    };
    DevPanel* panel = nullptr;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            frame();
            return (panel = run.application.GetStage().FindByType<DevPanel>()) != nullptr;
        },
        std::chrono::seconds(60)));
    panel->Hold();
    ASSERT_TRUE(test::WaitFor(
        [&] {
            frame();
            return run.log.Has("pressing \"Body\"");
        },
        std::chrono::seconds(180)))
        << run.log.All();
    // Its noise is the native library's, read through the runtime tester's probe.
    using devtools::TreeSceneGenerator;
    EXPECT_EQ(TreeSceneGenerator::NoiseGenerator(0.3f, 1.7f, -2.1f), SimplexNoiseC::Raw3D(0.3f, 1.7f, -2.1f));
    EXPECT_EQ(TreeSceneGenerator::GetNoise(3, 17, -21, 0.1f, 0.25f, 0, 100),
              TreeSceneGenerator::ConvertNoiseToVal(
                  SimplexNoiseC::Raw3D(3 * 0.1f, 17 * 0.1f, -21 * 0.1f) + 0.25f, 0, 100));
    // The land is the scene's: flat and 50 high, not the game's flat world.
    World* world = ServiceLocator::Instance()->World();
    Chunk* origin = world->GetChunk(0, 0);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->GetHeight(8, 8), 50);
    EXPECT_NE(origin->GetBlock(8, 49, 8).GetItemId(), ItemId::Air);
    EXPECT_EQ(origin->GetBlock(8, 52, 8).GetItemId(), ItemId::Air);

    // A trunk of two logs built on it is recorded into the body and printed.
    for (int y : {51, 52}) {
        const BlockData old = origin->GetBlock(3, y, 4), wood(ItemId::Wood, 0);
        origin->SetBlock(3, y, 4, wood, true);
        world->RiseOnBlockChanged(*origin, {{3, y, 4}}, {old}, {wood});
    }
    panel->Press("GenerateBlocks");
    panel->Release();
    ASSERT_TRUE(RunToEnd(run));
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(run.log.Has("{{{ItemId.Wood,},{ItemId.Wood,},},}")) << run.log.All();
}

}  // namespace
}  // namespace vm::dev
