// The settings panel on the virtual clock: the switches show the stored values, flip
// animated and store every flip, mute the game and silence the haptics; the follow link
// opens its address and pays its gift once per install, also across a restart of the
// store file, with the gift stored before the badge goes.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/haptic_active_manager.h"
#include "foundation/sound_active_manager.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/resources.h"
#include "platform/services/sound.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "support/panel_parts.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"
#include "ui/settings_panel.h"
#include "ui/toggle_mobile_ui.h"
#include "ui/url_link.h"

namespace herd {
namespace {

// A switch: id, its y on a 720x1280 screen. Its knob starts 40 right of the centre.
#define HERD_TOGGLE(id, y)                                                                                       \
    R"({"id": ")" id R"(", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],)"            \
    R"("anchorMax": [0, 0], "anchoredPosition": [360, )" #y R"(], "sizeDelta": [150, 76]}},)"                    \
    R"({"type": "Image", "id": ")" id R"(Back"}, {"type": "Button"}, {"type": "ToggleMobileUI", "id": ")" id     \
    R"(Toggle", "fields": {"backgroundImage": {"ref": ")" id R"(Back"}, "handle": {"ref": ")" id R"(Knob"}}}],)" \
    R"("children": [{"id": ")" id R"(KnobObject", "components": [{"type": "RectTransform", "id": ")" id          \
    R"(Knob", "fields": {"anchoredPosition": [40, 0], "sizeDelta": [60, 60]}}, {"type": "Image"}]}]})"

// The three managers stand outside the panel and are active from the start, while the panel begins
// inactive, so its switches do not start until it is opened. Anchors at [0, 0] make the positions
// plain pixels from the lower left corner of a 720x1280 screen, which is what the clicks rely on.
constexpr char kScene[] = R"({"root": {"id": "scene", "children": [
  {"id": "wallet", "components": [{"type": "TotalCoinObserver"}]},
  {"id": "haptics", "components": [{"type": "HapticActiveManager"}]},
  {"id": "soundManager", "components": [{"type": "SoundActiveManager"}]},
  {"id": "canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"id": "settings", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "SettingsManager", "fields": {"_settingsPanel": {"ref": "panelComponent"},
        "_openBtn": {"ref": "openButton"}, "_closeBtn": {"ref": "closeButton"}}},
      {"type": "CoinRewardManager", "fields": {"_settingsPanel": {"ref": "panelComponent"}}}],
     "children": [
      {"id": "open", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [660, 1220], "sizeDelta": [100, 100]}}, {"type": "Image"},
        {"type": "Button", "id": "openButton"}]},
      {"id": "panel", "active": false, "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "SettingsPanel", "id": "panelComponent", "fields": {"_soundToggle": {"ref": "soundToggle"},
          "_vibrationToggle": {"ref": "vibrationToggle"}, "_instagramLink": {"ref": "linkComponent"},
          "_firstInstagramLinkTapReward": {"ref": "badge"}}}],
       "children": [
        )" HERD_TOGGLE("sound", 800) "," HERD_TOGGLE("vibration", 650) R"(,
        {"id": "link", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
          "anchoredPosition": [360, 500], "sizeDelta": [400, 100]}}, {"type": "Image"}, {"type": "Button"},
          {"type": "UrlLink", "id": "linkComponent", "fields": {"_url": "https://www.instagram.com/herd.game/"}}],
         "children": [{"id": "badge"}]},
        {"id": "close", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
          "anchoredPosition": [360, 300], "sizeDelta": [300, 100]}}, {"type": "Image"},
          {"type": "Button", "id": "closeButton"}]}]}]}]}]}})";

// Calls back when its object is hidden: the moment the badge stops promising the gift.
class HideWatch : public Component {
public:
    std::function<void()> onHide;
    void OnDisable() override {
        // The callback is set only after the component is added, and calling an empty
        // std::function throws.
        if (onHide) onHide();
    }
};

