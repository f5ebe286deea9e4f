#pragma once
// The scene's sky and light, one set per world (kept across scene loads; each scene or
// level block sets its own). The sky is a vertical gradient; a sky material gives its
// top as the main colour and its bottom as "_HorizonColor" (a paler top when unset), read
// every frame, so changing the material changes the sky.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/material.h"
#include "platform/render/scene_draw_list.h"

namespace herd {

class World;

class RenderSettings : public Component {
public:
    // The current world's settings (made on first use).
    static void SetSky(const Sky& sky);
    static Sky GetSky();
    // Null goes back to the gradient set with SetSky.
    static void SetSkybox(MaterialPtr material);
    static MaterialPtr Skybox();
    static void SetLighting(const Lighting& lighting);
    static Lighting GetLighting();

    static RenderSettings& Of(World& world);
    // Null when the world has none yet (nothing set: the defaults apply).
    static const RenderSettings* Find(const World& world);

    static Sky SkyOf(const Material& material);

    // The sky as drawn now.
    Sky CurrentSky() const { return skybox ? SkyOf(*skybox) : sky; }

    Sky sky;
    MaterialPtr skybox;
    Lighting lighting;
    // Blob shadows lie at this height, or lower under a model that sinks below it.
    float groundHeight = 0.0f;
};

}  // namespace herd
