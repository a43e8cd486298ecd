/*
 * Ties the object's registration in its scene to its own lifetime, and derives its world box from
 * whichever mesh and matrix are set.
 */
#include "engine/render/Renderable.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"

namespace engine {

Renderable::Renderable(RenderScene& scene) : _scene(&scene) {
    _scene->Add(this);
}
Renderable::~Renderable() {
    _scene->Remove(this);
}

void Renderable::SetMaterial(int subMesh, std::shared_ptr<Material> material) {
    // An index outside 0 to 8 is ignored, leaving the existing materials as they were.
    if (subMesh < 0 || subMesh >= kMaxMaterials) return;
    _materials[std::size_t(subMesh)] = std::move(material);
}

void Renderable::SetMaterials(const std::shared_ptr<Material>& material) {
    for (auto& m : _materials) m = material;
}

Bounds Renderable::WorldBounds() const {
    if (!_mesh) return {};
    return _mesh->LocalBounds().Transformed(_matrix);
}

}  // namespace engine
