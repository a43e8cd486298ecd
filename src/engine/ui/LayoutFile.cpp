/*
 * Turns JSON text into a tree of live interface elements under a given parent. Load reads the file
 * and hands its text to Parse, which checks the outer shape and passes the "root" node to a
 * Builder. For each node the Builder resolves the template, creates the widget, places it, applies
 * content and components, then recurses into the children. That order matters: content is applied
 * before the listed children exist, so lookups by name see just the parts the widget came with.
 * Toggles that name a group are queued on the way and joined at the end, because the group may be
 * built after them.
 */
#include "engine/ui/LayoutFile.h"

#include "engine/base/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputPanel.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Skin.h"
#include "engine/ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace engine::ui {
namespace {

using Json = nlohmann::json;

// A placement preset in fractions of the parent, with y growing upwards: 0 is the bottom edge, 1
// the top. An axis whose min and max differ is stretched, and Place uses that test to decide which
// sizes to reset.
struct AnchorPreset {
    std::string_view name;
    glm::vec2 min, max, pivot;
};
// Pivots sit on the same edge, corner or centre as the anchors, so a position is an offset from
// there. With "bottom-right" both are (1, 0), and position [-24, 24] puts the element's corner 24
// left of and 24 above the parent's.
constexpr AnchorPreset kAnchors[] = {
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},   {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},    {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},   {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {"top-left", {0, 1}, {0, 1}, {0, 1}},        {"top-right", {1, 1}, {1, 1}, {1, 1}},
    {"bottom-left", {0, 0}, {0, 0}, {0, 0}},     {"bottom-right", {1, 0}, {1, 0}, {1, 0}},
    {"top-stretch", {0, 1}, {1, 1}, {0.5f, 1}},  {"bottom-stretch", {0, 0}, {1, 0}, {0.5f, 0}},
    {"left-stretch", {0, 0}, {0, 1}, {0, 0.5f}}, {"right-stretch", {1, 0}, {1, 1}, {1, 0.5f}},
};

struct AlignName {
    std::string_view name;
    TextAlign align;
};
// Plain "center" is the middle of both axes; "middle-center" is not a name here and would be
// reported as unknown.
constexpr AlignName kAligns[] = {
    {"upper-left", TextAlign::UpperLeft},   {"upper-center", TextAlign::UpperCenter},
    {"upper-right", TextAlign::UpperRight}, {"middle-left", TextAlign::MiddleLeft},
    {"center", TextAlign::MiddleCenter},    {"middle-right", TextAlign::MiddleRight},
    {"lower-left", TextAlign::LowerLeft},   {"lower-center", TextAlign::LowerCenter},
    {"lower-right", TextAlign::LowerRight},
};

struct NamedColour {
    std::string_view name;
    Color32 color;
};
// Matched exactly, case included, before a value is tried as a hex code. "clear" has zero alpha.
constexpr NamedColour kColours[] = {
    {"text", Palette::kText},     {"dim", Palette::kTextDim}, {"accent", Palette::kAccent},
    {"danger", Palette::kDanger}, {"white", Palette::kWhite}, {"clear", {0, 0, 0, 0}},
};

// The keys an element may carry without a warning. A key that Place or Fill learns to read must be
// added here too, or files that use it are reported. Keys nested inside "layout" or "toggleGroup"
// are not checked against this set, and "comment" is accepted but has no effect.
const std::set<std::string> kKeys = {
    "name",           "type",        "template",     "anchor",      "anchorMin",      "anchorMax",   "pivot",
    "position",       "size",        "offsetMin",    "offsetMax",   "inset",          "scale",       "active",
    "text",           "fontSize",    "align",        "color",       "sprite",         "imageType",   "fill",
    "preserveAspect", "raycast",     "interactable", "isOn",        "group",          "min",         "max",
    "wholeNumbers",   "value",       "options",      "placeholder", "characterLimit", "contentType", "mask",
    "events",         "toggleGroup", "layout",       "children",    "comment",        "alpha"};

// The state of one parse. Call Build on the root first and JoinGroups afterwards, once each. The
// source name and the templates are held by view and by reference, so both must outlive the
// builder.
class Builder {
  public:
    Builder(std::string_view source, const Json& templates) : _source(source), _templates(templates) {}

