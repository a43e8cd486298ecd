/*
 * Assembles the standard widgets as small element trees. Each starts at a default size, and its
 * inner parts hang on anchors and offsets so that they follow when the widget is resized. Parts
 * are created back to front, because siblings draw in order. A widget's main component is added
 * after its parts and then given pointers to them; these stay inside the widget's own subtree,
 * which lets Clone redirect them to the copies.
 */
#include "engine/ui/Factory.h"

#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Skin.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

Element& CreatePanel(Element& parent, std::string name, std::string sprite) {
    Element& e = parent.CreateChild(std::move(name));
    e.SetSizeDelta({400, 300});
    e.AddComponent<Image>(std::move(sprite), ImageType::Sliced);
    return e;
}

Text& CreateLabel(Element& parent, std::string name, std::string text, float size, TextAlign align) {
    Element& e = parent.CreateChild(std::move(name));
    // Follows the font size: 28 gives a box 44.8 units high.
    e.SetSizeDelta({300, size * 1.6f});
    return e.AddComponent<Text>(std::move(text), size, align);
}

Image& CreateImage(Element& parent, std::string name, std::string sprite) {
    Element& e = parent.CreateChild(std::move(name));
    e.SetSizeDelta({64, 64});
    return e.AddComponent<Image>(std::move(sprite), ImageType::Simple);
}

RawImage& CreateRawImage(Element& parent, std::string name) {
    Element& e = parent.CreateChild(std::move(name));
    e.SetSizeDelta({256, 256});
    // Its Draw returns at once while there is no texture, so nothing shows until SetTexture is
    // called.
    return e.AddComponent<RawImage>();
}

Button& CreateButton(Element& parent, std::string name, std::string caption) {
    Element& e = parent.CreateChild(std::move(name));
    e.SetSizeDelta({240, 64});
    Image& image = e.AddComponent<Image>("button", ImageType::Sliced);
    Element& label = e.CreateChild("Text");
    // The inset of 10 leaves the caption 220 by 44 units of the default 240 by 64, and the margin
    // stays when the button is resized.
    label.Fill(10);
    Text& text = label.AddComponent<Text>(std::move(caption), 28, TextAlign::MiddleCenter);
    Button& button = e.AddComponent<Button>();
    button.SetTargetGraphic(&image, "button", "button_pressed", "button_disabled");
    button.SetLabel(&text);
    return button;
}

Toggle& CreateToggle(Element& parent, std::string name, std::string caption, bool radio) {
    Element& e = parent.CreateChild(std::move(name));
    e.SetSizeDelta({300, 56});
    // The whole row catches the finger, not only the box.
    Image& hit = e.AddComponent<Image>("white", ImageType::Simple);
    hit.SetColor({0, 0, 0, 0});
    Element& box = e.CreateChild("Background");
    // Hung on the middle of the left edge, the box stays 48 square whatever the row's size. It
    // spans 2 to 50 across and the label starts at 62, a gap of 12.
    box.SetAnchors({0, 0.5f}, {0, 0.5f});
    box.SetPivot({0, 0.5f});
    box.SetSizeDelta({48, 48});
    box.SetAnchoredPosition({2, 0});
    box.AddComponent<Image>(radio ? "radio" : "toggle_off", ImageType::Simple).SetPreserveAspect(true);
    Element& check = box.CreateChild("Checkmark");
    // The radio dot is inset to 36 units inside its 48 box; the toggle's mark takes the full box
    // and lies over the off picture.
    check.Fill(radio ? 6 : 0);
    check.AddComponent<Image>(radio ? "radio_dot" : "toggle_on", ImageType::Simple).SetPreserveAspect(true);
    Element& label = e.CreateChild("Label");
    label.SetAnchors({0, 0}, {1, 1});
    // Offsets count from the anchors, so those are set first. Each call keeps the other corner,
    // and the two end at a size delta of -62: 238 units in a row of 300.
    label.SetOffsetMin({62, 0});
    label.SetOffsetMax({0, 0});
    Text& text = label.AddComponent<Text>(std::move(caption), 28, TextAlign::MiddleLeft);
    Toggle& toggle = e.AddComponent<Toggle>();
    toggle.SetCheckmark(&check);
    toggle.SetLabel(&text);
    return toggle;
}

