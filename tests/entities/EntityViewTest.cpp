#include "entities/view/EntityGo.h"

#include "blocks/BlockDatas.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "players/PlayerGo.h"
#include "world/WorldFixture.h"
#include "world/light/DrawnLight.h"
#include "world/light/LightController.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

constexpr int kGround = 11;  // the first air cell above the stone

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
    void Light(const Vector3i& cell, int sky, int block) {
        land.At(cell.x, cell.z).SetLight(Chunk::Index(cell.x & 15, cell.y, cell.z & 15), sky, block);
    }
    std::uint8_t TintAt(const Vector3i& cell) {
        view->InstantPlace(glm::vec3(cell.x, cell.y, cell.z));
        view->SetLight();
        return view->Tint();
    }
    static std::uint8_t Shade(const Vector3i& cell, const Chunk& chunk, LightData light) {
        return static_cast<std::uint8_t>(BodyShade(DrawnLight(light, cell, chunk)) * 255.0f);
    }
};

TEST(EntityViewTest, AViewIsTintedByTheLightOfItsCellOrOfTheCellAboveFlowingLiquid) {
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
    EXPECT_LT(dark, 120) << "a creature in a cave is drawn dark";
    EXPECT_GT(bright, 200) << "and in daylight bright";

    // Standing in flowing water, the light of the cell above counts.
    const Vector3i pool{7, kGround, 7};
    w.land.Write(pool.x, pool.y, pool.z, BlockData(ItemId::Flowing_Water, 0, 8));
    w.Light(pool, 0, 0);
    w.Light(pool + Vector3i(0, 1, 0), 0, 4);
    EXPECT_EQ(w.TintAt(pool), ViewWorld::Shade(pool, chunk, LightData::Make(0, 4)));

    // A tint given from outside (a puppet following its host) is not overwritten by the view.
    w.view->SetLightSource(nullptr);
    w.view->SetTint(77);
    EXPECT_EQ(w.TintAt(lit), 77);
    LightController::SetPerformance(saved);
}

}  // namespace
}  // namespace vm::test
