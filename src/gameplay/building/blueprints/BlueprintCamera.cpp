/*
 * Runs the blueprint tool's view and its steps. Making goes from choosing a region through a
 * snapshot to naming and saving; placing ends in a build. `StartMake` and `StartPlace` enter
 * through `EnableCore`, `DoCore` advances the mode, and `Disable` gives back the player's view and
 * the time of day. Each active frame moves a rig over the region, keeps an anchor at an unblocked
 * distance along the rig's up axis, and updates the marker, outline and snapshot camera from it.
 * The player's camera reads its pose from that anchor.
 */
#include "gameplay/building/blueprints/BlueprintCamera.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/helpers/Conversions.h"
#include "core/math/MathHelper.h"
#include "core/services/GameServices.h"
#include "core/services/NetworkRole.h"
#include "core/services/PlayerNotices.h"
#include "core/services/ServiceLocator.h"
#include "core/services/Texts.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Lines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "players/control/InputController.h"
#include "services/CoinsController.h"
#include "services/GameAnalyticsController.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// `Void` is excluded by name, so it counts as open whatever its block's collider says. The view
// and the placement ray share this test.
bool IsSolid(const BlockData& cell) {
    const ItemId id = cell.GetItemId();
    return id != ItemId::Air && id != ItemId::Void && cell.GetBlock().IsCollider();
}

TileEntityManager* CapturedTileEntities() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->TileEntityManager() : nullptr;
}

StageEvents* Ticks() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->StageEvents() : nullptr;
}

/// The feet cells a build leaves alone: the builder's and those of every player of the game.
std::vector<Vector3i> SiteBodies(const PlayerClient& builder) {
    std::vector<Vector3i> cells{builder.CurrentPosWorld()};
    try {
        for (const std::shared_ptr<IPlayer>& player : GamePlayers())
            if (player) cells.push_back(player->CurrentPosWorld());
    } catch (const std::exception&) {
        // Without a registry to read the builder is the only one there.
    }
    return cells;
}

}  // namespace

BlueprintCamera::BlueprintCamera(PlayerClient& player, World& world, engine::RenderScene* scene,
                                 engine::Renderer* renderer, GameSettings* settings,
                                 std::filesystem::path folder)
    : _playerClient(player),
      _world(world),
      _scene(scene),
      _renderer(renderer),
      _settings(settings),
      _folder(std::move(folder)),
      _marker(world) {
    _marker.SetCamera(this);
}

BlueprintCamera::~BlueprintCamera() {
    // Cleared only if it still points here, so that destroying an old camera does not unregister a
    // newer one.
    if (_ref == this) _ref = nullptr;
}

BlueprintCamera* BlueprintCamera::Current() {
    return _ref;
}

// The render distance is a width in chunks, so h is the chunks to each side, and one is kept as a
// margin. Distance 7 gives h = 3 and 32 blocks, or the global offset where that is larger.
// Distance 4 gives h = 1 and returns 7 directly, without applying the global offset.
int BlueprintCamera::GetMaxCameraOffset(int renderDistance) {
    const int h = (renderDistance - 1) / 2;
    if (h < 2) return 7;
    return std::max(16 * (h - 1), _maxGlobalCameraOffset);
}

void BlueprintCamera::OnCreate() {
    _ref = this;
    const int distance = _settings ? _settings->RenderDistance() : 7;
    _maxCameraOffset = GetMaxCameraOffset(distance);
    _maxCamY = static_cast<float>(_maxCameraOffset);
    if (_settings) {
        _connections.push_back(_settings->OnRenderDistanceChange.Subscribe([this](int, int current) {
            _maxCameraOffset = GetMaxCameraOffset(current);
            _maxCamY = static_cast<float>(_maxCameraOffset);
            engine::LogInfo("BluePrint: {}", _maxCameraOffset);
        }));
    }
    engine::SceneObject& anchor = GetStage().CreateObject("CameraAnchor", &Object());
    // Turned 90 degrees, the anchor looks down the rig's local up axis, so it faces the rig from
    // any height on that axis.
    anchor.GetTransform().SetLocalEulerAngles({90, 0, 0});
    _cameraAnchor = &anchor.GetTransform();
    SetAnchorHeight(5);
}