Toggle& CreateTab(Element& parent, std::string name, std::string caption) {
    Element& e = parent.CreateChild(std::move(name));
    e.SetSizeDelta({180, 64});
    e.AddComponent<Image>("tab", ImageType::Sliced);
    // Created before the label, so the selected face covers the tab's own image but not the
    // caption. It is no raycast target, which leaves presses to the image behind it.
    Element& selected = e.CreateChild("Checkmark");
    selected.Fill(0);
    selected.AddComponent<Image>("tab_selected", ImageType::Sliced).SetRaycastTarget(false);
    Element& label = e.CreateChild("Label");
    label.Fill(8);
    Text& text = label.AddComponent<Text>(std::move(caption), 26, TextAlign::MiddleCenter);
    text.SetWrap(false);  // a long caption shrinks on its one line
    Toggle& toggle = e.AddComponent<Toggle>();
    toggle.SetCheckmark(&selected);
    toggle.SetLabel(&text);
    return toggle;
}

Slider& CreateSlider(Element& parent, std::string name, float min, float max) {
    Element& e = parent.CreateChild(std::move(name));
    e.SetSizeDelta({320, 56});
    Image& hit = e.AddComponent<Image>("white", ImageType::Simple);
    hit.SetColor({0, 0, 0, 0});
    Element& track = e.CreateChild("Background");
    // Both anchors share one height, so the vertical span is zero and the size delta alone makes
    // the track 14 high, while its length follows the slider.
    track.SetAnchors({0, 0.5f}, {1, 0.5f});
    track.SetSizeDelta({0, 14});
    track.AddComponent<Image>("slider_track", ImageType::Sliced);
    Element& fillArea = e.CreateChild("Fill Area");
    fillArea.SetAnchors({0, 0.5f}, {1, 0.5f});
    fillArea.SetSizeDelta({0, 14});
    Element& fill = fillArea.CreateChild("Fill");
    fill.SetSizeDelta({0, 0});
    fill.AddComponent<Image>("slider_fill", ImageType::Sliced);
    Element& handleArea = e.CreateChild("Handle Slide Area");
    handleArea.Fill();
    // Must follow Fill, which resets the size delta. The area ends 16 units short on either side,
    // so a 32 wide knob centred on its ends stays inside: across 320 units its centre runs from 16
    // to 304.
    handleArea.SetSizeDelta({-32, 0});
    Element& handle = handleArea.CreateChild("Handle");
    handle.SetSizeDelta({32, 0});
    handle.AddComponent<Image>("slider_knob", ImageType::Simple).SetPreserveAspect(true);
    Slider& slider = e.AddComponent<Slider>();
    slider.SetParts(&fill, &handle);
    slider.SetRange(min, max);
    return slider;
}

Dropdown& CreateDropdown(Element& parent, std::string name, std::vector<std::string> options) {
    Element& e = parent.CreateChild(std::move(name));
    e.SetSizeDelta({320, 64});
    Image& image = e.AddComponent<Image>("dropdown", ImageType::Sliced);
    Element& label = e.CreateChild("Label");
    label.Fill();
    label.SetOffsetMin({18, 6});
    // The arrow spans 14 to 42 units from the right edge; an inset of 52 keeps the caption 10
    // clear of it.
    label.SetOffsetMax({-52, -6});
    Text& text = label.AddComponent<Text>("", 28, TextAlign::MiddleLeft);
    Element& arrow = e.CreateChild("Arrow");
    arrow.SetAnchors({1, 0.5f}, {1, 0.5f});
    arrow.SetPivot({1, 0.5f});
    arrow.SetSizeDelta({28, 28});
    arrow.SetAnchoredPosition({-14, 0});
    Image& arrowImage = arrow.AddComponent<Image>("dropdown_arrow", ImageType::Simple);
    // Presses on the arrow fall through to the dropdown's image.
    arrowImage.SetRaycastTarget(false);
    arrowImage.SetPreserveAspect(true);
    Dropdown& dropdown = e.AddComponent<Dropdown>();
    dropdown.SetTargetGraphic(&image, "dropdown", "button_pressed", "button_disabled");
    // One text is both the button's label and the caption; it starts empty and SetCaption shows
    // the value in it.
    dropdown.SetLabel(&text);
    dropdown.SetCaption(&text);
    dropdown.SetOptions(std::move(options));
    return dropdown;
}

