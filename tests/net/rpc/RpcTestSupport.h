#pragma once

#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/JoinProof.h"

#include <optional>
#include "net/rpc/NetTypes.h"
#include "net/rpc/OrvikNetworkBehaviour.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "net/rpc/OrvikSerializer.h"
#include "net/rpc/RpcClient.h"
#include "net/rpc/RpcServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vm::rpc::test {

/// A networked player of the tests: one command of each threading kind and two calls.
class TestPlayer : public OrvikNetworkBehaviour {
  public:
    std::string_view TypeName() const override { return "VMark.Test.TestPlayer"; }
    std::vector<std::string> commands;  // as the host's copy ran them
    std::vector<std::string> calls;     // as a client's copy ran them
    std::vector<Vector2i> chunks;       // chunk records given to the local player

    void CmdSay(std::string text, std::int32_t n) { commands.push_back(text + " " + std::to_string(n)); }
    void CmdMove(Vector3f at) { commands.push_back("move " + std::to_string(at.x)); }
    void RpcHeard(std::string text) { calls.push_back(text); }
    void RpcMoved(Vector3i at) { calls.push_back("moved " + at.ToString()); }
    void RpcBuildChunk(NetChunkData record) override { chunks.push_back(record.ChunkPos); }

  protected:
    std::span<const NetworkMethodInfo> ServerCommands() const override {
        static constexpr NetworkMethodInfo kCommands[] = {
            MakeNetworkMethod<&TestPlayer::CmdSay>("CmdSay", OrvikServerCmdAttribute(true)),
            MakeNetworkMethod<&TestPlayer::CmdMove>("CmdMove", OrvikServerCmdAttribute(false)),
        };
        return kCommands;
    }
    std::span<const NetworkMethodInfo> ClientRpcs() const override {
        static constexpr NetworkMethodInfo kRpcs[] = {
            MakeNetworkMethod<&TestPlayer::RpcHeard>("RpcHeard", OrvikClientRpcAttribute(true)),
            MakeNetworkMethod<&TestPlayer::RpcMoved>("RpcMoved", OrvikClientRpcAttribute(false)),
        };
        return kRpcs;
    }
};

/// A replicated host clock.
class TestTicker : public OrvikNetworkSpawnableObject {
  public:
    static constexpr std::string_view kTypeName = "VMark.Test.TestTicker";
    std::string_view TypeName() const override { return kTypeName; }
    std::int64_t Tick() const { return tick; }
    void SetTick(std::int64_t v) { tick = v; }
    std::int64_t Timestamp() const { return timestamp; }
    void SetTimestamp(std::int64_t v) { timestamp = v; }
    std::int64_t tick = 0;
    std::int64_t timestamp = 0;

  protected:
    std::span<const OrvikSyncVarAttribute> SyncVars() const override {
        static constexpr OrvikSyncVarAttribute kVars[] = {
            MakeSyncVar<TestTicker, std::int64_t, &TestTicker::Tick, &TestTicker::SetTick>("Tick"),
            MakeSyncVar<TestTicker, std::int64_t, &TestTicker::Timestamp, &TestTicker::SetTimestamp>(
                "Timestamp"),
        };
        return kVars;
    }
};

/// The game's manager as the tests need it: the test player class and the ticker as spawnable.
class TestManager : public OrvikNetworkManager {
  public:
    bool IsPlayerTypeInstalled() const override { return true; }
    std::vector<OrvikConnection> connected, disconnected, lost, players;

  protected:
    OrvikNetworkBehaviour* AddPlayer(engine::SceneObject& object) override {
        return &object.AddComponent<TestPlayer>();
    }
    OrvikNetworkBehaviour* AddServerBehaviour(engine::SceneObject& object) override {
        return &object.AddComponent<TestPlayer>();
    }
    std::span<const SpawnableType> SpawnableTypes() const override {
        static const SpawnableType kTypes[] = {
            {TestTicker::kTypeName, [](engine::SceneObject& o) -> OrvikNetworkSpawnableObject& {
                 return o.AddComponent<TestTicker>();
             }}};
        return kTypes;
    }
    void OnServerOrvikClientConnected(const OrvikConnection& c) override { connected.push_back(c); }
    void OnServerOrvikClientDisconnected(const OrvikConnection& c) override { disconnected.push_back(c); }
    void OnClientOrvikClientDisconnected(const OrvikConnection& c) override { lost.push_back(c); }
    void OnClientOrvikPlayerConnected(const OrvikConnection& c) override { players.push_back(c); }
};

