// The crash screen's drawing: boxes and 8 x 8 glyphs written straight into
// the framebuffer, text through the game's formatter, and the diagnostic
// pages (overlays, memory figures, registers, word table, stack).
#include "game/function.h"
#include "boot/fault.h"
#include "game/sections.h"
#include "libc/libc.h"

using namespace fault;

namespace {

constexpr uint32_t kGlyphGroupBytes = 64;  // eight codes: 8 rows of two words
constexpr int kGlyphSize = 8;
constexpr int kCharAdvance = 6;

// Formats of the pages (game data).
constexpr uint32_t kFmtOverlayHead = 0x800B17DC;
constexpr uint32_t kFmtOverlayPc = 0x800B17E8;
constexpr uint32_t kFmtOverlayRa = 0x800B17F0;
constexpr uint32_t kFmtOverlayDelta = 0x800B17F8;
constexpr uint32_t kFmtOverlayCurrent = 0x800B1804;
constexpr uint32_t kFmtOverlayEntry = 0x800B17C0;
constexpr uint32_t kFmtHeap[5] = {0x800B1820, 0x800B183C, 0x800B1858, 0x800B1874, 0x800B1890};
constexpr uint32_t kHeapFigures[5] = {0x800A65AC, 0x800A65B0, 0x800A65B4, 0x800A65B8, 0x800A65BC};
constexpr uint32_t kFmtFramebuffer = 0x800B18AC;
constexpr uint32_t kFmtWidth = 0x800B18C4;
constexpr uint32_t kFmtDepth = 0x800B18D8;
constexpr uint32_t kFmtThreadCause = 0x800B140C;
constexpr uint32_t kFmtPcStatus = 0x800B141C;
constexpr uint32_t kFmtRegLine = 0x800B143C;  // + 0x20 per line
constexpr uint32_t kFmtS8Ra = 0x800B155C;
constexpr uint32_t kFmtFReg = 0x800B1394;
constexpr uint32_t kFmtFRegOnly = 0x800B13A0;
constexpr uint32_t kFmtFpcsr = 0x800B13E0;
constexpr uint32_t kFmtFpcsrName = 0x800B13EC;
constexpr uint32_t kFmtWordHead = 0x800B1910;
constexpr uint32_t kFmtWord = 0x800B191C;
constexpr uint32_t kFmtStackHead = 0x800B18EC;
constexpr uint32_t kFmtStackRow = 0x800B1900;
constexpr uint32_t kFmtStackWord = 0x800B1908;
constexpr uint32_t kFmtHungUp = 0x800B1A84;

// The page area every page clears first.
constexpr int kPageX = 22, kPageY = 16, kPageW = 276, kPageH = 208;

uint32_t u32(uint8_t* rdram, uint32_t addr) { return rd<uint32_t>(rdram, addr); }

void set_colour(uint8_t* rdram, uint16_t colour) { wr<uint16_t>(rdram, kTextColour, colour); }

void draw_rec(uint8_t* rdram, zadove_context* ctx, int x, int y, int w, int h) {
    game::call<Fault_DrawRec>(rdram, ctx, x, y, w, h);
}

template <class... Args>
void printf_at(uint8_t* rdram, zadove_context* ctx, int x, int y, uint32_t fmt, Args... args) {
    game::call<Fault_Printf>(rdram, ctx, x, y, fmt, args...);
}

// The register-context value as the thread record holds it.
uint32_t treg(uint8_t* rdram, uint32_t t, int n) { return u32(rdram, t + thread::reg(n)); }

// A stack word, read only where console RAM is.
uint32_t stack_word(uint8_t* rdram, uint32_t addr) {
    if (addr < 0x80000000u || addr > 0x80800000u - 4) return 0;
    return u32(rdram, addr);
}

}  // namespace

namespace fault {

PatternedStackFrame::PatternedStackFrame(uint8_t* rdram, zadove_context* ctx, uint32_t bytes) : ctx_(ctx), saved_(ctx->r29) {
    uint32_t size = (bytes + 7u) & ~7u;
    uint32_t top = static_cast<uint32_t>(saved_);
    for (uint32_t a = top - 4; a + 4 > top - size; a -= 4) wr<uint32_t>(rdram, a, kFramePattern);
    ctx_->r29 = saved_ - size;
}

void draw_hungup_screen(uint8_t* rdram, zadove_context* ctx, uint32_t file, int32_t line) {
    game::call<Fault_DisplayFramebuffer>(rdram, ctx);
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, 24);
    printf_at(rdram, ctx, 30, 20, kFmtHungUp, file, line);
}

}  // namespace fault

