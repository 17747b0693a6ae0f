// The 2D camera record: creation, stage set-up, the view rectangle derived
// from the corner, saved state, the followed target and the per-frame run of
// the camera's handlers.
#include "game/function.h"
#include "camera/camera_view.h"
#include "game/sections.h"
#include "objects/object_utils.h"
#include "objects/objects.h"

using namespace game::coll_camera;

namespace {

// Game constants: the dead zone of the derived speeds and of a scroll step.
constexpr uint32_t kSpeedHigh = 0x800B0BE8, kSpeedLow = 0x800B0BE4;
constexpr uint32_t kStepHigh = 0x800B0BEC, kStepLow = 0x800B0BF0, kStepLow2 = 0x800B0BF4;

constexpr uint32_t kListSlots = 0x10;  // ObjList: slot array
constexpr uint32_t kMapSlot = 0x04;    // slot array: the map object

float f(uint8_t* rdram, uint32_t addr) { return rd<float>(rdram, addr); }
void setf(uint8_t* rdram, uint32_t addr, float v) { wr<float>(rdram, addr, v); }

int32_t round_half_away(uint8_t* rdram, zadove_context* ctx, float v) {
    return S32(game::call<func_8006586C>(rdram, ctx, v));
}

}  // namespace

// func_8005A4AC(camera): non-zero when the centre moved in the last derivation.
GAME_FUNC(0x8005A4AC, 0x80) {
    uint32_t c = U32(ctx->r4);
    bool moved = false;
    for (uint32_t i = 0; i < 12; i += 4) moved |= f(rdram, c + cam::kPrevCentre + i) != f(rdram, c + cam::kCentre + i);
    game::ret(ctx, moved ? 1 : 0);
}

// func_8005A52C(camera): corners, centre, half sizes, movement since the last
// save and the direction bits from the corner and the screen size.
GAME_FUNC(0x8005A52C, 0x1B8) {
    uint32_t c = U32(ctx->r4);
    float w = f(rdram, c + cam::kScreenW), h = f(rdram, c + cam::kScreenH);
    int32_t hw = round_half_away(rdram, ctx, w * 0.5f);
    int32_t hh = round_half_away(rdram, ctx, h * 0.5f);
    for (uint32_t i = 0; i < 12; i += 4) wr<uint32_t>(rdram, c + cam::kPrevCentre + i, rd<uint32_t>(rdram, c + cam::kCentre + i));
    wr<uint8_t>(rdram, c + cam::kDirection, 0);
    wr<int32_t>(rdram, c + cam::kHalfW, hw);
    wr<int32_t>(rdram, c + cam::kHalfH, hh);
    float x = f(rdram, c + cam::kX), y = f(rdram, c + cam::kY), z = f(rdram, c + cam::kZ);
    float right = (w - 1.0f) + x, bottom = (h - 1.0f) + y;
    const float corners[4][3] = {{x, bottom, z}, {right, y, z}, {right, bottom, z},
                                 {x + static_cast<float>(hw), y + static_cast<float>(hh), z}};
    for (uint32_t k = 0; k < 4; k++)
        for (uint32_t i = 0; i < 3; i++) setf(rdram, c + cam::kBottomLeft + 12 * k + 4 * i, corners[k][i]);
    setf(rdram, c + cam::kMovedX, f(rdram, c + cam::kCentre) - f(rdram, c + cam::kSavedCentre));
    setf(rdram, c + cam::kMovedY, f(rdram, c + cam::kCentre + 4) - f(rdram, c + cam::kSavedCentre + 4));
    float hi = f(rdram, kSpeedHigh), lo = f(rdram, kSpeedLow);
    for (uint32_t axis = 0; axis < 2; axis++) {
        uint32_t speed = c + cam::kSpeed + 4 * axis;
        float v = f(rdram, speed);
        uint8_t bits = rd<uint8_t>(rdram, c + cam::kDirection);
        if (v > hi) {
            wr<uint8_t>(rdram, c + cam::kDirection, bits | rd<uint8_t>(rdram, kDirectionBits + 2 * axis));
        } else if (v < lo) {
            wr<uint8_t>(rdram, c + cam::kDirection, bits | rd<uint8_t>(rdram, kDirectionBits + 2 * axis + 1));
        } else {
            setf(rdram, speed, 0.0f);
        }
    }
}

// func_8005A6E4(camera, x, y, z): moves the corner and derives.
GAME_FUNC(0x8005A6E4, 0x38) {
    Frame f(rdram, ctx);
    uint32_t c = f.arg_u32(0);
    wr<uint32_t>(rdram, c + cam::kX, f.arg_u32(1));
    wr<uint32_t>(rdram, c + cam::kY, f.arg_u32(2));
    wr<uint32_t>(rdram, c + cam::kZ, f.arg_u32(3));
    f.call<func_8005A52C>(c);
}

