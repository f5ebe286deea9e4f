/*
 * Turns analytics calls into JSON events and puts them in the durable queue. The public calls
 * build an event and pass it to Keep, which stamps it with an id and a time and either holds it in
 * the open group or hands it to Send. Send appends to the queue first and then wakes the uploader
 * or, when there is none, writes the lines to the file. The constructor settles which of the two
 * is used for the object's whole life.
 */
#include "platform/services/queued_analytics.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace herd {

QueuedAnalytics::QueuedAnalytics(Options options) : queue_(options.queuePath) {
    if (options.upload) {
        // The address is logged before the options are moved into the uploader on the next
        // statement.
        Log::Info("analytics: events go to the collector at " + options.upload->address.origin +
                  options.upload->address.path);
        uploader_ = std::make_unique<EventUploader>(queue_, std::move(*options.upload));
        return;
    }
    std::string failure;
    if (file_.Open(options.filePath, options.fileMaxBytes, options.keptOldFiles, failure)) {
        Log::Info("analytics: no collector address; events are written to " + options.filePath);
    } else {
        Log::Error("analytics: cannot open " + failure + "; events are kept in the queue only");
    }
}

// The members are still alive in this body, so Send works as usual. Afterwards uploader_ goes
// before queue_, because it is declared later, and its worker is joined while the queue still
// exists.
QueuedAnalytics::~QueuedAnalytics() {
    // A group still open at exit is kept all the same.
    if (!grouped_.empty()) Send(grouped_);
}

void QueuedAnalytics::EndGroup() {
    // Only the outermost end sends: with two groups open, the first call takes the depth from 2 to
    // 1 and returns. A group without events sends nothing.
    if (--groupDepth_ > 0 || grouped_.empty()) return;
    const std::vector<QueuedEvent> events = std::move(grouped_);
    grouped_.clear();
    Send(events);
}

void QueuedAnalytics::LogEvent(std::string_view name) { Keep(AnalyticsEvent::Named(std::string(name))); }

void QueuedAnalytics::LogEvent(std::string_view name, std::string_view parameter, int64_t value) {
    Keep(AnalyticsEvent::WithValue(std::string(name), std::string(parameter), value));
}

void QueuedAnalytics::Initialize() { Log::Info("analytics: progression analytics initialised"); }

void QueuedAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view first, std::string_view second) {
    Keep(AnalyticsEvent::Progression(status, std::string(first), std::string(second)));
}

std::string QueuedAnalytics::EventJson(const AnalyticsEvent& event, const std::string& id, const std::string& installId,
                                       int64_t unixMillis) {
    nlohmann::ordered_json json;
    json["id"] = id;
    json["install"] = installId;
    json["time"] = unixMillis;
    json["kind"] = event.kind == AnalyticsEvent::Kind::Event ? "event" : "progression";
    json["name"] = event.name;
    // Set even when there is no parameter, so a reader finds an object here in both kinds of
    // event.
    json["parameters"] = nlohmann::ordered_json::object();
    if (event.parameter) json["parameters"][*event.parameter] = event.value;
    if (event.kind == AnalyticsEvent::Kind::Progression) {
        json["status"] = ProgressionStatusName(event.status);
        json["progression"] = {event.name, event.progression2};
    }
    // Names come from the game, but a bad byte must not make the line unreadable.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Id and time are taken when the event happens, not when its group is sent, so grouped events keep
// their own times.
void QueuedAnalytics::Keep(const AnalyticsEvent& event) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string id = RandomUuid();
    QueuedEvent queued{id, EventJson(event, id, queue_.InstallId(),
                                     std::chrono::duration_cast<std::chrono::milliseconds>(now).count())};
    if (groupDepth_ > 0) {
        grouped_.push_back(std::move(queued));
        return;
    }
    Send(std::span(&queued, 1));
}

void QueuedAnalytics::Send(std::span<const QueuedEvent> events) {
    // The append comes before Notify, so the worker finds the events in the queue when it wakes.
    queue_.Append(events);
    if (uploader_) {
        uploader_->Notify();
        return;
    }
    for (const QueuedEvent& event : events) {
        std::string failure;
        file_.WriteLine({}, event.json, failure);
        if (!failure.empty())
            Log::Error("analytics: cannot reopen " + failure + " after rotating it; events are kept in the queue only");
    }
}

}  // namespace herd
