/*
 * Plays the named states of an animation controller on separate layers and turns them into a pose
 * of motions, phases and blend weights. Play and CrossFade only leave a request on the state's
 * layer; the next Advance applies it and then moves the layer's clocks, so queries report the old
 * state until then. Clocks run in seconds and are not wrapped as they advance: Pose works out
 * phases from them through Phase. Layers refer to states by index into the current controller,
 * with -1 for none.
 */
#include "platform/render/animation_playback.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace herd {
namespace {

// Indexed by the value of Motion, so the order must follow the enumerators. A name left out would
// leave a null pointer at the end, which the comparison in ParseMotion cannot take.
constexpr const char* kMotionNames[kMotionCount] = {
    "none", "idle", "walk", "run",  "jump", "attack", "rest",  "death", "open",  "close",
    "hit",  "rise", "turn", "spin", "lift", "dance",  "panic", "sad",   "pulse",
};

}  // namespace

std::optional<Motion> ParseMotion(std::string_view name) {
    for (int i = 0; i < kMotionCount; ++i) {
        if (name == kMotionNames[i]) return static_cast<Motion>(i);
    }
    return std::nullopt;
}

const char* MotionName(Motion motion) { return kMotionNames[static_cast<int>(motion)]; }

const AnimationStateDef* AnimationControllerDef::FindState(std::string_view state) const {
    const int index = FindStateIndex(state);
    return index < 0 ? nullptr : &states[index];
}

