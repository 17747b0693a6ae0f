// The crash screen's drawing: boxes and 8 x 8 glyphs written straight into
// the framebuffer, text through the game's formatter, and the diagnostic
// pages (overlays, memory figures, registers, word table, stack).
#include "game/function.h"
#include "boot/fault.h"
#include "game/os.h"
#include "game/records/fault.h"
#include "game/records/heap_block.h"
#include "game/records/os.h"
#include "game/records/overlay_registry.h"

using namespace game::boot;
using game::CrashScreen;
using game::FaultTexts;
using game::OSThread;
using game::OvlRegistry;
using game::OvlRegistryEntry;

namespace {

// Draws crash information as 16-bit pixels straight into a framebuffer whose address and width sit
// in the fault manager's record. Fault_SetFramebuffer stores both, Fault_DisplayFramebuffer
// replaces the address only, and the drawing code reads them afresh on each call. Text runs from
// Fault_Printf through _Printf to Fault_PrintCallback, which hands over single characters. Pages
// clear their box and then print over it. The text colour is one shared value, so it stays in
// force until something sets another.
constexpr int kGlyphSize = 8;
// Less than the 8-pixel glyph cell, so neighbouring cells overlap by two columns; that works
// because clear glyph bits leave the pixels under them untouched.
constexpr int kCharAdvance = 6;

constexpr uint32_t kMgr = game::FaultMgrState::kAddress;

// The heap report's five words, in the order the memory page prints them.
constexpr game::Field<uint32_t> kHeapFigures[5] = {game::HeapReport::argument, game::HeapReport::requested,
                                                   game::HeapReport::free_bytes, game::HeapReport::used_bytes,
                                                   game::HeapReport::free_blocks};

// The page area every page clears first.
constexpr int kPageX = 22, kPageY = 16, kPageW = 276, kPageH = 208;

void set_colour(uint8_t* rdram, uint16_t colour) { CrashScreen::text_colour.set(rdram, colour); }

uint32_t framebuffer(uint8_t* rdram) { return game::FaultMgrState::framebuffer.get(rdram, kMgr); }
uint32_t fb_width(uint8_t* rdram) { return game::FaultMgrState::width.get(rdram, kMgr); }

void draw_rec(uint8_t* rdram, zadove_context* ctx, int x, int y, int w, int h) {
    game::call<Fault_DrawRec>(rdram, ctx, x, y, w, h);
}

template <class... Args>
void printf_at(uint8_t* rdram, zadove_context* ctx, int x, int y, uint32_t fmt, Args... args) {
    game::call<Fault_Printf>(rdram, ctx, x, y, fmt, args...);
}

// The register-context value as the thread record holds it.
uint32_t treg(uint8_t* rdram, uint32_t t, int n) { return OSThread::gpr_low.get(rdram, t, static_cast<uint32_t>(n)); }
// Where the single-precision value of f(n), n even, lies.
uint32_t freg_at(uint32_t t, int n) { return OSThread::fpr_even.at(t, static_cast<uint32_t>(n / 2)); }

// A stack word, read only where console RAM is.
uint32_t stack_word(uint8_t* rdram, uint32_t addr) {
    // Subtracting 4 keeps the whole word below kCachedEnd. Other addresses yield 0, so a ruined
    // stack pointer shows zeros on the stack page instead of causing a read outside RAM.
    if (addr < game::ConsoleMemory::kCached || addr > game::ConsoleMemory::kCachedEnd - 4) return 0;
    return rd<uint32_t>(rdram, addr);
}

}  // namespace

namespace game::boot {

// Takes stack space below r29, rounded up to a multiple of 8 to keep the stack pointer aligned
// (0x14 becomes 0x18), and fills it with kFramePattern.
PatternedStackFrame::PatternedStackFrame(uint8_t* rdram, zadove_context* ctx, uint32_t bytes)
    : ctx_(ctx), saved_(ctx->r29) {
    uint32_t size = (bytes + 7u) & ~7u;
    uint32_t top = static_cast<uint32_t>(saved_);
    for (uint32_t a = top - 4; a + 4 > top - size; a -= 4) wr<uint32_t>(rdram, a, kFramePattern);
    ctx_->r29 = saved_ - size;
}

void draw_hungup_screen(uint8_t* rdram, zadove_context* ctx, uint32_t file, int32_t line) {
    game::call<Fault_DisplayFramebuffer>(rdram, ctx);
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, 24);
    printf_at(rdram, ctx, 30, 20, FaultTexts::kHungUpScreen, file, line);
}

}  // namespace game::boot

