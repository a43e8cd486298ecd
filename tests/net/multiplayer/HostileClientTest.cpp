// A hostile player against a real host: every command it can send, with values no honest device
// sends, floods of them, forged links and joins, and bytes that are no packet at all on the host's
// three ports. The host must keep serving the two honest players as before, keep their inventories,
// store a world that loads, and hold its memory to what the honest players need.

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/io/ByteReader.h"
#include "core/log/LogFile.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/Chest.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "net/lan/JavaClient.h"
#include "net/lan/JavaServer.h"
#include "net/lan/WorldServicePackets.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/rpc/GameNetTypes.h"
#include "net/rpc/JoinProof.h"
#include "net/transport/NetworkPacker.h"
#include "net/transport/TcpServer.h"
#include "net/transport/TransportTestSupport.h"
#include "net/transport/UdpClient.h"
#include "net/transport/UdpServer.h"
#include "persistence/PathHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldHelper.h"
#include "persistence/world/WorldSerializer.h"
#include "players/model/Backpack.h"
#include "world/Chunk.h"
#include "world/WorldFixture.h"

#include "HostedWorld.h"
#include "HostileValues.h"
#include "support/ResidentMemory.h"
#include "support/TempFolder.h"
#include "support/ThreadTime.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace vm {
namespace {

using Bytes = std::vector<std::uint8_t>;
using rpc::test::RawPlayer;
using test::Cmd;
using test::Hostility;
using test::Insane;
using test::kHostilities;
using test::ResidentKiB;

/// Every command of the networked player, with the types of its arguments.
const std::vector<test::Message>& Commands() {
    static const std::vector<test::Message> commands = {
        Cmd<NetLoadWorldData>("CmdConnectPlayer"),
        Cmd<>("CmdReady"),
        Cmd<>("CmdGetDummyInfo"),
        Cmd<>("CmdEat"),
        Cmd<std::int32_t>("CmdSelectHotbarSlot"),
        Cmd<Vector3f>("CmdResurect"),
        Cmd<ChangeWorldSizeData>("CmdWorldSizeChange"),
        Cmd<Vector3f, float, Vector3f>("CmdUpdateTransform"),
        Cmd<AnimState, AnimState>("CmdSetAnimationStates"),
        Cmd<float>("CmdFallingDamage"),
        Cmd<NetHitData>("CmdHitPlayer"),
        Cmd<NetShootData>("CmdShoot"),
        Cmd<ItemData>("CmdSetItemInBackpack"),
        Cmd<ItemData, float>("CmdHotbarHoldFinished"),
        Cmd<ItemData, std::int32_t>("CmdSetItemInHotbar"),
        Cmd<ItemData, std::int32_t>("CmdRemoveItemInHotbar"),
        Cmd<ItemData, ItemData>("CmdSetArmor"),
        Cmd<std::int32_t>("CmdCraftItem"),
        Cmd<ItemData>("CmdItemBought"),
        Cmd<Vector3i, ItemData, std::int32_t>("CmdPutItemToChest"),
        Cmd<Vector3i, ItemData, std::int32_t>("CmdGetItemOutOfChest"),
        Cmd<Vector3i>("CmdCloseChest"),
        Cmd<Vector3i>("CmdCloseFurnace"),
        Cmd<Vector3i, ItemData, std::int32_t, std::int32_t>("CmdAddItemToFurnace"),
        Cmd<Vector3i, std::int32_t>("CmdTakeItemFromFurnace"),
        Cmd<Vector3i, std::string>("CmdSignText"),
        Cmd<>("IsInBed"),
        Cmd<>("CmdCancelSleep"),
        Cmd<NetBuildData, NetUseData>("CmdBuild"),
        Cmd<NetDigData>("CmdDig"),
        Cmd<NetUseData>("CmdUse"),
        Cmd<SendBlueprintData>("CmdTransferBlueprint"),
        Cmd<BuildBlueprintData>("CmdBuildBlueprint"),
        Cmd<BuildBlueprintData>("CmdRequestBlueprint"),
        Cmd<NetHitData>("CmdHit"),
        Cmd<std::string>("CmdChatMessage"),
        Cmd<>("CmdEnableLogSend"),
        Cmd<>("CmdWeatherStatus"),
        Cmd<std::string>("CmdChangeNickName"),
    };
    return commands;
}

/// The calls a device heard on the copy of `player`, by name, with their arguments' sanity.
std::vector<std::string> InsaneCallsOn(const RawPlayer& raw, std::string_view player) {
    std::vector<std::string> insane;
    for (const test::HostCall& call : test::CallsOf(raw)) {
        if (call.target != player) continue;
        for (const rpc::NetArg& arg : call.args)
            if (const std::string what = Insane(arg); !what.empty()) {
                insane.push_back(call.name + " " + what);
                break;
            }
    }
    return insane;
}

/// What a player holds, slot by slot: item, variant and count.
using Holding = std::map<int, std::tuple<ItemId, int, int>>;

class HostileClient : public test::HostedWorld {
  protected:
    void SetUp() override {
        HostedWorld::SetUp();
        if (HasFatalFailure()) return;
        more.push_back(&m);
        Join(m, 7400019, "Mallory");
        if (HasFatalFailure()) return;
        standA = Stand(20.5f, 20.5f);
        standB = Stand(23.5f, 20.5f);
        MoveTo(a, standA);
        MoveTo(b, standB);
        Player(kA)->TakeItemToBackpack(*Stack(ItemId::Stone, 40));
        Player(kA)->TakeItemToBackpack(*Stack(ItemId::Torch, 12));
        Player(kB)->TakeItemToBackpack(*Stack(ItemId::Dirt, 30));
        Player(kB)->TakeItemToBackpack(*Stack(ItemId::Iron_Pickaxe, 1));
        Player(kM)->TakeItemToBackpack(*Stack(ItemId::Dirt, 5));
        Echo();
    }

    static constexpr const char* kM = "740009";

    glm::vec3 Stand(float x, float z) {
        World& world = *ServiceLocator::Instance()->World();
        int top = -1;
        // The land comes from the workers: the host's clock follows the wall's meanwhile, or a slowed
        // machine's wait would pass for minutes of players standing still.
        Run(
            [&] {
                if (!LandMade(static_cast<int>(x), static_cast<int>(z))) return false;
                for (int y = 127; y > 0 && top < 0; --y)
                    if (world.GetBlock(Vector3i(static_cast<int>(x), y, static_cast<int>(z)))
                            .GetBlock()
                            .IsCollider())
                        top = y;
                return top >= 0;
            },
            std::chrono::seconds(60), HostClock::Wall);
        EXPECT_GE(top, 0) << "no land at " << x << " " << z;
        return {x, static_cast<float>(top + 1) + 0.9f, z};
    }
    void MoveTo(RawPlayer& raw, glm::vec3 at) {
        raw.Send("CmdUpdateTransform", {rpc::MakeArg(DataMapper::Convert(at)), rpc::MakeArg(0.0f),
                                        rpc::MakeArg(Vector3f{0, 0, 0})});
        ASSERT_TRUE(Run(
            [&] {
                const PlayerServer* player = Player(raw.own.UserId);
                return player != nullptr && glm::distance(player->Position(), at) < 0.01f;
            },
            std::chrono::seconds(60), HostClock::Wall))
            << raw.own.UserId << (Player(raw.own.UserId) ? " never got there" : " is no longer on the host");
    }
    static ItemPtr Stack(ItemId id, int count) {
        ItemPtr item = ItemSet::GetItemClone(id, 0);
        item->SetStackCount(count);
        return item;
    }
    static Holding Holds(const std::string& id) {
        Holding slots;
        for (const ItemPtr& stack : Player(id)->Backpack().GetItems())
            if (stack) slots[stack->BackpackId()] = {stack->ItemId(), stack->DecorId(), stack->StackCount()};
        return slots;
    }
    static World& TheWorld() { return *ServiceLocator::Instance()->World(); }

    /// The host quits through its saving exit; what a host started afresh finds: the worlds stored, and
    /// the backpack of each player stored with the world it served.
    struct Stored {
        std::vector<GameData> worlds;
        std::map<std::string, Holding> holds;
    };
    Stored QuitAndReadBack() {
        engine.GetStage().RequestQuit();
        EXPECT_TRUE(Run([&] { return engine.GetStage().IsQuitting(); }));
        engine.GetStage().Shutdown();
        Stored stored;
        stored.worlds = WorldHelper::GetSavedWorlds(true, true, true);
        for (const GameData& saved : stored.worlds) {
            if (saved.WorldData.WorldName != worldName) continue;
            for (const nbt::Tag& tag : saved._playersData) {
                const PlayerData data = PlayerSerializer::Deserialize(tag, true, "");
                Holding slots;
                for (const ItemData& item : data.InventoryItems)
                    if (item.StackCount > 0)
                        slots[item.BackpackId] = {item.ItemId, item.DecorId, item.StackCount};
                stored.holds[data.PlayerId.value_or("")] = slots;
            }
        }
        return stored;
    }

