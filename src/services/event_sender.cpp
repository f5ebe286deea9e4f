/*
 * Reports level and ad progress to two analytics services. Start initializes the progression
 * service; each post then sends a padded name there and plain events to the other. Ad posts also
 * keep a stored count per ad type, so their numbering continues across sessions.
 */
#include "services/event_sender.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/singleton.h"
#include "foundation/stored_values.h"
#include "platform/core/component_registry.h"
#include "platform/services/analytics.h"

namespace herd {

HERD_COMPONENT(EventSender) {}

namespace {
// The levels that get an event of their own, for funnels in the analytics console.
constexpr std::array kMilestoneLevels = {4, 6, 8, 10, 12, 14, 16, 18, 20, 25, 30, 35};
}  // namespace

// Pads to at least three digits so names sort in numeric order: 7 becomes "007", while 1234 keeps
// all four.
std::string ThreeDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", number);
    return text;
}

void EventSender::Awake() { RegisterKeepFirst(*this, Singleton); }

void EventSender::Start() { ProgressionAnalytics::Current().Initialize(); }

void EventSender::PostLevelUp(int level) {
    const EventAnalytics::Group group;
    ProgressionAnalytics::Current().AddProgressionEvent(ProgressionStatus::Complete, "Level_" + ThreeDigits(level),
                                                        "Level_Progress");
    EventAnalytics::Current().LogEvent("level_end", "level", level);
    // Level 8 therefore sends "Level_008", "level_end" and also "level_end_8"; level 7 sends just
    // the first two.
    if (std::find(kMilestoneLevels.begin(), kMilestoneLevels.end(), level) != kMilestoneLevels.end()) {
        EventAnalytics::Current().LogEvent("level_end_" + std::to_string(level));
    }
}

void EventSender::PostInterstitialAdShown() { PostAdShown(INST_COUNT, "Inst_", "INST_Progress", "inst_shown"); }

void EventSender::PostRewardAdShown() { PostAdShown(RWD_COUNT, "Rwd_", "RWD_Progress", "rwd_shown"); }

void EventSender::PostAdShown(std::string_view key, std::string_view prefix, std::string_view progression,
                              std::string_view event) {
    const EventAnalytics::Group group;
    using stored_value_detail::ReadInt;
    // The range leaves room for the + 1; a counter at its top stays there.
    const int stored = ReadInt(key, 0, value_bounds::kAdCount);
    // The sum is made in 64 bits so that adding 1 can't overflow an int before the cap applies.
    stored_value_detail::WriteInt(key,
                                  static_cast<int>(std::min<int64_t>(int64_t{stored} + 1, value_bounds::kAdCount.max)));
    // The count is read back so that the events carry what the store now holds. With 4 stored, an
    // interstitial sends "Inst_005", "inst_shown" with count 5, and "inst_shown_5".
    const int count = ReadInt(key, 0, value_bounds::kAdCount);
    ProgressionAnalytics::Current().AddProgressionEvent(
        ProgressionStatus::Complete, std::string(prefix) + ThreeDigits(count), std::string(progression));
    EventAnalytics::Current().LogEvent(event, "count", count);
    EventAnalytics::Current().LogEvent(std::string(event) + "_" + std::to_string(count));
}

}  // namespace herd
