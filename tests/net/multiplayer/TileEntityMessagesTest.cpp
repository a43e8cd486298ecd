#include "net/multiplayer/TileEntityMessages.h"

#include "gameplay/interaction/BlockUse.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/rpc/RpcTestSupport.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerBase.h"
#include "support/QuietNetworkBehaviour.h"

#include "../../gameplay/tileentities/TileEntityTestSupport.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vm {
namespace TileEntityMessagesCases {
namespace {

using rpc::test::Calls;
using rpc::test::RawPlayer;
using test::kGround;

constexpr const char* kA = "620001";
constexpr const char* kB = "620002";
constexpr const char* kWatcher = "620003";

int FreeTcpPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

/// A player as the host simulates it: a backpack, a place and a write permission.
class HostPlayer final : public PlayerBase {
  public:
    HostPlayer(World& world, std::string id)
        : PlayerBase(world, nullptr), _id(std::move(id)), _body(world, {}, true) {
        test::GameRecipes();
        InitModel(GameType::Survival, vm::PlayerData());
        where = kNearChest;  // the model starts at the record's spawn
    }
    glm::vec3 Position() const override { return where; }
    Vector3i CurrentPosWorld() const override { return Vector3i(where.x, where.y - 0.9f, where.z); }
    glm::vec3 HeadPosition() const override { return where + glm::vec3(0, 0.72f, 0); }
    Box BodyBox() const override { return _body.BodyBox(where); }
    bool IsCanWrite() const override { return canWrite; }
    std::string PlayerId() const override { return _id; }

    ItemPtr Give(ItemId id, int count, int slot) {
        ItemPtr stack = ItemSet::GetItemClone(id, 0);
        stack->SetStackCount(count);
        Backpack().AddItem(stack, slot, false);
        return stack;
    }

    /// As the host's copy of a joined player lies down: its device hears the bed's answer first, then
    /// the host's bed rules run.
    void SleepInBed(const Vector3i& bedPos, SleepingFail fail) override {
        auto bed = tiles->GetBedManager().GetBed(bedPos);
        if (INetworkBehaviour* networked = TileEntityMessages::NetworkOf(this))
            networked->SendPutInBed(bed ? bed->WorldPos() : bedPos, fail);
        tiles->SleepInBed(*this, bedPos, fail, DimensionType::Upper);
    }

    static constexpr glm::vec3 kNearChest{4.5f, kGround + 1.9f, 3.5f};
    glm::vec3 where = kNearChest;
    bool canWrite = true;
    TileEntityManager* tiles = nullptr;  // the host's

  protected:
    bool RaycastMovement(const glm::vec3&) const override { return true; }
    void SetPosition(const glm::vec3& p) override { where = p; }
    glm::vec2 RotationAngle() const override { return {0, 0}; }
    void SetRotationAngle(glm::vec2) override {}
    bool IsFlying() const override { return false; }
    glm::vec3 TrForward() const override { return {0, 0, 1}; }

  private:
    std::string _id;
    MovementController _body;
};

struct BlockSide;
std::map<const engine::Stage*, BlockSide*> gSides;

/// A marker of the tests' own: the host's copy of its sender passes it on to every device, behind all the
/// host sent before; each device counts it (see `Settle`).
void EchoToDevices(rpc::OrvikNetworkBehaviour& self, const rpc::NetArgs& args) {
    self.SendReliableMessage("RpcTestEcho", rpc::NetworkTarget::Client, Priority::High, args);
}
void CountEcho(rpc::OrvikNetworkBehaviour& self, const rpc::NetArgs& args);
std::span<const rpc::NetworkMethodInfo> CountedCommands() {
    static const std::vector<rpc::NetworkMethodInfo> table = [] {
        const auto real = TileEntityMessages::ServerCommands();
        std::vector<rpc::NetworkMethodInfo> commands(real.begin(), real.end());
        commands.push_back({"CmdTestEcho", true, &EchoToDevices});
        return commands;
    }();
    return table;
}
std::span<const rpc::NetworkMethodInfo> EchoedRpcs() {
    static const std::vector<rpc::NetworkMethodInfo> table = [] {
        const auto real = TileEntityMessages::ClientRpcs();
        std::vector<rpc::NetworkMethodInfo> rpcs(real.begin(), real.end());
        rpcs.push_back({"RpcTestEcho", true, &CountEcho});
        return rpcs;
    }();
    return table;
}

/// The networked player of these tests: the block messages' own tables, with what they reach taken
/// from the side its stage belongs to.
class BlockPeer final : public rpc::OrvikNetworkBehaviour,
                        public vm::test::QuietNetworkBehaviour,
                        public TileEntityPeer {
  public:
    std::string_view TypeName() const override { return "VMark.Test.BlockPeer"; }
    bool IsLocal() const override { return IsLocalPlayer(); }
    void SendBedRequest() override { TileEntityMessages::SendBedRequest(*this); }
    void SendPutInBed(const Vector3i& bed, SleepingFail fail) override {
        TileEntityMessages::SendPutInBed(*this, bed, fail);
    }
    void SendReadyToSleep(bool ready) override { TileEntityMessages::SendReadyToSleep(*this, ready); }
    void SendFinishSleep() override { TileEntityMessages::SendFinishSleep(*this); }
    void CancelSleep() override { TileEntityMessages::CancelSleep(*this); }
    void SendRpcOpenChest(const Vector3i& pos, bool success, const std::vector<ItemPtr>& items) override {
        TileEntityMessages::SendRpcOpenChest(*this, pos, success, items);
    }
    void SendRpcOpenFurnace(const Vector3i& pos, bool success, const FurnaceData& furnace) override {
        TileEntityMessages::SendRpcOpenFurnace(*this, pos, success, furnace);
    }
    void SendRpcOpenCraftingTable(const Vector3i& pos) override {
        TileEntityMessages::SendRpcOpenCraftingTable(*this, pos);
    }
    void SendCmdPutItemToChest(const Vector3i& pos, const Item& item, int count) override {
        TileEntityMessages::SendCmdPutItemToChest(*this, pos, item, count);
    }
    void SendCmdGetItemOutOfChest(const Vector3i& pos, const Item& item, int count) override {
        TileEntityMessages::SendCmdGetItemOutOfChest(*this, pos, item, count);
    }
    void SendCommandCloseChest(const Vector3i& pos) override {
        TileEntityMessages::SendCommandCloseChest(*this, pos);
    }
    void SendCommandCloseFurnace(const Vector3i& pos) override {
        TileEntityMessages::SendCommandCloseFurnace(*this, pos);
    }
    void SendCommandAddItemToFurnace(const Vector3i& pos, const Item& item, int count, int slot) override {
        TileEntityMessages::SendCommandAddItemToFurnace(*this, pos, item, count, slot);
    }
    void SendCommandTakeItemFromFurnace(const Vector3i& pos, int slot) override {
        TileEntityMessages::SendCommandTakeItemFromFurnace(*this, pos, slot);
    }
    void SendSignText(const Vector3i& pos, const std::string& text) override {
        TileEntityMessages::SendSignText(*this, pos, text);
    }
    void SendRpcChestAddItem(const Vector3i& pos, const Item& item, int backpackId,
                             bool addToHotbar) override {
        TileEntityMessages::SendRpcChestAddItem(*this, pos, item, backpackId, addToHotbar);
    }
    void SendRpcChestRemoveItem(const Vector3i& pos, const Item& item, int count, bool considedId,
                                bool considerDecorId) override {
        TileEntityMessages::SendRpcChestRemoveItem(*this, pos, item, count, considedId, considerDecorId);
    }
    void SendRpcItemInChestAdded(const Vector3i& pos, const Item& item) override {
        TileEntityMessages::SendRpcItemInChestAdded(*this, pos, item);
    }
    void SendRpcItemInChestRemoved(const Vector3i& pos, const Item& item) override {
        TileEntityMessages::SendRpcItemInChestRemoved(*this, pos, item);
    }
    void SendRpcItemInChestChanged(const Vector3i& pos, const Item& item) override {
        TileEntityMessages::SendRpcItemInChestChanged(*this, pos, item);
    }
    void SendRpcTileEntityDestroyed(const Vector3i& pos, ItemId kind) override {
        TileEntityMessages::SendRpcTileEntityDestroyed(*this, pos, kind);
    }
    void SendRpcFurnaceStateChange(const Vector3i& pos, const FurnaceData& furnace) override {
        TileEntityMessages::SendRpcFurnaceStateChange(*this, pos, furnace);
    }
    void SendRpcUpdateFurnaceSlot(const Vector3i& pos, const ItemData& item, int slot) override {
        TileEntityMessages::SendRpcUpdateFurnaceSlot(*this, pos, item, slot);
    }
    void SendRpcSignBuilt(const Chunk2i& chunkPos, const Vector3i& inChunkPos) override {
        TileEntityMessages::SendRpcSignBuilt(*this, chunkPos, inChunkPos);
    }
    void SendRpcUpdateItemInItemFrame(const Vector3i& framePos, const ItemPtr& item) override {
        TileEntityMessages::SendRpcUpdateItemInItemFrame(*this, framePos, item);
    }

    rpc::OrvikNetworkBehaviour& Behaviour() override { return *this; }
    TileEntitySide TileSide() const override;

  protected:
    std::span<const rpc::NetworkMethodInfo> ServerCommands() const override { return CountedCommands(); }
    std::span<const rpc::NetworkMethodInfo> ClientRpcs() const override { return EchoedRpcs(); }
};

class BlockManager : public rpc::OrvikNetworkManager {
  public:
    bool IsPlayerTypeInstalled() const override { return true; }

