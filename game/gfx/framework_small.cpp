// Small routines of the 2D framework: the debug value line, the default
// colour, a full-screen copy of the previous picture, the setters of the
// row-shift record and the empty or one-line routines reached through
// pointers.
#include "game/function.h"
#include "game/records/draw_records.h"
#include "game/records/gfxprint.h"
#include "game/records/graphics_context.h"
#include "gfx/display_list.h"

namespace game::gfx {
namespace {

// The copy draws the source in 40 bands of 6 rows of a 320-pixel 16-bit
// image, one texture load each.
constexpr uint32_t kCopyRowBytes = 640;
constexpr uint32_t kCopyBandRows = 6;
constexpr uint32_t kCopyRows = 240;

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

// debug_value_line_print: (debug line, list pointer address): prints the value in the lower left.
GAME_FUNC(0x80079060, 0xAC, debug_value_line_print) {
    Frame f(rdram, ctx);
    uint32_t line = f.arg_u32(0);
    uint32_t lp = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, GfxPrintState::kSize);
    uint32_t printer = frame.addr(0);
    f.call<gfxprint_init>(printer);
    f.call<gfxprint_open>(printer, f.rd<uint32_t>(lp));
    f.call<gfxprint_locate8x8>(printer, 2, 26);
    f.call<gfxprint_color>(printer, 255, 255, 255, 255);
    f.call<gfxprint_printf>(printer, FrameBuild::kDebugLineFormat, f.get(line, DebugValueLine::value));
    uint32_t end = U32(f.call<gfxprint_close>(printer));
    f.call<gfxprint_cleanup>(printer);
    f.wr<uint32_t>(lp, end);
}

GAME_FUNC(0x8007914C, 0x14, debug_value_line_clear) {
    Frame f(rdram, ctx);
    uint32_t line = f.arg_u32(0);
    f.set(line, DebugValueLine::value, 0);
    f.set(line, DebugValueLine::shown, 0);
}

GAME_FUNC(0x8007910C, 0xC, debug_value_line_set) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), DebugValueLine::value, f.arg_u32(1));
}

GAME_FUNC(0x80079118, 0xC, debug_value_line_get) {
    Frame f(rdram, ctx);
    f.ret(f.get(f.arg_u32(0), DebugValueLine::value));
}

GAME_FUNC(0x80079124, 0x10, debug_value_line_show) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), DebugValueLine::shown, 1);
}

GAME_FUNC(0x80079134, 0xC, debug_value_line_hide) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), DebugValueLine::shown, 0);
}

GAME_FUNC(0x80079140, 0xC, debug_value_line_shown) {
    Frame f(rdram, ctx);
    f.ret(f.get(f.arg_u32(0), DebugValueLine::shown));
}

// default_colour_store: (4-byte colour): the default colour.
GAME_FUNC(0x80078E40, 0x28, default_colour_store) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    const uint8_t rgba[4] = {150, 200, 250, 255};
    for (uint32_t i = 0; i < 4; i++) f.wr<uint8_t>(p + i, rgba[i]);
}

// previous_picture_copy: (not read, list pointer address): copies the picture at the context's
// word +0x10 over the whole screen as textured bands.
GAME_FUNC(0x80078E74, 0x1EC, previous_picture_copy) {
    Frame f(rdram, ctx);
    uint32_t src = f.get(f.get(FrameBuild::context), GfxContext::z_buffer);
    constexpr gbi::TileAxis kClamp{gbi::kTxClamp};
    // One band: 320 x 6 texels of 16 bits, a line of 80 words.
    constexpr uint32_t kBandTexels = 320 * kCopyBandRows, kLineWords = kCopyRowBytes / 8;
    DisplayList l(rdram, f.arg_u32(1));
    l.call(FrameBuild::kFramebufferCopyList);
    l.put(gbi::set_prim_color(0xFFFFFFFF));
    for (uint32_t r = 0; r < kCopyRows; r += kCopyBandRows) {
        l.put(gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16b, 1, src + r * kCopyRowBytes));
        l.put(gbi::set_tile(gbi::kFmtRgba, gbi::kSiz16b, 0, 0, gbi::kTxLoadTile, 0, kClamp, kClamp));
        l.load_sync();
        l.put(gbi::load_block(gbi::kTxLoadTile, 0, 0, kBandTexels - 1, (2048 + kLineWords - 1) / kLineWords));
        l.pipe_sync();
        l.put(gbi::set_tile(gbi::kFmtRgba, gbi::kSiz16b, kLineWords, 0, gbi::kTxRenderTile, 0, kClamp, kClamp));
        l.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, 4 * (320 - 1), 4 * (kCopyBandRows - 1)));
        l.tex_rect(0, 4 * r, 4 * 320, 4 * (r + kCopyBandRows), gbi::kTxRenderTile, 0, 0, 1 << 10, 1 << 10);
    }
    l.store();
}

// row_shift_record_defaults: (row-shift record): defaults for the whole screen.
GAME_FUNC(0x8007B4F0, 0x60, row_shift_record_defaults) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0);
    uint32_t c = f.get(FrameBuild::context);
    f.set(v, RowShiftRecord::phase, 0.0f);
    f.wr<uint32_t>(RowShiftRecord::step.at(v), f.get(FrameBuild::row_shift_default_step));
    f.set(v, RowShiftRecord::amplitude, 6.0f);
    f.set(v, RowShiftRecord::first_row, 0);
    f.set(v, RowShiftRecord::texture, 0);
    f.set(v, RowShiftRecord::format, 0);
    f.set(v, RowShiftRecord::reserved, 2);
    f.set(v, RowShiftRecord::width, f.get(c, GfxContext::width));
    f.set(v, RowShiftRecord::rows, f.get(c, GfxContext::height));
}

// row_shift_wave_set: (row-shift record, phase, step, amplitude as f32 words).
GAME_FUNC(0x8007B55C, 0x24, row_shift_wave_set) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0);
    // Stored as the words they came in.
    f.wr<uint32_t>(RowShiftRecord::phase.at(v), f.arg_u32(1));
    f.wr<uint32_t>(RowShiftRecord::step.at(v), f.arg_u32(2));
    f.wr<uint32_t>(RowShiftRecord::amplitude.at(v), f.arg_u32(3));
}

// row_shift_window_set: (row-shift record, left, top, right, bottom; bottom on the stack).
GAME_FUNC(0x8007B580, 0x1C, row_shift_window_set) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0);
    f.set(v, RowShiftRecord::left, f.arg_s32(1));
    f.set(v, RowShiftRecord::top, f.arg_s32(2));
    f.set(v, RowShiftRecord::right, f.arg_s32(3));
    f.set(v, RowShiftRecord::bottom, f.arg_s32(4));
}

GAME_FUNC(0x8007B59C, 0x14, row_shift_frame_image_set) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), RowShiftRecord::texture, RowShiftRecord::kFrameImage);
}

GAME_FUNC(0x8007B550, 0xC, row_shift_record_ignore) {}
GAME_FUNC(0x80078E68, 0xC, framework_stub_empty_1) {}
GAME_FUNC(0x800787F0, 0x8, framework_stub_empty_2) {}

GAME_FUNC(0x80077880, 0xC, word_identity) {
    Frame f(rdram, ctx);
    f.ret(f.arg_u32(0));
}

// word_read_back: (word address): reads the word and writes it back.
GAME_FUNC(0x8007788C, 0x14, word_read_back) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t v = f.rd<uint32_t>(p);
    f.wr<uint32_t>(p, v);
    f.ret(v);
}
