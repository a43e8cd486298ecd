#pragma once

#include "engine/scene/Component.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
class Mesh;
class RenderScene;
class SceneObject;
class Stage;
class Transform;
}  // namespace engine

namespace vm {

/// A soft violet-dark disc one unit across, lying flat on the ground under a body or an item, in four
/// quarters (the parts a shadow scales), each lifted a little off the ground it lies on.
struct GroundShadow {
    static constexpr int kParts = 4;
    std::array<std::shared_ptr<engine::Mesh>, kParts> parts;
    std::shared_ptr<engine::Material> material;
};

/// Makes the disc under the texture and mesh name `name`, at most `alpha` opaque at its centre.
GroundShadow MakeGroundShadow(const std::string& name, std::uint8_t alpha);

/// The blob under one owner (a player, a creature, a dropped item): it follows a transform, lies on
/// the floor of the whole block that transform's height (less `Offset`) stands in, full size there,
/// smaller as the owner rises within that block and gone from 5/6 of a block up, each change caught
/// up with over a tenth of a second. Dropped onto a lower floor it grows in again from nothing, so it
/// never slides down a wall at full size. Every owner gives a small and a large size across; the
/// class-wide `UseMin` picks which one all shadows are drawn at. While shown it is in
/// `ShadowUpdater::ActiveItems`, which places it at the end of each frame. Main thread.
class Shadow final : public engine::Component {
  public:
    static constexpr float kFollowSeconds = 0.1f;
    /// Parts 0 and 2 take the size across, parts 1 and 3 this much more.
    static constexpr float kOuterParts = 1.05f;
    /// All shadows take their small size while set; set it, then `ReaaplyScales`.
    static inline bool UseMin = false;

    Shadow() = default;
    Shadow(const Shadow& other);

    /// The transform followed; without one, the shadow's own parent is taken on first use.
    void SetParent(engine::Transform* parent) { _parent = parent; }
    /// Taken off the followed transform's height before its floor is found.
    float Offset() const { return _offset; }
    void SetOffset(float offset) { _offset = offset; }
    /// The small and the large size across on the floor; the one `UseMin` picks is given to the parts
    /// at once.
    void SetScale(float min, float max);
    /// Gives the parts the small or the large size, as `UseMin` says now.
    void ApplyScale();
    /// `ApplyScale` on every shadow there is, after `UseMin` changed.
    static void ReaaplyScales();
    /// Places the blob under its owner for this frame and eases its size.
    void UpdateCore();
    /// As for a new owner: the blob grows in from nothing.
    void Reset();

    /// The size across drawn now, and the size across on the floor.
    float Size() const { return _size * Picked(); }
    float Scale() const { return _scale * Picked(); }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    float Picked() const { return UseMin ? _min : _max; }

    engine::Transform* _parent = nullptr;
    float _scale = 1;  // the blob's full size, as a share of the parts' size
    float _scaleTarget = 0;
    float _scaleVelocity = 0;
    std::uint8_t _lastShadowPos = 0;  // the floor last lain on
    float _offset = 0;
    float _min = 1;
    float _max = 1;
    float _size = 0;  // the blob's scale now, eased towards `_scaleTarget`
};

/// Places every shown shadow, whatever it lies under, at the end of each frame, in the order they were
/// shown. One in the world scene; making it empties the list.
class ShadowUpdater final : public engine::Component {
  public:
    static std::vector<Shadow*>& ActiveItems();

  protected:
    void OnCreate() override { ActiveItems().clear(); }
    void OnEndOfFrame() override;
};

/// A shadow object named "Shadow" under `owner`: the four parts of `art`, drawn in `scene`, and its
/// `Shadow`, which follows `owner` until told otherwise. Starts inactive.
Shadow& MakeShadowObject(engine::Stage& stage, engine::SceneObject& owner, engine::RenderScene& scene,
                         const GroundShadow& art);
/// The same shadow object as a template, to be copied under its owner; the copy follows the object
/// it is made under until told otherwise.
engine::SceneObject& MakeShadowTemplate(engine::Stage& stage, engine::RenderScene& scene,
                                        const GroundShadow& art);

}  // namespace vm
