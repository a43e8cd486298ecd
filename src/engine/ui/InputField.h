#pragma once

#include "engine/ui/Widgets.h"

#include <string>

namespace engine::ui {

class Text;

enum class ContentType {
    Standard,
    IntegerNumber,
    Alphanumeric,  // letters and digits of any script
};

/// A one-line UTF-8 text field: typing, a caret, backspace and delete by whole characters, the
/// clipboard, a limit in characters and a content filter. ValueChanged follows each change; EndEdit
/// comes when focus leaves (Enter, Escape, a press elsewhere). The text scrolls sideways to keep the
/// caret in view; the placeholder shows while it is empty.
class InputField : public Cloneable<InputField, Selectable> {
  public:
    const std::string& GetText() const { return _text; }
    /// Sets the text from code (filtered and cut to the limit); raises ValueChanged if it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    void SetCharacterLimit(int limit) { _limit = limit; }  // 0: none
    void SetContentType(ContentType type) { _type = type; }
    void SetParts(Text* text, Text* placeholder);
    bool IsFocused() const { return _focused; }
    /// Gives or takes the canvas's focus.
    void Focus(bool on);

    bool TakesFocus() const override { return _interactable; }
    bool ClipsChildren() const override { return true; }
    void OnFocus(bool focused) override;
    void OnTextInput(std::string_view utf8) override;
    void OnEditKey(EditKey key) override;
    void OnPointerDown(const PointerEvent& e) override;
    void Update(float seconds) override;
    void Draw(DrawContext& context) override;
    void Remap(const std::unordered_map<const Element*, Element*>& copies) override;
    void OnAttach() override { Show(); }

    Signal<const std::string&> ValueChanged;
    Signal<const std::string&> EndEdit;
    Signal<bool> FocusChanged;

  private:
    std::string Filter(std::string_view text, std::size_t room) const;
    void Insert(std::string_view utf8);
    void Changed();
    void Show();
    void KeepCaretVisible();
    int CodePoints() const;

    std::string _text;
    std::size_t _caret = 0;  // byte offset
    bool _allSelected = false;
    int _limit = 0;
    ContentType _type = ContentType::Standard;
    Text* _display = nullptr;
    Text* _placeholder = nullptr;
    bool _focused = false;
    float _blink = 0;
    float _scroll = 0;  // screen pixels the text is moved left
};

}  // namespace engine::ui
