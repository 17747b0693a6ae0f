/*
 * Calls a set of small routines one at a time and checks what they leave in console memory: a
 * debug line that holds a value and a shown flag, a record for shifting rows, and the copy of a
 * whole picture through drawing commands. The routines that draw are given a pointer to the list
 * position, append there and move it on, so the tests judge them by the list. Routines that should
 * do nothing are checked by watching memory.
 */
#include "frame_build_fixture.h"

namespace gfx_test {
namespace {

using SmallTest = GfxTest;
constexpr uint32_t kLine = 0x80450000, kView = 0x80460000;

TEST_F(SmallTest, DebugLineRoutines) {
    caller.call(debug_value_line_set, kLine, -42);
    caller.call(debug_value_line_show, kLine);
    EXPECT_EQ(static_cast<int32_t>(caller.call(debug_value_line_get, kLine)), -42);
    EXPECT_EQ(caller.call(debug_value_line_shown, kLine), 1u);
    caller.call(debug_value_line_hide, kLine);
    EXPECT_EQ(caller.call(debug_value_line_shown, kLine), 0u);
    caller.call(debug_value_line_show, kLine);
    caller.call(debug_value_line_clear, kLine);
    EXPECT_EQ(w(kLine), 0u);
    EXPECT_EQ(w(DebugValueLine::shown.at(kLine)), 0u);
}

TEST_F(SmallTest, DebugLinePrintsIntoTheList) {
    // The routine takes its format from console memory, so the text has to be there before the
    // call.
    mem().write_string(FrameBuild::kDebugLineFormat, "%d");
    setw(kLine, 7);
    caller.call(debug_value_line_print, kLine, kListPtr);
    EXPECT_GT(w(kListPtr), kList + 8 * 45);  // printer set-up plus the glyph
}

TEST_F(SmallTest, RowShiftRecordDefaultsAndSetters) {
    mem().write<uint16_t>(GfxContext::width.at(kContext), 320);
    mem().write<uint16_t>(GfxContext::height.at(kContext), 240);
    setw(FrameBuild::row_shift_default_step.addr, 0x43A00000);
    // Junk first, so that the zeros among the defaults are shown to be written; the step is copied
    // from a global and 320 x 240 from the context.
    for (uint32_t i = 0; i < 0x34; i += 4) setw(kView + i, 0xDEADBEEF);
    caller.call(row_shift_record_defaults, kView);
    const uint32_t want[9] = {0, 0x43A00000, zadove_float_to_bits(6.0f), 0, 0, 0, 2, 320, 240};
    for (uint32_t i = 0; i < 9; i++) EXPECT_EQ(w(kView + 4 * i), want[i]) << i;
    caller.call(row_shift_wave_set, kView, 1u, 2u, 3u);
    caller.call(row_shift_window_set, kView, 4u, 5u, 6u, 7u);
    caller.call(row_shift_frame_image_set, kView);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(w(kView + 4 * i), i + 1);
    const game::Field<int32_t> window[] = {RowShiftRecord::left, RowShiftRecord::top, RowShiftRecord::right,
                                           RowShiftRecord::bottom};
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(w(window[i].at(kView)), i + 4);
    EXPECT_EQ(w(RowShiftRecord::texture.at(kView)), RowShiftRecord::kFrameImage);
    caller.call(default_colour_store, kView);
    EXPECT_EQ(mem().read_bytes(kView, 4), (std::vector<uint8_t>{150, 200, 250, 255}));
}

TEST_F(SmallTest, FramebufferCopyDrawsFortyBands) {
    constexpr uint32_t kSrc = 0x80600000;
    setw(GfxContext::z_buffer.at(kContext), kSrc);
    caller.call(previous_picture_copy, 0u, kListPtr);
    std::vector<Cmd> got = written();
    ASSERT_EQ(got.size(), 2u + 40 * 10);
    EXPECT_EQ(got[0], (Cmd{0x06000000, 0x800A9600}));
    EXPECT_EQ(got[1], (Cmd{0xFA000000, 0xFFFFFFFF}));
    // Each band covers six rows with ten commands, and 40 x 6 = 240. The last starts at row 39 x 6
    // = 234; its load ends at texel 320 x 6 - 1 = 0x77F, and its rectangle runs to 1280 and 960 in
    // quarter pixels.
    std::vector<Cmd> last(got.end() - 10, got.end());
    std::vector<Cmd> want = {{0xFD100000, kSrc + 234 * 640}, {0xF5100000, 0x07080200}, {0xE6000000, 0},
                             {0xF3000000, 0x0777F01A},       {0xE7000000, 0},          {0xF510A000, 0x00080200},
                             {0xF2000000, 0x004FC014},       {0xE45003C0, 234 * 4},    {0xB4000000, 0},
                             {0xB3000000, 0x04000400}};
    EXPECT_EQ(last, want);
}

TEST_F(SmallTest, OneLineRoutines) {
    EXPECT_EQ(caller.call(word_identity, 0x1234u), 0x1234u);
    setw(kLine, 0xCAFEF00D);
    // Started after the write to kLine, which would otherwise count as a change.
    MemoryWatch watch;
    EXPECT_EQ(static_cast<uint32_t>(caller.call(word_read_back, kLine)), 0xCAFEF00Du);
    caller.call(row_shift_record_ignore, 1u);
    caller.call(framework_stub_empty_1, 1u);
    caller.call(framework_stub_empty_2);
    caller.call(render_state_stub_empty, 1u);
    EXPECT_TRUE(watch.allow(zadove::test::kDefaultStackTop - 0x1000, 0x1000).unchanged_outside_allowed());
}

}  // namespace
}  // namespace gfx_test
