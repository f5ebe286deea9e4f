#include "platform/physics/physics.h"

#include "platform/core/world.h"
#include "platform/physics/scene_physics.h"

namespace herd {

namespace {

ScenePhysics* CurrentScene() { return World::HasCurrent() ? ScenePhysics::Find(World::Current()) : nullptr; }

}  // namespace

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                      bool queryTriggers) {
    ScenePhysics* scene = CurrentScene();
    return scene && scene->Raycast(origin, direction, maxDistance, hit,
                                   queryTriggers ? QueryTriggers::Include : QueryTriggers::Ignore);
}

bool Physics::RaycastWithTriggers(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                                  FunctionRef<bool(const Collider&)> meetsTrigger) {
    ScenePhysics* scene = CurrentScene();
    return scene && scene->Raycast(origin, direction, maxDistance, hit, meetsTrigger);
}

}  // namespace herd
