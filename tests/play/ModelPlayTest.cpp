/*
 * Builds jointed box models in a running stage, animates them and looks at the result through a
 * camera. Both tests take the same path: parse the model text, build its parts under a scene
 * object with an unlit material, attach an animator, aim a camera and step the driver. The first
 * uses a model and a walk written out here and checks a leg's angle and two pixels; the second
 * uses the model files found in the assets and checks that they parse and that a picture is taken.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/JointedModel.h"
#include "engine/platform/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/CameraView.h"
#include "play/PlayDriver.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace play {
namespace {

// A small four-legged box model and its walk, written the way the asset files are.
constexpr const char* kModel = R"({"textureSize": [64, 32], "parts": [
  {"name": "Body", "pivot": [0, 0.75, 0], "boxes": [{"from": [-0.3, -0.25, -0.5], "to": [0.3, 0.25, 0.5], "uv": [0, 0]}]},
  {"name": "Head", "parent": "Body", "pivot": [0, 0.2, 0.5],
   "boxes": [{"from": [-0.25, -0.25, 0], "to": [0.25, 0.25, 0.4], "uv": [0, 0]}]},
  {"name": "FrontLeft", "parent": "Body", "pivot": [-0.2, -0.25, 0.35],
   "boxes": [{"from": [-0.1, -0.5, -0.1], "to": [0.1, 0, 0.1], "uv": [0, 16]}]},
  {"name": "FrontRight", "parent": "Body", "pivot": [0.2, -0.25, 0.35],
   "boxes": [{"from": [-0.1, -0.5, -0.1], "to": [0.1, 0, 0.1], "uv": [0, 16]}]},
  {"name": "BackLeft", "parent": "Body", "pivot": [-0.2, -0.25, -0.35],
   "boxes": [{"from": [-0.1, -0.5, -0.1], "to": [0.1, 0, 0.1], "uv": [0, 16]}]},
  {"name": "BackRight", "parent": "Body", "pivot": [0.2, -0.25, -0.35],
   "boxes": [{"from": [-0.1, -0.5, -0.1], "to": [0.1, 0, 0.1], "uv": [0, 16]}]}]})";

// Diagonal legs swing together: front left and back right go from 35 to -35 and back in 0.8, while
// the other pair does the opposite. The track names have to match the part names in kModel. "Idle"
// has no clip, so nothing moves until "IsRunning" is set.
constexpr const char* kWalk = R"({"clips": {"Walk": {"length": 0.8, "tracks": {
    "FrontLeft": {"rotation": [[0, 35, 0, 0], [0.4, -35, 0, 0], [0.8, 35, 0, 0]]},
    "BackRight": {"rotation": [[0, 35, 0, 0], [0.4, -35, 0, 0], [0.8, 35, 0, 0]]},
    "FrontRight": {"rotation": [[0, -35, 0, 0], [0.4, 35, 0, 0], [0.8, -35, 0, 0]]},
    "BackLeft": {"rotation": [[0, -35, 0, 0], [0.4, 35, 0, 0], [0.8, -35, 0, 0]]}}}},
  "parameters": {"IsRunning": "bool"},
  "layers": [{"name": "Base", "states": {"Idle": {}, "Run": {"clip": "Walk"}},
    "transitions": [{"from": "Idle", "to": "Run", "when": {"IsRunning": true}}]}]})";

/// Warm brown hide, darker legs, a pale muzzle: enough to read the shape in a picture.
engine::Image Hide() {
    // The size has to agree with "textureSize" in kModel, since the boxes' uv values are given
    // against it.
    engine::Image image(64, 32, {150, 96, 60, 255});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Darkens every other 4 by 4 square of the upper half: at (0, 0) the sum is 0 and the
            // pixel turns dark, at (4, 0) it is 1 and the base brown stays.
            if ((x / 4 + y / 4) % 2 == 0) image.At(x, y) = {92, 60, 44, 255};
        }
    }
    for (int y = 16; y < 32; ++y) {
        // The pale patch starts at column 16, so columns 0 to 15, where the legs' uv begins, keep
        // the base colour.
        for (int x = 16; x < 48; ++x) image.At(x, y) = {236, 214, 170, 255};
    }
    return image;
}

TEST(ModelPlayTest, AJointedModelWalksInFrontOfACamera) {
    PlayDriver driver;
    engine::Stage& stage = driver.Stage();
    engine::RenderScene& scene = driver.Engine().GetRenderScene();

    engine::SceneObject& eye = stage.CreateObject("Eye");
    eye.GetTransform().SetPosition({1.6f, 1.6f, 2.4f});
    // LookRotation takes a direction, here target minus eye: (-1.6, -1, -2.4). The position must
    // be set first, because it is read back for this.
    eye.GetTransform().SetRotation(
        engine::LookRotation(glm::vec3(0, 0.6f, 0) - eye.GetTransform().Position()));
    engine::CameraView& camera = eye.AddComponent<engine::CameraView>(scene);
    camera.View().SetBackground({0.42f, 0.55f, 0.72f, 1});
    camera.View().SetFieldOfView(60);

    std::string error;
    const auto model = engine::JointedModel::Parse(kModel, error);
    ASSERT_TRUE(model) << error;
    const auto controller = engine::AnimatorController::Parse(kWalk, error);
    ASSERT_TRUE(controller) << error;
    auto texture = engine::Texture::Create("hide", Hide());
    auto material = engine::Material::Create(engine::Shader::Find("Unlit"), texture);
    engine::SceneObject& cow = stage.CreateObject("Cow");
    // Hangs the parts under the cow by name, which is why the leg can be found below as
    // "Body/FrontLeft".
    model->Build(stage, cow, scene, material);
    engine::Animator& animator = cow.AddComponent<engine::Animator>(controller);
    animator.SetBool("IsRunning", true);

    driver.Step(9);  // a quarter of a second into the walk, past the swing's middle
    EXPECT_EQ(animator.CurrentState(0), "Run");
    const float swing = cow.FindChild("Body/FrontLeft")->GetTransform().LocalEulerAngles().x;
    // Taking the swing as a straight line between keys, a quarter of a second gives 35 - 70 * 0.25
    // / 0.4 = -8.75, read as 351.25 on a 0 to 360 scale; the smaller of 351.25 and 8.75 passes. At
    // 0.2 the leg crosses zero and would fail, so the number of steps matters.
    EXPECT_GT(std::min(swing, 360 - swing), 5.0f);
    const auto shot = driver.Screenshot("model-walk");
    ASSERT_TRUE(shot);

    // The model stands in the middle of the picture, in front of the sky.
    const auto image = driver.Engine().GetRenderer().ReadScreen();
    ASSERT_TRUE(image);
    const engine::Color32 middle = image->At(image->width / 2, image->height / 2);
    const engine::Color32 corner = image->At(4, image->height - 4);
    // Blue alone tells model from sky: the hide's blues are 60, 44 and 170, while the background's
    // 0.72 is about 184 of 255.
    EXPECT_NE(middle.b, corner.b);
}

TEST(ModelPlayTest, EveryBuiltModelStandsInALineup) {
    PlayDriver driver;
    engine::Stage& stage = driver.Stage();
    engine::RenderScene& scene = driver.Engine().GetRenderScene();
    const engine::Resources& assets = driver.Engine().GetResources();
    // The model files are an optional build product here, so without their folder the test is
    // skipped and does not fail.
    if (!std::filesystem::is_directory(assets.Root() / "models")) GTEST_SKIP() << "no models built";

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(assets.Root() / "models")) {
        const std::string file = entry.path().filename().string();
        // "cow.anim.json" also has the extension ".json", so the name is searched as well;
        // "cow.json" gives the entry "cow".
        if (entry.path().extension() == ".json" && file.find(".anim.") == std::string::npos) {
            names.push_back(entry.path().stem().string());
        }
    }
    // The directory is read in no particular order; sorting keeps each model's place in the row
    // the same from run to run.
    std::sort(names.begin(), names.end());
    const float spacing = 1.6f;
    // The distance between the first and last model, used to centre the row on zero: five models
    // give 6.4 and stand at -3.2, -1.6, 0, 1.6 and 3.2.
    const float width = spacing * static_cast<float>(names.size() - 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string error;
        const auto model =
            engine::JointedModel::Parse(*assets.ReadText("models/" + names[i] + ".json"), error);
        ASSERT_TRUE(model) << names[i] << ": " << error;
        auto texture = engine::Texture::Load((assets.Root() / "models" / (names[i] + ".png")).string());
        auto material = engine::Material::Create(engine::Shader::Find("Unlit"), texture);
        engine::SceneObject& root = stage.CreateObject(names[i]);
        root.GetTransform().SetPosition({static_cast<float>(i) * spacing - width / 2, 0, 0});
        root.GetTransform().SetEulerAngles({0, 200, 0});  // turned to show the face and a flank
        model->Build(stage, root, scene, material);
        // The animation file is optional; a model without one is shown in the pose it was built
        // in.
        if (assets.Exists("models/" + names[i] + ".anim.json")) {
            const auto animation = engine::AnimatorController::Parse(
                *assets.ReadText("models/" + names[i] + ".anim.json"), error);
            ASSERT_TRUE(animation) << names[i] << ": " << error;
            root.AddComponent<engine::Animator>(animation);
        }
    }
    engine::SceneObject& eye = stage.CreateObject("Eye");
    // The camera backs away as the row grows: a width of 6.4 puts it at z = -6.84, a single model
    // at -3.
    eye.GetTransform().SetPosition({0, 1.8f, -0.6f * width - 3});
    eye.GetTransform().SetRotation(
        engine::LookRotation(glm::vec3(0, 0.9f, 0) - eye.GetTransform().Position()));
    engine::CameraView& camera = eye.AddComponent<engine::CameraView>(scene);
    camera.View().SetBackground({0.42f, 0.55f, 0.72f, 1});
    driver.Step(3);
    EXPECT_TRUE(driver.Screenshot("models-lineup"));
}

}  // namespace
}  // namespace play
