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
/// from nothing, so it never slides down a wall at full size. Every owner gives a small and a large
/// full size; the class-wide `UseMin` picks which one all shadows are drawn at. Main thread.
class Shadow {
  public:
    static constexpr float kFollowSeconds = 0.1f;
    /// All shadows take their small full size while set; set it, then `ReaaplyScales`.
    static inline bool UseMin = false;

    /// `scale` is the size across on the floor, small and large alike.
    explicit Shadow(float scale = 1);
    Shadow(const Shadow& other);
    Shadow& operator=(const Shadow& other);
    ~Shadow();

    /// The small and the large size across on the floor; the one `UseMin` picks is taken at once.
    void SetScale(float min, float max);
    /// Takes the small or the large size, as `UseMin` says now.
    void ApplyScale();
    /// `ApplyScale` on every shadow there is, after `UseMin` changed.
    static void ReaaplyScales();
    /// The size across on the floor now.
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
    float _min;
    float _max;
};

}  // namespace vm
