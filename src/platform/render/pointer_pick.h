#pragma once
// What the pointer points at in the 3D scene: a ray from the drawing camera through a
// screen point (pixels, origin bottom-left), against the colliders of the world.
#include <glm/glm.hpp>

#include "platform/physics/physics.h"

namespace herd {

class World;

// The nearest collider the ray meets, trigger volumes not counted. False, and `hit`
// untouched, without a drawing camera or when the ray meets nothing.
bool PickAtScreen(World& world, glm::vec2 screen, RaycastHit& hit);

}  // namespace herd
