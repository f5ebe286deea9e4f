/*
 * Sends sound effects to whichever output is installed, or to a shared recording one that only
 * counts them. SetCurrent keeps a bare pointer, so an output must be uninstalled before it is
 * destroyed.
 */
#include "platform/services/sound.h"

#include <numeric>

namespace herd {
namespace {
SoundOutput* installed = nullptr;
}  // namespace

const char* SoundEffectName(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::CageOpen: return "cage open";
        case SoundEffect::Catch: return "catch";
        case SoundEffect::Coin: return "coin";
        case SoundEffect::ChestStrike: return "chest strike";
        case SoundEffect::Button: return "button";
        case SoundEffect::Win: return "win";
        case SoundEffect::Loss: return "loss";
    }
    return "unknown";
}

SoundOutput& SoundOutput::Current() { return installed ? *installed : RecordingSoundOutput::Default(); }

void SoundOutput::SetCurrent(SoundOutput* output) { installed = output; }

// The enum value is the array index, so SoundEffect must run from 0 without gaps and
// kSoundEffectCount must match its length.
void RecordingSoundOutput::Play(SoundEffect effect) { ++counts_[static_cast<size_t>(effect)]; }

size_t RecordingSoundOutput::StartedInAll() const { return std::accumulate(counts_.begin(), counts_.end(), size_t{0}); }

RecordingSoundOutput& RecordingSoundOutput::Default() {
    static RecordingSoundOutput instance;
    return instance;
}

}  // namespace herd
