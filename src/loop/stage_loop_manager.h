#pragma once
// The game scene's loop: picks the level (stored cleared level + 1), builds its stage
// from the stage template, keeps the level label and the stage screen's buttons up to
// date, stores a clear and moves on to the next stage or to the town.
//
// Stage templates are authored with an inactive root, so that the stage-end handlers
// are subscribed before any of the stage's components wake up.
//
// After a stage: the goal camera and the result panel, the payment (the panel's base
// coins or its five-fold payout, never both) with the saved animals, the present bar and
// the skin offer, then the next stage after an interstitial when one is due; after a
// failure the failure camera and panel, from which the player retries or skips the level
// for a rewarded ad. The steps that follow a delay are delayed calls of this component,
// so a scene change drops them, and each Init drops those still pending from the stage
// it replaces. An interstitial whose end never comes is given up after
// kInterstitialWaitSeconds and the next stage is built.
//
// A cleared stage that goes straight on writes its payment and the cleared level in one
// commit: after a crash the settings store holds the coins with the level that paid them,
// or neither. One that offers a skin first commits its payment before the panel shows.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"

namespace herd {

class Action2Panel;
class ActionPanel;
class ResultPanel;
class SkinGetPanel;
class StageManager;
class Template;
class VirtualCamera;

class StageLoopManager : public Component {
public:
    // Its stage is played when the current level's stage template cannot be loaded.
    static constexpr int kFallbackLevel = 11;

    static constexpr float kClearPanelDelay = 0.8f;
    static constexpr float kFailurePanelDelay = 2.0f;
    static constexpr float kSkinGetDuration = 0.6f;
    static constexpr float kFreeSkinAdvanceDelay = 1.0f;
    static constexpr float kRewardedSkinEffectDelay = 0.5f;
    static constexpr float kRewardedSkinAdvanceDelay = 1.5f;
    static constexpr float kInitAfterInterstitialDelay = 0.1f;
    static constexpr float kInterstitialWaitSeconds = 60.0f;
    // Levels below this one give a filled present bar's skin for free.
    static constexpr int kFreeSkinLevels = 4;
    // Interstitials come once this many levels are cleared.
    static constexpr int kInterstitialFromClearedLevel = 4;
    static constexpr char kTownScene[] = "TownScene";

    int oneAnimalCoin = 10;  // coins per animal in the herd at the goal

    void Start() override;
    void Update();

    // Builds the stage of the stored level. Any error ends the build there and is logged.
    void Init();
    // The stage template of _currentLevel; when it cannot be loaded, that of the fallback
    // level's stage, then that of the compiled-in order's first stage, each with a log line.
    // Throws, naming the templates tried, when none loads.
    std::shared_ptr<const Template> GetCurrentStageTemplate();
    // The template the live stage was built from; null when no stage lives.
    std::shared_ptr<const Template> StageTemplate() const;
    int GetStageIndexFromLevel(int level) const;
    // Stores the clear, then goes to the town or builds the next stage.
    void AdvanceToNextStage(bool canShowInterstitialAd);
    // Replays the current level.
    void Reset();
    // Decides on an interstitial between stages, then builds the stage.
    void ShowInterstitialIfNeed();

    void ShowClearPanel();
    void ShowFailurePanel();
    // The present bar from the level before to this one, and the next skin's offer.
    void ShowSkinGetPanel();
    void AdvanceToNextStageWithInterstitialAd() { AdvanceToNextStage(true); }
    void AdvanceToNextStageWithoutInterstitialAd() { AdvanceToNextStage(false); }
    void PlaySkinGetEffect();
    // Loads the town scene; one that is not there is refused with an error line, and
    // false says the caller goes on without it.
    bool OpenTown();

    // The stage screen's panels, none when the scene did not set them.
    ResultPanel* ClearResultPanel() const;
    SkinGetPanel* SkinPanel() const;
    Action2Panel* FailurePanel() const;
    ActionPanel* RetryPanel() const;
    GameObject* FailureCamera() const { return _failureCamera.Get(); }
    VirtualCamera* GoalCamera() const;
    // Waiting for the end of an interstitial before the next Init.
    bool WaitingForInterstitial() const { return _interstitialWait != 0; }

    int CurrentLevel() const { return _currentLevel; }
    StageManager* StageInstance() const;

private:
    HERD_FIELD_ACCESS(StageLoopManager);

    void WireStageEnd();
    void SubscribeStageEnd(StageManager& stage);
    void OnStageGoal();
    void OnStageLastAnimalAttacked();
    void OnStageFailure();
    void PayStage(int coins);
    void TakeFreeSkin();
    void TakeRewardedSkin();
    void SkipFailedLevel();
    void EndInterstitial(int wait);
    void GiveUpInterstitial();
    void RequestRatingPrompt();
    void UpdateTownButton();
    bool TownCoinsReached() const;
    int Coins() const;
    static void SetShown(GameObject* object, bool shown);
    static void SetShown(const Ref<GameObject>& object, bool shown) { SetShown(object.Get(), shown); }
    template <class C>
    static void SetShown(const Ref<C>& component, bool shown) {
        if (C* c = component.Get()) c->GetGameObject().SetActive(shown);
    }

    Ref<Text> _levelText;
    // The stage screen's panels, shown and hidden as a whole.
    Ref<GameObject> _clearResultPanel;
    Ref<GameObject> _skinGetPanel;
    Ref<GameObject> _failurePanel;
    Ref<GameObject> _retryPanel;
    // The camera that films the chest after the goal, and the one placed at the last loss.
    Ref<VirtualCamera> _goalCamera;
    Ref<GameObject> _failureCamera;
    Ref<Button> _openTownBtn;
    Ref<GameObject> _openTownBadge;
    Ref<Button> _openCollectionBtn;

    int _currentLevel = 1;
    Ref<StageManager> _stageInstance;
    // Held as long as its stage, so that whoever reads the stage's data meanwhile does not
    // read and convert the file again.
    std::shared_ptr<const Template> _stageTemplate;
    // Numbers the interstitial being waited for (0: none), so that a late end or a
    // given-up wait cannot build a second stage.
    int _interstitialWait = 0;
    int _interstitialCount = 0;
    // Open from the payment until the cleared level is stored, within that one call.
    std::optional<SettingsStore::CommitScope> _stageEndWrites;
};

}  // namespace herd
