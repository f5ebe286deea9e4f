// Ray casts. Each shape is met exactly (box, sphere and capsule have closed forms), which
// is both faster and more precise than the engine's iterative convex casts. Candidates
// are the objects whose bounds come within the ray's length of its origin, found through
// the broadphase; a fan of rays from one origin gathers them once.
#include <algorithm>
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
    if (std::fabs(o.x()) <= half.x() && std::fabs(o.y()) <= half.y() && std::fabs(o.z()) <= half.z()) return false;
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

// The slab test on bounds taken relative to the ray's origin: no branches, as it runs for
// every nearby object and every ray. Either end of a slab gives the nearer crossing as the
// direction's sign says, which the smaller of the two products picks.
bool RayMeetsBounds(const btVector3& inverse, const float (&lo)[3], const float (&hi)[3], btScalar maxT) {
    btScalar entry = 0;
    btScalar exit = maxT;
    for (int i = 0; i < 3; ++i) {
        const btScalar a = lo[i] * inverse[i];
        const btScalar b = hi[i] * inverse[i];
        entry = std::max(entry, std::min(a, b));
        exit = std::min(exit, std::max(a, b));
    }
    return entry <= exit;
}

// Collects the nearest hits, sorted, into a caller's buffer.
class RayGather {
public:
    RayGather(const PhysicsWorld::Impl& w, const btVector3& origin, const btVector3& direction, btScalar maxT,
              const TriggerQuery& triggers, std::span<RayHit> hits) :
        w_(w), origin_(origin), direction_(direction), maxT_(maxT), triggers_(triggers), hits_(hits) {
        for (int i = 0; i < 3; ++i)
            inverse_[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
    }

    size_t Count() const { return count_; }

    void Visit(const PhysicsWorld::Impl::RayCandidate& candidate) {
        // Once the buffer is full nothing beyond its last hit is kept: shapes past it need
        // no exact test (a tie still gets one, as the collider id decides it).
        const btScalar maxT = count_ == hits_.size() ? hits_[count_ - 1].distance : maxT_;
        if (!RayMeetsBounds(inverse_, candidate.lo, candidate.hi, maxT)) return;
        const PhysicsWorld::Impl::RayPlace& place = w_.rayCandidates.places[candidate.place];
        const ColliderRecord& c = w_.colliders[place.slot];
        const btTransform& shapeTransform = place.transform;
        const btVector3& o = place.origin;
        const btVector3 d = shapeTransform.getBasis().transpose() * direction_;
        btScalar t = 0;
        btVector3 n;
        bool hit = false;
        switch (c.desc.shape) {
            case ColliderShape::Box: hit = RayBox(o, d, c.halfExtents, maxT, t, n); break;
            case ColliderShape::Sphere: hit = RaySphere(o, d, btVector3(0, 0, 0), c.radius, maxT, t, n); break;
            case ColliderShape::Capsule: hit = RayCapsule(o, d, c.radius, c.halfSegment, maxT, t, n); break;
        }
        if (!hit) return;
        const ColliderId id = w_.IdOf(place.slot);
        // The query's test may be the costly part: it is only asked about a hit that would be kept.
        if (c.desc.trigger && !triggers_.Meets(id, c.desc.user)) return;
        RayHit h;
        h.collider = id;
        h.user = c.desc.user;
        h.distance = t;
        h.point = ToGlm(origin_ + direction_ * t);
        h.normal = ToGlm(shapeTransform.getBasis() * n);
        Offer(h);
    }

private:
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
    btScalar maxT_;
    const TriggerQuery& triggers_;
    std::span<RayHit> hits_;
    size_t count_ = 0;
};

// Whether the point, in the shape's own frame, lies inside it (on the surface counts),
// exactly as the ray tests above decide it.
bool Holds(const ColliderRecord& c, const btVector3& o) {
    switch (c.desc.shape) {
        case ColliderShape::Box:
            return std::fabs(o.x()) <= c.halfExtents.x() && std::fabs(o.y()) <= c.halfExtents.y() &&
                   std::fabs(o.z()) <= c.halfExtents.z();
        case ColliderShape::Sphere: return o.length2() - c.radius * c.radius <= 0;
        case ColliderShape::Capsule: {
            const btVector3 nearest(0, btClamped(o.y(), -c.halfSegment, c.halfSegment), 0);
            return (o - nearest).length2() <= c.radius * c.radius;
        }
    }
    return false;
}

// Shapes are bounded on their own, padded so that rounding never drops a grazing ray.
constexpr btScalar kBoundsPad = btScalar(0.01);

// A candidate's bounds and the origin in its frame, as a ray from the origin sees them.
struct Reached {
    btVector3 lo;  // the bounds, less the origin
    btVector3 hi;
    btScalar rise;
    btVector3 local;
};

// The shape's bounds placed by the transform, worked out again only when it has moved.
void BoundsAt(ColliderRecord& c, const btTransform& transform, btVector3& lo, btVector3& hi) {
    ColliderRecord::RayBounds& kept = c.rayBounds;
    if (!kept.known || !(kept.transform == transform)) {
        c.shape->getAabb(transform, kept.min, kept.max);
        kept.transform = transform;
        kept.known = true;
    }
    lo = kept.min;
    hi = kept.max;
}

// A ray of length `reach` meets only bounds that come within that distance of its origin:
// the ball, not the corners of the cube about it; and no shape that holds the origin.
bool WithinReach(ColliderRecord& c, const btVector3& origin, btScalar reach, const btTransform& transform,
                 Reached& out) {
    BoundsAt(c, transform, out.lo, out.hi);
    out.lo -= btVector3(kBoundsPad, kBoundsPad, kBoundsPad) + origin;
    out.hi += btVector3(kBoundsPad, kBoundsPad, kBoundsPad) - origin;
    btVector3 gap;
    for (int i = 0; i < 3; ++i) gap[i] = std::max({out.lo[i], -out.hi[i], btScalar(0)});
    if (gap.length2() > reach * reach) return false;
    out.rise = gap.y();
    out.local = transform.invXform(origin);
    return !Holds(c, out.local);
}

// Whether the object is part of a body posed since the step, which the broadphase's trees
// still hold where the step left it.
bool Posed(const PhysicsWorld::Impl& w, const btCollisionObject& object) {
    const auto slot = static_cast<uint32_t>(object.getUserIndex());
    if (object.getUserIndex2() == kBodyObject) return w.bodies[slot].posed;
    const BodyId body = w.colliders[slot].desc.body;
    return body && w.bodies[body.index].posed;
}

// Whether the object's bounds where it stands meet the box.
bool StandsIn(const btCollisionObject& object, Standing& standing, const btVector3& lo, const btVector3& hi) {
    if (!standing.known) {
        object.getCollisionShape()->getAabb(object.getWorldTransform(), standing.min, standing.max);
        const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        standing.min -= pad;
        standing.max += pad;
        standing.known = true;
    }
    return TestAabbAgainstAabb2(lo, hi, standing.min, standing.max);
}

// Each solid shape of the body, with its place, as ForEachNear below.
template <class Visit>
bool ForEachSolid(const BodyRecord& b, Visit&& visit) {
    const btTransform& bodyTransform = b.rigid->getWorldTransform();
    for (size_t i = 0; i < b.children.size(); ++i) {
        if (visit(b.children[i], bodyTransform * b.compound->getChildTransform(static_cast<int>(i)))) return true;
    }
    return false;
}

// Each shape whose object's bounds meet the cube about the origin, with its place, until
// `visit` says it has seen enough (returns true); trigger volumes only when asked. The
// broadphase's two trees hand them over, so the work follows what is near rather than how
// much the world holds. Bodies posed since the step are met where they stand: moving their
// bounds in the trees would run the broadphase's search for pairs, which the step runs anyway.
template <class Visit>
bool ForEachNear(PhysicsWorld::Impl& w, const btVector3& origin, btScalar reach, bool triggers, Visit&& visit) {
    const btVector3 lo = origin - btVector3(reach, reach, reach);
    const btVector3 hi = origin + btVector3(reach, reach, reach);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    std::vector<const btDbvtNode*>& stack = w.rayCandidates.stack;
    for (const btDbvt& tree : w.broadphase.m_sets) {
        if (!tree.m_root) continue;
        stack.clear();
        stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!Intersect(node->volume, bounds)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserPointer() != &w) continue;
            const auto slot = static_cast<uint32_t>(object->getUserIndex());
            if (object->getUserIndex2() == kBodyObject ? w.bodies[slot].children.empty()
                                                       : !triggers && w.colliders[slot].desc.trigger)
                continue;
            // The tree's boxes are padded for motion; the object's own bounds decide.
            if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax) || Posed(w, *object)) continue;
            if (object->getUserIndex2() == kBodyObject) {
                if (ForEachSolid(w.bodies[slot], visit)) return true;
            } else if (visit(slot, object->getWorldTransform())) {
                return true;
            }
        }
    }
    for (uint32_t bodySlot : w.posedBodies) {
        BodyRecord& b = w.bodies[bodySlot];
        if (!b.posed || !b.inWorld) continue;
        if (!b.children.empty() && StandsIn(*b.rigid, b.standing, lo, hi) && ForEachSolid(b, visit)) return true;
        for (uint32_t slot : b.colliders) {
            ColliderRecord& c = w.colliders[slot];
            if (c.inWorld && (triggers || !c.desc.trigger) && StandsIn(*c.object, c.standing, lo, hi) &&
                visit(slot, c.object->getWorldTransform()))
                return true;
        }
    }
    return false;
}

