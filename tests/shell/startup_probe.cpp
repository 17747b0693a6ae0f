// The program's start-up as the user's run has it (the shell's start-up,
// SDL, the window, the renderer, the runtime), with the test cartridge as
// its game, reporting to the file STARTUP_PROBE_REPORT names: the monotonic
// clock at `main`, at the end of each stage of the start-up, at the game's
// entry and once the renderer is ready, and what the resident set holds at
// the entry. In the mode STARTUP_PROBE_RUN_MS the cartridge then runs that
// long and the peak of the resident set is reported, and with
// STARTUP_PROBE_IDLE the CPU time of a waiting state, by thread; otherwise
// the program ends once the renderer is ready. With STARTUP_PROBE_SAVE the
// game writes its save once the renderer is ready, and with
// STARTUP_PROBE_STOP too its code stops right after;
// STARTUP_PROBE_STORED_ROM changes the stored copy after it was read (see
// main). STARTUP_PROBE_END_AT names a step of the start-up
// (start_up::step_may_begin's) at which a stop on another thread begins
// the end, once the game was asked to start, before the step looks.
// With STARTUP_PROBE_ILLEGAL_ON_USR2 a SIGUSR2 makes the thread that
// takes it run an illegal instruction. With STARTUP_PROBE_FIRST_COPY the ROM
// is set up first as the program's first start sets it up (chosen in the
// picker and copied into the data folder), and the probe ends as the program
// does where it is not. STARTUP_PROBE_END_WRITE_LIMIT_MS and
// STARTUP_PROBE_END_BOX_MS stand in for the end's bound on its writers
// (30 s) and the time its box stays up after a signal (15 s), and
// STARTUP_PROBE_OTHER_WRITER_WAIT_MS for a write's wait for another
// program's temporary file (10 s), for a test that ends at them. With
// STARTUP_PROBE_PRINT ("stdout" or "stderr") the game prints line after
// line on that stream once the renderer is ready, as a game's debug print
// does, far more than a pipe holds.
#include <imgui.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "didurarizod/end_signals.h"
#include "../cartridge/cartridge.h"
#include "../cartridge/cartridge_run.h"
#include "didurarizod/end.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/runtime_state.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/threads.h"
#include "kiln/kiln_vulkan.h"
#include "orva_application.h"
#include "orva_raster_shader_cache.h"
#include "program.h"
#include "rom_setup.h"
#include "safe_file/test_seams.h"
#include "start_up.h"
#include "zadove/console_memory.h"
#include "zadove/overlays.h"
#include "zadove/saves.h"
#include "zadove/translated.h"
#include "zadove_test/files.h"

extern "C" void cart_boot(uint8_t* rdram, zadove_context* ctx);

namespace fs = std::filesystem;

namespace {

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t main_ns = 0;
// The clock after each stage of the start-up before the game runs.
int64_t sdl_ns = 0, sections_ns = 0, run_game_ns = 0;
int64_t function_table_bytes = 0;
std::string report_path;

// The GUI's heap, counted through its own allocator hooks: every block
// carries its size in front of it.
std::atomic<int64_t> gui_bytes{0};
void* gui_alloc(size_t size, void*) {
    auto* block = static_cast<size_t*>(std::malloc(size + 16));
    if (block == nullptr) return nullptr;
    *block = size;
    gui_bytes += int64_t(size);
    return reinterpret_cast<char*>(block) + 16;
}
void gui_free(void* p, void*) {
    if (p == nullptr) return;
    auto* block = reinterpret_cast<size_t*>(static_cast<char*>(p) - 16);
    gui_bytes -= int64_t(*block);
    std::free(block);
}

// Bytes of [p, p + size) backed by memory now.
int64_t resident_bytes(const void* p, size_t size) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + size + page - 1) & ~(page - 1);
    std::vector<unsigned char> pages((end - begin) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, pages.data()) != 0) return -1;
    int64_t n = 0;
    for (unsigned char v : pages) n += v & 1;
    return n * int64_t(page);
}

// A "Name: value kB" line of a /proc file, in bytes.
int64_t proc_kb(const char* file, const char* name) {
    std::ifstream in(file);
    std::string line;
    const size_t length = std::strlen(name);
    while (std::getline(in, line)) {
        if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':') {
            return std::atoll(line.c_str() + length + 1) * 1024;
        }
    }
    return -1;
}

// Each thread's name and CPU time so far (user and system), from
// /proc/self/task/<id>/stat.
std::map<std::string, int64_t> thread_cpu_ns() {
    std::map<std::string, int64_t> by_thread;
    const int64_t tick_ns = 1000000000 / sysconf(_SC_CLK_TCK);
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/task", ec); !ec && it != fs::directory_iterator(); ++it) {
        std::ifstream in(it->path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::string name = stat.substr(open + 1, close - open - 1);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        // After ") ": state, then fields 4 to 13; utime and stime are 14 and 15.
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 13 && fields >> field; i++) {
        }
        int64_t user = 0, system = 0;
        fields >> user >> system;
        by_thread[name + "_" + it->path().filename().string()] = (user + system) * tick_ns;
    }
    return by_thread;
}

