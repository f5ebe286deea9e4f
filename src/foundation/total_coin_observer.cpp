/*
 * Keeps the scene's observable coin value and the stored total in step: waking reads the store
 * into the observable, and a subscription writes later changes back. The static functions go
 * through that wallet when there is one and straight to the store otherwise.
 */
#include "foundation/total_coin_observer.h"

#include <string>

#include "foundation/singleton.h"
#include "foundation/stored_values.h"
#include "platform/core/checked_number.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"

namespace herd {

HERD_COMPONENT(TotalCoinObserver) {}

void TotalCoinObserver::AddCoins(int64_t amount, std::string_view who) {
    if (TotalCoinObserver* wallet = Singleton.Get()) {
        wallet->Coin.SetValue(SaturateToInt(int64_t{wallet->Coin.Value()} + amount));
        return;
    }
    Log::Warning(std::string(who) + ": the wallet is gone; " + std::to_string(amount) +
                 " coins go to the stored total");
    TotalCoin::SetValue(SaturateToInt(int64_t{TotalCoin::Value()} + amount));
}

int TotalCoinObserver::Coins() {
    const TotalCoinObserver* wallet = Singleton.Get();
    return wallet ? wallet->Coin.Value() : TotalCoin::Value();
}

void TotalCoinObserver::Awake() {
    if (!RegisterKeepFirst(*this, Singleton)) return;
    // Read before subscribing: the call made at subscription would otherwise store the property's
    // initial value over the saved coins.
    Coin.SetValue(TotalCoin::Value());
    // The first call, at subscription, stores the value just read.
    Coin.Subscribe([](const int& coin) { TotalCoin::SetValue(coin); }).AddTo(GetGameObject());
}

}  // namespace herd
