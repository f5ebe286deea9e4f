/*
 * Ties subscriptions to a scene object through a component it adds, and turns the current world's
 * timers into an observable stream.
 */
#include "platform/core/observable.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace herd {

namespace {

// Holds the subscriptions tied to its object and ends them with it.
class SubscriptionBinder : public Component {
public:
    SubscriptionBinder() = default;
    void OnDestroy() override {
        for (const auto& s : subscriptions_) s.Dispose();
        subscriptions_.clear();
    }
    std::vector<Subscription> subscriptions_;
};

}  // namespace

const Subscription& Subscription::AddTo(GameObject& object) const {
    auto* binder = object.GetComponent<SubscriptionBinder>();
    if (!binder) binder = &object.AddComponent<SubscriptionBinder>();
    binder->subscriptions_.push_back(*this);
    return *this;
}

Observable<int64_t> Timer(float seconds, float period) {
    // Nothing is scheduled until someone subscribes; each subscriber gets its own timer.
    return Observable<int64_t>([seconds, period](Observable<int64_t>::Observer observer) {
        World& world = World::Current();
        const uint64_t id = world.AddTimer(seconds, period, [observer](int64_t n) { observer(n); });
        World* w = &world;
        return Subscription([w, id] {
            // The subscription may outlive the world, so `w` is only compared until it proves to
            // be the current one.
            if (World::HasCurrent() && &World::Current() == w) w->CancelTimer(id);
        });
    });
}

}  // namespace herd
