/*
 * Animates values, fires timed callbacks and plays sequences of both, with all state in records
 * owned by a TweenRunner component. A Tween or Sequence is just an index and an id; its methods
 * look the record up through Resolve and do nothing once the id no longer matches. Update advances
 * the records that have no parent, and a sequence advances its own children in start order.
 * Finished or killed records are cleared by Release and reused. Callbacks can release records
 * midway, so Advance and Finish compare ids after running one.
 */
#include "platform/ui/tween.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/core/world.h"
#include "platform/core/world_component.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace herd {

namespace {

// Frame times are floats summed in doubles: "done" allows for the rounding of both.
constexpr double kEpsilon = 1e-6;
// The elapsed time Complete passes, in seconds: far beyond any practical span, so everything still
// pending finishes in one step.
constexpr double kForever = 1e9;

}  // namespace

float EaseValue(Ease ease, float t) {
    // Progress is clamped, but the result need not stay within 0 to 1: OutBack at t = 0.5 gives
    // about 1.09 before settling at 1.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        // The two halves meet at 0.5 and mirror each other: t = 0.25 gives 0.125 and t = 0.75
        // gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * (1.0f - t) * (1.0f - t) * (1.0f - t);
        case Ease::InSine: return 1.0f - std::cos(t * pi * 0.5f);
        case Ease::OutSine: return std::sin(t * pi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(pi * t));
        case Ease::OutBack: {
            constexpr float overshoot = 1.70158f;
            const float u = t - 1.0f;
            return 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
        }
    }
    return t;
}

// Handles ------------------------------------------------------------------------------

bool Tween::IsActive() const {
    TweenRunner* runner = TweenRunner::Find();
    const TweenRunner::Record* r = runner ? runner->Resolve(*this) : nullptr;
    // A finished child keeps its record until its sequence is released, so a matching id alone
    // does not mean it is active.
    return r && !r->finished;
}