    /// The two honest players still play: A digs the cell under its feet' neighbour and B builds on it,
    /// and each hears what the other did. Each step is a few host ticks' work (the host hands on changed
    /// cells every fifth tick), so each is bounded by the host's own clock: a slowed host's frames
    /// stretch the bound along with the work.
    void HonestPlayGoesOn() {
        constexpr double kSteps = 5;  // game seconds: a hundred ticks
        const Vector3i ground(static_cast<int>(std::floor(standA.x)) + 1,
                              static_cast<int>(std::lround(standA.y - 1.9f)),
                              static_cast<int>(std::floor(standA.z)));
        ASSERT_NE(TheWorld().GetBlock(ground).GetItemId(), ItemId::Air);
        const std::size_t changesBefore = test::CallsOf(b, "RpcWorldChanges").size();
        NetDigData dig;
        dig.WorldBlockPos = ground;
        a.Send("CmdDig", {rpc::MakeArg(dig)});
        ASSERT_TRUE(RunWithin([&] { return TheWorld().GetBlock(ground).GetItemId() == ItemId::Air; }, kSteps))
            << "A's dig";
        ASSERT_TRUE(
            RunWithin([&] { return test::CallsOf(b, "RpcWorldChanges").size() > changesBefore; }, kSteps))
            << "B hears of it";
        Player(kB)->TakeItemInHand(Player(kB)->Backpack().GetItems().empty() ? nullptr
                                                                             : Held(kB, ItemId::Dirt));
        NetBuildData build;
        build.Hit.Normal = {0, 1, 0};
        build.Hit.Point = {static_cast<float>(ground.x), ground.y - 1 + 0.5f, static_cast<float>(ground.z)};
        build.Hit.Distance = 2;
        build.ItemId = ItemId::Dirt;
        build.IsBlock = true;
        NetUseData nothing;
        nothing.Normal = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
        const std::size_t heardBefore = test::CallsOf(b).size();
        test::LogCapture log;
        b.Send("CmdBuild", {rpc::MakeArg(build), rpc::MakeArg(nothing)});
        ASSERT_TRUE(
            RunWithin([&] { return TheWorld().GetBlock(ground).GetItemId() == ItemId::Dirt; }, kSteps))
            << "B's block: the cell holds " << ToString(TheWorld().GetBlock(ground).GetItemId()) << "\n"
            << Whereabouts(ground) << "B heard:" << HeardSince(b, heardBefore) << "\nthe host logged:\n"
            << log.All();
    }
    /// Where each player's body is on the host, beside a cell, and how it fares: what a refused build
    /// or dig there is told by.
    static std::string Whereabouts(const Vector3i& cell) {
        std::ostringstream out;
        out << "cell " << cell.x << " " << cell.y << " " << cell.z << "\n";
        for (const char* id : {kA, kB, kM}) {
            PlayerBase* player = Player(id);
            if (player == nullptr) {
                out << id << ": gone\n";
                continue;
            }
            const glm::vec3 at = player->Position();
            const ItemPtr& hand = player->ItemInHand();
            out << id << ": at " << at.x << " " << at.y << " " << at.z << ", health "
                << player->PlayerStats().Health() << (player->IsDead() ? " (dead)" : "") << ", hand "
                << (hand ? std::string(ToString(hand->ItemId())) + " x" + std::to_string(hand->StackCount())
                         : "none")
                << "\n";
        }
        return out.str();
    }
    /// The names of the calls a device heard from the `from`th on, each once.
    static std::string HeardSince(const RawPlayer& raw, std::size_t from) {
        std::set<std::string> names;
        const std::vector<test::HostCall> calls = test::CallsOf(raw);
        for (std::size_t i = from; i < calls.size(); ++i) names.insert(calls[i].name);
        std::string heard;
        for (const std::string& name : names) heard += " " + name;
        return heard;
    }
    static ItemPtr Held(const std::string& player, ItemId id) {
        for (const ItemPtr& stack : Player(player)->Backpack().GetItems())
            if (stack && stack->ItemId() == id) return stack;
        return nullptr;
    }

    /// The host's own measures of what it holds for its players.
    struct Load {
        std::size_t parked, linked, objects;
        long residentKiB;
    };
    Load Measure() {
        return {Server().ParkedRequests(), Server().LinkedClients().size(), engine.GetStage().ObjectCount(),
                test::HeldKiB()};
    }

    /// Whether the world service took a handshake of that user id.
    static bool ServiceKnows(const std::string& userId) {
        for (const JavaConnection& c : NetworkServiceLocator::I().JavaServer()->Connections())
            if (c.UserId == userId) return true;
        return false;
    }
    /// A second hostile player, for the heavy commands.
    static constexpr const char* kH = "740077";
    void JoinHeavy() {
        more.push_back(&heavyPlayer);
        Join(heavyPlayer, 7400077, "Heavy");
    }
    /// Sends `count` questions of 256 KiB about players that are not there, each once the device's
    /// library has handed on the last (so that the device itself holds little of them), calling
    /// `between` after each; stops when the device is sent away. The count sent.
    int SendHeavy(int count, const std::function<void(int)>& between, RawPlayer* from = nullptr) {
        RawPlayer& sender = from ? *from : heavyPlayer;
        auto* device = dynamic_cast<UdpClient*>(sender.rpc.get());
        BuildBlueprintData heavy;
        heavy.BlueprintId = std::string(128 * 1024, 'b');  // two bytes a character on the wire
        int sent = 0;
        for (int i = 0; i < count && device->Connected(); ++i, ++sent) {
            sender.Send("CmdRequestBlueprint", {rpc::MakeArg(heavy)}, "8" + std::to_string(100000 + i));
            test::WaitFor([&] { return !device->Connected() || device->HeldOutgoingBytes() < (1u << 20); });
            between(i);
        }
        return sent;
    }

