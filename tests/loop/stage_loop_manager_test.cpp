// The stage loop: which stage each level builds, the retry and the clear, the town
// detour and the stage screen's buttons. Stages come from tests/data/stages.
#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "foundation/remote_config_data_store.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "loop/stage_id_from_level.h"
#include "loop/stage_loop_manager.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"
#include "platform/render/scene_camera.h"
#include "platform/services/analytics.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "services/event_sender.h"
#include "stage/stage_manager.h"
#include "support/world_fixture.h"
#include "town/town_shop_calculator.h"

namespace herd {
namespace {

// The loop's part of the game scene; the managers that survive scene loads are made in code.
constexpr char kLoopScene[] = R"({"root": {"id": "loop", "name": "Loop", "children": [
  {"id": "env", "components": [{"type": "EnvManager", "fields": {
      "_skyBoxes": [{"Top": "#112233", "Bottom": "#445566"}],
      "_floorColorSets": [{"Color": "#A9DD86", "Emission": "#000000"}]}}]},
  {"id": "trails", "components": [{"type": "TrailManager", "fields": {
      "_trailParent": {"ref": "trailParent"}, "_trailPrefs": [{"Id": 0, "Trail": {"ref": "trail0"}}]}}],
   "children": [{"id": "trailParent", "children": [{"id": "trail0"}]}]},
  {"id": "goalCamera", "active": false, "components": [{"type": "VirtualCamera", "id": "goalVirtualCamera"}]},
  {"id": "failureCamera", "active": true},
  {"id": "canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"id": "drag", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "DragHandler"}]},
    {"id": "label", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "levelText"}]},
    {"id": "townButton", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                           "anchoredPosition": [0, 0], "sizeDelta": [100, 100]}},
      {"type": "Image"}, {"type": "Button", "id": "townBtn"}]},
    {"id": "townBadge", "active": false},
    {"id": "collectionButton", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                           "anchoredPosition": [0, 200], "sizeDelta": [100, 100]}},
      {"type": "Image"}, {"type": "Button", "id": "collectionBtn"}]},
    {"id": "clearResultPanel", "active": true},
    {"id": "skinGetPanel", "active": true},
    {"id": "failurePanel", "active": true},
    {"id": "retryPanel", "active": false}]},
  {"id": "stageLoop", "components": [{"type": "StageLoopManager", "fields": {
      "_levelText": {"ref": "levelText"},
      "_clearResultPanel": {"ref": "clearResultPanel"}, "_skinGetPanel": {"ref": "skinGetPanel"},
      "_failurePanel": {"ref": "failurePanel"}, "_retryPanel": {"ref": "retryPanel"},
      "_goalCamera": {"ref": "goalVirtualCamera"}, "_failureCamera": {"ref": "failureCamera"},
      "_openTownBtn": {"ref": "townBtn"}, "_openTownBadge": {"ref": "townBadge"},
      "_openCollectionBtn": {"ref": "collectionBtn"}}}]}
]}})";

// The ids 1 to 42 in order, for tests that then break single entries. Index 0 serves level 1 and
// index 10 serves level 11, the level the fallback uses.
std::vector<int> DefaultList() {
    std::vector<int> ids(42);
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
}

// The loop reads its level, stage list, coins and town offer from objects and stored values that
// live outside the loop's own scene. The fixture makes those objects first and leaves the loop
// itself to Build or Start, so a test can set them before the first Init sees them.
class StageLoopTest : public testing::WorldTest {
protected:
    // The resource root is global, so the old one is captured in the initializer list, before the
    // body replaces it. The destructor puts it back for whichever test runs next in the process.
    StageLoopTest() : previousRoot_(Resources::Global().RootDirectory()), sceneResources_(ComponentRegistry::Global()) {
        Resources::SetRoot(HERD_SOURCE_DIR "/tests/data/stages");
        config_ = &Make("RemoteConfig").AddComponent<RemoteConfigDataStore>();
        Make("StageIdFromLevel").AddComponent<StageIdFromLevel>();
        town_ = &Make("TownShopCalculator").AddComponent<TownShopCalculator>();
        wallet_ = &Make("TotalCoinObserver").AddComponent<TotalCoinObserver>();
        // One object is enough here, because the tests check which scene is active and not what
        // the town contains.
        world_.RegisterScene("TownScene", [](World& w) { w.CreateGameObject("Town"); });
    }
    ~StageLoopTest() override { Resources::SetRoot(previousRoot_); }

