#pragma once
// Tells the scene's runner where its goal marker stands, in its start step.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace herd {

class RunGameObstaclesData : public Component {
public:
    RunGameObstaclesData() = default;

    Ref<GameObject> goalPos;

    void Start() override;

private:
    HERD_FIELD_ACCESS(RunGameObstaclesData);
};

}  // namespace herd
