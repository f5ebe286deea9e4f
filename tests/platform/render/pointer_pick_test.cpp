// The pointer pick: a ray from the drawing camera through a screen point meets the
// nearest solid collider.
#include <gtest/gtest.h>

#include "platform/physics/colliders.h"
#include "platform/render/pointer_pick.h"
#include "platform/render/scene_camera.h"
#include "render_scene.h"

namespace herd::testing {
namespace {

class PointerPickTest : public RenderTest {
protected:
    // The camera is never turned, so it looks along +z from z = -10, and boxes on the z axis lie
    // under the middle of the screen.
    PointerPickTest() {
        GameObject& eye = Place("Camera", {0, 0, -10});
        eye.AddComponent<SceneCamera>();
    }
    GameObject& Box(const char* name, glm::vec3 p, bool trigger = false) {
        GameObject& o = Place(name, p);
        o.AddComponent<BoxCollider>().isTrigger = trigger;
        return o;
    }
    static constexpr glm::vec2 kCentre{360.0f, 640.0f};
};

// Far is added first and Veil is closest, so neither the order of creation nor distance alone
// gives the answer: the trigger is passed through. Near's front face is at 2 - 0.5 = 1.5.
TEST_F(PointerPickTest, TheNearestSolidColliderUnderThePointerIsHit) {
    Box("Far", {0, 0, 6});
    GameObject& near = Box("Near", {0, 0, 2});
    Box("Veil", {0, 0, -2}, true);
    RunFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(PickAtScreen(world_, kCentre, hit));
    EXPECT_EQ(hit.gameObject, &near);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-3f);
}

TEST_F(PointerPickTest, APointAwayFromEveryColliderOrAWorldWithoutCameraMeetsNothing) {
    Box("Box", {0, 0, 2});
    RunFrames(1);
    RaycastHit hit;
    EXPECT_FALSE(PickAtScreen(world_, {20.0f, 20.0f}, hit));
    EXPECT_EQ(hit.gameObject, nullptr);
    // The middle of the screen would meet the box, so the miss comes from the absent camera.
    world_.Destroy(*world_.Find("Camera"));
    RunFrames(1);
    EXPECT_FALSE(PickAtScreen(world_, kCentre, hit));
}

}  // namespace
}  // namespace herd::testing
