// The debug text printer. Each character is one 8 x 8 texture rectangle
// from the font texture; positions are in quarter pixels, the coordinate
// form of the texture-rectangle command.
#include "game/function.h"
#include "gfx/gfxprint.h"
#include "boot/stack_check.h"
#include "game/sections.h"

using namespace gfxprint;

namespace {

// Display-list opcodes in word 0.
constexpr uint32_t kRdpHalf2 = 0xB3000000;
constexpr uint32_t kRdpHalf1 = 0xB4000000;
constexpr uint32_t kSetOtherModeL = 0xB9000000;
constexpr uint32_t kSetOtherModeH = 0xBA000000;
constexpr uint32_t kTexRect = 0xE4000000;
constexpr uint32_t kPipeSync = 0xE7000000;
constexpr uint32_t kSetPrimColor = 0xFA000000;
constexpr uint32_t kSetCombine = 0xFC000000;

constexpr int32_t kCell = 32;  // one character cell in quarter pixels
constexpr int32_t kTabStop = 256;
constexpr int32_t kShadowOffset = 4;

struct Cmd {
    uint32_t w0, w1;
};

// The set-up stream; entry 25 (command 26) takes the colour.
constexpr size_t kColorCommand = 25;
constexpr Cmd kSetup[kSetupCommands] = {
    {0xE7000000, 0x00000000}, {0xBA000018, 0x0000ECF0}, {0xB9000003, 0x00504244}, {0xB900031D, 0x00504244},
    {0xFC11FE23, 0xFFFFF3F9}, {0xFCFFFFFF, 0xFFFCF279}, {0xFD500000, kFontTexture}, {0xF5500000, 0x07000000},
    {0xE6000000, 0x00000000}, {0xF3000000, 0x073FF800}, {0xE7000000, 0x00000000}, {0xF5400200, 0x00000000},
    {0xF2000000, 0x0003C3FC}, {0xFD100000, kFontPalettes}, {0xE8000000, 0x00000000}, {0xF5000100, 0x07000000},
    {0xE6000000, 0x00000000}, {0xF0000000, 0x070FC000}, {0xE7000000, 0x00000000}, {0xF5400200, 0x02100000},
    {0xF2000000, 0x0203C3FC}, {0xF5400200, 0x04200000}, {0xF2000000, 0x0403C3FC}, {0xF5400200, 0x06300000},
    {0xF2000000, 0x0603C3FC}, {0xFA000000, 0x00000000}, {0xFD480000, kPatternTexture}, {0xF5480200, 0x0700C010},
    {0xE6000000, 0x00000000}, {0xF4000000, 0x0700201C}, {0xE7000000, 0x00000000}, {0xF5400200, 0x0140C010},
    {0xF2000000, 0x0100401C}, {0xFD100000, kPatternPalette}, {0xE8000000, 0x00000000}, {0xF5000140, 0x07000000},
    {0xE6000000, 0x00000000}, {0xF0000000, 0x0703C000}, {0xE7000000, 0x00000000}, {0xF5400200, 0x0340C010},
    {0xF2000000, 0x0300401C}, {0xF5400200, 0x0540C010}, {0xF2000000, 0x0500401C}, {0xF5400200, 0x0740C010},
    {0xF2000000, 0x0700401C},
};

// The render mode of each printing mode: colour (tinted by the primitive
// colour) and pattern (glyph times the pattern texture, two cycles).
constexpr Cmd kColourMode[4] = {{kSetOtherModeH | 0x0E02, 0x0000C000}, {kSetOtherModeH | 0x1402, 0x00000000},
                                {kSetOtherModeL | 0x031D, 0x00504240}, {kSetCombine | 0x11FE23, 0xFFFFF3F9}};
constexpr Cmd kPatternModeCmds[4] = {{kSetOtherModeH | 0x0E02, 0x00008000}, {kSetOtherModeH | 0x1402, 0x00100000},
                                     {kSetOtherModeL | 0x031D, 0x0C184240}, {kSetCombine | 0x1115FF, 0xFFFFFE38}};

uint32_t get(uint8_t* rdram, uint32_t p, uint32_t f) { return rd<uint32_t>(rdram, p + f); }
int32_t get_s(uint8_t* rdram, uint32_t p, uint32_t f) { return rd<int32_t>(rdram, p + f); }
void set(uint8_t* rdram, uint32_t p, uint32_t f, uint32_t v) { wr<uint32_t>(rdram, p + f, v); }

void append(uint8_t* rdram, uint32_t p, uint32_t w0, uint32_t w1) {
    uint32_t dl = get(rdram, p, field::kDlist);
    wr<uint32_t>(rdram, dl, w0);
    wr<uint32_t>(rdram, dl + 4, w1);
    set(rdram, p, field::kDlist, dl + 8);
}

void append_glyph(uint8_t* rdram, uint32_t p, uint32_t c, int32_t x, int32_t y) {
    uint32_t x0 = static_cast<uint32_t>(x) & 0xFFF, y0 = static_cast<uint32_t>(y) & 0xFFF;
    uint32_t x1 = static_cast<uint32_t>(x + kCell) & 0xFFF, y1 = static_cast<uint32_t>(y + kCell) & 0xFFF;
    append(rdram, p, kTexRect | x1 << 12 | y1, (2 * (c & 3)) << 24 | x0 << 12 | y0);
    uint32_t s = (c & 4) << 6, t = (c >> 3) << 8;
    append(rdram, p, kRdpHalf1, s << 16 | t);
    append(rdram, p, kRdpHalf2, 0x04000400);
}

void putc1(uint8_t* rdram, zadove_context* ctx, uint32_t p, uint32_t c) {
    game::call<gfxprint_putc1>(rdram, ctx, p, c);
}

}  // namespace

