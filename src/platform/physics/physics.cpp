#include "platform/physics/physics.h"

#include "platform/core/world.h"
#include "platform/physics/scene_physics.h"

namespace herd {

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                      bool queryTriggers) {
    if (!World::HasCurrent()) return false;
    ScenePhysics* scene = ScenePhysics::Find(World::Current());
    return scene && scene->Raycast(origin, direction, maxDistance, hit, queryTriggers);
}

}  // namespace herd
