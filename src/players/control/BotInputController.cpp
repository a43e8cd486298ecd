/*
 * Flies a player unattended as a small state machine: each MoveByAI call runs the current state
 * once and sends move, vertical, jump, fly and look commands to the receiver. BotInput builds the
 * bot once a player and a stage exist; after that the stage's updates reach OnUpdate, which looks
 * the player up and hands its position and the stage time to MoveByAI. Forward flight records
 * positions and times in two parallel windows, and the speed they give decides when to turn. No
 * state leads back to the climb, so a bot climbs once and then alternates between flying and
 * turning.
 */
#include "players/control/BotInputController.h"

#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "persistence/world/GameData.h"
#include "players/PlayerClient.h"
#include "players/control/IControllable.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace vm {

BotInputController::BotInputController(IControllable& controllee, RandomManager& random,
                                       std::function<bool()> creativeWorld)
    : _controllee(&controllee), _random(random), _creativeWorld(std::move(creativeWorld)) {
    // The default asks the registry on each call, so it follows a change of world; without a
    // registry it answers false and Fly does nothing.
    if (!_creativeWorld) {
        _creativeWorld = [] {
            IServiceLocator* services = ServiceLocator::Instance();
            return services && services->GameData().WorldData.GameType == GameType::Creative;
        };
    }
}

IControllable& BotInputController::Receiver() const {
    // Commands sent while no receiver is set are dropped.
    return _controllee ? *_controllee : IgnoredControls::Nobody();
}

float BotInputController::AvgSpeed() const {
    // Until the window has filled, the oldest time is still zero.
    if (_frameTimes.front() <= std::numeric_limits<float>::min()) return kUnknownSpeed;
    const double seconds = _frameTimes.back() - _frameTimes.front();
    if (seconds <= 0) return 0;
    // Straight-line distance, so going back and forth counts as little progress. The 30 entries
    // span 29 steps: at 30 frames a second that is about 0.97 s, and a net move under about 0.0097
    // blocks falls below kStuckSpeed.
    return static_cast<float>(glm::distance(_framePositions.front(), _framePositions.back()) / seconds);
}

BotInputController::BotInputController(IControllable& controllee, RandomManager& random, StageEvents& stage,
                                       IServiceLocator& services, PlayerLookup findPlayer,
                                       std::function<bool()> creativeWorld)
    : BotInputController(controllee, random, std::move(creativeWorld)) {
    _stage = &stage;
    _findPlayer = std::move(findPlayer);
    // The handlers capture `this`, so the bot must stay at one address while they are connected;
    // BotInput constructs it in place.
    _onEjected = services.ServiceLocatorEjectedGame.Subscribe([this] { OnServiceLocatorEjected(); });
    _onUpdate = stage.OnUpdate([this] { OnUpdate(); });
}

void BotInputController::OnUpdate() {
    if (_stage == nullptr || !_findPlayer) return;
    // Asked anew each frame: the player may leave the world or die between two frames.
    _player = _findPlayer("");
    std::optional<glm::vec3> at;
    // A missing or dead player leaves `at` empty, and the states that need a position then send
    // nothing and wait.
    if (_player != nullptr && !_player->IsDead()) at = _player->Position();
    MoveByAI(at, _stage->StageTime(), BotInput::IsPauseBot);
}

void BotInputController::OnServiceLocatorEjected() {
    _onEjected.Disconnect();
    _onUpdate.Disconnect();
    _stage = nullptr;
}

void BotInputController::MoveByAI(std::optional<glm::vec3> player, double now, bool paused) {
    switch (_state) {
        case BotState::Default:
            if (player && player->y < kUnplacedHeight) _state = BotState::PlayerInited;
            break;
        case BotState::PlayerInited:
            if (!player) break;
            if (!_isFly) FlyOn();  // the first frame presses jump, the next switches flying on
            if (player->y < kCruiseHeight) {
                FlyUp();
                break;
            }
            // FlyOn leaves jump pressed and FlyUp leaves the climb running; both end here before
            // the view tilts.
            FlyStop();
            RotateX(kTiltPixels);
            _state = BotState::ClimbFinished;
            break;
        case BotState::ClimbFinished:
            TurnToNewHeading();
            break;
        case BotState::DirectionSelected:
            _state = BotState::FlyForward;
            [[fallthrough]];
        case BotState::FlyForward:
            if (!player) break;
            if (paused) {
                FlyStop();
                // Without this, the first frame after a pause would measure across it: 4 blocks
                // over 600 s is 0.0067, under kStuckSpeed, and would force a needless turn.
                // Emptied, the window reports kUnknownSpeed until its 30th new entry.
                ClearWindows();
                break;
            }
            FlyFw();
            UpdatePositions(*player, now);
            if (AvgSpeed() < kStuckSpeed) TurnToNewHeading();  // blocked: try another way
            break;
        case BotState::BuildBlock:
            break;
    }
}

