/*
 * Edits one line of UTF-8 text, with the caret held as a byte offset, and mirrors the result into
 * separate text and placeholder elements. Typed and pasted input goes through Insert, which
 * filters it, splices it in at the caret and calls Changed; that refreshes the parts through Show
 * before raising ValueChanged. Update scrolls the text to follow the caret and times the blink,
 * and Draw paints the highlight and the caret. Selection is all or nothing: a flag, not a range.
 */
#include "engine/ui/InputField.h"

#include "engine/render/text/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawContext.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Skin.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

// Full-width digits (U+FF10 to U+FF19) count too, and Filter stores them as typed, so an integer
// field's text is not always ASCII.
bool IsDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= 0xFF10 && c <= 0xFF19);
}

/// Letters of any script: ASCII letters, and beyond ASCII whatever is not punctuation, a symbol or a space.
bool IsLetter(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    // Works by exclusion: U+00E9 (é) passes because no range lists it, while U+00D7 (the
    // multiplication sign) is refused. The 0xFFF0 test also refuses everything beyond the Basic
    // Multilingual Plane, emoji included.
    if (c == 0xA0 || c == 0xAD || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
        (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
        (c >= 0xFFF0) || (c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0xE000 && c <= 0xF8FF))
        return false;
    return true;
}

}  // namespace

void InputField::SetParts(Text* text, Text* placeholder) {
    _display = text;
    _placeholder = placeholder;
    Show();
}

void InputField::Remap(const std::unordered_map<const Element*, Element*>& copies) {
    Selectable::Remap(copies);
    RemapPointer(_display, copies);
    RemapPointer(_placeholder, copies);
}

// The offsets hold the start of each character plus the end of the text, hence the minus one: "aé"
// gives 0, 1, 3 and so two characters.
int InputField::CodePoints() const {
    return int(CodePointOffsets(_text).size()) - 1;
}

// Room is counted in code points, not bytes, and a dropped character uses none of it. For an empty
// integer field, "a-1-2" becomes "-12": the letter goes, the first minus is still at the front of
// the output, the second is not.
std::string InputField::Filter(std::string_view text, std::size_t room) const {
    std::string out;
    std::size_t i = 0, taken = 0;
    while (i < text.size() && taken < room) {
        char32_t c = NextCodePoint(text, i);
        if (c < 0x20 || c == 0x7F) continue;  // one line: no breaks, no controls
        bool ok = true;
        if (_type == ContentType::IntegerNumber)
            ok = IsDigit(c) ||
                 (c == U'-' && _caret == 0 && out.empty() && _text.find('-') == std::string::npos);
        if (_type == ContentType::Alphanumeric) ok = IsDigit(c) || IsLetter(c);
        if (!ok) continue;
        AppendUtf8(out, c);
        ++taken;
    }
    return out;
}

void InputField::SetTextWithoutNotify(std::string text) {
    std::size_t saved = _caret;
    // Filter reads _caret to decide whether a minus sign may lead, and the new text replaces the
    // whole line, so it is judged from position 0.
    _caret = 0;
    std::string clean = Filter(text, _limit > 0 ? std::size_t(_limit) : std::string::npos);
    _caret = std::min(saved, clean.size());
    _text = std::move(clean);
    _caret = _text.size();
    _allSelected = false;
    Show();
}

void InputField::SetText(std::string text) {
    std::string before = _text;
    SetTextWithoutNotify(std::move(text));
    // Compares the filtered result, so input that filters down to the current text raises nothing,
    // though the caret still moves to the end.
    if (_text != before) ValueChanged.Raise(_text);
}

void InputField::Changed() {
    Show();
    ValueChanged.Raise(_text);
}

void InputField::Insert(std::string_view utf8) {
    // Typing or pasting over a full selection replaces it; clearing first also frees the whole
    // limit for the new text.
    if (_allSelected) {
        _text.clear();
        _caret = 0;
        _allSelected = false;
    }
    int used = CodePoints();
    // The limit may have been lowered below the current length: with limit 5 and 7 characters the
    // difference is -2, which would turn into a huge size_t without the max.
    std::size_t room = _limit > 0 ? std::size_t(std::max(0, _limit - used)) : std::string::npos;
    std::string clean = Filter(utf8, room);
    if (clean.empty()) return;
    _text.insert(_caret, clean);
    _caret += clean.size();
    Changed();
}

