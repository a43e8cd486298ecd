// A real host, in this process as the headless host runs it (the engine's null back ends, the host's
// scenes, a flat survival world), and players that speak the protocol by hand over loopback: they ask
// as a device would, or as a forger might, and the host's answers are read off the wire.

#include "HostedWorld.h"

#include "blocks/Block.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/Engine.h"
#include "engine/scene/Stage.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/drops/DropManagerServer.h"
#include "gameplay/drops/DropableItem.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/Chest.h"
#include "gameplay/tileentities/Furnace.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "net/multiplayer/ItemNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/RpcServer.h"
#include "net/rpc/RpcTestSupport.h"
#include "persistence/SaveManager.h"
#include "persistence/world/PlayerSerializer.h"
#include "players/PlayerServer.h"
#include "support/WaitFor.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <thread>

namespace vm {
namespace {

using rpc::test::RawPlayer;

using Call = test::HostCall;
using test::CallsOf;

/// A device's copy of its backpack, kept only from what the host says of it.
using Mirror = std::map<int, std::pair<ItemId, int>>;

Mirror MirrorOf(const RawPlayer& raw, const std::string& own) {
    Mirror slots;
    for (const Call& call : CallsOf(raw)) {
        if (call.target != own) continue;
        const auto* item = call.args.empty() ? nullptr : rpc::ArgAs<ItemData>(call.args[0]);
        if (item == nullptr) continue;
        if (call.name == "RpcAddItemToBackpack" || call.name == "RpcUpdateItemInBackpack")
            slots[item->BackpackId] = {item->ItemId, item->StackCount};
        else if (call.name == "RpcRemoveItemFromBackpack")
            slots.erase(item->BackpackId);
    }
    return slots;
}

/// The dropped stacks a device shows, by the id of their object, with their counts, kept only from what
/// the host says of them: a description shows a stack (in place of any shown under that id), a
/// disposal takes it away.
std::map<std::int32_t, int> ShownDrops(const RawPlayer& raw) {
    std::map<std::int32_t, int> shown;
    for (const Call& call : CallsOf(raw)) {
        const bool told = call.name == "RpcInitDropItem" ||
                          (call.name == "RpcReinitDropItem" && call.target == raw.own.UserId);
        if (told && call.args.size() >= 2) {
            const auto* item = rpc::ArgAs<ItemData>(call.args[1]);
            if (item != nullptr) shown[*rpc::ArgAs<std::int32_t>(call.args[0])] = item->StackCount;
        } else if (call.name == "RpcDisposeDropItem" && !call.args.empty()) {
            shown.erase(*rpc::ArgAs<std::int32_t>(call.args[0]));
        }
    }
    return shown;
}

std::string Described(const std::map<std::int32_t, int>& shown) {
    std::string text;
    for (const auto& [id, count] : shown)
        text += "x" + std::to_string(count) + " (" + std::to_string(id) + ") ";
    return text.empty() ? "nothing" : text;
}

class PlayerItemsLoopback : public test::HostedWorld {
  protected:
    PlayerItemsLoopback() {
        nameA = nameB = "";
        emptyNewBackpacks = true;
    }

    void BeforePlayers() override {
        ASSERT_TRUE(Run([] {
            return dynamic_cast<DropManagerServer*>(ServiceLocator::Instance()->DropManager()) != nullptr;
        }));
        // No creature comes by itself: the replicated objects the players hear of are the items'.
        if (SpawnManagerBase* creatures = ServiceLocator::Instance()->SpawnManager())
            creatures->DisableSpawn = true;
    }

    static DropManagerServer& Drops() {
        return *dynamic_cast<DropManagerServer*>(ServiceLocator::Instance()->DropManager());
    }

    /// A long press on a hotbar slot, sent as the device sends it; as soon as the host has dropped the
    /// stack its copy of the thrower steps aside, so that a slow frame of the host cannot bring the
    /// thrower's own drop back to it before the other player's device has heard of it.
    void HoldAndStepAside(RawPlayer& raw, const ItemData& item, float hold, glm::vec3 aside) {
        const std::size_t lying = Drops().ItemCount();
        raw.Send("CmdHotbarHoldFinished", {rpc::MakeArg(item), rpc::MakeArg(hold)});
        bool stepped = false;
        ASSERT_TRUE(Run([&] {
            if (!stepped && Drops().ItemCount() > lying) {
                raw.Send("CmdUpdateTransform", {rpc::MakeArg(DataMapper::Convert(aside)), rpc::MakeArg(0.0f),
                                                rpc::MakeArg(Vector3f{0, 0, 0})});
                stepped = true;
            }
            return stepped && glm::distance(Player(raw.own.UserId)->Position(), aside) < 0.01f;
        }));
    }

    /// Where a player stands on the host's land at a column, once the host has built it; bounded.
    glm::vec3 Standing(float x, float z) {
        const World& world = *ServiceLocator::Instance()->World();
        int top = -1;
        Run([&] {
            // A column not built yet reads as a wall of nothing, and one whose surface is not laid yet
            // stands lower than it will.
            const Chunk* column = world.GetChunk(static_cast<int>(x), static_cast<int>(z));
            if (column == nullptr || !column->IsBiomeInited()) return false;
            for (int y = 127; y > 0 && top < 0; --y)
                if (world.GetBlock(Vector3i(static_cast<int>(x), y, static_cast<int>(z)))
                        .GetBlock()
                        .IsCollider())
                    top = y;
            return top >= 0;
        });
        EXPECT_GE(top, 0) << "the host built no land at " << x << " " << z;
        // The body's centre stands this high over the cell it stands in.
        return {x, static_cast<float>(top + 1) + 0.9f, z};
    }

