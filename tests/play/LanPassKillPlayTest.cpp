// A host killed inside a save pass leaves a header that agrees with its land. The host is the program as
// `vellmark --lan-host` starts it, a process of its own in one storage setting; this game is a player
// joined to it, which digs the cell under its feet, takes what it yields and drops into the hole. A
// watch on the host's world folder kills the host with SIGKILL a random number of file steps (a file
// made, closed or put in place) after the pass's first temporary file, or after the first header file
// put in place. Each time, before the host comes back, the stored header is read as it lies on disk;
// once the host has the world open again and the player stands in it, the stored player's feet and head
// are in open cells, its backpack holds no more than the land shows dug, and no file of a write the kill
// cut short is left.

#include "play/LanGames.h"

#include "blocks/Block.h"
#include "engine/platform/SettingsStore.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/drops/DropManager.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "persistence/StorageSwitches.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldSerializer.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerRemote.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <vector>

#include <atomic>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace play {
namespace {

using namespace vm;
namespace fs = std::filesystem;

/// Kills per storage setting: each one a host start, a join and a pass.
constexpr int kKills = 3;
constexpr std::string_view kTemporaryPrefix = ".vmwrite.";

/// The one world folder on the host's disk.
fs::path HostWorld(const fs::path& hostData) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(hostData / "saves", ignored))
        if (entry.is_directory() && fs::exists(entry.path() / WorldSerializer::PRIMARY)) return entry.path();
    return {};
}

/// The host's command line for a storage setting.
std::vector<std::string> StorageArguments(const test::Storage& storage) {
    auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
    std::vector<std::string> arguments = {"--native-store", onOff(storage.native)};
    if (storage.gzip) arguments.insert(arguments.end(), {"--gzip-chunks", onOff(*storage.gzip)});
    if (storage.regions) arguments.insert(arguments.end(), {"--chunk-regions", onOff(*storage.regions)});
    return arguments;
}

/// Files a write of the process `pid` left cut short, and columns set aside as damaged.
int CutShortWrites(const fs::path& folder, int pid) {
    const std::string killed = std::string(kTemporaryPrefix) + std::to_string(pid) + ".";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        count += name.starts_with(killed) || name.find(".damaged") != std::string::npos;
    }
    return count;
}

/// Where a kill's step count starts: the pass's first temporary file, or its first header file in place.
enum class KillFrom { FirstTemporary, FirstHeader };

/// Watches a host's world folder from its making on and kills the host at a file step: a file made,
/// written and closed, or renamed into the folder, counted from the first temporary file made (or the
/// first header file put in place). The count goes on past a pass's end, into the next.
class HostPassKill {
  public:
    HostPassKill(int pid, const fs::path& folder, KillFrom from, int step)
        : _fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (_fd >= 0) ::inotify_add_watch(_fd, folder.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO);
        _watch = std::thread([this, pid, from, step] { Watch(pid, from, step); });
    }
    ~HostPassKill() {
        _stop.store(true);
        _watch.join();
        if (_fd >= 0) ::close(_fd);
    }
    HostPassKill(const HostPassKill&) = delete;
    HostPassKill& operator=(const HostPassKill&) = delete;
    bool Watching() const { return _fd >= 0; }
    bool Killed() const { return _killed.load(); }

  private:
    void Watch(int pid, KillFrom from, int step) {
        int seen = -1;  // steps since the count began; none before it
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        while (!_stop.load() && _fd >= 0) {
            pollfd ready{_fd, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            const ssize_t length = ::read(_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const std::string name = event->len > 0 ? event->name : "";
                if (seen < 0) {
                    const bool begins = from == KillFrom::FirstTemporary
                                            ? (event->mask & IN_CREATE) && name.starts_with(kTemporaryPrefix)
                                            : (event->mask & IN_MOVED_TO) && name.starts_with("level");
                    if (!begins) continue;
                }
                if (++seen == step) {
                    ::kill(pid, SIGKILL);
                    _killed.store(true);
                    return;
                }
            }
        }
    }

    int _fd;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _killed{false};
    std::thread _watch;
};

