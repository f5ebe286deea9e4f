#pragma once
// Handles to scene objects and components that read empty once the target is destroyed.
// Every live object and component owns a slot in one table; a handle is the slot index and
// the slot's generation at the time it was taken, so copies are plain values and a stale
// handle can never reach freed memory.
#include <cstdint>
#include <vector>

namespace herd {

struct HandleSlot {
    void* target = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

class SlotTable {
public:
    using Slot = HandleSlot;

    static uint32_t Acquire(void* target);
    static void Release(uint32_t index);
    static void* Resolve(uint32_t index, uint32_t generation) {
        if (index == 0 || index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[index];
        return slot.generation == generation ? slot.target : nullptr;
    }
    static uint32_t Generation(uint32_t index) { return slots_[index].generation; }

private:
    static inline std::vector<Slot> slots_ = std::vector<Slot>(1);
    static inline uint32_t freeHead_ = 0;
};

// The identity every handle-able thing carries. Not copyable: a copy is a new thing.
class Identity {
public:
    explicit Identity(void* self) : index_(SlotTable::Acquire(self)), generation_(SlotTable::Generation(index_)) {}
    ~Identity() { SlotTable::Release(index_); }
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;
    uint32_t Index() const { return index_; }
    uint32_t GenerationValue() const { return generation_; }

private:
    uint32_t index_;
    uint32_t generation_;
};

// T must expose `const Identity& HandleIdentity() const`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) {
        if (target) {
            const Identity& id = target->HandleIdentity();
            index_ = id.Index();
            generation_ = id.GenerationValue();
        }
    }
    Ref(const T& target) : Ref(&target) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        // The slot stores the most-derived object's address as the object itself or its
        // Component/GameObject base; handles are only taken through those bases.
        return static_cast<T*>(static_cast<typename T::HandleBase*>(SlotTable::Resolve(index_, generation_)));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() {
        index_ = 0;
        generation_ = 0;
    }
    // True when the handle was set once, whether or not its target still lives.
    bool WasSet() const { return index_ != 0; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace herd
