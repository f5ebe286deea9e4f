// Feeds damaged, deep and huge JSON to every reader of outside JSON, as many inputs as asked,
// and counts what happened. Build with the sanitizers (or Release for speed) and run:
//     bench_json_fuzz [inputs per reader = 10000] [seed = 1]
// Exit status 1 when a reader broke its promise; a crash shows as the sanitizer's report.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "support/json_mutator.h"
#include "support/outside_json_readers.h"

int main(int argc, char** argv) {
    using namespace herd;
    using namespace herd::testing;
    const long inputs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    if (inputs <= 0) {
        std::fprintf(stderr, "usage: %s [inputs per reader > 0] [seed]\n", argv[0]);
        return 2;
    }
    Log::SetStderr(false);
    OutsideJsonReaders readers;
    constexpr int kKinds = static_cast<int>(JsonMutator::Kind::Count);
    long total = 0;
    long broken = 0;
    for (OutsideJson reader : kOutsideJsonReaders) {
        JsonMutator mutator(OutsideJsonReaders::Seed(reader), static_cast<uint32_t>(seed));
        long taken = 0;
        double seconds[kKinds] = {};
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < inputs; ++i) {
            const JsonMutator::Variant v = mutator.Next();
            const auto before = std::chrono::steady_clock::now();
            const OutsideJsonReaders::Verdict verdict = readers.Feed(reader, v.text, v.tooDeep);
            seconds[static_cast<int>(v.kind)] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
            taken += verdict.taken;
            if (!verdict.broken.empty()) {
                ++broken;
                std::printf("%s: %s variant %ld: %s\n", Name(reader), JsonMutator::Name(v.kind), i,
                            verdict.broken.c_str());
            }
        }
        total += inputs;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-14s %ld inputs, %ld taken, %ld refused, %.1f s (", Name(reader), inputs, taken, inputs - taken,
                    elapsed);
        for (int k = 0; k < kKinds; ++k) {
            std::printf("%s%s %.2f s", k ? ", " : "", JsonMutator::Name(static_cast<JsonMutator::Kind>(k)), seconds[k]);
        }
        std::printf(")\n");
        std::fflush(stdout);
    }
    std::printf("%ld inputs, %ld broken promises, 0 crashes\n", total, broken);
    return broken == 0 ? 0 : 1;
}
