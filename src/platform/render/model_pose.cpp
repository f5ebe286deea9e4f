/*
 * Turns an animation pose into one matrix per model part. EvaluateMotion maps a motion and its
 * phase to a rig of turns, offsets and scales; SamplePose blends each layer with the motion it
 * comes from and combines the layers; PoseModel builds matrices about the model's pivots and
 * applies them to the parts. Angles are in degrees and offsets are fractions of the model's
 * height, so the same motion suits models of different sizes. Nothing is remembered between calls:
 * the pose alone decides the result.
 */
#include "platform/render/model_pose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace herd {
namespace {

constexpr float kTau = 6.2831853f;
constexpr float kPi = 3.14159265f;

// Returns a reference into the rig, so assigning to the result poses that role. The enumerator's
// value is the index.
RoleMotion& R(Rig& rig, PartRole role) { return rig.roles[static_cast<int>(role)]; }

// Rises from 0 at a to 1 at b with no slope at either end, and holds those values outside.
// Smooth(0, 0.3, 0.15) gives 0.5. The two bounds must differ.
float Smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Starts at 0 and ends at 1 but overshoots on the way: at 0.6 it is about 1.10, which carries a
// 110 degree lid to about 121 before it settles.
float EaseOutBack(float t) {
    const float c = 1.7f;
    const float u = t - 1.0f;
    return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}

// Four legs in a trot (diagonal pairs together), two legs and two arms in opposition.
void SwingLimbs(Rig& rig, float swing, float armSwing) {
    R(rig, PartRole::LegFL).euler.x = -swing;
    R(rig, PartRole::LegBR).euler.x = -swing;
    R(rig, PartRole::LegFR).euler.x = swing;
    R(rig, PartRole::LegBL).euler.x = swing;
    R(rig, PartRole::LegL).euler.x = -swing;
    R(rig, PartRole::LegR).euler.x = swing;
    R(rig, PartRole::ArmL).euler.x = armSwing;
    R(rig, PartRole::ArmR).euler.x = -armSwing;
}

void Flap(Rig& rig, float degrees) {
    R(rig, PartRole::WingL).euler.z = -degrees;
    R(rig, PartRole::WingR).euler.z = degrees;
}

// The outward angle is mirrored between the sides while the backward one is shared. Both ears'
// turns are replaced, not added to.
void Ears(Rig& rig, float outward, float back) {
    R(rig, PartRole::EarL).euler = {back, 0.0f, outward};
    R(rig, PartRole::EarR).euler = {back, 0.0f, -outward};
}

// Read from right to left: the turn about z comes first, then x, then y. Changing the order
// changes any pose that uses more than one axis.
glm::mat4 Turn(const glm::vec3& euler) {
    const glm::vec3 r = glm::radians(euler);
    return glm::mat4_cast(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

bool IsIdentity(const RoleMotion& m) {
    return m.euler == glm::vec3(0.0f) && m.offset == glm::vec3(0.0f) && m.scale == glm::vec3(1.0f);
}

glm::mat4 RoleMatrix(const RoleMotion& m, const glm::vec3& pivot, float height) {
    // A resting role gets an exact identity, free of rounding from the trip to the pivot and back.
    // A negated zero angle still compares equal to zero.
    if (IsIdentity(m)) return glm::mat4(1.0f);
    // From right to left: the pivot moves to the origin, the part is scaled and turned there, then
    // goes back with the offset added. An offset of 0.2 on a model 2 high moves it by 0.4.
    return glm::translate(glm::mat4(1.0f), pivot + m.offset * height) * Turn(m.euler) *
           glm::scale(glm::mat4(1.0f), m.scale) * glm::translate(glm::mat4(1.0f), -pivot);
}

// Angles are mixed as plain numbers, not along the shorter way round: halfway between 350 and 10
// is 180.
RoleMotion Mix(const RoleMotion& a, const RoleMotion& b, float t) {
    return {glm::mix(a.euler, b.euler, t), glm::mix(a.offset, b.offset, t), glm::mix(a.scale, b.scale, t)};
}

}  // namespace

// Looping motions are built from sines of the phase and repeat at each whole number; the one-shot
// motions are shaped for a phase from 0 to 1. Speed matters only to Walk and Run, through pace,
// where its sign is dropped and its size stops counting at 1. At speed 0.5 and phase 0.25, Walk
// swings the legs by 12 degrees.
Rig EvaluateMotion(Motion motion, float phase, float speed) {
    Rig rig;
    const float p = phase;
    const float s = std::sin(kTau * p);
    const float c = std::cos(kTau * p);
    const float pace = std::clamp(std::abs(speed), 0.0f, 1.0f);
    switch (motion) {
        case Motion::None: break;
        case Motion::Idle:
            rig.root.scale = {1.0f, 1.0f + 0.025f * s, 1.0f};
            R(rig, PartRole::Head).euler.x = 4.0f * std::sin(kTau * p + 1.0f);
            R(rig, PartRole::Tail).euler.y = 15.0f * s;
            Ears(rig, 4.0f * c, 0.0f);
            // Cutting off the negative half lifts the wings for half of each cycle and keeps them
            // still for the other.
            Flap(rig, 4.0f * std::max(0.0f, s));
            break;
        case Motion::Walk:
            SwingLimbs(rig, 24.0f * s * pace, 28.0f * s * pace);
            // The absolute value gives two rises per cycle, one for each step, highest when the
            // legs are furthest apart.
            rig.root.offset.y = 0.025f * std::abs(s) * pace;
            R(rig, PartRole::Head).euler.x = 3.0f * std::sin(2 * kTau * p);
            R(rig, PartRole::Tail).euler.y = 12.0f * s;
            break;
        case Motion::Run:
            SwingLimbs(rig, 40.0f * s * pace, 45.0f * s * pace);
            rig.root.offset.y = 0.07f * std::abs(s) * pace;
            rig.root.euler.x = 4.0f * c * pace;
            // The head nods against the body's pitch, which nearly cancels it and keeps the head
            // steady.
            R(rig, PartRole::Head).euler.x = -5.0f * c * pace;
            R(rig, PartRole::Tail).euler = {-25.0f * pace, 20.0f * s * pace, 0.0f};
            Ears(rig, 8.0f * pace, -18.0f * pace * (0.6f + 0.4f * std::abs(s)));
            Flap(rig, (15.0f + 25.0f * std::abs(s)) * pace);
            break;
        case Motion::Jump: {
            // A parabola that is 0 at both ends and 1 in the middle: phase 0.25 gives 0.75, a
            // height of about 0.41 of the model. The pitch below does not follow it, going from
            // -18 through level at the top to 18.
            const float arc = 4.0f * p * (1.0f - p);
            rig.root.offset.y = 0.55f * arc;
            rig.root.euler.x = -18.0f * std::cos(kPi * p);
            const float tuck = 35.0f * arc;
            R(rig, PartRole::LegFL).euler.x = -tuck;
            R(rig, PartRole::LegFR).euler.x = -tuck;
            R(rig, PartRole::LegBL).euler.x = tuck;
            R(rig, PartRole::LegBR).euler.x = tuck;
            R(rig, PartRole::LegL).euler.x = tuck;
            R(rig, PartRole::LegR).euler.x = tuck;
            Ears(rig, 10.0f * arc, -25.0f * arc);
            Flap(rig, 50.0f * arc);
            rig.root.scale = {1.0f - 0.06f * arc, 1.0f + 0.08f * arc, 1.0f - 0.06f * arc};
            break;
        }
        case Motion::Attack: {
            // The lunge peaks near phase 0.36 and is over near 0.71; the clamp then holds the
            // neutral pose for the rest.
            const float k = std::sin(kPi * std::clamp(p * 1.4f, 0.0f, 1.0f));
            rig.root.offset.z = 0.3f * k;
            rig.root.euler.x = 14.0f * k;
            R(rig, PartRole::Head).euler.x = 22.0f * k;
            R(rig, PartRole::ArmL).euler.x = -70.0f * k;
            R(rig, PartRole::ArmR).euler.x = -70.0f * k;
            Flap(rig, 40.0f * k);
            break;
        }
        case Motion::Rest: {
            // Settled by phase 0.3; after that only the head's small sway still moves.
            const float k = Smooth(0.0f, 0.3f, p);
            rig.root.offset.y = -0.2f * k;
            R(rig, PartRole::LegFL).euler.x = -75.0f * k;
            R(rig, PartRole::LegFR).euler.x = -75.0f * k;
            R(rig, PartRole::LegBL).euler.x = 75.0f * k;
            R(rig, PartRole::LegBR).euler.x = 75.0f * k;
            R(rig, PartRole::Head).euler.x = 12.0f * k + 2.0f * s;
            Ears(rig, 20.0f * k, 0.0f);
            break;
        }
        case Motion::Death: {
            const float k = Smooth(0.0f, 0.5f, p);
            // The sine takes radians here, so the shake runs through 9 radians, nearly one and a
            // half swings, before it stops at phase 0.15.
            const float shake = p < 0.15f ? 3.0f * std::sin(60.0f * p) : 0.0f;
            rig.root.euler.z = 90.0f * k + shake;
            rig.root.offset.y = -0.12f * k;
            SwingLimbs(rig, 0.0f, 0.0f);
            R(rig, PartRole::LegFL).euler.x = R(rig, PartRole::LegBL).euler.x = -12.0f * k;
            R(rig, PartRole::LegFR).euler.x = R(rig, PartRole::LegBR).euler.x = 12.0f * k;
            Ears(rig, 25.0f * k, 0.0f);
            break;
        }
        case Motion::Open: {
            const float k = EaseOutBack(std::clamp(p, 0.0f, 1.0f));
            R(rig, PartRole::Lid).euler.x = -110.0f * k;
            R(rig, PartRole::Door).euler.y = 105.0f * k;
            R(rig, PartRole::Door).offset.y = 0.0f;
            rig.root.scale = {1.0f + 0.06f * std::sin(kPi * p), 1.0f - 0.05f * std::sin(kPi * p), 1.0f};
            break;
        }
        case Motion::Close: {
            // Starts from the angles at which Open ends, -110 and 105, so closing follows on
            // without a jump.
            const float k = 1.0f - Smooth(0.0f, 1.0f, p);
            R(rig, PartRole::Lid).euler.x = -110.0f * k;
            R(rig, PartRole::Door).euler.y = 105.0f * k;
            break;
        }
        case Motion::Hit: {
            const float k = std::sin(kPi * p);
            rig.root.scale = {1.0f + 0.14f * k, 1.0f - 0.18f * k, 1.0f + 0.14f * k};
            // Three wobbles that fade out in a straight line to nothing at phase 1.
            rig.root.euler.z = 6.0f * std::sin(3.0f * kTau * p) * (1.0f - p);
            R(rig, PartRole::Lid).euler.x = -12.0f * k;
            break;
        }
        case Motion::Rise: {
            // Fast at first and slowing to a stop: phase 0.5 already gives 0.75, so 405 of the 540
            // degrees are done. The full turn count ends half a turn from the starting direction.
            const float up = 1.0f - (1.0f - p) * (1.0f - p);
            rig.root.offset.y = 0.9f * up;
            rig.root.euler.y = 540.0f * up;
            const float pop = 1.0f + 0.35f * std::sin(kPi * p);
            rig.root.scale = glm::vec3(pop);
            break;
        }
        case Motion::Turn: {
            // The stages follow one another: forward until 0.3, roll until 0.7, a short hold, then
            // shrinking from 0.8 to a scale of zero at 1.
            rig.root.offset.z = 0.15f * Smooth(0.0f, 0.3f, p);
            rig.root.euler.z = 90.0f * Smooth(0.3f, 0.7f, p);
            rig.root.scale = glm::vec3(1.0f - Smooth(0.8f, 1.0f, p));
            break;
        }
        case Motion::Spin:
            rig.root.euler.y = 360.0f * p;
            rig.root.offset.y = 0.08f * s;
            break;
        case Motion::Lift: {
            const float k = std::sin(kPi * p);
            R(rig, PartRole::ArmL).euler.x = -120.0f * k;
            R(rig, PartRole::ArmR).euler.x = -120.0f * k;
            rig.root.euler.x = -6.0f * k;
            R(rig, PartRole::Head).euler.x = -10.0f * k;
            break;
        }
        case Motion::Dance: {
            const float beat = std::sin(2 * kTau * p);
            rig.root.offset.y = 0.06f * std::abs(beat);
            rig.root.euler.y = 25.0f * s;
            rig.root.euler.z = 8.0f * beat;
            R(rig, PartRole::ArmL).euler = {-150.0f + 30.0f * beat, 0.0f, 0.0f};
            R(rig, PartRole::ArmR).euler = {-150.0f - 30.0f * beat, 0.0f, 0.0f};
            Flap(rig, 45.0f * std::abs(beat));
            break;
        }
        case Motion::Panic:
            SwingLimbs(rig, 45.0f * s, 0.0f);
            // The arms are set after SwingLimbs, which writes them too and would lower them again
            // if called later.
            R(rig, PartRole::ArmL).euler.x = -160.0f + 20.0f * s;
            R(rig, PartRole::ArmR).euler.x = -160.0f - 20.0f * s;
            rig.root.offset.y = 0.08f * std::abs(s);
            Flap(rig, 60.0f * std::abs(s));
            break;
        case Motion::Sad:
            R(rig, PartRole::Head).euler.x = 25.0f + 3.0f * s;
            rig.root.euler.x = 8.0f;
            rig.root.scale = {1.0f, 0.96f + 0.01f * s, 1.0f};
            Ears(rig, 30.0f, 0.0f);
            break;
        case Motion::Pulse: rig.root.scale = glm::vec3(1.0f + 0.08f * s); break;
    }
    return rig;
}

Rig SamplePose(const AnimationPose& pose) {
    Rig result;
    // The count is capped at the array's size, so a larger layerCount cannot read past it.
    for (int i = 0; i < std::min(pose.layerCount, kMaxPoseLayers); ++i) {
        const PoseLayer& layer = pose.layers[i];
        Rig rig = EvaluateMotion(layer.motion, layer.phase, layer.speed);
        // A weight below 1 fades from the earlier motion, not from rest: 0.25 is a quarter of the
        // new motion and three quarters of the old. At full weight the old one is not evaluated.
        if (layer.weight < 1.0f) {
            const Rig from = EvaluateMotion(layer.fromMotion, layer.fromPhase, layer.speed);
            rig.root = Mix(from.root, rig.root, layer.weight);
            for (int r = 0; r < kPartRoleCount; ++r) rig.roles[r] = Mix(from.roles[r], rig.roles[r], layer.weight);
        }
        // Turns and offsets of the layers add up while scales multiply, so a layer that leaves a
        // role neutral does not disturb the others.
        auto add = [](RoleMotion& into, const RoleMotion& m) {
            into.euler += m.euler;
            into.offset += m.offset;
            into.scale *= m.scale;
        };
        add(result.root, rig.root);
        for (int r = 0; r < kPartRoleCount; ++r) add(result.roles[r], rig.roles[r]);
    }
    return result;
}

void PoseModel(const ModelDef& model, const AnimationPose* pose, std::span<glm::mat4> out) {
    // Stops at the shorter of the two, so entries of out beyond the model's parts are left
    // untouched.
    const size_t count = std::min(out.size(), model.parts.size());
    if (!pose || pose->layerCount == 0) {
        for (size_t i = 0; i < count; ++i) out[i] = model.parts[i].local;
        return;
    }
    const Rig rig = SamplePose(*pose);
    // The lower limit lets a nearly flat model still show offsets.
    const float height = std::max(model.bounds.Size().y, 0.05f);
    const glm::vec3 centre = model.bounds.Center();
    const glm::vec3 base{centre.x, model.bounds.min.y, centre.z};
    const RoleMotion& root = rig.root;
    // From right to left: the model turns about the centre of its box, then is scaled from the
    // middle of its base, then moved. Scaling from the base keeps the feet in place: a model 2
    // high squashed to half has its top 1 above an unmoved base.
    const glm::mat4 rootMatrix =
        glm::translate(glm::mat4(1.0f), root.offset * height + base) * glm::scale(glm::mat4(1.0f), root.scale) *
        glm::translate(glm::mat4(1.0f), centre - base) * Turn(root.euler) * glm::translate(glm::mat4(1.0f), -centre);

    std::array<glm::mat4, kPartRoleCount> roles;
    for (int r = 0; r < kPartRoleCount; ++r) roles[r] = RoleMatrix(rig.roles[r], model.pivots[r], height);
    const glm::mat4& neck = roles[static_cast<int>(PartRole::Neck)];
    // The head follows the neck, and the ears below follow both. Other roles move on their own,
    // under the root alone.
    const glm::mat4 head = neck * roles[static_cast<int>(PartRole::Head)];
    for (size_t i = 0; i < count; ++i) {
        const ModelPart& part = model.parts[i];
        glm::mat4 chain;
        switch (part.role) {
            case PartRole::Head: chain = head; break;
            case PartRole::EarL:
            case PartRole::EarR: chain = head * roles[static_cast<int>(part.role)]; break;
            default: chain = roles[static_cast<int>(part.role)]; break;
        }
        // The part is placed as authored first, then moved by its role, then with the whole body;
        // the role pivots are therefore in the model's unposed space.
        out[i] = rootMatrix * chain * part.local;
    }
}

}  // namespace herd
