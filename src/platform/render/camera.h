#pragma once
// A perspective camera in the world's left-handed frame (x right, y up, z forward). Its
// view matrix maps into GL's right-handed eye space, so +x stays right on screen.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace herd {

struct ViewRay {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

struct Camera {
    glm::vec3 position{0.0f, 6.0f, -8.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the camera looks along rotation * +z
    float fovY = 50.0f;                          // vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 200.0f;

    void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
    glm::vec3 Forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
    glm::vec3 Right() const { return rotation * glm::vec3(1.0f, 0.0f, 0.0f); }
    glm::vec3 Up() const { return rotation * glm::vec3(0.0f, 1.0f, 0.0f); }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

    // Screen pixels with the origin at the bottom-left, y up. False behind the camera.
    bool WorldToScreen(const glm::vec3& world, const glm::vec2& viewport, glm::vec2& screen) const;
    ViewRay ScreenPointToRay(const glm::vec2& screen, const glm::vec2& viewport) const;
};

}  // namespace herd
