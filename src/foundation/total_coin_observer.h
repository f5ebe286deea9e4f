#pragma once
// The player's coins: one observable value, stored under "TotalCoin" on every change.
// Each scene that shows or changes coins holds one (keep-first, lives with its scene).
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
};

}  // namespace herd
