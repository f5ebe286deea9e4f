#include "foundation/total_coin_text.h"

#include "foundation/amount_formatter.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace herd {

HERD_COMPONENT(TotalCoinText) { r.Field("_amountText", &TotalCoinText::_amountText); }

void TotalCoinText::Start() {
    TotalCoinObserver* wallet = TotalCoinObserver::Singleton.Get();
    if (!wallet) {
        Log::Error("TotalCoinText on " + GetGameObject().Name() + ": no TotalCoinObserver in the scene");
        return;
    }
    Ref<TotalCoinText> self(this);
    wallet->Coin
        .Subscribe([self](const int& coin) {
            TotalCoinText* label = self.Get();
            if (!label) return;
            if (Text* text = label->_amountText.Get()) {
                text->SetText(AmountFormatter::LargeAmountString(static_cast<float>(coin), false));
            }
        })
        .AddTo(GetGameObject());
}

}  // namespace herd