int thread_count() {
    int n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/task", ec); !ec && it != fs::directory_iterator(); ++it) n++;
    return n;
}

// The resident set by kind of mapping: the device's memory (shared memory
// files on the software device), other files (code, data, fonts), stacks,
// and the anonymous rest (heaps, console memory, tables).
struct Mappings {
    int64_t device = 0, files = 0, stacks = 0, anonymous = 0;
};

Mappings resident_by_mapping() {
    Mappings m;
    std::ifstream in("/proc/self/smaps");
    std::string line;
    int64_t* kind = &m.anonymous;
    while (std::getline(in, line)) {
        const size_t dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find(' ') > dash) {
            // "start-end perms offset dev inode [name]"
            std::string name;
            size_t at = 0;
            for (int field = 0; field < 5 && at != std::string::npos; field++) at = line.find(' ', at + 1);
            if (at != std::string::npos)
                name =
                    line.substr(line.find_first_not_of(' ', at) == std::string::npos ? line.size()
                                                                                     : line.find_first_not_of(' ', at));
            if (name.rfind("/memfd:", 0) == 0 || name.rfind("/dev/dri", 0) == 0) {
                kind = &m.device;
            } else if (name.rfind("[stack", 0) == 0) {
                kind = &m.stacks;
            } else if (!name.empty() && name[0] == '/') {
                kind = &m.files;
            } else {
                kind = &m.anonymous;
            }
        } else if (line.rfind("Rss:", 0) == 0) {
            *kind += std::atoll(line.c_str() + 4) * 1024;
        }
    }
    return m;
}

void write_memory(std::ofstream& out, const uint8_t* rdram) {
    out << "rss " << proc_kb("/proc/self/status", "VmRSS") << '\n';
    out << "peak " << proc_kb("/proc/self/status", "VmHWM") << '\n';
    const Mappings m = resident_by_mapping();
    out << "device_resident " << m.device << '\n';
    out << "files " << m.files << '\n';
    out << "stacks " << m.stacks << '\n';
    out << "anonymous " << m.anonymous << '\n';
    out << "function_table " << resident_bytes(zadove_function_table, sizeof(zadove_function_table)) << '\n';
    out << "function_table_reserved " << sizeof(zadove_function_table) << '\n';
    out << "section_tables " << function_table_bytes << '\n';
    out << "rdram " << resident_bytes(rdram, zadove::kConsoleMappedSize) << '\n';
    out << "gui " << gui_bytes.load() << '\n';
    int64_t gpu = -1, gpu_used = -1;
    int ubershaders = -1;
    if (Orva::Application* app = running_renderer()) {
        if (auto* device = dynamic_cast<kiln::VulkanDevice*>(app->device.get()); device && device->allocator) {
            const gpu_alloc::Statistics stats = gpu_alloc::getStatistics(device->allocator);
            gpu = int64_t(stats.blockBytes);
            gpu_used = int64_t(stats.allocationBytes);
        }
        if (app->rasterShaderCache != nullptr && app->rasterShaderCache->getGPUShaderUber() != nullptr) {
            ubershaders = 0;
            for (const auto& p : app->rasterShaderCache->getGPUShaderUber()->pipelines) ubershaders += p != nullptr;
        }
    }
    out << "gpu_blocks " << gpu << '\n';
    out << "gpu_allocated " << gpu_used << '\n';
    out << "ubershader_pipelines " << ubershaders << '\n';
    out << "threads " << thread_count() << '\n';
}

}  // namespace

