/*
 * Checks the path from the input layer to the canvas: touches and typing enter through Input, the
 * engine runs a frame, and InterfaceHost has passed them on to the widgets.
 */
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Factory.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InterfaceHost.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

TEST(InterfaceHost, FingersAndTypingFromTheInputLayerWorkTheCanvas) {
    Engine engine(Backends::Null());
    InterfaceHost host(engine, "");
    Canvas& canvas = host.GetCanvas();
    Button& button = CreateButton(canvas.Root(), "PlayButton", "Play");
    InputField& field = CreateInputField(canvas.Root(), "Name", "name");
    field.GetElement().SetAnchoredPosition({0, -200});
    int clicks = 0;
    auto c = button.Clicked.Subscribe([&] { ++clicks; });
    Input& input = engine.GetInput();
    EXPECT_EQ(input.WidgetsAt(*canvas.CenterOf("PlayButton")).front(), "PlayButton");

    glm::vec2 at = *canvas.CenterOf("PlayButton");
    input.InjectTouch(0, TouchEdge::Down, at);
    // Each edge of the touch gets a frame of its own, so press and lift arrive one after the
    // other.
    engine.RunFrame();
    input.InjectTouch(0, TouchEdge::Up, at);
    engine.RunFrame();
    EXPECT_EQ(clicks, 1);

    glm::vec2 fieldAt = *canvas.CenterOf("Name");
    input.InjectTouch(0, TouchEdge::Down, fieldAt);
    engine.RunFrame();
    input.InjectTouch(0, TouchEdge::Up, fieldAt);
    engine.RunFrame();
    EXPECT_TRUE(input.TextInputActive());
    input.OnText("Ayşe");
    // Text and key share one frame and must keep their order; a backspace handled first would
    // leave all four letters.
    input.OnTextKey(TextKey::Backspace);
    engine.RunFrame();
    EXPECT_EQ(field.GetText(), "Ayş");
}

}  // namespace
}  // namespace engine::ui
