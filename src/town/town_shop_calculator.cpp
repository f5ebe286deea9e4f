#include "town/town_shop_calculator.h"

#include "foundation/singleton.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/component_registry.h"
#include "platform/core/settings_store.h"

namespace herd {

HERD_COMPONENT(TownShopCalculator) {
    r.Field("CoinRate", &TownShopCalculator::CoinRate);
    r.Field("ForDebug", &TownShopCalculator::ForDebug);
}

void TownShopCalculator::Awake() { RegisterKeepFirst(*this, Singleton, true); }

int TownShopCalculator::CalcNeedCoin() const { return ForDebug ? 1 : CalcNeedCoin(RoomLevel::Value() + 1); }

// A scene may set any int as the rate: the product is taken in int64, and a price past the
// int range stays at its end instead of wrapping.
int TownShopCalculator::CalcNeedCoin(int level) const { return SaturateToInt(int64_t{level} * CoinRate); }

bool TownShopCalculator::CanBuy() const {
    return TotalCoinObserver::Coins() >= CalcNeedCoin() && RoomLevel::Value() < ItemCount();
}

bool TownShopCalculator::IsCompleted() const { return RoomLevel::Value() >= ItemCount(); }

int TownShopCalculator::ItemCount() const {
    return stored_value_detail::ReadInt(ITEM_COUNT_KEY, DEFAULT_ITEM_COUNT, value_bounds::kRoomLevel);
}

void TownShopCalculator::SetItemCount(int count) { SettingsStore::Current().SetInt(ITEM_COUNT_KEY, count); }

void TownShopCalculator::SetShopBtnIsShown(bool isShown) {
    SettingsStore::Current().SetInt(SHOP_BTN_SHOWN_KEY, isShown ? 1 : 0);
}

bool TownShopCalculator::GetShopBtnIsShown() { return SettingsStore::Current().GetInt(SHOP_BTN_SHOWN_KEY, 0) == 1; }

}  // namespace herd
