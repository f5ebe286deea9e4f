// The skin get panel on the virtual clock: what shows when, the text through the fill,
// the buttons' events (the reward one only after the panel's own ad paid), and clicks
// that stay on the panel.
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "skins/skin_get_panel.h"
#include "support/ad_fixture.h"
#include "support/panel_parts.h"
#include "ui/drag_handler.h"

namespace herd {
namespace {

using ::testing::ElementsAre;

// A button: id, its x on a 720x1280 screen.
#define HERD_BUTTON(id, x)                                                                                    \
    R"({"id": ")" id R"(", "active": false, "components": [{"type": "RectTransform", "fields": {)"            \
    R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5], "anchoredPosition": [)" #x R"(, 300],)" \
    R"("sizeDelta": [120, 100]}}, {"type": "Image"}, {"type": "Button", "id": ")" id R"(Button"}]})"

// The drag area and the panel both fill the screen. The panel comes later, so it lies on top and
// its backdrop image has to catch the touches. Gift bar, light, icon and buttons start inactive,
// so whatever shows later was shown by the sequence or by the test. HERD_BUTTON gives the object
// the plain name and the component the name with "Button" added, which is what the panel's fields
// refer to.
constexpr char kPanel[] = R"({"root": {"id": "canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
 "children": [
  {"id": "drag", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
    "sizeDelta": [0, 0]}}, {"type": "DragHandler"}]},
  {"id": "panel", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}},
    {"type": "SkinGetPanel", "fields": {
      "_nextBtn": {"ref": "nextButton"}, "_freeBtn": {"ref": "freeButton"}, "_rwdGetBtn": {"ref": "rewardButton"},
      "_noTnxBtn": {"ref": "noThanksButton"}, "_giftProgress": {"ref": "gift"}, "_giftProgressInner": {"ref": "fill"},
      "_rateText": {"ref": "rate"}, "_backLight": {"ref": "light"}, "_itemIcon": {"ref": "icon"}}}],
   "children": [
    {"id": "gift", "active": false, "children": [
      {"id": "fill", "components": [{"type": "Image", "fields": {"fillMethod": "Horizontal"}}]},
      {"id": "rate", "components": [{"type": "Text"}]}]},
    {"id": "light", "active": false},
    {"id": "icon", "active": false, "components": [{"type": "Image"}]},
    )" HERD_BUTTON("next", 100) "," HERD_BUTTON("free", 250) "," HERD_BUTTON("reward", 400) "," HERD_BUTTON(
    "noThanks", 550) R"(]}]}})";

class SkinGetPanelTest : public testing::AdTest {
protected:
    SkinGetPanelTest() : resources_(ComponentRegistry::Global()) {}

    // Kept out of the constructor because ASSERT_TRUE returns from the enclosing function, which a
    // constructor does not allow. Build() comes from the ad fixture and is a separate step, so a
    // test can leave the ads out. root_ and panel_ are null until this has run.
    void BuildPanel() {
        auto loaded = resources_.LoadText(kPanel, "panel.json", "Scenes/Panel");
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        root_ = &loaded->Instantiate(world_);
        world_.GetInput().SetScreenSize(720, 1280);
        panel_ = root_->GetComponentInChildren<SkinGetPanel>();
        RunFrames(1);
    }
    GameObject& Find(const std::string& name) const { return *testing::FindDescendant(*root_, name); }
    bool Shown(const std::string& name) const { return Find(name).ActiveSelf(); }
    std::string RateText() const { return Find("rate").GetComponent<Text>()->GetText(); }
    float Fill() const { return Find("fill").GetComponent<Image>()->FillAmount(); }
    // The click goes to a point on the screen, not to the button itself, so whatever lies on top
    // there receives it. The button must therefore already be showing when a test clicks it.
    void Click(const std::string& name) { ClickAt(Find(name).GetComponent<RectTransform>()->ScreenRect().Center()); }
    void ClickAt(glm::vec2 at) { testing::ClickAt(world_, at); }
    // Runs frame by frame for `seconds` and notes the game time (in frames of 1/60 s)
    // at which each of the panel's parts first showed, in the order they did.
    std::vector<std::pair<std::string, int>> Course(float seconds) {
        std::vector<std::pair<std::string, int>> course;
        std::map<std::string, bool> seen;
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int f = 1; f <= frames; ++f) {
            // Frames are counted from the call to Course(), not from the start of the sequence, so
            // a test that ran frames earlier has to add them.
            RunFrames(1);
            // Parts that appear in the same frame are noted in the order of this list, which is
            // why the icon always precedes the light.
            for (const char* part : {"icon", "light", "next", "free", "reward", "noThanks"}) {
                if (Shown(part) && !seen[part]) {
                    seen[part] = true;
                    course.emplace_back(part, f);
                }
            }
        }
        return course;
    }

    Resources resources_;
    GameObject* root_ = nullptr;
    SkinGetPanel* panel_ = nullptr;
};