    static ItemPtr Stack(ItemId id, int count) {
        ItemPtr item = ItemSet::GetItemClone(id, 0);
        item->SetStackCount(count);
        return item;
    }
    static ItemPtr Held(const std::string& player, ItemId id) {
        for (const ItemPtr& stack : Player(player)->Backpack().GetItems())
            if (stack->ItemId() == id) return stack;
        return nullptr;
    }
    static int Count(const std::string& player, ItemId id) {
        PlayerServer* server = Player(player);
        return server ? server->Backpack().GetItemCount(id, 0, false) : -1;
    }
    /// Every unit of a kind in the world: both backpacks and what lies around.
    static int WorldCount(ItemId id) {
        int n = Count(kA, id) + Count(kB, id);
        for (const DropableItemPtr& item : Drops().Items())
            if (item->ItemId() == id) n += item->StackCount();
        return n;
    }
    /// Where the players and the items are, for a failure's message.
    static std::string Scene() {
        std::string text;
        for (const char* id : {kA, kB}) {
            const glm::vec3 p = Player(id)->Position();
            text += std::string(id) + " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                    std::to_string(p.z) + "; ";
        }
        for (const DropableItemPtr& item : Drops().Items()) {
            const glm::vec3 p = item->ItemPosition();
            text += "item x" + std::to_string(item->StackCount()) + " at " + std::to_string(p.x) + " " +
                    std::to_string(p.y) + " " + std::to_string(p.z) + "; ";
        }
        return text;
    }
};

TEST_F(PlayerItemsLoopback, TheHostReportsItsOwnStacksAndTheHandToTheDevices) {
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Stone, 10));
    ASSERT_TRUE(Run([&] { return !CallsOf(a, "RpcAddItemToBackpack").empty(); }));
    const Call added = CallsOf(a, "RpcAddItemToBackpack").front();
    EXPECT_EQ(added.target, kA);
    const auto* record = rpc::ArgAs<ItemData>(added.args[0]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ItemId, ItemId::Stone);
    EXPECT_EQ(record->StackCount, 10);
    const int slot = record->BackpackId;
    EXPECT_EQ(slot, Held(kA, ItemId::Stone)->BackpackId());

    // The device picks the hotbar slot showing it: everyone hears what the player now holds.
    const int hotbarSlot = Player(kA)->Hotbar().GetSlot(Held(kA, ItemId::Stone).get());
    ASSERT_GE(hotbarSlot, 0);
    a.Send("CmdSelectHotbarSlot", {rpc::MakeArg(static_cast<std::int32_t>(hotbarSlot))});
    ASSERT_TRUE(Run([&] { return !CallsOf(b, "RpcTakeItemInHand").empty(); }));
    const Call handCall = CallsOf(b, "RpcTakeItemInHand").back();
    const auto* hand = rpc::ArgAs<ItemInHandData>(handCall.args[0]);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(handCall.target, kA);
    EXPECT_EQ(hand->ItemId, ItemId::Stone);
    EXPECT_EQ(hand->BackpackId, slot);

    // An update and a removal of that stack follow it on the owner's copy.
    Player(kA)->Backpack().RemoveItem(ItemId::Stone, 0, 4, false, true);
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Dirt, 3));
    Player(kA)->Backpack().RemoveItem(ItemId::Dirt, 0, 3, false, true);
    ASSERT_TRUE(Run([&] { return !CallsOf(a, "RpcRemoveItemFromBackpack").empty(); }));
    const Mirror mirror = MirrorOf(a, kA);
    ASSERT_EQ(mirror.size(), 1u);
    EXPECT_EQ(mirror.at(slot), std::make_pair(ItemId::Stone, 6));
    EXPECT_TRUE(MirrorOf(b, kB).empty()) << "nothing of A's reaches B's own backpack";
}

/// Commands that must change nothing on the host, each with what it tries.
struct Refusal {
    const char* what;
    std::function<void(RawPlayer& a, RawPlayer& b, const ItemData& stone)> send;
};

