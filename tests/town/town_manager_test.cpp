// The town scene's controller over a small room: the buy button's three states, a purchase
// for coins and one for a rewarded ad, their refusals, the room rebuilt from the stored
// level (also a stored level the store cannot give as it is, and a purchase after a
// restart), the decorations of the room level, and the way back.
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/resources.h"
#include "platform/render/animator.h"
#include "platform/render/art.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "support/ad_fixture.h"
#include "support/panel_parts.h"
#include "support/temp_dir.h"
#include "town/town_manager.h"
#include "town/town_shop_calculator.h"

namespace herd {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// A room of `items` items, item i at x = i with its effect point one unit above it, and
// one decoration shown from StartLevel 2 up to EndLevel (JSON text).
std::string TownScene(int items, const std::string& endLevel = "-1") {
    // Objects end with a comma because the decoration entry follows them, while sets put the comma
    // before every entry but the first, because the list closes right after the last one. With two
    // items, sets reads as one entry, a comma, one entry.
    std::string objects, sets;
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        objects += R"({"id": "item)" + n + R"(", "position": [)" + n + R"(, 0, 0], "children": [{"id": "point)" + n +
                   R"(", "position": [0, 1, 0]}]},)";
        sets += std::string(i ? "," : "") + R"({"Item": {"ref": "item)" + n + R"("}, "EffectPoint": {"ref": "point)" +
                n + R"("}})";
    }
    // The two buttons are 200 wide and their positions are 300 apart, so a click on one cannot
    // land on the other. Both anchors sit at the corner 0,0, which makes anchoredPosition a plain
    // screen offset.
    return R"({"root": {"id": "scene", "children": [
  {"id": "wallet", "components": [{"type": "TotalCoinObserver"}]},
  {"id": "calculator", "components": [{"type": "TownShopCalculator"}]},)" +
           objects + R"(
  {"id": "decoration"},
  {"id": "effect", "components": [{"type": "ParticleEffect", "id": "effectComponent", "fields": {"playOnAwake": false}}]},
  {"id": "canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"id": "buy", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
      "anchoredPosition": [200, 300], "sizeDelta": [200, 100]}}, {"type": "Image"}, {"type": "Button", "id": "buyButton"},
      {"type": "Animator", "id": "buyAnim", "fields": {"controller": "Button"}}],
     "children": [{"id": "coinIcon"}, {"id": "rewardIcon"}, {"id": "price", "components": [{"type": "Text", "id": "priceText"}]}]},
    {"id": "close", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
      "anchoredPosition": [500, 300], "sizeDelta": [200, 100]}}, {"type": "Image"}, {"type": "Button", "id": "closeButton"}]}]},
  {"id": "town", "components": [{"type": "TownManager", "fields": {
    "_roomCloseBtn": {"ref": "closeButton"}, "_townItems": [)" +
           sets + R"(], "_buyBtn": {"ref": "buyButton"},
    "_coinIcon": {"ref": "coinIcon"}, "_rewardIcon": {"ref": "rewardIcon"}, "_buyBtnAnim": {"ref": "buyAnim"},
    "_needCoinText": {"ref": "priceText"}, "_newItemEff": {"ref": "effectComponent"}, "_returnSceneName": "Back",
    "_visibles": [{"StartLevel": 2, "EndLevel": )" +
           endLevel + R"(, "Item": {"ref": "decoration"}}]}}]}]}})";
}

// A test puts coins and a room level in the store, builds the scene from TownScene, clicks by
// object name, and then compares three places: the scene objects, the live wallet and the stored
// values. Tests that do not click the buy button can leave out Build().
class TownManagerTest : public testing::AdTest {
protected:
    // The screen must be large enough to hold both buttons, at x 200 and 500. The art path is
    // taken from the source directory, so the tests do not depend on the directory they are run
    // from.
    TownManagerTest() : resources_(ComponentRegistry::Global()) {
        world_.GetInput().SetScreenSize(720, 1280);
        Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
    }

    // The values are stored before the scene exists because the town rebuilds its room from the
    // stored level when it starts. Writing them after the build would leave the items as they
    // were.
    void BuildTown(int coins, int roomLevel, int items = 5, const std::string& endLevel = "-1") {
        TotalCoin::SetValue(coins);
        RoomLevel::SetValue(roomLevel);
        BuildTownAsStored(items, endLevel);
    }
    // Leaves the store as it is, so a test can start the town on a damaged value or on what an
    // earlier run left behind. It returns void because ASSERT_TRUE needs that. The one frame lets
    // the components start before the test looks at them.
    void BuildTownAsStored(int items = 5, const std::string& endLevel = "-1") {
        auto loaded = resources_.LoadText(TownScene(items, endLevel), "town.json", "Scenes/Town");
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        root_ = &loaded->Instantiate(world_);
        RunFrames(1);
    }
    // The name must exist below root_, since the result is dereferenced unchecked. The search also
    // has to reach hidden objects, because Shown asks about items that are switched off.
    GameObject& Find(const std::string& name) const { return *testing::FindDescendant(*root_, name); }
    void Click(const std::string& name) { testing::ClickOn(world_, Find(name)); }
    TownManager& Town() { return *Find("town").GetComponent<TownManager>(); }
    bool Interactable() { return Find("buy").GetComponent<Button>()->Interactable(); }
    std::string Caption() { return Find("price").GetComponent<Text>()->GetText(); }
    bool Shown(const std::string& name) { return Find(name).ActiveSelf(); }
    Animator& Animation() { return *Find("buy").GetComponent<Animator>(); }
    ParticleEffect& Effect() { return *Find("effect").GetComponent<ParticleEffect>(); }
    // Reads the live wallet in the scene, not the stored total. TotalCoin::Value() gives the
    // stored one, and a purchase has to change both.
    int Coins() { return TotalCoinObserver::Singleton->Coin.Value(); }
    // Items shown, as a string of 0 and 1 in purchase order.
    std::string ItemsShown(int items = 5) {
        // Room level 3 of five items reads as 11100: the level is the number of leading ones,
        // since items appear in list order.
        std::string shown;
        for (int i = 0; i < items; ++i) shown += Shown("item" + std::to_string(i)) ? '1' : '0';
        return shown;
    }

    Resources resources_;
    // Belongs to world_. After a test destroys it, the pointer is stale until the next build sets
    // it again.
    GameObject* root_ = nullptr;
};

// At level 0 the price is 100 * 1, so 150 coins pay for it and leave 50. The next item costs 100 *
// 2 = 200, more than the 50 left, and the button turns to the ad offer instead of being disabled.
TEST_F(TownManagerTest, AFirstVisitSellsTheFirstItemForItsPriceThenOffersTheNextForAnAd) {
    Build();
    BuildTown(150, 0);
    // A count that was never stored reads as 99, so 5 can only come from the town having written
    // the length of its own list.
    EXPECT_EQ(TownShopCalculator::Singleton->ItemCount(), 5) << "the town stores its own item count";
    EXPECT_EQ(Town().CurrentState(), TownManager::BtnState::CanBuy);
    EXPECT_EQ(Caption(), "100");
    EXPECT_TRUE(Shown("coinIcon"));
    EXPECT_FALSE(Shown("rewardIcon"));
    EXPECT_EQ(ItemsShown(), "00000");

    Click("buy");
    EXPECT_TRUE(log_.Contains("buy"));
    EXPECT_EQ(Coins(), 50);
    EXPECT_EQ(TotalCoin::Value(), 50);
    EXPECT_EQ(RoomLevel::Value(), 1);
    EXPECT_EQ(ItemsShown(), "10000");
    EXPECT_TRUE(Effect().IsPlaying());
    // The effect is moved to the point of the item just bought, one unit above the item, and not
    // to the item itself.
    EXPECT_EQ(Effect().GetTransform().Position(), Find("point0").GetTransform().Position());
    EXPECT_EQ(Town().CurrentState(), TownManager::BtnState::FreeReward);
    EXPECT_EQ(Caption(), TownManager::kFreeText);
    EXPECT_FALSE(Shown("coinIcon"));
    EXPECT_TRUE(Shown("rewardIcon"));
    EXPECT_TRUE(Interactable());
}

// With 50 coins against prices of 400 and 500, both remaining items are offered for an ad. The
// wallet must still hold 50 after each of them, since an ad replaces the payment.
TEST_F(TownManagerTest, GrantedAdsGiveTheItemsKeepingTheCoinsUntilTheRoomIsComplete) {
    Build();
    BuildTown(50, 3);
    RunSeconds(3.0f);  // the rewarded ad loads
    for (int bought = 4; bought <= 5; ++bought) {
        Click("buy");
        // Checked straight after the click, while the ad is still running: the level must not move
        // until the reward arrives, which happens within the 5.5 seconds that follow.
        EXPECT_EQ(RoomLevel::Value(), bought - 1) << "given only once the ad has paid";
        RunSeconds(5.5f);
        EXPECT_EQ(RoomLevel::Value(), bought);
        EXPECT_EQ(Coins(), 50);
        RunSeconds(3.0f);  // the next ad loads
    }
    EXPECT_EQ(ItemsShown(), "11111");
    EXPECT_EQ(Effect().GetTransform().Position(), Find("point4").GetTransform().Position());
    EXPECT_EQ(Town().CurrentState(), TownManager::BtnState::Completed);
    EXPECT_EQ(Caption(), TownManager::kCompletedText);
    EXPECT_FALSE(Interactable());
    EXPECT_FALSE(Shown("coinIcon"));
    EXPECT_FALSE(Shown("rewardIcon"));
    // A finished room stops the button's animation by going to the Normal state with speed 0. A
    // button that can buy runs at speed 1.
    EXPECT_TRUE(Animation().IsInState("Normal"));
    EXPECT_EQ(Animation().Speed(), 0.0f);

    // Completed is final, whatever the wallet holds.
    TotalCoinObserver::Singleton->Coin.SetValue(1'000'000);
    EXPECT_EQ(Town().CurrentState(), TownManager::BtnState::Completed);
}

// The ad is closed after 2 seconds, before it has paid. The 8 seconds after that are longer than a
// full ad takes to pay in the test above, so a late reward would show up here.
TEST_F(TownManagerTest, AnAdClosedBeforeItsRewardBuysNothing) {
    Build();
    BuildTown(50, 1);
    RunSeconds(3.0f);
    Click("buy");
    RunSeconds(2.0f);
    Network().CloseShownAd();
    RunSeconds(8.0f);
    EXPECT_EQ(RoomLevel::Value(), 1);
    EXPECT_EQ(ItemsShown(), "10000");
    EXPECT_EQ(Town().CurrentState(), TownManager::BtnState::FreeReward);
}

// The price at level 1 is 200, and exactly 200 coins are enough while 199 are not. No frame runs
// between the wallet change and the check, so the button must react to the wallet's own stream.
TEST_F(TownManagerTest, TheButtonFollowsTheWalletAcrossTheNextPrice) {
    Build();
    BuildTown(199, 1);
    EXPECT_EQ(Town().CurrentState(), TownManager::BtnState::FreeReward);
    TotalCoinObserver::Singleton->Coin.SetValue(200);
    EXPECT_EQ(Town().CurrentState(), TownManager::BtnState::CanBuy);
    EXPECT_EQ(Caption(), "200");
    EXPECT_EQ(Animation().Speed(), 1.0f);
    TotalCoinObserver::Singleton->Coin.SetValue(199);
    EXPECT_EQ(Town().CurrentState(), TownManager::BtnState::FreeReward);
}

TEST_F(TownManagerTest, AClickThatFindsTooFewCoinsBuysNothingAndPaysNothing) {
    Build();
    BuildTown(150, 0);
    // The price rises behind the button's back: no stream reports a rate changed.
    TownShopCalculator::Singleton->CoinRate = 1000;
    // The button still stands at CanBuy from the old price of 100, so the click takes the coin
    // path. The purchase works out the price again, 1000 * 1, and finds 150 coins too few.
    Click("buy");
    EXPECT_EQ(Coins(), 150);
    EXPECT_EQ(RoomLevel::Value(), 0);
    EXPECT_EQ(ItemsShown(), "00000");
    EXPECT_THAT(log_.Texts(LogLevel::Warning),
                Contains("TownManager on \"town\": the next item costs 1000 coins and the wallet holds 150; nothing "
                         "bought"));
    // The refusal also refreshes the button, so the next click goes to the ad and does not repeat
    // the failed purchase.
    EXPECT_EQ(Town().CurrentState(), TownManager::BtnState::FreeReward);
}

// Setting ForDebug tells nobody, so the button has to be refreshed by hand. The price at level 2
// falls from 300 to 1, and the single coin is spent.
TEST_F(TownManagerTest, ForDebugSellsTheNextItemForOneCoin) {
    Build();
    BuildTown(1, 2);
    TownShopCalculator::Singleton->ForDebug = true;
    Town().SetBuyBtnState();
    EXPECT_EQ(Caption(), "1");
    Click("buy");
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(RoomLevel::Value(), 3);
}

// One stored level and the room it must produce. When asText is set, stored is not used, and an
// empty warning means that no warning at all may be logged.
struct StoredLevelCase {
    const char* name;
    bool asText;
    int stored;
    std::string items;  // shown after the start
    TownManager::BtnState state;
    const char* warning;
};

// GoogleTest finds this by argument type and prints the case's name on a failure, where it would
// otherwise dump the struct's bytes.
void PrintTo(const StoredLevelCase& c, std::ostream* os) { *os << c.name; }

class StoredRoomLevelTest : public TownManagerTest, public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(StoredRoomLevelTest, RebuildsTheRoomAndNamesAnyValueItCannotTake) {
    const StoredLevelCase& c = GetParam();
    Build();
    // With an empty wallet no item can be paid for, so the state depends on the level alone:
    // FreeReward while items are left, Completed when none are.
    TotalCoin::SetValue(0);
    if (c.asText) {
        Store().SetString("RoomLevel", "three");
    } else {
        RoomLevel::SetValue(c.stored);
    }
    BuildTownAsStored();
    EXPECT_EQ(ItemsShown(), c.items);
    EXPECT_EQ(Town().CurrentState(), c.state);
    if (c.warning[0]) {
        EXPECT_THAT(log_.Texts(LogLevel::Warning), Contains(HasSubstr(c.warning)));
    } else {
        EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());
    }
}

// The lambda names each instance after its case, so names must be unique and hold only letters and
// digits. The cases cover both ends of the list, a level past it, a negative one and a text value;
// the last two fall back to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredRoomLevelTest,
    ::testing::Values(
        StoredLevelCase{"None", false, 0, "00000", TownManager::BtnState::FreeReward, ""},
        StoredLevelCase{"Some", false, 3, "11100", TownManager::BtnState::FreeReward, ""},
        StoredLevelCase{"All", false, 5, "11111", TownManager::BtnState::Completed, ""},
        StoredLevelCase{"PastTheList", false, 9, "11111", TownManager::BtnState::Completed,
                        "TownManager on \"town\": settings store \"RoomLevel\": 9 is past the room's 5 items; "
                        "showing all 5"},
        StoredLevelCase{"Negative", false, -4, "00000", TownManager::BtnState::FreeReward,
                        "settings store \"RoomLevel\": value -4 is outside 0..1000000; using 0"},
        StoredLevelCase{"NotANumber", true, 0, "00000", TownManager::BtnState::FreeReward, "\"RoomLevel\""}),
    [](const ::testing::TestParamInfo<StoredLevelCase>& info) { return std::string(info.param.name); });

// Both bounds are inclusive: with EndLevel 3 the decoration shows at levels 2 and 3 and is gone at
// 4. An EndLevel of -1 means no upper bound. Each character of the expected string is the answer
// for the level at its index.
TEST_F(TownManagerTest, DecorationsFollowTheRoomLevel) {
    struct Case {
        std::string endLevel;
        const char* shownAtLevels0To5;
    };
    for (const Case& c : {Case{"-1", "001111"}, Case{"3", "001100"}}) {
        for (int level = 0; level <= 5; ++level) {
            SCOPED_TRACE(c.endLevel + " at " + std::to_string(level));
            BuildTown(0, level, 5, c.endLevel);
            EXPECT_EQ(Shown("decoration"), c.shownAtLevels0To5[level] == '1');
            // The old town is removed, and a frame run, before the next one is built, so every
            // level is checked on a fresh room.
            world_.Destroy(*root_);
            RunFrames(1);
        }
    }
}

// The purchase costs 200 of the 500 coins and takes the level from 1 to 2, which is the
// decoration's StartLevel. It must appear without the scene being rebuilt.
TEST_F(TownManagerTest, ABoughtItemRaisesTheDecorationsAtOnce) {
    Build();
    BuildTown(500, 1);
    EXPECT_FALSE(Shown("decoration"));
    Click("buy");
    EXPECT_EQ(RoomLevel::Value(), 2);
    EXPECT_TRUE(Shown("decoration"));
}

TEST_F(TownManagerTest, TheCloseButtonLoadsTheReturnSceneAndAMissingOneKeepsTheTown) {
    Build();
    BuildTown(0, 0);
    Click("close");
    EXPECT_THAT(log_.Texts(LogLevel::Error),
                Contains("TownManager on \"town\": _returnSceneName \"Back\" is not a registered scene; staying"));
    bool loaded = false;
    // The first click failed because nothing was registered under this name, and it must leave the
    // town working, since the second click uses the same button. The lambda writes to a local, so
    // the load has to happen before the test ends.
    world_.RegisterScene("Back", [&loaded](World&) { loaded = true; });
    Click("close");
    RunFrames(1);
    EXPECT_TRUE(loaded);
}

TEST_F(TownManagerTest, ATownWithoutWalletOrCalculatorShowsTheRoomAndSellsNothing) {
    RoomLevel::SetValue(2);
    const std::string scene = TownScene(3);
    std::string noWallet = scene;
    // 29 is the length of the removed text, which leaves the wallet object in place with an empty
    // component list. The calculator stays, so one missing part is enough for the error and the
    // disabled button.
    noWallet.replace(noWallet.find(R"({"type": "TotalCoinObserver"})"), 29, "");
    auto loaded = resources_.LoadText(noWallet, "town.json", "Scenes/Town");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    root_ = &loaded->Instantiate(world_);
    RunFrames(1);
    EXPECT_EQ(ItemsShown(3), "110");
    EXPECT_FALSE(Interactable());
    EXPECT_THAT(log_.Texts(LogLevel::Error), Contains(HasSubstr("lacks the town shop calculator or the wallet")));
}

// The game restarts between two purchases: a second store opened on the same file.
TEST_F(TownManagerTest, APurchaseSurvivesARestart) {
    testing::TempDir dir;
    const std::string path = dir.File("settings.db");
    {
        auto store = SettingsStore::OpenFile(path);
        SettingsStore::SetCurrent(store.get());
        Build();
        BuildTown(350, 0);
        Click("buy");
        EXPECT_EQ(RoomLevel::Value(), 1);
        // The town is destroyed and the fixture's store made current again before this block ends,
        // because the block closes the store that the town was using.
        world_.Destroy(*root_);
        RunFrames(1);
        SettingsStore::SetCurrent(store_.get());
    }
    auto reopened = SettingsStore::OpenFile(path);
    SettingsStore::SetCurrent(reopened.get());
    // Read from the file before any town is built on it, so the values can only come from the
    // first run: 350 - 100 = 250 coins at level 1. The second purchase then costs 200 and leaves
    // 50.
    EXPECT_EQ(reopened->GetInt("RoomLevel"), 1);
    EXPECT_EQ(reopened->GetInt("TotalCoin"), 250);
    BuildTownAsStored();
    EXPECT_EQ(ItemsShown(), "10000");
    EXPECT_EQ(Caption(), "200");
    Click("buy");
    EXPECT_EQ(reopened->GetInt("RoomLevel"), 2);
    EXPECT_EQ(reopened->GetInt("TotalCoin"), 50);
    // The same order as in the first run: reopened is a local and goes away before the fixture
    // does, so nothing may still point to it by then.
    world_.Destroy(*root_);
    RunFrames(1);
    SettingsStore::SetCurrent(store_.get());
}

}  // namespace
}  // namespace herd
