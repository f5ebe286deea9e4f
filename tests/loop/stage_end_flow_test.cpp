// The stage loop from the end of a stage to the next, in the game scene as its data builds
// it, on the virtual clock, with the simulated ad network: the goal, the delays before the
// panels, the payment (base or five-fold, never both) and the saved animals, the skin
// offer, the failure camera, retry and skip, interstitials, and the faults around them.
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "ads/interstitial_timer.h"
#include "foundation/remote_config_data_store.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "loop/stage_loop_manager.h"
#include "platform/core/resources.h"
#include "platform/core/settings_store.h"
#include "platform/render/art.h"
#include "platform/render/scene_camera.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/remote_config_client.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "results/action_panel.h"
#include "results/result_panel.h"
#include "skins/skin_collection.h"
#include "skins/skin_get_panel.h"
#include "stage/animal.h"
#include "stage/player_controller.h"
#include "stage/stage_manager.h"
#include "support/game_scene.h"
#include "support/sure_ads.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace herd::testing {
namespace {

// The game scene's result panel shows its no-thanks button a second after the panel.
constexpr float kNoThanksShows = 1.2f;

class StageEndFlowTest : public WorldTest {
protected:
    StageEndFlowTest() : previousRoot_(Resources::Global().RootDirectory()) {
        Resources::SetRoot(std::string(HERD_SOURCE_DIR) + "/data");
        Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
        auto client = std::make_shared<FakeRemoteConfigClient>([](std::function<void()>) {});
        client->HoldOperations(true);
        RemoteConfigDataStore::SetClient(client);
    }
    ~StageEndFlowTest() override {
        RemoteConfigDataStore::SetClient(nullptr);
        AdMediation::SetCurrent(nullptr);
        Resources::SetRoot(previousRoot_);
    }

    // The game scene at a level, its stage built, the ads ready.
    StageLoopManager& Start(int clearedLevel = 0, AdNetworkSettings ads = SureAds()) {
        network_ = std::make_unique<SimulatedAdNetwork>(ads);
        AdMediation::SetCurrent(network_.get());
        ClearedLevel::SetValue(clearedLevel);
        world_.RegisterScene("GameScene", BuildGameScene);
        world_.LoadSceneNow("GameScene");
        RunSeconds(3.0f);  // the stage is built and the ads have loaded
        loop_ = world_.FindObjectOfType<StageLoopManager>();
        EXPECT_NE(loop_, nullptr);
        return *loop_;
    }
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    StageManager& Stage() { return *loop_->StageInstance(); }
    int Herd() { return static_cast<int>(Stage().GetPlayerController()->AnimalQueue().size()); }
    int Coins() const { return TotalCoin::Value(); }
    bool Shown(const Component* c) const { return c && c->GetGameObject().ActiveInHierarchy(); }
    // A press and release where the button is drawn, as a player's.
    void Click(Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(Shown(button)) << button->GetGameObject().Name() << " is not shown";
        const glm::vec2 at = button->GetGameObject().GetComponent<RectTransform>()->ScreenRect().Center();
        world_.GetInput().InjectDown(at);
        RunFrames(1);
        world_.GetInput().InjectUp(at);
        RunFrames(1);
    }
    // The goal and the last animal at the chest, as the stage raises them.
    void ClearStage() {
        Stage().OnGoal.Raise();
        Stage().OnLastAnimalAttacked.Raise();
    }
    // Through the result panel's plain button: the stage is paid its base.
    void PayPlain() {
        ClearStage();
        RunSeconds(StageLoopManager::kClearPanelDelay + kNoThanksShows);
        Click(loop_->ClearResultPanel()->NoThanksButton());
    }
    void CloseAd() { RunSeconds(SureAds().adSeconds + 0.5f); }