/// The stored header as the kill left it on disk.
struct Stored {
    GameData game;
    HeaderRead::Status status = HeaderRead::Status::Missing;
};

Stored ReadStored(const fs::path& world) {
    Stored stored;
    WorldSerializer headers;
    stored.status = headers.Deserialize(world, world.filename().string(), stored.game).status;
    return stored;
}

bool SolidIn(World& land, const Vector3i& cell) {
    return land.GetBlock(cell).GetBlock().IsCollider();
}

int Units(const PlayerData& record) {
    int units = 0;
    for (const ItemData& item : record.InventoryItems)
        if (item.ItemId != ItemId::Void) units += item.StackCount;
    return units;
}

int Units(const PlayerRemote& own) {
    int units = 0;
    for (const ItemPtr& stack : own.Backpack().GetItems()) units += stack->StackCount();
    return units;
}

class LanPassKillPlayTest : public ::testing::TestWithParam<int> {
  protected:
    void TearDown() override { NetworkServiceLocator::ResetForTest(); }

    /// A host on new ports over the case's data folder, in the case's storage setting.
    std::unique_ptr<ChildGame> StartHost() {
        ports.emplace();
        return StartLanHost(*ports, hostData.Path(), StorageArguments(test::kStorages[GetParam()]));
    }

    /// Digs the cell under the own player's feet, waits until the host has handed it what the cell
    /// yields and it stands at the bottom of the hole, then has the host killed inside a save pass.
    void DigAndKill(PlayDriver& driver, ChildGame& host, int round) {
        PlayerRemote& own = *OwnPlayer();
        const Vector3i feet = own.CurrentPosWorld();
        const int held = Units(own);
        // In the middle of its cell, so that no edge of the cells around holds it up once the one under
        // it is gone.
        own.Teleport(glm::vec3(static_cast<float>(feet.x), own.Position().y, static_cast<float>(feet.z)));
        StepInRealTime(driver, 10);
        own.SetLook(own.Yaw(), -90);
        Vector3i dug;
        BlockData dugBlock;
        auto watch = own.Builder().Dug.Subscribe([&](const Vector3i& cell, const BlockData& block) {
            dug = cell;
            dugBlock = block;
        });
        // A plant the player stands in is what a look straight down meets first: it goes first, and
        // counts among the digs, as what it yields may reach the backpack.
        const ItemId standsIn = LiveWorld()->GetBlock(feet).GetItemId();
        if (standsIn != ItemId::Air) {
            ASSERT_TRUE(DigAimedInRealTime(driver))
                << "the plant at " << feet.x << " " << feet.y << " " << feet.z;
            ASSERT_TRUE(WaitInRealTime(
                driver, [&] { return LiveWorld()->GetBlock(feet).GetItemId() == ItemId::Air; },
                std::chrono::seconds(30)));
            digs.push_back(feet);
        }
        ASSERT_TRUE(DigAimedInRealTime(driver))
            << "at " << feet.x << " " << feet.y << " " << feet.z << ", on "
            << ToString(LiveWorld()->GetBlock(feet - Vector3i(0, 1, 0)).GetItemId());
        ASSERT_EQ(dug, feet - Vector3i(0, 1, 0))
            << "dug " << dug.x << " " << dug.y << " " << dug.z << " from " << feet.x << " " << feet.y << " "
            << feet.z << ", standing in " << ToString(standsIn);
        digs.push_back(dug);
        // Deep enough, the cell is stone, which yields nothing to a bare hand: then the host's word is the
        // cell staying open under the player, who falls into it.
        const bool yields = DropManagerBase::MayDrop(dugBlock, &own);
        ASSERT_TRUE(WaitInRealTime(
            driver,
            [&] {
                return (Units(own) > held || !yields) && !SolidIn(*LiveWorld(), dug) &&
                       own.CurrentPosWorld().y < feet.y && own.Movement().IsGrounded();
            },
            std::chrono::seconds(60)))
            << "holds " << Units(own) << " (" << held << " before), stands at " << own.CurrentPosWorld().y
            << " from " << feet.y << ", dug " << ToString(dugBlock.GetItemId())
            << (yields ? "" : " (no yield)") << "; " << host.Output();

        std::random_device seed;
        std::mt19937 random(seed());
        const KillFrom from = round % 2 == 0 ? KillFrom::FirstTemporary : KillFrom::FirstHeader;
        const int step =
            std::uniform_int_distribution<int>(0, from == KillFrom::FirstTemporary ? 14 : 11)(random);
        std::printf("hostkill: %s, round %d: holds %d at %d %d %d, killed at step %d from the %s\n",
                    test::kStorages[GetParam()].name, round, Units(own), feet.x, feet.y - 1, feet.z, step,
                    from == KillFrom::FirstTemporary ? "first temporary file" : "first header file");
        killedPid = host.Pid();
        HostPassKill kill(killedPid, world, from, step);
        ASSERT_TRUE(kill.Watching());
        // A pass comes every save period: the kill comes within two, and with it the host's end.
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return host.Wait(std::chrono::seconds(0)).has_value(); }, std::chrono::seconds(90)))
            << "no save pass came to be killed in: " << host.Output();
        EXPECT_TRUE(kill.Killed());
        EXPECT_EQ(host.Wait(), 128 + SIGKILL) << host.Output();
        ASSERT_TRUE(BackToTheMenuAfterTheHostWent(driver));
    }

    /// What the kill left: the stored record of the player against the land the host serves again.
    void Check(PlayDriver& driver, const Stored& stored) {
        ASSERT_EQ(stored.status, HeaderRead::Status::Read);
        // Read as the game reads it, now that the game's item tables are in.
        const std::optional<PlayerData> record = PlayerSerializer::GetPlayerData(stored.game, id, true);
        ASSERT_TRUE(record) << "the host keeps no record of the player";
        const Vector3i feet = record->SpawnPosition;
        // The columns of the dig and of the stored player, as the host sends them.
        ASSERT_TRUE(WaitInRealTime(
            driver,
            [&] {
                std::vector<Vector3i> cells = digs;
                cells.push_back(feet);
                for (const Vector3i& cell : cells) {
                    const Chunk* column = LiveWorld()->GetChunk(cell.x, cell.z);
                    if (column == nullptr || column->IsCached() || !column->IsBiomeInited()) return false;
                }
                return true;
            },
            std::chrono::seconds(60)))
            << "the player stored at " << feet.x << " " << feet.y << " " << feet.z;
        World& land = *LiveWorld();
        // Each round digs where the player then stood: the digs the land still shows open.
        int dug = 0;
        for (const Vector3i& cell : digs) dug += SolidIn(land, cell) ? 0 : 1;
        EXPECT_FALSE(SolidIn(land, feet)) << "the stored player's feet are in a solid cell at " << feet.x
                                          << " " << feet.y << " " << feet.z << " (" << dug << " dug)";
        EXPECT_FALSE(SolidIn(land, feet + Vector3i(0, 1, 0)))
            << "the stored player's head is in a solid cell";
        EXPECT_LE(Units(*record), dug) << "the stored backpack holds blocks the land does not show dug";
        EXPECT_EQ(CutShortWrites(world, killedPid), 0) << "files of writes cut short are left in the world";
        std::printf("hostkill: header at %d %d %d holding %d, %d dug\n", feet.x, feet.y, feet.z,
                    Units(*record), dug);
    }

    KeptFolder hostData;
    KeptFolder playerData;
    std::optional<LanPorts> ports;
    std::string id;
    fs::path world;
    std::vector<Vector3i> digs;  // every cell dug, each round where the player stood
    int killedPid = 0;
};

