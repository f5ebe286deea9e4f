/*
 * Sells a random locked skin for coins and offers coins for a rewarded ad. Start ties both buttons
 * to their handlers and subscribes SetBuyBtnState to the unlock map and the wallet, so a change in
 * either redraws the buy button, badge and price. Buy works from the state drawn last but checks
 * the wallet and the locked skins again. Its changes reach the button through the same two
 * streams.
 */
#include "skins/skin_shop_manager.h"

#include <string>
#include <vector>

#include "ads/reward_integrator.h"
#include "foundation/total_coin_observer.h"
#include "foundation/value_bounds.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "skins/collection_shop_calculator.h"
#include "skins/skin_collection.h"

namespace herd {

HERD_COMPONENT(SkinShopManager) {
    r.Field("_badge", &SkinShopManager::_badge);
    r.Field("_buyBtn", &SkinShopManager::_buyBtn);
    r.Field("_getCoinRwdBtn", &SkinShopManager::_getCoinRwdBtn);
    r.Field("_buyBtnText", &SkinShopManager::_buyBtnText);
    r.Field("_rwdCoinAmount", &SkinShopManager::_rwdCoinAmount);
}

void SkinShopManager::Start() {
    SkinCollection* skins = SkinCollection::Singleton.Get();
    TotalCoinObserver* wallet = TotalCoinObserver::Singleton.Get();
    // This check returns before any handler or subscription is added, so a shop missing one of the
    // three never reacts to clicks or coins.
    if (!skins || !wallet || !CollectionShopCalculator::Singleton.Get()) {
        Log::Error("SkinShopManager on \"" + GetGameObject().Name() +
                   "\": the scene lacks the skin collection, the wallet or the shop calculator; the shop is closed");
        if (Button* buy = _buyBtn.Get()) buy->SetInteractable(false);
        return;
    }
    _rwdCoinAmount = static_cast<int>(InRangeOr("SkinShopManager on \"" + GetGameObject().Name() + "\": _rwdCoinAmount",
                                                _rwdCoinAmount, value_bounds::kBaseCoin, kDefaultRewardCoins));
    // With an empty unlock map this direct refresh is skipped, and the button is first set when
    // one of the two streams calls.
    if (!skins->UnlockedStates().empty()) SetBuyBtnState();
    // The handler captures this, so the subscription is tied to the game object and must not
    // outlive it.
    skins->OnUnlockedStatesChanged()
        .Subscribe([this](const SkinCollection::UnlockMap&) { SetBuyBtnState(); })
        .AddTo(GetGameObject());
    if (Button* buy = _buyBtn.Get()) buy->OnClick += [this] { Buy(); };
    if (Button* coins = _getCoinRwdBtn.Get()) coins->OnClick += [this] { ShowCoinReward(); };
    wallet->OnChangedCoin().Subscribe([this](int) { SetBuyBtnState(); }).AddTo(GetGameObject());
}

void SkinShopManager::SetBuyBtnState() {
    const CollectionShopCalculator* shop = CollectionShopCalculator::Singleton.Get();
    if (!shop) return;
    Button* buy = _buyBtn.Get();
    Text* text = _buyBtnText.Get();
    GameObject* badge = _badge.Get();
    const bool canBuy = shop->CanBuy();
    // CanBuy is tested first, so Completed and CannotBuy only tell apart the reasons why nothing
    // can be bought.
    _currentState = canBuy ? BtnState::CanBuy : shop->IsCompleted() ? BtnState::Completed : BtnState::CannotBuy;
    if (buy) buy->SetInteractable(canBuy);
    if (badge) badge->SetActive(canBuy);
    // A completed shop keeps the last price it showed.
    if (text && _currentState != BtnState::Completed) text->SetText(std::to_string(shop->CalcNeedCoin()));
}

void SkinShopManager::Buy() {
    Log::Info("buy");
    SkinCollection* skins = SkinCollection::Singleton.Get();
    const CollectionShopCalculator* shop = CollectionShopCalculator::Singleton.Get();
    // _currentState starts as CanBuy and may be out of date, so passing this test is not enough to
    // buy.
    if (_currentState != BtnState::CanBuy || !skins || !shop) return;
    // Read once before unlocking, so the amount charged is the amount compared with the wallet.
    const int price = shop->CalcNeedCoin();
    if (TotalCoinObserver::Coins() < price) {
        Log::Warning("SkinShopManager: a skin costs " + std::to_string(price) + " coins and the wallet holds " +
                     std::to_string(TotalCoinObserver::Coins()) + "; nothing bought");
        SetBuyBtnState();
        return;
    }
    std::vector<int> locked;
    for (const auto& [id, unlocked] : skins->UnlockedStates()) {
        // The unlock map can hold stored ids that the skin list no longer has; those must not be
        // sold.
        if (!unlocked && skins->SkinSetDic().count(id)) locked.push_back(id);
    }
    if (locked.empty()) {
        Log::Warning("SkinShopManager: every skin is already unlocked; nothing bought");
        SetBuyBtnState();
        return;
    }
    // The draw is a position in the list, not an id: with 2, 5 and 7 locked, a draw of 1 gives
    // skin 5.
    const int id = locked[static_cast<size_t>(Random::Range(0, static_cast<int>(locked.size())))];
    skins->Unlock(id);
    skins->Select(id);
    TotalCoinObserver::AddCoins(-int64_t{price}, "SkinShopManager");
}

void SkinShopManager::ShowCoinReward() {
    RewardIntegrator* integrator = RewardIntegrator::Singleton.Get();
    if (!integrator) {
        Log::Error("SkinShopManager: the scene has no RewardIntegrator; the coin button does nothing");
        return;
    }
    // The amount is copied into the callback, which therefore does not need this component when
    // the ad ends.
    integrator->ShowReward([amount = _rwdCoinAmount] { TotalCoinObserver::AddCoins(amount, "SkinShopManager"); });
}

}  // namespace herd