void BlueprintCamera::OnDestroy() {
    // Disabling first removes the free-view callback, which captures this object, and restores the
    // view and time while the outline and marker still exist.
    if (_active) Disable();
    if (_ref == this) _ref = nullptr;
    _connections.clear();
    // The box hangs outside this object: it goes with it.
    _marker.SetRenderer(nullptr);
    if (engine::SceneObject* box = GetStage().Resolve(_outline)) GetStage().Destroy(*box);
}

engine::SceneObject& BlueprintCamera::BoxParent() {
    if (_world.DrawsChunklets()) {
        if (engine::SceneObject* container =
                GetStage().Resolve(_world.Materials().BuildingBlueprintsContainer()))
            return *container;
    }
    return Object();
}

// The box is looked up by its id each time because it may hang under the world's container and be
// destroyed with it; the result is then null.
engine::MeshRenderer* BlueprintCamera::Outline() const {
    engine::SceneObject* box = GetStage().Resolve(_outline);
    return box ? box->GetComponent<engine::MeshRenderer>() : nullptr;
}

BlueprintMarker::Surroundings BlueprintCamera::Surroundings() const {
    BlueprintMarker::Surroundings around;
    const Vector3i feet = _playerClient.CurrentPosWorld();
    // Masking the low four bits rounds down to a chunk's first block for negative positions too:
    // 20 gives 16 and -1 gives -16, where dividing would round -1 up to 0.
    around.PlayerChunk = Vector3i(feet.x & ~15, 0, feet.z & ~15);
    const int distance = _settings ? _settings->RenderDistance() : 7;
    around.SideSize = (distance - 1) / 2;
    return around;
}

void BlueprintCamera::SetMode(CameraMode mode) {
    _cameraMode = mode;
    StateChanged.Raise(mode, true);
}

// Sets the mode without raising `StateChanged`; the callers raise it through `SetMode` after
// preparing the marker, so listeners do not see a half-prepared tool.
void BlueprintCamera::EnableCore(CameraMode mode) {
    _cameraMode = mode;
    // The view starts where the player looked from, turned to look down on the region.
    _angles = {std::clamp(270.0f - _playerClient.Pitch(), 225.0f, 359.0f), _playerClient.Yaw(), 0.0f};
    _playerPos = _playerClient.Position();
    _rig = _playerPos;
    _targetY = _rig.y;
    SetAnchorHeight(5);
    _targetCamY = 5;
    _velocityY = _velocityCamY = 0;
    // The box is kept between uses and created again only if it has gone.
    if (_scene && !Outline()) {
        // The selection box: a white outline while the region may be taken or built on, red when not.
        engine::SceneObject& box = GetStage().CreateObject("BlueprintMarker", &BoxParent());
        auto& outline = box.AddComponent<engine::MeshRenderer>(*_scene);
        auto material = engine::Material::Create(engine::Shader::Find("Line"));
        material->SetCull(engine::CullMode::Off);
        outline.Drawable().SetMaterials(material);
        _marker.SetRenderer(&outline);
        box.SetActive(false);
        _outline = box.Id();
        // No region has this size, so the next shown frame is forced to build the mesh.
        _outlineSize = {-1, -1, -1};
    }
    _marker.ResetRotation();
    // Changing between making and placing while the tool is open skips this, so the view is taken
    // over and `ActiveStateChanged` raised once per opening.
    if (!_active) {
        _active = true;
        if (CameraController* main = _playerClient.CameraController())
            main->SetFreeView([this](glm::vec3& p, glm::quat& r) {
                const engine::Transform* anchor = CameraTransform();
                if (!anchor) return false;
                p = anchor->Position();
                r = anchor->Rotation();
                return true;
            });
        _playerClient.EnableBlueprintCamera();
        ActiveStateChanged.Raise(true);
    }
}

