/*
 * Parses a three-part model, checks the mesh it makes, then builds it into a stage and checks the
 * resulting objects. The geometry is tested on the parsed model alone; the positions, the
 * renderers and their visibility need the built tree. A second test gives the parser documents it
 * must refuse.
 */
#include "engine/animation/JointedModel.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Neck has no boxes and serves only as a joint, and Head has no pivot, so it sits exactly on the
// neck.
constexpr const char* kModel = R"({"textureSize": [64, 32], "parts": [
  {"name": "Body", "pivot": [0, 0.75, 0], "boxes": [{"from": [-0.25, -0.25, -0.5], "to": [0.25, 0.25, 0.5]}]},
  {"name": "Neck", "parent": "Body", "pivot": [0, 0.2, 0.5]},
  {"name": "Head", "parent": "Neck", "rotation": [20, 0, 0],
   "boxes": [{"from": [-0.25, -0.25, 0], "to": [0.25, 0.25, 0.5], "uv": [0, 16]}]}]})";

TEST(JointedModelTest, PartsBecomeANamedTreeOfBoxesFacingOutward) {
    std::string error;
    const auto model = JointedModel::Parse(kModel, error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->Parts().size(), 3u);
    EXPECT_EQ(model->Parts()[1].mesh, nullptr);

    const Mesh& body = *model->Parts()[0].mesh;
    // Six faces of two triangles each.
    EXPECT_EQ(body.TriangleCount(), 12u);
    // Front faces wind clockwise seen from outside: in these axes every triangle's cross product points out.
    const auto& p = body.Positions();
    const auto& indices = body.Indices(0);
    // The box is centred on its pivot, so the middle of a triangle, taken as a vector, points
    // outward and can be compared with the cross product. For a box that has the pivot on one of
    // its faces, such as the head's, this check would not work.
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        const glm::vec3 a = p[indices[i]], b = p[indices[i + 1]], c = p[indices[i + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f), 0) << "triangle " << i / 3;
    }
    // The top face is painted from the texture rectangle right of the box's depth, in the top row.
    const float d = 16, w = 8;
    // The first four vertices belong to the top face. Its rectangle runs from 16/64 = 0.25 to
    // 24/64 = 0.375, as the box is 16 texels deep and 8 wide.
    float lowestU = 1;
    for (std::size_t v = 0; v < 4; ++v) lowestU = std::min(lowestU, body.Uvs()[v].x);
    EXPECT_FLOAT_EQ(lowestU, d / 64);
    EXPECT_FLOAT_EQ(body.Uvs()[1].x, (d + w) / 64);

    RenderScene scene;  // Outlives the stage, whose renderers leave it as they are destroyed.
    Stage stage;
    SceneObject& cow = stage.CreateObject("Cow");
    model->Build(stage, cow, scene, nullptr);
    SceneObject* head = cow.FindChild("Body/Neck/Head");
    ASSERT_NE(head, nullptr);
    // The pivots add up along the tree: 0.75 + 0.2 + 0 = 0.95. The head's own rotation does not
    // move its pivot.
    EXPECT_NEAR(head->GetTransform().Position().y, 0.95f, 1e-4f);
    EXPECT_NEAR(head->GetTransform().LocalEulerAngles().x, 20, 0.01f);
    ASSERT_NE(head->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_TRUE(head->GetComponent<MeshRenderer>()->Drawable().Enabled());
    // Body and Head only; the neck has no mesh and brings no renderer into the scene.
    EXPECT_EQ(scene.Renderables().size(), 2u);
    // Hiding the root has to reach the renderers further down the tree.
    cow.SetActive(false);
    EXPECT_FALSE(head->GetComponent<MeshRenderer>()->Drawable().Enabled());
}

TEST(JointedModelTest, RefusesModelsThatDoNotHoldTogether) {
    // In order: an array instead of an object, no parts, a parent that is listed after its child,
    // a corner with two numbers, a part without a name, and a texture width of zero, by which no
    // coordinate could be divided.
    const char* broken[] = {
        "[]",
        R"({"parts": []})",
        R"({"parts": [{"name": "Head", "parent": "Body"}, {"name": "Body"}]})",
        R"({"parts": [{"name": "Body", "boxes": [{"from": [0, 0], "to": [1, 1, 1]}]}]})",
        R"({"parts": [{"pivot": [0, 0, 0]}]})",
        R"({"textureSize": [0, 32], "parts": [{"name": "Body"}]})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(JointedModel::Parse(text, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace engine
