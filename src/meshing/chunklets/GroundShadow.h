#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace vm {

/// A soft violet-dark disc one unit across, lying flat on the ground under a body or an item.
struct GroundShadow {
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
};

/// Makes the disc under the texture and mesh name `name`, at most `alpha` opaque at its centre.
GroundShadow MakeGroundShadow(const std::string& name, std::uint8_t alpha);

/// How big the disc is drawn under one owner (a player, a creature, a dropped item): full size while
/// the owner stands on its floor, smaller as it rises off it and gone from 5/6 of a block above it,
/// each change caught up with over a tenth of a second. Dropped onto a lower floor it grows in again
/// from nothing, so it never slides down a wall at full size. Main thread.
class Shadow {
  public:
    static constexpr float kFollowSeconds = 0.1f;

    /// `scale` is the size across on the floor.
    explicit Shadow(float scale = 1) : _scale(scale) {}
    /// The size across on the floor.
    void SetScale(float scale) { _scale = scale; }
    float Scale() const { return _scale; }
    /// As for a new owner: nothing drawn yet, no floor known.
    void Reset();

    /// One frame of `seconds`: the owner is `rise` blocks above the top of the floor numbered `floor`
    /// (higher floors have higher numbers). Returns the size to draw now.
    float UpdateCore(float rise, int floor, float seconds);
    float Size() const { return _size; }

  private:
    float _scale;
    float _scaleTarget = 0;
    float _size = 0;
    float _scaleVelocity = 0;
    int _lastShadowPos = 0;
    bool _floorKnown = false;
};

}  // namespace vm