GAME_ROUTINE(Fault_SetFramebuffer) {
    Frame f(rdram, ctx);
    using game::FaultMgrState;
    f.set(kMgr, FaultMgrState::framebuffer, f.arg_u32(0));
    f.set(kMgr, FaultMgrState::width, static_cast<uint16_t>(f.arg_u32(1)));
    f.set(kMgr, FaultMgrState::depth, static_cast<uint16_t>(f.arg_u32(2)));
}

// Unblanks the video output and keeps the buffer on display if its address is high enough, else
// shows one at the top of RAM. Width and depth stay as they were.
GAME_ROUTINE(Fault_DisplayFramebuffer) {
    Frame f(rdram, ctx);
    f.call<osViBlack_zadove>(0u);
    uint32_t current = static_cast<uint32_t>(f.call<osViGetCurrentFramebuffer_zadove>());
    if (current >= game::CrashScreen::kLowestFramebuffer) {
        f.set(kMgr, game::FaultMgrState::framebuffer,
              static_cast<uint32_t>(f.call<osViGetCurrentFramebuffer_zadove>()));
    } else {
        // mem_size is a byte count, and the OR turns it into the cached address just past RAM, so
        // the buffer takes up the last kScreenBytes. With 0x400000 bytes it ends at kCached +
        // 0x400000.
        const uint32_t fb = (f.get(game::OsGlobals::mem_size) | game::ConsoleMemory::kCached) - kScreenBytes;
        f.set(kMgr, game::FaultMgrState::framebuffer, fb);
        f.call<osViSwapBuffer_zadove>(fb);
    }
}

// Fills columns x to x + w - 1 and rows y to y + h - 1; a zero or negative size draws nothing.
// There is no clipping, so callers must keep the box inside the picture. The cache writeback is
// left to the text printed afterwards.
GAME_ROUTINE(Fault_DrawRec) {
    Frame f(rdram, ctx);
    int32_t x = f.arg_s32(0), y = f.arg_s32(1);
    int32_t w = f.arg_s32(2), h = f.arg_s32(3);
    const uint32_t fb = framebuffer(rdram);
    const uint32_t width = fb_width(rdram);
    for (int32_t row = y; row < y + h; row++) {
        for (int32_t col = x; col < x + w; col++) {
            f.wr<uint16_t>(fb + (static_cast<uint32_t>(row) * width + static_cast<uint32_t>(col)) * 2,
                           CrashScreen::kBoxPixel);
        }
    }
}

GAME_ROUTINE(Fault_PrintChar) {
    Frame f(rdram, ctx);
    f.call<Fault_PrintCharImpl>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2) & 0xFF);
}

GAME_ROUTINE(Fault_PrintCharImpl) {
    Frame f(rdram, ctx);
    int32_t x = f.arg_s32(0), y = f.arg_s32(1);
    uint32_t c = f.arg_u32(2) & 0xFF;
    // The font holds codes 0-127 only; what lies past it is other data, so
    // higher codes draw no glyph.
    if (c < 128) {
        const uint32_t fb = framebuffer(rdram);
        const uint32_t width = fb_width(rdram);
        const uint16_t colour = f.get(CrashScreen::text_colour);
        // Eight codes share a group: the first four lie in the first word of each 8-byte row, the
        // other four in the second. Within a word four glyphs are overlaid, one bit each per 4-bit
        // pixel. Code 65 is in group 8, first word, bit plane 1.
        const uint32_t group = CrashScreen::font.addr + (c / 8) * CrashScreen::kFontGroupBytes;
        uint32_t word_of_row = (c % 8) >= 4 ? 4 : 0;
        uint32_t k = c % 4;
        for (int row = 0; row < kGlyphSize; row++) {
            const uint32_t bits = f.rd<uint32_t>(group + static_cast<uint32_t>(row) * 8 + word_of_row);
            for (int px = 0; px < kGlyphSize; px++) {
                // The leftmost pixel is the top nibble. For k = 1, px 0 tests bit 29 and px 7
                // tests bit 1.
                if (bits & (1u << (28 + k - 4 * static_cast<uint32_t>(px)))) {
                    uint32_t off = (static_cast<uint32_t>(y + row) * width + static_cast<uint32_t>(x + px)) * 2;
                    f.wr<uint16_t>(fb + off, colour);
                }
            }
        }
    }
    // The video hardware reads RAM and not the CPU's data cache, so pixels still held in the cache
    // might not show until written back.
    f.call<osWritebackDCacheAll_zadove>();
}

