/*
 * Fills the message label and up to three buttons of a dialog laid out beforehand, and raises
 * OnClick when the player is done. The Init overloads lead into each other through virtual calls,
 * so each derived class overrides only the widest form it can show, and the base drops the
 * captions and actions it has no button for. A button's listener lives in its Connection from Bind
 * to Unbind, so one dialog can be filled again and again; Hide drops the listeners along with the
 * window. Elements missing from the layout are skipped.
 */
#include "ui/dialogs/DialogWindows.h"

#include "engine/ui/Component.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"

namespace vm {

namespace {

/// Hands the taps on a dialog's body to its window.
class DialogBodyTaps final : public engine::ui::Cloneable<DialogBodyTaps> {
  public:
    explicit DialogBodyTaps(BaseDialogWindow* window) : _window(window) {}
    bool IsRaycastTarget() const override { return true; }
    bool HandlesPress() const override { return true; }
    void OnClick(const engine::ui::PointerEvent& event) override {
        // The call is virtual, so a window with buttons can ignore the tap while a plain one ends
        // on it.
        if (_window) _window->OnPointerClick(event);
    }

  private:
    BaseDialogWindow* _window;
};

engine::ui::Text* CaptionOf(engine::ui::Element* button) {
    return button ? button->GetComponentInChildren<engine::ui::Text>() : nullptr;
}

}  // namespace

BaseDialogWindow::BaseDialogWindow(engine::ui::Element* root) : BaseWindow(root) {
    if (!root) return;
    if (engine::ui::Element* label = root->Find("Message")) {
        _message = label->GetComponent<engine::ui::Text>();
        if (_message) _message->SetWrap(true);
    }
    root->AddComponent<DialogBodyTaps>(this);
}

void BaseDialogWindow::Init(const std::string& message) {
    if (_message) _message->SetText(message);
}

// Goes to the seven-argument form with empty outer buttons. AdvancedDialogWindow overrides that
// form and shows the middle one alone, as the null left and right actions keep those two hidden.
void BaseDialogWindow::Init(const std::string& message, const std::string& middleText, Action middle) {
    Init(message, {}, nullptr, middleText, std::move(middle), {}, nullptr);
}

void BaseDialogWindow::Init(const std::string& message, const std::string&, Action, const std::string&,
                            Action) {
    Init(message);
}

// Narrows three buttons to two by dropping the middle; the virtual call then lands in DialogWindow
// when the window is one.
void BaseDialogWindow::Init(const std::string& message, const std::string& leftText, Action left,
                            const std::string&, Action, const std::string& rightText, Action right) {
    Init(message, leftText, std::move(left), rightText, std::move(right));
}

void BaseDialogWindow::OnPointerClick(const engine::ui::PointerEvent&) {
    RaiseOnButtonClick();
}

DialogWindow::DialogWindow(engine::ui::Element* root) : BaseDialogWindow(root) {
    if (!root) return;
    _leftButton.element = root->Find("Buttons/LeftButton");
    _rightButton.element = root->Find("Buttons/RightButton");
    _leftText = CaptionOf(_leftButton.element);
    _rightText = CaptionOf(_rightButton.element);
}

void DialogWindow::Init(const std::string& message, const std::string& leftText, Action left,
                        const std::string& rightText, Action right) {
    Unbind(_leftButton);
    Unbind(_rightButton);
    BaseDialogWindow::Init(message);
    Bind(_leftButton, _leftText, leftText, std::move(left));
    Bind(_rightButton, _rightText, rightText, std::move(right));
}

void DialogWindow::OnPointerClick(const engine::ui::PointerEvent&) {
    // Only a button ends this dialog.
}

void DialogWindow::Hide() {
    Unbind(_leftButton);
    Unbind(_rightButton);
    BaseDialogWindow::Hide();
}

void DialogWindow::Bind(Button& button, engine::ui::Text* caption, const std::string& text, Action action) {
    Unbind(button);
    if (!button.element || !action) return;
    button.element->SetActive(true);
    if (caption) caption->SetText(text);
    if (auto* widget = button.element->GetComponent<engine::ui::Button>()) {
        // The action is moved into the listener and runs before OnClick, so the owner hears of the
        // end only after the answer has run. The listener holds `this`, so the connection must not
        // outlive the window.
        button.clicked = widget->Clicked.Subscribe([this, action = std::move(action)] {
            action();
            RaiseOnButtonClick();
        });
    }
}

void DialogWindow::Unbind(Button& button) {
    button.clicked.Disconnect();
    if (button.element) button.element->SetActive(false);
}

AdvancedDialogWindow::AdvancedDialogWindow(engine::ui::Element* root) : DialogWindow(root) {
    if (!root) return;
    _middleButton.element = root->Find("Buttons/MiddleButton");
    _midleText = CaptionOf(_middleButton.element);
}

void AdvancedDialogWindow::Init(const std::string& message, const std::string& leftText, Action left,
                                const std::string& middleText, Action middle, const std::string& rightText,
                                Action right) {
    // DialogWindow::Init knows only its own two buttons, so a middle one left from an earlier
    // message is taken off here first.
    Unbind(_middleButton);
    DialogWindow::Init(message, leftText, std::move(left), rightText, std::move(right));
    Bind(_middleButton, _midleText, middleText, std::move(middle));
}

void AdvancedDialogWindow::Hide() {
    Unbind(_middleButton);
    DialogWindow::Hide();
}

}  // namespace vm