    // Builds the loop's objects; its start step (the first Init) runs on the next frame.
    StageLoopManager& Build() {
        auto loaded = sceneResources_.LoadText(kLoopScene, "loop.json", "Scenes/Loop");
        EXPECT_TRUE(loaded) << loaded.ErrorText();
        loaded->Instantiate(world_);
        return *world_.FindObjectOfType<StageLoopManager>();
    }
    // Config, coins and stored values that should affect the first stage must be set before this
    // call, since the frame it runs includes the first Init.
    StageLoopManager& Start() {
        StageLoopManager& loop = Build();
        RunFrames(1);
        return loop;
    }

    // Active or not, but not on its way out.
    GameObject& Object(const char* name) const {
        GameObject* found = nullptr;
        // Objects being destroyed are skipped because tests look things up straight after a
        // Destroy or a rebuild, when an old object of the same name may still be listed. The first
        // match wins.
        world_.ForEachObject([&](GameObject& o) {
            if (!found && !o.IsBeingDestroyed() && o.Name() == name) found = &o;
        });
        if (!found) throw std::runtime_error(std::string("no object ") + name);
        return *found;
    }
    // This reads the object's own flag, not whether its parents are active too.
    bool Shown(const char* name) const { return Object(name).ActiveSelf(); }
    std::string Label() const { return Object("label").GetComponent<Text>()->GetText(); }
    // The live stages' root names; destroyed ones are gone after the frame.
    std::vector<std::string> Stages() const {
        std::vector<StageManager*> stages;
        world_.FindObjectsOfType(stages);
        std::vector<std::string> names;
        for (StageManager* s : stages) {
            // A replaced stage stays listed until its frame ends. Skipping it lets a test check
            // the stages directly after Reset or AdvanceToNextStage, without running a frame.
            if (!s->GetGameObject().IsBeingDestroyed()) names.push_back(s->GetGameObject().Name());
        }
        return names;
    }
    void SetCoins(int coins) { wallet_->Coin.SetValue(coins); }

    std::string previousRoot_;
    Resources sceneResources_;
    RemoteConfigDataStore* config_;
    TownShopCalculator* town_;
    TotalCoinObserver* wallet_;
};

