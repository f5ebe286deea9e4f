#pragma once
// One engine-side component per world, made on first use on its own object that survives
// scene loads (so it lives exactly as long as the world). Unlike a WorldService it is a
// component: it gets frame steps and is found like any other.
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/world.h"

namespace herd {

template <class T>
T& EnsureWorldComponent(World& world, Ref<T>& cache, const char* objectName) {
    if (T* live = cache.Get(); live && &live->GetWorld() == &world && !live->IsDestroyed()) return *live;
    T* found = world.FindObjectOfType<T>();
    if (!found || found->IsDestroyed()) {
        GameObject& object = world.CreateGameObject(objectName);
        world.DontDestroyOnLoad(object);
        found = &object.AddComponent<T>();
    }
    cache = Ref<T>(found);
    return *found;
}

}  // namespace herd
