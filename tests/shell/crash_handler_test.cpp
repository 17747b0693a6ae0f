// The crash report's console address, memory-map lines and exit status.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crash_handler.h"
#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "game_hooks.h"
#include "message_box.h"
#include "replaced_functions.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/harness.h"
#include "zadove_test/private_display.h"

// Last: Xlib's macros (None, Status) would clash with the names above.

#include "zadove_test/x_window_close.h"

namespace {

// Without a display the crash's message box fails at once instead of
// waiting for a user; its process still says what it would have shown.
void without_display() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

siginfo_t fault_at(void* addr) {
    siginfo_t info{};
    info.si_signo = SIGSEGV;
    info.si_code = SEGV_MAPERR;
    info.si_addr = addr;
    return info;
}

// A fault on this thread, outside console memory, as the handler takes it;
// the handler ends the process.
int crash_here() {
    g_rdram = nullptr;
    int local = 0;
    siginfo_t info = fault_at(&local);
    crash_handler(SIGSEGV, &info, nullptr);
    return 99;
}

TEST(CrashHandlerDeathTest, FaultInsideConsoleMemoryNamesTheConsoleAddress) {
    EXPECT_EXIT(
        {
            without_display();
            g_rdram = zadove::test::ConsoleArena::get().rdram();
            siginfo_t info = fault_at(g_rdram + 0x400);
            crash_handler(SIGSEGV, &info, nullptr);
        },
        ::testing::ExitedWithCode(1),
        "\n\\[CRASH\\] Signal 11 fault_addr=0x[0-9a-f]+ si_code=1 vram=0x80000400\n(.|\n)*"
        "\\[MAPS\\] g_rdram=0x[0-9a-f]+, rdram-adjacent entries:\n  [0-9a-f]+-[0-9a-f]+ ");
}

TEST(CrashHandlerDeathTest, FaultBelowConsoleMemoryIsAnOffset) {
    EXPECT_EXIT(
        {
            without_display();
            g_rdram = zadove::test::ConsoleArena::get().rdram();
            siginfo_t info = fault_at(g_rdram - 16);
            crash_handler(SIGSEGV, &info, nullptr);
        },
        ::testing::ExitedWithCode(1), "si_code=1 \\(rdram\\+0xfffffffffffffff0\\)\n");
}

TEST(CrashHandlerDeathTest, BeforeTheGameStartsNoConsoleDetails) {
    EXPECT_EXIT(
        {
            without_display();
            g_rdram = nullptr;
            int local = 0;
            siginfo_t info = fault_at(&local);
            crash_handler(SIGBUS, &info, nullptr);
        },
        ::testing::ExitedWithCode(1), "\n\\[CRASH\\] Signal 7 fault_addr=0x[0-9a-f]+ si_code=1\n");
}

TEST(CrashHandlerDeathTest, InstalledHandlerCatchesARealFault) {
    EXPECT_EXIT(
        {
            without_display();
            install_signal_handlers();
            g_rdram = zadove::test::ConsoleArena::get().rdram();
            // Console 0xC0000000 lies in the reservation but is never mapped here.
            *reinterpret_cast<volatile uint32_t*>(g_rdram + 0x40000000) = 1;
        },
        ::testing::ExitedWithCode(1), "vram=0xC0000000");
}

// Every crash signal, as a game thread meets it (an illegal instruction of
// translated or generated code, a __builtin_trap, a trap instruction, a
// system call refused, each raised on the thread itself, or one sent to
// it), is a crash as the others are: the report, the box, status 1, never
// the signal's own end with nothing said.
TEST(CrashHandlerDeathTest, EveryCrashSignalOnAGameThreadIsACrash) {
    static const auto send = [](int sig) { syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), sig); };
    const struct {
        const char* name;
        void (*crash)();
        const char* report;
    } cases[] = {
        {"an illegal instruction sent", [] { send(SIGILL); }, "Signal 4 si_code=-6\n"},
        {"__builtin_trap", [] { __builtin_trap(); }, "Signal 4\n"},
        {"a trap instruction", [] { asm volatile("int3"); }, "Signal 5\n"},
        {"a refused system call sent", [] { send(SIGSYS); }, "Signal 31 si_code=-6\n"},
        {"an abort", [] { std::abort(); }, "Signal 6"},
    };
    for (const auto& c : cases) {
        static void (*crash)();
        crash = c.crash;
        EXPECT_EXIT(
            {
                without_display();
                install_signal_handlers();
                g_rdram = nullptr;
                std::thread([] { crash(); }).join();
            },
            ::testing::ExitedWithCode(1),
            std::string("\n\\[CRASH\\] ") + c.report + "(.|\n)*stopped after a crash \\(signal ")
            << c.name;
    }
}

