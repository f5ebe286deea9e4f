// The game's synthesised effects and the mixer: every clip starts and ends in silence and
// never jumps, so no start, end or overlap clicks; the sum stays inside full scale however
// many effects pile up; voices end with their clips.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/services/sound.h"
#include "platform/services/sound_mixer.h"

namespace herd {
namespace {

// Checks synthesised effects in three stages: a raw clip by itself, clips summed by the mixer, and
// the recording output that counts starts. The parameterised test bounds a clip's length, peak and
// sample-to-sample step; the mixer tests then compare the output with tanh of the clip and pile up
// voices. Clips and mixer are given the one rate set here, so sample positions in both agree.
constexpr int kRate = 44100;

class EffectClipTest : public ::testing::TestWithParam<SoundEffect> {};

TEST_P(EffectClipTest, StartsAndEndsSilentWithoutJumpsAndLastsUnderASecond) {
    const std::vector<float> clip = SynthesizeEffect(GetParam(), kRate);
    // Fatal, because front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(clip.empty());
    EXPECT_LT(clip.size(), static_cast<size_t>(kRate));
    EXPECT_EQ(clip.front(), 0.0f);
    EXPECT_NEAR(clip.back(), 0.0f, 1e-6f);
    float loudest = 0.0f;
    float biggestStep = 0.0f;
    for (size_t i = 0; i < clip.size(); ++i) {
        loudest = std::max(loudest, std::abs(clip[i]));
        if (i > 0) biggestStep = std::max(biggestStep, std::abs(clip[i] - clip[i - 1]));
    }
    EXPECT_GT(loudest, 0.1f) << "audible";
    EXPECT_LE(loudest, 0.7f) << "room left for a second effect";
    // The noise burst of the chest strike is the roughest a clip gets.
    EXPECT_LT(biggestStep, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Every, EffectClipTest,
                         ::testing::Values(SoundEffect::CageOpen, SoundEffect::Catch, SoundEffect::Coin,
                                           SoundEffect::ChestStrike, SoundEffect::Button, SoundEffect::Win,
                                           SoundEffect::Loss),
                         [](const ::testing::TestParamInfo<SoundEffect>& info) {
                             std::string name = SoundEffectName(info.param);
                             // GoogleTest accepts letters, digits and underscores in parameter
                             // names, so the spaces have to go.
                             std::erase(name, ' ');
                             return name;
                         });

TEST(SoundMixerTest, MixesTheClipAndFallsSilentWhenItEnds) {
    SoundMixer mixer(kRate);
    const std::vector<float>& clip = mixer.Clip(SoundEffect::Coin);
    mixer.Play(SoundEffect::Coin);
    // Filled with 1.0 so that a sample Mix leaves untouched, or adds to instead of overwriting, is
    // caught. The 256 extra samples reach past the clip's end.
    std::vector<float> out(clip.size() + 256, 1.0f);
    // Splitting the mix at 300 shows that a voice keeps its position between buffers: samples 299
    // and 300, checked below, lie on either side of the seam.
    mixer.Mix(out.data(), 300);
    mixer.Mix(out.data() + 300, out.size() - 300);
    for (size_t i : {size_t{0}, size_t{100}, size_t{299}, size_t{300}, clip.size() / 2}) {
        EXPECT_NEAR(out[i], std::tanh(clip[i]), 1e-6f) << i;
    }
    EXPECT_EQ(mixer.Playing(), 0u);
    EXPECT_TRUE(
        std::all_of(out.begin() + static_cast<long>(clip.size()), out.end(), [](float s) { return s == 0.0f; }));
}

TEST(SoundMixerTest, APileOfEffectsStaysInsideFullScaleAndExtraVoicesAreNotStarted) {
    SoundMixer mixer(kRate);
    for (size_t i = 0; i < SoundMixer::kVoices + 5; ++i) mixer.Play(SoundEffect::Win);
    EXPECT_EQ(mixer.Playing(), SoundMixer::kVoices);
    std::vector<float> out(4096);
    mixer.Mix(out.data(), out.size());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s > -1.0f && s < 1.0f; }));
    // A single clip peaks at 0.7 at most, and tanh(0.7) is about 0.60. Passing 0.9 takes a sum
    // above about 1.47, so the voices must really add up.
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.9f) << "a pile is loud, not wrapped";
}

TEST(RecordingSoundOutputTest, CountsWhatWasStartedPerEffect) {
    RecordingSoundOutput output;
    output.Play(SoundEffect::Coin);
    output.Play(SoundEffect::Coin);
    output.Play(SoundEffect::Loss);
    EXPECT_EQ(output.Started(SoundEffect::Coin), 2u);
    EXPECT_EQ(output.Started(SoundEffect::Loss), 1u);
    EXPECT_EQ(output.Started(SoundEffect::Win), 0u);
    EXPECT_EQ(output.StartedInAll(), 3u);
    SoundOutput::SetCurrent(&output);
    EXPECT_EQ(&SoundOutput::Current(), &output);
    // Removes the pointer to the local output before that goes out of scope; null selects the
    // default recorder.
    SoundOutput::SetCurrent(nullptr);
    EXPECT_EQ(&SoundOutput::Current(), &RecordingSoundOutput::Default());
}

}  // namespace
}  // namespace herd
