#pragma once
// The bar at the top of the chase: how much of the way from the runner's start to the
// goal marker it has covered.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace herd {

class Image;
class RunGamePlayer;

class RunGameProgress : public Component {
public:
    RunGameProgress() = default;

    void Start() override;
    void Update();

private:
    HERD_FIELD_ACCESS(RunGameProgress);

    Ref<RunGamePlayer> _runner;
    Ref<GameObject> _goal;
    Ref<Image> _fill;
    float _startZ = 0.0f;
};

}  // namespace herd
