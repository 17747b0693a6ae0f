// Lane 6's stage data (loader descriptor 10): scale hooks that grow and
// shrink its parts with keyframe curves, envelopes and peaks.
#define GAME_SECTION_ROM 0xDCE0D0u
#define GAME_SECTION_RAM 0x806B1950u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageDataOverlayDCE0D0;
namespace scenery = game::scenery;
using scenery::Keys;

GAME_OVERLAY_SECTION(StageDataOverlayDCE0D0::kCodeSize);

namespace {

using Data = StageDataOverlayDCE0D0;

// Calls the envelope as the game function, so t and the four keys travel as that function's
// arguments. The keys ascend: start, plateau start, plateau end, end.
float plateau(const Frame& f, int32_t t, Keys k) { return scenery::call_envelope<func_806B195C>(f, t, k, 0.0f, 0.0f); }
// The parameters run keys first, but func_806B1A18 takes values before keys, so the call swaps
// them. Both are offsets into the overlay image and become addresses only once overlay_base() is
// added.
float curve(const Frame& f, int32_t t, uint32_t keys, uint32_t values, int32_t n) {
    return f.call_f<func_806B1A18>(t, overlay_base() + values, overlay_base() + keys, n);
}
// (x, the full-stage plateau, 1.0) with x from a keyframe curve.
void keyed_x(const Frame& f, uint32_t keys, uint32_t values, int32_t n) {
    // vec and t are copied out before any nested call, because that call loads its own arguments
    // into the same registers: r4 holds vec on entry, but t once func_806B1A18 runs.
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = curve(f, t, keys, values, n);
    // These are the keys func_806B1EC4 uses too, so the parts of both kinds change height in step.
    const float y = plateau(f, t, {60, 960, 7020, 7920});
    scenery::write_scale(f, vec, x, y, 1.0f);
}
// Both curves share one key table and one n, so values_x and values_y must each hold n entries
// lined up with the keys.
void keyed_xy(const Frame& f, uint32_t keys, uint32_t values_x, uint32_t values_y, int32_t n) {
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = curve(f, t, keys, values_x, n);
    const float y = curve(f, t, keys, values_y, n);
    scenery::write_scale(f, vec, x, y, 1.0f);
}
// One envelope value drives x and y, which keeps the part's proportions while z stays at 1.0: an
// envelope of 0.5 gives (0.5, 0.5, 1.0).
void grow(const Frame& f, Keys k) {
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float s = plateau(f, t, k);
    scenery::write_scale(f, vec, s, s, 1.0f);
}
void grow_y(const Frame& f, Keys k) { scenery::write_scale(f, f.arg_u32(0), 1.0f, plateau(f, f.arg_s32(2), k), 1.0f); }

}  // namespace

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x806B1950, 0xC) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayDCE0D0::kStageDataTable);
}

