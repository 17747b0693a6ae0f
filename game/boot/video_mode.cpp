// The game's video-mode record: the console VI mode it builds, the
// letterboxed line window, and the mode editor that stays inert here.
#include "game/function.h"
#include <initializer_list>

#include "boot/system_io.h"
#include "boot/system_services.h"
#include "game/os.h"
#include "game/sections.h"

namespace {

// ViModeState fields.
namespace vm {
constexpr uint32_t kType = 0x00;     // u8
constexpr uint32_t kControl = 0x04;  // the VI control word
constexpr uint32_t kWidth = 0x08;
constexpr uint32_t kBurst = 0x0C;
constexpr uint32_t kVSync = 0x10;
constexpr uint32_t kHSync = 0x14;
constexpr uint32_t kLeap = 0x18;
constexpr uint32_t kHStart = 0x1C;
constexpr uint32_t kXScale = 0x20;
constexpr uint32_t kVCurrent = 0x24;
constexpr uint32_t kField0 = 0x28;  // two field register sets of 20 bytes
constexpr uint32_t kFieldSize = 0x14;
constexpr uint32_t kOrigin = 0x00, kYScale = 0x04, kVStart = 0x08, kVBurst = 0x0C, kVIntr = 0x10;
constexpr uint32_t kHeight = 0x50;
constexpr uint32_t kWidthPx = 0x54;
constexpr uint32_t kRight = 0x58;
constexpr uint32_t kLeft = 0x5C;
constexpr uint32_t kLower = 0x60;
constexpr uint32_t kUpper = 0x64;
constexpr uint32_t kEditor = 0x68;
constexpr uint32_t kTvType = 0x6C;
constexpr uint32_t kLowRes = 0x70;
constexpr uint32_t kAaOff = 0x74;
constexpr uint32_t kModeN = 0x78;
constexpr uint32_t kFb16 = 0x7C;
constexpr uint32_t kFeatures = 0x80;
}  // namespace vm

constexpr uint32_t kTvTypeWord = 0x80000300;
constexpr uint32_t kLetterboxModeType = 28;
constexpr uint32_t kInitialFeatures = 0x42;

// VI control word bits.
constexpr uint32_t kCtrl16Bit = 0x2, kCtrl32Bit = 0x3;
constexpr uint32_t kCtrlGammaDither = 0x04, kCtrlGamma = 0x08, kCtrlDivot = 0x10, kCtrlSerrate = 0x40;
constexpr uint32_t kCtrlAaResampleFetchWhenNeeded = 0x100, kCtrlResampleOnly = 0x200, kCtrlNeither = 0x300;
constexpr uint32_t kCtrlDitherFilter = 0x10000;
constexpr uint32_t kCtrlPixelAdvance3 = 0x3000;

// The console's video timing per TV type (0 PAL, 1 NTSC, 2 MPAL): burst,
// vertical sync (lines per frame), horizontal sync, leap, horizontal
// start/end, and per field the vertical start/end and burst.
struct Timing {
    uint32_t burst, vsync, hsync, leap, hstart;
    uint32_t vstart[2], vburst[2];
};
constexpr Timing kTimings[3] = {
    {0x0404233A, 0x271, 0x00150C69, 0x0C6F0C6E, 0x00800300, {0x005F0239, 0x005F0239}, {0x0009026B, 0x0009026B}},
    {0x03E52239, 0x20D, 0x00000C15, 0x0C150C15, 0x006C02EC, {0x002501FF, 0x002501FF}, {0x000E0204, 0x000E0204}},
    {0x04651E39, 0x20D, 0x00040C11, 0x0C190C1A, 0x006C02EC, {0x002501FF, 0x002501FF}, {0x000E0204, 0x000E0204}},
};

int32_t s32(uint8_t* rdram, uint32_t a) { return rd<int32_t>(rdram, a); }

// Adds `lo` to the low half and `hi` to the high half of a start/end pair.
uint32_t adjust_pair(uint32_t pair, int32_t hi, int32_t lo) {
    const uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(pair >> 16) + hi) & 0x3FF;
    const uint32_t l = static_cast<uint32_t>(static_cast<int32_t>(pair & 0xFFFF) + lo) & 0x3FF;
    return (h << 16) | l;
}

}  // namespace