  protected:
    rpc::OrvikNetworkBehaviour* AddPlayer(engine::SceneObject& object) override {
        return &object.AddComponent<BlockPeer>();
    }
    rpc::OrvikNetworkBehaviour* AddServerBehaviour(engine::SceneObject& object) override {
        return &object.AddComponent<rpc::test::TestPlayer>();
    }
};

/// One device or the host: its own world with the same blocks on every side, its tile entities, and
/// the game player each copy drives or shows.
struct BlockSide {
    test::TileWorld world;
    test::StatefulTiles at =
        test::PlaceStatefulTiles(world, ItemId::Furnace, ItemId::Standing_Sign, EntityId::Pig);
    engine::Stage stage;
    BlockManager* manager = &stage.CreateObject("NetworkManager").AddComponent<BlockManager>();
    std::map<std::string, std::unique_ptr<HostPlayer>> hostPlayers;
    std::map<std::string, std::unique_ptr<test::TestPlayer>> shown;
    std::vector<std::shared_ptr<Chest>> opened;
    std::vector<std::string> notices;
    std::vector<ItemId> closed;
    std::vector<Vector3i> tables;
    int echoes = 0;         // markers the host passed on to this device
    int furnaceStates = 0;  // whole furnace states the open window was told to show
    std::vector<engine::Connection> hooks;
    std::uint64_t frame = 0;

    BlockSide() {
        gSides[&stage] = this;
        TileEntityManager& tiles = world.tiles;
        hooks.push_back(
            tiles.ChestOpened.Subscribe([this](const std::shared_ptr<Chest>& c) { opened.push_back(c); }));
        hooks.push_back(tiles.FurnaceOpened.Subscribe(
            [this](const std::shared_ptr<Furnace>&) { opened.push_back(nullptr); }));
        hooks.push_back(
            tiles.NoticeShown.Subscribe([this](std::string_view key, ItemId) { notices.emplace_back(key); }));
        hooks.push_back(tiles.WindowClosedByHost.Subscribe(
            [this](ItemId kind, const Vector3i&) { closed.push_back(kind); }));
        hooks.push_back(
            tiles.CraftingTableOpened.Subscribe([this](const Vector3i& p) { tables.push_back(p); }));
        hooks.push_back(tiles.FurnaceStateChanged.Subscribe([this] { ++furnaceStates; }));
    }
    ~BlockSide() {
        stage.Shutdown();
        gSides.erase(&stage);
    }
    void Frame() {
        stage.RunFrame({++frame, 0.005f, frame * 0.005});
        world.RunQueue();
    }
    BlockPeer* Copy(const std::string& userId) const {
        for (auto* copy : stage.FindAllByType<BlockPeer>())
            if (copy->Connection().UserId == userId) return copy;
        return nullptr;
    }
    IPlayer* PlayerOf(const std::string& userId, bool host) {
        if (host) {
            auto it = hostPlayers.find(userId);
            return it == hostPlayers.end() ? nullptr : it->second.get();
        }
        auto& player = shown[userId];
        if (!player) player = std::make_unique<test::TestPlayer>();
        return player.get();
    }
    std::shared_ptr<Chest> ChestAt(const Vector3i& p) { return world.tiles.GetChestManager().GetChest(p); }
    /// Units of a kind in the chest's copy on this side, both halves.
    int InChest(ItemId id) { return ChestAt(at.chestA)->ItemAvailable(id); }
};

TileEntitySide BlockPeer::TileSide() const {
    TileEntitySide side;
    auto it = gSides.find(&GetStage());
    if (it == gSides.end()) return side;
    BlockSide& s = *it->second;
    side.Tiles = &s.world.tiles;
    side.GameWorld = &s.world.fixture.world;
    side.Player = s.PlayerOf(Connection().UserId, IsServer());
    return side;
}

void CountEcho(rpc::OrvikNetworkBehaviour& self, const rpc::NetArgs&) {
    if (auto it = gSides.find(&self.GetStage()); it != gSides.end()) ++it->second->echoes;
}

/// A host and two players' devices over loopback, each with its own world holding the same double
/// chest, furnace, sign and frame, and a raw watcher that records what the host sends.
class TileEntityMessagesTest : public ::testing::Test {
  public:
    void SetUp() override {
        NetworkServiceLocator::ResetForTest();
        NetRootSettings root;
        root.IsOrlo = false;
        root.Ip = "127.0.0.1";
        root.ServicePort = FreeTcpPort();
        NetworkServiceLocator::I().SetNetRoot(root);
        NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
        host = std::make_unique<BlockSide>();
        a = std::make_unique<BlockSide>();
        b = std::make_unique<BlockSide>();
        for (BlockSide* device : {a.get(), b.get()})
            device->world.tiles.GetBedManager().GetSleepManager().SetPeers([] {
                SleepPeers peers;
                peers.role = SleepPeers::Role::Device;
                return peers;
            });
        for (const char* id : {kA, kB}) {
            host->hostPlayers[id] = std::make_unique<HostPlayer>(host->world.fixture.world, id);
            host->hostPlayers[id]->tiles = &host->world.tiles;
        }

        host->manager->SetConnectionSettings("127.0.0.1", {0, 0});
        host->manager->StartServer();
        a->manager->SetConnectionSettings("127.0.0.1", {Server().CommandPort(), Server().ChunkPort()});
        a->manager->StartClient(kA);
        b->manager->SetConnectionSettings("127.0.0.1", {Server().CommandPort(), Server().ChunkPort()});
        b->manager->StartClient(kB);
        watcher.Connect(Server());
        ASSERT_TRUE(Run([&] { return watcher.Greeted(); }));
        watcher.SendHandshake(watcher.own, 6200003);
        ASSERT_TRUE(Run([&] {
            return a->Copy(kA) && a->Copy(kB) && b->Copy(kA) && b->Copy(kB) && host->Copy(kA) &&
                   host->Copy(kB) && Server().LinkedClients().size() == 3;
        }));
        // The host's registry, as the networked player fills it on joining.
        for (const char* id : {kA, kB}) {
            NetPlayer record;
            record.Id = id;
            record.NetworkPlayer = host->Copy(id);
            record.Player = std::shared_ptr<IPlayer>(host->hostPlayers[id].get(), [](IPlayer*) {});
            record.IsConnected = true;
            NetworkServiceLocator::I().PlayerManager().AddPlayer(record);
        }
    }
    void TearDown() override {
        a.reset();
        b.reset();
        host.reset();
        NetworkServiceLocator::ResetForTest();
    }

