#include "players/PlayerClient.h"
#include "gameplay/building/Blueprint.h"
#include "gameplay/building/blueprints/BlueprintCamera.h"
#include "gameplay/building/blueprints/BlueprintEntity.h"
#include "gameplay/items/DataMapper.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "core/config/Constants.h"
#include "core/events/EventManager.h"
#include "core/helpers/Conversions.h"
#include "core/services/LoadingScreen.h"
#include "core/services/OnlineFriends.h"
#include "core/services/PlayerNotices.h"
#include "core/services/ServiceLocator.h"
#include "core/services/Texts.h"
#include "core/settings/GameSettings.h"
#include "core/sprites/SpriteManager.h"
#include "core/stage/StageEvents.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/CameraView.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/Widgets.h"
#include "entities/core/IVehicle.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "environment/DayNightTimeManager.h"
#include "environment/sky/EnvironmentManager.h"
#include "environment/sound/SoundManager.h"
#include "environment/weather/WeatherController.h"
#include "environment/weather/WeatherViewController.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/building/CubeCursor.h"
#include "gameplay/building/ParticleController.h"
#include "gameplay/enchanting/EnchantSet.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/portals/PortalManager.h"
#include "generation/WorldGeneration.h"
#include "native/SpawnFinder.h"
#include "persistence/SaveManager.h"
#include "physics/bodies/DamageController.h"
#include "physics/bodies/MovementController.h"
#include "physics/bounds/AABBHelper.h"
#include "physics/bounds/SuffocationVisualizer.h"
#include "physics/geometry/BlockShapes.h"
#include "players/PlayerDummy.h"
#include "players/control/CameraController.h"
#include "players/control/DummyPlayerController.h"
#include "players/control/HandController.h"
#include "players/control/InputController.h"
#include "players/control/PlayerController.h"
#include "players/model/StackMatch.h"
#include "players/view/PlayerGo.h"
#include "services/GameAnalyticsController.h"
#include "ui/hud/HotbarViewer.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/hud/StatsViewer.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vm {

namespace {

/// The compass direction of a heading: North is +z at 0 degrees, East +x at 90.
Direction HeadingDirection(float yaw) {
    const float radians = glm::radians(yaw);
    return ControllerBase::CompassDirection({std::sin(radians), 0, std::cos(radians)});
}

/// The far plane just past the corners of the loaded square of chunks.
float FarClip(int renderDistance) {
    return (static_cast<float>(renderDistance - 1) * 0.5f + 1.0f) * 1.4142135f * 16.0f;
}

glm::quat HeadingRotation(float yaw) {
    return glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
}

std::int64_t CurrentTick() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services && services->StageEvents() ? services->StageEvents()->Time() : 0;
}

}  // namespace

namespace {
vm::PlayerData FreshRecord() {
    vm::PlayerData fresh;
    fresh.HealthLevel = fresh.FoodLevel = fresh.OxygenLevel = PlayerStats::MaxHealth;
    return fresh;
}
}  // namespace

PlayerClient::PlayerClient(World& world, GameSettings* settings)
    : PlayerClient(world, settings, StoredRecord(LocalPlayerId()).value_or(FreshRecord())) {}

PlayerClient::PlayerClient(World& world, GameSettings* settings, const vm::PlayerData& record)
    : PlayerBase(world, settings),
      _playerController(std::make_unique<vm::PlayerController>(*this)),
      _builder(std::make_unique<BuildManager>(world)) {
    Sensitivity = 0.5f;  // degrees per pixel of a look drag, until the settings give theirs
    _movementHooks.push_back(_playerController->LookDirectionChanged().Subscribe(
        [this](Direction direction) { OnLookDirectionChanged(direction); }));
    _movementHooks.push_back(_playerController->PlayerCollided().Subscribe([this] { OnPlayerCollided(); }));
    ControllerBase::Init(
        world, true,
        [this](float amount, glm::vec3 direction, DamageType type) {
            // On a joined device the surroundings hurt nothing here: the host judges them and sends the
            // health. Only the device sees where its body lands, so its falls still count.
            if (type != DamageType::Falling && !RunsGameRules()) return;
            if (RunsGameRules()) {
                ProduceImpactInternal(amount, direction, nullptr, type);
                return;
            }
            // A joined player's host takes its fall too: only the device sees where it landed. The fall
            // shows here at once, but a fatal one leaves the last point to the host's word of the death:
            // a death taken here and again when that word came would show the death panel twice, the
            // second time after the player had already started again.
            const float shown = std::min(amount, static_cast<float>(PlayerStats().Health() - 1));
            if (shown > 0) ProduceImpactInternal(shown, direction, nullptr, type);
            if (NetworkTransport* transport = NetworkServiceLocator::I().Transport())
                transport->SendFallingDamage(amount);
        },
        Effects());
    // A vine is climbed only while it hangs from a block.
    _movementController->SetVineTrunkTest([this](const Vector3i& cell) {
        Chunk* chunk = _world.GetChunk(cell.x, cell.z);
        if (chunk == nullptr) return false;
        const Vector2i origin = chunk->Origin();
        IServiceLocator* services = ServiceLocator::Instance();
        BuildManagerBase* rules = services ? services->GeneralBuildManager() : nullptr;
        return rules != nullptr &&
               rules->VinesHasTrunk(chunk, Vector3i(cell.x - origin.x, cell.y, cell.z - origin.z), false,
                                    false);
    });
    if (settings) {
        _damageController->InitParameters(*settings);
        _movementHooks.push_back(settings->OnDifficultyChanged.Subscribe([this](int level) {
            _damageController->OnDifficultyChanged(static_cast<LevelDifficulty>(level));
        }));
    }
    SetCanWrite(true);  // alone, the player changes its own world
    InitModel(CurrentWorldGameType(), record);
}

void PlayerClient::Resurrect() {
    vm::PlayerData& record = PlayerData();
    const bool diedBelow = record.DimensionType != DimensionType::Upper;
    record.SpawnPosition = record.RespawnPosition;
    // A joined device comes back within the host's world height; the host places it from there.
    if (!RunsGameRules()) record.SpawnPosition.y = std::clamp(record.SpawnPosition.y, 1, kJoinedRespawnTop);
    record.DimensionType = DimensionType::Upper;
    PlayerStats().RestoreParametersAfterDeath();
    _movementController->ResetParameters();
    _playerController->DeathFall(false);
    _diedAt = -1;
    _deathMenuUntilStanding = true;
    // The player comes back in the upper world. From the lower world, or from far off, the world is taken
    // down and built again around the respawn point behind the loading screen, and the player stands once
    // it is there. Near the respawn point the world stays, with what the player dropped still lying in it,
    // and the window follows the player back to the spawn column.
    const Vector2i spawnColumn(record.SpawnPosition.x & ~15, record.SpawnPosition.z & ~15);
    if (diedBelow || !_streaming || !ViewAt(_streamedColumn).Holds(spawnColumn)) {
        DestroyWorld();
    } else {
        _spawned = false;
        _spawnColumn = record.SpawnPosition;
        _position = glm::vec3(_spawnColumn.x, _spawnColumn.y, _spawnColumn.z);
    }
    if (IServiceLocator* services = ServiceLocator::Instance(); services && services->EventManager())
        services->EventManager()->RaiseWorldTypeChanged(*this, DimensionType::Upper);
    // A joined player's host brings its copy back at the same place.
    if (!RunsGameRules()) {
        if (INetworkBehaviour* own = NetworkServiceLocator::I().LocalPlayer()) {
            const Vector3i spawn = record.SpawnPosition;
            own->SendCmdResurect(glm::vec3(spawn.x, spawn.y, spawn.z));
        }
    }
}

bool PlayerClient::Resurrect(const glm::vec3& /*trPos*/) {
    Resurrect();
    return true;
}