    // Returns the new element, or null when the node is refused. The loop over children ignores a
    // null, so a bad child is left out while its siblings still build.
    Element* Build(Element& parent, const Json& node, int depth) {
        // The root has depth 0, so depth 64 still builds and 65 does not. A template costs a level
        // as well, because the merged node goes through Build again: nested templated elements use
        // two levels each.
        if (depth > 64) {
            Warn("", "elements nest deeper than 64; the rest is left out");
            return nullptr;
        }
        if (!node.is_object()) {
            Warn("", "an element is not an object");
            return nullptr;
        }
        // A copy, since the template branch replaces it and the caller's JSON must stay as it is.
        Json merged = node;
        if (node.contains("template")) {
            std::string name = node["template"].is_string() ? node["template"].get<std::string>() : "";
            if (!_templates.contains(name) || !_templates[name].is_object()) {
                // Not fatal: the element goes on to build from its own keys.
                Warn(name, "names no template");
            } else if (_using.count(name)) {
                // Here the element is dropped, because expanding it again would never end.
                Warn(name, "is used inside itself");
                return nullptr;
            } else {
                // The name stays in the set while the whole subtree is built, so a nested element
                // at any depth that asks for the same template is caught. It is erased afterwards
                // so that siblings can use it.
                _using.insert(name);
                merged = _templates[name];
                // The element's keys replace the template's one by one, whole values at a time: a
                // "children" list here supplants the template's list and is not appended to it. A
                // template of type Button and size [240, 64] used with size [300, 64] stays a
                // Button, 300 wide. The "template" key is not copied, so one that survives in
                // merged is the template's own, and the nested Build follows it to the next
                // template.
                for (const auto& [key, value] : node.items()) {
                    if (key != "template") merged[key] = value;
                }
                Element* built = Build(parent, merged, depth + 1);
                _using.erase(name);
                return built;
            }
        }
        std::string name = merged.value("name", std::string());
        // Runs on the merged node, so a stray key in a template is reported for each element that
        // uses it. A warning is all that happens; the key is otherwise ignored.
        for (const auto& [key, value] : merged.items()) {
            if (!kKeys.count(key)) Warn(name, "has an unknown key \"" + key + "\"");
        }
        Element& e = Create(parent, merged, name);
        Place(e, merged);
        Fill(e, merged);
        if (merged.contains("children")) {
            const Json& children = merged["children"];
            if (!children.is_array()) {
                Warn(name, "has children that are not a list");
            } else {
                // A scroll view moves and clips its content element, so children go in there;
                // placed directly under the view they would not scroll.
                Element* into = &e;
                if (auto* scroll = e.GetComponent<ScrollRect>(); scroll && scroll->Content())
                    into = scroll->Content();
                for (const auto& child : children) Build(*into, child, depth + 1);
            }
        }
        // Left until the subtree is complete. Without the key the widget keeps the state it was
        // created with.
        if (merged.contains("active")) e.SetActive(Bool(merged, "active", true));
        return &e;
    }

    /// Groups are named by elements anywhere in the file, so they are joined once all is built.
    void JoinGroups(Element& root) {
        // Holds ids and not pointers, so each toggle is looked up again through the canvas and
        // skipped if it no longer resolves.
        for (auto& [toggle, group] : _pendingGroups) {
            Element* holder = root.GetCanvas().Resolve(toggle);
            if (!holder) continue;
            Element* g = root.Find(group);
            // The root itself may carry the toggle group, so its own name is tried when Find
            // returns nothing.
            if (!g && root.Name() == group) g = &root;
            auto* tg = g ? g->GetComponent<ToggleGroup>() : nullptr;
            if (!tg) {
                Warn(holder->Name(), "names no toggle group \"" + group + "\"");
                continue;
            }
            // Toggle needs no null check: Fill queues an id just for elements that have one.
            holder->GetComponent<Toggle>()->SetGroup(tg);
        }
    }