    rpc::RpcServer& Server() const { return *dynamic_cast<rpc::RpcServer*>(host->manager->ServerRpc()); }
    bool Run(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        return vm::test::WaitFor(
            [&] {
                host->Frame();
                a->Frame();
                b->Frame();
                watcher.Poll();
                return condition();
            },
            limit, std::chrono::milliseconds(1));
    }
    /// Waits until every message in flight has arrived: each device sends a marker that the host passes
    /// on to every device and the watcher. A link keeps its order, and the host handles a device's
    /// commands in turn, so once all markers are in, all sent before them is handled too.
    void Settle() {
        const int beforeA = a->echoes;
        const int beforeB = b->echoes;
        const std::size_t watched = Calls(watcher, "RpcTestEcho").size();
        a->Copy(kA)->SendReliableMessage("CmdTestEcho", rpc::NetworkTarget::Server, Priority::High, {});
        b->Copy(kB)->SendReliableMessage("CmdTestEcho", rpc::NetworkTarget::Server, Priority::High, {});
        ASSERT_TRUE(Run([&] {
            return a->echoes == beforeA + 2 && b->echoes == beforeB + 2 &&
                   Calls(watcher, "RpcTestEcho").size() == watched + 2;
        }));
    }

    HostPlayer& OnHost(const char* id) { return *host->hostPlayers[id]; }
    /// The player taps a block on the host, as its use command makes it do.
    bool Tap(const char* id, const Vector3i& cell) {
        HostPlayer& player = OnHost(id);
        BlockUseContext context{player, host->world.fixture.world};
        context.TileEntities = &host->world.tiles;
        context.PlayerBackpack = &player.Backpack();
        context.Model = &player;
        context.Multiplayer = true;
        context.Host = true;
        return BlockUse::Use(context, cell, {0, 1, 0});
    }
    /// Units of a kind the host holds anywhere: both players' backpacks and the chest.
    int HostTotal(ItemId id) {
        return OnHost(kA).Backpack().ItemAvailable(id) + OnHost(kB).Backpack().ItemAvailable(id) +
               host->InChest(id);
    }
    /// What a device asks of the host, through its own copy of its player.
    void Put(BlockSide& device, const char* id, int slot, int count, ItemId kind = ItemId::Stone) {
        Item item(1, kind, 0, true);
        item.SetBackpackId(slot);
        TileEntityMessages::SendCmdPutItemToChest(*device.Copy(id), device.at.chestA, item, count);
    }
    void Take(BlockSide& device, const char* id, int slot, int count, ItemId kind = ItemId::Stone) {
        Item item(1, kind, 0, true);
        item.SetBackpackId(slot);
        TileEntityMessages::SendCmdGetItemOutOfChest(*device.Copy(id), device.at.chestA, item, count);
    }

    /// The players lying in bed as a side knows them.
    static std::size_t Sleepers(BlockSide& side) {
        return side.world.tiles.GetBedManager().GetSleepManager().SleepingPlayers().size();
    }
    /// A bed at `bed` on every side, and A lying in it at night on the host and, once told, on both devices.
    void LayAInBedAtNight(const Vector3i& bed) {
        for (BlockSide* side : {host.get(), a.get(), b.get()}) {
            ASSERT_TRUE(side->world.tiles.GetBedManager().BuildBed(bed, Direction::North));
            ASSERT_TRUE(side->world.tiles.RegisterTileEntity(ItemId::Bed, bed, side->world.Cell(bed)));
        }
        host->world.stage.SetTime(18000);
        OnHost(kA).SleepInBed(bed, SleepingFail::None);
        ASSERT_TRUE(Run([&] { return Sleepers(*a) == 1 && Sleepers(*b) == 1; }));
    }

