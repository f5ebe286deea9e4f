// The eight notifications scheduled on going to the background and cancelled on return.
#include "services/notification_manager.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/remote_config_data_store.h"
#include "platform/services/local_notifications.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Field;

// A fixed clock for the desktop service, in seconds, so that fire times can be checked as exact
// delays.
constexpr int64_t kNow = 1'700'000'000;
constexpr int64_t kHour = 3600;

// Drives the manager through the world's pause signal and reads the result from the desktop
// notification service, whose clock moves only when a test moves it. The service is shared by the
// process, so entries, channels and counts are cleared before and after each test.
class NotificationTest : public testing::WorldTest {
protected:
    NotificationTest() {
        Desktop().Clear();
        Desktop().SetClock(kNow);
    }
    ~NotificationTest() override { Desktop().Clear(); }
    static DesktopNotifications& Desktop() { return DesktopNotifications::Default(); }
    // forDebug is set before the frame that runs the start step, and the manager is returned ready
    // to be paused.
    NotificationManager& Manager(bool forDebug = false) {
        NotificationManager& m = Make("NotificationManager").AddComponent<NotificationManager>();
        m.forDebug = forDebug;
        RunFrames(1);
        return m;
    }
    // Delays count from kNow and not from the service's present clock, so they are only meaningful
    // for entries scheduled before the clock was moved.
    static std::vector<int64_t> Delays() {
        std::vector<int64_t> delays;
        for (const auto& e : Desktop().Entries()) delays.push_back(e.notification.fireTime - kNow);
        return delays;
    }
};

// The hours run from half a day to a full week. The manager sits in the persistent scene, which is
// what keeps it through scene loads.
TEST_F(NotificationTest, StartRegistersTheChannelAndSurvivesSceneLoads) {
    NotificationManager& m = Manager();
    ASSERT_EQ(Desktop().Channels().size(), 1u);
    const NotificationChannel& c = Desktop().Channels()[0];
    EXPECT_EQ(c.id, "regularly");
    EXPECT_EQ(c.name, "regularly push");
    EXPECT_EQ(c.description, "Notification is pushed regularly");
    EXPECT_EQ(c.importance, NotificationImportance::High);
    EXPECT_EQ(c.lockScreenVisibility, LockScreenVisibility::Private);
    EXPECT_FALSE(c.canBypassDoNotDisturb || c.canShowBadge || c.enableLights || c.enableVibration);
    EXPECT_EQ(m.GetGameObject().GetScene(), &world_.PersistentScene());
    EXPECT_FALSE(m.SendEventOnOpenFromNotificationIfNeed());
    EXPECT_THAT(m.TimeList(), ElementsAre(12, 24, 48, 72, 96, 120, 144, 168));
}

// Each delay is its hour less six minutes: 12 hours become 11 h 54 min, and 168 become 167 h 54
// min.
TEST_F(NotificationTest, GoingToTheBackgroundSchedulesEightSixMinutesShortOfTheirHours) {
    Manager();
    world_.SetApplicationPaused(true);
    const int64_t m54 = 54 * 60;
    EXPECT_THAT(Delays(), ElementsAre(11 * kHour + m54, 23 * kHour + m54, 47 * kHour + m54, 71 * kHour + m54,
                                      95 * kHour + m54, 119 * kHour + m54, 143 * kHour + m54, 167 * kHour + m54));
    const auto& first = Desktop().Entries()[0];
    EXPECT_EQ(first.channelId, "regularly");
    EXPECT_EQ(first.notification.title, "\u3010Need your help\U0001F92E\u26A1\uFE0F Let's SAVE\U0001F525\u3011");
    EXPECT_EQ(first.notification.text, "\U0001F451Only YOU can save the animals\u2757\uFE0F\U0001F451");
    EXPECT_EQ(first.notification.smallIcon, "icon_s");
    EXPECT_EQ(first.notification.largeIcon, "icon_l");
    EXPECT_EQ(first.notification.number, 1);
    EXPECT_THAT(log_.Texts(), ::testing::Contains(::testing::HasSubstr("(in 11 h 54 min 0 s), icon icon_s")));
}

// The same list is taken as seconds, and each delay is seven short: 12 gives 5, 24 gives 17 and
// 168 gives 161.
TEST_F(NotificationTest, ForDebugSchedulesInSeconds) {
    Manager(true);
    world_.SetApplicationPaused(true);
    EXPECT_THAT(Delays(), ElementsAre(5, 17, 41, 65, 89, 113, 137, 161));
}