    RawPlayer m{TransportLayerProviderType::Udp, kM};
    RawPlayer heavyPlayer{TransportLayerProviderType::Udp, kH};
    RawPlayer heavy2{TransportLayerProviderType::Udp, "740078"};
    RawPlayer late{TransportLayerProviderType::Udp, "740088"};
    /// Connections that try to pass for others, or never link; polled once a test starts them.
    RawPlayer forger{TransportLayerProviderType::Udp, "740066"};
    RawPlayer stranger{TransportLayerProviderType::Udp, "740055"};
    /// Connections under A's id with keys of their own, and A itself come back with its own key.
    RawPlayer impostor{TransportLayerProviderType::Udp, kA};
    RawPlayer thief{TransportLayerProviderType::Udp, kA};
    RawPlayer back{TransportLayerProviderType::Udp, kA};
    glm::vec3 standA{}, standB{};
};

TEST_F(HostileClient, TheHostAnswersEveryCommandOfTheHostileList) {
    for (const test::Message& command : Commands())
        EXPECT_NE(Host(kA)->GetServerCmdMethod(command.name).Info, nullptr) << command.name;
}

TEST_F(HostileClient, EveryCommandWithHostileValuesLeavesTheHonestPlayersAndTheWorldWhole) {
    const Holding holdsA = Holds(kA), holdsB = Holds(kB);
    const std::string nickA = Player(kA)->Nickname();
    const Load before = Measure();
    // A chest of A's beside it, for the commands that name a cell to name a real one.
    const Vector3i chestAt(static_cast<int>(standB.x) + 1, static_cast<int>(std::lround(standB.y - 0.9f)),
                           static_cast<int>(standB.z) + 2);
    int sent = 0;
    for (const Hostility kind : kHostilities) {
        for (const test::Message& command : Commands()) {
            m.Send(std::string(command.name), command.args(kind, nullptr));
            m.Send(std::string(command.name), command.args(kind, &chestAt));
            sent += 2;
            Echo({&m});
        }
        SCOPED_TRACE(Name(kind));
        ASSERT_NE(Player(kA), nullptr) << "A is still there";
        ASSERT_NE(Player(kB), nullptr) << "B is still there";
    }
    // A dead player's way back, to a place no body can stand at.
    Player(kM)->ProduceImpact(1000, {0, 0, 0}, DamageType::Natural, nullptr);
    ASSERT_TRUE(Run([&] { return Player(kM)->IsDead(); }));
    for (const Hostility kind : kHostilities) {
        m.Send("CmdResurect", Cmd<Vector3f>("CmdResurect").args(kind, nullptr));
        sent += 1;
    }
    Echo();
    EXPECT_EQ(sent, 4 * 2 * static_cast<int>(Commands().size()) + 4);
    EXPECT_EQ(Holds(kA), holdsA) << "A's backpack";
    EXPECT_EQ(Holds(kB), holdsB) << "B's backpack";
    EXPECT_EQ(Player(kA)->Nickname(), nickA);
    EXPECT_LT(glm::distance(Player(kA)->Position(), standA), 0.01f);
    ASSERT_NE(Player(kM), nullptr) << "the hostile player was heard to the end";
    const glm::vec3 at = Player(kM)->Position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    for (const RawPlayer* honest : {&a, &b})
        EXPECT_EQ(InsaneCallsOn(*honest, kM), std::vector<std::string>{})
            << "the host passed on values no device sends";
    HonestPlayGoesOn();

    const Load after = Measure();
    EXPECT_EQ(after.parked, 0u);
    EXPECT_LE(after.linked, before.linked);
    std::cout << "[ figures  ] commands sent " << sent << "; objects " << before.objects << " -> "
              << after.objects << "; resident " << before.residentKiB << " -> " << after.residentKiB
              << " KiB\n";
}

TEST_F(HostileClient, ForgedLinksAndJoinsUnderAnotherPlayersIdAreRefusedAndTheRealPlayerKeepsItsPlace) {
    more.push_back(&forger);
    forger.Connect(Server());
    ASSERT_TRUE(Run([&] { return forger.Greeted(); }));
    const rpc::OrvikConnection ownA = Host(kA)->Connection();
    const std::size_t linked = Server().LinkedClients().size();
    auto with = [&](auto change) {
        rpc::OrvikConnection c = forger.own;
        change(c);
        return c;
    };
    struct Case {
        const char* what;
        rpc::OrvikConnection record;
        std::int32_t networkId;
    };
    const Case cases[] = {
        {"A's user id", with([](rpc::OrvikConnection& c) { c.UserId = kA; }), 7400066},
        {"A's command connection",
         with([&](rpc::OrvikConnection& c) { c.RpcConnectionId = ownA.RpcConnectionId; }), 7400066},
        {"A's chunk connection",
         with([&](rpc::OrvikConnection& c) { c.ChunkReceiverConnectionId = ownA.ChunkReceiverConnectionId; }),
         7400066},
        {"A's network id", forger.own, 7400011},
        {"the host's own user id", with([](rpc::OrvikConnection& c) { c.UserId = "ServerId"; }), 7400066},
        {"no user id", with([](rpc::OrvikConnection& c) { c.UserId.clear(); }), 7400066},
        {"network id 0", forger.own, 0},
        {"an invented command connection", with([](rpc::OrvikConnection& c) { c.RpcConnectionId = 999999; }),
         7400066},
        {"an invented chunk connection",
         with([](rpc::OrvikConnection& c) { c.ChunkReceiverConnectionId = -1; }), 7400066},
    };
    for (const Case& c : cases) forger.SendHandshake(c.record, c.networkId);
    // A link whose record is no record, and one with none at all.
    forger.rpc->SendMessage(rpc::CustomSerializer::SerializeOrvikPacket(
        {std::string(rpc::RpcCommands::ServerEstablishConnection), "", {Bytes{0, 1, 2, 3}}}));
    forger.rpc->SendMessage(rpc::CustomSerializer::SerializeOrvikPacket(
        {std::string(rpc::RpcCommands::ServerEstablishConnection), "", {}}));

    // Its honest link, sent after the forged ones on the same link, is taken: so no forged one was.
    forger.SendHandshake(forger.own, 7400066);
    ASSERT_TRUE(Run([&] { return Host("740066") != nullptr; }));
    EXPECT_EQ(Server().LinkedClients().size(), linked + 1) << "no forged link was taken";
    EXPECT_EQ(Host("740066")->NetworkId(), 7400066);
    EXPECT_EQ(Host("740066")->Connection().RpcConnectionId, forger.own.RpcConnectionId);
    EXPECT_EQ(Host("740066")->Connection().ChunkReceiverConnectionId, forger.own.ChunkReceiverConnectionId);
    EXPECT_EQ(Host(kA)->Connection().RpcConnectionId, ownA.RpcConnectionId);
    EXPECT_EQ(Host(kA)->Connection().ChunkReceiverConnectionId, ownA.ChunkReceiverConnectionId);

    // Linked, it sends every command as A.
    const Holding holdsA = Holds(kA);
    const std::string nickA = Player(kA)->Nickname();
    NetLoadWorldData join;
    join.PlayerData = std::make_shared<PlayerData>();
    join.Settings.NickName = "Not Ann";
    forger.Send("CmdConnectPlayer", {rpc::MakeArg(join)}, kA);
    forger.Send("CmdChangeNickName", {rpc::MakeArg(std::string("Not Ann"))}, kA);
    for (const test::Message& command : Commands())
        forger.Send(std::string(command.name), command.args(Hostility::OutOfRange, nullptr), kA);
    Echo({&forger, &a});
    std::cout << "[ figures  ] forged handshakes " << std::size(cases)
              << "; links with no record or a broken one 2;"
              << " joins and renames as another player 2; commands as another player " << Commands().size()
              << "\n";
    EXPECT_EQ(Holds(kA), holdsA);
    EXPECT_EQ(Player(kA)->Nickname(), nickA);
    EXPECT_LT(glm::distance(Player(kA)->Position(), standA), 0.01f);
    EXPECT_EQ(Player("740066"), nullptr) << "a link without its own join request has no player";
    HonestPlayGoesOn();
}

TEST_F(HostileClient, AnotherPlayersIdWithoutItsKeyIsRefusedWithAReasonAndItsRecordStaysThatPlayers) {
    GameData& game = ServiceLocator::Instance()->SaveManager()->Game();
    ASSERT_EQ(PlayerSerializer::IdentityKey(game, kA), rpc::join_proof::PublicKeyOf(a.secret))
        << "A's id is bound to A's key at its join";
    const Holding holdsA = Holds(kA);
    using rpc::join_proof::Prove;
    // What a forger of A's id can send: a proof of its own key, none, one of A's for another challenge,
    // for the world service or for another id, and bytes that are no proof.
    auto forge = [&](RawPlayer& forger) {
        std::map<std::string, std::string> told;
        const Bytes otherChallenge = rpc::join_proof::NewChallenge();
        const std::pair<const char*, Bytes> cases[] = {
            {"its own key", Prove(forger.secret, rpc::join_proof::kGamePurpose, kA, forger.challenge)},
            {"no proof", {}},
            {"A's proof for another challenge",
             Prove(a.secret, rpc::join_proof::kGamePurpose, kA, otherChallenge)},
            {"A's proof for the world service",
             Prove(a.secret, rpc::join_proof::kWorldServicePurpose, kA, forger.challenge)},
            {"A's proof for another id",
             Prove(a.secret, rpc::join_proof::kGamePurpose, "740077", forger.challenge)},
            {"bytes that are no proof", Bytes(rpc::join_proof::kProofLength, 1)},
        };
        for (const auto& [what, proof] : cases) {
            const std::size_t before = forger.Count(rpc::RpcCommands::RpcJoinRefused);
            forger.SendHandshake(forger.own, 7400066, proof);
            EXPECT_TRUE(Run([&] { return forger.Count(rpc::RpcCommands::RpcJoinRefused) > before; }))
                << what << ": the forger is told";
            for (const auto& packet : forger.packets)
                if (packet.Command == rpc::RpcCommands::RpcJoinRefused) told[what] = packet.UserId;
        }
        return told;
    };
    const std::map<std::string, std::string> whileOnline = {
        {"its own key", "InUse"},
        {"no proof", "NoProof"},
        {"A's proof for another challenge", "NoProof"},
        {"A's proof for the world service", "NoProof"},
        {"A's proof for another id", "NoProof"},
        {"bytes that are no proof", "NoProof"},
    };
    std::map<std::string, std::string> whileAway = whileOnline;
    whileAway["its own key"] = "Impersonation";

    more.push_back(&impostor);
    impostor.Connect(Server());
    ASSERT_TRUE(Run([&] { return impostor.Greeted(); }));
    EXPECT_EQ(forge(impostor), whileOnline) << "while A plays";
    EXPECT_EQ(Host(kA)->Connection().RpcConnectionId, a.own.RpcConnectionId) << "A keeps its link";

    // A leaves; its id is taken by nobody else while it is away.
    a.rpc->Disconnect();
    ASSERT_TRUE(Run([&] { return Host(kA) == nullptr; }));
    more.push_back(&thief);
    thief.Connect(Server());
    ASSERT_TRUE(Run([&] { return thief.Greeted(); }));
    EXPECT_EQ(forge(thief), whileAway) << "while A is away";
    ExpectNoRecordFor(thief, kA);
    std::cout << "[ figures  ] forged proofs of another player's id " << 2 * whileOnline.size() << "\n";

    // A comes back with its own key and plays on with what it held.
    back.secret = a.secret;
    more.push_back(&back);
    Join(back, 7400031, nameA, 0, true);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Holds(kA), holdsA);
    EXPECT_LT(glm::distance(Player(kA)->Position(), standA), 2.0f) << "at its place";
}

TEST_F(HostileClient, ARandomOrMutatedByteStreamOnEachOfTheThreePortsLeavesTheHostServing) {
    std::mt19937 random(2828);
    auto bytes = [&](std::size_t n) {
        Bytes out(n);
        for (auto& byte : out) byte = static_cast<std::uint8_t>(random());
        return out;
    };
    auto mutate = [&](Bytes packet) {
        switch (random() % 4) {
            case 0:  // a few bytes changed
                for (int i = 0; i < 3 && !packet.empty(); ++i)
                    packet[random() % packet.size()] = static_cast<std::uint8_t>(random());
                break;
            case 1:
                packet.resize(random() % (packet.size() + 1));
                break;  // cut short
            case 2: {   // a length field made huge
                if (packet.size() >= 4) {
                    const std::size_t at = random() % (packet.size() - 3);
                    for (int i = 0; i < 4; ++i) packet[at + i] = i == 3 ? 0x7F : 0xFF;
                }
                break;
            }
            default: {  // bytes put in
                const Bytes extra = bytes(1 + random() % 64);
                packet.insert(packet.begin() + static_cast<long>(random() % (packet.size() + 1)),
                              extra.begin(), extra.end());
            }
        }
        return packet;
    };
    std::map<std::string, int> tried;

    // Bare datagrams on the two game ports: no connection of the transport at all.
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    for (const int port : {Server().CommandPort(), Server().ChunkPort()}) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        for (int i = 0; i < 2000; ++i) {
            const Bytes datagram = bytes(1 + random() % 1400);
            sendto(udp, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            if (i % 200 == 0) Frames(1);
        }
        tried[port == Server().CommandPort() ? "command port: datagrams" : "chunk port: datagrams"] += 2000;
    }
    close(udp);

    // Within the transport, on both channels: random payloads and mutated packets of every kind a
    // device sends, from a connection that never links and from a linked player.
    more.push_back(&stranger);
    stranger.Connect(Server());
    ASSERT_TRUE(Run([&] { return stranger.Greeted(); }));
    std::vector<Bytes> samples;
    for (const test::Message& command : Commands()) {
        rpc::OrvikPacket packet{std::string(command.name), kM, {}};
        for (const auto& arg : command.args(Hostility::OutOfRange, nullptr))
            packet.Data.push_back(rpc::CustomSerializer::Serialize(arg));
        samples.push_back(rpc::CustomSerializer::SerializeOrvikPacket(packet));
    }
    samples.push_back(rpc::CustomSerializer::SerializeOrvikPacket(
        {std::string(rpc::RpcCommands::ServerEstablishConnection),
         "",
         {rpc::OrvikSerializer::SerializeNetData(rpc::PlayerObject{stranger.own, 7400055, false})}}));
    for (RawPlayer* sender : {&stranger, &m}) {
        for (int i = 0; i < 1500; ++i) {
            sender->rpc->SendMessage(bytes(1 + random() % 600), MessageDeliveryType::ReliableOrdered);
            sender->rpc->SendMessage(mutate(samples[random() % samples.size()]),
                                     MessageDeliveryType::ReliableOrdered);
            sender->chunk->SendMessage(
                i % 2 ? bytes(1 + random() % 600) : mutate(samples[random() % samples.size()]),
                MessageDeliveryType::ReliableOrdered);
            if (i % 100 == 0) Frames(1);
        }
        tried[sender == &m ? "command port: linked player's payloads"
                           : "command port: stranger's payloads"] += 3000;
        tried[sender == &m ? "chunk port: linked player's payloads" : "chunk port: stranger's payloads"] +=
            1500;
    }

    // The world service's TCP port: a stream of noise, then framed requests with mutations.
    const int port = NetworkServiceLocator::I().NetRoot()->Settings().ServicePort;
    auto open = [&] {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        fcntl(s, F_SETFL, O_NONBLOCK);
        return s;
    };
    std::size_t serviceBytes = 0;
    auto push = [&](int s, const Bytes& data) {
        if (send(s, data.data(), data.size(), MSG_NOSIGNAL) > 0) serviceBytes += data.size();
    };
    const Bytes request =
        NetworkPacker::Serialize(lan::EncodeTextPacket("", "4242", R"({"Action":"FindAllWorlds"})"));
    for (int round = 0; round < 4; ++round) {
        const int noise = open();
        for (int i = 0; i < 200; ++i) push(noise, bytes(1 + random() % 2000));
        const int framed = open();
        for (int i = 0; i < 500; ++i) push(framed, mutate(request));
        Frames(5);
        close(noise);
        close(framed);
    }
    tried["service port: bytes"] = static_cast<int>(serviceBytes);
    Echo({&a, &b});

    for (const auto& [what, count] : tried) std::cout << "[ figures  ] " << what << ": " << count << "\n";
    EXPECT_EQ(Host("740055"), nullptr);
    ASSERT_NE(Player(kA), nullptr);
    ASSERT_NE(Player(kB), nullptr);
    HonestPlayGoesOn();
    // The world service still answers an honest request.
    JavaClient service;
    service.Init("127.0.0.1", port, "4243");
    bool answered = false;
    auto hook = service.OnWorldsFind.Subscribe([&](const std::vector<InitWorldData>&) { answered = true; });
    service.Connect({});
    bool asked = false;
    EXPECT_TRUE(Run(
        [&] {
            service.Poll();
            if (!asked && service.IsConnected()) {
                service.SendWorldRequest();
                asked = true;
            }
            return answered;
        },
        std::chrono::seconds(20)));
    service.Disconnect({});
}

