#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "engine/ui/Component.h"
#include "ui/windows/BaseWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Button;
class Element;
class Image;
class ScrollRect;
class Text;
}  // namespace engine::ui

namespace vm {

class GameSettings;
class JavaAdapterClient;

/// The list of what other players did on the online service: a banner per notification, plain or
/// with the buttons that answer it. The same notification again moves its banner to the end instead
/// of adding one. A tap on a banner, or on one of its buttons after the button's action ran, removes
/// it; the list then goes back to its top, and the window closes with the last banner. Main thread
/// only.
class NotificationWindow final : public BaseWindow {
  public:
    using Action = std::function<void()>;

    explicit NotificationWindow(engine::ui::Element* root);
    ~NotificationWindow() override;

    /// An empty message adds nothing.
    void AddSimpleBanner(const std::string& message, const NotificationData& data);
    /// A button without an action is hidden.
    void AddDialogBanner(const std::string& message, const std::string& leftText, Action leftAction,
                         const std::string& middleText, Action middleAction, const std::string& rightText,
                         Action rightAction, const NotificationData& data);
    std::size_t GetMessagesCount() const { return _banners.size(); }
    const std::vector<NotificationData>& Notifications() const { return _notifications; }
    /// The banner's message text, in display order.
    std::string MessageAt(std::size_t index) const;
    /// Removes the first friend-request banner of that player; other kinds are left.
    void RemoveBanner(NotificationAction action, std::int32_t worldId, const std::string& playerPublicKey);
    void Clear();

    engine::Event<> BannerRemoved;

  private:
    struct Banner;
    /// True when an equal notification already has a banner, which then moves to the end.
    bool Refresh(const NotificationData& data);
    void Append(std::unique_ptr<Banner> banner, const NotificationData& data);
    void Remove(Banner* banner);

    engine::ui::ScrollRect* _scroll = nullptr;  // moves the banner list
    engine::ui::Element* _grid = nullptr;
    engine::ui::Element* _simpleBanner = nullptr;
    engine::ui::Element* _advancedBanner = nullptr;
    /// A plain dialog template the layout may carry; no banner is made from it.
    engine::ui::Element* _dialogBanner = nullptr;
    std::vector<std::unique_ptr<Banner>> _banners;
    std::vector<NotificationData> _notifications;
};

/// The notification button's animation. While its "Fade" switch is on (a notice came and the list has
/// not been opened and closed since), the button's picture breathes between full and half alpha every
/// `kPeriod` seconds; switched off, it stands at full alpha again. Main thread only.
class NotificationButtonAnimator final : public engine::ui::Cloneable<NotificationButtonAnimator> {
  public:
    static constexpr float kPeriod = 1.5f;

    /// Sets a switch of the animation; "Fade" is the only one.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    void OnAttach() override;
    void Update(float seconds) override;
    void Remap(const std::unordered_map<const engine::ui::Element*, engine::ui::Element*>& copies) override;

  private:
    void Apply(float alpha);

    engine::ui::Image* _image = nullptr;  // the button's picture
    bool _fade = false;
    float _clock = 0;
};

/// Where a notification list is shown: the menu keeps its button in the play window's corner; in a
/// world the button stands on the side of the hand that moves.
enum class NotificationScene { Menu, World };

/// Turns each notification of the online service into a banner of the notification window, with the
/// buttons that grant or refuse access, answer a friend or join a friend's world, and keeps the
/// count on the notification button. The menu has one over its play window and the in-game HUD one
/// over the world; each shows what the service says while it stands, and what came while none stood.
/// Main thread only.
class NotificationManager {
  public:
    /// With `settings`, the button follows the hand setting (in a world).
    NotificationManager(engine::ui::Element* root, JavaAdapterClient& client,
                        NotificationScene scene = NotificationScene::Menu, GameSettings* settings = nullptr);
    ~NotificationManager();

    /// The scene this list stands in is being left (a world while it saves and closes): the player
    /// sees the list no more, so what comes from now on is kept for the next list instead.
    void StopTaking();

    NotificationWindow* GetNotificationWindow() const { return _notificationWindow.get(); }
    const NotificationButtonAnimator* Animator() const { return _animator; }
    engine::ui::Element* ButtonContainer() const { return _buttonContainer; }
    void SetButtonState(bool show);
    void OnNotificationReceived(const NotificationData& notification);
    void OnWindowClosed();
    void OnLeftHandChanged(bool isLeft);
    /// Makes room at the bottom for a shown advertising banner, or gives it back.
    void OnBennerAppiered();
    /// Places the button for the scene and the hand setting; in a world an open list closes first.
    void SetUI();

    /// The text of an access notification; empty for the other kinds.
    static std::string GetAccessNotificationText(const NotificationData& notification,
                                                 const std::string& ownKey);
    static std::string GetAccessModeDescription(AccessMode mode);

  private:
    void UpdateCounter();
    void OpenWindow();

    engine::ui::Element* _root;
    JavaAdapterClient& _client;
    NotificationScene _scene;
    GameSettings* _settings;
    /// The area that gives way to an advertising banner.
    engine::ui::Element* _container = nullptr;
    engine::ui::Element* _buttonContainer = nullptr;
    engine::ui::Element* _notificationsContainer = nullptr;
    engine::ui::Element* _notificationButton = nullptr;
    engine::ui::Image* _notificationButtonImage = nullptr;
    /// The backdrop behind the list; it lets taps through once the list is closed.
    engine::ui::Image* _panelImage = nullptr;
    engine::ui::Button* _panelButton = nullptr;
    engine::ui::Element* _redDot = nullptr;
    engine::ui::Text* _messagesCount = nullptr;
    /// Draws the eye to the button while notices wait unread ("Fade").
    NotificationButtonAnimator* _animator = nullptr;
    std::unique_ptr<NotificationWindow> _notificationWindow;
    std::vector<engine::Connection> _connections;
    engine::Connection _notices;
    bool _taking = true;
};

}  // namespace vm
