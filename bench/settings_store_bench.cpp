// Cost of the settings store: a durable write (synced to disk before it returns) and a
// read, on a file store with a realistic number of keys.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/settings_store.h"

namespace {

namespace fs = std::filesystem;

class BenchStore {
public:
    explicit BenchStore(bool onDisk) {
        herd::Log::SetStderr(false);
        if (!onDisk) {
            store = herd::SettingsStore::OpenMemory();
        } else {
            std::string pattern = (fs::temp_directory_path() / "herd-bench-XXXXXX").string();
            if (mkdtemp(pattern.data())) dir_ = pattern;
            store = herd::SettingsStore::OpenFile((dir_ / "settings.db").string());
        }
        // About as many keys as a long-played install holds.
        for (int i = 0; i < 100; ++i) store->SetInt("SavedAnimalCount_" + std::to_string(i), i);
    }
    ~BenchStore() {
        store.reset();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
        herd::Log::SetStderr(true);
    }
    std::unique_ptr<herd::SettingsStore> store;

private:
    fs::path dir_;
};

void BM_SetIntFile(benchmark::State& state) {
    BenchStore bench(true);
    int64_t value = 0;
    for (auto _ : state) bench.store->SetInt("TotalCoin", ++value);
}
BENCHMARK(BM_SetIntFile)->Unit(benchmark::kMicrosecond);

void BM_SetIntMemory(benchmark::State& state) {
    BenchStore bench(false);
    int64_t value = 0;
    for (auto _ : state) bench.store->SetInt("TotalCoin", ++value);
}
BENCHMARK(BM_SetIntMemory)->Unit(benchmark::kMicrosecond);

void BM_GetIntFile(benchmark::State& state) {
    BenchStore bench(true);
    bench.store->SetInt("TotalCoin", 1250);
    for (auto _ : state) benchmark::DoNotOptimize(bench.store->GetInt("TotalCoin"));
}
BENCHMARK(BM_GetIntFile)->Unit(benchmark::kMicrosecond);

}  // namespace
