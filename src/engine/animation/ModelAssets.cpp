/*
 * Loads a model's two JSON files and its texture, and caches the set under its folder and name.
 * Missing or oversized text reaches the parsers as an empty string, which they refuse, giving
 * null.
 */
#include "engine/animation/ModelAssets.h"

#include "engine/animation/AnimatorController.h"
#include "engine/animation/JointedModel.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace engine {

namespace {

/// Model files are small; anything larger is not one of ours.
constexpr std::uintmax_t kMaxModelBytes = 4u * 1024 * 1024;

// The error_code overload reports a missing file without throwing.
std::string ReadText(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxModelBytes) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

const ModelAssets& LoadModelAssets(const std::filesystem::path& folder, const std::string& name) {
    // Map nodes stay put and nothing is erased, so returned references remain valid as more models
    // load.
    static std::map<std::string, ModelAssets> cache;
    const std::string key = (folder / name).string();
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    ModelAssets assets;
    std::string error;
    assets.model = JointedModel::Parse(ReadText(folder / (name + ".json")), error);
    if (!assets.model) LogError("model {} unreadable ({})", name, error);
    assets.controller = AnimatorController::Parse(ReadText(folder / (name + ".anim.json")), error);
    assets.texture = Texture::Load((folder / (name + ".png")).string());
    // Failed loads are stored too, so a null member stays null and the files are not tried again.
    return cache.emplace(key, std::move(assets)).first->second;
}

}  // namespace engine
