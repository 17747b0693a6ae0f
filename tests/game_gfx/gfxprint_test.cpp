// The debug text printer's display-list output on a list in console memory.
#include <vector>

#include "game/records/gfxprint.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace game;

constexpr uint32_t kP = 0x80200000;
constexpr uint32_t kList = 0x80210000;
constexpr uint32_t kList2 = 0x80220000;
constexpr uint32_t kStrings = 0x800B2000;

using Cmds = std::vector<std::pair<uint32_t, uint32_t>>;

class GfxPrintTest : public zadove::test::GameTest {
protected:
    void SetUp() override {
        // The printf tables must be in console memory before a test formats numbers. The printer
        // is initialised afresh for each test, which leaves it closed with shadow on and its mode
        // marked dirty.
        zadove::test::place_printf_tables(mem());
        caller.call(gfxprint_init, kP);
    }
    uint32_t f(uint32_t off) { return mem().read<uint32_t>(kP + off); }
    void set(uint32_t off, uint32_t v) { mem().write<uint32_t>(kP + off, v); }
    // Puts the printer on a list without the set-up stream, pen and mode as given.
    void at(uint32_t list, int32_t x, int32_t y, uint32_t shadow = 0, uint32_t dirty = 0) {
        set(GfxPrintState::dlist.offset, list);
        set(GfxPrintState::is_open.offset, 1);
        set(GfxPrintState::pos_x.offset, static_cast<uint32_t>(x));
        set(GfxPrintState::pos_y.offset, static_cast<uint32_t>(y));
        set(GfxPrintState::shadow.offset, shadow);
        set(GfxPrintState::mode_dirty.offset, dirty);
    }
    // Collects the 8-byte commands between a given address and the printer's current list pointer.
    // It has to run before gfxprint_close, which sets that pointer to 0 and would make the run
    // look empty.
    Cmds appended(uint32_t from) {
        Cmds c;
        for (uint32_t a = from; a < f(GfxPrintState::dlist.offset); a += 8)
            c.push_back({mem().read<uint32_t>(a), mem().read<uint32_t>(a + 4)});
        return c;
    }
    // The TEXRECT commands of the appended run: (x, y, tile, s, t) of each glyph.
    struct Glyph {
        uint32_t x, y, tile, s, t;
        bool operator==(const Glyph&) const = default;
    };
    // Decodes each 0xE4 command together with the one after it, which holds s and t in its halves,
    // so the loop stops one short of the end. A second word of 0x02100200 gives tile 2, x 0x100
    // and y 0x200.
    std::vector<Glyph> glyphs(const Cmds& c) {
        std::vector<Glyph> g;
        for (size_t i = 0; i + 1 < c.size(); i++) {
            if ((c[i].first >> 24) == 0xE4) {
                g.push_back({(c[i].second >> 12) & 0xFFF, c[i].second & 0xFFF, c[i].second >> 24, c[i + 1].second >> 16,
                             c[i + 1].second & 0xFFFF});
            }
        }
        return g;
    }
};

TEST_F(GfxPrintTest, InitOpenAndCloseFollowTheLifecycle) {
    EXPECT_EQ(f(GfxPrintState::callback.offset), GfxPrintState::kProut);
    EXPECT_EQ(f(GfxPrintState::shadow.offset), 1u);
    EXPECT_EQ(f(GfxPrintState::mode_dirty.offset), 1u);
    EXPECT_EQ(f(GfxPrintState::is_open.offset), 0u);
    // Stored before opening, so that the set-up stream must pick the colour up from the record, as
    // command 25 confirms.
    put(kP, GfxPrintState::color, 0x11223344u);
    caller.call(gfxprint_open, kP, kList);
    // The set-up stream is 45 commands of 8 bytes, which makes 360.
    EXPECT_EQ(f(GfxPrintState::dlist.offset), kList + 360);
    EXPECT_EQ(f(GfxPrintState::is_open.offset), 1u);
    Cmds c = appended(kList);
    ASSERT_EQ(c.size(), 45u);
    EXPECT_EQ(c[0], std::make_pair(0xE7000000u, 0u));
    EXPECT_EQ(c[6], std::make_pair(0xFD500000u, GfxPrintFont::kTexture));
    EXPECT_EQ(c[25], std::make_pair(0xFA000000u, 0x11223344u));
    EXPECT_EQ(c[44], std::make_pair(0xF2000000u, 0x0700401Cu));
    caller.call(gfxprint_open, kP, kList2);  // already open: ignored
    EXPECT_EQ(f(GfxPrintState::dlist.offset), kList + 360);
    EXPECT_EQ(mem().read<uint32_t>(kList2), 0u);
    // Closing returns the advanced list pointer, so the caller can go on appending where the text
    // ended, and then clears it in the record.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(gfxprint_close, kP)), kList + 360);
    EXPECT_EQ(f(GfxPrintState::dlist.offset), 0u);
    EXPECT_EQ(f(GfxPrintState::is_open.offset), 0u);
}

