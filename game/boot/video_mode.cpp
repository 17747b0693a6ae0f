// The game's video-mode record: the console VI mode it builds, the
// letterboxed line window, and the mode editor that stays inert here.
#include "game/function.h"
#include <initializer_list>

#include "game/os.h"
#include "game/records/os.h"
#include "game/records/video_mode.h"

namespace {

using game::OSViFieldRegs;
using game::OSViMode;
using game::ViModeState;

// The console's video timing per TV type (0 PAL, 1 NTSC, 2 MPAL): burst,
// vertical sync (lines per frame), horizontal sync, leap, horizontal
// start/end, and per field the vertical start/end and burst.
struct Timing {
    uint32_t burst, vsync, hsync, leap, hstart;
    // Index 0 and 1 are the two interlace fields; ViMode_Configure copies entry f into field
    // record f.
    uint32_t vstart[2], vburst[2];
};
// Indexed directly by TV type, so the row order is fixed. A start/end pair holds the start in the
// high half and the end in the low half: 0x006C02EC runs from 108 to 748, 640 units wide. Vertical
// pairs count half-lines: 0x002501FF runs from 37 to 511.
constexpr Timing kTimings[3] = {
    {0x0404233A, 0x271, 0x00150C69, 0x0C6F0C6E, 0x00800300, {0x005F0239, 0x005F0239}, {0x0009026B, 0x0009026B}},
    {0x03E52239, 0x20D, 0x00000C15, 0x0C150C15, 0x006C02EC, {0x002501FF, 0x002501FF}, {0x000E0204, 0x000E0204}},
    {0x04651E39, 0x20D, 0x00040C11, 0x0C190C1A, 0x006C02EC, {0x002501FF, 0x002501FF}, {0x000E0204, 0x000E0204}},
};

// Adds `lo` to the low half and `hi` to the high half of a start/end pair.
uint32_t adjust_pair(uint32_t pair, int32_t hi, int32_t lo) {
    // Each half is worked out separately and cut to 10 bits, so a borrow from the low half cannot
    // reach the high one. A sum below 0 or above 0x3FF wraps instead of being clamped.
    const uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(pair >> 16) + hi) & 0x3FF;
    const uint32_t l = static_cast<uint32_t>(static_cast<int32_t>(pair & 0xFFFF) + lo) & 0x3FF;
    return (h << 16) | l;
}

}  // namespace

// ViMode_Configure(state, type, tv, lowres, aa_off, mode_n, fb16, width, height, left, right, upper, lower)
GAME_ROUTINE(ViMode_Configure) {
    Frame fr(rdram, ctx);
    const uint32_t s = fr.arg_u32(0);
    const uint32_t type = fr.arg_u32(1);
    uint32_t tv = fr.arg_u32(2);
    const bool lowres = fr.arg_u32(3) != 0;
    const bool aa_off = fr.arg_u32(4) != 0;
    const bool mode_n = fr.arg_u32(5) != 0;
    const bool fb16 = fr.arg_u32(6) != 0;
    const int32_t width = fr.arg_s32(7);
    const int32_t height = fr.arg_s32(8);
    const int32_t left = fr.arg_s32(9);
    const int32_t right = fr.arg_s32(10);
    const int32_t upper = fr.arg_s32(11);
    const int32_t lower = fr.arg_s32(12);
    // An unknown type falls back to the NTSC row, which also keeps the table index in range.
    if (tv > 2) tv = 1;
    const Timing& t = kTimings[tv];

    // Progressive output needs both mode_n and lowres set; clearing either one gives interlaced.
    const bool interlaced = !mode_n || !lowres;
    uint32_t control = OSViMode::kCtrlPixelAdvance3 | OSViMode::kCtrlGamma | OSViMode::kCtrlGammaDither |
                       (fb16 ? OSViMode::kCtrl16Bit : OSViMode::kCtrl32Bit);
    // With aa_off a 16-bit buffer still gets resampling and a 32-bit one gets neither. Otherwise
    // the dither filter joins for 16-bit buffers only, whose coarser colour it smooths.
    if (aa_off) {
        control |= fb16 ? OSViMode::kCtrlResampleOnly : OSViMode::kCtrlNeither;
    } else {
        control |= OSViMode::kCtrlAaResampleFetchWhenNeeded;
        if (fb16) control |= OSViMode::kCtrlDitherFilter;
    }
    if (interlaced) control |= OSViMode::kCtrlSerrate;

    const int32_t h_span = 640 + left - right;
    const int32_t v_span = 480 + upper - lower;
    // The mode is built in place inside the record; the display changes only once
    // osViSetMode_zadove is called.
    const uint32_t mode = ViModeState::mode.at(s);
    fr.set(mode, OSViMode::type, type);
    fr.set(mode, OSViMode::control, control);
    fr.set(mode, OSViMode::width, static_cast<uint32_t>(width));
    fr.set(mode, OSViMode::burst, t.burst);
    // This has to agree with the serrate bit chosen above: NTSC keeps 525 when progressive and
    // takes 524 when interlaced.
    fr.set(mode, OSViMode::v_sync, interlaced ? t.vsync - 1 : t.vsync);
    fr.set(mode, OSViMode::h_sync, t.hsync);
    fr.set(mode, OSViMode::leap, t.leap);
    fr.set(mode, OSViMode::h_start, adjust_pair(t.hstart, left, right));
    // Fixed point with 10 fraction bits: width 320 over the unadjusted span of 640 gives 512, half
    // a source pixel per output unit. An empty or negative span stores 0 rather than dividing by
    // it.
    fr.set(mode, OSViMode::x_scale, h_span > 0 ? static_cast<uint32_t>(width * 1024 / h_span) : 0);
    fr.set(mode, OSViMode::v_current, 0u);
    const uint32_t bytes_per_pixel = fb16 ? 2 : 4;
    for (uint32_t f = 0; f < 2; f++) {
        const uint32_t field = OSViMode::fields.at(mode, f);
        const uint32_t stride = static_cast<uint32_t>(width) * bytes_per_pixel;
        // Both fields start one line into the buffer, and field 1 of an interlaced mode one line
        // further, so the two show alternate lines. At width 320 and 16 bits the origins are 640
        // and 1280 bytes; progressive uses 640 for both.
        fr.set(field, OSViFieldRegs::origin, interlaced && f == 1 ? stride * 2 : stride);
        // Here the fraction has 10 bits and the span counts half-lines, hence 2048: height 240
        // over 480 gives 1024, one buffer line per output line.
        fr.set(field, OSViFieldRegs::y_scale, v_span > 0 ? static_cast<uint32_t>(height * 2048 / v_span) : 0);
        fr.set(field, OSViFieldRegs::v_start, adjust_pair(t.vstart[f], upper, lower));
        fr.set(field, OSViFieldRegs::v_burst, t.vburst[f]);
        fr.set(field, OSViFieldRegs::v_intr, 2u);
    }
}

