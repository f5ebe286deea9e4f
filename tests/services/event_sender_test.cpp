// The game's analytics events and the attribution connection, read back from the
// in-memory SDK recorders.
#include "services/event_sender.h"

#include <gmock/gmock.h>

#include "platform/services/analytics.h"
#include "services/attribution_manager.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

using Event = AnalyticsEvent;
using Events = std::vector<AnalyticsEvent>;

// Builds the progression event expected in the comparisons below. The status is fixed to Complete,
// so a post with another status would not compare equal.
Event Progress(std::string first, std::string second) {
    return Event::Progression(ProgressionStatus::Complete, std::move(first), std::move(second));
}

// Reads the events back from recorders that live as long as the process. They are cleared on both
// sides of a test, or events of an earlier one would show up in the comparisons of whole lists.
class AnalyticsTest : public testing::WorldTest {
protected:
    AnalyticsTest() { Clear(); }
    ~AnalyticsTest() override { Clear(); }
    static void Clear() {
        Recorder().Clear();
        LoggedAttribution::Default().Clear();
    }
    static RecordingAnalytics& Recorder() { return RecordingAnalytics::Default(); }
    // Makes a sender if there is none, so a test may destroy it and simply ask again. The
    // singleton is read right after AddComponent and has to be set by then, before a frame has
    // run.
    EventSender& Sender() {
        if (!EventSender::Singleton) Make("EventSender").AddComponent<EventSender>();
        return *EventSender::Singleton;
    }
};

struct LevelCase {
    int level;
    // The full list in posting order; an extra event or a swapped pair fails the comparison.
    Events events;
};

class PostLevelUpTest : public AnalyticsTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PostLevelUpTest, PostsProgressionThenLevelEndThenTheMilestoneEvent) {
    Sender().PostLevelUp(GetParam().level);
    EXPECT_EQ(Recorder().Events(), GetParam().events);
}

// The level is padded to three digits in the progression name but goes out as a plain number in
// level_end. Levels 4, 25 and 35 add a third event, while 36 and 42 lie beyond the last milestone.
// Level 1000 keeps its four digits.
INSTANTIATE_TEST_SUITE_P(
    Levels, PostLevelUpTest,
    ::testing::Values(
        LevelCase{1, {Progress("Level_001", "Level_Progress"), Event::WithValue("level_end", "level", 1)}},
        LevelCase{4,
                  {Progress("Level_004", "Level_Progress"), Event::WithValue("level_end", "level", 4),
                   Event::Named("level_end_4")}},
        LevelCase{7, {Progress("Level_007", "Level_Progress"), Event::WithValue("level_end", "level", 7)}},
        LevelCase{25,
                  {Progress("Level_025", "Level_Progress"), Event::WithValue("level_end", "level", 25),
                   Event::Named("level_end_25")}},
        LevelCase{35,
                  {Progress("Level_035", "Level_Progress"), Event::WithValue("level_end", "level", 35),
                   Event::Named("level_end_35")}},
        LevelCase{36, {Progress("Level_036", "Level_Progress"), Event::WithValue("level_end", "level", 36)}},
        LevelCase{42, {Progress("Level_042", "Level_Progress"), Event::WithValue("level_end", "level", 42)}},
        LevelCase{1000, {Progress("Level_1000", "Level_Progress"), Event::WithValue("level_end", "level", 1000)}}));

// A level without a milestone posts two events, so a count of three marks one. They are the even
// levels from 4 to 20 and then each fifth level up to 35; level 2 and level 22 are not among them.
TEST_F(AnalyticsTest, EveryMilestoneLevelAndNoOtherGetsItsOwnEvent) {
    std::vector<int> milestones;
    for (int level = 1; level <= 40; ++level) {
        Recorder().Clear();
        Sender().PostLevelUp(level);
        if (Recorder().Events().size() == 3) milestones.push_back(level);
    }
    EXPECT_EQ(milestones, (std::vector<int>{4, 6, 8, 10, 12, 14, 16, 18, 20, 25, 30, 35}));
}

struct AdCase {
    const char* name;
    // The settings key of the counter, which also tells the two kinds of ad apart.
    std::string_view key;
    // A pointer to the posting method, so that the same tests run for both kinds of ad.
    void (EventSender::*post)();
    const char* progressionPrefix;
    const char* progression;
    const char* event;
};

