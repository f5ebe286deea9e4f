/*
 * Answers game code's ray and reach questions by passing them to the ScenePhysics of the given
 * world. Each function looks the scene up with Find, which does not create one, so asking in a
 * world without physics leaves that world as it was. Syncing, casting and filling the hit happen
 * in ScenePhysics.
 */
#include "platform/physics/physics.h"

#include "platform/core/world.h"
#include "platform/physics/scene_physics.h"

namespace herd {

bool Physics::Raycast(World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                      bool queryTriggers) {
    ScenePhysics* scene = ScenePhysics::Find(world);
    return scene && scene->Raycast(origin, direction, maxDistance, hit,
                                   queryTriggers ? QueryTriggers::Include : QueryTriggers::Ignore);
}

bool Physics::RaycastWithTriggers(World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  RaycastHit& hit, FunctionRef<bool(const Collider&)> meetsTrigger) {
    ScenePhysics* scene = ScenePhysics::Find(world);
    return scene && scene->Raycast(origin, direction, maxDistance, hit, meetsTrigger);
}

bool Physics::RaycastFanWithTriggers(World& world, glm::vec3 origin, std::span<const glm::vec3> directions,
                                     float maxDistance, FunctionRef<bool(const Collider&)> meetsTrigger,
                                     FunctionRef<bool(const Collider&)> worth,
                                     FunctionRef<bool(size_t, const RaycastHit&)> seen) {
    ScenePhysics* scene = ScenePhysics::Find(world);
    return scene && scene->RaycastFan(origin, directions, maxDistance, meetsTrigger, worth, seen);
}

bool Physics::AnyColliderWithinReach(World& world, glm::vec3 origin, float reach,
                                     FunctionRef<bool(const Collider&)> test) {
    ScenePhysics* scene = ScenePhysics::Find(world);
    // A missing scene answers true, unlike the casts above: a caller may leave its rays uncast on
    // false, so doubt must not read as "nothing there".
    return !scene || scene->AnyWithinReach(origin, reach, test);
}

}  // namespace herd
