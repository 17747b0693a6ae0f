// The crash screen drawn into a small synthetic framebuffer with font data
// the tests place, the fault thread's helpers and the unlock sequence.
#include <array>

#include "boot/fault.h"
#include "game/records/fault.h"
#include "game/records/os.h"
#include "game/records/overlay_registry.h"
#include "game/records/pad.h"
#include "game/sections.h"
#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::MemoryWatch;

constexpr uint32_t kFb = 0x80300000;
constexpr uint16_t kFbWidth = 64;
constexpr uint16_t kBackground = 0xAAAA;
constexpr uint16_t kText = 0x1234;
constexpr uint32_t kStrings = 0x800B0000;

class CrashScreenTest : public zadove::test::GameTest {
protected:
    void SetUp() override {
        zadove::test::place_printf_tables(mem());
        caller.call(Fault_SetFramebuffer, kFb, kFbWidth, 16u);
        for (uint32_t i = 0; i < kFbWidth * 64u; i++) mem().write<uint16_t>(kFb + 2 * i, kBackground);
        put(game::CrashScreen::text_colour, kText);
    }

    uint16_t px(uint32_t fb, uint32_t width, int x, int y) {
        return mem().read<uint16_t>(fb + (static_cast<uint32_t>(y) * width + static_cast<uint32_t>(x)) * 2);
    }
    uint16_t px(int x, int y) { return px(kFb, kFbWidth, x, y); }

    // Places a glyph in the game's font layout: rows[r] bit 7 is the
    // leftmost pixel.
    void set_glyph(uint32_t code, const std::array<uint8_t, 8>& rows) {
        uint32_t group = game::CrashScreen::font.addr + (code / 8) * 64;
        uint32_t word = (code % 8) >= 4 ? 4 : 0;
        uint32_t k = code % 4;
        for (uint32_t r = 0; r < 8; r++) {
            uint32_t addr = group + r * 8 + word;
            uint32_t bits = mem().read<uint32_t>(addr);
            for (uint32_t p = 0; p < 8; p++) {
                uint32_t bit = 1u << (28 + k - 4 * p);
                if (rows[r] & (0x80 >> p))
                    bits |= bit;
                else
                    bits &= ~bit;
            }
            mem().write<uint32_t>(addr, bits);
        }
    }
    // Pixels of an 8 x 8 cell at (x, y) as rows of set bits (1 = text colour).
    std::array<uint8_t, 8> cell(int x, int y, uint16_t colour = kText) {
        std::array<uint8_t, 8> rows{};
        for (int r = 0; r < 8; r++)
            for (int p = 0; p < 8; p++)
                if (px(x + p, y + r) == colour) rows[r] |= static_cast<uint8_t>(0x80 >> p);
        return rows;
    }
};

const std::array<uint8_t, 8> kGlyphA = {0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x81};
const std::array<uint8_t, 8> kSolid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const std::array<uint8_t, 8> kEmpty = {};

TEST_F(CrashScreenTest, DrawRecFillsExactlyTheRectangleAndNothingForEmptySizes) {
    caller.call(Fault_DrawRec, 3, 2, 4, 2);
    for (int y = 0; y < 6; y++) {
        for (int x = 0; x < 10; x++) {
            bool inside = x >= 3 && x < 7 && y >= 2 && y < 4;
            EXPECT_EQ(px(x, y), inside ? game::CrashScreen::kBoxPixel : kBackground) << x << "," << y;
        }
    }
    MemoryWatch watch;
    watch.allow(static_cast<uint32_t>(caller.ctx()->r29) - 0x1000, 0x1000);
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 5}, {5, -1}}) caller.call(Fault_DrawRec, 1, 1, w, h);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(CrashScreenTest, GlyphsFollowTheFontLayoutAndLeaveClearBitsAlone) {
    // Codes sharing a row word with 'A' (0x41) carry other patterns that
    // must not show through.
    set_glyph(0x40, kSolid);
    set_glyph(0x42, kSolid);
    set_glyph(0x45, kSolid);
    set_glyph(0x41, kGlyphA);
    caller.call(Fault_PrintCharImpl, 5, 7, 0x41);
    EXPECT_EQ(cell(5, 7), kGlyphA);
    EXPECT_EQ(px(5, 7), kBackground);  // a clear bit keeps the pixel
    // Codes in the second word of a row, and the 8-bit cut of PrintChar.
    set_glyph(0x46, kGlyphA);
    caller.call(Fault_PrintChar, 20, 20, 0x146);
    EXPECT_EQ(cell(20, 20), kGlyphA);
}

