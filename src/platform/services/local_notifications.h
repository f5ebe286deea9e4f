#pragma once
// The device's local-notification scheduler: a channel, notifications that fire at a
// wall-clock time, and cancelling what was shown or is still pending. On the desktop
// nothing pops up: what is scheduled and cancelled is recorded (tests read the record)
// and logged with its due time. Times are whole seconds since the epoch. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace herd {

enum class NotificationImportance { Low, Default, High };
enum class LockScreenVisibility { Public, Private, Secret };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDoNotDisturb = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<int64_t> vibrationPattern;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    int64_t fireTime = 0;  // seconds since the epoch
    int number = 0;        // the badge count
};

// `now` + `delaySeconds`, held at the ends of int64 instead of wrapping.
int64_t FireTimeAfter(int64_t now, int64_t delaySeconds);

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Send(const LocalNotification& notification, std::string_view channelId) = 0;
    virtual void CancelAllDisplayed() = 0;
    virtual void CancelAllScheduled() = 0;
    // The wall clock the fire times are measured on.
    virtual int64_t Now() const = 0;

    static LocalNotifications& Current();
    // nullptr goes back to the desktop one. The caller keeps ownership.
    static void SetCurrent(LocalNotifications* notifications);
};

// The desktop's scheduler. A notification whose fire time has come counts as displayed
// (it would be in the shade), the others as scheduled.
class DesktopNotifications final : public LocalNotifications {
public:
    struct Entry {
        LocalNotification notification;
        std::string channelId;
    };
    // The record keeps this many pending notifications at most, dropping the oldest.
    static constexpr size_t kKeptNotifications = 64;

    // Logs "Notifications: channel regularly registered (regularly push)".
    void RegisterChannel(const NotificationChannel& channel) override;
    // Logs "Notification scheduled on regularly: 'TITLE' due 2024-05-01 10:00:00 (in 11 h 54 min 0 s), icon icon_s".
    void Send(const LocalNotification& notification, std::string_view channelId) override;
    // Each logs "Notifications: cancelled N displayed" / "... N scheduled".
    void CancelAllDisplayed() override;
    void CancelAllScheduled() override;
    int64_t Now() const override;

    // Tests set the clock; by default it is the system's.
    void SetClock(int64_t now);
    void AdvanceClock(int64_t seconds);

    const std::vector<Entry>& Entries() const { return entries_; }
    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    size_t DisplayedCount() const;
    size_t ScheduledCount() const;
    // How many were cancelled in all, by kind.
    size_t CancelledDisplayed() const { return cancelledDisplayed_; }
    size_t CancelledScheduled() const { return cancelledScheduled_; }
    void Clear();

    static DesktopNotifications& Default();

private:
    size_t CancelWhere(bool displayed);
    std::vector<Entry> entries_;
    std::vector<NotificationChannel> channels_;
    size_t cancelledDisplayed_ = 0;
    size_t cancelledScheduled_ = 0;
    bool fixedClock_ = false;
    int64_t clock_ = 0;
};

// "2024-05-01 10:00:00" in local time, or "second N since the epoch" past what the
// calendar functions take.
std::string DueTimeText(int64_t time);
// "11 h 54 min 0 s", "5 s"; a span in the past has a leading minus.
std::string SpanText(int64_t seconds);

}  // namespace herd
