// Lane 1's stage data: two fade curves with their keys built in and the
// scale hooks that use them.
#define GAME_SECTION_ROM 0xDA86E0u
// The functions below tile the image from this base without gaps, each address plus its size
// giving the next one, up to 0x80683164.
#define GAME_SECTION_RAM 0x80682930u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageDataOverlayDA86E0;
namespace scenery = game::scenery;
using scenery::Keys;

GAME_OVERLAY_SECTION(StageDataOverlayDA86E0::kCodeSize);

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x80682930, 0xC) {
    Frame f(rdram, ctx);
    // kStageDataTable is an offset, so the base has to be added before the caller can use it as an
    // address.
    f.ret(overlay_base() + StageDataOverlayDA86E0::kStageDataTable);
}

// Fixed fade F(t): 0.0, up to 1.0 over 60..960, 1.0 until 7020, down to 0.0 by 7920.
GAME_FUNC(0x8068293C, 0x94) {
    Frame f(rdram, ctx);
    const int32_t t = f.arg_s32(0);
    // The chain has no final else, so this initial value is what a t of 7920 or more returns.
    float v = 0.0f;
    if (t < 60) {
        v = 0.0f;
    } else if (t < 960) {
        // The branch limits t to 60..959, so the quotient runs from 0.0 to just under 1.0; t = 510
        // gives 450 / 900 = 0.5.
        v = static_cast<float>(t - 60) / 900.0f;
    } else if (t < 7020) {
        v = 1.0f;
    } else if (t < 7920) {
        v = 1.0f - static_cast<float>(t - 7020) / 900.0f;
    }
    f.ret_f(v);
}

// Fixed half fade G(t): 0.5, up to 1.0 over 540..960, 1.0 until 7020, down to 0.5 by 7380.
GAME_FUNC(0x806829D0, 0xBC) {
    Frame f(rdram, ctx);
    const int32_t t = f.arg_s32(0);
    // Also the result from t = 7380 on, where no branch matches.
    float v = 0.5f;
    if (t < 540) {
        v = 0.5f;
    } else if (t < 960) {
        // The 0.5 scales the ramp to half height and the added 0.5 lifts it: t = 750 gives 105 /
        // 420 + 0.5 = 0.75.
        v = (static_cast<float>(t - 540) * 0.5f) / 420.0f + 0.5f;
    } else if (t < 7020) {
        v = 1.0f;
    } else if (t < 7380) {
        v = 1.0f - (static_cast<float>(t - 7020) * 0.5f) / 360.0f;
    }
    f.ret_f(v);
}

// (1.0, F, 1.0); func_80682BA8 is a second copy.
GAME_FUNC(0x80682A8C, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    // The time is argument 2 in all three scale hooks; argument 1 is not read.
    const int32_t t = f.arg_s32(2);
    scenery::write_scale(f, vec, 1.0f, f.call_f<func_8068293C>(t), 1.0f);
}
GAME_FUNC_SAME(0x80682BA8, 0x4C, func_80682A8C);

GAME_FUNC(0x80682AD8, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // The two axes move apart on the ramps: at t = 540 x is still 0.5 while y is already 480 /
    // 900, about 0.53. Both reach 1.0 at t = 960.
    const float x = f.call_f<func_806829D0>(t);
    const float y = f.call_f<func_8068293C>(t);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x80682B40, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // The curve depends on t alone, so both calls give the same value and x always equals y.
    const float x = f.call_f<func_8068293C>(t);
    const float y = f.call_f<func_8068293C>(t);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

// The part display-list emitter and its copies.
GAME_FUNC(0x80682BF4, 0x30) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// Each copy has its own address, 0x30 after the one before, and shares the one body above.
GAME_FUNC_SAME(0x80682C24, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682C54, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682C84, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682CB4, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682CE4, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682D14, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682D44, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682D74, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682DA4, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682DD4, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682E04, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682E34, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682E64, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682E94, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682EC4, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682EF4, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682F24, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682F54, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682F84, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682FB4, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80682FE4, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80683014, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80683044, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80683074, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x806830A4, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x806830D4, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80683104, 0x30, func_80682BF4);
GAME_FUNC_SAME(0x80683134, 0x30, func_80682BF4);
