#pragma once

#include "engine/render/text/TextLayout.h"

#include <string>
#include <vector>

namespace engine::ui {

class Button;
class Dropdown;
class Element;
class Image;
class InputField;
class RawImage;
class ScrollRect;
class Slider;
class Text;
class Toggle;

/// The standard widgets, built from the skin with their usual parts, as the layout files and code
/// create them. Each returns the new element's main component; sizes are canvas units (touch targets
/// are at least 48 high).
Element& CreatePanel(Element& parent, std::string name, std::string sprite = "panel");
Text& CreateLabel(Element& parent, std::string name, std::string text, float size = 28,
                  TextAlign align = TextAlign::MiddleLeft);
Image& CreateImage(Element& parent, std::string name, std::string sprite);
RawImage& CreateRawImage(Element& parent, std::string name);
Button& CreateButton(Element& parent, std::string name, std::string caption);
/// `radio` draws a round box (for a group).
Toggle& CreateToggle(Element& parent, std::string name, std::string caption, bool radio = false);
/// A tab of a tab row: a toggle drawn as a tab that shows its selected face while on.
Toggle& CreateTab(Element& parent, std::string name, std::string caption);
Slider& CreateSlider(Element& parent, std::string name, float min = 0, float max = 1);
Dropdown& CreateDropdown(Element& parent, std::string name, std::vector<std::string> options);
InputField& CreateInputField(Element& parent, std::string name, std::string placeholder);
/// A vertical scroll view with its viewport, its content (laid out as a column that fits its
/// children) and a scroll bar along the right.
ScrollRect& CreateScrollView(Element& parent, std::string name);

}  // namespace engine::ui