  private:
    // An empty name drops the "element" part of the message. That is the usual form for bad values
    // inside "layout", as the readers below take the name from the object they are given.
    void Warn(const std::string& element, const std::string& what) const {
        LogWarning("{}: {}{}", _source, element.empty() ? "" : "element \"" + element + "\" ", what);
    }

    // Like the readers after it, gives the fallback silently when the key is absent and with a
    // warning when the type is wrong. Nothing is converted: 1 is not accepted for true.
    bool Bool(const Json& node, const char* key, bool fallback) const {
        if (!node.contains(key)) return fallback;
        if (!node[key].is_boolean()) {
            Warn(node.value("name", std::string()), std::string("needs true or false for ") + key);
            return fallback;
        }
        return node[key].get<bool>();
    }
    float Number(const Json& node, const char* key, float fallback) const {
        if (!node.contains(key)) return fallback;
        if (!node[key].is_number()) {
            Warn(node.value("name", std::string()), std::string("needs a number for ") + key);
            return fallback;
        }
        return node[key].get<float>();
    }
    // Empty for both an absent key and a malformed pair, so callers leave the element's current
    // value alone in either case.
    std::optional<glm::vec2> Pair(const Json& node, const char* key) const {
        if (!node.contains(key)) return std::nullopt;
        const Json& v = node[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            Warn(node.value("name", std::string()), std::string("needs two numbers for ") + key);
            return std::nullopt;
        }
        return glm::vec2(v[0].get<float>(), v[1].get<float>());
    }
    std::string String(const Json& node, const char* key, std::string fallback = {}) const {
        if (!node.contains(key)) return fallback;
        if (!node[key].is_string()) {
            Warn(node.value("name", std::string()), std::string("needs text for ") + key);
            return fallback;
        }
        return node[key].get<std::string>();
    }
    // Empty when there is no usable colour, so the widget keeps its own. An empty string counts as
    // no colour and is not reported.
    std::optional<Color32> Colour(const Json& node) const {
        std::string value = String(node, "color");
        if (value.empty()) return std::nullopt;
        for (const auto& c : kColours) {
            if (c.name == value) return c.color;
        }
        if ((value.size() == 7 || value.size() == 9) && value[0] == '#') {
            // Alpha starts at 255 so that the short form is opaque. "#ff8000" runs the loop three
            // times and gives 255, 128, 0, 255; a nine-character code runs it a fourth time and
            // overwrites the alpha.
            std::uint8_t ch[4] = {0, 0, 0, 255};
            bool ok = true;
            for (std::size_t i = 0; i * 2 + 1 < value.size(); ++i) {
                auto r = std::from_chars(value.data() + 1 + i * 2, value.data() + 3 + i * 2, ch[i], 16);
                // The end pointer must be checked too: for "1g" from_chars succeeds after a single
                // digit and stops at the g.
                ok = ok && r.ec == std::errc() && r.ptr == value.data() + 3 + i * 2;
            }
            if (ok) return Color32{ch[0], ch[1], ch[2], ch[3]};
        }
        Warn(node.value("name", std::string()), "has an unreadable colour \"" + value + "\"");
        return std::nullopt;
    }

