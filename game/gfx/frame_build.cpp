// The per-frame display-list build on the graphics thread: buffer choice,
// the list opening with its 3D set-up, the buffer header's prebuilt lists,
// the close that takes a frame record and submits the graphics task, and
// the 2D layer walk in between.
#include "game/function.h"
#include <cstdio>

#include "boot/system_services.h"
#include "boot/stack_check.h"
#include "game/os.h"
#include "game/sections.h"
#include "gfx/gu.h"
#include "gfx/frame_build.h"

namespace {

using namespace game::gfx;

uint32_t word(uint8_t* rdram, uint32_t a) { return rd<uint32_t>(rdram, a); }
void set_word(uint8_t* rdram, uint32_t a, uint32_t v) { wr<uint32_t>(rdram, a, v); }
uint32_t physical(uint32_t a) { return a & 0x1FFFFFFF; }
uint32_t context(uint8_t* rdram) { return word(rdram, kContextPtr); }
uint32_t current_buffer(uint8_t* rdram) { return word(rdram, kCurrentBuffer); }
uint32_t ucode_row(uint32_t row) { return kUcodeTable + kUcodeRowBytes * row; }

void clear_caches(uint8_t* rdram) {
    set_word(rdram, kCachedTexture, 0);
    set_word(rdram, kCachedPalette, 0);
}

void copy_words(uint8_t* rdram, uint32_t dst, uint32_t src, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; i += 4) set_word(rdram, dst + i, word(rdram, src + i));
}

// A prebuilt list at buf + off: a pipe sync, the commands, an end.
struct ListWriter {
    uint8_t* rdram;
    uint32_t p;
    void cmd(uint32_t w0, uint32_t w1) {
        set_word(rdram, p, w0);
        set_word(rdram, p + 4, w1);
        p += 8;
    }
};

uint32_t scissor_words(uint32_t x, uint32_t y) { return ((x * 4) & 0xFFF) << 12 | ((y * 4) & 0xFFF); }

// The game parks the graphics thread where the 2D layer data is broken;
// say why on the host before it goes quiet.
void park_graphics_thread(uint8_t* rdram, zadove_context* ctx, const char* why, uint32_t value) {
    std::fprintf(stderr, "graphics thread stopped: %s 0x%08X\n", why, value);
    game::call<osStopThread_zadove>(rdram, ctx, 0u);
}

void select_row(uint8_t* rdram, zadove_context* ctx, uint32_t list_ptr, uint32_t row) {
    game::call<func_800762E8>(rdram, ctx, list_ptr, row);
}

}  // namespace

// (list pointer address): picks the next graphics buffer, waits until its
// previous frame is off the RSP, and starts a list in it.
GAME_FUNC(0x80075710, 0x120) {
    Frame f(rdram, ctx);
    uint32_t list_ptr = f.arg_u32(0);
    uint32_t index = word(rdram, kBufferIndex) ^ 1;
    set_word(rdram, kBufferIndex, index);
    uint32_t buf = kBuffers + index * gbuf::kBytes;
    set_word(rdram, kCurrentBuffer, buf);
    while (word(rdram, buf + gbuf::kBusy) != 0) {
        uint64_t ticks = rd<uint64_t>(rdram, kClockRate) / 15625 * 100 / 64;
        f.call<csleep>(zadove_u64{ticks});
    }
    set_word(rdram, buf + gbuf::kBusy, 1);
    set_word(rdram, buf + gbuf::kIndex, index);
    set_word(rdram, buf + gbuf::kCursor, buf + gbuf::kListStart);
    set_word(rdram, buf + gbuf::kEnd, buf + gbuf::kListStart + gbuf::kListBytes);
    set_word(rdram, list_ptr, buf + gbuf::kListStart);
}

