// The game as a player starts it without a window, the herd executable beside this one
// run as a child: its peak memory (the high-water mark of its resident set) for a plain
// run and for the autopilot over the first twelve levels, and how many seconds of game
// the autopilot plays per second of wall time. Pin it to run as on a modest machine:
// taskset -c 0 build/release/bench_headless_bench (the child inherits the pinning).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

struct ChildRun {
    bool ok = false;
    double peakMegabytes = 0.0;
    double wallSeconds = 0.0;
    std::string output;
};

ChildRun RunHerd(std::vector<std::string> args) {
    ChildRun run;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("herd-headless-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::string out = (data / "stdout.txt").string();
    args.insert(args.begin(), (self.parent_path() / "herd").string());
    args.insert(args.end(), {"--data-dir", (data / "store").string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
        }
    }
    std::ifstream in(out);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(data);
    return run;
}

void Report(benchmark::State& state, const ChildRun& run) {
    if (!run.ok) state.SkipWithError("herd failed or is missing beside this program");
    state.counters["peak_MB"] = run.peakMegabytes;
}

void BM_HeadlessFrames(benchmark::State& state) {
    ChildRun run;
    for (auto _ : state) run = RunHerd({"--headless", "--frames", "1000"});
    Report(state, run);
}
BENCHMARK(BM_HeadlessFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HeadlessAutoplay(benchmark::State& state) {
    ChildRun run;
    double wall = 0.0;
    double game = 0.0;
    const std::regex cleared("cleared in ([0-9.]+) s");
    for (auto _ : state) {
        run = RunHerd({"--headless", "--autoplay", "--levels", "1-12"});
        wall += run.wallSeconds;
        for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), cleared);
             it != std::sregex_iterator(); ++it)
            game += std::stod((*it)[1].str());
    }
    Report(state, run);
    state.counters["game_s_per_wall_s"] = wall > 0.0 ? game / wall : 0.0;
}
BENCHMARK(BM_HeadlessAutoplay)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
