/*
 * Checks what an entity's view shows, with no simulated creature behind it: the tint it takes from
 * the world's light, the red blink of a sheep's wool, the shadow on the floor and the wool parts
 * of the sheep's model. Each test builds its own stage and drives the view by hand, through direct
 * setters or through whole stage frames, then reads the result back from the view or from its
 * scene objects. Where the world gives the light, the view has to be placed before it is lit. The
 * light test changes a setting shared by the whole process and puts it back at its end.
 */
#include "entities/view/EntityGo.h"

#include "blocks/BlockDatas.h"
#include "engine/animation/ModelAssets.h"
#include "engine/platform/Paths.h"
#include "engine/render/Material.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/view/EntityPrefab.h"
#include "players/view/PlayerGo.h"
#include "world/WorldFixture.h"
#include "world/light/DrawnLight.h"
#include "world/light/LightController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vm::test {
namespace EntityViewCases {
namespace {

constexpr int kGround = 11;  // the first air cell above the stone

// A flat world and one zombie view that takes its light from it. The view keeps the world it was
// given, and members are destroyed in reverse order, so the stage with the view in it goes before
// the land.
struct ViewWorld {
    WorldFixture land{[](int, int y, int) { return y < kGround ? Stone() : BlockDatas::AirBlock; }, 0};
    engine::Stage stage;
    EntityGo* view = nullptr;

