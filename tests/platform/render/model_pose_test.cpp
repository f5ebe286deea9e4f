/*
 * Builds a small creature from catalogue text, poses it with a motion at a phase, and compares the
 * resulting part matrices with the authored ones. Each pose goes from a motion and a phase to an
 * AnimationPose, which PoseModel turns into one matrix per part of the model. Results are picked
 * out by part index, so the Part enum has to follow the order of the parts in the creature's text,
 * with the mirrored leg counted as a part of its own. Two further tests look at the blending of
 * layers without a model, and at the bounds of a placed model.
 */
#include "platform/render/model_pose.h"

#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace herd {
namespace {

// A small quadruped: body, head with an ear, two front legs, and a lid for the chest motions.
ModelDef Creature() {
    ArtCatalogue art;
    // The lid's pivot lies on its rear edge: the lid is centred on z = 0 and 1 long, so it runs
    // from -0.5 to 0.5. The five entries make six parts, because the mirrored leg adds a second
    // one.
    EXPECT_TRUE(art.LoadDocument("creature.json", R"({"materials": {"M": {}}, "models": {"Creature": {
        "pivots": {"head": [0, 0.6, 0.3], "lid": [0, 1.0, -0.5]},
        "parts": [
          {"shape": "box", "position": [0, 0.6, 0], "scale": [0.5, 0.4, 1.0], "material": "M", "role": "body"},
          {"shape": "sphere", "position": [0, 0.8, 0.6], "scale": 0.3, "material": "M", "role": "head"},
          {"shape": "cone", "position": [-0.1, 1.0, 0.6], "scale": 0.1, "material": "M", "role": "ear_l"},
          {"shape": "cylinder", "position": [-0.15, 0.2, 0.3], "scale": [0.1, 0.4, 0.1], "material": "M",
           "role": "leg_fl", "mirror": true},
          {"shape": "box", "position": [0, 1.0, 0], "scale": [0.5, 0.05, 1.0], "material": "M", "role": "lid"}]}}})"));
    return art.Model("Creature");
}

// The fourth column of the matrix holds the translation, which is where the part's own origin ends
// up.
glm::vec3 Origin(const glm::mat4& m) { return glm::vec3(m[3]); }
// A w of 1 makes the translation count, as it must for points.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// kLegR is the mirror image and comes directly after its source, which moves the lid to index 5.
enum Part { kBody, kHead, kEar, kLegL, kLegR, kLid };

// The output is sized before the call, one matrix per part, for PoseModel to write into.
std::vector<glm::mat4> Posed(const ModelDef& m, Motion motion, float phase) {
    std::vector<glm::mat4> out(m.parts.size());
    const AnimationPose pose = AnimationPose::Of(motion, phase);
    PoseModel(m, &pose, out);
    return out;
}

// Both ways of having no motion, a null pose and Motion::None, must give the authored matrices
// exactly, whatever the phase.
TEST(PoseModel, WithoutAPoseThePartsStayAsAuthored) {
    const ModelDef m = Creature();
    std::vector<glm::mat4> out(m.parts.size());
    PoseModel(m, nullptr, out);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], m.parts[i].local);
    const std::vector<glm::mat4> none = Posed(m, Motion::None, 0.3f);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(none[i], m.parts[i].local);
}

TEST(PoseModel, RunningSwingsOppositeLegsOppositeWays) {
    const ModelDef m = Creature();
    const std::vector<glm::mat4> out = Posed(m, Motion::Run, 0.25f);  // full swing
    // The cylinder's lower end is at -0.5 in its own space. Scaled by 0.4 that is 0.2 below a
    // centre at height 0.2, so this point is the foot on the ground.
    const glm::vec3 footL = Apply(out[kLegL], {0, -0.5f, 0});
    const glm::vec3 footR = Apply(out[kLegR], {0, -0.5f, 0});
    EXPECT_GT(footL.z, m.parts[kLegL].position.z + 0.05f);  // the left front foot reaches forward
    EXPECT_LT(footR.z, m.parts[kLegR].position.z - 0.05f);
    // At speed 0 the legs stand still.
    std::vector<glm::mat4> still(m.parts.size());
    // The third argument is the speed. The phase is still the one of full swing, so only the speed
    // can bring the foot back.
    const AnimationPose stopped = AnimationPose::Of(Motion::Run, 0.25f, 0.0f);
    PoseModel(m, &stopped, still);
    EXPECT_NEAR(Apply(still[kLegL], {0, -0.5f, 0}).z, m.parts[kLegL].position.z, 1e-4f);
}

