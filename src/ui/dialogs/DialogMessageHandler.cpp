#include "ui/dialogs/DialogMessageHandler.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "online/JavaAdapterClient.h"
#include "ui/dialogs/DialogWindows.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/tweens/Tweaks.h"

#include <algorithm>
#include <iterator>

namespace vm {

namespace {

/// The texts that name the service's refusal of an action to the player, one row an action and error.
/// An action with rows of its own shows only the errors its rows name: signing in keeps a key the
/// service does not know and tells the player only that it failed (an account taken over by another
/// device has its own dialog); too few coins for a product shows nothing, as the coins service offers
/// the coin shop.
struct ServiceErrorRow {
    Actions action;
    Error error;
    UIElement text;
};
constexpr ServiceErrorRow kServiceErrorRows[] = {
    {Actions::Authorization, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::Authorization, Error::UnauthorizedException, UIElement::AuthorizationUnauthorizedException},
    {Actions::CreateNewWorld, Error::InternalServerError, UIElement::InternalServerErrorCreateWorld},
    {Actions::CreateNewWorld, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::CreateNewWorld, Error::AccessDenied, UIElement::CreateNewWorldAccessDenied},
    {Actions::CreateNewWorld, Error::AlreadyExist, UIElement::CreateNewWorldAlreadyExist},
    {Actions::CreateNewWorld, Error::InvalidName, UIElement::InvalidWorldName},
    {Actions::CreateNewWorld, Error::BlackList, UIElement::BlackListWorldName},
    {Actions::CreateNewWorld, Error::ServerIsBusy, UIElement::ServerIsBusy},
    {Actions::LoadWorld, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::LoadWorld, Error::AccessDenied, UIElement::LoadWorldAccessDenied},
    {Actions::LoadWorld, Error::ServerFull, UIElement::LoadWorldServerFull},
    {Actions::LoadWorld, Error::ServerIsBusy, UIElement::ServerIsBusy},
    {Actions::DeleteWorld, Error::NoDataFound, UIElement::DeleteWorldNoDataFound},
    {Actions::DeleteWorld, Error::AccessDenied, UIElement::DeleteWorldAccessDenied},
    {Actions::DeleteWorld, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::StartWorld, Error::InternalServerError, UIElement::InternalServerError},
    {Actions::StartWorld, Error::ServerIsBusy, UIElement::ServerIsBusy},
    {Actions::StartWorld, Error::ServerFull, UIElement::LoadWorldServerFull},
    {Actions::ShareWorld, Error::BlackList, UIElement::BlackListWorldName},
    {Actions::ShareWorld, Error::AlreadyExist, UIElement::ShareWorldAlreadyExist},
    {Actions::ShareWorld, Error::AccessDenied, UIElement::SharedWorldAccessDenied},
    {Actions::VerifySharedWorld, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::VerifySharedWorld, Error::AccessDenied, UIElement::VerifySharedWorldAccessDenied},
    {Actions::VerifySharedWorld, Error::NoDataFound, UIElement::VerifySharedWorldNoDataFound},
    {Actions::VerifySharedWorld, Error::AlreadyExist, UIElement::VerifySharedWorldAlredyExist},
    {Actions::VerifySharedWorld, Error::InvalidName, UIElement::InvalidWorldName},
    {Actions::ChangePermission, Error::NoDataFound, UIElement::ChangePermissionNoDataFound},
    {Actions::ChangePermission, Error::AccessDenied, UIElement::ChangePermissionAccessDenied},
    {Actions::ChangePermission, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::AddPermission, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::AddPermission, Error::AccessDenied, UIElement::AddPermissionAccessDenied},
    {Actions::AddPermission, Error::NoDataFound, UIElement::AddPermissionNoDataFound},
    {Actions::AddPermission, Error::AlreadyExist, UIElement::AddPermissionAlredyExist},
    {Actions::RemovePermission, Error::NoDataFound, UIElement::RemovePermissionNoDataFound},
    {Actions::RemovePermission, Error::AccessDenied, UIElement::RemovePermissionAccessDenied},
    {Actions::RemovePermission, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::SearchPlayer, Error::NoDataFound, UIElement::FindPlayerById},
    {Actions::SearchPlayer, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::BuyProduct, Error::AlreadyExist, UIElement::BuyProductAlredyExist},
    {Actions::BuyProduct, Error::NoDataFound, UIElement::BuyProductNoDataFound},
    {Actions::BuyProduct, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::Rename, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::RequestPermission, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::RequestPermission, Error::AccessDenied, UIElement::RequestPermissionAccessDenied},
    {Actions::RequestPermission, Error::NoDataFound, UIElement::RequestPermissionNoDataFound},
    {Actions::RequestPermission, Error::AlreadyExist, UIElement::RequestPermissionAlredyExist},
    {Actions::RequestPermission, Error::BlackList, UIElement::RequestPermissionBlackList},
    {Actions::FindWorldsByName, Error::NoDataFound, UIElement::FindWorldByNameNoDataFound},
    {Actions::FindWorldsByName, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::FindWorldById, Error::NoDataFound, UIElement::FindWorldByIdNoDataFound},
    {Actions::FindWorldById, Error::InvalidParameter, UIElement::InvalidParameter},
    {Actions::AddFriend, Error::AlreadySent, UIElement::RequestPermissionAlredyExist},
    {Actions::AddFriend, Error::BlackList, UIElement::FriendInBlackList},
    {Actions::AddFriend, Error::AlreadyExist, UIElement::AlreadyInFriendList},
};

/// Actions of their own that show no refusal at all: a refused account link is not shown.
constexpr Actions kActionsShowingNoError[] = {Actions::AuthorizationUpdate};

/// Every other action names only the failures of the service itself.
struct ServiceFailureRow {
    Error error;
    UIElement text;
};
constexpr ServiceFailureRow kServiceFailureRows[] = {
    {Error::UnauthorizedException, UIElement::UnauthorizedException},
    {Error::InternalServerError, UIElement::InternalServerError},
    {Error::ServerUnavailable, UIElement::ServerUnavailable},
};

/// The interface text for the service's refusal of an action; empty where the player is told nothing.
UIElement ServiceErrorText(Actions action, Error error) {
    bool ownRows = std::find(std::begin(kActionsShowingNoError), std::end(kActionsShowingNoError), action) !=
                   std::end(kActionsShowingNoError);
    for (const ServiceErrorRow& row : kServiceErrorRows) {
        if (row.action != action) continue;
        if (row.error == error) return row.text;
        ownRows = true;
    }
    if (ownRows) return UIElement::None;
    for (const ServiceFailureRow& row : kServiceFailureRows)
        if (row.error == error) return row.text;
    return UIElement::None;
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