void PlayerClient::OnDeath(DamageType causeOfDeath) {
    PlayerBase::OnDeath(causeOfDeath);
    // On a joined device the host takes the armour off, drops the orb and the backpack and keeps the
    // record; this device only shows the death.
    const bool rules = RunsGameRules();
    if (rules) {
        for (const ItemPtr& piece : Armor().ArmorItems()) Armor().Disarm(piece.get(), true);
        const int orb = DeathOrbExperience(PlayerStats().Level());
        if (orb > 0) {
            auto item = std::make_shared<Item>(1, ItemId::XpOrb, 0, false, nullptr, 0, 1, orb);
            DropAt(CurrentPosWorld(), item);
        }
        const std::vector<ItemPtr> items = Backpack().GetItems();
        ThrowItems(items);
        PlayerStats().WipeExperience();
    }
    _isEatingInProgress = false;
    // The body stops as it falls: the pad, the buttons and sneaking let go.
    if (_touch) {
        _touch->ResetFingers();
        _touch->ResetInput();
    }
    _scriptedControls = ControlState{};
    ControllerBase::OnSneaking(false);
    GetOffMount();
    if (rules) {
        SavePlayer();
        SaveWorldNow();
    }
    _diedAt = _now;
    _playerController->DeathFall(true);
    _causeOfDeath = causeOfDeath;
    if (PlayerHUD* hud = PlayerHud()) hud->OpenDeathMenu(causeOfDeath, Enemy());
}

engine::Camera* PlayerClient::Camera() const {
    return _cameraController ? &_cameraController->View() : nullptr;
}

IInputController* PlayerClient::InputController() const {
    return _touch.get();
}

engine::Transform* PlayerClient::CameraTr() const {
    return _cameraController ? &_cameraController->GetTransform() : nullptr;
}

vm::EnvironmentManager* PlayerClient::EnvironmentManager() const {
    return GetStage().FindByType<vm::EnvironmentManager>();
}

PlayerHUD* PlayerClient::PlayerHud() const {
    return _worldLeft ? nullptr : GetStage().FindByType<PlayerHUD>();
}

void PlayerClient::FinishEat() {
    if (!_isEatingInProgress) return;
    PlayerBase::FinishEat();
    RaiseEatingStateChangedEvent(false);
    const ItemPtr food = ItemInHand();
    if (!food) return;
    if (!RunsGameRules()) {
        // On a joined device the host eats what its copy of the player holds, and says what is left.
        if (NetworkTransport* transport = NetworkServiceLocator::I().Transport())
            transport->SendEatToBuildManager();
        return;
    }
    PlayerStats().SetHunger(PlayerStats().Hunger() + food->ItemProperties().Food().FoodPoints);
    Backpack().RemoveItem(*food, 1, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
}

bool PlayerClient::RaycastMovement(const glm::vec3& position) const {
    return _movementController->Fits(position);
}

void PlayerClient::SetPosition(const glm::vec3& position) {
    _position = position;
}

bool PlayerClient::IsFlying() const {
    return _playerController->IsFlying();
}

void PlayerClient::PlayerControls::OnMove(glm::vec2 direction) {
    _owner.PlayerController()->OnMove(direction);
}

void PlayerClient::PlayerControls::OnLook(glm::vec2 pixels) {
    _owner.PlayerController()->OnLook(pixels);
}

void PlayerClient::PlayerControls::OnJump(bool pressed) {
    _owner.PlayerController()->Jump(pressed);
}

void PlayerClient::PlayerControls::OnVertical(int direction) {
    _owner.PlayerController()->OnVertical(direction);
}

void PlayerClient::PlayerControls::OnFly(bool flying) {
    _owner.PlayerController()->Fly(flying);
}

void PlayerClient::PlayerControls::OnSneaking(bool sneaking) {
    _owner.PlayerController()->OnSneaking(sneaking);
}

glm::quat PlayerClient::TrRotation() const {
    return HeadingRotation(_yaw);
}

glm::vec3 PlayerClient::TrForward() const {
    return TrRotation() * glm::vec3(0, 0, 1);
}

void PlayerClient::OnTick(std::int64_t tick) {
    if (_worldLeft) return;
    // The header save copies the stored players on ticks that are multiples of its period.
    if ((tick + 1) % SaveManager::kSavePeriodTicks == 0 && _spawned) SavePlayer();
    if (!_spawned) return;
    UpdateCurrentPosition();
    ReportPlayTime(tick);
    if (!IsDead()) {
        _damageController->OnTick(tick, _position.y, IsClimbing(), !IsCreative());
        _surroundings->OnTick(tick);
    }
    PlayerStats().OnTick(tick);
}

void PlayerClient::BlinkOnHit(DamageType /*damageType*/) {
    if (_avatar) _avatar->BlickOnHit();
    // A joined player's host tells of the death before it names who dealt the last blow: the death
    // window takes the name when it comes.
    if (_diedAt < 0) return;
    if (PlayerHUD* hud = PlayerHud()) hud->NameCauseOfDeath(_causeOfDeath, Enemy());
}

void PlayerClient::OnBedChanged(bool lying) {
    // Lying down the arm sinks out of sight and the body stops what it was doing.
    if (_hand) _hand->GoToBed(lying);
    if (lying && _avatar) _avatar->Animation().StopAnimation();
    // Seen from outside, the body lies on its back with the head on the pillow.
    if (_avatar) _avatar->LieDown(lying);
}

PlayerClient::~PlayerClient() = default;

Vector3i PlayerClient::CurrentPosWorld() const {
    return Utils::ToV3i(glm::vec3(_position.x, BodyBox().Min.y + 0.5f, _position.z));
}

glm::vec3 PlayerClient::HeadPosition() const {
    return _position + glm::vec3(0, kEyeAboveCentre, 0);
}

Box PlayerClient::BodyBox() const {
    return _movementController->BodyBox(_position);
}

void PlayerClient::SetLook(float yaw, float pitch) {
    _yaw = std::fmod(std::fmod(yaw, 360.0f) + 360.0f, 360.0f);
    _pitch = std::clamp(pitch, -89.0f, 89.0f);
}

void PlayerClient::Teleport(const glm::vec3& position) {
    _position = position;
    _movementController->Teleport();
    GetTransform().SetPosition(position);
}

void PlayerClient::OnCreate() {
    engine::Engine* engine = GetStage().GetEngine();
    if (engine != nullptr) {
        _touch = std::make_unique<vm::InputController>(engine->GetInput(), [this] { return IsCreative(); });
        _touch->SetControllee(&_controls);
        if (_settings) Sensitivity = _settings->Sensivity();
        ConnectControls();
    }
    if (_settings) {
        SetAutoJumpAbility(_settings->AutoJump());
        OnAutoJumpChanged(_settings->AutoJump());
        _inversionY = _settings->InversionY();
        _connections.push_back(
            _settings->OnInversionYChange.Subscribe([this](bool on) { OnInversionYChanged(on); }));
    }

    IServiceLocator* services = ServiceLocator::Instance();
    if (services != nullptr) {
        _connections.push_back(services->ServiceLocatorEjectedGame.Subscribe([this] { OnGameEjected(); }));
        // Once the world stands around the player, the sky paints the camera and the fog for the
        // player's world.
        if (vm::World* world = services->World()) {
            const auto changed = [this](Chunk&, const std::vector<Vector3i>& positions,
                                        const std::vector<BlockData>&, const std::vector<BlockData>&) {
                _playerController->CheckChangedBlocks(positions);
            };
            _connections.push_back(world->AddBlockChanged(changed));
            _connections.push_back(world->AddLiquidBlockChanged(changed));
            _connections.push_back(world->AddStartWorldBuilded([this] { OnStartWorldBuilded(); }));
        }
        if (DayNightTimeManager* clock = services->DayNightTime()) {
            const auto skyLight = [this](float progress) {
                _playerController->SetLightOnSkyLightChange(progress);
            };
            _connections.push_back(clock->DawnInProgress.Subscribe(skyLight));
            _connections.push_back(clock->DuskInProgress.Subscribe(skyLight));
        }
        if (StageEvents* ticks = services->StageEvents()) {
            if (RunsGameRules())
                _connections.push_back(ticks->OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); }));
            // Leaving the world stops the tick events first, before the header is written.
            _connections.push_back(ticks->OnStopEvents.Subscribe([this] {
                if (!_worldLeft) SavePlayer();
            }));
        }
    }
    if (engine != nullptr && services != nullptr && services->GetGameComponents().Interface != nullptr) {
        engine::ui::Canvas& canvas = *services->GetGameComponents().Interface;
        const auto layout = engine->GetResources().Root() / "ui" / "layouts" / "controls.json";
        _controlsLayout = engine::ui::LayoutFile::Load(canvas.Root(), layout.string());
        if (_hotbarViewer) {
            HotbarViewer::Alerts alerts;
            alerts.Text = [this](const std::string& text) {
                if (PlayerHUD* hud = PlayerHud()) hud->ShowAlert(nullptr, text);
            };
            alerts.Item = [this](const Item& item) {
                if (PlayerHUD* hud = PlayerHud()) hud->ShowAlert(nullptr, item);
            };
            _hotbarViewer->Init(!IsCreative(), std::move(alerts));
        }
        // The stat bars, a child so that they go with the player.
        _statsViewer = &GetStage()
                            .CreateObject("StatsViewer", &Object())
                            .AddComponent<StatsViewer>(canvas, PlayerStats(), !IsCreative());
    }

    // The camera rig, a child so that it goes with the player.
    if (engine != nullptr) {
        // The block cursor, also a child: it shows what this player's build input aims at.
        _cubeCursor = &GetStage()
                           .CreateObject("CubeCursor", &Object())
                           .AddComponent<CubeCursor>(engine->GetRenderScene(), _world, _worldLeft);
        _particleController = &GetStage()
                                   .CreateObject("ParticleController", &Object())
                                   .AddComponent<ParticleController>(
                                       engine->GetRenderScene(), _world,
                                       [this]() -> const engine::Camera* {
                                           return _cameraController ? &_cameraController->View() : nullptr;
                                       },
                                       [this] { return _playerController->ActualLight(); },
                                       [] {
                                           IServiceLocator* services = ServiceLocator::Instance();
                                           return services ? services->RandomManager() : nullptr;
                                       },
                                       _worldLeft);
        _builder->SetCursor(_cubeCursor, _particleController);
        engine::SceneObject& rig = GetStage().CreateObject("MainCamera", &Object());
        auto& view = rig.AddComponent<engine::CameraView>(engine->GetRenderScene());
        _cameraController = &rig.AddComponent<vm::CameraController>(*this, view, _world);
        rig.AddComponent<engine::AudioListener>(engine->GetAudio());  // the world is heard from the eye
        // The blueprint camera, which borrows this rig's view while a region is captured or placed.
        Blueprint::SetSettingsStore(engine->GetSettings());
        _blueprintCamera = &GetStage()
                                .CreateObject("BlueprintCamera", &Object())
                                .AddComponent<BlueprintCamera>(*this, _world, &engine->GetRenderScene(),
                                                               &engine->GetRenderer(), _settings,
                                                               Blueprint::BlueprintsDir());
        const int distance = _settings ? _settings->RenderDistance() : 7;
        _cameraController->SetFarClip(FarClip(distance));
        _cameraController->OnFieldOfViewChanged(_settings ? _settings->FieldOfView() : 60.0f);
        // The body seen from outside, standing at the feet, and the arm the first-person view shows.
        const auto models = engine->GetResources().Root() / "models";
        const int gender = _settings ? _settings->Gender() : 1;
        LoadGO(gender);
        _surroundings->CreateSuffocationVisualizer(GetStage(), _settings);
        _hand =
            &GetStage()
                 .CreateObject("Hand", &Object())
                 .AddComponent<HandController>(*this, engine->GetRenderScene(), view.View(), models, gender);
        if (_settings) {
            _cameraController->SetCamType(vm::CameraController::GetCamType(_settings->CamType()));
            _cameraController->SetBobbing(_settings->Bobbing());
            _connections.push_back(_settings->OnCamTypeChange.Subscribe(
                [this](int mode) { _cameraController->SetCamType(vm::CameraController::GetCamType(mode)); }));
            _connections.push_back(_settings->OnBobbingChanged.Subscribe(
                [this](bool on) { _cameraController->SetBobbing(on); }));
            _connections.push_back(_settings->OnFieldOfViewChange.Subscribe(
                [this](float degrees) { _cameraController->OnFieldOfViewChanged(degrees); }));
            _connections.push_back(_settings->OnAutoJumpChange.Subscribe([this](bool on) {
                SetAutoJumpAbility(on);
                OnAutoJumpChanged(on);
            }));
            _connections.push_back(_settings->OnRenderDistanceChange.Subscribe(
                [this](int previous, int current) { OnRenderDistanceChanged(previous, current); }));
            _connections.push_back(
                _settings->OnSensivityChange.Subscribe([this](float value) { OnSensivityChanged(value); }));
        }
        // The sky, sun, moon, clouds and fog around this player. Not a child: the sky stays with the scene
        // when a joined device's player goes before it.
        GetStage()
            .CreateObject("Environment")
            .AddComponent<vm::EnvironmentManager>(&engine->GetRenderScene().Globals())
            .Init(*this);
    }
}

