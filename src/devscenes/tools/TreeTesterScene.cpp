// Tree templates drawn, turned, squared about their trunk and merged from their parts.
#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devtools/trees/TreeTester.h"
#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/CameraView.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace vm::dev {

namespace {

using devtools::TreeTester;

/// A unit cube centred on its origin, its faces shaded by the way they face so that edges read.
std::shared_ptr<engine::Mesh> CubeMesh() {
    // Gives each face four vertices of its own, 24 in all with 36 indices. Corners are not shared
    // between faces because a shared vertex could carry only one shade.
    auto mesh = std::make_shared<engine::Mesh>("TreeCube");
    std::vector<glm::vec3> positions;
    std::vector<engine::Color32> colors;
    std::vector<std::uint32_t> indices;
    struct Face {
        glm::vec3 n, u, v;
        std::uint8_t shade;
    };
    // In each row the cross product of u and v is -n, and the index order below relies on it.
    // Swapping u and v in one row would turn that face's winding round.
    const Face faces[6] = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 255}, {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}, 120},
                           {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 200}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 170},
                           {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 220}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 150}};
    for (const Face& f : faces) {
        // Taken before the four corners are added, so it is the index of the face's first vertex.
        // The third face starts at 8 and gets the triangles 8, 10, 9 and 8, 11, 10.
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            // The factor 0.96 shrinks the half side from 0.5 to 0.48, so cubes placed one unit
            // apart show a gap of 0.04. The top face's first corner lands at (-0.48, 0.48, -0.48).
            positions.push_back(0.5f * (f.n + c.x * f.u + c.y * f.v) * 0.96f);
            colors.push_back({f.shade, f.shade, f.shade, 255});
        }
        for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) indices.push_back(base + i);
    }
    mesh->SetPositions(positions);
    mesh->SetColors(colors);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, indices);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

/// The panel's commands over the tester; "Turn" draws the test tree again a quarter turn further.
class TreeCommands final : public engine::Component {
  public:
    TreeCommands(DevPanel& panel, TreeTester& tester) : _panel(&panel), _tester(&tester) {}

  protected:
    void OnFrame() override {
        DevPanel& p = *_panel;
        TreeTester& t = *_tester;
        if (p.Command("Turn")) {
            // The old drawing goes first, or the new blocks would be added among those still
            // standing. The count is raised before it is passed, so the first press asks for 1 and
            // the second for 2; the other commands leave it as it is.
            Clear();
            t.DrawBlocks(TreeTester::ntree(), ++_turns);
        }
        if (p.Command("MergeAndPrintTreeArrays")) {
            Clear();
            t.MergeAndPrintTreeArrays(t.Footer, t.FooterOffset, t.Body, t.BodyOffset, t.Header,
                                      t.HeaderOffset);
        }
        if (p.Command("CreateRotatableTree")) {
            Clear();
            t.CreateRotatableTree(TreeTester::ntree());
        }
        // Needs no Clear, unlike the commands above: it is there to print, and the current drawing
        // stays on show.
        if (p.Command("PrintBlocksMatrix")) t.PrintBlocksMatrix(TreeTester::ntree());
        p.Text("Quarter turns: " + std::to_string(_turns));
    }

  private:
    // Empties the tester's transform of its direct children. They are gathered first and destroyed
    // in a second loop, so the child list is not being walked while its objects are destroyed.
    void Clear() {
        std::vector<engine::SceneObject*> drawn;
        for (const engine::Transform* child : _tester->GetTransform().Children())
            drawn.push_back(&child->Owner());
        for (engine::SceneObject* object : drawn) GetStage().Destroy(*object);
    }
    DevPanel* _panel;
    TreeTester* _tester;
    int _turns = 0;
};

void Build(DevSceneContext& context) {
    engine::Stage& stage = context.stage;
    engine::RenderScene& scene = context.engine.GetRenderScene();

    engine::SceneObject& camera = stage.CreateObject("Camera");
    // The view direction is target - eye = (-14, -9.5, 13), which is normalised because the
    // look-at function expects a unit vector.
    const glm::vec3 eye(14.0f, 15.0f, -13.0f), target(0, 5.5f, 0);
    camera.GetTransform().SetPosition(eye);
    camera.GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
    auto& view = camera.AddComponent<engine::CameraView>(scene);
    view.View().SetBackground({0.62f, 0.76f, 0.9f, 1});
    view.View().SetFieldOfView(60);

    // The template is complete, with mesh and material, before the tester is created below, since
    // the tester receives its id at construction.
    engine::SceneObject& cube = stage.CreateTemplate("Cube");
    auto material =
        engine::Material::Create(engine::Shader::Find("Unlit"),
                                 engine::Texture::Create("white", engine::Image(1, 1, {255, 255, 255, 255})));
    material->SetColor({0.36f, 0.62f, 0.3f, 1});
    material->SetFogged(false);
    auto& renderer = cube.AddComponent<engine::MeshRenderer>(scene);
    renderer.Drawable().SetMesh(CubeMesh());
    renderer.Drawable().SetMaterials(material);

    engine::SceneObject& object = stage.CreateObject("TreeTester");
    auto& tester = object.AddComponent<TreeTester>(cube.Id(), context.options.IntValue("turns", 0));
    stage.CreateObject("TreeCommands").AddComponent<TreeCommands>(context.panel, tester);
}

const bool kRegistered = RegisterDevScene(
    {"tree-tester",
     "Draws the test tree (a cube a block, a wire cube an air cell), turns it, squares it about its trunk "
     "and merges a tree from its parts; templates print as the text the tree features take",
     DevSceneDisplay::Drawn, Build});

}  // namespace

}  // namespace vm::dev