    std::unique_ptr<BlockSide> host, a, b;
    RawPlayer watcher{TransportLayerProviderType::Udp, kWatcher};
};

TEST_F(TileEntityMessagesTest, OnePlayerAtATimeWorksInAChestAndEveryDeviceSeesWhatTheHostMoves) {
    OnHost(kA).Give(ItemId::Stone, 10, 0);
    OnHost(kB).Give(ItemId::Stone, 6, 0);
    auto hostChest = host->ChestAt(host->at.chestA);
    // What the other half already holds moves over to the primary half when the chest is opened.
    ItemPtr dirt = ItemSet::GetItemClone(ItemId::Dirt, 0);
    dirt->SetStackCount(4);
    host->ChestAt(host->at.chestB)->AddItem(dirt, -1, false);
    // A device's copy of that half holds them too, as its column arrived.
    a->ChestAt(a->at.chestB)->AddItem(dirt->Clone(), -1, false);

    // Either half opens the pair, under the primary half's position, with everything in it.
    Tap(kA, host->at.chestB);
    ASSERT_TRUE(Run([&] { return a->opened.size() == 1 && Calls(watcher, "RpcOpenChest").size() == 1; }));
    EXPECT_EQ(a->opened[0]->WorldPos(), a->at.chestA);
    EXPECT_EQ(a->InChest(ItemId::Dirt), 4);
    EXPECT_EQ(hostChest->InteractPlayer(), &OnHost(kA));
    const auto replies = Calls(watcher, "RpcOpenChest");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(std::get<Vector3i>(replies[0][0]), host->at.chestA);
    EXPECT_TRUE(std::get<bool>(replies[0][1]));

    // A second player is told in its chat that the chest is in use; nothing opens and the first keeps
    // it. The refusal still takes the tap, so nothing is placed against the chest.
    EXPECT_TRUE(Tap(kB, host->at.chestA));
    ASSERT_TRUE(Run([&] { return !Calls(watcher, "RpcSystemMessage").empty(); }));
    const auto busy = Calls(watcher, "RpcSystemMessage");
    ASSERT_EQ(busy.size(), 1u);
    ASSERT_NE(rpc::ArgAs<rpc::NetObjects>(busy[0][0]), nullptr);
    EXPECT_EQ(*rpc::ArgAs<rpc::NetObjects>(busy[0][0]),
              (rpc::NetObjects{std::string(), std::int32_t{279}, std::int32_t{54}, std::uint8_t{0}}));
    EXPECT_EQ(*rpc::ArgAs<std::uint8_t>(busy[0][1]), 0) << "a chat line";
    EXPECT_EQ(Calls(watcher, "RpcOpenChest").size(), 1u) << "no open reply to the refused player";
    EXPECT_TRUE(b->opened.empty());
    EXPECT_EQ(hostChest->InteractPlayer(), &OnHost(kA));

    // The holder puts 5 of its 10; both devices' copies show the host's stack.
    Put(*a, kA, 0, 5);
    ASSERT_TRUE(Run([&] { return a->InChest(ItemId::Stone) == 5 && b->InChest(ItemId::Stone) == 5; }));
    EXPECT_EQ(host->InChest(ItemId::Stone), 5);
    EXPECT_EQ(OnHost(kA).Backpack().ItemAvailable(ItemId::Stone), 5);
    // The other player's put and close change nothing while the first holds it.
    Put(*b, kB, 0, 3);
    TileEntityMessages::SendCommandCloseChest(*b->Copy(kB), b->at.chestA);
    Settle();
    EXPECT_EQ(host->InChest(ItemId::Stone), 5);
    EXPECT_EQ(OnHost(kB).Backpack().ItemAvailable(ItemId::Stone), 6);
    EXPECT_EQ(hostChest->InteractPlayer(), &OnHost(kA));

    // The first closes; the second opens, sees what the first put and takes some.
    TileEntityMessages::SendCommandCloseChest(*a->Copy(kA), a->at.chestA);
    ASSERT_TRUE(Run([&] { return hostChest->InteractPlayer() == nullptr; }));
    Tap(kB, host->at.chestA);
    ASSERT_TRUE(Run([&] { return b->opened.size() == 1; }));
    EXPECT_EQ(b->InChest(ItemId::Stone), 5);
    int slot = -1;
    for (const ItemPtr& item : host->ChestAt(host->at.chestA)->GetItems())
        if (item->ItemId() == ItemId::Stone) slot = item->BackpackId();
    Take(*b, kB, slot, 3);
    ASSERT_TRUE(Run([&] { return a->InChest(ItemId::Stone) == 2 && b->InChest(ItemId::Stone) == 2; }));
    EXPECT_EQ(OnHost(kB).Backpack().ItemAvailable(ItemId::Stone), 9);
    // Taking the rest empties the slot on every device.
    Take(*b, kB, slot, 2);
    ASSERT_TRUE(Run([&] { return a->InChest(ItemId::Stone) == 0 && b->InChest(ItemId::Stone) == 0; }));
    EXPECT_EQ(HostTotal(ItemId::Stone), 16);
}

TEST_F(TileEntityMessagesTest, AChestPlacedBesideOneInUseWaitsForItsCloseToPair) {
    const Vector3i open{3, test::kGround + 1, 12};
    const Vector3i placed{4, test::kGround + 1, 12};
    for (BlockSide* side : {host.get(), a.get(), b.get()}) {
        side->world.Put(open, BlockData(ItemId::Chest, 0, Direction::South));
        ASSERT_TRUE(side->world.tiles.RegisterTileEntity(ItemId::Chest, open, side->world.Cell(open)));
    }
    Tap(kA, open);
    auto first = host->ChestAt(open);
    ASSERT_EQ(first->InteractPlayer(), &OnHost(kA));

    // Placed while A has the first open: kept for A, unpaired, both cells still single.
    host->world.Put(placed, BlockData(ItemId::Chest, 0, Direction::South));
    ASSERT_TRUE(host->world.tiles.RegisterTileEntity(ItemId::Chest, placed, host->world.Cell(placed)));
    auto second = host->ChestAt(placed);
    ASSERT_TRUE(second);
    EXPECT_FALSE(first->IsDuple());
    EXPECT_FALSE(second->IsDuple());
    EXPECT_EQ(second->InteractPlayer(), &OnHost(kA));
    EXPECT_EQ(host->world.Cell(open).DecorId(), 0);
    EXPECT_EQ(host->world.Cell(placed).DecorId(), 0);

    // A's close pairs the two and frees both.
    TileEntityMessages::SendCommandCloseChest(*a->Copy(kA), open);
    ASSERT_TRUE(Run([&] { return first->IsDuple(); }));
    EXPECT_TRUE(second->IsDuple());
    EXPECT_EQ(first->InteractPlayer(), nullptr);
    EXPECT_EQ(second->InteractPlayer(), nullptr);
    EXPECT_EQ(host->world.Cell(open).DecorId(), 1);
    EXPECT_EQ(host->world.Cell(placed).DecorId(), 2);
}

TEST_F(TileEntityMessagesTest, AcrossPutsAndTakesByTwoPlayersNoItemIsMadeOrLost) {
    OnHost(kA).Give(ItemId::Stone, 40, 0);
    OnHost(kA).Give(ItemId::Cobblestone, 20, 1);
    OnHost(kB).Give(ItemId::Stone, 30, 0);
    const int stone = HostTotal(ItemId::Stone);
    const int cobble = HostTotal(ItemId::Cobblestone);
    struct Step {
        const char* who;
        bool put;
        int slot;
        int count;
        ItemId kind;
    };
    // Moves of each player in turn, some of more than the source holds, which move nothing.
    const std::vector<std::vector<Step>> visits = {
        {{kA, true, 0, 25, ItemId::Stone},
         {kA, true, 1, 20, ItemId::Cobblestone},
         {kA, false, 0, 5, ItemId::Stone}},
        {{kB, true, 0, 30, ItemId::Stone},
         {kB, false, 1, 64, ItemId::Cobblestone},
         {kB, false, 0, 50, ItemId::Stone}},
        {{kA, true, 0, 64, ItemId::Stone},
         {kA, true, 0, 10, ItemId::Stone},
         {kA, false, 2, 30, ItemId::Stone},
         {kA, false, 1, 7, ItemId::Cobblestone}},
    };
    for (const auto& visit : visits) {
        BlockSide& device = visit.front().who == std::string(kA) ? *a : *b;
        Tap(visit.front().who, host->at.chestA);
        ASSERT_TRUE(Run([&] { return host->ChestAt(host->at.chestA)->InteractPlayer() != nullptr; }));
        for (const Step& step : visit) {
            step.put ? Put(device, step.who, step.slot, step.count, step.kind)
                     : Take(device, step.who, step.slot, step.count, step.kind);
            Settle();
            EXPECT_EQ(HostTotal(ItemId::Stone), stone);
            EXPECT_EQ(HostTotal(ItemId::Cobblestone), cobble);
        }
        TileEntityMessages::SendCommandCloseChest(*device.Copy(visit.front().who), device.at.chestA);
        ASSERT_TRUE(Run([&] { return host->ChestAt(host->at.chestA)->InteractPlayer() == nullptr; }));
    }
    // Every device's copy ends as the host's chest.
    for (ItemId kind : {ItemId::Stone, ItemId::Cobblestone}) {
        EXPECT_EQ(a->InChest(kind), host->InChest(kind));
        EXPECT_EQ(b->InChest(kind), host->InChest(kind));
    }
    EXPECT_GT(host->InChest(ItemId::Stone), 0);
}

TEST_F(TileEntityMessagesTest, ACommandThatNamesWhatTheSenderMayNotMoveChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(TileEntityMessagesTest&)> send;
    };
    const std::vector<Case> cases = {
        {"a backpack slot out of range", [](auto& t) { t.Put(*t.a, kA, 99, 1); }},
        {"a chest slot out of range", [](auto& t) { t.Take(*t.a, kA, 40, 1); }},
        {"no units", [](auto& t) { t.Put(*t.a, kA, 0, 0); }},
        {"a negative count", [](auto& t) { t.Take(*t.a, kA, 0, -5); }},
        {"more than a stack", [](auto& t) { t.Put(*t.a, kA, 0, 1000); }},
        {"another kind than the slot holds", [](auto& t) { t.Put(*t.a, kA, 0, 1, ItemId::Diamond); }},
        {"a player far from the chest",
         [](auto& t) {
             t.OnHost(kA).where = {60, kGround + 1.9f, 60};
             t.Put(*t.a, kA, 0, 1);
         }},
        {"a player who may not build",
         [](auto& t) {
             t.OnHost(kA).canWrite = false;
             t.Take(*t.a, kA, 0, 1);
         }},
        {"a position without a chest",
         [](auto& t) {
             Item item(1, ItemId::Stone, 0, true);
             item.SetBackpackId(0);
             TileEntityMessages::SendCmdPutItemToChest(*t.a->Copy(kA), {20, kGround + 1, 20}, item, 1);
         }},
        {"another player's copy on the sender's device",
         [](auto& t) {
             ItemData item;
             item.ItemId = ItemId::Stone;
             item.StackCount = 1;
             item.BackpackId = 0;
             t.watcher.Send("CmdGetItemOutOfChest", {t.host->at.chestA, rpc::MakeArg(item), std::int32_t{1}},
                            kA);
         }},
    };
    OnHost(kA).Give(ItemId::Stone, 10, 0);
    OnHost(kA).Give(ItemId::Diamond, 1, 5);
    ItemPtr inChest = ItemSet::GetItemClone(ItemId::Stone, 0);
    inChest->SetStackCount(8);
    host->ChestAt(host->at.chestA)->AddItem(inChest, 0, false);
    Tap(kA, host->at.chestA);
    ASSERT_TRUE(Run([&] { return a->opened.size() == 1; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send(*this);
        Settle();
        EXPECT_EQ(host->InChest(ItemId::Stone), 8);
        EXPECT_EQ(OnHost(kA).Backpack().ItemAvailable(ItemId::Stone), 10);
        EXPECT_EQ(OnHost(kA).Backpack().ItemAvailable(ItemId::Diamond), 1);
        OnHost(kA).where = HostPlayer::kNearChest;
        OnHost(kA).canWrite = true;
    }
    EXPECT_EQ(host->world.tiles.GetChestManager().Count(), 2u) << "a lookup makes no chest";
    // The same move, from the holder in reach, does move: the cases were refused for their fault.
    Put(*a, kA, 0, 1);
    ASSERT_TRUE(Run([&] { return host->InChest(ItemId::Stone) == 9; }));
}

TEST_F(TileEntityMessagesTest, TheChestMovesTheHostsOwnStackNotTheRecordADeviceSends) {
    ItemPtr plain = OnHost(kA).Give(ItemId::Iron_Sword, 1, 0);
    Tap(kA, host->at.chestA);
    ASSERT_TRUE(Run([&] { return a->opened.size() == 1; }));
    // The record claims a name and an enchantment the held sword does not have.
    ItemData forged = DataMapper::Convert(*plain);
    forged.ItemName = "Forged";
    forged.Enchantments = std::vector<EnchantElement>{{5, EnchantmentType::Sharpness}};
    watcher.packets.clear();
    a->Copy(kA)->SendReliableMessage("CmdPutItemToChest", rpc::NetworkTarget::Server, Priority::High,
                                     {a->at.chestA, rpc::MakeArg(forged), std::int32_t{1}});
    ASSERT_TRUE(Run([&] { return host->InChest(ItemId::Iron_Sword) == 1; }));
    const ItemPtr moved = host->ChestAt(host->at.chestA)->GetItems().front();
    EXPECT_FALSE(moved->ItemName().has_value());
    EXPECT_TRUE(moved->ItemProperties().Enchantment().Enchantments.empty());
    EXPECT_EQ(OnHost(kA).Backpack().ItemAvailable(ItemId::Iron_Sword), 0);
    // The devices are told of the stack the chest now holds.
    ASSERT_TRUE(Run([&] { return !Calls(watcher, "RpcItemInChestAdded").empty(); }));
    const auto added = Calls(watcher, "RpcItemInChestAdded").front();
    EXPECT_EQ(std::get<Vector3i>(added[0]), host->at.chestA);
    EXPECT_FALSE(rpc::ArgAs<ItemData>(added[1])->ItemName.has_value());
}

TEST_F(TileEntityMessagesTest, EveryStackAHeldChestTakesOrGivesUpIsAnnouncedBeforeItsNotice) {
    // The names of the host's calls in the order they left, among those asked for.
    auto order = [&](std::initializer_list<std::string_view> names) {
        std::vector<std::string> seen;
        for (const rpc::test::HostCall& call : rpc::test::CallsOf(watcher))
            if (std::find(names.begin(), names.end(), call.name) != names.end()) seen.push_back(call.name);
        return seen;
    };
    OnHost(kA).Give(ItemId::Stone, 10, 0);
    Tap(kA, host->at.chestA);
    ASSERT_TRUE(Run([&] { return a->opened.size() == 1; }));

    watcher.packets.clear();
    Put(*a, kA, 0, 4);
    ASSERT_TRUE(Run([&] { return !Calls(watcher, "RpcItemInChestAdded").empty(); }));
    const auto adds = Calls(watcher, "RpcChestAddItem");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(std::get<Vector3i>(adds[0][0]), host->at.chestA);
    ASSERT_NE(rpc::ArgAs<ItemData>(adds[0][1]), nullptr);
    EXPECT_EQ(rpc::ArgAs<ItemData>(adds[0][1])->ItemId, ItemId::Stone);
    EXPECT_EQ(rpc::ArgAs<ItemData>(adds[0][1])->StackCount, 4);
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(adds[0][2]), -1) << "the first free slot";
    EXPECT_TRUE(*rpc::ArgAs<bool>(adds[0][3]));
    EXPECT_EQ(order({"RpcChestAddItem", "RpcItemInChestAdded"}),
              (std::vector<std::string>{"RpcChestAddItem", "RpcItemInChestAdded"}));

    int slot = -1;
    for (const ItemPtr& item : host->ChestAt(host->at.chestA)->GetItems())
        if (item->ItemId() == ItemId::Stone) slot = item->BackpackId();
    watcher.packets.clear();
    Take(*a, kA, slot, 3);
    ASSERT_TRUE(Run([&] { return !Calls(watcher, "RpcItemInChestChanged").empty(); }));
    const auto removes = Calls(watcher, "RpcChestRemoveItem");
    ASSERT_EQ(removes.size(), 1u);
    EXPECT_EQ(std::get<Vector3i>(removes[0][0]), host->at.chestA);
    ASSERT_NE(rpc::ArgAs<ItemData>(removes[0][1]), nullptr);
    EXPECT_EQ(rpc::ArgAs<ItemData>(removes[0][1])->BackpackId, slot);
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(removes[0][2]), 3);
    EXPECT_TRUE(*rpc::ArgAs<bool>(removes[0][3]));
    EXPECT_TRUE(*rpc::ArgAs<bool>(removes[0][4]));
    EXPECT_EQ(order({"RpcChestRemoveItem", "RpcItemInChestChanged"}),
              (std::vector<std::string>{"RpcChestRemoveItem", "RpcItemInChestChanged"}));
    // The devices' copies follow the notices alone: the announcements add nothing twice.
    ASSERT_TRUE(Run([&] { return a->InChest(ItemId::Stone) == 1 && b->InChest(ItemId::Stone) == 1; }));
    Settle();
    EXPECT_EQ(a->InChest(ItemId::Stone), 1);
    EXPECT_EQ(b->InChest(ItemId::Stone), 1);
    EXPECT_EQ(HostTotal(ItemId::Stone), 10);