// A crash's box that could not be shown says why in the words of every box
// that could not be; where the display it was for is gone, the display's
// loss is why, said once, by the program, and no kind of box's failure.
TEST(CrashHandlerTest, ACrashBoxNotShownSaysWhy) {
    // A display number no server listens on: one that went.
    int gone = 4000 + getpid() % 1000;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(gone))) gone++;
    const std::string gone_display = ":" + std::to_string(gone);
    const struct {
        const char* name;
        const char* display;
        bool lost;
    } cases[] = {
        {"no display named", nullptr, false},
        {"the display named is gone", gone_display.c_str(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static const char* display;
        display = c.display;
        const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
            without_display();
            if (display != nullptr) setenv("DISPLAY", display, 1);
            return crash_here();
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        const std::string loss = "[ZADOVE] The connection to the display was lost: the program ends.\n";
        const size_t said = run.output.find(loss);
        EXPECT_EQ(said != std::string::npos, c.lost) << run.output;
        if (c.lost) {
            EXPECT_EQ(run.output.find(loss, said + 1), std::string::npos) << "said once: " << run.output;
        }
        EXPECT_EQ(run.output.find("the message box could not be shown: ") != std::string::npos, !c.lost) << run.output;
        if (c.lost) {
            EXPECT_EQ(run.output.find("zenity"), std::string::npos) << run.output;
        }
    }
}

// The crash's box belongs to no other box: a thread that crashes inside a
// box's call (the slow disk's box, which the end closes once its files are
// written) waits for the crash's box without the call's hook, which would
// take the crash's box for its own box's process, and end it with that box.
TEST(CrashHandlerTest, ACrashInABoxsCallWaitsForItsOwnBox) {
    const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
        without_display();
        static replaced_functions::Noted noted;
        noted.on_wait = [](pid_t, bool waiting) {
            if (waiting) std::fprintf(stderr, "the box's hook took the crash's box\n");
        };
        replaced_functions::note_on_this_thread(&noted);
        return crash_here();
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("[ZADOVE] the message box could not be shown"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("the box's hook"), std::string::npos) << run.output;
}

// A display that takes the connection and never answers (a server
// stopped): the crash's box never comes up, and the program ends within the
// bound, with status 1, saying so, rather than waiting for a box no one
// sees. An X server of the test's own: a socket in the abstract namespace,
// where Xlib and xcb look for one first.
TEST(CrashHandlerTest, ACrashBoxThatNeverComesUpEndsWithinTheBound) {
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    int number = 700 + getpid() % 200;
    for (;; number++) {
        ASSERT_LT(number, 2000) << "no display number was free";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0) break;
    }
    ASSERT_EQ(listen(listener, 8), 0);
    static std::string display;
    display = ":" + std::to_string(number);
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        []() -> int {
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            set_crash_box_bound_for_tests(std::chrono::seconds(1));
            install_signal_handlers();
            g_rdram = nullptr;
            std::thread([] { std::raise(SIGSEGV); }).join();
            return 99;
        },
        30);
    close(listener);
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("[CRASH] Signal 11"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[CRASH] The message box did not come up within 1 s.\n"), std::string::npos)
        << run.output;
}

