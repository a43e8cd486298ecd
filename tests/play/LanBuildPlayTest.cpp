#include "play/LanGames.h"

#include "core/math/Direction.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Stage.h"
#include "gameplay/building/Blueprint.h"
#include "gameplay/building/BuildManager.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "physics/bodies/ControllerBase.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "roles/Role.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/InventoryWindow.h"
#include "ui/windows/ItemViewer.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

namespace play {
namespace {

/// The variable that turns this program into a watching player's game for the case below.
constexpr const char* kWatcherVariable = "VELLMARK_LAN_WATCHER";

/// Walks forward: the pad held for some frames, then the player settles on the ground.
void Walk(PlayDriver& driver, int frames) {
    const auto pad = driver.WidgetCenter("ForwardButton");
    ASSERT_TRUE(pad);
    const int finger = driver.Press(*pad);
    int left = frames;
    WaitInRealTime(
        driver, [&] { return left-- <= 0; }, std::chrono::seconds(60));
    driver.Release(finger);
    WaitWithinFrames(
        driver, [&] { return OwnPlayer()->Movement().IsGrounded() || OwnPlayer()->IsInWater(); }, 300);
}

/// Turns toward a cell and walks until it is a few blocks away.
void Approach(PlayDriver& driver, const vm::Vector3i& cell) {
    vm::PlayerRemote& own = *OwnPlayer();
    auto away = [&] {
        const glm::vec3 to = glm::vec3(cell.x, cell.y, cell.z) - own.Position();
        return std::hypot(to.x, to.z);
    };
    if (away() < 4.0f) return;
    driver.Aim(glm::vec3(cell.x, own.HeadPosition().y, cell.z));
    const auto pad = driver.WidgetCenter("ForwardButton");
    ASSERT_TRUE(pad);
    const int finger = driver.Press(*pad);
    WaitWithinFrames(
        driver, [&] { return away() < 3.5f; }, 450);
    driver.Release(finger);
    WaitWithinFrames(
        driver, [&] { return own.Movement().IsGrounded() || own.IsInWater(); }, 300);
}

/// A point of the screen with no widget on it where a resting finger would dig `cell` (or, without one,
/// any ground cell below the feet in reach); none when no such point is found.
std::optional<glm::vec2> PointAt(PlayDriver& driver, std::optional<vm::Vector3i> cell) {
    vm::PlayerRemote& own = *OwnPlayer();
    const glm::ivec2 size = driver.Engine().GetInput().ScreenSize();
    for (int j = 1; j < 40; ++j) {
        for (int i = 8; i < 32; ++i) {
            const glm::vec2 at(size.x * i / 40.0f, size.y * j / 40.0f);
            if (!driver.Engine().GetInput().WidgetsAt(at).empty()) continue;
            const auto hit = own.Builder().GetNearestNonLiquid(own.GetCameraRay(at), own);
            if (!hit) continue;
            if (cell ? hit->Cell == *cell : hit->Cell.y < own.CurrentPosWorld().y) return at;
        }
    }
    return std::nullopt;
}

std::string Cell(const vm::Vector3i& c) {
    return std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z);
}

/// Turns to the middle of the cell's top and lets the camera follow the turn: the point of the screen
/// where a resting finger digs that cell, the middle where it shows there (a point on a block's edge
/// may show the block in front by the next frame), else any point that shows it; none when none does.
std::optional<glm::vec2> FaceCell(PlayDriver& driver, const vm::Vector3i& cell) {
    driver.Aim(glm::vec3(cell.x + 0.5f, cell.y + 0.95f, cell.z + 0.5f));
    StepInRealTime(driver, 2);
    vm::PlayerRemote& own = *OwnPlayer();
    const glm::vec2 middle = glm::vec2(driver.Engine().GetInput().ScreenSize()) * 0.5f;
    const auto hit = own.Builder().GetNearestNonLiquid(own.GetCameraRay(middle), own);
    if (hit && hit->Cell == cell && driver.Engine().GetInput().WidgetsAt(middle).empty()) return middle;
    return PointAt(driver, cell);
}

int IdAt(const vm::Vector3i& c) {
    vm::World* world = LiveWorld();
    return world ? static_cast<int>(world->GetBlock(c).GetItemId()) : -1;
}

/// A player's game that watches cells for the case below, in a process of its own: it enters the
/// world running on the host from the menu's list and says on its standard error "player id ID",
/// "stands" once it stands in the world, and "holds X Y Z ID" for each cell it is asked to watch when it
/// first sees it and whenever it changes. It follows the lines the test appends to its request file:
/// "watch X Y Z"; "walk FRAMES" (the pad held, then "walked"); "approach X Y Z" (it turns and walks
/// until the cell is a few blocks away, then "near X Y Z"); "dig X Y Z" (a finger rests where the
/// cell shows until it is dug, then "dug X Y Z"); "shot NAME X Y Z" (it looks at the cell and saves a
/// screenshot, then "took NAME"). It leaves when the game goes back to the menu.
VELLMARK_ROLE(LanBuildWatcher) {
    const char* spec = std::getenv(kWatcherVariable);
    ASSERT_NE(spec, nullptr) << "a watching player's game for the building case, started by it";
    std::istringstream words(spec);
    LanPorts ports;
    std::string folder, requests;
    words >> ports.service >> ports.command >> ports.chunk >> ports.spare >> folder >> requests;
    PlayOnHost(ports);
    {
        PlayDriver driver{std::filesystem::path(folder)};
        Answer("player id " + vm::NetworkServiceLocator::I().OwnPlayerId());
        OpenHostWorlds(driver);
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("WorldName").has_value(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(driver.TapWidget("WorldName"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return StandsInTheWorld(driver); }, std::chrono::seconds(240)));
        std::cerr << "stands" << std::endl;
        std::map<std::tuple<int, int, int>, int> watched;
        std::size_t done = 0;
        WaitInRealTime(
            driver,
            [&] {
                if (driver.Stage().SceneIndex() == 0) return true;
                // The host went: the panel's button leads back to the menu.
                if (driver.WidgetCenter("DisconnectMenuButton")) driver.TapWidget("DisconnectMenuButton");
                std::ifstream in(requests);
                std::vector<std::string> lines;
                for (std::string line; std::getline(in, line);) lines.push_back(line);
                for (; done < lines.size(); ++done) {
                    std::istringstream request(lines[done]);
                    std::string verb, name;
                    request >> verb;
                    if (verb == "shot") request >> name;
                    vm::Vector3i c;
                    if (verb == "walk") {
                        int frames = 0;
                        request >> frames;
                        Walk(driver, frames);
                        std::cerr << "walked" << std::endl;
                        continue;
                    }
                    request >> c.x >> c.y >> c.z;
                    if (verb == "watch") watched[{c.x, c.y, c.z}] = -2;
                    if (verb == "approach") {
                        Approach(driver, c);
                        std::cerr << "near " << Cell(c) << std::endl;
                    }
                    if (verb == "dig") {
                        const auto at = FaceCell(driver, c);
                        if (!at) {
                            // Air there already: the other player's dig came first.
                            std::cerr << (IdAt(c) == 0 ? "did not dig " : "cannot reach ") << Cell(c)
                                      << std::endl;
                            continue;
                        }
                        std::optional<vm::Vector3i> dug;
                        auto hook = OwnPlayer()->Builder().Dug.Subscribe(
                            [&](const vm::Vector3i& cell, const vm::BlockData&) { dug = cell; });
                        const int finger = driver.Press(*at);
                        WaitWithinFrames(
                            driver, [&] { return dug.has_value(); }, 300);
                        driver.Release(finger);
                        if (dug && *dug != c)
                            std::cerr << "dug another cell " << Cell(*dug) << " for " << Cell(c) << std::endl;
                        else
                            std::cerr << (dug ? "dug " : "did not dig ") << Cell(c) << std::endl;
                    }
                    if (verb == "shot") {
                        driver.Aim(glm::vec3(c.x, c.y, c.z));
                        StepInRealTime(driver, 20);
                        driver.Screenshot(name);
                        std::cerr << "took " << name << std::endl;
                    }
                }
                for (auto& [key, seen] : watched) {
                    const vm::Vector3i c(std::get<0>(key), std::get<1>(key), std::get<2>(key));
                    vm::World* world = LiveWorld();
                    if (world == nullptr || world->GetChunk(c.x, c.z) == nullptr) continue;
                    const int id = IdAt(c);
                    if (id == seen) continue;
                    seen = id;
                    std::cerr << "holds " << Cell(c) << " " << id << std::endl;
                }
                return false;
            },
            std::chrono::seconds(600));
    }
    vm::NetworkServiceLocator::ResetForTest();
}

/// A watching player's game (see above) with its own data folder and request file.
class Watcher {
  public:
    Watcher(const LanPorts& ports, const std::filesystem::path& folder) : _requests(folder / "requests") {
        std::filesystem::create_directories(folder);
        std::ofstream(_requests).close();
        const std::string spec = std::to_string(ports.service) + " " + std::to_string(ports.command) + " " +
                                 std::to_string(ports.chunk) + " " + std::to_string(ports.spare) + " " +
                                 folder.string() + " " + _requests.string();
        _game = std::make_unique<ChildGame>(
            RoleProgram(), std::vector<std::string>{"--role=LanBuildWatcher"}, folder / "watcher.err",
            std::vector<std::string>{}, std::vector<std::string>{std::string(kWatcherVariable) + "=" + spec});
    }
    ChildGame& Game() { return *_game; }
    void Ask(const std::string& line) { std::ofstream(_requests, std::ios::app) << line << std::endl; }
    /// Steps `driver` in real time until the game has said `text`.
    bool Said(PlayDriver& driver, const std::string& text,
              std::chrono::seconds limit = std::chrono::seconds(60)) {
        return WaitInRealTime(
                   driver,
                   [&] {
                       return _game->Output().find(text) != std::string::npos ||
                              _game->Wait(std::chrono::seconds(0));
                   },
                   limit) &&
               _game->Output().find(text) != std::string::npos;
    }