void InputField::OnTextInput(std::string_view utf8) {
    if (!_interactable) return;
    _blink = 0;
    Insert(utf8);
}

void InputField::OnEditKey(EditKey key) {
    if (!_interactable) return;
    _blink = 0;
    // Translates the byte caret into a character index so that edits never split a UTF-8 sequence.
    // In "aé" with the caret at byte 3 the index is 2, and Backspace erases from offset 1 for 2
    // bytes.
    auto offsets = CodePointOffsets(_text);
    auto at = std::find(offsets.begin(), offsets.end(), _caret);
    std::size_t index = std::size_t(at - offsets.begin());
    auto& hooks = GetElement().GetCanvas().GetHooks();
    switch (key) {
        case EditKey::Backspace:
        case EditKey::Delete:
            if (_allSelected) {
                _allSelected = false;
                _text.clear();
                _caret = 0;
                Changed();
            } else if (key == EditKey::Backspace && index > 0) {
                _text.erase(offsets[index - 1], _caret - offsets[index - 1]);
                _caret = offsets[index - 1];
                Changed();
            } else if (key == EditKey::Delete && index + 1 < offsets.size()) {
                _text.erase(_caret, offsets[index + 1] - _caret);
                Changed();
            }
            break;
        case EditKey::Left:
            _caret = index > 0 ? offsets[index - 1] : 0, _allSelected = false;
            break;
        case EditKey::Right:
            _caret = index + 1 < offsets.size() ? offsets[index + 1] : _text.size(), _allSelected = false;
            break;
        case EditKey::Home:
            _caret = 0, _allSelected = false;
            break;
        case EditKey::End:
            _caret = _text.size(), _allSelected = false;
            break;
        case EditKey::SelectAll:
            _allSelected = !_text.empty();
            break;
        case EditKey::Copy:
        case EditKey::Cut:
            // Copy and Cut take the whole text whether or not it is selected, as there is no
            // partial selection.
            if (hooks.setClipboard) hooks.setClipboard(_text);
            if (key == EditKey::Cut && !_text.empty()) {
                _text.clear();
                _caret = 0;
                _allSelected = false;
                Changed();
            }
            break;
        case EditKey::Paste:
            if (hooks.getClipboard) Insert(hooks.getClipboard());
            break;
        case EditKey::Enter:
        case EditKey::Escape:
            // Enter and Escape act alike: the edits are kept, and neither restores the earlier
            // text.
            Focus(false);
            break;
    }
    Show();
}

void InputField::Focus(bool on) {
    Canvas& canvas = GetElement().GetCanvas();
    if (on) {
        canvas.SetFocus(this);
    } else if (canvas.Focused() == this) {
        canvas.SetFocus(nullptr);
    }
}

// Repeated notices of the same state are ignored, which keeps EndEdit to one per loss of focus.
// State and visuals are updated before the signals, so handlers see the new state; FocusChanged
// comes ahead of EndEdit.
void InputField::OnFocus(bool focused) {
    if (_focused == focused) return;
    _focused = focused;
    _blink = 0;
    if (focused) _caret = _text.size();
    _allSelected = false;
    Show();
    FocusChanged.Raise(focused);
    if (!focused) EndEdit.Raise(_text);
}

void InputField::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    // Only a field that already has focus moves its caret here; OnFocus puts it at the end.
    if (!_display || !_focused) return;
    // Put the caret at the character boundary nearest the finger.
    const TextLayout& layout = _display->Layout();
    Rect r = _display->GetElement().ScreenRect();
    float best = 1e30f;
    for (const auto& caret : layout.carets) {
        // Only the horizontal distance counts, since there is one line. On a tie the earlier
        // boundary wins.
        float d = std::abs(r.min.x + caret.position.x - e.position.x);
        if (d < best) best = d, _caret = caret.byte;
    }
    _allSelected = false;
}

