/*
 * Keeps an object's placement as local position, rotation and scale, and derives world values
 * through its chain of parents. World setters convert their argument to local terms under the
 * parent, and writes to the local values raise revision_. Readers of the kept matrix and rotation
 * compare the revision sum and the world's hierarchy revision with the numbers stored beside the
 * kept value, and recompute on a mismatch. Code that changes a local value without raising
 * revision_ would leave old world poses in use here and in descendants.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/matrix_inverse.h"
#include "platform/core/world.h"

namespace herd {

namespace {

// fmod keeps the sign of its input, so a negative remainder is moved up one turn: -30 becomes 330,
// and 725 becomes 5.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod can hand back 360 for tiny negative inputs once rounded.
    if (d >= 360.0f) d = 0.0f;
    return d;
}

}  // namespace

// The rightmost factor acts first; QuatToEuler takes the angles apart on the strength of this
// order.
glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // Rotation = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Column 2 is the forward axis, whose y is -sin(pitch). Rounding can push it just past 1,
    // where asin gives NaN, hence the clamp. As asin spans -90 to 90, a pitch of 100 alone reads
    // back as (80, 180, 180), the same rotation.
    const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down, yaw and roll turn about one axis and cannot be told apart.
        // Roll becomes 0 and yaw takes both: (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    // LookAt on a target at the object's own position ends here, with the identity rotation.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    // For forward (0, 1, 0) and the default up, this gives right (1, 0, 0) and up (0, 0, -1).
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, -1), f);  // looking straight up or down
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat Nlerp(const glm::quat& from, glm::quat to, float factor) {
    factor = std::clamp(factor, 0.0f, 1.0f);
    // q and -q are the same rotation; a negative dot product means the blend would go the long way
    // round.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - factor) + to * factor);
}

Transform* Transform::Parent() const {
    GameObject* parent = owner_->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

size_t Transform::ChildCount() const { return owner_->ChildCount(); }

Transform& Transform::GetChild(size_t index) const { return owner_->Child(index).GetTransform(); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->SetParent(parent ? &parent->GetGameObject() : nullptr, worldPositionStays);
}

glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(localRotation_); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = EulerToQuat(degrees);
    ++revision_;
}

uint64_t Transform::PlacementRevision() const {
    // Each term only grows, so the sum changes whenever one of them does.
    uint64_t sum = 0;
    for (const Transform* t = this; t; t = t->Parent()) sum += t->revision_;
    return sum;
}

const glm::mat4& Transform::WorldMatrix() const {
    const uint64_t placement = PlacementRevision();
    const uint64_t hierarchy = owner_->GetWorld().HierarchyRevision();
    if (toWorld_.placement == placement && toWorld_.hierarchy == hierarchy) return toWorld_.value;
    glm::mat4 local = glm::mat4_cast(localRotation_);
    // Scaling the columns of the rotation applies scale before rotation; the fourth column then
    // adds the translation.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1.0f);
    const Transform* parent = Parent();
    // The reference handed out points at this kept value, so a later recompute overwrites what the
    // caller sees.
    toWorld_ = {parent ? parent->WorldMatrix() * local : local, placement, hierarchy};
    return toWorld_.value;
}

glm::vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->KeptRotation() * localRotation_ : localRotation_;
}

glm::quat Transform::KeptRotation() const {
    const Transform* parent = Parent();
    if (!parent) return localRotation_;
    const uint64_t placement = PlacementRevision();
    const uint64_t hierarchy = owner_->GetWorld().HierarchyRevision();
    if (rotation_.placement != placement || rotation_.hierarchy != hierarchy) {
        rotation_ = {parent->KeptRotation() * localRotation_, placement, hierarchy};
    }
    return rotation_.value;
}

glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }

glm::vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    // Children are placed in world space one after another under the same parent.
    return glm::vec3(InverseKept(WorldMatrix()).inverse * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::LocalPositionUnder(const Transform* parent, const glm::vec3& world) {
    return parent ? parent->InverseTransformPoint(world) : world;
}

glm::quat Transform::LocalRotationUnder(const Transform* parent, const glm::quat& world) {
    // Undoes the parent's rotation on the left, mirroring Rotation(); normalizing keeps rounding
    // errors from building up over repeated writes.
    return glm::normalize(parent ? glm::inverse(parent->KeptRotation()) * world : world);
}

void Transform::SetPosition(const glm::vec3& p) {
    localPosition_ = LocalPositionUnder(Parent(), p);
    ++revision_;
}

void Transform::SetRotation(const glm::quat& q) {
    localRotation_ = LocalRotationUnder(Parent(), q);
    ++revision_;
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    // The parent is looked up once for both.
    const Transform* parent = Parent();
    localPosition_ = LocalPositionUnder(parent, p);
    localRotation_ = LocalRotationUnder(parent, q);
    ++revision_;
}

void Transform::SetForward(const glm::vec3& forward) { SetRotation(LookRotation(forward)); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    SetRotation(LookRotation(target - Position(), up));
}

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::Rotate(const glm::vec3& degrees) { SetLocalRotation(localRotation_ * EulerToQuat(degrees)); }

}  // namespace herd