TEST_F(HostileClient, FloodsOfEveryCommandAndOfStrayNamesLeaveTheHostsQueuesAndMemoryAsTheyWere) {
    const Holding holdsA = Holds(kA), holdsB = Holds(kB);
    JoinHeavy();
    Echo();
    // What twenty host ticks cost the host's thread: its processor time, however long a busy machine
    // makes them last on the wall clock.
    const auto tickCost = [&] {
        const std::uint64_t from = Server().TickCount();
        const auto spent = test::ThreadProcessorTime();
        EXPECT_TRUE(Run([&] { return Server().TickCount() >= from + 20; }));
        return std::chrono::duration<double>(test::ThreadProcessorTime() - spent).count();
    };
    test::LogCapture log;
    const double quietCost = tickCost();
    const Load before = Measure();
    const auto started = std::chrono::steady_clock::now();
    constexpr int kEach = 300, kStray = 3000;
    int sent = 0;
    for (const test::Message& command : Commands()) {
        if (command.name == "CmdUpdateTransform") continue;  // the player's own place, below
        const rpc::NetArgs args = command.args(Hostility::OutOfRange, nullptr);
        for (int i = 0; i < kEach; ++i, ++sent) {
            m.Send(std::string(command.name), args);
            if (i % 100 == 99) Frames(1);
        }
    }
    for (int i = 0; i < kEach; ++i, ++sent)
        m.Send("CmdUpdateTransform", {rpc::MakeArg(Vector3f{20.5f, standA.y, 24.5f + (i % 3)}),
                                      rpc::MakeArg(0.0f), rpc::MakeArg(Vector3f{0, 0, 0})});
    // Names the host does not know, and commands for players that are not there and never wait.
    for (int i = 0; i < kStray; ++i, sent += 2) {
        const std::string nobody = "9" + std::to_string(100000 + i);
        m.Send("CmdNoSuchThing" + std::to_string(i % 7), {rpc::MakeArg(i)});
        m.Send("CmdDig", {rpc::MakeArg(NetDigData{})}, nobody);
        if (i % 200 == 199) Frames(1);
    }
    // Heavy questions about players that are not there, each sent once the last has gone out.
    const int heavy = SendHeavy(600, [&](int i) {
        if (i % 20 == 19) Frames(1);
    });
    sent += heavy;
    Echo({&a, &b, &m});
    ASSERT_NE(Host(kM), nullptr) << "every command so far is one a player may send, and was heard";
    EXPECT_NE(Host(kH), nullptr) << "one frame's heavy commands fit what the host holds for a player";
    // Questions about players that are not there wait for them, but only so many of one player's.
    for (std::size_t i = 0; i < rpc::RpcServer::kMaxParkedPerConnection + 8; ++i, ++sent)
        m.Send("CmdGetDummyInfo", {}, "9" + std::to_string(200000 + i));
    EXPECT_TRUE(Run([&] { return Host(kM) == nullptr; })) << "past its share of waiting commands";
    EXPECT_EQ(log.Count("dropped: " + std::to_string(rpc::RpcServer::kMaxParkedPerConnection) +
                        " of its commands wait"),
              1);
    Echo({&a, &b});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Load after = Measure();
    // Once it is over the host keeps its pace: nothing of the flood is left to work off, and its ticks
    // cost what they cost before it.
    const double afterCost = tickCost();
    std::cout << "[ figures  ] flood: " << sent << " commands (" << heavy << " of 256 KiB) in " << seconds
              << " s; 20 host ticks took " << quietCost << " s of the host thread's time before, "
              << afterCost << " s after; parked " << before.parked << " -> " << after.parked << "; objects "
              << before.objects << " -> " << after.objects << "; held " << before.residentKiB << " -> "
              << after.residentKiB << " KiB\n";

    EXPECT_EQ(after.parked, 0u) << "what the dropped player parked went with it";
    EXPECT_EQ(after.linked + 1, before.linked) << "only the player past its share is gone";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(after.residentKiB - before.residentKiB, test::kAttackGrowthKiB)
        << "the host's memory stays near what it was";
#endif
    // A second's ticks that take less than half a second of the thread keep their pace on half a core;
    // a build that runs slower still costs no more than twice what it did before the flood.
    EXPECT_LT(afterCost, std::max(0.5, 2 * quietCost))
        << "the host keeps its 20 ticks a second after the flood";
    EXPECT_EQ(Holds(kA), holdsA);
    EXPECT_EQ(Holds(kB), holdsB);
    HonestPlayGoesOn();
}

// A host that falls behind, first by a sleep in every frame while a player floods it from its own
// device, then by a frame that lasts the whole flood, holds of that player's messages no more than
// its bound, drops it with a line that says why, and goes on serving the others.
TEST_F(HostileClient, AFloodOnASlowedOrStalledHostIsHeldToItsBoundAndItsSenderDropped) {
    const Holding holdsA = Holds(kA), holdsB = Holds(kB);
    JoinHeavy();
    Echo();
    test::LogCapture log;
    const Load before = Measure();
    long peakKiB = before.residentKiB;

    // Every frame sleeps 50 ms while the flood comes from another thread, as from another device.
    hostStall = std::chrono::milliseconds(50);
    std::atomic<bool> done{false};
    int slowed = 0;
    std::thread device([&] {
        slowed = SendHeavy(300, [](int) {});
        done = true;
    });
    EXPECT_TRUE(Run([&] {
        peakKiB = std::max(peakKiB, test::ResidentKiB());
        return done.load();
    }));
    device.join();
    hostStall = std::chrono::milliseconds(0);
    Echo({&a, &b});
    const long slowedKiB = test::HeldKiB();
    const bool survived = Host(kH) != nullptr;
    EXPECT_TRUE(survived || log.Count("dropped") == 1) << "a player dropped is dropped with a line";

    // Then a frame as long as the whole flood: the host's socket thread takes it in, the game does not.
    if (!survived) {
        more.push_back(&heavy2);
        Join(heavy2, 7400078, "Heavy again");
        ASSERT_FALSE(HasFatalFailure());
    }
    RawPlayer& sender = survived ? heavyPlayer : heavy2;
    const int droppedBefore = log.Count("dropped");
    const int stalled = SendHeavy(
        300, [](int) {}, &sender);
    peakKiB = std::max(peakKiB, test::ResidentKiB());
    EXPECT_TRUE(Run([&] { return Host(sender.own.UserId) == nullptr; })) << "the flooding player is dropped";
    EXPECT_EQ(log.Count("dropped"), droppedBefore + 1);
    EXPECT_GE(log.Count("messages of"), 1) << log.All();
    Echo({&a, &b});
    const Load after = Measure();
    std::cout << "[ figures  ] heavy commands of 256 KiB: " << slowed << " to a host sleeping 50 ms a frame ("
              << (survived ? "sender kept" : "sender dropped") << "), " << stalled
              << " to a stalled host; held " << before.residentKiB << " -> " << slowedKiB << " -> "
              << after.residentKiB << " KiB, resident at most " << peakKiB << " KiB\n";
    EXPECT_EQ(after.parked, 0u);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The host holds at most its bound of waiting messages on top of what it held.
    const long bound = static_cast<long>(UdpServer::kMaxAllQueuedBytes / 1024) + test::kAttackGrowthKiB;
    EXPECT_LT(peakKiB - before.residentKiB, bound) << "through the flood";
    EXPECT_LT(after.residentKiB - before.residentKiB, test::kAttackGrowthKiB) << "after it";
#endif
    EXPECT_EQ(Holds(kA), holdsA);
    EXPECT_EQ(Holds(kB), holdsB);
    HonestPlayGoesOn();
}

