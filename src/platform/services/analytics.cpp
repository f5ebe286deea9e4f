/*
 * Routes analytics and attribution calls to whichever implementation is installed, and supplies
 * the in-memory fallbacks used when none is. Current() reads a plain file-level pointer that
 * SetCurrent() replaces, so a call goes to whatever is installed at that moment. The recorder's
 * logging methods build an event through the AnalyticsEvent factories and hand it to Keep, which
 * bounds the list.
 */
#include "platform/services/analytics.h"

#include <utility>

#include "platform/core/log.h"

namespace herd {
namespace {
// Borrowed pointers, null until SetCurrent is called. An installed object must be uninstalled
// before it is destroyed, or Current() hands out a dangling reference.
EventAnalytics* installedEvents = nullptr;
ProgressionAnalytics* installedProgression = nullptr;
InstallAttribution* installedAttribution = nullptr;
}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new status lacks a name.
    return "unknown";
}

AnalyticsEvent AnalyticsEvent::Named(std::string name) {
    AnalyticsEvent event;
    event.name = std::move(name);
    return event;
}

AnalyticsEvent AnalyticsEvent::WithValue(std::string name, std::string parameter, int64_t value) {
    AnalyticsEvent event = Named(std::move(name));
    event.parameter = std::move(parameter);
    event.value = value;
    return event;
}

AnalyticsEvent AnalyticsEvent::Progression(ProgressionStatus status, std::string first, std::string second) {
    AnalyticsEvent event = Named(std::move(first));
    event.kind = Kind::Progression;
    event.status = status;
    event.progression2 = std::move(second);
    return event;
}

// The same recorder backs both analytics interfaces, so calls to either land in one list in the
// order they were made.
EventAnalytics& EventAnalytics::Current() { return installedEvents ? *installedEvents : RecordingAnalytics::Default(); }
void EventAnalytics::SetCurrent(EventAnalytics* analytics) { installedEvents = analytics; }

ProgressionAnalytics& ProgressionAnalytics::Current() {
    return installedProgression ? *installedProgression : RecordingAnalytics::Default();
}
void ProgressionAnalytics::SetCurrent(ProgressionAnalytics* analytics) { installedProgression = analytics; }

InstallAttribution& InstallAttribution::Current() {
    return installedAttribution ? *installedAttribution : LoggedAttribution::Default();
}
void InstallAttribution::SetCurrent(InstallAttribution* attribution) { installedAttribution = attribution; }

void RecordingAnalytics::LogEvent(std::string_view name) { Keep(AnalyticsEvent::Named(std::string(name))); }

void RecordingAnalytics::LogEvent(std::string_view name, std::string_view parameter, int64_t value) {
    Keep(AnalyticsEvent::WithValue(std::string(name), std::string(parameter), value));
}

void RecordingAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view first,
                                             std::string_view second) {
    Keep(AnalyticsEvent::Progression(status, std::string(first), std::string(second)));
}

void RecordingAnalytics::Keep(AnalyticsEvent event) {
    // Evicts before adding, so the size never passes kKeptEvents: with 256 kept, the 257th call
    // drops the first.
    if (events_.size() >= kKeptEvents) events_.erase(events_.begin());
    events_.push_back(std::move(event));
}

void RecordingAnalytics::Clear() {
    events_.clear();
    initializeCount_ = 0;
}

RecordingAnalytics& RecordingAnalytics::Default() {
    // Built on first use and shared by the whole process, so a test sees earlier calls until
    // Clear.
    static RecordingAnalytics recorder;
    return recorder;
}

void LoggedAttribution::Connect(std::string_view apiKey) {
    ++connects_;
    lastKey_ = std::string(apiKey);
    Log::Info("Attribution: connected with a key of " + std::to_string(apiKey.size()) + " characters");
}

void LoggedAttribution::Clear() {
    connects_ = 0;
    lastKey_.clear();
}

LoggedAttribution& LoggedAttribution::Default() {
    static LoggedAttribution attribution;
    return attribution;
}

}  // namespace herd
