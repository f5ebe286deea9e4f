// Animals: contact forwarding, the size measure, the jump, the death and the shrink.
#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>

#include "platform/render/mesh_renderer.h"
#include "support/stage_fixture.h"

namespace herd {
namespace {

// Puts animals through contacts, measuring, jumping, dying and shrinking, and reads the results
// from their transforms, components and events. A timed test notes the world's clock, starts the
// action and uses RunUntil to stop shortly before and after the moment something should happen.
// Since RunUntil moves in whole frames, it can overshoot by up to one frame, so the checks keep
// some distance from the exact moment.
class AnimalTest : public testing::StageTest {
protected:
    // Runs frames until `seconds` of game time have passed since `start`.
    void RunUntil(double start, double seconds) {
        while (world_.Time().time - start < seconds) RunFrames(1);
    }
};

TEST_F(AnimalTest, ContactsAreForwardedAndDeathStopsOnlyCollisions) {
    Animal& animal = MakeAnimal("Dog", {0, 0, 0});
    Collider& other = Make("Wall").AddComponent<BoxCollider>();
    RunFrames(1);
    animal.OnTriggerEnter(other);  // only the empty handler listens: nothing happens
    std::vector<Collider*> seen;
    animal.OnTriggerEnt += [&seen](Collider& c) { seen.push_back(&c); };

    animal.OnTriggerEnter(other);
    animal.OnCollisionEnter(other);
    // Triggers and collisions arrive through the same event, so the two calls give two entries.
    EXPECT_EQ(seen.size(), 2u);
    animal.DeathAnimal();
    animal.OnCollisionEnter(other);
    EXPECT_EQ(seen.size(), 2u);
    animal.OnTriggerEnter(other);  // the collider is not gone before the end of the frame
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(AnimalTest, WalkingIntoATriggerVolumeIsReportedOnce) {
    Animal& animal = MakeAnimal("Dog", {0, 0, 0});
    GameObject& zone = Make("Zone");
    // The box is 0.2 wide around x = 0.6, so it reaches from 0.5 to 0.7. At speed 1 the animal
    // covers about one unit in the 60 frames, enough to enter it and pass through.
    zone.GetTransform().SetPosition({0.6f, 0, 0});
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = glm::vec3(0.2f);
    int entries = 0;
    // Counts only contacts with this box, so another contact would not spoil the number.
    animal.OnTriggerEnt += [&entries, &box](Collider& c) { entries += &c == &box ? 1 : 0; };
    RunFrames(1);
    animal.rigidbody->SetVelocity({1, 0, 0});
    RunFrames(60);
    EXPECT_EQ(entries, 1);
}

TEST_F(AnimalTest, SizeIsSevenTenthsOfTheHalfDepthMeasuredAtTheStart) {
    Animal& straight = MakeAnimal("Cat", {0, 0, 0});
    Animal& turned = MakeAnimal("CatTurned", {3, 0, 0});
    // Bounds follow the world's axes, so a quarter turn puts the model's width where its depth
    // was. Extents().z is then half the depth for one animal and half the width for the other.
    turned.Transform().SetEulerAngles({0, 90, 0});
    MeshRenderer& a = straight.GetGameObject().AddComponent<MeshRenderer>("Cat");
    MeshRenderer& b = turned.GetGameObject().AddComponent<MeshRenderer>("Cat");
    // The renderers have to be in place before the first frame, because that is when the size is
    // measured.
    testing::SetRef(straight, "_renderer", &a);
    testing::SetRef(turned, "_renderer", &b);
    const float depth = a.Bounds().Extents().z;
    const float width = b.Bounds().Extents().z;
    // Without a clear difference the checks below could not tell depth from width.
    ASSERT_GT(std::fabs(depth - width), 0.01f);  // the model is longer than it is wide
    EXPECT_FLOAT_EQ(straight.Size(), 1.0f);      // before the start step

    RunFrames(1);
    EXPECT_FLOAT_EQ(straight.Size(), 0.7f * depth);
    EXPECT_FLOAT_EQ(turned.Size(), 0.7f * width);
    turned.Transform().SetEulerAngles({0, 0, 0});
    RunFrames(1);
    // Turning the animal back does not change its size: it is measured once.
    EXPECT_FLOAT_EQ(turned.Size(), 0.7f * width);
}

TEST_F(AnimalTest, AJumpEndsAfterTwiceItsClip) {
    Animal& animal = MakeAnimal("Dog", {0, 0, 0});
    RunFrames(1);
    int ends = 0;
    animal.OnEndJump += [&ends] { ++ends; };
    const double start = world_.Time().time;
    animal.Jump();
    EXPECT_TRUE(animal.GetGameObject().GetComponent<Animator>()->IsInState("Jump"));
    // Twice 0.6 s is 1.2 s, so the end has to fall between the checks at 1.15 and 1.25.
    RunUntil(start, 1.15);  // the clip is 0.6 s
    EXPECT_EQ(ends, 0);
    RunUntil(start, 1.25);
    EXPECT_EQ(ends, 1);
    RunFrames(60);
    // A further second must not report the end again.
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimalTest, AJumpWithoutAClipEndsAtTheNextDelayedCalls) {
    Animal& animal = Make("Bare").AddComponent<Animal>();
    RunFrames(1);
    int ends = 0;
    animal.OnEndJump += [&ends] { ++ends; };
    animal.Jump();
    // The end is not reported from inside Jump(), so a caller can finish its own work first. It
    // comes with the next frame.
    EXPECT_EQ(ends, 0);
    RunFrames(1);
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimalTest, DeathShakesRollsOntoTheSideAndRemovesTheAnimalAfterTwoSeconds) {
    Animal& animal = MakeAnimal("Dog", {1, 0, 2});
    animal.Transform().SetEulerAngles({0, 90, 0});  // facing +x
    GameObject& body = animal.GetGameObject();
    RunFrames(1);
    const glm::vec3 p = animal.Transform().Position();
    const double start = world_.Time().time;
    animal.DeathAnimal();
    EXPECT_TRUE(animal.IsDead());
    // The first push of the shake happens within the call itself, 0.01 along the way the animal
    // faces.
    EXPECT_NEAR(animal.Transform().Position().x, p.x + 0.01f, 1e-5f);

    RunFrames(1);
    EXPECT_EQ(body.GetComponent<Collider>(), nullptr);
    EXPECT_EQ(body.GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(body.GetComponent<Animator>()->CurrentState(), "Idle");

    float least = 1.0f, most = -1.0f;
    // Samples each frame of the shake. The offset has to stay on the facing axis between 0 and
    // 0.01, and a spread above 0.006 shows that it really moves to and fro.
    while (world_.Time().time - start < 0.45) {
        const glm::vec3 offset = animal.Transform().Position() - p;
        least = std::min(least, offset.x);
        most = std::max(most, offset.x);
        EXPECT_EQ(offset.y, 0.0f);
        EXPECT_EQ(offset.z, 0.0f);
        RunFrames(1);
    }
    EXPECT_GE(least, 0.0f);
    EXPECT_LE(most, 0.01f + 1e-6f);
    EXPECT_GT(most - least, 0.006f);

    RunUntil(start, 0.75);  // half way through the roll
    const glm::vec3 midUp = animal.Transform().Up();
    // Half of the quarter turn is 45 degrees, so the up vector's y is about 0.707. The wide
    // tolerance allows for the frame on which the check lands.
    EXPECT_NEAR(midUp.y, std::cos(glm::radians(45.0f)), 0.1f);
    // The body is raised as it rolls, by about 0.025 at this point. Afterwards it may be at most
    // 0.05 above its start.
    EXPECT_NEAR(animal.Transform().Position().y - p.y, 0.025f, 0.005f);

    RunUntil(start, 1.1);
    // About its own forward axis: it still faces +x and lies on its side.
    const glm::vec3 forward = animal.Transform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(animal.Transform().Up().y, 0.0f, 1e-4f);
    EXPECT_LE(animal.Transform().Position().y - p.y, 0.05f);

    RunUntil(start, 1.95);
    EXPECT_NE(body.GetComponent<Animal>(), nullptr);
    RunUntil(start, 2.1);
    EXPECT_EQ(body.GetComponent<Animal>(), nullptr);
    // Only the Animal component is removed. The object stays, so the body remains in the world.
    EXPECT_FALSE(body.IsBeingDestroyed());
}

TEST_F(AnimalTest, ShrinkingTakesFourTenthsOfASecondAndEndsAtSixTenths) {
    Animal& animal = MakeAnimal("Dog", {0, 0, 0});
    const glm::vec3 scale(1.0f, 2.0f, 1.0f);
    animal.Transform().SetLocalScale(scale);
    RunFrames(1);
    const double start = world_.Time().time;
    animal.BecomeSmaller();
    RunUntil(start, 0.2);
    // Half of the 0.4 s brings the factor half way from 1 to 0.6, to 0.8. The y scale falls by 0.8
    // in 0.4 s, or 2 a second, so one frame's change of 2/60 is allowed as tolerance.
    EXPECT_NEAR(animal.Transform().LocalScale().y, 2.0f * 0.8f, 2.0f / 60.0f + 1e-4f);
    RunUntil(start, 0.45);
    // Compared exactly: the last step has to set the target itself and not stop close to it.
    EXPECT_EQ(animal.Transform().LocalScale(), 0.6f * scale);

    // A second shrink during the first starts from the scale it finds.
    animal.Transform().SetLocalScale(scale);
    animal.BecomeSmaller();
    // Twelve frames are 0.2 s, so y is near 1.6, between the start of 2 and the end of 1.2.
    RunFrames(12);
    const glm::vec3 partly = animal.Transform().LocalScale();
    ASSERT_LT(partly.y, 2.0f);
    ASSERT_GT(partly.y, 1.2f);
    animal.BecomeSmaller();
    RunFrames(60);
    // From about 1.6 the second shrink ends near 0.96 and not at 1.2. The first one must not write
    // its own target over that.
    EXPECT_EQ(animal.Transform().LocalScale(), 0.6f * partly);
}

}  // namespace
}  // namespace herd
