/*
 * Turns notifications from the online service into banners in a list, and keeps a button with a
 * counter and a pulsing picture in step with that list. A notification enters through the client's
 * event, or from the client's kept ones at construction; a switch on its action builds the text
 * and picks a plain banner or one with answer buttons. A repeat of a listed notification moves its
 * banner to the end. A click on a banner leads to its removal, which raises an event that
 * refreshes the counter. Pulsing starts with a notification and stops when the window closes.
 * Banners and their notifications sit in two vectors that must keep the same order and length.
 */
#include "ui/menu/NotificationManager.h"

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/ui/Component.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "meta/ads/AdvertisingController.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "persistence/world/GameData.h"
#include "players/IPlayer.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogWindows.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuParts.h"
#include "ui/worlds/MultiplayerWorldWindow.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace vm {

namespace {
std::string Text(std::string_view key) {
    return LocalizationController::Instance().GetDescription(key);
}

/// Fills "{0}", "{1}"... in order, by plain substitution.
std::string Fill(std::string text, std::initializer_list<std::string> values) {
    // With "{0}({1})" and the values "Ann" and "k7", the first pass gives "Ann({1})" and the
    // second "Ann(k7)". A mark may occur several times or not at all; a value without a mark is
    // dropped, and a mark without a value stays in the text.
    int index = 0;
    for (const std::string& value : values) {
        const std::string mark = "{" + std::to_string(index++) + "}";
        // The search goes on behind the inserted value, so a value that contains its own mark,
        // such as "{0}" for mark 0, cannot keep the loop running for ever.
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

// Joins name and key into one value, so texts that use it count the player as a single mark:
// "Ann(k7)" fills "{0}", and a world name after it is "{1}". The access texts pass name and key as
// two values instead.
std::string PlayerTag(const NotificationData& n) {
    return Fill("{0}({1})", {n.PlayerName, n.PlayerPublicKey});
}

// Decides what counts as a repeat. All six fields must match, so a grant of Read and a later grant
// of Write for the same player and world get separate banners.
bool Same(const NotificationData& a, const NotificationData& b) {
    return a.NotificationAction == b.NotificationAction && a.PlayerPublicKey == b.PlayerPublicKey &&
           a.PlayerName == b.PlayerName && a.WorldId == b.WorldId && a.WorldName == b.WorldName &&
           a.AccessMode == b.AccessMode;
}

// Empty when there is no identity; GetAccessNotificationText then treats no notification as being
// about this player.
std::string OwnKey() {
    JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData();
    return identity ? identity->PlayerPublicKey() : std::string();
}
}  // namespace

/// A banner is a dialog window of its own: a plain one goes at a tap on it, one with buttons only
/// through a button, after the button's action ran.
struct NotificationWindow::Banner {
    // A clone inside the grid. It is removed with Destroy, apart from this struct's own lifetime.
    engine::ui::Element* element = nullptr;
    std::unique_ptr<BaseDialogWindow> window;
    // Declared after the window, so these connections are destroyed before the window whose event
    // one of them is tied to.
    std::vector<engine::Connection> clicks;
};

NotificationWindow::NotificationWindow(engine::ui::Element* root)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr) {
    // Without a root the template and grid pointers stay null, and both methods that add banners
    // then return without adding.
    if (!root) return;
    _scroll = FindPart<engine::ui::ScrollRect>(root, "Frame/Banners");
    _grid = _scroll ? _scroll->Content() : nullptr;
    if (auto* column = _grid ? _grid->GetComponent<engine::ui::LinearLayout>() : nullptr) {
        column->spacing = 10;
        column->Apply();
    }
    // These elements are templates and stay inactive. Banners are clones of the first two, and
    // Append switches each clone on.
    _simpleBanner = root->Find("SimpleBanner");
    _advancedBanner = root->Find("DialogBanner");
    _dialogBanner = root->Find("DialogWindow");
    for (engine::ui::Element* banner : {_simpleBanner, _advancedBanner, _dialogBanner})
        if (banner) banner->SetActive(false);
}

// Defined here because destroying the vector of banner pointers needs the full Banner type, which
// the header only declares.
NotificationWindow::~NotificationWindow() = default;

// For a list A, B, C and a repeat of B, the result is A, C, B in both vectors and among the
// sibling elements. A repeat of C changes nothing, as it is last already. Returning true tells the
// caller to add no banner, so the existing one keeps its text and its button actions.
bool NotificationWindow::Refresh(const NotificationData& data) {
    for (std::size_t i = 0; i < _notifications.size(); ++i) {
        if (!Same(_notifications[i], data)) continue;
        if (i + 1 == _notifications.size()) return true;
        std::unique_ptr<Banner> banner = std::move(_banners[i]);
        // Copied before the erase, which moves later entries down and would leave a reference to
        // this slot pointing at something else.
        const NotificationData kept = _notifications[i];
        _banners.erase(_banners.begin() + static_cast<std::ptrdiff_t>(i));
        _notifications.erase(_notifications.begin() + static_cast<std::ptrdiff_t>(i));
        banner->element->SetAsLastSibling();
        _banners.push_back(std::move(banner));
        _notifications.push_back(kept);
        return true;
    }
    return false;
}

// The one place where a new banner enters the list. Both vectors grow together, and the element
// goes last among its siblings, so index i means the same banner in the vectors and on the screen.
void NotificationWindow::Append(std::unique_ptr<Banner> banner, const NotificationData& data) {
    banner->element->SetActive(true);
    banner->element->SetAsLastSibling();
    _banners.push_back(std::move(banner));
    _notifications.push_back(data);
}

void NotificationWindow::AddSimpleBanner(const std::string& message, const NotificationData& data) {
    // The order of the tests matters: an empty message returns before Refresh and so moves no
    // banner, while a repeat is moved even before the template is looked at.
    if (message.empty() || Refresh(data) || !_simpleBanner || !_grid) return;
    auto banner = std::make_unique<Banner>();
    banner->element = &_simpleBanner->Clone(*_grid);
    banner->window = std::make_unique<BaseDialogWindow>(banner->element);
    banner->window->Init(message);
    // The handlers hold the plain pointer because the owning one is moved into the vector by
    // Append. The Banner itself stays at the same address, so the pointer is good for as long as
    // the banner is listed.
    Banner* self = banner.get();
    // The banner's face is one button: a tap on it is a tap on the banner's body.
    if (auto* tap = FindPart<engine::ui::Button>(banner->element, "Button"))
        banner->clicks.push_back(tap->Clicked.Subscribe([self] { self->window->OnPointerClick({}); }));
    banner->clicks.push_back(
        banner->window->OnClick.Subscribe([this, self](BaseDialogWindow&) { Remove(self); }));
    Append(std::move(banner), data);
}

void NotificationWindow::AddDialogBanner(const std::string& message, const std::string& leftText,
                                         Action leftAction, const std::string& middleText,
                                         Action middleAction, const std::string& rightText,
                                         Action rightAction, const NotificationData& data) {
    // On a repeat the actions passed in are dropped and the banner already listed answers with its
    // own.
    if (Refresh(data) || !_advancedBanner || !_grid) return;
    auto banner = std::make_unique<Banner>();
    banner->element = &_advancedBanner->Clone(*_grid);
    auto window = std::make_unique<AdvancedDialogWindow>(banner->element);
    window->Init(message, leftText, std::move(leftAction), middleText, std::move(middleAction), rightText,
                 std::move(rightAction));
    // Init is called through the derived type, which takes the button texts and actions; after
    // that the banner needs only the base window for its click event.
    banner->window = std::move(window);
    Banner* self = banner.get();
    banner->clicks.push_back(
        banner->window->OnClick.Subscribe([this, self](BaseDialogWindow&) { Remove(self); }));
    Append(std::move(banner), data);
}

std::string NotificationWindow::MessageAt(std::size_t index) const {
    if (index >= _banners.size()) return {};
    auto* label = FindPart<engine::ui::Text>(_banners[index]->element, "Message");
    return label ? label->GetText() : std::string();
}

// Finds the banner by address, since indices shift as others are removed. A pointer that is not in
// the list does nothing.
void NotificationWindow::Remove(Banner* banner) {
    for (std::size_t i = 0; i < _banners.size(); ++i) {
        if (_banners[i].get() != banner) continue;
        // The click that got here is still running inside the banner: its object goes at the frame's end.
        _banners[i]->element->Destroy();
        _banners[i]->clicks.clear();
        _banners.erase(_banners.begin() + static_cast<std::ptrdiff_t>(i));
        _notifications.erase(_notifications.begin() + static_cast<std::ptrdiff_t>(i));
        // Both vectors are already shortened here, so whatever reacts to the closing or to
        // BannerRemoved sees the count without this banner.
        if (_banners.empty()) {
            Hide();
        } else if (_scroll) {
            _scroll->SetVerticalNormalizedPosition(1);
        }
        BannerRemoved.Raise();
        return;
    }
}

void NotificationWindow::RemoveBanner(NotificationAction action, std::int32_t,
                                      const std::string& playerPublicKey) {
    // Kinds other than a friend request are ignored, and the world id takes no part in the match.
    if (action != NotificationAction::FriendRequest) return;
    for (std::size_t i = 0; i < _notifications.size(); ++i)
        if (_notifications[i].NotificationAction == action &&
            _notifications[i].PlayerPublicKey == playerPublicKey) {
            // Remove shortens the vector being walked, so the loop must end right after it.
            Remove(_banners[i].get());
            return;
        }
}

// Empties the list in one go. Unlike Remove, it neither hides the window nor raises BannerRemoved.
void NotificationWindow::Clear() {
    for (auto& banner : _banners) {
        banner->clicks.clear();
        banner->element->Destroy();
    }
    _banners.clear();
    _notifications.clear();
}

void NotificationButtonAnimator::SetBool(std::string_view name, bool value) {
    // Setting the value it already has returns early, so a second notification during the pulsing
    // does not restart the period.
    if (name != "Fade" || value == _fade) return;
    _fade = value;
    _clock = 0;
    // Needed when switching off: Update does nothing from then on, and the picture would otherwise
    // stay at whatever alpha it had reached.
    Apply(1);
}

bool NotificationButtonAnimator::GetBool(std::string_view name) const {
    return name == "Fade" && _fade;
}

void NotificationButtonAnimator::OnAttach() {
    _image = GetElement().GetComponent<engine::ui::Image>();
}

void NotificationButtonAnimator::Update(float seconds) {
    if (!_fade) return;
    // The remainder keeps the clock below one period, so it does not grow and lose precision. With
    // a period of 1.5 seconds, the alpha is 1 at 0, 0.75 at 0.375 and 0.5 at 0.75, then rises
    // again.
    _clock = std::fmod(_clock + seconds, kPeriod);
    // Full at the start of each period, half way through at half alpha.
    Apply(0.75f + 0.25f * std::cos(_clock / kPeriod * 2.0f * 3.14159265f));
}

// A cloned animator starts with a pointer to the original's picture; this points it to the copy's,
// so that each fades its own button.
void NotificationButtonAnimator::Remap(
    const std::unordered_map<const engine::ui::Element*, engine::ui::Element*>& copies) {
    engine::ui::RemapPointer(_image, copies);
}

void NotificationButtonAnimator::Apply(float alpha) {
    if (!_image) return;
    engine::Color32 color = _image->GetColor();
    // Clamping keeps the conversion to a byte in range, and adding 0.5 rounds to the nearest
    // value: alpha 0.5 gives 128 and alpha 1 gives 255. The picture's other colour channels are
    // left as they are.
    color.a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    _image->SetColor(color);
}

NotificationManager::NotificationManager(engine::ui::Element* root, JavaAdapterClient& client,
                                         NotificationScene scene, GameSettings* settings)
    : _root(root), _client(client), _scene(scene), _settings(settings) {
    // Created before the subscription and even without a root, because the notification handler
    // and the counter use the window without a null check.
    _notificationWindow =
        std::make_unique<NotificationWindow>(root ? root->Find("NotificationWindow") : nullptr);
    _notices = _client.OnNotificationReceive.Subscribe(
        [this](const NotificationData& notification) { OnNotificationReceived(notification); });
    _connections.push_back(_notificationWindow->BackClicked.Subscribe([this](BaseWindow& w) { w.Hide(); }));
    _connections.push_back(_notificationWindow->OnClose.Subscribe([this] { OnWindowClosed(); }));
    _connections.push_back(_notificationWindow->BannerRemoved.Subscribe([this] { UpdateCounter(); }));
    // Tells the client that a list is there to show notifications. StopTaking takes this back.
    _client.SetNotificationListOpen(true);
    if (!root) return;
    _container = root;
    _buttonContainer = root->Find("ButtonContainer");
    _notificationsContainer = root->Find("NotificationWindow");
    _panelImage =
        _notificationsContainer ? _notificationsContainer->GetComponent<engine::ui::Image>() : nullptr;
    _panelButton = FindPart<engine::ui::Button>(root, "NotificationWindow/PanelButton");
    _notificationButton = root->Find("ButtonContainer/NotificationButton");
    _notificationButtonImage = FindPart<engine::ui::Image>(root, "ButtonContainer/NotificationButton");
    _redDot = root->Find("ButtonContainer/RedDot");
    _messagesCount = FindPart<engine::ui::Text>(root, "ButtonContainer/RedDot/MessagesCount");
    // The component belongs to the button's element; only a plain pointer is kept here, and it
    // stays null when the layout has no such button.
    if (_notificationButton) _animator = &_notificationButton->AddComponent<NotificationButtonAnimator>();
    if (auto* button =
            _notificationButton ? _notificationButton->GetComponent<engine::ui::Button>() : nullptr)
        _connections.push_back(button->Clicked.Subscribe([this] { OpenWindow(); }));
    _notificationWindow->Hide();
    if (_settings)
        _connections.push_back(
            _settings->OnLeftHandChange.Subscribe([this](bool left) { OnLeftHandChanged(left); }));
    SetUI();
    // What came while no list stood (between the menu and a world, or before either), is shown now.
    for (const NotificationData& kept : _client.TakeKeptNotifications()) OnNotificationReceived(kept);
    // Each notification taken above has refreshed the counter already. This call covers the case
    // of none, where the text must become 0 and the red dot must be hidden.
    UpdateCounter();
}

NotificationManager::~NotificationManager() {
    StopTaking();
}

void NotificationManager::StopTaking() {
    // Works only once, although the destructor calls it again. If this list stopped early and the
    // next one has since reported itself open, a second pass would mark that new list as closed.
    if (!std::exchange(_taking, false)) return;
    _notices.Disconnect();
    _client.SetNotificationListOpen(false);
}

void NotificationManager::SetButtonState(bool show) {
    if (_buttonContainer) _buttonContainer->SetActive(show);
}

void NotificationManager::OnLeftHandChanged(bool /*isLeft*/) {
    // The event's value is ignored and the setting is read again in SetUI, so the setting must
    // already hold the new hand when the event is raised.
    SetUI();
}

void NotificationManager::OnBennerAppiered() {
    if (!_container) return;
    const AdvertisingController& ads = AdvertisingController::Instance();
    // The area is one stretched over the screen: it gives up the banner's height at its top.
    const float height = ads.IsBannerShown() ? ads.BannerSize() : 0.0f;
    // For a banner height of 100, the size changes by -100 and the position by -50. The half shift
    // holds one edge of a centred area in place while the other gives way. With no banner both
    // values are zero, which restores the full area.
    _container->SetSizeDelta({0.0f, -height});
    _container->SetAnchoredPosition({0.0f, -height / 2});
}

// Can be called any number of times: the minimum and the absolute values below give the same
// placement whichever side the button was on before. In the menu the button takes the left corner
// whatever the hand setting is.
void NotificationManager::SetUI() {
    bool rightCorner = false;
    if (_scene == NotificationScene::World) {
        if (_notificationWindow->IsOpen()) _notificationWindow->Hide();
        rightCorner = _settings && _settings->LeftHand();
    }
    if (!_buttonContainer) return;
    const glm::vec2 corner(rightCorner ? 1.0f : 0.0f, 0.0f);
    _buttonContainer->SetAnchors(corner, corner);
    // The pivot goes to the corner's side too, so that the button measured from the right edge stays
    // on the screen.
    const glm::vec2 pivot = _buttonContainer->Pivot();
    // The pivot's distance to its nearer side, whichever side that is. With a pivot x of 0.2 and
    // an offset of 40, the left corner gives 0.2 and 40, the right corner 0.8 and -40; going back
    // to the left gives 0.2 and 40 again.
    const float nearSide = std::min(pivot.x, 1.0f - pivot.x);
    _buttonContainer->SetPivot({rightCorner ? 1.0f - nearSide : nearSide, pivot.y});
    const glm::vec2 at = _buttonContainer->AnchoredPosition();
    _buttonContainer->SetAnchoredPosition({rightCorner ? -std::abs(at.x) : std::abs(at.x), at.y});
}

void NotificationManager::OpenWindow() {
    // An empty list does not open. This matches Remove, which closes the window with the last
    // banner.
    if (_notificationWindow->GetMessagesCount() == 0) return;
    // The backdrop takes taps only while the list is open; OnWindowClosed lets them through again.
    if (_panelImage) _panelImage->SetRaycastTarget(true);
    _notificationWindow->Show();
}

void NotificationManager::UpdateCounter() {
    const std::size_t count = _notificationWindow->GetMessagesCount();
    if (_messagesCount) _messagesCount->SetText(std::to_string(count));
    if (_redDot) _redDot->SetActive(count > 0);
}

void NotificationManager::OnWindowClosed() {
    // The pulsing ends on closing, not on opening, so the button still pulses while the list is
    // being read.
    if (_animator) _animator->SetBool("Fade", false);
    if (_panelImage) _panelImage->SetRaycastTarget(false);
    UpdateCounter();
}

std::string NotificationManager::GetAccessModeDescription(AccessMode mode) {
    switch (mode) {
        case AccessMode::Admin:
            return Text("Admin");
        case AccessMode::Write:
            return Text("Write");
        case AccessMode::Read:
            return Text("Read");
        default:
            // Other modes, None among them, have no description and leave their place in the text
            // blank.
            return {};
    }
}

// The order of the values is the contract with the localized texts, and it differs by case: "{0}"
// is the world's name in the texts for the player's own access, but the other player's name in
// AccessChangedText. Reordering the values here means changing the texts as well.
std::string NotificationManager::GetAccessNotificationText(const NotificationData& n,
                                                           const std::string& ownKey) {
    const std::string id = std::to_string(n.WorldId);
    // The test for an empty key keeps a notification without a player key from passing as the
    // player's own when there is no identity.
    const bool mine = !ownKey.empty() && n.PlayerPublicKey == ownKey;
    switch (n.NotificationAction) {
        case NotificationAction::AccessRequest:
            return Fill(Text("AccessRequestText"), {n.PlayerName, n.PlayerPublicKey, n.WorldName, id});
        case NotificationAction::AccessGranted:
            if (mine)
                return Fill(Text("AccessGrantedText"),
                            {n.WorldName, id, GetAccessModeDescription(n.AccessMode)});
            return Fill(Text("AccessChangedText"), {n.PlayerName, n.PlayerPublicKey,
                                                    GetAccessModeDescription(n.AccessMode), n.WorldName, id});
        case NotificationAction::AccessRejected:
            return Fill(Text("RequestAlreadyRejected"), {n.WorldName, id});
        case NotificationAction::AccessRevoked:
            if (mine) return Fill(Text("AccessRevokedText"), {n.WorldName, id});
            return Fill(Text("PermissionRemoved"), {n.PlayerName, n.PlayerPublicKey, n.WorldName, id});
        case NotificationAction::Removed:
            return Fill(Text("PermissionSelfRemoved"), {n.PlayerName, n.PlayerPublicKey, n.WorldName, id});
        case NotificationAction::PlayerJoined:
            return Fill(Text("PlayerJoinedText"), {n.PlayerName, n.PlayerPublicKey, n.WorldName, id});
        default:
            return {};
    }
}

void NotificationManager::OnNotificationReceived(const NotificationData& n) {
    NotificationWindow& window = *_notificationWindow;
    // The button actions run long after this call, so they copy the notification and refer to the
    // client. The client must therefore outlive the window that holds them.
    JavaAdapterClient& client = _client;
    const std::string ownKey = OwnKey();
    switch (n.NotificationAction) {
        case NotificationAction::AccessRequest:
            window.AddDialogBanner(
                GetAccessNotificationText(n, ownKey), Text("Read"),
                [&client, n] {
                    client.SendPermissions(Actions::ChangePermission, n.WorldId, n.PlayerPublicKey,
                                           AccessMode::Read);
                    GameAnalyticsController::Instance().SendGrantAccessNotification(AccessMode::Read);
                },
                Text("Write"),
                [&client, n] {
                    client.SendPermissions(Actions::ChangePermission, n.WorldId, n.PlayerPublicKey,
                                           AccessMode::Write);
                    GameAnalyticsController::Instance().SendGrantAccessNotification(AccessMode::Write);
                },
                Text("Reject"),
                [&client, n] {
                    // Refusing a request removes the permission and sends the mode None, where the
                    // other two buttons change it to Read or Write.
                    client.SendPermissions(Actions::RemovePermission, n.WorldId, n.PlayerPublicKey,
                                           AccessMode::None);
                    GameAnalyticsController::Instance().SendRejectAccessNotification();
                },
                n);
            break;
        case NotificationAction::AccessRejected:
            // Runs for each rejection, also for a repeat that only moves its banner.
            MultiplayerWorldWindow::FindWorlds();
            window.AddSimpleBanner(GetAccessNotificationText(n, ownKey), n);
            break;
        case NotificationAction::AccessGranted:
        case NotificationAction::AccessRevoked:
        case NotificationAction::Removed:
        case NotificationAction::PlayerJoined:
            window.AddSimpleBanner(GetAccessNotificationText(n, ownKey), n);
            break;
        case NotificationAction::WorldDeleted:
            window.AddSimpleBanner(Fill(Text("WorldDeleted"), {n.WorldName, std::to_string(n.WorldId)}), n);
            break;
        case NotificationAction::FriendRequest:
            // The middle button gets an empty text and no action, which hides it and leaves two.
            window.AddDialogBanner(
                Fill(Text("FriendRequest"), {PlayerTag(n)}), Text("Reject"),
                [&client, n] {
                    client.SendAproveFriendRequest(n.PlayerPublicKey, FriendStatus::Rejected);
                    GameAnalyticsController::Instance().SendRejectFriend(true);
                },
                "", nullptr, Text("Accept"),
                [&client, n] {
                    client.SendAproveFriendRequest(n.PlayerPublicKey, FriendStatus::Accepted);
                    GameAnalyticsController::Instance().SendAcceptFriend(true);
                },
                n);
            break;
        case NotificationAction::FriendRequestApproved:
            window.AddSimpleBanner(Fill(Text("FriendRequestApproved"), {PlayerTag(n)}), n);
            break;
        case NotificationAction::FriendRequestRejected:
            window.AddSimpleBanner(Fill(Text("FriendRequestRejected"), {PlayerTag(n)}), n);
            break;
        case NotificationAction::FriendInWorld: {
            const std::string message = Fill(Text("FriendInWorld"), {PlayerTag(n), n.WorldName});
            IServiceLocator* services = ServiceLocator::Instance();
            // A friend in the world whose data is loaded now needs no Join button, so a plain
            // banner is enough.
            if (services && services->GameData().WorldData.WorldId == n.WorldId) {
                window.AddSimpleBanner(message, n);
                break;
            }
            window.AddDialogBanner(
                message, Text("Close"), [] {}, "", nullptr, Text("Join"),
                [worldId = n.WorldId] {
                    // Looked up again at the press, because the locator found when the banner was
                    // made may have been replaced or be gone by then.
                    IServiceLocator* current = ServiceLocator::Instance();
                    if (ILoadingScreen* loading = current ? current->LoadingScreen() : nullptr)
                        loading->Show(1, "", ExitButton::Off, FirstWorldTip::Off);
                    // From inside a world the player leaves it first.
                    if (std::shared_ptr<IPlayer> local =
                            NetworkServiceLocator::I().PlayerManager().GetPlayer("")) {
                        // Inside a world the local player carries out the change, and the return
                        // skips the menu's way of loading below.
                        local->ReloadWorld(worldId);
                        return;
                    }
                    if (!current) return;
                    GameAnalyticsController::Instance().SendReloadWorld("From menu");
                    // Starts from fresh game data, so nothing of the previously chosen world
                    // carries over. The shared data is replaced before LoadWorld is called, so it
                    // already names the new world when loading starts.
                    GameData joined;
                    joined.WorldData.IsMultiplayer = true;
                    joined.WorldData.WorldId = worldId;
                    current->GameData() = joined;
                    NetworkServiceLocator::I().LoadWorld(joined.WorldData);
                },
                n);
            break;
        }
        case NotificationAction::RequestWritePermission:
            window.AddDialogBanner(
                Fill(Text("RequestWritePermissionNotification"), {PlayerTag(n), n.WorldName}), Text("Reject"),
                [&client, n] {
                    GameAnalyticsController::Instance().SendGrantWriteAccessNotification(false);
                    // Refusing write access sets the mode to Read, so this answer does not remove
                    // the permission as the refusal of an access request does.
                    client.SendPermissions(Actions::ChangePermission, n.WorldId, n.PlayerPublicKey,
                                           AccessMode::Read);
                },
                "", nullptr, Text("Accept"),
                [&client, n] {
                    GameAnalyticsController::Instance().SendGrantWriteAccessNotification(true);
                    client.SendPermissions(Actions::ChangePermission, n.WorldId, n.PlayerPublicKey,
                                           AccessMode::Write);
                },
                n);
            break;
        case NotificationAction::FriendRemoved:
            window.AddSimpleBanner(Fill(Text("FriendRemoved"), {PlayerTag(n)}), n);
            break;
    }
    // Reached for every kind, also when a repeat added no banner: the count may be unchanged, but
    // the button still starts to pulse.
    UpdateCounter();
    if (_animator) _animator->SetBool("Fade", true);
}

}  // namespace vm
