/*
 * Derives the price and the permission to buy on demand from the skin collection and the wallet,
 * keeping no copy of either, so the answers follow each unlock and each coin. CoinRate comes from
 * the scene and is checked in Awake() before it is used.
 */
#include "skins/collection_shop_calculator.h"

#include <cstdint>

#include "foundation/singleton.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/checked_number.h"
#include "platform/core/component_registry.h"
#include "platform/core/settings_store.h"
#include "skins/skin_collection.h"

namespace herd {

HERD_COMPONENT(CollectionShopCalculator) {
    r.Field("CoinRate", &CollectionShopCalculator::CoinRate);
    r.Field("ForDebug", &CollectionShopCalculator::ForDebug);
}

void CollectionShopCalculator::Awake() {
    if (!RegisterKeepFirst(*this, Singleton, true)) return;
    CoinRate = static_cast<int>(InRangeOr("CollectionShopCalculator on \"" + GetGameObject().Name() + "\": CoinRate",
                                          CoinRate, value_bounds::kSkinCoinRate, kDefaultCoinRate));
}

int CollectionShopCalculator::CalcNeedCoin() const {
    if (ForDebug) return 1;
    const SkinCollection* skins = SkinCollection::Singleton.Get();
    const int unlocked = skins ? skins->UnlockedCount() : 0;
    // Widening one factor first makes the whole product int64: 3 unlocked at 500 give 1500, and
    // 5,000,000 at 500 give 2,500,000,000, which is held at the int maximum.
    return SaturateToInt(int64_t{unlocked} * CoinRate);
}

bool CollectionShopCalculator::IsCompleted() const {
    const SkinCollection* skins = SkinCollection::Singleton.Get();
    return skins && skins->IsUnlockCompleted();
}

bool CollectionShopCalculator::CanBuy() const { return TotalCoinObserver::Coins() >= CalcNeedCoin() && !IsCompleted(); }

int CollectionShopCalculator::ItemCount() const {
    return stored_value_detail::ReadInt(ITEM_COUNT_KEY, DEFAULT_ITEM_COUNT, value_bounds::kRoomLevel);
}

// Stored as given; the range is applied when ItemCount() reads it.
void CollectionShopCalculator::SetItemCount(int count) { SettingsStore::Current().SetInt(ITEM_COUNT_KEY, count); }

}  // namespace herd
