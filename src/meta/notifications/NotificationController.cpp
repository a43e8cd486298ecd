/*
 * Turns a reminder type and a delay into a notification with localized text and passes it to the
 * notification service. The service here logs it and keeps it in a short list.
 */
#include "meta/notifications/NotificationController.h"

#include "engine/base/Log.h"
#include "ui/localization/LocalizationController.h"

namespace vm {

void LoggedNotifications::Schedule(const ScheduledNotification& notification) {
    engine::LogInfo("Notification {} scheduled in {} s: \"{}\" - \"{}\"", notification.Id, notification.Delay,
                    notification.Title, notification.Message);
    // Dropping the oldest before adding keeps at most 16: the seventeenth pushes out the first.
    if (_scheduled.size() >= 16) _scheduled.erase(_scheduled.begin());
    _scheduled.push_back(notification);
}

NotificationController::NotificationController(ILocalNotifications& notifications,
                                               std::function<std::string(const std::string&)> text)
    : _notifications(notifications), _text(std::move(text)) {
    // The localization service is asked at each call, not at construction, so the text is looked
    // up when the notification is scheduled.
    if (!_text)
        _text = [](const std::string& key) { return LocalizationController::Instance().GetDescription(key); };
}

void NotificationController::ScheduleNotification(NotificationType notificationType, std::int64_t seconds,
                                                  std::int32_t dayNum) {
    if (seconds <= 0) return;
    ScheduledNotification notification;
    notification.Id = static_cast<std::int32_t>(notificationType);
    if (notificationType == NotificationType::DailyReward) {
        notification.Title = _text("DailyRewardTitle");
        // The day number is joined straight to the text, so any space between them must come from
        // the localized text itself.
        notification.Message = _text("DailyRewardMessage") + std::to_string(dayNum);
    }
    // The service takes its delay in 32 bits.
    notification.Delay = static_cast<std::int32_t>(seconds);
    _notifications.Schedule(notification);
}

}  // namespace vm
