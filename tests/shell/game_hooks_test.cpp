// The hooks' console-argument reading and printf formatting.
#include <atomic>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "game/hooks.h"
#include "game_hooks.h"
#include "rom_file.h"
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

TEST_F(FormatTest, StringsStopAtTheEndOfRam) {
    mem().write_bytes(0x807FFFFE, {'h', 'i'});
    EXPECT_EQ(vram_cstr(rdram(), 0x807FFFFE, 100), "hi");
    EXPECT_EQ(vram_cstr(rdram(), 0x80800000, 100), "<bad ptr 0x80800000>");
}

TEST_F(FormatTest, RomImageWordsAtBothCartridgeAddresses) {
    ASSERT_TRUE(open_upper_console_memory(rdram()));
    const uint8_t rom[6] = {0x80, 0x37, 0x12, 0x40, 0xAA, 0xBB};
    place_rom_image(rdram(), rom, sizeof(rom));
    EXPECT_EQ(mem().read<uint32_t>(0x90000000), 0x80371240u);
    EXPECT_EQ(mem().read<uint32_t>(0xB0000000), 0x80371240u);
    EXPECT_EQ(mem().read<uint32_t>(0x90000004), 0u) << "a trailing partial word is left out";
}

// The placement as it was first written: each whole word read big-endian
// and stored through the console address of each cartridge view.
void place_word_by_word(uint8_t* rdram, const uint8_t* rom, size_t size) {
    for (size_t off = 0; off + 4 <= size; off += 4) {
        const uint32_t word = (uint32_t{rom[off]} << 24) | (uint32_t{rom[off + 1]} << 16) |
                              (uint32_t{rom[off + 2]} << 8) | uint32_t{rom[off + 3]};
        wr<uint32_t>(rdram, static_cast<uint32_t>(0x90000000u + off), word);
        wr<uint32_t>(rdram, static_cast<uint32_t>(0xB0000000u + off), word);
    }
}

// A whole image of random bytes, and lengths around the pieces the placement
// works in, each from an unaligned start: both cartridge views hold what the
// word-by-word placement puts there, and the words past the end stay as they
// were.
TEST_F(FormatTest, RomPlacementMatchesTheWordByWordPlacement) {
    ASSERT_TRUE(open_upper_console_memory(rdram()));
    std::vector<uint8_t> rom(0x1000000 + 16);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (uint8_t& b : rom) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        b = static_cast<uint8_t>(state >> 56);
    }
    uint8_t* const views[2] = {zadove_mem::host(rdram(), 0x90000000), zadove_mem::host(rdram(), 0xB0000000)};
    constexpr uint32_t kMark = 0x5A5A5A5A;
    for (const size_t size : {size_t{0x1000000}, size_t{0x1000000 - 1}, size_t{13}, size_t{12}, size_t{8}, size_t{7},
                              size_t{4}, size_t{3}, size_t{0}}) {
        for (const size_t start : {size_t{0}, size_t{1}}) {
            const size_t covered = (size & ~size_t{3}) + 8;
            std::vector<uint8_t> expected[2];
            for (uint8_t* view : views) std::memset(view, 0x5A, covered);
            place_word_by_word(rdram(), rom.data() + start, size);
            for (int v = 0; v < 2; v++) expected[v].assign(views[v], views[v] + covered);
            for (uint8_t* view : views) std::memset(view, 0x5A, covered);
            place_rom_image(rdram(), rom.data() + start, size);
            for (int v = 0; v < 2; v++) {
                EXPECT_TRUE(std::memcmp(views[v], expected[v].data(), covered) == 0)
                    << "view " << v << ", " << size << " bytes from offset " << start;
            }
            EXPECT_EQ(mem().read<uint32_t>(static_cast<uint32_t>(0x90000000u + (size & ~size_t{3}))), kMark);
        }
    }
}

// Views made ahead from a stored ROM are placed only for the image they
// were made from: an image in the same storage read again from a file
// changed since (as the runtime reads a changed file anew), one that took
// its place after the views were let go (a ROM chosen instead), or another
// image each get their own words, where views kept too long would hide them.
TEST_F(FormatTest, ViewsMadeAheadArePlacedOnlyForTheirImage) {
    ASSERT_TRUE(open_upper_console_memory(rdram()));
    enum class After { Nothing, FileRewritten, Dropped, AnotherImage };
    const struct {
        const char* name;
        After after;
    } cases[] = {
        {"the image read ahead, its file unchanged", After::Nothing},
        {"the same storage, read again from a file rewritten since", After::FileRewritten},
        {"the same storage, another image after the views were let go", After::Dropped},
        {"another image", After::AnotherImage},
    };
    const auto image_of = [](uint8_t seed) {
        std::vector<uint8_t> image(rom_file::kRomSize);
        for (size_t i = 0; i < image.size(); i++) image[i] = static_cast<uint8_t>(i * 131 + (i >> 13) + seed);
        const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
        std::copy(magic, magic + 4, image.begin());
        return image;
    };
    const std::vector<uint8_t> first = image_of(1), second = image_of(2);
    for (const auto& c : cases) {
        zadove::test::TempDir dir;
        const std::filesystem::path stored = dir / "taviks_revar.z64";
        zadove::test::write_bytes_file(stored, first);
        std::vector<uint8_t> image;
        ASSERT_EQ(read_rom_ahead(stored, image, nullptr), rom_file::RomReadResult::Ok) << c.name;
        std::vector<uint8_t> placed = std::move(image);
        switch (c.after) {
            case After::Nothing:
                break;
            case After::FileRewritten:
                std::filesystem::remove(stored);
                zadove::test::write_bytes_file(stored, second);
                std::copy(second.begin(), second.end(), placed.begin());
                break;
            case After::Dropped:
                drop_rom_read_ahead();
                std::copy(second.begin(), second.end(), placed.begin());
                break;
            case After::AnotherImage:
                break;
        }
        const std::vector<uint8_t>& image_placed = c.after == After::AnotherImage ? second : placed;
        place_rom_image(rdram(), image_placed.data(), image_placed.size());
        const std::vector<uint8_t>& expected = c.after == After::Nothing ? first : second;
        std::vector<uint8_t> words(expected.size());
        rom_file::swap_words(expected.data(), words.data(), expected.size());
        for (const uint32_t view : {0x90000000u, 0xB0000000u}) {
            EXPECT_TRUE(std::memcmp(zadove_mem::host(rdram(), view), words.data(), words.size()) == 0)
                << c.name << ", the view at 0x" << std::hex << view;
        }
    }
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

}  // namespace
