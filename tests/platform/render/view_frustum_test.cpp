// Leaving out what the camera cannot see: a sphere is dropped only when it lies wholly
// beyond one side of the view, and the sphere given to a placed primitive holds all of it.
#include "platform/render/view_frustum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"

namespace herd {
namespace {

struct SphereCase {
    const char* name;
    float yawDegrees;  // the camera's, at the origin; 0 looks along +z, 90 along +x
    glm::vec3 centre;
    float radius;
    bool seen;
};

// A window of 720x1280: at 10 ahead the view reaches 2.62 to either side and 4.66 up or down.
constexpr float kAspect = 720.0f / 1280.0f;

class ViewFrustumTest : public testing::TestWithParam<SphereCase> {};

TEST_P(ViewFrustumTest, DropsOnlyWhatLiesWhollyOutside) {
    const SphereCase& c = GetParam();
    Camera camera;
    camera.position = glm::vec3(0.0f);
    // A turn about the upward y axis, so yaw 90 swings the view from +z to +x. The last three
    // cases rely on this: what lay ahead at yaw 0 is then out of sight.
    camera.rotation = glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0));
    const ViewFrustum frustum(camera.ViewProjection(kAspect));
    EXPECT_EQ(frustum.SeesSphere(c.centre, c.radius), c.seen);
}

// Most cases come in pairs around one plane. The point (0, 6, 10) is 1.34 above the view's upper
// edge but only about 1.21 from the slanted plane, so radius 0.5 misses and 1.5 reaches it. The
// far pair has its nearest points at 204 and 199.5, on either side of the far plane.
INSTANTIATE_TEST_SUITE_P(Spheres, ViewFrustumTest,
                         testing::Values(SphereCase{"Ahead", 0, {0, 0, 10}, 0.1f, true},
                                         SphereCase{"Behind", 0, {0, 0, -5}, 1.0f, false},
                                         SphereCase{"BehindReachingTheNearPlane", 0, {0, 0, -0.5f}, 1.0f, true},
                                         SphereCase{"NearerThanTheNearPlane", 0, {0, 0, 0.05f}, 0.01f, false},
                                         SphereCase{"PastTheLeftSide", 0, {-5, 0, 10}, 1.0f, false},
                                         SphereCase{"OverlappingTheLeftSide", 0, {-3, 0, 10}, 1.0f, true},
                                         SphereCase{"PastTheRightSide", 0, {5, 0, 10}, 1.0f, false},
                                         SphereCase{"AboveTheTop", 0, {0, 6, 10}, 0.5f, false},
                                         SphereCase{"LargeEnoughToReachDown", 0, {0, 6, 10}, 1.5f, true},
                                         SphereCase{"PastTheFarPlane", 0, {0, 0, 205}, 1.0f, false},
                                         SphereCase{"OverlappingTheFarPlane", 0, {0, 0, 200.5f}, 1.0f, true},
                                         SphereCase{"TurnedTowardIt", 90, {10, 0, 0}, 0.1f, true},
                                         SphereCase{"TurnedAway", 90, {-10, 0, 0}, 0.1f, false},
                                         SphereCase{"TurnedAwayFromAhead", 90, {0, 0, 10}, 0.1f, false}),
                         [](const testing::TestParamInfo<SphereCase>& info) { return std::string(info.param.name); });

struct PlacementCase {
    const char* name;
    glm::mat4 world;
};

class UnitShapeRadiusTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(UnitShapeRadiusTest, ReachesTheFarthestCornerOfTheUnitCube) {
    const glm::mat4& m = GetParam().world;
    // The cube is centred on its local origin, so the matrix's translation is the centre of the
    // placed shape.
    const glm::vec3 centre(m[3]);
    const float radius = UnitShapeRadius(m);
    float farthest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose the signs of x, y and z: corner 5 is binary 101 and
        // gives (0.5, -0.5, 0.5).
        const glm::vec4 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f,
                              1.0f);
        farthest = std::max(farthest, glm::length(glm::vec3(m * local) - centre));
    }
    // Checked in both directions, so a radius that is too generous fails as well. The tolerance
    // grows with the shape, as one placement is 40 long.
    EXPECT_NEAR(radius, farthest, farthest * 1e-5f);
}

// Leans the y axis toward x, so the cube's diagonals differ in length. Corner (0.5, 0.5, 0.5)
// lands 1.14 from the centre and (-0.5, 0.5, 0.5) only 0.71. Combining the column lengths as if
// they were perpendicular would give 0.95, which is too small.
glm::mat4 Sheared() {
    glm::mat4 m(1.0f);
    m[1] = glm::vec4(0.8f, 1.0f, 0.0f, 0.0f);
    m[3] = glm::vec4(1.0f, 2.0f, 3.0f, 1.0f);
    return m;
}

// In "Turned", glm::rotate multiplies on the right, so the cube is turned first and stretched
// afterwards, which skews its axes too.
INSTANTIATE_TEST_SUITE_P(
    Placements, UnitShapeRadiusTest,
    testing::Values(PlacementCase{"Identity", glm::mat4(1.0f)},
                    PlacementCase{"MovedAndStretched", glm::scale(glm::translate(glm::mat4(1.0f), {4, 0, -2}),
                                                                  glm::vec3(6.0f, 0.2f, 40.0f))},
                    PlacementCase{"Turned", glm::rotate(glm::scale(glm::mat4(1.0f), glm::vec3(2, 1, 0.5f)), 0.7f,
                                                        glm::normalize(glm::vec3(1, 2, 3)))},
                    PlacementCase{"Sheared", Sheared()}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace herd
