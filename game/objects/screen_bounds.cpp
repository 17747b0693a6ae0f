// Projection of objects onto the 320x240 screen: the per-depth scale and
// margins cached in the object, integer screen positions, the edge tests
// against a screen limit, placement in the camera plane and the view-box
// test.
#include "game/function.h"
#include "objects/object_utils.h"

using namespace game::objutil;


namespace {

// Neighbours: the view margins at a depth and the subtree walk.
constexpr uint32_t kMarginXAt = 0x80058D94;
constexpr uint32_t kMarginYAt = 0x80058E08;
constexpr uint32_t kWalkPreOrder = 0x80043E10;
constexpr uint32_t kProjectRoutine = 0x80047128;

constexpr uint32_t kNoDepth = 0x800B08A0;  // f32 no object has: forces a new projection
constexpr uint32_t kClassifyHigh = 0x800B08A4;
constexpr uint32_t kClassifyLow = 0x800B08A8;

// ViewRecord and CameraRecord fields.
constexpr uint32_t kViewScale = 0x04;
constexpr uint32_t kViewDepthOrigin = 0x10;
constexpr uint32_t kViewChanged = 0x74;
constexpr uint32_t kCamX = 0x00;
constexpr uint32_t kCamCentreX = 0x30;
constexpr uint32_t kCamCentreY = 0x34;
constexpr uint32_t kCamDepth = 0x38;
constexpr uint32_t kCamHalfW = 0x90;
constexpr uint32_t kCamHalfH = 0x94;

constexpr uint32_t kDrawFlags = 0x24;  // u8 of the draw record

uint32_t view(uint8_t* rdram) { return rd<uint32_t>(rdram, kViewRecordPtr); }
uint32_t camera(uint8_t* rdram) { return rd<uint32_t>(rdram, kCameraRecordPtr); }

float floor_f(uint8_t* rdram, zadove_context* ctx, float v) { return game::call_f<Math_FFloorF>(rdram, ctx, v); }

// Scale at a depth: d / (floor(z) - z0 + d) with d = 120 / s.
float depth_scale(uint8_t* rdram, zadove_context* ctx, float z) {
    uint32_t v = view(rdram);
    float d = 120.0f / rd<float>(rdram, v + kViewScale);
    return d / (floor_f(rdram, ctx, z) - rd<float>(rdram, v + kViewDepthOrigin) + d);
}

// The cached projection holds while the depth is unchanged and nothing
// about the view changed; the player and kind group 2 always project anew.
bool cache_valid(uint8_t* rdram, uint32_t o) {
    uint32_t id = rd<uint32_t>(rdram, o + obj::kId);
    if ((id >> 16) == kPlayerKind) return false;
    if ((id >> 30) == 2) return false;
    if (rd<float>(rdram, o + obj::kWorldZ) != rd<float>(rdram, o + obj::kPrevDepth)) return false;
    if (rd<uint32_t>(rdram, view(rdram) + kViewChanged) != 0) return false;
    return rd<uint8_t>(rdram, kNoCacheMode) != 1;
}

// Screen-bound test: the object's edge (side -1 left/top, +1 right/bottom)
// on an axis, offset, projected and truncated; `at_or_below` compares
// limit >= projected, else projected >= limit.
void edge_test(uint8_t* rdram, zadove_context* ctx, uint32_t axis, float side, bool at_or_below) {
    uint32_t o = U32(ctx->r4), offset = U32(ctx->r5);
    int32_t limit = S32(ctx->r6);
    uint32_t size_field = axis == 0 ? obj::kWidth : obj::kHeight;
    uint32_t world = axis == 0 ? obj::kWorldX : obj::kWorldY;
    float half = (float)(rd<int16_t>(rdram, o + size_field) >> 1);
    float point = rd<float>(rdram, o + world) + rd<float>(rdram, offset + 4 * axis) + side * half;
    int32_t projected = (int32_t)game::call_f<func_800471D8>(rdram, ctx, point, o, axis);
    game::ret(ctx, (at_or_below ? limit >= projected : projected >= limit) ? 1 : 0);
}

}  // namespace

