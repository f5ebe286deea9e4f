#pragma once
// The three analytics SDKs the game posts to: named events with at most one integer
// parameter, progression events (a status and two names), and install attribution.
// Each has the implementation the app installs (analytics_queue.h keeps and delivers the
// events) and a process-wide fallback that records in memory, for tests. Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace herd {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);

// One call to either analytics SDK, as it is kept and sent.
struct AnalyticsEvent {
    enum class Kind { Event, Progression };
    Kind kind = Kind::Event;
    std::string name;                      // event name, or the first progression name
    std::optional<std::string> parameter;  // an event's integer parameter, if it has one
    int64_t value = 0;
    ProgressionStatus status = ProgressionStatus::Complete;
    std::string progression2;  // the second progression name

    bool operator==(const AnalyticsEvent&) const = default;
    static AnalyticsEvent Named(std::string name);
    static AnalyticsEvent WithValue(std::string name, std::string parameter, int64_t value);
    static AnalyticsEvent Progression(ProgressionStatus status, std::string first, std::string second);
};

class EventAnalytics {
public:
    virtual ~EventAnalytics() = default;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameter, int64_t value) = 0;

    static EventAnalytics& Current();
    // nullptr goes back to the in-memory recorder. The caller keeps ownership.
    static void SetCurrent(EventAnalytics* analytics);

    // The events, of either SDK, posted to the current analytics while one lives are kept
    // together when the outermost ends (one durable commit where they are kept durably).
    // The analytics must outlive it.
    class Group {
    public:
        Group() : analytics_(Current()) { analytics_.BeginGroup(); }
        ~Group() { analytics_.EndGroup(); }
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        EventAnalytics& analytics_;
    };

protected:
    virtual void BeginGroup() {}
    virtual void EndGroup() {}
};

class ProgressionAnalytics {
public:
    virtual ~ProgressionAnalytics() = default;
    virtual void Initialize() = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, std::string_view first, std::string_view second) = 0;

    static ProgressionAnalytics& Current();
    static void SetCurrent(ProgressionAnalytics* analytics);
};

class InstallAttribution {
public:
    virtual ~InstallAttribution() = default;
    // Gets the SDK's instance for the key and connects it. The key is never logged.
    virtual void Connect(std::string_view apiKey) = 0;

    static InstallAttribution& Current();
    static void SetCurrent(InstallAttribution* attribution);
};

// Both analytics SDKs in one, keeping the latest calls in memory: what runs when nothing
// else is installed, and what game tests read.
class RecordingAnalytics final : public EventAnalytics, public ProgressionAnalytics {
public:
    static constexpr size_t kKeptEvents = 256;

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameter, int64_t value) override;
    void Initialize() override { ++initializeCount_; }
    void AddProgressionEvent(ProgressionStatus status, std::string_view first, std::string_view second) override;

    // The latest calls, oldest first.
    const std::vector<AnalyticsEvent>& Events() const { return events_; }
    int InitializeCount() const { return initializeCount_; }
    void Clear();

    static RecordingAnalytics& Default();

private:
    void Keep(AnalyticsEvent event);
    std::vector<AnalyticsEvent> events_;
    int initializeCount_ = 0;
};

// The desktop's attribution: there is no attribution service here, so a connection is
// logged ("Attribution: connected with a key of N characters") and counted.
class LoggedAttribution final : public InstallAttribution {
public:
    void Connect(std::string_view apiKey) override;
    int ConnectCount() const { return connects_; }
    const std::string& LastKey() const { return lastKey_; }
    void Clear();

    static LoggedAttribution& Default();

private:
    int connects_ = 0;
    std::string lastKey_;
};

}  // namespace herd
