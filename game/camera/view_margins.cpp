// How far the view reaches beyond the 320x240 screen at a depth, and the
// on-screen test of a rectangle in screen units.
#include "game/function.h"
#include "game/sections.h"
#include "zadove/translated.h"


namespace {

constexpr uint32_t kViewRecordPtr = 0x800F8294;
constexpr uint32_t kCameraRecordPtr = 0x800F8318;
constexpr uint32_t kViewScale = 0x04;
constexpr uint32_t kViewDepthOrigin = 0x10;
constexpr uint32_t kViewOffsetX = 0x14;
constexpr uint32_t kViewOffsetY = 0x18;
constexpr uint32_t kCamScreenW = 0x9C;
constexpr uint32_t kCamScreenH = 0xA0;
constexpr uint32_t kWidthFactor = 0x800B0B90;  // half width per half height of the view

uint32_t view(uint8_t* rdram) { return rd<uint32_t>(rdram, kViewRecordPtr); }

// E(z): the half height of the view at depth z.
float extent(uint8_t* rdram, zadove_context* ctx, float z) {
    uint32_t v = view(rdram);
    float s = rd<float>(rdram, v + kViewScale);
    float floored = game::call_f<Math_FFloorF>(rdram, ctx, z);
    return (120.0f / s + (floored - rd<float>(rdram, v + kViewDepthOrigin))) * s;
}

}  // namespace

// func_80058D94(f32 depth): the horizontal margin.
GAME_FUNC(0x80058D94, 0x74) {
    Frame f(rdram, ctx);
    float e = extent(rdram, ctx, f.arg_f(0)) * rd<float>(rdram, kWidthFactor);
    ctx->f0.fl = (e * 2.0f - 320.0f) * 0.5f - rd<float>(rdram, view(rdram) + kViewOffsetX);
    ctx->f12.fl = e;
}

// func_80058E08(f32 depth): the vertical margin.
GAME_FUNC(0x80058E08, 0x68) {
    Frame f(rdram, ctx);
    float e = extent(rdram, ctx, f.arg_f(0));
    ctx->f0.fl = (e * 2.0f - 240.0f) * 0.5f - rd<float>(rdram, view(rdram) + kViewOffsetY);
    ctx->f12.fl = e;
}

// func_800591EC(x, y, s16 half width, s16 half height): 1 when the rectangle
// overlaps the screen (strict bounds).
GAME_FUNC(0x800591EC, 0x8C) {
    Frame f(rdram, ctx);
    uint32_t cam = rd<uint32_t>(rdram, kCameraRecordPtr);
    int32_t sw = (int32_t)rd<float>(rdram, cam + kCamScreenW), sh = (int32_t)rd<float>(rdram, cam + kCamScreenH);
    int32_t x = f.arg_s32(0), y = f.arg_s32(1);
    int32_t w = (int16_t)f.arg_u32(2), h = (int16_t)f.arg_u32(3);
    f.ret(-w < x && x < sw + w && -h < y && y < sh + h ? 1 : 0);
}

