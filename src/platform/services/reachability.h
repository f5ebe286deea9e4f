#pragma once
// Whether the device has a network, as the operating system reports it: no request is
// made to any server. On the desktop a network interface other than loopback that is up
// and running counts as the local network. Main thread only.
#include <chrono>
#include <optional>
#include <string_view>

namespace herd {

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalArea };

const char* NetworkReachabilityName(NetworkReachability reachability);

class Reachability {
public:
    virtual ~Reachability() = default;
    virtual NetworkReachability Status() = 0;
    bool Reachable() { return Status() != NetworkReachability::NotReachable; }

    // The installed implementation, else the system's report.
    static Reachability& Current();
    // nullptr goes back to the system's report. The caller keeps ownership.
    static void SetCurrent(Reachability* reachability);
};

// The interfaces the operating system lists (getifaddrs). Asking is cheap but not free,
// so the answer is kept for a quarter of a second of real time.
class SystemReachability final : public Reachability {
public:
    NetworkReachability Status() override;
    static SystemReachability& Default();

private:
    std::optional<std::chrono::steady_clock::time_point> askedAt_;
    NetworkReachability last_ = NetworkReachability::NotReachable;
};

// A state set from outside: the --network flag, and tests.
class FixedReachability final : public Reachability {
public:
    explicit FixedReachability(NetworkReachability status = NetworkReachability::ViaLocalArea) : status_(status) {}
    NetworkReachability Status() override { return status_; }
    void Set(NetworkReachability status) { status_ = status; }
    void SetReachable(bool reachable) {
        status_ = reachable ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
    }

private:
    NetworkReachability status_;
};

// "up", "down" or "system" as the --network flag and HERD_NETWORK say it.
enum class NetworkMode { System, Up, Down };
std::optional<NetworkMode> ParseNetworkMode(std::string_view text);

}  // namespace herd
