#pragma once
// The skin shop's two buttons. The buy button unlocks a locked skin chosen at random,
// selects it and takes its price from the wallet; it is interactable only while the
// wallet covers the price (the badge then shows) and disabled for good once every skin is
// unlocked. The coin button pays _rwdCoinAmount coins for a rewarded ad that granted its
// reward. The button follows the wallet and the unlock map through their streams.
//
// A click that finds the state changed since it was drawn (not enough coins, nothing
// locked) buys nothing and says so in a warning.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace herd {

class Button;
class Text;

class SkinShopManager : public Component {
public:
    enum class BtnState { CanBuy = 0, CannotBuy = 1, Completed = 2 };

    void Start() override;

    void SetBuyBtnState();
    BtnState CurrentState() const { return _currentState; }

private:
    HERD_FIELD_ACCESS(SkinShopManager);
    void Buy();
    void ShowCoinReward();

    Ref<GameObject> _badge;
    Ref<Button> _buyBtn;
    Ref<Button> _getCoinRwdBtn;
    Ref<Text> _buyBtnText;
    static constexpr int kDefaultRewardCoins = 200;
    int _rwdCoinAmount = kDefaultRewardCoins;
    BtnState _currentState = BtnState::CanBuy;
};

}  // namespace herd
