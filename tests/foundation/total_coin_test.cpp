// The coin wallet and the label that shows it.
#include "foundation/total_coin_observer.h"

#include <string>

#include "foundation/stored_values.h"
#include "foundation/total_coin_text.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

class TotalCoinTest : public testing::WorldTest {
protected:
    TotalCoinObserver& AddWallet() { return Make("Wallet").AddComponent<TotalCoinObserver>(); }
};

// Unlike a plain read through TotalCoin, adding a wallet writes the key, even when the amount is
// the default. The fallback of -1 proves that the 0 was stored.
TEST_F(TotalCoinTest, FreshInstallHoldsZeroAndStoresIt) {
    TotalCoinObserver& wallet = AddWallet();
    EXPECT_EQ(TotalCoinObserver::Singleton.Get(), &wallet);
    EXPECT_EQ(wallet.Coin.Value(), 0);
    EXPECT_TRUE(Store().HasKey("TotalCoin"));
    EXPECT_EQ(Store().GetInt("TotalCoin", -1), 0);
}

TEST_F(TotalCoinTest, LoadsTheStoredAmountAndStoresEveryChange) {
    // Must be stored before the wallet is added, because the wallet takes its amount from the
    // store at that point.
    TotalCoin::SetValue(420);
    TotalCoinObserver& wallet = AddWallet();
    EXPECT_EQ(wallet.Coin.Value(), 420);
    std::vector<int> seen;
    // A new subscriber is told the current amount at once, which is why seen begins with 420
    // before any change.
    wallet.OnChangedCoin().Subscribe([&](const int& coin) { seen.push_back(coin); });
    wallet.Coin.SetValue(wallet.Coin.Value() + 30);
    EXPECT_EQ(TotalCoin::Value(), 450);
    wallet.Coin.SetValue(wallet.Coin.Value() - 500);  // the wallet itself does not stop at zero
    EXPECT_EQ(TotalCoin::Value(), -50);
    EXPECT_EQ(seen, (std::vector<int>{420, 450, -50}));
}

// An equal value is dropped before it reaches either the subscribers or the store. The 999 is put
// into the store behind the wallet's back, so that a needless write of 100 would show.
TEST_F(TotalCoinTest, EqualValueNotifiesNobodyAndStoresNothing) {
    TotalCoinObserver& wallet = AddWallet();
    wallet.Coin.SetValue(100);
    int notified = 0;
    wallet.OnChangedCoin().Subscribe([&](const int&) { ++notified; });
    Store().SetInt("TotalCoin", 999);  // a write would overwrite this
    wallet.Coin.SetValue(100);
    EXPECT_EQ(notified, 1);  // only the current value at subscription
    EXPECT_EQ(Store().GetInt("TotalCoin"), 999);
}

// The amount passes between scenes only through the store: 250 set in GameScene is read by the
// wallet in TownScene, and 150 set there is read on the way back.
TEST_F(TotalCoinTest, EachSceneRegistersItsOwnWalletReadFromTheStore) {
    for (const char* scene : {"GameScene", "TownScene"}) {
        world_.RegisterScene(scene, [](World& w) { w.CreateGameObject("Wallet").AddComponent<TotalCoinObserver>(); });
    }
    world_.LoadSceneNow("GameScene");
    TotalCoinObserver* first = TotalCoinObserver::Singleton.Get();
    ASSERT_NE(first, nullptr);
    first->Coin.SetValue(250);
    // A second wallet in the same scene removes itself.
    GameObject& duplicate = Make("Wallet2");
    duplicate.AddComponent<TotalCoinObserver>();
    EXPECT_TRUE(duplicate.IsBeingDestroyed());
    EXPECT_EQ(TotalCoinObserver::Singleton.Get(), first);

    world_.LoadScene("TownScene");
    // The load takes effect while the frame runs. The old wallet goes with its scene, so first
    // must not be used from here on and the singleton is asked again.
    RunFrames(1);
    TotalCoinObserver* town = TotalCoinObserver::Singleton.Get();
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(world_.ActiveSceneName(), "TownScene");
    EXPECT_EQ(town->Coin.Value(), 250);
    town->Coin.SetValue(150);
    world_.LoadScene("GameScene");
    RunFrames(1);
    ASSERT_NE(TotalCoinObserver::Singleton.Get(), nullptr);
    EXPECT_EQ(TotalCoinObserver::Singleton->Coin.Value(), 150);
}

TEST_F(TotalCoinTest, LabelFollowsTheWalletAbbreviated) {
    TotalCoinObserver& wallet = AddWallet();
    wallet.Coin.SetValue(9999);
    GameObject& label = Make("CoinLabel");
    Text& text = label.AddComponent<Text>();
    // The text is wired up before the first frame, after which the label shows the amount.
    label.AddComponent<TotalCoinText>()._amountText = Ref<Text>(text);
    RunFrames(1);
    EXPECT_EQ(text.GetText(), "9999");
    wallet.Coin.SetValue(12345);
    // Later changes show without another frame. 9999 is still written in full, while 12345 is
    // shortened to 12.3k.
    EXPECT_EQ(text.GetText(), "12.3k");

    world_.Destroy(label);
    RunFrames(1);
    // A subscription still alive here would call into a destroyed label.
    wallet.Coin.SetValue(20000);  // the label's subscription ended with it
    EXPECT_EQ(TotalCoin::Value(), 20000);
}

TEST_F(TotalCoinTest, ACountingLabelCountsDownToAPurchaseInWholeCoins) {
    TotalCoinObserver& wallet = AddWallet();
    wallet.Coin.SetValue(350);
    GameObject& label = Make("CoinLabel");
    Text& text = label.AddComponent<Text>();
    TotalCoinText& counter = label.AddComponent<TotalCoinText>();
    counter._amountText = Ref<Text>(text);
    // Above zero, changes are counted through over this many seconds instead of jumping.
    counter._countSeconds = 0.6f;
    RunFrames(1);
    EXPECT_EQ(text.GetText(), "350") << "the first amount shows at once";

    wallet.Coin.SetValue(250);
    // 18 frames make 0.3 s, so a frame is a sixtieth of a second and the count is half done. Only
    // the open range 250 to 350 is checked, which leaves the shape of the curve free.
    RunFrames(18);  // 0.3 s
    const int halfway = std::stoi(text.GetText());
    EXPECT_LT(halfway, 350);
    EXPECT_GT(halfway, 250);
    // A change on the way counts on from where the label stands.
    wallet.Coin.SetValue(50);
    RunFrames(1);
    // A jump back to 350 would fail here. Equality is allowed, as one frame may move the count by
    // less than a whole coin.
    EXPECT_LE(std::stoi(text.GetText()), halfway);
    // 40 frames are about 0.67 s, longer than the full 0.6 s of a count that began anew at the
    // last change.
    RunFrames(40);
    EXPECT_EQ(text.GetText(), "50");
}

TEST_F(TotalCoinTest, LabelWithoutWalletSaysSo) {
    GameObject& label = Make("CoinLabel");
    // The label has neither a text nor a wallet; it must get through its first frame and name its
    // own object in the log.
    label.AddComponent<TotalCoinText>();
    RunFrames(1);
    EXPECT_TRUE(log_.Contains("TotalCoinText on CoinLabel: no TotalCoinObserver in the scene"));
}

}  // namespace
}  // namespace herd