/// One side of a test: its own stage and manager, run a frame at a time.
struct Side {
    engine::Stage stage;
    TestManager* manager = nullptr;
    std::uint64_t frame = 0;

    Side() { manager = &stage.CreateObject("NetworkManager").AddComponent<TestManager>(); }
    ~Side() { stage.Shutdown(); }
    void Frame() { stage.RunFrame({++frame, 0.005f, frame * 0.005}); }
    RpcServer& Server() const { return *dynamic_cast<RpcServer*>(manager->ServerRpc()); }
    RpcClient& Client() const { return *dynamic_cast<RpcClient*>(manager->ClientRpc()); }
    template <class T>
    std::vector<T*> All() const {
        return stage.FindAllByType<T>();
    }
};

/// One call of the host's batches: its name, the user id of the copy it is for, its arguments.
struct HostCall {
    std::string name;
    std::string target;
    std::vector<NetArg> args;
};

/// The packets a raw player heard, in order. A clear is counted, so that what was decoded from the
/// packets before it goes with them even when as many packets have come again by the next look.
class PacketLog {
  public:
    using value_type = OrvikPacket;
    using const_iterator = std::vector<OrvikPacket>::const_iterator;

    void push_back(OrvikPacket packet) { _packets.push_back(std::move(packet)); }
    void clear() {
        _packets.clear();
        ++_clears;
    }
    std::size_t size() const { return _packets.size(); }
    bool empty() const { return _packets.empty(); }
    const OrvikPacket& operator[](std::size_t i) const { return _packets[i]; }
    const OrvikPacket& back() const { return _packets.back(); }
    const_iterator begin() const { return _packets.begin(); }
    const_iterator end() const { return _packets.end(); }
    /// How many times the log was cleared.
    std::uint64_t Clears() const { return _clears; }

  private:
    std::vector<OrvikPacket> _packets;
    std::uint64_t _clears = 0;
};

/// A player that speaks the protocol by hand over two providers and records every packet.
struct RawPlayer {
    std::unique_ptr<ISocketClient> rpc;
    std::unique_ptr<ISocketClient> chunk;
    PacketLog packets;
    std::vector<NetChunkData> records;
    std::vector<engine::Connection> subscriptions;
    OrvikConnection own;
    /// The signing secret its handshakes prove its id with, and the host's challenge to sign.
    std::string secret = join_proof::NewSecret();
    Bytes challenge;
    /// What the online service handed it for the host, sent after the proof; none when empty.
    std::string ticket;
    /// The calls of the host's batches among the first `heardUpTo` packets, decoded once each so that a
    /// wait that looks at them every frame costs what arrived since its last look (see `CallsOf`).
    mutable std::vector<HostCall> heard;
    mutable std::size_t heardUpTo = 0;
    mutable std::uint64_t heardSinceClear = 0;

    RawPlayer(TransportLayerProviderType kind, std::string userId)
        : rpc(TransportLayerProviderFactory::GetSocketClientProvider(kind)),
          chunk(TransportLayerProviderFactory::GetSocketClientProvider(kind)) {
        own.UserId = std::move(userId);
        subscriptions.push_back(rpc->MessageReceived.Subscribe([this](const std::vector<std::uint8_t>& b) {
            packets.push_back(CustomSerializer::DeserializeOrvikPacket(b));
        }));
        subscriptions.push_back(chunk->MessageReceived.Subscribe([this](const std::vector<std::uint8_t>& b) {
            records.push_back(CustomSerializer::DeserializeNetChunkData(b));
        }));
    }
    void Connect(const RpcServer& server) {
        rpc->Connect("127.0.0.1", server.CommandPort());
        chunk->Connect("127.0.0.1", server.ChunkPort());
    }
    void Poll() {
        rpc->Poll();
        chunk->Poll();
    }
    /// Both greetings have arrived; fills the own record.
    bool Greeted() {
        for (const auto& p : packets) {
            if (p.Command != RpcCommands::RpcSetConnectionId) continue;
            own.RpcConnectionId = std::stoll(p.UserId);
            if (!p.Data.empty()) challenge = p.Data[0];
        }
        for (const auto& r : records) {
            if (r.ChunkPos == kChunkGreetingPos) own.ChunkReceiverConnectionId = std::stoll(r.PlayerId);
        }
        return own.RpcConnectionId != 0 && own.ChunkReceiverConnectionId != 0;
    }
    /// A handshake with the record, proven with the own secret unless a proof is given.
    void SendHandshake(const OrvikConnection& record, std::int32_t networkId,
                       std::optional<Bytes> proof = std::nullopt) {
        OrvikConnection c = record;
        c.IsRpcConnected = c.IsChunkReceiverConnected = true;
        if (!proof) proof = join_proof::Prove(secret, join_proof::kGamePurpose, c.UserId, challenge);
        OrvikPacket packet{
            std::string(RpcCommands::ServerEstablishConnection),
            "",
            {OrvikSerializer::SerializeNetData(PlayerObject{c, networkId, false}), std::move(*proof)}};
        if (!ticket.empty()) packet.Data.emplace_back(ticket.begin(), ticket.end());
        rpc->SendMessage(CustomSerializer::SerializeOrvikPacket(packet));
    }
    void Send(std::string command, NetArgs args, std::string userId = {}) {
        OrvikPacket p{std::move(command), userId.empty() ? own.UserId : userId, {}};
        for (const auto& a : args) p.Data.push_back(CustomSerializer::Serialize(a));
        rpc->SendMessage(CustomSerializer::SerializeOrvikPacket(p), MessageDeliveryType::ReliableOrdered);
    }
    std::size_t Count(std::string_view command) const {
        return static_cast<std::size_t>(std::count_if(
            packets.begin(), packets.end(), [&](const OrvikPacket& p) { return p.Command == command; }));
    }
};

