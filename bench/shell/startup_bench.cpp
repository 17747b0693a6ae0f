// The program's start-up to the game's entry, beside the start of the
// process to `main` in the same run (the part no code of ours can shorten):
// warm, with the driver's shader cache of an earlier run, and cold, with an
// empty one. Each run is a process of its own (startup_probe, the shell with
// the test cartridge), so it needs a display: run it under xvfb-run with the
// software Vulkan device. Beside them, what the resident set holds at the
// entry and its peak over a few seconds of the running game, as a table.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

fs::path make_temp_folder(const char* name) {
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "_XXXXXX")).string();
    return fs::path(::mkdtemp(pattern.data()));
}

// One folder for the whole run, removed at its end.
const fs::path& run_folder() {
    static const fs::path folder = [] {
        fs::path f = make_temp_folder("zadove_startup_bench");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(run_folder(), ec);
        });
        return f;
    }();
    return folder;
}

using Report = std::map<std::string, int64_t>;

Report read_report(const fs::path& p) {
    Report r;
    std::ifstream in(p);
    std::string key;
    int64_t value = 0;
    while (in >> key >> value) r[key] = value;
    return r;
}

struct ProbeRun {
    bool ok = false;
    int64_t spawn_ns = 0;
    Report at_entry;
    Report running;  // only with a running time
};

