#pragma once
// An analytics collector on the loopback server: takes POST {"events": [...]} on /events,
// keeps each event once by its id and acknowledges the ids it got. A script decides each
// request's fate, so tests can refuse, answer garbage, time out or acknowledge only part.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_server.h"

namespace herd::testing {

class AnalyticsCollector {
public:
    enum class Answer {
        Acknowledge,
        Refuse,      // HTTP 503
        Garbage,     // 200 with a body that is not the answer
        WrongShape,  // 200 with JSON of another shape
        Slow,        // keeps the events, answers after slowDelay (past the sender's time-out)
        AcknowledgeHalf,
        AcknowledgeNone,  // 200 {"acknowledged": []}
        Hold,             // keeps the events, answers once Release() is called (or after 10 s)
    };
    // Given the request's number (from 0), how to answer it.
    using Script = std::function<Answer(int request)>;

    explicit AnalyticsCollector(Script script = [](int) { return Answer::Acknowledge; }) : script_(std::move(script)) {
        server_.Routes().Post("/events",
                              [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    }

    bool Start(int port = 0) { return server_.Start(port); }
    void Stop() { server_.Stop(); }
    std::string Url() const { return server_.Url("/events"); }
    int Port() const { return server_.Port(); }

    std::chrono::milliseconds slowDelay{600};

    // Ends every held request; false when one had already given up waiting for it.
    bool Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        releasedCv_.notify_all();
        return !holdExpired_;
    }

    // Every event kept, by id (each once).
    std::map<std::string, nlohmann::json> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    size_t EventCount() const {
        std::lock_guard lock(mutex_);
        return events_.size();
    }
    int Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int FailedRequests() const {
        std::lock_guard lock(mutex_);
        return failed_;
    }
    // Events that arrived again after they were kept.
    int Duplicates() const {
        std::lock_guard lock(mutex_);
        return duplicates_;
    }

private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        Answer answer;
        {
            std::lock_guard lock(mutex_);
            answer = script_(requests_++);
            if (answer == Answer::Refuse || answer == Answer::Garbage || answer == Answer::WrongShape) {
                ++failed_;
            }
        }
        if (answer == Answer::Refuse) {
            res.status = 503;
            return;
        }
        if (answer == Answer::Garbage) {
            res.set_content("<html>busy</html>", "text/html");
            return;
        }
        if (answer == Answer::WrongShape) {
            res.set_content(R"({"ok": true})", "application/json");
            return;
        }
        const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        nlohmann::json acknowledged = nlohmann::json::array();
        {
            std::lock_guard lock(mutex_);
            if (answer == Answer::Slow || answer == Answer::AcknowledgeNone) ++failed_;
            const auto& events = body.is_object() && body.contains("events") ? body["events"] : nlohmann::json::array();
            for (size_t i = 0; i < events.size(); ++i) {
                if (answer == Answer::AcknowledgeNone || (answer == Answer::AcknowledgeHalf && i % 2 == 1)) continue;
                const std::string id = events[i].value("id", "");
                if (!events_.emplace(id, events[i]).second) ++duplicates_;
                acknowledged.push_back(id);
            }
        }
        // The events are kept; the answer comes too late for the sender, which sends them again.
        if (answer == Answer::Slow) std::this_thread::sleep_for(slowDelay);
        if (answer == Answer::Hold) {
            std::unique_lock lock(mutex_);
            if (!releasedCv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; }))
                holdExpired_ = true;
        }
        res.set_content(nlohmann::json{{"acknowledged", acknowledged}}.dump(), "application/json");
    }

    Script script_;
    mutable std::mutex mutex_;
    std::map<std::string, nlohmann::json> events_;
    int requests_ = 0;
    int failed_ = 0;
    int duplicates_ = 0;
    std::condition_variable releasedCv_;
    bool released_ = false;
    bool holdExpired_ = false;
    LoopbackServer server_;
};

}  // namespace herd::testing
