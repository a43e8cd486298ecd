// A real host, in this process as the headless host runs it (the engine's null back ends, the host's
// scenes, a flat survival world), and players that speak the protocol by hand over loopback: they ask
// as a device would, or as a forger might, and the host's answers are read off the wire.

#include "blocks/Block.h"
#include "composition/SceneEntries.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/Engine.h"
#include "engine/scene/Stage.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/drops/DropManagerServer.h"
#include "gameplay/items/ItemSet.h"
#include "net/multiplayer/DataMapper.h"
#include "net/multiplayer/ItemNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/RpcServer.h"
#include "net/rpc/RpcTestSupport.h"
#include "players/PlayerServer.h"
#include "support/WaitFor.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <thread>

namespace vm {
namespace {

using rpc::test::RawPlayer;

int FreePort(int type) {
    const int s = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

/// One call of the host's batches: its name, the user id of the copy it is for, its arguments.
struct Call {
    std::string name;
    std::string target;
    std::vector<rpc::NetArg> args;
};

std::vector<Call> CallsOf(const RawPlayer& raw) {
    std::vector<Call> calls;
    for (const auto& packet : raw.packets) {
        if (packet.Command != rpc::RpcCommands::RpcReliableMessages &&
            packet.Command != rpc::RpcCommands::RpcUnreliableMessages)
            continue;
        for (const auto& block : packet.Data) {
            if (block.empty()) continue;
            const rpc::OrvikPacket inner = rpc::CustomSerializer::DeserializeOrvikPacket(block);
            Call call{inner.Command, inner.UserId, {}};
            for (const auto& arg : inner.Data) call.args.push_back(rpc::CustomSerializer::Deserialize(arg));
            calls.push_back(std::move(call));
        }
    }
    return calls;
}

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

class PlayerItemsLoopback : public ::testing::Test {
  protected:
    static constexpr const char* kA = "730001";
    static constexpr const char* kB = "730002";

    PlayerItemsLoopback() : dataFolder(MakeFolder()), engine(engine::Backends::Null()) {}

    static std::filesystem::path MakeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellmark-items-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
        return pattern;
    }

    void SetUp() override {
        engine.SetTargetFrameRate(30);
        NetworkServiceLocator::ResetForTest();
        engine::Stage& stage = engine.GetStage();
        stage.RegisterScene("menu", [this](engine::Stage& s) {
            MenuComponents components;
            components.StreamingAssetsPath = "/tmp/assets";  // none there: the land stays flat and bare
            components.ApplicationDataPath = dataFolder;
            s.CreateObject("Menu").AddComponent<MenuInitializer>(components);
        });
        stage.RegisterScene("world", [](engine::Stage& s) {
            s.CreateObject("World").AddComponent<GameInitializer>(GameComponents{});
        });
        OrvikRoot::Create(stage);
        NetRootSettings settings = NetRootSettings::PlayerGame();
        settings.IsServer = true;
        settings.IsRenderOff = true;
        settings.Ip = "127.0.0.1";
        settings.ServicePort = FreePort(SOCK_STREAM);
        const std::string ports = std::to_string(FreePort(SOCK_DGRAM)) + "_" +
                                  std::to_string(FreePort(SOCK_DGRAM)) + "_" +
                                  std::to_string(FreePort(SOCK_DGRAM));
        settings.CommandLine = {"vellmark", "-server_port", ports};
        NetworkServiceLocator::I().SetNetRoot(settings);
        stage.LoadScene("menu");
        ASSERT_TRUE(Run([] { return ServiceLocator::Instance() != nullptr; }));

        WorldData world;
        world.WorldName = "Shared";
        world.DataVersion = 3;
        world.GameType = GameType::Survival;
        world.WorldType = WorldType::Flat;
        world.RandomSeed = 4242;
        world.IsNew = true;
        world.IsMultiplayer = true;
        world.WorldSpawnPosition = Vector3i(8, 5, 8);
        NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
        NetLoadWorldData payload;
        payload.World = std::make_shared<WorldData>(world);
        ASSERT_TRUE(NetworkServiceLocator::I().GetNetRoot()->CreateNewWorld(payload, {}));
        ASSERT_TRUE(Run([] {
            auto* services = ServiceLocator::Instance();
            return services && services->World() && services->StageEvents() &&
                   dynamic_cast<DropManagerServer*>(services->DropManager()) != nullptr;
        }));
        Join(a, 7300011);
        Join(b, 7300012);
    }

    void TearDown() override {
        a.rpc->Disconnect();
        b.rpc->Disconnect();
        engine.GetStage().Shutdown();
        ServiceLocator::Drop();
        ThreadProcessor::Instance().StopPool();
        NetworkServiceLocator::ResetForTest();
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }

    rpc::RpcServer& Server() const {
        return *dynamic_cast<rpc::RpcServer*>(rpc::OrvikNetworkManager::I()->ServerRpc());
    }

    /// Host frames, with the players' sockets polled, until the condition holds; bounded in time.
    template <class Condition>
    bool Run(Condition condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
        return test::WaitFor(
            [&] {
                engine.RunFrame();
                engine.Pace();
                a.Poll();
                b.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return condition();
            },
            limit);
    }
    void Settle(int frames = 10) {
        int n = 0;
        Run([&] { return ++n >= frames; });
    }

    /// A player joins as a device does: both channels, the link, the join request and the ready word.
    void Join(RawPlayer& raw, std::int32_t networkId) {
        raw.Connect(Server());
        ASSERT_TRUE(Run([&] { return raw.Greeted(); }));
        raw.SendHandshake(raw.own, networkId);
        ASSERT_TRUE(Run([&] { return Host(raw.own.UserId) != nullptr; }));
        NetLoadWorldData request;
        request.PlayerData = std::make_shared<PlayerData>();
        request.Settings.RenderDistance = 3;
        raw.Send("CmdConnectPlayer", {rpc::MakeArg(request)});
        ASSERT_TRUE(Run([&] { return Player(raw.own.UserId) != nullptr; }));
        raw.Send("CmdReady", {});
        ASSERT_TRUE(Run([&] { return Player(raw.own.UserId)->IsReady(); }));
        // The new record's backpack starts empty in a survival world.
        for (const ItemPtr& stack : Player(raw.own.UserId)->Backpack().GetItems())
            Player(raw.own.UserId)->Backpack().RemoveItem(*stack, stack->StackCount(), true, true);
    }

    static PlayerNetworkBehaviour* Host(const std::string& id) {
        const NetPlayer* record = NetworkServiceLocator::I().GetPlayerManager().GetNetPlayer(id);
        if (record != nullptr) return dynamic_cast<PlayerNetworkBehaviour*>(record->NetworkPlayer);
        for (auto* copy : rpc::OrvikNetworkManager::I()->GetStage().FindAllByType<PlayerNetworkBehaviour>())
            if (copy->Connection().UserId == id) return copy;
        return nullptr;
    }
    static PlayerServer* Player(const std::string& id) {
        PlayerNetworkBehaviour* copy = Host(id);
        return copy ? copy->ServerPlayer() : nullptr;
    }
    static DropManagerServer& Drops() {
        return *dynamic_cast<DropManagerServer*>(ServiceLocator::Instance()->DropManager());
    }

    /// Moves the host's copy of the player as the device's reports do.
    void MoveTo(RawPlayer& raw, glm::vec3 at) {
        raw.Send("CmdUpdateTransform", {rpc::MakeArg(DataMapper::Convert(at)), rpc::MakeArg(0.0f),
                                        rpc::MakeArg(Vector3f{0, 0, 0})});
        ASSERT_TRUE(Run([&] { return glm::distance(Player(raw.own.UserId)->Position(), at) < 0.01f; }));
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
    std::vector<Call> CallsTo(const RawPlayer& raw, std::string_view name) const {
        std::vector<Call> found;
        for (Call& call : CallsOf(raw))
            if (call.name == name) found.push_back(std::move(call));
        return found;
    }

    std::filesystem::path dataFolder;
    engine::Engine engine;
    RawPlayer a{TransportLayerProviderType::Udp, kA};
    RawPlayer b{TransportLayerProviderType::Udp, kB};
};

TEST_F(PlayerItemsLoopback, TheHostReportsItsOwnStacksAndTheHandToTheDevices) {
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Stone, 10));
    ASSERT_TRUE(Run([&] { return !CallsTo(a, "RpcAddItemToBackpack").empty(); }));
    const Call added = CallsTo(a, "RpcAddItemToBackpack").front();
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
    ASSERT_TRUE(Run([&] { return !CallsTo(b, "RpcTakeItemInHand").empty(); }));
    const Call handCall = CallsTo(b, "RpcTakeItemInHand").back();
    const auto* hand = rpc::ArgAs<ItemInHandData>(handCall.args[0]);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(handCall.target, kA);
    EXPECT_EQ(hand->ItemId, ItemId::Stone);
    EXPECT_EQ(hand->BackpackId, slot);