void BlueprintCamera::StartMake() {
    _bp.reset();
    // The largest value marks that no time of day has been saved, and `Disable` then leaves the
    // clock alone.
    _dayTime = std::numeric_limits<std::int64_t>::max();
    EnableCore(CameraMode::Make);
    _marker.Init(_playerClient.Position(), {1, 1, 1}, false, Surroundings());
    SetMode(CameraMode::Make);
}

void BlueprintCamera::StartPlace(Blueprint blueprint) {
    _bp = std::move(blueprint);
    EnableCore(CameraMode::Place);
    // The blueprint was stored above because the marker takes its size from it, and `EnableCore`
    // has already given the marker its renderer.
    _marker.Init(_playerClient.Position(), _bp->Size(), true, Surroundings());
    SetMode(CameraMode::Place);
}

// Safe to call twice, as the second call returns at once. A pending instant purchase is
// deliberately untouched by these steps: its answer can still build after the tool has closed.
void BlueprintCamera::Disable() {
    if (!_active) return;
    _bp.reset();
    if (engine::MeshRenderer* outline = Outline()) outline->Object().SetActive(false);
    _active = false;
    // With the view counted as open, `ShowView` switches the player's camera back on if it was
    // hidden inside blocks.
    _cameraOpen = true;
    ShowView();
    if (CameraController* main = _playerClient.CameraController()) main->SetFreeView({});
    _playerClient.DisableBlueprintCamera();
    if (_dayTime != std::numeric_limits<std::int64_t>::max()) {
        if (StageEvents* ticks = Ticks()) ticks->SetTime(_dayTime);
        _dayTime = std::numeric_limits<std::int64_t>::max();
    }
    _targetCamera.reset();
    _target.reset();
    // Raised last, so listeners find the tool already inactive.
    StateChanged.Raise(_cameraMode, false);
    ActiveStateChanged.Raise(false);
}

// One press of the confirm action. Making moves from `Make` to `Snapshot` to `SetName`, where
// `FinishMake` takes over; placing stays in its mode until a build lets the tool close. An invalid
// marker stops either from leaving its first step.
void BlueprintCamera::DoCore(bool instant) {
    if (!_active) return;
    switch (_cameraMode) {
        case CameraMode::Make: {
            if (!_marker.Valid()) return;
            const glm::vec3 centre = _marker.Position();
            _targetY = centre.y;
            // The snapshot starts at the closest allowed distance, the region's largest side plus
            // one: 6 for a side of 5.
            _targetCamY = _desiredCamY = _marker.MaxSize() + 1;
            _rig.x = centre.x;
            _rig.z = centre.z;
            if (StageEvents* ticks = Ticks()) {
                // The picture is taken at midday, whatever the hour.
                _dayTime = ticks->Time();
                ticks->SetTime(kSnapshotTick);
            }
            if (_scene) {
                _target = engine::Texture::CreateRenderTarget("BlueprintSnapshot", kIconSize, kIconSize);
                _targetCamera = std::make_unique<engine::Camera>(*_scene);
                _targetCamera->SetTarget(_target);
                if (CameraController* main = _playerClient.CameraController()) {
                    const engine::Camera& view = main->View();
                    _targetCamera->SetFieldOfView(view.FieldOfView());
                    _targetCamera->SetClipPlanes(view.Near(), view.Far());
                    _targetCamera->SetCullingMask(view.CullingMask());
                    _targetCamera->SetDepth(view.Depth() - 2);
                }
                _targetCamera->SetClear(engine::ClearMode::Color);
            }
            SetMode(CameraMode::Snapshot);
            return;
        }
        case CameraMode::Place:
            if (_marker.Valid() && PlaceBlueprint(instant)) Disable();
            return;
        case CameraMode::Snapshot:
            // The picture stands still while the blueprint is named.
            if (_targetCamera) _targetCamera->SetEnabled(false);
            SetMode(CameraMode::SetName);
            return;
        case CameraMode::SetName:
            return;
    }
}

