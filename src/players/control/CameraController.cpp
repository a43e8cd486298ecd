#include "players/control/CameraController.h"

#include "core/config/Constants.h"
#include "core/services/ServiceLocator.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/CameraView.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "native/ChunkletVisibility.h"
#include "physics/bodies/MovementController.h"
#include "physics/bounds/AABBHelper.h"
#include "players/PlayerClient.h"
#include "players/control/HandController.h"
#include "players/control/InputController.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/render/ChunkletGO.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vm {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDeadEasePerFrame = 0.01f;  // share of the way the dead view closes each 1/30 s
constexpr float kTeleportDistance = 2.0f;   // farther than any step moves the head in a frame

glm::quat LookRotation(float yaw, float pitch) {
    return glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(-pitch), glm::vec3(1, 0, 0));
}

/// The share of the way an ease of `perFrame` each 1/30 s closes in `seconds`.
float EaseShare(float perFrame, float seconds) {
    return 1.0f - std::pow(1.0f - perFrame, seconds * 30.0f);
}

glm::vec3 MovedTowards(const glm::vec3& from, const glm::vec3& to, float most) {
    const glm::vec3 way = to - from;
    const float distance = glm::length(way);
    return distance <= most || distance < 1e-6f ? to : from + way * (most / distance);
}

}  // namespace

CameraController::CameraController(PlayerClient& player, engine::CameraView& view, World& world)
    : _player(player), _view(view), _world(world) {
    _cullWorld = _world.AddStartWorldBuilded([this] { CullWorld(); });
}

CameraController::~CameraController() {
    _cullWorld.Disconnect();
}

void CameraController::CullWorld() {
    if (!_world.WorldBuilded()) return;
    _cullWorld.Disconnect();
    _lastChunkPos = -_lastChunkPos;
    _lastWorldVersion = -Chunk::WorldVersion();
    _lastChunklet = -1;
}

int CameraController::CullWindowSize() {
    IServiceLocator* services = ServiceLocator::Instance();
    GameSettings* settings = services ? services->GameSettings() : nullptr;
    const int largest = settings ? settings->MaxWorldSize() : Constants::MaxWorldSize;
    return std::clamp(largest + 2, 1, kMaxCullWindow);
}

bool CameraController::CullAround(World& world, const glm::dvec3& camera, int size, bool force,
                                  ChunkWindow& chunks, MaskWindow& masks, WorkMasks& work) {
    const Vector3i chunkPos{static_cast<int>(std::floor(camera.x)) & ~15, 0,
                            static_cast<int>(std::floor(camera.z)) & ~15};
    const int chunklet = static_cast<int>(std::floor(camera.y)) >> 4;
    // The window's columns are looked up anew each pass: a column loaded while the camera stays must be
    // decided, and a pooled chunk may stand in another column by now. Meshing sets a chunklet's mask
    // without a block write, so the masks are compared too.
    bool unchanged = !force;
    const int half = size / 2;
    for (int ix = 0; ix < size; ++ix) {
        for (int iz = 0; iz < size; ++iz) {
            const auto entry = static_cast<size_t>(ix * size + iz);
            Chunk* chunk = world.GetChunk(chunkPos.x + (ix - half) * 16, chunkPos.z + (iz - half) * 16);
            if (chunk != nullptr && chunk->IsCached()) chunk = nullptr;
            unchanged = unchanged && chunks[entry] == chunk;
            chunks[entry] = chunk;
            for (int k = 0; k < Chunk::CHUNKLET_COUNT; ++k) {
                const std::uint32_t mask =
                    chunk != nullptr ? chunk->GetChunklet(k).VisibilityMask() : ChunkletVisibility::kOpenMask;
                std::uint32_t& cached = masks[entry * Chunk::CHUNKLET_COUNT + static_cast<size_t>(k)];
                unchanged = unchanged && cached == mask;
                cached = mask;
            }
        }
    }
    if (unchanged) return false;
    const auto count = static_cast<size_t>(size * size * Chunk::CHUNKLET_COUNT);
    std::memcpy(work.data(), masks.data(), count * sizeof(std::int32_t));
    // Above or below the world there is no chunklet to start the walk from: everything is shown.
    const bool inside = chunklet >= 0 && chunklet < Chunk::CHUNKLET_COUNT;
    if (inside) ChunkletVisibilityFilter(work.data(), size, chunklet);
    for (size_t entry = 0; entry < static_cast<size_t>(size * size); ++entry) {
        Chunk* chunk = chunks[entry];
        if (chunk == nullptr) continue;
        for (int k = 0; k < Chunk::CHUNKLET_COUNT; ++k) {
            const std::int32_t decided = work[entry * Chunk::CHUNKLET_COUNT + static_cast<size_t>(k)];
            Chunklet& piece = chunk->GetChunklet(k);
            piece.SetMeshRendererVisibility(!inside || decided < 0);
            if (ChunkletGO::CullerGizmo::Enabled) {
                piece.SetWaveMask(static_cast<std::uint8_t>((inside ? decided : -1) & 0xFF));
                if (ChunkletGO* go = piece.ChunkletGo()) go->DrawGizmos(false, chunklet);
            }
        }
    }
    return true;
}

