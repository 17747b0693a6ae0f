// The view routines: eye-distance steps (zoom, creep, two-object framing)
// and the builders of the frame's projection-and-view matrix.
#include "game/function.h"
#include <cmath>

#include "stage/stage.h"
#include "gfx/gu.h"

namespace {

using namespace game::stage_view;
using namespace game::stage_view::view;
namespace P = game::stage_view::projection;

uint32_t bits(float f) { return zadove_float_to_bits(f); }
float f32(uint8_t* rdram, uint32_t a) { return rd<float>(rdram, a); }
void setf(uint8_t* rdram, uint32_t a, float v) { wr<float>(rdram, a, v); }
uint32_t current_view(uint8_t* rdram) { return rd<uint32_t>(rdram, kCurrentPtr); }

// GameObject fields the framing reads.
constexpr uint32_t kObjMode = 0x18;     // u8
constexpr uint32_t kObjSubKind = 0x30;  // u8
constexpr uint32_t kObjWorldX = 0x84;
constexpr uint32_t kObjWorldY = 0x88;
constexpr uint32_t kObjSpeed = 0xC4;
constexpr uint32_t kObjHeight = 0x13E;  // s16

// Perspective into m with the current record's field of view; the
// normaliser goes to the console stack word at norm.
void perspective(uint8_t* rdram, zadove_context* ctx, uint32_t m, uint32_t norm, uint32_t far_const) {
    const uint32_t vr = current_view(rdram);
    game::call<guPerspective>(rdram, ctx, m, norm, bits(f32(rdram, vr + kFov)), P::kAspect, bits(P::kNear),
                rd<uint32_t>(rdram, far_const), bits(P::kScale));
}

// Moves the eye back to where 240 units of height fill the field of view.
void back_step(uint8_t* rdram, zadove_context* ctx, uint32_t m) {
    const float d = -120.0f / f32(rdram, current_view(rdram) + kTanHalf);
    game::call<func_8007FFF0>(rdram, ctx, m, bits(0.0f), bits(0.0f), bits(d));
}

void finish(uint8_t* rdram, uint32_t m, uint32_t norm) {
    const uint32_t gfx = rd<uint32_t>(rdram, kGfxContextPtr);
    for (uint32_t i = 0; i < 16; i++) wr<uint32_t>(rdram, gfx + P::kGfxMatrix + 4 * i, rd<uint32_t>(rdram, m + 4 * i));
    wr<uint16_t>(rdram, gfx + P::kGfxNormaliser, rd<uint16_t>(rdram, norm));
}

void look_at(uint8_t* rdram, zadove_context* ctx, uint32_t m, const float* eye, const float* target, const float* up) {
    game::call<guLookAt>(rdram, ctx, m, bits(eye[0]), bits(eye[1]), bits(-eye[2]), bits(target[0]), bits(target[1]),
                bits(-target[2]), bits(up[0]), bits(up[1]), bits(up[2]));
}

void clear_changes(uint8_t* rdram, zadove_context* ctx, uint32_t vr) { game::call<func_8006C3C4>(rdram, ctx, vr); }

bool player_exists(uint8_t* rdram, zadove_context* ctx, uint32_t& player) {
    player = U32(game::call_addr(rdram, ctx, kPlayerObject));
    return player != 0;
}

}  // namespace

// Stand-ins that do nothing; the second leaves r4 in its caller's argument
// slot as the console routine did.
GAME_FUNC(0x8006BF50, 0x10) {
}
GAME_FUNC(0x8006BF60, 0xC) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, U32(ctx->r29), f.arg_u32(0));
    f.ret(0);
}
GAME_FUNC(0x8006BF6C, 0x14) {
    Frame f(rdram, ctx);
    f.ret(0);
}
GAME_FUNC(0x8006C4C8, 0x8) {
    Frame f(rdram, ctx);
    f.ret(0);
}

// func_8006BF80(x, y, z, rotation x, y, z): perspective, back-step,
// rotations in degrees, then the translation.
GAME_FUNC(0x8006BF80, 0x174) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t z = f.arg_u32(2);
    const float rx = f.arg_word_f(3), ry = f.arg_word_f(4), rz = f.arg_word_f(5);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t m = P::kRotMtx, norm = frame.addr(0);
    perspective(rdram, ctx, m, norm, P::kFarRot);
    back_step(rdram, ctx, m);
    f.call<func_8007FF58>(m, bits(rx * f32(rdram, P::kRotXScale)));
    f.call<func_8007FF0C>(m, bits(ry * f32(rdram, P::kRotYScale)));
    f.call<func_8007FEC8>(m, bits(rz * f32(rdram, P::kRotZScale)));
    f.call<func_8007FFF0>(m, bits(x), bits(y), z);
    finish(rdram, m, norm);
}