// Fills the current buffer's header from the context: the segment
// table (13 = this buffer, 14 = z-buffer, 15 = framebuffer), copies of the
// scissor, segments, projection and viewport, and the small lists the main
// list calls through segment 13.
GAME_FUNC(0x80075830, 0x57C) {
    uint32_t c = context(rdram);
    uint32_t buf = current_buffer(rdram);
    uint32_t zbuf = word(rdram, c + gctx::kZBuffer);
    uint32_t fb = word(rdram, c + gctx::kFramebuffer);
    set_word(rdram, kSegmentTable + 4 * kSegBuffer, physical(buf));
    set_word(rdram, kSegmentTable + 4 * kSegZBuffer, physical(zbuf));
    set_word(rdram, kSegmentTable + 4 * kSegFramebuffer, physical(fb));

    copy_words(rdram, buf + gbuf::kScissorCopy, c + gctx::kScissor, 8);
    copy_words(rdram, buf + gbuf::kSegmentCopy, kSegmentTable, 64);
    copy_words(rdram, buf + gbuf::kProjection, c + gctx::kProjection, 64);
    copy_words(rdram, buf + gbuf::kViewport, c + gctx::kViewport, 16);

    uint32_t fmt = rd<uint8_t>(rdram, c + gctx::kFormat);
    uint32_t size = rd<uint8_t>(rdram, c + gctx::kSize);
    uint32_t width = rd<uint16_t>(rdram, c + gctx::kWidth);
    uint32_t height = rd<uint16_t>(rdram, c + gctx::kHeight);
    auto sc = [&](int i) { return static_cast<uint32_t>(rd<uint16_t>(rdram, c + gctx::kScissor + 2 * i)); };

    ListWriter l{rdram, buf + gbuf::kSegmentsDl};
    l.cmd(gbi::kRdpPipeSync, 0);
    for (uint32_t n = 0; n < 16; n++) l.cmd(gbi::kMoveWordSegment | (4 * n) << 8, word(rdram, kSegmentTable + 4 * n));
    l.cmd(gbi::kEndDl, 0);

    l.p = buf + gbuf::kColorImageDl;
    l.cmd(gbi::kRdpPipeSync, 0);
    l.cmd(gbi::kSetCImg | (fmt & 7) << 21 | (size & 3) << 19 | ((width - 1) & 0xFFF), seg(kSegFramebuffer, 0));
    l.cmd(gbi::kEndDl, 0);

    l.p = buf + gbuf::kDepthImageDl;
    l.cmd(gbi::kRdpPipeSync, 0);
    l.cmd(gbi::kSetZImg, seg(kSegZBuffer, 0));
    l.cmd(gbi::kEndDl, 0);

    l.p = buf + gbuf::kScissorDl;
    l.cmd(gbi::kRdpPipeSync, 0);
    l.cmd(gbi::kSetScissor | scissor_words(sc(0), sc(1)), scissor_words(sc(2), sc(3)));
    l.cmd(gbi::kEndDl, 0);

    l.p = buf + gbuf::kFullScissorDl;
    l.cmd(gbi::kRdpPipeSync, 0);
    l.cmd(gbi::kSetScissor | scissor_words(0, 0), scissor_words(width, height));
    l.cmd(gbi::kEndDl, 0);

    l.p = buf + gbuf::kFillScreenDl;
    l.cmd(gbi::kRdpPipeSync, 0);
    l.cmd(gbi::kFillRect | ((width - 1) & 0x3FF) << 14 | ((height - 1) & 0x3FF) << 2, 0);
    l.cmd(gbi::kEndDl, 0);

    l.p = buf + gbuf::kFillScreenAltDl;
    l.cmd(gbi::kRdpPipeSync, 0);
    l.cmd(gbi::kFillRect | (width & 0x3FF) << 14 | ((height * 4) & 0xFFC), 0);
    l.cmd(gbi::kEndDl, 0);
}

// (list pointer address): opens the list on the current buffer.
GAME_FUNC(0x80075DAC, 0x230) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0);
    uint32_t buf = current_buffer(rdram);
    uint32_t c = context(rdram);
    set_word(rdram, kSegmentTable + 4 * kSegBuffer, physical(buf));
    put(rdram, lp, gbi::kRdpPipeSync, 0);
    put(rdram, lp, gbi::kMoveWordSegment | (4 * kSegBuffer) << 8, physical(buf));
    put(rdram, lp, gbi::kDl, seg(kSegBuffer, gbuf::kSegmentsDl));
    if (rd<uint8_t>(rdram, ucode_row(word(rdram, kLoadedUcodeRow)) + kUcodeWants3d) != 0) {
        put(rdram, lp, gbi::kMoveMem | 0x00800010, seg(kSegBuffer, gbuf::kViewport));
        put(rdram, lp, gbi::kMtx | 0x00030040, seg(kSegBuffer, gbuf::kProjection));
        put(rdram, lp, gbi::kMoveWord | 0x0E, rd<uint16_t>(rdram, c + gctx::kPerspNorm));
        put(rdram, lp, gbi::kMtx | 0x00020040, kIdentityMtx);
        put(rdram, lp, gbi::kTexture | 0x01, 0x80008000);
        put(rdram, lp, gbi::kClearGeometryMode, 0x001F3205);
        // Clip ratios.
        put(rdram, lp, gbi::kMoveWord | 0x0404, 2);
        put(rdram, lp, gbi::kMoveWord | 0x0C04, 2);
        put(rdram, lp, gbi::kMoveWord | 0x1404, 0xFFFE);
        put(rdram, lp, gbi::kMoveWord | 0x1C04, 0xFFFE);
    }
    put(rdram, lp, gbi::kDl, seg(kSegBuffer, gbuf::kScissorDl));
    put(rdram, lp, gbi::kSetOtherModeH | 0x18, 0x0035C1A0);
    put(rdram, lp, gbi::kSetOtherModeL | 0x03, 7);
    put(rdram, lp, gbi::kSetOtherModeL | 0x31D, 7);
}

