#pragma once
// A body that the physics world moves: its object's colliders, and those of descendants
// without a body of their own, are its shape. A dynamic body writes its pose back to its
// object after every step; writing the object's transform teleports it. A kinematic
// body is moved only through its transform and pushes dynamic bodies on its way.
// Fields written take effect at the next step, or before any of the calls below.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/physics/bullet/physics_world.h"

namespace herd {

class ScenePhysics;

enum class ForceMode : uint8_t {
    Force,           // mass * distance / s^2, over one fixed step
    Acceleration,    // distance / s^2, over one fixed step, whatever the mass
    Impulse,         // mass * distance / s, at once
    VelocityChange,  // distance / s, at once, whatever the mass
};

// Axes the simulation may not move or turn the body along (world axes).
struct RigidbodyConstraints {
    bool freezePositionY = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    friend bool operator==(const RigidbodyConstraints&, const RigidbodyConstraints&) = default;
};

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass = 1.0f;
    // Per step the velocity is multiplied by 1 / (1 + drag * dt).
    float drag = 0.0f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints;

    // A written velocity is kept until something changes it; ignored while kinematic.
    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    glm::vec3 AngularVelocity() const;
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddVelocityChange(glm::vec3 change) { AddForce(change, ForceMode::VelocityChange); }

    // For drawing between steps: the pose before the last step, and the blend from it to
    // the pose after it (alpha 0 to 1).
    Pose PreviousPose() const;
    Pose InterpolatedPose(float alpha) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ScenePhysics;

    // The physics side; a copy starts without one.
    struct Link {
        ScenePhysics* scene = nullptr;
        size_t index = 0;
        BodyId id{};
        bool binds = false;  // colliders may belong to it
        bool enabled = false;
        Pose pose{};             // the object's pose as last synced or written back
        uint64_t placement = 0;  // the transform's placement revision at that time
        // The settings as last applied (raw field values, so bad ones are reported once).
        float mass = 1.0f;
        float drag = 0.0f;
        bool useGravity = true;
        bool kinematic = false;
        RigidbodyConstraints constraints;
        glm::vec3 pendingVelocity{0.0f};  // written before the body existed
    };
    Link link_;
};

}  // namespace herd
