/*
 * Runs a game world: it owns the scenes and their objects, advances time and calls component steps
 * in a fixed order each frame. Added components enter the dispatch lists and the queue of pending
 * starts, which Frame works through before physics, frame steps, routines, delayed calls, timers
 * and drawing. Destroy only marks and queues; the callbacks and the freeing follow in
 * ProcessDestroys, after which a requested scene change is made. The lists hold Ref handles that
 * are checked before use, since a component can go while still listed.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/core/log.h"

namespace herd {

// The new world becomes current and remembers the world and scheduler it displaced. The destructor
// puts those back, so nested worlds must be destroyed in reverse order of creation.
World::World() :
    previous_(current_),
    previousScheduler_(RoutineScheduler::Current()),
    activeScene_(std::make_unique<Scene>("")),
    persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    current_ = this;
    RoutineScheduler::SetCurrent(&routines_);
    updates_.reserve(256);
    fixedUpdates_.reserve(256);
    delayedCalls_.reserve(32);
    dueCalls_.reserve(32);
}

World::~World() {
    // Objects go first so that their callbacks still find the world and its scheduler.
    for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
        // All roots of the scene are marked before the first is destroyed, so a callback already
        // sees its neighbours as going. Services are released after both scenes, newest first.
        for (auto& root : scene->roots_) MarkDestroying(*root);
        while (!scene->roots_.empty()) DestroyNow(*scene->roots_.back());
    }
    while (!services_.empty()) services_.pop_back();
    current_ = previous_;
    RoutineScheduler::SetCurrent(previousScheduler_);
}

WorldService& World::AddService(std::unique_ptr<WorldService> service) {
    // Services are held by pointer, so the returned reference stays good when the vector grows.
    services_.push_back(std::move(service));
    return *services_.back();
}

World& World::Current() {
    if (!current_) {
        // Game code outside any world is a programming error; fail loudly, not with UB.
        Log::Error("No world exists");
        std::abort();
    }
    return *current_;
}

void World::RunFrames(int count, float unscaledDeltaTime) {
    for (int i = 0; i < count; ++i) Frame(unscaledDeltaTime);
}

void World::Frame(float unscaledDeltaTime) {
    // The lower bound keeps time from running backwards; unscaledTime still advances by the whole
    // clamped value, while game time is limited further below.
    unscaledDeltaTime = std::clamp(unscaledDeltaTime, 0.0f, 10.0f);
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDeltaTime;
    time_.unscaledTime += unscaledDeltaTime;
    // With a maximum of 0.1 and a time scale of 0.5, a frame of 0.5 s advances game time by 0.05
    // s.
    const float clamped = std::min(unscaledDeltaTime, time_.maximumDeltaTime);
    time_.deltaTime = clamped * time_.timeScale;
    time_.time += time_.deltaTime;
    routines_.SetFrame(time_.time, time_.frameCount);

    // 1. posted work, input
    mainThread_.Pump();
    input_.BeginFrame();

    // 2. start steps
    RunStarts();

    // 3. physics
    physicsAccumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    // Runs as many fixed steps as the gathered time covers and carries the rest over: with steps
    // of 0.02, a frame of 0.05 runs two and leaves 0.01. The 1e-7 lets a step run when rounding
    // leaves the sum a hair short. The time scale is tested on every turn, so a step that sets it
    // to 0 stops the loop.
    while (time_.timeScale > 0.0f && physicsAccumulator_ + 1e-7 >= time_.fixedDeltaTime) {
        physicsAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inPhysicsStep = true;
        // Steps read the fixed length as deltaTime; the frame's own value is put back after each
        // step for the code that follows.
        time_.deltaTime = time_.fixedDeltaTime;
        RunDispatch(fixedUpdates_);
        if (physics_) {
            physics_->Simulate(time_.fixedDeltaTime);
            physics_->DispatchContacts();
        }
        routines_.ResumePhysicsStep();
        time_.inPhysicsStep = false;
        time_.deltaTime = frameDelta;
    }

    // 4. frame steps
    RunDispatch(updates_);

    // 5. routines and delayed calls
    routines_.ResumeNextFrame();
    routines_.ResumeSeconds();
    RunDelayedCalls();
    RunTimers();

    // 6. drawing
    if (renderer_) renderer_->Render(*this);

    // 7. end of frame
    routines_.ResumeEndOfFrame();

    // 8. destroys, scene load
    ProcessDestroys();
    // The name is moved out first, so a LoadScene call made while the new scene is built is kept
    // for the next frame instead of being lost.
    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        ReplaceScene(name);
    }
    input_.EndFrame();
    // Back where no screen makes use of it leaves the game, as a phone's back button does.
    if (input_.BackUnanswered()) Quit();
}

void World::RunStarts() {
    if (!startsMayRun_) return;
    // Cleared first: what a start step makes ready is seen by this pass or the next.
    startsMayRun_ = false;
    // Start steps may add components; those start in this same pass.
    bool leftovers = false;
    // The size is read again on each turn because Start may append to the list.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].Get();
        if (!c || c->started_) continue;
        // Components not yet awoken or not active stay queued until startsMayRun_ is set again and
        // another pass tries them.
        if (!c->awoken_ || !c->IsActiveAndEnabled()) {
            leftovers = true;
            continue;
        }
        // Set before the call, so nothing that Start sets off can start the component a second
        // time.
        c->started_ = true;
        c->Start();
    }
    if (!leftovers) {
        pendingStarts_.clear();
        return;
    }
    std::erase_if(pendingStarts_, [](const Ref<Component>& r) {
        const Component* c = r.Get();
        return !c || c->started_;
    });
}

// Calls one step on each active component in the list. One that became active after RunStarts gets
// its Start here, just before its first step, and the second activity test covers a Start that
// switches its own component off. Entries are looked up by index because a step may add components
// and so move the list's storage.
void World::RunDispatch(std::vector<Dispatch>& list) {
    const size_t count = list.size();  // components added during the pass wait a frame
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i].component.Get();
        if (!c || !c->awoken_ || !c->IsActiveAndEnabled()) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (!c->IsActiveAndEnabled()) continue;
        }
        list[i].step(*c);
    }
}

// Only types with a frame or fixed step enter those lists, but every component is queued for
// Start. liveTypes_ takes a new number when a type's count goes from 0 to 1, not from 1 to 2; id 0
// gets one on every addition.
void World::OnComponentAdded(Component& component) {
    const ComponentType& type = component.Type();
    if (type.update) updates_.push_back({Ref<Component>(component), type.update});
    if (type.fixedUpdate) fixedUpdates_.push_back({Ref<Component>(component), type.fixedUpdate});
    pendingStarts_.emplace_back(component);
    startsMayRun_ = true;
    const uint32_t id = component.TypeId();
    if (id >= liveByType_.size()) liveByType_.resize(id + 1, 0);
    if (liveByType_[id]++ == 0 || id == 0) liveTypes_ = NextLiveTypes();
}

uint64_t World::NextLiveTypes() {
    // The counter is shared by all worlds, so a number handed out in one is not repeated in
    // another.
    static std::atomic<uint64_t> next{0};
    return ++next;
}

void World::ScheduleDelayedCall(Component& target, void (*call)(Component&, const void*), const void* method,
                                size_t size, float delay) {
    DelayedCall d;
    d.target = Ref<Component>(target);
    d.call = call;
    std::memset(d.method, 0, sizeof(d.method));
    // The method's bytes are copied into the record, so the caller's variable need not outlive
    // this call.
    std::memcpy(d.method, method, std::min(size, sizeof(d.method)));
    // A negative delay counts as 0. The 1e-6 makes up for rounding in the summed frame times: a
    // delay of 0.5 set at time 2 is due at 2.499999, so a clock that lands just under 2.5 still
    // fires it.
    d.due = time_.time + std::max(0.0f, delay) - 1e-6;
    // RunDelayedCalls skips calls made in the current frame, so even a delay of 0 waits for the
    // next one.
    d.madeFrame = time_.frameCount;
    delayedCalls_.push_back(d);
}

void World::CancelDelayedCalls(const Component& target) {
    std::erase_if(delayedCalls_, [&](const DelayedCall& d) { return d.target.Get() == &target; });
}

void World::RunDelayedCalls() {
    if (delayedCalls_.empty()) return;
    dueCalls_.clear();
    // Moves the due calls to the back, keeping the order in which they were scheduled; they are
    // not sorted by due time. They leave delayedCalls_ before any runs, so calls scheduled
    // meanwhile do not disturb the loop.
    auto it = std::stable_partition(delayedCalls_.begin(), delayedCalls_.end(), [&](const DelayedCall& d) {
        return d.due > time_.time || d.madeFrame >= time_.frameCount;
    });
    dueCalls_.insert(dueCalls_.end(), it, delayedCalls_.end());
    delayedCalls_.erase(it, delayedCalls_.end());
    // Delayed calls run even on inactive objects; only a destroyed target drops them.
    for (const DelayedCall& d : dueCalls_) {
        // A target can be marked destroyed while its memory still exists, so a live handle alone
        // is not enough.
        if (Component* c = d.target.Get(); c && !c->destroyed_) d.call(*c, d.method);
    }
    dueCalls_.clear();
}

// A period of 0 or less makes a timer that fires once. Unlike a delayed call, a timer with no
// delay can fire in the frame that adds it, if it is added before RunTimers.
uint64_t World::AddTimer(float delay, float period, std::function<void(int64_t)> tick) {
    const uint64_t id = ++nextTimerId_;
    timers_.push_back({id, time_.time + std::max(0.0f, delay) - 1e-6, period, 0, std::move(tick)});
    return id;
}

// Only empties the callback; RunTimers erases the entry after its walk, so the indices in use
// there stay valid.
void World::CancelTimer(uint64_t id) {
    for (auto& t : timers_) {
        if (t.id == id) t.tick = nullptr;
    }
}

void World::RunTimers() {
    // Ticks may add or cancel timers; walk by index over what existed before.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!timers_[i].tick || timers_[i].due > time_.time) continue;
        // A copy is called because the tick may add timers, which can move the vector, or cancel
        // itself, which would destroy the function while it runs.
        auto tick = timers_[i].tick;
        const int64_t n = timers_[i].count++;
        if (timers_[i].period > 0.0f) {
            // Counting from the old due time keeps the rhythm: due at 1.0 with period 0.5 and run
            // at 1.2, the next is 1.5, not 1.7. A timer ticks at most once per pass, so missed
            // ticks are made up one per frame.
            timers_[i].due += timers_[i].period;
        } else {
            timers_[i].tick = nullptr;
        }
        tick(n);
    }
    std::erase_if(timers_, [](const GameTimer& t) { return !t.tick; });
}

// The parent, or the active scene for a root, takes ownership. A child also takes over its
// parent's scene and active state. The reference stays valid because only the owning pointer
// moves.
GameObject& World::CreateGameObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    if (parent) {
        ref.parent_ = parent;
        ref.scene_ = parent->scene_;
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(object));
    } else {
        ref.scene_ = activeScene_.get();
        activeScene_->roots_.push_back(std::move(object));
    }
    return ref;
}

// Copies the object, its components and then its children, recording each original with its copy
// in `map` and each new component in `copies`. References inside the copies are not yet fixed;
// Instantiate does that once the whole tree exists.
GameObject& World::CloneTree(const GameObject& original, GameObject* parent, ReferenceMap& map,
                             std::vector<Component*>& copies) {
    GameObject& copy = CreateGameObject(original.name_, parent);
    map.Add(&original, &copy);
    copy.tag_ = original.tag_;
    copy.transform_.CopyPlacementFrom(original.transform_);
    // The copy is built inactive so no creation step runs before its references are fixed.
    copy.activeSelf_ = original.activeSelf_;
    copy.activeInHierarchy_ = false;
    for (const auto& c : original.components_) {
        if (c->destroyed_) continue;
        const ComponentType& type = c->Type();
        // The component is left out, but the rest of the tree is still copied.
        if (!type.copyable) {
            Log::Error("Instantiate: component " + type.name + " on " + original.name_ + " cannot be copied");
            continue;
        }
        std::unique_ptr<Component> cloned(type.create());
        cloned->enabled_ = c->enabled_;
        for (const auto& copyField : type.copyFields) copyField(*cloned, *c);
        map.Add(c.get(), cloned.get());
        copies.push_back(cloned.get());
        copy.AddComponent(std::move(cloned), type, false);
    }
    for (const auto& child : original.children_) CloneTree(*child, &copy, map, copies);
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
    ReferenceMap map;
    std::vector<Component*> copies;
    GameObject& root = CloneTree(original, parent, map, copies);
    // Fixing references needs the complete map: a component on the root may point at a child that
    // is copied later. Creation steps follow only then, so they find the finished references.
    for (Component* c : copies) {
        for (const auto& remap : c->Type().remapReferences) remap(*c, map);
    }
    RunCreationSteps(root);
    return root;
}

void World::RunCreationSteps(GameObject& root) {
    // Recompute the hierarchy's active state; this runs creation steps and enable
    // callbacks for everything that is active, parents before children.
    const bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : true;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        // Clears the flag throughout the tree, including what CreateGameObject took over from the
        // parent, so the update below starts from inactive everywhere.
        GameObject* o = stack.back();
        stack.pop_back();
        o->activeInHierarchy_ = false;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    root.UpdateActiveInHierarchy(parentActive);
}

// Flags the whole subtree without running its callbacks or freeing anything, so it can be called
// in the middle of a frame.
void World::MarkDestroying(GameObject& object) {
    object.destroying_ = true;
    // What is about to go plays no further part: its routines end now, not at frame end.
    for (auto& c : object.components_) {
        c->destroyed_ = true;
        routines_.StopAllOf(c.get());
    }
    for (auto& child : object.children_) MarkDestroying(*child);
}

void World::Destroy(GameObject& object) {
    // An object already marked, by itself or through an ancestor, is not queued again.
    if (object.destroying_) return;
    MarkDestroying(object);
    pendingObjectDestroys_.emplace_back(object);
}

void World::Destroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;
    routines_.StopAllOf(&component);
    pendingComponentDestroys_.emplace_back(component);
}

// Runs the closing callbacks but leaves the freeing to the caller. OnDisable runs only if the
// component was told it was enabled, and OnDestroy only if it was awoken. Routines and delayed
// calls are cleared after the callbacks, which may have started new ones.
void World::DestroyComponentNow(Component& c) {
    if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    routines_.StopAllOf(&c);
    CancelDelayedCalls(c);
    dispatchDirty_ = true;
    const uint32_t id = c.TypeId();
    if (--liveByType_[id] == 0 || id == 0) liveTypes_ = NextLiveTypes();
}

// Takes the components first, then the children from last to first, then the object itself.
// Detaching hands ownership to `owned`, which frees the object on return, so callers must not
// touch it afterwards.
void World::DestroyNow(GameObject& object) {
    object.destroying_ = true;
    // Index loop: a callback may add components to the dying object.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        object.components_[i]->destroyed_ = true;
        DestroyComponentNow(*object.components_[i]);
    }
    // Children that a callback above moved away are no longer ours to destroy.
    while (!object.children_.empty()) DestroyNow(*object.children_.back());
    std::unique_ptr<GameObject> owned;
    object.DetachFromParent(owned);
}

void World::ProcessDestroys() {
    // Callbacks may destroy more, so this repeats until both queues are empty. Each batch is
    // swapped into a local list, leaving the queues free to grow meanwhile.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(pendingComponentDestroys_);
        for (const auto& ref : components) {
            Component* c = ref.Get();
            // The component may already have been freed with its object, for instance when
            // LoadSceneNow cleared the scene.
            if (!c) continue;
            DestroyComponentNow(*c);
            auto& list = c->gameObject_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(pendingObjectDestroys_);
        for (const auto& ref : objects) {
            if (GameObject* o = ref.Get()) DestroyNow(*o);
        }
    }
    if (dispatchDirty_) CompactDispatch();
}

// Drops entries whose component has been freed, so it has to run after the freeing: a component
// that is only marked still has a live handle.
void World::CompactDispatch() {
    dispatchDirty_ = false;
    auto dead = [](const Dispatch& d) { return !d.component; };
    std::erase_if(updates_, dead);
    std::erase_if(fixedUpdates_, dead);
    std::erase_if(pendingStarts_, [](const Ref<Component>& r) { return !r; });
}

// Visits inactive and marked components too, in no order to rely on. The visitor must not add or
// remove components on the object being visited, as that would break the loop over them.
void World::ForEachComponent(FunctionRef<void(Component&)> visit) const {
    std::vector<const GameObject*> stack;
    for (const Scene* scene : {persistentScene_.get(), activeScene_.get()}) {
        for (const auto& root : scene->roots_) stack.push_back(root.get());
    }
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->components_) visit(*c);
        for (const auto& child : o->children_) stack.push_back(child.get());
    }
}

// Acts on the topmost ancestor, so calling it on a child keeps the whole tree. Ownership passes to
// the persistent scene, which ReplaceScene leaves alone, and every object in the tree has its
// scene updated.
void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == persistentScene_.get()) return;
    std::unique_ptr<GameObject> owned;
    root->DetachFromParent(owned);
    persistentScene_->roots_.push_back(std::move(owned));
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = persistentScene_.get();
        for (auto& c : o->children_) stack.push_back(c.get());
    }
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.ActiveInHierarchy() && o.CompareTag(tag)) found = &o;
    });
    return found;
}

// Returns the first active match in ForEachObject order, persistent scene first; later matches are
// ignored, though the walk still runs to the end.
GameObject* World::Find(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.ActiveInHierarchy() && o.Name() == name) found = &o;
    });
    return found;
}

// Visits parents before children and siblings in their stored order; pushing in reverse makes the
// stack give them back that way. Roots A, with children A1 and A2, and B come out as A, A1, A2, B.
void World::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    std::vector<GameObject*> stack;
    for (const Scene* scene : {persistentScene_.get(), activeScene_.get()}) {
        for (auto it = scene->roots_.rbegin(); it != scene->roots_.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            visit(*o);
            for (auto c = o->children_.rbegin(); c != o->children_.rend(); ++c) stack.push_back(c->get());
        }
    }
}

void World::RegisterScene(const std::string& name, std::function<void(World&)> builder) {
    sceneBuilders_[name] = std::move(builder);
}

// The change waits for the end of the frame; with several calls in one frame, the last registered
// name wins.
void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return;
    }
    pendingScene_ = name;
}

// Replaces the scene before returning, so pointers to objects of the old one are dead afterwards.
void World::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return;
    }
    ReplaceScene(name);
}

// Clears the old scene and the destroy queues before building, so the builder does not meet
// leftovers. The new Scene is in place before the builder runs, because CreateGameObject puts
// roots into activeScene_. Callers check the name first, as at() throws for an unknown one.
void World::ReplaceScene(const std::string& name) {
    for (auto& root : activeScene_->roots_) MarkDestroying(*root);
    while (!activeScene_->roots_.empty()) DestroyNow(*activeScene_->roots_.back());
    ProcessDestroys();
    CompactDispatch();
    activeScene_ = std::make_unique<Scene>(name);
    sceneBuilders_.at(name)(*this);
}

void World::SetApplicationPaused(bool paused) {
    ForEachObject([paused](GameObject& o) {
        // Indexed with a fresh count, since a handler may add components; inactive objects are
        // told as well.
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            Component& c = o.ComponentAt(i);
            if (c.Awoken() && !c.IsDestroyed()) c.OnApplicationPause(paused);
        }
    });
}

void World::Quit() {
    if (quitRequested_) return;
    // Set before the handlers run, so one that calls Quit itself does not start a second round.
    quitRequested_ = true;
    ForEachObject([](GameObject& o) {
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            Component& c = o.ComponentAt(i);
            if (c.Awoken() && !c.IsDestroyed()) c.OnApplicationQuit();
        }
    });
}

}  // namespace herd
