/*
 * Gives rendering tests a world that reads its art from the source tree and has a 720x1280 screen,
 * with Model building on Place so that positions are local to the parent.
 */
#pragma once
// A headless world with the shipped art catalogue, and builders for drawn objects.
#include <string>

#include "platform/core/transform.h"
#include "platform/render/animator.h"
#include "platform/render/art.h"
#include "platform/render/mesh_renderer.h"
#include "support/world_fixture.h"

namespace herd::testing {

class RenderTest : public WorldTest {
protected:
    RenderTest() {
        // Done in the constructor so that it is in place before a derived fixture's constructor
        // starts placing objects.
        Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
        world_.GetInput().SetScreenSize(720, 1280);
    }

    GameObject& Place(const char* name, glm::vec3 position, float yaw = 0.0f, GameObject* parent = nullptr) {
        GameObject& object = Make(name, parent);
        object.GetTransform().SetLocalPosition(position);
        object.GetTransform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
        return object;
    }

    MeshRenderer& Model(const char* name, const char* model, glm::vec3 position = glm::vec3(0.0f),
                        GameObject* parent = nullptr) {
        return Place(name, position, 0.0f, parent).AddComponent<MeshRenderer>(model);
    }
};

}  // namespace herd::testing
