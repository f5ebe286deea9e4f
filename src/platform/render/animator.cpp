/*
 * Forwards playback requests and queries to an AnimationPlayback whose controller is looked up on
 * demand. The forwarding methods call Bind first, which costs two comparisons while the binding is
 * current and otherwise runs BindNow. Update drives the clips from the world's frame time through
 * Advance. The binding state is mutable, so even const queries can bind, and the first of them may
 * load the art catalogue.
 */
#include "platform/render/animator.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/art.h"
#include "platform/render/mesh_renderer.h"

namespace herd {

void Animator::Bind() const {
    if (bound_ && boundGeneration_ == Art::Generation()) return;
    BindNow();
}

void Animator::BindNow() const {
    // Fetched before anything else: this may load the catalogue and raise the generation, and the
    // number stored below must be the one def came from.
    ArtCatalogue& art = Art::Catalogue();
    const AnimationControllerDef* def = nullptr;
    if (!controller.empty()) {
        def = art.Controller(controller);
    } else if (const MeshRenderer* renderer = GetGameObject().GetComponentInChildren<MeshRenderer>(true)) {
        def = art.ControllerOf(renderer->Model());
    }
    // Without a controller the binding is tried again at the next use: the model's
    // renderer may be added after this component.
    if (!def && controller.empty()) return;
    // Speed, parameters and the enabled flag survive a new binding; states do not.
    playback_.SetController(def);
    // Also reached with a null def when a named controller does not exist, so that lookup is not
    // repeated until another catalogue is loaded.
    bound_ = true;
    boundGeneration_ = Art::Generation();
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    Bind();
    playback_.Play(state, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float durationSeconds, int layer, float normalizedTime) {
    Bind();
    playback_.CrossFade(state, durationSeconds, layer, normalizedTime);
}

void Animator::Advance(float seconds) {
    Bind();
    playback_.Advance(seconds);
}

void Animator::Update() { Advance(GetWorld().Time().deltaTime); }

std::string_view Animator::CurrentState(int layer) const {
    Bind();
    return playback_.CurrentState(layer);
}

float Animator::NormalizedTime(int layer) const {
    Bind();
    return playback_.NormalizedTime(layer);
}

float Animator::GetCurrentClipLength(int layer) const {
    Bind();
    return playback_.CurrentClipLength(layer);
}

float Animator::ClipLength(std::string_view state) const {
    Bind();
    return playback_.ClipLength(state);
}

bool Animator::IsFinished(int layer) const {
    Bind();
    return playback_.IsFinished(layer);
}

int Animator::LayerCount() const {
    Bind();
    return playback_.LayerCount();
}

bool Animator::HasController() const {
    Bind();
    return playback_.Controller() != nullptr;
}

AnimationPose Animator::Pose() const {
    Bind();
    return playback_.Pose();
}

const AnimationPlayback& Animator::Playback() const {
    Bind();
    return playback_;
}

HERD_COMPONENT(Animator) { r.Field("controller", &Animator::controller); }

}  // namespace herd