void CameraController::CullChunklets() {
    if (!CullingIsOn || !_world.WorldBuilded()) return;
    const glm::dvec3 camera(GetTransform().Position());
    const Vector3i chunkPos{static_cast<int>(std::floor(camera.x)) & ~15, 0,
                            static_cast<int>(std::floor(camera.z)) & ~15};
    const int chunklet = static_cast<int>(std::floor(camera.y)) >> 4;
    const int version = Chunk::WorldVersion();
    const int size = CullWindowSize();
    // The debug view draws the pass's result every frame.
    const bool force = chunkPos != _lastChunkPos || chunklet != _lastChunklet ||
                       version != _lastWorldVersion || size != _lastWindowSize ||
                       ChunkletGO::CullerGizmo::Enabled;
    if (!CullAround(_world, camera, size, force, _chachedChunks, _cachedChunkletMasks, _workChunkletMasks))
        return;
    _lastChunkPos = chunkPos;
    _lastChunklet = chunklet;
    _lastWorldVersion = version;
    _lastWindowSize = size;
}

CamType CameraController::GetCamType(int value) {
    if (value == 0) return CamType::FPC;
    if (value == 1) return CamType::TPC;
    return CamType::SC;
}

engine::Camera& CameraController::View() {
    return _view.View();
}

const engine::Camera& CameraController::View() const {
    return _view.View();
}

void CameraController::OnFieldOfViewChanged(float degrees) {
    View().SetFieldOfView(degrees);
}

void CameraController::SetFarClip(float distance) {
    View().SetClipPlanes(kNearClip, distance);
}

void CameraController::SetCamType(CamType type) {
    _camType = type;
    InitCamera();
}

void CameraController::InitCamera() {
    switch (_camType) {
        case CamType::FPC:
            InitFpsCamera();
            break;
        case CamType::TPC:
            InitTpsCamera();
            break;
        case CamType::SC:
            InitSelfieCamera();
            break;
    }
}

void CameraController::InitFpsCamera() {
    _outsideStarted = false;
    engine::Transform& rig = GetTransform();
    rig.SetPosition(_player.HeadPosition());
    rig.SetRotation(LookRotation(_player.Yaw(), std::clamp(_player.Pitch(), -89.0f, 89.0f)));
}

void CameraController::InitTpsCamera() {
    StartOutside(_player.Yaw());
}

void CameraController::InitSelfieCamera() {
    StartOutside(_player.Yaw() + 180);
}

void CameraController::Ignite(bool burning) {
    if (_camType != CamType::FPC) return;
    if (HandController* hand = _player.Hand()) hand->ShowFire(burning);
}

void CameraController::StartOutside(float heading) {
    // The flames belong to the first-person view; they come back with the next change of burning.
    if (HandController* hand = _player.Hand()) hand->ShowFire(false);
    // An outside view starts tilted down and already turned, then follows the look.
    _outsideStarted = true;
    _trYaw = heading;
    _trPitch = -20;
    _lastLook = glm::vec2(_player.Yaw(), _player.Pitch());
    TrRot = LookRotation(_trYaw, _trPitch);
    _currentTargetRotation = TrRot;
    _rotating = false;
    engine::Transform& rig = GetTransform();
    rig.SetRotation(TrRot);
    UpdateCameraPosition(_player.HeadPosition());
    rig.SetPosition(TrPos);
}

void CameraController::UpdateCameraPosition(const glm::vec3& head) {
    // Back from the head along the way the rig faces now, in front of any block in between.
    TrPos = FixCameraPosition(head,
                              head - GetTransform().Rotation() * glm::vec3(0, 0, ThirdPersonCameraDistance));
}

