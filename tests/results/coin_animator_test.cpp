// The coin fly-in: how many coins fly, when the wallet counts up, where coins land, and
// that no run loses or doubles a coin; the diamond burst's pool of icon sets.
#include "results/coin_animator.h"

#include <vector>

#include "foundation/sound_active_manager.h"
#include "platform/services/sound.h"
#include "results/diamond_animator.h"
#include "support/results_fixture.h"

namespace herd {
namespace {

using testing::ResultPanelTest;

class CoinAnimatorTest : public ResultPanelTest {
protected:
    // Subscribing reports the current value at once, which is why each expected list of steps
    // starts with 100 before any coin lands.
    void SetUp() override {
        Make("Sound").AddComponent<SoundActiveManager>();
        SoundOutput::SetCurrent(&sounds_);
        BuildPanel(100);
        wallet_->Coin.Subscribe([this](const int& coins) { steps_.push_back(coins); });
        animator_->_animEndSbj = [this] { ends_.push_back(WalletCoins()); };
    }
    // The output is a member of this fixture, so the global pointer to it is cleared before the
    // member goes away.
    void TearDown() override { SoundOutput::SetCurrent(nullptr); }
    std::vector<int> steps_;
    std::vector<int> ends_;  // the wallet when each end callback ran
    RecordingSoundOutput sounds_;
};

TEST_F(CoinAnimatorTest, ThirtyCoinsInThreeGroupsCountTheWalletUpToTheEnd) {
    // The gain of 150 at 5 per coin makes 30 coins, and 10 to a group makes three groups.
    animator_->PlayAnimation(100, 250, 10, 5);
    EXPECT_EQ(animator_->CoinsInFlight(), 30);
    EXPECT_EQ(animator_->Coins.size(), 30u);
    // 0.4 s burst, 0.05 s wait, 0.7 s flight: the first group lands at 1.15 s.
    RunSeconds(1.1f);
    EXPECT_EQ(steps_, (std::vector<int>{100}));
    RunSeconds(0.2f);  // the last group left 0.08 s after the first
    // The counts add 5, 50, 50 and 45, which make up the 150. The last group lands at about 1.23
    // s, inside the 1.3 s run so far.
    EXPECT_EQ(steps_, (std::vector<int>{100, 105, 155, 205, 250}));
    EXPECT_EQ(ends_, (std::vector<int>{250}));
    EXPECT_EQ(sounds_.Started(SoundEffect::Coin), 4u) << "one chime per count";
    EXPECT_EQ(animator_->CoinsInFlight(), 0);
    // Landed coins are switched off but stay in the list, ready for the next run.
    for (const Ref<RectTransform>& coin : animator_->Coins) EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
}

TEST_F(CoinAnimatorTest, CoinsLeaveFromTheTemplateAndLandOnTheWalletLabel) {
    animator_->PlayAnimation(100, 150, 10, 5);
    RunFrames(1);
    // Coins are placed in their parent's frame, so the parent's own summed position is taken off
    // the label's.
    const glm::vec3 dest = SummedLocalPosition(walletLabel_->GetGameObject()) - animator_->parentPos;
    EXPECT_FALSE(from_->GetGameObject().ActiveSelf());
    Transform& first = animator_->Coins[0]->GetTransform();
    EXPECT_LT(glm::length(first.LocalPosition() - animator_->startPos), 150.0f);
    // With the frame already run this comes to about 1.157 s, just past the landing at 1.15 s.
    RunSeconds(1.14f);
    EXPECT_LT(glm::length(first.LocalPosition() - dest), 1.0f);
}

// A gain of 4 is less than one stack of 5, so no coin is made, the wallet gets nothing and the end
// callback does not run. A caller that waits for that callback has to handle such small amounts
// itself.
TEST_F(CoinAnimatorTest, LessThanOneStackFliesNothingAndNeverEnds) {
    animator_->PlayAnimation(100, 104, 10, 5);
    RunSeconds(3.0f);
    EXPECT_EQ(steps_, (std::vector<int>{100}));
    EXPECT_TRUE(ends_.empty());
    EXPECT_TRUE(animator_->Coins.empty());
}

TEST_F(CoinAnimatorTest, ASecondRunOverAFlyingOnePaysBothAndReusesTheCoins) {
    animator_->PlayAnimation(100, 250, 10, 5);
    std::vector<RectTransform*> first;
    for (const Ref<RectTransform>& coin : animator_->Coins) first.push_back(coin.Get());
    RunSeconds(1.2f);  // the first group has landed
    const int now = WalletCoins();
    ASSERT_GT(now, 100);
    // Starting again first settles what the first run still owes, taking the wallet to 250, and
    // the new 50 goes on top of that. The target of now + 50 is therefore a gain to add, not a
    // final balance, and the two runs share one end callback.
    animator_->PlayAnimation(now, now + 50, 10, 5);
    EXPECT_EQ(WalletCoins(), 250);  // the rest of the first run, at once
    RunSeconds(2.0f);
    EXPECT_EQ(WalletCoins(), 300);
    EXPECT_EQ(ends_, (std::vector<int>{300}));
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(animator_->Coins[i].Get(), first[i]);
}

TEST_F(CoinAnimatorTest, BadGroupSizesAreNamed) {
    // The last argument is the worth of one coin and the one before it the size of a group. A
    // worth of 0 stops the run, while a bad group size falls back to 10. The final 150 shows that
    // only the second call paid.
    animator_->PlayAnimation(100, 150, 10, 0);
    EXPECT_TRUE(log_.Contains("CoinAnimator on CoinAnimator: coinStackNum 0 is not positive; no coins fly"));
    animator_->PlayAnimation(100, 150, -1, 5);
    EXPECT_TRUE(log_.Contains("CoinAnimator on CoinAnimator: moveNum -1 is not positive; using 10"));
    RunSeconds(2.0f);
    EXPECT_EQ(WalletCoins(), 150);
}

class DiamondAnimatorTest : public testing::WorldTest {
protected:
    DiamondAnimatorTest() {
        GameObject& root = Make("Canvas");
        root.AddComponent<RectTransform>();
        animator_ = &root.AddComponent<DiamondAnimator>();
        animator_->_parentCanvas = Ref<Canvas>(&root.AddComponent<Canvas>());
        RectTransform& from = Make("From", &root).AddComponent<RectTransform>();
        RectTransform& to = Make("To", &root).AddComponent<RectTransform>();
        to.SetAnchoredPosition({200.0f, 500.0f});
        GameObject& icon = Make("Diamond", &root);
        icon.AddComponent<RectTransform>();
        animator_->_iconPref = Ref<Image>(&icon.AddComponent<Image>());
        // The icon serves as the template for the burst and is itself kept out of sight.
        icon.SetActive(false);
        animator_->From = Ref<RectTransform>(&from);
        animator_->Target = Ref<RectTransform>(&to);
        RunFrames(1);
    }
    DiamondAnimator* animator_ = nullptr;
};

TEST_F(DiamondAnimatorTest, SetsComeBackToThePoolWhenTheirLastIconLandsAndAreReusedBySize) {
    animator_->PlayAnimation(4);
    RunFrames(30);
    animator_->PlayAnimation(4);  // the first set is still flying: a new one
    // An empty list means that both sets are out; a set is listed only while it is free.
    EXPECT_TRUE(animator_->DiamondsList.empty());
    RunFrames(120);
    ASSERT_EQ(animator_->DiamondsList.size(), 2u);
    // The pointer is kept to show that the next burst takes this very icon, switched off but not
    // destroyed.
    const Image* reused = animator_->DiamondsList[0][0].Get();
    EXPECT_FALSE(reused->Enabled());
    animator_->PlayAnimation(4);
    EXPECT_EQ(animator_->DiamondsList.size(), 1u);
    EXPECT_TRUE(reused->Enabled());
    RunFrames(120);
    EXPECT_EQ(animator_->DiamondsList.size(), 2u);
    EXPECT_NEAR(reused->GetTransform().LocalPosition().y, 500.0f, 0.01f);
}

}  // namespace
}  // namespace herd