  private:
    std::filesystem::path _requests;
    std::unique_ptr<ChildGame> _game;
};

/// Each case plays against a host of its own process on loopback ports, with folders for the host and
/// for the other players' games.
class LanBuildPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hostGame = StartLanHost(ports, hostData.Path());
        ASSERT_TRUE(hostGame);
        PlayOnHost(ports);
    }
    void TearDown() override { vm::NetworkServiceLocator::ResetForTest(); }

    KeptFolder hostData;
    KeptFolder others;
    const LanPorts ports;
    std::unique_ptr<ChildGame> hostGame;
};

TEST_F(LanBuildPlayTest, ADigAndABuildOfOnePlayerReachTheOthersAndAPlayerWhoJoinsLaterFindsThem) {
    ChildGame& host = *hostGame;
    {
        PlayDriver driver;
        OpenHostWorlds(driver);
        // A flat world: the same ground wherever the players walk.
        CreateHostWorld(driver, true);
        ASSERT_FALSE(HasFatalFailure()) << host.Output();
        vm::PlayerRemote& own = *OwnPlayer();

        Watcher second(ports, others.Path() / "second");
        ASSERT_TRUE(second.Said(driver, "stands", std::chrono::seconds(300))) << second.Game().Output();

        // Out of the protected ground round the spawn, both of them.
        const vm::Vector3i spawn = own.CurrentPosWorld();
        Walk(driver, 120);
        second.Ask("walk 90");
        ASSERT_TRUE(second.Said(driver, "walked")) << second.Game().Output();

        // A finger rests on the ground ahead until it is dug out.
        const auto at = PointAt(driver, std::nullopt);
        ASSERT_TRUE(at) << "no ground in reach from " << Cell(own.CurrentPosWorld());
        const vm::Vector3i dug = own.Builder().GetNearestNonLiquid(own.GetCameraRay(*at), own)->Cell;
        const int ground = IdAt(dug);
        ASSERT_NE(ground, 0);
        second.Ask("watch " + Cell(dug));
        ASSERT_TRUE(second.Said(driver, "holds " + Cell(dug) + " " + std::to_string(ground)))
            << second.Game().Output();
        int digs = 0;
        auto hook = own.Builder().Dug.Subscribe([&](const vm::Vector3i&, const vm::BlockData&) { ++digs; });
        const int finger = driver.Press(*at);
        ASSERT_TRUE(WaitWithinFrames(
            driver, [&] { return digs > 0; }, 300));
        driver.Release(finger);
        const auto dugAt = std::chrono::steady_clock::now();
        EXPECT_EQ(IdAt(dug), 0);
        ASSERT_TRUE(second.Said(driver, "holds " + Cell(dug) + " 0")) << second.Game().Output();
        const double seen = std::chrono::duration<double>(std::chrono::steady_clock::now() - dugAt).count();
        std::printf("the dig reached the other player %.2f s later\n", seen);
        RecordProperty("DigSeenSeconds", std::to_string(seen));
        // Five ticks of the journal and one batch of the host (0.3 s), plus a frame or two of each game:
        // well within five seconds even where the three games share a busy machine's cores.
        EXPECT_LT(seen, 5.0);

        // A tap at the same place puts a block of glass into the hole.
        driver.Give(vm::ItemId::Glass, 4);
        ASSERT_TRUE(driver.TakeInHand(vm::ItemId::Glass));
        std::optional<vm::Vector3i> placedAt;
        auto placing = own.Builder().Placed.Subscribe(
            [&](const vm::Vector3i& cell, const vm::BlockData&) { placedAt = cell; });
        driver.Tap(*at);
        ASSERT_TRUE(WaitWithinFrames(
            driver, [&] { return placedAt.has_value(); }, 300));
        const vm::Vector3i glass = *placedAt;
        const std::string glassId = std::to_string(static_cast<int>(vm::ItemId::Glass));
        second.Ask("watch " + Cell(glass));
        ASSERT_TRUE(second.Said(driver, "holds " + Cell(glass) + " " + glassId)) << second.Game().Output();
        second.Ask("approach " + Cell(glass));
        ASSERT_TRUE(second.Said(driver, "near " + Cell(glass))) << second.Game().Output();
        second.Ask("shot lan-build-watcher " + Cell(glass));
        ASSERT_TRUE(second.Said(driver, "took lan-build-watcher")) << second.Game().Output();
        driver.Screenshot("lan-build-builder");

        // Both dig the cell beside the hole at once: it ends as air everywhere.
        // On the side away from the spawn, whose ground nobody may change.
        const vm::Vector3i away = glass - spawn;
        const vm::Vector3i beside =
            glass + (std::abs(away.x) > std::abs(away.z) ? vm::Vector3i(away.x > 0 ? 1 : -1, 0, 0)
                                                         : vm::Vector3i(0, 0, away.z > 0 ? 1 : -1));
        // The glass was at the edge of the builder's reach and this cell is one further: both come near.
        second.Ask("approach " + Cell(beside));
        ASSERT_TRUE(second.Said(driver, "near " + Cell(beside))) << second.Game().Output();
        Approach(driver, beside);
        second.Ask("watch " + Cell(beside));
        second.Ask("dig " + Cell(beside));
        std::optional<vm::Vector3i> ownDig;
        auto digging = own.Builder().Dug.Subscribe(
            [&](const vm::Vector3i& cell, const vm::BlockData&) { ownDig = cell; });
        // Where the other player's dig empties the cell first, the finger held on digs on into what
        // stood behind it, a neighbour of the cell beside.
        bool dugBehind = false;
        if (const auto besideAt = FaceCell(driver, beside)) {
            const int both = driver.Press(*besideAt);
            WaitWithinFrames(
                driver, [&] { return ownDig.has_value(); }, 300);
            driver.Release(both);
            if (ownDig && Cell(*ownDig) != Cell(beside)) {
                const vm::Vector3i off = *ownDig - beside;
                dugBehind = std::abs(off.x) + std::abs(off.y) + std::abs(off.z) == 1;
                EXPECT_TRUE(dugBehind) << "the finger dug " << Cell(*ownDig) << ", not beside "
                                       << Cell(beside) << " nor behind it";
            }
        } else {
            // Nothing shows there: the other dig came first.
            EXPECT_EQ(IdAt(beside), 0)
                << "the cell beside the hole is out of reach of " << Cell(own.CurrentPosWorld());
        }
        // Whichever dig comes first, the other finds air there or digs what is left of it.
        EXPECT_TRUE(WaitInRealTime(
            driver,
            [&] {
                const std::string said = second.Game().Output();
                return said.find("dug " + Cell(beside)) != std::string::npos ||
                       said.find("did not dig " + Cell(beside)) != std::string::npos ||
                       said.find(" for " + Cell(beside)) != std::string::npos;
            },
            std::chrono::seconds(30)))
            << second.Game().Output();
        if (second.Game().Output().find(" for " + Cell(beside)) != std::string::npos) {
            // The other player's finger went on into the cell behind: this player's dig came first.
            EXPECT_TRUE(ownDig && Cell(*ownDig) == Cell(beside)) << second.Game().Output();
        }
        EXPECT_TRUE(ownDig || second.Game().Output().find("dug " + Cell(beside)) != std::string::npos)
            << "neither player dug the cell beside the hole";
        if (dugBehind) {
            EXPECT_NE(second.Game().Output().find("dug " + Cell(beside)), std::string::npos)
                << "the finger went past the cell beside though the other player did not dig it";
        }
        EXPECT_TRUE(second.Said(driver, "holds " + Cell(beside) + " 0")) << second.Game().Output();
        EXPECT_TRUE(WaitWithinFrames(
            driver, [&] { return IdAt(beside) == 0; }, 300));

        // A blueprint of this player's own, placed twice: its bytes go to the host once, and both builds
        // stand everywhere.
        vm::Blueprint pillar;
        pillar.SetName("pillar");
        pillar.SetCells({1, 2, 1},
                        {vm::BlockData(vm::ItemId::Bricks, 0), vm::BlockData(vm::ItemId::Bricks, 0)});
        const auto file = pillar.SaveToFolder(others.Path() / "blueprints");
        ASSERT_TRUE(file);
        const auto mine = vm::Blueprint::FromFile(*file);
        ASSERT_TRUE(mine && mine->IsUser());
        const vm::Vector3i step = beside - glass;
        const vm::Vector3i first = beside + step + step + vm::Vector3i(0, 1, 0);
        const vm::Vector3i second2 = first + step + step;
        const std::string bricks = std::to_string(static_cast<int>(vm::ItemId::Bricks));
        for (const vm::Vector3i& at : {first, second2}) {
            second.Ask("watch " + Cell(at + vm::Vector3i(0, 1, 0)));
            ASSERT_TRUE(own.BuildsOnHost(*mine, at, vm::BlueprintRotation::Degree0, true));
            EXPECT_TRUE(second.Said(driver, "holds " + Cell(at + vm::Vector3i(0, 1, 0)) + " " + bricks))
                << second.Game().Output();
            EXPECT_TRUE(WaitWithinFrames(
                driver, [&] { return IdAt(at + vm::Vector3i(0, 1, 0)) == std::stoi(bricks); }, 300));
        }
        const std::string hostLog = host.Output();
        std::size_t transfers = 0;
        for (auto at = hostLog.find("Blueprint received: "); at != std::string::npos;
             at = hostLog.find("Blueprint received: ", at + 1))
            ++transfers;
        EXPECT_EQ(transfers, 1u) << hostLog;

        // A third player, who comes now, finds all of it as it stands.
        Watcher third(ports, others.Path() / "third");
        third.Ask("watch " + Cell(dug));
        third.Ask("watch " + Cell(glass));
        third.Ask("watch " + Cell(beside));
        third.Ask("watch " + Cell(second2 + vm::Vector3i(0, 1, 0)));
        ASSERT_TRUE(third.Said(driver, "stands", std::chrono::seconds(300))) << third.Game().Output();
        EXPECT_TRUE(third.Said(driver, "holds " + Cell(glass) + " " + glassId)) << third.Game().Output();
        EXPECT_TRUE(third.Said(driver, "holds " + Cell(beside) + " 0")) << third.Game().Output();
        EXPECT_TRUE(third.Said(driver, "holds " + Cell(second2 + vm::Vector3i(0, 1, 0)) + " " + bricks))
            << third.Game().Output();
        EXPECT_EQ(IdAt(dug), glass == dug ? std::stoi(glassId) : 0);

        host.Kill();
        ASSERT_TRUE(host.Wait());
        EXPECT_TRUE(second.Game().Wait(std::chrono::seconds(120)));
        EXPECT_TRUE(third.Game().Wait(std::chrono::seconds(120)));
    }
}

