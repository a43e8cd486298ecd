#pragma once

#include "core/RandomManager.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Stage.h"
#include "players/control/IInputController.h"

#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace vm {

class IPlayer;
class IServiceLocator;
class PlayerClient;
class StageEvents;

/// A developer's input source that flies the player about the world with nobody at the controls, for
/// long unattended runs: once the player stands in the world it switches flying on, climbs to a
/// cruising height, tilts the view down, turns to a random heading and flies straight on, and turns
/// anew whenever the body stops getting anywhere. It steers through the same commands as the pad and
/// buttons, so the player moves as it would by touch. Main thread only.
class BotInputController final : public IInputController {
  public:
    enum class BotState { Default, PlayerInited, ClimbFinished, DirectionSelected, FlyForward, BuildBlock };

    /// Positions remembered for the speed over the last frames.
    static constexpr int kWindow = 30;
    /// A player this high has not been put on the ground yet.
    static constexpr float kUnplacedHeight = 126;
    static constexpr float kCruiseHeight = 90;
    /// The look drag, in pixels, that tilts the view down once the climb ends.
    static constexpr float kTiltPixels = -60;
    /// Blocks a second under which the body counts as stuck.
    static constexpr float kStuckSpeed = 0.01f;
    /// The speed reported until the window has filled.
    static constexpr float kUnknownSpeed = 5;

    /// The player the registry names by `id` now, none while there is none in the world.
    using PlayerLookup = std::function<IPlayer*(const std::string& id)>;

    /// `random` draws the headings; both outlive the controller. `creativeWorld` tells whether the world
    /// played is creative, where flying may be switched directly; none reads the current world's type.
    /// This bot is driven frame by frame through `MoveByAI`.
    BotInputController(IControllable& controllee, RandomManager& random,
                       std::function<bool()> creativeWorld = {});
    /// A bot that flies by itself from its making on: once a frame of `stage`, `OnUpdate` asks
    /// `findPlayer` for the player of this device, which the registry names by the empty id, and steers
    /// by where it stands, until the registry `services` lets go of the game or the bot goes.
    BotInputController(IControllable& controllee, RandomManager& random, StageEvents& stage,
                       IServiceLocator& services, PlayerLookup findPlayer,
                       std::function<bool()> creativeWorld = {});

    /// Kept for whoever switches the bot; it flies whether or not it is set.
    bool Enable() const override { return _enable; }
    void SetEnable(bool enable) override { _enable = enable; }
    /// With no receiver the bot's commands go nowhere.
    IControllable* Controllee() const override { return _controllee; }
    void SetControllee(IControllable* controllee) override { _controllee = controllee; }

    /// One frame of a bot that flies by itself, at the stage's time, held while `BotInput::IsPauseBot`.
    void OnUpdate();
    /// The registry lets go of the game: the bot stops hearing frames.
    void OnServiceLocatorEjected();
    /// One frame: `player` is the watched player's position, none while there is no player in the
    /// world; `now` the engine time in seconds; `paused` holds the forward flight.
    void MoveByAI(std::optional<glm::vec3> player, double now, bool paused = false);
    /// Stops every motion and sneaking, as when the source lets go of the player.
    void ResetInput() override;
    /// Switches flying on or off at once; only in a creative world.
    void Fly(bool fly) override;

    // The single steps the bot sends, for a developer to drive it by hand as well.
    /// Flying on takes two calls: the first presses jump, the second switches flying on.
    void FlyOn();
    void FlyOff();
    void FlyUp();
    void FlyDown();
    void FlyStop();
    void FlyFw();
    void FlyBw();
    void FlyRight();
    void FlyLeft();
    /// A look drag of `pixels` up (negative: down).
    void RotateX(float pixels);
    /// A look drag of `pixels` to the right.
    void RotateY(float pixels);
    void CancelSneakingMode();

    BotState State() const { return _state; }
    /// Blocks a second between the oldest and the newest remembered position.
    float AvgSpeed() const;

  private:
    void TurnToNewHeading();
    void UpdatePositions(const glm::vec3& position, double now);
    void ClearWindows();
    IControllable& Receiver() const;

    bool _enable = false;
    IControllable* _controllee;
    RandomManager& _random;
    std::function<bool()> _creativeWorld;
    BotState _state = BotState::Default;
    std::array<glm::vec3, kWindow> _framePositions{};
    std::array<double, kWindow> _frameTimes{};
    bool _isFly = false;
    bool _isSneaking = false;
    bool _jump = false;  // the first press of the two that switch flying on is held
    StageEvents* _stage = nullptr;
    PlayerLookup _findPlayer;
    IPlayer* _player = nullptr;  // the watched player, as asked for this frame
    engine::Connection _onUpdate;
    engine::Connection _onEjected;
};

/// Runs a `BotInputController` on the local player of the world scene every frame. Placed in the world
/// scene when the game is started to play by itself; it goes with the scene.
class BotInput final : public engine::Component {
  public:
    /// A developer switch: while set, a flying bot stops where it is.
    static inline bool IsPauseBot = false;

  protected:
    void OnFrame() override;

  private:
    /// The player the registry names by `id`, or this scene's own for the empty id.
    PlayerClient* FindPlayer(const std::string& id);

    RandomManager _random;
    engine::ComponentRef<PlayerClient> _player;
    std::optional<BotInputController> _bot;  // steering `_player`, while it is there
};

}  // namespace vm