GAME_ROUTINE(Fault_SetFramebuffer) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, kFramebuffer, f.arg_u32(0));
    wr<uint16_t>(rdram, kWidth, static_cast<uint16_t>(f.arg_u32(1)));
    wr<uint16_t>(rdram, kDepth, static_cast<uint16_t>(f.arg_u32(2)));
}

GAME_ROUTINE(Fault_DisplayFramebuffer) {
    Frame f(rdram, ctx);
    f.call<osViBlack_zadove>(0u);
    uint32_t current = static_cast<uint32_t>(f.call<osViGetCurrentFramebuffer_zadove>());
    if (current >= 0x80100000u) {
        wr<uint32_t>(rdram, kFramebuffer,
                     static_cast<uint32_t>(f.call<osViGetCurrentFramebuffer_zadove>()));
    } else {
        uint32_t fb = (u32(rdram, kMemSize) | 0x80000000u) - kScreenBytes;
        wr<uint32_t>(rdram, kFramebuffer, fb);
        f.call<osViSwapBuffer_zadove>(fb);
    }
}

GAME_ROUTINE(Fault_DrawRec) {
    Frame f(rdram, ctx);
    int32_t x = f.arg_s32(0), y = f.arg_s32(1);
    int32_t w = f.arg_s32(2), h = f.arg_s32(3);
    uint32_t fb = u32(rdram, kFramebuffer);
    uint32_t width = rd<uint16_t>(rdram, kWidth);
    for (int32_t row = y; row < y + h; row++) {
        for (int32_t col = x; col < x + w; col++) {
            wr<uint16_t>(rdram, fb + (static_cast<uint32_t>(row) * width + static_cast<uint32_t>(col)) * 2, kBoxPixel);
        }
    }
}

GAME_ROUTINE(Fault_PrintChar) {
    Frame f(rdram, ctx);
    f.call<Fault_PrintCharImpl>(f.arg_u32(0), f.arg_u32(1),
                f.arg_u32(2) & 0xFF);
}

GAME_ROUTINE(Fault_PrintCharImpl) {
    Frame f(rdram, ctx);
    int32_t x = f.arg_s32(0), y = f.arg_s32(1);
    uint32_t c = f.arg_u32(2) & 0xFF;
    // The font holds codes 0-127 only; what lies past it is other data, so
    // higher codes draw no glyph.
    if (c < 128) {
        uint32_t fb = u32(rdram, kFramebuffer);
        uint32_t width = rd<uint16_t>(rdram, kWidth);
        uint16_t colour = rd<uint16_t>(rdram, kTextColour);
        uint32_t group = kFont + (c / 8) * kGlyphGroupBytes;
        uint32_t word_of_row = (c % 8) >= 4 ? 4 : 0;
        uint32_t k = c % 4;
        for (int row = 0; row < kGlyphSize; row++) {
            uint32_t bits = u32(rdram, group + static_cast<uint32_t>(row) * 8 + word_of_row);
            for (int px = 0; px < kGlyphSize; px++) {
                if (bits & (1u << (28 + k - 4 * static_cast<uint32_t>(px)))) {
                    uint32_t off = (static_cast<uint32_t>(y + row) * width + static_cast<uint32_t>(x + px)) * 2;
                    wr<uint16_t>(rdram, fb + off, colour);
                }
            }
        }
    }
    f.call<osWritebackDCacheAll_zadove>();
}

GAME_ROUTINE(Fault_Printf) {
    Frame f(rdram, ctx);
    // The format's arguments continue from r7's home slot onto the caller's
    // stack, so the registers are spilled into the caller's argument area.
    uint32_t caller_sp = static_cast<uint32_t>(ctx->r29);
    for (int i = 0; i < 4; i++) wr<uint32_t>(rdram, caller_sp + 4 * static_cast<uint32_t>(i), static_cast<uint32_t>(zadove_reg(ctx, 4 + i)));
    uint32_t x = f.arg_u32(0), y = f.arg_u32(1), fmt = f.arg_u32(2);
    PatternedStackFrame frame(rdram, ctx, 0x20);
    uint32_t pos = frame.addr(0x18);
    wr<uint32_t>(rdram, pos, x);
    wr<uint32_t>(rdram, pos + 4, y);
    f.ret(f.call<_Printf>(kPrintCallbackAddr, pos, fmt, caller_sp + 12));
}

GAME_NAMED_FUNC(Fault_PrintCallback, 0x8006F7FC, 0x104C) {
    Frame f(rdram, ctx);
    uint32_t pos = f.arg_u32(0), chars = f.arg_u32(1);
    int32_t count = f.arg_s32(2);
    for (int32_t i = 0; i < count; i++) {
        uint32_t x = u32(rdram, pos), y = u32(rdram, pos + 4);
        f.call<Fault_PrintChar>(x, y, static_cast<uint32_t>(rd<uint8_t>(rdram, chars + static_cast<uint32_t>(i))));
        wr<uint32_t>(rdram, pos, x + kCharAdvance);
    }
    f.ret(static_cast<int32_t>(pos));
}

