#pragma once

#include "engine/base/Event.h"
#include "ui/localization/UIElement.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Canvas;
class Element;
}  // namespace engine::ui

namespace vm {

class AdvancedDialogWindow;
class AlphaTweak;
class JavaAdapterClient;
struct BaseData;
class ScaleTweak;
class TweakController;

/// The one message dialog of the game, shared by the menu and the world: a message with up to three
/// buttons over a backdrop that swallows taps. Lives for the process on the canvas, so it stands
/// across scene changes; reached through the service registry. Main thread only.
class DialogMessageHandler {
  public:
    using Action = std::function<void()>;

    explicit DialogMessageHandler(engine::ui::Canvas& canvas);
    ~DialogMessageHandler();
    DialogMessageHandler(const DialogMessageHandler&) = delete;
    DialogMessageHandler& operator=(const DialogMessageHandler&) = delete;

    /// The interface text `uiElement`, with one Close button.
    void Show(UIElement uiElement);
    /// The same by the text's name ("NotConnectedMessage").
    void ShowElement(std::string_view key);
    /// The message with one Close button in the middle.
    void Show(const std::string& message);
    void Show(const std::string& message, const std::string& middleText, Action middle);
    void Show(const std::string& message, const std::string& leftText, Action left,
              const std::string& rightText, Action right);
    void Show(const std::string& message, const std::string& leftText, Action left,
              const std::string& middleText, Action middle, const std::string& rightText, Action right);
    void Close();
    /// Puts an open dialog back over what was laid out after it (a scene built under it).
    void BringToFront();
    /// The device back key on the dialog: runs the action given for it (a question's "back" answer)
    /// and closes. Without one it only closes.
    void Back();
    /// What the back key answers for the dialog now shown; a new Show forgets it.
    void SetBackAction(Action action) { _backAction = std::move(action); }
    bool IsOpen() const;

    /// What the buttons of the service's own error dialogs do beyond closing: sign in again after
    /// the account was taken over by another device, end the game when the player refuses that, open
    /// the game's store page when the service wants a newer version.
    struct ServiceErrorActions {
        Action signInAgain;
        Action quit;
        Action openStorePage;
    };
    /// Tells the player about the error answers of the online service: each refusal the player can act
    /// on gets its own text; the rest leave no dialog (they are logged by the client's error handler).
    void ListenTo(JavaAdapterClient& client, ServiceErrorActions actions);
    void OnErrorReceived(const BaseData& answer);

    /// True when a dialog is shown, false when it is closed.
    engine::Event<bool> StateChangedEvent;

  private:
    engine::ui::Element* _root = nullptr;
    engine::ui::Element* _panelButton = nullptr;
    AlphaTweak* _fade = nullptr;  // on the backdrop, which owns it
    engine::Connection _faded;
    ScaleTweak* _pop = nullptr;  // on the message panel, which owns it
    engine::Connection _popped;
    TweakController* _comingUp = nullptr;  // both of them, on the dialog's root

    std::unique_ptr<AdvancedDialogWindow> _advancedDialogWindow;
    engine::Connection _clicked;
    Action _backAction;
    bool _dispatching = false;  // a button's action is running
    bool _reopened = false;     // and it showed a new dialog

    ServiceErrorActions _errorActions;
    const JavaAdapterClient* _client = nullptr;  // the one listened to
    engine::Connection _serviceErrors;
};

}  // namespace vm