TEST_F(PlayerItemsLoopback, CommandsOutsideTheRulesChangeNothingOnTheHost) {
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Stone, 10));
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Bread, 2));
    Echo();
    const ItemData stone = DataMapper::Convert(*Held(kA, ItemId::Stone));
    ItemData elsewhere = stone;
    elsewhere.BackpackId = 30;
    NetShootData shot;
    shot.ProjectileId = ItemId::Arrow;
    shot.ShootPos = DataMapper::Convert(Player(kA)->HeadPosition());
    shot.Speed = 20;
    shot.Damage = 5;
    shot.ShootDirection = {0, 0, 1};
    auto shoot = [](NetShootData s) {
        return [s](RawPlayer& a, RawPlayer&, const ItemData&) { a.Send("CmdShoot", {rpc::MakeArg(s)}); };
    };
    NetShootData stoneShot = shot, fast = shot, strong = shot, nan = shot, far = shot;
    stoneShot.ProjectileId = ItemId::Stone;
    fast.Speed = 500;
    strong.Damage = 1000;
    nan.ShootDirection.x = std::numeric_limits<float>::quiet_NaN();
    far.ShootPos.y += 50;
    ItemData helmet = DataMapper::Convert(*Stack(ItemId::Diamond_Helmet, 1));
    helmet.BackpackId = 3;
    ItemData tooMany = DataMapper::Convert(*Stack(ItemId::Diamond, 1));
    tooMany.StackCount = 100000;

    const std::vector<Refusal> refusals = {
        {"a drop of a stack in a slot that holds none",
         [&](RawPlayer& a, RawPlayer&, const ItemData&) {
             a.Send("CmdHotbarHoldFinished", {rpc::MakeArg(elsewhere), rpc::MakeArg(1.0f)});
         }},
        {"a drop held for no real time",
         [](RawPlayer& a, RawPlayer&, const ItemData& s) {
             a.Send("CmdHotbarHoldFinished",
                    {rpc::MakeArg(s), rpc::MakeArg(std::numeric_limits<float>::quiet_NaN())});
         }},
        {"another player's stone dropped through its copy, from B's connection",
         [](RawPlayer&, RawPlayer& b, const ItemData& s) {
             b.Send("CmdHotbarHoldFinished", {rpc::MakeArg(s), rpc::MakeArg(1.0f)}, kA);
         }},
        {"a creative pick in a survival world",
         [](RawPlayer& a, RawPlayer&, const ItemData&) {
             a.Send("CmdSetItemInBackpack", {rpc::MakeArg(DataMapper::Convert(*Stack(ItemId::Diamond, 64)))});
         }},
        {"a hotbar slot past the last",
         [](RawPlayer& a, RawPlayer&, const ItemData& s) {
             a.Send("CmdSetItemInHotbar", {rpc::MakeArg(s), rpc::MakeArg(std::int32_t{8})});
         }},
        {"a thrown stone", shoot(stoneShot)},
        {"an arrow without a bow in hand", shoot(shot)},
        {"a shot faster than any bow", shoot(fast)},
        {"a shot that deals a thousand", shoot(strong)},
        {"a shot in no direction", shoot(nan)},
        {"a shot from fifty blocks up", shoot(far)},
        {"a helmet that is not in the backpack",
         [&](RawPlayer& a, RawPlayer&, const ItemData&) {
             a.Send("CmdSetArmor", {rpc::MakeArg(ItemData::Undefined()), rpc::MakeArg(helmet)});
         }},
        {"a recipe there is not",
         [](RawPlayer& a, RawPlayer&, const ItemData&) {
             a.Send("CmdCraftItem", {rpc::MakeArg(std::int32_t{99999})});
         }},
        {"a purchase of a hundred thousand",
         [&](RawPlayer& a, RawPlayer&, const ItemData&) {
             a.Send("CmdItemBought", {rpc::MakeArg(tooMany)});
         }},
        {"a meal of stone (the device says it ate)",
         [](RawPlayer& a, RawPlayer&, const ItemData&) { a.Send("CmdEat", {}); }},
    };
    for (const Refusal& refusal : refusals) {
        a.packets.clear();
        b.packets.clear();
        refusal.send(a, b, stone);
        Echo();
        EXPECT_EQ(Count(kA, ItemId::Stone), 10) << refusal.what;
        EXPECT_EQ(Count(kA, ItemId::Bread), 2) << refusal.what;
        EXPECT_EQ(Count(kA, ItemId::Diamond), 0) << refusal.what;
        EXPECT_EQ(Drops().ItemCount(), 0u) << refusal.what;
        EXPECT_EQ(Player(kA)->Armor().ArmorItems()[3], nullptr) << refusal.what;
        for (const char* answer : {"RpcShoot", "RpcSetArmor", "RpcCraftResult", "RpcInitDropItem"})
            EXPECT_TRUE(CallsOf(b, answer).empty()) << refusal.what << ": " << answer;
    }
    // What the rules allow goes through the same fixture: the bread is eaten once it is in hand.
    Player(kA)->TakeItemInHand(Held(kA, ItemId::Bread));
    Player(kA)->PlayerStats().SetHunger(5);
    a.Send("CmdEat", {});
    ASSERT_TRUE(Run([&] { return Count(kA, ItemId::Bread) == 1; }));
}

TEST_F(PlayerItemsLoopback, AnItemDroppedByOnePlayerIsSeenByAllAndPickedUpOnceByTheOther) {
    const glm::vec3 standA = Standing(4.5f, 4.5f), standB = Standing(20.5f, 20.5f);
    MoveTo(a, standA);
    MoveTo(b, standB);
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Stone, 10));
    Player(kB)->TakeItemToBackpack(*Stack(ItemId::Stone, 60));
    Echo();
    const ItemData stone = DataMapper::Convert(*Held(kA, ItemId::Stone));
    const int before = WorldCount(ItemId::Stone);
    const std::size_t objects = b.Count(rpc::RpcCommands::RpcCreateServerObject);

    // Half a full hold drops half the stack ahead of the player.
    HoldAndStepAside(a, stone, 0.5f, {10.5f, standA.y, 10.5f});
    ASSERT_TRUE(Run([&] { return !CallsOf(b, "RpcInitDropItem").empty(); }));
    EXPECT_EQ(Count(kA, ItemId::Stone), 5) << Scene();
    EXPECT_EQ(WorldCount(ItemId::Stone), before);
    const Call init = CallsOf(b, "RpcInitDropItem").front();
    ASSERT_EQ(init.args.size(), 5u);
    const std::int32_t networkId = *rpc::ArgAs<std::int32_t>(init.args[0]);
    EXPECT_EQ(rpc::ArgAs<ItemData>(init.args[1])->ItemId, ItemId::Stone);
    EXPECT_EQ(rpc::ArgAs<ItemData>(init.args[1])->StackCount, 5);
    ASSERT_EQ(Drops().NetworkItems().size(), 1u);
    EXPECT_EQ(Drops().NetworkItems().front()->NetworkId(), networkId);
    EXPECT_EQ(b.Count(rpc::RpcCommands::RpcCreateServerObject), objects + 1)
        << "the item object reaches every device";

    // The other player walks over it: it goes into B's backpack, once, and leaves everyone's world.
    const glm::vec3 lying = Drops().Items().front()->ItemPosition();
    MoveTo(b, {lying.x, standB.y, lying.z});
    ASSERT_TRUE(
        Run([&] { return Count(kB, ItemId::Stone) == 65 && !CallsOf(a, "RpcDisposeDropItem").empty(); }));
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(CallsOf(a, "RpcDisposeDropItem").front().args[0]), networkId);
    EXPECT_EQ(Drops().ItemCount(), 0u);
    EXPECT_EQ(WorldCount(ItemId::Stone), before);
    auto pickUps = [&] {
        std::vector<Call> heard = CallsOf(b, "RpcPickUpItem");
        std::erase_if(heard, [](const Call& call) { return call.target != kB; });
        return heard.size();
    };
    ASSERT_TRUE(Run([&] { return pickUps() > 0; }));
    Echo();
    EXPECT_EQ(pickUps(), 1u) << "one pick-up, heard by B's own copy";
    EXPECT_EQ(Count(kA, ItemId::Stone) + Count(kB, ItemId::Stone), before) << "picked up once";
    // B's device holds what the host's copy holds, from the host's words alone.
    int mirrored = 0;
    for (const auto& [slot, stack] : MirrorOf(b, kB))
        if (stack.first == ItemId::Stone) mirrored += stack.second;
    EXPECT_EQ(mirrored, 65);

    // The released object waits for the next drop, which reuses it under its id; a joiner hears of
    // what lies there.
    EXPECT_EQ(Drops().ReleasedCount(), 1u);
    MoveTo(b, standB);
    // A hold seven times a full one, as only a forger sends, drops the five held and not thirty-five.
    HoldAndStepAside(a, DataMapper::Convert(*Held(kA, ItemId::Stone)), 7.0f, standA);
    ASSERT_TRUE(Run([&] { return CallsOf(b, "RpcInitDropItem").size() == 2; }));
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(CallsOf(b, "RpcInitDropItem").back().args[0]), networkId);
    EXPECT_EQ(b.Count(rpc::RpcCommands::RpcCreateServerObject), objects + 1);
    EXPECT_EQ(Count(kA, ItemId::Stone), 0);
    EXPECT_EQ(WorldCount(ItemId::Stone), before);
    // A third player who joins now is told of it through its own copy.
    constexpr const char* kC = "730003";
    RawPlayer c{TransportLayerProviderType::Udp, kC};
    more.push_back(&c);
    Join(c, 7300013, "");
    ASSERT_TRUE(Run([&] { return !CallsOf(c, "RpcReinitDropItem").empty(); }));
    const Call told = CallsOf(c, "RpcReinitDropItem").front();
    EXPECT_EQ(told.target, kC);
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(told.args[0]), networkId);
    EXPECT_EQ(rpc::ArgAs<ItemData>(told.args[1])->StackCount, 5);
    EXPECT_EQ(WorldCount(ItemId::Stone), before) << "telling the joiner made no stone";
    c.rpc->Disconnect();
    more.clear();
}

