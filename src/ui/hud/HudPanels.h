#pragma once

#include "core/math/Vector3i.h"
#include "engine/scene/Component.h"
#include "gameplay/tileentities/SleepingFail.h"
#include "ui/windows/BaseWindow.h"

#include <string>

namespace engine {
class Animator;
}
namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui

namespace vm {

/// The pause menu: back to the game, settings and the way out. It only reports its buttons; the
/// HUD closes it for back-to-game, and the other two close it after reporting.
class InGameMenu final : public BaseWindow {
  public:
    explicit InGameMenu(engine::ui::Element* root);

    engine::Event<> OnBackToGameClick;
    engine::Event<> OnSettingsClick;
    engine::Event<> OnMainMenuClick;

  private:
    engine::ui::Element* _backToGameButton = nullptr;
    engine::ui::Element* _settingsButton = nullptr;
    engine::ui::Element* _toMainMenuButton = nullptr;
};

/// The death window: the cause of death, respawn and main menu. Each button reports, then closes
/// the window. It has no back button of its own, and the back key does nothing while it is open.
class DeathViewer final : public BaseWindow {
  public:
    explicit DeathViewer(engine::ui::Element* root);
    /// The cause shown.
    void Init(const std::string& reason);
    std::string Reason() const;

    engine::Event<> OnRespawn;
    engine::Event<> OnToMainMenu;

  private:
    engine::ui::Text* _deathReason = nullptr;
    engine::ui::Element* _respawnButton = nullptr;
    engine::ui::Element* _toMainMenuButton = nullptr;
};

/// The bed panel: the get-up button while the player sleeps, or for two seconds, long enough to read
/// at a few frames a second, a line saying why sleeping failed (shown without opening the panel, so it
/// counts as no open window).
class BedViewer final : public BaseWindow {
  public:
    static constexpr float kMessageSeconds = 2.0f;

    /// `timer` runs the message's half second; it must outlive the panel.
    BedViewer(engine::ui::Element* root, engine::Component& timer);
    /// Opens the panel with its get-up button.
    void ShowBed();
    /// The line for a failure; throws std::out_of_range ("fail") for None or an unknown value.
    void ShowMessage(SleepingFail fail);
    /// Opens the panel with neither the button nor a message.
    void ShowEmptyWindow();
    void Hide() override;
    /// Gets up: raises CancelSleeping for whoever holds the sleep, then closes.
    void OnCancelSleeping();

    /// The player asked to get up; the bed's keeper ends the sleep.
    engine::Event<> CancelSleeping;

  private:
    engine::Component& _timer;
    engine::ui::Element* _cancelSleepButton = nullptr;
    engine::ui::Element* _bedMessage = nullptr;
    engine::RoutineHandle _messageRoutine{};
};

/// The text entry of a newly placed sign: OK reports the text typed for the sign's cell, then
/// empties the field.
class SignWindow final : public BaseWindow {
  public:
    explicit SignWindow(engine::ui::Element* root);
    void Init(Vector3i worldPos) { _worldPos = worldPos; }
    Vector3i WorldPos() const { return _worldPos; }

    engine::Event<Vector3i, const std::string&> SignTextIsReady;

  private:
    engine::ui::InputField* _text = nullptr;
    Vector3i _worldPos;
};

/// The chat panel's window; the chat controller shows and hides it, the HUD tracks it.
class ChatWindow final : public BaseWindow {
  public:
    using BaseWindow::BaseWindow;
};

/// The bar along the top of the screen: a window of its own with no behaviour, placed by its layout.
class TopMenuView final : public BaseWindow {
  public:
    using BaseWindow::BaseWindow;
};

class BackpackViewer;

/// Holds the backpack grid shown by a layout; it does nothing itself.
class BackpackWindow {
  public:
    explicit BackpackWindow(BackpackViewer* backpackViewer = nullptr) : _backpackViewer(backpackViewer) {}
    BackpackViewer* GetBackpackViewer() const { return _backpackViewer; }

  private:
    BackpackViewer* _backpackViewer;
};

/// A line of text that plays its "Show" animation when given a text. Either part may be absent; the
/// text and the animator belong to the canvas and the stage and must outlive the alert.
class TextAlert {
  public:
    TextAlert(engine::ui::Text* alertText, engine::Animator* animator)
        : _alertText(alertText), _animator(animator) {}
    /// Puts `text` into the line and fires the animation.
    void ShowAlert(const std::string& text);

  private:
    engine::ui::Text* _alertText;
    engine::Animator* _animator;
};

}  // namespace vm