// If saving fails the tool stays open in the same mode, so another name can be tried.
bool BlueprintCamera::FinishMake(const std::string& name) {
    if (!FinishMakeCore(name)) return false;
    Disable();
    return true;
}

bool BlueprintCamera::FinishMakeCore(const std::string& name) {
    if (!_active || !_marker.Valid()) return false;
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore");
    Blueprint blueprint;
    blueprint.SetName(name);
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore Before Take");
    blueprint.Take(_world, CapturedTileEntities(), _marker.StartCell(), _marker.IntSize(),
                   _marker.Rotation());
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore Before Save");
    // The blueprint is saved before the picture is handled, so a failed save leaves no icon
    // behind. A missing or unwritten icon is merely logged, and the blueprint still counts as
    // made.
    const auto saved = blueprint.SaveToFolder(_folder);
    if (!saved) return false;
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore Saved");
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore create texture");
    std::optional<engine::Image> picture;
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore Before read pixels");
    // Must be read before `Disable`, which releases the target.
    if (_renderer && _target) picture = _renderer->ReadTarget(*_target);
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore Texture ready");
    if (StageEvents* ticks = Ticks(); ticks && _dayTime != std::numeric_limits<std::int64_t>::max())
        ticks->SetTime(_dayTime);
    // The icon beside it holds JPEG data despite its name, as the list expects.
    const auto icon = _folder / (name + ".bp.png");
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore before write file");
    if (picture && !picture->Empty()) {
        if (!engine::SaveJpeg(icon.string(), *picture, 100))
            engine::LogError("[BlueprintCamera] - the icon {} could not be written", icon.string());
    } else {
        engine::LogWarning("[BlueprintCamera] - no picture was drawn for {}", name);
    }
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore before send analytics");
    GameAnalyticsController::Instance().SendBlueprintSaveCustom();
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore before destroy temp texture");
    picture.reset();
    engine::LogInfo("[BlueprintCamera] - FinishMakeCore Done");
    return true;
}

// The result tells `DoCore` whether to close the tool, not whether blocks were placed. An ordinary
// placement returns true even when the build threw. An instant one returns false in every case,
// because the purchase answer closes the tool in `FinishInstantPlace`.
bool BlueprintCamera::PlaceBlueprint(bool instant) {
    if (!_marker.Valid() || !_bp) return false;
    if (!instant) {
        try {
            FinishPlace();
        } catch (const std::exception& e) {
            engine::LogError("[BlueprintCamera] - placing failed: {}", e.what());
        }
        return true;
    }
    IServiceLocator* services = ServiceLocator::Instance();
    vm::CoinsController* service = services ? services->CoinsController() : nullptr;
    if (service == nullptr) return false;
    CoinsController& coins = *service;
    if (!coins.CanBuyProduct(Blueprint::CalculateInstantPlacePrice(*_bp, _playerClient.IsCreative()))) {
        coins.ShowCoinPurchasePanel();
        return false;
    }
    // What is bought is this blueprint at this place and turn: the answer builds exactly that.
    _pendingInstant = PendingInstantBuild{*_bp, _marker.StartCell(), _marker.Rotation()};
    // Subscribed before buying, so an answer raised during the purchase call is not missed. If the
    // purchase does not start, both the copy and the subscription are dropped.
    _instantBought = coins.BlueprintInstantBuildBought.Subscribe([this] { FinishInstantPlace(); });
    if (!coins.BuyBlueprintInstantBuild(_bp->Uid())) {
        _pendingInstant.reset();
        _instantBought.Disconnect();
    }
    return false;
}

