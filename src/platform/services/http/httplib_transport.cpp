// The HTTP module: cpp-httplib behind the services' transport, with the module's one entry.
#include <httplib.h>

#include "platform/services/http_transport.h"

namespace herd {

namespace {

// Errors without a case of their own become Other; the library's wording still reaches the caller
// through failureText.
HttpResult::Failure FailureOf(httplib::Error error) {
    switch (error) {
        case httplib::Error::Success: return HttpResult::Failure::None;
        case httplib::Error::Connection: return HttpResult::Failure::Connection;
        case httplib::Error::ConnectionTimeout: return HttpResult::Failure::ConnectionTimeout;
        case httplib::Error::Read: return HttpResult::Failure::Read;
        case httplib::Error::Write: return HttpResult::Failure::Write;
        case httplib::Error::Canceled: return HttpResult::Failure::Canceled;
        default: return HttpResult::Failure::Other;
    }
}

class HttplibExchange final : public HttpExchange {
public:
    HttplibExchange(const std::string& origin, std::chrono::milliseconds timeout) : client_(origin) {
        // The client times connecting, reading and writing separately, so the one value is set
        // three times. A request made of several steps can therefore last longer than this value.
        client_.set_connection_timeout(timeout);
        client_.set_read_timeout(timeout);
        client_.set_write_timeout(timeout);
    }
    bool IsValid() const { return client_.is_valid(); }

    // A set body makes a POST, whose answer is taken whole from the library. Otherwise a GET is
    // streamed through the two callbacks, so onHead can refuse before the body is read. The
    // callbacks hold answer and request by reference, which works because they run only inside
    // this call.
    HttpResult Send(const HttpRequest& request) override {
        HttpResult answer;
        httplib::Result result = request.body
                                     ? client_.Post(request.path, *request.body, request.contentType)
                                     : client_.Get(
                                           request.path,
                                           [&](const httplib::Response& response) {
                                               // Stored already here because a callback that
                                               // returns false makes the request fail, and the
                                               // failure branch below returns before the status is
                                               // set there. A refused 404 thus still reports 404.
                                               answer.status = response.status;
                                               if (!request.onHead) return true;
                                               return request.onHead(response.status, [&](const std::string& name) {
                                                   return response.get_header_value(name.c_str());
                                               });
                                           },
                                           [&](const char* data, size_t size) {
                                               if (request.onBody) return request.onBody(data, size);
                                               answer.body.append(data, size);
                                               return true;
                                           });
        // The result converts to false when the library has no complete response; reading
        // result->status would then be invalid.
        if (!result) {
            answer.failure = FailureOf(result.error());
            answer.failureText = httplib::to_string(result.error());
            return answer;
        }
        answer.status = result->status;
        // A GET's body was collected by the callback above, and taking the library's body here
        // would overwrite it.
        if (request.body) answer.body = std::move(result->body);
        return answer;
    }

    void Stop() override { client_.stop(); }

private:
    httplib::Client client_;
};

class HttplibTransport final : public HttpTransport {
public:
    std::unique_ptr<HttpExchange> Open(const std::string& origin, std::chrono::milliseconds timeout,
                                       std::string& why) override {
        auto exchange = std::make_unique<HttplibExchange>(origin, timeout);
        // The constructor cannot return a failure, so the address is judged once the client
        // exists.
        if (exchange->IsValid()) return exchange;
        why = "not a usable address";
        return nullptr;
    }
};

}  // namespace

}  // namespace herd

// C linkage keeps the name unmangled, so the loader can find it by the plain string
// "HerdHttpTransport".
extern "C" herd::HttpTransport& HerdHttpTransport() {
    static herd::HttplibTransport transport;
    return transport;
}
