#pragma once

#include "engine/render/Renderable.h"
#include "engine/scene/Component.h"

namespace engine {

class RenderScene;

/// Draws a mesh where its object stands: the renderable follows the object's transform and layer at the
/// end of every frame, and is drawn only while the component is active and enabled. Main thread only.
class MeshRenderer : public Component {
  public:
    explicit MeshRenderer(RenderScene& scene);
    /// A clone draws the same mesh with the same materials, as a drawable of its own.
    MeshRenderer(const MeshRenderer& other);

    Renderable& Drawable() { return _renderable; }
    const Renderable& Drawable() const { return _renderable; }

  protected:
    void OnEnable() override;
    void OnEndOfFrame() override;
    void OnDisable() override;

  private:
    void Follow();
    RenderScene* _scene;
    Renderable _renderable;
};

}  // namespace engine
