/*
 * Checks that a name tag turns to the camera while shown, stays still while hidden and finds a new
 * camera after the old one is destroyed, using a real stage whose frames are run by hand. The
 * fixture builds the tag, and each case adds the camera rig. A separate case checks the choice of
 * default skin by gender, including values outside the known two.
 */
#include "players/model/SkinDatas.h"
#include "players/view/NickNameViewer.h"

#include "engine/render/RenderScene.h"
#include "engine/scene/CameraView.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <climits>

namespace vm {
namespace {

class NickNameViewerTest : public ::testing::Test {
  protected:
    // Shuts the stage down before the members are destroyed, while the render scene that the
    // cameras were given still exists.
    ~NickNameViewerTest() override { stage.Shutdown(); }

    engine::SceneObject& Rig(glm::vec3 at) {
        // The case looks the rig up again by this same name.
        auto& rig = stage.CreateObject("MainCamera");
        rig.AddComponent<engine::CameraView>(scene);
        rig.GetTransform().SetPosition(at);
        return rig;
    }
    // Values in braces are evaluated from left to right, so the time already uses the raised frame
    // number: frame 1 runs at 0.03.
    void Frame() { stage.RunFrame({++frame, 0.03f, frame * 0.03}); }
    /// Whether the tag's forward axis points at `target`.
    bool Faces(glm::vec3 target) const {
        // The target must differ from the tag's own position, as a zero vector cannot be
        // normalized.
        const glm::vec3 want = glm::normalize(target - tag.GetTransform().Position());
        // A dot product above 0.999 allows an error of about two and a half degrees.
        return glm::dot(tag.GetTransform().Forward(), want) > 0.999f;
    }

    // Declared before the stage so that it outlives it: the camera components are built on this
    // scene.
    engine::RenderScene scene;
    engine::Stage stage;
    std::uint64_t frame = 0;
    // Built by an initializer that uses the stage, so it has to stay below it, and the viewer
    // below the tag.
    engine::SceneObject& tag = [this]() -> engine::SceneObject& {
        auto& object = stage.CreateObject("NickName");
        object.GetTransform().SetPosition({0, 1.2f, 0});
        return object;
    }();
    NickNameViewer& viewer = tag.AddComponent<NickNameViewer>();
};

TEST_F(NickNameViewerTest, AShownTagIsGreenAndFacesTheCameraAHiddenOneStaysAsItWas) {
    // The same height as the tag, so facing it is a turn about the vertical axis only.
    Rig({0, 1.2f, 10});
    viewer.SetColour({1, 0, 0, 1});  // the template's own colour
    viewer.Init("Ava");
    EXPECT_EQ(viewer.NickName(), "Ava");
    viewer.Show(true);
    EXPECT_EQ(viewer.Colour(), NickNameViewer::kColour);
    Frame();
    ASSERT_NE(viewer.FacedCamera(), nullptr);
    EXPECT_TRUE(Faces({0, 1.2f, 10}));

    viewer.Show(false);
    stage.FindByName("MainCamera")->GetTransform().SetPosition({10, 1.2f, 0});
    Frame();
    EXPECT_TRUE(Faces({0, 1.2f, 10})) << "a hidden tag does not turn";
    viewer.Show(true);
    Frame();
    EXPECT_TRUE(Faces({10, 1.2f, 0}));
}

TEST_F(NickNameViewerTest, AfterTheCameraRigIsReplacedTheTagFindsTheNewOneOnItsNextFrame) {
    engine::SceneObject& first = Rig({0, 1.2f, 10});
    viewer.Show(true);
    Frame();
    EXPECT_TRUE(Faces({0, 1.2f, 10}));
    stage.Destroy(first);
    // A frame with no camera at all, which the tag has to get through after losing the one it
    // faced.
    Frame();
    Rig({0, 1.2f, -10});
    Frame();  // finds it
    Frame();  // and turns
    EXPECT_TRUE(Faces({0, 1.2f, -10}));
}

TEST(SkinDatas, OtherPlayersWearTheirGendersFirstSkinAndABadGenderFromAPeerIsIgnored) {
    const SkinDatas& skins = SkinDatas::Builtin();
    EXPECT_EQ(skins.DefaultTextures(), (std::vector<std::string>{"Woman", "Man"}));
    struct Case {
        int gender;
        std::optional<int> checked;
        const char* skin;
    };
    // The bad values lie on both sides of the valid range, up to the largest int; each is reported
    // as no gender and dressed in the man's skin.
    const Case kCases[] = {
        {SkinDatas::kGirl, SkinDatas::kGirl, "Woman"},
        {SkinDatas::kMan, SkinDatas::kMan, "Man"},
        {2, std::nullopt, "Man"},
        {-1, std::nullopt, "Man"},
        {INT_MAX, std::nullopt, "Man"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(SkinDatas::CheckedGender(c.gender), c.checked) << c.gender;
        EXPECT_EQ(skins.DefaultTextureFor(c.gender), c.skin) << c.gender;
    }
    SkinDatas noGirl;
    noGirl.ManSkins.push_back({"Man", "Man"});
    // A set without a skin for one gender is refused with an exception instead of giving a shorter
    // list.
    EXPECT_THROW(noGirl.DefaultTextures(), std::logic_error);
}

}  // namespace
}  // namespace vm