    // An update and a removal of that stack follow it on the owner's copy.
    Player(kA)->Backpack().RemoveItem(ItemId::Stone, 0, 4, false, true);
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Dirt, 3));
    Player(kA)->Backpack().RemoveItem(ItemId::Dirt, 0, 3, false, true);
    ASSERT_TRUE(Run([&] { return !CallsTo(a, "RpcRemoveItemFromBackpack").empty(); }));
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
    Settle();
    const ItemData stone = DataMapper::Convert(*Held(kA, ItemId::Stone));
    ItemData elsewhere = stone;
    elsewhere.BackpackId = 30;
    ItemData more = stone;
    more.StackCount = 64;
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
        Settle(20);
        EXPECT_EQ(Count(kA, ItemId::Stone), 10) << refusal.what;
        EXPECT_EQ(Count(kA, ItemId::Bread), 2) << refusal.what;
        EXPECT_EQ(Count(kA, ItemId::Diamond), 0) << refusal.what;
        EXPECT_EQ(Drops().ItemCount(), 0u) << refusal.what;
        EXPECT_EQ(Player(kA)->Armor().ArmorItems()[3], nullptr) << refusal.what;
        for (const char* answer : {"RpcShoot", "RpcSetArmor", "RpcCraftResult", "RpcInitDropItem"})
            EXPECT_TRUE(CallsTo(b, answer).empty()) << refusal.what << ": " << answer;
    }
    // What the rules allow goes through the same fixture: the bread is eaten once it is in hand.
    Player(kA)->TakeItemInHand(Held(kA, ItemId::Bread));
    Player(kA)->Stats().SetHunger(5);
    a.Send("CmdEat", {});
    ASSERT_TRUE(Run([&] { return Count(kA, ItemId::Bread) == 1; }));
}

