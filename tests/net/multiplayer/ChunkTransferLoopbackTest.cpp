#include "composition/ChunkStreamingRoles.h"
#include "core/threading/ThreadProcessor.h"
#include "generation/GenerationFixture.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/worldmap/SphericalGenerator.h"
#include "generation/worldmap/Tile.h"
#include "net/multiplayer/ChunkTransfer.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/rpc/RpcTestSupport.h"
#include "persistence/PathHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "players/IPlayer.h"
#include "support/LoopbackPort.h"
#include "support/PlayerParts.h"
#include "support/TempFolder.h"
#include "support/ThreadTime.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"
#include "world/streaming/IStreamingPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace vm {
namespace ChunkTransferLoopbackCases {
namespace {

GeneratorClientRemote* gClientStreamer = nullptr;  // the joined client's streamer, for its player

/// The networked player as the chunk transfer sees it: on the host it sends columns and drop orders,
/// on the joined client it hands what arrives to the streamer and keeps a copy of each column's bytes.
class ChunkPlayer : public rpc::OrvikNetworkBehaviour, public INetworkBehaviour {
  public:
    std::string_view TypeName() const override { return "VMark.Test.ChunkPlayer"; }
    std::map<std::pair<int, int>, std::vector<std::uint8_t>> received;
    int records = 0;
    int drops = 0;

    void SendChunk(const Chunk2i& pos, std::shared_ptr<const std::vector<std::uint8_t>> bytes) override {
        ChunkTransfer::SendChunk(*this, pos, *bytes);
    }
    void SendDestroyChunk(const Vector2i& pos) override { ChunkTransfer::SendDestroyChunk(*this, pos); }
    void DisconnectPlayer() override {}
    bool IsLocal() const override { return IsLocalPlayer(); }
    void SendCommandReady() override {}
    void SendCommandEat() override {}
    void SendCommandSelectHotbarSlot(int) override {}
    void SendCmdResurect(const glm::vec3&) override {}
    void WakeUpDisconnectedPlayer() override {}
    void RpcBuildChunk(rpc::NetChunkData record) override {
        if (!IsLocalPlayer() || gClientStreamer == nullptr) return;
        received[{record.ChunkPos.x, record.ChunkPos.z}] = record.ChunkData;
        ++records;
        ChunkTransfer::BuildChunk(std::move(record), Connection().UserId, *gClientStreamer);
    }
    void RpcDestroyChunk(Vector2i pos) {
        if (!IsLocalPlayer() || gClientStreamer == nullptr) return;
        ++drops;
        ChunkTransfer::DestroyChunk(pos, *gClientStreamer);
    }

  protected:
    std::span<const rpc::NetworkMethodInfo> ClientRpcs() const override {
        static constexpr rpc::NetworkMethodInfo kRpcs[] = {
            rpc::MakeNetworkMethod<&ChunkPlayer::RpcDestroyChunk>(ChunkTransfer::kDestroyChunk,
                                                                  rpc::OrvikClientRpcAttribute(false)),
        };
        return kRpcs;
    }
};

class ChunkManager : public rpc::OrvikNetworkManager {
  public:
    bool IsPlayerTypeInstalled() const override { return true; }

