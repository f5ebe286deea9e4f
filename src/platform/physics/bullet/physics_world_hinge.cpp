/*
 * Hinges a body to a fixed place in the world, turning about one axis between two angle limits.
 * Creation repairs bad settings with a logged error, then stores the joint in a slot that its body
 * also lists. The constraint enters the simulation only if the body is already there, and a flag
 * in the record keeps adding and removing from happening twice.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/physics/bullet/physics_world_state.h"

namespace herd {

void PhysicsWorld::Impl::AddJointToWorld(JointRecord& j) {
    if (j.inWorld) return;
    // The door does not collide with the frame it hangs in.
    world.addConstraint(j.hinge.get(), true);
    j.inWorld = true;
}

void PhysicsWorld::Impl::RemoveJointFromWorld(JointRecord& j) {
    if (!j.inWorld) return;
    world.removeConstraint(j.hinge.get());
    j.inWorld = false;
}

// The constraint leaves the world before its slot is released. The slot must still be in the
// body's list, since the result of the search is erased unchecked.
void PhysicsWorld::Impl::FreeJoint(uint32_t slot) {
    JointRecord& j = joints[slot];
    RemoveJointFromWorld(j);
    std::vector<uint32_t>& list = bodies[j.body].joints;
    list.erase(std::find(list.begin(), list.end(), slot));
    ReleaseSlot(joints, freeJoints, slot);
}

JointId PhysicsWorld::CreateHinge(const HingeDesc& desc) {
    Impl& w = *impl_;
    BodyRecord* b = w.Find(desc.body, "CreateHinge");
    if (!b) return {};
    HingeDesc d = desc;
    float axisLength = glm::length(d.axis);
    if (!std::isfinite(axisLength) || axisLength < 1e-6f) {
        Log::Error("PhysicsWorld::CreateHinge: the axis must be a finite non-zero vector; using up");
        d.axis = glm::vec3(0, 1, 0);
    } else {
        d.axis /= axisLength;
    }
    // Written as a negation so that a NaN limit, which fails every comparison, is caught too.
    if (!(d.minAngle <= d.maxAngle) || d.minAngle < -180 || d.maxAngle > 180) {
        Log::Error("PhysicsWorld::CreateHinge: angle limits " + NumberText(d.minAngle) + ".." + NumberText(d.maxAngle) +
                   " must be ordered within -180..180; using -90..90");
        d.minAngle = -90;
        d.maxAngle = 90;
    }
    // One bad value clears both.
    if (!std::isfinite(d.returnRate) || d.returnRate < 0 || !std::isfinite(d.maxTorque) || d.maxTorque < 0) {
        Log::Error(
            "PhysicsWorld::CreateHinge: returnRate and maxTorque must be finite and not negative; "
            "the door will not swing back");
        d.returnRate = 0;
        d.maxTorque = 0;
    }

    // The hinge wants its pivot and axis in the body's frame. For an unrotated body at (2,0,0), an
    // anchor at (3,0,0) becomes (1,0,0); the axis is a direction, so it is only rotated.
    const btTransform& bodyTransform = b->rigid->getWorldTransform();
    const btVector3 pivot = bodyTransform.invXform(ToBt(d.anchor));
    const btVector3 axis = bodyTransform.getBasis().transpose() * ToBt(d.axis);
    uint32_t bodySlot = desc.body.index;
    uint32_t slot = AcquireSlot(w.joints, w.freeJoints);
    JointRecord& j = w.joints[slot];
    j.body = bodySlot;
    j.desc = d;
    j.hinge = std::make_unique<btHingeConstraint>(*w.bodies[bodySlot].rigid, pivot, axis);
    j.hinge->setLimit(glm::radians(d.minAngle), glm::radians(d.maxAngle));
    w.bodies[bodySlot].joints.push_back(slot);
    if (w.bodies[bodySlot].inWorld) w.AddJointToWorld(j);
    return {slot, j.generation};
}

void PhysicsWorld::DestroyJoint(JointId id) {
    if (impl_->Find(id, "DestroyJoint")) impl_->FreeJoint(id.index);
}

float PhysicsWorld::HingeAngle(JointId id) const {
    const JointRecord* j = impl_->Find(id, "HingeAngle");
    // An id that finds no joint reads as 0, the same as a real angle of 0.
    return j ? glm::degrees(j->hinge->getHingeAngle()) : 0.0f;
}

}  // namespace herd
