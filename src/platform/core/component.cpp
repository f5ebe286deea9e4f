/*
 * Backs components with type names and ids, a cache of cast results, and the enable, coroutine and
 * delayed-call operations. Coroutines and delayed calls are held by the world, reached through the
 * owning object, so most of these calls do nothing while a component has no object.
 */
#include "platform/core/component.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace herd {

std::string DemangledTypeName(const std::type_info& info) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; if it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : info.name();
    // Game code names types without the namespace.
    const auto pos = full.rfind("::");
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

uint32_t NextComponentTypeId() {
    static std::atomic<uint32_t> next{0};
    // Pre-increment makes the first id 1, keeping 0 for components that have no type yet.
    return ++next;
}

void* cast_table::Learn(Table& table, Component& c, uint32_t id) {
    void* t = table.cast(c);
    // A type made by hand has no id to note the answer under.
    if (id == 0) return t;
    // New slots start as kUnknown: learning id 5 in an empty table makes six entries, and 0 to 4
    // still take the slow cast later.
    if (id >= table.offsets.size()) table.offsets.resize(id + 1, kUnknown);
    table.offsets[id] = t ? static_cast<int32_t>(static_cast<char*>(t) - reinterpret_cast<char*>(&c)) : kNotA;
    return t;
}

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }

World& Component::GetWorld() const { return gameObject_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored even here, but no hook runs without an object or during destruction.
    if (!gameObject_ || destroyed_) return;
    if (enabled) {
        GetWorld().NoteStartable();
        if (awoken_ && gameObject_->ActiveInHierarchy() && !enabledNotified_) {
            // Set before the hook, so a nested SetEnabled(false) inside OnEnable still gets its
            // matching OnDisable.
            enabledNotified_ = true;
            OnEnable();
        }
    } else if (enabledNotified_) {
        enabledNotified_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // A refused start gives an empty handle, and the routine never runs.
    if (!gameObject_ || destroyed_ || !gameObject_->ActiveInHierarchy()) return {};
    return GetWorld().Routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle& handle) {
    if (gameObject_) GetWorld().Routines().Stop(handle);
    handle = {};
}

void Component::StopAllCoroutines() {
    if (gameObject_) GetWorld().Routines().StopAllOf(this);
}

void Component::RestartCoroutine(RoutineHandle& handle, Routine routine) {
    // Stopping comes first, because starting overwrites the handle to the old routine.
    StopCoroutine(handle);
    handle = StartCoroutine(std::move(routine));
}

void Component::InvokeRaw(void (*call)(Component&, const void*), const void* method, size_t size, float delay) {
    if (gameObject_) GetWorld().ScheduleDelayedCall(*this, call, method, size, delay);
}

void Component::CancelInvoke() {
    if (gameObject_) GetWorld().CancelDelayedCalls(*this);
}

}  // namespace herd
