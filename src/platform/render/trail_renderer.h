#pragma once
// A ribbon along the ground through its object's recent positions, fading toward the
// oldest. It records in its frame step on game time; deactivating the object (or the
// component) forgets the ribbon, so a trail shown again starts afresh instead of drawing
// a streak from where it was hidden.
#include <span>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/render/ribbon_trail.h"

namespace herd {

class TrailRenderer : public Component {
public:
    TrailRenderer() = default;

    float width = 0.3f;
    Color color{1.0f, 1.0f, 1.0f, 0.9f};
    float time = 0.6f;                // seconds a point stays
    float minVertexDistance = 0.08f;  // movement before a new point is laid
    int maxPoints = 48;
    // While false no new points are laid; the ribbon fades out.
    bool emitting = true;

    void Clear();
    // Oldest first; the last point is where the object was at the last frame step.
    std::span<const glm::vec3> Points() const { return trail_.Points(); }

    void Update();
    void OnEnable() override { Clear(); }
    void OnDisable() override { Clear(); }

private:
    RibbonTrail trail_;
    bool configured_ = false;
};

}  // namespace herd
