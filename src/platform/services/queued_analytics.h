#pragma once
// The analytics SDKs as they run here: every event and progression event becomes one JSON
// object (id, install id, time, kind, name, parameters, progression status and names)
// kept in the durable queue. With a collector address the uploader delivers the queue;
// without one each event also goes to a bounded, rotated JSON-lines file a developer can
// read. Main thread only (the uploader keeps to its own thread).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/rotating_file.h"
#include "platform/services/analytics.h"
#include "platform/services/event_queue.h"
#include "platform/services/event_uploader.h"

namespace herd {

class QueuedAnalytics final : public EventAnalytics, public ProgressionAnalytics {
public:
    struct Options {
        std::string queuePath;                         // the queue's database
        std::optional<EventUploader::Options> upload;  // none: no collector
        std::string filePath;                          // used when there is no collector
        uintmax_t fileMaxBytes = uintmax_t{1} << 20;
        int keptOldFiles = 2;
    };

    explicit QueuedAnalytics(Options options);
    ~QueuedAnalytics() override;

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameter, int64_t value) override;
    void Initialize() override;
    void AddProgressionEvent(ProgressionStatus status, std::string_view first, std::string_view second) override;

    EventQueue& Queue() { return queue_; }

    // The event as it is kept and sent.
    static std::string EventJson(const AnalyticsEvent& event, const std::string& id, const std::string& installId,
                                 int64_t unixMillis);

private:
    void BeginGroup() override { ++groupDepth_; }
    void EndGroup() override;
    void Keep(const AnalyticsEvent& event);
    // Appends the events to the queue, then delivers them or writes them to the file.
    void Send(std::span<const QueuedEvent> events);

    int groupDepth_ = 0;
    std::vector<QueuedEvent> grouped_;

    EventQueue queue_;
    RotatingFile file_;
    std::unique_ptr<EventUploader> uploader_;
};

}  // namespace herd