    ViewWorld() {
        auto material = engine::Material::Create(nullptr, nullptr);
        view = &stage.CreateObject("Entity Zombie")
                    .AddComponent<EntityGo>(EntityId::Zombie, material, material->Clone());
        view->SetLightSource(&land.world);
    }
    // The index wants column-local x and z, hence the mask: x 3 stays 3, x 20 would become 4. The
    // height is not masked, for a column covers the full height.
    void Light(const Vector3i& cell, int sky, int block) {
        land.At(cell.x, cell.z).SetLight(Chunk::Index(cell.x & 15, cell.y, cell.z & 15), sky, block);
    }
    // Placing comes first because SetLight looks up the cell the view stands in at that moment;
    // the other way round it would return the tint of the previous cell.
    std::uint8_t TintAt(const Vector3i& cell) {
        view->InstantPlace(glm::vec3(cell.x, cell.y, cell.z));
        view->SetLight();
        return view->Tint();
    }
    // The expected tint, worked out apart from the view. The cast cuts the fraction off, so a
    // shade of 0.5 gives 127 and not 128, and the tests compare for equality.
    static std::uint8_t Shade(const Vector3i& cell, const Chunk& chunk, LightData light) {
        return static_cast<std::uint8_t>(BodyShade(DrawnLight(light, cell, chunk)) * 255.0f);
    }
};

TEST(EntityViewTest, AViewIsTintedByTheLightOfItsCellOrOfTheCellAboveFlowingLiquid) {
    // The level is static and outlives the test, so it is saved here and restored on the last line
    // for whatever runs next in this process.
    const int saved = LightController::Performance();
    LightController::SetPerformance(LightController::PerformanceLow + 1);
    ViewWorld w;
    const Vector3i cave{3, kGround, 3};
    const Vector3i lit{5, kGround, 5};
    w.Light(cave, 0, 2);
    w.Light(lit, 15, 0);
    const Chunk& chunk = w.land.At(0, 0);
    const std::uint8_t dark = w.TintAt(cave);
    EXPECT_EQ(dark, ViewWorld::Shade(cave, chunk, LightData::Make(0, 2)));
    const std::uint8_t bright = w.TintAt(lit);
    EXPECT_EQ(bright, ViewWorld::Shade(lit, chunk, LightData::Make(15, 0)));
    // The two equalities would also hold if every light gave the same shade. These bounds on the 0
    // to 255 scale prove that dark and bright really lie apart.
    EXPECT_LT(dark, 120) << "a creature in a cave is drawn dark";
    EXPECT_GT(bright, 200) << "and in daylight bright";

    // Standing in flowing water, the light of the cell above counts.
    const Vector3i pool{7, kGround, 7};
    w.land.Write(pool.x, pool.y, pool.z, BlockData(ItemId::Flowing_Water, 0, 8));
    // The pool's own cell is black and the cell above has block light 4, so a view that read its
    // own cell would get the shade of 0 and fail below.
    w.Light(pool, 0, 0);
    w.Light(pool + Vector3i(0, 1, 0), 0, 4);
    EXPECT_EQ(w.TintAt(pool), ViewWorld::Shade(pool, chunk, LightData::Make(0, 4)));

    // A tint given from outside (a puppet following its host) is not overwritten by the view.
    w.view->SetLightSource(nullptr);
    // The view now has no world to read. The lit cell gave more than 200 before, so 77 coming back
    // proves that SetLight inside TintAt left the given tint alone.
    w.view->SetTint(77);
    EXPECT_EQ(w.TintAt(lit), 77);
    LightController::SetPerformance(saved);
}

TEST(EntityViewTest, AWoolBlinkIsPureRedInItsLightAndDullRedInItsShadeAndLeavesTheBodyAlone) {
    struct Case {
        std::uint8_t tint;
        glm::vec3 wool;  // the wool's own colour
        glm::vec4 woolBlink;
    };
    const glm::vec4 red(1, 0, 0, 1), dull(50 / 255.0f, 0, 0, 1);
    const glm::vec3 white(221 / 255.0f), black(25 / 255.0f, 22 / 255.0f, 22 / 255.0f);
    // Either kind of darkness is enough for the dull red: black wool under a full tint of 255, or
    // white wool under a tint of 60. White wool in full light alone gives the pure red.
    const Case cases[] = {{255, white, red}, {255, black, dull}, {60, white, dull}};
    engine::Stage stage;
    for (const Case& c : cases) {
        auto material = engine::Material::Create(nullptr, nullptr);
        auto& view =
            stage.CreateObject("Entity").AddComponent<EntityGo>(EntityId::Sheep, material, material->Clone());
        view.SetTint(c.tint);
        view.SetWoolColour(c.wool);
        // Both colours are taken after the tint and the wool colour are set and before the blink,
        // so they are what the blink must leave alone on the body and give back on the wool.
        const glm::vec4 body = view.BodyColour();
        const glm::vec4 wool = view.WoolColour();
        view.SetBlink(true);
        EXPECT_EQ(view.WoolColour(), c.woolBlink) << int(c.tint);
        EXPECT_EQ(view.BodyColour(), body) << "the body's blink is the body's own";
        view.SetBlink(false);
        EXPECT_EQ(view.WoolColour(), wool) << "the light's colour comes back";
    }
}

TEST(EntityViewTest, AShadowLiesOnTheFloorOfTheViewsHeightAndShrinksAsTheBodyRises) {
    engine::RenderScene scene;  // before the stage: the views' drawables go first
    engine::Stage stage;
    stage.CreateObject("EntitiesContainer").AddComponent<EntityGOUpdater>();
    stage.CreateObject("Shadows").AddComponent<ShadowUpdater>();
    // The counter lives outside the lambda, so time runs on from call to call: after the first 30
    // frames of 1/30 second the next call starts at 1.0, not at 0 again.
    std::uint64_t frame = 0;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i, ++frame)
            stage.RunFrame(engine::FrameTime{frame, 1.0f / 30, frame / 30.0});
    };
    const float full = 1.4f * 1.5f;  // the larger side of a 0.9 by 1.4 box
    struct Case {
        EntityId kind;
        float height;  // of the view's base point; a body on the floor stands at a whole number
        bool swimming;
        bool shown;
        float size;  // 0: no shadow
    };
    // Full size is 1.4 * 1.5 = 2.1. Half a cell up leaves 0.4 of it, 0.84, and at 0.9 nothing is
    // left. The other rows stand on the floor and have no shadow for another reason: swimming,
    // being hidden, or the kind itself.
    const Case cases[] = {
        {EntityId::Pig, 11.0f, false, true, full},          {EntityId::Pig, 11.5f, false, true, 0.4f * full},
        {EntityId::Pig, 11.9f, false, true, 0.0f},          {EntityId::Pig, 11.0f, true, true, 0.0f},
        {EntityId::Pig, 11.0f, false, false, 0.0f},         {EntityId::PrimedTNT, 11.0f, false, true, 0.0f},
        {EntityId::PeacefulFish, 11.0f, false, true, 0.0f}, {EntityId::Blueprint, 11.0f, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        EntityGo* view = EntityGo::Make(stage, scene, EntityPrefab{}, c.kind);
        view->OnGetFromPool();
        view->BindShadow(c.kind, 0.9f, 1.4f);
        view->InWaterStateChanged(c.swimming);
        view->SetShown(c.shown);
        view->InstantPlace(glm::vec3(4, c.height, 4));
        frames(30);  // a second: the size has caught up
        const std::string what = std::string(ToString(c.kind)) + " at " + std::to_string(c.height);
        EXPECT_NEAR(view->ShadowSize(), c.size, 0.01f) << what;
        if (c.size > 0) {
            const engine::SceneObject* shadow = view->Object().FindChild("Shadow");
            ASSERT_NE(shadow, nullptr);
            // Blocks are centred on whole numbers, so the floor block at 10 ends at 10.5. Views at
            // 11.0 and at 11.5 share that floor: the height is rounded down to find it.
            EXPECT_NEAR(shadow->GetTransform().Position().y, 10.5f, 1e-4f) << "on the top of the floor block";
            // Down a step, it grows in again from nothing on the lower floor.
            view->InstantPlace(glm::vec3(4, c.height - 1, 4));
            // One frame is too short to grow back: the full shadow of 2.1 must still be below 1.05
            // here. Had it kept its size while dropping to the lower floor, this would fail.
            frames(1);
            EXPECT_LT(view->ShadowSize(), 0.5f * c.size) << what;
            frames(30);
            EXPECT_NEAR(view->ShadowSize(), c.size, 0.01f) << what;
        }
        // All the cases share one stage and one scene, so each view goes before the next is made.
        stage.Destroy(view->Object());
        frames(1);
    }
}

TEST(EntityViewTest, ASheepsWoolPartsShareTheirOwnMaterialAreDrawnWithTheBodyAndComeAndGoAlone) {
    const engine::ModelAssets& assets =
        engine::LoadModelAssets(engine::ExecutableDirectory() / "assets" / "models", "Sheep");
    ASSERT_TRUE(assets.model);
    engine::RenderScene scene;
    engine::Stage stage;
    EntityGo* view = EntityGo::Make(
        stage, scene, EntityPrefab{assets.model, assets.controller, assets.texture}, EntityId::Sheep);
    std::vector<engine::MeshRenderer*> wool, body;
    // Sorts the renderers of the whole model by whether their object's name contains "Wool". It is
    // a std::function because it calls itself for every child.
    std::function<void(const engine::SceneObject&)> walk = [&](const engine::SceneObject& object) {
        if (auto* renderer = object.GetComponent<engine::MeshRenderer>())
            (object.Name().find("Wool") != std::string::npos ? wool : body).push_back(renderer);
        for (const engine::Transform* child : object.GetTransform().Children()) walk(child->Owner());
    };
    walk(*view->Object().FindChild("Model"));
    ASSERT_FALSE(wool.empty());
    ASSERT_FALSE(body.empty());
    const auto woolMaterial = wool.front()->Drawable().GetMaterial(0);
    for (const auto* part : wool) EXPECT_EQ(part->Drawable().GetMaterial(0), woolMaterial);
    for (const auto* part : body) EXPECT_NE(part->Drawable().GetMaterial(0), woolMaterial);

    // Wool has two separate switches. SetWoolEnabled turns the renderers on and off, SetWoolShown
    // the objects that carry them. After the last call the renderers are enabled and the objects
    // inactive, so turning the drawing back on does not give a shorn sheep its wool back.
    view->SetWoolEnabled(false);
    for (const auto* part : wool) EXPECT_FALSE(part->Enabled());
    for (const auto* part : body) EXPECT_TRUE(part->Enabled());
    view->SetWoolEnabled(true);
    view->SetWoolShown(false);
    for (const auto* part : wool) {
        EXPECT_TRUE(part->Enabled());
        EXPECT_FALSE(part->Object().ActiveSelf()) << "shorn";
    }
    for (const auto* part : body) EXPECT_TRUE(part->Object().ActiveSelf());
    stage.Destroy(view->Object());
}

}  // namespace
}  // namespace EntityViewCases
}  // namespace vm::test
