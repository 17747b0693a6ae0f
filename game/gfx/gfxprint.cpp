// The debug text printer. Each character is one 8 x 8 texture rectangle
// from the font texture; positions are in quarter pixels, the coordinate
// form of the texture-rectangle command.
#include "game/function.h"
#include "game/records/gfxprint.h"
#include "gfx/display_list.h"

namespace game::gfx {
namespace {

constexpr int32_t kCell = GfxPrintFont::kCell;
// 256 quarter pixels are 64 pixels, or 8 cells of 8 pixels. The shadow offset of 4 is one pixel.
constexpr int32_t kTabStop = 256;
constexpr int32_t kShadowOffset = 4;

// The set-up stream; entry 25 (command 26) takes the colour.
constexpr size_t kSetupCommands = 45;
// The second word of this entry in kSetup is a placeholder that gfxprint_setup replaces. Adding or
// removing a command ahead of it must move this index too.
constexpr size_t kColorCommand = 25;
constexpr Command kSetup[kSetupCommands] = {
    {0xE7000000, 0x00000000},
    {0xBA000018, 0x0000ECF0},
    {0xB9000003, 0x00504244},
    {0xB900031D, 0x00504244},
    {0xFC11FE23, 0xFFFFF3F9},
    {0xFCFFFFFF, 0xFFFCF279},
    {0xFD500000, GfxPrintFont::kTexture},
    {0xF5500000, 0x07000000},
    {0xE6000000, 0x00000000},
    {0xF3000000, 0x073FF800},
    {0xE7000000, 0x00000000},
    {0xF5400200, 0x00000000},
    {0xF2000000, 0x0003C3FC},
    {0xFD100000, GfxPrintFont::kPalettes},
    {0xE8000000, 0x00000000},
    {0xF5000100, 0x07000000},
    {0xE6000000, 0x00000000},
    {0xF0000000, 0x070FC000},
    {0xE7000000, 0x00000000},
    {0xF5400200, 0x02100000},
    {0xF2000000, 0x0203C3FC},
    {0xF5400200, 0x04200000},
    {0xF2000000, 0x0403C3FC},
    {0xF5400200, 0x06300000},
    {0xF2000000, 0x0603C3FC},
    {0xFA000000, 0x00000000},
    {0xFD480000, GfxPrintFont::kPatternTexture},
    {0xF5480200, 0x0700C010},
    {0xE6000000, 0x00000000},
    {0xF4000000, 0x0700201C},
    {0xE7000000, 0x00000000},
    {0xF5400200, 0x0140C010},
    {0xF2000000, 0x0100401C},
    {0xFD100000, GfxPrintFont::kPatternPalette},
    {0xE8000000, 0x00000000},
    {0xF5000140, 0x07000000},
    {0xE6000000, 0x00000000},
    {0xF0000000, 0x0703C000},
    {0xE7000000, 0x00000000},
    {0xF5400200, 0x0340C010},
    {0xF2000000, 0x0300401C},
    {0xF5400200, 0x0540C010},
    {0xF2000000, 0x0500401C},
    {0xF5400200, 0x0740C010},
    {0xF2000000, 0x0700401C},
};

// The render mode of each printing mode: colour (tinted by the primitive
// colour) and pattern (glyph times the pattern texture, two cycles).
constexpr Command kColourMode[4] = {
    gbi::other_mode_h(gbi::kTextLut, 0x0000C000), gbi::other_mode_h(gbi::kCycleType, 0x00000000),
    gbi::other_mode_l(gbi::kRenderMode, 0x00504240), gbi::set_combine(0x11FE23, 0xFFFFF3F9)};
// Both tables set the same four things, so a switch leaves nothing behind from the other mode.
// gfxprint_putc1 sends exactly four entries.
constexpr Command kPatternMode[4] = {
    gbi::other_mode_h(gbi::kTextLut, 0x00008000), gbi::other_mode_h(gbi::kCycleType, 0x00100000),
    gbi::other_mode_l(gbi::kRenderMode, 0x0C184240), gbi::set_combine(0x1115FF, 0xFFFFFE38)};

// One command at the printer's list cursor.
void emit(uint8_t* rdram, uint32_t p, Command c) { append(rdram, GfxPrintState::dlist.at(p), c); }

// The font lies in four tiles, 0, 2, 4 and 6, chosen by the low two bits of c. Bit 2 picks the
// left or right glyph column and the remaining bits the row, 256 being 8 texels in units of 1/32.
// For 0x41 this gives tile 2, s = 0 and t = 8 * 256 = 2048, which is texel row 64.
void emit_glyph(uint8_t* rdram, uint32_t p, uint32_t c, int32_t x, int32_t y) {
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    emit(rdram, p, gbi::tex_rect(u(x), u(y), u(x + kCell), u(y + kCell), 2 * (c & 3)));
    // These two commands complete the rectangle above and must follow it directly. 1 << 10 is a
    // step of one texel per pixel.
    emit(rdram, p, gbi::rdp_half_1(gbi::st((c & 4) << 6, (c >> 3) << 8)));
    emit(rdram, p, gbi::rdp_half_2(gbi::st(1 << 10, 1 << 10)));
}

void putc1(uint8_t* rdram, zadove_context* ctx, uint32_t p, uint32_t c) {
    game::call<gfxprint_putc1>(rdram, ctx, p, c);
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

GAME_NAMED_FUNC(gfxprint_setup, 0x8007EF00, 0x4F4) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    for (size_t i = 0; i < kSetupCommands; i++) {
        // The colour comes from the state, which gfxprint_init has zeroed, so text has no colour
        // of its own until gfxprint_color is called.
        emit(rdram, p, {kSetup[i].w0, i == kColorCommand ? f.get(p, GfxPrintState::color) : kSetup[i].w1});
    }
}

// Writes to the list as well as to the state, so the printer must be open. Components keep their
// low 8 bits: 256 becomes 0.
GAME_NAMED_FUNC(gfxprint_color, 0x8007F3F4, 0x4C) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    for (int i = 0; i < 4; i++) {
        f.set(p, GfxPrintState::color_bytes[static_cast<uint32_t>(i)], f.arg_u32(1 + i) & 0xFF);
    }
    emit(rdram, p, gbi::pipe_sync());
    // The four bytes just stored are read back as one colour word.
    emit(rdram, p, gbi::set_prim_color(f.get(p, GfxPrintState::color)));
}

GAME_NAMED_FUNC(gfxprint_locate, 0x8007F440, 0x24) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    int32_t x = f.arg_s32(1), y = f.arg_s32(2);
    // Pixels become quarter pixels relative to the offset. Column 2, row 26 from
    // gfxprint_locate8x8 is pixel (16, 208), so with no offset the pen goes to (64, 832).
    f.set(p, GfxPrintState::pos_x, f.get(p, GfxPrintState::offset_x) + 4 * x);
    f.set(p, GfxPrintState::pos_y, f.get(p, GfxPrintState::offset_y) + 4 * y);
}