void PlayerClient::ConnectControls() {
    // The quick slots: a tap chooses, a hold drops from the stack.
    _hotbarViewer = std::make_unique<HotbarViewer>(GetHotbar(), [this] { return _controlsLayout; });
    _connections.push_back(_hotbarViewer->OnHoldFinish.Subscribe(
        [this](const ItemPtr& item, float held) { OnHoldHotbarFinished(item, held); }));
    // Every dig that runs its course wears the tool in hand.
    _connections.push_back(_builder->DigFinished.Subscribe([this](const Vector3i&, const BlockData& cell) {
        UseItemInHand(false, ItemAction::Breaking, &cell);
    }));
}

void PlayerClient::Move(glm::vec2 dir) {
    _touchControls.Move = dir;
}

void PlayerClient::ResetStartPos(const gen::WorldGeneration& generation) {
    vm::PlayerData& record = PlayerData();
    record.SpawnPosition = record.RespawnPosition = NewWorldSpawnPosition(generation);
}

std::uint8_t PlayerClient::ActualLight() const {
    return BodyLight(_world, CurrentPosWorld() + Vector3i(0, 1, 0));
}

void PlayerClient::Look(glm::vec2 dir) {
    TurnView(dir * Sensitivity);
}

void PlayerClient::EnableBlueprintCamera() {
    // While the blueprint camera is on, the fingers fly it and the body stands still.
    if (_touch && _blueprintCamera) GiveTouchTo(_blueprintCamera->Controls());
}

void PlayerClient::DisableBlueprintCamera() {
    if (_touch) GiveTouchTo(_controls);
}

void PlayerClient::GiveTouchTo(IControllable& receiver) {
    _touch->SetControllee(&receiver);
    // The new receiver starts from the pad and buttons as they are held now.
    const ControlState& held = _touch->Controls();
    receiver.OnMove(held.Move);
    receiver.OnJump(held.Jump);
    receiver.OnVertical(static_cast<int>(held.Vertical));
}

void PlayerClient::Jump(bool dir) {
    _touchControls.Jump = dir;
}

void PlayerClient::Vertical(int dir) {
    _touchControls.Vertical = static_cast<float>(std::clamp(dir, -1, 1));
}

void PlayerClient::Fly(bool isFlying) {
    if (_movementController->IsFlying() != isFlying) ControllerBase::OnFly(isFlying);
}

void PlayerClient::Sneaking(bool dir) {
    if (_movementController->IsSneaking() != dir) ControllerBase::OnSneaking(dir);
}

void PlayerClient::JumpIntoTheBoat(bool /*dir*/) {
    throw std::logic_error("JumpIntoTheBoat is not implemented");
}

void PlayerClient::TurnView(glm::vec2 degrees) {
    // On a ladder the same drag turns the body half as far, so it keeps facing the rungs.
    if (IsClimbing()) degrees.x *= 0.5f;
    // The inverted look setting makes a drag up look down.
    if (_inversionY) degrees.y = -degrees.y;
    SetLook(_yaw + degrees.x, _pitch + degrees.y);
    RaiseLookDirection(TrForward());
}

void PlayerClient::EnableTouchInput(bool enabled) {
    if (_touch) _touch->SetEnable(enabled);
}

const ControlState& PlayerClient::Controls() const {
    return _scripted ? _scriptedControls : _touchControls;
}

void PlayerClient::OnMove(glm::vec2 direction) {
    _scripted = true;
    _scriptedControls.Move = direction;
}

void PlayerClient::OnLook(glm::vec2 pixels) {
    _scripted = true;
    TurnView(pixels * Sensitivity);
}

void PlayerClient::OnJump(bool pressed) {
    _scripted = true;
    _scriptedControls.Jump = pressed;
}

void PlayerClient::OnVertical(int direction) {
    _scripted = true;
    _scriptedControls.Vertical = static_cast<float>(std::clamp(direction, -1, 1));
}

void PlayerClient::OnFly(bool flying) {
    _scripted = true;
    Fly(flying);
}

void PlayerClient::OnSneaking(bool sneaking) {
    _scripted = true;
    Sneaking(sneaking);
}