GAME_NAMED_FUNC(gfxprint_setup, 0x8007EF00, 0x4F4) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    for (size_t i = 0; i < kSetupCommands; i++) {
        append(rdram, p, kSetup[i].w0, i == kColorCommand ? get(rdram, p, field::kColor) : kSetup[i].w1);
    }
}

GAME_NAMED_FUNC(gfxprint_color, 0x8007F3F4, 0x4C) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    for (int i = 0; i < 4; i++) {
        wr<uint8_t>(rdram, p + field::kColor + static_cast<uint32_t>(i), f.arg_u32(1 + i) & 0xFF);
    }
    append(rdram, p, kPipeSync, 0);
    append(rdram, p, kSetPrimColor, get(rdram, p, field::kColor));
}

GAME_NAMED_FUNC(gfxprint_locate, 0x8007F440, 0x24) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    int32_t x = f.arg_s32(1), y = f.arg_s32(2);
    set(rdram, p, field::kPosX, static_cast<uint32_t>(get_s(rdram, p, field::kOffsetX) + 4 * x));
    set(rdram, p, field::kPosY, static_cast<uint32_t>(get_s(rdram, p, field::kOffsetY) + 4 * y));
}

GAME_NAMED_FUNC(gfxprint_locate8x8, 0x8007F464, 0x28) {
    Frame f(rdram, ctx);
    int32_t col = f.arg_s32(1), row = f.arg_s32(2);
    f.call<gfxprint_locate>(f.arg_u32(0), 8 * col, 8 * row);
}

GAME_NAMED_FUNC(gfxprint_setoffset, 0x8007F48C, 0x14) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    set(rdram, p, field::kOffsetX, static_cast<uint32_t>(4 * f.arg_s32(1)));
    set(rdram, p, field::kOffsetY, static_cast<uint32_t>(4 * f.arg_s32(2)));
}

GAME_NAMED_FUNC(gfxprint_putc1, 0x8007F4A0, 0x2FC) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t c = f.arg_u32(1) & 0xFF;
    append(rdram, p, kPipeSync, 0);
    if (get(rdram, p, field::kModeDirty) != 0) {
        set(rdram, p, field::kModeDirty, 0);
        const Cmd* mode = get(rdram, p, field::kPatternMode) == 0 ? kColourMode : kPatternModeCmds;
        for (int i = 0; i < 4; i++) append(rdram, p, mode[i].w0, mode[i].w1);
    }
    int32_t x = get_s(rdram, p, field::kPosX), y = get_s(rdram, p, field::kPosY);
    if (get(rdram, p, field::kShadow) != 0) {
        append(rdram, p, kSetPrimColor, 0);
        append_glyph(rdram, p, c, x + kShadowOffset, y + kShadowOffset);
        append(rdram, p, kSetPrimColor, get(rdram, p, field::kColor));
    }
    append_glyph(rdram, p, c, x, y);
    set(rdram, p, field::kPosX, static_cast<uint32_t>(x + kCell));
}