TEST_F(GfxPrintTest, FirstCharacterAppendsModeAndShadowThenOnlyShadow) {
    caller.call(gfxprint_open, kP, kList);
    // Components are cut to their low byte, so 0x112 becomes 0x12. On an open printer the change
    // is also written to the list at once, as two commands.
    caller.call(gfxprint_color, kP, 0x112, 0x34, 0x56, 0x78);
    Cmds c = appended(kList + 360);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1], std::make_pair(0xFA000000u, 0x12345678u));
    uint32_t mark = f(GfxPrintState::dlist.offset);
    caller.call(gfxprint_putc, kP, 'A');
    // Four mode commands come first because the mode starts out dirty, then nine for a shadowed
    // glyph. The next character needs only the nine.
    EXPECT_EQ(appended(mark).size(), 13u);
    mark = f(GfxPrintState::dlist.offset);
    caller.call(gfxprint_putc, kP, 'B');
    c = appended(mark);
    ASSERT_EQ(c.size(), 9u);
    // The shadow is drawn in colour 0 and the text colour is restored at index 5, before the glyph
    // itself. Otherwise the text would come out in the shadow's colour.
    EXPECT_EQ(c[1], std::make_pair(0xFA000000u, 0u));
    EXPECT_EQ(c[5], std::make_pair(0xFA000000u, 0x12345678u));
}

TEST_F(GfxPrintTest, OneCharacterWithAndWithoutShadow) {
    at(kList, 0x100, 0x200);
    caller.call(gfxprint_putc1, kP, 0x41);
    // Code 0x41 selects tile 2 * (0x41 & 3) = 2, s = (0x41 & 4) << 6 = 0 and t = (0x41 >> 3) << 8
    // = 0x800. The rectangle spans 0x20 units from the pen, which is 8 pixels in quarter-pixel
    // units.
    EXPECT_EQ(appended(kList),
              (Cmds{{0xE7000000, 0}, {0xE4120220, 0x02100200}, {0xB4000000, 0x00000800}, {0xB3000000, 0x04000400}}));
    EXPECT_EQ(f(GfxPrintState::pos_x.offset), 0x120u);
    at(kList, 0x100, 0x200, 1);
    set(GfxPrintState::color.offset, 0xCAFEBABE);
    // The shadow rectangle lies 4 units, one pixel, right of and below the glyph: (0x104, 0x204)
    // against (0x100, 0x200).
    caller.call(gfxprint_putc1, kP, 0x41);
    EXPECT_EQ(appended(kList), (Cmds{{0xE7000000, 0},
                                     {0xFA000000, 0},
                                     {0xE4124224, 0x02104204},
                                     {0xB4000000, 0x00000800},
                                     {0xB3000000, 0x04000400},
                                     {0xFA000000, 0xCAFEBABE},
                                     {0xE4120220, 0x02100200},
                                     {0xB4000000, 0x00000800},
                                     {0xB3000000, 0x04000400}}));
}

TEST_F(GfxPrintTest, PositionsWrapToTwelveBits) {
    at(kList, 0xFFC, 0x10);
    caller.call(gfxprint_putc1, kP, 0x20);
    Cmds c = appended(kList);
    // The right edge is 0xFFC + 0x20 = 0x101C and keeps only its low 12 bits, 0x01C. Without the
    // mask the carry would spill into the command byte.
    EXPECT_EQ((c[1].first >> 12) & 0xFFF, 0x01Cu);
    EXPECT_EQ((c[1].second >> 12) & 0xFFF, 0xFFCu);
}