// Runs the probe once: the data folder and the driver's shader cache are
// the given folders; `run_ms` > 0 lets the game run that long after its
// entry, and then, with an `idle` state, the CPU time over `idle_ms` of it.
ProbeRun run_probe(const fs::path& data, const fs::path& shader_cache, int run_ms, const char* idle = nullptr,
                   int idle_ms = 0) {
    const fs::path report = data / "report.txt";
    std::error_code ec;
    fs::remove(report, ec);
    fs::remove(fs::path(report.string() + ".run"), ec);
    std::vector<std::string> env_text = {
        "TAVIK_DATA_DIR=" + data.string(),
        "STARTUP_PROBE_REPORT=" + report.string(),
        "MESA_SHADER_CACHE_DIR=" + shader_cache.string(),
    };
    if (run_ms > 0) env_text.push_back("STARTUP_PROBE_RUN_MS=" + std::to_string(run_ms));
    if (idle != nullptr) {
        env_text.push_back(std::string("STARTUP_PROBE_IDLE=") + idle);
        env_text.push_back("STARTUP_PROBE_IDLE_MS=" + std::to_string(idle_ms));
    }
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) env_text.push_back("SDL_AUDIODRIVER=dummy");
    for (char** e = environ; *e != nullptr; e++) {
        const std::string v = *e;
        if (v.rfind("TAVIK_", 0) == 0 || v.rfind("STARTUP_PROBE_", 0) == 0 || v.rfind("MESA_SHADER_CACHE_DIR=", 0) == 0)
            continue;
        env_text.push_back(v);
    }
    std::vector<char*> env;
    for (std::string& v : env_text) env.push_back(v.data());
    env.push_back(nullptr);
    const std::string log = (data / "program.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char program[] = STARTUP_PROBE;
    char* args[] = {program, nullptr};
    ProbeRun run;
    pid_t pid = 0;
    run.spawn_ns = now_ns();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, args, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60 + (run_ms + idle_ms) / 1000);
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.at_entry = read_report(report);
    if (run_ms > 0) run.running = read_report(fs::path(report.string() + ".run"));
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.at_entry.count("entry_ns") != 0 &&
             (run_ms == 0 || run.running.count("peak") != 0);
    return run;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double mib(int64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

void startup(benchmark::State& state, bool cold) {
    const fs::path data = make_temp_folder("data");
    const fs::path warm_cache = run_folder() / "warm_shader_cache";
    fs::create_directories(warm_cache);
    // The warm cache is filled by a first run that is not counted.
    if (!cold && !run_probe(data, warm_cache, 0).ok) return state.SkipWithError("the probe did not reach the entry");
    std::vector<double> to_main, to_entry, to_renderer;
    // Each stage's end, from the process start.
    std::map<std::string, std::vector<double>> stages;
    int index = 0;
    for (auto _ : state) {
        const fs::path cache = cold ? run_folder() / ("cold_" + std::to_string(index++)) : warm_cache;
        fs::create_directories(cache);
        const ProbeRun run = run_probe(data, cache, 0);
        if (!run.ok) return state.SkipWithError("the probe did not reach the entry (see its program.log)");
        const double main_ms = double(run.at_entry.at("main_ns") - run.spawn_ns) / 1e6;
        const double entry_ms = double(run.at_entry.at("entry_ns") - run.spawn_ns) / 1e6;
        to_main.push_back(main_ms);
        to_entry.push_back(entry_ms);
        if (run.at_entry.count("renderer_ready_ns") != 0) {
            to_renderer.push_back(double(run.at_entry.at("renderer_ready_ns") - run.spawn_ns) / 1e6);
        }
        for (const auto& [key, ns] : run.at_entry) {
            if (key.rfind("stage_", 0) == 0 && ns > 0) {
                stages[key.substr(6, key.size() - 9)].push_back(double(ns - run.spawn_ns) / 1e6);
            }
        }
        state.SetIterationTime(entry_ms / 1e3);
        if (cold) fs::remove_all(cache);
    }
    state.counters["entry_ms"] = median(to_entry);
    state.counters["main_ms"] = median(to_main);
    state.counters["entry_after_main_ms"] = median(to_entry) - median(to_main);
    // The stages in the order they end, medians from the process start.
    std::vector<std::pair<double, std::string>> ends;
    for (const auto& [name, v] : stages) ends.emplace_back(median(v), name);
    std::sort(ends.begin(), ends.end());
    std::printf("\n%s start-up, stage ends (median ms from the process start)\n", cold ? "cold" : "warm");
    std::printf("  %-40s %8.1f\n", "main", median(to_main));
    for (const auto& [ms, name] : ends) std::printf("  %-40s %8.1f\n", name.c_str(), ms);
    std::printf("  %-40s %8.1f\n", "the game's entry", median(to_entry));
    std::printf("  %-40s %8.1f\n", "renderer ready for the first picture", median(to_renderer));
    state.counters["renderer_ready_ms"] = median(to_renderer);
    fs::remove_all(data);
}

void BM_StartupToEntryWarm(benchmark::State& state) { startup(state, false); }
void BM_StartupToEntryCold(benchmark::State& state) { startup(state, true); }
BENCHMARK(BM_StartupToEntryWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupToEntryCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void print_table(const char* title, const Report& r) {
    const auto at = [&](const char* key) { return r.count(key) != 0 ? r.at(key) : int64_t(-1); };
    const int64_t anonymous = at("anonymous");
    const int64_t rest = anonymous - std::max<int64_t>(at("function_table"), 0) - std::max<int64_t>(at("rdram"), 0) -
                         std::max<int64_t>(at("gui"), 0);
    std::printf("\n%s (MiB)\n", title);
    std::printf("  %-56s %8.1f\n", "resident set", mib(at("rss")));
    std::printf("  %-56s %8.1f (limit 300)\n", "peak resident set so far", mib(at("peak")));
    std::printf("  %-56s %8.1f\n", "files: program and library code and data, fonts", mib(at("files")));
    if (at("gpu_blocks") >= 0) {
        std::printf("  %-56s %8.1f (%.1f allocated, %.1f in use)\n", "GPU-side buffers and images, resident",
                    mib(at("device_resident")), mib(at("gpu_blocks")), mib(at("gpu_allocated")));
    } else {
        std::printf("  %-56s %8.1f (renderer still setting up)\n", "GPU-side buffers and images, resident",
                    mib(at("device_resident")));
    }
    std::printf("  %-56s %8.1f\n", "threads' stacks (main thread)", mib(at("stacks")));
    std::printf("  %-56s %8.1f\n", "anonymous", mib(anonymous));
    std::printf("  %-56s %8.3f of %.1f reserved\n", "  function table, pages touched", mib(at("function_table")),
                mib(at("function_table_reserved")));
    std::printf("  %-56s %8.3f\n", "  code-section tables", mib(at("section_tables")));
    std::printf("  %-56s %8.1f of 512 mapped\n", "  RDRAM reservation, pages touched", mib(at("rdram")));
    std::printf("  %-56s %8.1f\n", "  GUI heap", mib(at("gui")));
    std::printf("  %-56s %8.1f\n", "  the rest: driver and renderer heaps, threads' stacks", mib(rest));
    std::printf("  threads %lld, ubershader pipelines built %lld of 8\n", (long long)at("threads"),
                (long long)at("ubershader_pipelines"));
}

// Where the resident set goes at the entry, and its peak while the game runs
// (the software device builds the ubershader pipelines meanwhile). On the
// software device the device memory is host memory in shared-memory files:
// their resident pages are its figure, the allocator's totals beside it.
void BM_MemoryOfRunningGame(benchmark::State& state) {
    const fs::path data = make_temp_folder("data");
    const fs::path cache = run_folder() / "warm_shader_cache";
    fs::create_directories(cache);
    ProbeRun run;
    for (auto _ : state) {
        run = run_probe(data, cache, int(state.range(0)));
        if (!run.ok) return state.SkipWithError("the probe did not run (see its program.log)");
    }
    print_table("At the entry", run.at_entry);
    print_table(("After " + std::to_string(state.range(0)) + " ms of the running game").c_str(), run.running);
    state.counters["rss_at_entry_MiB"] = mib(run.at_entry.at("rss"));
    state.counters["peak_MiB"] = mib(run.running.at("peak"));
    state.counters["peak_limit_MiB"] = 300;
    fs::remove_all(data);
}
BENCHMARK(BM_MemoryOfRunningGame)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The process's CPU time, as a share of one core, over a span of a waiting
// state after the game ran a while: paused (the Pause key; a message box
// holds the game the same way). Beside it the same span of the running
// game, the baseline. Goal: under 1% of a core while waiting.
void idle(benchmark::State& state, const char* mode) {
    const fs::path data = make_temp_folder("data");
    const fs::path cache = run_folder() / "warm_shader_cache";
    fs::create_directories(cache);
    const int span_ms = int(state.range(0));
    ProbeRun run;
    for (auto _ : state) {
        run = run_probe(data, cache, 3000, mode, span_ms);
        if (!run.ok || run.running.count("idle_cpu_ns") == 0) {
            return state.SkipWithError("the probe did not run (see its program.log)");
        }
    }
    state.counters["core_percent"] =
        100.0 * double(run.running.at("idle_cpu_ns")) / double(run.running.at("idle_wall_ns"));
    state.counters["threads"] = double(run.running.at("idle_threads"));
    // Where the time went, by thread (name and id), as a share of one core.
    std::printf("\n%s: CPU by thread (%% of one core)\n", mode);
    const double wall = double(run.running.at("idle_wall_ns"));
    for (const auto& [key, ns] : run.running) {
        if (key.rfind("thread_cpu_ns:", 0) == 0)
            std::printf("  %-40s %7.3f\n", key.c_str() + 14, 100.0 * double(ns) / wall);
    }
    fs::remove_all(data);
}

void BM_CpuWhileRunning(benchmark::State& state) { idle(state, "running"); }
void BM_CpuWhilePaused(benchmark::State& state) { idle(state, "paused"); }
BENCHMARK(BM_CpuWhileRunning)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpuWhilePaused)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
