/*
 * Checks how a breath controller drains and refills a player's oxygen, with time handed in as tick
 * numbers so that no case waits on a real clock. The first case calls BreathInWater directly on
 * bare stats. The other two build the controller on a player, a world and stage events, then set
 * the time and call OnUpdated by hand, while a stub body supplies the water depth. The stage's
 * update count tells whether the controller is hooked to the frame: from the raising of
 * StartWorldBuilded until DetachEvents, and not at all on a joined device.
 */
#include "players/model/BreatheController.h"

#include "core/stage/StageEvents.h"
#include "core/threading/ThreadProcessor.h"
#include "players/control/IPlayerController.h"
#include "players/model/PlayerStats.h"
#include "support/JoinedDevice.h"
#include "support/PlayerParts.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <optional>

namespace vm {
namespace {

/// A body that only says how deep it stands in water.
class WaterBody final : public IPlayerController {
  public:
    // The cases write this between frames; it is the one answer of the body that they vary, the
    // rest being neutral values that satisfy the interface.
    InLiquidState depth = InLiquidState::None;

    InLiquidState InWater() const override { return depth; }
    Box RotatedBoundBox() const override { return {}; }
    bool IsBurning() const override { return false; }
    void SetIsBurning(bool) override {}
    std::int64_t AttackCooldown() const override { return 0; }
    void IsShooting(bool) override {}
    vm::CameraController* CameraC() const override { return nullptr; }
    vm::AnimationController* AnimationController() const override { return nullptr; }
    void EnableArmor(ArmorType, ItemMaterial, bool) override {}
    void OnDeath() override {}
    void SetLook(float, float) override {}
    glm::vec2 RotationAngle() const override { return {}; }
    void SetRotationAngle(glm::vec2) override {}
    engine::Event<Direction>& LookDirectionChanged() override { return _look; }
    engine::Event<>& PlayerCollided() override { return _collided; }
    vm::PlayerGo* PlayerGo() const override { return nullptr; }
    glm::vec3 TrPosition() const override { return {}; }
    void ResetParameters() override {}
    void Resurrect() override {}
    void CheckChangedBlocks(const std::vector<Vector3i>&) override {}
    float Speed() const override { return 0; }
    void OnJumpIntoBoat(bool) override {}
    bool IsFlying() const override { return false; }
    std::uint8_t ActualLight() const override { return 0; }
    void OnMove(glm::vec2) override {}
    void OnLook(glm::vec2) override {}
    void Jump(bool) override {}
    void OnVertical(int) override {}
    void OnSneaking(bool) override {}
    void Fly(bool) override {}
    MovementBaseData GetMovementBaseData() const override { return {}; }
    void DeathFall(bool) override {}
    void SetFirstFall(bool) override {}
    EntityId Id() const override { return EntityId::NotSet; }
    bool IsDead() const override { return false; }
    void ProduceImpact(float, glm::vec3, const HeldItem*, DamageType, IPlayer*, ILivingCreature*) override {}
    Vector3i NearestPosition() const override { return {}; }
    Vector3i Position() const override { return {}; }
    glm::vec3 Forward() const override { return {0, 0, 1}; }

  private:
    engine::Event<Direction> _look;
    engine::Event<> _collided;
};

class Swimmer final : public test::IdlePlayer {
  public:
    WaterBody body;

