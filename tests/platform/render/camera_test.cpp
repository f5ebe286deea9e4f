// The scene camera, virtual cameras taking it over and handing it back with a blend, and
// the follow camera above the herd.
#include <gtest/gtest.h>

#include "platform/render/camera_follow.h"
#include "platform/render/scene_camera.h"
#include "platform/ui/canvas.h"
#include "render_scene.h"

namespace herd {
namespace {

using testing::RenderTest;

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// points. The checks are EXPECTs: a mismatch is reported and the test goes on.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public RenderTest {
protected:
    // The camera looks from (0, 10, -5) at (0, 0, 5), 10 down and 10 forward, which is 45 degrees
    // below the horizon. The projection test relies on that aim. mainPosition_ has its value
    // before this body runs, because members are initialised first.
    CameraTest() {
        GameObject& main = Place("Main Camera", mainPosition_);
        main.GetTransform().LookAt({0.0f, 0.0f, 5.0f});
        camera_ = &main.AddComponent<SceneCamera>();
    }

    // The object is hidden before the component is added, so a new virtual camera cannot take over
    // until the test shows it, and the priority is in place by then.
    VirtualCamera& Virtual(const char* name, int priority, glm::vec3 position = glm::vec3(0.0f)) {
        GameObject& object = Place(name, position);
        object.SetActive(false);
        VirtualCamera& v = object.AddComponent<VirtualCamera>();
        v.priority = priority;
        return v;
    }

