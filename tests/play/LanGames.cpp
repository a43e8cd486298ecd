/*
 * Puts a headless host, this process's own game and another player's game into one world, so that
 * a test can compare what they show. The ports tie them together: they reach the host as
 * arguments, this process through its network settings and the other player's process through an
 * environment variable. Requests go to that process as lines appended to a file, and its answers
 * come back as printed lines that the test searches and parses. The real-time helpers here rest on
 * one loop, which looks at a condition before it steps a frame. Network settings are put in place
 * before a driver starts its game.
 */
#include "play/LanGames.h"

#include "app/Options.h"
#include "core/services/ServiceLocator.h"
#include "engine/Engine.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/text/TextLayout.h"
#include "engine/scene/Stage.h"
#include "entities/core/LivingCreature.h"
#include "environment/sky/EnvironmentManager.h"
#include "environment/weather/WeatherViewController.h"
#include "gameplay/building/BuildManager.h"
#include "meta/rateus/RateUsController.h"
#include "net/lan/JavaClient.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "players/view/NickNameViewer.h"
#include "roles/Role.h"
#include "support/WaitFor.h"
#include "ui/hud/ChatController.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

namespace play {
namespace {

/// The variable that turns this program into one more player's game (see `LanPlayer`).
constexpr const char* kPlayerVariable = "VELLMARK_LAN_PLAYER";

std::string Program(const char* name) {
    return (engine::ExecutableDirectory() / name).string();
}

/// One "sees" line for what the game shows of `other` now.
/// What the own backpack holds, kind by kind: "holds: 3x2 17x1" (kind, then units), "holds:" for nothing.
std::string Holdings(const vm::PlayerRemote& own) {
    // The map adds up stacks of one kind and sorts by kind, so moving items between slots leaves
    // the line as it was. Stacks of 17x1, 3x1 and 3x1 give "holds: 3x2 17x1".
    std::map<int, int> units;
    for (const vm::ItemPtr& stack : own.Backpack().GetItems())
        units[static_cast<int>(stack->ItemId())] += stack->StackCount();
    std::string line = "holds:";
    for (const auto& [kind, count] : units) line += " " + std::to_string(kind) + "x" + std::to_string(count);
    return line;
}

/// The creatures this game shows, each as id:kind:animation:blinking, in the order they registered:
/// "creatures: 1000042:2:4:0".
std::string CreaturesLine() {
    std::string line = "creatures:";
    for (const vm::EntityNetworkBehaviour* shown : ShownCreatures()) {
        // The cast gives null for an entity that is no `LivingCreature`; its blinking field then
        // reads 0, so the line keeps four fields per creature.
        const auto* body = dynamic_cast<const vm::LivingCreature*>(shown->Entity());
        line += " " + std::to_string(shown->NetworkId()) + ":" +
                std::to_string(static_cast<int>(shown->Entity()->Id())) + ":" +
                std::to_string(static_cast<int>(shown->Entity()->AnimationType())) + ":" +
                std::to_string(body != nullptr && body->IsBlinking() ? 1 : 0);
    }
    return line;
}

std::string Describe(const vm::PlayerDummy& other) {
    const glm::vec3 at = other.Position();
    // The distance between where the body is drawn and the last position the network gave for it.
    // It counts as gliding between 0.01 and 5 blocks: 0.4 prints 1, while 0.005 (arrived) and 7
    // (too far for a glide) print 0 even if the interpolation flag is still set.
    const float behind = glm::distance(at, other.SyncTr()->NetPosition());
    const bool gliding = other.SyncTr()->IsPositionInterpolating() && behind > 0.01f && behind < 5.0f;
    const auto* tag = other.NickNameLabel();
    // A hidden, missing or empty label becomes "-", because `SeenSoFar` reads the name as a word
    // and would drop a line that ends without one.
    const std::string name = tag && tag->Show() && !tag->NickName().empty() ? tag->NickName() : "-";
    std::ostringstream line;
    // The order of the fields is a contract with `SeenSoFar`, which reads them back by position.
    // The stream's default six significant digits also set what counts as a change: a move from
    // 668.1231 to 668.1233 prints 668.123 both times and so gives no new line.
    line << "sees " << at.x << " " << at.y << " " << at.z << " " << other.BodyBox().Min.y << " "
         << other.GetTransform().EulerAngles().y << " " << static_cast<int>(other.Animation().BodyState())
         << " " << static_cast<int>(other.Animation().HandState()) << " " << gliding << " " << name;
    return line.str();
}

}  // namespace

// Goes through the registered entities in their own order and leaves out those with no body yet
// and those whose body is cached. `CreaturesLine` relies on this, as it uses `Entity()` without
// testing it again.
std::vector<vm::EntityNetworkBehaviour*> ShownCreatures() {
    std::vector<vm::EntityNetworkBehaviour*> shown;
    for (vm::EntityNetworkBehaviour* creature :
         vm::NetworkServiceLocator::I().NetworkEntityManager().Entities())
        if (creature->Entity() != nullptr && !creature->Entity()->IsCached()) shown.push_back(creature);
    return shown;
}

// Joins the three game ports in the order command, chunk, spare: 4002, 4003 and 4004 give
// "4002_4003_4004". The role at the end of the file takes the string apart in that same order. The
// service port travels separately.
std::string LanPorts::GamePorts() const {
    return std::to_string(command) + "_" + std::to_string(chunk) + "_" + std::to_string(spare);
}

std::unique_ptr<ChildGame> StartLanHost(const LanPorts& ports, const std::filesystem::path& data,
                                        const std::vector<std::string>& more) {
    std::vector<std::string> arguments = {"--lan-host",
                                          "--data-dir",
                                          data.string(),
                                          "-server_port",
                                          ports.GamePorts(),
                                          "--service-port",
                                          std::to_string(ports.service)};
    // The caller's arguments come last, after the ports and the data folder.
    arguments.insert(arguments.end(), more.begin(), more.end());
    auto host = std::make_unique<ChildGame>(Program("vellmark"), arguments, data / "host.err",
                                            std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"});
    if (!host->WaitForOutput("The java server is running.")) {
        // `ADD_FAILURE` marks the test failed without leaving the function; an `ASSERT_` macro
        // could not stand here, since it needs a function that returns void. The caller has to
        // look for null itself.
        ADD_FAILURE() << "the host never served: " << host->Output();
        return nullptr;
    }
    return host;
}

void PlayOnHost(const LanPorts& ports) {
    // The reset comes first, so that the settings below go to a fresh locator and not to one left
    // by an earlier game in this process.
    vm::NetworkServiceLocator::ResetForTest();
    vm::NetRootSettings settings = vm::NetRootSettings::PlayerGame();
    settings.Ip = "127.0.0.1";
    settings.ServicePort = ports.service;
    settings.CommandLine = {"vellmark", "-server_port", ports.GamePorts()};
    vm::NetworkServiceLocator::I().SetNetRoot(settings);
}

// Carries the same address, service port and game ports as `PlayOnHost`, but as program options. A
// change to how a player reaches the host has to be made in both.
app::Options PlayerOptions(const LanPorts& ports) {
    app::Options options;
    options.mode = app::Mode::LanClient;
    options.lanAddress = "127.0.0.1";
    options.servicePort = ports.service;
    options.arguments = {"vellmark", "-server_port", ports.GamePorts()};
    return options;
}

// The condition is looked at before every step, so one that already holds costs no frame. It may
// be called many times, and once more after the time is up, so that a change made by the last
// frame still counts. Conditions with side effects must put up with that.
bool WaitInRealTime(PlayDriver& driver, const std::function<bool()>& condition, std::chrono::seconds limit) {
    auto next = std::chrono::steady_clock::now();
    // The pause is the frame's own: frames that take longer than their thirtieth of a second are not
    // made up for.
    return vm::test::WaitFor(
               [&] {
                   if (condition()) return true;
                   driver.Step();
                   // Frames are due 33 ms apart. If one takes 50 ms, the due time moves up to now
                   // instead of staying 17 ms behind, so no burst of quick frames follows.
                   next = std::max(next + std::chrono::milliseconds(33), std::chrono::steady_clock::now());
                   std::this_thread::sleep_until(next);
                   return false;
               },
               limit, std::chrono::microseconds(0)) ||
           condition();
}

bool DigAimedInRealTime(PlayDriver& driver, std::chrono::seconds limit) {
    int dug = 0;
    // `watch` is declared after `dug` and so is destroyed first, before the counter that its
    // handler writes to.
    auto watch =
        driver.Player()->Builder().Dug.Subscribe([&](const vm::Vector3i&, const vm::BlockData&) { ++dug; });
    const int finger = driver.Press(glm::vec2(driver.Size()) * 0.5f);
    const bool done = WaitInRealTime(
        driver, [&] { return dug > 0; }, limit);
    // The finger is lifted after a timeout too, so a failed dig does not leave it pressed for the
    // steps that follow. Two more frames let the game take in the release.
    driver.Release(finger);
    StepInRealTime(driver, 2);
    return done;
}

void StepInRealTime(PlayDriver& driver, int frames) {
    // The counter drops at every look, and a look comes before each step. With 2 frames the looks
    // see 2, 1 and 0: the first two are each followed by a step and the third ends the wait. Zero
    // or less steps nothing.
    WaitInRealTime(
        driver, [&] { return frames-- <= 0; }, std::chrono::seconds(600));
}

bool WaitWithinFrames(PlayDriver& driver, const std::function<bool()>& condition, int frames) {
    // The wall-clock share of the bound: 90 frames give 2970 ms. Both this and the frame count
    // must run out, so a slow game still gets its frames and a fast one still gives the host its
    // time.
    const auto wallEnd = std::chrono::steady_clock::now() + frames * std::chrono::milliseconds(33);
    int looks = 0;
    return WaitInRealTime(
               driver,
               [&] {
                   // Looks count up only while the condition fails. With `frames` at 3, the first
                   // three looks are followed by a step, and the fourth may give up if the wall
                   // time is over too. Giving up also returns true here, which is why the
                   // condition is asked again after the wait to tell the two endings apart.
                   return condition() || (++looks > frames && std::chrono::steady_clock::now() >= wallEnd);
               },
               std::chrono::seconds(600)) &&
           condition();
}

vm::PlayerRemote* OwnPlayer() {
    auto& network = vm::NetworkServiceLocator::I();
    const auto* record = network.PlayerManager().GetNetPlayer(network.OwnPlayerId());
    // Null comes back when there is no record for the own id, when the record has no player object
    // yet, and when the object is of another type.
    return record ? dynamic_cast<vm::PlayerRemote*>(record->Player.get()) : nullptr;
}

vm::PlayerDummy* OtherPlayer() {
    // The type decides who is "other": the own player is a `PlayerRemote`, and the cast to
    // `PlayerDummy` skips it along with records that have no body yet. The first match in the
    // manager's order wins.
    for (const vm::NetPlayer& record : vm::NetworkServiceLocator::I().PlayerManager().GetNetPlayers())
        if (auto* dummy = dynamic_cast<vm::PlayerDummy*>(record.Player.get())) return dummy;
    return nullptr;
}

std::set<std::string> OthersShown() {
    std::set<std::string> ids;
    for (const vm::NetPlayer& record : vm::NetworkServiceLocator::I().PlayerManager().GetNetPlayers())
        if (dynamic_cast<vm::PlayerDummy*>(record.Player.get()) != nullptr) ids.insert(record.Id);
    return ids;
}

// The setting is written before a prompt that is already up is tapped away, so the answer is
// stored whether or not the prompt is on screen.
void NoRating(PlayDriver& driver) {
    driver.Engine().GetSettings()->SetInt(vm::RateUsController::NEVER, 1);
    if (driver.WidgetCenter("NeverButton")) {
        ASSERT_TRUE(driver.TapWidget("NeverButton"));
        driver.Step(2);
    }
}

void LookAt(vm::PlayerRemote& own, const vm::PlayerDummy& other) {
    // Aims from the own head to the other player's position. Yaw is 0 along +z and 90 along +x;
    // pitch is measured against the horizontal distance. An offset of (3, -5, 4) has a horizontal
    // length of 5, so it gives a yaw of about 36.9 and a pitch of -45 degrees.
    const glm::vec3 to = other.Position() - own.HeadPosition();
    own.SetLook(glm::degrees(std::atan2(to.x, to.z)), glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z))));
}