// ViMode_ConfigureFeatures(state, bits): gamma, gamma dither and divot.
GAME_ROUTINE(ViMode_ConfigureFeatures) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t bits = f.arg_u32(1);
    const uint32_t mode = ViModeState::mode.at(s);
    // Edits the control word already in the mode. ViMode_Configure rewrites that word with gamma
    // and gamma dither on and divot off, so this must run after it.
    uint32_t c = f.get(mode, OSViMode::control);
    // Bits come in set/clear pairs, and the clear is tested second, so it wins when both are
    // given: 0x03 leaves gamma off. A pair with neither bit leaves its setting alone.
    if (bits & 0x01) c |= OSViMode::kCtrlGamma;
    if (bits & 0x02) c &= ~OSViMode::kCtrlGamma;
    if (bits & 0x04) c |= OSViMode::kCtrlGammaDither;
    if (bits & 0x08) c &= ~OSViMode::kCtrlGammaDither;
    if (bits & 0x10) c |= OSViMode::kCtrlDivot;
    if (bits & 0x20) c &= ~OSViMode::kCtrlDivot;
    f.set(mode, OSViMode::control, c);
}

// ViMode_Init and ViMode_Update end by calling this; being empty, it leaves the record as they
// wrote it.
GAME_ROUTINE(ViMode_Save) {}
GAME_ROUTINE(ViMode_Destroy) {}
GAME_ROUTINE(ViMode_LogPrint) {}

GAME_ROUTINE(ViMode_Init) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    // Only the settings are filled in here; the mode itself is not built until
    // configure_from_record runs.
    f.set(s, ViModeState::height, 240);
    f.set(s, ViModeState::width, 320);
    for (auto field :
         {ViModeState::right, ViModeState::left, ViModeState::lower, ViModeState::upper, ViModeState::editor_state}) {
        f.set(s, field, 0);
    }
    f.set(s, ViModeState::tv_type, f.get(game::OsGlobals::tv_type));
    // Together with mode_n below this selects progressive output.
    f.set(s, ViModeState::low_res, 1);
    f.set(s, ViModeState::aa_off, 0);
    f.set(s, ViModeState::mode_n, 1);
    f.set(s, ViModeState::fb16, 1);
    f.set(s, ViModeState::features, ViModeState::kInitialFeatures);
    f.call<ViMode_Save>(s);
}

