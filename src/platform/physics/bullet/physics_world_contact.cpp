#include <algorithm>
#include <tuple>

#include "platform/physics/bullet/physics_world_state.h"

namespace herd {

namespace {

// What the pair filter needs to know of one side.
struct Side {
    uint32_t body = 0;  // slot, 0 for none
    bool trigger = false;
    bool dynamic = false;
};

bool Describe(const PhysicsWorld::Impl& w, const btCollisionObject* object, Side& side) {
    if (object->getUserPointer() != &w) return false;
    const auto slot = static_cast<uint32_t>(object->getUserIndex());
    if (object->getUserIndex2() == kBodyObject) {
        const BodyRecord& b = w.bodies[slot];
        if (b.children.empty()) return false;  // nothing solid to touch with
        side = {slot, false, !b.desc.kinematic};
        return true;
    }
    const ColliderRecord& c = w.colliders[slot];
    side = {c.desc.body.index, c.desc.trigger, false};
    return true;
}

// Trigger pairs sort before collision pairs of the same colliders, as their kinds do.
auto Key(const TouchingPair& p) { return std::make_tuple(p.a, p.b, !p.trigger); }

bool Before(const TouchingPair& x, const TouchingPair& y) { return Key(x) < Key(y); }
bool Same(const TouchingPair& x, const TouchingPair& y) { return Key(x) == Key(y); }

}  // namespace

// Pairs that can never report anything are not even tested: two colliders without a
// body, parts of one body, and solids of which neither is on a dynamic body.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    Side s0;
    Side s1;
    if (!Describe(*world, static_cast<const btCollisionObject*>(proxy0->m_clientObject), s0) ||
        !Describe(*world, static_cast<const btCollisionObject*>(proxy1->m_clientObject), s1))
        return false;
    if (s0.body == 0 && s1.body == 0) return false;
    if (s0.body != 0 && s0.body == s1.body) return false;
    if (!s0.trigger && !s1.trigger && !s0.dynamic && !s1.dynamic) return false;
    return true;
}

uint32_t PhysicsWorld::Impl::ColliderSlotOf(const btCollisionObject* object, int childIndex) const {
    if (object->getUserPointer() != this) return 0;
    const auto slot = static_cast<uint32_t>(object->getUserIndex());
    if (object->getUserIndex2() == kColliderObject) return slot;
    const BodyRecord& b = bodies[slot];
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= b.children.size()) return 0;
    return b.children[static_cast<size_t>(childIndex)];
}

// Materials are per collider, but the engine keeps one per object: each new contact
// point gets the combination of the two colliders it actually joins.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int, int index0,
                    const btCollisionObjectWrapper* object1, int, int index1) {
    const btCollisionObject* o0 = object0->getCollisionObject();
    const btCollisionObject* o1 = object1->getCollisionObject();
    const auto* w = static_cast<const PhysicsWorld::Impl*>(o0->getUserPointer());
    if (!w || o1->getUserPointer() != w) return false;
    uint32_t c0 = w->ColliderSlotOf(o0, index0);
    uint32_t c1 = w->ColliderSlotOf(o1, index1);
    if (c0 == 0 || c1 == 0) return false;
    const ColliderDesc& d0 = w->colliders[c0].desc;
    const ColliderDesc& d1 = w->colliders[c1].desc;
    point.m_combinedFriction = d0.friction * d1.friction;
    point.m_combinedRestitution = std::max(d0.bounciness, d1.bounciness);
    return true;
}

void PhysicsWorld::Impl::Found(uint32_t collider0, uint32_t collider1) {
    TouchingPair pair{IdOf(collider0), IdOf(collider1),
                      colliders[collider0].desc.trigger || colliders[collider1].desc.trigger,
                      colliders[collider0].desc.user, colliders[collider1].desc.user};
    if (pair.b < pair.a) {
        std::swap(pair.a, pair.b);
        std::swap(pair.userA, pair.userB);
    }
    found.push_back(pair);
}

void PhysicsWorld::Impl::CollectContacts() {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        uint32_t last0 = 0;
        uint32_t last1 = 0;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() >= kTouchDistance) continue;
            uint32_t c0 = ColliderSlotOf(m->getBody0(), p.m_index0);
            uint32_t c1 = ColliderSlotOf(m->getBody1(), p.m_index1);
            if (c0 == 0 || c1 == 0 || (c0 == last0 && c1 == last1)) continue;
            last0 = c0;
            last1 = c1;
            Found(c0, c1);
        }
    }
    std::sort(found.begin(), found.end(), Before);
    found.erase(std::unique(found.begin(), found.end(), Same), found.end());

    // Both lists are sorted: one merge gives the pairs that began and the ones that ended.
    auto emit = [this](const TouchingPair& p, bool begins) {
        ContactKind kind = p.trigger ? (begins ? ContactKind::TriggerEnter : ContactKind::TriggerExit)
                                     : (begins ? ContactKind::CollisionBegin : ContactKind::CollisionEnd);
        events.push_back({kind, p.a, p.b, p.userA, p.userB});
    };
    size_t i = 0;
    size_t j = 0;
    while (i < touching.size() || j < found.size()) {
        if (j == found.size() || (i < touching.size() && Before(touching[i], found[j]))) {
            emit(touching[i++], false);
        } else if (i == touching.size() || Before(found[j], touching[i])) {
            emit(found[j++], true);
        } else {
            ++i;
            ++j;
        }
    }
    touching.swap(found);
}

}  // namespace herd
