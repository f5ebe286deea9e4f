#pragma once
// Binds a button's click to a member function of the component that owns the binding. The
// call goes through a handle, so a click after the owner is gone does nothing; an unset
// button binds nothing.
#include "platform/core/handle.h"
#include "platform/ui/button.h"

namespace herd {

template <class C>
void BindClick(const Ref<Button>& button, C& owner, void (C::*method)()) {
    Button* b = button.Get();
    if (!b) return;
    b->OnClick.Add([self = Ref<C>(owner), method] {
        if (C* c = self.Get()) (c->*method)();
    });
}

}  // namespace herd
