/*
 * Gives the HUD's windows their behaviour: each constructor finds its elements by name under the
 * root and wires the buttons to events that the owner subscribes to. The windows decide nothing
 * about the game themselves; they report a press and, in most cases, hide. Elements that are
 * looked up for their text may be missing, and the code that uses them checks for null.
 */
#include "ui/hud/HudPanels.h"

#include "core/helpers/Conversions.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <stdexcept>

namespace vm {

// ---- InGameMenu ----

InGameMenu::InGameMenu(engine::ui::Element* root)
    : BaseWindow(root, nullptr),
      _backToGameButton(FindElement(root, "BackToGameButton")),
      _settingsButton(FindElement(root, "SettingsButton")),
      _toMainMenuButton(FindElement(root, "ToMainMenuButton")) {
    // Only raises the event; unlike the other two buttons, it leaves hiding the menu to the
    // subscriber.
    Wire(_backToGameButton, [this] { OnBackToGameClick.Raise(); });
    Wire(_settingsButton, [this] {
        // Raised before hiding, so subscribers run while the menu is still open.
        OnSettingsClick.Raise();
        Hide();
    });
    Wire(_toMainMenuButton, [this] {
        OnMainMenuClick.Raise();
        Hide();
    });
}

// ---- DeathViewer ----

DeathViewer::DeathViewer(engine::ui::Element* root)
    : BaseWindow(root, nullptr),
      _respawnButton(FindElement(root, "RespawnButton")),
      _toMainMenuButton(FindElement(root, "DeathToMainMenuButton")) {
    if (engine::ui::Element* reason = FindElement(root, "DeathReason"))
        _deathReason = reason->GetComponent<engine::ui::Text>();
    // The cause may name a player, whose chosen name is shown as typed.
    if (_deathReason) _deathReason->SetRichText(false);
    Wire(_respawnButton, [this] {
        OnRespawn.Raise();
        Hide();
    });
    Wire(_toMainMenuButton, [this] {
        OnToMainMenu.Raise();
        Hide();
    });
}

void DeathViewer::Init(const std::string& reason) {
    if (_deathReason) _deathReason->SetText(reason);
}

std::string DeathViewer::Reason() const {
    // Empty when the layout has no reason label.
    return _deathReason ? _deathReason->GetText() : std::string();
}

// ---- BedViewer ----

BedViewer::BedViewer(engine::ui::Element* root, engine::Component& timer)
    : BaseWindow(root, nullptr), _timer(timer) {
    _cancelSleepButton = FindElement(root, "CancelSleepButton");
    _bedMessage = FindElement(root, "BedMessage");
    Wire(_cancelSleepButton, [this] { OnCancelSleeping(); });
}

void BedViewer::ShowBed() {
    // Hide switches the button off each time, so it has to be switched on again for every sleep.
    if (_cancelSleepButton) _cancelSleepButton->SetActive(true);
    Show();
}

void BedViewer::ShowMessage(SleepingFail fail) {
    const char* key = nullptr;
    switch (fail) {
        case SleepingFail::Time:
            key = "CantSleepTime";
            break;
        case SleepingFail::Enemies:
            key = "CantSleepEnemies";
            break;
        case SleepingFail::Position:
            key = "CantSleepPosition";
            break;
        case SleepingFail::Fire:
            key = "CantSleepFire";
            break;
        case SleepingFail::Busy:
            key = "CantSleepBusy";
            break;
        default:
            // Thrown before anything is touched, so an unknown reason leaves the window and any
            // running timer as they were.
            throw std::out_of_range("fail");
    }
    if (_bedMessage) {
        if (auto* text = _bedMessage->GetComponentInChildren<engine::ui::Text>())
            text->SetText(LocalizationController::Instance().GetDescription(key));
        _bedMessage->SetActive(true);
    }
    // Shown, not opened: the message is no open window.
    if (Root()) Root()->SetActive(true);
    // Restarts the countdown. Otherwise a second message shown one second after the first would be
    // hidden by the first one's timer, one second early.
    if (_messageRoutine) _timer.StopRoutine(_messageRoutine);
    _messageRoutine = Utils::DeferredCall(_timer, kMessageSeconds, [this] { Hide(); });
}

void BedViewer::ShowEmptyWindow() {
    // Shows the window alone: the button and message stay as the last Hide left them, switched
    // off.
    Show();
}

void BedViewer::Hide() {
    // The parts are switched off along with the window, because each Show variant turns on only
    // what it needs.
    if (_cancelSleepButton) _cancelSleepButton->SetActive(false);
    if (_bedMessage) _bedMessage->SetActive(false);
    BaseWindow::Hide();
}

void BedViewer::OnCancelSleeping() {
    // Subscribers hear of the cancel before the window closes.
    CancelSleeping.Raise();
    Hide();
}

// ---- SignWindow ----

SignWindow::SignWindow(engine::ui::Element* root) : BaseWindow(root, nullptr) {
    if (engine::ui::Element* field = FindElement(root, "SignText"))
        _text = field->GetComponent<engine::ui::InputField>();
    Wire(FindElement(root, "OkButton"), [this] {
        // Copied out before the event, so the text handed over does not depend on what handlers do
        // to the field. Without a field the sign gets an empty text.
        const std::string text = _text ? _text->GetText() : std::string();
        SignTextIsReady.Raise(_worldPos, text);
        // Cleared so that the next sign does not open with this one's text, and without notifying,
        // since this is no edit by the player.
        if (_text) _text->SetTextWithoutNotify("");
    });
}

// ---- TextAlert ----

void TextAlert::ShowAlert(const std::string& text) {
    // The text is set before the trigger, so the animation never starts on the previous alert's
    // words.
    if (_alertText) _alertText->SetText(text);
    if (_animator) _animator->SetTrigger("Show");
}

}  // namespace vm
