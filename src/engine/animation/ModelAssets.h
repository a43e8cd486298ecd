#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AnimatorController;
class JointedModel;
class Texture;

/// What one jointed model is drawn and moved with: `<name>.json`, `<name>.anim.json` and `<name>.png`
/// in a folder of models. A part that is missing or unreadable is null; an unreadable model is logged.
struct ModelAssets {
    std::shared_ptr<const JointedModel> model;
    std::shared_ptr<const AnimatorController> controller;
    std::shared_ptr<Texture> texture;
};

/// The model of that name, read at its first use and shared by every later one for the program's life.
/// Main thread.
const ModelAssets& LoadModelAssets(const std::filesystem::path& folder, const std::string& name);

}  // namespace engine
