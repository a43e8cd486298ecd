/*
 * Keeps a renderable in step with a scene object. The renderable starts switched off, and OnEnable
 * places it before showing it; each end of frame copies the transform and layer again.
 */
#include "engine/scene/MeshRenderer.h"

#include "engine/scene/SceneObject.h"

namespace engine {

MeshRenderer::MeshRenderer(RenderScene& scene) : _scene(&scene), _renderable(scene) {
    _renderable.SetEnabled(false);
}

// Makes a new renderable in the same scene and copies mesh, materials and tint. Matrix and layer
// are left out because Follow sets them from the clone's own object.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), _scene(other._scene), _renderable(*other._scene) {
    _renderable.SetEnabled(false);
    _renderable.SetMesh(other._renderable.GetMesh());
    for (int i = 0; i < Renderable::kMaxMaterials; ++i)
        _renderable.SetMaterial(i, other._renderable.GetMaterial(i));
    _renderable.SetTintOverride(other._renderable.TintOverride());
}

void MeshRenderer::Follow() {
    _renderable.SetMatrix(GetTransform().LocalToWorld());
    _renderable.SetLayer(Object().Layer());
}

void MeshRenderer::OnEnable() {
    Follow();  // placed before its first frame, so it never shows at the origin
    _renderable.SetEnabled(true);
}

void MeshRenderer::OnEndOfFrame() {
    // Runs after the frame's hooks and routines, so their movements are included.
    Follow();
}

void MeshRenderer::OnDisable() {
    _renderable.SetEnabled(false);
}

}  // namespace engine