/// One collection of an object's changed sync variables as the host's update takes it: the first
/// `count` blocks, or none when the collection answers false (having handed out nothing).
inline std::optional<std::vector<Bytes>> CollectDirtyData(OrvikNetworkSpawnableObject& object) {
    std::vector<Bytes> data{Bytes{1}};
    int count = -1;
    if (!object.GetDirtyData(data, count)) {
        EXPECT_TRUE(data.empty());
        EXPECT_EQ(count, 0);
        return std::nullopt;
    }
    EXPECT_GE(data.size(), static_cast<std::size_t>(count));
    data.resize(static_cast<std::size_t>(count));
    return data;
}

/// The calls a raw player heard in the host's batches, in order, decoded as far as its packets reach.
/// Packets cleared away take their calls with them.
inline const std::vector<HostCall>& Heard(const RawPlayer& raw) {
    if (raw.heardSinceClear != raw.packets.Clears()) {
        raw.heard.clear();
        raw.heardUpTo = 0;
        raw.heardSinceClear = raw.packets.Clears();
    }
    for (; raw.heardUpTo < raw.packets.size(); ++raw.heardUpTo) {
        const OrvikPacket& packet = raw.packets[raw.heardUpTo];
        if (packet.Command != RpcCommands::RpcReliableMessages &&
            packet.Command != RpcCommands::RpcUnreliableMessages)
            continue;
        for (const auto& block : packet.Data) {
            if (block.empty()) continue;
            const OrvikPacket inner = CustomSerializer::DeserializeOrvikPacket(block);
            HostCall call{inner.Command, inner.UserId, {}};
            for (const auto& arg : inner.Data) call.args.push_back(CustomSerializer::Deserialize(arg));
            raw.heard.push_back(std::move(call));
        }
    }
    return raw.heard;
}

/// The calls of that name a raw player heard in the host's batches, in order; every call when no name is
/// given.
inline std::vector<HostCall> CallsOf(const RawPlayer& raw, std::string_view name = {}) {
    std::vector<HostCall> calls;
    for (const HostCall& call : Heard(raw))
        if (name.empty() || call.name == name) calls.push_back(call);
    return calls;
}

/// The calls of one name a raw player heard, each as its arguments.
inline std::vector<std::vector<NetArg>> Calls(const RawPlayer& raw, std::string_view name) {
    std::vector<std::vector<NetArg>> found;
    for (HostCall& call : CallsOf(raw, name)) found.push_back(std::move(call.args));
    return found;
}

/// Runs the sides' frames and polls the raw players until the condition holds.
template <class Condition>
bool RunUntil(Condition condition, std::vector<Side*> sides, std::vector<RawPlayer*> raws = {},
              std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return vm::test::WaitFor(
        [&] {
            for (auto* s : sides) s->Frame();
            for (auto* r : raws) r->Poll();
            return condition();
        },
        limit, std::chrono::milliseconds(1));
}

}  // namespace vm::rpc::test