// The window titled as the program's boxes on `display`, 0 when none.
Window box_on(Display* display) {
    Window root = 0, parent = 0, *windows = nullptr, found = 0;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &windows, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; i++) {
        // SDL names its box by the desktop's property alone.
        Atom type = 0;
        int format = 0;
        unsigned long length = 0, after = 0;
        unsigned char* name = nullptr;
        if (XGetWindowProperty(display, windows[i], XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                               AnyPropertyType, &type, &format, &length, &after, &name) == Success &&
            name != nullptr) {
            if (std::string(reinterpret_cast<const char*>(name), length) == message_box::kTitle) found = windows[i];
            XFree(name);
        }
    }
    if (windows != nullptr) XFree(windows);
    return found;
}

// Under the limit of threads (RLIMIT_NPROC) that leaves the crash's box its
// process and no thread more: the box's process cannot start the thread
// that watches for the box to come up. The crash is reported all the same
// and the box still shown, on a display of the test's own; the refusal is
// said in the words of every refused thread, and how the box goes on; once
// the box is closed the run ends with status 1.
TEST(CrashHandlerTest, ACrashBoxWithNoThreadToWatchItIsShownAndSaysWhy) {
    if (!zadove::test::on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb for a display of the test's own";
    const zadove::test::TempDir dir;
    const zadove::test::PrivateDisplay server(dir / "xvfb.log");
    if (server.name().empty()) GTEST_SKIP() << "no X server started";
    static std::string display;
    display = server.name();
    ::Display* const x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    std::atomic<bool> ended{false};
    bool closed = false;
    // The box closed as a window manager closes it for the user.
    std::thread closer([&] {
        closed = zadove::test::wait_until(
            [&] {
                const Window box = box_on(x);
                if (box != 0) zadove::test::ask_window_to_close(x, box);
                return box != 0 || ended;
            },
            std::chrono::seconds(60));
        closed = closed && !ended;
    });
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        []() -> int {
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("XAUTHORITY");
            // This thread, and the box's process.
            if (!zadove::test::hold_to_thread_limit(2)) return 77;
            return crash_here();
        },
        90);
    ended = true;
    closer.join();
    XCloseDisplay(x);
    ASSERT_TRUE(zadove::test::exited(run));
    if (run.exit_code == 77) GTEST_SKIP() << "the child could not be held to its limit: " << run.output;
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_TRUE(closed) << "the crash's box never came up\n" << run.output;
    EXPECT_NE(run.output.find("[CRASH] Signal 11"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(std::string("[CRASH] ") + message_box::kTitle + " stopped after a crash"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("The program could not start its crash box's watch thread: the limit of threads in "
                              "force (RLIMIT_NPROC) is 2, which leaves no room for another thread (Resource "
                              "temporarily unavailable); the box is shown with no bound on its coming up.\n"),
              std::string::npos)
        << run.output;
}

// The report on standard error is followed by the message box, shown by a
// fresh process of the program: the crashed one cannot be trusted to draw
// it. The box's text says what happened; the crashed process waits for it
// and ends with status 1. A fault names its address; a crash signal another
// process sent (kill, sigqueue, tgkill) names its sender, whose id stands
// where a fault's address would; one the program raised itself, neither.
TEST(CrashHandlerDeathTest, ACrashShowsTheMessageBox) {
    // The sender's id: another process's, or this one's.
    constexpr pid_t kAnother = 4321, kItself = -1;
    const struct {
        int sig;
        int code;
        pid_t sender;
        const char* report;
        const char* pattern;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0, "Signal 11 fault_addr=0x[0-9a-f]+ si_code=1\n",
         "\\(signal 11 at address 0x[0-9a-f]+\\)"},
        {SIGABRT, SEGV_MAPERR, 0, "Signal 6\n", "\\(signal 6\\)"},
        {SIGSEGV, SI_USER, kAnother, "Signal 11 sent by process 4321 si_code=0\n",
         "\\(signal 11, sent by process 4321\\)"},
        {SIGSEGV, SI_QUEUE, kAnother, "Signal 11 sent by process 4321 si_code=-1\n",
         "\\(signal 11, sent by process 4321\\)"},
        {SIGBUS, SI_TKILL, kAnother, "Signal 7 sent by process 4321 si_code=-6\n",
         "\\(signal 7, sent by process 4321\\)"},
        {SIGSEGV, SI_TKILL, kItself, "Signal 11 si_code=-6\n", "\\(signal 11\\)"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                without_display();
                g_rdram = nullptr;
                int local = 0;
                siginfo_t info = fault_at(&local);
                info.si_signo = c.sig;
                info.si_code = c.code;
                if (c.sender != 0) info.si_pid = c.sender == kItself ? getpid() : c.sender;
                crash_handler(c.sig, &info, nullptr);
            },
            ::testing::ExitedWithCode(1),
            std::string("\n\\[CRASH\\] ") + c.report + "(.|\n)*" +
                "\\[CRASH\\] Tavik's Revar Zadove stopped after a crash " + c.pattern +
                "\\.\n\nThe crash report went to standard error.\n"
                "\\[ZADOVE\\] the message box could not be shown: ")
            << c.sig << " " << c.code;
    }
}