class AdShownTest : public AnalyticsTest, public ::testing::WithParamInterface<AdCase> {
protected:
    // The count appears in three forms. For the second interstitial they are Inst_002 in the
    // progression, the value 2 in inst_shown, and the name inst_shown_2 without padding.
    Events Expected(int count) const {
        const AdCase& c = GetParam();
        return {Progress(c.progressionPrefix + ThreeDigits(count), c.progression),
                Event::WithValue(c.event, "count", count),
                Event::Named(std::string(c.event).append("_").append(std::to_string(count)))};
    }
    void Post() { (Sender().*GetParam().post)(); }
};

// With nothing stored the counter reads as 0, and it is raised before posting, so the first event
// carries 1. The new value is in the store as soon as the call returns.
TEST_P(AdShownTest, FirstAfterInstallCountsOneAndStoresTheCounter) {
    Post();
    EXPECT_EQ(Recorder().Events(), Expected(1));
    EXPECT_EQ(Store().GetInt(GetParam().key), 1);
}

TEST_P(AdShownTest, CounterSurvivesARestartAndGrowsWithoutLimit) {
    Post();
    // A new run: the scene and its sender are gone, the store is not.
    world_.Destroy(Sender().GetGameObject());
    // Lets the destruction take effect, so the next Post builds a new sender that knows the count
    // only from the store.
    RunFrames(1);
    Recorder().Clear();
    Post();
    EXPECT_EQ(Recorder().Events(), Expected(2));
    // Jumps close to four digits, where the name has to grow to 1234 and not be cut to three.
    Store().SetInt(GetParam().key, 1233);
    Recorder().Clear();
    Post();
    EXPECT_EQ(Recorder().Events(), Expected(1234));
    EXPECT_EQ(Recorder().Events()[0].name, std::string(GetParam().progressionPrefix) + "1234");
}

// Each kind has its own key, and posting one does not even create the other's.
TEST_P(AdShownTest, TheOtherCounterIsLeftAlone) {
    Post();
    Post();
    const std::string_view other =
        GetParam().key == EventSender::INST_COUNT ? EventSender::RWD_COUNT : EventSender::INST_COUNT;
    EXPECT_FALSE(Store().HasKey(other));
}

