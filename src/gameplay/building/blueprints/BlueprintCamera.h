#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"
#include "gameplay/building/Blueprint.h"
#include "gameplay/building/blueprints/BlueprintMarker.h"
#include "players/control/IControllable.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Camera;
class MeshRenderer;
class Renderer;
class RenderScene;
class SceneObject;
class Texture;
class Transform;
}  // namespace engine

namespace vm {

class GameSettings;
class PlayerClient;
class World;

/// The free camera that takes over the local player's view while a region is captured as a new
/// blueprint (make mode) or a blueprint is placed (place mode). It carries the selection box, flies over
/// the world with the move pad, turns with look drags and keeps its view out of solid blocks. Make mode
/// goes on to the snapshot (the box hidden, the view framing the region at midday, drawn into a 512 x 512
/// picture) and to naming, where the picture stands still and `FinishMake` writes the ".bp" file and its
/// JPEG icon. Place mode lays the blueprint out as a build site by hand, or, bought for coins, builds it
/// at once where the box stood when it was bought. A component of a child object of the local player,
/// which feeds it the look drags; its interface follows `StateChanged`. Its object is the rig, whose
/// position is the point the view circles and whose rotation is the view direction; the anchor, a child
/// of the rig, stands the camera height up the rig's axis and carries the view. Main thread only.
class BlueprintCamera final : public engine::Component {
  public:
    enum class CameraMode { Make = 0, Place = 1, Snapshot = 2, SetName = 3 };
    static constexpr int kIconSize = 512;
    static constexpr float kMoveSpeed = 5.0f;  // blocks a second at full stick
    static constexpr float kSmoothTime = 0.3f;
    static constexpr std::int64_t kSnapshotTick = 300;
    /// How far the rig may move from the player, in blocks, before the render distance narrows it.
    static constexpr int _maxGlobalCameraOffset = 23;

    /// `folder` is where user blueprints are kept; `renderer` reads the icon back (none draws none).
    BlueprintCamera(PlayerClient& player, World& world, engine::RenderScene* scene,
                    engine::Renderer* renderer, GameSettings* settings, std::filesystem::path folder);
    ~BlueprintCamera() override;

    /// The camera of the world being played, when there is one.
    static BlueprintCamera* Current();
    /// The largest distance the rig may move from the player for a render distance.
    static int GetMaxCameraOffset(int renderDistance);

    void StartMake();
    void StartPlace(Blueprint blueprint);
    /// The main button of the current state.
    void Do() { DoCore(false); }
    /// The instant-build button: buys an instant build of the blueprint where the box stands now.
    void InstantPlace() { DoCore(true); }
    /// Saves the capture under `name` and switches off; false (and still naming) when it failed.
    bool FinishMake(const std::string& name);
    void Disable();
    /// Raises (+1) or lowers (-1) the make box.
    void VerticalMove(int dir);
    /// A look drag: heading and pitch in degrees, up positive.
    void Look(glm::vec2 turn);

    bool IsActive() const { return _active; }
    CameraMode Mode() const { return _cameraMode; }
    BlueprintMarker& Marker() { return _marker; }
    const BlueprintMarker& Marker() const { return _marker; }
    BlueprintMarker::Surroundings Surroundings() const;
    /// The blueprint being placed; none in make mode and while off.
    const Blueprint* PlacedBlueprint() const { return _bp ? &*_bp : nullptr; }
    /// The snapshot's picture while it is framed or named.
    const std::shared_ptr<engine::Texture>& RenderTarget() const { return _target; }
    const std::filesystem::path& Folder() const { return _folder; }
    /// The anchor, placed for this frame: its pose is the view's while the camera is on; none while off.
    engine::Transform* CameraTransform();
    glm::vec3 RigPosition() const { return _rig; }
    /// The rig's Euler angles in degrees: pitch (225 looking up to 359 looking down), yaw, roll.
    glm::vec3 RigAngles() const { return _angles; }

    /// An instant build bought and waiting for the coin service: it is built where and as it was
    /// bought, even if the camera has moved on or switched off since.
    struct PendingInstantBuild {
        Blueprint blueprint;
        Vector3i start;
        BlueprintRotation rotation = BlueprintRotation::Degree0;
    };
    const std::optional<PendingInstantBuild>& PendingInstant() const { return _pendingInstant; }

