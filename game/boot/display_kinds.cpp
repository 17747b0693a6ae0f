// Object kinds of the main section that only show display resources: each
// starts its display record and steps it with the camera every frame; the
// stamping kind also adds a table entry on every new press of its button.
#include "boot/object_kinds.h"
#include "game/sections.h"

using namespace game::boot::kinds;

namespace {

constexpr uint32_t kOne = 0x3F800000;  // 1.0f
constexpr uint32_t kStampWaiting = 0x8006E718;
constexpr uint32_t kStamping = 0x8006E654;
constexpr uint32_t kStillStep = 0x8006E444;
constexpr uint32_t kCameraStep = 0x8006E57C;
constexpr int16_t kStampParam = 2;

void returns(zadove_context* ctx, uint32_t init) { ctx->r2 = (gpr)(int32_t)init; }

}  // namespace

// func_8006E3E0(object): follower start with the speed pair as its scale;
// both display fields 1.
GAME_KINDS_FN(func_8006E3E0) {
    const uint32_t o = U32(ctx->r4);
    zadove_call(rdram, ctx, func_8006E154, o, kFollower, rd<uint32_t>(rdram, o + obj::kSpeed),
                rd<uint32_t>(rdram, o + obj::kSpeedY));
    set_gfx_fields(rdram, rd<uint32_t>(rdram, o + obj::kGfx));
}

// func_8006E444(object): display step with the camera's movement; both
// branches make the same step.
GAME_KINDS_FN(func_8006E444) {
    const uint32_t o = U32(ctx->r4), cam = camera(rdram);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    if (rd<uint8_t>(rdram, cam + kCamFollowAlways) == 1) {
        zadove_call(rdram, ctx, func_8006E2B0, o);
    } else {
        zadove_call_addr(rdram, ctx, neighbour::kGfxStep, rd<uint32_t>(rdram, o + obj::kGfx),
                         rd<uint32_t>(rdram, cam + kCamMoveA), rd<uint32_t>(rdram, cam + kCamMoveB));
    }
}

GAME_KINDS_FN(func_8006E49C) { (void)rdram; returns(ctx, 0x8006E4AC); }

// func_8006E4AC(object): start scaled by the world depth; display fields
// left as they are.
GAME_KINDS_FN(func_8006E4AC) {
    const uint32_t o = U32(ctx->r4);
    const uint32_t s = zadove_float_to_bits(depth_scale(rdram, ctx, f32_at(rdram, o + obj::kWorldZ)));
    zadove_call(rdram, ctx, func_8006E154, o, kStillStep, s, s);
}

GAME_KINDS_FN(func_8006E514) { (void)rdram; returns(ctx, 0x8006E524); }
GAME_KINDS_FN(func_8006E524) { zadove_call(rdram, ctx, func_8006E248, U32(ctx->r4), kStillStep); }
GAME_KINDS_FN(func_8006E548) { (void)rdram; returns(ctx, 0x8006E558); }
GAME_KINDS_FN(func_8006E558) { zadove_call(rdram, ctx, func_8006E248, U32(ctx->r4), kStillStep); }

// func_8006E57C(object): steps with the camera's movement only when the
// camera asks for every step; otherwise with no movement.
GAME_KINDS_FN(func_8006E57C) {
    const uint32_t o = U32(ctx->r4), cam = camera(rdram);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    if (rd<uint8_t>(rdram, cam + kCamFollowAlways) == 1) {
        zadove_call(rdram, ctx, func_8006E2B0, o);
    } else {
        zadove_call_addr(rdram, ctx, neighbour::kGfxStep, rd<uint32_t>(rdram, o + obj::kGfx), 0, 0);
    }
}

GAME_KINDS_FN(func_8006E5DC) { (void)rdram; returns(ctx, 0x8006E5EC); }
GAME_KINDS_FN(func_8006E5EC) { zadove_call(rdram, ctx, func_8006E154, U32(ctx->r4), kCameraStep, kOne, kOne); }
GAME_KINDS_FN(func_8006E620) { (void)rdram; returns(ctx, 0x8006E630); }
GAME_KINDS_FN(func_8006E630) { zadove_call(rdram, ctx, func_8006E248, U32(ctx->r4), kCameraStep); }

// func_8006E654(object): one stamp at the cursors, which then move right,
// nine to a row.
GAME_KINDS_FN(func_8006E654) {
    const uint32_t o = U32(ctx->r4);
    const uint32_t gfx_record = rd<uint32_t>(rdram, o + obj::kGfx);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    zadove_call(rdram, ctx, func_8006E2B0, o);
    zadove_call_addr(rdram, ctx, neighbour::kGfxAddEntry, gfx_record, rd<int16_t>(rdram, kStampColumn),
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
GAME_KINDS_FN(func_8006E718) {
    const uint32_t o = U32(ctx->r4);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    zadove_call(rdram, ctx, func_8006E2B0, o);
    const uint32_t pad = rd<uint32_t>(rdram, kPadStatePtr);
    if ((rd<uint16_t>(rdram, pad + kPadPressed) & kStampButton) != 0 &&
        rd<int32_t>(rdram, o + obj::kCounter) <= kStampLimit) {
        wr<uint32_t>(rdram, o + obj::kRoutine, kStamping);
    }
}

GAME_KINDS_FN(func_8006E778) { (void)rdram; returns(ctx, 0x8006E788); }

GAME_KINDS_FN(func_8006E788) {
    const uint32_t o = U32(ctx->r4);
    zadove_call(rdram, ctx, func_8006E154, o, kStampWaiting, kOne, kOne);
    wr<int32_t>(rdram, o + obj::kCounter, 0);
}

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_8006E3E0, 0x8006E3E0 - game::kMainRam, 0x64},
    {func_8006E444, 0x8006E444 - game::kMainRam, 0x58},
    {func_8006E49C, 0x8006E49C - game::kMainRam, 0x10},
    {func_8006E4AC, 0x8006E4AC - game::kMainRam, 0x68},
    {func_8006E514, 0x8006E514 - game::kMainRam, 0x10},
    {func_8006E524, 0x8006E524 - game::kMainRam, 0x24},
    {func_8006E548, 0x8006E548 - game::kMainRam, 0x10},
    {func_8006E558, 0x8006E558 - game::kMainRam, 0x24},
    {func_8006E57C, 0x8006E57C - game::kMainRam, 0x60},
    {func_8006E5DC, 0x8006E5DC - game::kMainRam, 0x10},
    {func_8006E5EC, 0x8006E5EC - game::kMainRam, 0x34},
    {func_8006E620, 0x8006E620 - game::kMainRam, 0x10},
    {func_8006E630, 0x8006E630 - game::kMainRam, 0x24},
    {func_8006E654, 0x8006E654 - game::kMainRam, 0xC4},
    {func_8006E718, 0x8006E718 - game::kMainRam, 0x60},
    {func_8006E778, 0x8006E778 - game::kMainRam, 0x10},
    {func_8006E788, 0x8006E788 - game::kMainRam, 0x40},
});