  protected:
    rpc::OrvikNetworkBehaviour* AddPlayer(engine::SceneObject& object) override {
        return &object.AddComponent<ChunkPlayer>();
    }
    rpc::OrvikNetworkBehaviour* AddServerBehaviour(engine::SceneObject& object) override {
        return &object.AddComponent<ChunkPlayer>();
    }
};

struct ChunkSide {
    engine::Stage stage;
    ChunkManager* manager = &stage.CreateObject("NetworkManager").AddComponent<ChunkManager>();
    std::uint64_t frame = 0;
    ~ChunkSide() { stage.Shutdown(); }
    void Frame() { stage.RunFrame({++frame, 0.005f, frame * 0.005}); }
    ChunkPlayer* Player(const std::string& userId, bool local) const {
        for (auto* p : stage.FindAllByType<ChunkPlayer>())
            if (p->Connection().UserId == userId && p->IsLocalPlayer() == local) return p;
        return nullptr;
    }
};

/// A player walking the host's world: where it stands decides its window.
class WalkingPlayer : public vm::test::PlayerParts, public IStreamingPlayer {
  public:
    Vector2i column;
    int worldSize = 5;
    glm::vec3 Position() const override { return {column.x + 8.0f, 70.0f, column.z + 8.0f}; }
    Vector3i CurrentPosWorld() const override { return {column.x + 8, 70, column.z + 8}; }
    glm::vec3 HeadPosition() const override { return Position(); }
    Box BodyBox() const override { return {}; }
    bool IsCanWrite() const override { return true; }
    bool IsCreative() const override { return false; }
    std::optional<StreamingView> CurrentView() const override {
        return StreamingView{column, worldSize, DimensionType::Upper};
    }
};

/// A host and a joined client in one process, over loopback on free ports: the host generates, stores
/// and sends; the client builds what arrives. Each has its own world, folder and streamer.
class ChunkTransferLoopback : public ::testing::Test {
  protected:
    void SetUp() override {
        NetworkServiceLocator::ResetForTest();
        // A headless local-network host whose world service takes a free loopback port; its game
        // channels are started below by hand, on free ports too.
        NetRootSettings root;
        root.IsOrlo = false;
        root.Ip = "127.0.0.1";
        root.ServicePort = test::FreeLoopbackPort();
        NetworkServiceLocator::I().SetNetRoot(root);
        host = std::make_unique<ChunkSide>();
        client = std::make_unique<ChunkSide>();
        PathHelper::SetSavePath(clientFolder.Path());
        threads.StarPool();

        hostWorld.SetIsHost(true);
        hostWorld.SetGeneration(generation.get());
        hostStreamer.Init();
        hostStreamer.SetChunkStore([this](const Chunk2i& pos) { return saves.IsChunkSaved(pos); },
                                   [this](Chunk& chunk, const ChunkData& request) {
                                       return saves.DeserializeChunk(chunk,
                                                                     request.Data ? &*request.Data : nullptr);
                                   });
        chunk_roles::ConnectHost(hostWorld, saves, hostStreamer);
        hostStreamer.OnWorldPreGenerationFinished({});

        clientStreamer.Init();
        chunk_roles::ConnectRemote(clientWorld, received, clientStreamer);
        clientStreamer.SetViewSource([this] { return walker->CurrentView(); });
        gClientStreamer = &clientStreamer;

        host->manager->SetConnectionSettings("127.0.0.1", {0, 0});
        host->manager->StartServer();
        auto* server = dynamic_cast<rpc::RpcServer*>(host->manager->ServerRpc());
        client->manager->SetConnectionSettings("127.0.0.1", {server->CommandPort(), server->ChunkPort()});
        client->manager->StartClient(kUserId);
        ASSERT_TRUE(Run([&] { return host->Player(kUserId, false) && client->Player(kUserId, true); }));
        // The host's player record, as the networked player registers it once the player is linked.
        NetPlayer record;
        record.Id = kUserId;
        record.NetworkPlayer = host->Player(kUserId, false);
        record.Player = walker;
        record.IsConnected = true;
        NetworkServiceLocator::I().PlayerManager().AddPlayer(record);
    }
    void TearDown() override {
        gClientStreamer = nullptr;
        client.reset();
        host.reset();
        threads.StopPool();
        test::WaitFor([&] { return threads.AllThreadsIsClear(); });
        NetworkServiceLocator::ResetForTest();
        PathHelper::SetSavePath({});
    }

    /// One game tick on both sides, with the frames of both stages; bounded in rounds and time.
    template <class Condition>
    bool Run(Condition condition, std::chrono::seconds limit = std::chrono::seconds(120)) {
        return test::WaitFor(
            [&] {
                const auto start = std::chrono::steady_clock::now();
                const auto waitedBefore = test::ThreadWaitedForCore();
                host->Frame();
                client->Frame();
                threads.RunMainThreadQueue(0.0);
                chunk_roles::FollowPlayers(hostStreamer);
                hostStreamer.OnTick(++tick);
                clientStreamer.OnTick(tick);
                const auto wall = std::chrono::steady_clock::now() - start;
                longestWallTick = std::max(longestWallTick, wall);
                longestTick =
                    std::max(longestTick, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              wall - (test::ThreadWaitedForCore() - waitedBefore)));
                return condition();
            },
            limit, std::chrono::milliseconds(1));
    }

    std::set<std::pair<int, int>> Columns(const World& world) const {
        std::set<std::pair<int, int>> columns;
        for (const Chunk* chunk : world.GetAllChunks())
            columns.insert({chunk->Origin().x, chunk->Origin().z});
        return columns;
    }
    static std::set<std::pair<int, int>> Window(Vector2i centre, int size) {
        std::set<std::pair<int, int>> columns;
        const int s = 16 * ((size - 1) / 2);
        for (int x = centre.x - s; x <= centre.x + s; x += 16)
            for (int z = centre.z - s; z <= centre.z + s; z += 16) columns.insert({x, z});
        return columns;
    }
    bool ClientHolds(const std::set<std::pair<int, int>>& window) {
        return Columns(clientWorld) == window && clientStreamer.PendingBuilds() == 0 &&
               clientStreamer.PendingRemovals() == 0;
    }

