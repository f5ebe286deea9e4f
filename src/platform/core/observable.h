#pragma once
// Observable values and streams: subjects, properties that give a new subscriber the
// current value at once, Where/Select, timers on game time, and subscriptions that can
// be tied to a scene object's lifetime.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace herd {

class GameObject;

// Ends a subscription. Copies share it; dropping one does not end it (Dispose does).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> dispose) :
        state_(std::make_shared<std::function<void()>>(std::move(dispose))) {}
    void Dispose() const {
        if (state_ && *state_) {
            auto dispose = std::move(*state_);
            *state_ = nullptr;
            dispose();
        }
    }
    bool IsDisposed() const { return !state_ || !*state_; }
    // Disposed when the object is destroyed.
    const Subscription& AddTo(GameObject& object) const;

private:
    std::shared_ptr<std::function<void()>> state_;
};

template <class T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;
    using SubscribeFn = std::function<Subscription(Observer)>;

    Observable() = default;
    explicit Observable(SubscribeFn subscribe) : subscribe_(std::move(subscribe)) {}

    Subscription Subscribe(Observer observer) const {
        return subscribe_ ? subscribe_(std::move(observer)) : Subscription();
    }
    Observable<T> Where(std::function<bool(const T&)> predicate) const {
        auto source = subscribe_;
        return Observable<T>([source, predicate](Observer observer) {
            return source([predicate, observer](const T& v) {
                if (predicate(v)) observer(v);
            });
        });
    }
    template <class F>
    auto Select(F map) const -> Observable<std::decay_t<decltype(map(std::declval<const T&>()))>> {
        using U = std::decay_t<decltype(map(std::declval<const T&>()))>;
        auto source = subscribe_;
        return Observable<U>([source, map](typename Observable<U>::Observer observer) {
            return source([map, observer](const T& v) { observer(map(v)); });
        });
    }

private:
    SubscribeFn subscribe_;
};

template <class T>
class Subject {
public:
    Subject() : state_(std::make_shared<State>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) const {
        // Observers added during delivery hear from the next value on.
        auto state = state_;
        const size_t count = state->observers.size();
        for (size_t i = 0; i < count; ++i) {
            if (state->observers[i].alive) state->observers[i].fn(value);
        }
        state->Compact();
    }
    Subscription Subscribe(typename Observable<T>::Observer observer) const {
        const uint64_t id = ++state_->nextId;
        state_->observers.push_back({id, std::move(observer), true});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->Remove(id);
        });
    }
    Observable<T> AsObservable() const {
        std::weak_ptr<State> weak = state_;
        return Observable<T>([weak](typename Observable<T>::Observer observer) {
            auto s = weak.lock();
            if (!s) return Subscription();
            const uint64_t id = ++s->nextId;
            s->observers.push_back({id, std::move(observer), true});
            return Subscription([weak, id] {
                if (auto st = weak.lock()) st->Remove(id);
            });
        });
    }
    bool HasObservers() const {
        for (const auto& o : state_->observers) {
            if (o.alive) return true;
        }
        return false;
    }

private:
    struct Entry {
        uint64_t id;
        typename Observable<T>::Observer fn;
        bool alive;
    };
    struct State {
        std::vector<Entry> observers;
        uint64_t nextId = 0;
        int removed = 0;
        void Remove(uint64_t id) {
            for (auto& o : observers) {
                if (o.id == id && o.alive) {
                    o.alive = false;
                    ++removed;
                }
            }
        }
        void Compact() {
            if (removed == 0) return;
            std::erase_if(observers, [](const Entry& e) { return !e.alive; });
            removed = 0;
        }
    };
    std::shared_ptr<State> state_;
};

// A value that the interface follows: subscribers get the current value at once, then
// every change. Setting an equal value notifies nobody (a held pointer compares by identity).
template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() = default;
    explicit ReactiveProperty(T initial) : value_(std::move(initial)) {}
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return value_; }
    void SetValue(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        subject_.OnNext(value_);
    }
    void SetValueAndForceNotify(T value) {
        value_ = std::move(value);
        subject_.OnNext(value_);
    }
    Subscription Subscribe(typename Observable<T>::Observer observer) const {
        observer(value_);
        return subject_.Subscribe(std::move(observer));
    }
    Observable<T> AsObservable() const {
        return Observable<T>(
            [this](typename Observable<T>::Observer observer) { return Subscribe(std::move(observer)); });
    }

private:
    T value_{};
    Subject<T> subject_;
};

// One value (0) after `seconds` of game time; a period > 0 repeats with a growing count.
Observable<int64_t> Timer(float seconds, float period = 0.0f);

}  // namespace herd
