/*
 * Creates coin labels from a template under the canvas and returns their CoinAddText, which limits
 * how long each label stays. Callers must expect nullptr, as a failed setup is logged and not
 * thrown.
 */
#include "stage/coin_add_effect_manager.h"

#include "foundation/singleton.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "stage/coin_add_text.h"

namespace herd {

HERD_COMPONENT(CoinAddEffectManager) {
    r.Field("_coinAddTextPref", &CoinAddEffectManager::_coinAddTextPref);
    r.Field("_canvas", &CoinAddEffectManager::_canvas);
}

void CoinAddEffectManager::Awake() { RegisterKeepFirst(*this, Singleton); }

CoinAddText* CoinAddEffectManager::Generate() {
    GameObject* canvas = _canvas.Get();
    if (!_coinAddTextPref || !canvas) {
        Log::Error("CoinAddEffectManager on \"" + GetGameObject().Name() +
                   "\": _coinAddTextPref or _canvas is not set; no coin label shown");
        return nullptr;
    }
    GameObject* label = _coinAddTextPref.Instantiate(GetWorld(), canvas);
    if (!label) return nullptr;
    CoinAddText* text = label->GetComponent<CoinAddText>();
    if (!text) {
        Log::Error("CoinAddEffectManager: template \"" + _coinAddTextPref.Path() + "\" has no CoinAddText on its root");
        // Without a CoinAddText nothing would time the label's removal, so it is destroyed here,
        // and the null text is returned below.
        GetWorld().Destroy(*label);
    }
    return text;
}

}  // namespace herd
