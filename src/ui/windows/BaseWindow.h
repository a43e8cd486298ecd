#pragma once

#include "engine/base/Event.h"

#include <functional>
#include <vector>

namespace engine::ui {
class Element;
}

namespace vm {

/// The base of every window and panel: it opens and closes its interface element and tells its
/// owner. A window never closes itself when its back button is pressed; it raises BackClicked and
/// its owner decides what to close. The very first assignment of the open state always raises its
/// events, even when the state does not change. The element belongs to the canvas and must outlive
/// the window (the owner destroys both together). Main thread only.
class BaseWindow {
  public:
    /// `backButton`, when given, is an element with a Button whose click raises BackClicked.
    explicit BaseWindow(engine::ui::Element* root, engine::ui::Element* backButton = nullptr);
    virtual ~BaseWindow() = default;
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    bool IsOpen() const { return _isOpen; }
    /// Activates the element, then opens.
    virtual void Show();
    /// Deactivates the element, then closes.
    virtual void Hide();
    /// Hide when open, else Show (the overrides run).
    void Trigger();
    /// Show when asked to open a closed window, Hide when asked to close an open one; nothing else.
    void SetState(bool open);
    /// The device back key routed to this window: raises BackClicked.
    void RaiseSystemBackButtonClicked();

    engine::ui::Element* Root() const { return _root; }

    engine::Event<> OnClose;
    engine::Event<> OnOpen;
    engine::Event<BaseWindow&> BackClicked;
    /// After every change of the open state, after OnOpen or OnClose.
    engine::Event<BaseWindow&> StateTriggered;

  protected:
    /// Windows that open and close without the base Show and Hide assign the state here.
    void SetIsOpen(bool value);
    /// Connects a button under the window to an action for the window's life.
    void Wire(engine::ui::Element* button, std::function<void()> action);

  private:
    engine::ui::Element* _root;
    engine::ui::Element* _backButton;  // optional; its click raises BackClicked
    bool _isOpen = false;
    bool _firstRun = true;
    std::vector<engine::Connection> _buttons;
};

}  // namespace vm
