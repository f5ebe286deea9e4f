#pragma once
// The player's coins: one observable value, stored under "TotalCoin" on every change.
// Each scene that shows or changes coins holds one (keep-first, lives with its scene).
#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/observable.h"

namespace herd {

class TotalCoinObserver : public Component {
public:
    static inline Ref<TotalCoinObserver> Singleton;

    TotalCoinObserver() = default;

    // Writers set it to the current value plus or minus an amount.
    ReactiveProperty<int> Coin;
    Observable<int> OnChangedCoin() const { return Coin.AsObservable(); }

    void Awake() override;

    // Adds (or with a negative amount takes) coins, in int64 and saturated to int: to the
    // wallet, or while the scene has none to the stored total, with a warning naming `who`.
    static void AddCoins(int64_t amount, std::string_view who);
    // The wallet's coins, or the stored total while the scene has no wallet (the same, as
    // the wallet stores every change at once).
    static int Coins();
};

}  // namespace herd