// -5 is read as 0 and the post raises it to 1. A value past the top is read as 1000000000 and is
// not raised further, so the count holds there.
TEST_P(AdShownTest, ABrokenStoredCounterIsNamedAndCountsOnFromItsRange) {
    // Negative reads as 0 (so this one is the first); past the top stays at the top.
    Store().SetInt(GetParam().key, -5);
    Post();
    EXPECT_EQ(Recorder().Events(), Expected(1));
    EXPECT_TRUE(log_.Contains("settings store \"" + std::string(GetParam().key) +
                              "\": value -5 is outside 0..1000000000; using 0"))
        << ::testing::PrintToString(log_.Texts());
    // Does not fit into 32 bits, so it also shows that the range is applied before the value
    // becomes an int.
    Store().SetInt(GetParam().key, 5'000'000'000);
    Recorder().Clear();
    Post();
    EXPECT_EQ(Recorder().Events(), Expected(1'000'000'000));
}

INSTANTIATE_TEST_SUITE_P(Ads, AdShownTest,
                         ::testing::Values(AdCase{"Interstitial", EventSender::INST_COUNT,
                                                  &EventSender::PostInterstitialAdShown, "Inst_", "INST_Progress",
                                                  "inst_shown"},
                                           AdCase{"Reward", EventSender::RWD_COUNT, &EventSender::PostRewardAdShown,
                                                  "Rwd_", "RWD_Progress", "rwd_shown"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three is a minimum width. The last value is the largest a 32-bit int can hold.
TEST(ThreeDigitsTest, PadsToThreeDigitsAndNeverCuts) {
    EXPECT_EQ(ThreeDigits(5), "005");
    EXPECT_EQ(ThreeDigits(42), "042");
    EXPECT_EQ(ThreeDigits(100), "100");
    EXPECT_EQ(ThreeDigits(1234), "1234");
    EXPECT_EQ(ThreeDigits(2147483647), "2147483647");
}

// Adding the component does not initialise the SDK; its start step does, and later frames do not
// repeat it.
TEST_F(AnalyticsTest, SenderStartInitialisesTheProgressionSdkOnce) {
    Sender();
    EXPECT_EQ(Recorder().InitializeCount(), 0);
    RunFrames(3);
    EXPECT_EQ(Recorder().InitializeCount(), 1);
}

// Level 2 is no milestone, so two events arrive. One object serves as both SDKs here, which is why
// both land in the same list.
TEST_F(AnalyticsTest, InstalledSdksReceiveTheEventsInsteadOfTheRecorder) {
    RecordingAnalytics installed;
    EventAnalytics::SetCurrent(&installed);
    ProgressionAnalytics::SetCurrent(&installed);
    Sender().PostLevelUp(2);
    // Both pointers have to be reset before the local recorder goes out of scope. With null set,
    // events go to the default recorder again.
    EventAnalytics::SetCurrent(nullptr);
    ProgressionAnalytics::SetCurrent(nullptr);
    EXPECT_EQ(installed.Events().size(), 2u);
    EXPECT_TRUE(Recorder().Events().empty());
}

// The sender lives with its scene; attribution survives scene loads and keeps its first copy.
TEST_F(AnalyticsTest, SenderRegistersEachSceneCopyAndAttributionKeepsItsFirst) {
    // Each load builds a sender and an attribution object, so the second load brings a rival for
    // the one that survived.
    world_.RegisterScene("GameScene", [](World& w) {
        w.CreateGameObject("EventSender").AddComponent<EventSender>();
        w.CreateGameObject("AttributionManager").AddComponent<AttributionManager>();
    });
    world_.LoadSceneNow("GameScene");
    RunFrames(1);
    // A handle, not an address: the new sender may be built where the old one stood.
    const Ref<EventSender> firstSender = EventSender::Singleton;
    // A plain address is enough here, because this object is expected to outlive the load.
    AttributionManager* firstAttribution = AttributionManager::Singleton.Get();
    ASSERT_NE(firstSender.Get(), nullptr);
    ASSERT_NE(firstAttribution, nullptr);
    // The scene is replaced during the following frames and not inside this call.
    world_.LoadScene("GameScene");
    RunFrames(2);
    EXPECT_NE(EventSender::Singleton.Get(), nullptr);
    EXPECT_EQ(firstSender.Get(), nullptr);
    EXPECT_EQ(AttributionManager::Singleton.Get(), firstAttribution);
    std::vector<EventSender*> senders;
    world_.FindObjectsOfType(senders);
    std::vector<AttributionManager*> attributions;
    world_.FindObjectsOfType(attributions);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(attributions.size(), 1u);
    // The second scene's copy removed itself before its start step: one connection in all.
    EXPECT_EQ(LoggedAttribution::Default().ConnectCount(), 1);
}

// The start makes the first connection and each return one more; going to the background makes
// none. Two returns therefore bring the count to 3.
TEST_F(AnalyticsTest, AttributionConnectsAtStartAndOnEachReturnFromTheBackground) {
    Make("AttributionManager").AddComponent<AttributionManager>();
    RunFrames(1);
    EXPECT_EQ(LoggedAttribution::Default().ConnectCount(), 1);
    EXPECT_EQ(LoggedAttribution::Default().LastKey(), AttributionManager::API_KEY);
    world_.SetApplicationPaused(true);
    EXPECT_EQ(LoggedAttribution::Default().ConnectCount(), 1);
    world_.SetApplicationPaused(false);
    world_.SetApplicationPaused(true);
    world_.SetApplicationPaused(false);
    EXPECT_EQ(LoggedAttribution::Default().ConnectCount(), 3);
    // The key is a secret: the log names its length only.
    EXPECT_TRUE(log_.Contains("Attribution: connected with a key of 32 characters"));
    for (const std::string& line : log_.Texts()) EXPECT_EQ(line.find(AttributionManager::API_KEY), std::string::npos);
}

// The log line checked above names 32 characters, so a key of another length would fail there as
// well.
TEST(AttributionKeyTest, IsThirtyTwoUpperCaseLettersAndDigits) {
    EXPECT_THAT(std::string(AttributionManager::API_KEY), ::testing::MatchesRegex("[A-Z0-9]{32}"));
}

}  // namespace
}  // namespace herd