    // The getter is const but hands out a mutable body, hence the cast. That is well defined as
    // long as the Swimmer itself is not declared const.
    IPlayerController* PlayerController() const override { return const_cast<WaterBody*>(&body); }
};

/// The tick at which oxygen first drops below `oxygen`, frames of one tick each from `from`; -1 when
/// it never does within the limit.
int FirstTickBelow(BreatheController& breath, PlayerStats& stats, int oxygen, int bonus, int from) {
    // The limit of 1000 ticks lies far above the longest wait expected here, 61, so a -1 points to
    // oxygen that is not falling at all.
    for (int tick = from; tick < from + 1000; ++tick) {
        breath.BreathInWater(stats, true, tick, bonus);
        if (stats.Oxygen() < oxygen) return tick;
    }
    return -1;
}

TEST(BreatheControllerTest, BubblesGoByThePeriodAndComeBackOnSurfacing) {
    struct Case {
        int bonus;
        int first;   // ticks under water before the first bubble goes
        int period;  // ticks between the further ones
    } cases[] = {{0, 16, 15}, {45, 61, 60}};
    for (const Case& c : cases) {
        PlayerStats stats;
        BreatheController breath;
        // With no bonus a dive begun at tick 100 loses its first bubble at 116; with a bonus of 45
        // it does so at 161.
        EXPECT_EQ(FirstTickBelow(breath, stats, 20, c.bonus, 100), 100 + c.first) << c.bonus;
        // The search resumes on the tick after the loss, so no tick is fed twice. Without a bonus
        // that is 117, and the next bubble goes at 116 + 15 = 131; with a bonus of 45 it goes at
        // 161 + 60 = 221.
        EXPECT_EQ(FirstTickBelow(breath, stats, 19, c.bonus, 101 + c.first), 100 + c.first + c.period)
            << c.bonus;
        // A single call out of the water refills the whole bar, however much was lost.
        breath.BreathInWater(stats, false, 500, c.bonus);
        EXPECT_EQ(stats.Oxygen(), PlayerStats::MaxOxygen) << c.bonus;
        // A new dive counts from its own start.
        EXPECT_EQ(FirstTickBelow(breath, stats, 20, c.bonus, 600), 600 + c.first) << c.bonus;
    }
}

TEST(BreatheControllerTest, FollowsTheBodyEachFrameOnceTheWorldIsBuilt) {
    ThreadProcessor threads;
    World world(threads);
    StageEvents stage;
    Swimmer player;
    const std::size_t before = stage.UpdateCount();
    // Held in an optional so that the case can destroy the controller while the stage is still
    // there to be counted.
    std::optional<BreatheController> breath;
    breath.emplace(player, world, stage);
    EXPECT_EQ(stage.UpdateCount(), before);
    world.StartWorldBuilded.Raise();
    // Raised twice on purpose: a second signal must not hook the controller up again, or oxygen
    // would be handled twice a frame.
    world.StartWorldBuilded.Raise();
    EXPECT_EQ(stage.UpdateCount(), before + 1);

    player.body.depth = InLiquidState::High;  // wading with the head out
    // Forty ticks are well past the 16 that cost a bubble under water, so a depth of High wrongly
    // taken for a dive would show.
    for (int tick = 1; tick <= 40; ++tick) {
        stage.SetTime(tick);
        breath->OnUpdated();
    }
    EXPECT_EQ(player.PlayerStats().Oxygen(), 20);
    player.body.depth = InLiquidState::Full;
    // The dive counts from tick 41, the first frame at full depth, so the first bubble goes at 41
    // + 16 = 57, the last tick of this loop.
    for (int tick = 41; tick <= 57; ++tick) {
        stage.SetTime(tick);
        breath->OnUpdated();
    }
    EXPECT_EQ(player.PlayerStats().Oxygen(), 19);

    breath->DetachEvents();
    EXPECT_EQ(stage.UpdateCount(), before);
    // Destroying a controller that is already detached must not take a second subscription off the
    // stage.
    breath.reset();
    EXPECT_EQ(stage.UpdateCount(), before);
}

TEST(BreatheControllerTest, StaysIdleOnAJoinedDevice) {
    // Stands for the whole case and comes before the controller, which has to find the device
    // joined when it is built and when the world is ready.
    test::JoinedDevice joined;
    ThreadProcessor threads;
    World world(threads);
    StageEvents stage;
    Swimmer player;
    player.body.depth = InLiquidState::Full;
    const std::size_t before = stage.UpdateCount();
    BreatheController breath(player, world, stage);
    world.StartWorldBuilded.Raise();
    EXPECT_EQ(stage.UpdateCount(), before);
    // The frames are driven by hand although nothing is hooked up, so that OnUpdated itself is
    // shown to leave oxygen alone. A hundred ticks at full depth would otherwise cost several
    // bubbles.
    for (int tick = 1; tick <= 100; ++tick) {
        stage.SetTime(tick);
        breath.OnUpdated();
    }
    EXPECT_EQ(player.PlayerStats().Oxygen(), 20);
}

}  // namespace
}  // namespace vm
