#include "meshing/chunklets/GroundShadow.h"

#include "engine/render/RenderScene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vm {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// An owner with its shadow, under a stage that places shown shadows at the end of each frame.
struct ShadowScene {
    engine::RenderScene scene;  // before the stage: the shadow's drawables go first
    engine::Stage stage;
    engine::SceneObject& owner = stage.CreateObject("Owner");
    Shadow* shadow = nullptr;
    std::uint64_t frame = 0;

    explicit ShadowScene(float size = 1.2f) {
        stage.CreateObject("Shadows").AddComponent<ShadowUpdater>();
        shadow = &MakeShadowObject(stage, owner, scene, MakeGroundShadow("test_shadow", 120));
        shadow->SetScale(size, size);
        shadow->Object().SetActive(true);
    }
    void At(float y) { owner.GetTransform().SetPosition({3, y, -7}); }
    float Frames(int count) {
        for (int i = 0; i < count; ++i, ++frame)
            stage.RunFrame(engine::FrameTime{frame, kFrame, frame * kFrame});
        return shadow->Size();
    }
    glm::vec3 Where() const { return shadow->GetTransform().Position(); }
};

TEST(ShadowTest, TheBlobLiesOnTheFloorUnderItsOwnerFullThereAndShrinksAsTheOwnerRises) {
    struct Case {
        float height;
        float size;
    } cases[] = {
        {10.0f, 1.2f}, {10.5f, 0.48f}, {10.8f, 0.048f}, {10.0f + 5.0f / 6.0f + 0.001f, 0}, {10.99f, 0}};
    for (const Case& c : cases) {
        ShadowScene s;
        s.At(c.height);
        EXPECT_NEAR(s.Frames(30), c.size, 1e-3f) << c.height;
        EXPECT_EQ(s.Where(), glm::vec3(3, 9.5f, -7)) << c.height;
        EXPECT_EQ(s.shadow->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
    }
}

TEST(ShadowTest, TheSizeCatchesUpOverATenthOfASecondAndGrowsInAgainOnlyAfterADrop) {
    ShadowScene s;
    s.At(10);
    // A new owner's blob grows in rather than appearing at full size.
    const float first = s.Frames(1);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.2f);
    EXPECT_NEAR(s.Frames(30), 1.2f, 1e-3f);

    // Stepping up onto a higher floor keeps it; a jump shrinks it smoothly, never past the target.
    s.At(11);
    EXPECT_NEAR(s.Frames(1), 1.2f, 1e-3f);
    s.At(11.5f);
    const float rising = s.Frames(1);
    EXPECT_LT(rising, 1.2f);
    EXPECT_GT(rising, 0.48f);
    EXPECT_NEAR(s.Frames(30), 0.48f, 1e-3f);

    // Down onto a lower floor: from nothing again, as at the start.
    s.At(8);
    EXPECT_NEAR(s.Frames(1), first, 1e-5f);
    EXPECT_EQ(s.Where().y, 7.5f);
    EXPECT_NEAR(s.Frames(30), 1.2f, 1e-3f);

    s.shadow->Reset();
    EXPECT_EQ(s.shadow->Size(), 0.0f);
    EXPECT_NEAR(s.Frames(1), first, 1e-5f);
}

TEST(ShadowTest, AnOffsetOwnerFindsItsFloorLowerAndAHiddenShadowLeavesThePass) {
    ShadowScene s;
    s.shadow->SetOffset(-0.5f);
    s.At(9.5f);  // feet on the top of the block at 9
    s.Frames(30);
    EXPECT_EQ(s.Where().y, 9.5f);
    EXPECT_NEAR(s.shadow->Size(), 1.2f, 1e-3f);

    const auto& shown = ShadowUpdater::ActiveItems();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), s.shadow), 1);
    s.shadow->Object().SetActive(false);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), s.shadow), 0);
    s.At(20.9f);
    s.Frames(2);
    EXPECT_EQ(s.Where().y, 20.9f) << "a hidden shadow is carried along, not laid on a floor";
    s.shadow->Object().SetActive(true);
    s.Frames(1);
    EXPECT_EQ(s.Where().y, 20.5f);
}

TEST(ShadowTest, TheClassSwitchPicksTheSmallOrLargeSizeOfEveryShadowsPartsOnceReapplied) {
    ShadowScene s;
    s.shadow->SetScale(0.9f, 1.5f);
    Shadow& other = MakeShadowObject(s.stage, s.owner, s.scene, MakeGroundShadow("other_shadow", 100));
    other.SetScale(0.5f, 0.5f);
    other.Object().SetActive(true);
    auto part = [&](int i) { return s.shadow->GetTransform().Children()[i]->LocalScale().x; };
    EXPECT_EQ(s.shadow->Scale(), 1.5f);
    EXPECT_EQ(part(0), 1.5f);
    EXPECT_FLOAT_EQ(part(1), 1.05f * 1.5f);

    Shadow::UseMin = true;
    EXPECT_EQ(part(2), 1.5f);  // nothing moves until the sizes are applied again
    Shadow::ReaaplyScales();
    EXPECT_EQ(part(2), 0.9f);
    EXPECT_FLOAT_EQ(part(3), 1.05f * 0.9f);
    EXPECT_EQ(other.Scale(), 0.5f);
    s.At(10);
    EXPECT_NEAR(s.Frames(30), 0.9f, 1e-3f);
    s.shadow->SetScale(0.6f, 1.2f);
    EXPECT_EQ(part(0), 0.6f);

    Shadow::UseMin = false;
    Shadow::ReaaplyScales();
    EXPECT_EQ(part(0), 1.2f);
}

}  // namespace
}  // namespace vm