// func_8006C0F4(eye x, y, z, target x, y, z): perspective, back-step and a
// look-at with up (0, 1, 0).
GAME_FUNC(0x8006C0F4, 0x164) {
    Frame f(rdram, ctx);
    const float eye[3] = {f.arg_f(0), f.arg_f(1), f.arg_word_f(2)};
    const float target[3] = {f.arg_word_f(3), f.arg_word_f(4), f.arg_word_f(5)};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t norm = frame.addr(0);
    perspective(rdram, ctx, P::kBackStepPersp, norm, P::kFarBackStep);
    back_step(rdram, ctx, P::kBackStepPersp);
    look_at(rdram, ctx, P::kBackStepLook, eye, target, up);
    f.call<func_8007FD6C>(P::kBackStepPersp, P::kBackStepLook);
    finish(rdram, P::kBackStepPersp, norm);
}

// func_8006C258(eye, target, up): perspective and look-at.
GAME_FUNC(0x8006C258, 0x128) {
    Frame f(rdram, ctx);
    const float eye[3] = {f.arg_f(0), f.arg_f(1), f.arg_word_f(2)};
    const float target[3] = {f.arg_word_f(3), f.arg_word_f(4), f.arg_word_f(5)};
    const float up[3] = {f.arg_word_f(6), f.arg_word_f(7), f.arg_word_f(8)};
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t norm = frame.addr(0);
    perspective(rdram, ctx, P::kLookPersp, norm, P::kFarLook);
    look_at(rdram, ctx, P::kLookLook, eye, target, up);
    f.call<func_8007FD6C>(P::kLookPersp, P::kLookLook);
    finish(rdram, P::kLookPersp, norm);
}

// func_8006C3F0(record): the standard view routine.
GAME_FUNC(0x8006C3F0, 0xD8) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    const float z = f32(rdram, vr + kEyeZ) + f32(rdram, vr + kMoveZ);
    // A step that would put the eye behind or too far from the plane is dropped.
    if (z > 0.0f && z < 2000.0f) setf(rdram, vr + kEyeZ, z);
    for (uint32_t i = 0; i < 3; i++) {
        float r = f32(rdram, vr + kRotation + 4 * i) + f32(rdram, vr + kRotChange + 4 * i);
        if (r > 360.0f) r -= 360.0f;
        setf(rdram, vr + kRotation + 4 * i, r);
    }
    f.call<func_8006BF80>(f32(rdram, vr + kEye), f32(rdram, vr + kEye + 4),
                rd<uint32_t>(rdram, vr + kEyeZ), rd<uint32_t>(rdram, vr + kRotation),
                rd<uint32_t>(rdram, vr + kRotation + 4), rd<uint32_t>(rdram, vr + kRotation + 8));
    clear_changes(rdram, ctx, vr);
}

// func_8006C4D0(record): the look-at view routine.
GAME_FUNC(0x8006C4D0, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    auto w = [&](uint32_t off) { return rd<uint32_t>(rdram, vr + off); };
    f.call<func_8006C258>(f32(rdram, vr + kEye), f32(rdram, vr + kEye + 4), w(kEye + 8), w(kTarget),
                w(kTarget + 4), w(kTarget + 8), w(kUp), w(kUp + 4), w(kUp + 8));
    clear_changes(rdram, ctx, vr);
}

// func_8006CB78(record): one step of a running zoom.
GAME_FUNC(0x8006CB78, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    uint16_t flags = rd<uint16_t>(rdram, vr + kFlags);
    if (!(flags & kZooming)) return;
    const float speed = f32(rdram, vr + kZoomSpeed), target = f32(rdram, vr + kZoomTarget);
    const float z = f32(rdram, vr + kEyeZ) + speed;
    setf(rdram, vr + kEyeZ, z);
    const float g = z - target;
    const bool done = (flags & kZoomUp) ? (g >= 0.0f && g > speed) : (g <= 0.0f && g < speed);
    if (done) {
        setf(rdram, vr + kEyeZ, target);
        flags = static_cast<uint16_t>(flags & ~kZooming);
    }
    wr<uint16_t>(rdram, vr + kFlags, flags);
}

