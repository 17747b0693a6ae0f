// The crash report's console address, memory-map lines and exit status.
#include <gtest/gtest.h>

#include <csignal>

#include "crash_handler.h"
#include "game_hooks.h"
#include "zadove_test/harness.h"

namespace {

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
            g_rdram = zadove::test::ConsoleArena::get().rdram();
            siginfo_t info = fault_at(g_rdram - 16);
            crash_handler(SIGSEGV, &info, nullptr);
        },
        ::testing::ExitedWithCode(1), "si_code=1 \\(rdram\\+0xfffffffffffffff0\\)\n");
}

TEST(CrashHandlerDeathTest, BeforeTheGameStartsNoConsoleDetails) {
    EXPECT_EXIT(
        {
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
            install_signal_handlers();
            g_rdram = zadove::test::ConsoleArena::get().rdram();
            // Console 0xC0000000 lies in the reservation but is never mapped here.
            *reinterpret_cast<volatile uint32_t*>(g_rdram + 0x40000000) = 1;
        },
        ::testing::ExitedWithCode(1), "vram=0xC0000000");
}

TEST(CrashHandlerTest, BacktraceRequestReturns) {
    ::testing::internal::CaptureStderr();
    backtrace_request_handler(SIGUSR1, nullptr, nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[BT tid="), std::string::npos);
}

}  // namespace
