#pragma once
// The engine instance: owns the scenes, runs the frame loop and keeps time.
//
// Frame order, once per rendered frame:
//   1. posted main-thread work, then input (pointer events to the interface)
//   2. start steps of components that have not started
//   3. physics, while accumulated game time covers the fixed step: physics steps of
//      components, the world step, contact callbacks, routines waiting for a physics step
//   4. frame steps
//   5. routines waiting for a frame or for seconds, delayed calls that are due; a wait
//      for seconds or a delayed call never ends in the frame that made it, whichever step
//      made it (a contact callback too), so a delay of 0 runs on the next frame
//   6. drawing (skipped headless)
//   7. routines waiting for the end of the frame
//   8. deferred destroys, then a scene load requested during the frame
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/function_ref.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/routine_scheduler.h"

namespace herd {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    size_t RootCount() const { return roots_.size(); }
    GameObject& Root(size_t index) const { return *roots_[index]; }

private:
    friend class GameObject;
    friend class World;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Maps objects and components of a copied tree to their copies.
class ReferenceMap {
public:
    void Add(const void* original, void* copy) { map_[original] = copy; }
    // The copy of original, or original itself when it lies outside the copied tree.
    template <class T>
    T* Map(T* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? original : static_cast<T*>(it->second);
    }

private:
    std::map<const void*, void*> map_;
};

// The physics engine plugs in here; the core only knows when to step it.
class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    virtual void Simulate(float fixedDeltaTime) = 0;
    virtual void DispatchContacts() = 0;
    // Where the object stands `alpha` of the way (0..1) from the previous physics step to
    // the last one, when a body the physics moves drives it; false to draw it where its
    // transform says. Drawing asks, so motion stays smooth when frames and steps do not
    // line up.
    virtual bool InterpolatedPose(const GameObject& /*object*/, float /*alpha*/, glm::vec3& /*position*/,
                                  glm::quat& /*rotation*/) const {
        return false;
    }
};

// Engine parts a world owns beside its objects (the physics scene). They are destroyed
// after every object, so components can still reach them while they go.
class WorldService {
public:
    virtual ~WorldService() = default;
};

// Drawing plugs in here (absent headless).
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void Render(World& world) = 0;
};

struct TimeState {
    double time = 0.0;  // game time since start, scaled
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;  // scaled frame time (the fixed step inside physics steps)
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code runs in (the most recently made one that still lives).
    static World& Current();
    static bool HasCurrent() { return current_ != nullptr; }

    // Runs one frame of the given real length (the virtual clock headless).
    void Frame(float unscaledDeltaTime);
    void RunFrames(int count, float unscaledDeltaTime = 1.0f / 60.0f);

    // Objects
    GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);
    // Copies an object tree: each component gets its registered fields (the rest starts
    // fresh, see ComponentType) and handles that point inside the tree are pointed at the
    // copies. Creation steps run once the whole copy exists.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);
    // Runs the creation steps of a tree built with deferred creation.
    void RunCreationSteps(GameObject& root);

    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out) const;
    GameObject* FindWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;

    // Scenes
    void RegisterScene(const std::string& name, std::function<void(World&)> builder);
    bool HasScene(const std::string& name) const { return sceneBuilders_.count(name) != 0; }
    // Replaces the active scene at the end of the frame (objects that survive loads stay).
    void LoadScene(const std::string& name);
    // Loads at once; for start-up and tests, never from inside a frame.
    void LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_->Name(); }
    Scene& ActiveScene() const { return *activeScene_; }
    Scene& PersistentScene() const { return *persistentScene_; }

    // Application state
    void SetApplicationPaused(bool paused);
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

    // Time
    TimeState& Time() { return time_; }
    const TimeState& Time() const { return time_; }

    Input& GetInput() { return input_; }
    MainThreadQueue& MainThread() { return mainThread_; }
    RoutineScheduler& Routines() { return routines_; }

    void SetPhysics(PhysicsSystem* physics) { physics_ = physics; }
    PhysicsSystem* Physics() const { return physics_; }
    void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    FrameRenderer* Renderer() const { return renderer_; }

    // Services live as long as the world; FindService gives the first of type T, or nullptr.
    WorldService& AddService(std::unique_ptr<WorldService> service);
    template <class T>
    T* FindService() const;

    // Bumped whenever an object changes parent, for caches of the hierarchy.
    uint64_t HierarchyRevision() const { return hierarchyRevision_; }
    void NoteHierarchyChange() { ++hierarchyRevision_; }

    // Engine-internal bookkeeping used by GameObject and Component.
    void OnComponentAdded(Component& component);
    // A component may have become ready for its start step: added, enabled, or on an
    // object that became active. Until one of these happens the start pass has nothing
    // to do, however many components wait on inactive objects.
    void NoteStartable() { startsMayRun_ = true; }
    void ScheduleDelayedCall(Component& target, void (*call)(Component&, const void*), const void* method, size_t size,
                             float delay);
    void CancelDelayedCalls(const Component& target);
    // Game-time timers behind observable timers: `tick` gets 0, 1, 2, ... ; a period of 0 fires once.
    uint64_t AddTimer(float delay, float period, std::function<void(int64_t)> tick);
    void CancelTimer(uint64_t id);
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;