TEST_F(CrashScreenTest, CodesPastTheFontDrawNothing) {
    MemoryWatch watch(kFb, kFbWidth * 64u * 2);
    caller.call(Fault_PrintCharImpl, 0, 0, 0xC1);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(CrashScreenTest, PrintfAdvancesSixPixelsAndDrawsNewlineAsAGlyph) {
    set_glyph('A', kGlyphA);
    set_glyph('\n', kSolid);
    set_glyph('1', kSolid);
    mem().write_string(kStrings, "A%d\n");
    gpr n = caller.call(Fault_Printf, 10, 4, kStrings, 1);
    EXPECT_EQ(n, 3u);
    // The glyph at 10 is overdrawn from 16 on by the next one: two columns
    // overlap.
    EXPECT_EQ(cell(16, 4), kSolid);
    EXPECT_EQ(cell(22, 4), kSolid);
    std::array<uint8_t, 8> a_left{};
    for (int r = 0; r < 8; r++) a_left[r] = kGlyphA[r] & 0xFC;
    std::array<uint8_t, 8> seen = cell(10, 4);
    for (int r = 0; r < 8; r++) EXPECT_EQ(seen[r] & 0xFC, a_left[r]) << r;
    EXPECT_EQ(px(30, 4), kBackground);
}

TEST_F(CrashScreenTest, PrintfTakesArgumentsFromTheStack) {
    set_glyph('7', kSolid);
    set_glyph('x', kEmpty);
    mem().write_string(kStrings, "xx%d%d%d");
    caller.call(Fault_Printf, 0, 0, kStrings, 0, 0, 7);
    EXPECT_EQ(cell(24, 0), kSolid);
}

TEST_F(CrashScreenTest, HungUpScreenDrawsItsBoxAndTextOnTheTopOfRamPicture) {
    // No framebuffer shown yet: the picture goes to the top of 8 MiB.
    put(game::OsGlobals::mem_size, 0x00800000u);
    caller.call(Fault_SetFramebuffer, 0u, 320u, 16u);
    mem().write_string(game::FaultTexts::kHungUpScreen, "%s%d");
    mem().write_string(kStrings, "A");
    set_glyph('A', kGlyphA);
    set_glyph('5', kSolid);
    game::boot::draw_hungup_screen(rdram(), caller.ctx(), kStrings, 5);
    uint32_t fb = 0x80800000u - 320 * 240 * 2;
    EXPECT_EQ(get(game::FaultMgrState::kAddress, game::FaultMgrState::framebuffer), fb);
    EXPECT_EQ(px(fb, 320, 22, 16), game::CrashScreen::kBoxPixel);
    EXPECT_EQ(px(fb, 320, 297, 39), game::CrashScreen::kBoxPixel);
    EXPECT_EQ(px(fb, 320, 298, 39), 0);
    EXPECT_EQ(px(fb, 320, 21, 16), 0);
    EXPECT_EQ(px(fb, 320, 22, 40), 0);
    EXPECT_EQ(px(fb, 320, 30 + 3, 20), kText);  // top of the 'A'
    EXPECT_EQ(px(fb, 320, 30, 20), game::CrashScreen::kBoxPixel);
    EXPECT_EQ(px(fb, 320, 36 + 7, 27), kText);  // the line's digit, one advance on
}

TEST_F(CrashScreenTest, HungUpStillReportsToThePortFirst) {
    mem().write_string(kStrings, "eeprom.c");
    EXPECT_HUNG_UP(caller.call(Fault_HungUp, kStrings, 88), "eeprom.c", 88);
    EXPECT_EQ(get(game::CrashScreen::crash_kind), 0);  // nothing after the report ran
}

TEST_F(CrashScreenTest, RegistryPagePrintsNonEmptyEntriesFromRowFourAndStopsAfterRowTwentySeven) {
    put(game::CrashScreen::text_colour, 0);
    set_glyph('#', kSolid);
    mem().write_string(game::FaultTexts::kOverlayEntry, "#");
    auto entry = [&](int i, uint32_t start) {
        uint32_t e = game::OvlRegistry::entries.at(static_cast<uint32_t>(i));
        put(e, game::OvlRegistryEntry::ram, 0x80400000u + 0x1000u * static_cast<uint32_t>(i));
        put(e, game::OvlRegistryEntry::link_start, start);
        put(e, game::OvlRegistryEntry::link_end, start + 0x100);
    };
    // The text rows are below the small framebuffer's 64 lines; give it room.
    caller.call(Fault_SetFramebuffer, kFb, kFbWidth, 16u);
    for (int i = 0; i < 3; i++) entry(i, i == 1 ? 0 : 0x80500000u);
    put(game::OvlRegistry::count, 3);
    EXPECT_EQ(caller.call(crash_overlay_entries_print, 0), 3u);
    EXPECT_EQ(px(32, 32), game::CrashScreen::kColourNormal);  // row 4
    EXPECT_EQ(px(32, 40), game::CrashScreen::kColourNormal);  // row 5
    EXPECT_EQ(mem().read<uint16_t>(kFb + (48u * kFbWidth + 32) * 2), kBackground);

    for (int i = 0; i < 30; i++) entry(i, 0x80500000u);
    put(game::OvlRegistry::count, 30);
    EXPECT_EQ(caller.call(crash_overlay_entries_print, 0), 24u);
    EXPECT_EQ(caller.call(crash_overlay_entries_print, 24), 30u);
    EXPECT_EQ(caller.call(crash_overlay_entries_print, 30), 30u);
}

TEST_F(CrashScreenTest, OverlayPageWithNoOverlaysShowsDeltaZeroAndEndsThePageRun) {
    put(game::OvlRegistry::count, 0);
    put(game::CrashScreen::page_index, 5);
    // Heading formats print the delta through the glyph of its digit.
    mem().write_string(game::FaultTexts::kOverlayDelta, "%d");
    set_glyph('0', kSolid);
    uint32_t t = 0x80200000;
    put(t, game::OSThread::pc, 0x80401234u);
    caller.call(crash_overlay_page_draw, t);
    EXPECT_EQ(get(game::CrashScreen::page_index), 5);
    EXPECT_EQ(get(game::CrashScreen::text_colour), game::CrashScreen::kColourNormal);
}

struct ThreadCase {
    const char* name;
    std::vector<std::pair<int32_t, uint16_t>> list;  // priority, flags; ends at -1
    int found;                                       // index, or -1 for none
};

TEST_F(CrashScreenTest, FindFaultedThreadSkipsIdleAndFaultThreads) {
    const std::vector<ThreadCase> cases = {
        {"head ends the list", {{-1, 3}}, -1},
        {"idle and fault threads", {{0, 1}, {127, 2}, {200, 1}, {-1, 0}}, -1},
        {"flags clear", {{10, 0}, {-1, 0}}, -1},
        {"fault bit", {{0, 2}, {10, 0}, {12, 2}, {-1, 0}}, 2},
        {"break bit, first wins", {{126, 1}, {1, 2}, {-1, 0}}, 0},
        {"after the end", {{10, 0}, {-1, 0}, {10, 1}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.list.size(); i++) {
            uint32_t t = 0x80200000u + 0x200u * static_cast<uint32_t>(i);
            put(t, game::OSThread::priority, c.list[i].first);
            put(t, game::OSThread::flags, c.list[i].second);
            put(t, game::OSThread::active_next, t + 0x200);
        }
        put(game::OsGlobals::active_queue, 0x80200000u);
        uint32_t want = c.found < 0 ? 0 : 0x80200000u + 0x200u * static_cast<uint32_t>(c.found);
        EXPECT_EQ(call_u32(FindFaultedThread), want);
    }
}

// --- The unlock sequence ------------------------------------------------------

using B = game::PadButton;
constexpr uint16_t kOpen = B::kZ | B::kL | B::kR;
constexpr uint16_t kClose = B::kL | B::kR | B::kStart;
constexpr uint16_t kSteps[8] = {B::kDUp, B::kDDown, B::kDLeft, B::kDRight, B::kCUp, B::kCDown, B::kCLeft, B::kCRight};

struct Poll {
    uint16_t pressed, held;
};

class ComboTest : public zadove::test::GameTest {
protected:
    // The debug lines the sequence prints, by their format's address.
    ComboTest() {
        logged().clear();
        zadove::test::stand_in_hook<&game::hooks::callbacks_t::sync_printf>(
            [](uint8_t*, zadove_context* ctx) { logged().push_back(static_cast<uint32_t>(ctx->r4)); });
    }
    static std::vector<uint32_t>& logged() {
        static std::vector<uint32_t> formats;
        return formats;
    }
    // Runs polls; true when the last one asked for the time test.
    bool run(const std::vector<Poll>& polls) {
        bool timed = false;
        for (const Poll& p : polls) {
            timed =
                game::boot::combo_step(rdram(), caller.ctx(), s, p.pressed, p.held) == game::boot::ComboPoll::kTimeTest;
        }
        return timed;
    }
    std::vector<Poll> opening() { return {{B::kR, B::kZ | B::kL | B::kR}, {0, 0}}; }
    // The eight steps, releasing after each.
    std::vector<Poll> steps() {
        std::vector<Poll> p;
        for (uint16_t b : kSteps) p.insert(p.end(), {{b, b}, {0, 0}});
        return p;
    }
    game::boot::ComboState s;
};

TEST_F(ComboTest, TheWholeSequenceAsksForTheTimeTestWithTheChordInEitherOrder) {
    for (auto chord :
         {std::vector<Poll>{{B::kA | B::kB, B::kA | B::kB}}, std::vector<Poll>{{B::kA, B::kA}, {0, 0}, {B::kB, B::kB}},
          std::vector<Poll>{{B::kB, B::kB}, {0, 0}, {B::kA, B::kA}}}) {
        s = {};
        std::vector<Poll> polls = opening();
        auto st = steps();
        polls.insert(polls.end(), st.begin(), st.end());
        EXPECT_FALSE(run(polls));
        EXPECT_EQ(s.state, 9);
        polls = chord;
        polls.push_back({0, 0});
        EXPECT_FALSE(run(polls));
        EXPECT_EQ(s.state, 10);
        EXPECT_TRUE(run({{B::kStart, kClose}}));
        EXPECT_EQ(s.state, 0);
    }
}

TEST_F(ComboTest, OpeningNeedsExactlyTheThreeButtonsWithOneFreshPress) {
    EXPECT_FALSE(run({{0, kOpen}}));  // held without a fresh press
    EXPECT_EQ(s.state, 0);
    run({{B::kZ | B::kL, kOpen}});  // two fresh presses
    EXPECT_EQ(s.state, 0);
    run({{B::kZ, kOpen | B::kA}});  // a fourth button held
    EXPECT_EQ(s.state, 0);
    run({{B::kZ, kOpen}});
    EXPECT_EQ(s.state, 1);
    EXPECT_TRUE(s.release);
}

TEST_F(ComboTest, APressWhileHeldResetsOnlyAfterTheReleaseSteps) {
    // After the opening, the next press with buttons still held resets.
    run({{B::kZ, kOpen}, {kSteps[0], kOpen | kSteps[0]}});
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(logged(), std::vector<uint32_t>{game::FaultTexts::kResetHeld});
    // Step from state 1 sets no release flag: the next press may come with
    // the previous button still held.
    s = {};
    run(opening());
    run({{kSteps[0], kSteps[0]}, {kSteps[1], kSteps[0] | kSteps[1]}});
    EXPECT_EQ(s.state, 3);
    EXPECT_TRUE(s.release);  // the step from state 2 wants a release
    run({{kSteps[2], kSteps[1] | kSteps[2]}});
    EXPECT_EQ(s.state, 0);
}

TEST_F(ComboTest, AWrongPressStartsAgain) {
    run(opening());
    run({{kSteps[0], kSteps[0]}, {0, 0}, {B::kA, B::kA}});
    EXPECT_EQ(s.state, 0);
    s = {9, false};
    run({{B::kZ, B::kZ}});
    EXPECT_EQ(s.state, 0);
    s = {91, false};
    run({{B::kA, B::kA}});
    EXPECT_EQ(s.state, 0);
    s = {10, false};
    EXPECT_FALSE(run({{B::kStart, B::kStart}}));
    EXPECT_EQ(s.state, 0);
}

}  // namespace