// --- Overlay page ---------------------------------------------------------

namespace {
void print_entry(uint8_t* rdram, zadove_context* ctx, int x, int y, uint32_t fmt, uint32_t e) {
    uint32_t ram = u32(rdram, e + registry::kRam), start = u32(rdram, e + registry::kLinkStart);
    uint32_t end = u32(rdram, e + registry::kLinkEnd);
    int32_t id = rd<int16_t>(rdram, e + registry::kId);
    printf_at(rdram, ctx, x, y, fmt, ram, ram + end - start, start, end, id);
}
}  // namespace

GAME_FUNC(0x80070848, 0x8C) {
    Frame f(rdram, ctx);
    uint32_t entry = f.arg_u32(0);
    int32_t row = f.arg_s32(1);
    set_colour(rdram, kColourNormal);
    print_entry(rdram, ctx, 32, row * 8, kFmtOverlayEntry, entry);
}

GAME_FUNC(0x800708D4, 0xB4) {
    Frame f(rdram, ctx);
    constexpr int32_t kFirstRow = 4, kLastRow = 27;
    int32_t i = f.arg_s32(0);
    int32_t count = rd<int32_t>(rdram, registry::kCount);
    int32_t row = kFirstRow;
    while (i < count && row <= kLastRow) {
        uint32_t e = registry::kEntries + static_cast<uint32_t>(i) * registry::kEntrySize;
        i++;
        if (u32(rdram, e + registry::kLinkStart) != 0) {
            f.call<func_80070848>(e, row);
            row++;
        }
    }
    f.ret(i);
}

GAME_FUNC(0x80070988, 0x418) {
    Frame f(rdram, ctx);
    uint32_t t = f.arg_u32(0);
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, kPageH);
    uint32_t pc = u32(rdram, t + thread::kPc), ra = treg(rdram, t, thread::kRa);
    int32_t count = rd<int32_t>(rdram, registry::kCount);
    int32_t empty = 0;
    uint32_t match = 0, delta = 0;
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = registry::kEntries + static_cast<uint32_t>(i) * registry::kEntrySize;
        uint32_t start = u32(rdram, e + registry::kLinkStart);
        if (start == 0) {
            empty++;
            continue;
        }
        uint32_t ram = u32(rdram, e + registry::kRam), end = u32(rdram, e + registry::kLinkEnd);
        if (pc >= ram && pc < ram + end - start) {
            match = e;
            delta = start - ram;
        }
    }
    set_colour(rdram, kColourHeading);
    printf_at(rdram, ctx, 28, 16, kFmtOverlayHead, count, empty);
    printf_at(rdram, ctx, 95, 16, kFmtOverlayPc, pc + delta);
    printf_at(rdram, ctx, 165, 16, kFmtOverlayRa, ra + delta);
    printf_at(rdram, ctx, 235, 16, kFmtOverlayDelta, delta);
    if (match != 0) {
        set_colour(rdram, kColourCurrentOverlay);
        print_entry(rdram, ctx, 32, 24, kFmtOverlayCurrent, match);
    }
    wr<int32_t>(rdram, kPageIndex,
                static_cast<int32_t>(f.call<func_800708D4>(rd<uint32_t>(rdram, kPageIndex))));
    set_colour(rdram, kColourNormal);
}

// --- Memory, word and stack pages -----------------------------------------

GAME_ROUTINE(Fault_PrintDebuggerInfo) {
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, kPageH);
    set_colour(rdram, kColourMemory);
    for (int i = 0; i < 5; i++) printf_at(rdram, ctx, 24, 32 + 8 * i, kFmtHeap[i], u32(rdram, kHeapFigures[i]));
    printf_at(rdram, ctx, 24, 80, kFmtFramebuffer, u32(rdram, kFramebuffer));
    printf_at(rdram, ctx, 24, 88, kFmtWidth, static_cast<uint32_t>(rd<uint16_t>(rdram, kWidth)));
    printf_at(rdram, ctx, 24, 96, kFmtDepth, static_cast<uint32_t>(rd<uint16_t>(rdram, kDepth)));
    set_colour(rdram, kColourNormal);
}

GAME_FUNC(0x80070DA0, 0x210) {
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, kPageH);
    printf_at(rdram, ctx, 36, 18, kFmtWordHead);
    for (uint32_t i = 0; i < 16; i++) {
        printf_at(rdram, ctx, static_cast<int>(82 + 52 * (i % 4)), static_cast<int>(28 + 9 * (i / 4)), kFmtWord,
                  u32(rdram, kWordTable + 4 * i));
    }
}