void BlueprintCamera::FinishPlace() {
    if (!_bp) return;
    if (!_playerClient.IsCanWrite()) {
        if (!_playerClient.WorldLeft()) ShowHudAlert(GetStage(), UiText("CanNotEdit"));
        return;
    }
    const Vector3i start = _marker.StartCell();
    const BlueprintRotation rotation = _marker.Rotation();
    // A device on a host sends the blueprint there; the host builds it for everyone.
    _bp->Build(_world, start, false, rotation, SiteBodies(_playerClient), false);
}

void BlueprintCamera::FinishInstantPlace() {
    _instantBought.Disconnect();
    auto pending = std::move(_pendingInstant);
    // Moving out of an optional leaves it engaged, so it is emptied explicitly; a second answer
    // then finds nothing to build.
    _pendingInstant.reset();
    if (!pending) return;
    try {
        pending->blueprint.Build(_world, pending->start, true, pending->rotation, SiteBodies(_playerClient),
                                 false);
        // The buyer's builders' board counts each block of the bought build, as it counts blocks laid
        // one at a time.
        for (int block = pending->blueprint.GetSolidBlocksCount(); block > 0; --block) ReportBlockBuilt();
    } catch (const std::exception& e) {
        engine::LogError("[BlueprintCamera] - the instant build failed: {}", e.what());
    }
    // By now the player may have closed the tool or begun making a blueprint, and that session is
    // left open.
    if (_active && _cameraMode == CameraMode::Place) Disable();
}

// With the player at height 60 and an offset of 32 the target stays within 28 to 92, and then
// within the world's height. In place mode `PlaceSelection` overwrites the target each frame, so
// this steers the region when making.
void BlueprintCamera::VerticalMove(int dir) {
    _targetY += static_cast<float>(dir);
    _targetY = std::clamp(_targetY, _playerPos.y - static_cast<float>(_maxCameraOffset),
                          _playerPos.y + static_cast<float>(_maxCameraOffset));
    if (_targetY >= static_cast<float>(Chunk::SIZE_Y)) _targetY = static_cast<float>(Chunk::SIZE_Y - 1);
    if (_targetY < 0) _targetY = 0;
}

void BlueprintCamera::CameraControls::OnLook(glm::vec2 dir) {
    _owner.Look(dir * _owner._playerClient.LookSensitivity());
}

void BlueprintCamera::Look(glm::vec2 turn) {
    if (!_active || _cameraMode == CameraMode::SetName) return;
    const glm::vec2 d = turn * _sensitivity;
    _angles.x = std::clamp(_angles.x - d.y, 225.0f, 359.0f);
    // Adding 360 before the remainder keeps the yaw positive for a left turn: 10 with a turn of
    // -20 becomes 350.
    _angles.y = std::fmod(_angles.y + d.x + 360.0f, 360.0f);
    // Turning swings the line from the rig to the camera through other blocks, so the free range
    // is measured again.
    RecomputeMaxY();
}

// The direction from the rig to the camera. At 270 it points level, opposite to the yaw; at 359
// almost straight up; at 225 it is 45 degrees below the horizon. It must match the Euler angles
// set in `PlaceRig`, or the blocked range would be measured along a different line.
glm::vec3 BlueprintCamera::Up() const {
    const float elevation = glm::radians(_angles.x - 270.0f);
    const float yaw = glm::radians(_angles.y);
    const glm::vec3 forward(std::sin(yaw), 0, std::cos(yaw));
    return -forward * std::cos(elevation) + glm::vec3(0, 1, 0) * std::sin(elevation);
}

float BlueprintCamera::AnchorHeight() const {
    return _cameraAnchor ? _cameraAnchor->LocalPosition().y : 0.0f;
}

void BlueprintCamera::SetAnchorHeight(float height) {
    if (_cameraAnchor) _cameraAnchor->SetLocalPosition({0, height, 0});
}

void BlueprintCamera::PlaceRig() {
    // The rig's local up is `Up()`, so the anchor above it stands where the view circles from.
    engine::Transform& rig = Object().GetTransform();
    rig.SetPosition(_rig);
    rig.SetEulerAngles({_angles.x, _angles.y, 0});
}