    // Makes the widget for "type" with whatever parts its factory adds. Placement and the
    // remaining keys are left to Place and Fill.
    Element& Create(Element& parent, const Json& node, const std::string& name) {
        std::string type = String(node, "type", "Empty");
        std::string text = String(node, "text");
        using Maker = std::function<Element&()>;
        // The makers capture by reference and just the matching one is called, so keys such as
        // "placeholder" are read, and complained about, for the type that uses them.
        const std::pair<std::string_view, Maker> makers[] = {
            {"Empty", [&]() -> Element& { return parent.CreateChild(name); }},
            {"Panel",
             [&]() -> Element& { return CreatePanel(parent, name, String(node, "sprite", "panel")); }},
            {"Label", [&]() -> Element& { return CreateLabel(parent, name, text).GetElement(); }},
            {"Image",
             [&]() -> Element& {
                 return CreateImage(parent, name, String(node, "sprite", "white")).GetElement();
             }},
            {"RawImage", [&]() -> Element& { return CreateRawImage(parent, name).GetElement(); }},
            {"Button", [&]() -> Element& { return CreateButton(parent, name, text).GetElement(); }},
            {"Toggle", [&]() -> Element& { return CreateToggle(parent, name, text).GetElement(); }},
            {"Radio", [&]() -> Element& { return CreateToggle(parent, name, text, true).GetElement(); }},
            {"Tab", [&]() -> Element& { return CreateTab(parent, name, text).GetElement(); }},
            {"Slider", [&]() -> Element& { return CreateSlider(parent, name).GetElement(); }},
            {"Dropdown", [&]() -> Element& { return CreateDropdown(parent, name, {}).GetElement(); }},
            {"InputField",
             [&]() -> Element& {
                 return CreateInputField(parent, name, String(node, "placeholder")).GetElement();
             }},
            {"ScrollView", [&]() -> Element& { return CreateScrollView(parent, name).GetElement(); }},
            {"InputPanel",
             [&]() -> Element& {
                 Element& panel = parent.CreateChild(name);
                 panel.AddComponent<InputPanel>();
                 return panel;
             }},
        };
        for (const auto& [typeName, make] : makers) {
            if (typeName == type) return make();
        }
        // A plain element stands in for the unknown type, so its placement and children still take
        // effect.
        Warn(name, "has an unknown type \"" + type + "\"");
        return parent.CreateChild(name);
    }

    // Applies placement keys from general to specific, so the order of the calls decides which one
    // wins.
    void Place(Element& e, const Json& node) {
        if (node.contains("anchor")) {
            std::string preset = String(node, "anchor");
            bool found = false;
            for (const auto& a : kAnchors) {
                if (a.name == preset) {
                    e.SetAnchors(a.min, a.max);
                    e.SetPivot(a.pivot);
                    // A stretched axis starts at the parent's full span.
                    glm::vec2 size = e.SizeDelta();
                    // With "top-stretch" the x anchors are 0 and 1, so the width delta becomes 0,
                    // while the y anchors are both 1 and the height is kept.
                    if (a.min.x != a.max.x) size.x = 0;
                    if (a.min.y != a.max.y) size.y = 0;
                    e.SetSizeDelta(size);
                    e.SetAnchoredPosition({0, 0});
                    found = true;
                }
            }
            if (!found) Warn(e.Name(), "has an unknown anchor \"" + preset + "\"");
        }
        // After the preset, so each explicit key overrides just its own part: "top-stretch" with
        // size [0, 80] is a full-width strip 80 high.
        if (auto v = Pair(node, "anchorMin")) e.SetAnchorMin(*v);
        if (auto v = Pair(node, "anchorMax")) e.SetAnchorMax(*v);
        if (auto v = Pair(node, "pivot")) e.SetPivot(*v);
        if (auto v = Pair(node, "size")) e.SetSizeDelta(*v);
        if (auto v = Pair(node, "position")) e.SetAnchoredPosition(*v);
        // After size and position and before the offsets, so a file can inset an element and then
        // adjust one of its corners.
        if (node.contains("inset")) e.Fill(Number(node, "inset", 0));
        if (auto v = Pair(node, "offsetMin")) e.SetOffsetMin(*v);
        if (auto v = Pair(node, "offsetMax")) e.SetOffsetMax(*v);
        if (auto v = Pair(node, "scale")) e.SetScale(*v);
    }