// Under an address-space limit (one that a library finding no memory may
// have met: the driver's compiler aborts, or faults) the crash's box names
// it; here one far above any address the process can have, which holds
// nothing up.
bool limit_address_space(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

TEST(CrashHandlerDeathTest, ACrashUnderAnAddressSpaceLimitNamesIt) {
    EXPECT_EXIT(
        {
            without_display();
            if (!limit_address_space(rlim_t{1} << 50)) std::_Exit(77);
            install_signal_handlers();
            g_rdram = nullptr;
            siginfo_t info{};
            info.si_signo = SIGABRT;
            info.si_code = SI_TKILL;
            info.si_pid = getpid();
            crash_handler(SIGABRT, &info, nullptr);
        },
        ::testing::ExitedWithCode(1),
        "stopped after a crash \\(signal 6\\)\\.\n\nThe address-space limit in force \\(RLIMIT_AS\\) is [^,\n]+, which "
        "may have left the program or a library too little memory\\.\n\nThe crash report went to standard error\\.");
}

// A crash after the first (whose box is up) is reported, and its thread
// parked, so that the first's box stays; after it, each signal that ends the
// program ends it at once, status 1, with no end under way, whichever
// thread the crashes took (the signal thread's among them).
TEST(CrashHandlerTest, ACrashAfterTheFirstIsParkedAndASignalEndsTheProgram) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const zadove::test::TempDir dir;
        static std::filesystem::path output;
        output = dir / "output.txt";
        static int sent;
        sent = signal;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            []() -> int {
                // The output in a file, which the signal's thread reads.
                const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
                if (fd < 0) return 98;
                dup2(fd, 2);
                close(fd);
                without_display();
                didurarizod::error_handling::end_on_signals();
                install_signal_handlers();
                // The first crash, whose box stays up.
                didurarizod::error_handling::mark_crashed();
                std::thread([] {
                    zadove::test::wait_until([] {
                        return zadove::test::read_text_file(output).find("[CRASH] Signal 11") != std::string::npos;
                    });
                    kill(getpid(), sent);
                }).detach();
                return crash_here();
            },
            20);
        const std::string said = zadove::test::read_text_file(output);
        ASSERT_TRUE(run.exited) << run.describe() << "\n" << said;
        EXPECT_EQ(run.exit_code, 1) << said;
        EXPECT_NE(said.find("[CRASH] Signal 11"), std::string::npos) << said;
        // The box is the first crash's.
        EXPECT_EQ(said.find("stopped after a crash"), std::string::npos) << said;
        EXPECT_NE(said.find("[ZADOVE] Signal " + std::to_string(signal) + " after the crash: the program ends now.\n"),
                  std::string::npos)
            << said;
    }
}

