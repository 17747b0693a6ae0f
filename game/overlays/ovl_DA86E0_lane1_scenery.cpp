// Lane 1's stage data: two fade curves with their keys built in and the
// scale hooks that use them.
#define GAME_SECTION_ROM 0xDA86E0u
// Equals the address of the entry function. The address and size pairs below must keep covering
// the image without overlap: 0x80682930 + 0xC is 0x8068293C, where the fade curve starts.
#define GAME_SECTION_RAM 0x80682930u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageDataOverlayDA86E0;
namespace scenery = game::scenery;
using scenery::Keys;

GAME_OVERLAY_SECTION(StageDataOverlayDA86E0::kCodeSize);

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x80682930, 0xC, lane1_scenery_entry) {
    Frame f(rdram, ctx);
    // The result is built from overlay_base() plus an offset, so it follows the base and is not a
    // fixed address in the code.
    f.ret(overlay_base() + StageDataOverlayDA86E0::kStageDataTable);
}

// lane1_scenery_fade_curve: fixed fade F(t): 0.0, up to 1.0 over 60..960, 1.0 until 7020, down to 0.0 by 7920.
GAME_FUNC(0x8068293C, 0x94, lane1_scenery_fade_curve) {
    Frame f(rdram, ctx);
    const int32_t t = f.arg_s32(0);
    // Covers t of 7920 and later, which falls through the whole chain. The curve therefore stays
    // at 0.0 after the fade out.
    float v = 0.0f;
    // t is signed, so negative times land here too and give 0.0.
    if (t < 60) {
        v = 0.0f;
    } else if (t < 960) {
        // The subtraction is done in integers and only then converted, so t = 60 gives exactly
        // 0.0. The last step, t = 959, gives 899 / 900, and the next branch takes over at 1.0
        // without a visible jump.
        v = static_cast<float>(t - 60) / 900.0f;
    } else if (t < 7020) {
        v = 1.0f;
    } else if (t < 7920) {
        // Mirror of the rise, with the same length of 900: t = 7020 still gives 1.0, t = 7470
        // gives 0.5 and t = 7919 gives 1 / 900.
        v = 1.0f - static_cast<float>(t - 7020) / 900.0f;
    }
    f.ret_f(v);
}

// lane1_scenery_half_fade_curve: fixed half fade G(t): 0.5, up to 1.0 over 540..960, 1.0 until 7020, down to 0.5 by
// 7380.
GAME_FUNC(0x806829D0, 0xBC, lane1_scenery_half_fade_curve) {
    Frame f(rdram, ctx);
    const int32_t t = f.arg_s32(0);
    // This curve rests at 0.5, not 0.0, both before its rise and from t = 7380 on, so a scale
    // taken from it never drops below half size.
    float v = 0.5f;
    if (t < 540) {
        v = 0.5f;
    } else if (t < 960) {
        // The rise takes 420 steps and ends at 960 together with the full fade, though it starts
        // 480 steps later. Halfway, at t = 750, it gives 210 * 0.5 / 420 + 0.5 = 0.75.
        v = (static_cast<float>(t - 540) * 0.5f) / 420.0f + 0.5f;
    } else if (t < 7020) {
        v = 1.0f;
    } else if (t < 7380) {
        // The fall starts with the full fade's but takes 360 steps, not 900. At t = 7200 this
        // gives 0.75, and when it settles at 0.5 at t = 7380 the full fade is still at 0.6.
        v = 1.0f - (static_cast<float>(t - 7020) * 0.5f) / 360.0f;
    }
    f.ret_f(v);
}

// lane1_scenery_fade_y_1: (1.0, F, 1.0); lane1_scenery_fade_y_2 is a second copy.
GAME_FUNC(0x80682A8C, 0x4C, lane1_scenery_fade_y_1) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    // Index 2, not 1: the hooks take the output vector first and the time third.
    const int32_t t = f.arg_s32(2);
    // Only y follows the curve, so x and z keep full scale even while y is 0.0.
    scenery::write_scale(f, vec, 1.0f, f.call_f<lane1_scenery_fade_curve>(t), 1.0f);
}
GAME_FUNC_SAME(0x80682BA8, 0x4C, lane1_scenery_fade_y_2, lane1_scenery_fade_y_1);

GAME_FUNC(0x80682AD8, 0x68, lane1_scenery_half_fade_x_fade_y) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // x uses the half curve and y the full one; swapping them would make the width vanish and
    // leave the height at half. At t = 60 the pair is (0.5, 0.0), and between 960 and 7020 it is
    // (1.0, 1.0).
    const float x = f.call_f<lane1_scenery_half_fade_curve>(t);
    const float y = f.call_f<lane1_scenery_fade_curve>(t);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x80682B40, 0x68, lane1_scenery_fade_xy) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // x and y come from the same curve at the same t, so the proportions hold through the fade and
    // both are 0.0 at its ends.
    const float x = f.call_f<lane1_scenery_fade_curve>(t);
    const float y = f.call_f<lane1_scenery_fade_curve>(t);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

// lane1_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x80682BF4, 0x30, lane1_scenery_part_emitter) {
    Frame f(rdram, ctx);
    // Only the frame is passed on, so any argument the emitter needs is read from it inside the
    // shared helper.
    scenery::part_emitter(f);
}
// The third argument names the copy and the last names the function whose body it shares, so a
// change to that body reaches every copy down to number 29.
GAME_FUNC_SAME(0x80682C24, 0x30, lane1_scenery_part_emitter_2, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682C54, 0x30, lane1_scenery_part_emitter_3, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682C84, 0x30, lane1_scenery_part_emitter_4, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682CB4, 0x30, lane1_scenery_part_emitter_5, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682CE4, 0x30, lane1_scenery_part_emitter_6, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682D14, 0x30, lane1_scenery_part_emitter_7, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682D44, 0x30, lane1_scenery_part_emitter_8, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682D74, 0x30, lane1_scenery_part_emitter_9, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682DA4, 0x30, lane1_scenery_part_emitter_10, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682DD4, 0x30, lane1_scenery_part_emitter_11, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682E04, 0x30, lane1_scenery_part_emitter_12, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682E34, 0x30, lane1_scenery_part_emitter_13, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682E64, 0x30, lane1_scenery_part_emitter_14, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682E94, 0x30, lane1_scenery_part_emitter_15, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682EC4, 0x30, lane1_scenery_part_emitter_16, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682EF4, 0x30, lane1_scenery_part_emitter_17, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682F24, 0x30, lane1_scenery_part_emitter_18, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682F54, 0x30, lane1_scenery_part_emitter_19, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682F84, 0x30, lane1_scenery_part_emitter_20, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682FB4, 0x30, lane1_scenery_part_emitter_21, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80682FE4, 0x30, lane1_scenery_part_emitter_22, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80683014, 0x30, lane1_scenery_part_emitter_23, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80683044, 0x30, lane1_scenery_part_emitter_24, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80683074, 0x30, lane1_scenery_part_emitter_25, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x806830A4, 0x30, lane1_scenery_part_emitter_26, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x806830D4, 0x30, lane1_scenery_part_emitter_27, lane1_scenery_part_emitter);
GAME_FUNC_SAME(0x80683104, 0x30, lane1_scenery_part_emitter_28, lane1_scenery_part_emitter);
// The last copy ends at 0x80683164, which is 0x834 bytes past the section base.
GAME_FUNC_SAME(0x80683134, 0x30, lane1_scenery_part_emitter_29, lane1_scenery_part_emitter);
