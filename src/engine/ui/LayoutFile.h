#pragma once

#include <string>
#include <string_view>

namespace engine::ui {

class Element;

/// Builds interface trees from layout files (JSON, under assets/ui/). A file holds a "root" element
/// and optional "templates" that elements name with "template". An element:
///
///   { "name": "OkButton", "type": "Button", "text": "OK",
///     "anchor": "bottom-right", "pivot": [1, 0], "position": [-24, 24], "size": [240, 64],
///     "children": [ ... ] }
///
/// Types: Empty (the default), Panel, Label, Image, RawImage, Button, Toggle, Radio, Slider,
/// Dropdown, InputField, ScrollView (its children go into its content). Placement: "anchor" (a preset:
/// stretch, center, top, bottom, left, right, top-left, top-right, bottom-left, bottom-right,
/// top-stretch, bottom-stretch, left-stretch, right-stretch), "anchorMin", "anchorMax", "pivot",
/// "position", "size", "offsetMin", "offsetMax", "inset" (stretch less a margin), "scale", "active".
/// Content: "text", "fontSize", "align" (upper-left ... lower-right), "color" (#rrggbb[aa], or text,
/// dim, accent, danger), "sprite", "imageType" (simple, sliced, filled), "fill", "preserveAspect",
/// "raycast", "interactable", "isOn", "group" (the name of an element with "toggleGroup"), "min",
/// "max", "wholeNumbers", "value", "options", "placeholder", "characterLimit", "contentType"
/// (standard, integer, alphanumeric), "mask", "alpha" (fades the subtree as one), "events" (pointer
/// events for code), "toggleGroup"
/// ({"allowSwitchOff": false}), "layout" ({"type": vertical|horizontal|grid, "spacing",
/// "padding": [l, r, t, b], "fit", "stretch", "columns", "cell": [w, h]}).
///
/// Unknown keys and bad values are reported in the log and skipped; the rest still builds. Main
/// thread only.
class LayoutFile {
  public:
    /// Builds the file's root under `parent`; null (and a log line) when the file is missing or is
    /// not a layout.
    static Element* Load(Element& parent, const std::string& path);
    static Element* Parse(Element& parent, std::string_view json, std::string_view source = "layout");
};

}  // namespace engine::ui