    // Once closed, nobody holds the chest, and what changes it announces nothing.
    TileEntityMessages::SendCommandCloseChest(*a->Copy(kA), a->at.chestA);
    ASSERT_TRUE(Run([&] { return host->ChestAt(host->at.chestA)->InteractPlayer() == nullptr; }));
    watcher.packets.clear();
    ItemPtr dirt = ItemSet::GetItemClone(ItemId::Dirt, 0);
    dirt->SetStackCount(2);
    host->ChestAt(host->at.chestA)->AddItem(dirt, -1, false);
    Settle();
    EXPECT_TRUE(Calls(watcher, "RpcChestAddItem").empty());
}

TEST_F(TileEntityMessagesTest, AChestDugWhileOpenClosesItsWindowAndALeaverFreesWhatItHeld) {
    Tap(kA, host->at.chestA);
    ASSERT_TRUE(Run([&] { return a->opened.size() == 1; }));
    host->world.tiles.UnregisterTileEntity(host->world.Cell(host->at.chestA), host->at.chestA);
    ASSERT_TRUE(Run([&] { return !a->closed.empty(); }));
    EXPECT_EQ(a->closed, std::vector<ItemId>{ItemId::Chest});
    // The holder's chat names what was broken.
    ASSERT_TRUE(Run([&] { return !Calls(watcher, "RpcSystemMessage").empty(); }));
    EXPECT_EQ(*rpc::ArgAs<rpc::NetObjects>(Calls(watcher, "RpcSystemMessage")[0][0]),
              (rpc::NetObjects{std::string(), std::int32_t{278}, std::int32_t{54}, std::uint8_t{0}}));
    EXPECT_TRUE(b->closed.empty()) << "only the holder's window closes";
    // The other half is a single chest now, free; a player who leaves holding it frees it too.
    auto rest = host->ChestAt(host->at.chestB);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->InteractPlayer(), nullptr);
    Tap(kB, host->at.chestB);
    ASSERT_TRUE(Run([&] { return b->opened.size() == 1; }));
    EXPECT_EQ(rest->InteractPlayer(), &OnHost(kB));
    host->Copy(kB)->TileSession().ReleaseAll();
    EXPECT_EQ(rest->InteractPlayer(), nullptr);
}

