/*
 * Builds the view and projection matrices from the camera's pose and lens, and maps between world
 * points and screen pixels. WorldToScreen runs a point through both matrices, while
 * ScreenPointToRay undoes the same mapping by hand from fovY and the aspect, so the two must
 * change together. LookAt reads the position as it stands, so set that first.
 */
#include "platform/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace herd {

void Camera::LookAt(const glm::vec3& target, const glm::vec3& up) {
    const glm::vec3 d = target - position;
    if (glm::length(d) < 1e-6f) return;
    const glm::vec3 f = glm::normalize(d);
    glm::vec3 r = glm::cross(up, f);
    // Looking straight along the default up leaves no sideways direction, so -z takes the place of
    // up.
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, -1), f);
    r = glm::normalize(r);
    rotation = glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
}

glm::mat4 Camera::ViewMatrix() const {
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // Flipping z turns the left-handed camera frame (looking along +z) into GL's
    // right-handed eye frame (looking along -z) without mirroring left and right.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fovY), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

bool Camera::WorldToScreen(const glm::vec3& world, const glm::vec2& viewport, glm::vec2& screen) const {
    const glm::vec4 clip = ViewProjection(viewport.x / viewport.y) * glm::vec4(world, 1.0f);
    // w is the depth along the view direction; dividing by a negative one would mirror the point
    // onto the screen.
    if (clip.w <= 1e-6f) return false;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    screen = (ndc * 0.5f + 0.5f) * viewport;
    return true;
}

ViewRay Camera::ScreenPointToRay(const glm::vec2& screen, const glm::vec2& viewport) const {
    const glm::vec2 ndc = screen / viewport * 2.0f - 1.0f;
    const float tanHalf = std::tan(glm::radians(fovY) * 0.5f);
    const float aspect = viewport.x / viewport.y;
    const glm::vec3 local{ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f};
    return {position, glm::normalize(rotation * local)};
}

}  // namespace herd
