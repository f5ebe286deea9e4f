#pragma once
// Animation controllers as the art catalogue defines them, and their playback. Clips
// are procedural: each state names a motion that the renderer applies to the model's
// tagged parts, so playback is plain time keeping and runs the same headless.
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace herd {

// What a state does to a model; see model_pose.h for how each one moves the parts.
enum class Motion {
    None,
    Idle,
    Walk,
    Run,
    Jump,
    Attack,
    Rest,
    Death,
    Open,
    Close,
    Hit,
    Rise,
    Turn,
    Spin,
    Lift,
    Dance,
    Panic,
    Sad,
    Pulse,
};
inline constexpr int kMotionCount = 19;

std::optional<Motion> ParseMotion(std::string_view name);
const char* MotionName(Motion motion);

struct AnimationStateDef {
    std::string name;
    float length = 1.0f;  // seconds; 0 is a clip that ends at once
    bool loop = true;
    Motion motion = Motion::None;
    int layer = 0;
};

struct AnimationControllerDef {
    std::string name;
    std::vector<AnimationStateDef> states;  // layer by layer; the first of a layer is its default
    int layerCount = 1;

    const AnimationStateDef* FindState(std::string_view state) const;
    int FindStateIndex(std::string_view state) const;  // -1 when absent
};

inline constexpr int kMaxPoseLayers = 4;

// One layer of a sampled pose: the motion and where in its clip it stands, blended from
// a previous state while a cross-fade runs.
struct PoseLayer {
    Motion motion = Motion::None;
    float phase = 0.0f;  // 0..1 within the clip (looping clips wrap)
    Motion fromMotion = Motion::None;
    float fromPhase = 0.0f;
    float weight = 1.0f;  // of motion against fromMotion
    float speed = 1.0f;
};

struct AnimationPose {
    std::array<PoseLayer, kMaxPoseLayers> layers{};
    int layerCount = 0;

    // A pose of one motion, for drawing without a playback object.
    static AnimationPose Of(Motion motion, float phase, float speed = 1.0f);
};

class AnimationPlayback {
public:
    // Play's default time: keep playing if the state is already the one playing,
    // otherwise start it from its beginning.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    AnimationPlayback() = default;
    explicit AnimationPlayback(const AnimationControllerDef* controller) { SetController(controller); }

    // The definition must outlive the playback (the catalogue keeps it).
    void SetController(const AnimationControllerDef* controller);
    const AnimationControllerDef* Controller() const { return controller_; }

    // Requests take effect at the next Advance (Advance(0) makes them current at once).
    // layer -1 means the layer the state belongs to. An unknown state logs a warning and
    // changes nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    // Blends from the current state to this one over durationSeconds of clip time.
    void CrossFade(std::string_view state, float durationSeconds, int layer = -1, float normalizedTime = kKeepTime);
    void Advance(float deltaSeconds);

    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // A disabled playback keeps its pose and ignores Advance.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    void SetBool(std::string_view name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }
    bool GetBool(std::string_view name) const { return GetFloat(name) != 0.0f; }
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;  // 0 when never set

    int LayerCount() const;
    // Empty when the layer has no state (no controller, or a bad layer).
    std::string_view CurrentState(int layer = 0) const;
    bool IsPlaying(std::string_view state, int layer = 0) const { return CurrentState(layer) == state; }
    // Clip time over clip length; keeps growing past 1 (the integer part counts loops).
    float NormalizedTime(int layer = 0) const;
    float CurrentClipLength(int layer = 0) const;
    // 0 for an unknown state.
    float ClipLength(std::string_view state) const;
    // A non-looping state that has reached its end.
    bool IsFinished(int layer = 0) const;

    AnimationPose Pose() const;

private:
    struct Request {
        int state = -1;
        float normalizedTime = kKeepTime;
        float fade = 0.0f;
    };
    struct Layer {
        int state = -1;
        float time = 0.0f;  // seconds into the clip
        int fromState = -1;
        float fromTime = 0.0f;
        float fadeDuration = 0.0f;
        float fadeElapsed = 0.0f;
        std::optional<Request> pending;
    };
    struct Parameter {
        std::string name;
        float value;
    };

    void Enqueue(std::string_view state, int layer, float normalizedTime, float fade);
    void Apply(Layer& layer, const Request& request);
    const AnimationStateDef* StateAt(int index) const;
    float Phase(int state, float time) const;

    const AnimationControllerDef* controller_ = nullptr;
    std::array<Layer, kMaxPoseLayers> layers_{};
    // Layers past the controller's highest state's layer never hold a state: Advance stops there.
    int usedLayers_ = 0;
    std::vector<Parameter> parameters_;
    float speed_ = 1.0f;
    bool enabled_ = true;
};

}  // namespace herd
