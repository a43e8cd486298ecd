#include "play/PlayDriver.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "engine/render/Camera.h"
#include "entities/core/Entity.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/building/blueprints/BlueprintCamera.h"
#include "gameplay/building/blueprints/BlueprintEntity.h"
#include "gameplay/building/blueprints/BlueprintMarker.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <optional>
#include <string_view>

namespace play {
namespace {

using namespace vm;

glm::vec3 Centre(const Vector3i& cell) {
    return {static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z)};
}
/// A point on the top face of a cell, for a block to go on it.
glm::vec3 TopOf(const Vector3i& cell) {
    return Centre(cell) + glm::vec3(0, 0.45f, 0);
}
ItemId At(const Vector3i& cell) {
    return LiveWorld()->GetBlock(cell).GetItemId();
}

/// Turns the view so that the middle of the screen, whose taps start at the camera rather than at the
/// head, points at a place.
void Aim(PlayDriver& driver, const glm::vec3& target) {
    PlayerClient& player = *driver.Player();
    for (int i = 0; i < 3; ++i) {  // the camera follows the turn a little
        const glm::vec3 eye = player.GetCameraRay(glm::vec2(1280, 800) * 0.5f).Origin;
        const glm::vec3 to = target - eye;
        player.SetLook(glm::degrees(std::atan2(to.x, to.z)),
                       glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z))));
        driver.Step(2);
    }
}

/// Puts what is in hand against the face of a cell the middle of the screen points at.
std::optional<Vector3i> TapAt(PlayDriver& driver, ItemId held, const glm::vec3& target) {
    if (!driver.TakeInHand(held)) {
        ADD_FAILURE() << "no " << ToString(held) << " on the hotbar";
        return std::nullopt;
    }
    Aim(driver, target);
    std::optional<Vector3i> placed;
    auto watch = driver.Player()->Builder().Placed.Subscribe(
        [&](const Vector3i& cell, const BlockData&) { placed = cell; });
    driver.TapMiddle();
    driver.Step(3);
    return placed;
}

/// Taps a widget and lets the game answer; false when it is not shown.
bool TapAndWait(PlayDriver& driver, std::string_view name) {
    if (!driver.TapWidget(name)) return false;
    driver.Step(2);
    return true;
}

/// Flies the blueprint box with the pad and the up and down buttons until its first cell is `cell`.
void SteerMarker(PlayDriver& driver, BlueprintCamera& camera, const Vector3i& cell) {
    const BlueprintMarker& box = camera.Marker();
    for (int i = 0; i < 40 && box.StartCell().y > cell.y; ++i)
        ASSERT_TRUE(TapAndWait(driver, "BlueprintDownButton"));
    for (int i = 0; i < 40 && box.StartCell().y < cell.y; ++i)
        ASSERT_TRUE(TapAndWait(driver, "BlueprintUpButton"));
    if (box.StartCell().z < cell.z) {
        ASSERT_TRUE(driver.HoldWidgetUntil("ForwardButton", [&] { return box.StartCell().z >= cell.z; }));
    }
    if (box.StartCell().z > cell.z) {
        ASSERT_TRUE(driver.HoldWidgetUntil("BackButton", [&] { return box.StartCell().z <= cell.z; }));
    }
    if (box.StartCell().x < cell.x) {
        ASSERT_TRUE(driver.HoldWidgetUntil("RightButton", [&] { return box.StartCell().x >= cell.x; }));
    }
    if (box.StartCell().x > cell.x) {
        ASSERT_TRUE(driver.HoldWidgetUntil("LeftButton", [&] { return box.StartCell().x <= cell.x; }));
    }
    driver.Step(10);
}

/// Where a world cell shows on the screen, from the player's camera.
glm::vec2 ScreenOf(PlayerClient& player, const Vector3i& cell) {
    const glm::vec3 p = player.CameraController()->View().WorldToScreenPoint(
        glm::vec3(cell.x, cell.y, cell.z), glm::vec2(1280, 800));
    return {p.x, p.y};
}

