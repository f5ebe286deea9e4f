#pragma once
// Work posted from any thread, run on the main thread at the start of the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace herd {

class MainThreadQueue {
public:
    void Post(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(work));
    }
    // Runs what was posted before the call; work posted while running waits for the next pump.
    void Pump() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (pending_.empty()) return;
            running_.swap(pending_);
        }
        for (auto& work : running_) work();
        running_.clear();
    }
    bool Empty() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return pending_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace herd
