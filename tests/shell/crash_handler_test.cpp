// The crash report's console address, memory-map lines and exit status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "crash_handler.h"
#include "didurarizod/error_handling.h"
#include "game_hooks.h"
#include "zadove_test/child_process.h"
#include "zadove_test/harness.h"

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

// The report on standard error is followed by the message box, shown by a
// fresh process of the program: the crashed one cannot be trusted to draw
// it. The box's text says what happened; the crashed process waits for it
// and ends with status 1.
TEST(CrashHandlerDeathTest, ACrashShowsTheMessageBox) {
    const struct {
        int sig;
        const char* pattern;
    } cases[] = {
        {SIGSEGV, "\\[CRASH\\] Tavik's Revar Zadove stopped after a crash \\(signal 11 at address 0x[0-9a-f]+\\)\\."},
        {SIGABRT, "\\[CRASH\\] Tavik's Revar Zadove stopped after a crash \\(signal 6\\)\\."},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                without_display();
                g_rdram = nullptr;
                int local = 0;
                siginfo_t info = fault_at(&local);
                info.si_signo = c.sig;
                crash_handler(c.sig, &info, nullptr);
            },
            ::testing::ExitedWithCode(1),
            std::string(c.pattern) +
                "\n\nThe crash report went to standard error.\n"
                "\\[CRASH\\] The message box could not be shown: ")
            << c.sig;
    }
}

// A crash while the program ends (a thread faults while the end writes, or
// while its box waits for an answer) is told as any other: the report on
// standard error, the crash's box, status 1; never parked behind the end,
// which a plain close would then have ended with status 0.
TEST(CrashHandlerTest, ACrashDuringTheEndIsToldAndEndsWith1) {
    namespace end = didurarizod::error_handling;
    struct Case {
        const char* name;
        bool in_writes;  // else in the wait for the end's box
    } const cases[] = {{"while the end writes", true}, {"while the end's box waits", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static bool in_writes;
        in_writes = c.in_writes;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            []() -> int {
                without_display();
                install_signal_handlers();
                g_rdram = nullptr;
                // The fault a bad pointer gives, raised on the faulting thread
                // itself: under the sanitizers a store through null is
                // caught before it faults.
                static const auto fault = [] { std::raise(SIGSEGV); };
                end::callbacks_t callbacks{};
                // The box never closes on its own.
                callbacks.show_box = [](const char*, void (*)()) {
                    if (!in_writes) std::thread(fault).detach();
                };
                end::set_callbacks(callbacks);
                end::add_end_writer({[] {},
                                     [](std::chrono::steady_clock::time_point) {
                                         // A disk that never answers, and another thread faults.
                                         if (in_writes) {
                                             std::thread(fault).detach();
                                             for (;;) pause();
                                         }
                                         return end::WriteReport{end::Written::Failed, "The test's file was lost."};
                                     },
                                     [] { return std::string("the test's file"); }});
                end::end(0);
            },
            20);
        ASSERT_TRUE(run.exited) << run.describe() << "\n" << run.output;
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find("[CRASH] Signal 11"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("stopped after a crash (signal 11"), std::string::npos) << run.output;
    }
}

TEST(CrashHandlerTest, BacktraceRequestReturns) {
    ::testing::internal::CaptureStderr();
    backtrace_request_handler(SIGUSR1, nullptr, nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[BT tid="), std::string::npos);
}

}  // namespace
