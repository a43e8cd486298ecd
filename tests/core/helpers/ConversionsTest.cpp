/*
 * Pins the results of the conversion helpers and the timing of the two helpers that run work
 * later. The first cases are plain calls with fixed answers for cell indices, rounding, material
 * ranks, easing curves and layers. The last two drive a queue or an engine by hand: nothing
 * happens until the test drains the main thread's queue or runs frames, so it can check the state
 * before and after.
 */
#include "core/helpers/Conversions.h"

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(Conversions, PackCellIndicesAndRoundVectors) {
    // y has the largest weight, 256 per step: 127 * 256 + 15 * 16 + 15 = 32767, the highest index
    // of a 16 x 128 x 16 block of cells. Likewise 273 = 256 + 16 + 1 unpacks to (1, 1, 1).
    EXPECT_EQ(Utils::XyzToIndex(15, 127, 15), 32767);
    EXPECT_EQ(Utils::ToV3i(32767), Vector3i(15, 127, 15));
    EXPECT_EQ(Utils::ToV3i(273), Vector3i(1, 1, 1));
    // x is the high part here: 1 * 16 + 2 = 18. With the axes swapped it would be 33.
    EXPECT_EQ(Utils::XzToIndex(1, 2), 18);
    // Halves go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2.
    EXPECT_EQ(Utils::ToV3i(glm::vec3(0.5f, 1.5f, -0.5f)), Vector3i(0, 2, 0));
    // The two-component form drops y and cuts fractions off toward zero: -0.7 gives 0 and 3.9
    // gives 3.
    EXPECT_EQ(Utils::ToV2i(glm::vec3(-0.7f, 9, 3.9f)), Vector2i(0, 3));
    EXPECT_EQ(Utils::ToV3i(Direction::South), Vector3i(0, 0, -1));
    EXPECT_EQ(Utils::ToLuminance(Direction::None), 240);
    EXPECT_EQ(Utils::ToLuminance(Direction::Down), 95);
    EXPECT_EQ(Utils::ToLightTileDir(Vector3i::Forward), Direction::South);
    // A diagonal belongs to no single side, so it maps to None.
    EXPECT_EQ(Utils::ToLightTileDir(Vector3i(1, 1, 0)), Direction::None);
    EXPECT_EQ(Utils::ToOneDimArray<int>({{1, 2, 3}, {4, 5, 6}}), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_THROW(Utils::ToColorId(16), std::out_of_range);
    EXPECT_EQ(Utils::ToColorId(14), ColorId::Red);
}

TEST(Conversions, RankMaterials) {
    // The order of the arguments matters, and equal materials have no common answer: Dimond
    // against itself fails while None against itself passes.
    EXPECT_TRUE(Utils::CompareWith(ItemMaterial::Iron, ItemMaterial::Golden));
    EXPECT_FALSE(Utils::CompareWith(ItemMaterial::Golden, ItemMaterial::Iron));
    EXPECT_FALSE(Utils::CompareWith(ItemMaterial::Dimond, ItemMaterial::Dimond));
    EXPECT_TRUE(Utils::CompareWith(ItemMaterial::None, ItemMaterial::None));
    EXPECT_TRUE(Utils::CompareWith(ItemMaterial::Wooden, ItemMaterial::Leather));
    EXPECT_FALSE(Utils::CompareWith(ItemMaterial::Wooden, ItemMaterial::Bow));
    EXPECT_TRUE(Utils::CompareWith(ItemMaterial::Golden, static_cast<ItemMaterial>(9)));
}

TEST(Conversions, EaseCurvesAndLayerMasks) {
    // Two parabolas meet in the middle: 2 * 0.25² = 0.125 in the first half, and 1 - 2 * 0.25² =
    // 0.875 in the second.
    EXPECT_FLOAT_EQ(EaseHelper::EaseFunc(0.25f, EaseType::SqrInSqrOut), 0.125f);
    EXPECT_FLOAT_EQ(EaseHelper::EaseFunc(0.75f, EaseType::SqrInSqrOut), 0.875f);
    EXPECT_FLOAT_EQ(EaseHelper::EaseFunc(0.5f, EaseType::QubicInQubicOut), 0.5f);
    EXPECT_FLOAT_EQ(EaseHelper::EaseFunc(0.5f, EaseType::LinearInverse), 0.5f);
    // The bell curve peaks at the middle of the range, where the standard normal density is 1 /
    // sqrt(2π), about 0.3989.
    EXPECT_NEAR(EaseHelper::EaseFunc(0.5f, EaseType::NormalDistribution5), 0.3989f, 1e-4f);
    // The layer bits are added up, so layer 8 given twice makes 256 + 256 = 512.
    EXPECT_EQ(StageUtils::GetLayerMask({8, 8}), 512);
}

TEST(Conversions, SetLayerSkipsInactiveBranches) {
    engine::Stage stage;
    auto& root = stage.CreateObject("avatar");
    auto& arm = stage.CreateObject("arm", &root);
    auto& hidden = stage.CreateObject("hidden", &root);
    // Must come before SetLayer, which passes over inactive objects; this one keeps layer 0.
    hidden.SetActive(false);
    StageUtils::SetLayer(root, LayerType::Hand);
    EXPECT_EQ(root.Layer(), 29);
    EXPECT_EQ(arm.Layer(), 29);
    EXPECT_EQ(hidden.Layer(), 0);
}

TEST(Conversions, ExecuteStepsAsQueuedTasksUntilDone) {
    ThreadProcessor threads;
    threads.StarPool();
    int steps = 0;
    bool done = false;
    // A step returns true to be run again. The counter goes 1, 2, 3, and the third step returns
    // false, which leads to the completion call.
    Utils::Execute([&] { return ++steps < 3; }, [&] { done = true; }, threads);
    EXPECT_EQ(steps, 0);            // nothing runs before the main thread's turn
    threads.RunMainThreadQueue(0);  // each step queues the next, which the same drain reaches
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(done);
    bool failedDone = false;
    // A step that throws ends the run but still reaches the completion call, and the exception
    // does not come out of the drain.
    Utils::Execute([]() -> bool { throw std::runtime_error("bad step"); }, [&] { failedDone = true; },
                   threads);
    threads.RunMainThreadQueue(0);
    EXPECT_TRUE(failedDone);
}

TEST(Conversions, ADeferredCallRunsOnceAfterItsTimeAndGoesWithItsOwner) {
    engine::Engine engine(engine::Backends::Null());
    // At 10 frames a second a frame stands for 0.1 s. Two frames stay short of both delays, and
    // the eight that follow take the total to about 1 s, past 0.5.
    engine.SetTargetFrameRate(10);
    // An empty component is enough, since it only has to own the deferred routine.
    struct Owner : engine::Component {};
    engine::SceneObject& object = engine.GetStage().CreateObject("owner");
    Owner& owner = object.AddComponent<Owner>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine.RunFrame();
            engine.Pace();
        }
    };
    int owned = 0, staged = 0, stopped = 0;
    EXPECT_TRUE(Utils::DeferredCall(owner, 0.5f, [&] { ++owned; }));
    EXPECT_TRUE(Utils::DeferredCall(engine.GetStage(), 0.25f, [&] { ++staged; }));
    frames(2);
    EXPECT_EQ(owned + staged, 0) << "nothing before its time";
    frames(8);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(staged, 1);
    frames(10);
    EXPECT_EQ(owned, 1) << "once only";

    EXPECT_TRUE(Utils::DeferredCall(owner, 0.2f, [&] { ++stopped; }));
    object.SetActive(false);  // a routine goes with its owner
    frames(10);
    EXPECT_EQ(stopped, 0);
    EXPECT_FALSE(Utils::DeferredCall(owner, 0.2f, [&] { ++stopped; })) << "an inactive owner runs nothing";
}

}  // namespace
}  // namespace vm