void BotInputController::TurnToNewHeading() {
    // The draw is a drag in pixels relative to the present heading, not an angle in degrees.
    RotateY(static_cast<float>(_random.Next(-360, 360)));
    _state = BotState::DirectionSelected;
}

void BotInputController::UpdatePositions(const glm::vec3& position, double now) {
    // Rotating by one brings the oldest entry to the back, where it is overwritten: times 1, 2, 3
    // with 4 added become 2, 3, 4. Both arrays must shift together, as AvgSpeed pairs them by
    // index.
    std::rotate(_framePositions.begin(), _framePositions.begin() + 1, _framePositions.end());
    std::rotate(_frameTimes.begin(), _frameTimes.begin() + 1, _frameTimes.end());
    _framePositions.back() = position;
    _frameTimes.back() = now;
}

void BotInputController::ClearWindows() {
    _framePositions.fill(glm::vec3(0.0f));
    _frameTimes.fill(0.0);
}

void BotInputController::ResetInput() {
    Receiver().OnMove({0, 0});
    Receiver().OnVertical(0);
    CancelSneakingMode();
}

void BotInputController::FlyOn() {
    if (_isFly) return;
    if (_jump) {
        _jump = false;
        _isFly = true;
        Receiver().OnFly(true);
        CancelSneakingMode();
        return;
    }
    _jump = true;
    Receiver().OnJump(true);
}

// Outside a creative world even switching off is ignored here; FlyOn and FlyOff do not ask.
void BotInputController::Fly(bool fly) {
    if (!_creativeWorld()) return;
    _isFly = fly;
    Receiver().OnFly(fly);
}

void BotInputController::FlyOff() {
    _isFly = false;
    Receiver().OnFly(false);
}

void BotInputController::FlyDown() {
    Receiver().OnVertical(-1);
}

void BotInputController::FlyBw() {
    Receiver().OnMove({0, -1});
}

void BotInputController::FlyRight() {
    Receiver().OnMove({1, 0});
}

void BotInputController::FlyLeft() {
    Receiver().OnMove({-1, 0});
}

void BotInputController::FlyUp() {
    Receiver().OnVertical(1);
}

void BotInputController::FlyStop() {
    Receiver().OnMove({0, 0});
    Receiver().OnJump(false);
    Receiver().OnVertical(0);
}

void BotInputController::FlyFw() {
    Receiver().OnMove({0, 1});
}

// Named for the axis turned about, so the drag goes into the vertical component; RotateY fills the
// horizontal one.
void BotInputController::RotateX(float pixels) {
    Receiver().OnLook({0, pixels});
}

void BotInputController::RotateY(float pixels) {
    Receiver().OnLook({pixels, 0});
}

void BotInputController::CancelSneakingMode() {
    _isSneaking = false;
    engine::LogInfo("Is sneaking {}", _isSneaking);
    Receiver().OnSneaking(false);
}

void BotInput::OnFrame() {
    PlayerClient* player = _player.Get(GetStage());
    if (player == nullptr) {
        // The old bot refers to the input of the player that is gone, so it is dropped before a
        // new player is sought.
        _bot.reset();
        player = FindPlayer("");
        if (player == nullptr) return;
        IServiceLocator* services = ServiceLocator::Instance();
        StageEvents* stage = services ? services->StageEvents() : nullptr;
        if (stage == nullptr) return;
        // Set only once the stage is known: set earlier, it would make later frames skip this
        // block and leave the player without a bot.
        _player = engine::ComponentRef<PlayerClient>(player);
        // From here on the bot hears the frames itself and asks for its player; this component only
        // gives it the receiver.
        _bot.emplace(
            player->ScriptedInput(), _random, *stage, *services,
            [this](const std::string& id) -> IPlayer* {
                PlayerClient* watched = FindPlayer(id);
                if (watched == nullptr || !watched->IsSpawned() || watched->WorldLeft()) return nullptr;
                return watched;
            },
            [player] { return player->IsCreative(); });
    }
}

PlayerClient* BotInput::FindPlayer(const std::string& id) {
    // The registry names the player of this device by the empty id; a single-player game that has put
    // no record there has its player in this scene.
    PlayerClient* player = dynamic_cast<PlayerClient*>(FindGamePlayer(id).get());
    // Only the empty id falls back to the scene; an unknown named id stays null instead of
    // yielding the local player.
    if (player == nullptr && id.empty()) player = GetStage().FindByType<PlayerClient>();
    return player;
}

}  // namespace vm
