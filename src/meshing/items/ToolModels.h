#pragma once

#include "meshing/items/ItemMeshBuilder.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {
class JointedModel;
class Mesh;
class Shader;
}  // namespace engine

namespace vm {

/// The tools' 16 texels span a fifth of a block: the views that show a tool scale it up from there.
inline constexpr float kToolModelScale = 0.2f;

/// The part `root` of `model` and every part under it, as one mesh in the root's frame, scaled by
/// `scale`; the part named `leaveOut`, with what hangs from it, is left out. Rest rotations are not
/// applied (the held models have none). Null when the model has no such part or it has no boxes.
std::shared_ptr<engine::Mesh> BakeModelParts(const engine::JointedModel& model, std::string_view root,
                                             float scale, std::string_view leaveOut = {});

/// The tool and weapon models of the folder of models, each centred on its origin: the pickaxe, shovel,
/// axe, hoe and sword of "Tools" at `kToolModelScale`, the bow of "Bow" at its own size without its
/// arrow, and one material
/// per tool material (wood, stone, iron, diamond, gold, then the bow's), drawn with `shader`. Whatever
/// is missing stays empty, and its views fall back to the item's icon.
ToolMeshes LoadToolMeshes(const std::filesystem::path& models, const engine::Shader* shader);

}  // namespace vm
