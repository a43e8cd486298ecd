/*
 * Builds an extruded sprite mesh and hands it to the renderer of the component's object.
 * GenerateMesh checks the renderer and the sprite, builds with a fresh PixelMeshBuilder, sets the
 * mesh and then chooses a material; OnStart runs it when asked.
 */
#include "meshing/sprites/PMBComponent.h"

#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace vm::PMB {

void PMBComponent::OnStart() {
    if (RunOnStart) GenerateMesh();
}

void PMBComponent::GenerateMesh() {
    // The renderer holds the mesh as well as drawing it, so one look-up answers for both.
    auto* renderer = Object().GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        engine::LogError(
            "Pixel Mesh Builder.Mesh filter component could not be found! Mesh will not be build!");
        return;
    }
    if (!Sprite) {
        engine::LogError("Pixel Mesh Builder. Source sprite is null! Mesh will not be build!");
        return;
    }
    PixelMeshBuilder builder(Quality);
    std::shared_ptr<engine::Mesh> mesh = builder.BuildMesh(&*Sprite, Scale, Optimized, RecalcNormals);
    // The builder has already logged its reason, and the renderer keeps the mesh and materials it
    // had.
    if (!mesh) return;
    mesh->SetName("mesh_" + Sprite->Name);
    renderer->Drawable().SetMesh(mesh);

    std::shared_ptr<engine::Material> material;
    // UseAutoMaterial outranks Material, and UseUnlit outranks Shader, so with the default flags
    // both fields are ignored. A choice that turns out null falls back to the unlit shader with a
    // warning.
    if (UseAutoMaterial) {
        if (UseUnlit) {
            material = GenerateMaterial(nullptr);
        } else if (Shader != nullptr) {
            material = GenerateMaterial(Shader);
        } else {
            engine::LogWarning("Pixel Mesh Builder. Shader is set to null! Using default material!");
            material = GenerateMaterial(nullptr);
        }
    } else if (Material) {
        material = Material;
    } else {
        engine::LogWarning("Pixel Mesh Builder. Material is set to null! Using default material!");
        material = GenerateMaterial(nullptr);
    }
    renderer->Drawable().SetMaterials(material);
}

// Without a sprite the material is made with no texture.
std::shared_ptr<engine::Material> PMBComponent::GenerateMaterial(const engine::Shader* shader) const {
    if (shader == nullptr) shader = engine::Shader::Find("Unlit");
    return engine::Material::Create(shader, Sprite ? Sprite->GpuTexture : nullptr);
}

}  // namespace vm::PMB