/// A creative world from the menu: the player flies up and lands, builds a wall, captures it as a
/// blueprint and builds a copy from it, pours water that spreads, lights TNT that bursts, and lights an
/// obsidian ring by a tap whose portal takes it to the lower world and back.
TEST(CreativePlayTest, FlyBuildCopyABlueprintPourWaterLightTntAndPassThroughAPortalAndBack) {
    PlayDriver d;
    d.Step(3);
    ASSERT_TRUE(d.TapWidget("CreativeSingleplayerButton"));
    // With no creative world yet, the button makes one and enters it.
    PlayerClient* player = d.WaitForPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->IsCreative());
    Creatures()->DisableSpawn = true;

    // The stage: a stone floor and clear air in front of the player, who looks along +z.
    const Vector3i f = d.ClearStage(8, 2, 14, 8);
    for (const ItemId id : {ItemId::Bricks, ItemId::Water_Bucket, ItemId::TNT, ItemId::Flint_and_Steel})
        d.Give(id, 1);

    // Two quick taps on the jump button take off; the up button climbs; two on the fly button land.
    const float ground = player->Position().y;
    ASSERT_TRUE(d.HoldWidget("JumpButton", 1));
    ASSERT_TRUE(d.HoldWidget("JumpButton", 1));
    ASSERT_TRUE(player->Movement().IsFlying());
    ASSERT_TRUE(d.HoldWidget("UpButton", 30));
    EXPECT_GT(player->Position().y, ground + 2);
    d.Screenshot("creative-flying");
    ASSERT_TRUE(d.HoldWidget("FlyButton", 1));
    ASSERT_TRUE(d.HoldWidget("FlyButton", 1));
    EXPECT_FALSE(player->Movement().IsFlying());
    ASSERT_TRUE(d.StepUntil([&] { return player->Movement().IsGrounded(); }, 150));
    EXPECT_NEAR(player->Position().y, ground, 0.05f);

    // A wall of two bricks, the second tapped onto the top of the first; creative keeps the stack whole.
    const int bricks = d.Held(ItemId::Bricks);
    std::optional<Vector3i> brick = TapAt(d, ItemId::Bricks, TopOf({f.x - 2, f.y - 1, f.z + 3}));
    ASSERT_TRUE(brick);
    brick = TapAt(d, ItemId::Bricks, TopOf(*brick));
    ASSERT_TRUE(brick);
    EXPECT_EQ(*brick, Vector3i(f.x - 2, f.y + 1, f.z + 3));
    for (int y = f.y; y <= f.y + 1; ++y) EXPECT_EQ(At({f.x - 2, y, f.z + 3}), ItemId::Bricks);
    EXPECT_EQ(d.Held(ItemId::Bricks), bricks);

    // The wall captured as a blueprint: a box one cell wide and two high flown down and over it, framed,
    // and named by typing.
    const Vector3i wall{f.x - 2, f.y, f.z + 3};
    player->SetLook(0, -40);
    d.Step(5);
    ASSERT_TRUE(TapAndWait(d, "BlueprintButton"));
    ASSERT_TRUE(TapAndWait(d, "CreateButton"));
    BlueprintCamera& camera = *player->GetBlueprintCamera();
    ASSERT_TRUE(camera.IsActive());
    ASSERT_EQ(camera.Mode(), BlueprintCamera::CameraMode::Make);
    ASSERT_TRUE(TapAndWait(d, "HeightPlus"));
    ASSERT_EQ(camera.Marker().IntSize(), Vector3i(1, 2, 1));
    SteerMarker(d, camera, wall);
    ASSERT_EQ(camera.Marker().StartCell(), wall);
    ASSERT_TRUE(camera.Marker().Valid());
    d.Screenshot("creative-blueprint-box");
    ASSERT_TRUE(TapAndWait(d, "DoButton"));
    ASSERT_EQ(camera.Mode(), BlueprintCamera::CameraMode::Snapshot);
    d.Step(30);
    ASSERT_TRUE(TapAndWait(d, "DoButton"));
    ASSERT_EQ(camera.Mode(), BlueprintCamera::CameraMode::SetName);
    ASSERT_TRUE(TapAndWait(d, "NameField"));
    d.Type("Wall");
    ASSERT_TRUE(TapAndWait(d, "DoButton"));
    ASSERT_FALSE(camera.IsActive());

    // Placed from the player's list two cells east of the wall, and built by a tap on each ghost.
    const Vector3i copy = wall + Vector3i(4, 0, 0);
    ASSERT_TRUE(TapAndWait(d, "BlueprintButton"));
    ASSERT_TRUE(TapAndWait(d, "UserToggle"));
    ASSERT_TRUE(TapAndWait(d, "BuildButton"));
    ASSERT_EQ(camera.Mode(), BlueprintCamera::CameraMode::Place);
    SteerMarker(d, camera, copy);
    ASSERT_EQ(camera.Marker().StartCell(), copy);
    ASSERT_TRUE(TapAndWait(d, "DoButton"));
    ASSERT_FALSE(camera.IsActive());
    ASSERT_TRUE(d.StepUntil([] { return !BlueprintEntity::ActiveEntities().empty(); }, 30));
    d.Step(10);  // the ghosts are meshed
    d.Screenshot("creative-blueprint-site");
    for (int taps = 0; taps < 10 && !BlueprintEntity::ActiveEntities().empty(); ++taps) {
        d.Tap(ScreenOf(*player, BlueprintEntity::ActiveEntities().front()->WorldSelectionPos()));
        d.Step(3);
    }
    EXPECT_TRUE(BlueprintEntity::ActiveEntities().empty()) << "the site is still open";
    for (int y = f.y; y <= f.y + 1; ++y)
        EXPECT_EQ(At({copy.x, y, copy.z}), ItemId::Bricks) << "at height " << y;
    d.Screenshot("creative-blueprint-built");

    // Water poured from the bucket onto the floor runs out over it, round the wall and away from where
    // the TNT and the portal will stand.
    const Vector3i pool{f.x - 4, f.y, f.z + 1};
    ASSERT_TRUE(d.TakeInHand(ItemId::Water_Bucket));
    Aim(d, TopOf(pool - Vector3i(0, 1, 0)));
    d.TapMiddle();
    ASSERT_TRUE(d.WaitUntil([&] { return At(pool) == ItemId::Flowing_Water; }, std::chrono::seconds(30)));
    // It runs toward the nearest way down, which may be any side.
    EXPECT_TRUE(d.WaitUntil(
        [&] {
            for (const Vector3i side :
                 {Vector3i(2, 0, 0), Vector3i(-2, 0, 0), Vector3i(0, 0, 2), Vector3i(0, 0, -2)})
                if (At(pool + side) == ItemId::Flowing_Water) return true;
            return false;
        },
        std::chrono::seconds(60)))
        << "the water stays in its cell";
    d.Screenshot("creative-water");

    // TNT on the dry floor far from the wall, lit by a tap with flint and steel, bursts a hole where it
    // stood.
    player->Teleport({static_cast<float>(f.x - 7), f.y + 0.401f, static_cast<float>(f.z + 5)});
    player->SetLook(0, 0);
    d.Step(5);
    const auto tnt = TapAt(d, ItemId::TNT, TopOf({f.x - 7, f.y - 1, f.z + 9}));
    ASSERT_TRUE(tnt);
    ASSERT_EQ(At(*tnt), ItemId::TNT);
    ASSERT_TRUE(d.TakeInHand(ItemId::Flint_and_Steel));
    Aim(d, Centre(*tnt));
    d.TapMiddle();
    EXPECT_NE(At(*tnt), ItemId::TNT) << "lit TNT leaves its cell as a primed body";
    d.Screenshot("creative-tnt-lit");
    ASSERT_TRUE(
        d.WaitUntil([&] { return At(*tnt - Vector3i(0, 1, 0)) == ItemId::Air; }, std::chrono::seconds(60)))
        << "the floor under the TNT stays";
    d.Step(10);
    d.Screenshot("creative-tnt-burst");

    // An obsidian ring stands on the floor; a tap on its inner foot with flint and steel fills it with
    // a portal, and walking into it goes to the lower world.
    const int rx = f.x + 3;
    const int rz = f.z + 10;
    for (int x = rx; x <= rx + 3; ++x) {
        for (int dy = 0; dy <= 4; ++dy) {
            if (x == rx || x == rx + 3 || dy == 0 || dy == 4)
                Place({x, f.y + dy, rz}, BlockData(ItemId::Obsidian, 0));
        }
    }
    player->Teleport({static_cast<float>(rx + 1), f.y + 0.401f, static_cast<float>(rz - 3)});
    d.Step(5);
    ASSERT_TRUE(d.TakeInHand(ItemId::Flint_and_Steel));
    Aim(d, TopOf({rx + 1, f.y, rz}));
    d.TapMiddle();
    const Vector3i inside{rx + 1, f.y + 1, rz};
    ASSERT_EQ(At(inside), ItemId::Portal);
    d.Screenshot("creative-portal-lit");
    auto arrived = [&](DimensionType world) {
        return d.WaitUntil(
            [&] {
                return player->PlayerData().DimensionType == world && player->IsSpawned() &&
                       !player->IsEnteringPortal() && player->Movement().IsGrounded();
            },
            std::chrono::seconds(240));
    };
    player->SetLook(0, 0);
    const auto forward = d.WidgetCenter("ForwardButton");
    ASSERT_TRUE(forward);
    const int walker = d.Press(*forward);
    const bool entered = d.StepUntil(
        [&] {
            return player->IsEnteringPortal() || player->PlayerData().DimensionType == DimensionType::Nether;
        },
        150);
    d.Release(walker);
    ASSERT_TRUE(entered) << "the walk never reached the portal";
    ASSERT_TRUE(arrived(DimensionType::Nether));
    d.Step(30);
    d.Screenshot("creative-lower-world");

    // Back through the portal it came out of.
    std::optional<Vector3i> back;
    const Vector3i exit = player->PlayerData().PortalPosition;
    for (int dy = -3; dy <= 4 && !back; ++dy)
        for (int dx = -3; dx <= 3 && !back; ++dx)
            for (int dz = -3; dz <= 3 && !back; ++dz)
                if (At(exit + Vector3i(dx, dy, dz)) == ItemId::Portal) back = exit + Vector3i(dx, dy, dz);
    ASSERT_TRUE(back);
    player->Teleport({static_cast<float>(back->x), back->y + 0.401f, static_cast<float>(back->z)});
    ASSERT_TRUE(arrived(DimensionType::Upper));
    const Vector3i home = player->CurrentPosWorld();
    EXPECT_LE(std::abs(home.x - inside.x) + std::abs(home.z - inside.z), 6);
    EXPECT_EQ(At({f.x - 2, f.y + 1, f.z + 3}), ItemId::Bricks) << "the wall stands as it was left";
    d.Step(20);
    d.Screenshot("creative-back-home");
}

}  // namespace
}  // namespace play
