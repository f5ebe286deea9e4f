// The circling camera: its path about the centre, its facing, and standing still.
#include <gmock/gmock.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform.h"
#include "promo/camera_spinner_for_ad.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

class CameraSpinnerTest : public testing::WorldTest {
protected:
    CameraSpinnerTest() {
        center_.GetTransform().SetPosition({1.0f, 0.5f, 2.0f});
        camera_.GetTransform().SetPosition({1.0f, 1.5f, -2.0f});  // 4 before the centre, 1 above it
        camera_.GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        spinner_.center = Ref<GameObject>(center_);
    }

    GameObject& center_ = Make("Center");
    GameObject& camera_ = Make("Camera");
    CameraSpinnerForAd& spinner_ = camera_.AddComponent<CameraSpinnerForAd>();
};

MATCHER_P(Near, expected, "") { return glm::length(arg - expected) < 1e-3f; }

TEST_F(CameraSpinnerTest, CirclesTheCentreBySpeedTimesTime) {
    struct Case {
        float speed;
        int frames;
        float dt;
        float degrees;  // expected turn; positive: forward toward right
    };
    for (const Case c : {Case{10.0f, 60, 1.0f / 60.0f, 10.0f}, Case{10.0f, 540, 1.0f / 60.0f, 90.0f},
                         Case{45.0f, 30, 1.0f / 30.0f, 45.0f}, Case{-20.0f, 90, 1.0f / 60.0f, -30.0f}}) {
        SCOPED_TRACE(c.degrees);
        camera_.GetTransform().SetPositionAndRotation({1.0f, 1.5f, -2.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        spinner_.speed = c.speed;
        RunFrames(c.frames, c.dt);
        const float a = glm::radians(c.degrees);
        // From 4 units before the centre (-z), a turn toward right swings the camera to -x.
        EXPECT_THAT(camera_.GetTransform().Position(),
                    Near(glm::vec3(1.0f - 4.0f * std::sin(a), 1.5f, 2.0f - 4.0f * std::cos(a))));
        // Facing turns with it, so a camera that looked at the centre still does.
        EXPECT_THAT(camera_.GetTransform().Forward(), Near(glm::vec3(std::sin(a), 0.0f, std::cos(a))));
    }
}

TEST_F(CameraSpinnerTest, StandsStillWhenStoppedOrWithoutCentre) {
    spinner_.SetSpinning(false);
    RunFrames(30);
    EXPECT_THAT(camera_.GetTransform().Position(), Near(glm::vec3(1.0f, 1.5f, -2.0f)));
    spinner_.SetSpinning(true);
    spinner_.center = Ref<GameObject>();
    RunFrames(30);
    EXPECT_THAT(camera_.GetTransform().Position(), Near(glm::vec3(1.0f, 1.5f, -2.0f)));
    EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u) << "said once, not every frame";
}

}  // namespace
}  // namespace herd