TEST_F(LanBuildPlayTest, ABedPickedFromTheCreativeBackpackGoesDownForTheBuilderAndTheOthers) {
    ChildGame& host = *hostGame;
    {
        PlayDriver driver;
        OpenHostWorlds(driver);
        CreateHostWorld(driver, true);
        ASSERT_FALSE(HasFatalFailure()) << host.Output();
        vm::PlayerRemote& own = *OwnPlayer();
        ASSERT_TRUE(own.IsCreative());

        Watcher second(ports, others.Path() / "second");
        ASSERT_TRUE(second.Said(driver, "stands", std::chrono::seconds(300))) << second.Game().Output();
        // Out of the protected ground round the spawn, away from the other player.
        Walk(driver, 120);

        // The bed, from the creative backpack's decoration tab into the first slot, as a player picks it.
        ASSERT_TRUE(driver.TapWidget("HotbarSlot1"));
        StepInRealTime(driver, 2);
        ASSERT_TRUE(driver.TapWidget("InventoryButton"));
        StepInRealTime(driver, 2);
        ASSERT_TRUE(driver.TapWidget("DecorativeTab"));
        StepInRealTime(driver, 2);
        vm::CreativeBackpackViewer* catalogue =
            driver.Hud()->GetInventoryWindow()->GetCreativeBackpackViewer();
        ASSERT_NE(catalogue, nullptr);
        const vm::ItemViewer* bedView = nullptr;
        for (const vm::ItemViewer* view : catalogue->ItemsViewers)
            if (!bedView && view->Item() && view->Item()->ItemId() == vm::ItemId::Bed) bedView = view;
        ASSERT_NE(bedView, nullptr) << "no bed in the decoration tab";
        driver.Tap(bedView->GetElement().ScreenRect().Centre());
        StepInRealTime(driver, 2);
        driver.Engine().GetInput().BackPressed.Raise();
        ASSERT_TRUE(WaitWithinFrames(
            driver,
            [&] {
                const vm::ItemPtr held = own.GetHotbar().GetSelected();
                return held && held->ItemId() == vm::ItemId::Bed;
            },
            300));

        // A tap on the flat ground ahead, where no grass or flower stands in either of the bed's cells: the
        // bed stands there, its head one cell the way the player looks, in this game and in the other
        // player's.
        const glm::ivec2 size = driver.Engine().GetInput().ScreenSize();
        std::optional<glm::vec2> at;
        vm::Vector3i foot, head;
        for (int j = 1; j < 40 && !at; ++j)
            for (int i = 8; i < 32 && !at; ++i) {
                const glm::vec2 point(size.x * i / 40.0f, size.y * j / 40.0f);
                if (!driver.Engine().GetInput().WidgetsAt(point).empty()) continue;
                const auto hit = own.Builder().GetNearestNonLiquid(own.GetCameraRay(point), own);
                if (!hit || hit->Cell.y >= own.CurrentPosWorld().y) continue;
                foot = hit->Cell + vm::Vector3i(0, 1, 0);
                head = foot + vm::DirectionOffset(
                                  vm::ControllerBase::CompassDirection(own.GetCameraRay(point).Facing));
                if (IdAt(foot) == 0 && IdAt(head) == 0) at = point;
            }
        ASSERT_TRUE(at) << "no clear ground in reach from " << Cell(own.CurrentPosWorld());
        ASSERT_EQ(IdAt(foot), 0);
        ASSERT_EQ(IdAt(head), 0);
        const std::string bed = std::to_string(static_cast<int>(vm::ItemId::Bed));
        second.Ask("watch " + Cell(foot));
        second.Ask("watch " + Cell(head));
        ASSERT_TRUE(second.Said(driver, "holds " + Cell(head) + " 0")) << second.Game().Output();
        driver.Tap(*at);
        EXPECT_TRUE(second.Said(driver, "holds " + Cell(foot) + " " + bed, std::chrono::seconds(20)))
            << second.Game().Output() << host.Output();
        EXPECT_TRUE(second.Said(driver, "holds " + Cell(head) + " " + bed)) << second.Game().Output();
        EXPECT_TRUE(WaitWithinFrames(
            driver, [&] { return IdAt(foot) == std::stoi(bed) && IdAt(head) == std::stoi(bed); }, 300));
        vm::World& world = *LiveWorld();
        EXPECT_EQ(world.GetBlock(foot).DecorId(), 0);
        EXPECT_EQ(world.GetBlock(head).DecorId(), 1);
        second.Ask("shot lan-bed-watcher " + Cell(foot));
        EXPECT_TRUE(second.Said(driver, "took lan-bed-watcher")) << second.Game().Output();
        driver.Screenshot("lan-bed-builder");

        host.Kill();
        ASSERT_TRUE(host.Wait());
        EXPECT_TRUE(second.Game().Wait(std::chrono::seconds(120)));
    }
}

}  // namespace
}  // namespace play