void PlayerClient::EnableHotbarLongClick() {
    if (_hotbarViewer) _hotbarViewer->EnableLongClick();
}

void PlayerClient::DisableHotbarLongClick() {
    if (_hotbarViewer) _hotbarViewer->DisableLongClick();
}

void PlayerClient::UpdateControlsLayout() {
    if (_controlsLayout == nullptr) return;
    const int flying = _movementController->IsFlying() ? 1 : 0;
    if (flying != _shownFlying) {
        // The HUD lays the buttons out for the flying state once it is there.
        if (PlayerHUD* hud = PlayerHud()) {
            _shownFlying = flying;
            hud->OnFly(flying == 1);
        }
    }
    // A button under a finger shows pressed.
    if (_touch) {
        for (engine::ui::Element* pad :
             {_controlsLayout->Find("MovePad"), _controlsLayout->Find("ActionPad")}) {
            if (pad == nullptr) continue;
            for (std::size_t i = 0; i < pad->ChildCount(); ++i) {
                engine::ui::Element* button = pad->Child(i);
                auto* image = button->GetComponent<engine::ui::Image>();
                if (image == nullptr) continue;
                bool held = false;
                for (const auto& [finger, name] : _touch->HeldButtons()) held |= name == button->Name();
                const char* sprite = held ? "control_pad_pressed" : "control_pad";
                if (image->SpriteName() != sprite) image->SetSprite(sprite);
            }
        }
    }
    // The sneak button and its figure stay dimmed while sneaking is on.
    const engine::Color32 tint =
        _movementController->IsSneaking() ? engine::Color32{128, 128, 128, 255} : engine::Color32{};
    for (const char* path : {"MovePad/SneakingButton", "MovePad/SneakingButton/Icon"}) {
        engine::ui::Element* element = _controlsLayout->Find(path);
        auto* image = element ? element->GetComponent<engine::ui::Image>() : nullptr;
        if (image && image->GetColor() != tint) image->SetColor(tint);
    }
}

void PlayerClient::OnRenderDistanceChanged(int prev, int curr) {
    if (_cameraController) _cameraController->SetFarClip(FarClip(curr));
    ChangeWorldSize(prev, curr);
}

void PlayerClient::UpdateWeatherCollisions(WeatherCollisionType type, const Vector3i& size) {
    const bool enabled =
        type == WeatherCollisionType::ComplitlyInLiquid || type == WeatherCollisionType::UnderGround;
    if (type == _collisionType && !enabled) return;
    _playerCollider = enabled;
    _collisionType = type;
    _playerColliderSize = glm::vec3(size.x, size.y, size.z) * 2.0f;
}

std::optional<std::pair<glm::vec3, glm::vec3>> PlayerClient::WeatherCollider() const {
    if (!_playerCollider) return std::nullopt;
    const glm::vec3 half = _playerColliderSize * 0.5f;
    return std::make_pair(_position - half, _position + half);
}

void PlayerClient::OnGameEjected() {
    // The scene outlives the registry by a frame or more; the player, its camera and its cursor sleep
    // until the scene goes, and none of them reads the world again.
    _settings = nullptr;
    _connections.clear();
    _touch.reset();
    if (_breathController) _breathController->DetachEvents();
    _worldLeft = true;
}

void PlayerClient::OnDestroy() {
    // The marks of bought and built blueprints go to this player's settings only while it plays.
    if (engine::Engine* engine = GetStage().GetEngine())
        Blueprint::ForgetSettingsStore(engine->GetSettings());
    if (_hotbarViewer) _hotbarViewer->Detach();
    if (_controlsLayout != nullptr) _controlsLayout->Destroy();
    _controlsLayout = nullptr;
    _connections.clear();
    _touch.reset();
    if (_breathController) _breathController->DetachEvents();
    _builder->SetCursor(nullptr, nullptr);  // they go with their child objects
}

void PlayerClient::OnStart() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return;
    if (!_breathController && services->StageEvents())
        _breathController = std::make_unique<BreatheController>(*this, _world, *services->StageEvents());
    vm::PlayerData& record = PlayerData();
    const bool newWorld = record.SpawnPosition == Vector3i() && record.RespawnPosition == Vector3i();
    if (newWorld && services->Generation() != nullptr && !services->Generation()->HasMap()) {
        // A new world's spawn is chosen on its map, which is still loading: the player starts once it is in.
        if (EventManager* events = services->EventManager())
            _connections.push_back(events->WorldPreGenerationFinished.Subscribe([this] { OnStart(); }));
        return;
    }
    if (newWorld && services->Generation() != nullptr) {
        ResetStartPos(*services->Generation());
    } else if (record.SpawnPosition.y <= 1 && MaySpawnHigh()) {
        // A body stored at the floor of the world (it fell out, or its save was cut short) starts high
        // over its column, and the ground search brings it down onto the land.
        record.SpawnPosition.y = kGroundSearchFrom;
    }
    _spawnColumn = record.SpawnPosition;
    _position = glm::vec3(_spawnColumn.x, _spawnColumn.y, _spawnColumn.z);
    // A creative player who left the world flying comes back flying.
    if (record.IsFlying != 0) {
        if (_touch)
            _touch->Fly(true);  // the touch input flies only in a creative world
        else if (IsCreative())
            Fly(true);
    }
    if (services->Generator() != nullptr) {
        _streamedColumn = Vector2i(_spawnColumn.x & ~15, _spawnColumn.z & ~15);
        _streaming = true;
    }
    // Ready in this game: the streamer builds the window around the spawn and the day clock starts with
    // the first player registered. The hub only hands the player on; this component stays owned by its
    // scene object.
    if (EventManager* events = services->EventManager()) {
        events->RaisePlayerRegistered(std::shared_ptr<IPlayer>(static_cast<IPlayer*>(this), [](IPlayer*) {}));
    }
    RaiseOnPlayerInited();
}

void PlayerClient::OnStartWorldBuilded() {
    if (vm::EnvironmentManager* environment = EnvironmentManager(); environment && environment->Sky())
        environment->Sky()->UpdateSkyColor();
}

void PlayerClient::LoadGO(int gender) {
    engine::Engine* engine = GetStage().GetEngine();
    if (engine == nullptr || _avatar != nullptr) return;
    const auto models = engine->GetResources().Root() / "models";
    engine::SceneObject& avatar = GetStage().CreateObject(PlayerGo::TemplateName(gender), &Object());
    avatar.GetTransform().SetLocalPosition({0, -0.9f, 0});
    avatar.SetLayer(static_cast<int>(LayerType::Player));
    _avatar = &avatar.AddComponent<PlayerGo>(*this, engine->GetRenderScene(), models, gender);
}

void PlayerClient::FollowStreaming() {
    IServiceLocator* services = ServiceLocator::Instance();
    GeneratorBase* generator = services ? services->Generator() : nullptr;
    if (!_streaming || generator == nullptr) return;
    const Vector3i cell = Utils::ToV3i(_position);
    const Vector2i column(cell.x & ~15, cell.z & ~15);
    if (column == _streamedColumn) return;
    _windowFrom = _streamedColumn;
    _windowTo = column;
    // A diagonal step moves the window along x first, then along z.
    if (_windowFrom.x < column.x) Move(Direction::East);
    if (column.x < _windowFrom.x) Move(Direction::West);
    if (_windowFrom.z < column.z) Move(Direction::North);
    if (column.z < _windowFrom.z) Move(Direction::South);
    _streamedColumn = column;
}

int PlayerClient::WorldSize() const {
    if (_worldSize > 0) return _worldSize;
    return _settings ? _settings->RenderDistance() : 7;
}

void PlayerClient::ChangeWorldSize(int prev, int curr) {
    if (!RunsGameRules()) {
        // A host serves a window of 3 to 9 columns a side, whatever this device would show.
        prev = WorldSize();
        curr = std::clamp(curr, kMinJoinedWorldSize, kMaxJoinedWorldSize);
        if (prev == curr) return;
        _worldSize = curr;
        if (NetworkTransport* transport = NetworkServiceLocator::I().Transport())
            transport->SendWorldSizeChange(prev, curr);
    }
    if (prev == curr) return;
    GameAnalyticsController::Instance().SendWorldSize(curr);
    IServiceLocator* services = ServiceLocator::Instance();
    IGenerator* generator = services ? services->Generator() : nullptr;
    // Before the player stands, or while a portal passage rebuilds, the window is asked for at the new
    // size anyway.
    if (generator == nullptr || !_streaming || _worldLeft) return;
    const bool increase = prev < curr;
    const int columns = static_cast<int>(_world.GetAllChunks().size());
    const int steps = increase ? curr * curr - columns : columns - curr * curr;
    if (ILoadingScreen* screen = CurrentLoadingScreen(); screen && steps > 0) {
        screen->Show(steps, UiText("LoadingBuild"), ExitButton::Off, FirstWorldTip::Off);
        _resizing = true;
        _resizeShrinks = !increase;
    }
    generator->RebuildWorld(ViewAt(_streamedColumn), increase);
}