// Shapes whose bounds come within `reach` of the origin: everything a ray of that length
// from there can hit, trigger volumes too when asked.
const PhysicsWorld::Impl::RayCandidates& Candidates(PhysicsWorld::Impl& w, const btVector3& origin, btScalar reach,
                                                    bool triggers) {
    PhysicsWorld::Impl::RayCandidates& cache = w.rayCandidates;
    if (cache.revision == w.revision && cache.origin == origin && reach <= cache.reach &&
        (cache.withTriggers || !triggers))
        return cache;
    cache.origin = origin;
    cache.reach = reach;
    cache.revision = w.revision;
    cache.withTriggers = triggers;
    cache.solids.clear();
    cache.triggers.clear();
    cache.places.clear();
    ForEachNear(w, origin, reach, triggers, [&](uint32_t slot, const btTransform& transform) {
        ColliderRecord& c = w.colliders[slot];
        Reached r;
        if (!WithinReach(c, origin, reach, transform, r)) return false;
        const auto place = static_cast<uint32_t>(cache.places.size());
        cache.places.push_back({transform, r.local, slot});
        (c.desc.trigger ? cache.triggers : cache.solids)
            .push_back({{r.lo.x(), r.lo.y(), r.lo.z()}, r.rise, {r.hi.x(), r.hi.y(), r.hi.z()}, place});
        return false;
    });
    auto lower = [](const PhysicsWorld::Impl::RayCandidate& x, const PhysicsWorld::Impl::RayCandidate& y) {
        return x.rise < y.rise;
    };
    std::sort(cache.solids.begin(), cache.solids.end(), lower);
    std::sort(cache.triggers.begin(), cache.triggers.end(), lower);
    return cache;
}