// func_8006CC24(record): creeps the eye closer while a player is about.
GAME_FUNC(0x8006CC24, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    if (rd<uint8_t>(rdram, kFreezeLevel) != 0) return;
    uint32_t player = 0;
    if (!player_exists(rdram, ctx, player)) return;
    const float z = f32(rdram, vr + kEyeZ);
    if (z > f32(rdram, kCreepLimit)) setf(rdram, vr + kEyeZ, z - 1.0f);
}

// func_8006CC8C(record, object): eases the eye distance for one object.
GAME_FUNC(0x8006CC8C, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    setf(rdram, vr + kEyeZ, f32(rdram, vr + kEyeZ) * f32(rdram, kFollowFactor) + 5.0f);
}

// func_8006CCB4(record, A, B): moves the eye distance toward the one that
// keeps both objects in view.
GAME_FUNC(0x8006CCB4, 0x140) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0), a = f.arg_u32(1), b = f.arg_u32(2);
    const float dx = std::fabs(f32(rdram, a + kObjWorldX) - f32(rdram, b + kObjWorldX));
    const float dy = std::fabs(f32(rdram, a + kObjWorldY) - f32(rdram, b + kObjWorldY)) + 60.0f;
    const float m = dy > dx ? dy : dx;
    float desired = 800.0f - m * f32(rdram, kFitScale);
    const float nearest = f32(rdram, vr + kNearest), farthest = f32(rdram, vr + kFarthest);
    if (desired < nearest) desired = nearest;
    if (desired > farthest) desired = farthest;
    const float z = f32(rdram, vr + kEyeZ);
    const float diff = desired - z;
    if (std::fabs(diff) < 3.0f) {
        setf(rdram, vr + kEyeZ, desired);
    } else {
        setf(rdram, vr + kEyeZ, diff * f32(rdram, kFitSign) >= 0.0f ? z + 3.0f : z - 3.0f);
    }
}

// func_8006CDF4(record): frames the player and the second object, dropping
// the second one when the player has fallen out of the screen.
GAME_FUNC(0x8006CDF4, 0x110) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    uint32_t player = 0;
    const bool has_player = player_exists(rdram, ctx, player);
    uint32_t second = rd<uint32_t>(rdram, vr + kSecond);
    if (has_player && !(rd<uint8_t>(rdram, player + kObjMode) >= 10 && rd<uint8_t>(rdram, player + kObjSubKind) == 12)) {
        const int32_t limit = rd<int16_t>(rdram, player + kObjHeight) + 240;
        const bool fell = f.call<func_800475EC>(player, player + kObjSpeed, limit) != 0;
        if (fell && rd<uint8_t>(rdram, kFramingMode) == 2 && second != 0) {
            f.call_addr(kSoundEvent, 2);
            f.call_addr(kFallState, player);
            second = 0;
            wr<uint32_t>(rdram, vr + kSecond, 0);
        }
    }
    if (rd<uint8_t>(rdram, kFreezeLevel) != 0) return;
    if (has_player && second != 0) {
        f.call<func_8006CCB4>(vr, player, second);
    } else if (has_player) {
        f.call<func_8006CC8C>(vr, player);
    } else if (second != 0) {
        f.call<func_8006CC8C>(vr, second);
    }
}

// func_8006CF04(record): zoom step unless the game is frozen at level 2,
// then the standard routine.
GAME_FUNC(0x8006CF04, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    if (rd<uint8_t>(rdram, kFreezeLevel) != 2) f.call<func_8006CB78>(vr);
    f.call<func_8006C3F0>(vr);
}

// func_8006CF40(record): with the lock set, framing in place of the zoom.
GAME_FUNC(0x8006CF40, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    if (rd<uint16_t>(rdram, vr + kFlags) & kLock) {
        f.call<func_8006CDF4>(vr);
    } else {
        f.call<func_8006CB78>(vr);
    }
    f.call<func_8006C3F0>(vr);
}

// func_8006CF94(record): creep, then the standard routine.
GAME_FUNC(0x8006CF94, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    f.call<func_8006CC24>(vr);
    f.call<func_8006C3F0>(vr);
}