    static constexpr const char* kUserId = "424242";
    ThreadProcessor& threads = ThreadProcessor::Instance();
    test::TempFolder hostFolder{"vm-chunk-host"};
    test::TempFolder clientFolder{"vm-chunk-client"};
    std::unique_ptr<gen::WorldGeneration> generation = gen::testing::MakeWorld(20261230);
    SaveManager saves{hostFolder.Path()};
    World hostWorld{threads};
    GeneratorServer hostStreamer{hostWorld, threads};
    World clientWorld{threads};
    ChunkSerializer received{std::filesystem::path()};
    GeneratorClientRemote clientStreamer{clientWorld, threads};
    std::shared_ptr<WalkingPlayer> walker = std::make_shared<WalkingPlayer>();
    std::unique_ptr<ChunkSide> host;
    std::unique_ptr<ChunkSide> client;
    std::int64_t tick = 0;
    // Frames and ticks of both sides, on this thread: the longest as the wall clock saw it, and the
    // longest but for the time the thread waited for a core.
    std::chrono::steady_clock::duration longestWallTick{};
    std::chrono::steady_clock::duration longestTick{};
};

TEST_F(ChunkTransferLoopback, TheClientHoldsTheHostsWindowAsStoredAndKeepsNoFileOfItsOwn) {
    const auto window = Window({0, 0}, 5);
    ASSERT_TRUE(Run([&] { return ClientHolds(window); })) << Columns(clientWorld).size() << " columns";
    ChunkPlayer* local = client->Player(kUserId, true);
    ASSERT_EQ(local->received.size(), 25u);
    for (const auto& [x, z] : window) {
        const Chunk2i pos(x, z, DimensionType::Upper);
        const auto stored = saves.Chunks().StoredBytes(pos);
        ASSERT_TRUE(stored) << x << "," << z;
        EXPECT_EQ(local->received.at({x, z}), *stored) << x << "," << z;
        // And what the client built from them is the host's column, cell for cell.
        const Chunk* mine = clientWorld.GetChunk(x, z);
        const Chunk* theirs = hostWorld.GetChunk(x, z);
        ASSERT_TRUE(mine && theirs);
        EXPECT_TRUE(mine->IsBiomeInited());
        int differing = 0;
        for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i)
            differing += mine->GetCellWord(i) != theirs->GetCellWord(i);
        EXPECT_EQ(differing, 0) << x << "," << z;
    }
    EXPECT_TRUE(std::filesystem::is_empty(clientFolder.Path()));

    // A step east: the client is told to drop the line left behind and gets the new one.
    walker->column = {16, 0};
    const auto moved = Window({16, 0}, 5);
    ASSERT_TRUE(Run([&] { return ClientHolds(moved) && Columns(hostWorld) == moved; }));
    EXPECT_EQ(local->drops, 5);
    EXPECT_TRUE(std::filesystem::is_empty(clientFolder.Path()));
}

