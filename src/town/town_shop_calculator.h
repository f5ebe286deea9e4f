#pragma once
// Prices of the town's room items, the stored item count and the flag that the town
// button has been revealed. Keep-first singleton, kept across scene loads.
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace herd {

class TownShopCalculator : public Component {
public:
    static inline Ref<TownShopCalculator> Singleton;
    static constexpr std::string_view ITEM_COUNT_KEY = "town_item_count";

    int CoinRate = 100;     // item n costs n * CoinRate
    bool ForDebug = false;  // the next item costs 1 coin

    void Awake() override;

    // The next item's price: CoinRate * (RoomLevel + 1), or 1 when ForDebug.
    int CalcNeedCoin() const;
    // The level-th item's price (1-based), whatever ForDebug says.
    int CalcNeedCoin(int level) const;
    // The wallet covers the next item and the town has items left.
    bool CanBuy() const;
    bool IsCompleted() const;
    // The stored "town_item_count", 99 before the town was ever opened.
    int ItemCount() const;
    void SetItemCount(int count);

    static void SetShopBtnIsShown(bool isShown);
    static bool GetShopBtnIsShown();

private:
    static constexpr std::string_view SHOP_BTN_SHOWN_KEY = "Shop_Btn_Already_Shown";
    static constexpr int DEFAULT_ITEM_COUNT = 99;
};

}  // namespace herd
