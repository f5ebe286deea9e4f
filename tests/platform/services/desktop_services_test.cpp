// The desktop's link opener, reachability and notification scheduler.
#include <gmock/gmock.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/local_notifications.h"
#include "platform/services/reachability.h"
#include "platform/services/url_opener.h"

namespace herd {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records what would have been opened; no real opener ever starts in a test.
class UrlOpenerTest : public ::testing::Test {
protected:
    UrlOpenerTest() {
        // Returning true tells OpenUrl that the launch worked, so accepted addresses report
        // success.
        SetUrlLauncher([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
    }
    // The launcher is set globally and captures this fixture. Without the reset, an OpenUrl after
    // the test would call into a destroyed object.
    ~UrlOpenerTest() override { SetUrlLauncher({}); }

    std::vector<std::string> opened_;
    LogCapture log_;
};

// The fixture is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class RefusedUrl : public UrlOpenerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedUrl, NeverReachesTheOpenerAndIsNamedInAWarning) {
    EXPECT_FALSE(OpenUrl(GetParam()));
    EXPECT_TRUE(opened_.empty());
    const std::vector<std::string> warnings = log_.Texts(LogLevel::Warning);
    // Exactly one warning, and an assertion that stops the test, since the next line indexes the
    // first entry.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("OpenUrl: refused '"));
}

// The list mixes wrong or missing schemes, missing hosts, and characters a shell would act on. An
// ampersand is refused too, though it is common in query strings, and so is a text whose address
// comes only after an option.
INSTANTIATE_TEST_SUITE_P(NotHttpOrUnsafe, RefusedUrl,
                         ::testing::Values("", "ftp://example.com/terms", "file:///etc/passwd", "javascript:alert(1)",
                                           "example.com/terms", "http://", "https:///path", "http://exa mple.com",
                                           "https://example.com/a;rm -rf ~", "https://example.com/$(id)",
                                           "https://example.com/`id`", "https://example.com/a|b",
                                           "https://example.com/a&b=1", "https://example.com/\"x\"",
                                           "https://example.com/'x'", "https://example.com/\nrm",
                                           "https://example.com/\t", "https://example.com/a>b",
                                           "https://example.com/\\x", "--help https://example.com"));

// The newline comes back as the four characters \x0a, so a refused address cannot split its
// warning into two log lines.
TEST_F(UrlOpenerTest, ControlCharactersOfARefusedAddressAreEscapedInTheWarning) {
    EXPECT_FALSE(OpenUrl("https://example.com/\nfake line"));
    EXPECT_THAT(log_.Texts(LogLevel::Warning),
                ElementsAre("OpenUrl: refused 'https://example.com/\\x0afake line': it holds a space, a control or a "
                            "shell character"));
}

TEST_F(UrlOpenerTest, HttpAndHttpsAddressesReachTheOpenerAsGiven) {
    for (const char* url : {"https://herd-game.example.com/terms", "http://example.com", "HTTPS://Example.com/a?b=1#c",
                            "https://example.com/a%20b,c=d+e@f"}) {
        EXPECT_TRUE(OpenUrl(url)) << url;
    }
    EXPECT_THAT(opened_, ElementsAre("https://herd-game.example.com/terms", "http://example.com",
                                     "HTTPS://Example.com/a?b=1#c", "https://example.com/a%20b,c=d+e@f"));
    EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());
}

// The match is exact, so capitals, a trailing space or a shortened word give no mode at all
// instead of a default.
TEST(NetworkMode, ParsesTheThreeWordsOnly) {
    EXPECT_EQ(ParseNetworkMode("up"), NetworkMode::Up);
    EXPECT_EQ(ParseNetworkMode("down"), NetworkMode::Down);
    EXPECT_EQ(ParseNetworkMode("system"), NetworkMode::System);
    for (const char* bad : {"", "UP", "on", "up ", "sys"}) EXPECT_FALSE(ParseNetworkMode(bad)) << bad;
}

TEST(Reachability, AnInstalledStateStandsInForTheSystemUntilRemoved) {
    FixedReachability down(NetworkReachability::NotReachable);
    // Only a pointer is installed, so the object has to outlive its installation; it is removed
    // below before it leaves scope.
    Reachability::SetCurrent(&down);
    EXPECT_FALSE(Reachability::Current().Reachable());
    // Changing the installed object shows through Current at once, since Current refers to it and
    // holds no copy.
    down.Set(NetworkReachability::ViaCarrierData);
    EXPECT_TRUE(Reachability::Current().Reachable());
    Reachability::SetCurrent(nullptr);
    EXPECT_EQ(&Reachability::Current(), &SystemReachability::Default());
}

TEST(FireTimeAfter, HoldsAtTheEndsInsteadOfWrapping) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(FireTimeAfter(1000, 42840), 43840);
    // Adding 3600 to a value 10 below the maximum would overflow, so the result stops at the
    // maximum; the next line is the mirror case at the minimum.
    EXPECT_EQ(FireTimeAfter(kMax - 10, 3600), kMax);
    EXPECT_EQ(FireTimeAfter(kMin + 10, -3600), kMin);
    // Operands of opposite sign cannot overflow, so even the two extremes are simply added and
    // give -1.
    EXPECT_EQ(FireTimeAfter(kMax, kMin), -1);
}