// ViMode_Configure(state, type, tv, lowres, aa_off, mode_n, fb16, width, height, left, right, upper, lower)
GAME_ROUTINE(ViMode_Configure) {
    const uint32_t s = zadove_arg(rdram, ctx, 0);
    const uint32_t type = zadove_arg(rdram, ctx, 1);
    uint32_t tv = zadove_arg(rdram, ctx, 2);
    const bool lowres = zadove_arg(rdram, ctx, 3) != 0;
    const bool aa_off = zadove_arg(rdram, ctx, 4) != 0;
    const bool mode_n = zadove_arg(rdram, ctx, 5) != 0;
    const bool fb16 = zadove_arg(rdram, ctx, 6) != 0;
    const int32_t width = static_cast<int32_t>(zadove_arg(rdram, ctx, 7));
    const int32_t height = static_cast<int32_t>(zadove_arg(rdram, ctx, 8));
    const int32_t left = static_cast<int32_t>(zadove_arg(rdram, ctx, 9));
    const int32_t right = static_cast<int32_t>(zadove_arg(rdram, ctx, 10));
    const int32_t upper = static_cast<int32_t>(zadove_arg(rdram, ctx, 11));
    const int32_t lower = static_cast<int32_t>(zadove_arg(rdram, ctx, 12));
    if (tv > 2) tv = 1;
    const Timing& t = kTimings[tv];

    const bool interlaced = !mode_n || !lowres;
    uint32_t control = kCtrlPixelAdvance3 | kCtrlGamma | kCtrlGammaDither | (fb16 ? kCtrl16Bit : kCtrl32Bit);
    if (aa_off) {
        control |= fb16 ? kCtrlResampleOnly : kCtrlNeither;
    } else {
        control |= kCtrlAaResampleFetchWhenNeeded;
        if (fb16) control |= kCtrlDitherFilter;
    }
    if (interlaced) control |= kCtrlSerrate;

    const int32_t h_span = 640 + left - right;
    const int32_t v_span = 480 + upper - lower;
    wr<uint8_t>(rdram, s + vm::kType, type);
    wr<uint32_t>(rdram, s + vm::kControl, control);
    wr<uint32_t>(rdram, s + vm::kWidth, static_cast<uint32_t>(width));
    wr<uint32_t>(rdram, s + vm::kBurst, t.burst);
    wr<uint32_t>(rdram, s + vm::kVSync, interlaced ? t.vsync - 1 : t.vsync);
    wr<uint32_t>(rdram, s + vm::kHSync, t.hsync);
    wr<uint32_t>(rdram, s + vm::kLeap, t.leap);
    wr<uint32_t>(rdram, s + vm::kHStart, adjust_pair(t.hstart, left, right));
    wr<uint32_t>(rdram, s + vm::kXScale, h_span > 0 ? static_cast<uint32_t>(width * 1024 / h_span) : 0);
    wr<uint32_t>(rdram, s + vm::kVCurrent, 0);
    const uint32_t bytes_per_pixel = fb16 ? 2 : 4;
    for (uint32_t f = 0; f < 2; f++) {
        const uint32_t field = s + vm::kField0 + f * vm::kFieldSize;
        const uint32_t stride = static_cast<uint32_t>(width) * bytes_per_pixel;
        wr<uint32_t>(rdram, field + vm::kOrigin, interlaced && f == 1 ? stride * 2 : stride);
        wr<uint32_t>(rdram, field + vm::kYScale, v_span > 0 ? static_cast<uint32_t>(height * 2048 / v_span) : 0);
        wr<uint32_t>(rdram, field + vm::kVStart, adjust_pair(t.vstart[f], upper, lower));
        wr<uint32_t>(rdram, field + vm::kVBurst, t.vburst[f]);
        wr<uint32_t>(rdram, field + vm::kVIntr, 2);
    }
}

// ViMode_ConfigureFeatures(state, bits): gamma, gamma dither and divot.
GAME_ROUTINE(ViMode_ConfigureFeatures) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t bits = f.arg_u32(1);
    uint32_t c = rd<uint32_t>(rdram, s + vm::kControl);
    if (bits & 0x01) c |= kCtrlGamma;
    if (bits & 0x02) c &= ~kCtrlGamma;
    if (bits & 0x04) c |= kCtrlGammaDither;
    if (bits & 0x08) c &= ~kCtrlGammaDither;
    if (bits & 0x10) c |= kCtrlDivot;
    if (bits & 0x20) c &= ~kCtrlDivot;
    wr<uint32_t>(rdram, s + vm::kControl, c);
}

GAME_ROUTINE(ViMode_Save) {}
GAME_ROUTINE(ViMode_Destroy) {}
GAME_ROUTINE(ViMode_LogPrint) {}

GAME_ROUTINE(ViMode_Init) {
    const uint32_t s = static_cast<uint32_t>(ctx->r4);
    wr<int32_t>(rdram, s + vm::kHeight, 240);
    wr<int32_t>(rdram, s + vm::kWidthPx, 320);
    for (uint32_t f : {vm::kRight, vm::kLeft, vm::kLower, vm::kUpper, vm::kEditor}) wr<int32_t>(rdram, s + f, 0);
    wr<uint32_t>(rdram, s + vm::kTvType, rd<uint32_t>(rdram, kTvTypeWord));
    wr<int32_t>(rdram, s + vm::kLowRes, 1);
    wr<int32_t>(rdram, s + vm::kAaOff, 0);
    wr<int32_t>(rdram, s + vm::kModeN, 1);
    wr<int32_t>(rdram, s + vm::kFb16, 1);
    wr<uint32_t>(rdram, s + vm::kFeatures, kInitialFeatures);
    game::call<ViMode_Save>(rdram, ctx, s);
}

