// Small routines of the 2D framework: the debug value line, the default
// colour, a full-screen copy of the previous picture, the 2D view record
// and the empty or one-line routines reached through pointers.
#include "game/function.h"
#include "gfx/gfxprint.h"
#include "game/sections.h"
#include "gfx/frame_build.h"

namespace {

using namespace game::gfx;

void ret(zadove_context* ctx, uint32_t v) { game::ret(ctx, static_cast<int32_t>(v)); }

// The copy draws the source in 40 bands of 6 rows of a 320-pixel 16-bit
// image, one texture load each.
constexpr uint32_t kCopyRowBytes = 640;
constexpr uint32_t kCopyBandRows = 6;
constexpr uint32_t kCopyRows = 240;

// 2D view record.
namespace view {
constexpr uint32_t kCoords = 0x00;  // three f32 words
constexpr uint32_t kWord04 = 0x04;
constexpr uint32_t kDepth = 0x08;
constexpr uint32_t kWord0C = 0x0C;
constexpr uint32_t kWord10 = 0x10;
constexpr uint32_t kWord14 = 0x14;
constexpr uint32_t kWord18 = 0x18;
constexpr uint32_t kWidth = 0x1C;
constexpr uint32_t kHeight = 0x20;
constexpr uint32_t kExtra = 0x24;  // four words
constexpr uint32_t kSegment15 = 0x0F000000;
}  // namespace view

}  // namespace

// (debug line, list pointer address): prints the value in the lower left.
GAME_FUNC(0x80079060, 0xAC) {
    Frame f(rdram, ctx);
    uint32_t line = f.arg_u32(0);
    uint32_t lp = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, gfxprint::kStateSize);
    uint32_t printer = frame.addr(0);
    f.call<gfxprint_init>(printer);
    f.call<gfxprint_open>(printer, rd<uint32_t>(rdram, lp));
    f.call<gfxprint_locate8x8>(printer, 2, 26);
    f.call<gfxprint_color>(printer, 255, 255, 255, 255);
    f.call<gfxprint_printf>(printer, kDebugLineFormat, rd<uint32_t>(rdram, line + debug_line::kValue));
    uint32_t end = U32(f.call<gfxprint_close>(printer));
    f.call<gfxprint_cleanup>(printer);
    wr<uint32_t>(rdram, lp, end);
}

GAME_FUNC(0x8007914C, 0x14) {
    Frame f(rdram, ctx);
    uint32_t line = f.arg_u32(0);
    wr<uint32_t>(rdram, line + debug_line::kValue, 0);
    wr<uint32_t>(rdram, line + debug_line::kShown, 0);
}

GAME_FUNC(0x8007910C, 0xC) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, f.arg_u32(0) + debug_line::kValue, f.arg_u32(1));
}

GAME_FUNC(0x80079118, 0xC) {
    Frame f(rdram, ctx);
    ret(ctx, rd<uint32_t>(rdram, f.arg_u32(0) + debug_line::kValue));
}

GAME_FUNC(0x80079124, 0x10) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, f.arg_u32(0) + debug_line::kShown, 1);
}

GAME_FUNC(0x80079134, 0xC) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, f.arg_u32(0) + debug_line::kShown, 0);
}

GAME_FUNC(0x80079140, 0xC) {
    Frame f(rdram, ctx);
    ret(ctx, rd<uint32_t>(rdram, f.arg_u32(0) + debug_line::kShown));
}

// (4-byte colour): the default colour.
GAME_FUNC(0x80078E40, 0x28) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    const uint8_t rgba[4] = {150, 200, 250, 255};
    for (uint32_t i = 0; i < 4; i++) wr<uint8_t>(rdram, p + i, rgba[i]);
}

// (not read, list pointer address): copies the picture at the context's
// word +0x10 over the whole screen as textured bands.
GAME_FUNC(0x80078E74, 0x1EC) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(1);
    uint32_t src = rd<uint32_t>(rdram, rd<uint32_t>(rdram, kContextPtr) + gctx::kZBuffer);
    put(rdram, lp, gbi::kDl, kFramebufferCopyDl);
    put(rdram, lp, gbi::kSetPrimColor, 0xFFFFFFFF);
    for (uint32_t r = 0; r < kCopyRows; r += kCopyBandRows) {
        put(rdram, lp, gbi::kSetTImg | 0x00100000, src + r * kCopyRowBytes);
        put(rdram, lp, gbi::kSetTile | 0x00100000, 0x07080200);
        put(rdram, lp, gbi::kRdpLoadSync, 0);
        put(rdram, lp, gbi::kLoadBlock, 0x0777F01A);
        put(rdram, lp, gbi::kRdpPipeSync, 0);
        put(rdram, lp, gbi::kSetTile | 0x0010A000, 0x00080200);
        put(rdram, lp, gbi::kSetTileSize, 0x004FC014);
        put(rdram, lp, gbi::kTexRect | 0x00500000 | (((r + kCopyBandRows) * 4) & 0xFFC), (r * 4) & 0xFFC);
        put(rdram, lp, gbi::kRdpHalf1, 0);
        put(rdram, lp, gbi::kRdpHalf2, 0x04000400);
    }
}

// (view record): defaults for the whole screen.
GAME_FUNC(0x8007B4F0, 0x60) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0);
    uint32_t c = rd<uint32_t>(rdram, kContextPtr);
    wr<float>(rdram, v + view::kCoords, 0.0f);
    wr<uint32_t>(rdram, v + view::kWord04, rd<uint32_t>(rdram, kViewRecordWord));
    wr<float>(rdram, v + view::kDepth, 6.0f);
    wr<uint32_t>(rdram, v + view::kWord0C, 0);
    wr<uint32_t>(rdram, v + view::kWord10, 0);
    wr<uint32_t>(rdram, v + view::kWord14, 0);
    wr<uint32_t>(rdram, v + view::kWord18, 2);
    wr<uint32_t>(rdram, v + view::kWidth, rd<uint16_t>(rdram, c + gctx::kWidth));
    wr<uint32_t>(rdram, v + view::kHeight, rd<uint16_t>(rdram, c + gctx::kHeight));
}

// (view record, three f32 words).
GAME_FUNC(0x8007B55C, 0x24) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0);
    for (uint32_t i = 0; i < 3; i++) wr<uint32_t>(rdram, v + view::kCoords + 4 * i, f.arg_u32(1 + i));
}

// (view record, four words, the fourth on the stack).
GAME_FUNC(0x8007B580, 0x1C) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0);
    for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram, v + view::kExtra + 4 * i, f.arg_u32(1 + i));
}

GAME_FUNC(0x8007B59C, 0x14) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, f.arg_u32(0) + view::kWord10, view::kSegment15);
}

GAME_FUNC(0x8007B550, 0xC) {}
GAME_FUNC(0x80078E68, 0xC) {}
GAME_FUNC(0x800787F0, 0x8) {}

GAME_FUNC(0x80077880, 0xC) {
    Frame f(rdram, ctx);
    ret(ctx, f.arg_u32(0)); }

// (word address): reads the word and writes it back.
GAME_FUNC(0x8007788C, 0x14) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t v = rd<uint32_t>(rdram, p);
    wr<uint32_t>(rdram, p, v);
    ret(ctx, v);
}

