#pragma once
// Runs the timed routines of every component. Queues keep their storage between frames,
// so resuming routines allocates nothing once a stage runs.
#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/core/routine.h"

namespace herd {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(const Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const { return running_; }

    // Called by the awaitables from inside a running routine.
    void Suspend(WaitKind kind, float seconds, std::coroutine_handle<> leaf);

    // The current frame's game time and number. A wait for seconds counts from that time
    // and never ends in the frame that began it, whichever step of the frame that was: a
    // wait of 0 resumes on the next frame.
    void SetFrame(double gameTime, uint64_t frame) {
        gameTime_ = gameTime;
        frame_ = frame;
    }

    void ResumeNextFrame();
    void ResumeSeconds();
    void ResumeEndOfFrame();
    void ResumePhysicsStep();

    static RoutineScheduler* Current() { return current_; }
    static void SetCurrent(RoutineScheduler* scheduler) { current_ = scheduler; }

private:
    struct Task {
        std::coroutine_handle<Routine::promise_type> root;
        std::coroutine_handle<> leaf;
        const Component* owner = nullptr;
        double wakeTime = 0.0;
        uint64_t waitFrame = 0;  // the frame a wait for seconds began in
        uint32_t generation = 1;
        uint32_t nextFree = 0;
        WaitKind wait = WaitKind::None;
        bool inUse = false;
        bool executing = false;
        bool stopRequested = false;
    };
    struct Waiting {
        uint32_t index;
        uint32_t generation;
    };

    void Resume(uint32_t index);
    void Free(uint32_t index);
    bool IsWaiting(const Waiting& w, WaitKind kind) const;
    void ResumeQueue(std::vector<Waiting>& queue, WaitKind kind);

    std::vector<Task> tasks_;
    uint32_t freeHead_ = 0;
    size_t running_ = 0;
    uint32_t currentTask_ = 0;
    double gameTime_ = 0.0;
    uint64_t frame_ = 0;
    std::vector<Waiting> nextFrame_, seconds_, endOfFrame_, physicsStep_, scratch_;

    static inline RoutineScheduler* current_ = nullptr;
};

}  // namespace herd