TEST_F(StageLoopTest, AFreshInstallBuildsLevelOne) {
    StageLoopManager& loop = Start();
    EXPECT_EQ(loop.CurrentLevel(), 1);
    EXPECT_EQ(Label(), "Level 1");
    EXPECT_THAT(Stages(), ::testing::ElementsAre("Stage_001"));
    ASSERT_NE(loop.StageInstance(), nullptr);
    EXPECT_TRUE(loop.StageInstance()->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(log_.Contains("stage count: 42"));
    // The stage screen: panels down, retry up, cameras off; the collection button keeps its state.
    EXPECT_FALSE(Shown("clearResultPanel"));
    EXPECT_FALSE(Shown("skinGetPanel"));
    EXPECT_FALSE(Shown("failurePanel"));
    EXPECT_TRUE(Shown("retryPanel"));
    EXPECT_FALSE(Shown("goalCamera"));
    EXPECT_FALSE(Shown("failureCamera"));
    EXPECT_FALSE(Shown("collectionButton"));
    // The goal camera is pointed at this stage's chest.
    const VirtualCamera* camera = Object("goalCamera").GetComponent<VirtualCamera>();
    ASSERT_TRUE(camera->Follow);
    EXPECT_EQ(camera->Follow->Name(), "TreasureChest");
    EXPECT_EQ(camera->Follow->GetComponentInParent<StageManager>(), loop.StageInstance());
    // The trail is hidden for a moment while the herd appears.
    EXPECT_FALSE(Shown("trail0"));
    // The delay before the trail returns is not pinned down, only that ten frames are enough for
    // it.
    RunFrames(10);
    EXPECT_TRUE(Shown("trail0"));
}

// Init can attach its handlers to a stage before any component on it wakes, but only while the
// template's root is saved inactive. An active root would wake its components during Instantiate,
// ahead of the subscriptions.
TEST_F(StageLoopTest, TheStageIsStillAsleepWhenInitSubscribes) {
    // The template's root is inactive, so nothing of the stage has woken before activation.
    auto loaded = Resources::Load("Stages/Stage_001");
    ASSERT_TRUE(loaded);
    GameObject& root = loaded->Instantiate(world_);
    EXPECT_FALSE(root.ActiveSelf());
    EXPECT_FALSE(root.GetComponent<StageManager>()->Awoken());
}

TEST_F(StageLoopTest, ALaterLevelShowsTheCollectionButton) {
    // The stored value is the last level cleared and the level played is one more, so 1 here means
    // level 2.
    ClearedLevel::SetValue(1);
    StageLoopManager& loop = Start();
    EXPECT_EQ(loop.CurrentLevel(), 2);
    EXPECT_EQ(Label(), "Level 2");
    EXPECT_THAT(Stages(), ::testing::ElementsAre("Stage_002"));
    EXPECT_TRUE(Shown("collectionButton"));
}

TEST_F(StageLoopTest, AMissingTemplateFallsBackToTheStageOfLevelEleven) {
    std::vector<int> list = DefaultList();
    list[0] = 50;  // no Stage_050 among the test stages
    config_->StageIdList.Value = list;
    StageLoopManager& loop = Start();
    EXPECT_THAT(Stages(), ::testing::ElementsAre("Stage_011"));
    // What the stage's data is read from afterwards (the autopilot's route) is the stage built.
    ASSERT_NE(loop.StageTemplate(), nullptr);
    // The template must follow the fallback as well. If it still named Stage_050, its readers
    // would work from a different stage than the one on screen.
    EXPECT_EQ(loop.StageTemplate()->Path(), "Stages/Stage_011");
    EXPECT_EQ(loop.CurrentLevel(), 1);
    EXPECT_EQ(Label(), "Level 1");
    EXPECT_TRUE(log_.Contains("Stages/Stage_050 cannot be loaded; playing the stage of level 11"));
    // A fallback that succeeds is reported, but not as an error of the loop. Errors from other
    // sources are allowed here.
    EXPECT_THAT(log_.Texts(LogLevel::Error),
                ::testing::Not(::testing::Contains(::testing::StartsWith("StageLoopManager"))));
}

TEST_F(StageLoopTest, WhenTheFallbackIsMissingTooTheFirstCompiledInStagePlays) {
    std::vector<int> list = DefaultList();
    list[0] = 50;
    // Index 10 is level 11, so this breaks the fallback as well as the level's own stage and
    // leaves only the last resort.
    list[10] = 60;
    config_->StageIdList.Value = list;
    StageLoopManager& loop = Start();
    EXPECT_THAT(Stages(), ::testing::ElementsAre("Stage_001"));
    ASSERT_NE(loop.StageInstance(), nullptr);
    EXPECT_TRUE(loop.StageInstance()->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(Label(), "Level 1");
    EXPECT_THAT(log_.Texts(LogLevel::Error),
                ::testing::Contains("StageLoopManager: no stage for level 1 from Stages/Stage_050, "
                                    "Stages/Stage_060; playing Stages/Stage_001"));
}

// Init destroys the live stage before it builds: a build that fails leaves no stage of
// the previous level under the new level's label.
TEST_F(StageLoopTest, WhenNoTemplateLoadsTheReplacedStageIsStillRemoved) {
    // With the intercept off, a clear builds the next stage and cannot turn off to the town, which
    // the first case depends on.
    config_->RoomIntercept.Value = false;
    struct Case {
        const char* name;
        bool advance;  // to level 2, or a retry of level 1
        int level;
        const char* tried;
    };
    // The message names each path once, in the order tried: the level's own stage, the stage of
    // level 11, then Stage_001. On a retry of level 1 the own stage is already Stage_001, so it is
    // not listed again at the end.
    const Case cases[] = {
        {"next level", true, 2, "Stages/Stage_002, Stages/Stage_011, Stages/Stage_001"},
        {"retry", false, 1, "Stages/Stage_001, Stages/Stage_011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case stores a clear and leaves the root on the other directory, so both are
        // put back before the loop starts again at level 1.
        ClearedLevel::SetValue(0);
        Resources::SetRoot(HERD_SOURCE_DIR "/tests/data/stages");
        StageLoopManager& loop = Start();
        ASSERT_THAT(Stages(), ::testing::ElementsAre("Stage_001"));
        // The root changes only after the first stage has been built, so the failure falls on a
        // later Init that has a live stage to remove.
        Resources::SetRoot(HERD_SOURCE_DIR "/tests/data/templates");  // only a Stage_900
        log_.Clear();
        if (c.advance) {
            loop.AdvanceToNextStage(false);
        } else {
            loop.Reset();
        }
        // The label already shows the new level although nothing could be built. This is why a
        // stage left over from before would be misleading.
        EXPECT_EQ(Label(), "Level " + std::to_string(c.level));
        EXPECT_EQ(loop.StageInstance(), nullptr);
        EXPECT_EQ(loop.StageTemplate(), nullptr);
        // No frame has run since the call, so this relies on Stages leaving out objects marked for
        // destruction.
        EXPECT_TRUE(Stages().empty());
        const std::string failure =
            "StageLoopManager: no stage can be built for level " + std::to_string(c.level) + "; tried " + c.tried;
        EXPECT_THAT(log_.Texts(LogLevel::Error), ::testing::Contains(failure));
        // The loop's own report of a failed Init follows, and the game runs on.
        const std::vector<std::string> info = log_.Texts(LogLevel::Info);
        // The report is two consecutive Info lines, the place and then the reason, so the entry
        // after the match must be the failure text.
        auto at = std::find(info.begin(), info.end(), "at StageLoopManager::Init");
        ASSERT_NE(at, info.end());
        ASSERT_NE(at + 1, info.end());
        EXPECT_EQ(*(at + 1), failure);
        RunFrames(5);
        EXPECT_TRUE(Stages().empty());
        // The old loop has to be gone before the next case builds its own, or lookups by type or
        // name could find the wrong one.
        world_.Destroy(Object("Loop"));
        RunFrames(1);
    }
}

// The store and the loop start in the same frame when the game scene is opened directly.
TEST_F(StageLoopTest, AStoredListIsInForceFromTheFirstStage) {
    // The fixture has already added the config store, but no frame has run. The stored text must
    // therefore be read during the same frame in which the loop makes its first Init, and its
    // first entry, 4, must be what level 1 plays.
    Store().SetString("StageIdList", "4,1,2,11");
    StageLoopManager& loop = Start();
    EXPECT_EQ(loop.CurrentLevel(), 1);
    EXPECT_THAT(Stages(), ::testing::ElementsAre("Stage_004"));
}

TEST_F(StageLoopTest, ARetryRebuildsTheSameStageAndKeepsTheStoredLevel) {
    StageLoopManager& loop = Start();
    StageManager* first = loop.StageInstance();
    loop.Reset();
    RunFrames(1);
    EXPECT_THAT(Stages(), ::testing::ElementsAre("Stage_001"));
    EXPECT_NE(loop.StageInstance(), nullptr);
    // The old pointer serves only for comparison. The frame above has destroyed the stage it
    // pointed to, so it must not be dereferenced.
    EXPECT_NE(loop.StageInstance(), first);
    EXPECT_EQ(loop.CurrentLevel(), 1);
    EXPECT_EQ(ClearedLevel::Value(), 0);
}

// Both values of the argument are used, one per clear, and each stores the level and builds the
// next stage.
TEST_F(StageLoopTest, AdvancingStoresTheClearAndBuildsTheNextLevel) {
    config_->RoomIntercept.Value = false;
    StageLoopManager& loop = Start();
    loop.AdvanceToNextStage(false);
    RunFrames(1);
    EXPECT_EQ(ClearedLevel::Value(), 1);
    EXPECT_EQ(loop.CurrentLevel(), 2);
    EXPECT_EQ(Label(), "Level 2");
    EXPECT_THAT(Stages(), ::testing::ElementsAre("Stage_002"));
    loop.AdvanceToNextStage(true);
    RunFrames(1);
    EXPECT_EQ(ClearedLevel::Value(), 2);
    EXPECT_EQ(Label(), "Level 3");
    // Level 3 maps to id 3 in the default list. With no such template the fallback plays level 11,
    // whose id is 11.
    EXPECT_THAT(Stages(), ::testing::ElementsAre("Stage_011"));  // no Stage_003 among the test stages
}

TEST_F(StageLoopTest, EachStoredClearPostsItsLevelToAnalyticsOnceWhereverItLeadsNext) {
    // The recorder is shared across the process, so it is emptied before the test and again once
    // the levels have been copied out.
    RecordingAnalytics::Default().Clear();
    Make("EventSender").AddComponent<EventSender>();
    config_->RoomIntercept.Value = true;
    config_->RoomInterceptTiming.Value = 2;
    StageLoopManager& loop = Start();
    loop.AdvanceToNextStage(false);
    RunFrames(1);
    // The first clear, made without these coins, builds the next stage, while the second reaches
    // the 300-coin threshold and leaves for the town. Together they show that one level_end is
    // posted on either path.
    SetCoins(300);  // the next clear goes to the town
    loop.AdvanceToNextStage(true);
    RunFrames(1);
    std::vector<int64_t> levels;
    for (const AnalyticsEvent& e : RecordingAnalytics::Default().Events()) {
        if (e.name == "level_end") levels.push_back(e.value);
    }
    RecordingAnalytics::Default().Clear();
    EXPECT_EQ(levels, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(world_.ActiveSceneName(), "TownScene");
}

// With the intercept on and RoomInterceptTiming 2, the town is due at 100 + 200 coins.
TEST_F(StageLoopTest, WithTheInterceptA299CoinClearBuildsTheNextStage) {
    config_->RoomIntercept.Value = true;
    config_->RoomInterceptTiming.Value = 2;
    StageLoopManager& loop = Start();
    EXPECT_FALSE(Shown("townButton"));
    // One coin short of 300. The town button must stay hidden and no offer may be stored, since a
    // stored offer would lower the bar for later clears.
    SetCoins(299);
    loop.AdvanceToNextStage(false);
    RunFrames(1);
    EXPECT_NE(world_.ActiveSceneName(), "TownScene");
    EXPECT_EQ(ClearedLevel::Value(), 1);
    EXPECT_THAT(Stages(), ::testing::ElementsAre("Stage_002"));
    EXPECT_FALSE(Shown("townButton"));
    EXPECT_FALSE(TownShopCalculator::GetShopBtnIsShown());
}

TEST_F(StageLoopTest, WithTheInterceptA300CoinClearGoesToTheTown) {
    config_->RoomIntercept.Value = true;
    config_->RoomInterceptTiming.Value = 2;
    StageLoopManager& loop = Start();
    SetCoins(300);
    loop.AdvanceToNextStage(false);
    EXPECT_EQ(ClearedLevel::Value(), 1);
    // The clear is stored at once, but the scene changes during the next frame. Until then the
    // loop still reports the level just played.
    EXPECT_EQ(loop.CurrentLevel(), 1) << "no next stage is built";
    RunFrames(1);
    EXPECT_EQ(world_.ActiveSceneName(), "TownScene");
    EXPECT_TRUE(TownShopCalculator::GetShopBtnIsShown());
}

// Once the offer is stored, the summed threshold no longer applies and the price of one item is
// enough. The same 100 coins without an offer leave the town button hidden in the table further
// down.
TEST_F(StageLoopTest, OnceOfferedTheTownOpensWhenAnItemIsAffordable) {
    config_->RoomIntercept.Value = true;
    TownShopCalculator::SetShopBtnIsShown(true);
    StageLoopManager& loop = Start();
    EXPECT_TRUE(Shown("townButton"));
    SetCoins(100);
    loop.AdvanceToNextStage(false);
    RunFrames(1);
    EXPECT_EQ(world_.ActiveSceneName(), "TownScene");
}

TEST_F(StageLoopTest, WithoutTheInterceptTheTownButtonShowsAtOnceAndTheOfferIsStored) {
    config_->RoomIntercept.Value = false;
    Start();
    EXPECT_TRUE(Shown("townButton"));
    EXPECT_TRUE(TownShopCalculator::GetShopBtnIsShown());
}

// Button and badge are decided separately. The badge needs one affordable item, so 100 coins light
// it even while the button is hidden. The button needs an earlier offer or the summed threshold,
// and reaching that threshold also stores the offer, so the button stays when the coins are gone.
TEST_F(StageLoopTest, TheTownButtonAndBadgeFollowTheOfferAndTheWallet) {
    struct Case {
        const char* name;
        bool offeredBefore;
        int coins;
        bool button, badge, offeredAfter;
    };
    const Case cases[] = {
        {"never offered, poor", false, 0, false, false, false},
        {"never offered, one item affordable", false, 100, false, true, false},
        {"never offered, two items affordable", false, 300, true, true, true},
        {"offered before, poor", true, 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offer and the coins must be in place before Start, because the first Init decides
        // what is shown.
        TownShopCalculator::SetShopBtnIsShown(c.offeredBefore);
        SetCoins(c.coins);
        Start();
        EXPECT_EQ(Shown("townButton"), c.button);
        EXPECT_EQ(Shown("townBadge"), c.badge);
        EXPECT_EQ(TownShopCalculator::GetShopBtnIsShown(), c.offeredAfter);
        world_.Destroy(Object("Loop"));
        RunFrames(1);
    }
}

TEST_F(StageLoopTest, ATouchOnTheStageHidesTheTownAndCollectionButtons) {
    config_->RoomIntercept.Value = false;
    // Four cleared levels mean level 5 is played, where the collection button shows. The intercept
    // switched off above brings up the town button, so both are visible before the first touch.
    ClearedLevel::SetValue(4);
    Start();
    ASSERT_TRUE(Shown("townButton"));
    ASSERT_TRUE(Shown("collectionButton"));
    // On a button: nothing hides.
    world_.GetInput().InjectDown({50, 250});
    // The point (50, 250) lies in the collection button, which spans 0 to 100 across and 200 to
    // 300 up. The touch is released before the second one, so the two stay separate presses.
    RunFrames(1);
    world_.GetInput().InjectUp({50, 250});
    RunFrames(1);
    EXPECT_TRUE(Shown("townButton"));
    EXPECT_TRUE(Shown("collectionButton"));
    // On the drag surface, which is the stage: both go.
    world_.GetInput().InjectDown({600, 300});
    // The point (600, 300) is outside both buttons, so the touch lands on the drag surface that
    // fills the canvas.
    RunFrames(1);
    EXPECT_FALSE(Shown("townButton"));
    EXPECT_FALSE(Shown("collectionButton"));
}

// Town thresholds from hostile numbers: the sum of prices must neither wrap nor run for
// ever, and Init and AdvanceToNextStage both finish.
struct TownSumCase {
    const char* name;
    // How many item prices are summed for the threshold. A loop that ran to 2147483647 without
    // stopping early would stall Init.
    int timing;
    // Scales the item prices. Zero or a negative value means the running sum never climbs past the
    // coins, so passing them cannot be the only way for the summing to end.
    int coinRate;
    int coins;
    bool toTown;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const TownSumCase& c, std::ostream* os) { *os << c.name; }

class TownSumTest : public StageLoopTest, public ::testing::WithParamInterface<TownSumCase> {};

TEST_P(TownSumTest, TheThresholdSumEndsAndDecidesTheTown) {
    const TownSumCase& c = GetParam();
    config_->RoomIntercept.Value = true;
    config_->RoomInterceptTiming.Value = c.timing;
    // Rate, timing and coins are all set before Start, since the first Init already compares the
    // sum with the wallet.
    town_->CoinRate = c.coinRate;
    SetCoins(c.coins);
    StageLoopManager& loop = Start();
    EXPECT_EQ(Shown("townButton"), c.toTown);
    // Where the threshold is met, Start has stored the offer, and a clear would then need just one
    // affordable item. Resetting it makes AdvanceToNextStage work out the sum for itself.
    TownShopCalculator::SetShopBtnIsShown(false);
    loop.AdvanceToNextStage(false);
    RunFrames(1);
    EXPECT_EQ(ClearedLevel::Value(), 1);
    EXPECT_EQ(world_.ActiveSceneName() == "TownScene", c.toTown);
    if (!c.toTown) {
        EXPECT_THAT(Stages(), ::testing::ElementsAre("Stage_002"));
    }
}

// At rate 100, 299 coins are passed by the second price, 100 + 200. In MaxRate the sum is
// 2147483647 + 4294967294 = 6442450941. Wrapped to 32 bits that is 2147483645, which the wallet
// would cover, so the case would go to the town by mistake. Free items keep the sum at 0, which 0
// coins meet.
INSTANTIATE_TEST_SUITE_P(Hostile, TownSumTest,
                         ::testing::Values(TownSumCase{"MaxTimingFewCoins", 2147483647, 100, 299, false},
                                           TownSumCase{"MaxTimingMostCoins", 2147483647, 100, 1'000'000'000, false},
                                           TownSumCase{"MaxRate", 2, 2147483647, 2147483647, false},
                                           TownSumCase{"MaxTimingFreeItems", 2147483647, 0, 0, true},
                                           TownSumCase{"MaxTimingNegativeRate", 2147483647, -2147483647, 0, true}),
                         [](const ::testing::TestParamInfo<TownSumCase>& info) {
                             // The name becomes part of the test's name, so it has to be unique in
                             // the list and made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST_F(StageLoopTest, AStoredLevelPastItsRangePlaysTheLastLevelOfTheRange) {
    // The largest 64-bit value is cut to 100000000 when read. The level played is one more, so
    // computing it must not overflow.
    Store().SetInt("ClearedLevel", 9223372036854775807);
    StageLoopManager& loop = Start();
    EXPECT_TRUE(log_.Contains(
        "settings store \"ClearedLevel\": value 9223372036854775807 is outside 0..100000000; using 100000000"));
    EXPECT_EQ(Label(), "Level 100000001");
    EXPECT_EQ(Stages().size(), 1u);
    loop.AdvanceToNextStage(false);
    // Read straight from the store, because the clear writes 100000001, one past the accepted
    // range, and a ranged read could report a different number.
    EXPECT_EQ(Store().GetInt("ClearedLevel"), 100000001);
}

}  // namespace
}  // namespace herd
