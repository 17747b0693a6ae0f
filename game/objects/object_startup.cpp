// Object start-up: display resources set up for the stage's start position
// and the object's depth, the switch to running mode, and the per-frame
// step of a display resource that follows the camera.
#include "game/function.h"
#include "objects/object_kinds.h"
#include "game/sections.h"

using namespace game::boot::kinds;

// func_8006E130(a): nothing.
GAME_FUNC(0x8006E130, 0x8) { (void)rdram; (void)ctx; }

// func_8006E138(object, routine): running mode with that per-frame routine.
GAME_FUNC(0x8006E138, 0x1C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    wr<uint8_t>(rdram, o + obj::kMode, obj::kModeRunning);
    wr<uint32_t>(rdram, o + obj::kRoutine, f.arg_u32(1));
    wr<uint8_t>(rdram, kObjSetChanged, 1);
}

// func_8006E154(object, routine, scale x, scale y): display update at the
// stage's start position and the object's depth, then running mode.
GAME_FUNC(0x8006E154, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), routine = f.arg_u32(1);
    const uint32_t sx = f.arg_u32(2), sy = f.arg_u32(3);
    const uint32_t stage = rd<uint32_t>(rdram, kStageDescPtr);
    f.call<func_80050048>(rd<uint32_t>(rdram, o + obj::kGfx),
                     rd<uint32_t>(rdram, stage + kStageStartX), rd<uint32_t>(rdram, stage + kStageStartY),
                     rd<uint32_t>(rdram, o + obj::kWorldZ), sx, sy);
    f.call<func_8006E138>(o, routine);
}

// func_8006E1B0(object, routine): start scaled by the world depth.
GAME_FUNC(0x8006E1B0, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), routine = f.arg_u32(1);
    const uint32_t s = zadove_float_to_bits(depth_scale(rdram, ctx, f32_at(rdram, o + obj::kWorldZ)));
    f.call<func_8006E154>(o, routine, s, s);
    set_gfx_fields(rdram, rd<uint32_t>(rdram, o + obj::kGfx));
}

// func_8006E248(object, routine): scaled start; the size pair becomes the
// x size over the scale of the local depth.
GAME_FUNC(0x8006E248, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), routine = f.arg_u32(1);
    f.call<func_8006E1B0>(o, routine);
    const float s = depth_scale(rdram, ctx, f32_at(rdram, o + obj::kLocalZ));
    const float size = f32_at(rdram, o + obj::kSizeX) / s;
    set_f32(rdram, o + obj::kSizeX, size);
    set_f32(rdram, o + obj::kSizeY, size);
}

// func_8006E2B0(object): display step with the camera's movement.
GAME_FUNC(0x8006E2B0, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), cam = camera(rdram);
    f.call<func_800504D0>(rd<uint32_t>(rdram, o + obj::kGfx),
                     rd<uint32_t>(rdram, cam + kCamMoveA), rd<uint32_t>(rdram, cam + kCamMoveB));
}

GAME_FUNC(0x8006E2E0, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    f.call<func_8006E2B0>(o);
}

GAME_FUNC(0x8006E300, 0x10) {
    Frame f(rdram, ctx);
    f.ret((int32_t)0x8006E310);
}

GAME_FUNC(0x8006E310, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t one = zadove_float_to_bits(1.0f);
    f.call<func_8006E154>(f.arg_u32(0), kFullStep, one, one);
}

// func_8006E344(object): follower; steps only while the camera moved, unless
// the camera asks for every step.
GAME_FUNC(0x8006E344, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), cam = camera(rdram);
    wr<uint8_t>(rdram, o + obj::kHidden, 0);
    if (rd<uint8_t>(rdram, cam + kCamFollowAlways) == 1 ||
        f32_at(rdram, cam + kCamMoveA) + f32_at(rdram, cam + kCamMoveB) != 0.0f) {
        f.call<func_8006E2B0>(o);
    }
}

GAME_FUNC(0x8006E3D0, 0x10) {
    Frame f(rdram, ctx);
    f.ret((int32_t)0x8006E3E0);
}

