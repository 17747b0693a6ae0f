// The program's start-up to the game's entry, beside the start of the
// process to `main` in the same run (the part no code of ours can shorten):
// warm, with the driver's shader cache of an earlier run, and cold, with an
// empty one. Each run is a process of its own (startup_probe, the shell with
// the test cartridge), so it needs a display: run it under xvfb-run with the
// software Vulkan device. Beside them, what the resident set holds at the
// entry and its peak over a few seconds of the running game, as a table.
//
// The program itself (the real executable, with a synthetic 16 MiB ROM that
// a build without a ROM hash takes) is timed from its start to the end of
// its console-memory set-up, right before the game's entry, beside the probe
// run in the same iterations; cold, the page cache of every file the program
// maps is dropped before each run, and the shader cache is new.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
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

// One folder for the whole run, removed at its end. The path is never
// destroyed: the removal at exit runs after static objects are gone.
const fs::path& run_folder() {
    static const fs::path* const folder = [] {
        const auto* f = new fs::path(make_temp_folder("zadove_startup_bench"));
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(run_folder(), ec);
        });
        return f;
    }();
    return *folder;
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

// The environment of a run: this one's, with the data folder, the driver's
// shader cache and `extra` in place of any it had; SDL's audio on the dummy
// driver unless it was set.
std::vector<std::string> run_environment(const fs::path& data, const fs::path& shader_cache,
                                         const std::vector<std::string>& extra) {
    std::vector<std::string> env_text = {
        "TAVIK_DATA_DIR=" + data.string(),
        "MESA_SHADER_CACHE_DIR=" + shader_cache.string(),
    };
    env_text.insert(env_text.end(), extra.begin(), extra.end());
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) env_text.push_back("SDL_AUDIODRIVER=dummy");
    for (char** e = environ; *e != nullptr; e++) {
        const std::string v = *e;
        if (v.rfind("TAVIK_", 0) == 0 || v.rfind("STARTUP_PROBE_", 0) == 0 || v.rfind("MESA_SHADER_CACHE_DIR=", 0) == 0)
            continue;
        env_text.push_back(v);
    }
    return env_text;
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
    std::vector<std::string> env_text = {"STARTUP_PROBE_REPORT=" + report.string()};
    if (run_ms > 0) env_text.push_back("STARTUP_PROBE_RUN_MS=" + std::to_string(run_ms));
    if (idle != nullptr) {
        env_text.push_back(std::string("STARTUP_PROBE_IDLE=") + idle);
        env_text.push_back("STARTUP_PROBE_IDLE_MS=" + std::to_string(idle_ms));
    }
    std::vector<std::string> env_storage = run_environment(data, shader_cache, env_text);
    std::vector<char*> env;
    for (std::string& v : env_storage) env.push_back(v.data());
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

// ---------------------------------------------------------------------------
// The program itself
// ---------------------------------------------------------------------------

// What the program prints once console memory is set up and the ROM placed,
// the step before the game's entry (shell/game_hooks.cpp).
constexpr const char* kReadyLine = "[ZADOVE] console memory ready";
constexpr const char* kStoredRom = "taviks_revar.z64";

// A 16 MiB big-endian image with the game's internal name, random bytes
// elsewhere: what a build without a ROM hash takes for the game.
void write_synthetic_rom(const fs::path& path) {
    std::vector<uint8_t> image(16u << 20);
    uint64_t state = 0x2545F4914F6CDD1Dull;
    for (size_t i = 0; i < image.size(); i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(&image[i], &state, 8);
    }
    const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::memcpy(image.data(), magic, 4);
    const std::string name = "TAVIK'S REVAR       ";
    std::memcpy(image.data() + 0x20, name.data(), 20);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

struct ProgramRun {
    bool ok = false;
    int64_t spawn_ns = 0, ready_ns = 0;
    std::set<std::string> mapped_files;  // at the entry
};

// The files a process maps, from its /proc maps.
std::set<std::string> mapped_files(pid_t pid) {
    std::set<std::string> files;
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(in, line)) {
        const size_t slash = line.find(" /");
        if (slash == std::string::npos || line.find("(deleted)") != std::string::npos) continue;
        const std::string path = line.substr(slash + 1);
        if (path.rfind("/dev/", 0) == 0 || path.rfind("/memfd:", 0) == 0 || path.rfind("/SYSV", 0) == 0) continue;
        files.insert(path);
    }
    return files;
}