    /// The receiver of the touch input while the camera is on: the move pad flies the rig and look
    /// drags turn it; nothing else the fingers do reaches the world.
    class CameraControls final : public IgnoredControls {
      public:
        explicit CameraControls(BlueprintCamera& owner) : _owner(owner) {}
        void OnMove(glm::vec2 dir) override { _owner._dir = dir; }
        void OnLook(glm::vec2 dir) override;

      private:
        BlueprintCamera& _owner;
    };
    CameraControls& Controls() { return _controls; }

    /// Raised when the camera switches on or off.
    engine::Event<bool> ActiveStateChanged;
    /// Raised when the state changes; false with it when the camera switches off.
    engine::Event<CameraMode, bool> StateChanged;

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    void EnableCore(CameraMode mode);
    void SetMode(CameraMode mode);
    void DoCore(bool instant);

  public:
    /// The ground probe under a box of `boxHeight` cells: from a solid `origin` up to the top of its
    /// run, else down to the first solid cell (a collider other than air and the void; a site's ghosts
    /// are air). `hitPoint` starts at the cell under the box's bottom and is left there when nothing is
    /// found; false then, or when the column is not loaded.
    static bool VerticalRaycast(const World& world, const Vector3i& origin, float boxHeight,
                                Vector3i& hitPoint, BlockData& outBlock);

  private:
    bool FinishMakeCore(const std::string& name);
    bool PlaceBlueprint(bool instant);
    void FinishPlace();
    void FinishInstantPlace();
    void MoveCamera(float dt);
    void ZoomCamera(float dt);
    void PlaceSelection();
    void RecomputeMaxY();
    bool VerticalRaycast(const Vector3i& origin, Vector3i& hitPoint, BlockData& outBlock) const;
    glm::vec3 Up() const;
    /// The anchor's distance from the rig point along the rig's up axis: the camera height.
    float AnchorHeight() const;
    void SetAnchorHeight(float height);
    /// Moves the rig's object to `_rig` and `_angles`.
    void PlaceRig();
    void ShowView();
    void UpdateOutline();
    void UpdateTargetCamera();
    /// The world's blueprint container, which the box hangs under; this object when the world has none.
    engine::SceneObject& BoxParent();
    /// The selection box's outline, made on the first switch-on; none before and where nothing draws.
    engine::MeshRenderer* Outline() const;

    static inline BlueprintCamera* _ref = nullptr;  // the camera of the current world, if any
    PlayerClient& _playerClient;
    World& _world;
    engine::RenderScene* _scene;
    engine::Renderer* _renderer;
    GameSettings* _settings;
    std::filesystem::path _folder;
    BlueprintMarker _marker;
    bool _active = false;
    CameraMode _cameraMode = CameraMode::Make;
    std::optional<Blueprint> _bp;
    std::optional<PendingInstantBuild> _pendingInstant;
    float _sensitivity = 1.0f;
    CameraControls _controls{*this};
    glm::vec2 _dir{0.0f};  // the move pad, as the touch input last sent it
    int _maxCameraOffset = _maxGlobalCameraOffset;
    glm::vec3 _playerPos{0.0f};
    // The rig is this component's own object. Its world pose is kept here too and written to the object
    // whenever the view is placed: the object hangs under the player's, which may still move (a fall, a
    // push) while the view is away from it.
    glm::vec3 _rig{0.0f};
    glm::vec3 _angles{315, 0, 0};
    // A child of the rig moved only along the rig's up axis, turned to look back down it at the rig.
    engine::Transform* _cameraAnchor = nullptr;
    float _desiredCamY = 5;
    float _targetY = 0;
    float _targetCamY = 5;
    float _maxCamY = 23;
    float _minCamY = 0;
    float _velocityY = 0;
    float _velocityCamY = 0;
    bool _cameraOpen = true;   // some point on the line above the rig is clear
    bool _viewHidden = false;  // the player's view was switched off here, while buried
    std::int64_t _dayTime = std::numeric_limits<std::int64_t>::max();
    std::shared_ptr<engine::Texture> _target;
    std::unique_ptr<engine::Camera> _targetCamera;
    // The box lives under the world's container, which may go before this camera does.
    engine::ObjectId _outline;
    Vector3i _outlineSize{-1, -1, -1};
    engine::Connection _instantBought;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
