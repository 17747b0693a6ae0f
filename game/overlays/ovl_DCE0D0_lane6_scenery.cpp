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

// Goes through the registered envelope function, so the fixed-key hooks and the keyed_x hooks
// share one implementation, and a change there reaches them all.
float plateau(const Frame& f, int32_t t, Keys k) {
    return scenery::call_envelope<lane6_scenery_unit_plateau>(f, t, k, 0.0f, 0.0f);
}
// Callers name the keys first, while lane6_scenery_keyframes expects values in r5 and keys in r6.
// The swap happens here and nowhere else, so new hooks should keep the keys-first order.
float curve(const Frame& f, int32_t t, uint32_t keys, uint32_t values, int32_t n) {
    return f.call_f<lane6_scenery_keyframes>(t, overlay_base() + values, overlay_base() + keys, n);
}
// (x, the full-stage plateau, 1.0) with x from a keyframe curve.
void keyed_x(const Frame& f, uint32_t keys, uint32_t values, int32_t n) {
    // The arguments have to be read before curve runs: its call puts t into r4, where vec arrived.
    // Argument 1 is not used by these hooks.
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = curve(f, t, keys, values, n);
    // Only x comes from the tables. The height keys are fixed here, so every keyed_x hook rises
    // from 60 to 960 and falls from 7020 to 7920.
    const float y = plateau(f, t, {60, 960, 7020, 7920});
    scenery::write_scale(f, vec, x, y, 1.0f);
}
// x and y are sampled at the same t against the same keys, so the two axes change pace at the same
// moments; only the value tables differ. Each value table needs n entries.
void keyed_xy(const Frame& f, uint32_t keys, uint32_t values_x, uint32_t values_y, int32_t n) {
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = curve(f, t, keys, values_x, n);
    const float y = curve(f, t, keys, values_y, n);
    scenery::write_scale(f, vec, x, y, 1.0f);
}
// The envelope is evaluated once and used for both axes, so width and height cannot drift apart.
// Depth is left at 1.0.
void grow(const Frame& f, Keys k) {
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float s = plateau(f, t, k);
    scenery::write_scale(f, vec, s, s, 1.0f);
}
// Width and depth are constant, so the part only stretches in height: an envelope of 0.25 gives
// (1.0, 0.25, 1.0).
void grow_y(const Frame& f, Keys k) { scenery::write_scale(f, f.arg_u32(0), 1.0f, plateau(f, f.arg_s32(2), k), 1.0f); }

}  // namespace

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x806B1950, 0xC, lane6_scenery_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayDCE0D0::kStageDataTable);
}

// lane6_scenery_unit_plateau: Unit-plateau envelope.
GAME_FUNC(0x806B195C, 0xBC, lane6_scenery_unit_plateau) {
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// Keyframe curve: r4 = t, r5 = values, r6 = keys, r7 = n.
GAME_FUNC(0x806B1A18, 0x1AC, lane6_scenery_keyframes) {
    Frame f(rdram, ctx);
    scenery::keyframe_routine(f);
}

// Peak envelope: 0.0 outside, the level (stack word +0x14) on the plateau.
GAME_FUNC(0x806B1BC4, 0xA8, lane6_scenery_peak_envelope) {
    Frame f(rdram, ctx);
    f.ret_f(scenery::peak(f.arg_s32(0), scenery::arg_keys(f), f.arg_word_f(5)));
}

// Unit-based peak envelope: 1.0 outside, the level on the plateau.
GAME_FUNC(0x806B1C6C, 0xC0, lane6_scenery_unit_peak_envelope) {
    Frame f(rdram, ctx);
    f.ret_f(scenery::unit_peak(f.arg_s32(0), scenery::arg_keys(f), f.arg_word_f(5)));
}

// The three keyed_x hooks differ only in their tables and counts. The literal count has to match
// the tables it is passed with, since nothing here checks it.
GAME_FUNC(0x806B1D2C, 0x88, lane6_scenery_keyed_x_1) {
    Frame f(rdram, ctx);
    keyed_x(f, Data::kKeys7a, Data::kValues7a, 7);
}

GAME_FUNC(0x806B1DB4, 0x88, lane6_scenery_keyed_x_2) {
    Frame f(rdram, ctx);
    keyed_x(f, Data::kKeys8a, Data::kValues8a, 8);
}

GAME_FUNC(0x806B1E3C, 0x88, lane6_scenery_keyed_x_3) {
    Frame f(rdram, ctx);
    keyed_x(f, Data::kKeys8b, Data::kValues8b, 8);
}

// The widest of the long envelopes: 900 units of t to grow and 900 to shrink. The other hooks with
// a plateau from 960 to 7020 start later and end sooner, but reach and leave full size at the same
// moments.
GAME_FUNC(0x806B1EC4, 0x68, lane6_scenery_grow_1) {
    Frame f(rdram, ctx);
    grow(f, {60, 960, 7020, 7920});
}

GAME_FUNC(0x806B1F2C, 0x68, lane6_scenery_unit_peak_y) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // The level comes from the image's data, so it is looked up on each call. All four keys lie
    // inside the 960 to 7020 plateau of the long envelopes, so this change plays while those parts
    // stand at full size.
    const float y = f.call_f<lane6_scenery_unit_peak_envelope>(t, 5220, 5640, 6420, 6720,
                                                               f.rd<float>(overlay_base() + Data::kPeakLevel));
    scenery::write_scale(f, vec, 1.0f, y, 1.0f);
}

