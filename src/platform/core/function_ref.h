#pragma once
// A callable handed down a call without being owned or copied: the address of what it
// calls (an object, or a plain function) and a function that calls it, so passing one
// never allocates. It must not outlive what it refers to: take it as a parameter, never
// keep it past the call.
#include <memory>
#include <type_traits>
#include <utility>

namespace herd {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
        FunctionRef(F&& f)
    noexcept {
        using Target = std::remove_reference_t<F>;
        if constexpr (std::is_function_v<Target>) {
            target_.function = reinterpret_cast<void (*)()>(&f);
            call_ = [](Address target, Args... args) -> R {
                return reinterpret_cast<Target*>(target.function)(std::forward<Args>(args)...);
            };
        } else {
            target_.object = static_cast<const void*>(std::addressof(f));
            call_ = [](Address target, Args... args) -> R {
                return (*static_cast<Target*>(const_cast<void*>(target.object)))(std::forward<Args>(args)...);
            };
        }
    }

    R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

private:
    // A function pointer cannot be held as an object pointer.
    union Address {
        const void* object;
        void (*function)();
    };
    Address target_;
    R (*call_)(Address, Args...);
};

}  // namespace herd
