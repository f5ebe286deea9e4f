#pragma once
// The game scene's loop: picks the level (stored cleared level + 1), builds its stage
// from the stage template, keeps the level label and the stage screen's buttons up to
// date, stores a clear and moves on to the next stage or to the town.
//
// Stage templates are authored with an inactive root, so that the stage-end handlers
// are subscribed before any of the stage's components wake up.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"

namespace herd {

class StageManager;
class Template;
class VirtualCamera;

class StageLoopManager : public Component {
public:
    // Its stage is played when the current level's stage template cannot be loaded.
    static constexpr int kFallbackLevel = 11;

    int oneAnimalCoin = 10;  // coins per animal in the herd at the goal

    void Start() override;
    void Update();

    // Builds the stage of the stored level. Any error ends the build there and is logged.
    void Init();
    // The stage template of _currentLevel; when it cannot be loaded, that of the fallback
    // level's stage, then that of the compiled-in order's first stage, each with a log line.
    // Throws, naming the templates tried, when none loads.
    std::shared_ptr<const Template> GetCurrentStageTemplate();
    int GetStageIndexFromLevel(int level) const;
    // Stores the clear, then goes to the town or builds the next stage.
    void AdvanceToNextStage(bool canShowInterstitialAd);
    // Replays the current level.
    void Reset();
    // Decides on an interstitial between stages, then builds the stage.
    void ShowInterstitialIfNeed();

    int CurrentLevel() const { return _currentLevel; }
    StageManager* StageInstance() const;

private:
    HERD_FIELD_ACCESS(StageLoopManager);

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
};

}  // namespace herd
