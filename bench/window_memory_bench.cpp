// What the game's window process adds to a bare SDL2 + GL window on the same renderer:
// both run as child processes on the same display, one after the other, and their peak
// resident memory is compared. The game plays the largest of the first twelve stages with
// the autopilot for 900 frames at full scale, once without and once with a screenshot at
// the end. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x1400x24" bench_window_memory_bench
// Judged by above_bare_mb (aim: 15 or less). The driver keeps the shaders it compiled on
// disk (~/.cache/mesa_shader_cache): the first runs after a shader changes peak 3 to 5 MB
// higher while it compiles them, so judge a build by runs after those.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Peak resident memory of a child process in MiB, or a negative number when it failed.
double PeakMiB(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1.0;
    if (pid == 0) {
        // The child's own output would interleave with the table; its log stays in its folder.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

void BM_WindowMemory(benchmark::State& state) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("herd-memory-bench-" + std::to_string(getpid()));
    const std::string png = (data / "last.png").string();
    // At full scale, so the figure does not hang on how busy the machine is (the automatic
    // scale adds the off-screen target, 3.6 MB at 0.7, while it is below 1).
    std::vector<std::string> game = {HERD_GAME_BINARY, "--scene",    "GameScene", "--autoplay", "--levels",       "12",
                                     "--seed",         "7",          "--frames",  "900",        "--render-scale", "1",
                                     "--data-dir",     data.string()};
    std::vector<std::string> withShot = game;
    withShot.insert(withShot.end(), {"--screenshot", png});
    double bare = 0.0, herd = 0.0, shot = 0.0;
    for (auto _ : state) {
        bare = PeakMiB({HERD_BARE_WINDOW_BINARY, "900"});
        herd = PeakMiB(game);
        shot = PeakMiB(withShot);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    if (bare < 0.0 || herd < 0.0 || shot < 0.0) {
        state.SkipWithError("a window did not open or the game failed (run under xvfb-run)");
        return;
    }
    state.counters["bare_window_mb"] = bare;
    state.counters["game_window_mb"] = herd;
    state.counters["above_bare_mb"] = herd - bare;
    state.counters["ratio"] = herd / bare;
    state.counters["with_screenshot_above_bare_mb"] = shot - bare;
}
BENCHMARK(BM_WindowMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