// Brings the parts in line with _text and _focused without raising this field's signals, so
// SetTextWithoutNotify can use it.
void InputField::Show() {
    if (_display) {
        // Mark-up is off so typed tags show literally; wrapping and shrinking are off so long text
        // runs past the edge and can be scrolled.
        _display->SetRichText(false);
        _display->SetWrap(false);
        _display->SetBestFit(false);
        _display->SetText(_text);
        _display->GetElement().SetActive(!_text.empty());
    }
    if (_placeholder) _placeholder->GetElement().SetActive(_text.empty());
    Refresh();
    if (Attached() && _target)
        _target->SetSprite(_focused ? "text_field_focus" : _normal.empty() ? "text_field" : _normal);
}

void InputField::KeepCaretVisible() {
    if (!_display) return;
    Element& textElement = _display->GetElement();
    Element* area = textElement.Parent();
    if (!area) return;
    // Slide the text left when the caret runs past the visible area's right edge, back when it returns.
    const TextLayout& layout = _display->Layout();
    float caretX = 0;
    for (const auto& c : layout.carets) {
        if (c.byte == _caret) caretX = c.position.x;
    }
    float scale = textElement.ScreenScale().x;
    float visible = area->ScreenRect().Size().x;
    float margin = 4 * scale;
    // The clamp moves the scroll no further than needed. At scale 1 with 100 pixels visible, a
    // caret at 150 allows 54 to 146, so a scroll of 0 becomes 54; if the caret then returns to 30,
    // the range is 0 to 26 and the scroll drops to 26. Without focus the text goes back to its
    // start.
    float wanted = _focused ? std::clamp(_scroll, std::max(0.0f, caretX - visible + margin),
                                         std::max(0.0f, caretX - margin))
                            : 0.0f;
    if (std::abs(wanted - _scroll) < 0.5f) return;
    _scroll = wanted;
    // The scroll is in screen pixels, so it is divided by the scale before it becomes an anchored
    // position.
    textElement.SetAnchoredPosition({-_scroll / scale, textElement.AnchoredPosition().y});
}

void InputField::Update(float seconds) {
    // Runs before the focus test so that a field which has just lost focus still scrolls back.
    KeepCaretVisible();
    if (!_focused) return;
    float before = _blink;
    _blink += seconds;
    // The caret shows for the first half of each second. A redraw is asked for only when a frame
    // crosses into the other half, such as 0.45 to 0.55.
    if ((std::fmod(before, 1.0f) < 0.5f) != (std::fmod(_blink, 1.0f) < 0.5f)) Redraw();
}

void InputField::Draw(DrawContext& context) {
    if (!_display) return;
    Element& textElement = _display->GetElement();
    Rect field = GetElement().CachedScreenRect();
    const TextLayout& layout = _display->Layout();
    glm::vec2 scale = GetElement().CachedScreenScale();
    float caretX = 0, baseline = layout.lineHeight * 0.5f;
    for (const auto& c : layout.carets) {
        if (c.byte == _caret) caretX = c.position.x, baseline = c.position.y;
    }
    Rect textRect = textElement.CachedScreenRect();
    if (_allSelected && _focused && !layout.carets.empty()) {
        float width = layout.carets.back().position.x - layout.carets.front().position.x;
        Rect selection{
            {textRect.min.x + layout.carets.front().position.x, field.min.y + 6 * scale.y},
            {textRect.min.x + layout.carets.front().position.x + width, field.max.y - 6 * scale.y}};
        Color32 amber = Palette::kAccent;
        amber.a = 90;
        context.Solid(selection, amber);
    }
    if (_focused && std::fmod(_blink, 1.0f) < 0.5f) {
        // An empty field has its text element inactive, so the caret ignores the layout's
        // position: it starts at the left edge and is placed from the rectangle's height.
        float x = std::round(textRect.min.x + (_text.empty() ? 0 : caretX));
        float height = layout.pixelSize > 0 ? float(layout.pixelSize) : 24 * scale.y;
        // Screen y grows upwards, so subtracting a fifth of the height lets the caret reach below
        // the baseline.
        float y = textRect.min.y +
                  (_text.empty() ? textRect.Size().y * 0.5f - height * 0.35f : baseline - height * 0.2f);
        context.Solid({{x, y}, {x + std::max(2.0f, 2 * scale.x), y + height}}, Palette::kAccent);
    }
}

}  // namespace engine::ui
