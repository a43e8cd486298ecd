/*
 * Loads the tool and bow models and flattens each into a single mesh that the item code can draw.
 * LoadToolMeshes bakes one named part tree per tool with BakeModelParts, recentres the result with
 * Centred and then fills the material list. A missing model or part travels through as null
 * instead of stopping the load, so the other tools still come out.
 */
#include "meshing/items/ToolModels.h"

#include "engine/animation/JointedModel.h"
#include "engine/animation/ModelAssets.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <vector>

namespace vm {

std::shared_ptr<engine::Mesh> BakeModelParts(const engine::JointedModel& model, std::string_view root,
                                             float scale, std::string_view leaveOut) {
    const auto& parts = model.Parts();
    int rootIndex = -1;
    for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
        // The search does not stop at a match: if several parts share the name, the last one is
        // taken.
        if (parts[static_cast<std::size_t>(i)].name == root) rootIndex = i;
    }
    if (rootIndex < 0) return nullptr;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
        // The part's place in the root's frame: its pivots up to the root; parts elsewhere are left.
        glm::vec3 offset(0.0f);
        bool under = false;
        // The walk goes from the part up to the root; a part that runs out of parents first is not
        // under it. The walk also ends at the left-out part, which drops everything hanging from
        // that part too. The root's own pivot is not added: with pivots (0, 2, 0) and (1, 0, 0)
        // below the root, the offset is (1, 2, 0).
        for (int at = i; at >= 0; at = parts[static_cast<std::size_t>(at)].parent) {
            const engine::JointedModel::Part& step = parts[static_cast<std::size_t>(at)];
            if (!leaveOut.empty() && step.name == leaveOut) break;
            if (at == rootIndex) {
                under = true;
                break;
            }
            offset += step.pivot;
        }
        const engine::JointedModel::Part& part = parts[static_cast<std::size_t>(i)];
        if (!under || !part.mesh) continue;
        // Each part numbers its vertices from 0, so the base is taken before its positions go in:
        // after a part of 24 vertices, the next part's index 0 becomes 24.
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (const glm::vec3& p : part.mesh->Positions()) positions.push_back((p + offset) * scale);
        uvs.insert(uvs.end(), part.mesh->Uvs().begin(), part.mesh->Uvs().end());
        for (const std::uint32_t index : part.mesh->Indices(0)) indices.push_back(base + index);
    }
    if (positions.empty()) return nullptr;
    auto mesh = std::make_shared<engine::Mesh>(std::string(root));
    mesh->SetPositions(positions);
    mesh->SetUvs(uvs);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, indices);
    // The parts' own normals are not copied, so they are worked out again from the joined
    // triangles. Centred reads the bounds set after this.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

namespace {

/// Moves the mesh so that its bounds are centred on its origin, as a block's or an icon's are: the
/// views turn and place every item about its middle.
std::shared_ptr<engine::Mesh> Centred(std::shared_ptr<engine::Mesh> mesh) {
    if (!mesh) return mesh;
    const glm::vec3 centre = mesh->LocalBounds().Centre();
    std::vector<glm::vec3> positions = mesh->Positions();
    for (glm::vec3& p : positions) p -= centre;
    mesh->SetPositions(positions);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

ToolMeshes LoadToolMeshes(const std::filesystem::path& models, const engine::Shader* shader) {
    ToolMeshes tools;
    const engine::ModelAssets& kinds = engine::LoadModelAssets(models, "Tools");
    if (kinds.model) {
        tools.Pickaxe = Centred(BakeModelParts(*kinds.model, "Pickaxe", kToolModelScale));
        tools.Showel = Centred(BakeModelParts(*kinds.model, "Shovel", kToolModelScale));
        tools.Axe = Centred(BakeModelParts(*kinds.model, "Axe", kToolModelScale));
        tools.Hoe = Centred(BakeModelParts(*kinds.model, "Hoe", kToolModelScale));
        tools.Sword = Centred(BakeModelParts(*kinds.model, "Sword", kToolModelScale));
    }
    const engine::ModelAssets& bow = engine::LoadModelAssets(models, "Bow");
    if (bow.model) tools.BowZornik = Centred(BakeModelParts(*bow.model, "Grip", 1.0f, "arrow"));
    tools.BowAnimatorZornik = bow.controller;
    // Wood (also the index of no material and of leather), stone, iron, diamond, gold, the bow.
    const std::shared_ptr<engine::Texture> pictures[] = {
        kinds.texture,
        engine::Texture::Load((models / "ToolsStone.png").string()),
        engine::Texture::Load((models / "ToolsIron.png").string()),
        engine::Texture::Load((models / "ToolsDiamond.png").string()),
        engine::Texture::Load((models / "ToolsGold.png").string()),
        bow.texture,
    };
    for (const auto& picture : pictures) {
        if (!picture) engine::LogError("A tool material's picture is missing in {}", models.string());
        // A missing picture still takes its place as a null entry: skipping it would shift the
        // later ones, and GetMaterialIndex would then point at the wrong material.
        tools.ToolMaterials.push_back(picture ? engine::Material::Create(shader, picture) : nullptr);
    }
    return tools;
}

}  // namespace vm