TEST_F(TileEntityMessagesTest, AFurnaceIsUsedByItsHolderAndEveryDeviceFollowsItsSlots) {
    OnHost(kA).Give(ItemId::Coal, 8, 0);
    OnHost(kA).Give(ItemId::Iron_Ore, 3, 1);
    OnHost(kB).Give(ItemId::Coal, 2, 0);
    auto hostFurnace = host->world.tiles.GetFurnace(host->at.furnace);
    auto furnaceOn = [](BlockSide& side) { return side.world.tiles.GetFurnace(side.at.furnace); };
    Tap(kA, host->at.furnace);
    ASSERT_TRUE(Run([&] { return a->opened.size() == 1; }));
    Tap(kB, host->at.furnace);
    ASSERT_TRUE(Run([&] { return !b->notices.empty(); }));
    EXPECT_EQ(b->notices, std::vector<std::string>{"FurnaceBusy"});
    EXPECT_TRUE(b->opened.empty());

    // Fuel without an ingredient does not burn: the one slot that changed travels.
    watcher.packets.clear();
    Item coal(1, ItemId::Coal, 0, false);
    coal.SetBackpackId(0);
    TileEntityMessages::SendCommandAddItemToFurnace(*a->Copy(kA), a->at.furnace, coal, 5, Furnace::FuelId);
    ASSERT_TRUE(Run([&] { return furnaceOn(*b)->Fuel() && furnaceOn(*b)->Fuel()->StackCount() == 5; }));
    EXPECT_EQ(hostFurnace->Fuel()->StackCount(), 5);
    EXPECT_EQ(OnHost(kA).Backpack().ItemAvailable(ItemId::Coal), 3);
    ASSERT_TRUE(Run([&] { return !Calls(watcher, "RpcUpdateFurnaceItem").empty(); }));
    EXPECT_TRUE(Calls(watcher, "RpcFurnaceStateChange").empty());
    EXPECT_EQ(std::get<std::int32_t>(Calls(watcher, "RpcUpdateFurnaceItem").front()[2]), Furnace::FuelId);
    EXPECT_EQ(b->furnaceStates, 0);

    // The ingredient lights it: the whole state travels while it burns.
    Item ore(1, ItemId::Iron_Ore, 0, true);
    ore.SetBackpackId(1);
    TileEntityMessages::SendCommandAddItemToFurnace(*a->Copy(kA), a->at.furnace, ore, 3,
                                                    Furnace::IngridientId);
    ASSERT_TRUE(Run([&] { return furnaceOn(*a)->Ingredient() && furnaceOn(*b)->Ingredient(); }));
    for (std::int64_t tick = 1; tick <= 3; ++tick) hostFurnace->OnTicked(tick);  // the host's game ticks
    ASSERT_TRUE(Run([&] { return !Calls(watcher, "RpcFurnaceStateChange").empty(); }));
    EXPECT_TRUE(Run([&] { return furnaceOn(*b)->BurningTick() > 0 && b->furnaceStates > 0; }));

    // A command of the player who does not hold it, or for another slot, changes nothing.
    TileEntityMessages::SendCommandAddItemToFurnace(*b->Copy(kB), b->at.furnace, coal, 2, Furnace::FuelId);
    TileEntityMessages::SendCommandTakeItemFromFurnace(*b->Copy(kB), b->at.furnace, Furnace::IngridientId);
    TileEntityMessages::SendCommandAddItemToFurnace(*a->Copy(kA), a->at.furnace, coal, 1, 7);
    TileEntityMessages::SendCommandTakeItemFromFurnace(*a->Copy(kA), a->at.furnace, 9);
    TileEntityMessages::SendCommandCloseFurnace(*b->Copy(kB), b->at.furnace);
    Settle();
    EXPECT_EQ(hostFurnace->InteractPlayer(), &OnHost(kA)) << "only the holder closes it";
    EXPECT_EQ(OnHost(kB).Backpack().ItemAvailable(ItemId::Coal), 2);
    EXPECT_EQ(hostFurnace->Ingredient()->StackCount(), 3);
    EXPECT_EQ(OnHost(kA).Backpack().ItemAvailable(ItemId::Coal), 3);

    // The holder takes the ore back; every device's copy holds no item there.
    TileEntityMessages::SendCommandTakeItemFromFurnace(*a->Copy(kA), a->at.furnace, Furnace::IngridientId);
    ASSERT_TRUE(Run([&] { return !furnaceOn(*a)->Ingredient() && !furnaceOn(*b)->Ingredient(); }));
    EXPECT_EQ(OnHost(kA).Backpack().ItemAvailable(ItemId::Iron_Ore), 3);
    TileEntityMessages::SendCommandCloseFurnace(*a->Copy(kA), a->at.furnace);
    ASSERT_TRUE(Run([&] { return hostFurnace->InteractPlayer() == nullptr; }));
}