TEST(NotificationTexts, SpansAndDueTimesOfAnySize) {
    // 11 x 3600 + 54 x 60 = 42840. Leading units that are zero are left out, but the seconds are
    // written even when they are 0.
    EXPECT_EQ(SpanText(42840), "11 h 54 min 0 s");
    EXPECT_EQ(SpanText(65), "1 min 5 s");
    EXPECT_EQ(SpanText(5), "5 s");
    EXPECT_EQ(SpanText(-5), "-5 s");
    // The smallest value has no positive counterpart in 64 bits, so negating it before splitting
    // it into units would overflow.
    EXPECT_EQ(SpanText(std::numeric_limits<int64_t>::min()), "-2562047788015215 h 30 min 8 s");
    EXPECT_EQ(DueTimeText(std::numeric_limits<int64_t>::max()), "second 9223372036854775807 since the epoch");
    EXPECT_EQ(DueTimeText(-1), "second -1 since the epoch");
    // Only the length is checked, which leaves the test independent of the time zone.
    EXPECT_EQ(DueTimeText(86400).size(), 19u);  // a calendar date and time
}

TEST(DesktopNotifications, WhatHasFiredIsDisplayedAndEachKindIsCancelledApart) {
    DesktopNotifications desktop;
    LogCapture log;
    // Time moves only by hand here, so nothing waits for a real delay.
    desktop.SetClock(1'000'000);
    for (int64_t delay : {10, 20, 30}) {
        LocalNotification n;
        n.title = "t";
        n.smallIcon = "icon_s";
        n.fireTime = FireTimeAfter(desktop.Now(), delay);
        desktop.Send(n, "regularly");
    }
    // The fire times are 1000010, 1000020 and 1000030 and the clock reaches 1000020. An entry due
    // at exactly that second counts as fired, which leaves one scheduled.
    desktop.AdvanceClock(20);
    EXPECT_EQ(desktop.DisplayedCount(), 2u);
    EXPECT_EQ(desktop.ScheduledCount(), 1u);
    desktop.CancelAllDisplayed();
    EXPECT_EQ(desktop.Entries().size(), 1u);
    desktop.CancelAllScheduled();
    EXPECT_TRUE(desktop.Entries().empty());
    // These totals outlive the entries: the list is empty by now, yet the counts of both kinds
    // remain.
    EXPECT_EQ(desktop.CancelledDisplayed(), 2u);
    EXPECT_EQ(desktop.CancelledScheduled(), 1u);
    EXPECT_TRUE(log.Contains("Notifications: cancelled 2 displayed"));
    EXPECT_TRUE(log.Contains("Notifications: cancelled 1 scheduled"));
    EXPECT_THAT(log.Texts()[0], HasSubstr("(in 10 s), icon icon_s"));
}

}  // namespace
}  // namespace herd
