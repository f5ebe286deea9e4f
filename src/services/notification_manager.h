#pragma once
// Invites the player back: each time the game goes to the background it schedules eight
// local notifications, from about half a day to about a week later (each 6 minutes
// short of its hour), and each time the game comes back it cancels every notification,
// shown or pending. The small icon is the remote "PushIcon" at scheduling time.
// Keep-first singleton that survives scene loads (made so in its start step).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class NotificationManager : public Component {
public:
    struct NotificationContent {
        std::string Title;
        std::string Body;
    };

    static inline Ref<NotificationManager> Singleton;

    NotificationManager();

    bool forDebug = false;  // seconds instead of hours

    void DoNotification(int afterHour, int afterMinute, const std::string& title, const std::string& body);
    static void CancelAllNotification();
    const std::vector<int>& TimeList() const { return _timeList; }
    bool SendEventOnOpenFromNotificationIfNeed() { return false; }

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool pause) override;

    static const char* const kSmallIconDefault;
    static const char* const kLargeIcon;

private:
    HERD_FIELD_ACCESS(NotificationManager);
    std::string SmallIcon() const;

    std::string _channelId = "regularly";
    NotificationContent _push1, _push2, _push3, _push4, _push5, _push6, _push7, _push8;
    NotificationContent _pushOffline{"", ""};
    std::vector<NotificationContent> _contents;
    std::vector<int> _timeList{12, 24, 48, 72, 96, 120, 144, 168};
    static constexpr int _decrease = 6;
};

}  // namespace herd