// The line of an end's signal after a crash says what the program then
// does, before it waits: with the crash's box on its way, that it ends once
// the box is answered or its wait is over; with the box up already, or none
// to come, that it ends now.
TEST(CrashHandlerTest, ASignalAfterACrashSaysWhenTheProgramEnds) {
    namespace end = didurarizod::error_handling;
    const struct {
        const char* name;
        end::CrashTold box;
        const char* said;
    } cases[] = {
        {"the box on its way", end::CrashTold::BoxComing,
         "[ZADOVE] Signal 15 after the crash: the program ends once the crash's box is answered or its wait is "
         "over.\n"},
        {"the box up", end::CrashTold::BoxUp, "[ZADOVE] Signal 15 after the crash: the program ends now.\n"},
        {"no box", end::CrashTold::NoBox, "[ZADOVE] Signal 15 after the crash: the program ends now.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static end::CrashTold box;
        box = c.box;
        const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
            end::end_on_signals();
            end::set_end_box_after_a_signal_for_tests(std::chrono::milliseconds(200));
            // The crashed thread, parked in its handler as it shows the box.
            std::atomic<bool> told{false};
            std::thread([&] {
                end::mark_crashed();
                end::note_crash_told(end::CrashTold::Reporting);
                end::note_crash_told(end::CrashTold::Reported);
                end::note_crash_told(box, std::chrono::seconds(1));
                told = true;
                for (;;) pause();
            }).detach();
            zadove::test::wait_until([&] { return told.load(); });
            // To the process, as a user sends it: the signal thread takes it.
            ::kill(::getpid(), SIGTERM);
            for (;;) pause();
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
}

// A crash while the program ends (a thread faults while the end writes) is
// told as any other: the report on standard error, the crash's box, status
// 1; never parked behind the end, which a plain close would then have ended
// with status 0. (One once the end has said its last words says nothing:
// ACrashAfterTheEndsLastWordsSaysAndShowsNothing.)
TEST(CrashHandlerTest, ACrashDuringTheEndIsToldAndEndsWith1) {
    namespace end = didurarizod::error_handling;
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        []() -> int {
            without_display();
            install_signal_handlers();
            g_rdram = nullptr;
            // The fault a bad pointer gives, raised on the faulting thread
            // itself: under the sanitizers a store through null is caught
            // before it faults.
            static const auto fault = [] { std::raise(SIGSEGV); };
            end::add_end_writer({.begin = [] {},
                                 .finish =
                                     [](std::chrono::steady_clock::time_point) {
                                         // A disk that never answers, and another thread faults.
                                         std::thread(fault).detach();
                                         for (;;) pause();
                                         return end::WriteReport{};
                                     },
                                 .writing = [] { return std::string("the test's file"); }});
            end::end(0);
        },
        20);
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("[CRASH] Signal 11"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("stopped after a crash (signal 11"), std::string::npos) << run.output;
}

// A stop that comes while a crash is told (its report out, its box's words
// yet to come): what the crash says on standard error, its box's words
// among them, comes before the end's words, which end with "The program
// ends.", and nothing after them, of the box's process (which cannot show
// its box here) neither.
TEST(CrashHandlerTest, ACrashsWordsComeBeforeTheEndsWords) {
    namespace end = didurarizod::error_handling;
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        []() -> int {
            without_display();
            install_signal_handlers();
            g_rdram = nullptr;
            set_crash_steps_for_tests([](CrashStep at) {
                if (at != CrashStep::Reported) return;
                std::thread([] { end::stop("The test stops."); }).detach();
                zadove::test::wait_until([] { return end::end_has_begun(); });
            });
            return crash_here();
        },
        20);
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const size_t crash_box = run.output.find("[CRASH] Tavik's Revar Zadove stopped after a crash (signal 11");
    const size_t ends = run.output.find("The test stops.\n\nThe program ends.\n");
    ASSERT_NE(crash_box, std::string::npos) << run.output;
    ASSERT_NE(ends, std::string::npos) << run.output;
    EXPECT_LT(crash_box, ends) << run.output;
    EXPECT_TRUE(run.output.ends_with("The program ends.\n")) << run.output;
}