TEST_F(PlayerItemsLoopback, TwoStacksOfAKindLyingSideBySideBecomeOneAndEveryDeviceHearsTheOtherGo) {
    MoveTo(a, Standing(4.5f, 4.5f));
    MoveTo(b, Standing(6.5f, 4.5f));
    const glm::vec3 ground = Standing(14.5f, 14.5f);
    // A drop lands up to half a block off in x and z, and a stack rests in the cell it lands in: two
    // stacks dropped at one cell's centre rest in that cell whatever the throw, side by side within the
    // block that stacks merge over. Dropped half a cell apart, they can come to rest in cells a
    // diagonal apart, too far to merge.
    Drops().Drop({14.0f, ground.y - 0.4f, 14.0f}, Item(3, ItemId::Stone, 0));
    Drops().Drop({14.0f, ground.y - 0.4f, 14.0f}, Item(4, ItemId::Stone, 0));
    // Bounded by the host's own clock well within its idle limit: past it the players would be sent
    // away, and the column put away with both stacks.
    ASSERT_TRUE(RunWithin([&] { return Drops().ItemCount() == 1; }))
        << Drops().ItemCount() << " stacks lie there: " << Scene();
    EXPECT_EQ(Drops().Items().front()->StackCount(), 7);
    std::int32_t kept = -1;
    for (const ItemNetworkBehaviour* carrier : Drops().NetworkItems())
        if (carrier->DropableItem() == Drops().Items().front()) kept = carrier->NetworkId();
    ASSERT_NE(kept, -1) << "the stack left is a networked one";
    // Every device shows one stack, the host's, with the merged count.
    auto shownEverywhere = [&](int count) {
        return RunWithin([&] {
            return ShownDrops(a) == std::map<std::int32_t, int>{{kept, count}} &&
                   ShownDrops(b) == std::map<std::int32_t, int>{{kept, count}};
        });
    };
    EXPECT_TRUE(shownEverywhere(7)) << "A shows " << Described(ShownDrops(a)) << "; B "
                                    << Described(ShownDrops(b));

    // B, whose backpack has room for two more stone only, takes two: the rest lies on, and every device
    // shows what is left.
    for (int i = 0; i < Backpack::kSurvivalSize - 1; ++i)
        Player(kB)->TakeItemToBackpack(*Stack(ItemId::Dirt, 64));
    Player(kB)->TakeItemToBackpack(*Stack(ItemId::Stone, 62));
    Echo();
    ASSERT_EQ(Count(kB, ItemId::Stone), 62);
    const glm::vec3 lying = Drops().Items().front()->ItemPosition();
    MoveTo(b, {lying.x, Player(kB)->Position().y, lying.z});
    ASSERT_TRUE(Run([&] { return Count(kB, ItemId::Stone) == 64; })) << Scene();
    Echo();
    ASSERT_EQ(Drops().ItemCount(), 1u);
    EXPECT_EQ(Drops().Items().front()->StackCount(), 5);
    EXPECT_TRUE(shownEverywhere(5)) << "A shows " << Described(ShownDrops(a)) << "; B "
                                    << Described(ShownDrops(b));
}