class SettingsPanelTest : public testing::WorldTest {
protected:
    SettingsPanelTest() : resources_(ComponentRegistry::Global()) {
        // Replaces the real launcher, so no browser opens: each address is recorded and reported
        // as opened.
        SetUrlLauncher([this](const std::string& url) {
            opened_.emplace_back(url);
            return true;
        });
        SoundOutput::SetCurrent(&sounds_);
        // Matches the size the scene's positions were written for; the open button at y 1220 would
        // be off a smaller screen.
        world_.GetInput().SetScreenSize(720, 1280);
    }
    // The sound output and the launcher are global and refer to this fixture. The destructor body
    // runs before the members go, so neither is left pointing at a dead object.
    ~SettingsPanelTest() override {
        SoundOutput::SetCurrent(nullptr);
        SetUrlLauncher({});
    }

    // Kept out of the constructor so that a test can first fill the store or replace it; the
    // managers take their state from it when the scene starts.
    void Build() {
        auto loaded = resources_.LoadText(kScene, "settings.json", "Scenes/Settings");
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        root_ = &loaded->Instantiate(world_);
        RunFrames(1);
    }
    // Leaves root_ pointing at the destroyed scene, so no helper that uses Find may be called
    // until Build sets it again.
    void Teardown() {
        world_.Destroy(*root_);
        RunFrames(1);
    }
    // Dereferences the result at once, so the name must exist in the scene.
    GameObject& Find(const std::string& name) const { return *testing::FindDescendant(*root_, name); }
    void Click(const std::string& name) { testing::ClickOn(world_, Find(name)); }
    ToggleMobileUI& Toggle(const std::string& name) { return *Find(name).GetComponent<ToggleMobileUI>(); }
    float KnobX(const std::string& name) {
        // The macro names the knob after its switch, as in "soundKnobObject". Its x is 40 when on
        // and -40 when off.
        return Find(name + "KnobObject").GetComponent<RectTransform>()->AnchoredPosition().x;
    }
    // How far the switch's background is from a colour.
    float Off(const std::string& name, const glm::vec4& color) {
        // The distance runs over all four channels, alpha included; 0 is an exact match.
        return glm::distance(Find(name).GetComponent<Image>()->Color(), color);
    }
    // Reads the badge's own flag, so a closed panel does not make it count as hidden.
    bool BadgeShown() { return Find("badge").ActiveSelf(); }
    // Goes through the real button, so the press also starts the button sound unless the game is
    // muted.
    void OpenPanel() {
        Click("open");
        ASSERT_TRUE(Find("panel").ActiveSelf());
    }

    Resources resources_;
    GameObject* root_ = nullptr;
    std::vector<std::string> opened_;
    RecordingSoundOutput sounds_;
};

TEST_F(SettingsPanelTest, FirstLaunchShowsBothSwitchesOnWithoutAnimation) {
    Build();
    OpenPanel();
    for (const char* name : {"sound", "vibration"}) {
        SCOPED_TRACE(name);
        // Nothing has been stored yet, so a missing value has to read as on.
        EXPECT_TRUE(Toggle(name).Value);
        EXPECT_FLOAT_EQ(KnobX(name), 40.0f);
        EXPECT_LT(Off(name, ToggleMobileUI::ON_BG_COLOR), 1e-4f);
    }
    EXPECT_TRUE(SoundActiveManager::Singleton->IsActivated());
    EXPECT_TRUE(HapticActiveManager::Singleton->IsActivated());
}

TEST_F(SettingsPanelTest, StoredOffSwitchesShowOffAndSilenceTheGameFromTheStart) {
    // Both values must be in the store before Build, since the managers are checked before the
    // panel is ever opened.
    SoundActive::SetValue(false);
    Store().SetInt("VibrationActive", 7);  // not 1: off, and named in a warning
    Build();
    // The panel is still closed, so this state can only come from the managers reading the store,
    // not from a switch reporting its value.
    EXPECT_FALSE(SoundActiveManager::Singleton->IsActivated());
    EXPECT_FALSE(HapticActiveManager::Singleton->IsActivated());
    EXPECT_TRUE(log_.Contains("settings store \"VibrationActive\": 7 is neither 0 nor 1; read as off"));
    OpenPanel();
    EXPECT_EQ(sounds_.StartedInAll(), 0u) << "the click that opened the panel is silent";
    EXPECT_FLOAT_EQ(KnobX("sound"), -40.0f);
    EXPECT_LT(Off("vibration", ToggleMobileUI::OFF_BG_COLOR), 1e-4f);
}