// func_8005A71C(camera, mode, dx, dy): scrolls by a step outside the dead zone.
GAME_FUNC(0x8005A71C, 0x108) {
    uint32_t c = U32(ctx->r4);
    float dx = zadove_bits_to_float(U32(ctx->r6)), dy = zadove_bits_to_float(U32(ctx->r7));
    wr<uint8_t>(rdram, c + cam::kMode, static_cast<uint8_t>(ctx->r5));
    for (uint32_t i = 0; i < 12; i += 4) setf(rdram, c + cam::kSpeed + i, 0.0f);
    float hi = f(rdram, kStepHigh), lo = f(rdram, kStepLow), lo2 = f(rdram, kStepLow2);
    if (hi >= dx && dx >= lo && hi >= dy && dy >= lo) {
        game::ret(ctx, 0);
        return;
    }
    if (dx > hi || dx < lo2) setf(rdram, c + cam::kSpeed, dx);
    if (dy > hi || dy < lo2) setf(rdram, c + cam::kSpeed + 4, dy);
    setf(rdram, c + cam::kX, game::call_f<func_80065388>(rdram, ctx, f(rdram, c + cam::kX), f(rdram, c + cam::kSpeed)));
    setf(rdram, c + cam::kY,
         game::call_f<func_80065388>(rdram, ctx, f(rdram, c + cam::kY), f(rdram, c + cam::kSpeed + 4)));
    game::call<func_8005A52C>(rdram, ctx, c);
    game::ret(ctx, 1);
}

// func_8005A824(camera): keeps the five vectors for the next frame's tests.
GAME_FUNC(0x8005A824, 0x50) {
    Frame f(rdram, ctx);
    uint32_t c = f.arg_u32(0);
    constexpr uint32_t kVectors = 5 * 12;  // +0x00..+0x3B; the start position follows the copies
    for (uint32_t i = 0; i < kVectors; i += 4) wr<uint32_t>(rdram, c + cam::kSaved + i, rd<uint32_t>(rdram, c + i));
}

GAME_FUNC(0x8005A874, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8005A824>(f.arg_u32(0));
}

// func_8005A894(camera): runs the follow handler and the second handler.
GAME_FUNC(0x8005A894, 0xA4) {
    Frame f(rdram, ctx);
    uint32_t c = f.arg_u32(0);
    uint32_t list = rd<uint32_t>(rdram, kCurrentList);
    if (rd<uint32_t>(rdram, rd<uint32_t>(rdram, list + kListSlots) + kMapSlot) == 0) {
        f.ret(0);
        return;
    }
    wr<uint32_t>(rdram, c + cam::kCentre + 8, rd<uint32_t>(rdram, rd<uint32_t>(rdram, kViewPtr) + view::kOrigin));
    f.call<func_8005A874>(c);
    uint32_t first = U32(f.call_addr(rd<uint32_t>(rdram, c + cam::kFollow), c));
    if (first != 0) wr<uint8_t>(rdram, kChangeFlag, 1);
    uint32_t second = rd<uint32_t>(rdram, c + cam::kSecond);
    if (second != 0) {
        uint32_t r = U32(f.call_addr(second, c));
        wr<uint8_t>(rdram, kChangeFlag, 1);
        first |= r;
    }
    f.ret(first);
}

// func_8005A938(target): the target of the current camera, and where it is.
GAME_FUNC(0x8005A938, 0x5C) {
    Frame f(rdram, ctx);
    uint32_t t = f.arg_u32(0), c = rd<uint32_t>(rdram, kCameraPtr);
    wr<uint32_t>(rdram, c + cam::kTarget, t);
    if (t != 0) f.call<func_80047AB8>(c + cam::kTargetPos, t);
}

// func_8005A994(camera, target, handler).
GAME_FUNC(0x8005A994, 0x28) {
    Frame f(rdram, ctx);
    uint32_t c = f.arg_u32(0), t = f.arg_u32(1);
    if (c == 0) return;
    wr<uint32_t>(rdram, c + cam::kFollow, f.arg_u32(2));
    f.call<func_8005A938>(t);
}

// func_8005A9BC(pointer word, stage): the camera at the stage's start.
GAME_FUNC(0x8005A9BC, 0xAC) {
    Frame f(rdram, ctx);
    uint32_t c = rd<uint32_t>(rdram, f.arg_u32(0)), s = f.arg_u32(1);
    wr<uint32_t>(rdram, c + cam::kStage, s);
    setf(rdram, c + cam::kScreenW, 320.0f);
    setf(rdram, c + cam::kScreenH, 240.0f);
    for (uint32_t i = 0; i < 12; i += 4) {
        setf(rdram, c + cam::kSpeed + i, 0.0f);
        uint32_t v = rd<uint32_t>(rdram, s + stage::kStartPos + i);
        wr<uint32_t>(rdram, c + cam::kStart + i, v);
        wr<uint32_t>(rdram, c + cam::kX + i, v);
    }
    f.call<func_8005A6E4>(c, rd<uint32_t>(rdram, s + stage::kStartPos),
                rd<uint32_t>(rdram, s + stage::kStartPos + 4), rd<uint32_t>(rdram, s + stage::kStartPos + 8));
    f.call<func_8005A994>(c, 0, kDefaultFollow);
    f.call<func_8005A824>(c);
}

// func_8005AA68(pointer word): creates the current camera record.
GAME_FUNC(0x8005AA68, 0xA8) {
    Frame f(rdram, ctx);
    uint32_t word = f.arg_u32(0);
    uint32_t c = kCameraRecords + kCameraSize * rd<uint32_t>(rdram, kCameraIndex);
    wr<uint32_t>(rdram, word, c);
    f.call<func_80065728>(c, kCameraSize, 0);
    f.call<func_8005A994>(c, 0, kDefaultFollow);
    f.call<func_8005A52C>(c);
    f.call<func_8005A824>(c);
}