TEST(PoseModel, EarsFollowTheHead) {
    const ModelDef m = Creature();
    const std::vector<glm::mat4> out = Posed(m, Motion::Attack, 0.35f);  // head down at the strike
    const glm::vec3 headMove = Origin(out[kHead]) - Origin(m.parts[kHead].local);
    const glm::vec3 earMove = Origin(out[kEar]) - Origin(m.parts[kEar].local);
    EXPECT_LT(headMove.y, -0.01f);
    EXPECT_LT(earMove.y, -0.01f);
    // The tolerance is wide because the ear sits higher above the head's pivot than the head's
    // centre, so the same turn moves the two by different amounts.
    EXPECT_NEAR(earMove.y, headMove.y, 0.1f);
}

TEST(PoseModel, WholeBodyMotions) {
    const ModelDef m = Creature();
    // The jump is highest halfway.
    EXPECT_GT(Origin(Posed(m, Motion::Jump, 0.5f)[kBody]).y, Origin(m.parts[kBody].local).y + 0.3f);
    // The body is back at its starting height by the end, apart from a small remainder.
    EXPECT_NEAR(Origin(Posed(m, Motion::Jump, 1.0f)[kBody]).y, Origin(m.parts[kBody].local).y, 0.06f);
    // Death ends on the side: the body's up axis lies flat.
    const glm::mat4 dead = Posed(m, Motion::Death, 1.0f)[kBody];
    // The second column is the body's up axis. It carries the part's scale, so it is normalised
    // before its height is read.
    EXPECT_NEAR(glm::normalize(glm::vec3(dead[1])).y, 0.0f, 0.05f);
}

TEST(PoseModel, OpeningRaisesTheLidsFrontEdge) {
    const ModelDef m = Creature();
    // The front edge is at z = 0.5 and the hinge at z = -0.5. Closed, the edge is at height 1.0; a
    // lid of length 1 raised upright would bring it to about 2.0.
    const glm::vec3 closed = Apply(m.parts[kLid].local, {0, 0, 0.5f});
    const glm::vec3 open = Apply(Posed(m, Motion::Open, 1.0f)[kLid], {0, 0, 0.5f});
    EXPECT_GT(open.y, closed.y + 0.5f);
    // The hinge stays put.
    EXPECT_NEAR(glm::distance(Apply(Posed(m, Motion::Open, 1.0f)[kLid], {0, 0, -0.5f}),
                              Apply(m.parts[kLid].local, {0, 0, -0.5f})),
                0.0f, 0.05f);
}

TEST(SamplePose, CrossFadeMixesAndLayersAdd) {
    AnimationPose pose = AnimationPose::Of(Motion::Jump, 0.5f);
    // Half the weight between no motion and the jump gives half the jump's height.
    pose.layers[0].fromMotion = Motion::None;
    pose.layers[0].weight = 0.5f;
    const float full = EvaluateMotion(Motion::Jump, 0.5f).root.offset.y;
    EXPECT_NEAR(SamplePose(pose).root.offset.y, 0.5f * full, 1e-5f);
    pose.layers[0].weight = 1.0f;
    // The second layer counts only once layerCount includes it. It turns the lid and leaves the
    // jump's height as it was, so layers add up and do not replace each other.
    pose.layerCount = 2;
    pose.layers[1].motion = Motion::Open;
    pose.layers[1].phase = 1.0f;
    const Rig both = SamplePose(pose);
    EXPECT_NEAR(both.root.offset.y, full, 1e-5f);
    EXPECT_LT(both.roles[static_cast<int>(PartRole::Lid)].euler.x, -90.0f);
}

TEST(WorldBounds, FollowsThePlacement) {
    const ModelDef m = Creature();
    // The matrix product scales first and moves second, so the left edge is 5 + 2 * min.x, while
    // the extents only double.
    const Bounds b = WorldBounds(
        m, glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)) * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)));
    EXPECT_NEAR(b.min.x, 5.0f + 2.0f * m.bounds.min.x, 1e-4f);
    EXPECT_NEAR(b.Extents().z, 2.0f * m.bounds.Extents().z, 1e-4f);
}

}  // namespace
}  // namespace herd