void CameraController::Look(glm::vec2 angles) {
    if (_camType == CamType::FPC) return;
    // The tilt follows the look at once and the turn follows smoothly; a selfie faces the player.
    const float heading = _camType == CamType::SC ? angles.x + 180 : angles.x;
    _trPitch = std::clamp(angles.y, -75.0f, 75.0f);
    TrRot = LookRotation(_trYaw, _trPitch);
    _currentTargetRotation = LookRotation(heading, _trPitch);
    StartRotation();
}

void CameraController::Move(glm::vec2 angles) {
    Look(angles);
}

void CameraController::StartRotation() {
    _rotating = true;
}

void CameraController::RotateCamera(float seconds) {
    if (!_rotating) return;
    const glm::vec3 ahead = _currentTargetRotation * glm::vec3(0, 0, 1);
    const float heading = glm::degrees(std::atan2(ahead.x, ahead.z));
    const float turn = std::remainder(heading - _trYaw, 360.0f);
    // Within a degree of the heading the follow is over until the look moves again.
    if (std::fabs(turn) <= 1.0f) {
        _rotating = false;
        return;
    }
    const float most = kFollowTurnSpeed * seconds;
    _trYaw += std::clamp(turn, -most, most);
    TrRot = LookRotation(_trYaw, _trPitch);
}

void CameraController::OnEndOfFrame() {
    if (_player.WorldLeft()) return;
    const glm::vec3 head = _player.HeadPosition();
    const float yaw = _player.Yaw();
    const float pitch = _player.Pitch();
    engine::Transform& rig = GetTransform();
    const float seconds = GetStage().Time().delta;

    glm::vec3 freePosition{0.0f};
    glm::quat freeRotation{1, 0, 0, 0};
    _freeViewOn = _freeView && _freeView(freePosition, freeRotation);
    if (_freeViewOn) {
        rig.SetPosition(freePosition);
        rig.SetRotation(freeRotation);
        View().SetPose(freePosition, freeRotation);
        CullChunklets();
        return;
    }

    if (_player.IsDead() && _camType != CamType::FPC) {
        // The outside view rises slowly over the fallen body and tilts down onto it.
        const float ease = EaseShare(kDeadEasePerFrame, seconds);
        const glm::vec3 above = _player.Position() + glm::vec3(0, 4, 0);
        const glm::vec3 ahead = rig.Rotation() * glm::vec3(0, 0, 1);
        const float heading = glm::degrees(std::atan2(ahead.x, ahead.z));
        rig.SetPosition(rig.Position() + (above - rig.Position()) * ease);
        rig.SetRotation(glm::slerp(rig.Rotation(), LookRotation(heading, -90), ease));
        View().SetPose(rig.Position(), rig.Rotation());
        CullChunklets();
        return;
    }
    if (_player.InBed()) {
        // Lying down: the eye sits low over the pillow, a little higher when seen from outside.
        const float lift = _camType == CamType::FPC ? 0.4f : 0.8f;
        rig.SetPosition({head.x, std::floor(head.y) + lift, head.z});
        rig.SetRotation(LookRotation(yaw, std::clamp(pitch, -89.0f, 89.0f)));
        View().SetPose(rig.Position(), rig.Rotation());
        CullChunklets();
        return;
    }

    if (_camType == CamType::FPC)
        PlaceFirstPerson(head, yaw, pitch, seconds);
    else
        PlaceOutside(head, yaw, pitch, seconds);
    // The view takes the new pose now: it followed the rig earlier in this frame's pass. Every view
    // decides what is drawn from where its camera stands: one from outside that kept what the last
    // first-person view saw would leave holes in the land once the player walks on.
    View().SetPose(rig.Position(), rig.Rotation());
    CullChunklets();
}

void CameraController::PlaceFirstPerson(const glm::vec3& head, float yaw, float pitch, float seconds) {
    engine::Transform& rig = GetTransform();
    const MovementController& body = _player.Movement();
    const glm::vec2 input = _player.Controls().Move;
    _outsideStarted = false;
    _bobAmount = 0;
    // A body put somewhere new takes the eye along at once; only walking is followed.
    if (glm::length(rig.Position() - head) > kTeleportDistance) rig.SetPosition(head);
    float roll = 0;
    glm::vec3 target = head;
    if (_bobbing && !body.IsFlying()) {
        if (input == glm::vec2(0)) {
            _timer = 0;
        } else {
            const float wave = std::sin(_timer);
            _timer += _bobbingSpeed * seconds;
            if (_timer > kTwoPi) _timer -= kTwoPi;
            _bobAmount = body.Speed() * _bobbingAmountFactor * wave * std::min(1.0f, glm::length(input));
            roll = _bobAmount * 5;
            target = head + glm::vec3(0, std::fabs(_bobAmount) * _verticalBobbing, 0);
        }
        rig.SetPosition(MovedTowards(rig.Position(), target, 1.0f));
    } else {
        // Without the sway the eye follows the head quickly, never lagging a frame behind a walk.
        const float speed = body.Speed() > 0 ? body.Speed() : 1.0f;
        const glm::vec3 at = rig.Position();
        rig.SetPosition(glm::length(head - at) > 0.0001f ? MovedTowards(at, head, seconds * 20 * speed)
                                                         : head);
    }
    rig.SetRotation(LookRotation(yaw, std::clamp(pitch, -89.0f, 89.0f)) *
                    glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1)));
    OnBoggingAmountChanged.Raise(_bobAmount);
}

