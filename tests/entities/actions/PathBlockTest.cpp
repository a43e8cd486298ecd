#include <gtest/gtest.h>

#include <vector>

#include "entities/EntityFixture.h"
#include "entities/actions/CreatureActions.h"
#include "entities/hostile/LivingCreatureAggressive.h"

namespace vm::test {
namespace {

/// A behaviour that only holds a path block, so a test decides every request itself.
class Walking final : public CreatureAction {
  public:
    std::string ToString() const override { return "Walking"; }
    TickResult Tick() override { return TickResult::Yield; }
    void Reset() override {}
    CreatureActionPathBlock path{*this};
};

/// A pig kept still (nothing else plays on it between the test's own steps).
LivingCreature* StillPig(EntityFixture& f, int x, int z) {
    auto* pig = f.Spawn<LivingCreature>(EntityId::Pig, x, z);
    f.manager.DisableSpawn = true;
    return pig;
}

void WallAcross(EntityFixture& f, int x, int z0, int z1) {
    for (int z = z0; z <= z1; ++z)
        for (int y = 11; y <= 13; ++y) f.land.Write(x, y, z, Stone());
}

TEST(PathBlockTest, ARouteIsWalkedFromItsSecondPointOneSegmentAtATimeAndThenTheDestination) {
    EntityFixture f;
    auto* pig = StillPig(f, 2, 2);
    auto* walk = CreatureAction::Get<Walking>();
    walk->PlayOnCreature(*pig);
    const std::vector<Vector3i> route{{2, 11, 2}, {3, 11, 2}, {3, 11, 3}};
    walk->path.OnCalcPathFinished({4, 11, 3}, route, false, nullptr);
    EXPECT_FALSE(walk->path.WaitingForPath());
    EXPECT_EQ(walk->path.CurrentPathPoint(), 1);
    struct Step {
        glm::vec3 at;
        Vector3i expected;
    };
    // 80 % of a segment passes its point; less does not.
    for (const Step& step :
         {Step{{2.7f, 11, 2}, {3, 11, 2}}, Step{{2.85f, 11, 2}, {3, 11, 3}}, Step{{3, 11, 2.5f}, {3, 11, 3}},
          Step{{3, 11, 2.85f}, {4, 11, 3}}, Step{{3, 11, 3}, {4, 11, 3}}}) {
        pig->SetTrPosition(step.at);
        EXPECT_EQ(walk->path.GetFollowPoint(), step.expected) << step.at.x << " " << step.at.z;
    }
    // A one-point target leaves the route at once.
    walk->path.SetOnePointPath(*pig, {9, 11, 9});
    EXPECT_EQ(walk->path.CurrentPathPoint(), CreatureActionPathBlock::NoPathPoint);
    EXPECT_EQ(walk->path.GetFollowPoint(), Vector3i(9, 11, 9));
    pig->ReleaseAction();
}

TEST(PathBlockTest, SixEmptyAnswersInARowGiveUpAndSteerStraightAtTheTarget) {
    EntityFixture f;
    auto* pig = StillPig(f, 2, 2);
    // The player stands in a closed box: no route reaches it.
    f.player.position = {8.5f, 11.4f, 8.5f};
    for (int x = 7; x <= 9; ++x)
        for (int z = 7; z <= 9; ++z)
            if (x != 8 || z != 8)
                for (int y = 11; y <= 13; ++y) f.land.Write(x, y, z, Stone());
    f.land.Write(8, 13, 8, Stone());
    auto* walk = CreatureAction::Get<Walking>();
    walk->PlayOnCreature(*pig);
    walk->path.CreateNewPathAsync(*pig, &f.manager.LocalPlayerBody());
    EXPECT_TRUE(walk->path.WaitingForPath());
    f.DeliverPaths();  // the first answer and its five retries
    EXPECT_FALSE(walk->path.WaitingForPath());
    EXPECT_EQ(walk->path.FailedPathCount(), 0);
    EXPECT_TRUE(walk->path.Path().empty());
    EXPECT_EQ(walk->path.FinalPosition(), Vector3i(8, 11, 8));
    EXPECT_EQ(walk->path.GetFollowPoint(), Vector3i(8, 11, 8));
    pig->ReleaseAction();
}

TEST(PathBlockTest, ALateAnswerOfAnEarlierPlayIsDroppedAndAsksNothingAgain) {
    EntityFixture f;
    auto* pig = StillPig(f, 2, 2);
    auto* other = StillPig(f, 5, 5);
    f.player.position = {8.5f, 11.4f, 2.5f};
    WallAcross(f, 5, -4, 8);
    auto* walk = CreatureAction::Get<Walking>();
    walk->PlayOnCreature(*pig);
    walk->path.CreateNewPathAsync(*pig, &f.manager.LocalPlayerBody());
    // Released before the answer, then handed to another creature that has asked nothing yet.
    pig->ReleaseAction();
    ASSERT_EQ(CreatureAction::Get<Walking>(), walk);
    walk->PlayOnCreature(*other);
    walk->path.SetOnePointPath(*other, {6, 11, 6});
    f.DeliverPaths();
    EXPECT_EQ(walk->path.FinalPosition(), Vector3i(6, 11, 6));
    EXPECT_TRUE(walk->path.Path().empty());
    // A request of the earlier play answered while the action waits in its pool: nothing is applied and
    // no retry is made for the creature it no longer has.
    walk->path.CreateNewPathAsync(*other, &f.manager.LocalPlayerBody());
    other->ReleaseAction();
    f.DeliverPaths();
    EXPECT_FALSE(walk->path.WaitingForPath());
    EXPECT_TRUE(walk->path.Path().empty());
    EXPECT_EQ(f.land.threads.GetTaskCount(Priority::Low), 0u);
    // The answer of the current play is taken.
    walk = CreatureAction::Get<Walking>();
    walk->PlayOnCreature(*pig);
    walk->path.CreateNewPathAsync(*pig, &f.manager.LocalPlayerBody());
    f.DeliverPaths();
    ASSERT_FALSE(walk->path.Path().empty());
    EXPECT_EQ(walk->path.Path().back(), Vector3i(8, 11, 2));
    EXPECT_EQ(walk->path.CurrentPathPoint(), 1);
    pig->ReleaseAction();
}

TEST(PathBlockTest, AChaserWaitsForItsRouteAndAimsAtTheTargetsCellOfTheAnswer) {
    EntityFixture f;
    f.player.position = {9.0f, 11.4f, 9.0f};
    auto* zombie = f.Spawn<LivingCreatureAggressive>(EntityId::Zombie, 9, 2);
    f.Tick(2);
    auto* chase = dynamic_cast<ChaseAndAttackCreatureAction*>(zombie->ActiveAction());
    ASSERT_NE(chase, nullptr);
    EXPECT_FALSE(chase->Path().WaitingForPath());
    EXPECT_EQ(chase->Path().FinalPosition(), Vector3i(9, 11, 9));
    f.Tick(60);
    EXPECT_LT(glm::distance(zombie->TrPosition(), f.player.position), 3.0f);
}

}  // namespace
}  // namespace vm::test