TEST_F(SkinGetPanelTest, AFullBarShowsTheIconThenTheRewardButtonThenNoThanks) {
    Build();
    BuildPanel();
    panel_->Show();
    // The bar goes from 90% to 100% in 0.6 s. The first flag says that the skin is reached, the
    // second that it is free; here it is not, so the reward and no-thanks buttons are due.
    panel_->StartProgressSequence(0.9f, 1.0f, 0.6f, true, false, "TrailIconGold");
    EXPECT_EQ(RateText(), "90%");
    EXPECT_TRUE(Shown("gift"));
    RunFrames(17);  // 0.28 s: still the old fraction
    EXPECT_EQ(RateText(), "90%");
    // 17 + 20 frames are 37/60 = 0.62 s. The fill starts after 0.3 s and ends at 0.9 s, so the
    // amount lies strictly between the two fractions.
    RunFrames(20);  // 0.62 s: half way
    EXPECT_GT(Fill(), 0.9f);
    EXPECT_LT(Fill(), 1.0f);
    const auto course = Course(3.0f);
    EXPECT_EQ(RateText(), "100%");
    EXPECT_EQ(Find("icon").GetComponent<Image>()->Sprite(), "TrailIconGold");
    ASSERT_EQ(course.size(), 4u);
    EXPECT_EQ(course[0].first, "icon");
    EXPECT_EQ(course[1].first, "light");
    EXPECT_EQ(course[0].second, course[1].second);
    // 0.9 s from the start (37 frames before the course began), give or take a frame step.
    EXPECT_NEAR(course[0].second + 37, 54, 2);
    EXPECT_EQ(course[2].first, "reward");
    // 12 frames are 0.2 s after the icon.
    EXPECT_NEAR(course[2].second - course[0].second, 12, 2);
    EXPECT_EQ(course[3].first, "noThanks");
    // 90 frames are 1.5 s after the reward button, so the way to decline shows up clearly later
    // than the offer.
    EXPECT_NEAR(course[3].second - course[2].second, 90, 2);
    EXPECT_FALSE(Shown("free"));
    EXPECT_FALSE(Shown("next"));
}

TEST_F(SkinGetPanelTest, ABarNotFullEndsTruncatedAndShowsOnlyTheNextButton) {
    Build();
    BuildPanel();
    panel_->StartProgressSequence(0.0f, 1.0f / 3.0f, 0.6f, false, false, "TrailIconGold");
    EXPECT_EQ(RateText(), "0%");
    const auto course = Course(3.0f);
    EXPECT_EQ(RateText(), "33%");
    EXPECT_FLOAT_EQ(Fill(), 1.0f / 3.0f);
    // One entry in three seconds means that icon, light and the other three buttons did not show
    // at all.
    ASSERT_EQ(course.size(), 1u);
    EXPECT_EQ(course[0].first, "next");
}

TEST_F(SkinGetPanelTest, AFreeSkinShowsTheFreeButtonAndANewShowingResetsTheOldButtons) {
    Build();
    BuildPanel();
    panel_->StartProgressSequence(2.0f / 3.0f, 1.0f, 0.6f, true, true, "TrailIconPink");
    auto course = Course(3.0f);
    // Icon, light and the free button: with the free flag set, neither the reward button nor the
    // no-thanks button appears.
    ASSERT_EQ(course.size(), 3u);
    EXPECT_EQ(course[2].first, "free");
    EXPECT_NEAR(course[2].second - course[0].second, 12, 2);
    // No frame is run after this call, so the parts left over from the first showing must be
    // hidden within it, before the new bar begins to move.
    panel_->StartProgressSequence(0.0f, 0.1f, 0.6f, false, false, "");
    EXPECT_FALSE(Shown("free"));
    EXPECT_FALSE(Shown("icon"));
    EXPECT_FALSE(Shown("light"));
    EXPECT_TRUE(Shown("gift"));
}

