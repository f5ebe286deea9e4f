/*
 * Turns a component's fill settings and its object's world transform into one sector on the
 * ground. The local +y edge, flattened onto the ground plane, gives the start direction, and the
 * side on which local +x lies decides which way the fill turns. Nothing is cached, so each call
 * reads the transform and the settings afresh.
 */
#include "platform/render/sight_sector.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"

namespace herd {

SectorDraw SightSector::Sector() const {
    const Transform& t = GetTransform();
    const glm::quat rotation = t.Rotation();
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    glm::vec2 start{up.x, up.z};
    float turn = 1.0f;
    if (glm::length(start) < 1e-3f) {
        // Standing upright: no ground direction for the fill's start, so use forward.
        const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
        start = {forward.x, forward.z};
    } else {
        // Seen from above, does the image's +x lie clockwise of its +y (front facing up)?
        turn = up.z * right.x - up.x * right.z >= 0.0f ? 1.0f : -1.0f;
    }
    if (!fillClockwise) turn = -turn;
    // The field is public and registered, so a value may arrive without passing through
    // SetFillAmount.
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    const float sweep = 360.0f * amount;
    const float startYaw = glm::degrees(std::atan2(start.x, start.y));
    const glm::vec3 scale = t.LossyScale();

    SectorDraw s;
    s.centre = t.Position();
    // The yaw is that of the sector's middle: start 0, turn 1 and fillAmount 0.25 give angle 90
    // and yaw 45.
    s.yaw = startYaw + turn * sweep * 0.5f;
    s.angle = sweep;
    s.radius = radius * std::max(std::abs(scale.x), std::abs(scale.y));
    s.color = color;
    s.fill = innerFraction;
    return s;
}

HERD_COMPONENT(SightSector) {
    r.Field("color", &SightSector::color);
    r.Field("radius", &SightSector::radius);
    r.Field("fillAmount", &SightSector::fillAmount);
    r.Field("fillClockwise", &SightSector::fillClockwise);
    r.Field("innerFraction", &SightSector::innerFraction);
}

}  // namespace herd
