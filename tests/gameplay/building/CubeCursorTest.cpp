/*
 * Checks the block outline's shape, the timing of its crack, and how the build input drives both
 * together with the crumbs. The shape cases call a static function and need no world; the others
 * run a real stage over a stone floor, in fixed steps of 0.01 s. The crack moves on only as frames
 * run, so a test that digs must keep calling Frame, and pass the matching time to the builder
 * where one is used.
 */
#include "gameplay/building/CubeCursor.h"

#include "blocks/BlockData.h"
#include "engine/render/Material.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/building/BuildingTestSupport.h"
#include "gameplay/building/ParticleController.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace vm {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(actual[a], expected[a], 1e-4f) << what << " axis " << a;
}

TEST(CubeCursorTest, TheOutlineTakesTheShapeTheBlockIsDrawnWith) {
    struct Case {
        const char* what;
        BlockData block;
        glm::vec3 size;
        glm::vec3 offset;
    };
    // The panes' last argument is a mask of joined sides (West 1, North 2, East 4): 1 | 4 is thin
    // along z, 2 alone is thin along x, and a corner or an unjoined pane gets the full cube.
    const Case cases[] = {
        {"stone", BlockData(ItemId::Stone, 0), glm::vec3(1.01f), glm::vec3(0)},
        {"lower slab", BlockData(ItemId::Stone_Slab, 0, 7), {1.01f, 0.51f, 1.01f}, {0, -0.25f, 0}},
        {"pane east-west",
         BlockData(ItemId::Glass_Pane, 0, Direction::South, 1 | 4),
         {1.01f, 1.01f, 0.21f},
         {}},
        {"pane north", BlockData(ItemId::Glass_Pane, 0, Direction::South, 2), {0.21f, 1.01f, 1.01f}, {}},
        {"pane corner", BlockData(ItemId::Glass_Pane, 0, Direction::South, 2 | 4), glm::vec3(1.01f), {}},
        {"pane alone", BlockData(ItemId::Glass_Pane, 0), glm::vec3(1.01f), {}},
        {"standing torch", BlockData(ItemId::Torch, 0), {0.21f, 0.65f, 0.21f}, {0, -0.17f, 0}},
        {"frame facing south",
         BlockData(ItemId::Item_Frame, 0, Direction::South),
         {0.76f, 0.76f, 0.0725f},
         {0, 0, 0.45f}},
    };
    for (const Case& c : cases) {
        const CubeCursor::CursorShape shape = CubeCursor::ShapeOf(c.block);
        ExpectNear(shape.size, c.size, c.what);
        ExpectNear(shape.offset, c.offset, c.what);
    }
}

// Member order matters: the cursor is created from the scene, stage and flag declared above it,
// and the stage that holds it is destroyed before the scene.
struct CursorFixture : test::StoneFloor {
    BuildManager builder{fixture.world, &rules};
    bool worldLeft = false;
    engine::RenderScene scene;
    engine::Stage stage;
    std::uint64_t frame = 0;
    CubeCursor& cursor =
        stage.CreateObject("CubeCursor").AddComponent<CubeCursor>(scene, fixture.world, worldLeft);

    static constexpr float kStep = 0.01f;
    // Braced values are evaluated left to right, so the time uses the count already raised: the
    // first frame is number 1 at 0.01 s.
    void Frame() { stage.RunFrame({++frame, kStep, frame * double(kStep)}); }
    double Now() const { return frame * double(kStep); }
    // The direction is not normalised; its length is the distance from the head to the target.
    ViewRay At(const Vector3i& cell) const {
        const glm::vec3 target(cell.x, cell.y + 0.5f, cell.z);  // the middle of its top face
        return {player.HeadPosition(), target - player.HeadPosition()};
    }
};