TEST_F(SettingsPanelTest, AFlipAnimatesStoresAndSwitchesWhatItNames) {
    Build();
    OpenPanel();
    // Forgets the sound of the click that opened the panel, so the counts below start from zero.
    sounds_.Clear();
    Click("sound");
    EXPECT_EQ(sounds_.Started(SoundEffect::Button), 1u) << "pressed while the sound was on";
    EXPECT_FALSE(Toggle("sound").Value);
    // The default of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(Store().GetInt("SoundActive", -1), 0);
    EXPECT_FALSE(SoundActiveManager::Singleton->IsActivated());
    const float mid = KnobX("sound");
    EXPECT_GT(mid, -40.0f) << "still on its way";
    RunFrames(30);  // 0.5 s: past the whole switch
    EXPECT_FLOAT_EQ(KnobX("sound"), -40.0f);
    EXPECT_LT(Off("sound", ToggleMobileUI::OFF_BG_COLOR), 1e-4f);

    Click("vibration");
    EXPECT_EQ(Store().GetInt("VibrationActive", -1), 0);
    EXPECT_FALSE(HapticActiveManager::Singleton->IsActivated());
    Click("sound");
    EXPECT_TRUE(SoundActiveManager::Singleton->IsActivated());
    EXPECT_EQ(Store().GetInt("SoundActive", -1), 1);
    Click("close");
    EXPECT_FALSE(Find("panel").ActiveSelf());
    // Of the four clicks since Clear, the first on sound and the one on close are heard. Vibration
    // and the second click on sound are pressed while muted, the latter because the press sounds
    // before the flip takes effect.
    EXPECT_EQ(sounds_.Started(SoundEffect::Button), 2u) << "the two clicks while muted were silent";
}

TEST_F(SettingsPanelTest, TwoFlipsWithinTheSwitchTimeJumpTheFirstToItsEndAndRunTheSecondInFull) {
    Build();
    OpenPanel();
    // Flips the switch directly instead of clicking, so that only the frames run here move the
    // animation.
    ToggleMobileUI& toggle = Toggle("sound");
    toggle.SwitchToggle();
    // 3 frames are 0.05 s, well inside the first animation.
    RunFrames(3);
    toggle.SwitchToggle();  // back on: the first animation is completed at once
    EXPECT_TRUE(toggle.Value);
    RunFrames(1);
    EXPECT_LT(KnobX("sound"), 40.0f) << "the second runs from the first one's end";
    EXPECT_GT(KnobX("sound"), -40.0f);
    // With the frame before, 12 frames have passed since the second flip, which is the 0.2 s the
    // knob needs.
    RunFrames(11);  // 0.2 s: the knob's half of the switch is done, the colour not yet
    EXPECT_FLOAT_EQ(KnobX("sound"), 40.0f);
    EXPECT_GT(Off("sound", ToggleMobileUI::ON_BG_COLOR), 1e-3f);
    // Brings the total to 24 frames, or 0.4 s, by which the colour has arrived as well.
    RunFrames(12);
    EXPECT_LT(Off("sound", ToggleMobileUI::ON_BG_COLOR), 1e-4f);
}

TEST_F(SettingsPanelTest, SetValueBeforeStartIsShownByTheStartWithoutReporting) {
    Build();
    std::vector<bool> reported;
    // Subscribed before SetValue, so a report from either the call or the later start would be
    // caught.
    Toggle("sound").OnValueChanged += [&](bool v) { reported.push_back(v); };
    Toggle("sound").SetValue(false);
    OpenPanel();
    EXPECT_FLOAT_EQ(KnobX("sound"), -40.0f);
    EXPECT_TRUE(reported.empty());
}

