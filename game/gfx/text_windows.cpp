// Text windows and their glyph painting. A line is a run of codes below
// 0x1000 painted into a 16-row band; the code after its end is a wait
// count (0x2000 and up), the text end (0xFFFF) or the next line.
#include "game/function.h"
#include <algorithm>
#include <initializer_list>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"

using namespace game;

namespace game::gfx {
namespace {

uint32_t work_of(uint8_t* rdram, uint32_t o) { return GameObject::work.get(rdram, o); }
bool three_layer(uint8_t* rdram, uint32_t w) { return TextWindowWork::three_layer.get(rdram, w) != 0; }
// The count is derived from the flag each time, so three_layer must not change between allocating
// the layers and releasing them.
int layer_count(uint8_t* rdram, uint32_t w) { return three_layer(rdram, w) ? 3 : 1; }
uint32_t layer(uint8_t* rdram, uint32_t w, int k) {
    return TextWindowWork::layers.get(rdram, w, static_cast<uint32_t>(k));
}
// Two pixels share a byte, so a row of a window 200 wide takes 100 bytes.
int32_t stride_of(uint8_t* rdram, uint32_t o) { return GameObject::width.get(rdram, o) / 2; }
// The index counts 16-bit codes, not bytes.
uint16_t code_at(uint8_t* rdram, uint32_t w, int32_t i) {
    return rd<uint16_t>(rdram, TextWindowWork::text.get(rdram, w) + 2 * static_cast<uint32_t>(i));
}
// The text end also lies above the wait base, so it has to be excluded explicitly.
bool is_wait(uint16_t c) { return c >= TextWindows::kWaitBase && c != TextWindows::kTextEnd; }

// Mode and routine are written together so that they agree. Table entries are four bytes: mode 2
// takes the routine at table + 8. The mode is not checked against the table's length.
void set_mode(uint8_t* rdram, uint32_t o, uint32_t table, uint32_t mode) {
    GameObject::mode.set(rdram, o, static_cast<uint8_t>(mode));
    GameObject::state_routine.set(rdram, o, rd<uint32_t>(rdram, table + 4 * (mode & 0xFF)));
}

void mark_changed(uint8_t* rdram) { ObjectRun::change_flag.set(rdram, 1); }

// Paints the line at the text index into every layer at the given row;
// r2 of the last paint is the line's code count.
int32_t paint_line(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t w, int32_t row) {
    const int32_t stride = stride_of(rdram, o);
    const uint32_t codes =
        TextWindowWork::text.get(rdram, w) + 2 * static_cast<uint32_t>(TextWindowWork::index.get(rdram, w));
    int32_t n = 0;
    // The layer number also selects the glyph bank. All layers get the same codes and widths, so
    // each paint returns the same count. The text index is not advanced here; callers do that from
    // the result.
    for (int k = layer_count(rdram, w) - 1; k >= 0; k--) {
        n = static_cast<int32_t>(game::call<text_line_paint>(
            rdram, ctx, layer(rdram, w, k) + static_cast<uint32_t>(row * stride), TextWindowWork::widths.get(rdram, w),
            codes, GameObject::width.get(rdram, o), k));
    }
    return n;
}

void free_if(uint8_t* rdram, zadove_context* ctx, uint32_t b) {
    if (b != 0) game::call<heap_release>(rdram, ctx, b);
}

}  // namespace
}  // namespace game::gfx

using namespace game::gfx;

GAME_FUNC(0x8005D110, 0x24, text_window_mode_set) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), TextWindows::kFixedStates, f.arg_u32(1) & 0xFF);
}

// Keeps the mode numbers of the fixed windows but takes the routine from the follow table. The
// follow states finish with this call because the shared steps may install a routine from the
// fixed table.
GAME_FUNC(0x8005D134, 0x2C, text_window_follow_mode_set) {
    Frame f(rdram, ctx);
    set_mode(rdram, f.arg_u32(0), TextWindows::kFollowStates, f.arg_u32(1) & 0xFF);
}

GAME_FUNC(0x8005BE60, 0x20, text_window_state_start) {
    Frame f(rdram, ctx);
    f.call<text_window_mode_set>(f.arg_u32(0), 1);
}