// Whether a ray from the origin along a direction of that length is fit to cast; an error
// line when it is not.
bool Fit(glm::vec3 origin, float length, float maxDistance) {
    if (std::isfinite(length) && length >= 1e-6f && !std::isnan(maxDistance) &&
        std::isfinite(origin.x + origin.y + origin.z))
        return true;
    Log::Error(
        "PhysicsWorld::RayCast: the origin and direction must be finite and the direction "
        "not zero; no hit");
    return false;
}

using CandidateList = std::span<const PhysicsWorld::Impl::RayCandidate>;

// One ray among the candidates gathered from its origin (or those of them its fan can meet).
size_t CastAmong(PhysicsWorld::Impl& w, const btVector3& from, const btVector3& unit, btScalar maxT,
                 std::span<RayHit> hits, const TriggerQuery& triggers, CandidateList solids,
                 CandidateList triggerVolumes) {
    RayGather gather(w, from, unit, maxT, triggers, hits);
    const btScalar climb = maxT * std::fabs(unit.y());
    auto visit = [&](CandidateList candidates) {
        for (const PhysicsWorld::Impl::RayCandidate& candidate : candidates) {
            if (candidate.rise > climb) break;
            gather.Visit(candidate);
        }
    };
    visit(solids);
    if (triggers.Any()) visit(triggerVolumes);
    return gather.Count();
}

