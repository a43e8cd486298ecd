/*
 * Renders the widget gallery through a real GL context and saves pictures of it. One test goes
 * through three screen shapes and checks batching and text fit; the other types into fields and
 * works a dropdown before drawing. In both, the canvas is built into a draw list that the renderer
 * takes along with an otherwise empty scene. Assets are read from beside the test binary, and
 * pictures are written there.
 */
#include "engine/render/Camera.h"
#include "engine/render/GlTestContext.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Skin.h"
#include "engine/ui/Widgets.h"

#include <filesystem>

namespace engine::ui {
namespace {

// Follows the link that Linux keeps to the running program, so the result does not depend on the
// working directory.
std::filesystem::path BuildDirectory() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

/// The gallery screen, from its layout file as the build copies it.
void BuildGallery(Canvas& canvas) {
    Element* gallery =
        LayoutFile::Load(canvas.Root(), (BuildDirectory() / "assets/ui/layouts/gallery.json").string());
    // A failed ASSERT returns from this helper only; the calling test carries on with an empty
    // canvas.
    ASSERT_NE(gallery, nullptr);
}

/// No text of the screen spills out of its box, whatever the language and the screen's shape.
void ExpectEveryTextFits(Element& element, const char* screen) {
    // Returning here also skips everything below an inactive element.
    if (!element.ActiveInHierarchy()) return;
    if (auto* text = element.GetComponent<Text>(); text && !text->GetText().empty()) {
        EXPECT_TRUE(text->Layout().fits) << element.Name() << " on " << screen;
    }
    for (std::size_t i = 0; i < element.ChildCount(); ++i) ExpectEveryTextFits(*element.Child(i), screen);
}

TEST(UiGallery, EveryWidgetDrawsInAFewBatchesAtEveryAspect) {
    struct Screen {
        int w, h;
        const char* name;
    };
    // The first shape has the proportions of the default canvas, 1.6 to 1; the others are narrower
    // and wider, so text boxes are tried both ways.
    const Screen screens[] = {{1280, 800, "16x10"}, {1024, 768, "4x3"}, {1680, 720, "21x9"}};
    auto build = BuildDirectory();
    for (const Screen& s : screens) {
        testing::GlTestContext gl(s.w, s.h);
        VELLMARK_REQUIRE_GL(gl);
        Canvas canvas((build / "assets" / "ui").string());
        canvas.SetScreenSize({s.w, s.h});
        BuildGallery(canvas);
        // Lays the screen out without letting time pass, before it is built and measured.
        canvas.Update(0);
        RenderScene scene;
        Camera camera(scene);
        camera.SetBackground({0.35f, 0.55f, 0.75f, 1});
        const DrawList2D& list = canvas.Build();
        gl.Get()->RenderFrame(scene, {s.w, s.h}, &list);
        // The scene has no objects, so the count is down to the interface: however many widgets
        // there are, they must share at most two batches.
        EXPECT_LE(gl.Get()->Stats().drawCalls, 2) << s.name;
        ExpectEveryTextFits(canvas.Root(), s.name);
        auto image = gl.Get()->ReadScreen();
        ASSERT_TRUE(image.has_value());
        // Beside the test binary, as build/<preset>/shots/, for a person to look at.
        auto shots = build / "shots";
        std::filesystem::create_directories(shots);
        EXPECT_TRUE(SavePng((shots / (std::string("ui-gallery-") + s.name + ".png")).string(), *image));
    }
}

// Finds the widget by name, which works only while it is active, so a tap on a dropdown's option
// needs the list to be open. The Update afterwards lets the canvas act on the tap before the next
// step.
void Tap(Canvas& canvas, std::string_view name) {
    auto centre = canvas.CenterOf(name);
    ASSERT_TRUE(centre.has_value()) << name;
    canvas.PointerDown(0, *centre);
    canvas.PointerUp(0, *centre);
    canvas.Update(0.1f);
}

TEST(UiGallery, OpenDropdownAndFocusedFieldDrawOverTheRest) {
    auto build = BuildDirectory();
    testing::GlTestContext gl(1280, 800);
    VELLMARK_REQUIRE_GL(gl);
    Canvas canvas((build / "assets" / "ui").string());
    BuildGallery(canvas);
    Tap(canvas, "SeedField");
    canvas.TextInput("种子 42");
    Tap(canvas, "NameField");
    // Moves the caret behind any text the field already holds, so the typing is appended.
    canvas.EditKeyPressed(EditKey::End);
    canvas.TextInput(" — длинное имя, которое прокручивается влево");  // runs past the edge: scrolls
    canvas.Update(0.1f);
    RenderScene scene;
    Camera camera(scene);
    camera.SetBackground({0.35f, 0.55f, 0.75f, 1});
    gl.Get()->RenderFrame(scene, {1280, 800}, &canvas.Build());
    auto focused = gl.Get()->ReadScreen();
    ASSERT_TRUE(focused.has_value());
    EXPECT_TRUE(SavePng((build / "shots" / "ui-gallery-focus.png").string(), *focused));
    auto* dropdown = canvas.Root().Find("Language")->GetComponent<Dropdown>();
    Tap(canvas, "Language");
    EXPECT_TRUE(dropdown->IsOpen());
    // The canvas is built again because the picture must contain the opened list.
    gl.Get()->RenderFrame(scene, {1280, 800}, &canvas.Build());
    auto image = gl.Get()->ReadScreen();
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(SavePng((build / "shots" / "ui-gallery-open.png").string(), *image));
    Tap(canvas, "Option2");
    EXPECT_FALSE(dropdown->IsOpen());
    // Choosing an option closes the list and selects the number in the option's name.
    EXPECT_EQ(dropdown->Value(), 2);
}

}  // namespace
}  // namespace engine::ui
