#pragma once
// Emits footprints that point the way its object faces: every frame the effect's start
// rotation follows the object's world yaw.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class ParticleEffect;
class Transform;

class FootPrint : public Component {
public:
    static constexpr float kDegreesToRadians = 0.017453292f;

    void Start() override;
    void Update();

private:
    HERD_FIELD_ACCESS(FootPrint);

    Ref<ParticleEffect> _ps;
    Transform* _transform = nullptr;
};

}  // namespace herd