// A village's fence line runs over column borders. The column populated second gives the post of the
// first its arm across the border, after the first has gone to the player: the player still ends with
// the host's cells, and the host's file with them too.
TEST_F(ChunkTransferLoopback, AFencePostThatGainsItsArmFromTheNextColumnReachesThePlayerWithIt) {
    // The chunks of the map's first village, by the tiles at their corners.
    const gen::SphericalGenerator& map = generation->Noise().SphericalGenerator();
    int minX = INT_MAX, minZ = INT_MAX, maxX = INT_MIN, maxZ = INT_MIN;
    for (int x = 0; x < 256; x += 2)
        for (int y = 0; y < 256; y += 2)
            if (map.GetTile(x, y).VillageId == 0) {
                minX = std::min(minX, x * 8), maxX = std::max(maxX, x * 8);
                minZ = std::min(minZ, y * 8), maxZ = std::max(maxZ, y * 8);
            }
    ASSERT_NE(minX, INT_MAX) << "no village on this seed's map";
    walker->column = {(minX + maxX) / 32 * 16, (minZ + maxZ) / 32 * 16};
    const auto window = Window(walker->column, 5);

    auto sameAsHost = [&] {
        for (const auto& [x, z] : window) {
            const Chunk* mine = clientWorld.GetChunk(x, z);
            const Chunk* theirs = hostWorld.GetChunk(x, z);
            if (!mine || !theirs) return false;
            for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i)
                if (mine->GetCellWord(i) != theirs->GetCellWord(i)) return false;
        }
        return true;
    };
    ASSERT_TRUE(Run([&] { return ClientHolds(window); })) << Columns(clientWorld).size() << " columns";
    // A column sent again may still be on its way, or being read on a worker, where the column it
    // replaces is out of the world meanwhile: the two sides are compared once no worker has a task
    // left, which only this thread's frames can give them. Where they still part, the first cell that
    // differs.
    auto settled = [&] {
        return threads.AllThreadsIsClear() && ClientHolds(window) && sameAsHost() &&
               threads.AllThreadsIsClear();
    };
    if (!Run(settled, std::chrono::seconds(30))) {
        for (const auto& [x, z] : window) {
            const Chunk* mine = clientWorld.GetChunk(x, z);
            const Chunk* theirs = hostWorld.GetChunk(x, z);
            ASSERT_TRUE(mine && theirs) << x << "," << z;
            for (int i = 0; i < Chunk::BLOCKS_COUNT; ++i)
                ASSERT_EQ(mine->GetCellWord(i), theirs->GetCellWord(i)) << x << "," << z << " cell " << i;
        }
        FAIL() << "the client's columns did not settle";
    }

    // The window holds such a joint: a post on a column's edge with its arm over the border. The sides
    // in the order west, east, south, north, with the bit of the arm and the column beyond.
    static constexpr struct {
        int bit, dx, dz;
    } kSides[] = {{1, -16, 0}, {4, 16, 0}, {8, 0, -16}, {2, 0, 16}};
    int joints = 0;
    for (const auto& [cx, cz] : window) {
        const Chunk& chunk = *clientWorld.GetChunk(cx, cz);
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (int y = 0; y < Chunk::SIZE_Y; ++y) {
                    const BlockData cell = chunk.GetBlockUnsafe(Chunk::Index(x, y, z));
                    if (cell.GetItemId() != ItemId::Oak_Fence) continue;
                    const bool edge[] = {x == 0, x == 15, z == 0, z == 15};
                    for (int side = 0; side < 4; ++side)
                        joints += edge[side] && (cell.AdditionalData() & kSides[side].bit) &&
                                  window.contains({cx + kSides[side].dx, cz + kSides[side].dz});
                }
    }
    EXPECT_GT(joints, 0);

    ChunkPlayer* local = client->Player(kUserId, true);
    for (const auto& [x, z] : window) {
        const auto stored = saves.Chunks().StoredBytes(Chunk2i(x, z, DimensionType::Upper));
        ASSERT_TRUE(stored) << x << "," << z;
        EXPECT_EQ(local->received.at({x, z}), *stored) << x << "," << z;
    }
}

TEST_F(ChunkTransferLoopback, AColumnGoesOutOnceStoredThoughTheHostsWorkerIsHeldUpBehindIt) {
    walker->worldSize = 3;
    ASSERT_TRUE(Run([&] { return ClientHolds(Window({0, 0}, 3)); }));
    ChunkPlayer* local = client->Player(kUserId, true);
    ASSERT_NE(local, nullptr);
    Chunk* column = hostWorld.GetChunk(0, 0);
    ASSERT_NE(column, nullptr);
    const int before = local->records;

    // A busy host: the task that stores and sends a column is followed on the worker by others that take
    // seconds each, as the populations of a joining player's window do. They are held until the column
    // has reached the player, or until the wait gives up.
    std::atomic<bool> release{false};
    std::atomic<int> started{0};
    threads.AddTask(
        [&] {
            column->MarkAsChanged(true);
            hostWorld.StoreAndSend(*column, {});
        },
        Priority::High);
    for (int i = 0; i < 3; ++i)
        threads.AddTask(
            [&] {
                ++started;
                test::WaitFor([&] { return release.load(); }, std::chrono::seconds(60));
            },
            Priority::High);
    const bool arrived = Run([&] { return local->records > before; }, std::chrono::seconds(20));
    const int startedWhenArrived = started.load();
    release = true;
    EXPECT_TRUE(arrived) << "the column waited for the work queued behind it";
    EXPECT_LE(startedWhenArrived, 1);
    ASSERT_TRUE(Run([&] { return started.load() == 3 && threads.AllThreadsIsClear(); }));
}

TEST_F(ChunkTransferLoopback, AJoinAtTheWidestViewStallsNeitherSide) {
    walker->worldSize = 9;
    const auto window = Window({0, 0}, 9);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Run([&] { return ClientHolds(window); }, std::chrono::seconds(300)))
        << Columns(clientWorld).size() << " columns";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double longest = std::chrono::duration<double, std::milli>(longestTick).count();
    const double longestWall = std::chrono::duration<double, std::milli>(longestWallTick).count();
    RecordProperty("JoinSeconds", std::to_string(seconds));
    RecordProperty("LongestTickMs", std::to_string(longest));
    std::printf("81 columns in %.2f s; longest tick of both sides %.1f ms, %.1f ms on the wall clock\n",
                seconds, longest, longestWall);
    // Generation, storing, sending and building all run on the workers: a tick of both sides together
    // stays far below a second, where a stall (work done on this thread, or a wait for a worker's lock)
    // would take many. The time it waited for a core on a busy machine is not the tick's.
    EXPECT_LT(longest, 1000.0);
}

}  // namespace
}  // namespace ChunkTransferLoopbackCases
}  // namespace vm
