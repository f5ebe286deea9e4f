// The simulated ad network: its settings text, and its overlays as the player meets them.
#include "platform/services/simulated_ad_network.h"

#include <gtest/gtest.h>

#include "platform/services/ad_overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "support/sure_ads.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

// Exercises the simulated ad network from two sides. A table of settings texts goes through
// ParseAdNetworkSettings, which must either yield settings or give one exact error text. The
// overlay tests then load and show ads in a test world, step frames and inject presses. Under the
// ads lies a full-screen element that counts what it hears, so a press the ad lets through shows
// up as a number. Loading, the countdown and display failures advance with frames, so the frame
// counts between calls are part of each test.
struct SettingsCase {
    const char* text;
    const char* error;  // empty: accepted
};

class AdNetworkSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(AdNetworkSettingsTest, AcceptsKnownKeysInRangeAndNamesTheFaultOtherwise) {
    std::string error;
    const auto settings = ParseAdNetworkSettings(GetParam().text, "--ads", error);
    // An accepted text has an empty expected error, so the same column decides both whether
    // settings must come back and what the error must say.
    EXPECT_EQ(settings.has_value(), std::string(GetParam().error).empty()) << error;
    EXPECT_EQ(error, GetParam().error);
}

// The cases sit on the limits: seed 4294967295, the largest 32-bit unsigned value, is taken and
// one more is refused; length 0.1 is taken and 0 is not. NaN needs its own case because it
// compares false with both ends of a range. A comma at the end starts one more, empty item, which
// is reported as ''.
INSTANTIATE_TEST_SUITE_P(
    Texts, AdNetworkSettingsTest,
    ::testing::Values(
        SettingsCase{"off", ""}, SettingsCase{"fill=0.9,load=0.5,display-fail=0.05,length=5,seed=3", ""},
        SettingsCase{"length=0.1", ""}, SettingsCase{"seed=4294967295", ""},
        SettingsCase{"", "--ads: empty; give off, or keys such as fill=0.9,load=0.5,display-fail=0.05,length=5,seed=1"},
        SettingsCase{"fill=1.01", "--ads: fill wants a share from 0 to 1, not '1.01'"},
        SettingsCase{"display-fail=-0.1", "--ads: display-fail wants a share from 0 to 1, not '-0.1'"},
        SettingsCase{"load=nan", "--ads: load wants seconds from 0 to 600, not 'nan'"},
        SettingsCase{"length=0", "--ads: length wants seconds from 0.1 to 600, not '0'"},
        SettingsCase{"seed=4294967296", "--ads: seed wants a whole number from 0 to 4294967295, not '4294967296'"},
        SettingsCase{"fill=0.5,", "--ads: '' is not KEY=VALUE (keys: fill, load, display-fail, length, seed)"},
        SettingsCase{"speed=2", "--ads: unknown key 'speed' (keys: fill, load, display-fail, length, seed)"}));

TEST(AdNetworkSettingsValuesTest, KeysOverTheDefaults) {
    std::string error;
    const auto s = ParseAdNetworkSettings("length=2,seed=9", "HERD_ADS", error);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->adSeconds, 2.0f);
    EXPECT_EQ(s->seed, 9u);
    // Compared with a freshly made AdNetworkSettings, not a number, so a changed default does not
    // break the test.
    EXPECT_EQ(s->fillRate, AdNetworkSettings{}.fillRate);
    EXPECT_FALSE(s->off);
}

// A listener that counts presses under the ad.
class PressCounter : public Component, public PointerHandler {
public:
    int presses = 0;
    void OnPointerDown(const PointerData&) override { ++presses; }
};

