#pragma once

#include "core/math/Vector3i.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Camera;
class CameraView;
}  // namespace engine

namespace vm {

class Chunk;
class PlayerClient;
class World;

/// The local player's camera rig: first person at the eye with a gentle sway while walking (when the
/// bobbing setting is on), third person behind the head, or a selfie in front of it; the outer two
/// are pulled in front of any block between them and the head. Placed at the end of every frame,
/// after the body moved. A component of the rig object that the local player makes as its child;
/// main thread only.
class CameraController final : public engine::Component {
  public:
    static constexpr float ThirdPersonCameraDistance = 5.0f;
    static constexpr float kNearClip = 0.05f;

    /// `world` is the player's; the rig culls its chunklets.
    CameraController(PlayerClient& player, engine::CameraView& view, World& world);
    ~CameraController() override;

    /// The chunklet culling of every placed frame; nothing clears it but a developer.
    static inline bool CullingIsOn = true;
    /// Columns along a side of the largest window the culling can watch.
    static constexpr int kMaxCullWindow = 25;
    using ChunkWindow = std::array<Chunk*, kMaxCullWindow * kMaxCullWindow>;
    using MaskWindow = std::array<std::uint32_t, kMaxCullWindow * kMaxCullWindow * 8>;
    using WorkMasks = std::array<std::int32_t, kMaxCullWindow * kMaxCullWindow * 8>;
    /// Columns along a side of the window the culling watches: the device's largest world (without
    /// settings the largest of all) and one more column on each side, since a camera behind or before
    /// the player may stand in the next column and every loaded chunklet must still be decided.
    static int CullWindowSize();
    /// One culling pass over a window of `size` columns round the camera's column (entry ix * size + iz,
    /// the camera's column at size / 2 on both): the loaded columns are read into `chunks` (none where
    /// none is loaded) and their chunklets' masks into `masks` (all open for a missing column). Unless
    /// nothing differs from what they held and `force` is false, the masks are copied into `work`, the
    /// filter marks there what the camera's chunklet can see, and every chunklet of a loaded column is
    /// shown or hidden by it; a camera above or below the world shows them all. Answers whether it
    /// decided.
    static bool CullAround(World& world, const glm::dvec3& camera, int size, bool force, ChunkWindow& chunks,
                           MaskWindow& masks, WorkMasks& work);
    /// Shows what the camera can see from where the rig stands and hides the rest, once the world stands.
    /// A frame in which the camera kept its chunk and chunklet and no block, window column or chunklet
    /// mask changed decides nothing anew.
    void CullChunklets();
    /// The world stands: the next culling pass decides everything afresh.
    void CullWorld();

    CamType GetCamType() const { return _camType; }
    /// Switches the view; an outside view starts behind (or before) the head, tilted down.
    void SetCamType(CamType type);
    /// 0 first person, 1 third person, anything else selfie.
    static CamType GetCamType(int value);
    void SetBobbing(bool on) { _bobbing = on; }
    void OnFieldOfViewChanged(float degrees);
    void SetFarClip(float distance);
    engine::Camera& View();
    const engine::Camera& View() const;
    /// A free view that takes the camera away from the body while it answers true with a pose (the
    /// blueprint camera); none gives the view back.
    using FreeView = std::function<bool(glm::vec3& position, glm::quat& rotation)>;
    void SetFreeView(FreeView view) { _freeView = std::move(view); }
    /// The last frame was placed by the free view: the body is seen from outside, the hand is not.
    bool IsFreeView() const { return _freeViewOn; }
    /// The sway of each first-person frame, 0 without one: its roll is five times this in degrees.
    engine::Event<float> OnBoggingAmountChanged;
    /// The most the outside view turns after the heading, degrees a second.
    static constexpr float kFollowTurnSpeed = 180.0f;
    /// The distance to the first block on the way from the head to `wanted`, shortened so the near
    /// plane stays clear of it; 0 when nothing is in the way. Exposed for tests.
    float GetFixCameraPositionDist(const glm::vec3& head, const glm::vec3& offset, float magnitude) const;
    /// Burning began (true) or ended: the first-person view shows or hides its flames; the other
    /// views leave them alone, since the body is seen burning there.
    void Ignite(bool burning);

  protected:
    void OnEndOfFrame() override;

  private:
    /// Sets the view up for its type: at the eye, or behind (before) the head tilted down.
    void InitCamera();
    void InitFpsCamera();
    void InitTpsCamera();
    void InitSelfieCamera();
    /// The outside view starts over facing `heading`, pulled in front of any block.
    void StartOutside(float heading);
    /// The outside view's wanted place, `TrPos`: the camera distance back from `head` along the way the
    /// rig faces, brought in front of any block.
    void UpdateCameraPosition(const glm::vec3& head);
    /// The look angles changed (x the heading, y the pitch, in degrees): seen from outside, the tilt
    /// follows at once and the turn smoothly. The first-person view takes the look as it places the
    /// eye each frame.
    void Look(glm::vec2 angles);
    /// A step was asked with these look angles: the outside views follow the look as for `Look`.
    void Move(glm::vec2 angles);
    /// The outside view's heading starts to follow `_currentTargetRotation`.
    void StartRotation();
    /// One frame of that follow: `TrRot` turns towards the target at a limited speed; within a degree
    /// of it the follow ends.
    void RotateCamera(float seconds);
    /// The outside camera's wanted place: the given distance back along its rotation from the head,
    /// brought in until no probe meets a block.
    glm::vec3 FixCameraPosition(const glm::vec3& head, const glm::vec3& wanted) const;
    /// Half the width and half the height of the main camera's near plane.
    glm::vec2 NearPlaneDimensions() const;
    void PlaceFirstPerson(const glm::vec3& head, float yaw, float pitch, float seconds);
    void PlaceOutside(const glm::vec3& head, float yaw, float pitch, float seconds);

    PlayerClient& _player;
    engine::CameraView& _view;
    World& _world;
    CamType _camType = CamType::FPC;
    bool _bobbing = false;
    // Bobbing: phase advance in radians a second, sway per unit of speed, lift per unit of sway.
    float _bobbingSpeed = 9.0f;
    float _bobbingAmountFactor = 0.025f;
    float _verticalBobbing = 0.5f;
    float _timer = 0;
    float _bobAmount = 0;
    // The outside view's wanted turn: pitch follows the look at once, heading at a limited speed.
    float _trYaw = 0;
    float _trPitch = -20;
    glm::vec3 TrPos{0.0f};                         // where the outside view wants the rig
    glm::quat TrRot{1, 0, 0, 0};                   // how the outside view wants the rig turned
    glm::quat _currentTargetRotation{1, 0, 0, 0};  // the turn `TrRot` follows
    bool _rotating = false;                        // `TrRot` is still turning towards it
    bool _outsideStarted = false;
    glm::vec2 _lastLook{0.0f};
    FreeView _freeView;
    bool _freeViewOn = false;
    // What the last culling pass saw: the window's columns (none where no column is loaded), their
    // chunklets' masks, the camera's chunk and chunklet and the world's change count.
    // The filter works on its own copy of the masks, kept with the rig.
    ChunkWindow _chachedChunks{};
    MaskWindow _cachedChunkletMasks{};
    WorkMasks _workChunkletMasks{};
    Vector3i _lastChunkPos{0, 0, 0};
    int _lastChunklet = -1;
    int _lastWorldVersion = 0;
    int _lastWindowSize = 0;
    engine::Connection _cullWorld;
};

}  // namespace vm