GAME_ROUTINE(Fault_Printf) {
    Frame f(rdram, ctx);
    // The format's arguments continue from r7's home slot onto the caller's
    // stack, so the registers are spilled into the caller's argument area.
    uint32_t caller_sp = static_cast<uint32_t>(ctx->r29);
    for (int i = 0; i < 4; i++) f.wr<uint32_t>(caller_sp + 4 * static_cast<uint32_t>(i), f.arg_u32(i));
    const uint32_t x = f.arg_u32(0), y = f.arg_u32(1), fmt = f.arg_u32(2);
    // caller_sp is saved first because this lowers r29, while the argument list must still refer
    // to the old stack. The two position words at 0x18 fill the last 8 of the 0x20 bytes.
    PatternedStackFrame frame(rdram, ctx, 0x20);
    // The print position: x, then y.
    const uint32_t pos = frame.addr(0x18);
    f.wr<uint32_t>(pos, x);
    f.wr<uint32_t>(pos + sizeof(uint32_t), y);
    f.ret(f.call<_Printf>(game::function_address<&Fault_PrintCallback>, pos, fmt, caller_sp + 12));
}

// Formatter output arrives in pieces, and the running x is kept in the word at pos so that each
// piece goes on where the last ended: three characters from x 30 leave 48. y never changes, so a
// newline code does not start a new row.
GAME_NAMED_FUNC(Fault_PrintCallback, 0x8006F7FC, 0x104C) {
    Frame f(rdram, ctx);
    uint32_t pos = f.arg_u32(0), chars = f.arg_u32(1);
    int32_t count = f.arg_s32(2);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t x = f.rd<uint32_t>(pos), y = f.rd<uint32_t>(pos + sizeof(uint32_t));
        f.call<Fault_PrintChar>(x, y, static_cast<uint32_t>(f.rd<uint8_t>(chars + static_cast<uint32_t>(i))));
        f.wr<uint32_t>(pos, x + kCharAdvance);
    }
    f.ret(pos);
}

// --- Overlay page ---------------------------------------------------------

namespace {
void print_entry(uint8_t* rdram, zadove_context* ctx, int x, int y, uint32_t fmt, uint32_t e) {
    const uint32_t ram = OvlRegistryEntry::ram.get(rdram, e), start = OvlRegistryEntry::link_start.get(rdram, e);
    const uint32_t end = OvlRegistryEntry::link_end.get(rdram, e);
    const int32_t id = OvlRegistryEntry::kind_id.get(rdram, e);
    printf_at(rdram, ctx, x, y, fmt, ram, ram + end - start, start, end, id);
}
}  // namespace

GAME_FUNC(0x80070848, 0x8C, crash_overlay_entry_print) {
    Frame f(rdram, ctx);
    uint32_t entry = f.arg_u32(0);
    int32_t row = f.arg_s32(1);
    set_colour(rdram, CrashScreen::kColourNormal);
    print_entry(rdram, ctx, 32, row * 8, FaultTexts::kOverlayEntry, entry);
}

// Returns the index at which the next page resumes. Entries with link_start 0 use no row, so up to
// 24 others fit, and row 27 ends at y 223, the bottom line of the cleared box. A start index at or
// beyond count prints nothing and comes back unchanged.
GAME_FUNC(0x800708D4, 0xB4, crash_overlay_entries_print) {
    Frame f(rdram, ctx);
    constexpr int32_t kFirstRow = 4, kLastRow = 27;
    int32_t i = f.arg_s32(0);
    const int32_t count = f.get(OvlRegistry::count);
    int32_t row = kFirstRow;
    while (i < count && row <= kLastRow) {
        const uint32_t e = OvlRegistry::entries.at(static_cast<uint32_t>(i));
        i++;
        if (f.get(e, OvlRegistryEntry::link_start) != 0) {
            f.call<crash_overlay_entry_print>(e, row);
            row++;
        }
    }
    f.ret(i);
}

