// The skin shop over a skin collection of three trail skins: the price rule as a table
// (unlocked count times the rate, the debug price, a rate from the scene that would make
// skins free, a product past int), the buy button following the wallet and the unlock
// map, a purchase, a sold-out shop, the coin advertisement, and SkinImageSetter's first run.
#include <gmock/gmock.h>

#include <climits>
#include <map>
#include <memory>
#include <string>

#include "foundation/prefs_utility.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "skins/collection_shop_calculator.h"
#include "skins/skin_collection.h"
#include "skins/skin_image_setter.h"
#include "skins/skin_shop_manager.h"
#include "support/ad_fixture.h"
#include "support/panel_parts.h"

namespace herd {
namespace {

using Map = std::map<int, bool>;

// The scene with the shop's calculator at a rate given as JSON text.
std::string ShopScene(const std::string& coinRate) {
    // The rate is pasted in as bare text, so it has to be a valid JSON number such as 500 or -300.
    // The two buttons share an anchor and a height and stand 300 apart at a width of 200, which
    // leaves 100 free between them, so a click meant for one cannot land on the other.
    return R"({"root": {"id": "scene", "children": [
  {"id": "wallet", "components": [{"type": "TotalCoinObserver"}]},
  {"id": "calculator", "components": [{"type": "CollectionShopCalculator", "fields": {"CoinRate": )" +
           coinRate + R"(}}]},
  {"id": "manager", "components": [{"type": "TrailManager", "fields": {"_trailParent": {"ref": "parent"},
    "_trailPrefs": [{"Id": 0, "Trail": {"ref": "t0"}}, {"Id": 1, "Trail": {"ref": "t1"}}, {"Id": 2, "Trail": {"ref": "t2"}}]}}],
   "children": [{"id": "parent", "children": [{"id": "t0"}, {"id": "t1", "active": false}, {"id": "t2", "active": false}]}]},
  {"id": "collection", "components": [{"type": "SkinCollection", "fields": {
    "_unlockStatePrefsKey": "SkinUnlock", "_selectedIndexPrefsKey": "SkinSelected"}}]},
  {"id": "canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"id": "shop", "components": [{"type": "RectTransform"}, {"type": "SkinShopManager", "fields": {
      "_badge": {"ref": "badge"}, "_buyBtn": {"ref": "buyButton"}, "_getCoinRwdBtn": {"ref": "coinsButton"},
      "_buyBtnText": {"ref": "priceText"}}}],
     "children": [
      {"id": "buy", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [200, 300], "sizeDelta": [200, 100]}}, {"type": "Image"}, {"type": "Button", "id": "buyButton"}],
       "children": [{"id": "badge", "active": false}, {"id": "price", "components": [{"type": "Text", "id": "priceText"}]}]},
      {"id": "coins", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [500, 300], "sizeDelta": [200, 100]}}, {"type": "Image"}, {"type": "Button", "id": "coinsButton"}]}]}]}]}})";
}

class SkinShopTest : public testing::AdTest {
protected:
    // The buttons have fixed positions in the scene, so the screen they are clicked on gets a
    // fixed size as well.
    SkinShopTest() : resources_(ComponentRegistry::Global()) { world_.GetInput().SetScreenSize(720, 1280); }

    // The coins and the unlock map are stored before the scene is created, so that the shop starts
    // from them. An empty map is not stored, which leaves the collection to its first run: skin 0
    // unlocked, 1 and 2 locked, and a price of one times the rate.
    void BuildShop(int coins, const Map& unlocked = {}, const std::string& coinRate = "500") {
        TotalCoin::SetValue(coins);
        if (!unlocked.empty()) PrefsUtility::SaveDict("SkinUnlock", unlocked);
        auto loaded = resources_.LoadText(ShopScene(coinRate), "shop.json", "Scenes/Shop");
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        root_ = &loaded->Instantiate(world_);
        RunFrames(1);
    }
    // Searches below root_, so the scene has to be built first and the name has to be one of its
    // ids.
    GameObject& Find(const std::string& name) const { return *testing::FindDescendant(*root_, name); }
    void Click(const std::string& name) { testing::ClickOn(world_, Find(name)); }
    SkinShopManager& Shop() { return *Find("shop").GetComponent<SkinShopManager>(); }
    bool Interactable() { return Find("buy").GetComponent<Button>()->Interactable(); }
    bool Badge() { return Find("badge").ActiveSelf(); }
    std::string Price() { return Find("price").GetComponent<Text>()->GetText(); }
    // Reads the running wallet, while TotalCoin::Value() reads the stored total. It can be used
    // only while the wallet object exists.
    int Coins() { return TotalCoinObserver::Singleton->Coin.Value(); }
    // Sets the coins through the wallet's own stream, which the shop follows within the call. The
    // tests therefore check the button straight afterwards without running a frame.
    void SetCoins(int coins) { TotalCoinObserver::Singleton->Coin.SetValue(coins); }

