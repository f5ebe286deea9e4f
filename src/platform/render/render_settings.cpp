/*
 * Gives access to a world's RenderSettings component through one cached reference shared by all
 * worlds. The static getters and setters act on the current world through Of, which returns a
 * reference, while Find searches a given world and may return null.
 */
#include "platform/render/render_settings.h"

#include "platform/core/world.h"
#include "platform/core/world_component.h"

namespace herd {
namespace {

Ref<RenderSettings>& Cache() {
    static Ref<RenderSettings> cache;
    return cache;
}

}  // namespace

RenderSettings& RenderSettings::Of(World& world) { return EnsureWorldComponent(world, Cache(), "RenderSettings"); }

const RenderSettings* RenderSettings::Find(const World& world) {
    // The cache may still refer to another world's settings or to a destroyed component, so both
    // are checked before it is used.
    if (RenderSettings* live = Cache().Get(); live && &live->GetWorld() == &world && !live->IsDestroyed()) {
        return live;
    }
    RenderSettings* found = world.FindObjectOfType<RenderSettings>();
    if (!found || found->IsDestroyed()) return nullptr;
    Cache() = Ref<RenderSettings>(found);
    return found;
}

void RenderSettings::SetSky(const Sky& value) { Of(World::Current()).sky = value; }
Sky RenderSettings::GetSky() { return Of(World::Current()).CurrentSky(); }
void RenderSettings::SetSkybox(MaterialPtr material) { Of(World::Current()).skybox = std::move(material); }
MaterialPtr RenderSettings::Skybox() { return Of(World::Current()).skybox; }
void RenderSettings::SetLighting(const Lighting& value) { Of(World::Current()).lighting = value; }
Lighting RenderSettings::GetLighting() { return Of(World::Current()).lighting; }

Sky RenderSettings::SkyOf(const Material& material) {
    const glm::vec4 top = material.Color();
    // Without a horizon colour, the top colour is mixed 55% towards white: a channel of 0.2
    // becomes 0.09 + 0.55 = 0.64.
    const glm::vec4 bottom = material.HasProperty(kHorizonColorProperty) ? material.GetColor(kHorizonColorProperty)
                                                                         : glm::mix(top, glm::vec4(1.0f), 0.55f);
    return {top, bottom};
}

}  // namespace herd
