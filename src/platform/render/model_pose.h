#pragma once
// Turns an animation pose into the placement of each part of a model. Motions are
// written per role (legs swing, the head nods, the lid opens) in units of the model's
// height, so the same clip fits a chick and a cow.
#include <array>
#include <span>

#include <glm/glm.hpp>

#include "platform/render/animation_playback.h"
#include "platform/render/art_catalogue.h"

namespace herd {

struct RoleMotion {
    glm::vec3 euler{0.0f};   // degrees about the role's pivot, same order as part rotations
    glm::vec3 offset{0.0f};  // in model heights
    glm::vec3 scale{1.0f};
};

struct Rig {
    RoleMotion root;  // the whole model: turns about its centre, scales from its base
    std::array<RoleMotion, kPartRoleCount> roles{};
};

Rig EvaluateMotion(Motion motion, float phase, float speed = 1.0f);
// Blends each layer's cross-fade, then adds the layers together.
Rig SamplePose(const AnimationPose& pose);

// Model-space matrix of every part (out must hold model.parts.size() entries). A null
// pose leaves the model as authored.
void PoseModel(const ModelDef& model, const AnimationPose* pose, std::span<glm::mat4> out);

inline Bounds WorldBounds(const ModelDef& model, const glm::mat4& world) {
    return TransformBounds(model.bounds, world);
}

}  // namespace herd
