/*
 * Casts a ray from the main scene camera through a screen point, no farther than the camera's far
 * plane, so picking ends where the view does.
 */
#include "platform/render/pointer_pick.h"

#include "platform/render/scene_camera.h"

namespace herd {

bool PickAtScreen(World& world, glm::vec2 screen, RaycastHit& hit) {
    const SceneCamera* camera = SceneCamera::Main(world);
    if (!camera) return false;
    const ViewRay ray = camera->ScreenPointToRay(screen);
    const float reach = camera->View().farPlane;
    return Physics::Raycast(world, ray.origin, ray.direction, reach, hit);
}

}  // namespace herd
