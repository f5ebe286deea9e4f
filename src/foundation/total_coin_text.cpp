/*
 * Turns the wallet's coin value into label text, either at once or as a running count. Start
 * subscribes to the wallet, and both the jump and the tween end in Show, which remembers the
 * amount on display. The wallet must be registered before Start runs, or the label logs an error
 * and stays unconnected.
 */
#include "foundation/total_coin_text.h"

#include <cmath>

#include "foundation/amount_formatter.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace herd {

HERD_COMPONENT(TotalCoinText) {
    r.Field("_amountText", &TotalCoinText::_amountText);
    r.Field("_countSeconds", &TotalCoinText::_countSeconds);
}

void TotalCoinText::Show(float amount) {
    amount_ = amount;
    if (Text* text = _amountText.Get()) text->SetText(AmountFormatter::LargeAmountString(amount, false));
}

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
            const float target = static_cast<float>(coin);
            // A change during a count starts again from the amount on display: 100 counting to 200
            // and stopped at 150 goes on from 150.
            label->count_.Kill();
            // The first value has nothing to count from, so it is shown at once. The negated
            // comparison also sends a NaN duration this way.
            if (!label->shown_ || !(label->_countSeconds > 0.0f)) {
                label->shown_ = true;
                label->Show(target);
                return;
            }
            // Whole coins on the way, the exact amount at the end.
            label->count_ = Tweens::Float(label->amount_, target, label->_countSeconds,
                                          [self](float amount) {
                                              if (TotalCoinText* l = self.Get()) l->Show(std::round(amount));
                                          })
                                .OnComplete([self, target] {
                                    if (TotalCoinText* l = self.Get()) l->Show(target);
                                })
                                .BindTo(*label);
        })
        .AddTo(GetGameObject());
}

}  // namespace herd
