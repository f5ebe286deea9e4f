#pragma once
// Physics as game code asks it: ray casts into the scene of the world the caller lives in.
#include "platform/physics/bullet/physics_world.h"

namespace herd {

class Collider;
class GameObject;
class Rigidbody;
class World;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's
    Rigidbody* rigidbody = nullptr;    // the body the collider belongs to, if any
};

namespace Physics {

inline constexpr glm::vec3 gravity{0.0f, -PhysicsWorld::kGravity, 0.0f};

// The first collider of `world` the ray meets within maxDistance, not counting trigger
// volumes unless asked; a collider that holds the origin is not met. Sees the scene as it
// was at the first cast after time moved on (or after a collider or body changed). False,
// and `hit` untouched, when nothing is met (or the world has no physics). Allocates nothing.
bool Raycast(World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
             bool queryTriggers = false);
// The same, but of the trigger volumes only those whose collider `meetsTrigger` accepts
// count; the others neither stop the ray nor are met (a sight that finds some triggers
// and looks through the rest). The test runs only for trigger volumes the ray reaches
// nearer than what it has met so far. Allocates nothing.
bool RaycastWithTriggers(World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                         FunctionRef<bool(const Collider&)> meetsTrigger);
// Rays from one origin, each as RaycastWithTriggers casts it alone; `seen(k, hit)` hears
// the hit of the k-th ray that meets something, in turn, until it returns true (then so
// does this). No ray is cast unless a collider the rays could meet passes `worth` (a sight
// that looks for animals when none stands within the angle it sweeps). What the rays share
// is worked out once. False when the world has no physics.
bool RaycastFanWithTriggers(World& world, glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                            FunctionRef<bool(const Collider&)> meetsTrigger, FunctionRef<bool(const Collider&)> worth,
                            FunctionRef<bool(size_t, const RaycastHit&)> seen);
// Whether any collider of `world` that a ray of length `reach` from the origin could meet,
// trigger volumes included, passes the test: when none does, no such ray meets one, and a
// fan of rays can be left uncast. True when in doubt (no physics, a reach unfit for a ray).
// The rays cast from the same origin next reuse what it gathered. Allocates nothing.
bool AnyColliderWithinReach(World& world, glm::vec3 origin, float reach, FunctionRef<bool(const Collider&)> test);

}  // namespace Physics

}  // namespace herd