TEST_F(GfxPrintTest, LocateAndNewlineUseTheOrigin) {
    // Cells are 8 pixels of 4 units each, so column 2 is 2 * 32 = 64 and row 26 is 26 * 32 = 832.
    caller.call(gfxprint_locate8x8, kP, 2, 26);
    EXPECT_EQ(f(GfxPrintState::pos_x.offset), 64u);
    EXPECT_EQ(f(GfxPrintState::pos_y.offset), 832u);
    caller.call(gfxprint_setoffset, kP, 4, 5);
    EXPECT_EQ(f(GfxPrintState::pos_x.offset), 64u);  // the pen stays
    // The origin is added before the scaling to quarter pixels: (4 - 1) * 4 = 12 and (5 + 2) * 4 =
    // 28. A negative position is valid as long as the origin is counted in.
    caller.call(gfxprint_locate, kP, -1, 2);
    EXPECT_EQ(static_cast<int32_t>(f(GfxPrintState::pos_x.offset)), 12);
    EXPECT_EQ(f(GfxPrintState::pos_y.offset), 28u);

    at(kList, 0x100, 0x200);
    set(GfxPrintState::offset_x.offset, 0x40);
    mem().write_bytes(kStrings, {0x41, 0x0A, 0x42, 0x00});
    // The newline returns the pen to the origin field, 0x40, and moves it 0x20 down. B then
    // advances x to 0x60. The origin is held in the same quarter-pixel units as the pen.
    caller.call(gfxprint_puts, kP, kStrings);
    EXPECT_EQ(glyphs(appended(kList)), (std::vector<Glyph>{{0x100, 0x200, 2, 0, 0x800}, {0x40, 0x220, 4, 0, 0x800}}));
    EXPECT_EQ(f(GfxPrintState::pos_x.offset), 0x60u);
    EXPECT_EQ(f(GfxPrintState::pos_y.offset), 0x220u);
}

TEST_F(GfxPrintTest, TabsStopEverySixtyFourPixelsAndAlwaysEnd) {
    struct Case {
        int32_t x, origin;
        size_t spaces;
    };
    // Stops lie 0x100 units apart, counted from the origin, and a space advances 0x20. From 0x100
    // with origin 0x40 the distance is 0xC0, so two spaces reach the stop. From 0x45 the pen never
    // lands on a stop exactly; the eighth space passes it and has to end the loop.
    for (Case c : {Case{0x40, 0x40, 8}, Case{0x100, 0x40, 2}, Case{0x1E0, 0, 1}, Case{0x45, 0x40, 8}}) {
        SCOPED_TRACE(c.x);
        at(kList, c.x, 0);
        set(GfxPrintState::offset_x.offset, static_cast<uint32_t>(c.origin));
        caller.call(gfxprint_putc, kP, 0x09);
        EXPECT_EQ(glyphs(appended(kList)).size(), c.spaces);
    }
}

TEST_F(GfxPrintTest, ControlAndAlternateCodes) {
    at(kList, 0, 0);
    caller.call(gfxprint_putc, kP, 0xC1);
    EXPECT_EQ(glyphs(appended(kList))[0].t, (0xC1u >> 3) << 8);
    caller.call(gfxprint_putc, kP, 0x8D);
    // at() does not touch this flag, so it still applies to the characters printed after the reset
    // below.
    EXPECT_EQ(f(GfxPrintState::alt_glyphs.offset), 1u);
    at(kList, 0, 0);
    caller.call(gfxprint_putc, kP, 0xC1);
    caller.call(gfxprint_putc, kP, 0xA1);
    auto g = glyphs(appended(kList));
    ASSERT_EQ(g.size(), 2u);
    // With alternate glyphs on, 0xC1 draws glyph 0xE1, whose t is 0x1C00, and 0xA1 draws 0x81. The
    // two ranges shift by 0x20 in opposite directions.
    EXPECT_EQ(g[0], (Glyph{0, 0, 2, 0, 0x1C00}));
    EXPECT_EQ(g[1].t, (0x81u >> 3) << 8);
    // Ignored codes append nothing and move nothing.
    at(kList, 0x40, 0x40);
    // 0xE1 is ignored as an input code although it was just drawn as the shifted form of 0xC1, so
    // codes are filtered before the shift.
    for (uint32_t c : {0x00u, 0x08u, 0x0Bu, 0x1Fu, 0x7Fu, 0x89u, 0x8Eu, 0x9Fu, 0xE1u, 0xFFu})
        caller.call(gfxprint_putc, kP, c);
    EXPECT_EQ(f(GfxPrintState::dlist.offset), kList);
    EXPECT_EQ(f(GfxPrintState::pos_x.offset), 0x40u);
    caller.call(gfxprint_putc, kP, 0x0D);
    EXPECT_EQ(f(GfxPrintState::pos_x.offset), 0u);
}