GAME_FUNC(0x8005BE80, 0xD0, glyph_read) {
    Frame f(rdram, ctx);
    // The first argument is the address of a word that holds the destination, not the destination
    // itself, which is why glyph_paint puts its scratch pointer in a stack word.
    const uint32_t dst = rd<uint32_t>(rdram, f.arg_u32(0));
    const uint32_t code = f.arg_u32(1) & 0xFFFF;
    const uint32_t bank = f.arg_u32(2);
    // For a bank above 2 nothing is read and the destination keeps its old contents.
    if (bank > 2) return;
    f.call<rom_read_segmented>(dst, TextWindows::kGlyphBanks[bank] + TextWindows::kGlyphBytes * code,
                               TextWindows::kGlyphBytes);
}

GAME_FUNC(0x8005BF50, 0x110, glyph_paint) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0);
    const uint32_t scratch = f.arg_u32(1);
    const uint32_t code = f.arg_u32(2) & 0xFFFF;
    const int32_t stride = static_cast<int16_t>(f.arg_u32(3));
    // A glyph row has eight bytes; a wider count would read the next row.
    const int32_t n = std::min<int32_t>(static_cast<int16_t>(f.arg_u32(4)), TextWindows::kGlyphRow);
    const uint32_t bank = f.arg_u32(5);
    {
        ZadoveStackFrame frame(ctx, 0x18);
        const uint32_t word = frame.addr(0x10);
        wr<uint32_t>(rdram, word, scratch);
        f.call<glyph_read>(word, code, bank);
    }
    for (int32_t row = 0; row < TextWindows::kGlyphRows; row++) {
        for (int32_t i = 0; i < n; i++) {
            // Each of the n bytes is copied, zeros included, so a glyph replaces what was under it
            // instead of blending with it.
            wr<uint8_t>(rdram, dst + static_cast<uint32_t>(row * stride + i),
                        rd<uint8_t>(rdram, scratch + static_cast<uint32_t>(row) * TextWindows::kGlyphRow +
                                               static_cast<uint32_t>(i)));
        }
    }
}

// text_line_paint: glyphs that would run past the row are left out, so a long line cannot
// spill into the rows below or past the image.
GAME_FUNC(0x8005C060, 0x114, text_line_paint) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0);
    const uint32_t widths = f.arg_u32(1);
    const uint32_t codes = f.arg_u32(2);
    // The argument is the image width in pixels; halving it gives bytes per row.
    const int32_t stride = static_cast<int16_t>(f.arg_u32(3)) / 2;
    const uint32_t bank = f.arg_u32(4);
    // The whole band is cleared first, so no remains of an earlier line show between or after the
    // glyphs. A zero or negative stride clears nothing.
    if (TextWindows::kLineRows * stride > 0)
        fill_byte_run(rdram, dst, 0, static_cast<uint32_t>(TextWindows::kLineRows * stride));
    ZadoveStackFrame frame(ctx, 0x20 + TextWindows::kGlyphBytes);
    const uint32_t scratch = frame.addr(0x20);
    int32_t x = 0, count = 0;
    for (;;) {
        const uint16_t c = rd<uint16_t>(rdram, codes + 2 * static_cast<uint32_t>(count));
        if (c >= TextWindows::kLineEnd) break;
        const int32_t n = rd<uint8_t>(rdram, widths + c);
        // Code 0 takes up its width but paints nothing. The limit is judged by the bytes really
        // painted, at most eight: with stride 100 a six-byte glyph at x 94 just fits, and at 95 it
        // is left out.
        if (c != 0 && x + std::min<int32_t>(n, TextWindows::kGlyphRow) <= stride) {
            f.call<glyph_paint>(dst + static_cast<uint32_t>(x), scratch, c, stride, n, bank);
        }
        // Position and count also advance past glyphs that were left out, so the returned count
        // still leads the caller to the code that ended the line.
        x += n;
        count++;
    }
    f.ret(count);
}

GAME_FUNC(0x8005C174, 0x108, text_window_string_paint) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t codes = f.arg_u32(1);
    const int32_t x = f.arg_s32(2), y = f.arg_s32(3);
    const uint32_t w = work_of(rdram, o);
    // x counts bytes and y rows: with a stride of 100, x 4 and y 16 give offset 1604.
    const uint32_t off = static_cast<uint32_t>(x + y * stride_of(rdram, o));
    for (int k = layer_count(rdram, w) - 1; k >= 0; k--) {
        f.call<text_line_paint>(layer(rdram, w, k) + off, f.get(w, TextWindowWork::widths), codes,
                                f.get(o, GameObject::width), k);
    }
}

