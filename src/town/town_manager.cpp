/*
 * Runs the town around one stored number, RoomLevel, which tells both how many items are shown and
 * which one is sold next. Start wires the buttons, draws the buy button and shows the room. After
 * that SetBuyBtnState picks a state from the level and the wallet, and Buy acts on the state last
 * drawn. Both ways of buying store the new level first and then call ActivateNewRoomItem.
 */
#include "town/town_manager.h"

#include <cstdint>

#include "ads/reward_integrator.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/checked_number.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "town/town_shop_calculator.h"

namespace herd {

HERD_COMPONENT(TownManager) {
    r.Field("_roomCloseBtn", &TownManager::_roomCloseBtn);
    r.Field("_townItems", &TownManager::_townItems);
    r.Field("_buyBtn", &TownManager::_buyBtn);
    r.Field("_coinIcon", &TownManager::_coinIcon);
    r.Field("_rewardIcon", &TownManager::_rewardIcon);
    r.Field("_buyBtnAnim", &TownManager::_buyBtnAnim);
    r.Field("_needCoinText", &TownManager::_needCoinText);
    r.Field("_visibles", &TownManager::_visibles);
    r.Field("_newItemEff", &TownManager::_newItemEff);
    r.Field("_returnSceneName", &TownManager::_returnSceneName);
    r.Field("_currentState", &TownManager::_currentState);
}

Button* TownManager::BuyButton() const { return _buyBtn.Get(); }

Button* TownManager::CloseButton() const { return _roomCloseBtn.Get(); }

std::string TownManager::Who() const { return "TownManager on \"" + GetGameObject().Name() + "\""; }

void TownManager::Start() {
    TownShopCalculator* shop = TownShopCalculator::Singleton.Get();
    TotalCoinObserver* wallet = TotalCoinObserver::Singleton.Get();
    if (Button* close = _roomCloseBtn.Get()) close->OnClick += [this] { Close(); };
    // The close button is wired before this check, so a scene without the shop or the wallet can
    // still be left, and the bought items still show.
    if (!shop || !wallet) {
        Log::Error(Who() + ": the scene lacks the town shop calculator or the wallet; the shop is closed");
        if (Button* buy = _buyBtn.Get()) buy->SetInteractable(false);
        ShowRoom(RoomLevelWithin(ItemCount(), Who()));
        return;
    }
    // The count is stored before the button is drawn, since CanBuy and IsCompleted read it back.
    // With 10 items all bought, the default of 99 would still offer an eleventh.
    shop->SetItemCount(ItemCount());
    SetBuyBtnState();
    wallet->OnChangedCoin().Subscribe([this](int) { SetBuyBtnState(); }).AddTo(GetGameObject());
    if (Button* buy = _buyBtn.Get()) buy->OnClick += [this] { Buy(); };
    ShowRoom(RoomLevelWithin(ItemCount(), Who()));
}

void TownManager::Close() {
    if (!GetWorld().HasScene(_returnSceneName)) {
        Log::Error(Who() + ": _returnSceneName \"" + _returnSceneName + "\" is not a registered scene; staying");
        return;
    }
    GetWorld().LoadScene(_returnSceneName);
}

void TownManager::SetBuyBtnState() {
    const TownShopCalculator* shop = TownShopCalculator::Singleton.Get();
    if (!shop) return;
    Button* buy = _buyBtn.Get();
    Text* text = _needCoinText.Get();
    const auto showIcons = [this](bool coin, bool reward) {
        if (GameObject* icon = _coinIcon.Get()) icon->SetActive(coin);
        if (GameObject* icon = _rewardIcon.Get()) icon->SetActive(reward);
    };
    // At level 3 with CoinRate 100 the next item costs 400: 400 coins give CanBuy, 399 give
    // FreeReward. CanBuy is also false once every item is bought, so IsCompleted has to tell that
    // case from a short wallet.
    if (shop->CanBuy()) {
        _currentState = BtnState::CanBuy;
        if (buy) buy->SetInteractable(true);
        if (text) text->SetText(std::to_string(shop->CalcNeedCoin()));
        showIcons(true, false);
        SetBuyAnimation(_buyBtnAnim.Get(), true);
    } else if (!shop->IsCompleted()) {
        _currentState = BtnState::FreeReward;
        if (buy) buy->SetInteractable(true);
        if (text) text->SetText(kFreeText);
        showIcons(false, true);
    } else {
        _currentState = BtnState::Completed;
        if (buy) buy->SetInteractable(false);
        SetBuyAnimation(_buyBtnAnim.Get(), false);
        if (text) text->SetText(kCompletedText);
        showIcons(false, false);
    }
}

void TownManager::Buy() {
    Log::Info("buy");
    switch (_currentState) {
        case BtnState::CanBuy: BuyForCoins(); break;
        case BtnState::FreeReward: TakeRewardedItem(); break;
        case BtnState::Completed: break;
    }
}

void TownManager::BuyForCoins() {
    const TownShopCalculator* shop = TownShopCalculator::Singleton.Get();
    TotalCoinObserver* wallet = TotalCoinObserver::Singleton.Get();
    if (!shop || !wallet) return;
    const int price = shop->CalcNeedCoin();
    const int coins = wallet->Coin.Value();
    // The drawn state may be older than the wallet, so the price and the level are checked again;
    // a refusal redraws the button from the current values.
    if (coins < price || shop->IsCompleted()) {
        Log::Warning(Who() + ": the next item costs " + std::to_string(price) + " coins and the wallet holds " +
                     std::to_string(coins) + (shop->IsCompleted() ? "; every item is bought" : "") +
                     "; nothing bought");
        SetBuyBtnState();
        return;
    }
    const int level = RoomLevel::Value() + 1;
    const int left = SaturateToInt(int64_t{coins} - price);
    // The level is stored before the wallet value changes, so a redraw set off by the coin change
    // already prices the item after this one.
    StoreRoomPurchase(level, left);
    wallet->Coin.SetValue(left);
    Log::Info("town: item " + std::to_string(level) + " bought for " + std::to_string(price) + " coins");
    ActivateNewRoomItem(level);
}

void TownManager::TakeRewardedItem() {
    RewardIntegrator* integrator = RewardIntegrator::Singleton.Get();
    if (!integrator) {
        Log::Error(Who() + ": the scene has no RewardIntegrator; the free item is not offered");
        return;
    }
    // The callback may run after the town is gone, so it holds a handle and looks the town up
    // again; the level is stored either way, and only the display is skipped.
    Ref<TownManager> self(this);
    integrator->ShowReward([self] {
        // The ad was watched to its reward: the item is the player's even if the town was
        // left meanwhile.
        const TownShopCalculator* shop = TownShopCalculator::Singleton.Get();
        if (!shop || shop->IsCompleted()) return;
        const int level = RoomLevel::Value() + 1;
        RoomLevel::SetValue(level);
        Log::Info("town: item " + std::to_string(level) + " given for a rewarded ad");
        if (TownManager* town = self.Get()) {
            town->ActivateNewRoomItem(level);
            // No coins moved, so the wallet subscription from Start does not redraw the button
            // here.
            town->SetBuyBtnState();
        }
    });
}

// Takes the 1-based level, so level 4 shows _townItems[3]; a level outside the list shows nothing.
// Call it after the new level is stored, because the decorations are set from RoomLevel and not
// from the argument.
void TownManager::ActivateNewRoomItem(int level) {
    if (level < 1 || level > ItemCount()) return;
    const TownItemSet& bought = _townItems[static_cast<size_t>(level - 1)];
    if (GameObject* item = bought.Item.Get()) item->SetActive(true);
    SetVisiblesFromLevel(_visibles, RoomLevel::Value());
    if (const GameObject* point = bought.EffectPoint.Get()) {
        PlayEffectAt(_newItemEff.Get(), *point);
    } else if (const GameObject* item = bought.Item.Get()) {
        PlayEffectAt(_newItemEff.Get(), *item);
    }
}

// Sets each item on or off, whatever the scene had: at level 2 of 5, indexes 0 and 1 are shown and
// 2 to 4 hidden.
void TownManager::ShowRoom(int level) {
    for (size_t i = 0; i < _townItems.size(); ++i) {
        if (GameObject* item = _townItems[i].Item.Get()) item->SetActive(static_cast<int>(i) < level);
    }
    SetVisiblesFromLevel(_visibles, level);
}

}  // namespace herd
