// Ray casts. Each shape is met exactly (box, sphere and capsule have closed forms), which
// is both faster and more precise than the engine's iterative convex casts. Candidates
// are the objects whose bounds reach into the cube the ray can sweep; a fan of rays from
// one origin gathers them once.
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/bullet/physics_world_state.h"

namespace herd {

namespace {

// A stand-in for an endless ray: the broadphase needs an end point.
constexpr float kLongestRay = 1.0e5f;

// Each test works in the shape's own frame, returns the entry distance along the unit
// direction d and the outward normal there, and misses when the origin is inside.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& half, btScalar maxT, btScalar& t,
            btVector3& normal) {
    if (std::fabs(o.x()) <= half.x() && std::fabs(o.y()) <= half.y() && std::fabs(o.z()) <= half.z())
        return false;
    btScalar entryT = -BT_LARGE_FLOAT;
    btScalar exitT = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        btScalar inverse = btScalar(1) / d[i];
        btScalar t1 = (-half[i] - o[i]) * inverse;
        btScalar t2 = (half[i] - o[i]) * inverse;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > entryT) {
            entryT = t1;
            axis = i;
        }
        exitT = std::min(exitT, t2);
        if (entryT > exitT) return false;
    }
    if (axis < 0 || entryT < 0 || entryT > maxT) return false;
    t = entryT;
    normal.setValue(0, 0, 0);
    normal[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
    return true;
}

bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& centre, btScalar radius, btScalar maxT,
               btScalar& t, btVector3& normal) {
    const btVector3 oc = o - centre;
    const btScalar c = oc.length2() - radius * radius;
    if (c <= 0) return false;
    const btScalar b = oc.dot(d);
    const btScalar discriminant = b * b - c;
    if (discriminant < 0) return false;
    const btScalar entry = -b - std::sqrt(discriminant);
    if (entry < 0 || entry > maxT) return false;
    t = entry;
    normal = (oc + d * entry) / radius;
    return true;
}

// Capsule along y: a segment from -halfSegment to +halfSegment swept by radius. The first
// entry into the union is the first entry into one of its two end spheres or the side
// of its cylinder (the cylinder's flat ends lie inside the spheres).
bool RayCapsule(const btVector3& o, const btVector3& d, btScalar radius, btScalar halfSegment, btScalar maxT,
                btScalar& t, btVector3& normal) {
    const btVector3 nearest(0, btClamped(o.y(), -halfSegment, halfSegment), 0);
    if ((o - nearest).length2() <= radius * radius) return false;
    bool hit = false;
    btScalar best = maxT;
    btScalar entry;
    btVector3 n;
    const btScalar a = d.x() * d.x() + d.z() * d.z();
    if (a > btScalar(1e-12)) {
        const btScalar b = o.x() * d.x() + o.z() * d.z();
        const btScalar c = o.x() * o.x() + o.z() * o.z() - radius * radius;
        const btScalar discriminant = b * b - a * c;
        if (c > 0 && discriminant >= 0) {
            entry = (-b - std::sqrt(discriminant)) / a;
            const btScalar y = o.y() + d.y() * entry;
            if (entry >= 0 && entry <= best && std::fabs(y) <= halfSegment) {
                best = entry;
                normal = btVector3(o.x() + d.x() * entry, 0, o.z() + d.z() * entry) / radius;
                hit = true;
            }
        }
    }
    for (btScalar end : {halfSegment, -halfSegment}) {
        if (RaySphere(o, d, btVector3(0, end, 0), radius, best, entry, n) && entry <= best) {
            best = entry;
            normal = n;
            hit = true;
        }
    }
    t = best;
    return hit;
}

// The slab test with the near and far planes picked by the direction's signs beforehand:
// no branches, as it runs for every nearby object and every ray.
bool RayMeetsBounds(const btVector3& origin, const btVector3& inverse, const bool negative[3],
                    const btVector3& lo, const btVector3& hi, btScalar maxT) {
    btScalar entry = 0;
    btScalar exit = maxT;
    for (int i = 0; i < 3; ++i) {
        const btScalar nearPlane = negative[i] ? hi[i] : lo[i];
        const btScalar farPlane = negative[i] ? lo[i] : hi[i];
        entry = std::max(entry, (nearPlane - origin[i]) * inverse[i]);
        exit = std::min(exit, (farPlane - origin[i]) * inverse[i]);
    }
    return entry <= exit;
}

