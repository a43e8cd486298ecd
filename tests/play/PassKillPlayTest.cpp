// The game killed inside a save pass leaves a header that agrees with its land: run again and again by
// tests/kill/passkill.sh, once for each kill. The first run makes the world: a pillar of bricks under
// the player's feet, sunk into the ground. Every later run first checks the world the kill before it
// left, as the files lie on disk: the stored player stands in open cells, and holds no more bricks than
// the land shows dug out of the pillar; no cut-short file is left once the world is open. It then digs
// the brick under the player's feet, takes the brick into the backpack, drops into the hole, and kills
// itself with SIGKILL at one of the file steps of the next save pass (VELLMARK_PASSKILL_STEP), counted
// from the pass's first temporary file of a column, or with VELLMARK_PASSKILL_FROM=header from the first
// file of its header (five steps for each file: the two header files and their checks).
// A role of the tests' role program, in VELLMARK_PASSKILL_DATA.

#include "play/PlayDriver.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/io/FileWrite.h"
#include "core/services/ServiceLocator.h"
#include "persistence/SaveManager.h"
#include "persistence/StorageSwitches.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldSerializer.h"
#include "players/PlayerClient.h"
#include "roles/Role.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include <unistd.h>

namespace play {
namespace {

using namespace vm;
namespace fs = std::filesystem;

constexpr int kPillarDepth = 40;

/// Where the pillar stands: the cell the player stood in when it was built; its bricks go down from
/// the cell under that one.
struct Pillar {
    Vector3i top;
    bool known = false;
};

Pillar ReadPillar(const fs::path& file) {
    Pillar p;
    std::ifstream in(file);
    p.known = static_cast<bool>(in >> p.top.x >> p.top.y >> p.top.z);
    return p;
}

int Bricks(const PlayerData& record) {
    int count = 0;
    for (const ItemData& item : record.InventoryItems)
        if (item.ItemId == ItemId::Bricks) count += item.StackCount;
    return count;
}

int CutShortWrites(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        count += name.starts_with(".vmwrite.") || name.find(".damaged") != std::string::npos;
    }
    return count;
}

bool SolidIn(World& world, const Vector3i& cell) {
    return world.GetBlock(cell).GetBlock().IsCollider();
}

/// Where a kill's step count starts: the pass's first temporary file of a column, or the first file
/// of its header.
enum class KillFrom { Columns, Header };

/// Once armed, kills this process at a given file step of the game's writes (on any thread), counted
/// from the next save pass's first temporary file of a column, or from the first file of its header.
class PassKill {
  public:
    PassKill() {
        SetFileWriteFault([this](FileWriteStep at, const fs::path& path) {
            std::lock_guard lock(_lock);
            if (!_armed) return false;
            const std::string name = path.filename().string();
            if (!_inPass) {
                _inPass = at == FileWriteStep::Create &&
                          (name.starts_with("c.") || name.starts_with("cn.") || name.starts_with("r."));
                if (!_inPass) return false;
            }
            if (_headerSeen < 0 && name.starts_with("level")) _headerSeen = 0;
            // The count goes on past the pass's end, into whatever is written next.
            const int count = _from == KillFrom::Columns ? _seen : _headerSeen;
            if (count == _killAt) ::kill(::getpid(), SIGKILL);
            ++_seen;
            if (_headerSeen >= 0) ++_headerSeen;
            return false;
        });
    }
    ~PassKill() { SetFileWriteFault(nullptr); }
    void Arm(KillFrom from, int step) {
        std::lock_guard lock(_lock);
        _from = from;
        _killAt = step;
        _armed = true;
    }

