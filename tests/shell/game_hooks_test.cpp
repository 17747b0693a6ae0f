// The hooks' console-argument reading and printf formatting, and the stop
// of a hook never installed.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "game/hooks.h"
#include "game_hooks.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/harness.h"

namespace {

using zadove::test::TranslatedTest;

constexpr uint32_t kFmt = 0x80100000;
constexpr uint32_t kStr = 0x80100400;
constexpr uint32_t kSp = 0x80200000;

class FormatTest : public TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove_context_reset(&ctx);
        ctx.r29 = static_cast<gpr>(static_cast<int32_t>(kSp));
        mem().write_string(kStr, "abc");
    }
    std::string format(const std::string& fmt, std::vector<uint32_t> slots) {
        mem().write_string(kFmt, fmt);
        ctx.r4 = static_cast<gpr>(static_cast<int32_t>(kFmt));
        for (size_t i = 1; i < slots.size() + 1; i++) {
            if (i < 4) {
                zadove_reg(&ctx, static_cast<int>(4 + i)) = slots[i - 1];
            } else {
                mem().write<uint32_t>(kSp + 4 * static_cast<uint32_t>(i), slots[i - 1]);
            }
        }
        return format_mips_printf(rdram(), &ctx);
    }
    static std::pair<uint32_t, uint32_t> dbl(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return {static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(bits)};
    }
    zadove_context ctx;
};

TEST_F(FormatTest, ConversionTable) {
    const auto [h125, l125] = dbl(1.25);
    const struct {
        const char* fmt;
        std::vector<uint32_t> slots;
        const char* out;
    } cases[] = {
        {"%d %s", {0xFFFFFFFF, kStr}, "-1 abc"},
        {"%d %s", {1, 0x1000}, "1 <bad ptr 0x00001000>"},
        // A double takes the aligned pair r6:r7; the next slot is sp + 16.
        {"%f %d", {0, h125, l125, 9}, "1.250000 9"},
        {"%lld", {0, 1, 2}, "4294967298"},
        {"%ld %qd %Ld", {0xFFFFFFFF, 5, 6}, "-1 5 6"},
        {"%5.2f|%-08x|%#o", {0, h125, l125, 0xAB, 8}, " 1.25|ab      |010"},
        {"%*d", {3, 42}, "42"},
        {"%.*s", {3, kStr}, ""},
        {"%n%S%%", {}, "%n%S%"},
        {"a%", {}, "a"},
        {"b%-0", {}, "b"},
        {"%c%p", {0x141, 0x80001234}, "A0x80001234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format(c.fmt, c.slots), c.out) << c.fmt;
    }
}

TEST_F(FormatTest, StackArgumentsOutsideRamReadAsZero) {
    ctx.r29 = static_cast<gpr>(static_cast<int32_t>(0x807FFFF8));
    EXPECT_EQ(format("%d %d %d %d", {1, 2, 3}), "1 2 3 0");
}

TEST_F(FormatTest, SyncPrintfEndsEveryLine) {
    ::testing::internal::CaptureStderr();
    format("", {});
    tavik_sync_printf(rdram(), &ctx);
    mem().write_string(kFmt, "x=%d\n");
    ctx.r5 = 3;
    tavik_sync_printf(rdram(), &ctx);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[game] \n[game] x=3\n");
}

// The game reaches the shell's hooks only through the table the shell
// installs at start.
TEST_F(FormatTest, TheShellInstallsItsHooksForTheGame) {
    install_game_hooks();
    const game::hooks::callbacks_t hooks = game::hooks::installed_callbacks();
    game::hooks::set_callbacks({});
    EXPECT_EQ(hooks.overlay_load, &tavik_overlay_load);
    EXPECT_EQ(hooks.ai_set_next_buffer, &tavik_ai_set_next_buffer);
    EXPECT_EQ(hooks.report_hungup, &tavik_report_hungup);
    EXPECT_EQ(hooks.sync_printf, &tavik_sync_printf);
}

// A hook the shell never installed is a stop of the program, not a crash:
// the end writes what the game saved, then says which hook was missing,
// and the status is 1 (an abort would have written nothing).
TEST(MissingHookTest, IsAStopThatWritesFirstAndNamesTheHook) {
    namespace end = didurarizod::error_handling;
    const struct {
        void (*call)(uint8_t*, zadove_context*);
        const char* name;
    } hooks[] = {{game::hooks::overlay_load, "tavik_overlay_load"},
                 {game::hooks::ai_set_next_buffer, "tavik_ai_set_next_buffer"},
                 {game::hooks::report_hungup, "tavik_report_hungup"},
                 {game::hooks::sync_printf, "tavik_sync_printf"}};
    for (const auto& hook : hooks) {
        SCOPED_TRACE(hook.name);
        static void (*call)(uint8_t*, zadove_context*);
        call = hook.call;
        const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
            game::hooks::set_callbacks({});
            end::add_end_writer({.begin = [] {},
                                 .finish =
                                     [](std::chrono::steady_clock::time_point) {
                                         std::fprintf(stderr, "the save was written\n");
                                         return end::WriteReport{};
                                     },
                                 .writing = [] { return std::string("the save"); }});
            zadove_context ctx{};
            call(nullptr, &ctx);
            return 0;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        const std::string told = std::string("The game called the hook ") + hook.name + ", which was never installed.";
        const size_t written = run.output.find("the save was written\n"), said = run.output.find(told);
        ASSERT_NE(said, std::string::npos) << run.output;
        EXPECT_LT(written, said) << "the save is written before the stop is told\n" << run.output;
        EXPECT_NE(run.output.find(told + "\n\nThe program ends."), std::string::npos) << run.output;
    }
}

TEST_F(FormatTest, StringsStopAtTheEndOfRam) {
    mem().write_bytes(0x807FFFFE, {'h', 'i'});
    EXPECT_EQ(vram_cstr(rdram(), 0x807FFFFE, 100), "hi");
    EXPECT_EQ(vram_cstr(rdram(), 0x80800000, 100), "<bad ptr 0x80800000>");
}

}  // namespace

