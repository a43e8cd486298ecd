#pragma once

#include <string>

namespace engine::ui {
class Canvas;
class Element;
}  // namespace engine::ui

namespace vm {

/// Where the interface's layout files were built; set once by the application.
void SetLayoutDirectory(std::string directory);
/// Builds layouts/<file> on the canvas's root with its "@Key" texts in the player's language; null
/// (and a log line) when the file is missing.
engine::ui::Element* LoadMenuLayout(engine::ui::Canvas& canvas, const std::string& file);
/// The same under any element: a window's part or a template.
engine::ui::Element* LoadLayoutInto(engine::ui::Element& parent, const std::string& file);

}  // namespace vm
