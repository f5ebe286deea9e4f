#pragma once
// A door hinge: the Rigidbody on the same object turns about `axis` through `anchor`
// within the limits, and a spring turns it back to where it stood when the joint was
// made (angle 0). The joint is made at the first step the body exists; changing a field
// afterwards makes it anew from the door's pose at that moment.
#include "platform/core/component.h"
#include "platform/physics/bullet/physics_world.h"

namespace herd {

class ScenePhysics;
class Rigidbody;

// Degrees about the axis from the pose at which the joint was made.
struct JointLimits {
    float min = -90.0f;
    float max = 90.0f;
    friend bool operator==(const JointLimits&, const JointLimits&) = default;
};

class HingeJoint final : public Component {
public:
    HingeJoint() = default;
    ~HingeJoint() override;

    glm::vec3 anchor{0.0f};            // in the object's local space
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  // in the object's local space
    JointLimits limits;
    // The world's hinge has a motor, not a spring: it drives the door toward 0 at
    // returnRate times the angle per second with at most maxTorque. A spring of stiffness
    // `spring` (torque per radian) against `damper` (torque per radian per second) settles
    // at the speed where both balance, spring / damper times the angle, and pushes hardest
    // at the wider limit, so returnRate = spring / damper and
    // maxTorque = spring * (the wider limit in radians). A damper of 0 returns at once
    // (returnRate 50); a spring of 0 leaves the door where it is pushed.
    float spring = 2.0f;
    float damper = 0.5f;

    // Degrees from angle 0, signed about the axis; 0 while the joint is not made.
    float Angle() const;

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
        JointId id{};
        const Rigidbody* body = nullptr;
        BodyId bodyId{};
        bool reported = false;  // the missing body has been named once
        glm::vec3 anchor{0.0f};
        glm::vec3 axis{0.0f};
        JointLimits limits;
        float spring = 0.0f;
        float damper = 0.0f;
    };
    Link link_;
};

}  // namespace herd
