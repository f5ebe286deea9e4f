#pragma once
// Plays the animation controller of its object's model (or the controller named in
// `controller`): states by name on layers, cross-fades, playback speed and parameters.
// It advances with game time in its frame step, so it stands still at time scale 0 and
// while disabled. Models on this object and below are drawn in its pose.
//
// Requests take effect when the controller next advances: call Advance(0) to make a
// state current at once (as the stage code does before reading clip lengths).
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/render/animation_playback.h"

namespace herd {

class Animator : public Component {
public:
    static constexpr float kKeepTime = AnimationPlayback::kKeepTime;

    // A catalogue controller name; empty takes the controller of the model drawn by the
    // first MeshRenderer on this object or below it.
    std::string controller;

    // layer -1: the layer the state belongs to. normalizedTime: where in the clip to
    // start (0 its beginning); by default a state already playing keeps going and
    // another one starts from its beginning.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    void CrossFade(std::string_view state, float durationSeconds, int layer = -1, float normalizedTime = kKeepTime);
    // Moves the clips on by this much game time (times the speed) at once.
    void Advance(float seconds);

    float Speed() const { return playback_.Speed(); }
    void SetSpeed(float speed) { playback_.SetSpeed(speed); }

    void SetBool(std::string_view name, bool value) { playback_.SetBool(name, value); }
    bool GetBool(std::string_view name) const { return playback_.GetBool(name); }
    void SetFloat(std::string_view name, float value) { playback_.SetFloat(name, value); }
    float GetFloat(std::string_view name) const { return playback_.GetFloat(name); }

    // Empty while the layer has no state.
    std::string_view CurrentState(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const { return CurrentState(layer) == state; }
    // Clip time over clip length; past 1 once a clip has ended or looped.
    float NormalizedTime(int layer = 0) const;
    // Seconds of the clip now playing on the layer; 0 when none plays.
    float GetCurrentClipLength(int layer = 0) const;
    // Seconds of a state's clip; 0 for an unknown state.
    float ClipLength(std::string_view state) const;
    // A non-looping clip that has reached its end.
    bool IsFinished(int layer = 0) const;
    int LayerCount() const;
    // Whether a controller was found (a missing one is logged at the first request).
    bool HasController() const;

    AnimationPose Pose() const;
    const AnimationPlayback& Playback() const;

    void Update();
    void OnEnable() override { playback_.SetEnabled(true); }
    void OnDisable() override { playback_.SetEnabled(false); }

private:
    // Binds the controller on first use and again after a new catalogue: a check every
    // use makes, kept apart from the binding itself so that it stays small enough to inline.
    void Bind() const;
    void BindNow() const;

    mutable AnimationPlayback playback_;
    mutable bool bound_ = false;
    mutable uint32_t boundGeneration_ = 0;
};

}  // namespace herd