// Paints over the existing image without clearing a band and without checking the position, so the
// caller must choose x and y that keep the glyph inside the image.
GAME_FUNC(0x8005C27C, 0x138, text_window_glyph_paint) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t code = f.arg_u32(1) & 0xFFFF;
    const int32_t x = f.arg_s32(2), y = f.arg_s32(3);
    const uint32_t w = work_of(rdram, o);
    const int32_t stride = stride_of(rdram, o);
    const uint32_t off = static_cast<uint32_t>(x + y * stride);
    const int32_t n = rd<uint8_t>(rdram, f.get(w, TextWindowWork::widths) + code);
    ZadoveStackFrame frame(ctx, 0x20 + TextWindows::kGlyphBytes);
    const uint32_t scratch = frame.addr(0x20);
    for (int k = layer_count(rdram, w) - 1; k >= 0; k--) {
        f.call<glyph_paint>(layer(rdram, w, k) + off, scratch, code, stride, n, k);
    }
    mark_changed(rdram);
}

GAME_FUNC(0x8005C3B4, 0x6C, text_window_follow_camera) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t cam = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const float x = CameraRecord::top_left.get(rdram, cam, 0), y = CameraRecord::top_left.get(rdram, cam, 1);
    const float z = CameraRecord::top_left.get(rdram, cam, 2) + f.get(TextWindows::camera_z_offset);
    // World and local position get the same values, so the two cannot disagree after the window
    // has been moved.
    for (const ArrayField<float, 3>& pos : {GameObject::world_pos, GameObject::local_pos}) {
        pos.set(rdram, o, 0, x);
        pos.set(rdram, o, 1, y);
        pos.set(rdram, o, 2, z);
    }
    // One array supplies three values: entry 0 is the projection scale, entries 1 and 2 are the
    // margins.
    f.set(o, GameObject::proj_scale, TextWindows::follow_scale.get(rdram, 0));
    GameObject::margin.set(rdram, o, 0, TextWindows::follow_scale.get(rdram, 1));
    GameObject::margin.set(rdram, o, 1, TextWindows::follow_scale.get(rdram, 2));
}

GAME_FUNC(0x8005C420, 0xAC, image_rows_scroll_up) {
    Frame f(rdram, ctx);
    const uint32_t img = f.arg_u32(0);
    const int32_t len = f.arg_s32(1), rows = f.arg_s32(2);
    // Rows are moved from the top down, so each is copied before the next one overwrites it. The
    // last row keeps its contents, and fewer than two rows means no change.
    for (int32_t r = 1; r < rows; r++) {
        for (int32_t i = 0; i < len; i++) {
            const uint32_t at = img + static_cast<uint32_t>(r * len + i);
            wr<uint8_t>(rdram, at - static_cast<uint32_t>(len), rd<uint8_t>(rdram, at));
        }
    }
}

GAME_FUNC(0x8005C4CC, 0xC8, text_window_flash_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(rdram, o);
    if (!three_layer(rdram, w)) return;
    int32_t frame = f.get(w, TextWindowWork::frame) + 1;
    int32_t total = f.get(w, TextWindowWork::total) + 1;
    int32_t shown = f.get(w, TextWindowWork::shown_layer);
    // The layer changes on every ninth call and returns to layer 0 on the 27th. After two such
    // rounds, 54 calls, the next call resets all three counters.
    if (frame > 8) {
        frame = 0;
        shown = shown >= 2 ? 0 : shown + 1;
    }
    if (total > 54) shown = frame = total = 0;
    f.set(w, TextWindowWork::frame, frame);
    f.set(w, TextWindowWork::total, total);
    f.set(w, TextWindowWork::shown_layer, shown);
    // Switching layers just changes the image pointer in the kind description; nothing is
    // repainted.
    f.set(f.get(o, GameObject::kind_desc), ObjKindDesc::images, layer(rdram, w, shown));
}

GAME_FUNC(0x8005C9F4, 0x1EC, text_window_first_page) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(rdram, o);
    // One line more than the visible height is painted, into the spare 16 rows below the window:
    // height 48 gives four lines, the last of them hidden until scrolling starts.
    const int32_t lines = (f.get(o, GameObject::height) + 16) / 16;
    f.set(w, TextWindowWork::wait, 1);
    // Here kind_word counts the rows left to scroll before the next line is due. Zero means that
    // no text is left.
    f.set(o, GameObject::kind_word, 16);
    for (int32_t i = 0; i < lines; i++) {
        const int32_t n = paint_line(rdram, ctx, o, w, TextWindows::kLineRows * i);
        // The extra one steps over the code that ended the line: ten codes starting at index 0 end
        // at index 10, so the next line starts at 11.
        int32_t idx = f.get(w, TextWindowWork::index) + n + 1;
        const uint16_t next = code_at(rdram, w, idx);
        if (next == TextWindows::kTextEnd) {
            // The index stays on the end code, where text_window_scroll_step looks for it.
            f.set(w, TextWindowWork::index, idx);
            f.set(o, GameObject::kind_word, 0);
            return;
        }
        if (is_wait(next)) {
            // A code of 0x2003 stores 3. The index then moves on, so the wait code is not taken
            // for the start of a line.
            f.set(w, TextWindowWork::wait, static_cast<uint16_t>(next - TextWindows::kWaitBase));
            idx++;
        }
        f.set(w, TextWindowWork::index, idx);
    }
}