// Starts at the menu, in a game set up by `PlayOnHost`. The link to the host is awaited before the
// first tap, and each later button before it is tapped. A failed `ASSERT_` leaves just this
// helper, so a caller that must not go on has to check for a fatal failure.
void OpenHostWorlds(PlayDriver& driver, bool survival) {
    auto* lan = vm::NetworkServiceLocator::I().JavaClient();
    ASSERT_TRUE(WaitInRealTime(
        driver, [&] { return lan->IsConnected(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(driver.TapWidget("MultiplayerButton"));
    const char* list = survival ? "SurvivalMultiplayerSettingsButton" : "CreativeMultiplayerSettingsButton";
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter(list).has_value(); }));
    ASSERT_TRUE(driver.TapWidget(list));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("MyWorldsButton").has_value(); }));
    ASSERT_TRUE(driver.TapWidget("MyWorldsButton"));
}

bool StandsInTheWorld(PlayDriver& driver) {
    const vm::PlayerRemote* own = OwnPlayer();
    const vm::PlayerHUD* hud = driver.Hud();
    // The null tests stand ahead of the calls that need the objects, so this can be asked at any
    // stage of a join. A true result also tells the caller that `OwnPlayer()` is not null at that
    // moment.
    return own != nullptr && own->IsSpawned() && own->Movement().IsGrounded() && hud != nullptr &&
           hud->IsInitialized() && !driver.WidgetCenter("LoadingScreen");
}

