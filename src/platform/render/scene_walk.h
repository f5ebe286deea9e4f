#pragma once
// Fills a SceneDrawList from a world, once per drawn frame: the view of the main scene
// camera (virtual cameras and blends worked out), the sky and light, and for every
// active object of the loaded scenes its enabled MeshRenderers (in the pose of the
// nearest Animator on the object or above it), blob shadows for renderers that cast one,
// particle effects, trails and sight sectors. Inactive objects and everything below them
// are skipped. Once the lists have grown, a frame allocates nothing.
//
// Bodies moved by physics are drawn between their last two physics steps, where the
// world's physics system says they stand (PhysicsSystem::InterpolatedPose), so motion
// stays smooth when frames and physics steps do not line up.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/scene_draw_list.h"

namespace herd {

class Animator;
class GameObject;
class PhysicsSystem;
class World;

class SceneWalk {
public:
    // Replaces out's entries, camera, sky and lighting. False when the world has no
    // scene camera (the camera is left as it was).
    bool Collect(World& world, SceneDrawList& out);

private:
    void Visit(const GameObject& object, const glm::mat4& parentWorld, const glm::mat4* correction,
               const Animator* animator, SceneDrawList& out);

    float alpha_ = 1.0f;
    float ground_ = 0.0f;
    const PhysicsSystem* physics_ = nullptr;
};

}  // namespace herd