// func_80047128(object): scale and margins for the object's depth.
GAME_FUNC(0x80047128, 0x78) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    float z = rd<float>(rdram, o + obj::kWorldZ);
    wr<float>(rdram, o + obj::kProjScale, depth_scale(rdram, ctx, z));
    wr<float>(rdram, o + obj::kMarginX, zadove_call_f(rdram, ctx, LOOKUP_FUNC(kMarginXAt), z));
    wr<float>(rdram, o + obj::kMarginY, zadove_call_f(rdram, ctx, LOOKUP_FUNC(kMarginYAt), z));
}

// func_800471A0(object): projects the object and everything below it.
GAME_FUNC(0x800471A0, 0x38) {
    Frame f(rdram, ctx);
    f.call<func_80043E10>(f.arg_u32(0), kProjectRoutine);
}

// func_800471D8(f32 coordinate, object, axis): the coordinate on screen.
GAME_FUNC(0x800471D8, 0x164) {
    Frame f(rdram, ctx);
    float coord = f.arg_f(0);
    uint32_t o = f.arg_u32(1), axis = f.arg_u32(2);
    uint32_t margin = axis == 0 ? obj::kMarginX : obj::kMarginY;
    if (!cache_valid(rdram, o)) {
        float z = rd<float>(rdram, o + obj::kWorldZ);
        wr<float>(rdram, o + obj::kProjScale, depth_scale(rdram, ctx, z));
        wr<float>(rdram, o + margin, zadove_call_f(rdram, ctx, LOOKUP_FUNC(axis == 0 ? kMarginXAt : kMarginYAt), z));
    }
    float cam = rd<float>(rdram, camera(rdram) + kCamX + 4 * axis);
    ctx->f0.fl = (coord - cam + rd<float>(rdram, o + margin)) * rd<float>(rdram, o + obj::kProjScale);
}

// func_8004733C(result x, result y, object): the object's world position on
// screen; returns the scale.
GAME_FUNC(0x8004733C, 0xF0) {
    Frame f(rdram, ctx);
    uint32_t rx = f.arg_u32(0), ry = f.arg_u32(1), o = f.arg_u32(2);
    if (!cache_valid(rdram, o)) f.call<func_80047128>(o);
    uint32_t cam = camera(rdram);
    float scale = rd<float>(rdram, o + obj::kProjScale);
    wr<float>(rdram, rx, (rd<float>(rdram, o + obj::kWorldX) - rd<float>(rdram, cam + kCamX) + rd<float>(rdram, o + obj::kMarginX)) * scale);
    wr<float>(rdram, ry, (rd<float>(rdram, o + obj::kWorldY) - rd<float>(rdram, cam + kCamX + 4) + rd<float>(rdram, o + obj::kMarginY)) * scale);
    ctx->f0.fl = scale;
}

// func_8004742C(s32 result x, s32 result y, object): truncated toward zero.
GAME_FUNC(0x8004742C, 0x5C) {
    Frame f(rdram, ctx);
    uint32_t rx = f.arg_u32(0), ry = f.arg_u32(1), o = f.arg_u32(2);
    ZadoveStackFrame frame(ctx, 8);
    f.call<func_8004733C>(frame.addr(0), frame.addr(4), o);
    wr<int32_t>(rdram, rx, (int32_t)rd<float>(rdram, frame.addr(0)));
    wr<int32_t>(rdram, ry, (int32_t)rd<float>(rdram, frame.addr(4)));
}

// func_80047488(s32 result x, s32 result y, object): always projects anew.
GAME_FUNC(0x80047488, 0x28) {
    Frame f(rdram, ctx);
    uint32_t rx = f.arg_u32(0), ry = f.arg_u32(1), o = f.arg_u32(2);
    wr<uint32_t>(rdram, o + obj::kPrevDepth, rd<uint32_t>(rdram, kNoDepth));
    f.call<func_8004742C>(rx, ry, o);
}

// func_800474B0(object): stores the integer screen position in the object.
GAME_FUNC(0x800474B0, 0x28) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    f.call<func_8004742C>(o + obj::kScreenX, o + obj::kScreenY, o);
}