// Used when a wait has failed, which can happen at any stage, so each part of the report copes
// with a missing object and says so instead of using it.
std::string JoinState(PlayDriver& driver) {
    std::ostringstream out;
    out << "scene " << driver.Stage().SceneIndex();
    const vm::IServiceLocator* services = vm::ServiceLocator::Instance();
    const auto* loading =
        services ? dynamic_cast<const vm::LoadingScreenController*>(services->LoadingScreen()) : nullptr;
    if (loading == nullptr)
        out << ", no loading screen";
    else if (loading->IsShown())
        out << ", loading " << loading->CurrentProgress() << "/" << loading->MaxProgress();
    else
        out << ", loading screen gone";
    if (const vm::PlayerRemote* own = OwnPlayer()) {
        const vm::Vector3i cell = own->CurrentPosWorld();
        out << ", own player " << (own->IsSpawned() ? "spawned" : "not spawned") << " at " << cell.x << " "
            << cell.y << " " << cell.z << (own->Movement().IsGrounded() ? " on the ground" : " in the air");
    } else {
        out << ", no own player";
    }
    const vm::PlayerHUD* hud = driver.Hud();
    out << (hud == nullptr ? ", no HUD" : hud->IsInitialized() ? ", HUD up" : ", HUD not ready");
    auto& network = vm::NetworkServiceLocator::I();
    out << (network.IsMultiplayer() ? ", multiplayer" : ", not multiplayer");
    if (network.IsLanClient())
        out << (network.JavaClient() && network.JavaClient()->IsConnected() ? ", world service linked"
                                                                            : ", world service not linked");
    if (network.IsOnlineClient())
        out << (network.JavaAdapterClient().IsConnected() ? ", online service linked"
                                                          : ", online service not linked");
    return out.str();
}