// Peers that greet both game ports and say nothing more, from more addresses than the host has
// slots for: each address gets at most its share, an honest player still gets in while they hold
// every other slot, and each of them is closed once its time to link is over.
TEST_F(HostileClient, PeersThatGreetAndSayNothingNeverKeepAPlayerOutAndAreClosedSoon) {
    // Frames at about the host's own pace, so that the seconds the silent peers are given pass as
    // they would on a host, and the honest players standing still meanwhile are not taken for idle.
    hostStall = std::chrono::milliseconds(30);
    test::LogCapture log;
    constexpr int kAddresses = 8, kTries = UdpServer::kMaxPerAddress + 1;  // on each port, from each
    struct Silent {
        ENetHost* host = nullptr;
        int greeted = 0, closed = 0, peers = 0;
    };
    std::vector<Silent> silent(kAddresses);
    for (int i = 0; i < kAddresses; ++i) {
        ENetAddress local{};
        ASSERT_EQ(enet_address_set_host_ip(&local, ("127.0.0." + std::to_string(2 + i)).c_str()), 0);
        silent[i].host = enet_host_create(&local, 2 * kTries, 2, 0, 0);
        ASSERT_NE(silent[i].host, nullptr);
        for (const int port : {Server().CommandPort(), Server().ChunkPort()})
            for (int n = 0; n < kTries; ++n, ++silent[i].peers) {
                ENetAddress to{};
                enet_address_set_host_ip(&to, "127.0.0.1");
                to.port = static_cast<enet_uint16>(port);
                ASSERT_NE(enet_host_connect(silent[i].host, &to, 2, 0), nullptr);
            }
    }
    struct Hosts {
        std::vector<Silent>& all;
        ~Hosts() {
            for (Silent& s : all)
                if (s.host) enet_host_destroy(s.host);
        }
    } hosts{silent};
    auto service = [&] {
        for (Silent& s : silent) {
            ENetEvent event;
            while (enet_host_service(s.host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    ENetPacket* key =
                        enet_packet_create(UdpServer::ApplicationKey.data(), UdpServer::ApplicationKey.size(),
                                           ENET_PACKET_FLAG_RELIABLE);
                    enet_peer_send(event.peer, 1, key);
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (event.channelID == 1 && event.packet->dataLength == 8) ++s.greeted;
                    enet_packet_destroy(event.packet);
                } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    ++s.closed;
                }
            }
        }
    };
    auto total = [&](int Silent::*field) {
        int n = 0;
        for (const Silent& s : silent) n += s.*field;
        return n;
    };
    // Every slot of both ports is taken: the honest three hold three, the silent peers the rest.
    const int free = 2 * (UdpServer::MaxConcurentClients - static_cast<int>(Server().LinkedClients().size()));
    ASSERT_TRUE(Run([&] {
        service();
        return total(&Silent::greeted) >= free && log.Count("clients are connected") > 0;
    })) << total(&Silent::greeted)
        << " greeted";
    for (const Silent& s : silent)
        EXPECT_LE(s.greeted, 2 * UdpServer::kMaxPerAddress) << "one address's share";
    EXPECT_GE(log.Count("connections come from its address"), 1);
    const auto full = std::chrono::steady_clock::now();
    // Once the silent peers have had the time an honest one needs to link, a player comes.
    Run([&] {
        service();
        return std::chrono::steady_clock::now() > full + UdpServer::kAdmissionGrace;
    });
    more.push_back(&late);
    Join(late, 7400088, "Late");
    ASSERT_FALSE(HasFatalFailure()) << "the honest player was kept out";
    EXPECT_EQ(log.Count("closed to make room"), 2) << "one silent peer on each port";
    // Every silent peer is closed within the time to link.
    const int peers = total(&Silent::peers);
    EXPECT_TRUE(Run(
        [&] {
            service();
            return total(&Silent::closed) == peers;
        },
        rpc::RpcServer::kLinkLimit + std::chrono::seconds(30)))
        << total(&Silent::closed) << " of " << peers << " closed";
    EXPECT_GE(log.Count("did not link within"), free - 2);
    std::cout << "[ figures  ] silent peers: " << peers << " from " << kAddresses << " addresses, "
              << total(&Silent::greeted) << " greeted, " << log.Count("connections come from its address")
              << " refused for their address, " << log.Count("clients are connected") << " for a full host, "
              << log.Count("did not link within") << " closed for not linking\n";
    EXPECT_EQ(Server().LinkedClients().size(), 4u) << "the honest players stay";
    HonestPlayGoesOn();
}