TEST_F(PlayerItemsLoopback, AnItemDroppedByOnePlayerIsSeenByAllAndPickedUpOnceByTheOther) {
    const glm::vec3 standA = Standing(4.5f, 4.5f), standB = Standing(20.5f, 20.5f);
    MoveTo(a, standA);
    MoveTo(b, standB);
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Stone, 10));
    Player(kB)->TakeItemToBackpack(*Stack(ItemId::Stone, 60));
    Settle();
    const ItemData stone = DataMapper::Convert(*Held(kA, ItemId::Stone));
    const int before = WorldCount(ItemId::Stone);
    const std::size_t objects = b.Count(rpc::RpcCommands::RpcCreateServerObject);

    // Half a full hold drops half the stack ahead of the player.
    HoldAndStepAside(a, stone, 0.5f, {10.5f, standA.y, 10.5f});
    ASSERT_TRUE(Run([&] { return !CallsTo(b, "RpcInitDropItem").empty(); }));
    EXPECT_EQ(Count(kA, ItemId::Stone), 5) << Scene();
    EXPECT_EQ(WorldCount(ItemId::Stone), before);
    const Call init = CallsTo(b, "RpcInitDropItem").front();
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
        Run([&] { return Count(kB, ItemId::Stone) == 65 && !CallsTo(a, "RpcDisposeDropItem").empty(); }));
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(CallsTo(a, "RpcDisposeDropItem").front().args[0]), networkId);
    EXPECT_EQ(Drops().ItemCount(), 0u);
    EXPECT_EQ(WorldCount(ItemId::Stone), before);
    auto pickUps = [&] {
        std::vector<Call> heard = CallsTo(b, "RpcPickUpItem");
        std::erase_if(heard, [](const Call& call) { return call.target != kB; });
        return heard.size();
    };
    ASSERT_TRUE(Run([&] { return pickUps() > 0; }));
    Settle(20);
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
    ASSERT_TRUE(Run([&] { return CallsTo(b, "RpcInitDropItem").size() == 2; }));
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(CallsTo(b, "RpcInitDropItem").back().args[0]), networkId);
    EXPECT_EQ(b.Count(rpc::RpcCommands::RpcCreateServerObject), objects + 1);
    EXPECT_EQ(Count(kA, ItemId::Stone), 0);
    EXPECT_EQ(WorldCount(ItemId::Stone), before);
    b.packets.clear();
    Drops().UpdateSyncVars(*Host(kB));
    ASSERT_TRUE(Run([&] { return !CallsTo(b, "RpcReinitDropItem").empty(); }));
    EXPECT_EQ(CallsTo(b, "RpcReinitDropItem").front().target, kB);
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(CallsTo(b, "RpcReinitDropItem").front().args[0]), networkId);
    EXPECT_EQ(rpc::ArgAs<ItemData>(CallsTo(b, "RpcReinitDropItem").front().args[1])->StackCount, 5);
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
    Settle();

    b.Send("CmdCraftItem", {rpc::MakeArg(static_cast<std::int32_t>(sticks->Id()))});
    ASSERT_TRUE(Run([&] { return !CallsTo(b, "RpcCraftResult").empty(); }));
    const Call result = CallsTo(b, "RpcCraftResult").front();
    EXPECT_EQ(result.target, kB);
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(result.args[0]), sticks->Id());
    EXPECT_TRUE(*rpc::ArgAs<bool>(result.args[1]));
    EXPECT_EQ(WorldCount(plank), 1);
    EXPECT_EQ(WorldCount(ItemId::Stick), sticksMade);

    // Once more with one plank left: refused, answered false, nothing spent.
    b.Send("CmdCraftItem", {rpc::MakeArg(static_cast<std::int32_t>(sticks->Id()))});
    ASSERT_TRUE(Run([&] { return CallsTo(b, "RpcCraftResult").size() == 2; }));
    EXPECT_FALSE(*rpc::ArgAs<bool>(CallsTo(b, "RpcCraftResult").back().args[1]));
    EXPECT_EQ(WorldCount(plank), 1);
    EXPECT_EQ(WorldCount(ItemId::Stick), sticksMade);
}

