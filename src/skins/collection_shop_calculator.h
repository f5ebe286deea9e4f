#pragma once
// The skin shop's price rule: the next skin costs (skins unlocked) x CoinRate, so 500,
// 1000, 1500, ... with the starting skin unlocked and the default rate; 1 coin when
// ForDebug. The product is taken in int64 and a price past the int range stays at its end
// (more than any wallet holds) instead of wrapping. A CoinRate below 1 from the scene is
// replaced by the default with a warning. Keep-first singleton, kept across scene loads.
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace herd {

class CollectionShopCalculator : public Component {
public:
    static inline Ref<CollectionShopCalculator> Singleton;
    static constexpr std::string_view ITEM_COUNT_KEY = "skin_item_count";
    static constexpr int kDefaultCoinRate = 500;

    int CoinRate = kDefaultCoinRate;
    bool ForDebug = false;

    void Awake() override;

    int CalcNeedCoin() const;
    // Every listed skin is unlocked (false while the skin collection has no state yet).
    bool IsCompleted() const;
    // The wallet covers the next skin and some skin is still locked.
    bool CanBuy() const;
    // A stored count the shop's decisions do not use; 99 when never set.
    int ItemCount() const;
    void SetItemCount(int count);

private:
    static constexpr int DEFAULT_ITEM_COUNT = 99;
};

}  // namespace herd