// Starts 300 units after lane6_scenery_grow_1 and ends 240 before it: 600 units to grow, 660 to
// shrink.
GAME_FUNC(0x806B1F94, 0x68, lane6_scenery_grow_2) {
    Frame f(rdram, ctx);
    grow(f, {360, 960, 7020, 7680});
}

// The shortest of the long ramps, with 240 units of t on either side of the plateau.
GAME_FUNC(0x806B1FFC, 0x68, lane6_scenery_grow_y_1) {
    Frame f(rdram, ctx);
    grow_y(f, {720, 960, 7020, 7260});
}

GAME_FUNC(0x806B2064, 0x68, lane6_scenery_grow_y_2) {
    Frame f(rdram, ctx);
    grow_y(f, {540, 960, 7020, 7440});
}
// A second address for the body of lane6_scenery_grow_y_2, with its own name. To give this hook
// other keys, it needs a GAME_FUNC of its own.
GAME_FUNC_SAME(0x806B20CC, 0x68, lane6_scenery_grow_y_3, lane6_scenery_grow_y_2);
GAME_FUNC_SAME(0x806B2134, 0x68, lane6_scenery_grow_y_4, lane6_scenery_grow_y_2);

// This hook and the three after it all start at 2460 and end at 3540; only the inner keys differ.
// Here the part takes 240 units to grow, holds for 540 and shrinks over 300.
GAME_FUNC(0x806B219C, 0x68, lane6_scenery_grow_3) {
    Frame f(rdram, ctx);
    grow(f, {2460, 2700, 3240, 3540});
}

GAME_FUNC(0x806B2204, 0x68, lane6_scenery_grow_4) {
    Frame f(rdram, ctx);
    grow(f, {2460, 2640, 3120, 3540});
}
// The number follows the address order, not the order in the source: lane6_scenery_grow_5 at
// 0x806B226C lies between this copy and the body it shares.
GAME_FUNC_SAME(0x806B22D4, 0x68, lane6_scenery_grow_6, lane6_scenery_grow_4);

GAME_FUNC(0x806B226C, 0x68, lane6_scenery_grow_5) {
    Frame f(rdram, ctx);
    grow(f, {2460, 2640, 3180, 3540});
}

GAME_FUNC(0x806B233C, 0x7C, lane6_scenery_keyed_xy_1) {
    Frame f(rdram, ctx);
    keyed_xy(f, Data::kKeys7b, Data::kValues7bX, Data::kValues7bY, 7);
}

// One table of 11 keys serves both axes, so adding a keyframe means adding an entry to the keys,
// to the X values and to the Y values, and raising the count to 12.
GAME_FUNC(0x806B23B8, 0x7C, lane6_scenery_keyed_xy_2) {
    Frame f(rdram, ctx);
    keyed_xy(f, Data::kKeys11, Data::kValues11X, Data::kValues11Y, 11);
}

