// Whether trigger volumes touch what they overlap. A trigger asks only whether two shapes
// touch, not where or how deep, and wherever a sphere or a capsule takes part that has a
// closed form: the distance between a segment (a sphere's is a point) and a segment or a
// box. The engine's iterative solver, and the contact points it keeps from step to step,
// stay with the pairs of two boxes and with solids meeting solids, which need them.
//
// The shapes are the engine's own (a box's edges rounded by its margin) and a pair counts
// as touching exactly where the engine would keep a contact point: nearer than the pair's
// contact breaking threshold, two spheres only when they overlap.
#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/physics_world_state.h"

namespace herd {

namespace {

// One shape of one side, where the step sees it.
struct Part {
    const ColliderRecord* collider;
    uint32_t slot;
    btTransform transform;
};

// The squared distance from the point p + t u to the box, least over t in [0, 1]. Along
// the segment it is a convex sum of one quadratic per axis, each changing form where the
// point crosses a face plane: between those crossings it is one quadratic, whose least
// value is found exactly.
btScalar SegmentBoxDistance2(const btVector3& p, const btVector3& u, const btVector3& half) {
    auto at = [&](btScalar t) {
        btScalar sum = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar outside = std::max(std::fabs(p[i] + t * u[i]) - half[i], btScalar(0));
            sum += outside * outside;
        }
        return sum;
    };
    btScalar cuts[8] = {0, 1};
    int count = 2;
    for (int i = 0; i < 3; ++i) {
        if (u[i] == 0) continue;
        for (btScalar plane : {-half[i], half[i]}) {
            const btScalar t = (plane - p[i]) / u[i];
            if (t > 0 && t < 1) cuts[count++] = t;
        }
    }
    std::sort(cuts, cuts + count);
    btScalar best = at(0);
    for (int k = 0; k + 1 < count; ++k) {
        const btScalar lo = cuts[k];
        const btScalar hi = cuts[k + 1];
        const btScalar mid = btScalar(0.5) * (lo + hi);
        btScalar a = 0;
        btScalar b = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar x = p[i] + mid * u[i];
            if (std::fabs(x) <= half[i]) continue;
            const btScalar q = x > 0 ? p[i] - half[i] : p[i] + half[i];
            a += u[i] * u[i];
            b += 2 * q * u[i];
        }
        const btScalar t = a > 0 ? btClamped(-b / (2 * a), lo, hi) : lo;
        best = std::min({best, at(t), at(hi)});
    }
    return best;
}

