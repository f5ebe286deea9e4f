#pragma once
// The two ways scene-wide managers are found.
//
// SingletonComponent<T>: T::Instance() finds the one live T on demand (searching the loaded
// scenes while none is registered); a second copy removes its own scene object.
//
// Keep-first: a class declares `static inline Ref<Self> Singleton;` and calls
// RegisterKeepFirst in its creation step; a later copy destroys its scene object.
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace herd {

template <class T>
class SingletonComponent : public Component {
public:
    static T* Instance() {
        if (T* live = _instance.Get(); live && !live->IsDestroyed()) return live;
        T* found = World::Current().template FindObjectOfType<T>();
        if (!found) {
            Log::Warning(ComponentTypeOf<T>().name + "is nothing");
            return nullptr;
        }
        _instance = Ref<T>(found);
        return found;
    }

protected:
    void Awake() override { CheckInstance(); }

    void CheckInstance() {
        T* instance = Instance();
        if (instance == static_cast<T*>(this)) return;
        const std::string holder = instance ? instance->GetGameObject().Name() : std::string();
        GetWorld().Destroy(GetGameObject());
        Log::Info(ComponentTypeOf<T>().name +
                  " は既に他のGameObjectにアタッチされているため、コンポーネントを破棄しました。"
                  "アタッチされているGameObjectは " +
                  holder + " です.");
    }

private:
    static inline Ref<T> _instance;
};

// Registers self unless a live instance is already registered; a duplicate destroys its
// own scene object and returns false. `surviveSceneLoads` marks the object to survive.
template <class T>
bool RegisterKeepFirst(T& self, Ref<T>& singleton, bool surviveSceneLoads = false) {
    if (T* live = singleton.Get(); live && live != &self && !live->IsDestroyed()) {
        self.GetWorld().Destroy(self.GetGameObject());
        return false;
    }
    singleton = Ref<T>(self);
    if (surviveSceneLoads) self.GetWorld().DontDestroyOnLoad(self.GetGameObject());
    return true;
}

}  // namespace herd