void CameraController::PlaceOutside(const glm::vec3& head, float yaw, float pitch, float seconds) {
    engine::Transform& rig = GetTransform();
    const bool selfie = _camType == CamType::SC;
    const float heading = selfie ? yaw + 180 : yaw;
    // Back from the first-person view (a death, a bed) the outside view starts over.
    if (!_outsideStarted) StartOutside(heading);
    const glm::vec2 look(yaw, pitch);
    if (look != _lastLook)
        Look(look);
    else if (_player.Controls().Move != glm::vec2(0))
        Move(look);
    _lastLook = look;
    RotateCamera(seconds);
    UpdateCameraPosition(head);
    rig.SetPosition(rig.Position() + (TrPos - rig.Position()) * EaseShare(0.8f, seconds));
    rig.SetRotation(glm::slerp(rig.Rotation(), TrRot, EaseShare(0.15f, seconds)));
}

glm::vec3 CameraController::FixCameraPosition(const glm::vec3& head, const glm::vec3& wanted) const {
    glm::vec3 offset = wanted - head;
    float magnitude = glm::length(offset);
    if (magnitude < 1e-4f) return wanted;
    const glm::vec3 way = offset / magnitude;
    glm::vec3 place = wanted;
    // Each shortening is at least 0.4, so this ends within a dozen rounds from the usual 5.
    for (;;) {
        const float shorter = GetFixCameraPositionDist(head, offset, magnitude);
        if (shorter <= 0.01f) break;
        place = head + way * shorter;
        offset = way * shorter;
        magnitude = shorter;
    }
    return place;
}

glm::vec2 CameraController::NearPlaneDimensions() const {
    const float halfHeight = kNearClip * std::tan(glm::radians(View().FieldOfView()) / 2);
    float aspect = 1;
    if (engine::Engine* engine = GetStage().GetEngine()) {
        const glm::ivec2 screen = engine->GetInput().ScreenSize();
        if (screen.x > 0 && screen.y > 0)
            aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    }
    return {halfHeight * aspect, halfHeight};
}

float CameraController::GetFixCameraPositionDist(const glm::vec3& head, const glm::vec3& offset,
                                                 float magnitude) const {
    const glm::vec3 way = glm::normalize(offset);
    const float pulled = magnitude - 0.4f;
    const glm::vec3 centre = head + way * pulled;
    // The near plane's rectangle, grown to a cube round the pulled-in place: rays to its corners
    // catch a block that the centre ray alone would slip past.
    const glm::vec2 nearPlane = NearPlaneDimensions();
    const float half = std::max(nearPlane.x, nearPlane.y);
    static constexpr glm::vec3 kCorners[] = {{1, 1, 1},  {-1, -1, -1}, {1, 1, -1}, {-1, -1, 1},
                                             {-1, 1, 1}, {1, -1, -1},  {1, -1, 1}, {-1, 1, -1}};
    glm::vec3 probes[10] = {head + offset, centre};
    for (int i = 0; i < 8; ++i) probes[2 + i] = centre + kCorners[i] * half;
    std::optional<AABBRaycastResult> nearest;
    for (const glm::vec3& probe : probes) {
        const glm::vec3 ray = probe - head;
        if (glm::length(ray) < 1e-5f) continue;
        // Only what stops bodies pulls the camera in, and it looks through an open door: grass, flowers,
        // torches and a doorway's swung panel never draw it close.
        const auto hit = AABBHelper::AABBGetNearestHit(_player.GetWorld(), head, glm::normalize(ray),
                                                       magnitude, false, PickFilter::Sight);
        if (hit && (!nearest || *hit < *nearest)) nearest = hit;
    }
    if (!nearest) return 0;
    const glm::vec3 before = nearest->Point - way * 0.5f;
    return std::min(pulled, glm::length(before - head));
}

}  // namespace vm