// Finds the overlay whose loaded range holds the pc of thread t, and prints pc and ra as link
// addresses above a page of the registry. The page index is stored again at the end, so a redraw
// goes on with the next batch of entries.
GAME_FUNC(0x80070988, 0x418, crash_overlay_page_draw) {
    Frame f(rdram, ctx);
    uint32_t t = f.arg_u32(0);
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, kPageH);
    const uint32_t pc = f.get(t, OSThread::pc), ra = treg(rdram, t, OSThread::kRegRa);
    const int32_t count = f.get(OvlRegistry::count);
    int32_t empty = 0;
    uint32_t match = 0, delta = 0;
    for (int32_t i = 0; i < count; i++) {
        const uint32_t e = OvlRegistry::entries.at(static_cast<uint32_t>(i));
        const uint32_t start = f.get(e, OvlRegistryEntry::link_start);
        if (start == 0) {
            empty++;
            continue;
        }
        const uint32_t ram = f.get(e, OvlRegistryEntry::ram), end = f.get(e, OvlRegistryEntry::link_end);
        // The end is exclusive. The loop goes on after a hit, as it still has empty slots to
        // count, so with overlapping ranges the last match stands.
        if (pc >= ram && pc < ram + end - start) {
            match = e;
            // Adding delta to a loaded address gives the linked one: ram 0x80200000 and start
            // 0x80800000 give 0x600000, so pc 0x80200120 prints as 0x80800120. Without a match
            // delta stays 0 and the raw addresses are printed.
            delta = start - ram;
        }
    }
    set_colour(rdram, CrashScreen::kColourHeading);
    printf_at(rdram, ctx, 28, 16, FaultTexts::kOverlayHead, count, empty);
    printf_at(rdram, ctx, 95, 16, FaultTexts::kOverlayPc, pc + delta);
    printf_at(rdram, ctx, 165, 16, FaultTexts::kOverlayRa, ra + delta);
    printf_at(rdram, ctx, 235, 16, FaultTexts::kOverlayDelta, delta);
    if (match != 0) {
        set_colour(rdram, CrashScreen::kColourCurrentOverlay);
        print_entry(rdram, ctx, 32, 24, FaultTexts::kOverlayCurrent, match);
    }
    f.set(CrashScreen::page_index,
          static_cast<int32_t>(f.call<crash_overlay_entries_print>(f.get(CrashScreen::page_index))));
    set_colour(rdram, CrashScreen::kColourNormal);
}

// --- Memory, word and stack pages -----------------------------------------

GAME_ROUTINE(Fault_PrintDebuggerInfo) {
    Frame f(rdram, ctx);
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, kPageH);
    set_colour(rdram, CrashScreen::kColourMemory);
    for (int i = 0; i < 5; i++) {
        // kHeap[i] is the format for kHeapFigures[i], so the two lists must keep the same order.
        printf_at(rdram, ctx, 24, 32 + 8 * i, FaultTexts::kHeap[i], f.get(game::HeapReport::kAddress, kHeapFigures[i]));
    }
    printf_at(rdram, ctx, 24, 80, FaultTexts::kFramebuffer, framebuffer(rdram));
    printf_at(rdram, ctx, 24, 88, FaultTexts::kWidth, fb_width(rdram));
    printf_at(rdram, ctx, 24, 96, FaultTexts::kDepth, static_cast<uint32_t>(f.get(kMgr, game::FaultMgrState::depth)));
    set_colour(rdram, CrashScreen::kColourNormal);
}

GAME_FUNC(0x80070DA0, 0x210, crash_word_table_page_draw) {
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, kPageH);
    printf_at(rdram, ctx, 36, 18, FaultTexts::kWordHead);
    for (uint32_t i = 0; i < CrashScreen::word_table.count; i++) {
        // Four words to a row: entry 5 goes to x 134 and y 37.
        printf_at(rdram, ctx, static_cast<int>(82 + 52 * (i % 4)), static_cast<int>(28 + 9 * (i / 4)),
                  FaultTexts::kWord, CrashScreen::word_table.get(rdram, i));
    }
}