// Runs the program with the data folder and shader cache given, until it
// says console memory is ready (timed as its standard error brings the line
// in), and ends it there: with a synthetic ROM the game has nothing to run.
ProgramRun run_program(const fs::path& data, const fs::path& shader_cache) {
    ProgramRun run;
    std::vector<std::string> env_text = run_environment(data, shader_cache, {});
    std::vector<char*> env;
    for (std::string& v : env_text) env.push_back(v.data());
    env.push_back(nullptr);
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return run;
    const std::string log = (data / "program.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    char program[] = TAVIKS_REVAR_PROGRAM;
    char* args[] = {program, nullptr};
    pid_t pid = 0;
    run.spawn_ns = now_ns();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, args, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    if (spawned != 0) {
        close(err[0]);
        return run;
    }
    std::string text;
    const int64_t give_up = now_ns() + int64_t(60) * 1000000000;
    char chunk[4096];
    while (run.ready_ns == 0 && now_ns() < give_up) {
        pollfd p{err[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        const ssize_t got = read(err[0], chunk, sizeof(chunk));
        const int64_t at = now_ns();
        if (got <= 0) break;  // the program ended first
        text.append(chunk, size_t(got));
        if (text.find(kReadyLine) != std::string::npos) run.ready_ns = at;
    }
    if (run.ready_ns != 0) run.mapped_files = mapped_files(pid);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(err[0]);
    std::ofstream(data / "program.err") << text;
    run.ok = run.ready_ns != 0;
    return run;
}

// Bytes of a file in the page cache; `drop` first asks the kernel to drop
// them (pages another process maps stay).
int64_t cached_bytes(const std::string& path, bool drop) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    int64_t resident = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        if (drop) posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        const size_t size = size_t(st.st_size);
        void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const size_t page = size_t(sysconf(_SC_PAGESIZE));
            std::vector<unsigned char> pages((size + page - 1) / page);
            if (mincore(map, size, pages.data()) == 0) {
                for (unsigned char v : pages) resident += v & 1;
            }
            munmap(map, size);
        }
        resident *= int64_t(sysconf(_SC_PAGESIZE));
    }
    close(fd);
    return resident;
}

struct Dropped {
    int64_t before = 0, after = 0;
};

Dropped drop_cached(const std::set<std::string>& files) {
    Dropped d;
    for (const std::string& f : files) {
        d.before += cached_bytes(f, false);
        d.after += cached_bytes(f, true);
    }
    return d;
}

bool maps_gtk(const std::set<std::string>& files) {
    for (const std::string& f : files) {
        if (f.find("/libgtk-3.so") != std::string::npos || f.find("/libgdk-3.so") != std::string::npos) return true;
    }
    return false;
}

// The end of a log, for a run that failed in a folder that goes with the run.
void print_tail(const fs::path& log) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::fprintf(stderr, "%s, last lines:\n", log.c_str());
    for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); i++)
        std::fprintf(stderr, "  %s\n", lines[i].c_str());
}

void program_failed(benchmark::State& state, const fs::path& data) {
    print_tail(data / "program.err");
    state.SkipWithError("the program did not reach its entry");
}

void probe_failed(benchmark::State& state, const fs::path& data) {
    print_tail(data / "program.log");
    state.SkipWithError("the probe did not reach the entry");
}