TEST_F(PlayerItemsLoopback, CraftingOnTheHostUsesUpAndMakesOnlyWhatTheRecipeSays) {
    const CraftManager& crafts = *ServiceLocator::Instance()->CraftManager();
    // The recipe of sticks from planks, whatever its place in the list.
    const ShapedRecipes* sticks = nullptr;
    for (const auto& recipe : crafts.GetCraftRecipes())
        if (recipe->GetOutputItem()->ItemId() == ItemId::Stick) sticks = recipe.get();
    ASSERT_NE(sticks, nullptr);
    int planksUsed = 0;
    for (const auto& cell : sticks->GetInputItems())
        if (cell) planksUsed += cell->StackCount();
    const int sticksMade = sticks->GetOutputItem()->StackCount();
    const ItemId plank = [&] {
        for (const auto& cell : sticks->GetInputItems())
            if (cell) return cell->ItemId();
        return ItemId::Air;
    }();
    Player(kB)->TakeItemToBackpack(*Stack(plank, planksUsed + 1));
    Echo();

    b.Send("CmdCraftItem", {rpc::MakeArg(static_cast<std::int32_t>(sticks->Id()))});
    ASSERT_TRUE(Run([&] { return !CallsOf(b, "RpcCraftResult").empty(); }));
    const Call result = CallsOf(b, "RpcCraftResult").front();
    EXPECT_EQ(result.target, kB);
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(result.args[0]), sticks->Id());
    EXPECT_TRUE(*rpc::ArgAs<bool>(result.args[1]));
    EXPECT_EQ(WorldCount(plank), 1);
    EXPECT_EQ(WorldCount(ItemId::Stick), sticksMade);

    // Once more with one plank left: refused, answered false, nothing spent.
    b.Send("CmdCraftItem", {rpc::MakeArg(static_cast<std::int32_t>(sticks->Id()))});
    ASSERT_TRUE(Run([&] { return CallsOf(b, "RpcCraftResult").size() == 2; }));
    EXPECT_FALSE(*rpc::ArgAs<bool>(CallsOf(b, "RpcCraftResult").back().args[1]));
    EXPECT_EQ(WorldCount(plank), 1);
    EXPECT_EQ(WorldCount(ItemId::Stick), sticksMade);
}

TEST_F(PlayerItemsLoopback, ArmourFromTheBackpackIsWornAndAnnouncedItsWearIsToldAndABoughtStackArrives) {
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Diamond_Helmet, 1));
    Echo();
    const ItemData helmet = DataMapper::Convert(*Held(kA, ItemId::Diamond_Helmet));
    a.Send("CmdSetArmor", {rpc::MakeArg(ItemData::Undefined()), rpc::MakeArg(helmet)});
    ASSERT_TRUE(Run([&] { return !CallsOf(b, "RpcSetArmor").empty(); }));
    ASSERT_NE(Player(kA)->Armor().ArmorItems()[3], nullptr);
    EXPECT_EQ(Count(kA, ItemId::Diamond_Helmet), 0) << "worn, not copied";
    EXPECT_EQ(CallsOf(b, "RpcSetArmor").front().target, kA);

    // The host wears the worn piece and the held tool down: the owner hears each with what it is.
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Iron_Pickaxe, 1));
    Echo();
    Player(kA)->TakeItemInHand(Held(kA, ItemId::Iron_Pickaxe));
    Player(kA)->ItemInHand()->ChangeDurability(-3);
    Player(kA)->Armor().ArmorItems()[3]->ChangeDurability(-2);
    auto worn = [&](bool inHand) {
        std::vector<Call> heard = CallsOf(a, "RpcChangeDurability");
        std::erase_if(heard, [&](const Call& call) { return *rpc::ArgAs<bool>(call.args[2]) != inHand; });
        return heard;
    };
    ASSERT_TRUE(Run([&] { return !worn(true).empty() && !worn(false).empty(); }));
    EXPECT_EQ(worn(true).back().target, kA);
    EXPECT_EQ(*rpc::ArgAs<ItemId>(worn(true).back().args[0]), ItemId::Iron_Pickaxe);
    EXPECT_EQ(*rpc::ArgAs<float>(worn(true).back().args[1]),
              Player(kA)->ItemInHand()->ItemProperties().Durability());
    EXPECT_EQ(*rpc::ArgAs<ItemId>(worn(false).back().args[0]), ItemId::Diamond_Helmet);
    EXPECT_EQ(*rpc::ArgAs<float>(worn(false).back().args[1]),
              Player(kA)->Armor().ArmorItems()[3]->ItemProperties().Durability());
    // An empty hand is told as no item, variant 0, slot 0.
    Player(kA)->TakeItemInHand(nullptr);
    ASSERT_TRUE(Run([&] {
        const auto heard = CallsOf(a, "RpcTakeItemInHand");
        return !heard.empty() && rpc::ArgAs<ItemInHandData>(heard.back().args[0])->ItemId == ItemId::Void;
    }));
    const std::vector<Call> hands = CallsOf(a, "RpcTakeItemInHand");
    const auto* empty = rpc::ArgAs<ItemInHandData>(hands.back().args[0]);
    EXPECT_EQ(empty->DecorId, 0);
    EXPECT_EQ(empty->BackpackId, 0);

    a.Send("CmdSetArmor", {rpc::MakeArg(helmet), rpc::MakeArg(ItemData::Undefined())});
    ASSERT_TRUE(Run([&] { return CallsOf(b, "RpcSetArmor").size() == 2; }));
    EXPECT_EQ(Player(kA)->Armor().ArmorItems()[3], nullptr);
    EXPECT_EQ(Count(kA, ItemId::Diamond_Helmet), 1);

    ItemData diamonds = DataMapper::Convert(*Stack(ItemId::Diamond, 3));
    a.Send("CmdItemBought", {rpc::MakeArg(diamonds)});
    ASSERT_TRUE(Run([&] { return Count(kA, ItemId::Diamond) == 3; }));
}

/// Every unit of a kind the host keeps: the backpacks of the players there, the stored records of the
/// players away, what lies about, and what chests and furnaces hold.
int HostUnits(ItemId id, const std::vector<std::string>& players) {
    IServiceLocator& services = *ServiceLocator::Instance();
    int n = 0;
    for (const std::string& player : players) {
        const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(player);
        auto* copy = record ? dynamic_cast<PlayerNetworkBehaviour*>(record->NetworkPlayer) : nullptr;
        if (PlayerServer* there = copy ? copy->ServerPlayer() : nullptr) {
            n += there->Backpack().GetItemCount(id, 0, false);
            continue;
        }
        const auto stored = PlayerSerializer::GetPlayerData(services.SaveManager()->Game(), player, true);
        for (const ItemData& stack : stored ? stored->InventoryItems : std::vector<ItemData>{})
            if (stack.ItemId == id) n += stack.StackCount;
    }
    for (const DropableItemPtr& item : services.DropManager()->Items())
        if (item->ItemId() == id) n += item->StackCount();
    TileEntityManager& tiles = *services.TileEntityManager();
    for (const auto& entity : tiles.GetChestManager().Entities())
        if (auto chest = std::dynamic_pointer_cast<Chest>(entity)) n += chest->ItemAvailable(id);
    for (const auto& entity : tiles.GetFurnaceManager().Entities()) {
        auto furnace = std::dynamic_pointer_cast<Furnace>(entity);
        if (!furnace) continue;
        for (const ItemPtr& slot :
             {furnace->Ingredient(), furnace->Fuel(), furnace->AdditionalFuel(), furnace->Product()})
            if (slot && slot->ItemId() == id) n += slot->StackCount();
    }
    return n;
}