// Unit-plateau envelope.
GAME_FUNC(0x806B195C, 0xBC) {
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// Keyframe curve: r4 = t, r5 = values, r6 = keys, r7 = n.
GAME_FUNC(0x806B1A18, 0x1AC) {
    Frame f(rdram, ctx);
    scenery::keyframe_routine(f);
}

// Peak envelope: 0.0 outside, the level (stack word +0x14) on the plateau.
GAME_FUNC(0x806B1BC4, 0xA8) {
    Frame f(rdram, ctx);
    f.ret_f(scenery::peak(f.arg_s32(0), scenery::arg_keys(f), f.arg_word_f(5)));
}

// Unit-based peak envelope: 1.0 outside, the level on the plateau.
GAME_FUNC(0x806B1C6C, 0xC0) {
    Frame f(rdram, ctx);
    f.ret_f(scenery::unit_peak(f.arg_s32(0), scenery::arg_keys(f), f.arg_word_f(5)));
}

// The count goes to the curve routine unchecked, so it has to change together with the lengths of
// the key and value tables.
GAME_FUNC(0x806B1D2C, 0x88) {
    Frame f(rdram, ctx);
    keyed_x(f, Data::kKeys7a, Data::kValues7a, 7);
}

GAME_FUNC(0x806B1DB4, 0x88) {
    Frame f(rdram, ctx);
    keyed_x(f, Data::kKeys8a, Data::kValues8a, 8);
}

GAME_FUNC(0x806B1E3C, 0x88) {
    Frame f(rdram, ctx);
    keyed_x(f, Data::kKeys8b, Data::kValues8b, 8);
}

GAME_FUNC(0x806B1EC4, 0x68) {
    Frame f(rdram, ctx);
    grow(f, {60, 960, 7020, 7920});
}

GAME_FUNC(0x806B1F2C, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // The level is read from the overlay's data, not written as a literal as in the 2.0 peaks. The
    // keys leave 420 units of t to reach it, 780 to hold it and 300 to return.
    const float y = f.call_f<func_806B1C6C>(t, 5220, 5640, 6420, 6720, f.rd<float>(overlay_base() + Data::kPeakLevel));
    scenery::write_scale(f, vec, 1.0f, y, 1.0f);
}

GAME_FUNC(0x806B1F94, 0x68) {
    Frame f(rdram, ctx);
    grow(f, {360, 960, 7020, 7680});
}

GAME_FUNC(0x806B1FFC, 0x68) {
    Frame f(rdram, ctx);
    grow_y(f, {720, 960, 7020, 7260});
}

// The two entries that follow run this same body at their own addresses, so a change to these keys
// changes three hooks.
GAME_FUNC(0x806B2064, 0x68) {
    Frame f(rdram, ctx);
    grow_y(f, {540, 960, 7020, 7440});
}
GAME_FUNC_SAME(0x806B20CC, 0x68, func_806B2064);
GAME_FUNC_SAME(0x806B2134, 0x68, func_806B2064);

GAME_FUNC(0x806B219C, 0x68) {
    Frame f(rdram, ctx);
    grow(f, {2460, 2700, 3240, 3540});
}

GAME_FUNC(0x806B2204, 0x68) {
    Frame f(rdram, ctx);
    grow(f, {2460, 2640, 3120, 3540});
}
GAME_FUNC_SAME(0x806B22D4, 0x68, func_806B2204);

// Differs from func_806B2204 only in the third key, 3180 against 3120: the plateau lasts 60 units
// longer and the way down is 60 shorter.
GAME_FUNC(0x806B226C, 0x68) {
    Frame f(rdram, ctx);
    grow(f, {2460, 2640, 3180, 3540});
}

GAME_FUNC(0x806B233C, 0x7C) {
    Frame f(rdram, ctx);
    keyed_xy(f, Data::kKeys7b, Data::kValues7bX, Data::kValues7bY, 7);
}

GAME_FUNC(0x806B23B8, 0x7C) {
    Frame f(rdram, ctx);
    keyed_xy(f, Data::kKeys11, Data::kValues11X, Data::kValues11Y, 11);
}

GAME_FUNC(0x806B2434, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // On the plateau, for example at t = 2000, the part gets (2.0, 2.0, 1.0); outside 1740 to 2520
    // it is (0.0, 0.0, 1.0).
    const float p = f.call_f<func_806B1BC4>(t, 1740, 1980, 2280, 2520, 2.0f);
    scenery::write_scale(f, vec, p, p, 1.0f);
}

GAME_FUNC(0x806B2C1C, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = f.call_f<func_806B1BC4>(t, 1680, 1860, 2280, 2640, 2.0f);
    // The y curve runs independently of the x peak, but outside 1680 to 2640 x is 0.0, so the part
    // has no width whatever the curve gives.
    const float y = curve(f, t, Data::kKeys5, Data::kValues5, 5);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

// The part display-list emitter and its copies.
GAME_FUNC(0x806B249C, 0x30) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
GAME_FUNC_SAME(0x806B24CC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B24FC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B252C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B255C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B258C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B25BC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B25EC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B261C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B264C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B267C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B26AC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B26DC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B270C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B273C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B276C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B279C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B27CC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B27FC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B282C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B285C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B288C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B28BC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B28EC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B291C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B294C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B297C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B29AC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B29DC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2A0C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2A3C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2A6C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2A9C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2ACC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2AFC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2B2C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2B5C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2B8C, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2BBC, 0x30, func_806B249C);
GAME_FUNC_SAME(0x806B2BEC, 0x30, func_806B249C);
// This copy stands apart from the others, which run in steps of 0x30 up to 0x806B2BEC:
// func_806B2C1C takes the 0x88 bytes in between.
GAME_FUNC_SAME(0x806B2CA4, 0x30, func_806B249C);
