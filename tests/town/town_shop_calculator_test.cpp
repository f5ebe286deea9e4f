// Town item prices, affordability and the stored town flags.
#include "town/town_shop_calculator.h"

#include "foundation/remote_config_data_store.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

// Each test adds its own calculator to an empty world and sets level, wallet and item count
// directly, so prices and flags are checked without a town scene.
class TownShopCalculatorTest : public testing::WorldTest {
protected:
    TownShopCalculator& AddCalculator() { return Make("TownShop").AddComponent<TownShopCalculator>(); }
};

// The next item costs CoinRate * (room level + 1), so level 2 at the default rate of 100 gives
// 300. ForDebug replaces that price with 1.
TEST_F(TownShopCalculatorTest, PriceRule) {
    TownShopCalculator& shop = AddCalculator();
    struct Case {
        int roomLevel;
        bool forDebug;
        int next;
    };
    for (const Case c : {Case{0, false, 100}, Case{1, false, 200}, Case{2, false, 300}, Case{2, true, 1}}) {
        RoomLevel::SetValue(c.roomLevel);
        shop.ForDebug = c.forDebug;
        EXPECT_EQ(shop.CalcNeedCoin(), c.next) << c.roomLevel << " " << c.forDebug;
        EXPECT_EQ(shop.CalcNeedCoin(3), 300);  // ForDebug does not touch the per-level price
    }
    // The last case left ForDebug on and the room level at 2. With the flag cleared, the new rate
    // gives 50 * 3 = 150.
    shop.ForDebug = false;
    shop.CoinRate = 50;
    EXPECT_EQ(shop.CalcNeedCoin(), 150);
}

TEST_F(TownShopCalculatorTest, FirstRevealThresholdIsTheFirstTwoItems) {
    TownShopCalculator& shop = AddCalculator();
    const RemoteConfigDataStore& config = Make("RemoteConfig").AddComponent<RemoteConfigDataStore>();
    int threshold = 0;
    // Levels count from 1 and the bound is inclusive. The expected total of 300 is 100 + 200, so
    // it holds while RoomInterceptTiming is 2 and the rate is 100.
    for (int k = 1; k <= config.RoomInterceptTiming.Value; ++k) threshold += shop.CalcNeedCoin(k);
    EXPECT_EQ(threshold, 300);
    EXPECT_LT(299, threshold);
}

TEST_F(TownShopCalculatorTest, CanBuyNeedsTheNextPriceAndAnItemLeft) {
    TownShopCalculator& shop = AddCalculator();
    TotalCoinObserver& wallet = Make("Wallet").AddComponent<TotalCoinObserver>();
    struct Case {
        int roomLevel;
        int coins;
        int itemCount;  // -1: never stored
        bool canBuy;
    };
    // Buying needs coins >= next price and level < item count. At level 2, 299 coins fail and 300
    // pass; at level 5 of 5, 10000 coins would cover the price of 600 but no item is left. A count
    // of 0 sells nothing.
    const Case cases[] = {
        {0, 99, -1, false}, {0, 100, -1, true},  {0, 299, -1, true},   {2, 299, -1, false},
        {2, 300, -1, true}, {4, 10000, 5, true}, {5, 10000, 5, false}, {0, 300, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.roomLevel << " " << c.coins << " " << c.itemCount);
        RoomLevel::SetValue(c.roomLevel);
        wallet.Coin.SetValue(c.coins);
        if (c.itemCount < 0) {
            // Removing the key brings back the unstored count, so the case does not depend on what
            // an earlier one stored. That count reads as 99, above every level here, so the room
            // is not completed.
            Store().DeleteKey("town_item_count");
        } else {
            shop.SetItemCount(c.itemCount);
        }
        EXPECT_EQ(shop.CanBuy(), c.canBuy);
        EXPECT_EQ(shop.IsCompleted(), c.itemCount >= 0 && c.roomLevel >= c.itemCount);
    }
}

TEST_F(TownShopCalculatorTest, StoredItemCountAndShopButtonFlag) {
    TownShopCalculator& shop = AddCalculator();
    EXPECT_EQ(shop.ItemCount(), 99);
    shop.SetItemCount(5);
    EXPECT_EQ(Store().GetInt("town_item_count"), 5);
    EXPECT_EQ(shop.ItemCount(), 5);

    EXPECT_FALSE(TownShopCalculator::GetShopBtnIsShown());
    TownShopCalculator::SetShopBtnIsShown(true);
    EXPECT_EQ(Store().GetInt("Shop_Btn_Already_Shown"), 1);
    EXPECT_TRUE(TownShopCalculator::GetShopBtnIsShown());
    // A stored 2 reads as not shown, so the flag is compared with 1 and not just tested for being
    // nonzero.
    Store().SetInt("Shop_Btn_Already_Shown", 2);
    EXPECT_FALSE(TownShopCalculator::GetShopBtnIsShown());
    TownShopCalculator::SetShopBtnIsShown(false);
    // The default of -1 tells a stored 0 from a missing key: clearing the flag must write 0.
    EXPECT_EQ(Store().GetInt("Shop_Btn_Already_Shown", -1), 0);
}

// The first calculator moves to the persistent scene, so the second load does not destroy it. The
// one that load creates must give way, leaving a single instance behind the same Singleton.
TEST_F(TownShopCalculatorTest, FirstCalculatorSurvivesSceneLoads) {
    world_.RegisterScene("GameScene",
                         [](World& w) { w.CreateGameObject("TownShop").AddComponent<TownShopCalculator>(); });
    world_.LoadSceneNow("GameScene");
    TownShopCalculator* first = TownShopCalculator::Singleton.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().GetScene(), &world_.PersistentScene());
    world_.LoadScene("GameScene");
    RunFrames(2);
    EXPECT_EQ(TownShopCalculator::Singleton.Get(), first);
    std::vector<TownShopCalculator*> all;
    world_.FindObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
}

// Products are limited to the int range instead of wrapping: 2147483647 * 2 gives the largest int
// and the same rate times -2 the smallest. The smallest is written as a subtraction because its
// digits alone do not fit an int.
TEST_F(TownShopCalculatorTest, PricesStayInTheIntRangeWhateverTheRateAndStoredCounts) {
    TownShopCalculator& shop = AddCalculator();
    shop.CoinRate = 2147483647;
    EXPECT_EQ(shop.CalcNeedCoin(2), 2147483647);
    EXPECT_EQ(shop.CalcNeedCoin(-2), -2147483647 - 1);
    Store().SetInt("RoomLevel", 2147483647);  // read as 1000000: the next item is the 1000001st
    EXPECT_EQ(shop.CalcNeedCoin(), 2147483647);
    shop.CoinRate = 100;
    // 100 * 1000001, which still fits, so the result is exact.
    EXPECT_EQ(shop.CalcNeedCoin(), 100'000'100);
    Store().SetInt(TownShopCalculator::ITEM_COUNT_KEY, -5);
    EXPECT_EQ(shop.ItemCount(), 0);
    EXPECT_TRUE(log_.Contains("settings store \"town_item_count\": value -5 is outside 0..1000000; using 0"));
    EXPECT_TRUE(shop.IsCompleted());
}

}  // namespace
}  // namespace herd