GAME_NAMED_FUNC(gfxprint_locate8x8, 0x8007F464, 0x28) {
    Frame f(rdram, ctx);
    int32_t col = f.arg_s32(1), row = f.arg_s32(2);
    f.call<gfxprint_locate>(f.arg_u32(0), 8 * col, 8 * row);
}

// Moves the origin but not the pen. It takes effect at the next locate, line feed or carriage
// return, and tabs are measured from it.
GAME_NAMED_FUNC(gfxprint_setoffset, 0x8007F48C, 0x14) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    f.set(p, GfxPrintState::offset_x, 4 * f.arg_s32(1));
    f.set(p, GfxPrintState::offset_y, 4 * f.arg_s32(2));
}

// Draws the glyph of any code without interpreting it; control codes are handled in gfxprint_putc.
GAME_NAMED_FUNC(gfxprint_putc1, 0x8007F4A0, 0x2FC) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t c = f.arg_u32(1) & 0xFF;
    emit(rdram, p, gbi::pipe_sync());
    // The mode commands wait until a glyph is really drawn, so several switches in a row cost one
    // set. gfxprint_init marks the mode dirty so that the first glyph sends it.
    if (f.get(p, GfxPrintState::mode_dirty) != 0) {
        f.set(p, GfxPrintState::mode_dirty, 0);
        const Command* mode = f.get(p, GfxPrintState::pattern_mode) == 0 ? kColourMode : kPatternMode;
        for (int i = 0; i < 4; i++) emit(rdram, p, mode[i]);
    }
    int32_t x = f.get(p, GfxPrintState::pos_x), y = f.get(p, GfxPrintState::pos_y);
    // The shadow goes first, one pixel right and down, so that the glyph covers it. The text
    // colour must be put back before the glyph itself.
    if (f.get(p, GfxPrintState::shadow) != 0) {
        emit(rdram, p, gbi::set_prim_color(0));
        emit_glyph(rdram, p, c, x + kShadowOffset, y + kShadowOffset);
        emit(rdram, p, gbi::set_prim_color(f.get(p, GfxPrintState::color)));
    }
    emit_glyph(rdram, p, c, x, y);
    f.set(p, GfxPrintState::pos_x, x + kCell);
}

