/*
 * Rebuilds the whole reminder schedule at each move to the background instead of tracking what is
 * pending. Start() registers the channel that Send() later names by the same _channelId. Each
 * pause event clears everything and, on the way out, pairs _timeList with _contents by index and
 * hands each pair to DoNotification(). The texts are fixed in the code, while the small icon is
 * looked up for each notification.
 */
#include "services/notification_manager.h"

#include <cstdint>

#include "foundation/remote_config_data_store.h"
#include "foundation/singleton.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/local_notifications.h"

namespace herd {

HERD_COMPONENT(NotificationManager) { r.Field("forDebug", &NotificationManager::forDebug); }

const char* const NotificationManager::kSmallIconDefault = "icon_s";
const char* const NotificationManager::kLargeIcon = "icon_l";

namespace {

constexpr char kTitle[] = "\u3010Need your help\U0001F92E\u26A1\uFE0F Let's SAVE\U0001F525\u3011";
constexpr char kBody[] = "\U0001F451Only YOU can save the animals\u2757\uFE0F\U0001F451";

// An icon is a resource of the app by name: letters, digits and "_" only.
bool IsIconName(const std::string& name) {
    // The ranges are spelled out so that the answer does not depend on the locale, as isalnum's
    // would. "icon_s" passes, while "icon-s", an empty name and a name of 65 characters fail.
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

NotificationManager::NotificationManager() :
    _push1{kTitle, kBody},
    _push2{kTitle, kBody},
    _push3{kTitle, kBody},
    _push4{kTitle, kBody},
    _push5{kTitle, kBody},
    _push6{kTitle, kBody},
    _push7{kTitle, kBody},
    _push8{kTitle, kBody} {}

void NotificationManager::Awake() { RegisterKeepFirst(*this, Singleton); }

void NotificationManager::Start() {
    NotificationChannel channel;
    channel.id = _channelId;
    channel.name = "regularly push";
    channel.description = "Notification is pushed regularly";
    channel.importance = NotificationImportance::High;
    channel.lockScreenVisibility = LockScreenVisibility::Private;
    LocalNotifications::Current().RegisterChannel(channel);
    GetWorld().DontDestroyOnLoad(GetGameObject());
}

void NotificationManager::OnApplicationPause(bool pause) {
    // Clearing comes before the test of pause because both directions need it: coming back removes
    // the reminders, and going out removes the previous set, which would otherwise sit beside the
    // new one.
    CancelAllNotification();
    if (!pause) return;
    // Filled on the first pause: eight texts then match eight hours, so later pauses skip this and
    // the list does not grow.
    if (_contents.size() < _timeList.size()) {
        for (const NotificationContent* c : {&_push1, &_push2, &_push3, &_push4, &_push5, &_push6, &_push7, &_push8}) {
            _contents.push_back(*c);
        }
    }
    for (size_t i = 0; i < _timeList.size() && i < _contents.size(); ++i) {
        // An entry of 12 is passed as 11 hours and 54 minutes, which DoNotification() turns into
        // 42840 seconds, or into 11 + 54 - 60 = 5 seconds with forDebug.
        DoNotification(_timeList[i] - 1, 60 - _decrease, _contents[i].Title, _contents[i].Body);
    }
}

void NotificationManager::DoNotification(int afterHour, int afterMinute, const std::string& title,
                                         const std::string& body) {
    // In int64: no hour count an int can hold overflows it.
    const int64_t delay =
        forDebug ? int64_t{afterHour} + afterMinute - 60 : int64_t{afterHour} * 3600 + int64_t{afterMinute} * 60;
    LocalNotifications& scheduler = LocalNotifications::Current();
    LocalNotification notification;
    notification.title = title;
    notification.text = body;
    notification.smallIcon = SmallIcon();
    notification.largeIcon = kLargeIcon;
    notification.fireTime = FireTimeAfter(scheduler.Now(), delay);
    notification.number = 1;
    scheduler.Send(notification, _channelId);
}

void NotificationManager::CancelAllNotification() {
    LocalNotifications::Current().CancelAllDisplayed();
    LocalNotifications::Current().CancelAllScheduled();
}

// Having no config store and having a rejected remote name both end at the default, so a bad
// remote value does not stop the scheduling.
std::string NotificationManager::SmallIcon() const {
    const RemoteConfigDataStore* config = RemoteConfigDataStore::Instance();
    if (!config) return kSmallIconDefault;
    const std::string& icon = config->PushIcon.Value;
    if (IsIconName(icon)) return icon;
    Log::Warning("NotificationManager: remote PushIcon '" + icon + "' is no icon name (letters, digits, _); using " +
                 kSmallIconDefault);
    return kSmallIconDefault;
}

}  // namespace herd
