#pragma once
// Append-only callback lists. A class that raises an event usually constructs it with one
// empty handler (`Event<> e{kWithEmptyHandler}`), so that raising never depends on listeners;
// the few that start empty say whether anyone listens through HasHandlers().
#include <deque>
#include <functional>

namespace herd {

struct EmptyHandlerTag {};
inline constexpr EmptyHandlerTag kWithEmptyHandler{};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    explicit Event(EmptyHandlerTag) {
        handlers_.emplace_back([](Args...) {});
    }

    void Add(Handler handler) { handlers_.push_back(std::move(handler)); }
    Event& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    // Handlers added while raising run from the next raise on. A deque keeps the running
    // handler in place when another is appended.
    void Raise(Args... args) const {
        const size_t count = handlers_.size();
        for (size_t i = 0; i < count; ++i) handlers_[i](args...);
    }
    bool HasHandlers() const { return !handlers_.empty(); }
    size_t HandlerCount() const { return handlers_.size(); }

private:
    std::deque<Handler> handlers_;
};

}  // namespace herd
