#pragma once
// A headless world with a private in-memory settings store and a log capture, driven by
// the virtual clock: "run 90 frames at 1/60 s" is RunFrames(90).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"

namespace herd::testing {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() : store_(SettingsStore::OpenMemory()) { SettingsStore::SetCurrent(store_.get()); }
    ~WorldTest() override { SettingsStore::SetCurrent(nullptr); }

    void RunFrames(int count, float dt = 1.0f / 60.0f) { world_.RunFrames(count, dt); }
    GameObject& Make(const char* name, GameObject* parent = nullptr) { return world_.CreateGameObject(name, parent); }
    SettingsStore& Store() { return *store_; }
    // The first object of that name, active or not, that is not on its way out; null when none.
    GameObject* Named(const std::string& name) {
        GameObject* found = nullptr;
        world_.ForEachObject([&](GameObject& o) {
            if (!found && !o.IsBeingDestroyed() && o.Name() == name) found = &o;
        });
        return found;
    }

    std::unique_ptr<SettingsStore> store_;
    LogCapture log_;
    World world_;
};

}  // namespace herd::testing
