/*
 * Ends a stage with either the plain payout or a larger one for a watched reward. SetBaseCoin and
 * Reset prepare the panel; the plain button goes straight to Done with the base amount, while a
 * reward goes through RewardCoinEffect, which has the wallet paid and then calls Done with 0. The
 * number raised by `OnClickNoTnx` is therefore what the listener still has to pay. `paying_` and
 * `done_` guard both paths, so one Reset leads to at most one end.
 */
#include "results/result_panel.h"

#include <cstdint>

#include "ads/reward_integrator.h"
#include "foundation/remote_config_data_store.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "foundation/value_bounds.h"
#include "platform/core/checked_number.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace herd {

HERD_COMPONENT(ResultPanel) {
    r.Field("_baseCoin", &ResultPanel::_baseCoin);
    r.Field("_rouletteRwdBtn", &ResultPanel::_rouletteRwdBtn);
    r.Field("_roulette", &ResultPanel::_roulette);
    r.Field("_rouletteRewarded", &ResultPanel::_rouletteRewarded);
    r.Field("_noTnxBtn", &ResultPanel::_noTnxBtn);
    r.Field("_rwdBtn", &ResultPanel::_rwdBtn);
    r.Field("coinAnimator", &ResultPanel::coinAnimator);
    r.Field("_noTnxDelay", &ResultPanel::_noTnxDelay);
}

namespace {

// What the preview pays for a stage: six animals' worth.
constexpr int kPreviewBaseCoin = 60;

void SetShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.Get()) b->GetGameObject().SetActive(shown);
}

}  // namespace

void ResultPanel::Start() {
    Ref<ResultPanel> self(this);
    if (Button* reward = _rwdBtn.Get()) {
        reward->OnClick.Add([self] {
            if (ResultPanel* panel = self.Get()) panel->OnRewardClicked();
        });
    } else {
        Log::Error("ResultPanel on " + GetGameObject().Name() +
                   ": no _rwdBtn set; the rewarded payout cannot be chosen");
    }
    if (Button* noThanks = _noTnxBtn.Get()) {
        noThanks->OnClick.Add([self] {
            if (ResultPanel* panel = self.Get()) panel->OnNoTnxClicked();
        });
    } else {
        Log::Error("ResultPanel on " + GetGameObject().Name() +
                   ": no _noTnxBtn set; only the rewarded payout can end the panel");
    }
    if (Roulette* roulette = _roulette.Get()) {
        // The rate passed in is ignored because CalcCoin asks the roulette itself.
        roulette->OnRateChanged.Add([self](float) {
            ResultPanel* panel = self.Get();
            if (!panel) return;
            if (Text* label = panel->_rouletteRewarded.Get()) label->SetText(std::to_string(panel->CalcCoin()));
        });
    }
}

void ResultPanel::SetBaseCoin(int coin) {
    _coin = static_cast<int>(ClampToRange("ResultPanel.SetBaseCoin", coin, value_bounds::kBaseCoin));
    if (Text* label = _baseCoin.Get()) label->SetText(std::to_string(_coin));
}

// Serves the roulette label; RewardCoinEffect works out its payout from `kRewardMultiple` instead.
// The cast drops the fraction: a rate of 1.5 on 45 coins shows 67.
int ResultPanel::CalcCoin() const {
    const float rate = _roulette.Get() ? _roulette->Rate() : 2.0f;
    return static_cast<int>(rate * static_cast<float>(_coin));
}

// Without this call the panel stays closed after its first end, since both click handlers return
// while `done_` is set. It does not restore `_coin`, which a reward has multiplied, so SetBaseCoin
// is needed for each stage as well.
void ResultPanel::Reset() {
    done_ = false;
    paying_ = false;
    if (Roulette* roulette = _roulette.Get()) roulette->Reset();
    ShowBtnsActive();
}

void ResultPanel::HideBtns() { HideBtnsActive(); }

void ResultPanel::ShowBtnsActive() {
    SetShown(_rouletteRwdBtn, false);
    SetInteractable(true);
    int pattern = 1;
    if (RemoteConfigDataStore* config = RemoteConfigDataStore::Instance()) {
        pattern = config->ResultRewardButtonPattern.Value;
    } else {
        Log::Warning("ResultPanel: no RemoteConfigDataStore in the scene; ResultRewardButtonPattern counts as 1");
    }
    // A pattern other than 1 hides the rewarded button and leaves the plain one as the way out.
    SetShown(_rwdBtn, pattern == 1);
    ShowNoTnxBtn();
}

void ResultPanel::HideBtnsActive() {
    SetShown(_rouletteRwdBtn, false);
    // A reveal still waiting from ShowNoTnxBtn would otherwise bring the button back after it was
    // hidden.
    CancelInvoke();
    SetShown(_noTnxBtn, false);
}

