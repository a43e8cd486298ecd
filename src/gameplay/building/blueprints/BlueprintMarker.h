#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "gameplay/building/Blueprint.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class MeshRenderer;
}

namespace vm {

class BlueprintCamera;
class World;

/// The box the blueprint camera moves over the world. In make mode it marks the region that a capture
/// takes, sized and turned by the player; in place mode it is the footprint of the blueprint about to be
/// placed, and only turns. After every change it decides whether the region may be captured or built on
/// (`Valid`): inside loaded columns within the player's window, clear of bedrock and of other build
/// sites, and when placing, clear of every registered player, water and lava. Geometry as a scene transform
/// would hold it: the centre (on a half cell along an even side), the scale (cells plus 0.01) and a quarter
/// turn. Owned by the blueprint camera; main thread only.
class BlueprintMarker {
  public:
    static constexpr int kMaxSide = 32;
    static constexpr int kMaxHeight = 36;
    /// An unmoved box is tested again at most this often, in seconds.
    static constexpr double kRecheckSeconds = 0.25;

    /// The local player's window, refreshed by the camera each frame: the origin of the column it
    /// stands in and how many columns its window reaches on each side. The players a placement must
    /// not bury come from the player registry.
    struct Surroundings {
        Vector3i PlayerChunk;
        int SideSize = 3;
    };

    explicit BlueprintMarker(const World& world) : _world(world) {}

    void Init(const glm::vec3& pos, const Vector3i& size, bool placeMode, const Surroundings& around);
    /// Follows the camera: `position`'s y is the bottom cell, `block` what the box stands on (air when
    /// making). A box that did not move is tested again only after `kRecheckSeconds`.
    void Place(Vector3i position, const BlockData& block, double now, const Surroundings& around);
    void SizeY(int delta, const Surroundings& around);
    /// `horizontal` is the screen's left-right axis, else forward-back; `cameraYaw` in degrees keeps the
    /// buttons tied to the screen however the view and the box are turned.
    void SizeXZ(int delta, bool horizontal, float cameraYaw, const Surroundings& around);
    /// The same, with the yaw of the owning camera's rig (0 with no camera).
    void SizeXZ(int delta, bool horizontal, const Surroundings& around);
    /// A quarter turn; a make box keeps the cells it covers and only turns the capture.
    void Rotate(const Surroundings& around);
    void ResetRotation() { _rotation = BlueprintRotation::Degree0; }

    bool Valid() const { return _valid; }
    bool IsPlaceMode() const { return _isPlaceMode; }
    BlueprintRotation Rotation() const { return _rotation; }
    glm::vec3 Position() const { return _position; }
    glm::vec3 Scale() const { return _scale; }
    Vector3i IntSize() const;
    /// The cell a capture starts at and a build is laid from, turned with the box.
    Vector3i StartCell() const;
    float MaxSize() const;
    float HalfHeight() const { return _scale.y * 0.5f; }
    /// The camera that owns the box; it sets itself when it makes the box.
    BlueprintCamera* Camera() const { return _camera; }
    void SetCamera(BlueprintCamera* camera) { _camera = camera; }
    /// What draws the box; the colour of its material shows the answer: white when valid, red when not.
    void SetRenderer(engine::MeshRenderer* renderer);
    /// Whether a cell lies within half the box's scale of its centre on every axis.
    bool Contains(const Vector3i& point) const;
    /// Whether the box, moved along `direction` by 0 to 15 cells, finds a place where both its start
    /// corner and the cell beyond its far corner are loaded columns within the local player's window.
    bool CheckSelectionInRange(const glm::vec3& position, const glm::vec3& direction,
                               const Surroundings& around) const;
    /// Every cell the box covers, each column bottom to top.
    std::vector<Vector3i> CoveredCells() const;

  private:
    glm::vec3 TurnedHalfExtents() const;
    void AdjustPosition();
    void CheckVolume(const Surroundings& around);
    bool CheckSelectionValidPlace() const;
    bool CheckColumn(const Vector3i& bottom, int height, const std::vector<Vector3i>& players) const;
    bool IsChunkInRange(int x, int z, const Surroundings& around) const;
    void SetScale(int sx, int sy, int sz);
    void SetValid(bool valid);

    engine::MeshRenderer* _renderer = nullptr;
    const World& _world;
    BlueprintCamera* _camera = nullptr;
    glm::vec3 _position{0.0f};
    glm::vec3 _scale{1.01f};
    Vector3i _storedCenter;
    bool _valid = false;
    BlueprintRotation _rotation = BlueprintRotation::Degree0;
    bool _isPlaceMode = false;
    double _lastPlaceTime = -1e9;
};

}  // namespace vm
