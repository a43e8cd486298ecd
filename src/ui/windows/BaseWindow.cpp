/*
 * Show and Hide switch the root element first and then go through SetIsOpen, the one place that
 * writes the open state and raises the events. Trigger and SetState call the virtual Show and
 * Hide, so a derived window's overrides run.
 */
#include "ui/windows/BaseWindow.h"

#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"

namespace vm {

BaseWindow::BaseWindow(engine::ui::Element* root, engine::ui::Element* backButton)
    : _root(root), _backButton(backButton) {
    Wire(_backButton, [this] { BackClicked.Raise(*this); });
}

void BaseWindow::Wire(engine::ui::Element* button, std::function<void()> action) {
    auto* widget = button ? button->GetComponent<engine::ui::Button>() : nullptr;
    if (!widget) return;
    _buttons.push_back(widget->Clicked.Subscribe(std::move(action)));
}

void BaseWindow::Show() {
    if (_root) _root->SetActive(true);
    SetIsOpen(true);
}

void BaseWindow::Hide() {
    if (_root) _root->SetActive(false);
    SetIsOpen(false);
}

void BaseWindow::Trigger() {
    if (_isOpen) {
        Hide();
    } else {
        Show();
    }
}

void BaseWindow::SetState(bool open) {
    if (open && !_isOpen) {
        Show();
    } else if (!open && _isOpen) {
        Hide();
    }
}

void BaseWindow::RaiseSystemBackButtonClicked() {
    BackClicked.Raise(*this);
}

void BaseWindow::SetIsOpen(bool value) {
    // While _firstRun is set an unchanged value still passes, so a Hide on a window that was never
    // shown raises OnClose and StateTriggered.
    if (value == _isOpen && !_firstRun) return;
    _firstRun = false;
    _isOpen = value;
    if (!value) OnClose.Raise();
    // A handler of OnClose may have opened the window again.
    if (_isOpen) OnOpen.Raise();
    StateTriggered.Raise(*this);
}

}  // namespace vm