    // Applies the content keys according to the components found on the element, not its "type". A
    // key for a component that is absent does nothing and gives no warning.
    void Fill(Element& e, const Json& node) {
        const std::string& name = e.Name();
        Text* text = e.GetComponent<Text>();
        if (!text) {
            // Buttons, toggles and the like keep their caption in a child, so font, alignment and
            // colour are directed there. An input field's "Text" child is passed over here.
            if (Element* label = e.Find("Text"); label && !e.GetComponent<InputField>())
                text = label->GetComponent<Text>();
            if (Element* label = e.Find("Label"); label && !text) text = label->GetComponent<Text>();
        }
        if (text) {
            if (node.contains("fontSize")) text->SetFontSize(Number(node, "fontSize", 28));
            if (node.contains("align")) {
                std::string align = String(node, "align");
                bool found = false;
                for (const auto& a : kAligns) {
                    if (a.name == align) text->SetAlign(a.align), found = true;
                }
                if (!found) Warn(name, "has an unknown alignment \"" + align + "\"");
            }
            if (auto c = Colour(node)) text->SetColor(*c);
        }
        if (auto* image = e.GetComponent<Image>()) {
            if (node.contains("sprite")) image->SetSprite(String(node, "sprite"));
            if (node.contains("imageType")) {
                std::string type = String(node, "imageType");
                if (type == "simple")
                    image->SetType(ImageType::Simple);
                else if (type == "sliced")
                    image->SetType(ImageType::Sliced);
                else if (type == "filled")
                    image->SetType(ImageType::Filled);
                else
                    Warn(name, "has an unknown image type \"" + type + "\"");
            }
            if (node.contains("fill")) image->SetFillAmount(Number(node, "fill", 1));
            if (node.contains("preserveAspect"))
                image->SetPreserveAspect(Bool(node, "preserveAspect", false));
            if (node.contains("raycast")) image->SetRaycastTarget(Bool(node, "raycast", true));
            // One "color" key serves both: where there is a caption it colours the caption and the
            // image keeps its tint; otherwise it tints the image.
            if (!text) {
                if (auto c = Colour(node)) image->SetColor(*c);
            }
        }
        if (auto* selectable = e.GetComponent<Selectable>(); selectable && node.contains("interactable"))
            selectable->SetInteractable(Bool(node, "interactable", true));
        if (auto* toggle = e.GetComponent<Toggle>()) {
            if (node.contains("isOn")) toggle->SetIsOnWithoutNotify(Bool(node, "isOn", false));
            // The group may not exist yet, so the toggle's id and the group's name wait for
            // JoinGroups.
            if (node.contains("group")) _pendingGroups.emplace_back(e.Id(), String(node, "group"));
        }
        if (auto* slider = e.GetComponent<Slider>()) {
            // Set even when the keys are absent, so a slider without "min" and "max" runs from 0
            // to 1. Range and rounding come before the value, which is then set against the final
            // limits.
            slider->SetRange(Number(node, "min", 0), Number(node, "max", 1));
            slider->SetWholeNumbers(Bool(node, "wholeNumbers", false));
            if (node.contains("value")) slider->SetValueWithoutNotify(Number(node, "value", 0));
        }
        if (auto* dropdown = e.GetComponent<Dropdown>()) {
            if (node.contains("options")) {
                if (node["options"].is_array()) {
                    std::vector<std::string> options;
                    for (const auto& o : node["options"]) {
                        // Entries that are not text are left out without a warning, and "value"
                        // below indexes the options that remain.
                        if (o.is_string()) options.push_back(o.get<std::string>());
                    }
                    dropdown->SetOptions(std::move(options));
                } else {
                    Warn(name, "needs a list for options");
                }
            }
            if (node.contains("value")) dropdown->SetValueWithoutNotify(int(Number(node, "value", 0)));
        }
        if (auto* field = e.GetComponent<InputField>()) {
            if (node.contains("characterLimit"))
                field->SetCharacterLimit(int(Number(node, "characterLimit", 0)));
            // "standard" makes no call and leaves the field's own type. Limit and type are set
            // ahead of the text so that they are in place when it arrives.
            std::string type = String(node, "contentType", "standard");
            if (type == "integer")
                field->SetContentType(ContentType::IntegerNumber);
            else if (type == "alphanumeric")
                field->SetContentType(ContentType::Alphanumeric);
            else if (type != "standard")
                Warn(name, "has an unknown content type \"" + type + "\"");
            if (node.contains("text")) field->SetTextWithoutNotify(String(node, "text"));
        }
        if (Bool(node, "mask", false)) e.AddComponent<RectMask>();
        // Unlike "mask" and "events", which must be true, the presence of "alpha" is enough to add
        // its component.
        if (node.contains("alpha")) e.AddComponent<CanvasGroup>().SetAlpha(Number(node, "alpha", 1));
        if (Bool(node, "events", false)) e.AddComponent<EventTrigger>();
        if (node.contains("toggleGroup")) {
            // The presence of the key makes the group; an object is needed just to pass options.
            auto& group = e.AddComponent<ToggleGroup>();
            if (node["toggleGroup"].is_object())
                group.SetAllowSwitchOff(Bool(node["toggleGroup"], "allowSwitchOff", false));
        }
        if (node.contains("layout")) AddLayout(e, node["layout"]);
    }

