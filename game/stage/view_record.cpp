// The view record: set-up at game start, reload from the stage descriptor,
// the per-frame step through the record's view routine, and the setters and
// getters of eye, target, roll, field of view and zoom.
#include "game/function.h"
#include <cmath>

#include "stage/stage.h"
#include "boot/math_library.h"

namespace {

using namespace game::stage_view;
using namespace game::stage_view::view;

float f32(uint8_t* rdram, uint32_t a) { return rd<float>(rdram, a); }
void setf(uint8_t* rdram, uint32_t a, float v) { wr<float>(rdram, a, v); }
uint32_t current_view(uint8_t* rdram) { return rd<uint32_t>(rdram, kCurrentPtr); }
void copy3(uint8_t* rdram, uint32_t dst, uint32_t src) {
    for (uint32_t i = 0; i < 3; i++) wr<uint32_t>(rdram, dst + 4 * i, rd<uint32_t>(rdram, src + 4 * i));
}
float call_f(uint8_t* rdram, zadove_context* ctx, uint32_t addr, float a) {
    return zadove_call_f(rdram, ctx, LOOKUP_FUNC(addr), a);
}
float call_f(uint8_t* rdram, zadove_context* ctx, uint32_t addr, float a, float b) {
    return zadove_call_f(rdram, ctx, LOOKUP_FUNC(addr), a, b);
}

// The pitch of the look direction, in degrees.
float pitch_of(uint8_t* rdram, zadove_context* ctx, uint32_t vr) {
    const float dx = f32(rdram, vr + kTarget) - f32(rdram, vr + kEye);
    const float dy = f32(rdram, vr + kTarget + 4) - f32(rdram, vr + kEye + 4);
    const float dz = f32(rdram, vr + kTarget + 8) - f32(rdram, vr + kEye + 8);
    return call_f(rdram, ctx, kDirectionAngle, std::sqrt(dz * dz + dx * dx), dy);
}

bool zoom_mode_acts(uint16_t flags, uint32_t mode) { return mode == 1 || (mode == 0 && !(flags & kLock)); }

}  // namespace

// func_8006C3C4(record): clears the per-step eye movement and rotation change.
GAME_FUNC(0x8006C3C4, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    for (uint32_t i = 0; i < 6; i++) setf(rdram, vr + kMove + 4 * i, 0.0f);
}

// func_8006CB3C(): resets the current record's zoom state.
GAME_FUNC(0x8006CB3C, 0x3C) {
    const uint32_t vr = current_view(rdram);
    setf(rdram, vr + kZoomTarget, 500.0f);
    setf(rdram, vr + kZoomSpeed, 1.0f);
    wr<uint16_t>(rdram, vr + kFlags, 0);
    wr<uint32_t>(rdram, vr + kSecond, 0);
}

// func_8006C380(record): field of view 40 degrees and its initial tangent.
GAME_FUNC(0x8006C380, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    f.call<func_80065728>(vr, 8, 0);
    setf(rdram, vr + kFov, 40.0f);
    wr<uint32_t>(rdram, vr + kTanHalf, rd<uint32_t>(rdram, kInitialTanHalf));
}

// func_8006C848(record): runs the view routine and notes whether the eye moved.
GAME_FUNC(0x8006C848, 0xC8) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    const float x = f32(rdram, vr + kEye), y = f32(rdram, vr + kEye + 4), z = f32(rdram, vr + kEye + 8);
    f.call_addr(rd<uint32_t>(rdram, vr + kRoutine), vr);
    const float nx = f32(rdram, vr + kEye), ny = f32(rdram, vr + kEye + 4), nz = f32(rdram, vr + kEye + 8);
    setf(rdram, vr + kLastEye, nx);
    setf(rdram, vr + kLastEye + 4, ny);
    setf(rdram, vr + kLastEye + 8, nz - 500.0f);
    // != so that a NaN counts as a move.
    const uint32_t moved = (nx != x || ny != y || nz != z) ? 1 : 0;
    wr<uint32_t>(rdram, vr + kMoved, moved);
    f.ret(moved);
}

// func_8006C910(record): target, up and zoom defaults, the standard view
// routine, and one step so the first projection exists.
GAME_FUNC(0x8006C910, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    setf(rdram, vr + kTarget + 8, 1.0f);
    setf(rdram, vr + kUp + 4, 1.0f);
    f.call<func_8006C3C4>(vr);
    f.call<func_8006CB3C>();
    wr<uint32_t>(rdram, vr + kRoutine, kStandardRoutine);
    f.call<func_8006C848>(vr);
}

// func_8006C95C(&current record pointer): set-up at game start.
GAME_FUNC(0x8006C95C, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t first = p + 4;
    for (uint32_t i = 0; i < 4 + kRecordSize; i += 4) wr<uint32_t>(rdram, p + i, 0);
    wr<uint32_t>(rdram, p, first + kRecordSize * rd<uint32_t>(rdram, kPlayIndex));
    // The block holds one record.
    for (uint32_t i = 0; i < 1; i++) {
        f.call<func_8006C380>(first + kRecordSize * i);
        f.call<func_8006C910>(first + kRecordSize * i);
    }
}

// func_8006C77C(&current record pointer): loads the stage's view set-up.
GAME_FUNC(0x8006C77C, 0xCC) {
    Frame f(rdram, ctx);
    const uint32_t vr = rd<uint32_t>(rdram, f.arg_u32(0));
    const uint32_t d = rd<uint32_t>(rdram, desc::kCurrentWord);
    copy3(rdram, vr + kEye, d + kDescEye);
    copy3(rdram, vr + kRotation, d + kDescRotation);
    copy3(rdram, vr + kTarget, d + kDescTarget);
    wr<uint32_t>(rdram, vr + kRoutine, rd<uint32_t>(rdram, d + kDescRoutine));
    f.call<func_8006C3C4>(vr);
    f.call<func_8006CB3C>();
}