GAME_FUNC(0x8005C594, 0x2BC, text_window_scroll_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(rdram, o);
    f.call<text_window_flash_step>(o);
    // Both conditions are needed: at the text end the window goes on scrolling until the wait
    // count has run out as well.
    if (f.get(w, TextWindowWork::wait) == 0 &&
        code_at(rdram, w, f.get(w, TextWindowWork::index)) == TextWindows::kTextEnd) {
        f.call<text_window_mode_set>(o, 2);
        return;
    }
    const int32_t h = f.get(o, GameObject::height);
    for (int k = 0; k < layer_count(rdram, w); k++) {
        // The spare band is scrolled along with the visible rows, which is how the hidden line
        // comes into view row by row.
        f.call<image_rows_scroll_up>(layer(rdram, w, k), stride_of(rdram, o), h + 16);
    }
    const int32_t was = f.get(o, GameObject::kind_word);
    f.set(o, GameObject::kind_word, was - 1);
    // Starting from 16, fifteen calls stop here and the sixteenth goes on. By then the hidden line
    // is fully visible and the band below the window can take the next one.
    if (was >= 2) return;
    int32_t idx = f.get(w, TextWindowWork::index);
    if (code_at(rdram, w, idx) != TextWindows::kTextEnd) {
        f.set(o, GameObject::kind_word, 16);
        idx += paint_line(rdram, ctx, o, w, h) + 1;
    }
    f.set(w, TextWindowWork::wait, static_cast<uint16_t>(f.get(w, TextWindowWork::wait) - 1));
    const uint16_t next = code_at(rdram, w, idx);
    if (is_wait(next)) {
        // The count in progress still covers earlier lines, so a new one is parked in pending_wait
        // until the current count reaches zero.
        f.set(TextWindows::pending_wait, static_cast<uint16_t>(next - TextWindows::kWaitBase));
        idx++;
    } else if (next == TextWindows::kTextEnd) {
        f.set(TextWindows::pending_wait, 0);
    }
    f.set(w, TextWindowWork::index, idx);
    if (f.get(w, TextWindowWork::wait) == 0) {
        f.set(w, TextWindowWork::wait, f.get(TextWindows::pending_wait));
        f.set(TextWindows::pending_wait, 0);
        // With text left, mode 2 interrupts the scrolling while kind_word stays 16, ready for the
        // next line. At the end kind_word becomes 0 instead, which makes the button state ignore
        // presses.
        if (code_at(rdram, w, idx) == TextWindows::kTextEnd) {
            f.set(o, GameObject::kind_word, 0);
        } else {
            f.call<text_window_mode_set>(o, 2);
        }
    }
}

GAME_FUNC(0x8005C884, 0x60, text_window_state_wait_button) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<text_window_flash_step>(o);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    // Either of the top two bits of the pressed word will do, but a press counts only while
    // kind_word is not zero, that is while there is more to scroll.
    if ((f.get(pad, PadState::pressed) & 0xC000) != 0 && f.get(o, GameObject::kind_word) != 0) {
        f.call<text_window_mode_set>(o, 3);
    }
}

GAME_FUNC(0x8005C910, 0x64, text_window_state_flash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<text_window_flash_step>(o);
    const uint32_t p = f.get(o, GameObject::parent);
    // Windows are created hidden, and this step reveals them. A window with a parent stays as it
    // is while the parent has no display or is itself hidden.
    if (p == 0 || (f.get(p, GameObject::draw_type) != TextWindows::kNoDisplay && f.get(p, GameObject::hidden) != 1)) {
        f.set(o, GameObject::hidden, 0);
    }
    f.call<text_window_mode_set>(o, f.get(o, GameObject::mode));
}

