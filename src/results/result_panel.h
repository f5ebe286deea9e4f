#pragma once
// The clear result panel: the stage's base amount, a roulette that keeps showing 2x or 3x
// of it, a rewarded button that pays five times the base amount through a coin fly-in, and
// a no-thanks button for the base amount. OnClickNoTnx (starting with an empty handler) is
// raised once per showing: with the base amount after no-thanks, or with 0 once the
// rewarded coins have landed in the wallet. A reward that arrives after the panel is done,
// or a second one, pays nothing.
//
// The base amount is checked where it enters: below 0 counts as 0, above kBaseCoin.max as
// that (a warning names it), so five times it plus a full wallet fits in int.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/ui/panel_preview.h"
#include "results/coin_animator.h"
#include "results/roulette.h"

namespace herd {

class ResultPanel : public Component, public PanelPreview {
public:
    static constexpr int kRewardMultiple = 5;
    static constexpr int kCoinMoveNum = 10;
    static constexpr int kCoinStackNum = 5;

    Event<int> OnClickNoTnx{kWithEmptyHandler};
    Ref<CoinAnimator> coinAnimator;

    void Start() override;

    void SetBaseCoin(int coin);
    void Reset();
    void HideBtns();
    int Coin() const { return _coin; }
    // What the roulette shows: its multiple times the amount, truncated.
    int CalcCoin() const;

    void ShowPreview() override;

    // The buttons a player leaves the panel by.
    Button* RewardButton() const { return _rwdBtn.Get(); }
    Button* NoThanksButton() const { return _noTnxBtn.Get(); }

private:
    HERD_FIELD_ACCESS(ResultPanel);
    void ShowBtnsActive();
    void HideBtnsActive();
    void ShowNoTnxBtn();
    void RevealNoTnxBtn();
    void OnRewardClicked();
    void OnNoTnxClicked();
    void OnRewardReceived();
    void RewardCoinEffect();
    void Done(int coins);
    void SetInteractable(bool interactable);

    Ref<Text> _baseCoin;
    Ref<Button> _rouletteRwdBtn;
    Ref<Roulette> _roulette;
    Ref<Text> _rouletteRewarded;
    Ref<Button> _noTnxBtn;
    Ref<Button> _rwdBtn;
    int _coin = 0;
    // Seconds before the no-thanks button shows, so the rewarded offer is seen first.
    float _noTnxDelay = 0.0f;

    bool paying_ = false;  // a reward was granted and its coins are flying
    bool done_ = false;    // OnClickNoTnx was raised for this showing
    bool previewing_ = false;
};

}  // namespace herd