TEST_F(TileEntityMessagesTest, SignsFramesAndTablesShowTheHostsStateOnEveryDevice) {
    // A placed sign opens its text window on its placer's device only; only the placer writes it.
    auto sign = std::dynamic_pointer_cast<Sign>(host->world.tiles.GetSignManager().GetEntity(host->at.sign));
    ASSERT_TRUE(sign);
    int built = 0;
    auto hook = a->world.fixture.world.BuildSign.Subscribe([&](Chunk&, Vector3i) { ++built; });
    Chunk& column = *host->world.fixture.world.GetChunk(host->at.sign.x, host->at.sign.z);
    TileEntityMessages::SignBuilt(OnHost(kA), sign, column.WorldPos(),
                                  {host->at.sign.x & 15, host->at.sign.y, host->at.sign.z & 15});
    ASSERT_TRUE(Run([&] { return built == 1; }));
    TileEntityMessages::SendSignText(*b->Copy(kB), b->at.sign, "Not yours");
    Settle();
    EXPECT_FALSE(sign->Inited());
    TileEntityMessages::SendSignText(*a->Copy(kA), a->at.sign, "Welcome home");
    ASSERT_TRUE(Run([&] { return sign->Inited(); }));
    EXPECT_EQ(sign->Text(), "Welcome home");
    EXPECT_EQ(sign->InteractPlayer(), nullptr);
    auto signOnB = std::dynamic_pointer_cast<Sign>(b->world.tiles.GetSignManager().GetEntity(b->at.sign));
    ASSERT_TRUE(Run([&] { return signOnB->Inited(); }));
    EXPECT_EQ(signOnB->Text(), "Welcome home");
    auto signOnA = std::dynamic_pointer_cast<Sign>(a->world.tiles.GetSignManager().GetEntity(a->at.sign));
    EXPECT_FALSE(signOnA->Inited()) << "the writer's device shows its own text, not the host's echo";

    // A frame filled, turned and emptied on the host.
    ItemPtr apple = ItemSet::GetItemClone(ItemId::Apple, 0);
    auto frameOn = [](BlockSide& side) {
        return std::dynamic_pointer_cast<ItemFrame>(
            side.world.tiles.GetItemFrameManager().GetEntity(side.at.frame));
    };
    TileEntityMessages::ItemFrameChanged(OnHost(kA), host->at.frame, apple);
    ASSERT_TRUE(Run([&] { return frameOn(*b)->GetItem() != nullptr; }));
    EXPECT_EQ(frameOn(*b)->GetItem()->ItemId(), ItemId::Apple);
    TileEntityMessages::ItemFrameChanged(OnHost(kA), host->at.frame, apple);
    ASSERT_TRUE(Run([&] { return frameOn(*b)->ItemRotation() == 1; }));
    TileEntityMessages::ItemFrameChanged(OnHost(kA), host->at.frame, nullptr);
    ASSERT_TRUE(Run([&] { return !frameOn(*a)->GetItem() && !frameOn(*b)->GetItem(); }));

    // A crafting table opens on the device of the player who tapped it.
    host->world.Put({3, kGround + 1, 7}, BlockData(ItemId::Crafting_Table, 0, Direction::South));
    for (BlockSide* side : {host.get(), a.get(), b.get()}) {
        side->world.Put({3, kGround + 1, 7}, BlockData(ItemId::Crafting_Table, 0, Direction::South));
        side->world.tiles.RegisterTileEntity(ItemId::Crafting_Table, {3, kGround + 1, 7},
                                             side->world.Cell({3, kGround + 1, 7}));
    }
    Tap(kB, {3, kGround + 1, 7});
    ASSERT_TRUE(Run([&] { return !b->tables.empty(); }));
    EXPECT_TRUE(a->tables.empty());
}

TEST_F(TileEntityMessagesTest, TheNightPassesWhenEveryPlayerLiesDownAndEachDeviceIsTold) {
    const Vector3i bed1{0, kGround + 1, 10};
    const Vector3i bed2{3, kGround + 1, 10};
    for (BlockSide* side : {host.get(), a.get(), b.get()}) {
        for (const Vector3i& bed : {bed1, bed2}) {
            ASSERT_TRUE(side->world.tiles.GetBedManager().BuildBed(bed, Direction::North));
            ASSERT_TRUE(side->world.tiles.RegisterTileEntity(ItemId::Bed, bed, side->world.Cell(bed)));
        }
    }
    host->world.stage.SetTime(18000);
    watcher.packets.clear();
    OnHost(kA).SleepInBed(bed1, SleepingFail::None);
    ASSERT_TRUE(Run([&] { return Calls(watcher, "RpcReadyToSleep").size() == 2; }));
    for (const auto& call : Calls(watcher, "RpcReadyToSleep")) EXPECT_FALSE(std::get<bool>(call[0]));
    ASSERT_EQ(Calls(watcher, "RpcPutInBed").size(), 1u);
    EXPECT_EQ(*rpc::ArgAs<SleepingFail>(Calls(watcher, "RpcPutInBed")[0][1]), SleepingFail::None);
    // Every device shows the sleeper in its bed.
    ASSERT_TRUE(Run([&] {
        return a->world.tiles.GetBed(bed1)->InteractPlayer() != nullptr &&
               b->world.tiles.GetBed(bed1)->InteractPlayer() != nullptr;
    }));

    // A refusal leaves the player up, and is shown on its own device only.
    int refusedOnB = 0;
    int refusedOnA = 0;
    auto hookB = b->world.tiles.SleepRefused.Subscribe([&](SleepingFail) { ++refusedOnB; });
    auto hookA = a->world.tiles.SleepRefused.Subscribe([&](SleepingFail) { ++refusedOnA; });
    OnHost(kB).SleepInBed(bed2, SleepingFail::Enemies);
    ASSERT_TRUE(Run([&] { return refusedOnB == 1; }));
    EXPECT_EQ(refusedOnA, 0);
    EXPECT_FALSE(OnHost(kB).InBed());

    // The second lies down: everyone is told the group sleeps, and after the wait that the night is over.
    // The refusal's own word to the watcher may still be on its way: only the calls that say the group
    // sleeps are counted.
    watcher.packets.clear();
    OnHost(kB).SleepInBed(bed2, SleepingFail::None);
    const auto groupSleeps = [&] {
        int told = 0;
        for (const auto& call : Calls(watcher, "RpcReadyToSleep")) told += std::get<bool>(call[0]) ? 1 : 0;
        return told;
    };
    ASSERT_TRUE(Run([&] { return groupSleeps() == 2; }));
    host->world.tiles.GetBedManager().GetSleepManager().Update(SleepManager::kSleepSeconds);
    ASSERT_TRUE(Run([&] { return Calls(watcher, "RpcFinishSleep").size() == 2; }));
    EXPECT_EQ(host->world.stage.Time() % 24000, 0);
    ASSERT_TRUE(Run([&] {
        return a->world.tiles.GetBedManager().GetSleepManager().SleepingPlayers().empty() &&
               b->world.tiles.GetBedManager().GetSleepManager().SleepingPlayers().empty();
    }));

    // A device that gets up asks the host, which cancels and answers.
    OnHost(kA).SleepInBed(bed1, SleepingFail::None);
    ASSERT_TRUE(Run([&] { return a->world.tiles.GetBed(bed1)->InteractPlayer() != nullptr; }));
    watcher.packets.clear();
    TileEntityMessages::CancelSleep(*a->Copy(kA));
    ASSERT_TRUE(Run([&] { return !Calls(watcher, "RpcCancelSleep").empty(); }));
    EXPECT_FALSE(std::get<bool>(Calls(watcher, "RpcCancelSleep").front()[0]));
    EXPECT_FALSE(host->world.tiles.GetBedManager().GetSleepManager().IsPlayerSleeping(kA));

    // A player who leaves in bed leaves no bed or sleeper behind on a device that showed it.
    OnHost(kB).SleepInBed(bed2, SleepingFail::None);
    ASSERT_TRUE(Run([&] { return a->world.tiles.GetBed(bed2)->InteractPlayer() != nullptr; }));
    a->world.tiles.GetBedManager().ForgetPlayer(a->PlayerOf(kB, false));
    EXPECT_EQ(a->world.tiles.GetBed(bed2)->InteractPlayer(), nullptr);
    const auto& sleepers = a->world.tiles.GetBedManager().GetSleepManager().SleepingPlayers();
    EXPECT_EQ(std::count(sleepers.begin(), sleepers.end(), a->PlayerOf(kB, false)), 0);
}

