#pragma once
// The loading screen: fills the bar along a fixed three-speed curve (it follows no real
// loading) and then opens the first game scene, about 3.07 s of game time after start.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "ui/animated_progressbar.h"

namespace herd {

class LoadSceneScript : public Component {
public:
    void Start() override {}
    void Update();
    void Load() {}

    float Amount() const { return _amount; }

private:
    HERD_FIELD_ACCESS(LoadSceneScript);

    static constexpr float _period1 = 0.1f;
    static constexpr float _period2 = 0.3f;
    static constexpr float speed1 = 0.1f;
    static constexpr float speed2 = 0.3f;
    static constexpr float speed3 = 0.5f;

    Ref<AnimatedProgressbar> _progressBar;
    std::string _firstGameSceneName = "GameScene";
    float _amount = 0.0f;
    bool _reportedMissingBar = false;
};

}  // namespace herd