    std::string previousRoot_;
    std::unique_ptr<SimulatedAdNetwork> network_;
    StageLoopManager* loop_ = nullptr;
};

TEST_F(StageEndFlowTest, TheGoalShowsTheChestAndTheResultPanelFollowsTheLastAnimalByItsDelay) {
    StageLoopManager& loop = Start();
    const int herd = Herd();
    ASSERT_GT(herd, 0);
    EXPECT_TRUE(Shown(loop.RetryPanel()));
    Stage().OnGoal.Raise();
    EXPECT_TRUE(Shown(loop.GoalCamera()));
    EXPECT_FALSE(Shown(loop.RetryPanel()));
    EXPECT_EQ(loop.ClearResultPanel()->Coin(), loop.oneAnimalCoin * herd);
    Stage().OnLastAnimalAttacked.Raise();
    RunSeconds(StageLoopManager::kClearPanelDelay - 0.1f);
    EXPECT_FALSE(Shown(loop.ClearResultPanel()));
    RunSeconds(0.2f);
    EXPECT_TRUE(Shown(loop.ClearResultPanel()));
}

TEST_F(StageEndFlowTest, ThePlainButtonPaysTheBaseAndCountsTheHerdThenThePresentBarFills) {
    StageLoopManager& loop = Start(1);
    const int herd = Herd();
    const AnimalType leader = Stage().GetPlayerController()->AnimalQueue()[0]->AnimalType();
    const int savedBefore = SavedAnimalCount::GetValue(leader);
    PayPlain();
    EXPECT_EQ(Coins(), loop.oneAnimalCoin * herd);
    EXPECT_GT(SavedAnimalCount::GetValue(leader), savedBefore);
    EXPECT_FALSE(Shown(loop.ClearResultPanel()));
    EXPECT_TRUE(Shown(loop.SkinPanel()));
    // Level 2 of spans of three: not full, so the next button comes and moves on.
    RunSeconds(1.5f);
    Click(loop.SkinPanel()->NextButton());
    RunFrames(2);
    EXPECT_EQ(ClearedLevel::Value(), 2);
    EXPECT_EQ(loop.CurrentLevel(), 3);
    EXPECT_FALSE(Shown(loop.SkinPanel()));
    EXPECT_TRUE(Shown(loop.RetryPanel()));
}

// The skin panel waits on the player, who may leave the game there for good: what the
// stage paid must already be in the file, while the level it clears may follow.
TEST_F(StageEndFlowTest, APaymentIsOnDiskWhileTheSkinPanelWaits) {
    TempDir dir;
    std::unique_ptr<SettingsStore> file = SettingsStore::OpenFile(dir.File("settings.db"));
    ASSERT_NE(file, nullptr);
    SettingsStore::SetCurrent(file.get());
    // The world outlives this test's body and may still write as it is taken down.
    struct Restore {
        SettingsStore& store;
        ~Restore() { SettingsStore::SetCurrent(&store); }
    } restore{Store()};
    StageLoopManager& loop = Start(1);
    const int herd = Herd();
    PayPlain();
    ASSERT_TRUE(Shown(loop.SkinPanel()));
    std::unique_ptr<SettingsStore> reader = SettingsStore::OpenFile(dir.File("settings.db"));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetInt("TotalCoin"), loop.oneAnimalCoin * herd);
    EXPECT_EQ(reader->GetInt("ClearedLevel"), 1);
    RunSeconds(1.5f);
    Click(loop.SkinPanel()->NextButton());
    EXPECT_EQ(reader->GetInt("ClearedLevel"), 2);
}

TEST_F(StageEndFlowTest, TheFiveFoldPayoutPaysFiveTimesTheBaseAndNothingMore) {
    StageLoopManager& loop = Start(1);
    const int base = loop.oneAnimalCoin * Herd();
    ClearStage();
    RunSeconds(StageLoopManager::kClearPanelDelay + 0.1f);
    Click(loop.ClearResultPanel()->RewardButton());
    CloseAd();
    RunSeconds(4.0f);  // the coins fly in
    EXPECT_EQ(Coins(), ResultPanel::kRewardMultiple * base);
    EXPECT_TRUE(Shown(loop.SkinPanel()));
    RunSeconds(5.0f);
    EXPECT_EQ(Coins(), ResultPanel::kRewardMultiple * base);
}

struct FailedOffer {
    const char* name;
    double fill;
    double displayFail;
    bool closeEarly;
};

void PrintTo(const FailedOffer& c, std::ostream* os) { *os << c.name; }

class RewardedOfferFaults : public StageEndFlowTest, public ::testing::WithParamInterface<FailedOffer> {};