// Expects the host's world list to be open or about to open. The world type is picked first, then
// the additional settings are opened if one of them is needed, and the create button is tapped
// last.
void CreateHostWorld(PlayDriver& driver, bool flat, bool survival, const std::string& seed, bool peaceful) {
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("NewWorldButton").has_value(); }));
    ASSERT_TRUE(driver.TapWidget("NewWorldButton"));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("CreateButton").has_value(); }));
    if (survival) {
        ASSERT_TRUE(driver.TapWidget("SurviveType"));
        driver.Step(2);
    }
    // A plain world skips this panel. The difficulty, flat type and seed steps below look for
    // their widgets after this tap, so a new option of that kind has to be added to this condition
    // as well.
    if (flat || !seed.empty() || peaceful) {
        ASSERT_TRUE(driver.TapWidget("AdditionalSettings"));
    }
    if (peaceful) {
        // The difficulty slider dragged all the way down.
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("Difficulty").has_value(); }));
        const glm::vec2 middle = *driver.WidgetCenter("Difficulty");
        const int finger = driver.Press(middle);
        driver.Step(2);
        // The finger moves left in four steps, to 200, 400, 600 and 800 from the middle, with two
        // frames after each so that the game sees a drag and not one jump.
        for (int step = 1; step <= 4; ++step) {
            driver.MoveTo(finger, middle - glm::vec2(200.0f * static_cast<float>(step), 0));
            driver.Step(2);
        }
        driver.Release(finger);
        driver.Step(2);
    }
    if (flat) {
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("FlatType").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("FlatType"));
        driver.Step(2);
    }
    if (!seed.empty()) {
        ASSERT_TRUE(driver.StepUntil([&] { return driver.WidgetCenter("SeedField").has_value(); }));
        ASSERT_TRUE(driver.TapWidget("SeedField"));
        driver.Type(seed);
    }
    ASSERT_TRUE(driver.TapWidget("CreateButton"));
    // The long limit covers the host making the world, the join and the loading. The state after
    // `<<` is put together only if the wait fails, so it shows the game at that point.
    ASSERT_TRUE(WaitInRealTime(
        driver, [&] { return StandsInTheWorld(driver); }, std::chrono::seconds(240)))
        << JoinState(driver);
}