// Places the rig on request, so a reader gets a pose made from the current position and angles
// whatever its turn in the frame.
engine::Transform* BlueprintCamera::CameraTransform() {
    if (!_active || !_cameraAnchor) return nullptr;
    PlaceRig();
    return _cameraAnchor;
}

// The order matters: moving or zooming measures whether the view is open, `ShowView` acts on that,
// and the snapshot camera is posed after it has been switched on or off.
void BlueprintCamera::OnFrame() {
    if (_playerClient.WorldLeft() || !_active) return;
    const float dt = GetStage().Time().delta;
    StageEvents* ticks = Ticks();
    switch (_cameraMode) {
        case CameraMode::Snapshot:
            ZoomCamera(dt);
            // Set again each frame so that the running clock does not carry the light away from
            // the chosen tick.
            if (ticks) ticks->SetTime(kSnapshotTick);
            break;
        case CameraMode::SetName:
            if (ticks) ticks->SetTime(kSnapshotTick);
            break;
        case CameraMode::Make:
        case CameraMode::Place:
            MoveCamera(dt);
            PlaceSelection();
            break;
    }
    ShowView();
    UpdateOutline();
    UpdateTargetCamera();
}

void BlueprintCamera::ShowView() {
    // A view buried in blocks draws nothing, rather than the insides of the ground.
    CameraController* main = _playerClient.CameraController();
    if (!main) return;
    engine::Camera& view = main->View();
    const bool hide = _active && !_cameraOpen;
    if (hide && view.Enabled()) {
        view.SetEnabled(false);
        // Remembers that the view was switched off here, so a camera disabled by someone else is
        // not switched on.
        _viewHidden = true;
    } else if (!hide && _viewHidden) {
        view.SetEnabled(true);
        _viewHidden = false;
    }
    if (_targetCamera && _active && _cameraMode == CameraMode::Snapshot)
        _targetCamera->SetEnabled(_cameraOpen);
}

void BlueprintCamera::UpdateTargetCamera() {
    if (!_targetCamera || !_targetCamera->Enabled()) return;
    const engine::Transform* anchor = CameraTransform();
    if (!anchor) return;
    _targetCamera->SetPose(anchor->Position(), anchor->Rotation());
    if (CameraController* main = _playerClient.CameraController())
        _targetCamera->SetBackground(main->View().Background());
}

void BlueprintCamera::MoveCamera(float dt) {
    const glm::vec2 dir = _dir;
    const float yaw = glm::radians(_angles.y);
    const glm::vec3 forward(std::sin(yaw), 0, std::cos(yaw));
    const glm::vec3 right(std::cos(yaw), 0, -std::sin(yaw));
    glm::vec3 p = _rig + (right * dir.x + forward * dir.y) * dt * kMoveSpeed;
    const float reach = static_cast<float>(_maxCameraOffset);
    p.x = std::clamp(p.x, _playerPos.x - reach, _playerPos.x + reach);
    p.z = std::clamp(p.z, _playerPos.z - reach, _playerPos.z + reach);
    p.y =
        MathHelper::SmoothDamp(_rig.y, _targetY + 0.75f * _marker.HalfHeight(), _velocityY, kSmoothTime, dt);
    _rig = p;
    const float m = _marker.MaxSize() * 1.733f;
    // The distance grows slightly slower than the region: a largest side of 10 gives m = 17.33 and
    // about 15.0, while a side of 3 gives about 4.6 and is raised to 5.
    _targetCamY = std::max(5.0f, m * (0.9f - 0.002f * m));
    RecomputeMaxY();
    const float height = MathHelper::SmoothDamp(AnchorHeight(), _targetCamY, _velocityCamY, kSmoothTime, dt);
    // The limits are applied again because smoothing may step out of the range just measured. The
    // lower limit is applied last and wins if the two cross.
    SetAnchorHeight(std::max(std::min(height, _maxCamY), _minCamY));
}

