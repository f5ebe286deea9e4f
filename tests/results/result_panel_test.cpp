// The result panel on the virtual clock: what each button pays, when, and in which order
// the wallet and the event hear of it; the rewarded payout only after the reward.
#include "results/result_panel.h"

#include <climits>
#include <string>

#include "foundation/remote_config_data_store.h"
#include "support/results_fixture.h"

namespace herd {
namespace {

using testing::ResultPanelTest;
using testing::SureAds;

// The ad stays up until the test closes it, so it can be closed before the reward is due.
AdNetworkSettings PlayerCloses() {
    AdNetworkSettings s = SureAds();
    s.closesItself = false;
    return s;
}

TEST_F(ResultPanelTest, ShowsTheBaseAmountAndBothButtonsReady) {
    BuildPanel(100);
    ShowPanel(30);
    EXPECT_EQ(baseLabel_->GetText(), "30");
    EXPECT_EQ(panel_->Coin(), 30);
    EXPECT_TRUE(Shown(rwd_));
    EXPECT_TRUE(Shown(noTnx_));
    EXPECT_FALSE(Shown(rouletteRwd_));
    EXPECT_TRUE(rwd_->Interactable());
    EXPECT_TRUE(noTnx_->Interactable());
    EXPECT_TRUE(paidOut_.empty());
}

// The event carries the amount the subscriber still has to add, so the wallet stays at 100 and no
// coins fly. The second click finds the panel already paid.
TEST_F(ResultPanelTest, NoThanksPaysExactlyTheBaseAmountOnce) {
    BuildPanel(100);
    ShowPanel(30);
    noTnx_->OnClick.Raise();
    noTnx_->OnClick.Raise();
    RunSeconds(2.0f);
    EXPECT_EQ(paidOut_, (std::vector<int>{30}));
    EXPECT_EQ(WalletCoins(), 100);  // the subscriber adds them
    EXPECT_EQ(animator_->CoinsInFlight(), 0);
}

// Here the panel pays the wallet itself: five times 30 is 150, flown in as 30 coins of 5. The
// event then carries 0, because nothing is left for the subscriber to add, and it comes only after
// the wallet has reached 250.
TEST_F(ResultPanelTest, RewardedPaysFiveTimesThroughTheFlyInOnlyAfterTheReward) {
    BuildPanel(100);
    ShowPanel(30);
    std::vector<int> walletSteps;
    wallet_->Coin.Subscribe([&](const int& coins) { walletSteps.push_back(coins); });
    rwd_->OnClick.Raise();
    RunSeconds(4.5f);  // the ad counts 5 s
    EXPECT_EQ(WalletCoins(), 100);
    EXPECT_TRUE(paidOut_.empty());
    EXPECT_TRUE(rwd_->Interactable());
    // RunUntil gives up after the time passed to it, so a reward that does not come fails here.
    ASSERT_TRUE(RunUntil([&] { return animator_->CoinsInFlight() > 0; }, 1.0f));
    EXPECT_EQ(panel_->Coin(), 150);
    EXPECT_EQ(animator_->CoinsInFlight(), 30);
    EXPECT_TRUE(Shown(rwd_));
    EXPECT_TRUE(Shown(noTnx_));
    EXPECT_FALSE(rwd_->Interactable());
    EXPECT_FALSE(noTnx_->Interactable());
    ASSERT_TRUE(RunUntil([&] { return !paidOut_.empty(); }, 2.0f));
    RunSeconds(1.0f);
    EXPECT_EQ(walletSteps, (std::vector<int>{100, 105, 155, 205, 250}));
    EXPECT_EQ(events_, (std::vector<std::string>{"OnClickNoTnx(0) wallet 250"}));
}

TEST_F(ResultPanelTest, AnAdClosedBeforeItsRewardPaysNothingAndLeavesBothButtons) {
    BuildPanel(100, PlayerCloses());
    ShowPanel(30);
    rwd_->OnClick.Raise();
    RunSeconds(2.0f);
    Network().CloseShownAd();
    // The wait runs well past the 5 s at which the reward would have come, to show that closing
    // early cancelled it.
    RunSeconds(8.0f);
    EXPECT_TRUE(paidOut_.empty());
    EXPECT_EQ(WalletCoins(), 100);
    EXPECT_TRUE(rwd_->Interactable());
    EXPECT_TRUE(noTnx_->Interactable());
    noTnx_->OnClick.Raise();
    EXPECT_EQ(paidOut_, (std::vector<int>{30}));
}

TEST_F(ResultPanelTest, ClicksWhileThePaymentFliesPayNothingMore) {
    BuildPanel(100);
    ShowPanel(30);
    rwd_->OnClick.Raise();
    ASSERT_TRUE(RunUntil([&] { return animator_->CoinsInFlight() > 0; }, 6.0f));
    // Raised directly: the buttons are not interactable, so a pointer could not.
    noTnx_->OnClick.Raise();
    rwd_->OnClick.Raise();
    RunSeconds(8.0f);
    // One event with 0 shows that neither extra click paid: No Thanks would have added an event
    // with 30, and a second reward would have raised the wallet past 250.
    EXPECT_EQ(events_, (std::vector<std::string>{"OnClickNoTnx(0) wallet 250"}));
}

TEST_F(ResultPanelTest, ARewardThatArrivesAfterNoThanksPaysNothing) {
    BuildPanel(100);
    ShowPanel(30);
    rwd_->OnClick.Raise();
    RunSeconds(1.0f);
    // The base is paid at 1 s while the ad is still counting. The reward at about 5 s must then be
    // dropped, or the player would get both 30 and 150.
    noTnx_->OnClick.Raise();  // past the overlay, as only a script could
    RunSeconds(8.0f);
    EXPECT_EQ(paidOut_, (std::vector<int>{30}));
    EXPECT_EQ(WalletCoins(), 100);
    EXPECT_TRUE(log_.Contains("ResultPanel: a reward arrived after the panel was paid; nothing more is paid"));
}

TEST_F(ResultPanelTest, TheWalletGoneWhileCoinsFlyKeepsEveryCoinInTheStore) {
    BuildPanel(100);
    ShowPanel(30);
    rwd_->OnClick.Raise();
    ASSERT_TRUE(RunUntil([&] { return animator_->CoinsInFlight() > 0; }, 6.0f));
    // Coins still in the air have lost the wallet they were flying to, so their worth has to go to
    // the stored total. The event still carries 0, since a subscriber that added 150 would pay it
    // twice.
    world_.Destroy(wallet_->GetGameObject());
    RunSeconds(2.0f);
    EXPECT_EQ(TotalCoinObserver::Singleton.Get(), nullptr);
    EXPECT_EQ(TotalCoin::Value(), 250);
    EXPECT_EQ(paidOut_, (std::vector<int>{0}));
}

TEST_F(ResultPanelTest, ThePanelGoneWhileCoinsFlyPaysTheRestAtOnce) {
    BuildPanel(100);
    ShowPanel(30);
    rwd_->OnClick.Raise();
    ASSERT_TRUE(RunUntil([&] { return animator_->CoinsInFlight() > 0; }, 6.0f));
    world_.Destroy(panel_->GetGameObject());
    // Two frames are far too short for the flight, so the full 250 can only come from settling the
    // rest when the panel is destroyed.
    RunFrames(2);
    EXPECT_EQ(WalletCoins(), 250);
}

struct PatternCase {
    int pattern;
    bool rewardShown;
};

class ResultPatternTest : public ResultPanelTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(ResultPatternTest, OnlyPatternOneOffersTheRewardedButton) {
    BuildPanel(100);
    // The pattern is set before the panel is shown, as showing it decides which buttons appear.
    RemoteConfigDataStore::Instance()->ResultRewardButtonPattern.Value = GetParam().pattern;
    ShowPanel(30);
    EXPECT_EQ(Shown(rwd_), GetParam().rewardShown);
    EXPECT_TRUE(Shown(noTnx_));
    EXPECT_FALSE(Shown(rouletteRwd_));
    noTnx_->OnClick.Raise();
    EXPECT_EQ(paidOut_, (std::vector<int>{30}));
}

INSTANTIATE_TEST_SUITE_P(Patterns, ResultPatternTest,
                         ::testing::Values(PatternCase{1, true}, PatternCase{0, false}, PatternCase{2, false}),
                         [](const ::testing::TestParamInfo<PatternCase>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite.
                             return "Pattern" + std::to_string(info.param.pattern);
                         });

struct BaseCase {
    int given;
    int kept;
    bool warned;
};

class ResultBaseCoinTest : public ResultPanelTest, public ::testing::WithParamInterface<BaseCase> {};

// Amounts are held to 0 through 100,000,000, with a warning when one is changed. The upper limit
// leaves room for the fivefold reward: 500,000,000 still fits an int, while five times INT_MAX
// would overflow.
TEST_P(ResultBaseCoinTest, TheBaseAmountIsCheckedWhereItEnters) {
    BuildPanel(100);
    ShowPanel(GetParam().given);
    EXPECT_EQ(baseLabel_->GetText(), std::to_string(GetParam().kept));
    EXPECT_EQ(panel_->Coin(), GetParam().kept);
    bool warned = false;
    for (const std::string& line : log_.Texts(LogLevel::Warning))
        warned |= line.starts_with("ResultPanel.SetBaseCoin: value ");
    EXPECT_EQ(warned, GetParam().warned);
    noTnx_->OnClick.Raise();
    EXPECT_EQ(paidOut_, (std::vector<int>{GetParam().kept}));
}

// Both limits are themselves valid and pass without a warning; the values beyond them are pulled
// back to the nearer limit.
INSTANTIATE_TEST_SUITE_P(Amounts, ResultBaseCoinTest,
                         ::testing::Values(BaseCase{0, 0, false}, BaseCase{-5, 0, true}, BaseCase{INT_MIN, 0, true},
                                           BaseCase{100'000'000, 100'000'000, false},
                                           BaseCase{INT_MAX, 100'000'000, true}),
                         [](const ::testing::TestParamInfo<BaseCase>& info) {
                             const int v = info.param.given;
                             // INT_MIN is picked out before the negative branch because its
                             // negation does not fit an int.
                             return v == INT_MIN   ? std::string("IntMin")
                                    : v == INT_MAX ? std::string("IntMax")
                                    : v < 0        ? "Minus" + std::to_string(-v)
                                                   : "Plus" + std::to_string(v);
                         });

// Five times 0 gives the animator nothing to fly, and it runs no end callback for less than one
// stack. The panel has to raise its event without waiting for one.
TEST_F(ResultPanelTest, ARewardOnABaseOfZeroEndsThePanelWithNothingToFly) {
    BuildPanel(100);
    ShowPanel(0);
    rwd_->OnClick.Raise();
    ASSERT_TRUE(RunUntil([&] { return !paidOut_.empty(); }, 7.0f));
    EXPECT_EQ(paidOut_, (std::vector<int>{0}));
    EXPECT_EQ(WalletCoins(), 100);
    EXPECT_EQ(animator_->CoinsInFlight(), 0);
}

TEST_F(ResultPanelTest, TheRouletteLabelShowsItsMultipleOfTheBaseAtEachChange) {
    BuildPanel(100);
    RunSeconds(1.6f);
    // The dash is a marker: if it is still there, nothing has written the label since.
    rouletteLabel_->SetText("-");
    panel_->SetBaseCoin(30);
    panel_->Reset();
    EXPECT_EQ(rouletteLabel_->GetText(), "-");  // not written at reset
    // The reset puts the needle back at the centre. At 150 degrees a second it is 30 degrees out
    // after 0.2 s, where the multiple is 2 and the label 60. By 1.1 s it has turned at 90 and come
    // back to 15, inside the zone, so the label shows 90.
    RunSeconds(0.2f);                           // out of the 3x zone
    EXPECT_EQ(rouletteLabel_->GetText(), "60");
    RunSeconds(0.9f);  // back inside it
    EXPECT_EQ(rouletteLabel_->GetText(), "90");
}

// Despite its name, HideBtns leaves the rewarded button showing.
TEST_F(ResultPanelTest, HideBtnsLeavesTheRewardButton) {
    BuildPanel(100);
    ShowPanel(30);
    panel_->HideBtns();
    EXPECT_FALSE(Shown(noTnx_));
    EXPECT_FALSE(Shown(rouletteRwd_));
    EXPECT_TRUE(Shown(rwd_));
}

}  // namespace
}  // namespace herd