// Peers from more addresses than it takes to fill both game ports: from eight of them each greets, says
// nothing more and is replaced by one that greets again before the host would close any to make room;
// from four more each connects and never greets, and connects again once it is closed. Once an
// address has left a connection unlinked it holds only one waiting to link (and one more coming or
// going), so an honest player gets in.
TEST_F(HostileClient, PeersThatGreetAgainAndAgainFromManyAddressesNeverKeepAPlayerOut) {
    hostStall = std::chrono::milliseconds(30);  // the host's own pace, as above
    test::LogCapture log;
    constexpr int kAddresses = 12, kEach = UdpServer::kMaxPerAddress;  // on each port, from each
    constexpr auto kRegreet = UdpServer::kAdmissionGrace / 2;
    struct Churning {
        ENetHost* host = nullptr;
        bool greets = true;
        std::map<ENetPeer*, std::chrono::steady_clock::time_point> since;  // by when it connected
    };
    std::vector<Churning> churning(kAddresses);
    const std::array<int, 2> ports = {Server().CommandPort(), Server().ChunkPort()};
    auto connect = [&](Churning& c, int port) {
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = static_cast<enet_uint16>(port);
        if (ENetPeer* peer = enet_host_connect(c.host, &to, 2, 0))
            c.since[peer] = std::chrono::steady_clock::now();
    };
    for (int i = 0; i < kAddresses; ++i) {
        ENetAddress local{};
        ASSERT_EQ(enet_address_set_host_ip(&local, ("127.0.0." + std::to_string(60 + i)).c_str()), 0);
        churning[i].host = enet_host_create(&local, 2 * kEach, 2, 0, 0);
        churning[i].greets = i < 8;
        ASSERT_NE(churning[i].host, nullptr);
        for (const int port : ports)
            for (int n = 0; n < kEach; ++n) connect(churning[i], port);
    }
    struct Hosts {
        std::vector<Churning>& all;
        ~Hosts() {
            for (Churning& c : all)
                if (c.host) enet_host_destroy(c.host);
        }
    } hosts{churning};
    std::atomic<int> greeted{0}, regreets{0};
    // A greeting peer greets as soon as it is connected and is replaced by a new one before its grace is
    // over; any peer the host closes is replaced at once.
    auto churn = [&] {
        const auto now = std::chrono::steady_clock::now();
        for (Churning& c : churning) {
            ENetEvent event;
            while (enet_host_service(c.host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    if (!c.greets) continue;
                    enet_peer_send(
                        event.peer, 1,
                        enet_packet_create(UdpServer::ApplicationKey.data(), UdpServer::ApplicationKey.size(),
                                           ENET_PACKET_FLAG_RELIABLE));
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (event.channelID == 1 && event.packet->dataLength == 8) ++greeted;
                    enet_packet_destroy(event.packet);
                } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    const int port = event.peer->address.port;
                    c.since.erase(event.peer);
                    connect(c, port);
                }
            }
            std::vector<ENetPeer*> old;
            for (const auto& [peer, at] : c.since)
                if (c.greets && now - at > kRegreet) old.push_back(peer);
            for (ENetPeer* peer : old) {
                const int port = peer->address.port;
                enet_peer_disconnect_now(peer, 0);
                c.since.erase(peer);
                connect(c, port);
                ++regreets;
            }
        }
    };
    // The attacker works on a thread of its own, as fast as its sockets go.
    struct Attacker {
        std::atomic<bool> stop{false};
        std::thread thread;
        ~Attacker() {
            stop = true;
            if (thread.joinable()) thread.join();
        }
    } attacker;
    attacker.thread = std::thread([&] {
        while (!attacker.stop) {
            churn();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ASSERT_TRUE(Run([&] { return greeted >= UdpServer::MaxConcurentClients; })) << greeted << " greeted";
    // Long enough for the greeting peers to have greeted again several times over, and for the silent
    // ones to have been closed for not greeting (after 5 s) and to have connected again.
    const auto from = std::chrono::steady_clock::now();
    Run([&] { return std::chrono::steady_clock::now() > from + 4 * UdpServer::kAdmissionGrace; });
    more.push_back(&late);
    late.Connect(Server());
    EXPECT_TRUE(Run([&] { return late.Greeted(); }, std::chrono::seconds(20)))
        << "the honest player was kept out";
    late.SendHandshake(late.own, 7400088);
    EXPECT_TRUE(Run([&] { return Host(late.own.UserId) != nullptr; }, std::chrono::seconds(20)))
        << "and linked";
    attacker.stop = true;
    attacker.thread.join();
    std::cout << "[ figures  ] greeting again: " << greeted << " greetings from " << kAddresses
              << " addresses, " << regreets << " peers replaced by a new one, "
              << log.Count("left a connection unlinked lately") << " refused while their address cooled, "
              << log.Count("clients are connected") << " for a full host\n";
    EXPECT_GE(log.Count("left a connection unlinked lately"), 1);
    HonestPlayGoesOn();
}

// Connections to the world service that never say their handshake, from a few addresses: idle ones,
// one-byte ones, and ones each sending most of a frame's worth with no end to it. The host takes in
// only so many in all and from one address, holds only so many of their bytes, closes the rest once
// their time for a handshake is over, writes a request with line breaks as one log line, and its
// service still answers an honest player.
TEST_F(HostileClient, ConnectionsThatNeverSayTheirHandshakeAreBoundedInCountAndBytesAndClosedSoon) {
    hostStall = std::chrono::milliseconds(30);  // the host's own pace, as above
    const int port = NetworkServiceLocator::I().NetRoot()->Settings().ServicePort;
    auto open = [&](const std::string& from) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        fcntl(s, F_SETFL, O_NONBLOCK);
        connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
        return s;
    };
    // Closed by the host: the stream has ended or failed.
    auto closed = [](int s) {
        std::array<std::uint8_t, 4096> sink{};
        for (;;) {
            const ssize_t n = recv(s, sink.data(), sink.size(), 0);
            if (n > 0) continue;
            return n == 0 ||
                   (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINPROGRESS && errno != ENOTCONN);
        }
    };
    // A handshake, then a request whose text holds line breaks and a forged line: the game's log
    // file holds it on the line of its own time.
    const test::TempFolder logs{"vellmark-hostile-log"};
    const auto logFile = logs.Path() / "vellmark.log";
    ASSERT_EQ(StartLogFile(logFile), "");
    const int honest = open("127.0.0.1");
    JavaConnection me;
    me.UserId = "4242";
    me.IsReceiverConnected = true;
    auto framed = [](const Bytes& packet) { return NetworkPacker::Serialize(packet); };
    const Bytes forged = framed(lan::EncodeTextPacket(
        "", me.UserId, "{\"Action\":\"NoSuchAction\"}\n2026-01-01 00:00:00.000 [error] forged line"));
    auto logged = [&] {
        std::ifstream in(logFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The service's first word is the connection's id and the challenge the handshake signs.
    NetworkPacker unframe;
    std::vector<Bytes> told;
    ASSERT_TRUE(Run([&] {
        std::array<std::uint8_t, 256> bytes{};
        const ssize_t n = recv(honest, bytes.data(), bytes.size(), MSG_DONTWAIT);
        if (n > 0) unframe.Deserialize(std::span(bytes.data(), static_cast<std::size_t>(n)), told);
        return !told.empty();
    })) << "the service told the connection its id";
    const auto greeting = lan::DecodePacket(told.front());
    ASSERT_TRUE(greeting && !greeting->Data.empty()) << "the greeting holds a challenge";
    const std::string secret = rpc::join_proof::NewSecret();
    const Bytes hello = framed(lan::EncodeHandshake(
        me.UserId, me.ToJson(),
        rpc::join_proof::Prove(secret, rpc::join_proof::kWorldServicePurpose, me.UserId, greeting->Data[0])));
    send(honest, hello.data(), hello.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(Run([&] { return ServiceKnows(me.UserId); })) << "the handshake was taken";
    send(honest, forged.data(), forged.size(), MSG_NOSIGNAL);
    EXPECT_TRUE(Run([&] { return logged().find("forged line") != std::string::npos; }))
        << "the request was logged";
    StopLogFile();
    EXPECT_EQ(logged().find("\n2026-01-01 00:00:00.000 [error] forged"), std::string::npos)
        << "the text made no line of its own";
    test::LogCapture log;
    const long before = test::HeldKiB();
    long peak = before;
    std::vector<int> idle, oneByte, heavy;
    for (int i = 0; i < 40; ++i) heavy.push_back(open("127.0.0." + std::to_string(40 + i % 8)));
    Frames(5);
    // In batches the listener's queue holds, so that none waits on the system's retries to come in.
    for (int i = 0; i < 200; ++i) {
        idle.push_back(open("127.0.0." + std::to_string(20 + i % 4)));
        if (i % 40 == 39) Frames(3);
    }
    for (int i = 0; i < 200; ++i) {
        oneByte.push_back(open("127.0.0." + std::to_string(30 + i % 4)));
        if (i % 40 == 39) Frames(3);
    }
    Frames(5);
    for (const int s : oneByte) send(s, "x", 1, MSG_NOSIGNAL);
    // Nine MiB each, no stop sequence in them: what a frame could grow to, never finished.
    const Bytes chunk(64 * 1024, 0x41);
    std::vector<std::size_t> pushed(heavy.size(), 0);
    constexpr std::size_t kEach = 9u << 20;
    std::size_t sentBytes = 0;
    Run([&] {
        bool any = false;
        for (std::size_t i = 0; i < heavy.size(); ++i) {
            if (pushed[i] >= kEach) continue;
            const ssize_t n = send(heavy[i], chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n > 0) {
                pushed[i] += static_cast<std::size_t>(n);
                sentBytes += static_cast<std::size_t>(n);
            }
            if (n > 0 || errno == EAGAIN || errno == EWOULDBLOCK) any = true;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) pushed[i] = kEach;  // closed by the host
        }
        peak = std::max(peak, test::ResidentKiB());
        return !any;
    });
    // Every connection without a handshake is closed within the time for one.
    auto allClosed = [&] {
        for (const auto* group : {&idle, &oneByte, &heavy})
            for (const int s : *group)
                if (!closed(s)) return false;
        return true;
    };
    EXPECT_TRUE(Run(allClosed, JavaServer::kHandshakeLimit + std::chrono::seconds(30)));
    EXPECT_FALSE(closed(honest)) << "the connection that said its handshake stays";
    Frames(10);
    const long after = test::HeldKiB();
    std::cout << "[ figures  ] world service: " << idle.size() << " idle, " << oneByte.size()
              << " one-byte and " << heavy.size() << " unfinished-frame connections (" << (sentBytes >> 20)
              << " MiB taken in); refused at once " << log.Count("A connection was refused")
              << ", dropped for their bytes " << log.Count("waiting bytes come to")
              << ", closed without a handshake " << log.Count("no handshake within") << "; held " << before
              << " -> " << after << " KiB, resident at most " << peak << " KiB\n";
    EXPECT_GE(log.Count("A connection was refused"), 1);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // What the service holds for unfinished frames is the memory of their buffers, which grow in
    // doubling steps: counted by their bytes alone, the flood held nearly twice the bound.
    EXPECT_LT(peak - before,
              static_cast<long>(TcpServer::kMaxAllHeldBytes / 1024) + test::kAttackGrowthKiB / 2)
        << "through the flood";
    EXPECT_LT(after - before, test::kAttackGrowthKiB) << "after it";
#endif
    for (const auto* group : {&idle, &oneByte, &heavy})
        for (const int s : *group) close(s);
    close(honest);

    // The service still answers an honest player.
    JavaClient service;
    service.Init("127.0.0.1", port, "4243");
    bool answered = false;
    auto hook = service.OnWorldsFind.Subscribe([&](const std::vector<InitWorldData>&) { answered = true; });
    service.Connect({});
    bool asked = false;
    EXPECT_TRUE(Run([&] {
        service.Poll();
        if (!asked && service.IsConnected()) {
            service.SendWorldRequest();
            asked = true;
        }
        return answered;
    }));
    service.Disconnect({});
    HonestPlayGoesOn();
}

// A player without the write right may look but not change: its honest digs, builds, chest moves
// and signs change no cell and no stack; given the right, the same dig goes through. Then the host
// quits, and its stored world opens afresh with every player's record as the host held it.
TEST_F(HostileClient, APlayerWithoutTheWriteRightChangesNothingAndTheStoredWorldOpensAfterwards) {
    World& world = TheWorld();
    TileEntityManager& tiles = *ServiceLocator::Instance()->TileEntityManager();
    const int ground = static_cast<int>(std::lround(standB.y - 1.9f));  // the top cell B stands on
    const Vector3i chestAt(static_cast<int>(standB.x) + 1, ground + 1, static_cast<int>(standB.z) + 2);
    Player(kB)->TakeItemToBackpack(*Stack(ItemId::Chest, 1));
    Player(kB)->TakeItemInHand(Held(kB, ItemId::Chest));
    NetUseData nothing;
    nothing.Normal = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    auto buildOn = [&](const Vector3i& at, ItemId kind) {
        NetBuildData build;
        build.Hit.Normal = {0, 1, 0};
        build.Hit.Point = {static_cast<float>(at.x), at.y - 0.5f, static_cast<float>(at.z)};
        build.Hit.Distance = 2;
        build.ItemId = kind;
        build.IsBlock = true;
        return rpc::NetArgs{rpc::MakeArg(build), rpc::MakeArg(nothing)};
    };
    b.Send("CmdBuild", buildOn(chestAt, ItemId::Chest));
    ASSERT_TRUE(Run([&] { return tiles.GetChest(chestAt) != nullptr; }));
    auto record = [](ItemId kind, int slot, int count) {
        ItemData item = DataMapper::Convert(*Stack(kind, count));
        item.BackpackId = slot;
        return item;
    };
    NetUseData tap;
    tap.ItemId = ItemId::Chest;
    tap.BlockWorldPos = chestAt;
    tap.Normal = {0, 1, 0};
    b.Send("CmdUse", {rpc::MakeArg(tap)});
    ASSERT_TRUE(Run([&] { return tiles.GetChest(chestAt)->InteractPlayer() == Player(kB); }));
    b.Send("CmdPutItemToChest", {rpc::MakeArg(chestAt),
                                 rpc::MakeArg(record(ItemId::Dirt, Held(kB, ItemId::Dirt)->BackpackId(), 30)),
                                 rpc::MakeArg(std::int32_t{10})});
    ASSERT_TRUE(Run([&] { return tiles.GetChest(chestAt)->ItemAvailable(ItemId::Dirt) == 10; }));
    b.Send("CmdCloseChest", {rpc::MakeArg(chestAt)});
    ASSERT_TRUE(Run([&] { return tiles.GetChest(chestAt)->InteractPlayer() == nullptr; }));

    // Mallory stands beside the chest and loses its right.
    const glm::vec3 standM = Stand(standB.x + 2.0f, standB.z + 1.0f);
    MoveTo(m, standM);
    Host(kM)->ChangePermissions(false);
    ASSERT_TRUE(Run([&] { return !Player(kM)->IsCanWrite(); }));
    const Vector3i under(static_cast<int>(std::floor(standM.x)) + 1,
                         static_cast<int>(std::lround(standM.y - 1.9f)),
                         static_cast<int>(std::floor(standM.z)));
    const Vector3i above = under + Vector3i(0, 1, 0);
    const ItemId underWas = world.GetBlock(under).GetItemId(), aboveWas = world.GetBlock(above).GetItemId();
    ASSERT_NE(underWas, ItemId::Air);
    const Holding holdsM = Holds(kM), holdsB = Holds(kB);
    Player(kM)->TakeItemInHand(Held(kM, ItemId::Dirt));

    NetDigData dig;
    dig.WorldBlockPos = under;
    int tried = 0;
    for (int round = 0; round < 3; ++round, tried += 6) {
        m.Send("CmdDig", {rpc::MakeArg(dig)});
        m.Send("CmdBuild", buildOn(above, ItemId::Dirt));
        m.Send("CmdUse", {rpc::MakeArg(tap)});
        m.Send("CmdGetItemOutOfChest", {rpc::MakeArg(chestAt), rpc::MakeArg(record(ItemId::Dirt, 0, 10)),
                                        rpc::MakeArg(std::int32_t{10})});
        m.Send("CmdPutItemToChest",
               {rpc::MakeArg(chestAt),
                rpc::MakeArg(record(ItemId::Dirt, Held(kM, ItemId::Dirt)->BackpackId(), 5)),
                rpc::MakeArg(std::int32_t{5})});
        m.Send("CmdSignText", {rpc::MakeArg(chestAt), rpc::MakeArg(std::string("mine now"))});
        Echo({&m});
    }
    Echo();
    EXPECT_EQ(world.GetBlock(under).GetItemId(), underWas) << "the dig was refused";
    EXPECT_EQ(world.GetBlock(above).GetItemId(), aboveWas) << "the build was refused";
    ASSERT_NE(tiles.GetChest(chestAt), nullptr) << "the chest still stands";
    EXPECT_EQ(tiles.GetChest(chestAt)->ItemAvailable(ItemId::Dirt), 10) << "the chest keeps its stack";
    EXPECT_NE(tiles.GetChest(chestAt)->InteractPlayer(), Player(kM)) << "the chest stays shut to it";
    EXPECT_EQ(Holds(kM), holdsM) << "nothing came to it or went from it";
    EXPECT_EQ(Holds(kB), holdsB);
    // Then every command with every kind of hostile value, those that name a cell naming the chest.
    int hostile = 0;
    for (const Hostility kind : kHostilities) {
        for (const test::Message& command : Commands()) {
            m.Send(std::string(command.name), command.args(kind, &chestAt));
            ++hostile;
            Echo({&m});
        }
    }
    Echo();
    EXPECT_EQ(world.GetBlock(under).GetItemId(), underWas);
    EXPECT_EQ(world.GetBlock(above).GetItemId(), aboveWas);
    EXPECT_EQ(world.GetBlock(chestAt).GetItemId(), ItemId::Chest) << "the chest still stands";
    ASSERT_NE(tiles.GetChest(chestAt), nullptr) << "and its contents";
    EXPECT_EQ(tiles.GetChest(chestAt)->ItemAvailable(ItemId::Dirt), 10) << "the chest keeps its stack";
    EXPECT_EQ(Holds(kB), holdsB);
    std::cout << "[ figures  ] commands from a player without the write right: " << tried << " honest, "
              << hostile << " with hostile values\n";
    MoveTo(m, standM);

    // Given the right back, the same dig goes through: the refusals were the right's.
    Host(kM)->ChangePermissions(true);
    ASSERT_TRUE(Run([&] { return Player(kM)->IsCanWrite(); }));
    m.Send("CmdDig", {rpc::MakeArg(dig)});
    EXPECT_TRUE(
        Run([&] { return world.GetBlock(under).GetItemId() == ItemId::Air; }, std::chrono::seconds(20)));
    Echo();

    // The host quits through its saving exit; its world's files open afresh with every record.
    std::map<std::string, Holding> held;
    for (const char* id : {kA, kB, kM}) held[id] = Holds(id);
    std::map<std::string, Holding> stored = QuitAndReadBack().holds;
    for (const char* id : {kA, kB, kM}) {
        ASSERT_TRUE(stored.count(id)) << id << "'s record is stored";
        EXPECT_EQ(stored[id], held[id]) << id;
    }
}

// Every kind of attack above in one session, one after another: an impostor under A's id, a player
// asking the host to stop, a rewrite of a stopped world, a flood of commands, silent peers on both game
// ports and idle connections to the world service. The two honest players play on with what they
// held, the host's memory stays within its bound throughout and comes back near where it was once
// the attackers leave, and the files the host stores open afresh: the players' records, the stopped
// world as it was, and the cell the honest players changed.
TEST_F(HostileClient, AfterEveryAttackTheHonestPlayersPlayOnAndTheStoredWorldsOpenAfresh) {
    hostStall = std::chrono::milliseconds(30);  // the host's own pace, as above
    test::LogCapture log;
    GameData kept;
    kept.WorldData.WorldName = "Kept";
    kept.WorldData.WorldId = 1234;
    kept.WorldData.IsMultiplayer = true;
    kept.WorldData.DataVersion = 3;
    kept.WorldData.BiomeMapVersion = 3;
    kept.WorldData.GameType = GameType::Survival;
    kept.WorldData.WorldType = WorldType::Endless;
    const auto keptFolder = PathHelper::WorldPath("Kept", -1, false);
    std::filesystem::create_directories(keptFolder);
    ASSERT_TRUE(WorldSerializer().Serialize(keptFolder, kept, std::nullopt));
    const Holding holdsA = Holds(kA), holdsB = Holds(kB);
    Frames(20);
    const long start = test::HeldKiB();
    long peak = start;
    auto sample = [&] { peak = std::max(peak, test::ResidentKiB()); };

    // An impostor under A's id, with a key of its own.
    more.push_back(&impostor);
    impostor.Connect(Server());
    ASSERT_TRUE(Run([&] { return impostor.Greeted(); }));
    impostor.SendHandshake(impostor.own, 7400066);
    ASSERT_TRUE(Run([&] { return impostor.Count(rpc::RpcCommands::RpcJoinRefused) == 1; }));

    // A player of the world service asks the host to stop, and to rewrite the stopped world.
    const int port = NetworkServiceLocator::I().NetRoot()->Settings().ServicePort;
    JavaClient service;
    service.Init("127.0.0.1", port, "4243");
    int refused = 0;
    auto hook = service.OnRefused.Subscribe([&](const BaseData&) { ++refused; });
    service.Connect({});
    auto polled = [&](auto condition) {
        return Run([&] {
            service.Poll();
            sample();
            return condition();
        });
    };
    ASSERT_TRUE(polled([&] { return service.IsConnected() && ServiceKnows("4243"); }));
    constexpr int kStops = 3;
    for (int i = 0; i < kStops; ++i) service.SendKillServer();
    WorldData rewrite = kept.WorldData;
    rewrite.GameType = GameType::Creative;
    rewrite.WorldType = WorldType::Flat;
    service.SendVerifySharedWorld(rewrite);
    ASSERT_TRUE(polled([&] { return refused == kStops + 1; })) << refused << " refusals";

    // A flood of every command from Mallory.
    constexpr int kEach = 100;
    int commands = 0;
    for (const test::Message& command : Commands()) {
        if (command.name == "CmdUpdateTransform") continue;
        const rpc::NetArgs args = command.args(Hostility::OutOfRange, nullptr);
        for (int i = 0; i < kEach; ++i, ++commands) m.Send(std::string(command.name), args);
        Frames(1);
        sample();
    }

    // Silent peers on both game ports, and idle connections to the world service.
    constexpr int kAddresses = 4;
    std::vector<ENetHost*> silent;
    for (int i = 0; i < kAddresses; ++i) {
        ENetAddress local{};
        ASSERT_EQ(enet_address_set_host_ip(&local, ("127.0.0." + std::to_string(90 + i)).c_str()), 0);
        silent.push_back(enet_host_create(&local, 2 * UdpServer::kMaxPerAddress, 2, 0, 0));
        ASSERT_NE(silent.back(), nullptr);
        for (const int to : {Server().CommandPort(), Server().ChunkPort()})
            for (int n = 0; n < UdpServer::kMaxPerAddress; ++n) {
                ENetAddress address{};
                enet_address_set_host_ip(&address, "127.0.0.1");
                address.port = static_cast<enet_uint16>(to);
                enet_host_connect(silent.back(), &address, 2, 0);
            }
    }
    struct Hosts {
        std::vector<ENetHost*>& all;
        ~Hosts() {
            for (ENetHost* host : all) enet_host_destroy(host);
        }
    } hosts{silent};
    int greeted = 0;
    auto serviceSilent = [&] {
        for (ENetHost* host : silent) {
            ENetEvent event;
            while (enet_host_service(host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    enet_peer_send(
                        event.peer, 1,
                        enet_packet_create(UdpServer::ApplicationKey.data(), UdpServer::ApplicationKey.size(),
                                           ENET_PACKET_FLAG_RELIABLE));
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (event.channelID == 1 && event.packet->dataLength == 8) ++greeted;
                    enet_packet_destroy(event.packet);
                }
            }
        }
    };
    std::vector<int> idle;
    for (int i = 0; i < 100; ++i) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, ("127.0.0." + std::to_string(100 + i % 8)).c_str(), &local.sin_addr);
        bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        fcntl(s, F_SETFL, O_NONBLOCK);
        connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
        idle.push_back(s);
        if (i % 20 == 19) Frames(2);
    }
    ASSERT_TRUE(Run([&] {
        serviceSilent();
        sample();
        return greeted >= 2 * kAddresses * UdpServer::kMaxPerAddress;
    })) << greeted
        << " greeted";
    Frames(20);
    sample();

    // The attackers leave.
    for (const int s : idle) close(s);
    for (ENetHost*& host : silent) {
        enet_host_destroy(host);
        host = nullptr;
    }
    std::erase(silent, nullptr);
    service.Disconnect({});
    impostor.rpc->Disconnect();
    m.rpc->Disconnect();
    ASSERT_TRUE(Run([&] { return Host(kM) == nullptr && Server().LinkedClients().size() == 2; }));
    Frames(30);
    const long after = test::HeldKiB();
    const long bound =
        static_cast<long>((UdpServer::kMaxAllQueuedBytes + TcpServer::kMaxAllHeldBytes) / 1024) +
        test::kAttackGrowthKiB;
    std::cout << "[ figures  ] one session of attacks: 1 handshake under another's id, " << kStops
              << " stops asked, 1 rewrite of a stopped world, " << commands << " commands, "
              << 2 * kAddresses * UdpServer::kMaxPerAddress << " silent peers (" << greeted << " greeted), "
              << idle.size() << " idle service connections; resident " << start << " -> at most " << peak
              << " -> " << after << " KiB (bound " << bound << " KiB through them, " << test::kAttackGrowthKiB
              << " KiB after)\n";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(peak - start, bound) << "through the attacks";
    EXPECT_LT(after - start, test::kAttackGrowthKiB) << "once the attackers left";
#endif
    EXPECT_EQ(Holds(kA), holdsA) << "A's backpack";
    EXPECT_EQ(Holds(kB), holdsB) << "B's backpack";
    EXPECT_EQ(Host(kA)->Connection().RpcConnectionId, a.own.RpcConnectionId) << "A kept its link";
    HonestPlayGoesOn();
    const Vector3i ground(static_cast<int>(std::floor(standA.x)) + 1,
                          static_cast<int>(std::lround(standA.y - 1.9f)),
                          static_cast<int>(std::floor(standA.z)));

    // The host quits through its saving exit; what it stored opens afresh.
    std::map<std::string, Holding> held;
    for (const char* id : {kA, kB}) held[id] = Holds(id);
    const std::filesystem::path folder = ServiceLocator::Instance()->SaveManager()->WorldFolder();
    Stored reopened = QuitAndReadBack();
    std::map<std::string, Holding>& stored = reopened.holds;
    std::optional<WorldData> keptAfter;
    for (const GameData& saved : reopened.worlds)
        if (saved.WorldData.WorldName == "Kept") keptAfter = saved.WorldData;
    for (const char* id : {kA, kB}) {
        ASSERT_TRUE(stored.count(id)) << id << "'s record is stored";
        EXPECT_EQ(stored[id], held[id]) << id;
    }
    ASSERT_TRUE(keptAfter.has_value()) << "the stopped world is still listed";
    EXPECT_EQ(keptAfter->WorldId, 1234);
    EXPECT_EQ(keptAfter->GameType, GameType::Survival);
    EXPECT_EQ(keptAfter->WorldType, WorldType::Endless);
    test::WorldFixture other([](int, int, int) { return BlockDatas::AirBlock; }, 0);
    Chunk& read =
        other.world.TakeChunk(Chunk2i((ground.x >> 4) << 4, (ground.z >> 4) << 4, DimensionType::Upper));
    ASSERT_TRUE(ChunkSerializer(folder).Deserialize(read));
    EXPECT_EQ(read.GetBlock(ground.x & 15, ground.y, ground.z & 15).GetItemId(), ItemId::Dirt)
        << "the block B built is stored";
    other.world.ReturnChunk(read);
}

/// A dedicated server of the online service, which vouches for each player it lets in with a ticket
/// for this server; its bridge to the service is never reached here, and the key of its tickets is
/// the one the service would have ordered.
class HostileClientOnADedicatedServer : public test::HostedWorld {
  protected:
    static constexpr const char* kJoinKey = "the key the service gave this server";
    static constexpr const char* kM = "740009";

    HostileClientOnADedicatedServer() {
        a.ticket = rpc::join_proof::Ticket(kJoinKey, kA);
        b.ticket = rpc::join_proof::Ticket(kJoinKey, kB);
    }
    void Configure(NetRootSettings& settings) override {
        settings.IsOrlo = true;
        settings.Encryption = EncryptionMode::None;
        settings.CommandLine.insert(
            settings.CommandLine.end(),
            {"-bridge_host", "ws://127.0.0.1:" + std::to_string(FreePort(SOCK_STREAM)), "-uuid",
             "hostile-ticket-test"});
    }
    void BeforeWorld() override { NetworkServiceLocator::I().NetRoot()->SetJoinKey(kJoinKey); }

    /// Each handshake under `raw`'s id with one ticket, and the refusal each brought.
    std::map<std::string, std::string> Tried(
        RawPlayer& raw, const std::vector<std::pair<std::string, std::string>>& tickets) {
        std::map<std::string, std::string> told;
        for (const auto& [what, ticket] : tickets) {
            const std::size_t before = raw.Count(rpc::RpcCommands::RpcJoinRefused);
            raw.ticket = ticket;
            raw.SendHandshake(raw.own, 7400066);
            EXPECT_TRUE(Run([&] { return raw.Count(rpc::RpcCommands::RpcJoinRefused) > before; }))
                << what << ": the sender is told";
            for (const auto& packet : raw.packets)
                if (packet.Command == rpc::RpcCommands::RpcJoinRefused) told[what] = packet.UserId;
        }
        return told;
    }

    RawPlayer m{TransportLayerProviderType::Udp, kM};
    RawPlayer impostor{TransportLayerProviderType::Udp, kA};
    RawPlayer thief{TransportLayerProviderType::Udp, kA};
    RawPlayer back{TransportLayerProviderType::Udp, kA};
};

// Under another player's id, no ticket but that player's own for this server opens a link: none, a
// forged one, one cut short, the forger's own, A's for another server. A's own ticket replayed by
// another connection while A plays takes nothing from it; A, back with its ticket, plays on as before.
TEST_F(HostileClientOnADedicatedServer, NoForgedReplayedOrBorrowedTicketOpensAnotherPlayersPlace) {
    const std::string ticketA = rpc::join_proof::Ticket(kJoinKey, kA);
    const std::string ticketM = rpc::join_proof::Ticket(kJoinKey, kM);
    ASSERT_FALSE(ticketA.empty());
    // Mallory's own ticket lets it in as itself: the tickets are what the server checks.
    m.ticket = ticketM;
    more.push_back(&m);
    Join(m, 7400019, "Mallory");
    if (HasFatalFailure()) return;
    Player(kA)->TakeItemToBackpack(*ItemSet::GetItemClone(ItemId::Torch, 0));
    Frames(5);
    std::map<int, int> holdsA;
    for (const ItemPtr& stack : Player(kA)->Backpack().GetItems())
        if (stack) holdsA[stack->BackpackId()] = stack->StackCount();

    std::string altered = ticketA;
    altered[0] = altered[0] == 'a' ? 'b' : 'a';
    const std::vector<std::pair<std::string, std::string>> forged = {
        {"no ticket", ""},
        {"a forged ticket", std::string(ticketA.size(), 'f')},
        {"A's ticket with one digit changed", altered},
        {"A's ticket cut short", ticketA.substr(0, ticketA.size() / 2)},
        {"the forger's own ticket", ticketM},
        {"A's ticket for another server", rpc::join_proof::Ticket("another server's key", kA)},
        {"bytes that are no text", std::string("\xff\x00\xfe", 3)},
    };
    std::map<std::string, std::string> refusedAs;
    for (const auto& [what, ticket] : forged) refusedAs[what] = std::string(rpc::JoinRefusals::NoProof);

    more.push_back(&impostor);
    impostor.Connect(Server());
    ASSERT_TRUE(Run([&] { return impostor.Greeted(); }));
    auto withReplay = forged;
    withReplay.push_back({"A's own ticket, replayed", ticketA});
    std::map<std::string, std::string> whileOnline;
    for (const auto& [what, ticket] : withReplay) whileOnline[what] = std::string(rpc::JoinRefusals::InUse);
    EXPECT_EQ(Tried(impostor, withReplay), whileOnline) << "while A plays, its id is in use";
    EXPECT_EQ(Host(kA)->Connection().RpcConnectionId, a.own.RpcConnectionId) << "A keeps its link";

    // A leaves; nobody takes its id while it is away.
    a.rpc->Disconnect();
    ASSERT_TRUE(Run([&] { return Host(kA) == nullptr; }));
    more.push_back(&thief);
    thief.Connect(Server());
    ASSERT_TRUE(Run([&] { return thief.Greeted(); }));
    EXPECT_EQ(Tried(thief, forged), refusedAs) << "while A is away";
    ExpectNoRecordFor(thief, kA);
    std::cout << "[ figures  ] tickets tried under another player's id: " << withReplay.size()
              << " while it played, " << forged.size() << " while it was away\n";

    // A comes back with its ticket and plays on with what it held.
    back.secret = a.secret;
    back.ticket = ticketA;
    more.push_back(&back);
    Join(back, 7400031, nameA, 0, true);
    if (HasFatalFailure()) return;
    std::map<int, int> holdsAfter;
    for (const ItemPtr& stack : Player(kA)->Backpack().GetItems())
        if (stack) holdsAfter[stack->BackpackId()] = stack->StackCount();
    EXPECT_EQ(holdsAfter, holdsA);
}

}  // namespace
}  // namespace vm
