/*
 * Destroys its whole game object, not just this component, kLifetime seconds after Start.
 */
#include "stage/coin_add_text.h"

#include "platform/core/world.h"

namespace herd {

HERD_COMPONENT(CoinAddText) {}

void CoinAddText::Start() { Invoke(&CoinAddText::OnAnimationEnd, kLifetime); }

void CoinAddText::OnAnimationEnd() { GetWorld().Destroy(GetGameObject()); }

}  // namespace herd
