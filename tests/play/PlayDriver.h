#pragma once

#include "app/Application.h"
#include "core/ItemId.h"
#include "core/math/Vector3i.h"
#include "support/TempFolder.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vm {
struct BlockData;
class Backpack;
class Item;
class PlayerClient;
class PlayerHUD;
class SpawnManagerBase;
class TileEntityManager;
class World;
}  // namespace vm

namespace play {

/// A temporary folder for the data of games that a test starts one after another; removed with it.
class KeptFolder : public vm::test::TempFolder {
  public:
    KeptFolder() : TempFolder("vellmark-play") {}
};

/// Runs the real game in this process for a test: a fresh temporary data folder, the offscreen video
/// driver with a real GL ES context, the manual clock at 30 frames a second, no sound card. The test
/// finds widgets by name, lands fingers, steps frames and saves screenshots to `shots/` beside the
/// program. Main thread only; one at a time.
class PlayDriver {
  public:
    explicit PlayDriver(glm::ivec2 size = {1280, 800});
    /// The same game on a data folder the caller keeps: it is neither made empty nor removed.
    explicit PlayDriver(std::filesystem::path dataFolder, glm::ivec2 size = {1280, 800});
    /// The game as started with those options (a local-network player's, say) on a data folder the caller
    /// keeps; its own data folder and size replace the options'.
    PlayDriver(std::filesystem::path dataFolder, app::Options options, glm::ivec2 size = {1280, 800});
    ~PlayDriver();

    app::Application& App() { return *_app; }
    engine::Engine& Engine() { return _app->GetEngine(); }
    engine::Stage& Stage() { return _app->GetStage(); }
    const std::filesystem::path& DataFolder() const { return _dataFolder; }

    /// Runs frames, each 1/30 s of game time later than the last; none once the game has quit.
    void Step(int frames = 1);
    /// Calls `observer` after every frame from now on (an empty one stops it): what a frame shows for
    /// a moment is seen however the case steps.
    void AfterEachFrame(std::function<void()> observer) { _afterFrame = std::move(observer); }
    /// False once the game has been asked to quit (its quit window says yes).
    bool Running() const { return _running; }
    /// The screen's size in pixels.
    glm::ivec2 Size() const { return _size; }
    /// Steps until the condition holds; false if it still does not after `maxFrames`.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 300);
    /// Steps until a condition holds; false if it still does not once both the game and the machine have
    /// had `limit`: the game's own time (each frame is one fixed step of its manual clock) for what the
    /// game does by its clock, and wall time for what its workers and other processes do at the
    /// machine's pace. A slowed game's frames come slower, and it gets as many of them as a quick one.
    bool WaitUntil(const std::function<bool()>& condition,
                   std::chrono::seconds limit = std::chrono::seconds(120));

    /// The centre of the active widget of that name, if it is shown.
    std::optional<glm::vec2> WidgetCenter(std::string_view name) const;
    /// Lands a finger and lifts it in the next frame; false when no such widget is shown.
    bool TapWidget(std::string_view name);
    void Tap(glm::vec2 at);
    /// A finger on the screen: lands, moves, lifts; each takes effect at the next step.
    int Press(glm::vec2 at);
    void MoveTo(int finger, glm::vec2 at);
    void Release(int finger);

    /// Holds a finger on a widget until the condition holds, then lifts it; false when the widget is not
    /// shown or the condition still does not hold after `maxFrames`.
    bool HoldWidgetUntil(std::string_view name, const std::function<bool()>& condition, int maxFrames = 200);
    /// Holds a finger on a widget for some frames; false when it is not shown.
    bool HoldWidget(std::string_view name, int frames);

    /// The device's back key, and two frames for it to be taken.
    void Back();
    /// Text typed into the field that has the keyboard, then the enter key.
    void Type(std::string_view text);

    /// Saves what the last frame showed as shots/<name>.png; the path, or none without a picture.
    std::optional<std::filesystem::path> Screenshot(std::string_view name);

    // The world being played.

    /// Leaves the menu for the world of the current game, turned creative first when asked, and waits
    /// for the player as `WaitForPlayer` does; null when it never stands.
    vm::PlayerClient* EnterWorld(bool creative = false);
    /// Waits until the player stands on drawn land with the HUD up, the loading screen gone and the
    /// columns around it populated, so nothing generated later writes over what a test places.
    vm::PlayerClient* WaitForPlayer(std::chrono::seconds limit = std::chrono::seconds(240));
    /// Saves the world and goes back to the menu, as the pause window's button does; false when that has not
    /// happened within `limit`.
    bool LeaveWorld(std::chrono::seconds limit = std::chrono::seconds(120));
    /// A stone floor one cell under the player's feet with clear air over it, `halfWidth` cells to each
    /// side, from `behind` cells back to `ahead` cells forward along +z and `height` cells up; the
    /// player stands where it stood, looking along +z, and the change has been drawn. The feet.
    vm::Vector3i ClearStage(int halfWidth, int behind, int ahead, int height);
    vm::PlayerClient* Player() const;
    vm::PlayerHUD* Hud() const;
    /// Lets every creature that hunts players go from the world being played, as if it had never come;
    /// with `forGood`, no creature comes of itself any more either, by night or day. For cases whose
    /// subject is not the creatures: a slowed game's player cannot fight one off. How many went.
    static std::size_t KeepThePeace(bool forGood);
    /// Adds a stack to the player's backpack (and its hotbar, if a slot is free).
    void Give(vm::ItemId id, int count, std::uint8_t variant = 0);
    /// How many of a kind the player holds, of any variant.
    int Held(vm::ItemId id) const;
    /// Takes a kind in hand by a tap on its hotbar slot; one not on the hotbar is first put in the chosen
    /// slot (the first, when none is) from the backpack's grid. False when none is held, or when a blow
    /// closed the backpack's window on the way: take tools in hand before a creature comes near.
    bool TakeInHand(vm::ItemId id);
    /// Turns the player's eye to the middle of a cell (cells are centred on their coordinates).
    void Aim(const glm::vec3& target);
    /// Holds a finger in the middle of the screen until the aimed block is dug; false if it never is.
    bool DigAimed(int maxFrames = 600);
    /// Taps the middle of the screen: places what is held, uses the aimed block, or hits.
    void TapMiddle();

  private:
    /// The game on a temporary folder of its own, removed when the driver goes.
    PlayDriver(std::unique_ptr<vm::test::TempFolder> folder, glm::ivec2 size);

    std::unique_ptr<vm::test::TempFolder> _ownFolder;
    std::filesystem::path _dataFolder;
    std::unique_ptr<app::Application> _app;
    glm::ivec2 _size;
    bool _running = true;
    std::function<void()> _afterFrame;
};

// The world being played, or null outside one.
vm::World* LiveWorld();
vm::TileEntityManager* Tiles();
vm::SpawnManagerBase* Creatures();
/// Writes a cell as a player's edit would, and registers the tile entity its block carries.
void Place(const vm::Vector3i& cell, const vm::BlockData& block);
/// A stack of a kind, out of any backpack.
std::shared_ptr<vm::Item> Stack(vm::ItemId id, int count, std::uint8_t variant = 0);
/// Adds a stack to a backpack, such as one a test keeps to fill a chest or a furnace from; the stack
/// as it lies there.
std::shared_ptr<vm::Item> Put(vm::Backpack& backpack, vm::ItemId id, int count);

}  // namespace play