GAME_NAMED_FUNC(gfxprint_putc, 0x8007F79C, 0x184) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t c = f.arg_u32(1) & 0xFF;
    bool alt = get(rdram, p, field::kAltGlyphs) != 0;
    if (c == 0x09) {
        // A tab always draws one space. The stop test only ever holds on
        // whole cells; a pen off the cell grid stops after one tab's worth
        // of spaces instead of running on.
        int32_t origin = get_s(rdram, p, field::kOffsetX);
        int spaces = 0;
        do {
            putc1(rdram, ctx, p, 0x20);
            spaces++;
        } while ((get_s(rdram, p, field::kPosX) - origin) % kTabStop != 0 && spaces < kTabStop / kCell);
    } else if (c == 0x0A) {
        set(rdram, p, field::kPosY, get(rdram, p, field::kPosY) + kCell);
        set(rdram, p, field::kPosX, get(rdram, p, field::kOffsetX));
    } else if (c == 0x0D) {
        set(rdram, p, field::kPosX, get(rdram, p, field::kOffsetX));
    } else if (c >= 0x20 && c <= 0x7E) {
        putc1(rdram, ctx, p, c);
    } else if (c == 0x8A || c == 0x8B) {
        set(rdram, p, field::kPatternMode, c == 0x8B ? 1 : 0);
        set(rdram, p, field::kModeDirty, 1);
    } else if (c == 0x8C || c == 0x8D) {
        set(rdram, p, field::kAltGlyphs, c == 0x8D ? 1 : 0);
    } else if (c >= 0xA0 && c <= 0xBF) {
        putc1(rdram, ctx, p, alt ? c - 0x20 : c);
    } else if (c >= 0xC0 && c <= 0xDF) {
        putc1(rdram, ctx, p, alt ? c + 0x20 : c);
    }
}

GAME_NAMED_FUNC(gfxprint_write, 0x8007F920, 0x5C) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0), buf = f.arg_u32(1);
    uint32_t n = f.arg_u32(2) * f.arg_u32(3);
    for (uint32_t i = 0; i < n; i++) {
        f.call<gfxprint_putc>(p, static_cast<uint32_t>(rd<uint8_t>(rdram, buf + i)));
    }
}

GAME_NAMED_FUNC(gfxprint_puts, 0x8007F97C, 0x58) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0), s = f.arg_u32(1);
    for (uint8_t c; (c = rd<uint8_t>(rdram, s)) != 0; s++) f.call<gfxprint_putc>(p, static_cast<uint32_t>(c));
}

GAME_NAMED_FUNC(gfxprint_prout, 0x8007F9D4, 0x2C) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    f.call<gfxprint_write>(p, f.arg_u32(1), 1u, f.arg_u32(2));
    f.ret(static_cast<int32_t>(p));
}

GAME_NAMED_FUNC(gfxprint_init, 0x8007FA00, 0x40) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    for (uint32_t off = 0; off < kStateSize; off += 4) set(rdram, p, off, 0);
    set(rdram, p, field::kCallback, kProutAddr);
    set(rdram, p, field::kShadow, 1);
    set(rdram, p, field::kModeDirty, 1);
}

GAME_NAMED_FUNC(gfxprint_cleanup, 0x8007FA40, 0x8) {}

GAME_NAMED_FUNC(gfxprint_open, 0x8007FA48, 0x34) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    if (get(rdram, p, field::kIsOpen) != 0) return;
    set(rdram, p, field::kIsOpen, 1);
    set(rdram, p, field::kDlist, f.arg_u32(1));
    f.call<gfxprint_setup>(p);
}

GAME_NAMED_FUNC(gfxprint_close, 0x8007FA7C, 0x10) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t dl = get(rdram, p, field::kDlist);
    set(rdram, p, field::kDlist, 0);
    set(rdram, p, field::kIsOpen, 0);
    f.ret(static_cast<int32_t>(dl));
}

GAME_NAMED_FUNC(gfxprint_vprintf, 0x8007FA8C, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<vaprintf>(f.arg_u32(0), f.arg_u32(1),
                          f.arg_u32(2)));
}

GAME_NAMED_FUNC(gfxprint_printf, 0x8007FAAC, 0x244) {
    Frame f(rdram, ctx);
    // Spilled into the caller's home slots so that the further arguments lie
    // in one row with those passed on the stack.
    uint32_t sp = static_cast<uint32_t>(ctx->r29);
    wr<uint32_t>(rdram, sp + 4, f.arg_u32(1));
    wr<uint32_t>(rdram, sp + 8, f.arg_u32(2));
    wr<uint32_t>(rdram, sp + 12, f.arg_u32(3));
    f.ret(f.call<gfxprint_vprintf>(f.arg_u32(0), f.arg_u32(1), sp + 8));
}