GAME_ROUTINE(ViMode_Load) {
    const uint32_t s = static_cast<uint32_t>(ctx->r4);
    for (uint32_t f : {vm::kEditor, vm::kWidthPx, vm::kHeight, vm::kRight, vm::kLeft, vm::kLower, vm::kUpper}) {
        wr<int32_t>(rdram, s + f, 0);
    }
}

namespace {

void configure_from_record(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    game::call<ViMode_Configure>(rdram, ctx, s, kLetterboxModeType, rd<uint32_t>(rdram, kTvTypeWord),
                s32(rdram, s + vm::kLowRes), s32(rdram, s + vm::kAaOff), s32(rdram, s + vm::kModeN),
                s32(rdram, s + vm::kFb16), s32(rdram, s + vm::kWidthPx), s32(rdram, s + vm::kHeight),
                s32(rdram, s + vm::kLeft), s32(rdram, s + vm::kRight), s32(rdram, s + vm::kUpper),
                s32(rdram, s + vm::kLower));
    game::call<ViMode_ConfigureFeatures>(rdram, ctx, s, rd<uint32_t>(rdram, s + vm::kFeatures));
}

}  // namespace

// func_8007EE28(state, top, bottom): the letterboxed line window.
GAME_FUNC(0x8007EE28, 0xF44) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const int32_t top = f.arg_s32(1);
    const int32_t bottom = f.arg_s32(2);
    wr<int32_t>(rdram, s + vm::kUpper, 2 * top);
    wr<int32_t>(rdram, s + vm::kLower, 2 * bottom - 480);
    wr<int32_t>(rdram, s + vm::kHeight, bottom - top);
    configure_from_record(rdram, ctx, s);
    f.call<osViSetMode_zadove>(s);
    f.call<osViSetSpecialFeatures_zadove>(rd<uint32_t>(rdram, s + vm::kFeatures));
}

// ViMode_Update(state, input): the editor; ViMode_Load clears its state on
// every call, so only state 0 is ever seen and nothing is edited.
GAME_ROUTINE(ViMode_Update) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t input = f.arg_u32(1);
    f.call<ViMode_Load>(s);
    int32_t state = s32(rdram, s + vm::kEditor);
    if (state == -2) {
        wr<int32_t>(rdram, s + vm::kEditor, -1);
    } else if (state == 1 || state == 2) {
        auto held = [&](uint32_t bits) { return f.call<pad_push_also>(input, bits) != 0; };
        auto pressed = [&](uint32_t bits) { return f.call<pad_on_trigger>(input, bits) != 0; };
        auto step = [&](uint32_t field, int32_t delta) {
            wr<int32_t>(rdram, s + field, s32(rdram, s + field) + delta);
        };
        auto toggle = [&](uint32_t field) { wr<int32_t>(rdram, s + field, s32(rdram, s + field) == 0 ? 1 : 0); };
        if (held(0x1009)) {
            f.call<ViMode_Init>(s);
        } else if (held(0x0008)) {
            if (held(0x0800)) step(vm::kUpper, -1);
            if (held(0x0400)) step(vm::kUpper, 1);
            if (held(0x0200)) step(vm::kLeft, -1);
            if (held(0x0100)) step(vm::kLeft, 1);
        } else if (held(0x0001)) {
            if (held(0x0800)) step(vm::kLower, -1);
            if (held(0x0400)) step(vm::kLower, 1);
            if (held(0x0200)) step(vm::kRight, -1);
            if (held(0x0100)) step(vm::kRight, 1);
        } else if (held(0x0004)) {
            if (pressed(0x0800)) toggle(vm::kLowRes);
            if (pressed(0x0400)) toggle(vm::kAaOff);
            if (pressed(0x0200)) toggle(vm::kModeN);
            if (pressed(0x0100)) toggle(vm::kFb16);
        }
        if (s32(rdram, s + vm::kLeft) < 0) wr<int32_t>(rdram, s + vm::kLeft, 0);
        if (s32(rdram, s + vm::kUpper) < 0) wr<int32_t>(rdram, s + vm::kUpper, 0);
        if (s32(rdram, s + vm::kRight) > 0) wr<int32_t>(rdram, s + vm::kRight, 0);
        if (s32(rdram, s + vm::kLower) > 0) wr<int32_t>(rdram, s + vm::kLower, 0);
        configure_from_record(rdram, ctx, s);
        if (state == 2) {
            f.call<osViSetMode_zadove>(s);
            wr<int32_t>(rdram, s + vm::kEditor, 1);
        }
    }
    f.call<ViMode_Save>(s);
}

