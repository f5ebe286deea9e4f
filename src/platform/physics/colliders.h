#pragma once
// Shapes of scene objects for contacts and ray casts. A collider belongs to the
// Rigidbody on its own object or on its nearest ancestor (the body's shape is then the
// compound of all of them); without one it is static and follows its object. Sizes are
// in the object's local units and scale with its world (lossy) scale. The component's
// enabled flag switches the collider on and off; fields written take effect at the next
// step or ray cast.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/physics/bullet/physics_world.h"

namespace herd {

class ScenePhysics;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // in the object's local space
    // Friction multiplies between the two colliders (0 on either side slides freely);
    // bounciness takes the larger of the two.
    float dynamicFriction = 0.6f;
    float bounciness = 0.0f;

    // The body this collider moves with, or nullptr for a static collider.
    Rigidbody* AttachedRigidbody() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;

    // The shape at unit size, its scale for the object's world scale and its turn inside
    // the object. Unsound fields give the defaults' shape.
    struct ShapeSize {
        ColliderShape shape = ColliderShape::Box;
        glm::vec3 scale{1.0f};
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
        bool operator==(const ShapeSize&) const = default;
    };
    virtual ShapeSize ScaledShape(glm::vec3 lossyScale) const = 0;
    // The raw shape fields, for telling cheaply whether any was written since.
    virtual glm::vec4 ShapeFields() const = 0;
    // What is wrong with the fields, for the error line; empty when they are sound.
    virtual std::string ShapeProblem() const = 0;

private:
    friend class ScenePhysics;

    // The physics side; a copy starts without one.
    struct Link {
        ScenePhysics* scene = nullptr;
        size_t index = 0;
        uint64_t serial = 0;  // order of appearance, for a stable contact order
        ColliderId id{};
        Rigidbody* body = nullptr;
        bool placed = false;  // pose and scale below are what the physics world has
        Pose pose{};
        glm::vec3 scale{0.0f};
        // What the pose and scale above were worked out from: while these stay, they hold.
        uint64_t placement = 0;  // the transform's placement revision
        glm::vec3 center{0.0f};
        glm::vec4 shapeFields{0.0f};
        bool enabled = false;
        bool trigger = false;
        float friction = 0.6f;  // raw field values, so bad ones are reported once
        float bounciness = 0.0f;
        bool shapeReported = false;
    };
    Link link_;
};

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};  // full edge lengths

protected:
    ShapeSize ScaledShape(glm::vec3 lossyScale) const override;
    glm::vec4 ShapeFields() const override;
    std::string ShapeProblem() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  // scaled by the largest axis of the world scale

protected:
    ShapeSize ScaledShape(glm::vec3 lossyScale) const override;
    glm::vec4 ShapeFields() const override;
    std::string ShapeProblem() const override;
};

enum class CapsuleDirection : uint8_t { X, Y, Z };

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  // scaled by the larger of the two cross axes
    float height = 2.0f;  // total length along `direction`, caps included
    CapsuleDirection direction = CapsuleDirection::Y;

protected:
    ShapeSize ScaledShape(glm::vec3 lossyScale) const override;
    glm::vec4 ShapeFields() const override;
    std::string ShapeProblem() const override;
};

}  // namespace herd