// The program and the probe in turn, each iteration in the other order,
// warm (the shader cache of a first run of each, not counted) or cold (the
// page cache of the program's files dropped and a new shader cache before
// each run): their times to the entry side by side.
void program_startup(benchmark::State& state, bool cold) {
    if (std::string(TAVIK_ROM_XXH3).size() > 0) {
        return state.SkipWithError("this build checks the ROM's hash: a synthetic ROM cannot pass it");
    }
    // Inside the run's folder, removed with it however the figure ends.
    const fs::path data = run_folder() / (cold ? "program_data_cold" : "program_data_warm");
    const fs::path probe_data = run_folder() / (cold ? "probe_data_cold" : "probe_data_warm");
    fs::create_directories(data);
    fs::create_directories(probe_data);
    write_synthetic_rom(data / kStoredRom);
    const fs::path warm_cache = run_folder() / "program_warm_shader_cache";
    fs::create_directories(warm_cache);
    // A first run of each: the files to drop, and the warm shader cache.
    const ProgramRun first = run_program(data, warm_cache);
    if (!first.ok) return program_failed(state, data);
    if (!run_probe(probe_data, warm_cache, 0).ok) return probe_failed(state, probe_data);
    std::set<std::string> files = first.mapped_files;
    files.insert((data / kStoredRom).string());
    files.insert(STARTUP_PROBE);

    std::vector<double> program_ms, probe_ms;
    int64_t dropped = 0, stayed = 0;
    int index = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; turn++) {
            const bool program_turn = (turn == 0) == (index % 2 == 0);
            const fs::path cache =
                cold ? run_folder() / ("cold_" + std::to_string(index) + "_" + std::to_string(turn)) : warm_cache;
            fs::create_directories(cache);
            if (cold) {
                const Dropped d = drop_cached(files);
                dropped += d.before - d.after;
                stayed += d.after;
            }
            if (program_turn) {
                const ProgramRun run = run_program(data, cache);
                if (!run.ok) return program_failed(state, data);
                program_ms.push_back(double(run.ready_ns - run.spawn_ns) / 1e6);
            } else {
                const ProbeRun run = run_probe(probe_data, cache, 0);
                if (!run.ok) return probe_failed(state, probe_data);
                probe_ms.push_back(double(run.at_entry.at("entry_ns") - run.spawn_ns) / 1e6);
            }
            if (cold) fs::remove_all(cache);
        }
        state.SetIterationTime(program_ms.back() / 1e3);
        index++;
    }
    const double program = median(program_ms), probe = median(probe_ms);
    state.counters["entry_ms"] = program;
    state.counters["probe_entry_ms"] = probe;
    state.counters["ratio_to_probe"] = program / probe;
    state.counters["libraries_mapped"] = double(first.mapped_files.size());
    state.counters["gtk_mapped"] = maps_gtk(first.mapped_files) ? 1 : 0;
    if (cold) {
        const double runs = double(program_ms.size() + probe_ms.size());
        state.counters["page_cache_dropped_MiB"] = mib(dropped) / runs;
        state.counters["page_cache_stayed_MiB"] = mib(stayed) / runs;
    }
    std::printf("\n%s start-up of the program to its entry beside the probe's (median ms from the process start)\n",
                cold ? "cold" : "warm");
    std::printf("  %-40s %8.1f\n", "the program", program);
    std::printf("  %-40s %8.1f\n", "the probe", probe);
    std::printf("  %-40s %8.2f\n", "ratio", program / probe);
    std::printf("  %zu files mapped at the entry, GTK %s\n", first.mapped_files.size(),
                maps_gtk(first.mapped_files) ? "among them" : "not among them");
    if (cold) {
        std::printf(
            "  page cache dropped before each run: %.1f MiB of the program's files; %.1f MiB stayed (pages "
            "other processes map); a new shader cache\n",
            mib(dropped) / double(program_ms.size() + probe_ms.size()),
            mib(stayed) / double(program_ms.size() + probe_ms.size()));
    }
}

void BM_ProgramToEntryWarm(benchmark::State& state) { program_startup(state, false); }
void BM_ProgramToEntryCold(benchmark::State& state) { program_startup(state, true); }
BENCHMARK(BM_ProgramToEntryWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProgramToEntryCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