TEST_F(SkinGetPanelTest, ButtonsRaiseTheirEventsAndClicksStayOnThePanel) {
    Build();
    BuildPanel();
    int dragged = 0;
    // The drag area lies under the panel. A touch that passed through a button or the backdrop
    // would be counted here.
    Find("drag").GetComponent<DragHandler>()->OnTouchStart().Subscribe([&](const glm::vec3&) { ++dragged; });
    panel_->StartProgressSequence(0.9f, 1.0f, 0.6f, true, false, "TrailIconGold");
    // Three seconds are enough for the last button: no-thanks is due at about 54 + 12 + 90 = 156
    // frames.
    RunFrames(180);
    Click("noThanks");  // nobody listens yet: nothing happens
    std::vector<std::string> events;
    panel_->OnNextBtnClicked += [&] { events.push_back("next"); };
    panel_->OnFreeBtnClicked += [&] { events.push_back("free"); };
    panel_->OnNoTnxBtnClicked += [&] { events.push_back("noThanks"); };
    panel_->OnRewardBtnClicked += [&] { events.push_back("reward"); };
    Click("noThanks");
    Click("reward");
    EXPECT_THAT(events, ElementsAre("noThanks"));  // the ad is still playing
    // Long enough for the ad to play out and pay; only then may the reward event follow.
    RunSeconds(5.5f);
    EXPECT_THAT(events, ElementsAre("noThanks", "reward"));
    // This sequence does not show the free and next buttons, so they are switched on by hand to
    // test their events.
    Find("free").SetActive(true);
    Find("next").SetActive(true);
    Click("free");
    Click("next");
    ClickAt({360, 900});  // the panel's backdrop
    EXPECT_THAT(events, ElementsAre("noThanks", "reward", "free", "next"));
    EXPECT_EQ(dragged, 0);
}

TEST_F(SkinGetPanelTest, NoRewardEventWhenNoAdIsReadyOrTheAdIsClosedEarly) {
    AdNetworkSettings windowed = testing::SureAds();
    // The ad then stays up until the test closes it, which makes an early close possible.
    windowed.closesItself = false;
    Build(windowed);
    BuildPanel();
    int rewards = 0;
    panel_->OnRewardBtnClicked += [&] { ++rewards; };
    panel_->StartProgressSequence(0.9f, 1.0f, 0.6f, true, false, "TrailIconGold");
    // 75 frames are 1.25 s; the reward button is due at about 54 + 12 = 66.
    RunFrames(75);  // the reward button shows; no ad has loaded yet
    Click("reward");
    RunSeconds(2.0f);
    EXPECT_EQ(rewards, 0);
    // The button stays after a failed try, so the player can tap again once an ad has loaded.
    EXPECT_TRUE(Shown("reward"));
    Click("reward");  // now one is ready
    RunSeconds(1.0f);
    // Stops the test here if no ad is up, since closing one would then prove nothing about the
    // reward.
    ASSERT_NE(Network().ShownAd(), nullptr);
    Network().CloseShownAd();
    RunSeconds(3.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Shown("reward"));
}

TEST_F(SkinGetPanelTest, ARewardButtonWithNoIntegratorInTheSceneSaysSo) {
    // Build() is left out on purpose: without it the scene holds no RewardIntegrator. The click
    // must then be reported in the log and raise no event.
    BuildPanel();
    int rewards = 0;
    panel_->OnRewardBtnClicked += [&] { ++rewards; };
    panel_->StartProgressSequence(0.9f, 1.0f, 0.6f, true, false, "TrailIconGold");
    RunFrames(75);
    Click("reward");
    EXPECT_TRUE(log_.Contains("SkinGetPanel: the scene has no RewardIntegrator; the reward button does nothing"));
    EXPECT_EQ(rewards, 0);
}

TEST_F(SkinGetPanelTest, TheGetEffectHidesTheButtons) {
    Build();
    BuildPanel();
    panel_->StartProgressSequence(0.9f, 1.0f, 0.6f, true, true, "TrailIconGold");
    // Two seconds, well past the roughly 66 frames after which the free button shows.
    RunFrames(120);
    ASSERT_TRUE(Shown("free"));
    // The buttons must go within the call, as no frame is run before the checks, while the icon of
    // the new skin stays in view.
    panel_->PlayGetEffect();
    EXPECT_FALSE(Shown("free"));
    EXPECT_TRUE(Shown("icon"));
}

}  // namespace
}  // namespace herd