// (list pointer address): scissor, blend colour, depth and colour images.
GAME_FUNC(0x80075FDC, 0x94) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0);
    put(rdram, lp, gbi::kDl, seg(kSegBuffer, gbuf::kScissorDl));
    put(rdram, lp, gbi::kSetBlendColor, 3);
    if (word(rdram, context(rdram) + gctx::kZBuffer) != 0) put(rdram, lp, gbi::kDl, seg(kSegBuffer, gbuf::kDepthImageDl));
    put(rdram, lp, gbi::kDl, seg(kSegBuffer, gbuf::kColorImageDl));
    clear_caches(rdram);
}

// (list pointer address): fills the z-buffer with the far value.
GAME_FUNC(0x80076070, 0x120) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0);
    uint32_t c = context(rdram);
    uint32_t zbuf = word(rdram, c + gctx::kZBuffer);
    if (zbuf == 0) return;
    uint32_t width = rd<uint16_t>(rdram, c + gctx::kWidth);
    put(rdram, lp, gbi::kRdpPipeSync, 0);
    put(rdram, lp, gbi::kSetCImg | 0x00100000 | ((width - 1) & 0xFFF), zbuf);
    put(rdram, lp, gbi::kDl, seg(kSegBuffer, gbuf::kFullScissorDl));
    put(rdram, lp, gbi::kSetOtherModeH | 0x18, 0x00300000);
    put(rdram, lp, gbi::kSetOtherModeL | 0x03, 0);
    put(rdram, lp, gbi::kSetOtherModeL | 0x31D, 0);
    put(rdram, lp, gbi::kSetFillColor, 0xFFFCFFFC);
    put(rdram, lp, gbi::kDl, seg(kSegBuffer, gbuf::kFillScreenDl));
    put(rdram, lp, gbi::kDl, seg(kSegBuffer, gbuf::kScissorDl));
}

// (list pointer address): ends the list and submits it as a graphics
// task; the first close of a frame also takes the frame record to draw
// into.
GAME_FUNC(0x80076190, 0x158) {
    Frame f(rdram, ctx);
    using namespace game::gfx::neighbour;
    uint32_t lp = f.arg_u32(0);
    put(rdram, lp, gbi::kRdpFullSync, 0);
    put(rdram, lp, gbi::kEndDl, 0);
    uint32_t c = context(rdram);
    uint32_t buf = current_buffer(rdram);
    if (word(rdram, c + gctx::kFramebuffer) == 0) {
        uint32_t rec = U32(f.call<func_80071760>());
        set_word(rdram, c + gctx::kFrameRecord, rec);
        wr<uint8_t>(rdram, rec + frec::kRetraces, rd<uint8_t>(rdram, kRetracesPerFrame));
        wr<uint8_t>(rdram, c + gctx::kFormat, rd<uint8_t>(rdram, rec + frec::kFormat));
        wr<uint8_t>(rdram, c + gctx::kSize, rd<uint8_t>(rdram, rec + frec::kSize));
        wr<uint16_t>(rdram, c + gctx::kWidth, rd<uint16_t>(rdram, rec + frec::kWidth));
        wr<uint16_t>(rdram, c + gctx::kHeight, rd<uint16_t>(rdram, rec + frec::kHeight));
        set_word(rdram, c + gctx::kFramebuffer, word(rdram, rec + frec::kFramebuffer));
        copy_words(rdram, buf + gbuf::kContextCopy, c + gctx::kFormat, gbuf::kContextCopyBytes);
        f.call<func_80075830>();
    }
    uint32_t task = U32(f.call<func_8007288C>(buf));
    f.call_addr(kFillGraphicsTask, task, word(rdram, kTaskUcodeRow));
    f.call<func_800728CC>(task, word(rdram, kListStartWord));
    set_word(rdram, lp, (word(rdram, lp) + 15) & ~15u);
}

