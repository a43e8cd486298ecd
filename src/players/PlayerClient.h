#pragma once

#include "core/math/Vector2i.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "physics/bodies/ControllerBase.h"
#include "physics/bodies/DamageController.h"
#include "players/IPlayerClient.h"
#include "players/PlayerBase.h"
#include "players/control/ControlState.h"
#include "players/control/IControllable.h"
#include "players/control/PlayerController.h"
#include "players/model/BreatheController.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
}

namespace vm {

namespace gen {
class WorldGeneration;
}

class Blueprint;
class BlueprintCamera;
enum class BlueprintRotation : std::uint8_t;
enum class WeatherCollisionType : std::int32_t;
class BuildManager;
class CameraController;
class CubeCursor;
class LivingCreature;
class ParticleController;
class PlayerDummy;
class GameSettings;
class HandController;
class HotbarViewer;
class PlayerGo;
class MovementController;
class PlayerHUD;
class SoundManager;
class StatsViewer;
class SuffocationVisualizer;
class InputController;
class World;
struct StreamingView;
struct ViewRay;
struct HeldItem;

/// The player of this device in the world scene: its body, look angles, controls, and the digging,
/// placing and eating it does, over the player model it shares with other players. Its game type
/// and record come from the world being played. It waits for the column under its spawn point to
/// exist, stands there, and from then on moves once per frame by what the fingers ask. It makes its
/// camera rig as a child object. Made by the service registry when the world scene starts and
/// destroyed with the scene; main thread only.
class PlayerClient : public engine::Component,
                     public PlayerBase,
                     public ControllerBase,
                     public IPlayerClient,
                     private IControllable {
  public:
    /// Above the feet: the body's box is 1.8 high and the eye sits 1.62 above its bottom.
    static constexpr float kEyeAboveCentre = 0.72f;
    /// The view distances, in columns a side, a host serves a joined player.
    static constexpr int kMinJoinedWorldSize = 3;
    static constexpr int kMaxJoinedWorldSize = 9;
    /// The highest feet a joined device comes back at after a death.
    static constexpr int kJoinedRespawnTop = 126;
    /// Ticks from one blow to the next.
    static constexpr std::int64_t kAttackCooldownTicks = 10;
    /// How far a blow reaches from the head, in blocks: farther in a creative world.
    int MeleeReach() const;
    /// Whether the chunk streamer keeps a window for the player: from its start until it leaves.
    bool IsStreaming() const { return _streaming; }
    /// The window the streamer keeps around the player's column.
    StreamingView StreamedView() const;
    /// The least time between two footsteps, in seconds.
    static constexpr double kStepInterval = 0.3;
    /// Seconds of hold per charge of the bow, also the shortest hold that lets an arrow go; charges
    /// from 1 to 9, and a full charge may land a critical shot of 10.
    static constexpr float BowHoldDuration = 0.25f;
    static constexpr int BowMinDamage = 1;
    static constexpr int BowMaxDamage = 9;
    static constexpr int BowCritDamage = 10;
    /// Blocks a second of a throw and of each bow charge.
    static constexpr float kThrowSpeed = 33.75f;
    static constexpr float kBowSpeedPerCharge = 3.75f;
    /// The least time between two throws of a held finger, in seconds.
    static constexpr double kThrowInterval = 0.25;
    /// A fishing rod is cast by a hold this long, and a cast goes out this fast with this damage.
    static constexpr double kCastHold = 0.25;
    static constexpr float kCastSpeed = 10.0f;
    static constexpr int FishingRodDamage = 1;

    PlayerClient(World& world, GameSettings* settings);
    ~PlayerClient() override;
    PlayerClient(const PlayerClient&) = delete;
    PlayerClient& operator=(const PlayerClient&) = delete;

    // IPlayer.
    glm::vec3 Position() const override { return _position; }
    Vector3i CurrentPosWorld() const override;
    /// The body's cell: the one its feet stand in.
    Vector3i NearestPosition() const override { return CurrentPosWorld(); }
    glm::vec3 HeadPosition() const override;
    Box BodyBox() const override;

    bool IsSpawned() const { return _spawned; }
    /// The registry that owns the world is gone or going; nothing may read the world any more.
    bool WorldLeft() const { return _worldLeft; }
    /// Heading in degrees, 0 toward +z, 90 toward +x; pitch in degrees, up positive, within -89..89.
    float Yaw() const { return _yaw; }
    float Pitch() const { return _pitch; }
    void SetLook(float yaw, float pitch);
    /// Puts the body somewhere new, standing still.
    void Teleport(const glm::vec3& position);
    /// A spawn point at this height or above is searched down to the ground; the search stops below
    /// the top of the world.
    static constexpr int kGroundSearchFrom = 126;
    static constexpr int kHighestSearch = 124;
    /// Seconds a meal takes.
    static constexpr float kEatSeconds = 2;
    /// Seconds from death to coming back at the respawn point, when no death window asks.
    static constexpr float kRespawnDelay = 2;
    bool IsInWater() const override;
    /// A player climbs ladders and vines.
    MovementBaseData GetMovementBaseData() const override;
    /// The fire of the cells changed: the damage follows it, and the body's burning flag with it.
    void RaiseFireStateChangedEvent(FireState state, std::int64_t now) override;
    // The body as its controllers see it: where it stands, its heading and its box there.
    glm::vec3 TrPosition() const override { return _position; }
    glm::quat TrRotation() const override;
    Box BoundBox() const override { return BodyBox(); }
    MovementController& Movement() { return *_movementController; }
    const MovementController& Movement() const { return *_movementController; }
    BuildManager& Builder() { return *_builder; }
    vm::Backpack& GetBackpack() { return Backpack(); }
    vm::Hotbar& GetHotbar() { return Hotbar(); }
    /// Long presses on the hotbar drop from the stack; the inventory turns them off while open.
    void EnableHotbarLongClick();
    void DisableHotbarLongClick();
    /// The quick slots on screen; none without an engine.
    HotbarViewer* HotbarView() const { return _hotbarViewer.get(); }
    /// Back at the respawn point in the upper world with full health and hunger, standing still.
    void Resurrect();
    /// The death window's respawn: `trPos` is not used, the player goes to its respawn point.
    bool Resurrect(const glm::vec3& trPos) override;
    bool IsDead() const override { return PlayerStats().IsDead(); }
    /// The meal under way: seconds eaten so far, or a negative value while not eating.
    float EatingProgress() const { return _isEatingInProgress ? static_cast<float>(_now - _eatStarted) : -1; }
    void FinishEat() override;
    void OnDeath(DamageType causeOfDeath) override;
    /// Standing in a portal: the record moves to the other world, the columns of this one are saved
    /// and taken down, the other world's are built around the matching place, and the player
    /// arrives beside the portal found or built there.
    void OnNetherPortalEntered() override;
    /// On a host the other devices hear the bed's answer for the host's own player first
    /// ("RpcPutInBed"), and see it lie down; then the bed rules run.
    void SleepInBed(const Vector3i& bedPos, SleepingFail fail) override;
    // Developer operations for a panel: nothing in the game calls them.
    /// Enchants the item in hand with `_enchantmentType`, at the level it already has of that kind or
    /// else 1; nothing with an empty hand.
    void Enchant();
    /// Adds 100 experience.
    void AddLevel();
    /// Wears the armour as ten hits would.
    void DecreaseArmor();
    using PlayerBase::DecreaseArmor;
    vm::InputController& Touch() { return *_touch; }
    /// Off while a window or the death screen is up: every finger lets go of what it held.
    void EnableTouchInput(bool enabled);
    /// What the controls ask of the body now: the pad and buttons, or a source steering by commands.
    const ControlState& Controls() const;

    /// The receiver of the touch input: the steering commands go to the player's controller, the others
    /// to the player's operation of that name.
    class PlayerControls final : public IControllable {
      public:
        explicit PlayerControls(PlayerClient& owner) : _owner(owner) {}
        void OnMove(glm::vec2 direction) override;
        void OnLook(glm::vec2 pixels) override;
        void OnJump(bool pressed) override;
        void OnVertical(int direction) override;
        void OnFly(bool flying) override;
        void OnSneaking(bool sneaking) override;
        void OnJumpIntoTheBoat(bool jump) override { _owner.JumpIntoTheBoat(jump); }
        void OnBuildBlock(glm::vec2 direction, float holdDuration) override {
            _owner.BuildBlock(direction, holdDuration);
        }
        void OnDigBlock(glm::vec2 direction, float holdDuration) override {
            _owner.DigBlock(direction, holdDuration);
        }
        void OnShowCursor(glm::vec2 direction, bool show) override { _owner.ShowCursor(direction, show); }
        void OnPointerUp() override { _owner.PointerUp(); }
        void OnDebugClicked() override { _owner.DebugClicked(); }

      private:
        PlayerClient& _owner;
    };

    // What the fingers ask, by the touch input's receiver. Screen points are pixels from the lower left.
    /// The pad: x right, y forward, each -1, 0 or 1.
    void Move(glm::vec2 dir);
    using PlayerBase::Move;
    /// A look drag in pixels, scaled by the look sensitivity: the body turns, or the blueprint camera
    /// while it is on.
    void Look(glm::vec2 dir);
    void Jump(bool dir);
    /// The fly buttons: 1 up, -1 down, 0 released.
    void Vertical(int dir);
    void Fly(bool isFlying);
    void Sneaking(bool dir);
    /// Boats are boarded by a tap on them, never by this command.
    [[noreturn]] void JumpIntoTheBoat(bool dir);
    /// A world finger lifted after `holdDuration` seconds: a drawn bow looses; a touch shorter than a
    /// tap strikes what it aims at, or uses or places a block.
    void BuildBlock(glm::vec2 direction, float holdDuration);
    /// A world finger resting past the dig delay, each report: draws the bow, casts the rod, throws,
    /// removes a blueprint site after a long rest, eats, or digs.
    void DigBlock(glm::vec2 direction, float holdDuration);
    /// The block cursor follows a world finger, or hides.
    void ShowCursor(glm::vec2 direction, bool show);
    /// Any finger left the screen: a meal under way stops, and the rod may be cast again.
    void PointerUp();
    /// The developer gesture does nothing for this player.
    void DebugClicked() {}
    /// The receiver for an input source that steers this player by commands instead of fingers (a bot);
    /// once it has sent one, its commands replace the pad and buttons.
    IControllable& ScriptedInput() { return *this; }
    /// The camera rig; none without an engine.
    vm::CameraController* CameraController() const { return _cameraController; }
    /// The compass heading the body controller last reported.
    Direction LookDirection = Direction::Default;
    /// The way opposite to `LookDirection`: South for North, Default and None.
    Direction OppositeDirection() const;

    // IPlayerClient.
    engine::Transform& Tr() const override { return GetTransform(); }
    engine::Camera* Camera() const override;
    engine::Transform* CameraTr() const override;
    vm::IInputController* InputController() const override;
    vm::PlayerHUD* PlayerHud() const override;
    vm::EnvironmentManager* EnvironmentManager() const override;

    /// The visible body (third-person and selfie views) and the first-person hand, when drawn.
    PlayerGo* Avatar() const { return _avatar; }
    engine::SceneObject* PlayerGameObject() const override { return &Object(); }
    HandController* Hand() const override { return _hand; }
    /// The cover the eye sees from inside a block, when the world is drawn.
    const SuffocationVisualizer* Suffocation() const {
        return _surroundings ? _surroundings->SuffocationView() : nullptr;
    }
    /// The blueprint camera, when the world is drawn.
    BlueprintCamera* GetBlueprintCamera() const { return _blueprintCamera; }
    /// The blueprint camera switched itself on: the fingers steer it until it switches off.
    void EnableBlueprintCamera();
    void DisableBlueprintCamera();
    /// Degrees a pixel of a look drag turns.
    float LookSensitivity() const { return Sensitivity; }
    /// The look sensitivity setting changed.
    void OnSensivityChanged(float value) { Sensitivity = value; }
    /// The inverted vertical look setting changed: a drag up looks down while it is on.
    void OnInversionYChanged(bool on) { _inversionY = on; }
    /// The light level, 0 to 255, where the player's eye is: what the body and the particles it
    /// makes are tinted by.
    std::uint8_t ActualLight() const;
    /// A blueprint placed here goes to the host of a shared world, which builds it for every player:
    /// true when it went, and then nothing is built here.
    virtual bool BuildsOnHost(const Blueprint& /*blueprint*/, const Vector3i& /*start*/,
                              BlueprintRotation /*rotation*/, bool /*instant*/) {
        return false;
    }
    /// How far round the player a blueprint site is reached: a block past the dig distance.
    float SurroundBlocksSize() const { return DigDistance() + 1; }
    /// Seconds a finger rests on a blueprint site's selection box to remove the site.
    static constexpr float kBlueprintDeleteHold = 3.0f;
    /// The stat bars, when the world is drawn.
    StatsViewer* GetStatsViewer() const { return _statsViewer; }
    const World& GetWorld() const { return _world; }

    /// Where the camera looks from: the main camera's place, or the head without a camera.
    glm::vec3 CameraStart() const;
    /// The world ray under a screen point (pixels from the bottom left), from the camera.
    ViewRay GetCameraRay(glm::vec2 point) const;

    /// A bow in hand, and an arrow in the backpack or a creative world.
    bool CanShootFromBow() const;
    /// An item of this kind in hand, which a held finger throws.
    bool CanThrow(ItemId itemId) const;
    /// What a blow meets: a creature, or another player's shown body.
    struct MeleeTarget {
        LivingCreature* Creature = nullptr;
        PlayerDummy* Player = nullptr;
        explicit operator bool() const { return Creature != nullptr || Player != nullptr; }
    };
    /// The tap of a world played alone: a creature in reach is struck, else a block is used or placed.
    /// `dir` is the tap ray's direction; the hold time is not used.
    void ChechHitSingleplayerOrCreative(glm::vec3 dir, glm::vec2 direction, float holdDuration);
    /// The tap of a shared world: a creature in reach is struck; another player's body is not, and a
    /// player who is no friend of the identity is offered as one; else a block is used or placed.
    void ChechHitMultiplayerSurvival(glm::vec3 dir, glm::vec2 direction, float holdDuration);
    /// The body under a screen point within reach of a blow, nearer than any block that stops bodies
    /// and not behind the player in the outside views: a creature only, or also another player's.
    LivingCreature* CheckHitTarget(glm::vec2 pos) const;
    MeleeTarget CheckHitTargetWithPlayer(glm::vec2 pos) const;
    /// The body controller reported a new compass heading.
    void OnLookDirectionChanged(Direction direction);
    /// The body touched a block: standing in a cactus pricks once, but below the hardest level never
    /// takes the last point of health.
    void OnPlayerCollided();
    /// The bow's charge for a hold of so many seconds: 1 to 9.
    static int BowCharge(float holdDuration);
    /// Whether the bow is drawn (a ready bow held past the hold delay).
    bool IsAiming() const { return _aiming; }
    /// In fire, or still smouldering after it.
    bool IsBurning() const { return _damageController->IsBurning(); }
    /// The body the creatures see and projectiles hit: the registry's body of this player.
    ILivingCreature* CreatureBody() const override;
    vm::PlayerController* PlayerController() const override { return _playerController.get(); }
    /// Leaves the mount ridden, if any (death, a portal).
    void GetOffMount();
    /// The render distance changed from `prev` to `curr` columns a side: the window around the player
    /// loads what it now lacks and, when it shrank, lets go of what lies outside, behind the loading
    /// screen.
    /// On a joined device the host is told, and the size is kept within what a host serves.
    void ChangeWorldSize(int prev, int curr) override;
    /// Leaves this world for the online world `worldId`: the world is saved and taken down, and the
    /// online services are asked for that world as soon as the menu stands again.
    void ReloadWorld(int worldId) override;
    /// Leaves for the online service's own test world.
    void Reload() { ReloadWorld(kTestWorldId); }
    static constexpr int kTestWorldId = 2891;
    /// The render distance setting changed: the camera sees as far as the new window reaches, and the
    /// window is resized.
    void OnRenderDistanceChanged(int prev, int curr);
    /// The side of the player's window in columns: the render distance setting, unless a host set it.
    int WorldSize() const override;
    /// Whether the window is still being rebuilt after a change of the render distance.
    bool IsResizingWorld() const { return _resizing; }

    /// The weather view found the player wholly in liquid, under the sky, under ground or none of
    /// these, with the half size of the box round the player: the player's weather collider is on in
    /// liquid and under ground, with twice that size, and off otherwise.
    void UpdateWeatherCollisions(WeatherCollisionType type, const Vector3i& size);
    /// The weather collider's corners round the player, while it is on: rain and snow stay out of it.
    std::optional<std::pair<glm::vec3, glm::vec3>> WeatherCollider() const;

  protected:
    /// A player whose record comes from elsewhere than this device's saves (a host).
    PlayerClient(World& world, GameSettings* settings, const vm::PlayerData& record);
    /// Leaves the world the way the menu's quit does, then joins the online world `worldId` from the
    /// menu, reporting the reload as coming `from` where it did.
    void LeaveForOnlineWorld(int worldId, const std::string& from);

    bool RaycastMovement(const glm::vec3& position) const override;
    void SetPosition(const glm::vec3& position) override;
    glm::vec2 RotationAngle() const override { return {_yaw, _pitch}; }
    void SetRotationAngle(glm::vec2 yawPitch) override { SetLook(yawPitch.x, yawPitch.y); }
    bool IsFlying() const override;
    glm::vec3 TrForward() const override;
    void StopShooting() override { SetAiming(false); }
    /// The body seen from outside, standing at the feet: the man (1) or the woman.
    void LoadGO(int gender) override;
    /// The world around the player is built (again): the sky takes the colour of the place.
    void OnStartWorldBuilded() override;
    void BlinkOnHit(DamageType damageType) override;
    void OnBedChanged(bool lying) override;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    /// The kind `Enchant` puts on the item in hand.
    EnchantmentType _enchantmentType = EnchantmentType::Protection;
    /// The registry is about to go with the world and settings it owns: stop touching them.
    void OnGameEjected();
    /// A new world: the spawn and respawn points of the record become the spawn the world's map
    /// chooses, from where the body is brought down to the ground.
    void ResetStartPos(const gen::WorldGeneration& generation);
    /// One tick of the statistics and the surroundings' damage (single player and host).
    void OnTick(std::int64_t tick);
    bool TrySpawn();
    /// The old world's columns are gone: the other world's window is requested. False until then.
    bool ContinueRebuild();
    /// Takes every column of the world down behind the loading screen, so that the window is built
    /// anew around the record's spawn point (a respawn, a portal passage); the player stands again once
    /// it is there.
    void DestroyWorld();
    /// The arrival portal once the columns around the arrival are there; false until then.
    bool ArriveThroughPortal();
    /// The streamer's window for the player at a column, in the record's world.
    StreamingView ViewAt(const Vector2i& column) const;
    /// Tells the chunk streamer which column the player stands in, when that changed.
    void FollowStreaming();
    /// Takes the loading screen down once the resized window stands whole.
    void FollowWorldResize();
    /// The periodic play-time report: one each minute of ticks from the first time the player stands.
    void ReportPlayTime(std::int64_t tick);
    void ConnectControls();
    /// Makes `receiver` the touch input's receiver.
    void GiveTouchTo(IControllable& receiver);
    /// Turns the view by a look drag already scaled to degrees: heading and pitch.
    void TurnView(glm::vec2 degrees);
    // IControllable.
    void OnMove(glm::vec2 direction) override;
    void OnLook(glm::vec2 pixels) override;
    void OnJump(bool pressed) override;
    void OnVertical(int direction) override;
    void OnFly(bool flying) override;
    void OnSneaking(bool sneaking) override;
    void OnJumpIntoTheBoat(bool jump) override { JumpIntoTheBoat(jump); }
    void OnBuildBlock(glm::vec2 direction, float holdDuration) override {
        BuildBlock(direction, holdDuration);
    }
    void OnDigBlock(glm::vec2 direction, float holdDuration) override { DigBlock(direction, holdDuration); }
    void OnShowCursor(glm::vec2 direction, bool show) override { ShowCursor(direction, show); }
    void OnPointerUp() override { PointerUp(); }
    void OnDebugClicked() override { DebugClicked(); }
    /// A tap: what it meets within reach is struck, else the build input uses or places a block; a
    /// shared world also reaches other players' bodies.
    void Tap(glm::vec2 at);
    MeleeTarget PickMeleeTarget(glm::vec2 pos, bool withPlayers) const;
    /// A blow came less than the cooldown ago.
    bool AttackCooling() const;
    /// The blow itself, along `dir`, with the item in hand, which it wears.
    void Strike(const MeleeTarget& target, glm::vec3 dir);
    /// A tap that strikes nothing: the build input uses or places a block.
    void UseOrPlace(glm::vec2 at);
    void RaiseCollidedEvent() override;
    /// The blueprint camera has the fingers.
    bool BlueprintActive() const;
    /// A hold of `holdDuration` seconds on a blueprint site's selection box removes the site.
    bool TryDeleteBlueprint(glm::vec2 at, float holdDuration);
    void StartEat();
    /// The arm swings once, in whichever view.
    void Swing();
    void ShootFromBow(float holdDuration, glm::vec3 damageDirection);
    /// Casts the fishing rod ahead of the camera.
    void ThrowUpFishingRod(glm::vec3 damageDirection);
    /// Throws the item in hand when it is of this kind, at most once each `kThrowInterval`; true
    /// when it is of this kind, thrown now or not.
    bool TryToThrow(ItemId itemId);
    /// A shot of this player's own reaches the host of a multiplayer world.
    void ReportShot(ItemId projectileId, float speed, int damage, glm::vec3 damageDirection) const;
    void SetAiming(bool aiming);
    /// The camera's look: its Euler angles in degrees (x the pitch, positive downwards, in [0, 360);
    /// y the heading) and its forward direction.
    glm::vec3 CameraAngles() const;
    glm::vec3 CameraForward() const;
    SoundManager* Sounds() const;
    /// The header, the player records and every changed column are written now (after a death).
    void SaveWorldNow();
    /// A footstep of the block underfoot, at most one each 0.3 s, while walking or climbing.
    void PlayFootStep();
    /// After each step of the body: a footstep while the stick is held, or while climbing off the ground.
    void ProgressStepCycle() override;
    void PlayJumpSound() override;
    void PlayLandingSound() override;
    /// Shows the flight buttons while flying and marks the slot in hand.
    void UpdateControlsLayout();

    friend class vm::PlayerController;  // reads the surroundings again after nearby block changes

    std::unique_ptr<vm::PlayerController> _playerController;
    std::unique_ptr<BuildManager> _builder;
    std::unique_ptr<vm::InputController> _touch;
    PlayerControls _controls{*this};  // the touch input's receiver
    ControlState _touchControls;      // the pad and buttons as the touch input last sent them
    ControlState _scriptedControls;
    bool _scripted = false;  // a source steering by commands has taken the controls
    vm::CameraController* _cameraController = nullptr;
    CubeCursor* _cubeCursor = nullptr;                  // the build input's block cursor, on a child object
    ParticleController* _particleController = nullptr;  // its dig and hit particles, likewise
    PlayerGo* _avatar = nullptr;                        // components of child objects, which go with this one
    HandController* _hand = nullptr;
    BlueprintCamera* _blueprintCamera = nullptr;  // a component of a child object
    double _holdStarted = -1;                     // when the resting world finger landed
    StatsViewer* _statsViewer = nullptr;          // a component of a child object, which goes with this one
    std::vector<engine::Connection> _connections;
    engine::ui::Element* _controlsLayout = nullptr;  // destroyed with the player
    int _shownFlying = -1;
    glm::vec3 _position{0.0f};
    float _yaw = 0;
    float _pitch = 0;
    bool _spawned = false;
    std::unique_ptr<HotbarViewer> _hotbarViewer;           // with the touch controls
    std::unique_ptr<BreatheController> _breathController;  // made when the player starts
    double _diedAt = -1;                                   // engine time of the death, while dead
    bool _deathMenuUntilStanding = false;                  // a respawn's death window waits for the feet
    DamageType _causeOfDeath = DamageType::None;           // while dead
    double _eatStarted = 0;
    std::vector<engine::Connection> _movementHooks;  // to members of this player, for its whole life
    Vector3i _spawnColumn;
    Vector2i _streamedColumn;
    bool _streaming = false;
    bool _rebuild = false;         // the old world's columns are still being taken down
    bool _rebuildCovered = false;  // the loading screen covers that rebuild until the player stands
    bool _inversionY = false;      // a look drag up turns the view down
    bool _worldLeft = false;
    double _now = 0;
    double _stepSoundLastTime = -1;
    double _lastTimeShoted = -1000;
    std::int64_t _lastAtackTime = -1;  // the tick of the last blow, -1 before the first
    bool _playerCollider = false;      // the weather collider is on
    glm::vec3 _playerColliderSize{0.0f};
    WeatherCollisionType _collisionType{};  // the last kind reported
    bool _aiming = false;
    bool _resizing = false;                    // the window is being rebuilt after a resize
    bool _resizeShrinks = false;               // and that resize made it smaller
    std::int64_t _playerInGameInterval = 0;    // ticks between two play-time reports, 0 until started
    std::int64_t _timeSpentInGameCounter = 0;  // the tick the next play-time report is due
    int _playerInGameIntervalCounter = 0;      // play-time intervals counted so far
};

}  // namespace vm
