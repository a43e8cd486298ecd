// The game killed at any moment keeps its world: run again and again by tests/kill/sigkill.sh, which
// kills this process with SIGKILL at random moments. Each run first checks, on the world the runs
// before it left, that the world loads and that every edit older than two save periods is there,
// then edits and saves until it is killed. A role of the tests' role program, in VELLMARK_KILL_DATA.

#include "play/PlayDriver.h"

#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "persistence/SaveManager.h"
#include "players/PlayerClient.h"
#include "roles/Role.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

namespace play {
namespace {

using namespace vm;
namespace fs = std::filesystem;

/// Edits older than this many ticks at the moment of a kill must have reached the disk.
constexpr std::int64_t kAllowedLoss = 2 * SaveManager::kSavePeriodTicks;
constexpr int kFramesPerEdit = 15;
constexpr int kEditRows = 28;  // y 100 to 127: high air, clear of the land

struct Edit {
    std::int64_t tick;
    Vector3i at;
    int kind;
};

/// What the runs so far did: per run, its edits and the last tick it reached.
struct Journal {
    struct Run {
        std::vector<Edit> edits;
        std::int64_t lastTick = -1;
    };
    std::vector<Run> runs;
    long long editCount = 0;

    static Journal Read(const fs::path& path) {
        Journal j;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "I") j.runs.emplace_back();
            if (j.runs.empty()) continue;
            if (kind == "T") words >> j.runs.back().lastTick;
            if (kind == "E") {
                Edit e{};
                words >> e.tick >> e.at.x >> e.at.y >> e.at.z >> e.kind;
                // A line cut by the kill is not an edit that was made.
                if (words) {
                    j.runs.back().edits.push_back(e);
                    ++j.editCount;
                }
            }
        }
        return j;
    }
};

/// Appends lines with one write each, so a kill leaves whole lines and at most one cut last line.
class JournalWriter {
  public:
    explicit JournalWriter(const fs::path& path)
        : _fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}
    ~JournalWriter() { ::close(_fd); }
    void Line(const std::string& text) {
        const std::string line = text + "\n";
        (void)!::write(_fd, line.data(), line.size());
    }

  private:
    int _fd;
};

std::int64_t LiveTick() {
    IServiceLocator* services = ServiceLocator::Instance();
    StageEvents* stage = services ? services->StageEvents() : nullptr;
    return stage ? stage->Time() : -1;
}

Vector2i OriginOf(const Vector3i& at) {
    return Vector2i(at.x & ~15, at.z & ~15);
}

constexpr ItemId kKinds[] = {ItemId::Stone, ItemId::Glass, ItemId::Bedrock, ItemId::Dirt,
                             ItemId::Cobblestone};