// Collects the nearest hits, sorted, into a caller's buffer.
class RayGather {
public:
    RayGather(const PhysicsWorld::Impl& w, const btVector3& origin, const btVector3& direction, btScalar maxT,
              const TriggerQuery& triggers, std::span<RayHit> hits)
        : w_(w), origin_(origin), direction_(direction), maxT_(maxT), triggers_(triggers), hits_(hits) {
        for (int i = 0; i < 3; ++i) {
            inverse_[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            negative_[i] = inverse_[i] < 0;
        }
    }

    size_t Count() const { return count_; }

    void Visit(const PhysicsWorld::Impl::RayCandidate& candidate) {
        if (!RayMeetsBounds(origin_, inverse_, negative_, candidate.lo, candidate.hi, maxT_)) return;
        const btCollisionObject* object = candidate.object;
        const auto slot = static_cast<uint32_t>(object->getUserIndex());
        if (object->getUserIndex2() == kBodyObject) {
            const BodyRecord& b = w_.bodies[slot];
            const btTransform& bodyTransform = b.rigid->getWorldTransform();
            for (size_t i = 0; i < b.children.size(); ++i)
                Test(b.children[i], bodyTransform * b.compound->getChildTransform(static_cast<int>(i)));
        } else {
            const ColliderRecord& c = w_.colliders[slot];
            if (!c.desc.trigger || triggers_.Any()) Test(slot, object->getWorldTransform());
        }
    }

private:
    void Test(uint32_t slot, const btTransform& shapeTransform) {
        const ColliderRecord& c = w_.colliders[slot];
        const btVector3 o = shapeTransform.invXform(origin_);
        const btVector3 d = shapeTransform.getBasis().transpose() * direction_;
        btScalar t = 0;
        btVector3 n;
        bool hit = false;
        switch (c.desc.shape) {
            case ColliderShape::Box: hit = RayBox(o, d, c.halfExtents, maxT_, t, n); break;
            case ColliderShape::Sphere: hit = RaySphere(o, d, btVector3(0, 0, 0), c.radius, maxT_, t, n); break;
            case ColliderShape::Capsule: hit = RayCapsule(o, d, c.radius, c.halfSegment, maxT_, t, n); break;
        }
        if (!hit) return;
        const ColliderId id = w_.IdOf(slot);
        if (c.desc.trigger) {
            // The query's test may be the costly part: only ask about a hit that would be kept.
            if (count_ == hits_.size() && t > hits_[count_ - 1].distance) return;
            if (!triggers_.Meets(id, c.desc.user)) return;
        }
        RayHit h;
        h.collider = id;
        h.user = c.desc.user;
        h.distance = t;
        h.point = ToGlm(origin_ + direction_ * t);
        h.normal = ToGlm(shapeTransform.getBasis() * n);
        Offer(h);
    }

    // Nearest first; equal distances by collider id, whatever the order objects are visited in.
    void Offer(const RayHit& h) {
        auto better = [](const RayHit& x, const RayHit& y) {
            return x.distance < y.distance || (x.distance == y.distance && x.collider < y.collider);
        };
        size_t at = count_;
        while (at > 0 && better(h, hits_[at - 1])) --at;
        if (at >= hits_.size()) return;
        size_t last = count_ < hits_.size() ? count_ : hits_.size() - 1;
        for (size_t i = last; i > at; --i) hits_[i] = hits_[i - 1];
        hits_[at] = h;
        if (count_ < hits_.size()) ++count_;
    }

    const PhysicsWorld::Impl& w_;
    btVector3 origin_;
    btVector3 direction_;
    btVector3 inverse_;
    bool negative_[3];
    btScalar maxT_;
    const TriggerQuery& triggers_;
    std::span<RayHit> hits_;
    size_t count_ = 0;
};

// Objects whose bounds meet the cube of half size `reach` about the origin: everything a
// ray of that length from there can hit.
const std::vector<PhysicsWorld::Impl::RayCandidate>& Candidates(PhysicsWorld::Impl& w, const btVector3& origin,
                                                        btScalar reach) {
    PhysicsWorld::Impl::RayCandidates& cache = w.rayCandidates;
    if (cache.revision == w.revision && cache.origin == origin && reach <= cache.reach) return cache.objects;
    cache.origin = origin;
    cache.reach = reach;
    cache.revision = w.revision;
    cache.objects.clear();
    const btVector3 lo = origin - btVector3(reach, reach, reach);
    const btVector3 hi = origin + btVector3(reach, reach, reach);
    const btCollisionObjectArray& objects = w.world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* object = objects[i];
        if (object->getUserPointer() != &w) continue;
        const auto slot = static_cast<uint32_t>(object->getUserIndex());
        if (object->getUserIndex2() == kBodyObject && w.bodies[slot].children.empty()) continue;
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax))
            cache.objects.push_back({proxy->m_aabbMin, proxy->m_aabbMax, object});
    }
    return cache.objects;
}

size_t Cast(PhysicsWorld::Impl& w, glm::vec3 origin, glm::vec3 direction, float maxDistance,
            std::span<RayHit> hits, const TriggerQuery& triggers) {
    const float length = glm::length(direction);
    if (!std::isfinite(length) || length < 1e-6f || std::isnan(maxDistance) ||
        !std::isfinite(origin.x + origin.y + origin.z)) {
        Log::Error("PhysicsWorld::RayCast: the origin and direction must be finite and the direction "
                   "not zero; no hit");
        return 0;
    }
    if (hits.empty() || !(maxDistance > 0)) return 0;
    const btScalar maxT = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin);
    RayGather gather(w, from, ToBt(direction / length), maxT, triggers, hits);
    for (const PhysicsWorld::Impl::RayCandidate& candidate : Candidates(w, from, maxT)) gather.Visit(candidate);
    return gather.Count();
}

}  // namespace

std::optional<RayHit> PhysicsWorld::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            const TriggerQuery& triggers) const {
    RayHit hit;
    if (Cast(*impl_, origin, direction, maxDistance, std::span<RayHit>(&hit, 1), triggers) == 0)
        return std::nullopt;
    return hit;
}

size_t PhysicsWorld::RayCastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                std::span<RayHit> hits, const TriggerQuery& triggers) const {
    return Cast(*impl_, origin, direction, maxDistance, hits, triggers);
}

}  // namespace herd