void PlayerClient::FollowWorldResize() {
    if (!_resizing) return;
    ILoadingScreen* screen = CurrentLoadingScreen();
    if (screen == nullptr || !screen->IsShown()) {
        _resizing = false;
        return;
    }
    // The screen counts the columns drawn, and a window that only shrank draws none: it goes once every
    // column of the window stands drawn and, after a shrink, every column outside it is gone.
    const StreamingView view = ViewAt(_streamedColumn);
    const int s = 16 * view.SideSize();
    const Vector2i c = view.CurrentPosChunk;
    if (_resizeShrinks) {
        for (Chunk* chunk : _world.GetAllChunks()) {
            const Vector2i o = chunk->Origin();
            if (o.x < c.x - s || o.x > c.x + s || o.z < c.z - s || o.z > c.z + s) return;
        }
    }
    for (int x = c.x - s; x <= c.x + s; x += 16)
        for (int z = c.z - s; z <= c.z + s; z += 16) {
            const Chunk* chunk = _world.GetChunk(x, z);
            if (chunk == nullptr || chunk->IsCached() || chunk->RenderedCount() < Chunk::CHUNKLET_COUNT)
                return;
        }
    screen->Hide();
    _resizing = false;
}

void PlayerClient::ReportPlayTime(std::int64_t tick) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (_playerInGameInterval == 0) {
        // A minute of ticks: 1200 at the clock's 0.05 s.
        const float interval =
            services && services->StageEvents() ? services->StageEvents()->TickInterval() : 0.05f;
        _playerInGameInterval = static_cast<std::int64_t>(1.0f / interval) * 60;
        _timeSpentInGameCounter = 0;
    }
    if (tick < _timeSpentInGameCounter) return;
    _timeSpentInGameCounter = tick + _playerInGameInterval;
    if (_playerInGameIntervalCounter > 0) {
        GameAnalyticsController::Instance().SendTimeSpentByPlayerInGame(WorldGameType(),
                                                                        _playerInGameIntervalCounter);
        ++_playerInGameIntervalCounter;
    } else {
        _playerInGameIntervalCounter = 1;
    }
}

StreamingView PlayerClient::StreamedView() const {
    return ViewAt(_streamedColumn);
}

StreamingView PlayerClient::ViewAt(const Vector2i& column) const {
    return WindowAt(column);
}

void PlayerClient::SleepInBed(const Vector3i& bedPos, SleepingFail fail) {
    // Alone, nobody is told; a joined device's beds are the host's to decide and never reach here.
    const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(PlayerId());
    if (record != nullptr && record->Player.get() == this && record->NetworkPlayer != nullptr)
        record->NetworkPlayer->SendPutInBed(BedFootOf(bedPos), fail);
    PlayerBase::SleepInBed(bedPos, fail);
}

void PlayerClient::OnNetherPortalEntered() {
    if (IsEnteringPortal() || !_spawned || IsDead()) return;
    IServiceLocator* services = ServiceLocator::Instance();
    GeneratorBase* generator = services ? services->Generator() : nullptr;
    if (generator == nullptr) return;
    PlayerBase::OnNetherPortalEntered();
    if (!IsEnteringPortal()) return;
    GetOffMount();
    _movementController->ResetParameters();
    SavePlayer();
    // The passage is covered until the other world stands round the player.
    DestroyWorld();
}

void PlayerClient::ReloadWorld(int worldId) {
    LeaveForOnlineWorld(worldId, "From singleplayer");
}

namespace {

// The world's registry goes with the world: the join waits for the menu's.
engine::Connection pendingJoin;

}  // namespace

void PlayerClient::LeaveForOnlineWorld(int worldId, const std::string& from) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return;
    engine::Stage& stage = GetStage();
    // The way out stops the ticks, lets go of the tile entities and, alone or hosting, saves the world
    // behind the saving cover; a joined device first tells its host it leaves.
    services->UnloadComponents(false, [&stage, worldId, from] {
        pendingJoin = stage.SceneLoaded.Subscribe([worldId, from](int, const std::string& scene) {
            if (scene != "menu") return;
            pendingJoin.Disconnect();
            IServiceLocator* menu = ServiceLocator::Instance();
            if (menu == nullptr) return;
            if (ILoadingScreen* loading = menu->LoadingScreen())
                loading->Show(1, "", ExitButton::Off, FirstWorldTip::Off);
            GameAnalyticsController::Instance().SendReloadWorld(from);
            GameData joined;
            joined.WorldData.IsMultiplayer = true;
            joined.WorldData.WorldId = worldId;
            menu->GameData() = joined;
            NetworkServiceLocator::I().LoadWorld(joined.WorldData);
        });
        stage.LoadScene("menu");
    });
}

void PlayerClient::DestroyWorld() {
    IServiceLocator* services = ServiceLocator::Instance();
    GeneratorBase* generator = services ? services->Generator() : nullptr;
    _spawned = false;
    _spawnColumn = PlayerData().SpawnPosition;
    _position = glm::vec3(_spawnColumn.x, _spawnColumn.y, _spawnColumn.z);
    if (generator == nullptr) return;
    // The columns of the world left are saved and taken down before the new window is asked for, with
    // their liquids at rest.
    if (services != nullptr) services->SettleLiquids();
    const StreamingView old = ViewAt(_streamedColumn);
    if (ILoadingScreen* screen = CurrentLoadingScreen()) {
        const int columns = static_cast<int>(_world.GetAllChunks().size());
        screen->Show(columns + old.WorldSize * old.WorldSize, UiText("LoadingBuild"), ExitButton::Off,
                     FirstWorldTip::Off);
        _rebuildCovered = true;
    }
    for (Chunk* chunk : _world.GetAllChunks()) generator->Destroy(old, chunk->Origin());
    _streaming = false;
    _rebuild = true;
    // Creatures neither spawn nor count while the world is down; the new build wakes the spawning.
    if (SpawnManagerBase* spawning = services ? services->SpawnManager() : nullptr)
        spawning->EventsDetaching();
}

bool PlayerClient::ContinueRebuild() {
    IServiceLocator* services = ServiceLocator::Instance();
    GeneratorBase* generator = services ? services->Generator() : nullptr;
    if (generator == nullptr) {
        _rebuild = false;
        return true;
    }
    if (generator->PendingRemovals() > 0 || generator->PendingBuilds() > 0) return false;
    const std::vector<Chunk*> left = _world.GetAllChunks();
    if (!left.empty()) {
        // A column that arrived while the others went goes too.
        const StreamingView old = ViewAt(_streamedColumn);
        for (Chunk* chunk : left) generator->Destroy(old, chunk->Origin());
        return false;
    }
    const Vector2i column(_spawnColumn.x & ~15, _spawnColumn.z & ~15);
    _world.DestroyAllChunk();
    generator->BuildWorld(ViewAt(column));
    _streamedColumn = column;
    _streaming = true;
    _rebuild = false;
    return true;
}