VELLMARK_ROLE(SaveUnderKill) {
    const char* folder = std::getenv("VELLMARK_KILL_DATA");
    ASSERT_NE(folder, nullptr) << "run by tests/kill/sigkill.sh";
    const fs::path data(folder);
    const Journal journal = Journal::Read(data / "journal");
    JournalWriter out(data / "journal");

    PlayDriver driver(data);
    driver.App().EnterWorld();
    ASSERT_TRUE(driver.WaitUntil([] { return LiveWorld() != nullptr && LiveTick() >= 0; }));
    // The world loads: its header was read and it is kept.
    ASSERT_NE(ServiceLocator::Instance()->SaveManager(), nullptr) << "the world did not load";
    const fs::path world = ServiceLocator::Instance()->SaveManager()->WorldFolder();

    // Every edit of the runs before that was older than two save periods when its run was killed. A
    // cell edited again later may hold any of its later values instead, saved or not.
    struct Cell {
        std::optional<Edit> owed;
        std::vector<int> laterKinds;
    };
    std::map<std::tuple<int, int, int>, Cell> cells;
    for (const Journal::Run& run : journal.runs) {
        for (const Edit& e : run.edits) {
            Cell& cell = cells[{e.at.x, e.at.y, e.at.z}];
            if (e.tick <= run.lastTick - kAllowedLoss) {
                cell.owed = e;
                cell.laterKinds.clear();
            } else if (cell.owed) {
                cell.laterKinds.push_back(e.kind);
            }
        }
    }
    std::map<std::pair<int, int>, std::vector<const Cell*>> byColumn;
    for (const auto& [at, cell] : cells) {
        if (cell.owed) byColumn[{OriginOf(cell.owed->at).x, OriginOf(cell.owed->at).z}].push_back(&cell);
    }
    long long checked = 0;
    for (const auto& [origin, column] : byColumn) {
        const Vector2i o(origin.first, origin.second);
        const bool loaded = driver.WaitUntil(
            [&] {
                World* w = LiveWorld();
                Chunk* c = w ? w->GetChunk(o) : nullptr;
                return c != nullptr && !c->IsCached() && c->IsBiomeInited();
            },
            std::chrono::seconds(90));
        ASSERT_TRUE(loaded) << "column " << o.x << "," << o.z << " never loaded";
        Chunk* chunk = LiveWorld()->GetChunk(o);
        for (const Cell* cell : column) {
            const Edit& e = *cell->owed;
            const Vector3i local(e.at.x - o.x, e.at.y, e.at.z - o.z);
            const int got = static_cast<int>(chunk->GetBlock(local).GetItemId());
            const bool kept = got == e.kind || std::find(cell->laterKinds.begin(), cell->laterKinds.end(),
                                                         got) != cell->laterKinds.end();
            if (!kept) {
                out.Line("V FAIL " + std::to_string(e.at.x) + " " + std::to_string(e.at.y) + " " +
                         std::to_string(e.at.z) + " wanted " + std::to_string(e.kind) + " got " +
                         std::to_string(got));
            }
            EXPECT_TRUE(kept) << "edit at " << e.at.x << "," << e.at.y << "," << e.at.z << " of tick "
                              << e.tick << ": wanted " << e.kind << ", got " << got;
            ++checked;
        }
    }
    int damaged = 0;
    for (const auto& entry : fs::directory_iterator(world))
        damaged += entry.path().string().find(".damaged") != std::string::npos;
    EXPECT_EQ(damaged, 0) << "files were found damaged";
    out.Line("V " + std::string(::testing::Test::HasFailure() ? "FAIL" : "ok") + " " +
             std::to_string(checked) + " edits of " + std::to_string(journal.runs.size()) + " runs");
    if (std::getenv("VELLMARK_KILL_VERIFY_ONLY") != nullptr) return;

    // Edit until killed, in real time or VELLMARK_KILL_SPEED times faster: a faster game leaves the
    // workers less wall time per save period, so a pass at speed 2 is the stricter test.
    out.Line("I " + std::to_string(journal.runs.size()));
    long long count = journal.editCount;
    const char* speedText = std::getenv("VELLMARK_KILL_SPEED");
    const double speed = speedText ? std::max(1.0, std::atof(speedText)) : 1.0;
    const auto frame = std::chrono::microseconds(static_cast<long long>(33333 / speed));
    auto next = std::chrono::steady_clock::now();
    for (long long f = 0;; ++f) {
        driver.Step();
        next += frame;
        std::this_thread::sleep_until(next);
        if (f % kFramesPerEdit != 0) continue;
        const std::int64_t tick = LiveTick();
        out.Line("T " + std::to_string(tick));
        if (tick < 0) break;  // the world was left (a stop request other than the kill)
        auto* player = driver.Stage().FindByType<PlayerClient>();
        World* w = LiveWorld();
        if (player == nullptr || w == nullptr) continue;
        const Vector2i o = OriginOf(player->CurrentPosWorld());
        Chunk* chunk = w->GetChunk(o);
        if (chunk == nullptr || !chunk->IsBiomeInited()) continue;
        const int c = static_cast<int>(count % (16 * 16 * kEditRows));
        const Vector3i local(c & 15, 100 + c / 256, (c >> 4) & 15);
        const ItemId kind = kKinds[count % std::size(kKinds)];
        chunk->SetBlock(local, BlockData(kind, 0), true);
        out.Line("E " + std::to_string(tick) + " " + std::to_string(o.x + local.x) + " " +
                 std::to_string(local.y) + " " + std::to_string(o.z + local.z) + " " +
                 std::to_string(static_cast<int>(kind)));
        ++count;
    }
}

}  // namespace
}  // namespace play