// func_800470F4(result, object): local position relative to the camera.
GAME_FUNC(0x800470F4, 0x34) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0), o = f.arg_u32(1);
    uint32_t cam = camera(rdram);
    wr<float>(rdram, r, rd<float>(rdram, o + obj::kLocalX) - rd<float>(rdram, cam + kCamX));
    wr<float>(rdram, r + 4, rd<float>(rdram, o + obj::kLocalY) - rd<float>(rdram, cam + kCamX + 4));
}

// Screen-bound tests (object, offset, limit).
GAME_FUNC(0x800474D8, 0x5C) { edge_test(rdram, ctx, 0, -1.0f, true); }
GAME_FUNC(0x80047534, 0x5C) { edge_test(rdram, ctx, 0, 1.0f, false); }
GAME_FUNC(0x80047590, 0x5C) { edge_test(rdram, ctx, 1, -1.0f, true); }
GAME_FUNC(0x800475EC, 0x5C) { edge_test(rdram, ctx, 1, 1.0f, false); }

// func_800485B8(object, x, y as f32 bits): places the object in the camera's
// depth plane at those screen offsets.
GAME_FUNC(0x800485B8, 0xC8) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    float x = zadove_bits_to_float(f.arg_u32(1)), y = zadove_bits_to_float(f.arg_u32(2));
    uint32_t cam = camera(rdram);
    float c = rd<float>(rdram, cam + kCamDepth);
    float scale = depth_scale(rdram, ctx, c);
    wr<float>(rdram, o + obj::kLocalX, x / scale + rd<float>(rdram, cam + kCamCentreX));
    wr<float>(rdram, o + obj::kLocalY, y / scale + rd<float>(rdram, cam + kCamCentreY));
    wr<float>(rdram, o + obj::kLocalZ, c);
    wr<uint8_t>(rdram, o + obj::kPlacedFlag, 1);
    // An object without a draw record has no flags to clear.
    uint32_t draw = rd<uint32_t>(rdram, o + obj::kDrawRecord);
    if (draw != 0) wr<uint8_t>(rdram, draw + kDrawFlags, rd<uint8_t>(rdram, draw + kDrawFlags) & 0x0F);
}

// func_80048EFC(object): 1 when the object's box overlaps the camera's view
// box.
GAME_FUNC(0x80048EFC, 0x88) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    uint32_t cam = camera(rdram);
    int32_t x = (int32_t)rd<float>(rdram, o + obj::kWorldX), y = (int32_t)rd<float>(rdram, o + obj::kWorldY);
    int32_t half_w = rd<int16_t>(rdram, o + obj::kWidth) / 2, half_h = rd<int16_t>(rdram, o + obj::kHeight) / 2;
    int32_t cx = (int32_t)rd<float>(rdram, cam + kCamCentreX), cy = (int32_t)rd<float>(rdram, cam + kCamCentreY);
    f.call<func_80065BC8>(x, y, half_h, half_w, cx, cy, rd<int32_t>(rdram, cam + kCamHalfH),
                rd<int32_t>(rdram, cam + kCamHalfW));
}

// func_80048214(object): which way the velocity leaves the band between the
// low and high limits; 0 inside it on every axis.
GAME_FUNC(0x80048214, 0x10C) {
    Frame f(rdram, ctx);
    uint32_t o = f.arg_u32(0);
    float high = rd<float>(rdram, kClassifyHigh), low = rd<float>(rdram, kClassifyLow);
    float vx = rd<float>(rdram, o + obj::kVelocity), vy = rd<float>(rdram, o + obj::kVelocity + 4);
    float vz = rd<float>(rdram, o + obj::kVelocity + 8);
    uint32_t mask = 0;
    if (vx > high) mask |= 0x1;
    else if (vx < low) mask |= 0x2;
    if (vy > high) mask |= 0x18;
    else if (vy < low) mask |= 0x24;
    if (vz > high || vz < low) mask |= 0x3C;
    f.ret(mask);
}

