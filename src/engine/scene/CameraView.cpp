/*
 * Ties a camera to a component's life: the object's pose is copied on enabling and at each end of
 * frame, and the camera is on only in between.
 */
#include "engine/scene/CameraView.h"

#include "engine/scene/Transform.h"

namespace engine {

CameraView::CameraView(RenderScene& scene) : _camera(scene) {
    _camera.SetEnabled(false);
}

void CameraView::Follow() {
    _camera.SetPose(GetTransform().Position(), GetTransform().Rotation());
}

void CameraView::OnEnable() {
    // Posed before it is switched on, so it never draws from an old place.
    Follow();
    _camera.SetEnabled(true);
}

void CameraView::OnEndOfFrame() {
    Follow();
}

void CameraView::OnDisable() {
    _camera.SetEnabled(false);
}

}  // namespace engine
