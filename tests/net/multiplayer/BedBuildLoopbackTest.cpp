// A bed built through the host's build command by a joined player, in a survival world and in a
// creative one: both halves stand on the host.

#include "HostedWorld.h"

#include "blocks/Block.h"
#include "core/math/Direction.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSet.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vm {
namespace BedBuildLoopbackCases {
namespace {

using rpc::test::RawPlayer;

// The reference is fetched afresh on each call and dereferenced without a check, so the service
// locator must already hold a world.
World& TheWorld() {
    return *ServiceLocator::Instance()->World();
}

// The suite's parameter goes straight to the hosted world's constructor, so each test body runs
// once per game type. HoldBeds is the one helper that branches on it; the taps and checks are the
// same in both modes.
class BedBuild : public test::HostedWorld, public ::testing::WithParamInterface<GameType> {
  protected:
    BedBuild() : HostedWorld(GetParam()) {}

    /// The top solid cell of a column of the host's land, once it is laid; bounded.
    int Top(int x, int z) {
        // Stays -1 if the wait gives up, which is why callers assert that it is not negative
        // before they build positions from it.
        int top = -1;
        Run([&] {
            // A column that is absent or has no biomes yet makes the condition fail, so it is
            // tried again later instead of giving a height from unfinished land.
            const Chunk* column = TheWorld().GetChunk(x, z);
            if (column == nullptr || !column->IsBiomeInited()) return false;
            // The scan goes down from 127 and ends at the first collider. With ground at 64 it
            // passes 127 to 65, sets top to 64 and stops, so caves below are never looked at.
            for (int y = 127; y > 0 && top < 0; --y)
                if (TheWorld().GetBlock(Vector3i(x, y, z)).GetBlock().IsCollider()) top = y;
            return top >= 0;
        });
        return top;
    }

    /// Puts beds in the first player's hand: in survival from its own stack, in creative by the device's
    /// pick from the creative backpack.
    void HoldBeds() {
        if (GetParam() == GameType::Creative) {
            // The pick travels as a command, so the hand has to be polled until the host has
            // handled it; a tap sent before that could find another item there.
            a.Send("CmdSetItemInBackpack",
                   {rpc::MakeArg(DataMapper::Convert(*ItemSet::GetItemClone(ItemId::Bed, 0)))});
            ASSERT_TRUE(RunWithin([] {
                const ItemPtr& hand = Player(kA)->ItemInHand();
                return hand && hand->ItemId() == ItemId::Bed;
            }));
        } else {
            ItemPtr bed = ItemSet::GetItemClone(ItemId::Bed, 0);
            // Three beds match the three that the first test lays from one stack.
            bed->SetStackCount(3);
            Player(kA)->TakeItemToBackpack(*bed);
            // The hand is given the pointer found in the backpack, not the local `bed`. Empty
            // slots hold null and are skipped.
            for (const ItemPtr& stack : Player(kA)->Backpack().GetItems())
                if (stack && stack->ItemId() == ItemId::Bed) Player(kA)->TakeItemInHand(stack);
        }
    }