void ResultPanel::ShowNoTnxBtn() {
    if (_noTnxDelay > 0.0f) {
        // Hidden first because the button may still be showing from the stage before. A delay of 0
        // or less skips the wait.
        SetShown(_noTnxBtn, false);
        Invoke(&ResultPanel::RevealNoTnxBtn, _noTnxDelay);
    } else {
        RevealNoTnxBtn();
    }
}

void ResultPanel::RevealNoTnxBtn() { SetShown(_noTnxBtn, true); }

void ResultPanel::SetInteractable(bool interactable) {
    if (Button* b = _noTnxBtn.Get()) b->SetInteractable(interactable);
    if (Button* b = _rwdBtn.Get()) b->SetInteractable(interactable);
}

void ResultPanel::OnRewardClicked() {
    // Neither flag is set when the reward is asked for, so the plain button still works if no
    // reward comes. That is why OnRewardReceived has to check both flags again.
    if (paying_ || done_) return;
    RewardIntegrator* integrator = RewardIntegrator::Singleton.Get();
    if (!integrator) {
        Log::Error("ResultPanel: no RewardIntegrator in the scene; the rewarded payout is not offered");
        return;
    }
    Ref<ResultPanel> self(this);
    integrator->ShowReward([self] {
        if (ResultPanel* panel = self.Get()) panel->OnRewardReceived();
    });
}

void ResultPanel::OnNoTnxClicked() {
    // While the rewarded coins fly the panel is already paying; a click then adds nothing.
    if (paying_ || done_) return;
    Done(_coin);
}

void ResultPanel::OnRewardReceived() {
    if (paying_ || done_) {
        Log::Warning("ResultPanel: a reward arrived after the panel was paid; nothing more is paid");
        return;
    }
    SetInteractable(false);
    RewardCoinEffect();
}

void ResultPanel::RewardCoinEffect() {
    paying_ = true;
    TotalCoinObserver* wallet = TotalCoinObserver::Singleton.Get();
    // Read before anything is paid; the stored total stands in when the scene has no wallet.
    const int prev = wallet ? wallet->Coin.Value() : TotalCoin::Value();
    // The base amount was bounded where it entered, so this fits.
    _coin = static_cast<int>(static_cast<int64_t>(_coin) * kRewardMultiple);
    CoinAnimator* animator = coinAnimator.Get();
    // PlayAnimation returns without ever calling `_animEndSbj` for less than one stack, so waiting
    // for it would leave the panel paying for good.
    if (_coin < kCoinStackNum) {
        // Nothing to fly (a base amount of 0): the panel is done at once.
        Done(0);
        return;
    }
    if (!animator) {
        Log::Error("ResultPanel: no coinAnimator set; " + std::to_string(_coin) +
                   " coins go to the wallet without the fly-in");
        if (wallet) wallet->Coin.SetValue(SaturateToInt(static_cast<int64_t>(prev) + _coin));
        else TotalCoin::SetValue(SaturateToInt(static_cast<int64_t>(prev) + _coin));
        Done(0);
        return;
    }
    animator->PlayAnimation(prev, SaturateToInt(static_cast<int64_t>(prev) + _coin), kCoinMoveNum, kCoinStackNum);
    Ref<ResultPanel> self(this);
    // Done gets 0 because the landings have already paid the coins; passing `_coin` would have the
    // listener pay them a second time.
    animator->_animEndSbj = [self] {
        if (ResultPanel* panel = self.Get()) panel->Done(0);
    };
}

void ResultPanel::Done(int coins) {
    if (done_) return;
    // The flags change before the event is raised, so a listener that calls Reset for the next
    // stage keeps its cleared state.
    done_ = true;
    paying_ = false;
    OnClickNoTnx.Raise(coins);
}

void ResultPanel::ShowPreview() {
    // The handler is added once and stays; a second one would pay a plain exit of 60 coins as 120.
    // Later calls only set the amount and reset the panel.
    if (!previewing_) {
        previewing_ = true;
        // Stands in for the stage-end flow: pays what the panel leaves to it, then hides it.
        Ref<ResultPanel> self(this);
        OnClickNoTnx.Add([self](int coins) {
            ResultPanel* panel = self.Get();
            if (!panel) return;
            if (TotalCoinObserver* wallet = TotalCoinObserver::Singleton.Get()) {
                wallet->Coin.SetValue(SaturateToInt(static_cast<int64_t>(wallet->Coin.Value()) + coins));
            }
            Log::Info("preview: the result panel is done; the flow pays " + std::to_string(coins) + " coins");
            panel->GetGameObject().SetActive(false);
        });
    }
    SetBaseCoin(kPreviewBaseCoin);
    Reset();
}

}  // namespace herd