    const glm::vec3 mainPosition_{0.0f, 10.0f, -5.0f};
    SceneCamera* camera_ = nullptr;
};

// With a blend time of 0.5 s, the time steps below are chosen as fractions of it: 0.25 is half,
// 0.125 a quarter.
TEST_F(CameraTest, AShownVirtualCameraTakesOverWithABlendAndHandsBack) {
    GameObject& chest = Place("Chest", {0.0f, 0.0f, 20.0f});
    VirtualCamera& goal = Virtual("Goal Camera", 10);
    goal.Follow = Ref<GameObject>(chest);
    const glm::vec3 goalPosition = glm::vec3(0.0f, 0.0f, 20.0f) + goal.followOffset;

    // No virtual camera is shown yet, so the time passed in changes nothing and the view is the
    // scene camera's own.
    ExpectNear(camera_->UpdateView(0.1f).position, mainPosition_);
    EXPECT_EQ(camera_->LiveCamera(), nullptr);

    goal.GetGameObject().SetActive(true);
    // Half the blend time is half the way: the ease is symmetric.
    ExpectNear(camera_->UpdateView(0.25f).position, 0.5f * (mainPosition_ + goalPosition));
    // The live camera changes when the blend starts, not when it ends: the goal is already live
    // halfway there.
    EXPECT_TRUE(camera_->IsBlending());
    EXPECT_EQ(camera_->LiveCamera(), &goal);
    // 0.25 + 0.25 = 0.5 s completes the blend, so the view must now be the goal's own.
    const Camera done = camera_->UpdateView(0.25f);
    ExpectNear(done.position, goalPosition);
    EXPECT_FALSE(camera_->IsBlending());
    // Nothing here turns the goal camera by hand; its aim comes from the object it follows.
    ExpectNear(done.Forward(), glm::normalize(glm::vec3(0.0f, 0.0f, 20.0f) - goalPosition));
    ExpectNear(goal.GetTransform().Position(), goalPosition);  // the virtual camera's object moves too

    // Hidden: back to the scene camera, easing out of the goal view (a quarter of the
    // blend time covers less than a quarter of the way).
    goal.GetGameObject().SetActive(false);
    // The share is the distance already covered away from the goal view. At a constant speed,
    // 0.125 s of 0.5 s would give exactly 0.25; an ease that starts slowly gives less, and a value
    // above 0 shows that the way back has begun.
    const Camera early = camera_->UpdateView(0.125f);
    const float share = glm::distance(early.position, goalPosition) / glm::distance(mainPosition_, goalPosition);
    EXPECT_GT(share, 0.0f);
    EXPECT_LT(share, 0.25f);
    // On the way back there is no live virtual camera, even though the view is still blending.
    EXPECT_EQ(camera_->LiveCamera(), nullptr);
    // The total is now 0.625 s, past the 0.5 s blend: the view must stop at the scene camera and
    // not run beyond it.
    camera_->UpdateView(0.5f);
    ExpectNear(camera_->View().position, mainPosition_);
    EXPECT_FALSE(camera_->IsBlending());
}

// The steps build on each other, so their order matters. After the first three, all three cameras
// are shown and the two with priority 20 compete. Showing High again makes it the later one;
// hiding the winners one by one then uncovers Also High, Low and finally none.
TEST_F(CameraTest, TheHighestPriorityWinsAndThenTheOneShownLast) {
    VirtualCamera& low = Virtual("Low", 5, {1, 0, 0});
    VirtualCamera& high = Virtual("High", 20, {2, 0, 0});
    VirtualCamera& alsoHigh = Virtual("Also High", 20, {3, 0, 0});
    struct Step {
        VirtualCamera* show;
        VirtualCamera* hide;
        VirtualCamera* expected;
    };
    const Step steps[] = {
        {&low, nullptr, &low},       {&high, nullptr, &high},    {&alsoHigh, nullptr, &alsoHigh},
        {&high, &high, &high},  // hidden and shown again: now the one shown last
        {nullptr, &high, &alsoHigh}, {nullptr, &alsoHigh, &low}, {nullptr, &low, nullptr},
    };
    for (const Step& s : steps) {
        // Hiding comes before showing, since the fourth step names the same camera in both: the
        // other way round it would end hidden.
        if (s.hide) s.hide->GetGameObject().SetActive(false);
        if (s.show) s.show->GetGameObject().SetActive(true);
        // One second is longer than the blend, so no step starts in the middle of the previous
        // one's blend.
        camera_->UpdateView(1.0f);
        EXPECT_EQ(camera_->LiveCamera(), s.expected) << (s.expected ? s.expected->GetGameObject().Name() : "none");
    }
    EXPECT_EQ(VirtualCamera::Live(world_), nullptr);
}

// The object is shown and the priority is high, so only the disabled component can keep this
// camera from going live.
TEST_F(CameraTest, ADisabledVirtualCameraDoesNotTakeOver) {
    VirtualCamera& v = Virtual("Off", 50);
    v.SetEnabled(false);
    v.GetGameObject().SetActive(true);
    camera_->UpdateView(1.0f);
    EXPECT_EQ(camera_->LiveCamera(), nullptr);
}

TEST_F(CameraTest, TheViewIsWorkedOutOncePerFrame) {
    VirtualCamera& v = Virtual("V", 10, {5, 5, 5});
    RunFrames(1);
    // Works out a view while V is still hidden, so that showing it afterwards is a change to blend
    // over.
    camera_->EvaluateFrame();
    v.GetGameObject().SetActive(true);
    RunFrames(1);  // 1/60 s into the blend
    const glm::vec3 first = camera_->EvaluateFrame().position;
    // An exact comparison, without tolerance: a second call in the same frame must give the same
    // view and not move the blend on.
    EXPECT_EQ(camera_->EvaluateFrame().position, first);
    RunFrames(1);
    // Two frames are about 0.033 s, well inside the blend, so the view must still be moving.
    EXPECT_NE(camera_->EvaluateFrame().position, first);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraAndProjectsForTheInterface) {
    EXPECT_EQ(SceneCamera::Main(world_), camera_);
    SceneCamera& second = Place("Second", {0, 0, 0}).AddComponent<SceneCamera>();
    EXPECT_EQ(SceneCamera::Main(world_), camera_);
    // Main skips a disabled camera and goes on to the next one; enabling the first again makes it
    // eligible once more.
    camera_->SetEnabled(false);
    EXPECT_EQ(SceneCamera::Main(world_), &second);
    camera_->SetEnabled(true);
    second.GetGameObject().SetActive(false);
    EXPECT_EQ(SceneCamera::Main(world_), camera_);

    // The point looked at lands in the middle of the screen.
    glm::vec2 screen;
    // The call names no camera, yet expects this one's projection. The screen is 720 by 1280, so
    // its middle is (360, 640).
    ASSERT_TRUE(Canvas::WorldToScreenPoint({0.0f, 0.0f, 5.0f}, screen));
    EXPECT_NEAR(screen.x, 360.0f, 0.01f);
    EXPECT_NEAR(screen.y, 640.0f, 0.01f);
    // Right in the world is right on the screen.
    ASSERT_TRUE(camera_->WorldToScreenPoint({1.0f, 0.0f, 5.0f}, screen));
    EXPECT_GT(screen.x, 360.0f);
    // The way back from screen to world: the ray through the middle runs along the view direction,
    // here (0, -10, 10) normalised.
    const ViewRay ray = camera_->ScreenPointToRay({360.0f, 640.0f});
    ExpectNear(ray.direction, glm::normalize(glm::vec3(0.0f, 0.0f, 5.0f) - mainPosition_));
}

class FollowTest : public RenderTest {};

// The focus is the target's position plus focusOffset: (1, 0, 5) + (0, 0, 2) = (1, 0, 7). The
// camera stands at its distance from that point, looking down by its pitch.
TEST_F(FollowTest, LooksDownAtTheTargetFromBehindAndGlidesAfterIt) {
    GameObject& leader = Place("Leader", {1.0f, 0.0f, 5.0f});
    GameObject& camera = Place("Camera", {0, 0, 0});
    CameraFollow& follow = camera.AddComponent<CameraFollow>();
    follow.target = Ref<GameObject>(leader);
    follow.focusOffset = {0.0f, 0.0f, 2.0f};
    // One frame is enough to stand exactly in place although the object starts at the origin:
    // damping does not apply to the first placement.
    RunFrames(1);

    const Transform& t = camera.GetTransform();
    const glm::vec3 focus{1.0f, 0.0f, 7.0f};
    ExpectNear(follow.Focus(), focus);
    EXPECT_NEAR(glm::distance(t.Position(), focus), follow.distance, 1e-3f);
    ExpectNear(glm::normalize(focus - t.Position()), t.Forward());
    // Forward has length 1, so its downward part is the sine of the pitch.
    EXPECT_NEAR(glm::degrees(std::asin(-t.Forward().y)), follow.pitch, 1e-2f);
    EXPECT_LT(t.Position().z, 5.0f) << "behind the herd";

    leader.GetTransform().SetPosition({1.0f, 0.0f, 9.0f});
    RunFrames(1);
    // The leader's step moves the wanted focus from z = 7 to z = 11; after one frame the focus
    // must lie strictly between the two.
    EXPECT_GT(follow.Focus().z, 7.0f);
    EXPECT_LT(follow.Focus().z, 11.0f) << "a damped camera lags";
    // Two seconds let the lag die away. It fades gradually, hence the wider tolerance.
    RunFrames(120);
    ExpectNear(follow.Focus(), {1.0f, 0.0f, 11.0f}, 1e-2f);

    leader.GetTransform().SetPosition({-3.0f, 0.0f, 30.0f});
    // No frame runs between this call and the check, so the snap has to move the focus at once.
    follow.SnapToTarget();
    ExpectNear(follow.Focus(), {-3.0f, 0.0f, 32.0f});
}

// With a share of 0.5, a target at x = 4 gives a focus at x = 2. Zero damping rules out lag as the
// reason for the smaller value.
TEST_F(FollowTest, FollowsOnlyPartOfTheSidewaysMovementWhenAsked) {
    GameObject& leader = Place("Leader", {4.0f, 0.0f, 0.0f});
    CameraFollow& follow = Place("Camera", {0, 0, 0}).AddComponent<CameraFollow>();
    follow.target = Ref<GameObject>(leader);
    follow.followSideways = 0.5f;
    follow.damping = 0.0f;
    RunFrames(1);
    EXPECT_NEAR(follow.Focus().x, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace herd