GAME_FUNC(0x8005C8E4, 0x2C, text_window_state_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<text_window_follow_camera>(o);
    f.call<text_window_follow_mode_set>(o, f.get(o, GameObject::mode));
}

GAME_FUNC(0x8005C850, 0x34, text_window_state_follow_scroll) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<text_window_follow_camera>(o);
    f.call<text_window_scroll_step>(o);
    // The scroll step may have switched to mode 2 through the fixed table. Setting the resulting
    // mode again keeps that change but restores the follow routine.
    f.call<text_window_follow_mode_set>(o, f.get(o, GameObject::mode));
}

GAME_FUNC(0x8005C974, 0x34, text_window_state_follow_flash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<text_window_follow_camera>(o);
    f.call<text_window_state_flash>(o);
    // Must come last, since text_window_state_flash ends by installing the fixed table's routine.
    f.call<text_window_follow_mode_set>(o, f.get(o, GameObject::mode));
}

GAME_FUNC(0x8005C9A8, 0x4C, text_window_display_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::gfx) != 0) f.call<object_display_teardown>(o);
    f.set(o, GameObject::draw_type, TextWindows::kNoDisplay);
    f.set(o, GameObject::removal_routine, TextWindows::kRemoval);
    mark_changed(rdram);
}

// Also copes with partly built windows: text and layers that were never allocated are still zero
// from the fill in text_window_create and are skipped. The work block itself is not freed here.
GAME_FUNC(0x8005CBE0, 0xB0, text_window_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    if (w == 0) return;
    if (f.get(w, TextWindowWork::kind) == TextWindows::kUniqueKind) f.set(TextWindows::unique_open, 0);
    free_if(rdram, ctx, f.get(w, TextWindowWork::text));
    for (int k = 0; k < layer_count(rdram, w); k++) free_if(rdram, ctx, layer(rdram, w, k));
    f.call<image_frame_free>(f.get(w, TextWindowWork::image));
}

GAME_FUNC(0x8005CC90, 0x22C, text_window_text_load) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = f.arg_u32(1);
    const uint32_t w = work_of(rdram, o);
    f.set(w, TextWindowWork::widths, TextWindows::kWidthTable);
    uint32_t rom = 0, size = 0;
    int16_t width = 0, height = 0;
    {
        ZadoveStackFrame frame(ctx, 0x30);
        // The address is rounded up to a multiple of eight, as cartridge transfers on this
        // platform require. The values are copied out because the stack space is given up at the
        // end of the block.
        const uint32_t header = (frame.addr(0x10) + 7) & ~7u;
        f.call<rom_read_segmented>(header, TextHeader::kTable + TextHeader::kSize * id, TextHeader::kSize);
        rom = f.get(header, TextHeader::text);
        size = f.get(header, TextHeader::bytes);
        width = f.get(header, TextHeader::width);
        height = f.get(header, TextHeader::height);
    }
    const uint32_t text = static_cast<uint32_t>(f.call<heap_alloc_back>(size));
    // Failures return 0 without freeing anything. What was allocated so far is already recorded in
    // the work block, where text_window_work_release finds it.
    if (text == 0) return f.ret(0);
    f.set(w, TextWindowWork::text, text);
    f.call<rom_read_segmented>(text, rom, size);
    f.set(o, GameObject::width, width);
    f.set(o, GameObject::height, height);
    // Includes the spare 16 rows that scrolling needs: width 200 and height 48 give 64 * 100 =
    // 6400 bytes per layer.
    const int32_t bytes = (height + 16) * (width / 2);
    for (int k = 0; k < layer_count(rdram, w); k++) {
        const uint32_t img = static_cast<uint32_t>(f.call<heap_alloc_back>(bytes));
        if (img == 0) return f.ret(0);
        f.call<memory_fill_halves>(img, bytes, 0);
        TextWindowWork::layers.set(rdram, w, static_cast<uint32_t>(k), img);
    }
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    f.set(desc, ObjKindDesc::images, layer(rdram, w, 0));
    // Needs the text, widths, window size, text index and cleared layers, so it cannot be moved
    // further up.
    f.call<text_window_first_page>(o);
    const uint32_t rec = static_cast<uint32_t>(f.call<image_frame_alloc>());
    f.set(desc, ObjKindDesc::image_record, rec);
    f.set(w, TextWindowWork::image, rec);
    if (rec == 0) return f.ret(0);
    f.set(w, TextWindowWork::shown_layer, 0);
    f.set(w, TextWindowWork::frame, 0);
    f.set(w, TextWindowWork::total, 0);
    f.call<draw_type_setup_call>(rec, 1, static_cast<uint32_t>(bytes) & 0xFFFF, layer(rdram, w, 0), 0, width, height,
                                 0);
    f.ret(1);
}

