#pragma once

#include "core/Enum.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vm {

#define VM_NOTIFICATION_TYPES(X) X(DailyReward, 0)
VM_ENUM(NotificationType, std::int32_t, VM_NOTIFICATION_TYPES)

/// A notification as the device's notification service takes it: shown `Delay` seconds from now.
struct ScheduledNotification {
    std::int32_t Id = 0;
    std::string Title;
    std::string Message;
    std::int32_t Delay = 0;
};

/// The device's service that shows notifications later, while the game may be closed.
class ILocalNotifications {
  public:
    virtual ~ILocalNotifications() = default;
    virtual void Schedule(const ScheduledNotification& notification) = 0;
};

/// This build's notification service: a desktop has none, so each notification is written to the
/// log with its delay, and the last ones are kept for whoever looks. Main thread.
class LoggedNotifications final : public ILocalNotifications {
  public:
    void Schedule(const ScheduledNotification& notification) override;
    const std::vector<ScheduledNotification>& Scheduled() const { return _scheduled; }

  private:
    std::vector<ScheduledNotification> _scheduled;  // the last few
};

/// Schedules the reminders the device shows later: the only kind tells the player that the next
/// daily reward is waiting. Holds no state of its own. Owned by the game-services controller; the
/// menu calls it at every daily-reward answer. Main thread.
class NotificationController {
  public:
    /// `text` gives an interface text in the player's language; none asks the localization service.
    explicit NotificationController(ILocalNotifications& notifications,
                                    std::function<std::string(const std::string&)> text = {});

    /// One notification `seconds` from now; nothing for zero or fewer seconds.
    void ScheduleNotification(NotificationType notificationType, std::int64_t seconds, std::int32_t dayNum);

  private:
    ILocalNotifications& _notifications;
    std::function<std::string(const std::string&)> _text;
};

}  // namespace vm