GAME_ROUTINE(Fault_PrintStackTrace) {
    Frame f(rdram, ctx);
    constexpr int kRows = 22;
    constexpr int kColumns[4] = {82, 134, 186, 238};
    uint32_t t = f.arg_u32(0);
    uint32_t a = treg(rdram, t, thread::kSp);
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, kPageH);
    printf_at(rdram, ctx, 36, 18, kFmtStackHead, a);
    for (int r = 0; r < kRows; r++) {
        int y = 28 + 9 * r;
        printf_at(rdram, ctx, 28, y, kFmtStackRow, a);
        for (int x : kColumns) {
            printf_at(rdram, ctx, x, y, kFmtStackWord, stack_word(rdram, a));
            a += 4;
        }
    }
}

// --- Register page ----------------------------------------------------------

namespace fault_regs {
// Exception-cause name index: the reserved codes 23 (watch) and 31 (VCE)
// are folded onto the two names after the first sixteen.
inline uint32_t cause_index(uint32_t cause) {
    uint32_t i = (cause >> 2) & 31;
    if (i == 23) return 16;
    if (i == 31) return 17;
    return i;
}
// Whether a single-precision value is shown with its value (zero or normal).
inline bool freg_printable(uint32_t bits) {
    uint32_t e = (bits >> 23) & 0xFF;
    return (e == 0 && bits == 0) || (e >= 1 && e <= 254);
}
// First set exception bit among 17..12, as an index into the name table.
inline int fpcsr_index(uint32_t v) {
    for (int i = 0; i < 6; i++) {
        if (v & (1u << (17 - i))) return i;
    }
    return -1;
}
}  // namespace fault_regs

GAME_ROUTINE(Fault_PrintFReg) {
    Frame f(rdram, ctx);
    int32_t x = f.arg_s32(0), y = f.arg_s32(1);
    int32_t n = f.arg_s32(2);
    uint32_t bits = u32(rdram, f.arg_u32(3));
    if (fault_regs::freg_printable(bits)) {
        printf_at(rdram, ctx, x, y, kFmtFReg, n, static_cast<double>(zadove_bits_to_float(bits)));
    } else {
        printf_at(rdram, ctx, x, y, kFmtFRegOnly, n);
    }
}

GAME_ROUTINE(Fault_PrintFPCSR) {
    Frame f(rdram, ctx);
    int32_t x = f.arg_s32(0), y = f.arg_s32(1);
    uint32_t v = f.arg_u32(2);
    printf_at(rdram, ctx, x, y, kFmtFpcsr, v);
    int i = fault_regs::fpcsr_index(v);
    if (i >= 0) printf_at(rdram, ctx, x + 100, y, kFmtFpcsrName, u32(rdram, kFpeNames + 4 * static_cast<uint32_t>(i)));
}

GAME_ROUTINE(Fault_PrintThreadContext) {
    Frame f(rdram, ctx);
    uint32_t t = f.arg_u32(0);
    uint32_t cause = fault_regs::cause_index(u32(rdram, t + thread::kCause));
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, 24);
    printf_at(rdram, ctx, 30, 20, kFmtThreadCause, u32(rdram, t + thread::kId), u32(rdram, kCauseNames + 4 * cause));
    printf_at(rdram, ctx, 30, 29, kFmtPcStatus, u32(rdram, t + thread::kPc), u32(rdram, t + thread::kStatus),
              u32(rdram, t + thread::kBadVaddr));
    draw_rec(rdram, ctx, kPageX, 40, kPageW, 184);
    for (int k = 0; k < 9; k++) {
        printf_at(rdram, ctx, 30, 42 + 9 * k, kFmtRegLine + 0x20 * static_cast<uint32_t>(k), treg(rdram, t, 3 * k),
                  treg(rdram, t, 3 * k + 1), treg(rdram, t, 3 * k + 2));
    }
    printf_at(rdram, ctx, 30, 123, kFmtS8Ra, treg(rdram, t, 27), treg(rdram, t, thread::kRa));
    f.call<Fault_PrintFPCSR>(30, 136, u32(rdram, t + thread::kFpcsr));
    for (int j = 0; j < 8; j++) {
        int y = 149 + 9 * j;
        f.call<Fault_PrintFReg>(30, y, 4 * j, t + thread::freg(4 * j));
        f.call<Fault_PrintFReg>(160, y, 4 * j + 2, t + thread::freg(4 * j + 2));
    }
    f.call<osWritebackDCacheAll_zadove>();
}