GAME_FUNC(0x8005CEBC, 0x1BC, text_window_create) {
    Frame f(rdram, ctx);
    const uint16_t kind = static_cast<uint16_t>(f.arg_u32(0));
    uint32_t id = f.arg_u32(1);
    const uint32_t a2 = f.arg_u32(2), a3 = f.arg_u32(3), s4 = f.arg_u32(4);
    const uint32_t three = f.arg_u32(5);
    f.ret(0);
    if (kind == TextWindows::kUniqueKind && f.get(TextWindows::unique_open) != 0) return;
    const uint32_t options = f.get(GameGlobals::save_area.at(GameGlobals::kAddress), SaveArea::option_word);
    // Bits 26 and 27 of the option word form a small number, and the value 1 selects the
    // alternative texts: 0x04000000 shifts the id, 0x08000000 does not.
    if (((options >> 26) & 3) == 1) id += TextWindows::kAltTextOffset;
    const uint32_t inst = static_cast<uint32_t>(f.call<kind_free_instance_number>(kind));
    if (inst == ObjId::kNoInstance) return f.ret(0);
    const uint32_t o = static_cast<uint32_t>(
        f.call<object_create>(static_cast<uint32_t>(kind) << 16 | TextWindows::kObjectClassBits | inst, a2, a3, s4));
    if (o == 0) return f.ret(0);
    // Set before the first step that can fail, because the failure paths below free nothing
    // themselves and rely on object_destroy.
    f.set(o, GameObject::work_release, TextWindows::kWorkRelease);
    const uint32_t w = static_cast<uint32_t>(f.call<heap_alloc_back>(TextWindowWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    fill_words(rdram, w, 0, words_covering(TextWindowWork::kSize));
    f.set(w, TextWindowWork::three_layer, three);
    f.set(w, TextWindowWork::text_id, id);
    f.set(w, TextWindowWork::minus_one, -1);
    f.set(w, TextWindowWork::index, 0);
    // The object came with the display of its kind's draw type; the window
    // makes its own below, so that one (its record and its pool slot) is
    // given back first instead of being lost under the new one.
    if (f.get(o, GameObject::gfx) != 0) f.call<object_display_teardown>(o);
    f.set(o, GameObject::draw_type, 0);
    // The order matters: the text load supplies the size and image that the display is built from,
    // and if it fails the display is not attempted.
    if (f.call<text_window_text_load>(o, id) == 0 || f.call<object_display_create>(o) == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(o, GameObject::hidden, 1);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, TextWindows::kGfxWord);
    f.call<text_window_mode_set>(o, 1);
    f.set(o, GameObject::offscreen_routine, 0u);
    mark_changed(rdram);
    // Kind and unique_open are set after the last step that can fail, so a failed creation does
    // not mark the unique window as open.
    f.set(w, TextWindowWork::kind, kind);
    if (kind == TextWindows::kUniqueKind) f.set(TextWindows::unique_open, 1);
    f.ret(o);
}

GAME_FUNC(0x8005D078, 0x98, text_window_create_following) {
    Frame f(rdram, ctx);
    const uint32_t kind = f.arg_u32(0), id = f.arg_u32(1);
    const float pivot_x = f.arg_word_f(2), pivot_y = f.arg_word_f(3);
    const float k1 = f.arg_word_f(4), k2 = f.arg_word_f(5);
    const uint32_t o = static_cast<uint32_t>(
        f.call<text_window_create>(kind, id, 0, zadove_float_to_bits(74.0f), zadove_float_to_bits(-896.0f), 0));
    if (o == 0) return f.ret(0);
    // Replaces the fixed-table routine that text_window_create has just installed for the same
    // mode.
    f.call<text_window_follow_mode_set>(o, 1);
    GameObject::pivot.set(rdram, o, 0, pivot_x);
    GameObject::pivot.set(rdram, o, 1, pivot_y);
    // The factors multiply the scale the new object already has, so 1.0 leaves it unchanged and
    // 2.0 doubles it.
    GameObject::local_scale.set(rdram, o, 0, GameObject::local_scale.get(rdram, o, 0) * k1);
    GameObject::local_scale.set(rdram, o, 1, GameObject::local_scale.get(rdram, o, 1) * k2);
    f.set(o, GameObject::draw_group, GameObject::kDrawLast);
    f.ret(o);
}