// func_8006C530(eye, target): stores both.
GAME_FUNC(0x8006C530, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(rdram);
    copy3(rdram, vr + kEye, f.arg_u32(0));
    copy3(rdram, vr + kTarget, f.arg_u32(1));
}

// func_8006C56C(eye, target, roll, field of view): the look set-up; the up
// vector is the roll about the look direction.
GAME_FUNC(0x8006C56C, 0x110) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(rdram);
    const float roll = zadove_bits_to_float(f.arg_u32(2)), fov = zadove_bits_to_float(f.arg_u32(3));
    copy3(rdram, vr + kEye, f.arg_u32(0));
    copy3(rdram, vr + kTarget, f.arg_u32(1));
    setf(rdram, vr + kFov, fov);
    setf(rdram, vr + kTanHalf, f.call_f<Math_FTanF>(fov * 0.5f * f32(rdram, kDegToRad)));
    const float pitch = pitch_of(rdram, ctx, vr);
    const float sr = call_f(rdram, ctx, kSinDeg, roll), cr = call_f(rdram, ctx, kCosDeg, roll);
    const float sp = call_f(rdram, ctx, kSinDeg, pitch), cp = call_f(rdram, ctx, kCosDeg, pitch);
    setf(rdram, vr + kUp, sr * cp);
    setf(rdram, vr + kUp + 4, cr);
    setf(rdram, vr + kUp + 8, sr * sp);
}

// func_8006C67C(&eye, &target, &roll, &field of view): reads the look back.
GAME_FUNC(0x8006C67C, 0x100) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(rdram);
    const uint32_t out_roll = f.arg_u32(2), out_fov = f.arg_u32(3);
    copy3(rdram, f.arg_u32(0), vr + kEye);
    copy3(rdram, f.arg_u32(1), vr + kTarget);
    wr<uint32_t>(rdram, out_fov, rd<uint32_t>(rdram, vr + kFov));
    const float pitch = pitch_of(rdram, ctx, vr);
    const float ux = f32(rdram, vr + kUp), uy = f32(rdram, vr + kUp + 4), uz = f32(rdram, vr + kUp + 8);
    float roll = call_f(rdram, ctx, kDirectionAngle, uy, std::sqrt(uz * uz + ux * ux));
    if (call_f(rdram, ctx, kSinDeg, pitch) * uz < 0.0f) roll = -roll;
    setf(rdram, out_roll, roll);
}

// func_8006C9DC(target as f12, mode): starts a zoom toward the target.
GAME_FUNC(0x8006C9DC, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(rdram);
    const float target = f.arg_f(0);
    uint16_t flags = rd<uint16_t>(rdram, vr + kFlags);
    if (!zoom_mode_acts(flags, f.arg_u32(1))) return;
    if (static_cast<int32_t>(target) == static_cast<int32_t>(f32(rdram, vr + kZoomTarget))) return;
    if (static_cast<int32_t>(f32(rdram, vr + kEyeZ)) < static_cast<int32_t>(target)) {
        flags |= kZoomUp;
    } else {
        flags = static_cast<uint16_t>(flags & ~kZoomUp);
    }
    wr<uint16_t>(rdram, vr + kFlags, static_cast<uint16_t>(flags | kZooming));
    setf(rdram, vr + kZoomTarget, target);
}

// func_8006CA74(speed as f12, mode): sets the zoom speed; mode 1 also turns
// the direction to the speed's sign.
GAME_FUNC(0x8006CA74, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(rdram);
    const float speed = f.arg_f(0);
    const uint32_t mode = f.arg_u32(1);
    uint16_t flags = rd<uint16_t>(rdram, vr + kFlags);
    if (!zoom_mode_acts(flags, mode)) return;
    if (mode == 1) {
        flags = speed >= 0.0f ? static_cast<uint16_t>(flags | kZoomUp) : static_cast<uint16_t>(flags & ~kZoomUp);
        wr<uint16_t>(rdram, vr + kFlags, flags);
    }
    setf(rdram, vr + kZoomSpeed, speed);
}

// func_8006CAE0(lock): sets or clears the lock; r2 = the flags.
GAME_FUNC(0x8006CAE0, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(rdram);
    uint16_t flags = rd<uint16_t>(rdram, vr + kFlags);
    flags = f.arg_u32(0) != 0 ? static_cast<uint16_t>(flags | kLock) : static_cast<uint16_t>(flags & ~kLock);
    wr<uint16_t>(rdram, vr + kFlags, flags);
    f.ret(flags);
}

// func_8006CB0C(object): the second object to keep in view.
GAME_FUNC(0x8006CB0C, 0x10) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, current_view(rdram) + kSecond, f.arg_u32(0));
}

// func_8006CB1C(distance as f12), func_8006CB2C(distance as f12): the
// framing distance range.
GAME_FUNC(0x8006CB1C, 0x10) {
    Frame f(rdram, ctx);
    setf(rdram, current_view(rdram) + kNearest, f.arg_f(0));
}
GAME_FUNC(0x8006CB2C, 0x10) {
    Frame f(rdram, ctx);
    setf(rdram, current_view(rdram) + kFarthest, f.arg_f(0));
}

