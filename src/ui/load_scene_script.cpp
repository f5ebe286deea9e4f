#include "ui/load_scene_script.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace herd {

void LoadSceneScript::Update() {
    if (AnimatedProgressbar* bar = _progressBar.Get()) {
        bar->SetFillAmount(std::min(_amount, 1.0f));
    } else if (!_reportedMissingBar) {
        // Without a bar the screen still leads into the game, on the same curve.
        _reportedMissingBar = true;
        Log::Error("LoadSceneScript on " + GetGameObject().Name() + ": _progressBar is not set; loading without a bar");
    }
    // Asked again every frame until the scene changes; the load happens at the frame's end.
    if (_amount >= 1.0f) GetWorld().LoadScene(_firstGameSceneName);
    const float dt = Time::DeltaTime();
    if (_amount < _period1) {
        _amount += speed1 * dt;
    } else if (_amount < _period2) {
        _amount += speed2 * dt;
    } else if (_amount < 1.0f) {
        _amount += speed3 * dt;
    }
}

HERD_COMPONENT(LoadSceneScript) {
    r.Field("_progressBar", &LoadSceneScript::_progressBar);
    r.Field("_firstGameSceneName", &LoadSceneScript::_firstGameSceneName);
}

}  // namespace herd