TEST_F(TileEntityMessagesTest, ABedRemovedUnderASleeperWakesItOnTheHostAndEveryDevice) {
    const Vector3i bed{0, kGround + 1, 10};
    ASSERT_NO_FATAL_FAILURE(LayAInBedAtNight(bed));
    watcher.packets.clear();

    // Dug on the host: the sleeper gets up there, and every device is told to wake it.
    host->world.tiles.UnregisterTileEntity(host->world.Cell(bed), bed);
    EXPECT_EQ(Sleepers(*host), 0u);
    // The devices and the watcher hear it each in their own time; once all have, nothing more comes.
    ASSERT_TRUE(Run(
        [&] { return Sleepers(*a) == 0 && Sleepers(*b) == 0 && !Calls(watcher, "RpcCancelSleep").empty(); }));
    Settle();
    const auto cancels = Calls(watcher, "RpcCancelSleep");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_TRUE(std::get<bool>(cancels[0][0]));
    for (const auto& call : Calls(watcher, "RpcReadyToSleep")) EXPECT_FALSE(std::get<bool>(call[0]));
    EXPECT_GE(static_cast<test::TestPlayer*>(a->PlayerOf(kA, false))->cancelled, 1);
}

TEST_F(TileEntityMessagesTest, ASleeperBurntOnTheHostGetsUpThereAndOnEveryDeviceOtherHurtsDoNot) {
    const Vector3i bed{0, kGround + 1, 10};
    ASSERT_NO_FATAL_FAILURE(LayAInBedAtNight(bed));
    auto hostBed = host->world.tiles.GetBedManager().GetBed(bed);
    ASSERT_TRUE(hostBed);
    watcher.packets.clear();

    // A fall or a blow leaves the sleeper lying.
    for (const DamageType type : {DamageType::Falling, DamageType::Zombie, DamageType::Lava})
        OnHost(kA).PlayerStats().ReceiveDamage(1, type);
    Settle();
    EXPECT_EQ(Sleepers(*host), 1u);
    EXPECT_EQ(hostBed->InteractPlayer(), &OnHost(kA));
    EXPECT_TRUE(Calls(watcher, "RpcCancelSleep").empty());

    // Fire gets it up on the host, and every device is told to wake it, once.
    OnHost(kA).PlayerStats().ReceiveDamage(1, DamageType::Fire);
    EXPECT_EQ(Sleepers(*host), 0u);
    EXPECT_EQ(hostBed->InteractPlayer(), nullptr);
    ASSERT_TRUE(Run(
        [&] { return Sleepers(*a) == 0 && Sleepers(*b) == 0 && !Calls(watcher, "RpcCancelSleep").empty(); }));
    OnHost(kA).PlayerStats().ReceiveDamage(1, DamageType::AfterBurning);
    Settle();
    const auto cancels = Calls(watcher, "RpcCancelSleep");
    ASSERT_EQ(cancels.size(), 1u) << "the burning after the fire wakes nobody again";
    EXPECT_TRUE(std::get<bool>(cancels[0][0]));

    // Lying down again, the burning that goes on wakes it as well.
    OnHost(kA).SleepInBed(bed, SleepingFail::None);
    ASSERT_EQ(hostBed->InteractPlayer(), &OnHost(kA));
    OnHost(kA).PlayerStats().ReceiveDamage(1, DamageType::AfterBurning);
    EXPECT_EQ(hostBed->InteractPlayer(), nullptr);
    EXPECT_EQ(Sleepers(*host), 0u);
}

TEST_F(TileEntityMessagesTest, OnlyAPlayersOwnDeviceGetsItOutOfBed) {
    const Vector3i bed{0, kGround + 1, 10};
    for (BlockSide* side : {host.get(), a.get(), b.get()}) {
        ASSERT_TRUE(side->world.tiles.GetBedManager().BuildBed(bed, Direction::North));
        ASSERT_TRUE(side->world.tiles.RegisterTileEntity(ItemId::Bed, bed, side->world.Cell(bed)));
    }
    host->world.stage.SetTime(18000);
    OnHost(kA).SleepInBed(bed, SleepingFail::None);
    SleepManager& onHost = host->world.tiles.GetBedManager().GetSleepManager();
    ASSERT_TRUE(onHost.IsPlayerSleeping(kA));
    watcher.packets.clear();
    // B's device asks through its copy of A: A sleeps on.
    TileEntityMessages::CancelSleep(*b->Copy(kA));
    Settle();
    EXPECT_TRUE(onHost.IsPlayerSleeping(kA));
    EXPECT_TRUE(Calls(watcher, "RpcCancelSleep").empty());
    // A's own device asks: A gets up.
    TileEntityMessages::CancelSleep(*a->Copy(kA));
    ASSERT_TRUE(Run([&] { return !onHost.IsPlayerSleeping(kA); }));
}

}  // namespace
}  // namespace TileEntityMessagesCases
}  // namespace vm
