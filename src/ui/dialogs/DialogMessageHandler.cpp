#include "ui/dialogs/DialogMessageHandler.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "online/JavaAdapterClient.h"
#include "ui/dialogs/DialogWindows.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/tweens/Tweaks.h"

namespace vm {

namespace {

/// The interface text that names the service's refusal of an action to the player; empty where the
/// player is told nothing. An action with a row of its own shows only the errors that row names; the
/// others share the last row, which names only the failures of the service itself.
UIElement ServiceErrorText(Actions action, Error error) {
    switch (action) {
        case Actions::Authorization:
            // The account taken over by another device has its own dialog. Keys the service does not
            // know are kept, and the player learns that signing in failed.
            return error == Error::InvalidParameter        ? UIElement::InvalidParameter
                   : error == Error::UnauthorizedException ? UIElement::AuthorizationUnauthorizedException
                                                           : UIElement::None;
        case Actions::CreateNewWorld:
            switch (error) {
                case Error::InternalServerError:
                    return UIElement::InternalServerErrorCreateWorld;
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                case Error::AccessDenied:
                    return UIElement::CreateNewWorldAccessDenied;
                case Error::AlreadyExist:
                    return UIElement::CreateNewWorldAlreadyExist;
                case Error::InvalidName:
                    return UIElement::InvalidWorldName;
                case Error::BlackList:
                    return UIElement::BlackListWorldName;
                case Error::ServerIsBusy:
                    return UIElement::ServerIsBusy;
                default:
                    return UIElement::None;
            }
        case Actions::LoadWorld:
            switch (error) {
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                case Error::AccessDenied:
                    return UIElement::LoadWorldAccessDenied;
                case Error::ServerFull:
                    return UIElement::LoadWorldServerFull;
                case Error::ServerIsBusy:
                    return UIElement::ServerIsBusy;
                default:
                    return UIElement::None;
            }
        case Actions::DeleteWorld:
            switch (error) {
                case Error::NoDataFound:
                    return UIElement::DeleteWorldNoDataFound;
                case Error::AccessDenied:
                    return UIElement::DeleteWorldAccessDenied;
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                default:
                    return UIElement::None;
            }
        case Actions::StartWorld:
            switch (error) {
                case Error::InternalServerError:
                    return UIElement::InternalServerError;
                case Error::ServerIsBusy:
                    return UIElement::ServerIsBusy;
                case Error::ServerFull:
                    return UIElement::LoadWorldServerFull;
                default:
                    return UIElement::None;
            }
        case Actions::ShareWorld:
            switch (error) {
                case Error::BlackList:
                    return UIElement::BlackListWorldName;
                case Error::AlreadyExist:
                    return UIElement::ShareWorldAlreadyExist;
                case Error::AccessDenied:
                    return UIElement::SharedWorldAccessDenied;
                default:
                    return UIElement::None;
            }
        case Actions::VerifySharedWorld:
            switch (error) {
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                case Error::AccessDenied:
                    return UIElement::VerifySharedWorldAccessDenied;
                case Error::NoDataFound:
                    return UIElement::VerifySharedWorldNoDataFound;
                case Error::AlreadyExist:
                    return UIElement::VerifySharedWorldAlredyExist;
                case Error::InvalidName:
                    return UIElement::InvalidWorldName;
                default:
                    return UIElement::None;
            }
        case Actions::ChangePermission:
            switch (error) {
                case Error::NoDataFound:
                    return UIElement::ChangePermissionNoDataFound;
                case Error::AccessDenied:
                    return UIElement::ChangePermissionAccessDenied;
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                default:
                    return UIElement::None;
            }
        case Actions::AddPermission:
            switch (error) {
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                case Error::AccessDenied:
                    return UIElement::AddPermissionAccessDenied;
                case Error::NoDataFound:
                    return UIElement::AddPermissionNoDataFound;
                case Error::AlreadyExist:
                    return UIElement::AddPermissionAlredyExist;
                default:
                    return UIElement::None;
            }
        case Actions::RemovePermission:
            switch (error) {
                case Error::NoDataFound:
                    return UIElement::RemovePermissionNoDataFound;
                case Error::AccessDenied:
                    return UIElement::RemovePermissionAccessDenied;
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                default:
                    return UIElement::None;
            }
        case Actions::SearchPlayer:
            switch (error) {
                case Error::NoDataFound:
                    return UIElement::FindPlayerById;
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                default:
                    return UIElement::None;
            }
        case Actions::BuyProduct:
            switch (error) {
                case Error::AlreadyExist:
                    return UIElement::BuyProductAlredyExist;
                case Error::NoDataFound:
                    return UIElement::BuyProductNoDataFound;
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                default:
                    return UIElement::None;  // too few coins: the coins service offers the coin shop
            }
        case Actions::Rename:
            return error == Error::InvalidParameter ? UIElement::InvalidParameter : UIElement::None;
        case Actions::RequestPermission:
            switch (error) {
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                case Error::AccessDenied:
                    return UIElement::RequestPermissionAccessDenied;
                case Error::NoDataFound:
                    return UIElement::RequestPermissionNoDataFound;
                case Error::AlreadyExist:
                    return UIElement::RequestPermissionAlredyExist;
                case Error::BlackList:
                    return UIElement::RequestPermissionBlackList;
                default:
                    return UIElement::None;
            }
        case Actions::FindWorldsByName:
            switch (error) {
                case Error::NoDataFound:
                    return UIElement::FindWorldByNameNoDataFound;
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                default:
                    return UIElement::None;
            }
        case Actions::FindWorldById:
            switch (error) {
                case Error::NoDataFound:
                    return UIElement::FindWorldByIdNoDataFound;
                case Error::InvalidParameter:
                    return UIElement::InvalidParameter;
                default:
                    return UIElement::None;
            }
        case Actions::AuthorizationUpdate:
            return UIElement::None;  // a refused account link is not shown
        case Actions::AddFriend:
            switch (error) {
                case Error::AlreadySent:
                    return UIElement::RequestPermissionAlredyExist;
                case Error::BlackList:
                    return UIElement::FriendInBlackList;
                case Error::AlreadyExist:
                    return UIElement::AlreadyInFriendList;
                default:
                    return UIElement::None;
            }
        default:
            switch (error) {
                case Error::UnauthorizedException:
                    return UIElement::UnauthorizedException;
                case Error::InternalServerError:
                    return UIElement::InternalServerError;
                case Error::ServerUnavailable:
                    return UIElement::ServerUnavailable;
                default:
                    return UIElement::None;
            }
    }
}

std::string Text(UIElement uiElement) {
    return LocalizationController::Instance().GetDescription(uiElement);
}

}  // namespace

DialogMessageHandler::DialogMessageHandler(engine::ui::Canvas& canvas) {
    _root = LoadMenuLayout(canvas, "dialog.json");
    if (!_root) return;
    _root->SetActive(false);
    _panelButton = _root->Find("PanelButton");
    // The backdrop fades in as a dialog comes up over the screen. A tween stops one frame short of
    // its end value, so the backdrop takes its own shade at the end.
    if (auto* backdrop = _panelButton ? _panelButton->GetComponent<engine::ui::Image>() : nullptr) {
        const engine::Color32 shade = backdrop->GetColor();
        _fade = &_panelButton->AddComponent<AlphaTweak>(backdrop, 0.0f, shade.a / 255.0f, 0.2f);
        _faded = _fade->TweakCompleted.Subscribe([backdrop, shade] { backdrop->SetColor(shade); });
    }
    // The message panel grows into place as the backdrop fades in; the two start together.
    if (engine::ui::Element* panel = _root->Find("AdvancedDialogWindow")) {
        _pop = &panel->AddComponent<ScaleTweak>(panel, glm::vec3(0.9f, 0.9f, 1), glm::vec3(1), 0.2f);
        _popped = _pop->TweakCompleted.Subscribe([panel] { panel->SetScale({1, 1}); });
    }
    std::vector<BaseTweak*> group;
    if (_fade) group.push_back(_fade);
    if (_pop) group.push_back(_pop);
    _comingUp = &_root->AddComponent<TweakController>(std::move(group));
    _advancedDialogWindow = std::make_unique<AdvancedDialogWindow>(_root->Find("AdvancedDialogWindow"));
    _advancedDialogWindow->Hide();
    // A button has run its action by now; an action that opened a new dialog keeps it open, since the
    // old message is closed before the action runs (see Show).
    _clicked = _advancedDialogWindow->OnClick.Subscribe([this](BaseDialogWindow&) {
        if (!_reopened) Close();
        _reopened = false;
    });
}

DialogMessageHandler::~DialogMessageHandler() {
    _serviceErrors.Disconnect();
    _clicked.Disconnect();
    _faded.Disconnect();
    _popped.Disconnect();
    _advancedDialogWindow.reset();
    if (_root) _root->Destroy();
}

void DialogMessageHandler::Show(UIElement uiElement) {
    Show(Text(uiElement));
}

void DialogMessageHandler::ShowElement(std::string_view key) {
    Show(LocalizationController::Instance().GetDescription(key));
}

void DialogMessageHandler::Show(const std::string& message) {
    Show(message, Text(UIElement::Close), [] {});
}

void DialogMessageHandler::Show(const std::string& message, const std::string& middleText, Action middle) {
    Show(message, {}, nullptr, middleText, std::move(middle), {}, nullptr);
}

void DialogMessageHandler::Show(const std::string& message, const std::string& leftText, Action left,
                                const std::string& rightText, Action right) {
    Show(message, leftText, std::move(left), {}, nullptr, rightText, std::move(right));
}

void DialogMessageHandler::BringToFront() {
    if (_root && _root->ActiveSelf()) _root->SetAsLastSibling();
}

void DialogMessageHandler::Show(const std::string& message, const std::string& leftText, Action left,
                                const std::string& middleText, Action middle, const std::string& rightText,
                                Action right) {
    if (!_advancedDialogWindow) return;
    if (_dispatching) _reopened = true;
    _backAction = nullptr;
    StateChangedEvent.Raise(true);
    // Each action runs with the dialog already closed for it, so a button whose action opens a new
    // dialog shows that one rather than having it closed at once.
    auto wrap = [this](Action action) -> Action {
        if (!action) return nullptr;
        return [this, action = std::move(action)] {
            _dispatching = true;
            action();
            _dispatching = false;
        };
    };
    _advancedDialogWindow->Init(message, leftText, wrap(std::move(left)), middleText, wrap(std::move(middle)),
                                rightText, wrap(std::move(right)));
    const bool comingUp = !_root->ActiveSelf();
    _root->SetActive(true);
    _root->SetAsLastSibling();
    _advancedDialogWindow->Show();
    if (comingUp && _comingUp) _comingUp->Tweak(false);
    if (_panelButton) _panelButton->SetActive(true);
}

void DialogMessageHandler::Close() {
    if (!_advancedDialogWindow) return;
    if (_panelButton) _panelButton->SetActive(false);
    _advancedDialogWindow->Hide();
    if (_root) _root->SetActive(false);
    StateChangedEvent.Raise(false);
}

void DialogMessageHandler::Back() {
    Action back = std::move(_backAction);
    _backAction = nullptr;
    if (back) {
        _dispatching = true;
        back();
        _dispatching = false;
        if (_reopened) {
            _reopened = false;
            return;
        }
    }
    Close();
}

bool DialogMessageHandler::IsOpen() const {
    return _advancedDialogWindow && _advancedDialogWindow->IsOpen();
}

void DialogMessageHandler::ListenTo(JavaAdapterClient& client, ServiceErrorActions actions) {
    _errorActions = std::move(actions);
    _client = &client;
    _serviceErrors = client.OnError.Subscribe([this](const BaseData& answer) { OnErrorReceived(answer); });
}

void DialogMessageHandler::OnErrorReceived(const BaseData& answer) {
    if (!answer.Error || *answer.Error == Error::None) return;
    const Error error = *answer.Error;
    if (error == Error::OldVersion) {
        Show(
            Text(UIElement::OldVersion), Text(UIElement::Update),
            [this] {
                if (_errorActions.openStorePage) _errorActions.openStorePage();
            },
            Text(UIElement::Close), [] {});
        return;
    }
    if (answer.Action == Actions::Authorization && error == Error::OnlineFromAnotherDevice) {
        // Closing this one ends the game: it cannot go on while the account plays elsewhere.
        Show(
            Text(UIElement::OnlineFromAnotherDevice), Text(UIElement::Reconnect),
            [this] {
                if (_errorActions.signInAgain) _errorActions.signInAgain();
            },
            Text(UIElement::Close),
            [this] {
                if (_errorActions.quit) _errorActions.quit();
            });
        return;
    }
    // A join sent right after asking to be let in is refused until the owner answers; the request's
    // own answer (sent, or why not) stays in front of the player rather than the refusal over it.
    if (answer.Action == Actions::LoadWorld && error == Error::AccessDenied && _client &&
        _client->JoinAwaitsAccess())
        return;
    if (const UIElement text = ServiceErrorText(answer.Action, error); text != UIElement::None) Show(text);
}

}  // namespace vm
