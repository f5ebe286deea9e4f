#include "platform/render/trail_renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace herd {

void TrailRenderer::Clear() { trail_.Clear(); }

void TrailRenderer::Update() {
    if (!configured_) {
        // The settings are read once: templates set them before the first frame step.
        trail_ = RibbonTrail(maxPoints, minVertexDistance, time);
        configured_ = true;
    }
    const float now = static_cast<float>(GetWorld().Time().time);
    if (emitting) {
        trail_.Update(GetTransform().Position(), now);
    } else if (!trail_.Points().empty()) {
        // Expire old points without adding the object's position.
        const glm::vec3 head = trail_.Points().back();
        trail_.Update(head, now);
    }
}

HERD_COMPONENT(TrailRenderer) {
    r.Field("width", &TrailRenderer::width);
    r.Field("color", &TrailRenderer::color);
    r.Field("time", &TrailRenderer::time);
    r.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    r.Field("maxPoints", &TrailRenderer::maxPoints);
    r.Field("emitting", &TrailRenderer::emitting);
}

}  // namespace herd
