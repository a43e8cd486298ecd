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
#include "engine/ui/Scroll.h"
#include "engine/ui/Skin.h"
#include "engine/ui/Widgets.h"

#include <filesystem>

namespace engine::ui {
namespace {

void BuildGallery(Canvas& canvas) {
    Element& root = canvas.Root();
    Element& panel = CreatePanel(root, "Panel");
    panel.Fill(24);
    Text& title = CreateLabel(panel, "Title", "Галерея · Galeri · 控件展示", 40, TextAlign::MiddleCenter);
    title.GetElement().SetAnchors({0, 1}, {1, 1});
    title.GetElement().SetPivot({0.5f, 1});
    title.GetElement().SetSizeDelta({-40, 64});
    title.GetElement().SetAnchoredPosition({0, -16});
    title.SetColor(Palette::kAccent);

    Element& left = panel.CreateChild("Left");
    left.SetAnchors({0, 0}, {0.5f, 1});
    left.SetOffsetMin({24, 24});
    left.SetOffsetMax({-12, -96});
    auto& column = left.AddComponent<LinearLayout>(true);
    column.spacing = 12;
    CreateButton(left, "PlayButton", "Играть").GetElement().SetSizeDelta({0, 64});
    Button& off = CreateButton(left, "DisabledButton", "Devre dışı düğme");
    off.SetInteractable(false);
    CreateToggle(left, "SoundToggle", "Звук и музыка").SetIsOn(true);
    Element& radios = left.CreateChild("Radios");
    radios.SetSizeDelta({0, 56});
    auto& row = radios.AddComponent<LinearLayout>(false);
    row.spacing = 8;
    auto& group = radios.AddComponent<ToggleGroup>();
    const char* names[] = {"简单", "Normal", "Zor"};
    for (int i = 0; i < 3; ++i) {
        Toggle& t = CreateToggle(radios, std::string("Difficulty") + names[i], names[i], true);
        t.GetElement().SetSizeDelta({170, 56});
        t.SetGroup(&group);
        if (i == 1) t.SetIsOn(true);
    }
    Slider& slider = CreateSlider(left, "Volume", 0, 10);
    slider.SetWholeNumbers(true);
    slider.SetValue(7);
    CreateDropdown(left, "Language", {"Русский", "Türkçe", "中文", "English"}).SetValue(1);
    InputField& field = CreateInputField(left, "NameField", "Имя мира");
    field.SetText("Şehir Köyü");
    CreateInputField(left, "SeedField", "Seed / 种子");
    Element& bar = left.CreateChild("Health");
    bar.SetSizeDelta({0, 28});
    bar.AddComponent<Image>("bar_frame", ImageType::Sliced);
    Element& fill = bar.CreateChild("Fill");
    fill.Fill(3);
    Image& fillImage = fill.AddComponent<Image>("bar_health", ImageType::Filled);
    fillImage.SetFillAmount(0.65f);

    Element& right = panel.CreateChild("Right");
    right.SetAnchors({0.5f, 0}, {1, 1});
    right.SetOffsetMin({12, 24});
    right.SetOffsetMax({-24, -96});
    ScrollRect& scroll = CreateScrollView(right, "WorldList");
    scroll.GetElement().SetAnchors({0, 0.45f}, {1, 1});
    scroll.GetElement().SetSizeDelta({0, 0});
    const char* worlds[] = {"Мой первый мир", "Yeşil Vadi — çiftlik",
                            "雪山上的村庄",   "A very long world name that must wrap or shrink to fit",
                            "Остров",         "Kale",
                            "新世界"};
    for (const char* w : worlds) {
        Button& b = CreateButton(*scroll.Content(), "World", w);
        b.GetElement().SetSizeDelta({0, 60});
    }
    Element& chat = CreatePanel(right, "Chat", "frame");
    chat.SetAnchors({0, 0}, {1, 0.42f});
    chat.SetSizeDelta({0, 0});
    Text& lines =
        CreateLabel(chat, "Lines",
                    "<color=yellow>Алексей:</color> Привет всем!\n<color=yellow>Ayşe:</color> Merhaba, "
                    "nasılsınız?\n<color=red>Сервер:</color> 玩家 小明 加入了游戏",
                    26, TextAlign::UpperLeft);
    lines.GetElement().Fill(14);
    Element& swatch = chat.CreateChild("Grid");
    swatch.SetAnchors({1, 0}, {1, 0});
    swatch.SetPivot({1, 0});
    swatch.SetSizeDelta({200, 90});
    swatch.SetAnchoredPosition({-12, 12});
    auto& grid = swatch.AddComponent<GridLayout>();
    grid.columns = 4;
    grid.cellSize = {44, 44};
    grid.spacing = {6, 6};
    for (int i = 0; i < 7; ++i)
        swatch.CreateChild("Cell").AddComponent<Image>(i % 2 ? "slot" : "slot_selected");
}

TEST(UiGallery, EveryWidgetDrawsInAFewBatchesAtEveryAspect) {
    struct Screen {
        int w, h;
        const char* name;
    };
    const Screen screens[] = {{1280, 800, "16x10"}, {1024, 768, "4x3"}, {1680, 720, "21x9"}};
    auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const Screen& s : screens) {
        testing::GlTestContext gl(s.w, s.h);
        VELLMARK_REQUIRE_GL(gl);
        Canvas canvas((build / "assets" / "ui").string());
        canvas.SetScreenSize({s.w, s.h});
        BuildGallery(canvas);
        canvas.Update(0);
        RenderScene scene;
        Camera camera(scene);
        camera.SetBackground({0.35f, 0.55f, 0.75f, 1});
        const DrawList2D& list = canvas.Build();
        gl.Get()->RenderFrame(scene, {s.w, s.h}, &list);
        EXPECT_LE(gl.Get()->Stats().drawCalls, 2) << s.name;
        auto image = gl.Get()->ReadScreen();
        ASSERT_TRUE(image.has_value());
        // Beside the test binary, as build/<preset>/shots/, for a person to look at.
        auto shots = build / "shots";
        std::filesystem::create_directories(shots);
        EXPECT_TRUE(SavePng((shots / (std::string("ui-gallery-") + s.name + ".png")).string(), *image));
    }
}

void Tap(Canvas& canvas, std::string_view name) {
    auto centre = canvas.CenterOf(name);
    ASSERT_TRUE(centre.has_value()) << name;
    canvas.PointerDown(0, *centre);
    canvas.PointerUp(0, *centre);
    canvas.Update(0.1f);
}

TEST(UiGallery, OpenDropdownAndFocusedFieldDrawOverTheRest) {
    auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    testing::GlTestContext gl(1280, 800);
    VELLMARK_REQUIRE_GL(gl);
    Canvas canvas((build / "assets" / "ui").string());
    BuildGallery(canvas);
    Tap(canvas, "SeedField");
    canvas.TextInput("种子 42");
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
    gl.Get()->RenderFrame(scene, {1280, 800}, &canvas.Build());
    auto image = gl.Get()->ReadScreen();
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(SavePng((build / "shots" / "ui-gallery-open.png").string(), *image));
    Tap(canvas, "Option2");
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Value(), 2);
}

}  // namespace
}  // namespace engine::ui
