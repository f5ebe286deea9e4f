/*
 * Gives the physics scene the shape of box, sphere and capsule components, and registers their
 * template fields. Awake hands a collider to its world's ScenePhysics; afterwards the methods
 * reach the scene through link_, checking link_.scene for null first. ScaledShape replaces a bad
 * field with a fallback, ShapeFields reports the fields as they stand, and ShapeProblem puts the
 * fallback into words, so a changed fallback must be changed in both places.
 */
#include "platform/physics/colliders.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/number_text.h"
#include "platform/core/world.h"
#include "platform/physics/scene_physics.h"

namespace herd {

namespace {

// Zero passes; NaN, infinity and negatives fail. The comparison alone would let infinity through.
bool Sound(float v) { return std::isfinite(v) && v >= 0.0f; }
bool Sound(glm::vec3 v) { return Sound(v.x) && Sound(v.y) && Sound(v.z); }

std::string Problem(const char* field, const std::string& value, const char* fallback) {
    return std::string(field) + " " + value + " must be finite and not negative; using " + fallback;
}

}  // namespace

// Covers a collider deleted while link_.scene is still set, whether or not OnDestroy ran.
Collider::~Collider() {
    if (link_.scene) link_.scene->Remove(*this, false);
}

void Collider::Awake() { ScenePhysics::For(GetWorld()).Add(*this); }

void Collider::OnEnable() {
    if (link_.scene) link_.scene->Touched();
}

void Collider::OnDisable() {
    if (link_.scene) link_.scene->Touched();
}

void Collider::OnDestroy() {
    if (link_.scene) link_.scene->Remove(*this);
}

// May run a whole Sync despite being const: link_.body is read only after a stale scene has caught
// up. Null without a scene.
Rigidbody* Collider::AttachedRigidbody() const {
    if (!link_.scene) return nullptr;
    if (link_.scene->Stale()) link_.scene->Sync();
    return link_.body;
}

// One bad axis discards the whole size: (2, -1, 3) becomes (1, 1, 1), not (2, 1, 3). The scale
// applies to the fallback too.
Collider::ShapeSize BoxCollider::ScaledShape(glm::vec3 lossyScale) const {
    return {ColliderShape::Box, lossyScale * (Sound(size) ? size : glm::vec3(1.0f)), glm::quat(1, 0, 0, 0)};
}

glm::vec4 BoxCollider::ShapeFields() const { return glm::vec4(size, 0.0f); }

std::string BoxCollider::ShapeProblem() const {
    return Sound(size) ? std::string() : Problem("size", NumberText(size), "(1, 1, 1)");
}

Collider::ShapeSize SphereCollider::ScaledShape(glm::vec3 lossyScale) const {
    // The physics world scales a sphere by the largest axis of this.
    return {ColliderShape::Sphere, lossyScale * (Sound(radius) ? radius : 0.5f), glm::quat(1, 0, 0, 0)};
}

glm::vec4 SphereCollider::ShapeFields() const { return glm::vec4(radius, 0.0f, 0.0f, 0.0f); }

std::string SphereCollider::ShapeProblem() const {
    return Sound(radius) ? std::string() : Problem("radius", NumberText(radius), "0.5");
}

Collider::ShapeSize CapsuleCollider::ScaledShape(glm::vec3 s) const {
    // The physics world's capsule lies along its y and takes its radius from the larger of
    // x and z: turn it onto the chosen axis and hand each of its axes the object's.
    const float r = Sound(radius) ? radius : 0.5f;
    const float h = Sound(height) ? height : 2.0f;
    switch (direction) {
        case CapsuleDirection::X:
            // Turning by -90 degrees about z takes the shape's y to the object's x and its x to
            // -y, hence s.x on the height and s.y first. With radius 0.5, height 2 and scale (3,
            // 1, 2) this gives (0.5, 6, 1).
            return {ColliderShape::Capsule,
                    {s.y * r, s.x * h, s.z * r},
                    glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1))};
        case CapsuleDirection::Z:
            // Here the shape's y goes to the object's z and its z to -y, so s.z scales the height
            // and x keeps its own scale.
            return {ColliderShape::Capsule,
                    {s.x * r, s.z * h, s.y * r},
                    glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0))};
        case CapsuleDirection::Y: break;
    }
    return {ColliderShape::Capsule, {s.x * r, s.y * h, s.z * r}, glm::quat(1, 0, 0, 0)};
}

glm::vec4 CapsuleCollider::ShapeFields() const {
    return glm::vec4(radius, height, static_cast<float>(direction), 0.0f);
}

// Each field falls back alone, so a bad height leaves a good radius in use; two problems are
// joined by "; ".
std::string CapsuleCollider::ShapeProblem() const {
    std::string problem;
    if (!Sound(radius)) problem = Problem("radius", NumberText(radius), "0.5");
    if (!Sound(height)) problem += (problem.empty() ? "" : "; ") + Problem("height", NumberText(height), "2");
    return problem;
}

// Template fields.

HERD_ENUM(CapsuleDirection, {{"X", 0}, {"Y", 1}, {"Z", 2}});

namespace {

// A template, so that each component registers the shared fields through its own type.
template <class T>
void ColliderFields(Fields<T>& r) {
    r.Field("isTrigger", &T::isTrigger)
        .Field("center", &T::center)
        .Field("dynamicFriction", &T::dynamicFriction)
        .Field("bounciness", &T::bounciness);
}

}  // namespace

HERD_COMPONENT(BoxCollider) {
    ColliderFields(r);
    r.Field("size", &BoxCollider::size);
}

HERD_COMPONENT(SphereCollider) {
    ColliderFields(r);
    r.Field("radius", &SphereCollider::radius);
}

HERD_COMPONENT(CapsuleCollider) {
    ColliderFields(r);
    r.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace herd