// The game's entry: the clock first, before anything else it does.
extern "C" void probe_entry(uint8_t* rdram, zadove_context* ctx) {
    const int64_t entry_ns = now_ns();
    if (std::getenv("STARTUP_PROBE_END_AT") != nullptr) std::fprintf(stderr, "[probe] the game's entry\n");
    const char* run_ms = std::getenv("STARTUP_PROBE_RUN_MS");
    if (const char* stream = std::getenv("STARTUP_PROBE_PRINT"); stream != nullptr) {
        FILE* out = std::strcmp(stream, "stderr") == 0 ? stderr : stdout;
        // Once the window is up, as the save: the lines of the start-up that
        // a stream which no longer drains holds would hold the window too.
        didurarizod::program_threads::start_thread("start-up probe's print", [out] {
            zadove::test::wait_until([] { return running_renderer() != nullptr; }, std::chrono::seconds(60),
                                     std::chrono::milliseconds(1));
            for (int line = 0; line < 1000000; line++) std::fprintf(out, "[probe] the game's line %d\n", line);
        }).detach();
    }
    if (std::getenv("STARTUP_PROBE_SAVE") != nullptr) {
        // Once the window is up, so that whatever the save's writing shows
        // has the window to show it over.
        didurarizod::program_threads::start_thread("start-up probe's saving", [] {
            zadove::test::wait_until([] { return running_renderer() != nullptr; }, std::chrono::seconds(60),
                                     std::chrono::milliseconds(1));
            const uint8_t written = 1;
            zadove::save_write_ptr(&written, 0, 1);
            // The game's code stops while its save is still to be written.
            if (std::getenv("STARTUP_PROBE_STOP") != nullptr) {
                didurarizod::error_handling::stop("The test cartridge stopped.");
            }
        }).detach();
    }
    {
        std::ofstream out(report_path);
        out << "main_ns " << main_ns << '\n' << "entry_ns " << entry_ns << '\n';
        out << "stage_sdl_init_ns " << sdl_ns << '\n' << "stage_sections_ns " << sections_ns << '\n';
        out << "stage_run_game_ns " << run_game_ns << '\n';
        write_memory(out, rdram);
    }
    if (run_ms == nullptr) {
        // The game goes on while the renderer finishes its set-up: the time
        // it is ready to draw the first picture is the other end of the
        // start-up.
        didurarizod::program_threads::start_thread("start-up probe's timing", [] {
            zadove::test::wait_until([] { return running_renderer() != nullptr; }, std::chrono::seconds(20),
                                     std::chrono::microseconds(200));
            std::ofstream out(report_path, std::ios::app);
            out << "renderer_ready_ns " << now_ns() << '\n';
            out.close();
            _exit(0);
        }).detach();
        cart_boot(rdram, ctx);
        return;
    }
    const int ms = std::atoi(run_ms);
    // Made as the program makes its threads: one that cannot be made (a
    // test's thread limit) is told as theirs are.
    didurarizod::program_threads::start_thread("start-up probe's run", [rdram, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::ofstream out(report_path + ".run");
        write_memory(out, rdram);
        // The waiting state asked for, then the process's CPU time over a
        // span of it, after a second to settle in.
        const char* idle = std::getenv("STARTUP_PROBE_IDLE");
        const char* idle_ms = std::getenv("STARTUP_PROBE_IDLE_MS");
        if (idle != nullptr && idle_ms != nullptr) {
            const std::string state = idle;
            if (state == "paused") game_pause::toggle_manual();
            // A second to settle in; held, also until the work begun before
            // the pause (a pipeline the last frame asked for) has ended: half
            // a second under 5% of a core, 30 s at most.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const int64_t give_up = now_ns() + int64_t(30) * 1000000000;
            while (state == "paused" && now_ns() < give_up) {
                const int64_t settle_cpu = cpu_ns(), settle_wall = now_ns();
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                if ((cpu_ns() - settle_cpu) * 20 < now_ns() - settle_wall) break;
            }
            const std::map<std::string, int64_t> threads0 = thread_cpu_ns();
            const int64_t cpu0 = cpu_ns(), wall0 = now_ns();
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(idle_ms)));
            out << "idle_cpu_ns " << cpu_ns() - cpu0 << '\n' << "idle_wall_ns " << now_ns() - wall0 << '\n';
            for (const auto& [name, ns] : thread_cpu_ns()) {
                const auto before = threads0.find(name);
                const int64_t spent = ns - (before != threads0.end() ? before->second : 0);
                if (spent > 0) out << "thread_cpu_ns:" << name << ' ' << spent << '\n';
            }
            out << "idle_threads " << thread_count() << '\n';
        }
        out.close();
        _exit(0);
    }).detach();
    cart_boot(rdram, ctx);
}

// The renderer's set-up thread, once it asked for its step.
std::atomic<std::thread::id> set_up_thread{};

// At the step STARTUP_PROBE_END_AT names: once the game was asked to start
// (what its thread says of that is said then), a stop on another thread
// begins the end, which the step then finds begun. What became of the
// renderer's set-up then (it came to the end, or it was set up) is written
// to the report's ".end" file, for the test to wait for. Each wait within a
// bound a loaded machine keeps.
void end_at_the_step(const char* step) {
    if (std::strcmp(step, "renderer set-up") == 0) set_up_thread.store(std::this_thread::get_id());
    const char* at = std::getenv("STARTUP_PROBE_END_AT");
    if (at == nullptr || std::strcmp(at, step) != 0) return;
    const auto wait_until = [](auto done) {
        return zadove::test::wait_until(done, std::chrono::seconds(90), std::chrono::milliseconds(1));
    };
    wait_until([] { return didurarizod::game_status.load() != int32_t(didurarizod::GameStatus::None); });
    std::thread([wait_until] {
        const bool settled = wait_until([] {
            const std::thread::id set_up = set_up_thread.load();
            return running_renderer() != nullptr ||
                   (set_up != std::thread::id() && didurarizod::error_handling::came_to_the_end(set_up));
        });
        std::ofstream(report_path + ".end") << (!settled                        ? "the set-up went on\n"
                                                : running_renderer() != nullptr ? "the renderer was set up\n"
                                                                                : "the set-up came to the end\n");
    }).detach();
    std::fprintf(stderr, "[probe] the end begins before the %s\n", step);
    std::thread([] { didurarizod::error_handling::stop("The start-up probe stopped."); }).detach();
    wait_until([] { return didurarizod::error_handling::end_asked(); });
}

