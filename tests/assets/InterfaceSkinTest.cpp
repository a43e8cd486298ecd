/*
 * Checks the interface art under assets/ui: the skin sheet with its sprite manifest, the loose
 * pictures, the stat bar animator and the intro comics. Each test reads its own JSON file afresh
 * and then loads the images it names, so the manifests decide which files are looked at. Names,
 * counts and proportions the interface relies on are written out here and must change together
 * with the art.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/platform/Paths.h"
#include "engine/render/Image.h"

namespace {

std::filesystem::path UiFolder() {
    return engine::ExecutableDirectory() / "assets" / "ui";
}

TEST(InterfaceSkin, EverySpriteLiesInsideTheSkinAndIsDrawn) {
    std::ifstream in(UiFolder() / "skin.json");
    ASSERT_TRUE(in);
    nlohmann::json manifest = nlohmann::json::parse(in);
    auto skin = engine::LoadImageFile((UiFolder() / manifest["texture"].get<std::string>()).string());
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->width, manifest["size"][0]);
    ASSERT_EQ(skin->height, manifest["size"][1]);
    for (auto& [name, sprite] : manifest["sprites"].items()) {
        int x = sprite["rect"][0], y = sprite["rect"][1], w = sprite["rect"][2], h = sprite["rect"][3];
        // The rectangle is proven to lie on the sheet before the loops below read its pixels,
        // hence an assertion that stops the test. A sprite may touch the far edge: x 48 and w 16
        // fit a sheet 64 wide.
        ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= skin->width && y + h <= skin->height)
            << name;
        // The border is stored in the order left, bottom, right, top. The comparison is strict so
        // that at least one pixel remains: in a sprite 24 wide, borders of 11 and 12 pass, while
        // 12 and 12 fail.
        int l = sprite["border"][0], b = sprite["border"][1], r = sprite["border"][2],
            t = sprite["border"][3];
        EXPECT_TRUE(l + r < w && b + t < h) << name << ": a nine-slice needs a middle to stretch";
        int opaque = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) opaque += skin->At(xx, yy).a > 0;
        // More than a tenth of the area must be visible, with any alpha above 0 counting. The
        // division drops the remainder: a 16 by 16 sprite gives 25, so 26 pixels are needed.
        EXPECT_GT(opaque, w * h / 10) << name;
    }
}

TEST(InterfaceSkin, HasTheWidgetsControlsAndPicturesTheGameNames) {
    std::ifstream in(UiFolder() / "skin.json");
    nlohmann::json sprites = nlohmann::json::parse(in)["sprites"];
    // Only the presence of these names is checked here; the test above covers the rectangle and
    // the drawing of every sprite in the manifest. Further sprites in the manifest do no harm.
    const char* required[] = {"panel", "frame", "button", "button_pressed", "button_disabled",
                              "button_accent", "slot", "slot_selected", "bar_frame", "bar_health", "bar_food",
                              "bar_armour", "bar_air", "bar_xp", "toggle_on", "toggle_off", "slider_track",
                              "slider_knob", "scroll_thumb", "text_field", "tab_selected", "aim",
                              // The thirteen touch controls.
                              "control_jump", "control_fly", "control_up", "control_down", "control_forward",
                              "control_back", "control_left", "control_right", "control_top_left",
                              "control_top_right", "control_bottom_left", "control_bottom_right",
                              "control_sneak"};
    for (const char* name : required) EXPECT_TRUE(sprites.contains(name)) << name;
    for (const char* picture : {"logo.png", "background.png"}) {
        auto image = engine::LoadImageFile((UiFolder() / picture).string());
        ASSERT_TRUE(image) << picture;
        EXPECT_GT(image->width, 0);
    }
    auto background = engine::LoadImageFile((UiFolder() / "background.png").string());
    // Cross-multiplying compares the proportions in whole numbers, without rounding. A picture of
    // 2560 by 1600 gives 2048000 on both sides; one column more would fail.
    EXPECT_EQ(background->width * 800, background->height * 1280) << "the menu background is drawn for 16:10";
}

TEST(InterfaceSkin, StatBarsPulseWhenLowAndShakeWhenHurt) {
    std::ifstream in(UiFolder() / "stat_bar.anim.json");
    ASSERT_TRUE(in);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto controller = engine::AnimatorController::Parse(text, error);
    ASSERT_TRUE(controller) << error;
    // at() throws if the parameter is missing, so presence and kind are tested together.
    EXPECT_EQ(controller->parameters.at("Limit"), engine::AnimatorController::ParameterKind::Bool);
    EXPECT_EQ(controller->parameters.at("Damage"), engine::AnimatorController::ParameterKind::Trigger);
}

TEST(InterfaceSkin, TheIntroComicsAreTimedPicturesForAWideScreen) {
    std::ifstream in(UiFolder() / "comics" / "comics.json");
    ASSERT_TRUE(in);
    nlohmann::json frames = nlohmann::json::parse(in)["frames"];
    ASSERT_GE(frames.size(), 4u);
    for (const auto& frame : frames) {
        auto picture =
            engine::LoadImageFile((UiFolder() / "comics" / frame["image"].get<std::string>()).string());
        ASSERT_TRUE(picture) << frame["image"];
        // The same whole-number comparison, for 16:9 this time: 1920 times 9 and 1080 times 16
        // both give 17280.
        EXPECT_EQ(picture->width * 9, picture->height * 16) << frame["image"];
        EXPECT_GT(frame["seconds"].get<float>(), 1.0f);
    }
}

}  // namespace