    Resources resources_;
    GameObject* root_ = nullptr;
};

// One row of the price table: the stored unlock map, the rate as JSON text, the debug switch and
// the price they lead to. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct PriceCase {
    const char* name;
    Map unlocked;
    std::string coinRate;
    bool forDebug;
    int price;
    // Compared only when it holds text. A row without one does not claim that nothing was logged.
    const char* warning;
};

void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

// The shop fixture already is a test class, so the parameter comes in through WithParamInterface.
// TestWithParam would add a second Test base.
class PriceRuleTest : public SkinShopTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceRuleTest, TheNextSkinCostsTheUnlockedCountTimesTheRate) {
    const PriceCase& c = GetParam();
    BuildShop(0, c.unlocked, c.coinRate);
    CollectionShopCalculator& shop = *CollectionShopCalculator::Singleton;
    // Switched after the scene is built, so the price has to be worked out when it is asked for
    // and not once at the start.
    shop.ForDebug = c.forDebug;
    EXPECT_EQ(shop.CalcNeedCoin(), c.price);
    if (c.warning[0]) {
        EXPECT_THAT(log_.Texts(LogLevel::Warning), ::testing::Contains(std::string(c.warning)));
    }
    // Not even the fullest wallet buys a price past int.
    SetCoins(static_cast<int>(value_bounds::kCoins.max));
    // With the fullest wallet there are two grounds for a refusal: a price above what a wallet can
    // hold, or a completed collection. ThirdSkinOfFourWouldBe has its three skins unlocked, so it
    // has to refuse although a price of 1500 is still given.
    EXPECT_EQ(shop.CanBuy(), c.price <= value_bounds::kCoins.max && !shop.IsCompleted());
}

