#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace engine {

class RenderScene;

/// A camera that stands where its object stands, looking along the object's +z; it draws while the
/// component is active and enabled. Main thread only.
class CameraView : public Component {
  public:
    explicit CameraView(RenderScene& scene);
    CameraView(const CameraView&) = delete;

    Camera& View() { return _camera; }

  protected:
    void OnEnable() override;
    void OnEndOfFrame() override;
    void OnDisable() override;

  private:
    void Follow();
    Camera _camera;
};

}  // namespace engine
