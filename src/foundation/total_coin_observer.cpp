#include "foundation/total_coin_observer.h"

#include "foundation/singleton.h"
#include "foundation/stored_values.h"
#include "platform/core/component_registry.h"

namespace herd {

HERD_COMPONENT(TotalCoinObserver) {}

void TotalCoinObserver::Awake() {
    if (!RegisterKeepFirst(*this, Singleton)) return;
    Coin.SetValue(TotalCoin::Value());
    // The first call, at subscription, stores the value just read.
    Coin.Subscribe([](const int& coin) { TotalCoin::SetValue(coin); }).AddTo(GetGameObject());
}

}  // namespace herd
