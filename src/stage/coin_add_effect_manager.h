#pragma once
// Makes the floating coin labels that pop up while the herd strikes the chest. One per
// game scene (keep-first), gone with the scene.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/template_ref.h"

namespace herd {

class CoinAddText;

class CoinAddEffectManager : public Component {
public:
    static inline Ref<CoinAddEffectManager> Singleton;

    void Awake() override;

    // A new label under the canvas; nullptr (with an error line) when the label template
    // or the canvas is missing, or the template holds no CoinAddText.
    CoinAddText* Generate();

private:
    HERD_FIELD_ACCESS(CoinAddEffectManager);

    TemplateRef _coinAddTextPref;
    Ref<GameObject> _canvas;
};

}  // namespace herd
