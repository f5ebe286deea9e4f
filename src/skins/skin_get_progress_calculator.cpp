#include "skins/skin_get_progress_calculator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/remote_config_data_store.h"
#include "platform/core/log.h"

namespace herd {
namespace {

constexpr int kDefaultSpans[] = {3, 10};

// Single precision rounds (span - 1) / span up to 1 for spans past 2^24 levels.
float BelowOne(float rate) { return std::min(rate, std::nextafter(1.0f, 0.0f)); }

std::string Joined(std::span<const int> spans) {
    std::string text;
    for (int s : spans) {
        if (!text.empty()) text += ',';
        text += std::to_string(s);
    }
    return text;
}

}  // namespace

float SkinGetProgressCalculator::CalcRate(int level) {
    if (RemoteConfigDataStore* store = RemoteConfigDataStore::Instance()) {
        return CalcRate(level, store->PresentGetSpan.Value);
    }
    return CalcRate(level, kDefaultSpans);
}

float SkinGetProgressCalculator::CalcRate(int level, std::span<const int> spans) {
    if (spans.empty() || std::any_of(spans.begin(), spans.end(), [](int s) { return s < 1; })) {
        Log::Error("SkinGetProgressCalculator: PresentGetSpan \"" + Joined(spans) +
                   "\" needs spans of 1 or more; using " + Joined(kDefaultSpans));
        spans = kDefaultSpans;
    }
    if (level < 0) {
        Log::Warning("SkinGetProgressCalculator: level " + std::to_string(level) + " is below 0; using 0");
        level = 0;
    }
    // Running sums in 64 bits: a long list of long spans passes the int range.
    int64_t before = 0;
    for (size_t k = 0; k < spans.size(); ++k) {
        const int64_t after = before + spans[k];
        if (after > level) {
            const float rate = static_cast<float>(level - before) * 100.0f / static_cast<float>(spans[k]);
            Log::Info("index: " + std::to_string(k) + ", presentMater[i]: " + std::to_string(spans[k]));
            Log::Info("rate: " + std::to_string(rate) + ", level: " + std::to_string(level));
            return BelowOne(rate / 100.0f);
        }
        before = after;
    }
    // Past the list the last span repeats. The remainder is taken in integers, so that a
    // level far past the sums keeps its exact place in the span.
    const int64_t last = spans.back();
    const int64_t into = (level - before) % last;
    return BelowOne(static_cast<float>(into) * 100.0f / static_cast<float>(last) / 100.0f);
}

}  // namespace herd