void BlueprintCamera::ZoomCamera(float dt) {
    const glm::vec2 dir = _dir;
    _desiredCamY += dir.y * dt * -10.0f;  // forward brings the camera closer
    // The wished distance is kept apart from the target, which `RecomputeMaxY` may push aside for
    // blocks. Once the way is clear, the camera returns to the wish.
    _desiredCamY = _targetCamY = std::clamp(_desiredCamY, _marker.MaxSize() + 1, 34.0f);
    RecomputeMaxY();
    SetAnchorHeight(MathHelper::SmoothDamp(AnchorHeight(), _targetCamY, _velocityCamY, kSmoothTime, dt));
    _rig.y = MathHelper::SmoothDamp(_rig.y, _targetY, _velocityY, kSmoothTime, dt);
}

// When making, the box follows the rig at the height chosen by `VerticalMove`. When placing, it
// rests on the ground found under its centre, and the block there is passed to the marker.
void BlueprintCamera::PlaceSelection() {
    BlockData block = BlockDatas::AirBlock;
    if (_marker.IsPlaceMode()) {
        Vector3i hit;
        VerticalRaycast(Utils::ToV3i(_marker.Position()), hit, block);
        _targetY = static_cast<float>(hit.y + 1);
    }
    const Vector3i cell = Utils::ToV3i(_rig);
    _marker.Place({cell.x, static_cast<int>(_targetY), cell.z}, block, GetStage().Time().time,
                  Surroundings());
}

bool BlueprintCamera::VerticalRaycast(const Vector3i& origin, Vector3i& hitPoint, BlockData& outBlock) const {
    return VerticalRaycast(_world, origin, _marker.Scale().y, hitPoint, outBlock);
}

bool BlueprintCamera::VerticalRaycast(const World& world, const Vector3i& origin, float boxHeight,
                                      Vector3i& hitPoint, BlockData& outBlock) {
    hitPoint = origin;
    // The answer when no ground is found is the cell just below the box, so a box without ground
    // keeps its height. For a height of 5 centred at 62 this gives 59, and the caller's 59 + 1 is
    // the box's bottom cell, 60.
    hitPoint.y -= static_cast<int>(boxHeight - 1.0f) / 2 + 1;
    outBlock = BlockDatas::AirBlock;
    const Chunk* chunk = world.GetChunk(origin.x, origin.z);
    if (!chunk || chunk->IsCached()) return false;
    const auto at = [&](int y) { return world.GetBlock({origin.x, y, origin.z}); };
    // Starting inside ground, the search climbs to the top of that solid run: from 61 in blocks 60
    // to 63 it answers 63. A run that reaches the world's top counts as no hit.
    if (origin.y >= 0 && origin.y < Chunk::SIZE_Y && IsSolid(at(origin.y))) {
        for (int y = origin.y + 1; y < Chunk::SIZE_Y; ++y) {
            if (IsSolid(at(y))) continue;
            hitPoint = {origin.x, y - 1, origin.z};
            outBlock = at(y - 1);
            return true;
        }
        return false;
    }
    // An origin above the world starts at its highest layer, so no cell outside the column is
    // read.
    for (int y = std::min(origin.y - 1, Chunk::SIZE_Y - 1); y >= 0; --y) {
        // A ghost of a site is air here: a box placed over a site sinks to the ground under it.
        const BlockData cell = at(y);
        if (!IsSolid(cell)) continue;
        hitPoint = {origin.x, y, origin.z};
        outBlock = cell;
        return true;
    }
    return false;
}

