#pragma once
// Value tweens on game time: a move of a transform (world or local position), of an
// element's anchored position, a graphic's colour, or any float through a setter, from
// the value the target holds when the tween starts (after its delay) to an end value.
// Sequences place tweens on one timeline. A tween that is created starts advancing with
// the next frame (even one of length 0: Complete() applies that at once). It stops,
// without its completion callback, once the object it drives (or one it is bound to) is
// destroyed; a sequence stops as a whole when it comes to drive a destroyed object.
// Tweens do not advance on frames in which game time stands still (time scale 0).
//
// Handles are small values; a handle to a finished or killed tween reads inactive and
// ignores calls. A tween placed in a sequence is run and controlled by the sequence.
// The default ease is OutQuad.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace herd {

class GameObject;
class Graphic;
class RectTransform;
class Transform;
class Tweens;
class World;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack
};

// The eased fraction for a linear fraction t in 0..1 (OutBack overshoots past 1 on its way).
float EaseValue(Ease ease, float t);

class Tween {
public:
    Tween() = default;

    // Not yet finished or killed.
    bool IsActive() const;
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& OnComplete(std::function<void()> callback);
    // Ends the tween (without completion) when the object or component is destroyed.
    Tween& BindTo(const GameObject& object);
    Tween& BindTo(const Component& component);

    // Stops where it stands; no completion callback.
    void Kill();
    // Jumps to the end: end values are set and completion callbacks run, in timeline order.
    void Complete();

    // Delay plus length (for a sequence, its whole timeline).
    float Duration() const;
    float Elapsed() const;

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenRunner;
    friend class Tweens;
    Tween(uint32_t index, uint32_t id) : index_(index), id_(id) {}
    uint32_t index_ = 0;
    uint32_t id_ = 0;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    // Places a tween after everything placed so far.
    Sequence& Append(Tween tween);
    // Places a tween at the start of the one placed last.
    Sequence& Join(Tween tween);
    // Places a tween at a time on the timeline.
    Sequence& Insert(float at, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);

private:
    friend class TweenRunner;
    friend class Tweens;
    Sequence(uint32_t index, uint32_t id) : Tween(index, id) {}
};

class Tweens {
public:
    static Tween Move(Transform& transform, const glm::vec3& to, float duration);
    static Tween LocalMove(Transform& transform, const glm::vec3& to, float duration);
    static Tween AnchorPos(RectTransform& rect, glm::vec2 to, float duration);
    static Tween AnchorPosX(RectTransform& rect, float to, float duration);
    static Tween Color(Graphic& graphic, const glm::vec4& to, float duration);
    static Tween Float(float from, float to, float duration, std::function<void(float)> setter);
    static Sequence NewSequence();
    // Tweens and sequences running on their own (not counting those inside sequences).
    static size_t ActiveCount();
    static void KillAll();
};

// Runs the tweens of one world in its frame step. Made on first use on an object that
// survives scene loads; its pool of tween records grows as needed and is reused, so
// running tweens allocate nothing.
class TweenRunner : public Component {
public:
    TweenRunner();
    static constexpr bool kCopyable = false;  // one per world

    static TweenRunner& Ensure(World& world);
    static TweenRunner* Find();  // the current world's runner, if it has one

    void Update();
    void OnDestroy() override;

private:
    friend class Tween;
    friend class Sequence;
    friend class Tweens;

    static constexpr uint32_t kNone = 0xffffffffu;
    enum class Kind { Value, Sequence, Callback };

    struct Record {
        uint32_t id = 0;  // 0: free
        uint32_t parent = kNone;
        Kind kind = Kind::Value;
        bool started = false;
        bool finished = false;
        uint64_t createdFrame = 0;
        float delay = 0.0f;
        float duration = 0.0f;  // sequences: the end of the last interval
        double elapsed = 0.0;
        Ease ease = Ease::OutQuad;
        glm::vec4 from{0.0f};
        glm::vec4 to{0.0f};
        std::function<glm::vec4()> read;  // empty: `from` was given
        std::function<void(const glm::vec4&)> apply;
        std::function<void()> onComplete;
        Ref<GameObject> targetObject;
        Ref<Component> targetComponent;
        Ref<GameObject> boundObject;
        Ref<Component> boundComponent;
        // Sequences: children by start time, and where the last placed one starts.
        std::vector<uint32_t> children;
        float startInParent = 0.0f;
        float lastStart = 0.0f;
    };
    struct Running {
        uint32_t index;
        uint32_t id;
    };

    Record* Resolve(const Tween& tween);
    Tween Create(Kind kind, float duration);
    Tween CreateValue(float duration, GameObject& target, Component* component, std::function<glm::vec4()> read,
                      std::function<void(const glm::vec4&)> apply, const glm::vec4& to);
    bool Alive(const Record& r) const;
    float Span(uint32_t index) const;
    float Timeline(uint32_t index) const;
    void Place(uint32_t sequence, float at, const Tween& tween);
    // Advances a record to a time on its own clock; false once its whole tree is gone.
    bool Advance(uint32_t index, double elapsed);
    void Finish(uint32_t index);
    uint32_t RootOf(uint32_t index) const;
    void Release(uint32_t index);

    std::deque<Record> records_;  // a deque keeps records in place while callbacks add more
    std::vector<uint32_t> free_;
    std::vector<Running> running_;
    static inline uint32_t nextId_ = 0;
    static inline Ref<TweenRunner> cache_;
};

}  // namespace herd