InputField& CreateInputField(Element& parent, std::string name, std::string placeholder) {
    Element& e = parent.CreateChild(std::move(name));
    e.SetSizeDelta({360, 64});
    Image& image = e.AddComponent<Image>("text_field", ImageType::Sliced);
    Element& area = e.CreateChild("Text Area");
    area.Fill();
    area.SetOffsetMin({16, 4});
    area.SetOffsetMax({-16, -4});
    area.AddComponent<RectMask>();
    Element& hint = area.CreateChild("Placeholder");
    hint.Fill();
    Text& hintText = hint.AddComponent<Text>(std::move(placeholder), 28, TextAlign::MiddleLeft);
    hintText.SetColor(Palette::kTextDim);
    hintText.SetWrap(false);
    Element& value = area.CreateChild("Text");
    value.SetAnchors({0, 0}, {1, 1});
    // With the pivot on the left edge the extra 4000 units extend to the right only; a centred
    // pivot would start the text 2000 units left of the area.
    value.SetPivot({0, 0.5f});
    value.SetSizeDelta({4000, 0});  // one line as long as it needs; the area clips it
    value.SetAnchoredPosition({0, 0});
    Text& valueText = value.AddComponent<Text>("", 28, TextAlign::MiddleLeft);
    InputField& field = e.AddComponent<InputField>();
    // The pressed face is the normal one, so a press does not change the field's look.
    field.SetTargetGraphic(&image, "text_field", "text_field", "button_disabled");
    field.SetParts(&valueText, &hintText);
    return field;
}

ScrollRect& CreateScrollView(Element& parent, std::string name) {
    Element& e = parent.CreateChild(std::move(name));
    e.SetSizeDelta({400, 300});
    Element& viewport = e.CreateChild("Viewport");
    viewport.Fill();
    // Leaves 20 units for the scroll bar: 14 for itself and a gap of 6.
    viewport.SetOffsetMax({-20, 0});
    viewport.AddComponent<RectMask>();
    Element& content = viewport.CreateChild("Content");
    // Hung by its top-left corner from the viewport's top edge, the content grows downwards and
    // its top stays put. Its width follows the viewport; its height starts at zero and comes from
    // the column fitting its children.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0, 1});
    content.SetSizeDelta({0, 0});
    auto& column = content.AddComponent<LinearLayout>(true);
    column.fitContent = true;
    column.spacing = 6;
    Element& bar = e.CreateChild("Scrollbar");
    bar.SetAnchors({1, 0}, {1, 1});
    bar.SetPivot({1, 0.5f});
    bar.SetSizeDelta({14, 0});
    bar.AddComponent<Image>("scroll_track", ImageType::Sliced);
    Element& slide = bar.CreateChild("Sliding Area");
    slide.Fill();
    Element& handle = slide.CreateChild("Handle");
    handle.AddComponent<Image>("scroll_thumb", ImageType::Sliced);
    Scrollbar& scrollbar = bar.AddComponent<Scrollbar>();
    scrollbar.SetHandle(&handle);
    ScrollRect& scroll = e.AddComponent<ScrollRect>();
    scroll.SetParts(&viewport, &content, &scrollbar);
    return scroll;
}

}  // namespace engine::ui