TEST_F(PlayerItemsLoopback, AcrossChestsAFurnaceCraftingDropsADeathAndAComebackItemsChangeOnlyByTheRules) {
    const std::vector<std::string> both = {kA, kB};
    const std::vector<ItemId> kinds = {ItemId::Stone,         ItemId::Cobblestone, ItemId::Coal,
                                       ItemId::Wooden_Planks, ItemId::Stick,       ItemId::Chest,
                                       ItemId::Furnace};
    std::map<ItemId, int> expected;
    auto check = [&](const char* after) {
        for (ItemId kind : kinds)
            EXPECT_EQ(HostUnits(kind, both), expected[kind]) << "after " << after << ": " << ToString(kind);
    };
    auto give = [&](const char* player, ItemId id, int count) {
        Player(player)->TakeItemToBackpack(*Stack(id, count));
        expected[id] += count;
    };
    const glm::vec3 standA = Standing(20.5f, 18.5f), standB = Standing(20.5f, 21.5f);
    MoveTo(a, standA);
    MoveTo(b, standB);
    give(kA, ItemId::Cobblestone, 10);
    give(kA, ItemId::Coal, 2);
    give(kA, ItemId::Wooden_Planks, 8);
    give(kB, ItemId::Stone, 30);
    give(kB, ItemId::Chest, 1);
    give(kB, ItemId::Furnace, 1);
    Echo();
    check("the start");

    // B places a chest and a furnace beside it, out of the spawn's protection; each uses up its item.
    const int ground = static_cast<int>(std::lround(standB.y - 1.9f));  // the top cell B stands on
    auto place = [&](ItemId kind, Vector3i at) -> bool {
        Player(kB)->TakeItemInHand(Held(kB, kind));
        NetBuildData build;
        build.Hit.Normal = {0, 1, 0};
        // Cells are centred on whole numbers: the top face of the one below lies half a block down.
        build.Hit.Point = {static_cast<float>(at.x), at.y - 0.5f, static_cast<float>(at.z)};
        build.Hit.Distance = 2;
        build.ItemId = kind;
        build.IsBlock = true;
        NetUseData nothing;
        nothing.Normal = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
        b.Send("CmdBuild", {rpc::MakeArg(build), rpc::MakeArg(nothing)});
        if (!Run([&] { return ServiceLocator::Instance()->World()->GetBlock(at).GetItemId() == kind; }))
            return false;
        expected[kind] -= 1;
        return true;
    };
    const Vector3i chestAt(22, ground + 1, 20), furnaceAt(22, ground + 1, 22);
    ASSERT_TRUE(place(ItemId::Chest, chestAt))
        << "ground " << ground << ": "
        << ToString(ServiceLocator::Instance()->World()->GetBlock(chestAt).GetItemId()) << " over "
        << ToString(ServiceLocator::Instance()->World()->GetBlock(chestAt - Vector3i(0, 1, 0)).GetItemId());
    ASSERT_TRUE(place(ItemId::Furnace, furnaceAt));
    check("building");
    TileEntityManager& tiles = *ServiceLocator::Instance()->TileEntityManager();
    ASSERT_NE(tiles.GetChest(chestAt), nullptr);
    ASSERT_NE(tiles.GetFurnace(furnaceAt), nullptr);

    auto use = [&](RawPlayer& raw, ItemId kind, Vector3i at) {
        NetUseData tap;
        tap.ItemId = kind;
        tap.BlockWorldPos = at;
        tap.Normal = {0, 1, 0};
        raw.Send("CmdUse", {rpc::MakeArg(tap)});
    };
    auto slotOf = [&](const char* player, ItemId kind) { return Held(player, kind)->BackpackId(); };
    auto record = [](ItemId kind, int slot, int count) {
        ItemData item = DataMapper::Convert(*Stack(kind, count));
        item.BackpackId = slot;
        return item;
    };
    auto chest = [&] { return tiles.GetChest(chestAt); };

    // B stores stone and takes some back; A, once B has closed it, takes stone and stores cobblestone.
    use(b, ItemId::Chest, chestAt);
    ASSERT_TRUE(Run([&] { return chest()->InteractPlayer() == Player(kB); }));
    b.Send("CmdPutItemToChest",
           {rpc::MakeArg(chestAt), rpc::MakeArg(record(ItemId::Stone, slotOf(kB, ItemId::Stone), 30)),
            rpc::MakeArg(std::int32_t{25})});
    ASSERT_TRUE(Run([&] { return chest()->ItemAvailable(ItemId::Stone) == 25; }));
    use(a, ItemId::Chest, chestAt);  // held by B: A is refused
    Echo();
    EXPECT_EQ(chest()->InteractPlayer(), Player(kB));
    b.Send("CmdGetItemOutOfChest", {rpc::MakeArg(chestAt), rpc::MakeArg(record(ItemId::Stone, 0, 25)),
                                    rpc::MakeArg(std::int32_t{5})});
    ASSERT_TRUE(Run([&] { return chest()->ItemAvailable(ItemId::Stone) == 20; }));
    b.Send("CmdCloseChest", {rpc::MakeArg(chestAt)});
    ASSERT_TRUE(Run([&] { return chest()->InteractPlayer() == nullptr; }));
    check("B's visit to the chest");
    use(a, ItemId::Chest, chestAt);
    ASSERT_TRUE(Run([&] { return chest()->InteractPlayer() == Player(kA); }));
    a.Send("CmdGetItemOutOfChest", {rpc::MakeArg(chestAt), rpc::MakeArg(record(ItemId::Stone, 0, 20)),
                                    rpc::MakeArg(std::int32_t{12})});
    ASSERT_TRUE(Run([&] { return Count(kA, ItemId::Stone) == 12; }));
    a.Send("CmdPutItemToChest",
           {rpc::MakeArg(chestAt),
            rpc::MakeArg(record(ItemId::Cobblestone, slotOf(kA, ItemId::Cobblestone), 10)),
            rpc::MakeArg(std::int32_t{4})});
    ASSERT_TRUE(Run([&] { return chest()->ItemAvailable(ItemId::Cobblestone) == 4; }));
    a.Send("CmdCloseChest", {rpc::MakeArg(chestAt)});
    ASSERT_TRUE(Run([&] { return chest()->InteractPlayer() == nullptr; }));
    check("A's visit to the chest");

    // A crafts sticks: the recipe uses up its planks and makes its sticks, no more.
    const CraftManager& crafts = *ServiceLocator::Instance()->CraftManager();
    const ShapedRecipes* sticks = nullptr;
    for (const auto& recipe : crafts.GetCraftRecipes())
        if (recipe->GetOutputItem()->ItemId() == ItemId::Stick) sticks = recipe.get();
    ASSERT_NE(sticks, nullptr);
    a.Send("CmdCraftItem", {rpc::MakeArg(static_cast<std::int32_t>(sticks->Id()))});
    ASSERT_TRUE(Run([&] { return !CallsOf(a, "RpcCraftResult").empty(); }));
    ASSERT_TRUE(*rpc::ArgAs<bool>(CallsOf(a, "RpcCraftResult").back().args[1]));
    for (const auto& cell : sticks->GetInputItems())
        if (cell) expected[cell->ItemId()] -= cell->StackCount();
    expected[ItemId::Stick] += sticks->GetOutputItem()->StackCount();
    check("crafting");

    // A smelts a cobblestone: the furnace makes a stone of it and burns a coal to do it.
    auto furnace = [&] { return tiles.GetFurnace(furnaceAt); };
    MoveTo(a, {21.5f, standA.y, 21.5f});
    use(a, ItemId::Furnace, furnaceAt);
    ASSERT_TRUE(Run([&] { return furnace()->InteractPlayer() == Player(kA); }));
    a.Send("CmdAddItemToFurnace",
           {rpc::MakeArg(furnaceAt),
            rpc::MakeArg(record(ItemId::Cobblestone, slotOf(kA, ItemId::Cobblestone), 6)),
            rpc::MakeArg(std::int32_t{1}), rpc::MakeArg(std::int32_t{Furnace::IngridientId})});
    a.Send("CmdAddItemToFurnace",
           {rpc::MakeArg(furnaceAt), rpc::MakeArg(record(ItemId::Coal, slotOf(kA, ItemId::Coal), 2)),
            rpc::MakeArg(std::int32_t{1}), rpc::MakeArg(std::int32_t{Furnace::FuelId})});
    ASSERT_TRUE(Run([&] { return furnace()->Product() && !furnace()->Ingredient(); })) << "nothing smelts";
    expected[ItemId::Stone] += 1;
    expected[ItemId::Cobblestone] -= 1;
    expected[ItemId::Coal] -= 1;
    check("smelting");
    a.Send("CmdTakeItemFromFurnace",
           {rpc::MakeArg(furnaceAt), rpc::MakeArg(std::int32_t{Furnace::ProductId})});
    ASSERT_TRUE(Run([&] { return !furnace()->Product(); }));
    a.Send("CmdCloseFurnace", {rpc::MakeArg(furnaceAt)});
    ASSERT_TRUE(Run([&] { return furnace()->InteractPlayer() == nullptr; }));
    check("taking from the furnace");

    // A throws stone down and dies: the host scatters its backpack, and nothing of it is lost.
    HoldAndStepAside(a, DataMapper::Convert(*Held(kA, ItemId::Stone)), 0.5f, standA);
    check("a throw");
    Player(kA)->ProduceImpact(1000.0f, {0, 0, 0}, DamageType::Natural, nullptr);
    ASSERT_TRUE(Run([&] { return Player(kA)->IsDead(); }));
    EXPECT_TRUE(Player(kA)->Backpack().GetItems().empty());
    check("A's death");
    a.Send("CmdResurect", {rpc::MakeArg(DataMapper::Convert(standA))});
    ASSERT_TRUE(Run([&] { return !Player(kA)->IsDead(); }));
    check("A's comeback");

    // B leaves and comes back: the host kept its backpack as it was, stack for stack.
    MoveTo(b, Standing(30.5f, 30.5f));
    Echo();
    const Mirror before = [&] {
        Mirror slots;
        for (const ItemPtr& stack : Player(kB)->Backpack().GetItems())
            slots[stack->BackpackId()] = {stack->ItemId(), stack->StackCount()};
        return slots;
    }();
    b.rpc->Disconnect();
    b.chunk->Disconnect();
    ASSERT_TRUE(Run([&] { return Player(kB) == nullptr; }));
    check("B's leaving");
    RawPlayer again{TransportLayerProviderType::Udp, kB};
    again.secret = b.secret;  // the same player, with its own key
    more.push_back(&again);
    Join(again, 7300022, "", 0, true);
    Mirror after;
    for (const ItemPtr& stack : Player(kB)->Backpack().GetItems())
        after[stack->BackpackId()] = {stack->ItemId(), stack->StackCount()};
    EXPECT_EQ(after, before);
    check("B's return");
    // What the host tells the returning device of its backpack is what the host holds.
    ASSERT_TRUE(Run([&] { return !CallsOf(again, "RpcConnectPlayer").empty(); })) << [&] {
        std::string names;
        for (const Call& call : CallsOf(again)) names += call.name + " ";
        return names;
    }();
    const auto joined = CallsOf(again, "RpcConnectPlayer");
    const auto* told = rpc::ArgAs<std::vector<ItemData>>(joined.back().args[1]);
    ASSERT_NE(told, nullptr);
    Mirror heard;
    for (const ItemData& stack : *told) heard[stack.BackpackId] = {stack.ItemId, stack.StackCount};
    EXPECT_EQ(heard, after);
    again.rpc->Disconnect();
    more.clear();
}