// (list pointer address, microcode row): loads another microcode in the
// middle of the list and opens it again for that microcode.
GAME_FUNC(0x800762E8, 0xA4) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0);
    uint32_t row = f.arg_u32(1);
    if (row == word(rdram, kLoadedUcodeRow)) return;
    put(rdram, lp, gbi::kRdpHalf1, word(rdram, ucode_row(row) + kUcodeData));
    put(rdram, lp, gbi::kLoadUcode | 0x000FFF, word(rdram, ucode_row(row) + kUcodeText));
    set_word(rdram, kLoadedUcodeRow, row);
    f.call<func_80075DAC>(lp);
}

// (CPU routine record, list pointer address): the list so far goes to the
// RSP, the record's routine runs on the CPU after it, and a new list
// continues behind.
GAME_FUNC(0x800765B0, 0x7C) {
    Frame f(rdram, ctx);
    using namespace game::gfx::neighbour;
    uint32_t rec = f.arg_u32(0);
    uint32_t lp = f.arg_u32(1);
    f.call<func_80076190>(lp);
    uint32_t task = U32(f.call<func_8007288C>(current_buffer(rdram)));
    f.call<func_800728EC>(task, word(rdram, rec + generic::kRoutine), rec);
    set_word(rdram, kTaskUcodeRow, word(rdram, kLoadedUcodeRow));
    set_word(rdram, kListStartWord, word(rdram, lp));
    f.call<func_80075DAC>(lp);
}

// The frame routine of the graphics thread.
GAME_FUNC(0x80076828, 0xF4) {
    Frame f(rdram, ctx);
    using namespace game::gfx::neighbour;
    ZadoveStackFrame frame(ctx, 8);
    uint32_t lp = frame.addr(0);
    set_word(rdram, kTaskUcodeRow, 0);
    set_word(rdram, lp, 0);
    set_word(rdram, kFrameCounter, 0);
    f.call<func_80075710>(lp);
    if (word(rdram, kResetState) == 0) {
        set_word(rdram, kListStartWord, word(rdram, lp));
        f.call<func_80075DAC>(lp);
        f.call<func_80075FDC>(lp);
        if (word(rdram, context(rdram) + gctx::kZBuffer) != 0) f.call<func_80076070>(lp);
        put(rdram, lp, gbi::kDl, seg(kSegBuffer, gbuf::kColorImageDl));
        clear_caches(rdram);
        f.call<func_8007662C>(lp);
        if (f.call<func_80079140>(kDebugLine) != 0) f.call<func_80079060>(kDebugLine, lp);
        f.call<func_80076190>(lp);
    }
    uint32_t task = U32(f.call<func_8007288C>(current_buffer(rdram)));
    f.call<func_8007291C>(task);
}

// Initial values of the current graphics context: a 320 x 240 16-bit
// frame with a screen-space orthographic projection.
GAME_FUNC(0x8007691C, 0x184) {
    Frame f(rdram, ctx);
    uint32_t c = context(rdram);
    for (uint32_t i = 0; i < gctx::kBytes; i += 4) set_word(rdram, c + i, 0);
    wr<uint8_t>(rdram, c + 3, 1);
    wr<uint8_t>(rdram, c + gctx::kFormat, 0);
    wr<uint8_t>(rdram, c + gctx::kSize, 2);
    wr<uint16_t>(rdram, c + gctx::kWidth, 320);
    wr<uint16_t>(rdram, c + gctx::kHeight, 240);
    const uint16_t scissor[4] = {0, 0, 320, 240};
    for (int i = 0; i < 4; i++) wr<uint16_t>(rdram, c + gctx::kScissor + 2 * i, scissor[i]);
    f.call<guOrtho>(c + gctx::kProjection, 0.0f, 320.0f, 240.0f, 0.0f,
                rd<float>(rdram, kOrthoNear), rd<float>(rdram, kOrthoFar), 1.0f);
    wr<uint16_t>(rdram, c + gctx::kPerspNorm, 0xFFFF);
    const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    for (int i = 0; i < 8; i++) wr<int16_t>(rdram, c + gctx::kViewport + 2 * i, viewport[i]);
    set_word(rdram, kGraphicsState, 0);
    wr<uint8_t>(rdram, kRetracesPerFrame, 1);
}