TEST_F(PlayerItemsLoopback, ArmourFromTheBackpackIsWornAndAnnouncedItsWearIsToldAndABoughtStackArrives) {
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Diamond_Helmet, 1));
    Settle();
    const ItemData helmet = DataMapper::Convert(*Held(kA, ItemId::Diamond_Helmet));
    a.Send("CmdSetArmor", {rpc::MakeArg(ItemData::Undefined()), rpc::MakeArg(helmet)});
    ASSERT_TRUE(Run([&] { return !CallsTo(b, "RpcSetArmor").empty(); }));
    ASSERT_NE(Player(kA)->Armor().ArmorItems()[3], nullptr);
    EXPECT_EQ(Count(kA, ItemId::Diamond_Helmet), 0) << "worn, not copied";
    EXPECT_EQ(CallsTo(b, "RpcSetArmor").front().target, kA);

    // The host wears the worn piece and the held tool down: the owner hears each with what it is.
    Player(kA)->TakeItemToBackpack(*Stack(ItemId::Iron_Pickaxe, 1));
    Settle();
    Player(kA)->TakeItemInHand(Held(kA, ItemId::Iron_Pickaxe));
    Player(kA)->ItemInHand()->ChangeDurability(-3);
    Player(kA)->Armor().ArmorItems()[3]->ChangeDurability(-2);
    auto worn = [&](bool inHand) {
        std::vector<Call> heard = CallsTo(a, "RpcChangeDurability");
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
        const auto heard = CallsTo(a, "RpcTakeItemInHand");
        return !heard.empty() && rpc::ArgAs<ItemInHandData>(heard.back().args[0])->ItemId == ItemId::Void;
    }));
    const auto* empty = rpc::ArgAs<ItemInHandData>(CallsTo(a, "RpcTakeItemInHand").back().args[0]);
    EXPECT_EQ(empty->DecorId, 0);
    EXPECT_EQ(empty->BackpackId, 0);

    a.Send("CmdSetArmor", {rpc::MakeArg(helmet), rpc::MakeArg(ItemData::Undefined())});
    ASSERT_TRUE(Run([&] { return CallsTo(b, "RpcSetArmor").size() == 2; }));
    EXPECT_EQ(Player(kA)->Armor().ArmorItems()[3], nullptr);
    EXPECT_EQ(Count(kA, ItemId::Diamond_Helmet), 1);

    ItemData diamonds = DataMapper::Convert(*Stack(ItemId::Diamond, 3));
    a.Send("CmdItemBought", {rpc::MakeArg(diamonds)});
    ASSERT_TRUE(Run([&] { return Count(kA, ItemId::Diamond) == 3; }));
}

}  // namespace
}  // namespace vm