namespace {

// The alias replaces the arena's pages for good, so it runs in a child.
TEST(OnInitMemoryDeathTest, UncachedSegmentIsTheSameMemory) {
    EXPECT_EXIT(
        {
            uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
            wr<uint32_t>(rdram, 0x80000100, 0x11111111);
            if (!open_upper_console_memory(rdram)) std::exit(2);
            alias_uncached_rdram(rdram);
            if (rd<uint32_t>(rdram, 0xA0000100) != 0x11111111) std::exit(3);
            wr<uint32_t>(rdram, 0xA0000200, 0x22222222);
            // The compiler cannot know the two addresses are one; keep the
            // store before the load.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (rd<uint32_t>(rdram, 0x80000200) != 0x22222222) std::exit(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "kseg1 alias of 8 MB RDRAM: OK");
}

// Words on the first, a middle and the last page of RDRAM, and on pages next
// to ones never touched: each view reads them, every other word reads zero,
// and a second alias (the game started again) keeps them all. The exit
// status names the first view that differs.
int alias_keeps_every_word() {
    zadove::test::ConsoleArena::get().clear();
    uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
    const uint32_t written[] = {0x80000000, 0x80000FFC, 0x80001000, 0x80123454, 0x80400000, 0x807FFFFC};
    for (uint32_t a : written) wr<uint32_t>(rdram, a, a ^ 0xC0FFEE00);
    if (!open_upper_console_memory(rdram)) return 2;
    for (int round = 0; round < 2; round++) {
        alias_uncached_rdram(rdram);
        for (uint32_t off = 0; off < 0x800000; off += 4) {
            uint32_t want = 0;
            for (uint32_t a : written) want = a == 0x80000000 + off ? a ^ 0xC0FFEE00 : want;
            if (rd<uint32_t>(rdram, 0x80000000 + off) != want) return 3;
            if (rd<uint32_t>(rdram, 0xA0000000 + off) != want) return 4;
        }
    }
    return 0;
}

TEST(OnInitMemoryDeathTest, EveryWordWrittenBeforeTheAliasIsSeenThroughBothViews) {
    EXPECT_EXIT(std::exit(alias_keeps_every_word()), ::testing::ExitedWithCode(0), "kseg1 alias of 8 MB RDRAM: OK");
}

// Uncached and cached views that are not one memory would drift apart, so
// the game must not start without the alias.
TEST(OnInitMemoryDeathTest, AFailedAliasEndsTheProgram) {
    EXPECT_EXIT(
        {
            // MAP_FIXED refuses an address that is not page-aligned.
            alias_uncached_rdram(zadove::test::ConsoleArena::get().rdram() + 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "kseg1 alias of 8 MB RDRAM: FAILED \\(errno=22\\)\n(.|\n)*"
        "Could not map the console's uncached memory onto RDRAM, so the game cannot run\\.\n\nThe program ends\\.\n$");
}

// Under a file-size limit the console memory's file, made before anything of
// the game, cannot grow to RDRAM's 8 MiB: the stop names the limit and its
// size in the address-space limit's words, and the status is 1. At 8 MiB the
// file is made, and the alias through it holds every word.
TEST(OnInitMemoryDeathTest, AFileSizeLimitBelowTheConsoleMemorysFileIsNamedInItsStop) {
    const struct {
        rlim_t limit;
        const char* told;  // null: the file is made
    } cases[] = {
        {6000 << 10, "5.8 MiB"},
        {0, "0 bytes"},
        {(8 << 20) - 1, "7.9 MiB"},
        {8 << 20, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        static rlim_t limit;
        limit = c.limit;
        const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
            // As the program does from its start: the write fails instead.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit file_size{limit, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &file_size) != 0) return 98;
            make_rdram_file();
            return alias_keeps_every_word();
        });
        ASSERT_TRUE(zadove::test::exited(run));
        if (c.told == nullptr) {
            EXPECT_EQ(run.exit_code, 0) << run.output;
            continue;
        }
        EXPECT_EQ(run.exit_code, 1) << run.output;
        const std::string told = std::string(
                                     "Could not map the console's uncached memory onto RDRAM, so the game cannot "
                                     "run.\n\nThe console memory's file needs 8 MiB; the file-size limit in force "
                                     "(RLIMIT_FSIZE) is ") +
                                 c.told + " (File too large).\n\nThe program ends.\n";
        EXPECT_TRUE(run.output.ends_with(told)) << run.output;
    }
}

}  // namespace