// (context record): graphics set-up at bring-up.
GAME_FUNC(0x80076AA0, 0x80) {
    Frame f(rdram, ctx);
    set_word(rdram, kDrawEntries, 0);
    set_word(rdram, kDrawEntryCount, 0);
    set_word(rdram, kContextPtr, f.arg_u32(0));
    f.call<func_8007691C>();
    for (uint32_t i = 0; i < kBuffersBytes; i += 4) set_word(rdram, kBuffers + i, 0);
    f.call<func_80078E40>(kDefaultColour);
    f.call<func_80076B20>(kBlendColour);
    f.call<ViMode_Init>(kViMode);
    f.call<func_8007914C>(kDebugLine);
}

// (kind-9 record, list pointer address): the generic record, a routine or a
// display list under the microcode its flags ask for.
GAME_FUNC(0x8007638C, 0x224) {
    Frame f(rdram, ctx);
    using namespace game::gfx::generic;
    uint32_t rec = f.arg_u32(0);
    uint32_t lp = f.arg_u32(1);
    uint32_t routine = word(rdram, rec + kRoutine);
    uint32_t list = word(rdram, rec + kList);
    uint16_t flags = rd<uint16_t>(rdram, rec + kFlags);
    if (routine != 0) {
        if (flags & kCpuTask) {
            f.call<func_800765B0>(rec, lp);
        } else {
            if (flags & kKeepUcode) {
            } else if (flags & kUcodeRow0) {
                select_row(rdram, ctx, lp, 0);
            } else if (flags & kUcodeRow1) {
                select_row(rdram, ctx, lp, 1);
            } else {
                park_graphics_thread(rdram, ctx, "draw record without a microcode choice", rec);
                return;
            }
            // The routine writes at the buffer's cursor word.
            uint32_t buf = current_buffer(rdram);
            set_word(rdram, buf + gbuf::kCursor, word(rdram, lp));
            f.call_addr(routine, rec, buf);
            set_word(rdram, lp, word(rdram, buf + gbuf::kCursor));
        }
    } else if (list != 0) {
        if (flags & kKeepUcode) {
        } else if (flags & kUcodeRow1) {
            select_row(rdram, ctx, lp, 1);
        } else if (flags & kUcodeRow0) {
            select_row(rdram, ctx, lp, 0);
        } else {
            park_graphics_thread(rdram, ctx, "draw record without a microcode choice", rec);
            return;
        }
        put(rdram, lp, gbi::kDl, list);
    }
    if (!(flags & kNoReopen)) set_word(rdram, kReopenFlag, 1);
}

// (list pointer address): draws every entry of the frame's draw-entry
// array by its kind.
GAME_FUNC(0x8007662C, 0x1FC) {
    Frame f(rdram, ctx);
    using namespace game::gfx::neighbour;
    uint32_t outer = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t lp = frame.addr(0);
    set_word(rdram, lp, word(rdram, outer));
    for (int32_t i = 0; i < static_cast<int32_t>(word(rdram, kDrawEntryCount)); i++) {
        uint32_t e = word(rdram, kDrawEntries) + entry::kBytes * static_cast<uint32_t>(i);
        uint32_t rec = word(rdram, e + entry::kRecord);
        if (rec == 0) continue;
        if (word(rdram, kReopenFlag) != 0) {
            f.call<func_80075DAC>(lp);
            f.call<func_80075FDC>(lp);
            set_word(rdram, kReopenFlag, 0);
        }
        uint8_t kind = rd<uint8_t>(rdram, e + entry::kKind);
        switch (kind) {
            case 3: f.call<func_800787F8>(rec, lp); break;
            case 4: select_row(rdram, ctx, lp, 1); f.call<func_80078C20>(rec, lp); break;
            case 5: select_row(rdram, ctx, lp, 0); f.call<func_80077930>(rec, lp); break;
            case 6: f.call<func_80078A40>(rec, lp); break;
            case 7: select_row(rdram, ctx, lp, 1); f.call<func_80077F30>(rec, lp); break;
            case 8:
                select_row(rdram, ctx, lp, 1);
                f.call<func_8007BEE8>(rec, lp);
                clear_caches(rdram);
                break;
            case 9:
                f.call<func_8007638C>(rec, lp);
                set_word(rdram, kReopenFlag, 1);
                break;
            default:
                clear_caches(rdram);
                set_word(rdram, kReopenFlag, 1);
                set_word(rdram, outer, word(rdram, lp));
                park_graphics_thread(rdram, ctx, "draw entry of unknown kind", kind);
                return;
        }
    }
    set_word(rdram, outer, word(rdram, lp));
}

