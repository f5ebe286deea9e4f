// The debug loot box scene's walking body and the progress bar demonstration.
#include <gmock/gmock.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "promo/progressbar_example.h"
#include "promo/test_player.h"
#include "stage/loot_box.h"
#include "support/game_scene.h"
#include "ui/animated_progressbar.h"

namespace herd {
namespace {

// Two of these tests write their scene as JSON in place, one makes a bare object, and the chest
// test loads the project's own scene template.
class DebugWalkTest : public testing::GameDataTest {
protected:
    // The loader and its result are locals that end with the call, so only the instance in world_
    // remains. A test that builds more than once destroys the returned root itself.
    GameObject& Build(const char* text) {
        Resources resources(ComponentRegistry::Global(), std::string(HERD_SOURCE_DIR) + "/data");
        const LoadResult loaded = resources.LoadText(text, "walk.json", "Scenes/Walk");
        EXPECT_TRUE(loaded) << loaded.ErrorText();
        return loaded->Instantiate(world_);
    }
};

// The tolerance takes up the rounding that sixty small float steps add up.
MATCHER_P(Near, expected, "") { return glm::length(arg - expected) < 1e-3f; }

TEST_F(DebugWalkTest, TheBodyWalksAgainstBothAxesInItsOwnFrame) {
    struct Case {
        float horizontal, vertical, yaw;
        glm::vec3 moved;  // after one second at speed 3
    };
    // A stick pushed into a corner walks no faster than one pushed straight.
    const float d = 3.0f / std::sqrt(2.0f);
    // Positive input moves the body toward its own negative x and z. At yaw 90 a vertical of -1 is
    // +3 along the body's z, which the turn carries to +3 on world x. The corner case is (d, -d)
    // in the body's frame, with d about 2.12 and so a length of 3, and the half turn flips both
    // signs.
    for (const Case c : {Case{0, 1, 0, {0, 0, -3}}, Case{1, 0, 0, {-3, 0, 0}}, Case{0, -1, 90, {3, 0, 0}},
                         Case{-1, 1, 180, {-d, 0, d}}, Case{0, 0, 0, {0, 0, 0}}}) {
        SCOPED_TRACE(::testing::Message() << c.horizontal << "," << c.vertical << " yaw " << c.yaw);
        GameObject& body = Make("Body");
        body.GetTransform().SetRotation(glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)));
        body.AddComponent<TestPlayer>();
        world_.GetInput().SetAxis("Horizontal", c.horizontal);
        world_.GetInput().SetAxis("Vertical", c.vertical);
        RunFrames(60);
        EXPECT_THAT(body.GetTransform().Position(), Near(c.moved));
        // The axes belong to the world, so a body left over would go on walking in the next case.
        world_.Destroy(body);
        RunFrames(1);
    }
}

TEST_F(DebugWalkTest, WhatTheBoxHandsOutIsLogged) {
    // Chances of 1 and 0 leave nothing to luck, and no field here links the body to the box.
    GameObject& root = Build(R"({"root": {"id": "root", "children": [
        {"id": "body", "components": [{"type": "TestPlayer"}]},
        {"id": "box", "components": [{"type": "LootBox", "fields": {"boxContents": [
            {"loot": {"ref": "coin"}, "dropChance": 1}, {"loot": {"ref": "gem"}, "dropChance": 0}, {"loot": {"ref": "key"}, "dropChance": 1}]}}]},
        {"id": "coin", "name": "Coin"}, {"id": "gem", "name": "Gem"}, {"id": "key", "name": "Key"}]}})");
    RunFrames(1);
    root.GetComponentInChildren<LootBox>()->Open();
    const std::vector<std::string> got = {"You got Coin", "You got Key"};
    std::vector<std::string> lines;
    for (const std::string& line : log_.Texts(LogLevel::Info)) {
        // A start of 0 lets rfind match only at the beginning of the line, so other info messages
        // are passed over.
        if (line.rfind("You got", 0) == 0) lines.push_back(line);
    }
    EXPECT_EQ(lines, got);
}

TEST_F(DebugWalkTest, WalkingIntoTheSceneChestOpensIt) {
    world_.RegisterScene("LootBoxTestScene",
                         [](World& w) { testing::BuildSceneTemplate(w, "Scenes/LootBoxTestScene"); });
    world_.LoadSceneNow("LootBoxTestScene");
    world_.GetInput().SetAxis("Vertical", 1.0f);  // the up arrow: toward the chest the camera looks at
    const LootBox* box = world_.FindObjectOfType<LootBox>();
    ASSERT_NE(box, nullptr);
    // The loop ends on the frame the chest opens; if it is not reached in 120 frames, the check
    // below fails.
    for (int frame = 0; frame < 120 && !box->isOpen(); ++frame) RunFrames(1);
    EXPECT_TRUE(box->isOpen());
    EXPECT_TRUE(log_.Contains("You got Coin"));
}

TEST_F(DebugWalkTest, TheDemonstrationFillsTheBarOnceAFrame) {
    struct Case {
        const char* speed;
        std::vector<float> fills;  // the bar after each frame
        float last;                // the demonstration's own value at the end
    };
    // The speed is added per frame, not per second. From 0.3 the value goes 0.3, 0.6, 0.9, 1.2,
    // which the bar shows as 1; the fifth frame adds nothing, so it ends at 1.2 and not 1.5.
    for (const Case& c : {Case{"0.3", {0.3f, 0.6f, 0.9f, 1.0f, 1.0f}, 1.2f}, Case{"0.5", {0.5f, 1.0f, 1.0f}, 1.0f},
                          Case{"0", {0.0f, 0.0f}, 0.0f}}) {
        SCOPED_TRACE(c.speed);
        // Warnings are counted per case, and only a speed of 0 should leave one.
        log_.Clear();
        GameObject& root =
            Build((std::string(R"({"root": {"id": "root", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
            "children": [{"id": "bar", "components": [{"type": "RectTransform"}, {"type": "RawImage", "id": "raw"},
              {"type": "AnimatedProgressbar", "id": "progress", "fields": {"m_barUI": {"ref": "raw"}}},
              {"type": "Example", "fields": {"m_progressbarUI": {"ref": "progress"}, "m_speed": )") +
                   c.speed + "}}]}]}}")
                      .c_str());
        const auto* bar = root.GetComponentInChildren<AnimatedProgressbar>();
        for (size_t f = 0; f < c.fills.size(); ++f) {
            RunFrames(1);
            EXPECT_FLOAT_EQ(bar->FillAmount(), c.fills[f]) << "frame " << f;
        }
        EXPECT_FLOAT_EQ(root.GetComponentInChildren<Example>()->FillAmount(), c.last);
        EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), std::string(c.speed) == "0" ? 1u : 0u);
        world_.Destroy(root);
        RunFrames(1);
    }
}

}  // namespace
}  // namespace herd