/// How long the three players below play: a few seconds by default, longer when asked
/// (VELLMARK_PLAY_SECONDS), bounded to ten minutes.
std::chrono::seconds PlayTime() {
    const char* asked = std::getenv("VELLMARK_PLAY_SECONDS");
    const long seconds = asked ? std::strtol(asked, nullptr, 10) : 4;
    return std::chrono::seconds(std::clamp(seconds, 1L, 600L));
}

TEST_F(PlayerItemsLoopback,
       ThreePlayersWhoWalkDigBuildThrowAndPickTogetherLeaveTheHostWholeAndTheirStoneCounted) {
    constexpr const char* kC = "730003";
    RawPlayer c{TransportLayerProviderType::Udp, kC};
    more.push_back(&c);
    Join(c, 7300013, "");
    const std::vector<std::pair<RawPlayer*, std::string>> players = {{&a, kA}, {&b, kB}, {&c, kC}};
    const std::vector<std::string> ids = {kA, kB, kC};
    const glm::vec3 start = Standing(24.5f, 24.5f);
    const int ground = static_cast<int>(std::lround(start.y - 1.9f));
    for (const auto& [raw, id] : players) {
        MoveTo(*raw, start);
        Player(id)->TakeItemToBackpack(*Stack(ItemId::Stone, 20));
        Player(id)->TakeItemToBackpack(*Stack(ItemId::Dirt, 30));
    }
    Echo();
    const int stone = HostUnits(ItemId::Stone, ids);
    ASSERT_EQ(stone, 60);

    // A stone that lies about for a drop's whole life goes: until then none may go, and none is ever made.
    std::int64_t ticks = 0;
    const engine::Connection counting =
        ServiceLocator::Instance()->StageEvents()->OnTick.Subscribe([&](std::int64_t) { ++ticks; });
    auto stoneHolds = [&](int actions) {
        const int now = HostUnits(ItemId::Stone, ids);
        if (ticks < DropableItem::kLifeTicks)
            return now == stone
                       ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << now << " stone after " << actions << " actions";
        return now <= stone
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << now << " stone made by " << actions << " actions";
    };
    std::mt19937 random(20261230);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto end = std::chrono::steady_clock::now() + PlayTime();
    int actions = 0;
    while (std::chrono::steady_clock::now() < end) {
        const auto& [raw, id] = players[static_cast<std::size_t>(pick(0, 2))];
        PlayerServer* player = Player(id);
        ASSERT_NE(player, nullptr) << id << " was sent away after " << actions << " actions";
        const glm::vec3 at = player->Position();
        // A cell beside the player, out of the spawn's protection, on the land or one over it.
        const Vector3i near(static_cast<int>(std::lround(at.x)) + pick(-2, 2), ground + pick(0, 1),
                            static_cast<int>(std::lround(at.z)) + pick(-2, 2));
        switch (pick(0, 4)) {
            case 0: {  // a few steps, within one column: every window then holds all that was thrown,
                       // and nothing is put away with a column nobody is near
                const glm::vec3 to{std::clamp(at.x + pick(-3, 3), 19.5f, 28.5f), start.y,
                                   std::clamp(at.z + pick(-3, 3), 19.5f, 28.5f)};
                raw->Send("CmdUpdateTransform",
                          {rpc::MakeArg(DataMapper::Convert(to)),
                           rpc::MakeArg(static_cast<float>(pick(0, 359))), rpc::MakeArg(Vector3f{0, 0, 0})});
                break;
            }
            case 1: {  // a dig
                NetDigData dig;
                dig.WorldBlockPos = near;
                raw->Send("CmdDig", {rpc::MakeArg(dig)});
                break;
            }
            case 2: {  // a dirt block placed
                if (const ItemPtr dirt = Held(id, ItemId::Dirt)) player->TakeItemInHand(dirt);
                NetBuildData build;
                build.Hit.Normal = {0, 1, 0};
                build.Hit.Point = {static_cast<float>(near.x), near.y - 0.5f, static_cast<float>(near.z)};
                build.Hit.Distance = 2;
                build.ItemId = ItemId::Dirt;
                build.IsBlock = true;
                NetUseData nothing;
                nothing.Normal = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
                raw->Send("CmdBuild", {rpc::MakeArg(build), rpc::MakeArg(nothing)});
                break;
            }
            case 3:  // some stone thrown down, for whoever walks over it
                if (const ItemPtr held = Held(id, ItemId::Stone))
                    raw->Send("CmdHotbarHoldFinished", {rpc::MakeArg(DataMapper::Convert(*held)),
                                                        rpc::MakeArg(0.2f * static_cast<float>(pick(1, 5)))});
                break;
            default:  // another hotbar slot
                raw->Send("CmdSelectHotbarSlot", {rpc::MakeArg(static_cast<std::int32_t>(pick(0, 7)))});
                break;
        }
        Frames(2);
        ++actions;
        // Stone is never made nor used up here: it only changes hands, and lies about between.
        ASSERT_TRUE(stoneHolds(actions));
    }
    Echo();
    EXPECT_TRUE(stoneHolds(actions));
    for (const std::string& id : ids) {
        const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_TRUE(record->IsConnected) << id;
    }
    EXPECT_GT(actions, 20);
    c.rpc->Disconnect();
    more.clear();
}

}  // namespace
}  // namespace vm