// Finds the stretch of the up axis where the camera may stand, sampling once per block, and sets
// `_cameraOpen` to whether one exists. Example: for a largest side of 4, sampling starts at 5.
// With 5 and 6 blocked, 7 and 8 free and a target of 6.14, the lower limit becomes 7.1 and the
// target is raised to it.
void BlueprintCamera::RecomputeMaxY() {
    const glm::vec3 u = glm::normalize(Up());
    const auto sample = [&](float t, bool& missing) {
        const Vector3i cell = Utils::ToV3i(_rig + u * t);
        missing = false;
        // Above the world there is nothing to hit. A column that is not loaded is reported as
        // missing instead, and the loops skip it as neither free nor blocked.
        if (cell.y >= Chunk::SIZE_Y) return false;
        const Chunk* chunk = _world.GetChunk(cell.x, cell.z);
        if (!chunk || chunk->IsCached()) {
            missing = true;
            return false;
        }
        return IsSolid(_world.GetBlock(cell));
    };
    _maxCamY = 64;
    _minCamY = 0;
    bool open = false;
    int blockedAbove = 0;
    const float s = _marker.MaxSize() * 1.25f;
    // Outward pass: the lower limit is pushed up until the first free sample, then the first
    // blocked one sets the upper limit. It ends once the target distance is reached in the open,
    // or after three blocked samples at or beyond it.
    for (float t = s; t < 64; t += 1) {
        if ((_rig + u * t).y < 0) break;
        bool missing = false;
        const bool blocked = sample(t, missing);
        if (missing) continue;
        if (open) {
            if (blocked) {
                _maxCamY = t - 1.1f;
                break;
            }
            if (t >= _targetCamY) break;
        } else {
            _minCamY = t + 0.1f;
            _maxCamY = std::max(_maxCamY, _minCamY);
            if (!blocked) {
                open = true;
            } else if (t >= _targetCamY && ++blockedAbove >= 3) {
                break;
            }
        }
    }
    // Inward pass: an open stretch is extended towards the rig until a block interrupts it. If
    // nothing was free outside, the first free sample nearer in becomes the place to stand.
    for (float t = s; t > 1; t -= 1) {
        if ((_rig + u * t).y < 0) break;
        bool missing = false;
        const bool blocked = sample(t, missing);
        if (missing) continue;
        if (open) {
            if (blocked) break;
            _minCamY = t + 0.1f;
        } else if (!blocked) {
            _maxCamY = _minCamY = t + 0.1f;
            open = true;
        }
    }
    _cameraOpen = open;
    // Applied at once, without smoothing, so the camera does not glide through the blocks it has
    // to avoid.
    SetAnchorHeight(std::min(std::max(AnchorHeight(), _minCamY), _maxCamY));
    _targetCamY = std::min(std::max(_targetCamY, _minCamY), _maxCamY);
}

void BlueprintCamera::UpdateOutline() {
    engine::MeshRenderer* outline = Outline();
    if (!outline) return;
    const bool shown = _active && (_cameraMode == CameraMode::Make || _cameraMode == CameraMode::Place);
    engine::SceneObject& box = outline->Object();
    if (box.ActiveSelf() != shown) box.SetActive(shown);
    if (!shown) return;
    Vector3i size = _marker.IntSize();
    const BlueprintRotation r = _marker.Rotation();
    // The marker's size is that of the unturned blueprint and the box itself is never rotated, so
    // a quarter turn swaps its width and depth: 3 by 2 by 5 is drawn as 5 by 2 by 3.
    if (r == BlueprintRotation::Degree90 || r == BlueprintRotation::Degree270) std::swap(size.x, size.z);
    box.GetTransform().SetPosition(_marker.Position());
    box.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    if (size == _outlineSize) return;
    _outlineSize = size;
    // The small margin keeps the lines just outside the block faces they surround. The mesh is
    // centred on zero because the box object carries the position, and moving it therefore needs
    // no new mesh.
    const glm::vec3 half = glm::vec3(size.x, size.y, size.z) * 0.5f + glm::vec3(0.005f);
    auto mesh = std::make_shared<engine::Mesh>("BlueprintMarker");
    // White, so that the marker's tint of the material alone gives the colour.
    engine::BuildBoxOutlineMesh(*mesh, -half, half, 0.06f, engine::Color32{255, 255, 255, 255});
    outline->Drawable().SetMesh(mesh);
}

}  // namespace vm