// The price is the number of unlocked skins that the manager lists, times the rate. OtherRate has
// 0 and 2 unlocked, so 2 * 120 = 240. Skins 7 and 9 are not listed, so only skin 0 counts there.
// The rates 0 and -300 are replaced by 500, giving 1 * 500 and 2 * 500. PastInt would be
// 3,000,000,000, above the int limit of 2,147,483,647, and stops at INT_MAX instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Table, PriceRuleTest,
    ::testing::Values(
        PriceCase{"FirstSkin", {{0, true}, {1, false}, {2, false}}, "500", false, 500, ""},
        PriceCase{"SecondSkin", {{0, true}, {1, true}, {2, false}}, "500", false, 1000, ""},
        PriceCase{"ThirdSkinOfFourWouldBe", {{0, true}, {1, true}, {2, true}}, "500", false, 1500, ""},
        PriceCase{"OtherRate", {{0, true}, {1, false}, {2, true}}, "120", false, 240, ""},
        PriceCase{"ForDebug", {{0, true}, {1, true}, {2, false}}, "500", true, 1, ""},
        PriceCase{"UnlistedSkinsDoNotCount", {{0, true}, {7, true}, {9, true}}, "500", false, 500, ""},
        PriceCase{"ZeroRate",
                  {{0, true}},
                  "0",
                  false,
                  500,
                  "CollectionShopCalculator on \"calculator\": CoinRate: value 0 is outside 1..1000000000; using 500"},
        PriceCase{
            "NegativeRate",
            {{0, true}, {1, true}},
            "-300",
            false,
            1000,
            "CollectionShopCalculator on \"calculator\": CoinRate: value -300 is outside 1..1000000000; using 500"},
        PriceCase{"PastInt", {{0, true}, {1, true}, {2, true}}, "1000000000", false, INT_MAX, ""}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST_F(SkinShopTest, TheButtonShowsThePriceAndOpensAtThePrice) {
    Build();
    BuildShop(499);
    EXPECT_EQ(Price(), "500");
    EXPECT_FALSE(Interactable());
    EXPECT_FALSE(Badge());
    EXPECT_EQ(Shop().CurrentState(), SkinShopManager::BtnState::CannotBuy);
    // One coin short, the button is closed and the click must not take anything.
    Click("buy");
    EXPECT_EQ(Coins(), 499);
    // The exact price is enough. The button, the badge and the state change together, with no
    // frame in between.
    SetCoins(500);
    EXPECT_TRUE(Interactable());
    EXPECT_TRUE(Badge());
    EXPECT_EQ(Shop().CurrentState(), SkinShopManager::BtnState::CanBuy);
}

TEST_F(SkinShopTest, ABuyUnlocksAndSelectsALockedSkinAndTakesThePrice) {
    Build();
    BuildShop(600);
    Click("buy");
    SkinCollection& skins = *SkinCollection::Singleton;
    const int bought = skins.SelectedSkinId();
    // Skin 0 is unlocked from the start, so a purchase can give only 1 or 2, and which of them is
    // left to chance.
    EXPECT_TRUE(bought == 1 || bought == 2) << bought;
    EXPECT_TRUE(skins.IsUnlocked(bought));
    EXPECT_EQ(skins.UnlockedCount(), 2);
    // 600 - 500 = 100, and the running wallet and the stored total have to agree on it.
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(TotalCoin::Value(), 100);
    // With two skins unlocked the next costs 2 * 500. The 100 coins left do not reach that, so the
    // button closes in the same step.
    EXPECT_EQ(Price(), "1000");
    EXPECT_FALSE(Interactable());
    EXPECT_TRUE(log_.Contains("buy"));
}

TEST_F(SkinShopTest, EveryLockedSkinCanBeTheOneBought) {
    std::map<int, int> boughtCounts;
    for (int round = 0; round < 40; ++round) {
        // Forgets the last round's purchase. Otherwise the next round would start with two skins
        // unlocked and a price of 1000, which 500 coins cannot pay.
        Store().DeleteAll();
        BuildShop(500);
        Click("buy");
        ++boughtCounts[SkinCollection::Singleton->SelectedSkinId()];
        world_.Destroy(*root_);
        // Lets the old scene go before the next round creates another shop with the same
        // singletons.
        RunFrames(1);
    }
    // count() looks without adding a key, which operator[] would do.
    EXPECT_EQ(boughtCounts.count(0), 0u);
    // Two equally likely skins come up about 20 times each in 40 rounds, so asking for more than 5
    // leaves wide room for chance while a skin that is never picked still fails.
    EXPECT_GT(boughtCounts[1], 5);
    EXPECT_GT(boughtCounts[2], 5);
}

TEST_F(SkinShopTest, ASoldOutShopStaysClosedWhateverTheWalletKeepingItsLastPrice) {
    Build();
    // Two skins are unlocked, so the last one costs 2 * 500, exactly what the wallet holds.
    BuildShop(1000, {{0, true}, {1, true}, {2, false}});
    Click("buy");
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Shop().CurrentState(), SkinShopManager::BtnState::Completed);
    constexpr int kFullest = static_cast<int>(value_bounds::kCoins.max);
    // 1500 is what the rule would ask with three skins unlocked, so this also covers a wallet that
    // just meets the calculated price.
    for (int coins : {0, 1500, kFullest}) {
        SetCoins(coins);
        EXPECT_FALSE(Interactable()) << coins;
        EXPECT_FALSE(Badge()) << coins;
    }
    // The label keeps the price of the last purchase and does not move on to 1500.
    EXPECT_EQ(Price(), "1000");
    Click("buy");
    EXPECT_EQ(Coins(), kFullest);
}