// The match is exact, and among states sharing a name the first one wins.
int AnimationControllerDef::FindStateIndex(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

AnimationPose AnimationPose::Of(Motion motion, float phase, float speed) {
    AnimationPose pose;
    pose.layerCount = 1;
    pose.layers[0].motion = motion;
    pose.layers[0].phase = phase;
    pose.layers[0].speed = speed;
    return pose;
}

// Keeps the pointer, not a copy, so the definition must outlive its use here. Clearing the layers
// also drops pending requests, whose indices belong to the previous controller; parameters and
// speed stay.
void AnimationPlayback::SetController(const AnimationControllerDef* controller) {
    controller_ = controller;
    layers_ = {};
    usedLayers_ = 0;
    if (!controller_) return;
    // Walks backwards so that the first state listed for a layer is written last and becomes its
    // starting state: with states 0 and 2 on layer 1, the layer ends up at 0.
    for (int i = static_cast<int>(controller_->states.size()) - 1; i >= 0; --i) {
        const int layer = controller_->states[i].layer;
        if (layer >= 0 && layer < kMaxPoseLayers) {
            layers_[layer].state = i;
            usedLayers_ = std::max(usedLayers_, layer + 1);
        }
    }
}

void AnimationPlayback::Play(std::string_view state, int layer, float normalizedTime) {
    Enqueue(state, layer, normalizedTime, 0.0f);
}

void AnimationPlayback::CrossFade(std::string_view state, float durationSeconds, int layer, float normalizedTime) {
    Enqueue(state, layer, normalizedTime, std::max(durationSeconds, 0.0f));
}

void AnimationPlayback::Enqueue(std::string_view state, int layer, float normalizedTime, float fade) {
    if (!controller_) {
        Log::Warning("animation: no controller to play \"" + std::string(state) + "\"");
        return;
    }
    const int index = controller_->FindStateIndex(state);
    if (index < 0) {
        Log::Warning("animation: controller \"" + controller_->name + "\" has no state \"" + std::string(state) + "\"");
        return;
    }
    const int stateLayer = controller_->states[index].layer;
    // A negative layer means whichever layer the state is on.
    if (layer >= 0 && layer != stateLayer) {
        Log::Warning("animation: state \"" + std::string(state) + "\" of controller \"" + controller_->name +
                     "\" is on layer " + std::to_string(stateLayer) + ", not " + std::to_string(layer));
        return;
    }
    // Overwrites a request still waiting, so the last one made before an Advance wins.
    layers_[stateLayer].pending = Request{index, normalizedTime, fade};
}

void AnimationPlayback::Apply(Layer& layer, const Request& request) {
    // Negative infinity as the time means no particular start: a state already current plays on
    // undisturbed, any other starts at 0.
    const bool keep = std::isinf(request.normalizedTime) && request.normalizedTime < 0;
    if (keep && request.state == layer.state) return;
    const float normalized = keep ? 0.0f : request.normalizedTime;
    // A fade begun during another one starts from the current state, and the older outgoing state
    // is dropped at once.
    if (request.fade > 0.0f && layer.state >= 0) {
        layer.fromState = layer.state;
        layer.fromTime = layer.time;
        layer.fadeDuration = request.fade;
        layer.fadeElapsed = 0.0f;
    } else {
        layer.fromState = -1;
    }
    layer.state = request.state;
    // Normalized time becomes seconds: 0.5 of a 2 s state starts at 1 s. The index is valid
    // because Enqueue looked it up in this same controller.
    layer.time = normalized * StateAt(request.state)->length;
}

void AnimationPlayback::Advance(float deltaSeconds) {
    // While disabled, requests stay pending and are applied once playback is enabled again.
    if (!enabled_ || !controller_) return;
    const float step = deltaSeconds * speed_;
    for (int i = 0; i < usedLayers_; ++i) {
        Layer& layer = layers_[i];
        if (layer.pending) {
            const Request request = *layer.pending;
            layer.pending.reset();
            Apply(layer, request);
        }
        if (layer.state < 0) continue;
        // Playing backwards stops at the start, even for a looping state.
        layer.time = std::max(0.0f, layer.time + step);
        if (layer.fromState >= 0) {
            layer.fromTime = std::max(0.0f, layer.fromTime + step);
            // The absolute step lets a fade finish during backward playback too; at speed 0 it
            // stands still.
            layer.fadeElapsed += std::abs(step);
            if (layer.fadeElapsed >= layer.fadeDuration) layer.fromState = -1;
        }
    }
}

void AnimationPlayback::SetFloat(std::string_view name, float value) {
    for (Parameter& p : parameters_) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    parameters_.push_back({std::string(name), value});
}

float AnimationPlayback::GetFloat(std::string_view name) const {
    for (const Parameter& p : parameters_) {
        if (p.name == name) return p.value;
    }
    return 0.0f;
}

int AnimationPlayback::LayerCount() const { return controller_ ? controller_->layerCount : 0; }

const AnimationStateDef* AnimationPlayback::StateAt(int index) const {
    if (!controller_ || index < 0 || index >= static_cast<int>(controller_->states.size())) return nullptr;
    return &controller_->states[index];
}

std::string_view AnimationPlayback::CurrentState(int layer) const {
    if (layer < 0 || layer >= kMaxPoseLayers) return {};
    const AnimationStateDef* state = StateAt(layers_[layer].state);
    return state ? std::string_view(state->name) : std::string_view();
}

float AnimationPlayback::NormalizedTime(int layer) const {
    if (layer < 0 || layer >= kMaxPoseLayers) return 0.0f;
    const AnimationStateDef* state = StateAt(layers_[layer].state);
    if (!state) return 0.0f;
    // Not wrapped for loops: 5 s into a 2 s state gives 2.5. A state without length counts as
    // complete, so IsFinished holds for it at once unless it loops.
    return state->length > 0.0f ? layers_[layer].time / state->length : 1.0f;
}

float AnimationPlayback::CurrentClipLength(int layer) const {
    if (layer < 0 || layer >= kMaxPoseLayers) return 0.0f;
    const AnimationStateDef* state = StateAt(layers_[layer].state);
    return state ? state->length : 0.0f;
}

float AnimationPlayback::ClipLength(std::string_view state) const {
    const AnimationStateDef* def = controller_ ? controller_->FindState(state) : nullptr;
    return def ? def->length : 0.0f;
}

bool AnimationPlayback::IsFinished(int layer) const {
    if (layer < 0 || layer >= kMaxPoseLayers) return false;
    const AnimationStateDef* state = StateAt(layers_[layer].state);
    return state && !state->loop && NormalizedTime(layer) >= 1.0f;
}

float AnimationPlayback::Phase(int state, float time) const {
    const AnimationStateDef* def = StateAt(state);
    if (!def || def->length <= 0.0f) return 1.0f;
    const float t = time / def->length;
    // A loop keeps only the fraction: 3 s into a 2 s state is 1.5, giving 0.5.
    if (def->loop) return t - std::floor(t);
    return std::min(t, 1.0f);
}

AnimationPose AnimationPlayback::Pose() const {
    AnimationPose pose;
    if (!controller_) return pose;
    pose.layerCount = std::min(controller_->layerCount, kMaxPoseLayers);
    for (int i = 0; i < pose.layerCount; ++i) {
        const Layer& layer = layers_[i];
        PoseLayer& out = pose.layers[i];
        out.speed = enabled_ ? speed_ : 0.0f;
        if (const AnimationStateDef* state = StateAt(layer.state)) {
            out.motion = state->motion;
            out.phase = Phase(layer.state, layer.time);
        }
        if (const AnimationStateDef* from = StateAt(layer.fromState)) {
            out.fromMotion = from->motion;
            out.fromPhase = Phase(layer.fromState, layer.fromTime);
            // The weight climbs from 0 to 1 over the fade: 0.1 s into a 0.4 s fade gives 0.25.
            out.weight = layer.fadeDuration > 0.0f ? std::min(layer.fadeElapsed / layer.fadeDuration, 1.0f) : 1.0f;
        }
    }
    return pose;
}

}  // namespace herd