GAME_ROUTINE(ViMode_Load) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    // Picture size, adjustments and editor state go to zero, while the TV type, buffer format and
    // feature bits stay. ViMode_Update comes through here, so the cleared values do not survive
    // it.
    for (auto field : {ViModeState::editor_state, ViModeState::width, ViModeState::height, ViModeState::right,
                       ViModeState::left, ViModeState::lower, ViModeState::upper}) {
        f.set(s, field, 0);
    }
}

namespace {

void configure_from_record(const Frame& f, uint32_t s) {
    using V = ViModeState;
    // The TV type is taken from the console's global, not from the copy ViMode_Init stored in the
    // record.
    f.call<ViMode_Configure>(s, V::kLetterboxModeType, f.get(game::OsGlobals::tv_type), f.get(s, V::low_res),
                             f.get(s, V::aa_off), f.get(s, V::mode_n), f.get(s, V::fb16), f.get(s, V::width),
                             f.get(s, V::height), f.get(s, V::left), f.get(s, V::right), f.get(s, V::upper),
                             f.get(s, V::lower));
    f.call<ViMode_ConfigureFeatures>(s, f.get(s, V::features));
}

}  // namespace

// vi_mode_letterbox_set(state, top, bottom): the letterboxed line window.
GAME_FUNC(0x8007EE28, 0xD8, vi_mode_letterbox_set) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const int32_t top = f.arg_s32(1);
    const int32_t bottom = f.arg_s32(2);
    // Lines are doubled into half-lines, and lower is an offset from the full 480, so it is zero
    // or negative for a bottom up to 240. For 20 and 220: upper 40, lower -40, height 200, which
    // turns the NTSC pair 0x002501FF into 0x004D01D7. Width, left and right come from the record
    // and must already be set.
    f.set(s, ViModeState::upper, 2 * top);
    f.set(s, ViModeState::lower, 2 * bottom - 480);
    f.set(s, ViModeState::height, bottom - top);
    configure_from_record(f, s);
    // The record's address doubles as the mode's address, so the mode has to stay at the start of
    // the record.
    f.call<osViSetMode_zadove>(s);
    // Follows the mode change because setting a mode replaces the control bits that the features
    // alter.
    f.call<osViSetSpecialFeatures_zadove>(f.get(s, ViModeState::features));
}

// ViMode_Update(state, input): the editor; ViMode_Load clears its state on
// every call, so only state 0 is ever seen and nothing is edited.
GAME_ROUTINE(ViMode_Update) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t input = f.arg_u32(1);
    // Must precede the read of the editor state below, which then sees the cleared value.
    f.call<ViMode_Load>(s);
    const int32_t state = f.get(s, ViModeState::editor_state);
    if (state == -2) {
        f.set(s, ViModeState::editor_state, -1);
    } else if (state == 1 || state == 2) {
        auto held = [&](uint32_t bits) { return f.call<pad_push_also>(input, bits) != 0; };
        auto pressed = [&](uint32_t bits) { return f.call<pad_on_trigger>(input, bits) != 0; };
        auto step = [&](game::Field<int32_t> field, int32_t delta) { f.set(s, field, f.get(s, field) + delta); };
        auto toggle = [&](game::Field<int32_t> field) { f.set(s, field, f.get(s, field) == 0 ? 1 : 0); };
        if (held(0x1009)) {
            f.call<ViMode_Init>(s);
        } else if (held(0x0008)) {
            if (held(0x0800)) step(ViModeState::upper, -1);
            if (held(0x0400)) step(ViModeState::upper, 1);
            if (held(0x0200)) step(ViModeState::left, -1);
            if (held(0x0100)) step(ViModeState::left, 1);
        } else if (held(0x0001)) {
            if (held(0x0800)) step(ViModeState::lower, -1);
            if (held(0x0400)) step(ViModeState::lower, 1);
            if (held(0x0200)) step(ViModeState::right, -1);
            if (held(0x0100)) step(ViModeState::right, 1);
        } else if (held(0x0004)) {
            if (pressed(0x0800)) toggle(ViModeState::low_res);
            if (pressed(0x0400)) toggle(ViModeState::aa_off);
            if (pressed(0x0200)) toggle(ViModeState::mode_n);
            if (pressed(0x0100)) toggle(ViModeState::fb16);
        }
        if (f.get(s, ViModeState::left) < 0) f.set(s, ViModeState::left, 0);
        if (f.get(s, ViModeState::upper) < 0) f.set(s, ViModeState::upper, 0);
        if (f.get(s, ViModeState::right) > 0) f.set(s, ViModeState::right, 0);
        if (f.get(s, ViModeState::lower) > 0) f.set(s, ViModeState::lower, 0);
        configure_from_record(f, s);
        if (state == 2) {
            f.call<osViSetMode_zadove>(s);
            f.set(s, ViModeState::editor_state, 1);
        }
    }
    f.call<ViMode_Save>(s);
}
