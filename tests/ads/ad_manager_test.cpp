// The ad manager over the simulated network, on the virtual clock: initialisation, loads
// and their retries, shows and their fallbacks, hide mode.
#include "ads/mediation_ad_manager.h"

#include <gmock/gmock.h>

#include "platform/services/ad_overlay.h"
#include "support/ad_fixture.h"

namespace herd {
namespace {

using testing::AdTest;
using testing::SureAds;

// Counts the two callbacks that each show call takes, so a test can tell which path was taken.
// Fallback runs when no ad can be shown, Debug when hide mode stands in for the ad. Both stay at 0
// when an ad really opens.
class AdManagerTest : public AdTest {
protected:
    int fallbacks_ = 0;
    int debugs_ = 0;
    AdAction Fallback() {
        // The callback holds a pointer to the fixture, so it must not be called after the test has
        // ended.
        return [this] { ++fallbacks_; };
    }
    AdAction Debug() {
        return [this] { ++debugs_; };
    }
};

TEST_F(AdManagerTest, InitialisesThenLoadsEveryFormatAndShowsTheInterstitial) {
    Build();
    RunFrames(1);
    EXPECT_TRUE(Network().HasSdkKey());
    EXPECT_TRUE(log_.Contains("Start IAdManager"));
    // One frame starts the manager, but initialisation is still running, so no load has been asked
    // for yet.
    EXPECT_FALSE(manager_->IsInterstitialReady());
    RunSeconds(0.5f);  // initialised; loads asked
    EXPECT_TRUE(Network().Initialized());
    EXPECT_TRUE(log_.Contains("InitializeBannerAds"));
    EXPECT_EQ(Network().LoadRequests(AdFormat::Interstitial, "inter"), 1);
    EXPECT_EQ(Network().LoadRequests(AdFormat::Rewarded, "rwd0"), 1);
    // A load takes one second of virtual time; the extra 0.05 leaves room for whole frames.
    RunSeconds(1.05f);
    EXPECT_TRUE(manager_->IsInterstitialReady());
    EXPECT_TRUE(manager_->IsRewardedAdReady(0));
    // The banner, shown by the integrator's start step, is on screen once it loaded.
    EXPECT_NE(Network().ShownBanner(), nullptr);

    manager_->ShowInterstitial(Fallback(), Debug());
    EXPECT_TRUE(log_.Contains("ShowInterstitial: True, True"));
    // The flag is up as soon as the show call returns, before another frame has run.
    EXPECT_TRUE(manager_->IsShowingVideoAd());
    ASSERT_NE(Network().ShownAd(), nullptr);
    EXPECT_EQ(fallbacks_, 0);
    RunSeconds(5.05f);  // the ad closes by itself; the unit loads again at once
    EXPECT_FALSE(manager_->IsShowingVideoAd());
    EXPECT_EQ(Network().ShownAd(), nullptr);
    // The second request is the reload that follows the close, which keeps an ad at hand for the
    // next show.
    EXPECT_EQ(Network().LoadRequests(AdFormat::Interstitial, "inter"), 2);
    EXPECT_EQ(debugs_, 0);
}

TEST_F(AdManagerTest, InitialisationThatNeverCompletesLoadsNothingAndEveryShowFallsBack) {
    AdNetworkSettings off = SureAds();
    // The network then accepts the start but never reports that it is done, however long the test
    // waits.
    off.off = true;
    Build(off);
    RunSeconds(30.0f);
    EXPECT_FALSE(Network().Initialized());
    EXPECT_EQ(Network().LoadRequests(AdFormat::Interstitial, "inter"), 0);
    manager_->ShowInterstitial(Fallback(), Debug());
    manager_->ShowReward(Fallback(), Debug(), 0);
    // Both shows answer inside the call, with no frame in between, so a caller is not left waiting
    // for a network that stays silent.
    EXPECT_EQ(fallbacks_, 2);
    EXPECT_EQ(debugs_, 0);
    EXPECT_FALSE(manager_->IsShowingVideoAd());
    // The first word tells that a unit id is set, the second that an ad is loaded.
    EXPECT_TRUE(log_.Contains("ShowInterstitial: True, False"));
}

TEST_F(AdManagerTest, FailedLoadsRetryEveryThreeSecondsWithoutLimitForEachRewardedUnit) {
    AdNetworkSettings empty = SureAds();
    empty.fillRate = 0.0;
    Build(empty, AdUnits("inter", std::vector<std::string>{"rwd0", "rwd1"}, ""));
    // Loads are asked at 0.5 s and fail one second later, at 1.5 s; the last 0.02 carries the
    // clock just past that.
    RunSeconds(0.5f + 1.0f + 0.02f);  // initialised, first loads failed
    for (const char* unit : {"rwd0", "rwd1"}) EXPECT_EQ(Network().LoadRequests(AdFormat::Rewarded, unit), 1) << unit;
    EXPECT_EQ(Network().LoadRequests(AdFormat::Interstitial, "inter"), 1);
    // The clock is now at about 4.42 s, and the retry is due at 1.5 + 3 = 4.5 s.
    RunSeconds(2.9f);  // not yet three seconds after the failure
    EXPECT_EQ(Network().LoadRequests(AdFormat::Interstitial, "inter"), 1);
    RunSeconds(0.2f);
    for (const char* unit : {"rwd0", "rwd1"}) EXPECT_EQ(Network().LoadRequests(AdFormat::Rewarded, unit), 2) << unit;
    EXPECT_EQ(Network().LoadRequests(AdFormat::Interstitial, "inter"), 2);
    // A round is one second of loading and three of waiting. Ten rounds after the second request
    // give 2 + 10 = 12; a growing delay would give fewer.
    RunSeconds(4.0f * 10);  // a load and a wait each round, no growth of the delay
    EXPECT_EQ(Network().LoadRequests(AdFormat::Interstitial, "inter"), 12);
    EXPECT_EQ(Network().LoadRequests(AdFormat::Rewarded, "rwd1"), 12);
}

TEST_F(AdManagerTest, DisplayFailureEndsTheShowAndReloadsTheUnit) {
    AdNetworkSettings failing = SureAds();
    // Loads still succeed, so the units are ready and the failure comes at the moment of display.
    failing.displayFailRate = 1.0;
    Build(failing);
    int failures = 0;
    manager_->AddOnRewardedAdFailedToDisplayEventListener(
        [&](const std::string& unit, const AdEventArgs& args) {
            EXPECT_EQ(unit, "rwd0");
            // Rewarded listeners get the unit's position as the argument, while the interstitial
            // listener below gets the error code from the same kind of event.
            EXPECT_EQ(std::get<int>(args), 0);  // the index, not the error code
            ++failures;
        },
        0);
    int interstitialCode = 0;
    manager_->AddOnInterstitialFailedToDisplayEventListener(
        [&](const std::string&, const AdEventArgs& args) { interstitialCode = std::get<int>(args); });
    RunSeconds(1.6f);
    manager_->ShowReward(Fallback(), Debug(), 0);
    // Asked in the same frame as the reward ad, before its failure has been delivered. It still
    // ends with the display error and not with the one for an ad already on screen.
    manager_->ShowInterstitial(Fallback(), Debug());
    EXPECT_TRUE(manager_->IsShowingVideoAd());
    RunFrames(2);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(interstitialCode, kAdErrorDisplayFailed);
    EXPECT_FALSE(manager_->IsShowingVideoAd());
    EXPECT_EQ(Network().ShownAd(), nullptr);
    EXPECT_EQ(Network().LoadRequests(AdFormat::Rewarded, "rwd0"), 2);
    EXPECT_EQ(Network().LoadRequests(AdFormat::Interstitial, "inter"), 2);
    // A failed display is reported through the events; the fallback belongs to shows that find no
    // ready ad.
    EXPECT_EQ(fallbacks_, 0);
}

TEST_F(AdManagerTest, AShowWhileAnotherAdIsOnScreenFailsToDisplayAndLeavesTheFirst) {
    Build();
    RunSeconds(1.6f);
    int code = 0;
    manager_->AddOnInterstitialFailedToDisplayEventListener(
        [&](const std::string&, const AdEventArgs& args) { code = std::get<int>(args); });
    manager_->ShowReward(Fallback(), Debug(), 0);
    // Kept to prove below that the very same overlay stays on screen, not a new one of the same
    // kind.
    AdOverlay* first = Network().ShownAd();
    ASSERT_NE(first, nullptr);
    manager_->ShowInterstitial(Fallback(), Debug());
    // The refusal arrives as an event in a later frame, so the code is still 0 right after the
    // call.
    RunFrames(2);
    EXPECT_EQ(code, kAdErrorAlreadyShowing);
    EXPECT_EQ(Network().ShownAd(), first);
    EXPECT_EQ(first->GetKind(), AdOverlay::Kind::Rewarded);
}

TEST_F(AdManagerTest, RewardedAdClosedBeforeItsRewardGrantsNothingAndReloads) {
    Build();
    RunSeconds(1.6f);
    int rewards = 0, hidden = 0;
    manager_->AddOnRewardedAdReceivedRewardEventListener([&](const std::string&, const AdEventArgs&) { ++rewards; }, 0);
    manager_->AddOnRewardedAdDismissedEventListener([&](const std::string&, const AdEventArgs&) { ++hidden; }, 0);
    manager_->ShowReward(Fallback(), Debug(), 0);
    // Well before the countdown ends, so the reward has not been earned when the ad closes.
    RunSeconds(2.0f);
    Network().CloseShownAd();
    EXPECT_FALSE(manager_->IsShowingVideoAd());
    // Runs past the moment at which the reward would have come, to show that closing really
    // cancelled it, and leaves time for the reload.
    RunSeconds(6.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(Network().LoadRequests(AdFormat::Rewarded, "rwd0"), 2);
}

TEST_F(AdManagerTest, RewardedEventsReachOnlyListenersOfTheUnitsFirstPosition) {
    // Empty interstitial and banner ids leave the rewarded loads as the only ones in play.
    Build(SureAds(), AdUnits("", std::vector<std::string>{"same", "same", "other"}, ""));
    std::vector<std::pair<int, AdEventArgs>> loaded;
    for (int index : {0, 1, 2}) {
        manager_->AddOnRewardedAdLoadedEventListener(
            [&, index](const std::string&, const AdEventArgs& args) { loaded.emplace_back(index, args); }, index);
    }
    RunSeconds(1.6f);
    // "same" asked twice while loading is one load; both positions hear nothing of it.
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].first, 0);
    EXPECT_EQ(std::get<int>(loaded[0].second), 0);
    // An event finds its position by looking up the unit id, and the first match wins: "same"
    // gives 0, so the listener at 1 is not called, and "other" gives 2.
    EXPECT_EQ(loaded[1].first, 2);
}

TEST_F(AdManagerTest, HideModeInitialisesTheSdkButNoFormat) {
    // The last argument turns hide mode on; the real ids are passed as well, to show that they are
    // not used.
    Build(SureAds(), AdUnits("inter", std::vector<std::string>{"rwd0"}, "banner"), true);
    RunSeconds(2.0f);
    EXPECT_TRUE(Network().HasSdkKey());
    EXPECT_TRUE(Network().Initialized());
    EXPECT_EQ(Network().LoadRequests(AdFormat::Interstitial, "inter"), 0);
    // Requests are counted by id, and the manager now answers with "hide mode" for its units, so
    // that is the name to look under.
    EXPECT_EQ(Network().LoadRequests(AdFormat::Rewarded, "hide mode"), 0);
    EXPECT_EQ(manager_->InterstitialAdUnitId(), "hide mode");
    EXPECT_EQ(manager_->BannerAdUnitId(), "hide mode");
    EXPECT_EQ(manager_->RewardedAdUnitIds(), std::vector<std::string>{"hide mode"});
    EXPECT_TRUE(manager_->HasInterstitial());
    // Positions are not checked in hide mode: 7 counts as ready although a single unit is listed.
    for (int index : {0, 1, 7}) EXPECT_TRUE(manager_->IsRewardedAdReady(index)) << index;
    manager_->ShowReward(Fallback(), Debug(), 0);
    // The debug callback runs inside the call and takes the place of the ad, so no overlay opens
    // and the showing flag stays down.
    EXPECT_EQ(debugs_, 1);
    EXPECT_FALSE(manager_->IsShowingVideoAd());
    // The banner was asked for by the integrator, but none was created.
    EXPECT_TRUE(log_.Contains("ShowBanner"));
    EXPECT_EQ(Network().ShownBanner(), nullptr);
}

TEST_F(AdManagerTest, EmptyInterstitialIdFallsBackAtOnce) {
    Build(SureAds(), AdUnits("", std::vector<std::string>{"rwd0"}, ""));
    RunSeconds(2.0f);
    manager_->ShowInterstitial(Fallback(), Debug());
    EXPECT_TRUE(log_.Contains("ShowInterstitial: False, False"));
    // Without an id there is nothing to wait for, even though initialisation finished long ago.
    EXPECT_EQ(fallbacks_, 1);
    // The banner id is empty too, so the banner step is left out.
    EXPECT_FALSE(log_.Contains("InitializeBannerAds"));
}

}  // namespace
}  // namespace herd