class AdOverlayTest : public testing::WorldTest {
protected:
    AdOverlayTest() {
        // Positions given to Click are pixels of this 720 by 1280 screen.
        world_.GetInput().SetScreenSize(720, 1280);
        AdNetworkSettings s = testing::SureAds();
        s.adSeconds = 3.0f;
        s.closesItself = false;  // as in the window
        network_ = std::make_unique<SimulatedAdNetwork>(s);
        // The handlers capture the fixture, which also owns the network, so the two end together.
        network_->OnRewardedReceivedReward.Add([this](const std::string&, const AdReward&) { ++rewards_; });
        network_->OnRewardedHidden.Add([this](const std::string&) { ++hidden_; });
        // The stage's drag surface: a full-screen element of a game canvas.
        GameObject& canvas = Make("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        GameObject& surface = Make("DragSurface", &canvas);
        RectTransform& rect = surface.AddComponent<RectTransform>();
        // Anchors at opposite corners with a size delta of zero make the element exactly as large
        // as its canvas.
        rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rect.SetSizeDelta({0.0f, 0.0f});
        surface.AddComponent<Image>().SetColor({1.0f, 1.0f, 1.0f, 0.01f});
        stage_ = &surface.AddComponent<PressCounter>();
    }

    // Down and up each get a frame of their own, so a click costs two frames, which the countdown
    // below has to include.
    void Click(glm::vec2 at) {
        world_.GetInput().InjectDown(at);
        RunFrames(1);
        world_.GetInput().InjectUp(at);
        RunFrames(1);
    }

    std::unique_ptr<SimulatedAdNetwork> network_;
    // Not owned here: the component belongs to the DragSurface object.
    PressCounter* stage_ = nullptr;
    int rewards_ = 0;
    int hidden_ = 0;
};

TEST_F(AdOverlayTest, RewardComesWithTheEndOfTheCountdownAndTheCloseButtonHidesTheAd) {
    network_->LoadRewarded("rwd");
    // Showing without a load ends in a display failure, so the load gets frames to finish first.
    RunFrames(70);
    network_->ShowRewarded("rwd");
    AdOverlay* ad = network_->ShownAd();
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(ad->CloseButtonShown());
    Click({100.0f, 600.0f});  // anywhere on the ad: the stage hears nothing
    EXPECT_EQ(stage_->presses, 0);
    // At 60 frames a second the 3 s ad lasts 180 frames. The click used 2, so this makes 177 and
    // the reward is still due; the 10 frames that follow make 187 and pass the end.
    RunFrames(175);
    EXPECT_EQ(rewards_, 0);
    RunFrames(10);
    EXPECT_EQ(rewards_, 1);
    ASSERT_TRUE(ad->CloseButtonShown());
    EXPECT_EQ(hidden_, 0);  // the player closes it; it stays until then
    // The position is asked of the button itself, so the test holds when the layout of the overlay
    // changes.
    const glm::vec2 close = ad->CloseButton()->GetGameObject().GetComponent<RectTransform>()->ScreenRect().Center();
    Click(close);
    EXPECT_EQ(hidden_, 1);
    EXPECT_EQ(network_->ShownAd(), nullptr);
    // The closing press must not fall through to the stage either, although the ad disappears with
    // it.
    EXPECT_EQ(stage_->presses, 0);
    Click({100.0f, 600.0f});  // the ad is gone: the stage hears the press
    EXPECT_EQ(stage_->presses, 1);
}

TEST_F(AdOverlayTest, BannerCatchesPressesOnlyAlongTheBottomEdge) {
    network_->CreateBanner("banner", BannerPosition::BottomCenter);
    network_->ShowBanner("banner");
    RunFrames(70);
    ASSERT_NE(network_->ShownBanner(), nullptr);
    Click({360.0f, 40.0f});
    EXPECT_EQ(stage_->presses, 0);
    // Screen y grows from the bottom edge: 40 lies inside the banner, and 20 pixels past its
    // height is already the stage.
    Click({360.0f, AdOverlay::kBannerHeight + 20.0f});
    EXPECT_EQ(stage_->presses, 1);
}

TEST_F(AdOverlayTest, ShowBeforeALoadFailsToDisplayFromTheNextFrame) {
    int code = 0;
    network_->OnRewardedDisplayFailed.Add([&](const std::string&, int c) { code = c; });
    network_->ShowRewarded("rwd");
    // The failure is not reported from inside ShowRewarded; a caller has returned from the call
    // before its handler runs.
    EXPECT_EQ(code, 0);
    RunFrames(1);
    EXPECT_EQ(code, kAdErrorNotReady);
    EXPECT_EQ(network_->ShownAd(), nullptr);
}

}  // namespace
}  // namespace herd
