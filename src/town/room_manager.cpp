/*
 * Runs the room panel: opens and closes it, sells the next item and shows what the stored level
 * has unlocked. The next item's number is RoomLevel + 1; its price, the button state and the badge
 * all follow from that level and the wallet's coins. Start sets the first state and subscribes to
 * coin changes, and Buy relies on that subscription to refresh badge and button after a sale. Item
 * n sits at index n - 1 of _roomItems.
 */
#include "town/room_manager.h"

#include <cstdint>
#include <string>

#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/checked_number.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"

namespace herd {

HERD_COMPONENT(RoomManager) {
    r.Field("_roomOpenBtn", &RoomManager::_roomOpenBtn);
    r.Field("_roomCloseBtn", &RoomManager::_roomCloseBtn);
    r.Field("_roomPanel", &RoomManager::_roomPanel);
    r.Field("_roomItemsPanel", &RoomManager::_roomItemsPanel);
    r.Field("_roomItems", &RoomManager::_roomItems);
    r.Field("_buyBtn", &RoomManager::_buyBtn);
    r.Field("_buyBtnAnim", &RoomManager::_buyBtnAnim);
    r.Field("_needCoinText", &RoomManager::_needCoinText);
    r.Field("_badge", &RoomManager::_badge);
    r.Field("_visibles", &RoomManager::_visibles);
    r.Field("_newItemEff", &RoomManager::_newItemEff);
}

// Numbers come from RoomLevel + 1, at most kRoomLevel.max + 1: the product fits in int64
// and saturates to int.
int RoomManager::Price(int number) { return SaturateToInt(int64_t{number} * kPriceStep); }

std::string RoomManager::Who() const { return "RoomManager on \"" + GetGameObject().Name() + "\""; }

void RoomManager::Start() {
    SetBuyBtnState(RoomLevel::Value() + 1);
    ShowBadge(TotalCoinObserver::Coins());
    if (TotalCoinObserver* wallet = TotalCoinObserver::Singleton.Get()) {
        // The handler captures this, so the subscription is tied to the game object and must not
        // outlive it.
        wallet->OnChangedCoin()
            .Subscribe([this](int coins) {
                ShowBadge(coins);
                SetBuyBtnState(RoomLevel::Value() + 1);
            })
            .AddTo(GetGameObject());
    } else {
        Log::Error(Who() + ": no TotalCoinObserver in the scene; the badge and the button do not follow the coins");
    }
    if (Button* open = _roomOpenBtn.Get()) open->OnClick += [this] { Open(); };
    if (Button* close = _roomCloseBtn.Get()) {
        close->OnClick += [this] {
            Close();
            // Raised after Close(), so observers find both panels already hidden.
            _closeClicks.OnNext({});
        };
    }
    if (Button* buy = _buyBtn.Get()) buy->OnClick += [this] { Buy(); };
    // The capped level serves the display only. CanBuy and Buy read the stored value, where a
    // level past the list simply counts as sold out.
    const int level = RoomLevelWithin(ItemCount(), Who());
    for (size_t i = 0; i < _roomItems.size(); ++i) {
        // At level 2, indices 0 and 1 are shown, which are items 1 and 2.
        if (Image* item = _roomItems[i].Get()) item->GetGameObject().SetActive(static_cast<int>(i) < level);
    }
    SetVisiblesFromLevel(_visibles, level);
}

bool RoomManager::CanBuy() const {
    const int level = RoomLevel::Value();
    return TotalCoinObserver::Coins() >= Price(level + 1) && level < ItemCount();
}

void RoomManager::ShowBadge(int coins) {
    const int level = RoomLevel::Value();
    if (GameObject* badge = _badge.Get()) badge->SetActive(coins >= Price(level + 1) && level < ItemCount());
}

void RoomManager::SetBuyBtnState(int nextLevel) {
    const int price = Price(nextLevel);
    if (Text* text = _needCoinText.Get()) text->SetText(std::to_string(price));
    // Same limit as in CanBuy, written for the level after the current one: with 5 items, a
    // nextLevel of 5 can be bought and 6 cannot.
    const bool interactable = TotalCoinObserver::Coins() >= price && ItemCount() >= nextLevel;
    if (Button* buy = _buyBtn.Get()) buy->SetInteractable(interactable);
    SetBuyAnimation(_buyBtnAnim.Get(), interactable);
}

void RoomManager::Open() {
    if (GameObject* panel = _roomPanel.Get()) panel->SetActive(true);
    if (GameObject* panel = _roomItemsPanel.Get()) panel->SetActive(true);
}

void RoomManager::Close() {
    if (GameObject* panel = _roomPanel.Get()) panel->SetActive(false);
    if (GameObject* panel = _roomItemsPanel.Get()) panel->SetActive(false);
}

void RoomManager::ShowOpenBtnIfneed() {
    if (Button* open = _roomOpenBtn.Get()) open->GetGameObject().SetActive(true);
}

void RoomManager::HideOpenBtnIfneed() {
    if (Button* open = _roomOpenBtn.Get()) open->GetGameObject().SetActive(false);
}

void RoomManager::Buy() {
    const int level = RoomLevel::Value();
    const int price = Price(level + 1);
    const int coins = TotalCoinObserver::Coins();
    // Checked again at the click, because the button's state dates from the last refresh.
    if (coins < price || level >= ItemCount()) {
        Log::Warning(Who() + ": item " + std::to_string(level + 1) + " costs " + std::to_string(price) +
                     " coins, the wallet holds " + std::to_string(coins) + " and the room has " +
                     std::to_string(ItemCount()) + " items; nothing bought");
        return;
    }
    // The check above guarantees coins >= price, so the rest is zero or more: 500 coins less a
    // price of 300 leaves 200.
    const int left = SaturateToInt(int64_t{coins} - price);
    // The new level is stored before the wallet changes, because the coin subscription reads
    // RoomLevel; the other way round, the button would be refreshed with the price of the item
    // just bought.
    StoreRoomPurchase(level + 1, left);
    if (TotalCoinObserver* wallet = TotalCoinObserver::Singleton.Get()) wallet->Coin.SetValue(left);
    ActivateNewRoomItem(level + 1);
}

void RoomManager::ActivateNewRoomItem(int level) {
    // Levels count from 1 here, so 0 would index in front of the list.
    if (level < 1 || level > ItemCount()) return;
    Image* image = _roomItems[static_cast<size_t>(level - 1)].Get();
    if (!image) return;
    GameObject& item = image->GetGameObject();
    item.SetActive(true);
    // Buy has already raised the stored level, so decorations whose range ended at the old level
    // disappear now.
    SetVisiblesFromLevel(_visibles, RoomLevel::Value());
    const GameObject* at = &item;
    for (size_t i = 0; i < item.ChildCount(); ++i) {
        // Only direct children are looked at. Without a match the effect plays at the item itself;
        // with several, the last one wins.
        if (item.Child(i).Name() == kEffectPointName) at = &item.Child(i);
    }
    PlayEffectAt(_newItemEff.Get(), *at);
}

}  // namespace herd