  private:
    std::mutex _lock;
    bool _armed = false;
    bool _inPass = false;
    KillFrom _from = KillFrom::Columns;
    int _seen = 0;
    int _headerSeen = -1;  // none of the header's files yet
    int _killAt = 0;
};

VELLMARK_ROLE(SaveUnderPassKill) {
    const char* folderText = std::getenv("VELLMARK_PASSKILL_DATA");
    ASSERT_NE(folderText, nullptr) << "run by tests/kill/passkill.sh";
    const fs::path data(folderText);
    const char* storageText = std::getenv("VELLMARK_PASSKILL_STORAGE");
    const int storageIndex = storageText ? std::atoi(storageText) : 0;
    ASSERT_GE(storageIndex, 0);
    ASSERT_LT(storageIndex, static_cast<int>(std::size(vm::test::kStorages)));
    vm::test::StorageSwitches storage(vm::test::kStorages[storageIndex]);
    const char* stepText = std::getenv("VELLMARK_PASSKILL_STEP");
    const int step = stepText ? std::atoi(stepText) : 0;
    const char* fromText = std::getenv("VELLMARK_PASSKILL_FROM");
    const bool fromHeader = fromText != nullptr && std::string(fromText) == "header";

    PlayDriver driver(data);
    const fs::path pillarFile = data / "pillar";
    const Pillar pillar = ReadPillar(pillarFile);
    if (!pillar.known) {
        // The world and its pillar, saved whole by leaving.
        PlayerClient* player = driver.EnterWorld();
        ASSERT_NE(player, nullptr);
        const Vector3i top = player->CurrentPosWorld();
        for (int k = 1; k <= kPillarDepth; ++k) Place(top - Vector3i(0, k, 0), BlockData(ItemId::Bricks, 0));
        ASSERT_TRUE(driver.LeaveWorld(std::chrono::seconds(600)));
        std::ofstream(pillarFile) << top.x << " " << top.y << " " << top.z << "\n";
        return;
    }

    // What the kill left, as it lies on disk.
    const fs::path world = data / "saves" / "World";
    const int cutShort = CutShortWrites(world);
    GameData stored;
    WorldSerializer headers;
    ASSERT_EQ(headers.Deserialize(world, "World", stored).status, HeaderRead::Status::Read);
    ASSERT_EQ(stored._playersData.size(), 1u);

    driver.App().EnterWorld();
    ASSERT_TRUE(driver.WaitUntil([&] {
        World* w = LiveWorld();
        Chunk* c = w ? w->GetChunk(pillar.top.x, pillar.top.z) : nullptr;
        return c != nullptr && !c->IsCached() && c->IsBiomeInited();
    }));
    World& land = *LiveWorld();
    // The stored record read as the game reads it, now that the game's item tables are in.
    const PlayerData record = PlayerSerializer::Deserialize(stored._playersData[0], false, "");
    const int held = Bricks(record);
    int dug = 0;
    while (dug < kPillarDepth && !SolidIn(land, pillar.top - Vector3i(0, dug + 1, 0))) ++dug;
    for (int k = dug + 1; k <= kPillarDepth; ++k)
        ASSERT_EQ(land.GetBlock(pillar.top - Vector3i(0, k, 0)).GetItemId(), ItemId::Bricks) << k;
    const Vector3i feet = record.SpawnPosition;
    EXPECT_FALSE(SolidIn(land, feet)) << "the stored player's feet are in a solid cell at " << feet.x << " "
                                      << feet.y << " " << feet.z << " (" << dug << " dug)";
    EXPECT_FALSE(SolidIn(land, feet + Vector3i(0, 1, 0))) << "the stored player's head is in a solid cell";
    EXPECT_LE(held, dug) << "the stored backpack holds bricks the land does not show dug";
    EXPECT_EQ(CutShortWrites(world), 0) << "files of writes cut short are left in the world";
    std::printf("passkill: header at %d %d %d with %d bricks, %d dug, %d cut-short files on opening\n",
                feet.x, feet.y, feet.z, held, dug, cutShort);
    std::fflush(stdout);  // the kill leaves no buffer unwritten
    if (std::getenv("VELLMARK_PASSKILL_VERIFY_ONLY") != nullptr || ::testing::Test::HasFailure()) return;
    ASSERT_LT(dug, kPillarDepth) << "the pillar is dug out";

    // One more dig, then a kill inside the pass that saves it.
    PassKill kill;
    PlayerClient* player = driver.WaitForPlayer();
    ASSERT_NE(player, nullptr);
    const Vector3i at = player->CurrentPosWorld();
    ASSERT_EQ(land.GetBlock(at - Vector3i(0, 1, 0)).GetItemId(), ItemId::Bricks)
        << "the player stands at " << at.x << " " << at.y << " " << at.z;
    Place(at - Vector3i(0, 1, 0), BlockDatas::AirBlock);
    driver.Give(ItemId::Bricks, 1);
    ASSERT_TRUE(driver.StepUntil(
        [&] { return player->CurrentPosWorld().y == at.y - 1 && player->Movement().IsGrounded(); }, 300));
    // The pass carries every column of the window, as a pass does when the player roams: its header is
    // asked for when the columns are, and a long pass gives a header written beside it time to land.
    int marked = 0;
    for (Chunk* chunk : land.GetAllChunks()) {
        if (chunk->IsCached() || !chunk->IsBiomeInited()) continue;
        chunk->MarkAsChanged(true);
        ++marked;
    }
    std::printf("passkill: %d columns go into the next pass, killed at step %d from its %s\n", marked, step,
                fromHeader ? "header" : "first column");
    std::fflush(stdout);
    kill.Arm(fromHeader ? KillFrom::Header : KillFrom::Columns, step);
    // A pass comes every save period; two periods at most, flat out.
    driver.StepUntil([] { return false; }, 4 * static_cast<int>(SaveManager::kSavePeriodTicks));
    FAIL() << "no save pass came to be killed in";
}

}  // namespace
}  // namespace play
