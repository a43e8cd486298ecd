#pragma once

#include "play/ChildGame.h"
#include "play/PlayDriver.h"

#include <glm/vec3.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vm {
class EntityNetworkBehaviour;
class PlayerDummy;
class PlayerRemote;
}  // namespace vm

// What the local-network cases share: a headless host as a process of its own on free loopback ports,
// this process or another as a player's game on it, and what each game shows of the players.
namespace play {

/// The ports of one host: its world service, its two game channels and the third one it leaves alone.
struct LanPorts {
    int service = FreeLoopbackPort();
    int command = FreeLoopbackPort();
    int chunk = FreeLoopbackPort();
    int spare = FreeLoopbackPort();

    /// The game ports as the command line names them.
    std::string GamePorts() const;
};

/// A headless host on those ports, with `data` for its worlds and `more` on its command line; waits until
/// its world service runs (null when it never does; the test fails with the host's output).
std::unique_ptr<ChildGame> StartLanHost(const LanPorts& ports, const std::filesystem::path& data,
                                        const std::vector<std::string>& more = {});

/// This process, from its next game on, as a player's game on the host at those ports.
void PlayOnHost(const LanPorts& ports);

/// How a local-network case begins: a headless host of its own on free loopback ports, its worlds in
/// a folder of the case's, and this process's next game a player's game on it. The case makes that game
/// (a `PlayDriver`) after, and lets it go before the host.
struct LanHost {
    LanHost() : game(StartLanHost(ports, data.Path())) { PlayOnHost(ports); }
    KeptFolder data;
    const LanPorts ports;
    std::unique_ptr<ChildGame> game;  // null when it never served: the case has failed with its output
};
/// A player's game on the host at those ports as the program starts one from its command line, for a
/// `PlayDriver` that starts the game afresh, as a player who closes and opens it again does.
app::Options PlayerOptions(const LanPorts& ports);

/// Steps the game at about thirty frames a wall second until the condition holds. A joined game goes at
/// the pace of the host and the other games: its loading screen offers a retry after fifteen seconds of
/// its own clock without progress, and a player it shows glides at so many blocks a second of its own
/// clock; the manual clock, stepped flat out, would outrun both.
bool WaitInRealTime(PlayDriver& driver, const std::function<bool()>& condition, std::chrono::seconds limit);
/// Some frames at that pace.
void StepInRealTime(PlayDriver& driver, int frames);
/// Holds a finger in the middle of the screen until the aimed block is dug, at that pace: on a joined game
/// the dig is the host's, which takes its time however cheap this game's frames are.
bool DigAimedInRealTime(PlayDriver& driver, std::chrono::seconds limit = std::chrono::seconds(60));
/// Steps at that pace until the condition holds, or until `frames` frames of this game and as long on
/// the wall clock have passed: a bound that a slowed game and a slowed host each reach in their own
/// time. Whether the condition held.
bool WaitWithinFrames(PlayDriver& driver, const std::function<bool()>& condition, int frames);

/// This game's own player, made from what the host sent; null before.
vm::PlayerRemote* OwnPlayer();
/// The first other player this game shows, with its body; null when there is none.
vm::PlayerDummy* OtherPlayer();
/// The ids of the other players this game shows.
std::set<std::string> OthersShown();
/// The replicated creatures this game shows a puppet of now.
std::vector<vm::EntityNetworkBehaviour*> ShownCreatures();
/// Turns the own player's eye to the other player's body.
void LookAt(vm::PlayerRemote& own, const vm::PlayerDummy& other);
/// A game that passed its menu a few times asks for a rating (a slow join tried again passes it too):
/// this player declines, once and for good, so that the prompt never stands over the menu it taps.
void NoRating(PlayDriver& driver);

/// From the menu to the host's list of creative (or survival) multiplayer worlds, once the game reaches
/// the host.
void OpenHostWorlds(PlayDriver& driver, bool survival = false);
/// The own player stands on the host's land, its window drawn: the loading screen gone, the HUD up.
bool StandsInTheWorld(PlayDriver& driver);

/// What stands between this game and play, for a failed wait: "scene 1, loading 12/111, own player
/// spawned at 12 81 668 in the air, HUD not ready".
std::string JoinState(PlayDriver& driver);
/// From the host's list to a new world made there, entered once the host reports it ready, until the
/// own player stands in it; a flat one when asked, where nothing stands in the way of a walk or a jump,
/// a survival one when asked, of the seed given (the same land every run), and a peaceful one when asked,
/// where no creature hunts the players.
void CreateHostWorld(PlayDriver& driver, bool flat = false, bool survival = false,
                     const std::string& seed = {}, bool peaceful = false);

/// Once the host has gone: the disconnect panel's button, when the player stood in the world, or the
/// game by itself, when it was still loading, brings the game back to the menu.
bool BackToTheMenuAfterTheHostWent(PlayDriver& driver,
                                   std::chrono::seconds limit = std::chrono::seconds(120));

/// What another player's game said it shows of the first other player, line by line: where its body
/// stands, its feet, heading, body and hand states, whether it glides, and the name over its head.
struct Seen {
    glm::vec3 at{0};
    float feet = 0;
    float yaw = 0;
    int body = 0;
    int hand = 0;
    bool gliding = false;
    std::string name;
};

/// Another player's game as a process of its own, which enters the world running on the host from the
/// menu's list and reports on its standard error:
/// - "player id ID" first;
/// - "stands" once its own player stands in the world (see `StandsInTheWorld`);
/// - "shows: ID ID" at every change of the players it shows;
/// - "holds: KINDxUNITS ..." at every change of its own backpack, as its host reports it;
/// - "sees ..." at every visible change of the first of them (see `Seen`);
/// - "chat: LINE" for each line of its chat window, as a player reads it (without the colours);
/// - "weather: N" at every change of the weather it shows (a `WeatherType`);
/// - "speaks CODE" once it has taken the language asked for with a "language CODE" line;
/// - "took NAME" for each "shot NAME" line the test appends to its request file, once it has turned to
///   that player and saved the screenshot;
/// - "disconnected" when the host went while it stood in the world, before it taps the panel's button;
/// - "back in the menu" when the game goes back to the menu, and then it ends.
/// `shot` names a screenshot taken, looking at the first other player, once it stands itself.
class LanPlayer {
  public:
    /// `survival`: it finds the world in the host's list of survival worlds.
    LanPlayer(const LanPorts& ports, const std::filesystem::path& folder, const std::string& shot,
              bool survival = false);

    ChildGame& Game() { return *_game; }
    /// Its id, once it has said it; empty when it never does.
    std::string Id();
    /// Steps `driver` in real time until the game has said `text`; false once it has ended without, or
    /// after `limit`.
    bool Said(PlayDriver& driver, const std::string& text,
              std::chrono::seconds limit = std::chrono::seconds(180));
    /// Asks it to show its texts in a language (a `LocalizationController` code) and waits until it does.
    bool Speak(PlayDriver& driver, int language);
    /// Asks it to jump once where it stands: the host sends away a player who stands still for minutes.
    void Jump();
    /// Asks for a screenshot looking at the other player and steps `driver` until it is saved.
    bool Shoot(PlayDriver& driver, const std::string& name,
               std::chrono::seconds limit = std::chrono::seconds(60));
    /// Every "sees" line so far.
    std::vector<Seen> SeenSoFar() const;
    /// Steps `driver` in real time until a line it said matches; false after `limit`.
    bool WaitUntilSeen(PlayDriver& driver, const std::function<bool(const Seen&)>& what,
                       std::chrono::seconds limit = std::chrono::seconds(60));

  private:
    std::filesystem::path _requests;
    std::unique_ptr<ChildGame> _game;
    std::string _id;
};

}  // namespace play