// An ad that pays nothing leaves the panel and its buttons; the plain button still pays once.
TEST_P(RewardedOfferFaults, TheResultPanelStaysAndPaysItsBaseOnce) {
    AdNetworkSettings ads = SureAds();
    ads.fillRate = GetParam().fill;
    ads.displayFailRate = GetParam().displayFail;
    if (GetParam().closeEarly) ads.closesItself = false;
    StageLoopManager& loop = Start(1, ads);
    const int base = loop.oneAnimalCoin * Herd();
    ClearStage();
    RunSeconds(StageLoopManager::kClearPanelDelay + 0.1f);
    Click(loop.ClearResultPanel()->RewardButton());
    RunSeconds(1.0f);
    if (GetParam().closeEarly) network_->CloseShownAd();
    RunSeconds(6.0f);
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(Shown(loop.ClearResultPanel()));
    EXPECT_TRUE(Shown(loop.ClearResultPanel()->RewardButton()));
    Click(loop.ClearResultPanel()->NoThanksButton());
    EXPECT_EQ(Coins(), base);
    EXPECT_TRUE(Shown(loop.SkinPanel()));
}

INSTANTIATE_TEST_SUITE_P(Faults, RewardedOfferFaults,
                         ::testing::Values(FailedOffer{"NoFill", 0.0, 0.0, false},
                                           FailedOffer{"DisplayFails", 1.0, 1.0, false},
                                           FailedOffer{"ClosedBeforeReward", 1.0, 0.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageEndFlowTest, AFullBarInTheFirstLevelsGivesTheSkinForFreeAndSelectsIt) {
    StageLoopManager& loop = Start(2);  // level 3 fills the first span
    const int next = SkinCollection::Singleton->NextSkin()->Id;
    PayPlain();
    RunSeconds(1.5f);
    Click(loop.SkinPanel()->FreeButton());
    EXPECT_TRUE(SkinCollection::Singleton->IsUnlocked(next));
    EXPECT_EQ(SkinCollection::Singleton->SelectedSkinId(), next);
    RunSeconds(StageLoopManager::kFreeSkinAdvanceDelay - 0.2f);
    EXPECT_EQ(loop.CurrentLevel(), 3);
    RunSeconds(0.4f);
    EXPECT_EQ(ClearedLevel::Value(), 3);
    EXPECT_EQ(loop.CurrentLevel(), 4);
}

TEST_F(StageEndFlowTest, TheFailureCameraStandsHalfAUnitInFrontOfTheLastRemoverAndThePanelFollows) {
    StageLoopManager& loop = Start(1);
    GameObject& hunter = world_.CreateGameObject("Remover");
    hunter.GetTransform().SetPosition({2.0f, 0.0f, 3.0f});
    hunter.GetTransform().SetForward({1.0f, 0.0f, 0.0f});
    Stage().GetPlayerController()->OnRemoveAnimal.Raise(hunter.GetTransform());
    Stage().OnFailure.Raise();
    ASSERT_TRUE(loop.FailureCamera()->ActiveInHierarchy());
    const glm::vec3 at = loop.FailureCamera()->GetTransform().Position();
    EXPECT_NEAR(at.x, 2.5f, 1e-4f);
    EXPECT_NEAR(at.y, 0.5f, 1e-4f);
    EXPECT_NEAR(at.z, 3.0f, 1e-4f);
    // Down from its height onto the remover, back along the remover's forward.
    const glm::vec3 forward = loop.FailureCamera()->GetTransform().Forward();
    EXPECT_NEAR(forward.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(forward.y, -0.7071f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
    EXPECT_FALSE(Shown(loop.RetryPanel()));
    RunSeconds(StageLoopManager::kFailurePanelDelay - 0.1f);
    EXPECT_FALSE(Shown(loop.FailurePanel()));
    RunSeconds(0.2f);
    ASSERT_TRUE(Shown(loop.FailurePanel()));
    // Retry: the same level again, nothing stored.
    const StageManager* failed = &Stage();
    Click(loop.FailurePanel()->Button1());
    EXPECT_EQ(ClearedLevel::Value(), 1);
    EXPECT_EQ(loop.CurrentLevel(), 2);
    EXPECT_NE(loop.StageInstance(), failed);
    EXPECT_FALSE(Shown(loop.FailurePanel()));
}

TEST_F(StageEndFlowTest, SkippingAFailureForARewardedAdStoresTheLevelAsCleared) {
    StageLoopManager& loop = Start(1);
    Stage().OnFailure.Raise();
    RunSeconds(StageLoopManager::kFailurePanelDelay + 0.1f);
    Click(loop.FailurePanel()->Button2());
    EXPECT_EQ(ClearedLevel::Value(), 1);
    CloseAd();
    RunFrames(2);
    EXPECT_EQ(ClearedLevel::Value(), 2);
    EXPECT_EQ(loop.CurrentLevel(), 3);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(StageEndFlowTest, ARetryOnceFourLevelsAreClearedComesAfterAnInterstitial) {
    StageLoopManager& loop = Start(4);
    RunSeconds(40.0f);  // past the interval since the launch
    const StageManager* before = &Stage();
    Click(loop.RetryPanel()->GetGameObject().GetComponentInChildren<Button>());
    EXPECT_TRUE(loop.WaitingForInterstitial());
    EXPECT_EQ(loop.StageInstance(), before);
    RunSeconds(SureAds().adSeconds + 0.05f);
    EXPECT_FALSE(loop.WaitingForInterstitial());
    EXPECT_EQ(loop.StageInstance(), before);  // Init follows 0.1 s after the end
    RunSeconds(0.2f);
    EXPECT_NE(loop.StageInstance(), before);
    EXPECT_EQ(loop.CurrentLevel(), 5);
    EXPECT_THAT(log_.Texts(LogLevel::Info),
                ::testing::Contains(::testing::StartsWith("StageLoopManager: interstitial 1 ended at")));
}

TEST_F(StageEndFlowTest, AnInterstitialThatNeverEndsIsGivenUpAndTheStageIsBuilt) {
    AdNetworkSettings ads = SureAds();
    ads.closesItself = false;  // nobody closes it
    StageLoopManager& loop = Start(4, ads);
    RunSeconds(40.0f);
    const StageManager* before = &Stage();
    loop.Reset();
    ASSERT_TRUE(loop.WaitingForInterstitial());
    RunSeconds(StageLoopManager::kInterstitialWaitSeconds + 0.5f);
    EXPECT_FALSE(loop.WaitingForInterstitial());
    EXPECT_NE(loop.StageInstance(), before);
    EXPECT_TRUE(log_.Contains("StageLoopManager: interstitial 1 has not ended after 60 s; building the stage"));
    // Its late end builds nothing more.
    const StageManager* built = loop.StageInstance();
    network_->CloseShownAd();
    RunSeconds(1.0f);
    EXPECT_EQ(loop.StageInstance(), built);
}

TEST_F(StageEndFlowTest, ASceneChangeDropsTheDelayedPanel) {
    Start(1);
    ClearStage();
    world_.RegisterScene("Elsewhere", [](World& w) { w.CreateGameObject("Elsewhere"); });
    world_.LoadSceneNow("Elsewhere");
    RunSeconds(3.0f);
    EXPECT_EQ(world_.FindObjectOfType<StageLoopManager>(), nullptr);
    EXPECT_EQ(world_.FindObjectOfType<ResultPanel>(), nullptr);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(StageEndFlowTest, ANewStageDropsWhatTheOldOneLeftPending) {
    StageLoopManager& loop = Start(1);
    ClearStage();
    loop.Init();  // a retry before the panel came
    RunSeconds(2.0f);
    EXPECT_FALSE(Shown(loop.ClearResultPanel()));
    EXPECT_TRUE(Shown(loop.RetryPanel()));
}

TEST_F(StageEndFlowTest, TheTownButtonWithoutATownSceneIsRefusedAndPlayGoesOn) {
    StageLoopManager& loop = Start(1);
    EXPECT_FALSE(loop.OpenTown());
    EXPECT_TRUE(log_.Contains("StageLoopManager: scene TownScene is not registered; staying in the game scene"));
    EXPECT_EQ(world_.FindObjectOfType<StageLoopManager>(), &loop);
}

}  // namespace
}  // namespace herd::testing