TEST_F(SettingsPanelTest, TheFirstLinkTapPaysOnceAndEveryTapOpensTheAddress) {
    Build();
    OpenPanel();
    EXPECT_TRUE(BadgeShown());
    Click("link");
    // The observer's live balance and the stored one are checked separately, since updating one
    // does not prove the other.
    EXPECT_EQ(TotalCoinObserver::Singleton->Coin.Value(), 100);
    EXPECT_EQ(TotalCoin::Value(), 100);
    EXPECT_TRUE(InstagramFollowButtonTapped::Value());
    EXPECT_FALSE(BadgeShown());
    Click("link");
    // The address opens again, but the stored mark keeps the balance at 100 instead of 200.
    EXPECT_EQ(TotalCoin::Value(), 100);
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://www.instagram.com/herd.game/",
                                                 "https://www.instagram.com/herd.game/"}));
}

TEST_F(SettingsPanelTest, TheGiftIsStoredBeforeTheBadgeGoesAndNotPaidAgainAfterARestart) {
    testing::TempDir dir;
    const std::string file = dir.File("settings.db");
    auto first = SettingsStore::OpenFile(file);
    // Only a raw pointer is handed over, so the store must outlive its time as the current one.
    // This has to come before Build, or the scene would start on the fixture's store.
    SettingsStore::SetCurrent(first.get());
    Build();
    OpenPanel();
    // What a second reader of the file sees at the moment the badge goes.
    int64_t storedCoins = -1;
    int64_t storedMark = -1;
    // The callback writes to locals of this test, which therefore have to live until the scene is
    // torn down.
    Find("badge").AddComponent<HideWatch>().onHide = [&] {
        // Opens the file a second time, so it sees what has reached the file and not what the
        // first store may hold in memory. Had the badge gone first, the values would still be -1.
        auto reader = SettingsStore::OpenFile(file);
        storedCoins = reader->GetInt("TotalCoin", -1);
        storedMark = reader->GetInt("InstagramFollowButtonTapped", -1);
    };
    Click("link");
    EXPECT_EQ(storedCoins, 100);
    EXPECT_EQ(storedMark, 1);
    // The scene goes before the store, because its components work with the current store until
    // they are destroyed.
    Teardown();
    // Closes the first store before the file is opened again, as a restart would. Nothing may
    // touch the current store until the next SetCurrent.
    first.reset();

    auto second = SettingsStore::OpenFile(file);
    SettingsStore::SetCurrent(second.get());
    Build();
    OpenPanel();
    EXPECT_FALSE(BadgeShown());
    Click("link");
    EXPECT_EQ(TotalCoin::Value(), 100);
    // One opening from each run: opened_ belongs to the fixture and outlasts the restart.
    EXPECT_EQ(opened_.size(), 2u);
    Teardown();
    // The second store is a local and dies at the end of this body, while the fixture lives on, so
    // the current store goes back to the fixture's own.
    SettingsStore::SetCurrent(store_.get());
}

TEST_F(SettingsPanelTest, BackOpensThePanelAndClosesItAgainInsteadOfLeaving) {
    Build();
    Input& input = world_.GetInput();
    ASSERT_FALSE(Find("panel").ActiveSelf());
    // Opens, closes and opens again. Ending on open leaves the close button there for the click
    // below.
    for (bool shown : {true, false, true}) {
        input.PressBack();
        RunFrames(1);
        EXPECT_EQ(Find("panel").ActiveSelf(), shown);
        // The panel must take the press in both directions; an unanswered one would mean leaving
        // the game.
        EXPECT_FALSE(input.BackUnanswered());
    }
    // Closed by its button, the next back opens it again.
    Click("close");
    input.PressBack();
    RunFrames(1);
    EXPECT_TRUE(Find("panel").ActiveSelf());
}

}  // namespace
}  // namespace herd
