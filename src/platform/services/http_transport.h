#pragma once
// The one way the services speak HTTP. The client library behind it (and the TLS it is
// built with, some 3.5 MB resident) lives in the module herd_http.so beside the
// executable, loaded at the first request: a run that asks no server maps none of it.
//
// Threads: Open and Send run on the caller's thread; Stop may come from any other thread
// while Send runs, and makes it return soon as failed.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace herd {

// A response header by name, "" when the response has none.
using HttpHeaderLookup = std::function<std::string(const std::string& name)>;

struct HttpRequest {
    std::string path;
    // A POST of this body with contentType when set; a GET otherwise.
    std::optional<std::string> body;
    std::string contentType;
    // GET only. onHead sees the status and headers first (false reads no body); onBody then
    // takes each piece as it arrives (false stops) instead of the body being kept whole.
    std::function<bool(int status, const HttpHeaderLookup& header)> onHead;
    std::function<bool(const char* data, std::size_t size)> onBody;
};

struct HttpResult {
    // Why no complete answer came; Canceled when onHead or onBody said stop.
    enum class Failure { None, Connection, ConnectionTimeout, Read, Write, Canceled, Other };
    Failure failure = Failure::None;
    std::string failureText;  // the client library's words for the failure
    int status = 0;
    std::string body;  // the whole body when no onBody took it
};

// One connection's worth of requests to an origin.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;
    virtual HttpResult Send(const HttpRequest& request) = 0;
    virtual void Stop() = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // An exchange with origin "http://host[:port]" whose connect, read and write each time
    // out after `timeout`; null with `why` when the origin is not usable.
    virtual std::unique_ptr<HttpExchange> Open(const std::string& origin, std::chrono::milliseconds timeout,
                                               std::string& why) = 0;
};

// The module's transport, loaded at the first call; when the module cannot be loaded, a
// transport whose every Open fails saying so.
HttpTransport& SharedHttpTransport();

}  // namespace herd