size_t Cast(PhysicsWorld::Impl& w, glm::vec3 origin, glm::vec3 direction, float maxDistance, std::span<RayHit> hits,
            const TriggerQuery& triggers) {
    const float length = glm::length(direction);
    if (!Fit(origin, length, maxDistance)) return 0;
    if (hits.empty() || !(maxDistance > 0)) return 0;
    const btScalar maxT = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin);
    const btVector3 unit = ToBt(direction / length);
    // Gathered before the ray's own state is set up: copying the origin just built, piece by
    // piece, as a whole would wait on those stores.
    const PhysicsWorld::Impl::RayCandidates& candidates = Candidates(w, from, maxT, triggers.Any());
    return CastAmong(w, from, unit, maxT, hits, triggers, candidates.solids, candidates.triggers);
}

// The angle about y that a fan's rays sweep, seen from above: between its two edges, on
// the side of the first ray. Rays reaching a quarter turn or more from the first, or
// straight up or down, leave it unknown.
struct Sweep {
    btScalar forwardX, forwardZ;  // unit, the first ray's
    btScalar leftX, leftZ;        // unit, the edge the turn from the first ray goes most to
    btScalar rightX, rightZ;      // unit, the other edge
};

bool SweepOf(std::span<const btVector3> units, Sweep& sweep) {
    auto unitFlat = [](btScalar x, btScalar z, btScalar& outX, btScalar& outZ) {
        const btScalar length = std::sqrt(x * x + z * z);
        if (!(length > btScalar(1e-6))) return false;
        outX = x / length;
        outZ = z / length;
        return true;
    };
    const btVector3* first = nullptr;
    for (const btVector3& u : units) {
        if (!u.isZero()) {
            first = &u;
            break;
        }
    }
    if (!first || !unitFlat(first->x(), first->z(), sweep.forwardX, sweep.forwardZ)) return false;
    const btScalar fx = sweep.forwardX;
    const btScalar fz = sweep.forwardZ;
    btScalar most = 0;
    btScalar least = 0;
    const btVector3* left = first;
    const btVector3* right = first;
    for (const btVector3& u : units) {
        if (u.isZero()) continue;
        const btScalar along = fx * u.x() + fz * u.z();
        if (!(along > 0)) return false;
        const btScalar turn = (fx * u.z() - fz * u.x()) / along;
        if (turn > most) {
            most = turn;
            left = &u;
        }
        if (turn < least) {
            least = turn;
            right = &u;
        }
    }
    return unitFlat(left->x(), left->z(), sweep.leftX, sweep.leftZ) &&
           unitFlat(right->x(), right->z(), sweep.rightX, sweep.rightZ);
}

// Whether the bounds lie wholly beyond one side of the sweep (or behind it) by more than
// `margin`: then no ray within it comes near them. Each side is a line through the origin,
// and a box's extreme across a line is found by its corners, axis by axis.
bool OutsideSweep(const PhysicsWorld::Impl::RayCandidate& c, const Sweep& s, btScalar margin) {
    auto least = [&](btScalar ax, btScalar az) {
        return std::min(ax * c.lo[0], ax * c.hi[0]) + std::min(az * c.lo[2], az * c.hi[2]);
    };
    return least(-s.leftZ, s.leftX) > margin             // beyond the left edge
           || least(s.rightZ, -s.rightX) > margin        // beyond the right edge
           || least(-s.forwardX, -s.forwardZ) > margin;  // behind
}

}  // namespace

std::optional<RayHit> PhysicsWorld::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            const TriggerQuery& triggers) const {
    RayHit hit;
    if (Cast(*impl_, origin, direction, maxDistance, std::span<RayHit>(&hit, 1), triggers) == 0) return std::nullopt;
    return hit;
}

