// The promises the game relies on: a reward callback runs once and only after the
// reward; an interstitial callback runs once whether or not an ad was shown; pacing.
#include "ads/reward_integrator.h"

#include "platform/services/ad_overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "support/ad_fixture.h"

namespace herd {
namespace {

using testing::AdTest;
using testing::SureAds;

// Drives the integrator that the game calls, and counts payments in paid_, so a callback that ran
// twice would show as 2.
class RewardIntegratorTest : public AdTest {
protected:
    void BuildReady(AdNetworkSettings settings = SureAds()) {
        Build(settings);
        // Initialisation takes up to 0.5 s and a load one second, so both are over by 1.6 s.
        RunSeconds(1.6f);  // initialised and loaded
    }
    int paid_ = 0;
    std::function<void()> Pay() {
        return [this] { ++paid_; };
    }
};

TEST_F(RewardIntegratorTest, RewardIsPaidOnceOnTheFrameAfterTheRewardArrives) {
    AdNetworkSettings windowed = SureAds();
    // The ad stays open after its countdown, which separates earning the reward from closing the
    // ad.
    windowed.closesItself = false;
    BuildReady(windowed);
    bool rewardHeard = false;
    manager_->AddOnRewardedAdReceivedRewardEventListener(
        [&](const std::string&, const AdEventArgs& args) {
            EXPECT_EQ(std::get<AdReward>(args), SimulatedAdNetwork::kReward);
            // The event itself must not pay: the integrator notes the reward and runs the callback
            // on its next frame.
            EXPECT_EQ(paid_, 0);
            rewardHeard = true;
        },
        0);
    integrator_->ShowReward(Pay());
    RunSeconds(4.9f);
    EXPECT_EQ(paid_, 0);
    // The countdown ends within a second more of game time.
    for (int frames = 0; !rewardHeard && frames < 120; ++frames) RunFrames(1);
    ASSERT_TRUE(rewardHeard);
    // The loop stopped in the very frame that brought the reward, so this single frame is the one
    // that has to pay.
    RunFrames(1);
    EXPECT_EQ(paid_, 1);
    // The player still has to close the ad; closing pays nothing more.
    ASSERT_NE(Network().ShownAd(), nullptr);
    EXPECT_TRUE(Network().ShownAd()->CloseButtonShown());
    Network().CloseShownAd();
    // Gives a second payment, set off by the close, time to show itself.
    RunSeconds(2.0f);
    EXPECT_EQ(paid_, 1);
}

TEST_F(RewardIntegratorTest, NoReadyAdOrAnEarlyCloseNeverPays) {
    Build();
    // This request must be dropped and not kept, or the ad that loads later could pay it.
    integrator_->ShowReward(Pay());  // nothing loaded yet: the request ends at once
    RunSeconds(1.6f);
    integrator_->ShowReward(Pay());
    RunSeconds(1.0f);
    Network().CloseShownAd();
    // Longer than a whole ad, so a reward that outlived the close would have been counted.
    RunSeconds(10.0f);
    EXPECT_EQ(paid_, 0);
}

TEST_F(RewardIntegratorTest, OnlyTheSecondOfTwoRequestsCanPay) {
    BuildReady();
    int first = 0;
    // The first ad is closed early, so its request waits; the second replaces it.
    integrator_->ShowReward([&] { ++first; });
    RunSeconds(1.0f);
    Network().CloseShownAd();
    // The close asks for a new load, and that takes one second.
    RunSeconds(1.1f);  // reloaded
    integrator_->ShowReward(Pay());
    // The second ad's countdown of about five seconds ends within this time, and its reward goes
    // to the latest request alone.
    RunSeconds(6.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(paid_, 1);
}

TEST_F(RewardIntegratorTest, HideModePaysInsideTheCallAndNeverDueForInterstitials) {
    Build(SureAds(), AdUnits("inter", std::vector<std::string>{"rwd0"}, "banner"), true);
    RunFrames(1);
    integrator_->ShowReward(Pay());
    // Checked without running a frame, because hide mode shows no ad and has no event to wait for.
    EXPECT_EQ(paid_, 1);
    // Beyond the 30 second span, so it is hide mode and not the interval that keeps the answer
    // false.
    RunSeconds(40.0f);
    EXPECT_FALSE(timer_->CanShow());
}

TEST_F(RewardIntegratorTest, InterstitialCallbackRunsOnceAfterTheAdOrAtOnceWithoutOne) {
    Build();
    int ended = 0;
    // Asked before any frame has run, so no ad can be ready and the callback runs inside the call.
    integrator_->ShowInterstitial([&] { ++ended; });  // none loaded: at once
    EXPECT_EQ(ended, 1);
    RunSeconds(1.6f);
    integrator_->ShowInterstitial([&] { ++ended; });
    // The ad closes itself after five seconds: at 4.9 s it is still open, and 0.2 s later it has
    // closed and the count goes from 1 to 2.
    RunSeconds(4.9f);
    EXPECT_EQ(ended, 1);
    RunSeconds(0.2f);
    EXPECT_EQ(ended, 2);
    // Neither the finished ad nor the reload after it may run the callback again.
    RunSeconds(10.0f);
    EXPECT_EQ(ended, 2);
}

TEST_F(RewardIntegratorTest, InterstitialThatFailsToDisplayStillEndsTheRequest) {
    AdNetworkSettings failing = SureAds();
    failing.displayFailRate = 1.0;
    BuildReady(failing);
    int ended = 0;
    integrator_->ShowInterstitial([&] { ++ended; });
    // The ad was ready, so the request is open until the failure event arrives in a later frame.
    EXPECT_EQ(ended, 0);
    RunFrames(3);
    EXPECT_EQ(ended, 1);
}

TEST_F(RewardIntegratorTest, StartsTheBannerAndTheInterval) {
    Build();
    RunSeconds(2.0f);
    EXPECT_TRUE(log_.Contains("ShowBanner"));
    ASSERT_NE(Network().ShownBanner(), nullptr);
    EXPECT_EQ(Network().ShownBanner()->GetKind(), AdOverlay::Kind::Banner);
    // The interval counts from the integrator's start step, about one frame in, and not from the
    // banner's appearance.
    EXPECT_LE(timer_->StartedTime(), 0.02);
}

// InterstitalSpan 30 with an interval that began at 100: due from 130 on, exactly.
TEST_F(RewardIntegratorTest, IntervalIsDueExactlyAtTheSpan) {
    Build();
    // Lets the start steps run first, since they start the interval themselves and would overwrite
    // the one set below.
    RunFrames(1);
    // The clock is set by hand and no frame runs afterwards, so the comparison is exact: 29.9 s is
    // too early and 30.0 s is due.
    world_.Time().time = 100.0;
    timer_->StartTimer();
    world_.Time().time = 129.9;
    EXPECT_FALSE(timer_->CanShow());
    world_.Time().time = 130.0;
    EXPECT_TRUE(timer_->CanShow());
}

TEST_F(RewardIntegratorTest, PointerUnderAFullScreenAdNeverReachesTheStageAndCloseClosesIt) {
    AdNetworkSettings windowed = SureAds();
    windowed.closesItself = false;
    BuildReady(windowed);
    // Pointer positions are in screen pixels, so the size must be known before the button's
    // rectangle is read.
    world_.GetInput().SetScreenSize(720, 1280);
    integrator_->ShowReward(Pay());
    // Just past the countdown, when the close button has appeared and the reward has been paid.
    RunSeconds(5.1f);
    AdOverlay* ad = Network().ShownAd();
    ASSERT_NE(ad, nullptr);
    ASSERT_TRUE(ad->CloseButtonShown());
    const glm::vec2 close = ad->CloseButton()->GetGameObject().GetComponent<RectTransform>()->ScreenRect().Center();
    world_.GetInput().InjectDown(close);
    // Press and release fall in separate frames, so that the button sees a full click.
    RunFrames(1);
    world_.GetInput().InjectUp(close);
    RunFrames(2);
    EXPECT_EQ(Network().ShownAd(), nullptr);
    EXPECT_EQ(paid_, 1);
}

TEST_F(RewardIntegratorTest, SceneCopiesMeetingTheSurvivorsRemoveThemselves) {
    // The scene brings its own managers, so the fixture's Build is not used and the network has to
    // be current before the scene loads. The fixture owns it; SetCurrent is given a bare pointer.
    network_ = std::make_unique<SimulatedAdNetwork>(SureAds());
    AdMediation::SetCurrent(network_.get());
    world_.RegisterScene("GameScene", [](World& w) {
        w.CreateGameObject("RemoteConfigDataStore").AddComponent<RemoteConfigDataStore>();
        w.CreateGameObject("EventSender").AddComponent<EventSender>();
        MediationAdManager& manager = w.CreateGameObject("AdManager").AddComponent<MediationAdManager>();
        manager.androidAdUnits = AdUnits("inter", std::vector<std::string>{"rwd0"}, "banner");
        w.CreateGameObject("InterfaceAdapter").AddComponent<InterfaceAdapter>().SetAdManagerHolder(manager);
        GameObject& integrator = w.CreateGameObject("RewardIntegrator");
        integrator.AddComponent<RewardIntegrator>();
        integrator.AddComponent<InterstitialTimer>();
    });
    world_.LoadSceneNow("GameScene");
    RunSeconds(2.0f);
    IAdManager* manager = IAdManager::Instance();
    RewardIntegrator* integrator = RewardIntegrator::Singleton.Get();
    InterstitialTimer* timer = InterstitialTimer::Instance();
    // Loads the same scene again while the first set is still alive, so each copy meets an
    // existing instance.
    world_.LoadScene("GameScene");
    RunFrames(3);
    EXPECT_EQ(IAdManager::Instance(), manager);
    EXPECT_EQ(RewardIntegrator::Singleton.Get(), integrator);
    EXPECT_EQ(InterstitialTimer::Instance(), timer);  // it shares the integrator's object
    std::vector<IAdManager*> managers;
    world_.FindObjectsOfType(managers);
    // Counts the managers in the world, which a check of the instance pointer alone would not do:
    // a copy could linger beside it.
    EXPECT_EQ(managers.size(), 1u);
    // The survivor still pays: its listeners were added once, in its one start step.
    RunSeconds(1.5f);
    integrator->ShowReward(Pay());
    RunSeconds(6.0f);
    // Leftover listeners from a copy could pay a second time, or losing the survivor's could pay
    // nothing; 1 rules out both.
    EXPECT_EQ(paid_, 1);
}

}  // namespace
}  // namespace herd