// The processes alive (not zombies) whose parent is `parent`, or of the
// session `session` (0: any).
std::vector<pid_t> processes(pid_t parent, pid_t session) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return found;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream in("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(in, line);
        // "pid (name) state ppid pgrp session ...": the name may hold blanks.
        const size_t name_end = line.rfind(')');
        if (name_end == std::string::npos) continue;
        std::istringstream fields(line.substr(name_end + 1));
        char state = 0;
        pid_t ppid = 0, group = 0, sid = 0;
        if (!(fields >> state >> ppid >> group >> sid) || state == 'Z') continue;
        if ((parent == 0 || ppid == parent) && (session == 0 || sid == session)) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

// A thread of the process crashes, and the crash's box comes up: the
// handler's process for it, and SDL's box forked from that one (on X11).
void crash_and_wait_for_its_box() {
    std::thread([] { std::raise(SIGSEGV); }).detach();
    const bool up = zadove::test::wait_until([] {
        const std::vector<pid_t> box = processes(getpid(), 0);
        return !box.empty() && !processes(box.front(), 0).empty();
    });
    if (!up) std::fprintf(stderr, "the crash's box never came up\n");
}

// The child's session of its own, whose processes are looked for once it
// ended, and its output in `output`, which a box left behind would not hold
// open as it would the test's pipe: false where the file cannot be made.
bool to_a_session_of_its_own(const std::filesystem::path& output) {
    const pid_t session = setsid();
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (fd < 0) return false;
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
    std::fprintf(stderr, "session %d\n", static_cast<int>(session));
    return true;
}

// No process of the session that the child's output (`said`) names is left:
// the crash's box ended with the program.
void expect_the_session_gone(const std::string& said) {
    const pid_t session = std::atoi(said.c_str() + std::string("session ").size());
    ASSERT_GT(session, 0) << said;
    const bool gone = zadove::test::wait_until([&] { return processes(0, session).empty(); });
    for (const pid_t left : processes(0, session)) kill(left, SIGKILL);
    EXPECT_TRUE(gone) << "a process of the crash's box was left\n" << said;
}

// A crash while the end writes, or before a close, on a display, where the
// crash's box stays up and the handler waits for it while the end ends the
// process: the crash failed the run (status 1), and the box, its process and
// SDL's fork of it, ends with the program rather than staying on the
// screen. After the crash no write is begun; one begun before it finishes.
// Where the crash is the end's own thread's (the signal thread that runs a
// signal's end, the main thread that runs a close's), as it writes, nobody
// answers the crash's box, and nothing else would end the process: it ends
// once the writes the end began had their bound and the box was up a while.
// So it does where another thread crashed and the end's own is held for
// good in the writes (a lock the crashed thread holds, a writer's or the
// heap's).
TEST(CrashHandlerTest, ACrashFailsTheRunAndItsBoxEndsWithTheProgram) {
    namespace end = didurarizod::error_handling;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs a display for the crash's box";
    enum class Crash { InTheWrites, InTheWritesTheEndHeld, OfTheEndsThreadInTheWrites, BeforeAClose };
    struct Case {
        const char* name;
        Crash crash;
        bool finished;  // the write begun is finished
    } const cases[] = {{"while the end writes", Crash::InTheWrites, true},
                       {"while the end writes, its thread held for good", Crash::InTheWritesTheEndHeld, false},
                       {"of the end's own thread while it writes", Crash::OfTheEndsThreadInTheWrites, false},
                       {"before a close", Crash::BeforeAClose, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zadove::test::TempDir dir;
        static std::filesystem::path output;
        output = dir / "output.txt";
        static Crash crash;
        crash = c.crash;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            []() -> int {
                if (!to_a_session_of_its_own(output)) return 98;
                install_signal_handlers();
                g_rdram = nullptr;
                end::set_end_write_limit_for_tests(std::chrono::seconds(1));
                end::set_end_box_after_a_signal_for_tests(std::chrono::milliseconds(500));
                end::add_end_writer({.begin = [] { std::fprintf(stderr, "write begun\n"); },
                                     .finish =
                                         [](std::chrono::steady_clock::time_point) {
                                             if (crash == Crash::InTheWrites || crash == Crash::InTheWritesTheEndHeld) {
                                                 crash_and_wait_for_its_box();
                                             }
                                             if (crash == Crash::InTheWritesTheEndHeld) {
                                                 for (;;) pause();
                                             }
                                             // On the end's own thread.
                                             if (crash == Crash::OfTheEndsThreadInTheWrites) std::raise(SIGSEGV);
                                             std::fprintf(stderr, "write finished\n");
                                             return end::WriteReport{};
                                         },
                                     .writing = [] { return std::string("the test's file"); }});
                if (crash == Crash::BeforeAClose) crash_and_wait_for_its_box();
                // The window's close, or Quit: an end that asks for status 0.
                end::end(0);
            },
            60);
        const std::string said = zadove::test::read_text_file(output);
        expect_the_session_gone(said);
        ASSERT_TRUE(run.exited) << run.describe() << "\n" << said;
        EXPECT_EQ(run.exit_code, 1) << said;
        EXPECT_NE(said.find("[CRASH] Signal 11"), std::string::npos) << said;
        EXPECT_NE(said.find("stopped after a crash (signal 11)"), std::string::npos) << said;
        EXPECT_EQ(said.find("the crash's box never came up"), std::string::npos) << said;
        EXPECT_EQ(said.find("write begun\n") != std::string::npos, c.crash != Crash::BeforeAClose) << said;
        EXPECT_EQ(said.find("write finished\n") != std::string::npos, c.finished) << said;
    }
}

// A crash once the end has said its last words (a driver's work under way
// then, faulting yet), on the end's own thread under its box or on another:
// nothing follows the end's words, neither the report nor the crash's box,
// and the run ends with status 1, at once from the end's own thread, else
// as the end ends it (here its box's close).
TEST(CrashHandlerTest, ACrashAfterTheEndsLastWordsSaysAndShowsNothing) {
    namespace end = didurarizod::error_handling;
    for (const bool on_the_ends_thread : {true, false}) {
        SCOPED_TRACE(on_the_ends_thread ? "on the end's own thread" : "on another thread");
        static bool own;
        own = on_the_ends_thread;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            []() -> int {
                without_display();
                install_signal_handlers();
                g_rdram = nullptr;
                end::callbacks_t callbacks{};
                callbacks.show_box = [](const char*, void (*closed)()) {
                    if (own) std::raise(SIGSEGV);
                    static void (*close)() = closed;
                    std::thread([] { std::raise(SIGSEGV); }).detach();
                    // The box is closed once the crash counts (this run
                    // failed nothing else).
                    std::thread([] {
                        zadove::test::wait_until([] { return end::exit_status(0) == 1; });
                        close();
                    }).detach();
                };
                end::set_callbacks(callbacks);
                end::end(0, "The test ends.");
            },
            30);
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_TRUE(run.output.ends_with("The test ends.\n\nThe program ends.\n")) << run.output;
        EXPECT_EQ(run.output.find("CRASH"), std::string::npos) << run.output;
    }
}