bool PlayerClient::ArriveThroughPortal() {
    const DimensionType dimension = PlayerData().DimensionType;
    for (int dx = -16; dx <= 16; dx += 16) {
        for (int dz = -16; dz <= 16; dz += 16) {
            const Chunk* chunk = _world.GetChunk(_spawnColumn.x + dx, _spawnColumn.z + dz);
            if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited() ||
                chunk->WorldPos().Dimension != dimension)
                return false;
        }
    }
    ResetDemageFromFalling();  // the fall into the portal does not hurt on arrival
    IServiceLocator* services = ServiceLocator::Instance();
    vm::PlayerData& record = PlayerData();
    Vector3i arrival = record.SpawnPosition;
    if (vm::PortalManager* portals = services ? services->PortalManager() : nullptr) {
        const PortalResult found = portals->FindOrCreatePortal(record.SpawnPosition, dimension);
        record.PortalPosition = found.PortalPosition;
        arrival = found.PlayerPosition;
    }
    // Feet and head in free cells, never in the portal itself.
    auto blocked = [&](int y) {
        const BlockData cell = _world.GetBlock(Vector3i(arrival.x, y, arrival.z));
        return cell.GetBlock().IsCollider() || cell.GetItemId() == ItemId::Portal;
    };
    for (int lift = 0; lift < 8 && (blocked(arrival.y) || blocked(arrival.y + 1)); ++lift) ++arrival.y;
    record.SpawnPosition = arrival;
    _spawnColumn = arrival;
    Teleport(glm::vec3(arrival.x, static_cast<float>(arrival.y) - 0.5f + 0.9f + 0.01f, arrival.z));
    _isEnteringPortal = false;
    _spawned = true;
    GameAnalyticsController::Instance().SendSuccessfullyTeleported(dimension, WorldGameType());
    if (ILoadingScreen* screen = CurrentLoadingScreen(); screen && screen->IsShown()) screen->Hide();
    if (services && services->EventManager())
        services->EventManager()->RaiseWorldTypeChanged(*this, dimension);
    return true;
}

bool PlayerClient::TrySpawn() {
    if (_rebuild && !ContinueRebuild()) return false;
    if (IsEnteringPortal()) return ArriveThroughPortal();
    const Vector3i column = _spawnColumn;
    const Chunk* chunk = _world.GetChunk(column.x, column.z);
    if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited() ||
        chunk->WorldPos().Dimension != PlayerData().DimensionType)
        return false;
    int feet = column.y;
    if (feet >= kGroundSearchFrom) {
        // A spawn point high in the air is brought down to the first place with room to stand.
        auto collider = [&](int y) {
            return _world.GetBlock(Vector3i(column.x, y, column.z)).GetBlock().IsCollider();
        };
        int top = Chunk::SIZE_Y - 1;
        while (top > 0 && !collider(top)) --top;
        feet = top + 1;
        if (feet <= kHighestSearch) {
            while (feet <= kHighestSearch && (collider(feet) || collider(feet + 1))) ++feet;
            if (feet > kHighestSearch) feet = kHighestSearch + 1;
        }
        vm::PlayerData& record = PlayerData();
        record.SpawnPosition = record.RespawnPosition = Vector3i(column.x, feet, column.z);
        _spawnColumn = record.SpawnPosition;
        // The place found is the world's spawn point from now on, where a new player starts.
        IServiceLocator* services = ServiceLocator::Instance();
        if (SaveManager* saves = services ? services->SaveManager() : nullptr)
            saves->Game().WorldData.WorldSpawnPosition = record.SpawnPosition;
    }
    Teleport(glm::vec3(column.x, static_cast<float>(feet) - 0.5f + 0.9f + 0.01f, column.z));
    _spawned = true;
    if (_rebuildCovered) {
        _rebuildCovered = false;
        if (ILoadingScreen* screen = CurrentLoadingScreen(); screen && screen->IsShown()) screen->Hide();
    }
    return true;
}

void PlayerClient::OnFrame() {
    const engine::FrameTime& time = GetStage().Time();
    _now = time.time;
    if (_worldLeft) return;
    if (_touch) _touch->OnUpdate(_now);
    UpdateControlsLayout();
    if (_diedAt >= 0) {
        // The body sinks to the ground it died over (its death fall); the death window's respawn
        // button brings the player back, and without one, time does.
        if (PlayerHud() == nullptr && _now - _diedAt >= kRespawnDelay) Resurrect();
        return;
    }
    if (!_spawned && !TrySpawn()) return;
    // Back from the death window: the world around the respawn point stands, the fingers come back.
    if (_deathMenuUntilStanding) {
        _deathMenuUntilStanding = false;
        if (PlayerHUD* hud = PlayerHud()) hud->CloseDeathMenu();
    }
    if (_isEatingInProgress && _now - _eatStarted >= kEatSeconds) FinishEat();
    RaiseEatingStateChangedEvent(_isEatingInProgress);

    MovementUpdateData data;
    data.Position = _position;
    data.Rotation = HeadingRotation(_yaw);
    data.Forward = CameraForward();
    // On a mount the controls are the mount's, and the mount carries the player. While the blueprint
    // camera is on, the fingers fly it and the body stands still.
    const bool steered = _touch || _scripted;
    const bool steering = steered && !BlueprintActive();
    ILivingCreature* body = CreatureBody();
    if (IVehicle* vehicle = body ? body->Vehicle() : nullptr) {
        if (steered) {
            vehicle->SetMoveInput(steering ? Controls().Move : glm::vec2(0));
            vehicle->SetJumpInput(steering && Controls().Jump);
        }
    } else {
        if (steering) {
            const ControlState& controls = Controls();
            data.Input = controls.Move;
            data.VerticalInput = controls.Vertical;
            ControllerBase::OnJump(controls.Jump);
        }
        const glm::vec3 next = _movementController->Move(data, time.delta);
        // The write takes the point half a block over the soles; the body's centre stands this far above it.
        const glm::vec3 above(0, next.y - (_movementController->BodyBox(next).Min.y + 0.5f), 0);
        SetInput(glm::vec3(data.Input, 0));
        _position = SetNewPosition(_position - above, next - above) + above;
        ProgressStepCycle();
    }
    GetTransform().SetPosition(_position);
    if (IServiceLocator* services = ServiceLocator::Instance(); services && services->StageEvents()) {
        const std::int64_t tick = services->StageEvents()->Time();
        HazardScan scan = UpdateSurroundBlocks();
        if (const WeatherController* weather = services->WeatherController())
            scan.underRain = weather->IsBlockUnderRain(CurrentPosWorld());
        _surroundings->UpdateHazards(scan, tick, !IsCreative());
        if (scan.inPortal) SetFirstFall(true);  // the landing after the passage counts as a first one
        if (scan.inPortal && !IsEnteringPortal()) {
            OnNetherPortalEntered();
            return;
        }
    }
    GetTransform().SetRotation(HeadingRotation(_yaw));
    _builder->Update(*this, _now);
    FollowStreaming();
    FollowWorldResize();
}

SoundManager* PlayerClient::Sounds() const {
    IServiceLocator* services = ServiceLocator::Instance();
    return services && !_worldLeft ? services->Sounds() : nullptr;
}

void PlayerClient::SaveWorldNow() {
    if (_worldLeft) return;
    _world.SaveWorld(nullptr, false);
}

void PlayerClient::ProgressStepCycle() {
    if (Input() != glm::vec3(0) || (IsClimbing() && !IsGrounded())) PlayFootStep();
}

void PlayerClient::PlayJumpSound() {
    if (SoundManager* sounds = Sounds()) sounds->PlayJump();
}

void PlayerClient::PlayLandingSound() {
    if (SoundManager* sounds = Sounds()) sounds->PlayGrounded();
}

void PlayerClient::PlayFootStep() {
    if (!(IsGrounded() || IsClimbing()) || _movementController->IsFlying()) return;
    if (_stepSoundLastTime >= 0 && _now - _stepSoundLastTime < kStepInterval) return;
    IServiceLocator* services = ServiceLocator::Instance();
    SoundManager* sounds = services ? services->Sounds() : nullptr;
    if (!sounds) return;
    const Vector3i cell = CurrentPosWorld();
    BlockData under = _world.GetBlock(cell);
    if (under.GetBlock().Sound() == SoundType::None) under = _world.GetBlock(cell - Vector3i(0, 1, 0));
    sounds->PlayStep(under.GetBlock());
    _stepSoundLastTime = _now;
}

glm::vec3 PlayerClient::CameraStart() const {
    return _cameraController ? _cameraController->View().Position() : HeadPosition();
}