TEST(CubeCursorTest, ACrackShowsANewStageEveryNinthOfTheDigAndCallsBackAtItsEnd) {
    CursorFixture f;
    const Vector3i cell(1, test::kFloor, 1);
    f.cursor.Show(cell, BlockData(ItemId::Stone, 0));
    EXPECT_TRUE(f.cursor.Enabled());
    double dugAt = -1;
    std::vector<double> stageTimes;
    f.cursor.Dig(true, 0.45f, [&] { dugAt = f.frame * double(CursorFixture::kStep); });
    stageTimes.push_back(0);  // the first stage shows at once
    EXPECT_EQ(f.cursor.CrackStage(), 1);
    EXPECT_NEAR(f.cursor.BreakCursorMaterial().TextureOffset().x, 18.0f / 32, 1e-6f);
    EXPECT_NEAR(f.cursor.BreakCursorMaterial().TextureOffset().y, 0.6875f, 1e-6f);
    // At most 60 frames, 0.6 s, so a callback that never comes fails the checks below instead of
    // hanging the test.
    for (int i = 0; i < 60 && dugAt < 0; ++i) {
        const int before = f.cursor.CrackStage();
        f.Frame();
        if (f.cursor.CrackStage() != before) stageTimes.push_back(f.frame * double(CursorFixture::kStep));
    }
    // 0.45 s over nine stages is 0.05 s each, or five frames: stages start at 0, 0.05 and so on to
    // 0.40. A change is seen only after a whole frame, hence the tolerance of one step and a
    // little for rounding.
    ASSERT_EQ(stageTimes.size(), 9u);
    for (std::size_t k = 0; k < stageTimes.size(); ++k)
        EXPECT_NEAR(stageTimes[k], 0.05 * double(k), CursorFixture::kStep * 1.01) << "stage " << k;
    EXPECT_NEAR(dugAt, 0.45, CursorFixture::kStep * 1.01);
    // Each stage moves the texture by 1/32, so the ninth is at 18 + 8 = 26; it is still set after
    // the callback.
    EXPECT_NEAR(f.cursor.BreakCursorMaterial().TextureOffset().x, 26.0f / 32, 1e-6f);

    // A block that cannot be destroyed keeps its outline and is never dug; Hide stops a crack.
    bool called = false;
    f.cursor.Show(cell, BlockData(ItemId::Bedrock, 0));
    f.cursor.Dig(false, 0.1f, [&] { called = true; });
    f.cursor.Show(cell, BlockData(ItemId::Stone, 0));
    f.cursor.Dig(true, 0.1f, [&] { called = true; });
    f.Frame();
    f.cursor.Hide();
    EXPECT_FALSE(f.cursor.Enabled());
    EXPECT_EQ(f.cursor.CrackStage(), 0);
    // 30 frames are 0.3 s, well past the 0.1 s either dig would have taken.
    for (int i = 0; i < 30; ++i) f.Frame();
    EXPECT_FALSE(called);
}

TEST(CubeCursorTest, TheBuildInputShowsTheCursorCrackAndCrumbsOfADigAndTakesThemAwayWhenItEnds) {
    CursorFixture f;
    ParticleController& particles =
        f.stage.CreateObject("ParticleController")
            .AddComponent<ParticleController>(
                f.scene, f.fixture.world, [] { return nullptr; }, [] { return std::uint8_t{200}; },
                [] { return nullptr; }, f.worldLeft);
    f.builder.SetCursor(&f.cursor, &particles);
    const Vector3i dirt(1, test::kFloor, 1), stone(2, test::kFloor, 1);
    f.fixture.Write(dirt.x, dirt.y, dirt.z, BlockData(ItemId::Dirt, 0));

    // The finger lands on the stone: the plain outline, no crack, no crumbs.
    f.builder.ProcessShowCursor(f.At(stone), f.player, true);
    EXPECT_TRUE(f.cursor.Enabled());
    EXPECT_EQ(f.cursor.CrackStage(), 0);
    EXPECT_FALSE(particles.IsHitPlaying());

    // It rests on the dirt: the crack starts over it and the crumbs stream until the block gives way.
    f.builder.ProcessHold(f.At(dirt), f.player, {}, f.Now());
    EXPECT_EQ(f.cursor.CrackStage(), 1);
    EXPECT_TRUE(particles.IsHitPlaying());
    // Each pass first advances the stage, and with it the crack, then gives the builder the same
    // time; the limit of 200 frames is 2 s.
    for (int i = 0; i < 200 && f.fixture.world.GetBlock(dirt).GetItemId() != ItemId::Air; ++i) {
        f.Frame();
        f.builder.Update(f.player, f.Now());
    }
    ASSERT_EQ(f.fixture.world.GetBlock(dirt).GetItemId(), ItemId::Air);
    EXPECT_FALSE(f.cursor.Enabled());
    EXPECT_FALSE(particles.IsHitPlaying());
    EXPECT_GT(particles.AliveCount(), 0u) << "the broken block's pieces fly";

    // Lifting the finger from a dig under way hides the cursor and stops the crumbs.
    f.fixture.Write(dirt.x, dirt.y, dirt.z, BlockData(ItemId::Dirt, 0));
    f.builder.ProcessShowCursor(f.At(stone), f.player, false);
    f.builder.ProcessHold(f.At(dirt), f.player, {}, f.Now() + 1);
    ASSERT_TRUE(particles.IsHitPlaying());
    // The same call that only placed the outline before now ends the dig, because one is under way
    // on this cell.
    f.builder.ProcessShowCursor(f.At(dirt), f.player, false);
    EXPECT_FALSE(f.cursor.Enabled());
    EXPECT_FALSE(particles.IsHitPlaying());
}

}  // namespace
}  // namespace vm