TEST_F(GfxPrintTest, ModeCodesAlwaysMarkTheModeDirty) {
    at(kList, 0, 0);
    set(GfxPrintState::pattern_mode.offset, 1);
    caller.call(gfxprint_putc, kP, 0x8B);
    // at() left the flag at 0, so the mode code itself must have raised it. The next printable
    // character emits four mode commands ahead of its own four and clears the flag.
    EXPECT_EQ(f(GfxPrintState::mode_dirty.offset), 1u);
    caller.call(gfxprint_putc, kP, 'x');
    Cmds c = appended(kList);
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[1], std::make_pair(0xBA000E02u, 0x00008000u));
    EXPECT_EQ(c[3], std::make_pair(0xB900031Du, 0x0C184240u));
    EXPECT_EQ(f(GfxPrintState::mode_dirty.offset), 0u);
    caller.call(gfxprint_putc, kP, 0x8A);
    // The current flag is passed through because the default argument would clear it and drop the
    // mode change just requested by 0x8A.
    at(kList, 0, 0, 0, f(GfxPrintState::mode_dirty.offset));
    caller.call(gfxprint_putc, kP, 'x');
    c = appended(kList);
    EXPECT_EQ(c[1], std::make_pair(0xBA000E02u, 0x0000C000u));
    EXPECT_EQ(c[4], std::make_pair(0xFC11FE23u, 0xFFFFF3F9u));
}

TEST_F(GfxPrintTest, WriteAndPrintfGoThroughTheFormatter) {
    at(kList, 0, 0);
    mem().write_string(kStrings, "AB");
    // A zero in either the size or the count must print nothing, so the list pointer stays at its
    // start.
    caller.call(gfxprint_write, kP, kStrings, 0, 5);
    caller.call(gfxprint_write, kP, kStrings, 2, 0);
    EXPECT_EQ(f(GfxPrintState::dlist.offset), kList);
    // The output callback returns the printer's address.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(gfxprint_prout, kP, kStrings, 2)), kP);
    EXPECT_EQ(glyphs(appended(kList)).size(), 2u);

    at(kList, 0, 0);
    mem().write_string(kStrings, "%d%d%d%d");
    // Under the o32 calling convention the values 3 and 4 fall beyond the four argument registers,
    // so this also exercises arguments fetched from the stack. The result is the number of
    // characters printed.
    EXPECT_EQ(caller.call(gfxprint_printf, kP, kStrings, 1, 2, 3, 4), 4u);
    for (auto& cc : appended(kList)) printf("%08x %08x\n", cc.first, cc.second);
    auto g = glyphs(appended(kList));
    ASSERT_EQ(g.size(), 4u);
    for (uint32_t i = 0; i < 4; i++) {
        uint32_t c = 0x31 + i;
        // The digit 1 is 0x31, giving tile 2, s 0 and t 0x600. The digit 4 is 0x34, giving tile 0,
        // s 0x100 and t 0x600. Each glyph starts 32 units after the last.
        EXPECT_EQ(g[i], (Glyph{32 * i, 0, 2 * (c & 3), (c & 4) << 6, (c >> 3) << 8})) << i;
    }
}

}  // namespace