    // Adds or configures the component that arranges the element's children. An unknown type is
    // reported and adds nothing.
    void AddLayout(Element& e, const Json& layout) {
        if (!layout.is_object()) {
            Warn(e.Name(), "needs an object for layout");
            return;
        }
        std::string type = String(layout, "type", "vertical");
        Padding padding;
        if (layout.contains("padding")) {
            const Json& p = layout["padding"];
            // All four entries are checked before any is read, so a bad list leaves the default
            // padding whole and never half set.
            if (p.is_array() && p.size() == 4 &&
                std::all_of(p.begin(), p.end(), [](const Json& v) { return v.is_number(); })) {
                padding = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>(), p[3].get<float>()};
            } else {
                Warn(e.Name(), "needs four numbers for padding");
            }
        }
        if (type == "grid") {
            auto& grid = e.AddComponent<GridLayout>();
            grid.padding = padding;
            // At least one column, whatever the file says: 0 or -3 becomes 1, and 2.9 is cut to 2.
            grid.columns = std::max(1, int(Number(layout, "columns", 4)));
            if (auto cell = Pair(layout, "cell")) grid.cellSize = *cell;
            float spacing = Number(layout, "spacing", 0);
            // "spacing" gives one gap for both axes, and "spacing2" replaces it with a pair: 8
            // means (8, 8), [8, 4] means (8, 4).
            grid.spacing = Pair(layout, "spacing2").value_or(glm::vec2(spacing));
            grid.fitContent = Bool(layout, "fit", false);
            return;
        }
        if (type != "vertical" && type != "horizontal") {
            Warn(e.Name(), "has an unknown layout \"" + type + "\"");
            return;
        }
        // A linear layout already on the element is reused, so there are not two arranging the
        // same children. The direction is given just when a new one is added.
        LinearLayout* linear = e.GetComponent<LinearLayout>();
        if (!linear) linear = &e.AddComponent<LinearLayout>(type == "vertical");
        linear->padding = padding;
        linear->spacing = Number(layout, "spacing", 0);
        linear->fitContent = Bool(layout, "fit", false);
        linear->stretchAcross = Bool(layout, "stretch", true);
    }

    std::string_view _source;
    const Json& _templates;
    // Templates being expanded at this moment, from the outermost inwards.
    std::set<std::string> _using;
    std::vector<std::pair<std::uint64_t, std::string>> _pendingGroups;
};

}  // namespace

// Returns null if the text is not a layout or the root is refused; problems further down are just
// logged.
Element* LayoutFile::Parse(Element& parent, std::string_view text, std::string_view source) {
    // With exceptions off, malformed JSON comes back as a discarded value, which the next test
    // catches.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("root")) {
        LogError("{} is not a layout: it needs a JSON object with a \"root\" element", source);
        return nullptr;
    }
    static const Json kNone = Json::object();
    // Refers either into json or to the static empty object, both of which outlive the builder.
    const Json& templates =
        json.contains("templates") && json["templates"].is_object() ? json["templates"] : kNone;
    Builder builder(source, templates);
    Element* root = builder.Build(parent, json["root"], 0);
    if (root) builder.JoinGroups(*root);
    return root;
}

Element* LayoutFile::Load(Element& parent, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("The layout {} is missing", path);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The temporary string lives until Parse returns, so passing it as a view is fine. An empty
    // file gives empty text, which Parse rejects.
    return Parse(parent, text.str(), path);
}

}  // namespace engine::ui
