#pragma once
// Placement of a scene object: local position, rotation and scale under its parent.
// World space is left-handed as stage data is written: x right, y up, z forward.
// Euler angles are degrees, applied roll (z), then pitch (x), then yaw (y).
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace herd {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject& GetGameObject() const { return *owner_; }
    Transform* Parent() const;
    size_t ChildCount() const;
    Transform& GetChild(size_t index) const;
    // Moves this object under parent (nullptr: to the scene root). With worldPositionStays
    // the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    const glm::vec3& LocalPosition() const { return localPosition_; }
    const glm::quat& LocalRotation() const { return localRotation_; }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        ++revision_;
    }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        ++revision_;
    }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        ++revision_;
    }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;
    // Scale as seen from the world, ignoring shear from rotated parents.
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    void SetForward(const glm::vec3& forward);
    void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));
    void Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }
    // Turns about the object's own axes by Euler degrees.
    void Rotate(const glm::vec3& degrees);

    glm::mat4 LocalToWorld() const { return WorldMatrix(); }
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const { return glm::inverse(Rotation()) * world; }

    void CopyPlacementFrom(const Transform& other) {
        localPosition_ = other.localPosition_;
        localRotation_ = other.localRotation_;
        localScale_ = other.localScale_;
        ++revision_;
    }

    // Changes with every write to the placement of this object or of an ancestor, for as
    // long as the chain of ancestors stays the same: whoever keeps a world pose can tell
    // it is still good without working it out again.
    uint64_t PlacementRevision() const;

private:
    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint64_t revision_ = 0;  // writes to the three above

    // The world matrix, worked out again only when the kept one is stale; read in place
    // by the point transforms, which would otherwise copy it at every call.
    const glm::mat4& WorldMatrix() const;

    // Rotation(), kept for reads through a child: parents mostly stand still while their
    // children move, and an object's own rotation is worked out at once from its parent's.
    glm::quat KeptRotation() const;

    // The local position and rotation that put this object at a world pose under `parent`.
    static glm::vec3 LocalPositionUnder(const Transform* parent, const glm::vec3& world);
    static glm::quat LocalRotationUnder(const Transform* parent, const glm::quat& world);

    // The world matrix and rotation as last worked out, each kept while neither the
    // placement along the chain of ancestors (the sum of PlacementRevision) nor the world's
    // hierarchy has changed since: most objects are read far more often than they move,
    // and a rotation read otherwise multiplies its way up every ancestor.
    template <class Value>
    struct Kept {
        Value value;
        uint64_t placement = ~uint64_t{0};
        uint64_t hierarchy = ~uint64_t{0};
    };
    mutable Kept<glm::mat4> toWorld_{glm::mat4(1.0f)};
    mutable Kept<glm::quat> rotation_{glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
};

// Rotation helpers in the same conventions as Transform.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // each angle in [0, 360)
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
// Quaternion lerp along the shorter way, renormalised, with the factor clamped to 0..1:
// the blend for easing one heading toward another a little each frame.
glm::quat Nlerp(const glm::quat& from, glm::quat to, float factor);

}  // namespace herd