GAME_NAMED_FUNC(gfxprint_putc, 0x8007F79C, 0x184) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t c = f.arg_u32(1) & 0xFF;
    bool alt = f.get(p, GfxPrintState::alt_glyphs) != 0;
    if (c == 0x09) {
        // A tab always draws one space. The stop test only ever holds on
        // whole cells; a pen off the cell grid stops after one tab's worth
        // of spaces instead of running on.
        int32_t origin = f.get(p, GfxPrintState::offset_x);
        // With the pen 3 cells from the origin, 5 spaces reach the stop at 256. A pen already on a
        // stop moves on to the next, which takes 8.
        int spaces = 0;
        do {
            putc1(rdram, ctx, p, 0x20);
            spaces++;
        } while ((f.get(p, GfxPrintState::pos_x) - origin) % kTabStop != 0 && spaces < kTabStop / kCell);
    } else if (c == 0x0A) {
        f.set(p, GfxPrintState::pos_y, f.get(p, GfxPrintState::pos_y) + kCell);
        f.set(p, GfxPrintState::pos_x, f.get(p, GfxPrintState::offset_x));
    } else if (c == 0x0D) {
        f.set(p, GfxPrintState::pos_x, f.get(p, GfxPrintState::offset_x));
    } else if (c >= 0x20 && c <= 0x7E) {
        putc1(rdram, ctx, p, c);
    } else if (c == 0x8A || c == 0x8B) {
        // Only the state changes here; the next glyph sends the new mode.
        f.set(p, GfxPrintState::pattern_mode, c == 0x8B ? 1 : 0);
        f.set(p, GfxPrintState::mode_dirty, 1);
    } else if (c == 0x8C || c == 0x8D) {
        f.set(p, GfxPrintState::alt_glyphs, c == 0x8D ? 1 : 0);
    } else if (c >= 0xA0 && c <= 0xBF) {
        // With the alternative glyphs on, 0xA0 to 0xBF become 0x80 to 0x9F, and 0xC0 to 0xDF
        // become 0xE0 to 0xFF. A result such as 0x8A is drawn and does not switch the mode,
        // because it goes to gfxprint_putc1. Codes that match no branch are dropped and leave the
        // pen in place.
        putc1(rdram, ctx, p, alt ? c - 0x20 : c);
    } else if (c >= 0xC0 && c <= 0xDF) {
        putc1(rdram, ctx, p, alt ? c + 0x20 : c);
    }
}

GAME_NAMED_FUNC(gfxprint_write, 0x8007F920, 0x5C) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0), buf = f.arg_u32(1);
    // The length is size times count. A zero byte does not end the text, unlike in gfxprint_puts.
    uint32_t n = f.arg_u32(2) * f.arg_u32(3);
    for (uint32_t i = 0; i < n; i++) {
        f.call<gfxprint_putc>(p, static_cast<uint32_t>(f.rd<uint8_t>(buf + i)));
    }
}

GAME_NAMED_FUNC(gfxprint_puts, 0x8007F97C, 0x58) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0), s = f.arg_u32(1);
    for (uint8_t c; (c = f.rd<uint8_t>(s)) != 0; s++) f.call<gfxprint_putc>(p, static_cast<uint32_t>(c));
}

// Takes the printer, the text and its length, and returns the printer.
GAME_NAMED_FUNC(gfxprint_prout, 0x8007F9D4, 0x2C) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    f.call<gfxprint_write>(p, f.arg_u32(1), 1u, f.arg_u32(2));
    f.ret(p);
}

GAME_NAMED_FUNC(gfxprint_init, 0x8007FA00, 0x40) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    // Clearing everything also marks the printer as closed, without which gfxprint_open would
    // return early. It must therefore come before the first open, above all for a printer on the
    // stack.
    fill_words(rdram, p, 0, words_covering(GfxPrintState::kSize));
    f.set(p, GfxPrintState::callback, GfxPrintState::kProut);
    f.set(p, GfxPrintState::shadow, 1);
    f.set(p, GfxPrintState::mode_dirty, 1);
}

GAME_NAMED_FUNC(gfxprint_cleanup, 0x8007FA40, 0x8) {}

GAME_NAMED_FUNC(gfxprint_open, 0x8007FA48, 0x34) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    // A printer that is already open keeps its cursor, and the new list address is ignored.
    if (f.get(p, GfxPrintState::is_open) != 0) return;
    f.set(p, GfxPrintState::is_open, 1);
    f.set(p, GfxPrintState::dlist, f.arg_u32(1));
    f.call<gfxprint_setup>(p);
}

// Returns the address after the last command written. The caller has to store it as its new list
// position, as debug_value_line_print does. The colour and offset stay in the state.
GAME_NAMED_FUNC(gfxprint_close, 0x8007FA7C, 0x10) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t dl = f.get(p, GfxPrintState::dlist);
    f.set(p, GfxPrintState::dlist, 0);
    f.set(p, GfxPrintState::is_open, 0);
    f.ret(dl);
}

GAME_NAMED_FUNC(gfxprint_vprintf, 0x8007FA8C, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<vaprintf>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2)));
}

GAME_NAMED_FUNC(gfxprint_printf, 0x8007FAAC, 0x244) {
    Frame f(rdram, ctx);
    // Spilled into the caller's home slots so that the further arguments lie
    // in one row with those passed on the stack.
    uint32_t sp = static_cast<uint32_t>(ctx->r29);
    // Arguments 1 to 3 go to sp + 4, sp + 8 and sp + 12, directly below the fifth argument at sp +
    // 16. The format is argument 1, so the values to print start at sp + 8.
    for (int n = 1; n < 4; n++) f.wr<uint32_t>(sp + 4 * static_cast<uint32_t>(n), f.arg_u32(n));
    f.ret(f.call<gfxprint_vprintf>(f.arg_u32(0), f.arg_u32(1), sp + 8));
}