// The squared distance between the segments p0 + s d0 and p1 + t d1, s and t in [0, 1].
btScalar SegmentSegmentDistance2(const btVector3& p0, const btVector3& d0, const btVector3& p1, const btVector3& d1) {
    const btVector3 r = p0 - p1;
    const btScalar a = d0.length2();
    const btScalar e = d1.length2();
    const btScalar f = d1.dot(r);
    constexpr btScalar kPoint = btScalar(1e-12);
    btScalar s = 0;
    btScalar t = 0;
    if (a <= kPoint && e <= kPoint) return r.length2();
    if (a <= kPoint) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d0.dot(r);
        if (e <= kPoint) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d0.dot(d1);
            const btScalar denominator = a * e - b * b;
            s = denominator > 0 ? btClamped((b * f - c * e) / denominator, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return (r + d0 * s - d1 * t).length2();
}

// A sphere or capsule as its core segment (start, extent) and radius.
void Core(const Part& part, btVector3& start, btVector3& extent) {
    const ColliderRecord& c = *part.collider;
    const btVector3 axis = part.transform.getBasis().getColumn(1) * c.halfSegment;
    start = part.transform.getOrigin() - axis;
    extent = axis * 2;
    if (c.desc.shape == ColliderShape::Sphere) extent.setZero();
}

// Whether the two touch; not both boxes.
bool Touch(const Part& x, const Part& y, btScalar threshold) {
    const ColliderShape sx = x.collider->desc.shape;
    const ColliderShape sy = y.collider->desc.shape;
    if (sx == ColliderShape::Sphere && sy == ColliderShape::Sphere) {
        // The engine's own test of two spheres, to the rounding.
        const btScalar length = (x.transform.getOrigin() - y.transform.getOrigin()).length();
        return length <= x.collider->radius + y.collider->radius;
    }
    const Part& round = sx == ColliderShape::Box ? y : x;
    const Part& other = sx == ColliderShape::Box ? x : y;
    btVector3 start;
    btVector3 extent;
    Core(round, start, extent);
    btScalar distance;
    if (other.collider->desc.shape == ColliderShape::Box) {
        const auto& box = static_cast<const btBoxShape&>(*other.collider->shape);
        const btVector3 local = other.transform.invXform(start);
        const btVector3 localExtent = extent * other.transform.getBasis();
        distance = std::sqrt(SegmentBoxDistance2(local, localExtent, box.getHalfExtentsWithoutMargin())) -
                   box.getMargin() - round.collider->radius;
    } else {
        btVector3 otherStart;
        btVector3 otherExtent;
        Core(other, otherStart, otherExtent);
        distance = std::sqrt(SegmentSegmentDistance2(start, extent, otherStart, otherExtent)) - round.collider->radius -
                   other.collider->radius;
    }
    return distance < threshold;
}

// The shapes of one side: a trigger volume or static collider, or the solids of a body.
int Parts(const PhysicsWorld::Impl& w, const btCollisionObject& object, Part* parts, int room) {
    const auto slot = static_cast<uint32_t>(object.getUserIndex());
    if (object.getUserIndex2() == kColliderObject) {
        parts[0] = {&w.colliders[slot], slot, object.getWorldTransform()};
        return 1;
    }
    const BodyRecord& b = w.bodies[slot];
    const int count = static_cast<int>(b.children.size());
    if (count > room) return -1;
    for (int i = 0; i < count; ++i) {
        const uint32_t child = b.children[static_cast<size_t>(i)];
        parts[i] = {&w.colliders[child], child, object.getWorldTransform() * b.compound->getChildTransform(i)};
    }
    return count;
}

btScalar BreakingThreshold(const PhysicsWorld::Impl& w, const btCollisionObject& object) {
    const auto slot = static_cast<uint32_t>(object.getUserIndex());
    return object.getUserIndex2() == kColliderObject ? w.colliders[slot].breaking : w.bodies[slot].breaking;
}

bool IsTrigger(const PhysicsWorld::Impl& w, const btCollisionObject& object) {
    return object.getUserIndex2() == kColliderObject &&
           w.colliders[static_cast<uint32_t>(object.getUserIndex())].desc.trigger;
}

// Whether the pair was decided here; the touching pairs join the step's found ones.
bool DecideTriggerPair(PhysicsWorld::Impl& w, btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0->getUserPointer() != &w || o1->getUserPointer() != &w) return false;
    if (!IsTrigger(w, *o0) && !IsTrigger(w, *o1)) return false;
    constexpr int kRoom = 8;
    Part parts0[kRoom];
    Part parts1[kRoom];
    const int count0 = Parts(w, *o0, parts0, kRoom);
    const int count1 = Parts(w, *o1, parts1, kRoom);
    if (count0 < 0 || count1 < 0) return false;
    for (int i = 0; i < count0; ++i)
        for (int j = 0; j < count1; ++j)
            if (parts0[i].collider->desc.shape == ColliderShape::Box &&
                parts1[j].collider->desc.shape == ColliderShape::Box)
                return false;
    // Decided here from now on: whatever the engine kept of the pair goes.
    if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    if (!dispatcher.needsCollision(o0, o1)) return true;
    const bool relative =
        (dispatcher.getDispatcherFlags() & btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD) != 0;
    const btScalar breaking =
        relative ? std::min(BreakingThreshold(w, *o0), BreakingThreshold(w, *o1)) : gContactBreakingThreshold;
    const btScalar threshold = std::min(breaking, btScalar(PhysicsWorld::kTouchDistance));
    for (int i = 0; i < count0; ++i) {
        for (int j = 0; j < count1; ++j) {
            if (Touch(parts0[i], parts1[j], threshold)) w.Found(parts0[i].slot, parts1[j].slot);
        }
    }
    return true;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* w = static_cast<PhysicsWorld::Impl*>(o0->getUserPointer());
    if (w && DecideTriggerPair(*w, pair, dispatcher)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

void PhysicsWorld::Impl::DecideTriggersHere() { dispatcher.setNearCallback(&NearCallback); }

}  // namespace herd
