// The stage loop from the end of a stage to the next Init: cameras, panels, payment,
// saved animals, the present bar and skin offer, retry and skip, the interstitial and
// the town button. The part of StageLoopManager that joins results/, skins/ and ads/.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ads/interface_adapter.h"
#include "ads/interstitial_timer.h"
#include "ads/reward_integrator.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "loop/stage_loop_manager.h"
#include "platform/core/checked_number.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/scene_camera.h"
#include "results/action_panel.h"
#include "results/result_panel.h"
#include "services/rating_dialog_shower.h"
#include "skins/skin_collection.h"
#include "skins/skin_get_panel.h"
#include "skins/skin_get_progress_calculator.h"
#include "stage/animal.h"
#include "stage/player_controller.h"
#include "stage/stage_manager.h"

namespace herd {

namespace {

template <class C>
C* PanelOf(const Ref<GameObject>& object) {
    GameObject* o = object.Get();
    return o ? o->GetComponent<C>() : nullptr;
}

// The clock the interstitial interval is measured on, for the log.
std::string GameSeconds() {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", Time::GameTime());
    return text;
}

void UnlockAndSelectNextSkin() {
    SkinCollection* skins = SkinCollection::Singleton.Get();
    const PlayerSkinSet* next = skins ? skins->NextSkin() : nullptr;
    if (!next) return;
    const int id = next->Id;
    skins->Unlock(id);
    skins->Select(id);
}

int HerdSize(const StageManager* stage) {
    const PlayerController* herd = stage ? stage->GetPlayerController() : nullptr;
    return herd ? static_cast<int>(herd->AnimalQueue().size()) : 0;
}

}  // namespace

ResultPanel* StageLoopManager::ClearResultPanel() const { return PanelOf<ResultPanel>(_clearResultPanel); }
SkinGetPanel* StageLoopManager::SkinPanel() const { return PanelOf<SkinGetPanel>(_skinGetPanel); }
Action2Panel* StageLoopManager::FailurePanel() const { return PanelOf<Action2Panel>(_failurePanel); }
ActionPanel* StageLoopManager::RetryPanel() const { return PanelOf<ActionPanel>(_retryPanel); }
VirtualCamera* StageLoopManager::GoalCamera() const { return _goalCamera.Get(); }

void StageLoopManager::WireStageEnd() {
    // Handlers reach the loop through a handle: a panel may outlive it by a frame.
    const Ref<StageLoopManager> self(*this);
    const auto call = [self](void (StageLoopManager::*step)()) {
        return [self, step] {
            if (StageLoopManager* loop = self.Get()) (loop->*step)();
        };
    };
    if (ResultPanel* panel = ClearResultPanel()) {
        panel->OnClickNoTnx += [self](int coins) {
            if (StageLoopManager* loop = self.Get()) loop->PayStage(coins);
        };
    } else {
        Log::Warning("StageLoopManager: _clearResultPanel has no ResultPanel; a cleared stage pays nothing");
    }
    if (SkinGetPanel* panel = SkinPanel()) {
        panel->OnNextBtnClicked += call(&StageLoopManager::AdvanceToNextStageWithInterstitialAd);
        panel->OnFreeBtnClicked += call(&StageLoopManager::TakeFreeSkin);
        panel->OnRewardBtnClicked += call(&StageLoopManager::TakeRewardedSkin);
        panel->OnNoTnxBtnClicked += call(&StageLoopManager::AdvanceToNextStageWithInterstitialAd);
    } else {
        Log::Warning("StageLoopManager: _skinGetPanel has no SkinGetPanel; a cleared stage goes straight on");
    }
    if (Action2Panel* panel = FailurePanel()) {
        panel->OnClickBtn1 += call(&StageLoopManager::Reset);
    } else {
        Log::Warning("StageLoopManager: _failurePanel has no Action2Panel; a failed stage is retried at once");
    }
    if (ActionPanel* panel = RetryPanel()) panel->OnClickBtn += call(&StageLoopManager::Reset);
    if (Button* town = _openTownBtn.Get()) {
        town->OnClick += [self] {
            if (StageLoopManager* loop = self.Get()) loop->OpenTown();
        };
    }
    if (Action2Panel* panel = FailurePanel()) panel->OnClickBtn2 += call(&StageLoopManager::SkipFailedLevel);
}

void StageLoopManager::SubscribeStageEnd(StageManager& stage) {
    const Ref<StageLoopManager> self(*this);
    const Ref<StageManager> built(stage);
    // Only the stage being played may end it: a replaced one still asleep on its way out
    // says nothing.
    const auto call = [self, built](void (StageLoopManager::*step)()) {
        return [self, built, step] {
            StageLoopManager* loop = self.Get();
            if (loop && built.Get() && loop->_stageInstance.Get() == built.Get()) (loop->*step)();
        };
    };
    stage.OnGoal += call(&StageLoopManager::OnStageGoal);
    stage.OnLastAnimalAttacked += call(&StageLoopManager::OnStageLastAnimalAttacked);
    stage.OnFailure += call(&StageLoopManager::OnStageFailure);
}

void StageLoopManager::OnStageGoal() {
    SetShown(_goalCamera, true);
    // Animals still flying from a cage have not joined the herd and are not counted.
    const int64_t coins = static_cast<int64_t>(oneAnimalCoin) * HerdSize(_stageInstance.Get());
    if (ResultPanel* panel = ClearResultPanel()) panel->SetBaseCoin(SaturateToInt(coins));
    SetShown(_retryPanel, false);
}

void StageLoopManager::OnStageLastAnimalAttacked() {
    Invoke(&StageLoopManager::ShowClearPanel, kClearPanelDelay);
    SetShown(_retryPanel, false);
}

void StageLoopManager::OnStageFailure() {
    const StageManager* stage = _stageInstance.Get();
    GameObject* camera = _failureCamera.Get();
    if (camera && stage && stage->LastRemover()) {
        // Half a unit in front of what removed the last animal, at a fixed height, facing it.
        const RemoverPose& remover = *stage->LastRemover();
        const glm::vec3 forward = remover.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
        Transform& tr = camera->GetTransform();
        tr.SetPosition({remover.position.x + 0.5f * forward.x, 0.5f, remover.position.z + 0.5f * forward.z});
        tr.LookAt(remover.position);
    } else if (camera) {
        Log::Warning(
            "StageLoopManager: the stage failed with nothing recorded as the last remover; the failure camera stays "
            "where it was");
    }
    SetShown(_failureCamera, true);
    Invoke(&StageLoopManager::ShowFailurePanel, kFailurePanelDelay);
    SetShown(_retryPanel, false);
}

void StageLoopManager::ShowClearPanel() {
    ResultPanel* panel = ClearResultPanel();
    if (!panel) {
        // No panel to leave: the stage pays its base coins as the plain button would.
        PayStage(static_cast<int>(static_cast<int64_t>(oneAnimalCoin) * HerdSize(_stageInstance.Get())));
        return;
    }
    panel->Reset();
    SetShown(_clearResultPanel, true);
}

void StageLoopManager::ShowFailurePanel() {
    if (!FailurePanel()) {
        Reset();
        return;
    }
    SetShown(_failurePanel, true);
}

void StageLoopManager::PayStage(int coins) {
    if (!_stageEndWrites) _stageEndWrites.emplace();
    // The wallet writes through to the settings store; the coins are kept, with the
    // cleared level, before the stage is reported as cleared.
    if (TotalCoinObserver* wallet = TotalCoinObserver::Singleton.Get()) {
        wallet->Coin.SetValue(SaturateToInt(static_cast<int64_t>(wallet->Coin.Value()) + coins));
    } else {
        TotalCoin::SetValue(SaturateToInt(static_cast<int64_t>(TotalCoin::Value()) + coins));
    }
    // The herd now is the animals that reached the chest; a stage already gone counts none.
    if (const StageManager* stage = _stageInstance.Get()) {
        if (const PlayerController* herd = stage->GetPlayerController()) {
            std::vector<AnimalType> saved;
            for (const Ref<Animal>& animal : herd->AnimalQueue()) {
                if (const Animal* a = animal.Get()) saved.push_back(a->AnimalType());
            }
            SavedAnimalCount::AddCounts(saved);
        }
    }
    SetShown(_clearResultPanel, false);
    const SkinCollection* skins = SkinCollection::Singleton.Get();
    if (!skins || skins->IsUnlockCompleted() || !SkinPanel()) {
        AdvanceToNextStage(true);
    } else {
        ShowSkinGetPanel();
    }
    // The skin panel waits for the player, who may leave the game there: the coins are
    // kept now, and the cleared level follows in a commit of its own.
    _stageEndWrites.reset();
}

void StageLoopManager::ShowSkinGetPanel() {
    SkinGetPanel* panel = SkinPanel();
    const SkinCollection* skins = SkinCollection::Singleton.Get();
    const PlayerSkinSet* next = skins ? skins->NextSkin() : nullptr;
    if (!panel || !next) {
        AdvanceToNextStage(true);
        return;
    }
    panel->Show();
    const float preRate = SkinGetProgressCalculator::CalcRate(_currentLevel - 1);
    float currentRate = SkinGetProgressCalculator::CalcRate(_currentLevel);
    if (currentRate == 0.0f) currentRate = 1.0f;  // this level has just filled the bar
    panel->StartProgressSequence(preRate, currentRate, kSkinGetDuration, currentRate == 1.0f,
                                 _currentLevel < kFreeSkinLevels, next->CollectionIcon);
}

void StageLoopManager::PlaySkinGetEffect() {
    if (SkinGetPanel* panel = SkinPanel()) panel->PlayGetEffect();
}

void StageLoopManager::TakeFreeSkin() {
    PlaySkinGetEffect();
    UnlockAndSelectNextSkin();
    Invoke(&StageLoopManager::AdvanceToNextStageWithInterstitialAd, kFreeSkinAdvanceDelay);
}

void StageLoopManager::TakeRewardedSkin() {
    if (SkinGetPanel* panel = SkinPanel()) panel->HideBtns();
    Invoke(&StageLoopManager::PlaySkinGetEffect, kRewardedSkinEffectDelay);
    UnlockAndSelectNextSkin();
    // No interstitial right after a rewarded ad.
    Invoke(&StageLoopManager::AdvanceToNextStageWithoutInterstitialAd, kRewardedSkinAdvanceDelay);
}

void StageLoopManager::SkipFailedLevel() {
    RewardIntegrator* ads = RewardIntegrator::Singleton.Get();
    if (!ads) {
        Log::Error("StageLoopManager: no RewardIntegrator in the loaded scenes; the level cannot be skipped");
        return;
    }
    const Ref<StageLoopManager> self(*this);
    const Ref<StageManager> failed = _stageInstance;
    // A reward that arrives once another stage is being played skips nothing.
    ads->ShowReward([self, failed] {
        StageLoopManager* loop = self.Get();
        if (loop && loop->_stageInstance.Get() == failed.Get()) loop->AdvanceToNextStage(true);
    });
}

bool StageLoopManager::OpenTown() {
    if (!GetWorld().HasScene(kTownScene)) {
        Log::Error(std::string("StageLoopManager: scene ") + kTownScene +
                   " is not registered; staying in the game scene");
        return false;
    }
    GetWorld().LoadScene(kTownScene);
    return true;
}

void StageLoopManager::RequestRatingPrompt() {
    if (RatingDialogShower* rating = RatingDialogShower::Singleton.Get()) rating->Show();
}

void StageLoopManager::ShowInterstitialIfNeed() {
    if (ClearedLevel::Value() < kInterstitialFromClearedLevel) {
        Init();
        return;
    }
    RewardIntegrator* ads = RewardIntegrator::Singleton.Get();
    InterstitialTimer* timer = InterfaceAdapter::Singleton ? InterstitialTimer::Instance() : nullptr;
    if (!ads || !timer || !timer->CanShow()) {
        Init();
        return;
    }
    const int wait = ++_interstitialCount;
    _interstitialWait = wait;
    Log::Info("StageLoopManager: interstitial " + std::to_string(wait) + " asked for at " + GameSeconds() + " s");
    Invoke(&StageLoopManager::GiveUpInterstitial, kInterstitialWaitSeconds);
    const Ref<StageLoopManager> self(*this);
    ads->ShowInterstitial([self, wait] {
        if (StageLoopManager* loop = self.Get()) loop->EndInterstitial(wait);
    });
}

void StageLoopManager::EndInterstitial(int wait) {
    if (wait != _interstitialWait) return;  // given up on already
    _interstitialWait = 0;
    Log::Info("StageLoopManager: interstitial " + std::to_string(wait) + " ended at " + GameSeconds() + " s");
    if (InterstitialTimer* timer = InterstitialTimer::Instance()) timer->StartTimer();
    Invoke(&StageLoopManager::Init, kInitAfterInterstitialDelay);
}

void StageLoopManager::GiveUpInterstitial() {
    if (_interstitialWait == 0) return;
    Log::Warning("StageLoopManager: interstitial " + std::to_string(_interstitialWait) + " has not ended after " +
                 std::to_string(static_cast<int>(kInterstitialWaitSeconds)) + " s; building the stage");
    _interstitialWait = 0;
    // Counted as shown, so the next one still waits its interval.
    if (InterstitialTimer* timer = InterstitialTimer::Instance()) timer->StartTimer();
    Init();
}

}  // namespace herd