    /// The device's tap on the top face of the cell under `cell`, with the bed in hand, facing `look`.
    void TapBed(RawPlayer& raw, const Vector3i& cell, Direction look) {
        // Cells are centred on whole coordinates, so the face between two cells lies at a half.
        // For a target cell at y 65 the point is at 64.5, the top of cell 64, and the upward
        // normal places the bed above it.
        NetBuildData build;
        build.Hit.Normal = {0, 1, 0};
        build.Hit.Point = {static_cast<float>(cell.x), cell.y - 0.5f, static_cast<float>(cell.z)};
        build.Hit.Distance = 2;
        build.LookDirection = look;
        build.OppositeDirection = BlockHelper::GetOppositeDirection(look);
        build.ItemId = ItemId::Bed;
        build.IsBlock = true;
        NetUseData nothing;
        // The command takes a use beside the build; its normal is NaN here because this tap
        // carries no use.
        nothing.Normal = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
        raw.Send("CmdBuild", {rpc::MakeArg(build), rpc::MakeArg(nothing)});
    }
};

TEST_P(BedBuild, AJoinedPlayersBedStandsOnTheHostWithBothHalvesTheWayThePlayerLooked) {
    // The height is measured at one column and reused for the cells around it, so the tests rely
    // on level ground there.
    const int top = Top(24, 24);
    ASSERT_GE(top, 0);
    MoveTo(a, {24.5f, top + 1.9f, 24.5f});
    HoldBeds();
    Echo();

    struct Case {
        Vector3i foot;
        Direction look;
    };
    // The world is not reset between cases. The feet lie at least three cells apart along some
    // axis, so no bed takes a cell that a later case needs empty.
    const Case cases[] = {{{21, top + 1, 24}, Direction::North},
                          {{27, top + 1, 24}, Direction::East},
                          {{24, top + 1, 27}, Direction::West}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "look " << static_cast<int>(c.look));
        const Vector3i head = c.foot + DirectionOffset(c.look);
        ASSERT_EQ(TheWorld().GetBlock(c.foot).GetItemId(), ItemId::Air);
        ASSERT_EQ(TheWorld().GetBlock(head).GetItemId(), ItemId::Air);
        TapBed(a, c.foot, c.look);
        // The wait does not end the test on failure, so the checks below still report what each
        // cell holds.
        EXPECT_TRUE(RunWithin([&] { return TheWorld().GetBlock(head).GetItemId() == ItemId::Bed; }));
        const BlockData footCell = TheWorld().GetBlock(c.foot), headCell = TheWorld().GetBlock(head);
        EXPECT_EQ(footCell.GetItemId(), ItemId::Bed);
        EXPECT_EQ(footCell.DecorId(), 0);
        EXPECT_EQ(headCell.DecorId(), 1);
        // Both halves store the direction opposite to the look: a player looking North leaves two
        // cells facing South. The decor id, 0 for the foot and 1 for the head, is what tells them
        // apart.
        EXPECT_EQ(footCell.FaceDirection(), BlockHelper::GetOppositeDirection(c.look));
        EXPECT_EQ(headCell.FaceDirection(), footCell.FaceDirection());
    }
}

TEST_P(BedBuild, ABedWhoseHeadWouldGoIntoAnotherPlayersBodyIsRefusedAndStandsOnceThatPlayerStepsAside) {
    const int top = Top(24, 24);
    ASSERT_GE(top, 0);
    MoveTo(a, {24.5f, top + 1.9f, 24.5f});
    HoldBeds();
    const Vector3i foot(21, top + 1, 24);
    const Vector3i head = foot + DirectionOffset(Direction::North);
    // The other player stands in the cell the head would take; the foot's cell is free.
    MoveTo(b, {static_cast<float>(head.x), top + 1.4f, static_cast<float>(head.z)});
    // Without this check a player standing one cell off would leave the head's place free, and the
    // refusal would not be tested.
    ASSERT_EQ(Player(kB)->CurrentPosWorld(), head);
    BuildManagerBase* rules = ServiceLocator::Instance()->GeneralBuildManager();
    ASSERT_NE(rules, nullptr);
    std::vector<std::string> told;
    // `told` is declared before the subscription because the callback writes to it by reference
    // and must not outlive it.
    auto refusals = rules->Refused.Subscribe(
        [&](const IPlayer&, std::string_view key, ItemId, std::uint8_t) { told.emplace_back(key); });
    TapBed(a, foot, Direction::North);
    // The refusal is awaited first, since the cells are also air before the host has handled the
    // tap, and the checks below would then prove nothing.
    ASSERT_TRUE(RunWithin([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<std::string>{"CanNotMurePlayer"});
    EXPECT_EQ(TheWorld().GetBlock(foot).GetItemId(), ItemId::Air);
    EXPECT_EQ(TheWorld().GetBlock(head).GetItemId(), ItemId::Air);
    MoveTo(b, {static_cast<float>(head.x), top + 1.4f, head.z + 3.0f});
    Echo();
    // The same tap is sent again, so the other player's position is the only thing the test has
    // changed between refusal and success.
    TapBed(a, foot, Direction::North);
    EXPECT_TRUE(RunWithin([&] { return TheWorld().GetBlock(head).GetItemId() == ItemId::Bed; }));
    EXPECT_EQ(TheWorld().GetBlock(foot).GetItemId(), ItemId::Bed);
}

// The prefix is empty, so the names end in "/Survival" and "/Creative". Test names must be unique,
// so a further game type needs its own text here.
INSTANTIATE_TEST_SUITE_P(, BedBuild, ::testing::Values(GameType::Survival, GameType::Creative),
                         [](const auto& info) {
                             return info.param == GameType::Creative ? "Creative" : "Survival";
                         });

}  // namespace
}  // namespace BedBuildLoopbackCases
}  // namespace vm