ViewRay PlayerClient::GetCameraRay(glm::vec2 point) const {
    ViewRay ray;
    ray.Origin = HeadPosition();
    const glm::quat look = glm::angleAxis(glm::radians(_yaw), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(-_pitch), glm::vec3(1, 0, 0));
    ray.Direction = look * glm::vec3(0, 0, 1);
    engine::Engine* engine = GetStage().GetEngine();
    if (_cameraController == nullptr || engine == nullptr) return ray;
    const glm::ivec2 screen = engine->GetInput().ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return ray;
    const engine::Camera& camera = _cameraController->View();
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    const glm::mat4 inverse = glm::inverse(camera.ProjectionMatrix(aspect) * camera.ViewMatrix());
    const glm::vec2 ndc = point / glm::vec2(screen) * 2.0f - 1.0f;
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1, 1);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1, 1);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    ray.Origin = CameraStart();
    ray.Direction = glm::normalize(glm::vec3(farPoint - nearPoint));
    ray.ThirdPerson = _cameraController->GetCamType() != CamType::FPC;
    ray.Facing = TrForward();  // the way the body faces, level
    // Taps stop at the surface of water and lava; under it they reach through, unless a bucket is held
    // to fill.
    const ItemPtr& held = ItemInHand();
    ray.Liquids = (held && held->ItemId() == ItemId::Bucket) || !_movementController->HeadInWater();
    return ray;
}

void PlayerClient::BuildBlock(glm::vec2 direction, float holdDuration) {
    _holdStarted = -1;
    if (_spawned && !IsDead()) {
        if (CanShootFromBow() && holdDuration >= BowHoldDuration)
            ShootFromBow(holdDuration, GetCameraRay(direction).Direction);
        SetAiming(false);
    }
    // A hold is no tap.
    if (holdDuration >= vm::InputController::kTapTime) return;
    Tap(direction);
}

void PlayerClient::Tap(glm::vec2 at) {
    if (!_spawned || IsDead() || BlueprintActive()) return;
    const glm::vec3 dir = GetCameraRay(at).Direction;
    if (NetworkServiceLocator::I().IsMultiplayer())
        ChechHitMultiplayerSurvival(dir, at, 0);
    else
        ChechHitSingleplayerOrCreative(dir, at, 0);
}

void PlayerClient::UseOrPlace(glm::vec2 at) {
    PointerUp();
    const ItemPtr selected = GetHotbar().GetSelected();
    bool placed = false;
    bool ghost = false;  // a blueprint's ghost block is paid by the rules, not from the hand
    auto connection = _builder->Placed.Subscribe([&](const Vector3i&, const BlockData&) {
        placed = true;
        ghost = _builder->LastWasGhost();
    });
    _builder->ProcessUp(GetCameraRay(at), *this, HeldOf(selected), HeadingDirection(_yaw));
    if (placed && !ghost && selected) {
        if (BuildManagerBase* rules = _builder->Rules()) rules->RemoveItem(*this, *selected);
    }
    if (placed) Swing();
}

PlayerClient::MeleeTarget PlayerClient::PickMeleeTarget(glm::vec2 pos, bool withPlayers) const {
    IServiceLocator* services = ServiceLocator::Instance();
    SpawnManagerBase* creatures = services ? services->SpawnManager() : nullptr;
    if (creatures == nullptr) return {};
    const ViewRay ray = GetCameraRay(pos);
    // From a camera behind or before the head the reach grows by the camera's distance from it.
    float reach = static_cast<float>(MeleeReach());
    if (ray.ThirdPerson) {
        const float extra = glm::length(ray.Origin - HeadPosition());
        if (extra < 20.0f) reach += extra;
    }
    MeleeTarget target;
    const auto [creature, creatureDistance] = creatures->RaycastCreature(ray.Origin, ray.Direction, reach);
    target.Creature = creature;
    float distance = creature != nullptr ? creatureDistance : reach;
    // Another player's body in the way is struck before a creature behind it.
    if (withPlayers && glm::dot(ray.Direction, ray.Direction) > 0) {
        const glm::vec3 n = glm::normalize(ray.Direction);
        for (PlayerDummy* shown : GetStage().FindAllByType<PlayerDummy>()) {
            if (shown->IsDead()) continue;
            const auto hit = AABBHelper::AabbRaycast(shown->BodyBox(), ray.Origin, n);
            if (hit && hit->Distance <= distance) {
                target.Player = shown;
                target.Creature = nullptr;
                distance = hit->Distance;
            }
        }
    }
    if (!target) return {};
    const glm::vec3 push =
        (target.Player != nullptr ? target.Player->Position() : target.Creature->TrPosition()) - _position;
    // Seen from outside, a body behind the player's own is out of its reach.
    if (ray.ThirdPerson && glm::length(push) > 1e-4f && glm::dot(TrForward(), glm::normalize(push)) < -0.2f)
        return {};
    // A block that stops bodies in front of the one struck takes the tap instead; grass and flowers do not.
    if (AABBHelper::AABBGetFirstColliderHit(_world, ray.Origin, ray.Direction, distance)) return {};
    return target;
}

LivingCreature* PlayerClient::CheckHitTarget(glm::vec2 pos) const {
    return PickMeleeTarget(pos, false).Creature;
}

PlayerClient::MeleeTarget PlayerClient::CheckHitTargetWithPlayer(glm::vec2 pos) const {
    return PickMeleeTarget(pos, true);
}

bool PlayerClient::AttackCooling() const {
    return _lastAtackTime >= 0 && CurrentTick() - _lastAtackTime < kAttackCooldownTicks;
}

void PlayerClient::Strike(const MeleeTarget& target, glm::vec3 dir) {
    IServiceLocator* services = ServiceLocator::Instance();
    _lastAtackTime = CurrentTick();
    // The blow deals what the item in hand gives the statistics (1 for a bare hand) and wears it.
    const HeldItem held = HeldOf(GetHotbar().GetSelected());
    const HeldItem* with = held.Id == ItemId::Void ? nullptr : &held;
    SpawnManagerBase* creatures = services ? services->SpawnManager() : nullptr;
    target.Creature->ProduceImpact(PlayerStats().Damage(), dir, with, DamageType::Player, this,
                                   creatures ? &creatures->LocalPlayerBody() : nullptr);
    UseItemInHand(false, ItemAction::Hitting, &BlockDatas::AirBlock);
}

void PlayerClient::ChechHitSingleplayerOrCreative(glm::vec3 dir, glm::vec2 direction,
                                                  float /*holdDuration*/) {
    LivingCreature* creature = CheckHitTarget(direction);
    if (creature == nullptr) {
        UseOrPlace(direction);
        return;
    }
    Swing();
    // Blows come at most once each cooldown; a tap in between only swings the arm.
    if (AttackCooling()) return;
    MeleeTarget target;
    target.Creature = creature;
    Strike(target, dir);
}

void PlayerClient::ChechHitMultiplayerSurvival(glm::vec3 dir, glm::vec2 direction, float /*holdDuration*/) {
    const MeleeTarget target = CheckHitTargetWithPlayer(direction);
    if (!target) {
        UseOrPlace(direction);
        return;
    }
    const bool dead = target.Player != nullptr ? target.Player->IsDead() : target.Creature->IsDead();
    if (AttackCooling() || dead) return;
    Swing();
    if (target.Player == nullptr) {
        Strike(target, dir);
        return;
    }
    // Another player's body takes no blow; one who is no friend yet may be asked to become one.
    _lastAtackTime = CurrentTick();
    const std::string id = target.Player->PlayerId();
    if (IsOnlineFriend(id)) return;
    AskDialogText("AddToFriendDialog", "Close", "AddFriend", [id] { AskOnlineFriend(id); });
}

Direction PlayerClient::OppositeDirection() const {
    return BlockHelper::GetOppositeDirection(LookDirection);
}

void PlayerClient::OnLookDirectionChanged(Direction direction) {
    LookDirection = direction;
}

void PlayerClient::OnPlayerCollided() {
    const glm::vec3 at = TrPosition();
    const Vector3i cell(static_cast<int>(std::lround(at.x)), static_cast<int>(std::floor(at.y)),
                        static_cast<int>(std::lround(at.z)));
    if (cell.y < 1 || _world.GetBlock(cell).GetItemId() != ItemId::Cactus) return;
    const bool hard = _settings != nullptr && _settings->Difficulty() == LevelDifficulty::Hard;
    // Below the hardest level a cactus never takes the last point of health.
    if (!hard && PlayerStats().Health() < 2) return;
    if (ILivingCreature* body = CreatureBody()) body->ProduceImpact(1, at, nullptr, DamageType::Cactus);
}

void PlayerClient::RaiseCollidedEvent() {
    _playerController->PlayerCollided().Raise();
}

int PlayerClient::MeleeReach() const {
    return PlayerStats().MeleeAttackDistance();
}

void PlayerClient::Swing() {
    if (_avatar) _avatar->PlayAttackAnimation();
    if (_hand) _hand->PlayAttackAnimation();
}