// An end that comes at any step of the crash handler, from its first
// moment on, is the crash's: the whole report, the crash's box, status 1;
// never a plain end that writes the game's save, says the signal as if
// nothing crashed, or ends 0; nor one that cuts the report or the box short.
// The end is delivered inside the handler, at the step, and the handler goes
// on once the end has been asked for.
TEST(CrashHandlerTest, AnEndAtAnyStepOfTheHandlerIsTheCrashs) {
    namespace end = didurarizod::error_handling;
    enum class End { Term, Hup, Close };
    const struct {
        const char* name;
        End end;
    } ends[] = {{"SIGTERM", End::Term}, {"SIGHUP", End::Hup}, {"a close", End::Close}};
    const struct {
        const char* name;
        CrashStep step;
    } steps[] = {{"its first moment", CrashStep::Begun},
                 {"after the report", CrashStep::Reported},
                 {"before the box is up", CrashStep::BoxComing}};
    for (const auto& e : ends) {
        for (const auto& at : steps) {
            SCOPED_TRACE(std::string(e.name) + " at " + at.name);
            static End which;
            static CrashStep step;
            static int close_pipe[2];
            which = e.end;
            step = at.step;
            const zadove::test::ChildRun run = zadove::test::run_in_child(
                []() -> int {
                    without_display();
                    if (pipe(close_pipe) != 0) return 98;
                    end::end_on_signals();
                    install_signal_handlers();
                    g_rdram = nullptr;
                    end::add_end_writer(
                        {.begin = [] { std::fprintf(stderr, "write begun\n"); },
                         .finish = [](std::chrono::steady_clock::time_point) { return end::WriteReport{}; },
                         .writing = [] { return std::string("the test's file"); }});
                    // The window's close, read on a thread that did not crash.
                    std::thread([] {
                        char byte = 0;
                        if (read(close_pipe[0], &byte, 1) == 1) end::end(0);
                    }).detach();
                    set_crash_steps_for_tests([](CrashStep now) {
                        if (now != step) return;
                        if (which == End::Close) {
                            (void)!write(close_pipe[1], "c", 1);
                        } else {
                            kill(getpid(), which == End::Term ? SIGTERM : SIGHUP);
                        }
                        if (!zadove::test::wait_until([] { return end::end_asked(); })) {
                            std::fprintf(stderr, "the end was never asked for\n");
                        }
                    });
                    std::thread([] { std::raise(SIGSEGV); }).join();
                    return 99;
                },
                60);
            ASSERT_TRUE(zadove::test::exited(run));
            EXPECT_EQ(run.exit_code, 1) << run.output;
            EXPECT_NE(run.output.find("[CRASH] Signal 11 si_code=-6\n"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("stopped after a crash (signal 11)."), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("the end was never asked for"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("write begun"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("): the program ends."), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("inside the crash handler"), std::string::npos) << run.output;
        }
    }
}

// A jump through a damaged function pointer, to an unmapped address or a
// page that may not be run, on a thread of the program: the unwinder faults
// on the bad pc as the handler takes the backtrace. The report says so, and
// the crash is told as any other, with its box and status 1.
TEST(CrashHandlerDeathTest, AJumpToABadAddressIsReportedWithoutItsBacktrace) {
    const struct {
        const char* name;
        bool no_access_page;  // else 0x10
        const char* address;
    } cases[] = {{"an unmapped address", false, "0x10"}, {"a page that may not be run", true, "0x[0-9a-f]+"}};
    for (const auto& c : cases) {
        static void* target;
        static bool no_access_page;
        no_access_page = c.no_access_page;
        const std::string address = c.address;
        EXPECT_EXIT(
            {
                without_display();
                install_signal_handlers();
                g_rdram = nullptr;
                target = no_access_page ? mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                        : reinterpret_cast<void*>(0x10);
                if (target == MAP_FAILED) std::_Exit(98);
                // A call as compiled code makes it, which no sanitizer looks
                // into.
                std::thread([] { asm volatile("call *%0" : : "r"(target) : "memory"); }).join();
            },
            ::testing::ExitedWithCode(1),
            std::string("\n\\[CRASH\\] Signal 11 fault_addr=") + address +
                " si_code=[0-9]+\n"
                "\\[CRASH\\] The backtrace could not be taken: signal 11 inside it\\.\n"
                "(.|\n)*stopped after a crash \\(signal 11 at address " +
                address + "\\)")
            << c.name;
    }
}

TEST(CrashHandlerTest, BacktraceRequestReturns) {
    ::testing::internal::CaptureStderr();
    backtrace_request_handler(SIGUSR1, nullptr, nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[BT tid="), std::string::npos);
}

}  // namespace
