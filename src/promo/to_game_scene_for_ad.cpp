/*
 * Ties a click on the button of its own object to loading `kScene`; an object without a button
 * gets no binding and no log.
 */
#include "promo/to_game_scene_for_ad.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "promo/click_binding.h"

namespace herd {

HERD_COMPONENT(ToGameSceneForAd) {}

void ToGameSceneForAd::Start() {
    if (Button* button = GetGameObject().GetComponent<Button>())
        BindClick(Ref<Button>(*button), *this, &ToGameSceneForAd::GoToGameSceneForAd);
}

void ToGameSceneForAd::GoToGameSceneForAd() { GetWorld().LoadScene(kScene); }

}  // namespace herd