// Dumps 88 words upward from thread t's sp, four to a row, so the printed row addresses step by 16
// bytes.
GAME_ROUTINE(Fault_PrintStackTrace) {
    Frame f(rdram, ctx);
    constexpr int kRows = 22;
    constexpr int kColumns[4] = {82, 134, 186, 238};
    uint32_t t = f.arg_u32(0);
    uint32_t a = treg(rdram, t, OSThread::kRegSp);
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, kPageH);
    printf_at(rdram, ctx, 36, 18, FaultTexts::kStackHead, a);
    for (int r = 0; r < kRows; r++) {
        int y = 28 + 9 * r;
        printf_at(rdram, ctx, 28, y, FaultTexts::kStackRow, a);
        for (int x : kColumns) {
            printf_at(rdram, ctx, x, y, FaultTexts::kStackWord, stack_word(rdram, a));
            a += 4;
        }
    }
}

// --- Register page ----------------------------------------------------------

GAME_ROUTINE(Fault_PrintFReg) {
    Frame f(rdram, ctx);
    int32_t x = f.arg_s32(0), y = f.arg_s32(1);
    int32_t n = f.arg_s32(2);
    // The fourth argument is the address of the value, not the value. Its raw bits are tested
    // before any conversion, and a pattern that freg_printable rejects gets the register number
    // alone.
    const uint32_t bits = f.rd<uint32_t>(f.arg_u32(3));
    if (freg_printable(bits)) {
        printf_at(rdram, ctx, x, y, FaultTexts::kFReg, n, static_cast<double>(zadove_bits_to_float(bits)));
    } else {
        printf_at(rdram, ctx, x, y, FaultTexts::kFRegOnly, n);
    }
}

GAME_ROUTINE(Fault_PrintFPCSR) {
    Frame f(rdram, ctx);
    int32_t x = f.arg_s32(0), y = f.arg_s32(1);
    uint32_t v = f.arg_u32(2);
    printf_at(rdram, ctx, x, y, FaultTexts::kFpcsr, v);
    // A negative index means there is no name to show, so only the raw value appears.
    const int i = fpcsr_index(v);
    if (i >= 0) {
        printf_at(rdram, ctx, x + 100, y, FaultTexts::kFpcsrName,
                  CrashScreen::fpe_names.get(rdram, static_cast<uint32_t>(i)));
    }
}

GAME_ROUTINE(Fault_PrintThreadContext) {
    Frame f(rdram, ctx);
    uint32_t t = f.arg_u32(0);
    const uint32_t cause = cause_index(f.get(t, OSThread::cause));
    draw_rec(rdram, ctx, kPageX, kPageY, kPageW, 24);
    printf_at(rdram, ctx, 30, 20, FaultTexts::kThreadCause, f.get(t, OSThread::id),
              CrashScreen::cause_names.get(rdram, cause));
    printf_at(rdram, ctx, 30, 29, FaultTexts::kPcStatus, f.get(t, OSThread::pc), f.get(t, OSThread::status),
              f.get(t, OSThread::bad_vaddr));
    draw_rec(rdram, ctx, kPageX, 40, kPageW, 184);
    for (int k = 0; k < 9; k++) {
        printf_at(rdram, ctx, 30, 42 + 9 * k, FaultTexts::kRegLine + 0x20 * static_cast<uint32_t>(k),
                  treg(rdram, t, 3 * k), treg(rdram, t, 3 * k + 1), treg(rdram, t, 3 * k + 2));
    }
    printf_at(rdram, ctx, 30, 123, FaultTexts::kS8Ra, treg(rdram, t, 27), treg(rdram, t, OSThread::kRegRa));
    f.call<Fault_PrintFPCSR>(30, 136, f.get(t, OSThread::fpcsr));
    for (int j = 0; j < 8; j++) {
        int y = 149 + 9 * j;
        // Only even registers are shown, two to a row: j = 1 prints f4 and f6 at y 158.
        f.call<Fault_PrintFReg>(30, y, 4 * j, freg_at(t, 4 * j));
        f.call<Fault_PrintFReg>(160, y, 4 * j + 2, freg_at(t, 4 * j + 2));
    }
    f.call<osWritebackDCacheAll_zadove>();
}
