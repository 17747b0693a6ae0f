// Object kinds of the main section that only show display resources: each
// starts its display record and steps it with the camera every frame; the
// stamping kind also adds a table entry on every new press of its button.
#include "game/function.h"
#include "objects/object_kinds.h"
#include "game/sections.h"

using namespace game::boot::kinds;

namespace {

constexpr uint32_t kOne = 0x3F800000;  // 1.0f
constexpr uint32_t kStampWaiting = 0x8006E718;
constexpr uint32_t kStamping = 0x8006E654;
constexpr uint32_t kStillStep = 0x8006E444;
constexpr uint32_t kCameraStep = 0x8006E57C;
constexpr int16_t kStampParam = 2;

void returns(zadove_context* ctx, uint32_t init) { game::ret(ctx, (int32_t)init); }

}  // namespace

// func_8006E3E0(object): follower start with the speed pair as its scale;
// both display fields 1.
GAME_FUNC(0x8006E3E0, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8006E154>(o, kFollower, rd<uint32_t>(rdram, o + obj::kSpeed),
                rd<uint32_t>(rdram, o + obj::kSpeedY));
    set_gfx_fields(rdram, rd<uint32_t>(rdram, o + obj::kGfx));
}

// func_8006E444(object): display step with the camera's movement; both
// branches make the same step.
GAME_FUNC(0x8006E444, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), cam = camera(rdram);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    if (rd<uint8_t>(rdram, cam + kCamFollowAlways) == 1) {
        f.call<func_8006E2B0>(o);
    } else {
        f.call<func_800504D0>(rd<uint32_t>(rdram, o + obj::kGfx),
                         rd<uint32_t>(rdram, cam + kCamMoveA), rd<uint32_t>(rdram, cam + kCamMoveB));
    }
}

GAME_FUNC(0x8006E49C, 0x10) { (void)rdram; returns(ctx, 0x8006E4AC); }

// func_8006E4AC(object): start scaled by the world depth; display fields
// left as they are.
GAME_FUNC(0x8006E4AC, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t s = zadove_float_to_bits(depth_scale(rdram, ctx, f32_at(rdram, o + obj::kWorldZ)));
    f.call<func_8006E154>(o, kStillStep, s, s);
}

GAME_FUNC(0x8006E514, 0x10) { (void)rdram; returns(ctx, 0x8006E524); }
GAME_FUNC(0x8006E524, 0x24) {
    Frame f(rdram, ctx);
    f.call<func_8006E248>(f.arg_u32(0), kStillStep); }
GAME_FUNC(0x8006E548, 0x10) { (void)rdram; returns(ctx, 0x8006E558); }
GAME_FUNC(0x8006E558, 0x24) {
    Frame f(rdram, ctx);
    f.call<func_8006E248>(f.arg_u32(0), kStillStep); }

// func_8006E57C(object): steps with the camera's movement only when the
// camera asks for every step; otherwise with no movement.
GAME_FUNC(0x8006E57C, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), cam = camera(rdram);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    if (rd<uint8_t>(rdram, cam + kCamFollowAlways) == 1) {
        f.call<func_8006E2B0>(o);
    } else {
        f.call<func_800504D0>(rd<uint32_t>(rdram, o + obj::kGfx), 0, 0);
    }
}

GAME_FUNC(0x8006E5DC, 0x10) { (void)rdram; returns(ctx, 0x8006E5EC); }
GAME_FUNC(0x8006E5EC, 0x34) {
    Frame f(rdram, ctx);
    f.call<func_8006E154>(f.arg_u32(0), kCameraStep, kOne, kOne); }
GAME_FUNC(0x8006E620, 0x10) { (void)rdram; returns(ctx, 0x8006E630); }
GAME_FUNC(0x8006E630, 0x24) {
    Frame f(rdram, ctx);
    f.call<func_8006E248>(f.arg_u32(0), kCameraStep); }

// func_8006E654(object): one stamp at the cursors, which then move right,
// nine to a row.
GAME_FUNC(0x8006E654, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx_record = rd<uint32_t>(rdram, o + obj::kGfx);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    f.call<func_8006E2B0>(o);
    f.call<func_80050258>(gfx_record, rd<int16_t>(rdram, kStampColumn),
                     rd<int16_t>(rdram, kStampRow), kStampParam, kStampParam, kStampData);
    const int16_t column = static_cast<int16_t>(rd<int16_t>(rdram, kStampColumn) + kStampStep);
    wr<int16_t>(rdram, kStampColumn, column);
    if (column / kStampStep == kStampColumnsPerRow) {
        wr<int16_t>(rdram, kStampRow, static_cast<int16_t>(rd<int16_t>(rdram, kStampRow) + kStampStep));
        wr<int16_t>(rdram, kStampColumn, kStampFirstColumn);
    }
    wr<uint32_t>(rdram, o + obj::kRoutine, kStampWaiting);
}

// func_8006E718(object): waits for a new press of the stamp button.
GAME_FUNC(0x8006E718, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    f.call<func_8006E2B0>(o);
    const uint32_t pad = rd<uint32_t>(rdram, kPadStatePtr);
    if ((rd<uint16_t>(rdram, pad + kPadPressed) & kStampButton) != 0 &&
        rd<int32_t>(rdram, o + obj::kCounter) <= kStampLimit) {
        wr<uint32_t>(rdram, o + obj::kRoutine, kStamping);
    }
}

GAME_FUNC(0x8006E778, 0x10) { (void)rdram; returns(ctx, 0x8006E788); }

GAME_FUNC(0x8006E788, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8006E154>(o, kStampWaiting, kOne, kOne);
    wr<int32_t>(rdram, o + obj::kCounter, 0);
}

