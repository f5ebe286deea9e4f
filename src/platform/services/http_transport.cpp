/*
 * Obtains the HTTP transport from a loadable module and, when its entry cannot be found,
 * substitutes one whose Open returns null with the loader's reason.
 */
#include "platform/services/http_transport.h"

#include "platform/core/module_entry.h"

namespace herd {

namespace {

class MissingTransport final : public HttpTransport {
public:
    explicit MissingTransport(std::string why) : why_(std::move(why)) {}
    std::unique_ptr<HttpExchange> Open(const std::string&, std::chrono::milliseconds, std::string& why) override {
        why = why_;
        return nullptr;
    }

private:
    std::string why_;
};

HttpTransport& Load() {
    std::string why;
    using Entry = HttpTransport& (*)();
    if (auto entry = reinterpret_cast<Entry>(LoadModuleEntry("HTTP", "herd_http.so", "HerdHttpTransport", why))) {
        return entry();
    }
    static MissingTransport missing(why);
    return missing;
}

}  // namespace

HttpTransport& SharedHttpTransport() {
    // Initialised once, even when several threads arrive together, so a failed load is not tried
    // again.
    static HttpTransport& transport = Load();
    return transport;
}

}  // namespace herd