void PlayerClient::StartEat() {
    _isEatingInProgress = true;
    _eatStarted = _now;
    RaiseEatingStateChangedEvent(true);
    if (PlayerHUD* hud = PlayerHud()) hud->ShowEating(kEatSeconds, nullptr);
}

void PlayerClient::PointerUp() {
    // A meal needs the finger to stay: lifting any finger before the end cancels it.
    if (_isEatingInProgress) {
        _isEatingInProgress = false;
        RaiseEatingStateChangedEvent(false);
        if (PlayerHUD* hud = PlayerHud()) hud->StopEating();
    }
    if (BobberThrown) {
        engine::LogError("BobberThrown = false;");
        BobberThrown = false;
    }
}

void PlayerClient::DigBlock(glm::vec2 at, float /*holdDuration*/) {
    if (!_spawned || IsDead() || BlueprintActive()) return;
    if (_holdStarted < 0) _holdStarted = _now - vm::InputController::kHoldDelay;
    // A held bow, snowball or egg comes before a long press on a blueprint site.
    if (CanShootFromBow()) {
        SetAiming(true);  // the arrow leaves when the finger lifts
        return;
    }
    if (const ItemPtr& held = ItemInHand(); held && held->ItemId() == ItemId::Fishing_Rod) {
        // A held rod is cast once a hold, and never digs.
        if (_now - _holdStarted < kCastHold || BobberThrown) return;
        BobberThrown = true;
        ThrowUpFishingRod(GetCameraRay(at).Direction);
        engine::LogError("use fishing rod");
        return;
    }
    if (TryToThrow(ItemId::Snowball) || TryToThrow(ItemId::Egg)) return;
    if (TryDeleteBlueprint(at, static_cast<float>(_now - _holdStarted))) return;
    if (_isEatingInProgress) return;
    if (CanEat()) {
        StartEat();
        return;
    }
    _builder->ProcessHold(GetCameraRay(at), *this, HeldOf(GetHotbar().GetSelected()), _now);
}

bool PlayerClient::BlueprintActive() const {
    return _blueprintCamera != nullptr && _blueprintCamera->IsActive();
}

bool PlayerClient::TryDeleteBlueprint(glm::vec2 at, float holdDuration) {
    if (holdDuration < kBlueprintDeleteHold) return false;
    const ViewRay ray = GetCameraRay(at);
    BlueprintEntity* site = BlueprintEntity::AABBGetFirstBlueprintSelectionHitEntity(
        ray.Origin, ray.Direction, SurroundBlocksSize());
    if (site == nullptr) return false;
    site->Destory();
    _holdStarted = _now + 1e9;  // the same hold removes one site only
    return true;
}

bool PlayerClient::CanShootFromBow() const {
    const ItemPtr& held = ItemInHand();
    if (!held || held->ItemId() != ItemId::Bow) return false;
    return IsCreative() || Backpack().ItemAvailable(ItemId::Arrow) >= 1;
}

int PlayerClient::BowCharge(float holdDuration) {
    return std::clamp(static_cast<int>(holdDuration / BowHoldDuration), BowMinDamage, BowMaxDamage);
}

void PlayerClient::Enchant() {
    const ItemPtr& item = ItemInHand();
    if (!item) return;
    EnchantProperties& enchantments = item->ItemProperties().Enchantment();
    int level = 1;
    for (const EnchantElement& element : enchantments.Enchantments)
        if (element.EnchantmentType == _enchantmentType) level = element.Level;
    enchantments.Enchantments = EnchantSet::EnchantItem(*item, _enchantmentType, level);
}

void PlayerClient::AddLevel() {
    PlayerStats().ChangeExperience(100);
}

void PlayerClient::DecreaseArmor() {
    IServiceLocator* services = ServiceLocator::Instance();
    RandomManager* random = services ? services->RandomManager() : nullptr;
    if (random == nullptr) return;
    for (int i = 0; i < 10; ++i) Armor().Hit(*random);
}

void PlayerClient::ShootFromBow(float holdDuration, glm::vec3 damageDirection) {
    const int charge = BowCharge(holdDuration);
    int damage = charge;
    if (charge == BowMaxDamage) {
        IServiceLocator* services = ServiceLocator::Instance();
        RandomManager* random = services ? services->RandomManager() : nullptr;
        if (random != nullptr && random->Next(100) <= BowCritDamage) damage = BowCritDamage;
    }
    const float speed = static_cast<float>(charge) * kBowSpeedPerCharge;
    PlayerBase::ShootFromBow(_position + CameraForward(), speed, CameraAngles(), damage, CameraForward(),
                             damageDirection);
    ReportShot(ItemId::Arrow, speed, damage, damageDirection);
}

void PlayerClient::ThrowUpFishingRod(glm::vec3 damageDirection) {
    PlayerBase::ThrowUpFishingRod(_position + CameraForward(), kCastSpeed, CameraAngles(), FishingRodDamage,
                                  CameraForward(), damageDirection);
}

void PlayerClient::ReportShot(ItemId projectileId, float speed, int damage, glm::vec3 damageDirection) const {
    // On a host's world the host's copy of this player shoots too, and everyone else sees it.
    if (RunsGameRules()) return;
    NetworkTransport* transport = NetworkServiceLocator::I().Transport();
    if (transport == nullptr) return;
    NetShootData shot;
    shot.ProjectileId = projectileId;
    shot.ShootPos = DataMapper::Convert(_position + CameraForward());
    shot.Speed = speed;
    shot.EulerAngle = DataMapper::Convert(CameraAngles());
    shot.Damage = damage;
    shot.ShootDirection = DataMapper::Convert(CameraForward());
    shot.DamageDirection = DataMapper::Convert(damageDirection);
    transport->SendShootToBuildManager(shot);
}

bool PlayerClient::CanThrow(ItemId itemId) const {
    const ItemPtr& held = ItemInHand();
    return held && held->ItemId() == itemId;
}

bool PlayerClient::TryToThrow(ItemId itemId) {
    if (!CanThrow(itemId)) return false;
    if (_now - _lastTimeShoted < kThrowInterval) return true;
    _lastTimeShoted = _now;
    Shoot(itemId, _position + CameraForward(), kThrowSpeed, CameraAngles(), 0, CameraForward());
    // A thrown egg or snowball deals nothing: its report carries no damage direction.
    ReportShot(itemId, kThrowSpeed, 0, glm::vec3(0));
    return true;
}

void PlayerClient::SetAiming(bool aiming) {
    if (_aiming == aiming) return;
    _aiming = aiming;
    RaiseShootingStateChangedEvent(aiming);  // a drawn bow slows the walk
    if (_hand) _hand->Shooting(aiming);
}

glm::vec3 PlayerClient::CameraAngles() const {
    return {std::fmod(360.0f - _pitch, 360.0f), _yaw, 0.0f};
}

glm::vec3 PlayerClient::CameraForward() const {
    const glm::quat look = glm::angleAxis(glm::radians(_yaw), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(-_pitch), glm::vec3(1, 0, 0));
    return look * glm::vec3(0, 0, 1);
}

void PlayerClient::GetOffMount() {
    // The mount finds it has lost its rider at its next step.
    if (ILivingCreature* body = CreatureBody()) body->SetVehicle(nullptr);
}

ILivingCreature* PlayerClient::CreatureBody() const {
    IServiceLocator* services = ServiceLocator::Instance();
    SpawnManagerBase* creatures = services ? services->SpawnManager() : nullptr;
    return creatures ? &creatures->LocalPlayerBody() : nullptr;
}

void PlayerClient::ShowCursor(glm::vec2 at, bool show) {
    if (!show) _holdStarted = -1;
    if (!_spawned) return;
    if (BlueprintActive()) show = false;
    // A finger on a creature within reach leaves the block cursor as it was: a tap there strikes.
    if (show && CheckHitTarget(at) != nullptr) return;
    _builder->ProcessShowCursor(GetCameraRay(at), *this, show);
}

void PlayerClient::RaiseFireStateChangedEvent(FireState state, std::int64_t now) {
    ControllerBase::RaiseFireStateChangedEvent(state, now);
    if (_playerController) _playerController->SetIsBurning(state != FireState::None);
}

MovementBaseData PlayerClient::GetMovementBaseData() const {
    MovementBaseData data = ControllerBase::GetMovementBaseData();
    data.IsAbleToClimb = true;
    return data;
}

bool PlayerClient::IsInWater() const {
    return ControllerBase::IsInWater();
}

}  // namespace vm
