/*
 * Builds a wire cube that removes itself from the scene. DrawWireCube creates the child object,
 * gives it a mesh and renderer if the stage has an engine, and attaches an Expiry in either case,
 * whose routine waits and then destroys the object. The returned reference must not be used after
 * that time.
 */
#include "devtools/DebugShapes.h"

#include "engine/Engine.h"
#include "engine/render/Lines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

namespace vm::devtools {

namespace {

/// Destroys its object once its time is up.
class Expiry final : public engine::Component {
  public:
    explicit Expiry(float seconds) : _seconds(seconds) {}

  protected:
    void OnStart() override { StartRoutine(Run()); }

  private:
    engine::Routine Run() {
        co_await engine::Seconds{_seconds};
        // This takes the whole cube and not just the component, so it stays the routine's last
        // step.
        GetStage().Destroy(Object());
    }
    float _seconds;
};

}  // namespace

engine::SceneObject& DrawWireCube(engine::SceneObject& parent, glm::vec3 center, engine::Color32 color,
                                  float seconds) {
    engine::Stage& stage = parent.GetStage();
    engine::SceneObject& cube = stage.CreateObject("WireCube", &parent);
    cube.GetTransform().SetPosition(center);
    if (engine::Engine* engine = stage.GetEngine()) {
        auto mesh = std::make_shared<engine::Mesh>("WireCube");
        // The box is built around the origin; the object's transform carries it to the centre.
        engine::BuildBoxOutlineMesh(*mesh, glm::vec3(-0.5f), glm::vec3(0.5f), 0.02f, color);
        auto material = engine::Material::Create(engine::Shader::Find("Line"));
        material->SetCull(engine::CullMode::Off);
        auto& renderer = cube.AddComponent<engine::MeshRenderer>(engine->GetRenderScene());
        renderer.Drawable().SetMesh(mesh);
        renderer.Drawable().SetMaterials(material);
    }
    cube.AddComponent<Expiry>(seconds);
    return cube;
}

}  // namespace vm::devtools
