/*
 * Sets up test scenes through PhysicsWorld's create calls and gathers the contact events of
 * several steps. Boxes have no friction by default, so a sliding one keeps its speed, while the
 * door has 0.6. Bodies are created before the colliders and hinges that name them by id.
 */
#pragma once
// Small builders for physics test scenes: a frictionless floor, walls, box bodies.
#include <vector>

#include "platform/physics/bullet/physics_world.h"

namespace herd::physics_scene {

// Turns about +y: 90 degrees takes forward, +z, to +x.
inline glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

inline ColliderId StaticBox(PhysicsWorld& world, glm::vec3 centre, glm::vec3 size, uint64_t user = 0,
                            bool trigger = false, float friction = 0.0f) {
    // No body is set, which makes the collider static. The box is centred on its own pose, so the
    // pose alone places it.
    ColliderDesc d = ColliderDesc::Box(glm::vec3(0), size);
    d.pose.position = centre;
    d.trigger = trigger;
    d.friction = friction;
    d.user = user;
    return world.CreateCollider(d);
}

// A floor whose top is at y = 0.
inline ColliderId Floor(PhysicsWorld& world, uint64_t user = 0) {
    return StaticBox(world, glm::vec3(0, -0.5f, 0), glm::vec3(40, 1, 40), user);
}

struct BoxBody {
    BodyId body;
    ColliderId collider;
};

inline BoxBody AddBoxBody(PhysicsWorld& world, glm::vec3 position, float edge = 0.5f, uint64_t user = 0,
                          BodyDesc desc = {}) {
    // Replaces the position given in desc and keeps the rest; desc is a copy, so the caller's
    // stays as it was.
    desc.pose.position = position;
    BoxBody b;
    b.body = world.CreateBody(desc);
    ColliderDesc c = ColliderDesc::Box(glm::vec3(0), glm::vec3(edge));
    c.body = b.body;
    c.friction = 0.0f;
    c.user = user;
    b.collider = world.CreateCollider(c);
    return b;
}

struct Door {
    BodyId body;
    JointId hinge;
};

// A door 1 wide and high and 0.1 thick, free of gravity, hanging from a vertical axis
// through `anchor` at its left edge.
inline Door HingedDoor(PhysicsWorld& world, glm::vec3 anchor, float friction = 0.6f) {
    BodyDesc dd;
    dd.useGravity = false;
    // The body's origin is the middle of the door, half its width to the right of the hinge.
    dd.pose.position = anchor + glm::vec3(0.5f, 0, 0);
    Door door;
    door.body = world.CreateBody(dd);
    ColliderDesc dc = ColliderDesc::Box(glm::vec3(0), glm::vec3(1, 1, 0.1f));
    dc.body = door.body;
    dc.friction = friction;
    world.CreateCollider(dc);
    HingeDesc h;
    h.body = door.body;
    h.anchor = anchor;
    door.hinge = world.CreateHinge(h);
    return door;
}

inline std::vector<ContactEvent> StepFor(PhysicsWorld& world, int steps) {
    std::vector<ContactEvent> all;
    for (int i = 0; i < steps; ++i) {
        world.Step();
        // Contacts covers one step, so its events are copied before the next step replaces them.
        all.insert(all.end(), world.Contacts().begin(), world.Contacts().end());
    }
    return all;
}

inline int Count(const std::vector<ContactEvent>& events, ContactKind kind) {
    int n = 0;
    for (const ContactEvent& e : events) n += e.kind == kind;
    return n;
}

}  // namespace herd::physics_scene