bool BackToTheMenuAfterTheHostWent(PlayDriver& driver, std::chrono::seconds limit) {
    return WaitInRealTime(
        driver,
        [&] {
            // The tap is part of the condition, so it is repeated for as long as the panel is
            // found. A game that was still loading has no panel and gets to scene 0, the menu,
            // without it.
            if (driver.WidgetCenter("DisconnectMenuButton")) driver.TapWidget("DisconnectMenuButton");
            return driver.Stage().SceneIndex() == 0;
        },
        limit);
}

LanPlayer::LanPlayer(const LanPorts& ports, const std::filesystem::path& folder, const std::string& shot,
                     bool survival)
    : _requests(folder / "requests") {
    std::filesystem::create_directories(folder);
    // Creates the request file empty, or empties one left in the folder. The player's game counts
    // lines from the start, so old requests would otherwise be carried out again.
    std::ofstream(_requests).close();
    // The fields are separated by blanks and read back with `>>`, so their order must match the
    // role's and no path may contain a blank. The shot comes last because it may be empty.
    // Example: "4001 4002_4003_4004 /tmp/p /tmp/p/requests creative /tmp/p/a.png".
    const std::string spec = std::to_string(ports.service) + " " + ports.GamePorts() + " " + folder.string() +
                             " " + _requests.string() + " " + (survival ? "survival" : "creative") + " " +
                             shot;
    _game = std::make_unique<ChildGame>(RoleProgram(), std::vector<std::string>{"--role=LanPlayer"},
                                        folder / "player.err", std::vector<std::string>{},
                                        std::vector<std::string>{std::string(kPlayerVariable) + "=" + spec});
}

std::string LanPlayer::Id() {
    // An id once read is kept. An empty result is not, so a later call waits for the line again.
    if (_id.empty()) _id = _game->WaitForLine("player id ").value_or("");
    return _id;
}

// Searches everything the game has said so far, so a text said before the call counts at once. The
// wait also ends when the process does; the second search then tells whether the text came before
// the end.
bool LanPlayer::Said(PlayDriver& driver, const std::string& text, std::chrono::seconds limit) {
    return WaitInRealTime(
               driver,
               [&] {
                   return _game->Output().find(text) != std::string::npos ||
                          _game->Wait(std::chrono::seconds(0));
               },
               limit) &&
           _game->Output().find(text) != std::string::npos;
}

bool LanPlayer::Speak(PlayDriver& driver, int language) {
    // The line is written and flushed before the wait starts, since the other process reads the
    // file on its own. "language 2" is answered by "speaks 2".
    std::ofstream(_requests, std::ios::app) << "language " << language << std::endl;
    return Said(driver, "speaks " + std::to_string(language), std::chrono::seconds(30));
}

void LanPlayer::Jump() {
    // No answer is printed for a jump, so this returns without waiting. The test sees the jump
    // through later "sees" lines.
    std::ofstream(_requests, std::ios::app) << "jump" << std::endl;
}

bool LanPlayer::Shoot(PlayDriver& driver, const std::string& name, std::chrono::seconds limit) {
    std::ofstream(_requests, std::ios::app) << "shot " << name << std::endl;
    return Said(driver, "took " + name, limit);
}