private:
    struct Dispatch {
        Ref<Component> component;
        void (*step)(Component&);
    };
    struct DelayedCall {
        Ref<Component> target;
        void (*call)(Component&, const void*);
        alignas(void*) unsigned char method[16];
        double due;
        uint64_t madeFrame;  // never due in the frame that made it
    };

    struct GameTimer {
        uint64_t id;
        double due;
        float period;
        int64_t count;
        std::function<void(int64_t)> tick;
    };

    // Whether any component in this world is or may be a T.
    template <class T>
    bool MayHold() const;
    template <class T>
    bool MayHoldNow() const;
    // Every component of both scenes, inactive objects included.
    void ForEachComponent(FunctionRef<void(Component&)> visit) const;
    void RunStarts();
    void RunTimers();
    void RunDispatch(std::vector<Dispatch>& list);
    void RunDelayedCalls();
    void ProcessDestroys();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void MarkDestroying(GameObject& object);
    void CompactDispatch();
    void ReplaceScene(const std::string& name);
    GameObject& CloneTree(const GameObject& original, GameObject* parent, ReferenceMap& map,
                          std::vector<Component*>& copies);

    static inline World* current_ = nullptr;
    World* previous_ = nullptr;

    TimeState time_;
    double physicsAccumulator_ = 0.0;
    Input input_;
    MainThreadQueue mainThread_;
    RoutineScheduler routines_;
    RoutineScheduler* previousScheduler_ = nullptr;

    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::map<std::string, std::function<void(World&)>> sceneBuilders_;
    std::string pendingScene_;

    std::vector<Dispatch> updates_;
    std::vector<Dispatch> fixedUpdates_;
    std::vector<Ref<Component>> pendingStarts_;
    // Components of each type id in this world, so that a search for a type none of them
    // can be skips the walk over every object (the autopilot asks for panels every frame).
    std::vector<uint32_t> liveByType_;
    // Changes, to a number no other world has held, whenever a type gains its first live
    // component or loses its last (and with every change of hand-made ones, id 0): what
    // MayHold answered holds until then.
    uint64_t liveTypes_ = NextLiveTypes();
    static uint64_t NextLiveTypes();
    bool startsMayRun_ = false;
    std::vector<Ref<GameObject>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    bool dispatchDirty_ = false;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedCall> dueCalls_;
    std::vector<GameTimer> timers_;
    uint64_t nextTimerId_ = 0;

    PhysicsSystem* physics_ = nullptr;
    FrameRenderer* renderer_ = nullptr;
    bool quitRequested_ = false;
    std::vector<std::unique_ptr<WorldService>> services_;
    uint64_t hierarchyRevision_ = 0;
};

// Time as game code reads it, from the current world.
namespace Time {
inline float DeltaTime() { return World::Current().Time().deltaTime; }
inline float UnscaledDeltaTime() { return World::Current().Time().unscaledDeltaTime; }
inline float FixedDeltaTime() { return World::Current().Time().fixedDeltaTime; }
inline double GameTime() { return World::Current().Time().time; }
inline double UnscaledTime() { return World::Current().Time().unscaledTime; }
inline float TimeScale() { return World::Current().Time().timeScale; }
inline void SetTimeScale(float scale) { World::Current().Time().timeScale = scale < 0.0f ? 0.0f : scale; }
inline uint64_t FrameCount() { return World::Current().Time().frameCount; }
}  // namespace Time

template <class T>
T* World::FindService() const {
    for (const auto& service : services_) {
        if (auto* found = dynamic_cast<T*>(service.get())) return found;
    }
    return nullptr;
}

template <class T>
bool World::MayHold() const {
    struct Answer {
        uint64_t liveTypes = 0;
        bool any = false;
    };
    thread_local Answer last;
    if (last.liveTypes == liveTypes_) return last.any;
    last = {liveTypes_, MayHoldNow<T>()};
    return last.any;
}

template <class T>
bool World::MayHoldNow() const {
    bool unknown = false;
    for (uint32_t id = 0; id < liveByType_.size(); ++id) {
        if (liveByType_[id] == 0) continue;
        const CastKnown known = KnownCast<T>(id);
        if (known == CastKnown::yes) return true;
        unknown = unknown || known == CastKnown::unknown;
    }
    if (!unknown) return false;
    // Searches skip inactive objects, so their types are learnt here, once.
    bool any = false;
    ForEachComponent([&any](Component& c) { any = ComponentCast<T>(c) != nullptr || any; });
    return any;
}

template <class T>
T* World::FindObjectOfType() const {
    if (!MayHold<T>()) return nullptr;
    T* found = nullptr;
    auto search = [&](const Scene& scene) {
        for (const auto& root : scene.roots_) {
            if (found) return;
            found = root->GetComponentInChildren<T>(false);
        }
    };
    search(*persistentScene_);
    if (!found) search(*activeScene_);
    return found;
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out) const {
    if (!MayHold<T>()) return;
    for (const Scene* scene : {persistentScene_.get(), activeScene_.get()}) {
        for (const auto& root : scene->roots_) root->GetComponentsInChildren<T>(out, false);
    }
}

}  // namespace herd
