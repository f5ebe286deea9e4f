/*
 * Keeps the desktop's record of notification channels and notifications, and turns times into text
 * for the log. No timer runs here: whether an entry is displayed or scheduled is worked out from
 * its fire time and Now() whenever someone counts or cancels. Moving the test clock therefore
 * changes the state of the entries without touching them. The cancel calls remove entries and add
 * to running totals that last until Clear().
 */
#include "platform/services/local_notifications.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "platform/core/log.h"

namespace herd {

namespace {
LocalNotifications* installed = nullptr;
// Beyond this the calendar functions are not asked (year 9999 and a little more).
constexpr int64_t kLastCalendarSecond = 253402300799;
}  // namespace

int64_t FireTimeAfter(int64_t now, int64_t delaySeconds) {
    int64_t sum = 0;
    // The builtin reports overflow instead of wrapping. The sum can only overflow upwards for a
    // positive delay and downwards for a negative one, so the delay's sign picks the end: the
    // largest int64 plus 1 stays the largest int64.
    if (!__builtin_add_overflow(now, delaySeconds, &sum)) return sum;
    return delaySeconds > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

std::string DueTimeText(int64_t time) {
    if (time >= 0 && time <= kLastCalendarSecond) {
        const std::time_t t = static_cast<std::time_t>(time);
        std::tm local{};
        char text[32];
        if (localtime_r(&t, &local) && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) > 0) return text;
    }
    // Negative times come here too, as do times for which the calendar functions fail.
    return "second " + std::to_string(time) + " since the epoch";
}

std::string SpanText(int64_t seconds) {
    // In unsigned arithmetic, so that the most negative span has a magnitude too.
    const bool past = seconds < 0;
    // Negating the smallest int64 would overflow as a signed value; subtracting from zero in
    // unsigned arithmetic gives 2^63.
    const uint64_t magnitude = past ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
    // 42840 seconds split into 11 hours (39600), 54 minutes (3240) and 0 seconds, giving "11 h 54
    // min 0 s".
    const uint64_t hours = magnitude / 3600, minutes = magnitude % 3600 / 60, rest = magnitude % 60;
    std::string text = past ? "-" : "";
    if (hours > 0) text += std::to_string(hours) + " h " + std::to_string(minutes) + " min ";
    else if (minutes > 0) text += std::to_string(minutes) + " min ";
    return text + std::to_string(rest) + " s";
}

LocalNotifications& LocalNotifications::Current() { return installed ? *installed : DesktopNotifications::Default(); }

void LocalNotifications::SetCurrent(LocalNotifications* notifications) { installed = notifications; }

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    const auto same = [&channel](const NotificationChannel& c) { return c.id == channel.id; };
    // Registering an id again replaces the channel in place, so an id appears once in the list.
    if (auto found = std::find_if(channels_.begin(), channels_.end(), same); found != channels_.end()) *found = channel;
    else channels_.push_back(channel);
    Log::Info("Notifications: channel " + channel.id + " registered (" + channel.name + ")");
}

void DesktopNotifications::Send(const LocalNotification& notification, std::string_view channelId) {
    if (entries_.size() >= kKeptNotifications) entries_.erase(entries_.begin());
    entries_.push_back({notification, std::string(channelId)});
    int64_t in = 0;
    if (__builtin_sub_overflow(notification.fireTime, Now(), &in)) in = std::numeric_limits<int64_t>::max();
    Log::Info("Notification scheduled on " + std::string(channelId) + ": '" + notification.title + "' due " +
              DueTimeText(notification.fireTime) + " (in " + SpanText(in) + "), icon " + notification.smallIcon);
}

// Removes one of the two kinds and returns how many went. The clock is read once, so that all
// entries are judged against the same second.
size_t DesktopNotifications::CancelWhere(bool displayed) {
    const int64_t now = Now();
    const auto before = entries_.size();
    // With now at 100, an entry due at 100 is displayed and one due at 101 is scheduled.
    std::erase_if(entries_, [&](const Entry& e) { return (e.notification.fireTime <= now) == displayed; });
    return before - entries_.size();
}

void DesktopNotifications::CancelAllDisplayed() {
    const size_t n = CancelWhere(true);
    cancelledDisplayed_ += n;
    Log::Info("Notifications: cancelled " + std::to_string(n) + " displayed");
}

void DesktopNotifications::CancelAllScheduled() {
    const size_t n = CancelWhere(false);
    cancelledScheduled_ += n;
    Log::Info("Notifications: cancelled " + std::to_string(n) + " scheduled");
}

int64_t DesktopNotifications::Now() const { return fixedClock_ ? clock_ : static_cast<int64_t>(std::time(nullptr)); }

void DesktopNotifications::SetClock(int64_t now) {
    fixedClock_ = true;
    clock_ = now;
}

// This also fixes the clock: advancing the system clock by 60 leaves Now() standing at that moment
// plus 60 until it is moved again or cleared.
void DesktopNotifications::AdvanceClock(int64_t seconds) { SetClock(FireTimeAfter(Now(), seconds)); }

size_t DesktopNotifications::DisplayedCount() const {
    const int64_t now = Now();
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [now](const Entry& e) { return e.notification.fireTime <= now; }));
}

// The two kinds split the record completely, so the scheduled ones are what remains after the
// displayed.
size_t DesktopNotifications::ScheduledCount() const { return entries_.size() - DisplayedCount(); }

void DesktopNotifications::Clear() {
    entries_.clear();
    channels_.clear();
    cancelledDisplayed_ = 0;
    cancelledScheduled_ = 0;
    fixedClock_ = false;
    clock_ = 0;
}

DesktopNotifications& DesktopNotifications::Default() {
    static DesktopNotifications instance;
    return instance;
}

}  // namespace herd
