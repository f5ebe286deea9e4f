/*
 * Runs coroutines cooperatively from a table of reusable slots. Start runs a routine at once up to
 * its first wait; the awaitables then call Suspend, which stores the innermost coroutine handle
 * and queues the slot's index and generation under the kind of wait. The Resume functions for each
 * stage drain those queues, and Resume frees the slot once the root is done or a stop was
 * requested. Stopping leaves queue entries behind, and the generation check discards them later.
 * SetFrame has to supply the frame's time and number before ResumeSeconds can judge which waits
 * are over.
 */
#include "platform/core/routine_scheduler.h"

#include <string>

#include "platform/core/log.h"

namespace herd {

namespace {
// Accumulated frame times land a hair short of round numbers; a wait of 0.4 s at 60 fps
// should end on frame 24, not 25.
constexpr double kWakeSlack = 1e-6;
}  // namespace

// Rethrows only to learn the type. Returning normally lets the coroutine go on to its final
// suspend point, so the exception never reaches Resume or the other routines in the queue.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

bool RoutineHandle::IsRunning() const {
    RoutineScheduler* s = RoutineScheduler::Current();
    return s && s->IsRunning(*this);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Current()->Suspend(WaitKind::Seconds, seconds, h);
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Current()->Suspend(WaitKind::NextFrame, 0.0f, h);
}
void EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Current()->Suspend(WaitKind::EndOfFrame, 0.0f, h);
}
void NextPhysicsStep::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Current()->Suspend(WaitKind::PhysicsStep, 0.0f, h);
}

// Slot 0 is a placeholder, which lets index 0 mean "none" in handles, in freeHead_ and in
// currentTask_.
RoutineScheduler::RoutineScheduler() : tasks_(1) {
    for (auto* q : {&nextFrame_, &seconds_, &endOfFrame_, &physicsStep_, &scratch_}) q->reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 1; i < tasks_.size(); ++i) {
        if (tasks_[i].inUse && tasks_[i].root) tasks_[i].root.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(const Component* owner, Routine routine) {
    auto root = routine.Release();
    if (!root) return {};
    uint32_t index;
    if (freeHead_ != 0) {
        index = freeHead_;
        freeHead_ = tasks_[index].nextFree;
    } else {
        index = static_cast<uint32_t>(tasks_.size());
        tasks_.emplace_back();
    }
    Task& t = tasks_[index];
    t.root = root;
    t.leaf = root;
    t.owner = owner;
    t.wait = WaitKind::None;
    t.inUse = true;
    t.stopRequested = false;
    ++running_;
    // Taken before Resume, because the routine may finish without waiting. The first one gets {1,
    // 1}; if it ends at once, Free raises the slot's generation to 2 and the returned handle
    // already reads as not running.
    const RoutineHandle handle{index, t.generation};
    Resume(index);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.index == 0 || handle.index >= tasks_.size()) return false;
    const Task& t = tasks_[handle.index];
    return t.inUse && t.generation == handle.generation && !t.stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Task& t = tasks_[handle.index];
    // A routine that stops itself is still on the stack: finish it once it suspends.
    if (t.executing) {
        t.stopRequested = true;
    } else {
        Free(handle.index);
    }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (uint32_t i = 1; i < tasks_.size(); ++i) {
        Task& t = tasks_[i];
        if (!t.inUse || t.owner != owner) continue;
        if (t.executing) {
            t.stopRequested = true;
        } else {
            Free(i);
        }
    }
}

void RoutineScheduler::Suspend(WaitKind kind, float seconds, std::coroutine_handle<> leaf) {
    if (currentTask_ == 0) {
        Log::Error("A routine waited without being started through a component; it will not resume");
        return;
    }
    Task& t = tasks_[currentTask_];
    t.leaf = leaf;
    t.wait = kind;
    const Waiting w{currentTask_, t.generation};
    switch (kind) {
        case WaitKind::Seconds:
            // A wait of 0.5 s begun at 10.0 gets wakeTime 10.499999, so a frame whose time sums to
            // 10.4999999 still ends it.
            t.wakeTime = gameTime_ + static_cast<double>(seconds) - kWakeSlack;
            t.waitFrame = frame_;
            seconds_.push_back(w);
            break;
        case WaitKind::NextFrame: nextFrame_.push_back(w); break;
        case WaitKind::EndOfFrame: endOfFrame_.push_back(w); break;
        case WaitKind::PhysicsStep: physicsStep_.push_back(w); break;
        case WaitKind::None: break;
    }
}

void RoutineScheduler::Resume(uint32_t index) {
    // Start can be called from inside a running routine, so the outer task's index is restored
    // afterwards; its later waits would otherwise be booked to the wrong slot.
    const uint32_t previous = currentTask_;
    currentTask_ = index;
    {
        Task& t = tasks_[index];
        t.executing = true;
        t.wait = WaitKind::None;
        t.leaf.resume();
    }
    // The task vector may have grown while the routine ran.
    Task& t = tasks_[index];
    t.executing = false;
    currentTask_ = previous;
    if (t.root.done() || t.stopRequested) Free(index);
}

void RoutineScheduler::Free(uint32_t index) {
    Task& t = tasks_[index];
    // The slot is fully released before the frame is destroyed, since destructors in the frame may
    // call back into the scheduler and reuse it or grow the table.
    auto root = t.root;
    t.root = {};
    t.leaf = {};
    t.owner = nullptr;
    t.inUse = false;
    t.wait = WaitKind::None;
    // Makes old handles and queued entries stale. On overflow the count skips 0 and restarts at 1.
    if (++t.generation == 0) t.generation = 1;
    t.nextFree = freeHead_;
    freeHead_ = index;
    --running_;
    // Destroying the root frame destroys any routine it was awaiting, which lives in it.
    if (root) root.destroy();
}

bool RoutineScheduler::IsWaiting(const Waiting& w, WaitKind kind) const {
    const Task& t = tasks_[w.index];
    return t.inUse && t.generation == w.generation && t.wait == kind && !t.stopRequested;
}

// Not reentrant: scratch_ is shared with ResumeSeconds, so no routine may trigger another drain
// while one is looping.
void RoutineScheduler::ResumeQueue(std::vector<Waiting>& queue, WaitKind kind) {
    // Routines that wait again while being resumed go to the fresh queue, for next time.
    scratch_.clear();
    scratch_.swap(queue);
    for (const Waiting& w : scratch_) {
        if (IsWaiting(w, kind)) Resume(w.index);
    }
    scratch_.clear();
}

void RoutineScheduler::ResumeNextFrame() { ResumeQueue(nextFrame_, WaitKind::NextFrame); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeQueue(endOfFrame_, WaitKind::EndOfFrame); }
void RoutineScheduler::ResumePhysicsStep() { ResumeQueue(physicsStep_, WaitKind::PhysicsStep); }

void RoutineScheduler::ResumeSeconds() {
    scratch_.clear();
    scratch_.swap(seconds_);
    for (const Waiting& w : scratch_) {
        if (!IsWaiting(w, WaitKind::Seconds)) continue;
        const Task& t = tasks_[w.index];
        // A wait of 0 has a wakeTime already in the past, so only the frame comparison holds it
        // until the next frame.
        if (t.waitFrame < frame_ && gameTime_ >= t.wakeTime) {
            Resume(w.index);
        } else {
            seconds_.push_back(w);
        }
    }
    scratch_.clear();
}

}  // namespace herd