// The thread goes on at an illegal instruction (ud2) of its own, as a call
// into code made for another processor does: its return address pushed, its
// pc at the instruction, which it then runs.
[[noreturn]] void run_an_illegal_instruction() {
    __asm__ volatile("ud2");
    __builtin_unreachable();
}
void go_on_at_an_illegal_instruction(int, siginfo_t*, void* context) {
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    registers[REG_RSP] -= 8;
    *reinterpret_cast<greg_t*>(registers[REG_RSP]) = registers[REG_RIP];
    registers[REG_RIP] = reinterpret_cast<greg_t>(&run_an_illegal_instruction);
}

int main(int argc, char** argv) {
    // Before any thread: the end's signals go to the thread made for them.
    didurarizod::error_handling::leave_end_signals_to_their_thread();
    main_ns = now_ns();
    cartridge::set_bound_from("STARTUP_PROBE_END_WRITE_LIMIT_MS",
                              didurarizod::error_handling::set_end_write_limit_for_tests);
    cartridge::set_bound_from("STARTUP_PROBE_END_BOX_MS",
                              didurarizod::error_handling::set_end_box_after_a_signal_for_tests);
    cartridge::set_bound_from("STARTUP_PROBE_OTHER_WRITER_WAIT_MS", safe_file::set_other_writer_wait_for_tests);
    if (std::getenv("STARTUP_PROBE_ILLEGAL_ON_USR2") != nullptr) {
        struct sigaction action {};
        action.sa_sigaction = go_on_at_an_illegal_instruction;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR2, &action, nullptr);
    }
    ImGui::SetAllocatorFunctions(gui_alloc, gui_free);
    const char* report = std::getenv("STARTUP_PROBE_REPORT");
    if (std::getenv("TAVIK_DATA_DIR") == nullptr || report == nullptr) {
        std::fprintf(stderr, "TAVIK_DATA_DIR and STARTUP_PROBE_REPORT must name a folder and a file\n");
        return 2;
    }
    report_path = report;
    const auto prepare = [](GameRun& run, const zadove::gen::AssembledSections& sections) -> std::optional<int> {
        if (std::getenv("STARTUP_PROBE_FIRST_COPY") != nullptr) {
            // The user's cancel is an end as asked, as in the program.
            if (const rom_setup::Outcome rom = ensure_rom(run.data_folder, nullptr, false);
                rom != rom_setup::Outcome::Ready) {
                return rom == rom_setup::Outcome::Cancelled ? 0 : 1;
            }
        }
        for (size_t i = 0; i < sections.table.num_code_sections; i++) {
            const SectionTableEntry& section = sections.table.code_sections[i];
            function_table_bytes += int64_t(sizeof(section) + section.num_funcs * sizeof(*section.funcs));
        }
        sections_ns = now_ns();
        cartridge::set_up_run(run, 0, probe_entry);
        // STARTUP_PROBE_STORED_ROM: what takes the stored copy's place once
        // it was read and before the game starts: "another" image stored
        // over it (as a second instance's choice is), a copy "cut" in half,
        // a "fifo".
        if (const char* change = std::getenv("STARTUP_PROBE_STORED_ROM"); change != nullptr) {
            const std::string what = change;
            const fs::path stored = run.data_folder / run.game.stored_filename();
            if (what == "another") {
                const std::vector<uint8_t> other = cartridge::rom_image(1);
                std::ofstream(run.data_folder / "another.z64", std::ios::binary)
                    .write(reinterpret_cast<const char*>(other.data()), static_cast<std::streamsize>(other.size()));
                fs::rename(run.data_folder / "another.z64", stored);
            } else if (what == "cut") {
                fs::resize_file(stored, run.image.size() / 2);
            } else if (what == "fifo") {
                fs::remove(stored);
                ::mkfifo(stored.c_str(), 0600);
            }
        }
        run_game_ns = now_ns();
        return std::nullopt;
    };
    return start_up::run(argc, argv,
                         {.section_numbers = 1,
                          .sdl_started = [] { sdl_ns = now_ns(); },
                          .prepare = prepare,
                          .before_step = end_at_the_step});
}