Tween& Tween::SetDelay(float seconds) {
    TweenRunner* runner = TweenRunner::Find();
    // Negative and NaN delays become 0, since neither passes the comparison.
    if (auto* r = runner ? runner->Resolve(*this) : nullptr) r->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    TweenRunner* runner = TweenRunner::Find();
    if (auto* r = runner ? runner->Resolve(*this) : nullptr) r->ease = ease;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    TweenRunner* runner = TweenRunner::Find();
    // Holds one callback: a second call replaces the first.
    if (auto* r = runner ? runner->Resolve(*this) : nullptr) r->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::BindTo(const GameObject& object) {
    TweenRunner* runner = TweenRunner::Find();
    // Ties the tween to an object besides its own target; Advance drops the tween once that object
    // is gone. The object and the component are held separately, so one of each can be bound.
    if (auto* r = runner ? runner->Resolve(*this) : nullptr) r->boundObject = Ref<GameObject>(object);
    return *this;
}

Tween& Tween::BindTo(const Component& component) {
    TweenRunner* runner = TweenRunner::Find();
    if (auto* r = runner ? runner->Resolve(*this) : nullptr) r->boundComponent = Ref<Component>(component);
    return *this;
}

void Tween::Kill() {
    TweenRunner* runner = TweenRunner::Find();
    const TweenRunner::Record* r = runner ? runner->Resolve(*this) : nullptr;
    if (!r) return;
    // The sequence lists its children by index, so releasing one alone would leave that index
    // pointing at a record free for reuse.
    if (r->parent != TweenRunner::kNone) {
        Log::Warning("Tween: a tween inside a sequence is killed with its sequence, not alone");
        return;
    }
    // Releases without calling onComplete and leaves the value where it was.
    runner->Release(index_);
}

void Tween::Complete() {
    TweenRunner* runner = TweenRunner::Find();
    const TweenRunner::Record* r = runner ? runner->Resolve(*this) : nullptr;
    if (!r || r->finished) return;
    if (r->parent != TweenRunner::kNone) {
        Log::Warning("Tween: a tween inside a sequence is completed with its sequence, not alone");
        return;
    }
    // Applies the end value and runs the callback at once, skipping what is left of the delay. For
    // a sequence, the unfinished children complete in start order, with their callbacks.
    runner->Advance(index_, kForever);
}

float Tween::Duration() const {
    TweenRunner* runner = TweenRunner::Find();
    // Includes the delay; for a sequence it reaches to the end of the last child or interval.
    return runner && runner->Resolve(*this) ? runner->Span(index_) : 0.0f;
}

float Tween::Elapsed() const {
    TweenRunner* runner = TweenRunner::Find();
    const TweenRunner::Record* r = runner ? runner->Resolve(*this) : nullptr;
    // Counts from before the delay. For a child it is the time since its place in the sequence.
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

Sequence& Sequence::Append(Tween tween) {
    if (TweenRunner* runner = TweenRunner::Find(); runner && runner->Resolve(*this)) {
        // Starts at the sequence's present end: after a tween of 1 second, one of 2 seconds starts
        // at 1 and the timeline becomes 3.
        runner->Place(index_, runner->Timeline(index_), tween);
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (TweenRunner* runner = TweenRunner::Find(); runner && runner->Resolve(*this)) {
        // Starts together with whatever was placed last, whether by Append, Insert, AppendInterval
        // or AppendCallback.
        runner->Place(index_, runner->records_[index_].lastStart, tween);
    }
    return *this;
}

Sequence& Sequence::Insert(float at, Tween tween) {
    if (TweenRunner* runner = TweenRunner::Find(); runner && runner->Resolve(*this)) runner->Place(index_, at, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenRunner* runner = TweenRunner::Find();
    if (!runner || !runner->Resolve(*this)) return *this;
    const float start = runner->Timeline(index_);
    TweenRunner::Record& r = runner->records_[index_];
    r.lastStart = start;
    // Stores the end of the gap as the sequence's own minimum length. With a timeline of 3, an
    // interval of 0.5 gives 3.5, so the next Append starts there, and a trailing interval still
    // delays completion.
    r.duration = start + (seconds > 0.0f ? seconds : 0.0f);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenRunner* runner = TweenRunner::Find();
    if (!runner || !runner->Resolve(*this)) return *this;
    // The callback becomes a child of zero length, so it fires in order with the tweens. The new
    // record is sure to resolve on the next line.
    Tween call = runner->Create(TweenRunner::Kind::Callback, 0.0f);
    runner->Resolve(call)->onComplete = std::move(callback);
    runner->Place(index_, runner->Timeline(index_), call);
    return *this;
}

// Makers ------------------------------------------------------------------------------

Tween Tweens::Move(Transform& transform, const glm::vec3& to, float duration) {
    // The closures keep a raw pointer. It is used only after Advance has found the object alive,
    // which is why the object is passed as the target. The starting position is read when the
    // tween starts, not here.
    Transform* t = &transform;
    GameObject& object = transform.GetGameObject();
    return TweenRunner::Ensure(object.GetWorld())
        .CreateValue(
            duration, object, nullptr, [t] { return glm::vec4(t->Position(), 0.0f); },
            [t](const glm::vec4& v) { t->SetPosition(glm::vec3(v)); }, glm::vec4(to, 0.0f));
}

Tween Tweens::LocalMove(Transform& transform, const glm::vec3& to, float duration) {
    Transform* t = &transform;
    GameObject& object = transform.GetGameObject();
    return TweenRunner::Ensure(object.GetWorld())
        .CreateValue(
            duration, object, nullptr, [t] { return glm::vec4(t->LocalPosition(), 0.0f); },
            [t](const glm::vec4& v) { t->SetLocalPosition(glm::vec3(v)); }, glm::vec4(to, 0.0f));
}

Tween Tweens::AnchorPos(RectTransform& rect, glm::vec2 to, float duration) {
    RectTransform* r = &rect;
    // The rect is passed as the target component as well, because a component can be destroyed
    // while its object lives on.
    return TweenRunner::Ensure(rect.GetWorld())
        .CreateValue(
            duration, rect.GetGameObject(), &rect, [r] { return glm::vec4(r->AnchoredPosition(), 0.0f, 0.0f); },
            [r](const glm::vec4& v) { r->SetAnchoredPosition(glm::vec2(v)); }, glm::vec4(to, 0.0f, 0.0f));
}

Tween Tweens::AnchorPosX(RectTransform& rect, float to, float duration) {
    RectTransform* r = &rect;
    return TweenRunner::Ensure(rect.GetWorld())
        .CreateValue(
            duration, rect.GetGameObject(), &rect, [r] { return glm::vec4(r->AnchoredPosition().x); },
            [r](const glm::vec4& v) {
                // Reads y afresh at every step, so something else can move the element vertically
                // at the same time.
                r->SetAnchoredPosition({v.x, r->AnchoredPosition().y});
            },
            glm::vec4(to));
}

Tween Tweens::Color(Graphic& graphic, const glm::vec4& to, float duration) {
    Graphic* g = &graphic;
    return TweenRunner::Ensure(graphic.GetWorld())
        .CreateValue(
            duration, graphic.GetGameObject(), &graphic, [g] { return g->Color(); },
            [g](const glm::vec4& v) { g->SetColor(v); }, to);
}

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
    // There is no target object, so only BindTo ties this tween to a lifetime. It needs a current
    // world.
    TweenRunner& runner = TweenRunner::Ensure(World::Current());
    Tween tween = runner.Create(TweenRunner::Kind::Value, duration);
    TweenRunner::Record& r = runner.records_[tween.index_];
    // Set here because there is no read function; without one, Advance keeps this start value.
    r.from = glm::vec4(from);
    r.to = glm::vec4(to);
    if (setter) r.apply = [setter = std::move(setter)](const glm::vec4& v) { setter(v.x); };
    return tween;
}

Sequence Tweens::NewSequence() {
    // Begins with zero length; the timeline grows as children and intervals are placed.
    Tween tween = TweenRunner::Ensure(World::Current()).Create(TweenRunner::Kind::Sequence, 0.0f);
    return Sequence(tween.index_, tween.id_);
}

size_t Tweens::ActiveCount() {
    TweenRunner* runner = TweenRunner::Find();
    if (!runner) return 0;
    size_t count = 0;
    for (const TweenRunner::Running& run : runner->running_) {
        const TweenRunner::Record& r = runner->records_[run.index];
        // A sequence counts as one, its children not at all. The id check skips entries whose
        // record has been freed or reused.
        if (r.id == run.id && r.parent == TweenRunner::kNone && !r.finished) ++count;
    }
    return count;
}

void Tweens::KillAll() {
    TweenRunner* runner = TweenRunner::Find();
    if (!runner) return;
    for (size_t i = 0; i < runner->running_.size(); ++i) {
        // Copied out, because Release clears the record's id. Children are skipped here, as they
        // go with their sequence.
        const TweenRunner::Running run = runner->running_[i];
        const TweenRunner::Record& r = runner->records_[run.index];
        if (r.id == run.id && r.parent == TweenRunner::kNone) runner->Release(run.index);
    }
    runner->running_.clear();
}

// Runner ------------------------------------------------------------------------------

TweenRunner::TweenRunner() {
    running_.reserve(64);
    free_.reserve(64);
}

TweenRunner& TweenRunner::Ensure(World& world) { return EnsureWorldComponent(world, cache_, "TweenRunner"); }

TweenRunner* TweenRunner::Find() {
    if (!World::HasCurrent()) return nullptr;
    World& world = World::Current();
    TweenRunner* runner = cache_.Get();
    // The cached runner may belong to an earlier world, so it is searched for again and cached
    // when the current world differs.
    if (!runner || &runner->GetWorld() != &world) {
        runner = world.FindObjectOfType<TweenRunner>();
        if (runner) cache_ = Ref<TweenRunner>(runner);
    }
    return runner && !runner->IsDestroyed() ? runner : nullptr;
}

void TweenRunner::Update() {
    const TimeState& time = GetWorld().Time();
    // While time stands still nothing advances, so zero-length tweens and callbacks wait too.
    if (time.deltaTime <= 0.0f) return;
    // Tweens made during this pass (by callbacks) start with the next frame.
    const size_t count = running_.size();
    for (size_t i = 0; i < count; ++i) {
        const Running run = running_[i];
        const Record& r = records_[run.index];
        // Skips freed or reused records, children, which their sequence drives, and tweens made
        // this frame: one created in frame 10 first moves in frame 11, whether it was made before
        // or after this update.
        if (r.id != run.id || r.parent != kNone || r.createdFrame == time.frameCount) continue;
        Advance(run.index, r.elapsed + time.deltaTime);
    }
    // Tidied after the loop, since the loop walks by index. Entries of tweens that have joined a
    // sequence leave the list here as well.
    std::erase_if(running_, [this](const Running& run) {
        const Record& r = records_[run.index];
        return r.id != run.id || r.parent != kNone;
    });
}

void TweenRunner::OnDestroy() {
    running_.clear();
    free_.clear();
    records_.clear();
}

TweenRunner::Record* TweenRunner::Resolve(const Tween& tween) {
    // After OnDestroy the records are gone, so the bounds check alone turns old handles away.
    if (tween.id_ == 0 || tween.index_ >= records_.size()) return nullptr;
    Record& r = records_[tween.index_];
    return r.id == tween.id_ ? &r : nullptr;
}

Tween TweenRunner::Create(Kind kind, float duration) {
    // Written as a negation so that NaN is caught along with negative durations.
    if (!(duration >= 0.0f)) {
        Log::Error("Tween: duration must be zero or more, got " + NumberText(duration) + "; using 0");
        duration = 0.0f;
    }
    uint32_t index;
    if (!free_.empty()) {
        // A reused record carries a new id, so handles to its former tween stop resolving.
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[index];
    if (++nextId_ == 0) ++nextId_;  // 0 marks a free record
    r.id = nextId_;
    r.kind = kind;
    r.duration = duration;
    r.createdFrame = GetWorld().Time().frameCount;
    // Listed whatever its kind; if it joins a sequence later, Update passes over it and then
    // removes the entry.
    running_.push_back({index, r.id});
    return Tween(index, r.id);
}

Tween TweenRunner::CreateValue(float duration, GameObject& target, Component* component,
                               std::function<glm::vec4()> read, std::function<void(const glm::vec4&)> apply,
                               const glm::vec4& to) {
    Tween tween = Create(Kind::Value, duration);
    Record& r = records_[tween.index_];
    r.targetObject = Ref<GameObject>(target);
    // Left unset for targets without a component of their own; Alive ignores references that were
    // never set.
    if (component) r.targetComponent = Ref<Component>(*component);
    r.read = std::move(read);
    r.apply = std::move(apply);
    r.to = to;
    return tween;
}

bool TweenRunner::Alive(const Record& r) const {
    // WasSet separates "never bound", which is fine, from "bound and since destroyed", which ends
    // the tween.
    auto objectGone = [](const Ref<GameObject>& o) { return o.WasSet() && (!o || o->IsBeingDestroyed()); };
    auto componentGone = [](const Ref<Component>& c) { return c.WasSet() && (!c || c->IsDestroyed()); };
    return !objectGone(r.targetObject) && !componentGone(r.targetComponent) && !objectGone(r.boundObject) &&
           !componentGone(r.boundComponent);
}

float TweenRunner::Timeline(uint32_t index) const {
    const Record& r = records_[index];
    if (r.kind != Kind::Sequence) return r.duration;
    // Starts from the sequence's own duration so that a trailing interval counts. With a duration
    // of 3.5 and a last child ending at 3, the result is 3.5.
    float end = r.duration;
    for (uint32_t child : r.children) end = std::max(end, records_[child].startInParent + Span(child));
    return end;
}

float TweenRunner::Span(uint32_t index) const { return records_[index].delay + Timeline(index); }

uint32_t TweenRunner::RootOf(uint32_t index) const {
    while (records_[index].parent != kNone) index = records_[index].parent;
    return index;
}

void TweenRunner::Place(uint32_t sequence, float at, const Tween& tween) {
    const Record* child = Resolve(tween);
    if (!child) {
        Log::Error("Tween sequence: the tween to add has finished or was killed");
        return;
    }
    bool cycle = false;
    // Climbs from the sequence through its ancestors, beginning with itself. Finding the new tween
    // there would make it contain itself, and the recursion through children would never end.
    for (uint32_t i = sequence; i != kNone; i = records_[i].parent) cycle = cycle || i == tween.index_;
    // The child's clock is set by its parent from here on, so one that has already run or belongs
    // elsewhere is refused, and the sequence is left unchanged.
    if (cycle || child->parent != kNone || child->started || child->elapsed > 0.0) {
        Log::Error("Tween sequence: a tween joins one sequence, before it has started");
        return;
    }
    at = at > 0.0f ? at : 0.0f;
    records_[tween.index_].parent = sequence;
    records_[tween.index_].startInParent = at;
    std::vector<uint32_t>& children = records_[sequence].children;
    // Keeps the children sorted by start, as Advance relies on that to stop early. Equal starts
    // stay in the order they were added: with starts 0, 1, 1, 3, a new child at 1 goes just before
    // the 3.
    size_t pos = children.size();
    while (pos > 0 && records_[children[pos - 1]].startInParent > at) --pos;
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(pos), tween.index_);
    records_[sequence].lastStart = at;
}

// Takes the total elapsed time, not a step. Returns false when the record no longer belongs to the
// same tween afterwards, whether it finished, was killed or lost its target.
bool TweenRunner::Advance(uint32_t index, double elapsed) {
    Record& r = records_[index];  // the deque keeps it in place; callbacks may recycle it
    const uint32_t id = r.id;
    if (!Alive(r)) {
        // One dead target ends the whole sequence around it, with no completion callbacks.
        Release(RootOf(index));
        return false;
    }
    r.elapsed = elapsed;
    const double local = elapsed - r.delay;
    if (local < -kEpsilon) return true;
    switch (r.kind) {
        case Kind::Value: {
            if (!r.started) {
                r.started = true;
                // Read once the delay has passed, so the tween begins from wherever the value is
                // by then.
                if (r.read) r.from = r.read();
            }
            // Also keeps the division below away from zero: with zero duration, any local time
            // that gets here counts as done.
            const bool done = local >= r.duration - kEpsilon;
            const float t = done ? 1.0f : static_cast<float>(local / r.duration);
            // With a delay of 0.2, a duration of 0.5 and 0.45 elapsed, local is 0.25 and t is 0.5,
            // which OutQuad turns into 0.75 of the way.
            if (r.apply) r.apply(r.from + (r.to - r.from) * EaseValue(r.ease, t));
            // Applying the value may have killed this tween, so the id is checked before finishing
            // it.
            if (done && r.id == id) Finish(index);
            break;
        }
        case Kind::Callback: Finish(index); break;
        case Kind::Sequence: {
            r.started = true;
            bool all = true;
            // Looks the sequence up again on each pass, as a child's callback may have changed its
            // list of children.
            for (size_t k = 0; k < records_[index].children.size(); ++k) {
                const uint32_t child = records_[index].children[k];
                // A finished child is not applied again, so it does not hold its value against
                // later tweens of the same target.
                if (records_[child].finished) continue;
                const double childLocal = local - records_[child].startInParent;
                if (childLocal < -kEpsilon) {
                    all = false;
                    break;  // children are in start order
                }
                // Stops at once if the child's record was released, or if the sequence itself was
                // killed from within.
                if (!Advance(child, childLocal) || records_[index].id != id) return false;
                all = all && records_[child].finished;
            }
            // The length is checked too, so a sequence whose children are all done still waits out
            // a trailing interval.
            if (all && local >= Timeline(index) - kEpsilon) Finish(index);
            break;
        }
    }
    return records_[index].id == id;
}

void TweenRunner::Finish(uint32_t index) {
    Record& r = records_[index];
    const uint32_t id = r.id;
    // Set before the callback, so within it the handle reads as inactive and Complete does
    // nothing.
    r.finished = true;
    // Moved out of the record, because the callback may release it, which would otherwise destroy
    // the function while it runs.
    std::function<void()> callback = std::move(r.onComplete);
    r.onComplete = nullptr;
    if (callback) callback();
    // A child stays in place, marked finished, until its sequence goes: the sequence still needs
    // its start and length.
    if (records_[index].id == id && records_[index].parent == kNone) Release(index);
}

void TweenRunner::Release(uint32_t index) {
    Record& r = records_[index];
    // Makes a second release harmless; otherwise the index would enter the free list twice and be
    // handed to two tweens.
    if (r.id == 0) return;
    // Children go with their sequence, at any depth.
    for (uint32_t child : r.children) Release(child);
    // From here on every handle to this tween fails to resolve. The remaining fields are reset
    // because Create sets just the id, kind, duration and frame.
    r.id = 0;
    r.parent = kNone;
    r.kind = Kind::Value;
    r.started = false;
    r.finished = false;
    r.delay = 0.0f;
    r.duration = 0.0f;
    r.elapsed = 0.0;
    r.ease = Ease::OutQuad;
    r.from = r.to = glm::vec4(0.0f);
    r.read = nullptr;
    r.apply = nullptr;
    r.onComplete = nullptr;
    r.targetObject.Reset();
    r.targetComponent.Reset();
    r.boundObject.Reset();
    r.boundComponent.Reset();
    r.children.clear();
    r.startInParent = 0.0f;
    r.lastStart = 0.0f;
    free_.push_back(index);
}

}  // namespace herd
