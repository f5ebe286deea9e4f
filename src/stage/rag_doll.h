#pragma once
// A figure that plays its animation for a random one to four seconds, then stops it and
// leaves its body to the physics world.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"

namespace herd {

class RagDoll : public Component {
public:
    float time = 0.0f;     // drawn at the start step
    float counter = 0.0f;  // seconds since the start step

    void Start() override;
    void Update();
};

}  // namespace herd