GAME_FUNC(0x806B2434, 0x68, lane6_scenery_peak_scale) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // The level 2.0 doubles the part's width and height from 1980 to 2280. Since the envelope
    // rests at 0.0, the part has no size before 1740 or after 2520.
    const float p = f.call_f<lane6_scenery_peak_envelope>(t, 1740, 1980, 2280, 2520, 2.0f);
    scenery::write_scale(f, vec, p, p, 1.0f);
}

GAME_FUNC(0x806B2C1C, 0x88, lane6_scenery_peak_x_keyed_y) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // Width follows a peak and height a curve of five keyframes. The peak starts 60 units before
    // that of lane6_scenery_peak_scale and ends 120 after it, while both leave their plateau at
    // 2280.
    const float x = f.call_f<lane6_scenery_peak_envelope>(t, 1680, 1860, 2280, 2640, 2.0f);
    const float y = curve(f, t, Data::kKeys5, Data::kValues5, 5);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

// lane6_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x806B249C, 0x30, lane6_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// Up to number 40 the address is 0x806B249C + 0x30 * (number - 1): number 10 gives 0x806B249C +
// 0x1B0 = 0x806B264C.
GAME_FUNC_SAME(0x806B24CC, 0x30, lane6_scenery_part_emitter_2, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B24FC, 0x30, lane6_scenery_part_emitter_3, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B252C, 0x30, lane6_scenery_part_emitter_4, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B255C, 0x30, lane6_scenery_part_emitter_5, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B258C, 0x30, lane6_scenery_part_emitter_6, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B25BC, 0x30, lane6_scenery_part_emitter_7, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B25EC, 0x30, lane6_scenery_part_emitter_8, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B261C, 0x30, lane6_scenery_part_emitter_9, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B264C, 0x30, lane6_scenery_part_emitter_10, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B267C, 0x30, lane6_scenery_part_emitter_11, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B26AC, 0x30, lane6_scenery_part_emitter_12, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B26DC, 0x30, lane6_scenery_part_emitter_13, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B270C, 0x30, lane6_scenery_part_emitter_14, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B273C, 0x30, lane6_scenery_part_emitter_15, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B276C, 0x30, lane6_scenery_part_emitter_16, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B279C, 0x30, lane6_scenery_part_emitter_17, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B27CC, 0x30, lane6_scenery_part_emitter_18, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B27FC, 0x30, lane6_scenery_part_emitter_19, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B282C, 0x30, lane6_scenery_part_emitter_20, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B285C, 0x30, lane6_scenery_part_emitter_21, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B288C, 0x30, lane6_scenery_part_emitter_22, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B28BC, 0x30, lane6_scenery_part_emitter_23, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B28EC, 0x30, lane6_scenery_part_emitter_24, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B291C, 0x30, lane6_scenery_part_emitter_25, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B294C, 0x30, lane6_scenery_part_emitter_26, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B297C, 0x30, lane6_scenery_part_emitter_27, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B29AC, 0x30, lane6_scenery_part_emitter_28, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B29DC, 0x30, lane6_scenery_part_emitter_29, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2A0C, 0x30, lane6_scenery_part_emitter_30, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2A3C, 0x30, lane6_scenery_part_emitter_31, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2A6C, 0x30, lane6_scenery_part_emitter_32, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2A9C, 0x30, lane6_scenery_part_emitter_33, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2ACC, 0x30, lane6_scenery_part_emitter_34, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2AFC, 0x30, lane6_scenery_part_emitter_35, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2B2C, 0x30, lane6_scenery_part_emitter_36, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2B5C, 0x30, lane6_scenery_part_emitter_37, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2B8C, 0x30, lane6_scenery_part_emitter_38, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2BBC, 0x30, lane6_scenery_part_emitter_39, lane6_scenery_part_emitter);
GAME_FUNC_SAME(0x806B2BEC, 0x30, lane6_scenery_part_emitter_40, lane6_scenery_part_emitter);
// The step of 0x30 breaks here: it would give 0x806B2C1C, which belongs to
// lane6_scenery_peak_x_keyed_y. That hook is 0x88 long, so this copy starts at 0x806B2CA4.
GAME_FUNC_SAME(0x806B2CA4, 0x30, lane6_scenery_part_emitter_41, lane6_scenery_part_emitter);
