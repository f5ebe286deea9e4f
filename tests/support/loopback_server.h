#pragma once
// An HTTP server on 127.0.0.1 for tests. Routes are added through Routes() before Start();
// Start() returns once the server accepts connections, and the server stops when this
// object goes, whether or not it ever started. Every wait is bounded: a server that does
// not stop aborts the test program with a line saying so instead of hanging it.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace herd::testing {

// Polls `done` until it holds or `limit` passes; true if it held.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class LoopbackServer {
public:
    LoopbackServer() { server_.set_keep_alive_timeout(1); }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Routes() { return server_; }

    // Binds a free port and waits until the listening loop runs: httplib's stop() does
    // nothing before that, so a server stopped early would wait in accept for ever.
    // With a port, binds that one (a collector coming back where it was); else a free one.
    bool Start(int port = 0) {
        port_ =
            port > 0 ? (server_.bind_to_port("127.0.0.1", port) ? port : -1) : server_.bind_to_any_port("127.0.0.1");
        if (port_ < 0) return false;
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            finished_ = true;
        });
        return WaitFor([this] { return server_.is_running() || finished_; }) && server_.is_running();
    }

    void Stop() {
        if (!thread_.joinable()) return;
        WaitFor([this] { return server_.is_running() || finished_; });
        if (!finished_) server_.stop();
        // Handlers still running (a slow route, a kept-alive connection) end within their own bounds.
        if (!WaitFor([this] { return finished_.load(); }, std::chrono::seconds(30))) {
            std::fprintf(stderr, "loopback server on port %d did not stop within 30 s\n", port_);
            std::abort();
        }
        thread_.join();
    }

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    static bool WaitFor(const std::function<bool()>& done,
                        std::chrono::steady_clock::duration limit = std::chrono::seconds(10)) {
        return WaitUntil(done, limit);
    }

    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> finished_{false};
    int port_ = -1;
};

}  // namespace herd::testing