// Each pause clears the earlier set before it schedules again; otherwise three pauses would leave
// 24 entries.
TEST_F(NotificationTest, EachSuspensionSchedulesTheFullSetAgainWithoutStacking) {
    Manager();
    for (int i = 0; i < 3; ++i) world_.SetApplicationPaused(true);
    EXPECT_EQ(Desktop().Entries().size(), 8u);
}

// The first notification is due after 11 h 54 min, so after one hour none has been shown and all
// eight are cancelled as scheduled.
TEST_F(NotificationTest, BackAfterAnHourLeavesNothingScheduled) {
    Manager();
    world_.SetApplicationPaused(true);
    Desktop().AdvanceClock(kHour);
    world_.SetApplicationPaused(false);
    EXPECT_TRUE(Desktop().Entries().empty());
    EXPECT_EQ(Desktop().CancelledDisplayed(), 0u);
    EXPECT_EQ(Desktop().CancelledScheduled(), 8u);
}

// After 30 hours those due at 11 h 54 min and 23 h 54 min have been shown and the one at 47 h 54
// min has not. The return has to remove both sorts, two and six.
TEST_F(NotificationTest, BackAfterThirtyHoursRemovesTheTwoShownAndCancelsTheRest) {
    Manager();
    world_.SetApplicationPaused(true);
    Desktop().AdvanceClock(30 * kHour);
    EXPECT_EQ(Desktop().DisplayedCount(), 2u);
    world_.SetApplicationPaused(false);
    EXPECT_TRUE(Desktop().Entries().empty());
    EXPECT_EQ(Desktop().CancelledDisplayed(), 2u);
    EXPECT_EQ(Desktop().CancelledScheduled(), 6u);
}

// No frame runs between the two signals, so scheduling and cancelling must happen inside the
// signals themselves. Work put off to the next frame would leave entries here.
TEST_F(NotificationTest, ABackgroundAndReturnInOneFrameLeavesNothingBehind) {
    Manager();
    world_.SetApplicationPaused(true);
    world_.SetApplicationPaused(false);
    RunFrames(1);
    EXPECT_TRUE(Desktop().Entries().empty());
}

// The icon is read at each scheduling and copied into the entries, so a new value leaves those
// already waiting as they are.
TEST_F(NotificationTest, TheRemoteIconCountsFromTheNextSchedulingOnAndABadOneIsNamed) {
    RemoteConfigDataStore& config = Make("RemoteConfigDataStore").AddComponent<RemoteConfigDataStore>();
    Manager();
    world_.SetApplicationPaused(true);
    config.PushIcon.Value = "icon_bell";
    EXPECT_THAT(Desktop().Entries(), Each(Field(&DesktopNotifications::Entry::notification,
                                                Field(&LocalNotification::smallIcon, "icon_s"))));
    world_.SetApplicationPaused(true);
    EXPECT_THAT(Desktop().Entries(), Each(Field(&DesktopNotifications::Entry::notification,
                                                Field(&LocalNotification::smallIcon, "icon_bell"))));
    // Spaces, dots and slashes are not allowed in the name. The fallback is the built-in icon_s,
    // not the icon_bell that was last in use.
    config.PushIcon.Value = "../icon; rm";
    world_.SetApplicationPaused(true);
    EXPECT_EQ(Desktop().Entries()[0].notification.smallIcon, "icon_s");
    EXPECT_TRUE(log_.Contains(
        "NotificationManager: remote PushIcon '../icon; rm' is no icon name (letters, digits, _); using icon_s"));
}

// The clock stands one hour before the largest 64-bit value and the shortest delay is almost
// twelve, so each sum would overflow; each is held at the maximum instead.
TEST_F(NotificationTest, DueTimesNearTheEndOfTheClockHoldInsteadOfWrapping) {
    Desktop().SetClock(std::numeric_limits<int64_t>::max() - kHour);
    NotificationManager& m = Manager();
    world_.SetApplicationPaused(true);
    EXPECT_THAT(Desktop().Entries(),
                Each(Field(&DesktopNotifications::Entry::notification,
                           Field(&LocalNotification::fireTime, std::numeric_limits<int64_t>::max()))));
    // Empties the list so that entry 0 below is the one from the direct call.
    Desktop().Clear();
    Desktop().SetClock(kNow);
    // Hours and minutes at the top of int come to about 7.9 million million seconds. That fits
    // easily into 64 bits but not into 32, so the product has to be widened before multiplying and
    // must come out exact, not held at a limit.
    m.DoNotification(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), "t", "b");
    EXPECT_EQ(Desktop().Entries()[0].notification.fireTime,
              kNow + int64_t{std::numeric_limits<int>::max()} * 3600 + int64_t{std::numeric_limits<int>::max()} * 60);
}

}  // namespace
}  // namespace herd