TEST_F(SkinShopTest, AGrantedCoinAdPaysTwoHundredAndMayOpenTheButton) {
    Build();
    BuildShop(300);
    RunSeconds(3.0f);  // the rewarded ad loads
    Click("coins");
    EXPECT_EQ(Coins(), 300) << "paid only once the ad granted";
    // Long enough for the ad to run to its grant, which is when the coins are paid.
    RunSeconds(5.5f);
    // 300 + 200 reaches the first price of 500 exactly, so the payment also opens the button.
    EXPECT_EQ(Coins(), 500);
    EXPECT_TRUE(Interactable());
    EXPECT_TRUE(Badge());
}

TEST_F(SkinShopTest, AClickThatFindsTooFewCoinsBuysNothing) {
    Build();
    BuildShop(500);
    // The coins change behind the button's back: the wallet goes and the stored total
    // shrinks, which no stream reports.
    world_.Destroy(Find("wallet"));
    RunFrames(1);
    TotalCoin::SetValue(10);
    // The button is still open from the 500 coins it last heard of, so the click gets through to
    // the purchase. That has to look at the coins again, finds the stored 10 and stops before
    // unlocking or paying.
    Click("buy");
    EXPECT_EQ(SkinCollection::Singleton->UnlockedCount(), 1);
    EXPECT_EQ(TotalCoin::Value(), 10);
    EXPECT_TRUE(log_.Contains("SkinShopManager: a skin costs 500 coins and the wallet holds 10; nothing bought"));
}

// The ids start at 4, so an id mistaken for a position in the list would show up. The setter has
// storage keys of its own, and the scene holds no collection.
constexpr char kImageScene[] = R"({"root": {"id": "scene", "children": [
  {"id": "setter", "components": [{"type": "SkinImageSetter", "fields": {
    "_unlockStatePrefsKey": "ImageUnlock", "_selectedIndexPrefsKey": "ImageSelected",
    "_skinSets": [{"Id": 4, "Applyed": "Skin4"}, {"Id": 5, "Applyed": "Skin5"}],
    "_targetSkin": {"ref": "target"}, "_collectionSkinBtnImage": {"ref": "button"}}}]},
  {"id": "targetObject", "components": [{"type": "Image", "id": "target"}]},
  {"id": "buttonObject", "components": [{"type": "Image", "id": "button"}]}]}})";

TEST_F(SkinShopTest, TheImageSetterStartsOnItsFirstPictureAndFollowsItsOwnSelection) {
    auto loaded = resources_.LoadText(kImageScene, "images.json", "Scenes/Images");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    root_ = &loaded->Instantiate(world_);
    SkinImageSetter& setter = *Find("setter").GetComponent<SkinImageSetter>();
    // Ready at creation, before any frame.
    EXPECT_EQ(setter.SelectedSkinId(), 4);
    EXPECT_EQ(setter.UnlockedStates(), (Map{{4, true}, {5, false}}));
    EXPECT_EQ(Find("targetObject").GetComponent<Image>()->Sprite(), "Skin4");
    EXPECT_EQ(Find("buttonObject").GetComponent<Image>()->Sprite(), "Skin4");
    // The first run has already stored its selection. The -1 would come back if the key were not
    // there.
    EXPECT_EQ(Store().GetInt("ImageSelected", -1), 4);
    EXPECT_EQ(setter.NextSkin()->Id, 5);
    EXPECT_FALSE(setter.IsUnlockCompleted());
    // Unlocking makes the skin available, and selecting it changes the picture. With both skins
    // unlocked there is no next one, so NextSkin gives null.
    setter.Unlock(5);
    setter.Select(5);
    EXPECT_TRUE(setter.IsUnlockCompleted());
    EXPECT_EQ(setter.NextSkin(), nullptr);
    EXPECT_EQ(Find("targetObject").GetComponent<Image>()->Sprite(), "Skin5");
    const Map stored = *PrefsUtility::LoadDict<int, bool>("ImageUnlock", std::make_shared<Map>());
    // Read back from the store with no save call in the test, so Unlock itself has to write the
    // map.
    EXPECT_EQ(stored, (Map{{4, true}, {5, true}}));
    EXPECT_FALSE(SkinCollection::Singleton) << "it is no skin collection";
}

}  // namespace
}  // namespace herd