bool PhysicsWorld::AnyWithinReach(glm::vec3 origin, float reach,
                                  FunctionRef<bool(ColliderId, uint64_t user)> test) const {
    if (!(reach > 0) || !std::isfinite(origin.x + origin.y + origin.z)) return true;
    Impl& w = *impl_;
    const btVector3 from = ToBt(origin);
    const btScalar r = std::min(reach, kLongestRay);
    const Impl::RayCandidates& cache = w.rayCandidates;
    if (cache.revision == w.revision && cache.origin == from && r <= cache.reach && cache.withTriggers) {
        for (const Impl::RayPlace& place : cache.places) {
            if (test(w.IdOf(place.slot), w.colliders[place.slot].desc.user)) return true;
        }
        return false;
    }
    // Mostly nothing near passes: the shapes are only tested, not gathered and sorted for
    // rays that will not be cast, and the test (a look at the owner) before the exact reach.
    const bool any = ForEachNear(w, from, r, true, [&](uint32_t slot, const btTransform& transform) {
        ColliderRecord& c = w.colliders[slot];
        Reached near;
        return test(w.IdOf(slot), c.desc.user) && WithinReach(c, from, r, transform, near);
    });
    if (any) Candidates(w, from, r, true);
    return any;
}

bool PhysicsWorld::RayFan(glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                          FunctionRef<bool(size_t, const RayHit&)> seen, const TriggerQuery& triggers,
                          std::optional<FunctionRef<bool(ColliderId, uint64_t user)>> worth) const {
    Impl& w = *impl_;
    RayHit hit;
    size_t k = 0;
    auto castAlone = [&] {
        for (; k < directions.size(); ++k) {
            if (Cast(w, origin, directions[k], maxDistance, std::span<RayHit>(&hit, 1), triggers) && seen(k, hit))
                return true;
        }
        return false;
    };
    if (!std::isfinite(origin.x + origin.y + origin.z) || !(maxDistance > 0)) return castAlone();
    const btScalar maxT = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin);
    std::vector<btVector3>& units = w.rayFan.units;
    units.clear();
    for (const glm::vec3& direction : directions) {
        const float length = glm::length(direction);
        const bool fit = std::isfinite(length) && length >= 1e-6f;
        units.push_back(fit ? ToBt(direction / length) : btVector3(0, 0, 0));
    }
    const uint64_t fan = ++w.rayFan.fans;
    const Impl::RayCandidates& cache = Candidates(w, from, maxT, triggers.Any());
    const uint64_t revision = cache.revision;
    const btScalar reach = cache.reach;
    const bool withTriggers = cache.withTriggers;
    CandidateList solids = cache.solids;
    CandidateList triggerVolumes = cache.triggers;
    Sweep sweep;
    if (SweepOf(units, sweep)) {
        // Far more than the rounding of the tests, far less than anything a stage holds.
        const btScalar margin = btScalar(1e-4) * (1 + maxT);
        auto within = [&](CandidateList all, std::vector<Impl::RayCandidate>& kept) {
            kept.clear();
            for (const Impl::RayCandidate& c : all) {
                if (!OutsideSweep(c, sweep, margin)) kept.push_back(c);
            }
            return CandidateList(kept);
        };
        solids = within(solids, w.rayFan.solids);
        if (triggers.Any()) triggerVolumes = within(triggerVolumes, w.rayFan.triggers);
    }
    if (worth) {
        auto passes = [&](CandidateList candidates) {
            return std::any_of(candidates.begin(), candidates.end(), [&](const Impl::RayCandidate& c) {
                const uint32_t slot = cache.places[c.place].slot;
                return (*worth)(w.IdOf(slot), w.colliders[slot].desc.user);
            });
        };
        if (!passes(solids) && !(triggers.Any() && passes(triggerVolumes))) return false;
    }
    for (; k < directions.size(); ++k) {
        // What `seen` did may have moved things, gathered from elsewhere or cast a fan of its
        // own: the rest are cast alone.
        if (w.revision != revision || cache.revision != revision || !(cache.origin == from) || cache.reach != reach ||
            cache.withTriggers != withTriggers || w.rayFan.fans != fan)
            return castAlone();
        if (units[k].isZero()) {
            Fit(origin, glm::length(directions[k]), maxDistance);
            continue;
        }
        if (CastAmong(w, from, units[k], maxT, std::span<RayHit>(&hit, 1), triggers, solids, triggerVolumes) &&
            seen(k, hit))
            return true;
    }
    return false;
}

size_t PhysicsWorld::RayCastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::span<RayHit> hits,
                                const TriggerQuery& triggers) const {
    return Cast(*impl_, origin, direction, maxDistance, hits, triggers);
}

}  // namespace herd
