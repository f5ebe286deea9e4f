/*
 * Answers whether the machine has a network by looking through its interfaces, with a short-lived
 * cache in front of the system call. The system's report gives only local network or not
 * reachable; carrier data has to come from another implementation.
 */
#include "platform/services/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace herd {

namespace {
Reachability* installed = nullptr;
constexpr std::chrono::milliseconds kKeepAnswer{250};

bool AnInterfaceIsUp() {
    ifaddrs* list = nullptr;
    // A list that cannot be read counts as no network.
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (const ifaddrs* i = list; i && !up; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        // The interface must be enabled and running, and loopback is left out because it would
        // make a machine without a network look connected.
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}
}  // namespace

const char* NetworkReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable: return "not reachable";
        case NetworkReachability::ViaCarrierData: return "carrier data";
        case NetworkReachability::ViaLocalArea: return "local network";
    }
    return "unknown";
}

Reachability& Reachability::Current() { return installed ? *installed : SystemReachability::Default(); }

void Reachability::SetCurrent(Reachability* reachability) { installed = reachability; }

NetworkReachability SystemReachability::Status() {
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier answer and asks. After asking at 0 ms, a call at 249 ms
    // repeats the old answer and one at 250 ms asks again. The steady clock keeps this unaffected
    // by changes to the wall clock.
    if (!askedAt_ || now - *askedAt_ >= kKeepAnswer) {
        askedAt_ = now;
        last_ = AnInterfaceIsUp() ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
    }
    return last_;
}

SystemReachability& SystemReachability::Default() {
    static SystemReachability instance;
    return instance;
}

std::optional<NetworkMode> ParseNetworkMode(std::string_view text) {
    if (text == "system") return NetworkMode::System;
    if (text == "up") return NetworkMode::Up;
    if (text == "down") return NetworkMode::Down;
    return std::nullopt;
}

}  // namespace herd
