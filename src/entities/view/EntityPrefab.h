#pragma once

#include <memory>

namespace engine {
class AnimatorController;
class JointedModel;
class Texture;
}  // namespace engine

namespace vm {

/// What every creature of a kind is drawn from: its jointed model (`<Kind>.json`), its animations
/// (`<Kind>.anim.json`) and its skin (`<Kind>.png`). A part whose file is unreadable is missing; the
/// view then shows what there is.
struct EntityPrefab {
    std::shared_ptr<const engine::JointedModel> model;
    std::shared_ptr<const engine::AnimatorController> controller;
    std::shared_ptr<engine::Texture> texture;
};

}  // namespace vm