std::vector<Seen> LanPlayer::SeenSoFar() const {
    std::vector<Seen> seen;
    std::istringstream lines(_game->Output());
    for (std::string line; std::getline(lines, line);) {
        // Other reports share the output and are passed over. The five characters of "sees " are
        // cut off before the fields are read.
        if (line.rfind("sees ", 0) != 0) continue;
        std::istringstream words(line.substr(5));
        Seen s;
        words >> s.at.x >> s.at.y >> s.at.z >> s.feet >> s.yaw >> s.body >> s.hand >> s.gliding >> s.name;
        // A line with too few fields, such as one still being written, leaves the stream failed
        // and is dropped.
        if (words) seen.push_back(s);
    }
    return seen;
}

bool LanPlayer::WaitUntilSeen(PlayDriver& driver, const std::function<bool(const Seen&)>& what,
                              std::chrono::seconds limit) {
    // Kept between looks, so a line is tested once although the output is parsed anew each time.
    // It starts at 0, so lines from before the call can match too.
    std::size_t checked = 0;
    return WaitInRealTime(
        driver,
        [&] {
            const std::vector<Seen> seen = SeenSoFar();
            for (; checked < seen.size(); ++checked)
                if (what(seen[checked])) return true;
            return false;
        },
        limit);
}

/// The game of a `LanPlayer`, started by the cases with it only.
VELLMARK_ROLE(LanPlayer) {
    const char* spec = std::getenv(kPlayerVariable);
    ASSERT_NE(spec, nullptr) << "a player's game for the local-network cases, started by them";
    std::istringstream words(spec);
    LanPorts ports;
    std::string gamePorts, folder, requests, mode, shot;
    words >> ports.service >> gamePorts >> folder >> requests >> mode >> shot;
    // Undoes `GamePorts`: "4002_4003_4004" becomes command 4002, chunk 4003 and spare 4004,
    // replacing the free ports that `LanPorts` picked for itself.
    std::sscanf(gamePorts.c_str(), "%d_%d_%d", &ports.command, &ports.chunk, &ports.spare);
    PlayOnHost(ports);
    {
        // The driver lives in this inner block so that its game is gone before the network locator
        // is reset after it.
        PlayDriver driver{std::filesystem::path(folder)};
        Answer("player id " + vm::NetworkServiceLocator::I().OwnPlayerId());
        OpenHostWorlds(driver, mode == "survival");
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.WidgetCenter("WorldName").has_value(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(driver.TapWidget("WorldName"));
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return driver.Stage().SceneIndex() == 1; }, std::chrono::seconds(120)));
        // Starting values that no real state equals, here "-" and below -1 for weather and health,
        // make the first look print a line. A game that shows nobody therefore still says
        // "shows:".
        std::set<std::string> reported = {"-"};
        std::size_t chatLines = 0;
        int weather = -1;
        std::string lastSeen;
        std::string lastHeld;
        std::string lastCreatures;
        int health = -1;
        // With no shot asked for, it counts as taken from the start.
        bool shotTaken = shot.empty();
        bool saidStands = false;
        std::size_t requestsDone = 0;
        // The creatures after every frame, the requests' own frames too: a state that a slowed game shows
        // for one frame only (a body that lies dead as the host lets it go) is in the record.
        driver.AfterEachFrame([&] {
            // In the menu the creatures are not reported, and the last line is kept for comparison
            // when the world is entered again.
            if (driver.Stage().SceneIndex() == 0) return;
            if (const std::string line = CreaturesLine(); line != lastCreatures) {
                lastCreatures = line;
                std::cerr << line << std::endl;
            }
        });
        // Bounded: the case that started this game ends it long before.
        WaitInRealTime(
            driver,
            [&] {
                // A join the game asks for again passes through the menu under its loading screen, and
                // enters the world once more by itself.
                if (driver.Stage().SceneIndex() == 0)
                    return !driver.WidgetCenter("LoadingScreen").has_value();
                // The host went while this player stood in its world: the panel says so.
                if (driver.WidgetCenter("DisconnectMenuButton")) {
                    std::cerr << "disconnected" << std::endl;
                    driver.TapWidget("DisconnectMenuButton");
                    // The tap leads back to the menu, and a later look ends the loop there.
                    // Nothing else is reported in this look, as the host's world is gone.
                    return false;
                }
                const std::set<std::string> shown = OthersShown();
                if (shown != reported) {
                    reported = shown;
                    std::string line = "shows:";
                    for (const auto& id : shown) line += " " + id;
                    std::cerr << line << std::endl;
                }
                // Every line of its chat window as a player reads it, and the weather it shows.
                if (vm::PlayerHUD* hud = driver.Hud();
                    hud != nullptr && hud->GetChatController() != nullptr) {
                    // The whole window is read at each look and lines are told apart by position.
                    // With 3 lines known and 5 now there, those at index 3 and 4 are printed and
                    // the count becomes 5.
                    std::istringstream chat(engine::StripMarkup(hud->GetChatController()->InnerText()));
                    std::size_t n = 0;
                    for (std::string line; std::getline(chat, line); ++n)
                        if (n >= chatLines) std::cerr << "chat: " << line << std::endl;
                    chatLines = std::max(chatLines, n);
                }
                auto* sky = driver.Stage().FindByType<vm::EnvironmentManager>();
                // A scene without a sky or a weather view leaves `weather` as it is, so the first
                // one that appears is reported.
                if (auto* view = sky ? sky->WeatherView() : nullptr;
                    view != nullptr && static_cast<int>(view->Shown()) != weather) {
                    weather = static_cast<int>(view->Shown());
                    std::cerr << "weather: " << weather << std::endl;
                }
                vm::PlayerDummy* other = OtherPlayer();
                vm::PlayerRemote* own = OwnPlayer();
                if (own != nullptr) {
                    if (const std::string line = Holdings(*own); line != lastHeld) {
                        lastHeld = line;
                        std::cerr << line << std::endl;
                    }
                    if (own->PlayerStats().Health() != health) {
                        health = own->PlayerStats().Health();
                        std::cerr << "health " << health << std::endl;
                    }
                }
                // What follows needs another player. Until one is shown, neither "sees" nor
                // "stands" is printed and requests stay in the file, while the reports above go
                // on.
                if (other == nullptr) return false;
                if (const std::string line = Describe(*other); line != lastSeen) {
                    lastSeen = line;
                    std::cerr << line << std::endl;
                }
                const bool standing = StandsInTheWorld(driver);
                if (standing && !saidStands) {
                    saidStands = true;
                    std::cerr << "stands" << std::endl;
                }
                // `standing` also guarantees that `own` is not null, which the turn below relies
                // on. The flag is set first, so the shot is taken once.
                if (!shotTaken && standing) {
                    shotTaken = true;
                    LookAt(*own, *other);
                    // The turn needs frames to reach the picture, so the screenshot waits for two.
                    driver.Step(2);
                    driver.Screenshot(shot);
                }
                std::ifstream file(requests);
                std::vector<std::string> lines;
                for (std::string line; std::getline(file, line);) lines.push_back(line);
                // The file is read in full at every look, and `requestsDone` marks how far it has
                // been carried out. Requests run in the order they were written and wait until the
                // player stands; the count goes up after a `continue` too, so a line of an unknown
                // kind is skipped and does not block the next.
                for (; standing && requestsDone < lines.size(); ++requestsDone) {
                    const std::string& line = lines[requestsDone];
                    if (line.rfind("language ", 0) == 0) {
                        // "language " is nine characters long, so "language 12" gives 12. What
                        // follows has to be a number, as `std::stoi` throws otherwise.
                        vm::LocalizationController::Instance().ChangeLanguage(std::stoi(line.substr(9)));
                        driver.Step(2);
                        std::cerr << "speaks " << line.substr(9) << std::endl;
                        continue;
                    }
                    if (line == "jump") {
                        // The jump is held for two frames and then let go, so one request does not
                        // leave the player jumping on.
                        own->Jump(true);
                        driver.Step(2);
                        own->Jump(false);
                        continue;
                    }
                    if (line.rfind("shot ", 0) != 0) continue;
                    LookAt(*own, *other);
                    driver.Step(2);
                    driver.Screenshot(line.substr(5));
                    // Printed after the screenshot call, because `Shoot` takes this line as the
                    // sign that the picture is there.
                    std::cerr << "took " << line.substr(5) << std::endl;
                }
                return false;
            },
            std::chrono::seconds(900));
        // The frame handler refers to `lastCreatures`, which is destroyed before the driver at the
        // end of the block, so it is taken off while both still exist.
        driver.AfterEachFrame({});
        std::cerr << "back in the menu" << std::endl;
    }
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace play
