/*
 * Feeds the object's yaw to its particle effect each frame, converted because the angle is read in
 * degrees: 90 becomes about 1.571 radians.
 */
#include "stage/foot_print.h"

#include "platform/core/transform.h"
#include "platform/render/particle_effect.h"

namespace herd {

HERD_COMPONENT(FootPrint) { r.Field("_ps", &FootPrint::_ps).Required(); }

void FootPrint::Start() { _transform = &GetTransform(); }

void FootPrint::Update() {
    ParticleEffect* prints = _ps.Get();
    if (!prints || !_transform) return;
    prints->SetStartRotation(_transform->EulerAngles().y * kDegreesToRadians);
}

}  // namespace herd