TEST_P(LanPassKillPlayTest, AHostKilledInsideASavePassKeepsThePlayersRecordWithTheLandItStandsOn) {
    // The world, made by the player; the player walks out of the spawn's protection and digs.
    {
        std::unique_ptr<ChildGame> host = StartHost();
        ASSERT_TRUE(host);
        PlayDriver driver(playerData.Path(), PlayerOptions(*ports));
        id = NetworkServiceLocator::I().OwnPlayerId();
        ASSERT_NO_FATAL_FAILURE(NoRating(driver));
        OpenHostWorlds(driver, true);
        // A survival world, where a dug block yields itself, of a seed whose land is clear for the walk;
        // peaceful, so that no bear by the walk's end kills the player before its record is stored.
        ASSERT_NO_FATAL_FAILURE(CreateHostWorld(driver, false, true, "20240611", true)) << host->Output();
        world = HostWorld(hostData.Path());
        ASSERT_FALSE(world.empty());
        PlayerRemote& own = *OwnPlayer();
        const glm::vec3 spawn = own.Position();
        // Out along the first heading that is clear: a tree or a rise may stand in the way of another.
        bool away = false;
        for (const float heading : {90.0f, 0.0f, 180.0f, 270.0f, 45.0f, 135.0f, 225.0f, 315.0f}) {
            own.SetLook(heading, 0);
            const int walker = driver.Press(*driver.WidgetCenter("ForwardButton"));
            // On as long as the walk gets on: a slow game walks less in a second of real time, and
            // what stops a walk is a tree or a rise, which thirty frames without a step show.
            glm::vec3 last = own.Position();
            int still = 0;
            WaitInRealTime(
                driver,
                [&] {
                    away = std::hypot(own.Position().x - spawn.x, own.Position().z - spawn.z) > 9.5f;
                    still = glm::distance(own.Position(), last) < 0.01f ? still + 1 : 0;
                    last = own.Position();
                    return away || still > 30;
                },
                std::chrono::seconds(120));
            driver.Release(walker);
            if (away) break;
        }
        ASSERT_TRUE(away);
        ASSERT_TRUE(WaitWithinFrames(
            driver, [&] { return own.Movement().IsGrounded(); }, 300));
        StepInRealTime(driver, 15);
        // The host's passes have stored the player's record where it stands now, out of the spawn's
        // protection, before any dig: a kill brings back no record older than that one, and the digs of
        // the later rounds, where that record puts the player, are the player's to make.
        ASSERT_TRUE(WaitInRealTime(
            driver,
            [&] {
                const Stored stored = ReadStored(world);
                if (stored.status != HeaderRead::Status::Read) return false;
                const std::optional<PlayerData> record =
                    PlayerSerializer::GetPlayerData(stored.game, id, true);
                return record && std::hypot(record->SpawnPosition.x - spawn.x,
                                            record->SpawnPosition.z - spawn.z) > 8.5f;
            },
            std::chrono::seconds(60)))
            << host->Output();
        ASSERT_NO_FATAL_FAILURE(DigAndKill(driver, *host, 0));
    }
    for (int round = 1; round <= kKills; ++round) {
        SCOPED_TRACE("after kill " + std::to_string(round));
        NetworkServiceLocator::ResetForTest();
        const Stored stored = ReadStored(world);
        std::unique_ptr<ChildGame> host = StartHost();
        ASSERT_TRUE(host);
        PlayDriver driver(playerData.Path(), PlayerOptions(*ports));
        ASSERT_NO_FATAL_FAILURE(NoRating(driver));
        OpenHostWorlds(driver, true);
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("WorldName").has_value(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(driver.TapWidget("WorldName"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return StandsInTheWorld(driver); }, std::chrono::seconds(240)))
            << JoinState(driver) << "; " << host->Output();
        ASSERT_NO_FATAL_FAILURE(Check(driver, stored));
        if (round < kKills) {
            ASSERT_NO_FATAL_FAILURE(DigAndKill(driver, *host, round));
        } else {
            host->Terminate();
            EXPECT_EQ(host->Wait(), 0) << host->Output();
            ASSERT_TRUE(BackToTheMenuAfterTheHostWent(driver));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, LanPassKillPlayTest,
                         ::testing::Range(0, static_cast<int>(std::size(test::kStorages))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // "nbt regions, gzipped" as NbtRegionsGzipped
                             std::string name;
                             bool upper = true;
                             for (const char c : std::string(test::kStorages[info.param].name)) {
                                 if (c == ' ' || c == ',') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper
                                             ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                             : c;
                                 upper = false;
                             }
                             return name;
                         });

}  // namespace
}  // namespace play
