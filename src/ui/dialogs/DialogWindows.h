#pragma once

#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"

#include <functional>
#include <string>

namespace engine::ui {
class Element;
class Text;
struct PointerEvent;
}  // namespace engine::ui

namespace vm {

/// A window that shows a message and tells its owner when it is done with (OnClick). The Init
/// overloads give it the message and up to three buttons, each a caption and an action; a window
/// without buttons of its own is done with at a tap on its body. Main thread only.
class BaseDialogWindow : public BaseWindow {
  public:
    using Action = std::function<void()>;

    /// The message label is the element "Message" under `root`.
    explicit BaseDialogWindow(engine::ui::Element* root);

    virtual void Init(const std::string& message);
    virtual void Init(const std::string& message, const std::string& middleText, Action middle);
    virtual void Init(const std::string& message, const std::string& leftText, Action left,
                      const std::string& rightText, Action right);
    virtual void Init(const std::string& message, const std::string& leftText, Action left,
                      const std::string& middleText, Action middle, const std::string& rightText,
                      Action right);
    /// A tap on the window's body.
    virtual void OnPointerClick(const engine::ui::PointerEvent& event);

    void RaiseOnButtonClick() { OnClick.Raise(*this); }
    engine::Event<BaseDialogWindow&> OnClick;

  protected:
    engine::ui::Text* _message = nullptr;
};

/// A dialog with a left and a right button. Each button runs its action, then raises OnClick; a
/// button without an action is hidden, also when it has a caption. Taps on the body do nothing.
class DialogWindow : public BaseDialogWindow {
  public:
    /// The buttons are "Buttons/LeftButton" and "Buttons/RightButton" under `root`.
    explicit DialogWindow(engine::ui::Element* root);

    using BaseDialogWindow::Init;
    void Init(const std::string& message, const std::string& leftText, Action left,
              const std::string& rightText, Action right) override;
    void OnPointerClick(const engine::ui::PointerEvent& event) override;
    void Hide() override;

  protected:
    struct Button {
        engine::ui::Element* element = nullptr;
        engine::Connection clicked;
    };
    /// Removes the button's listener and hides it; then shows it with its caption and action when
    /// one is given.
    void Bind(Button& button, engine::ui::Text* caption, const std::string& text, Action action);
    static void Unbind(Button& button);

    Button _leftButton, _rightButton;
    engine::ui::Text* _leftText = nullptr;
    engine::ui::Text* _rightText = nullptr;
};

/// The dialog with a middle button as well, the one the game shows.
class AdvancedDialogWindow final : public DialogWindow {
  public:
    /// The middle button is "Buttons/MiddleButton" under `root`.
    explicit AdvancedDialogWindow(engine::ui::Element* root);

    using DialogWindow::Init;
    void Init(const std::string& message, const std::string& leftText, Action left,
              const std::string& middleText, Action middle, const std::string& rightText,
              Action right) override;
    void Hide() override;

  private:
    Button _middleButton;
    engine::ui::Text* _midleText = nullptr;
};

}  // namespace vm
