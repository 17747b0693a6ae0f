// The player's aim marker (kind 0x4003) and the other linked children: a
// child created at a position, stored in its owner's work record and
// attached to it; placed along the aim angle and pulled in until it is on
// screen, or moved by the stick and kept inside the screen; animated over
// five frames and released after a countdown.
#include "behaviour/moves.h"
#include "game/records/camera.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/view.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint8_t kModeAim = 8, kModeAimOther = 104;
constexpr uint32_t kSoundRow = 1;
constexpr int32_t kLeft = 30, kRight = 290, kTop = 20, kBottom = 220;
constexpr float kHalfWidth = 130.0f, kHalfHeight = 100.0f, kViewNear = 120.0f;
constexpr int32_t kOnLeft = 37, kOnRight = 282, kOnTop = 27, kOnBottom = 213;
constexpr uint32_t kImageStride = 32;

uint32_t player(const Frame& f) { return U32(f.call<func_8004700C>()); }
void changed(const Frame& f) { f.set(ObjectRun::change_flag, 1); }
// The player's marker with the work that holds it; 0 without a player or a marker.
uint32_t player_marker(const Frame& f, uint32_t& w) {
    const uint32_t p = player(f);
    if (p == 0) return 0;
    w = work_of(f, p);
    return f.get(w, ObjWork::aim_marker);
}
float degree_sin(const Frame& f, float a) { return f.call_f<func_80066DE4>(a); }
float degree_cos(const Frame& f, float a) { return f.call_f<func_80066E88>(a); }

// The child's base and current scale from three factors.
void scale_child(const Frame& f, uint32_t child, const float (&v)[3]) {
    for (uint32_t i = 0; i < 3; i++) {
        f.set(child, GameObject::base_scale[i], v[i]);
        f.set(child, GameObject::local_scale[i], v[i]);
    }
}
// A child keeps in its own work the local position it started at.
void note_start(const Frame& f, uint32_t child) {
    const uint32_t cw = work_of(f, child);
    f.set(cw, AimMarkerWork::placed_x, f.get(child, GameObject::local_pos[0]));
    f.set(cw, AimMarkerWork::placed_y, f.get(child, GameObject::local_pos[1]));
}

}  // namespace
}  // namespace game::behaviour

// func_80038A6C(f12 x, f14 y, a2 z): a marker from its pool of two, with
// its work record.
GAME_FUNC(0x80038A6C, 0x94) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1), z = f.arg_word_f(2);
    const uint32_t n = U32(f.call<func_80047090>(U32(AimMarkerData::kKind)));
    const uint32_t id = (U32(AimMarkerData::kKind) << 16) | AimMarkerData::kIdClass | n;
    const uint32_t m = U32(f.call<func_80046804>(f.get(AimMarkerData::pool), id, x, y, z));
    if (m == 0) return f.ret(0);
    if (work_of(f, m) == 0 && f.call<func_800389F4>(m) == 0) return f.ret(0);
    f.ret(m);
}

// func_800389F4(marker): its 20-byte work; without memory it is destroyed.
GAME_FUNC(0x800389F4, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    const uint32_t w = U32(f.call<func_80045A34>(m, AimMarkerData::kWorkSize));
    if (w == 0) {
        f.set(m, GameObject::work, 0);
        f.call<func_800445A4>(m);
        return f.ret(0);
    }
    f.set(m, GameObject::work, w);
    f.call<func_80065728>(w, AimMarkerData::kWorkSize, 0u);
    f.set(m, GameObject::fullness, 255);
    f.set(f.get(m, GameObject::gfx), ObjGfx::frame_flags, AimMarkerData::kGfx);
    f.set(m, GameObject::offscreen_routine, 0);
    f.ret(1);
}

// func_80038B00(owner work, parent, x, y, z, scale): a linked child at a
// local position, in the given scale.
GAME_FUNC(0x80038B00, 0xD0) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), parent = f.arg_u32(1), scale = f.arg_u32(5);
    const uint32_t x = f.arg_u32(2), y = f.arg_u32(3), z = f.arg_u32(4);
    const uint32_t child = U32(f.call<func_80038A6C>(0.0f, 0.0f, 0.0f));
    if (child == 0) return f.ret(0);
    f.set(w, ObjWork::aim_marker, child);
    f.call<func_80047F9C>(parent, child);
    f.wr<uint32_t>(GameObject::local_pos.at(child, 0), x);
    f.wr<uint32_t>(GameObject::local_pos.at(child, 1), y);
    f.wr<uint32_t>(GameObject::local_pos.at(child, 2), z);
    const float u = f.get(AimMarkerData::child_scale);
    const float v[3] = {f.rd<float>(scale) * u, f.rd<float>(scale + 4) * u, f.rd<float>(scale + 8) * u};
    scale_child(f, child, v);
    note_start(f, child);
    f.ret(1);
}

// func_80038E80(object): a child at the held height, in a part of the
// object's own scale.
GAME_FUNC(0x80038E80, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float z = f.get(AimMarkerData::held_height) - f.get(o, GameObject::world_pos[2]);
    const uint32_t child = U32(f.call<func_80038A6C>(0.0f, 0.0f, z));
    if (child == 0) return;
    f.set(work_of(f, o), ObjWork::aim_marker, child);
    f.call<func_80047F9C>(o, child);
    const float u = f.get(AimMarkerData::held_scale);
    const float v[3] = {f.get(o, GameObject::base_scale[0]) * u, f.get(o, GameObject::base_scale[1]) * u,
                        f.get(o, GameObject::base_scale[2]) * u};
    scale_child(f, child, v);
    note_start(f, child);
}

// func_80038F38: the player's marker leaves it and counts down to its
// release.
GAME_FUNC(0x80038F38, 0x60) {
    Frame f(rdram, ctx);
    uint32_t w = 0;
    const uint32_t m = player_marker(f, w);
    if (m == 0) return;
    f.call<func_8004816C>(m);
    f.call<func_8005FE48>(m);
    f.set(m, GameObject::kind_word, AimMarkerData::kReleaseFrames);
    f.set(w, ObjWork::aim_marker, 0);
}

// func_80038F98: the player's marker released at once.
GAME_FUNC(0x80038F98, 0x54) {
    Frame f(rdram, ctx);
    uint32_t w = 0;
    const uint32_t m = player_marker(f, w);
    if (m == 0) return;
    f.call<func_80044658>(m);
    changed(f);
    f.set(w, ObjWork::aim_marker, 0);
}

// func_80038BD0(object, value): 1 while the value is inside its band or the
// object on screen; otherwise the value is lowered by 16, not below 0.
GAME_FUNC(0x80038BD0, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), value = f.arg_u32(1);
    const float v = f.rd<float>(value);
    if (v >= f.get(AimMarkerData::band_low) && v <= f.get(AimMarkerData::band_high)) return f.ret(1);
    f.call<func_80047AB8>(GameObject::world_pos.at(o), o);
    ZadoveStackFrame screen(ctx, 8);
    f.call<func_8004742C>(screen.addr(0), screen.addr(4), o);
    const int32_t sx = f.rd<int32_t>(screen.addr(0)), sy = f.rd<int32_t>(screen.addr(4));
    if (sx > kOnLeft && sx <= kOnRight && sy > kOnTop && sy < kOnBottom) return f.ret(1);
    const float lowered = v - AimMarkerData::kPullIn;
    f.wr<float>(value, lowered > 0.0f ? lowered : 0.0f);
    f.ret(0);
}

// func_80038E18(player): the marker at the aim distance.
GAME_FUNC(0x80038E18, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), w = work_of(f, p);
    const float z = f.get(AimMarkerData::depth) - f.get(p, GameObject::world_pos[2]);
    if (f.call<func_80038B00>(w, p, 0.0f, 0.0f, z, GameObject::base_scale.at(p)) != 0) {
        f.call<func_80038CB8>(f.get(w, ObjWork::aim_marker), p, w);
    }
}

// func_80038CB8(marker, player, work): placed along the aim angle, pulled
// in by 16 until it is on screen.
GAME_FUNC(0x80038CB8, 0x160) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), p = f.arg_u32(1), w = f.arg_u32(2);
    const float angle = stick_angle(f);
    f.set(work_of(f, m), AimMarkerWork::angle, angle);
    const float s = f.get(w, ObjWork::facing_factor);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t dist = frame.addr();
    f.wr<float>(dist, AimMarkerData::kDistance);
    for (;;) {
        const float d = f.rd<float>(dist);
        const float mag = stick_magnitude(f);
        if (mag > f.get(AimMarkerData::magnitude_high) || mag < f.get(AimMarkerData::magnitude_low)) {
            f.set(m, GameObject::local_pos[0], d * f.get(p, GameObject::base_scale[0]) * degree_cos(f, angle));
            f.set(m, GameObject::local_pos[1], -d * f.get(p, GameObject::base_scale[1]) * degree_sin(f, angle));
            f.set(m, kTurnAngle, s < 0.0f ? -(180.0f + angle) : angle);
        } else {
            f.set(m, GameObject::local_pos[1], 0.0f);
            f.set(m, GameObject::local_pos[0], d * s);
        }
        if (f.call<func_80038BD0>(m, dist) != 0) break;
        // A player outside the screen window never sees its marker on
        // screen: the test at distance 0 is the last.
        if (d == 0.0f) break;
    }
}

// func_80039338(player work): the free aim of the marker, when there is one.
GAME_FUNC(0x80039338, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), m = f.get(w, ObjWork::aim_marker);
    if (m != 0) f.call<func_800390F0>(m, w);
}

// func_800390F0(marker, player work): moved by the stick, held inside the
// screen by the perspective of its depth.
GAME_FUNC(0x800390F0, 0x248) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = f.arg_u32(1);
    const float dx = static_cast<float>(stick_x(f)) * 6.0f / 54.0f;
    const float dy = static_cast<float>(stick_y(f)) * -6.0f / 54.0f * f.get(w, ObjWork::unit_factor);
    float nx = f.get(m, GameObject::local_pos[0]) + dx;
    float ny = f.get(m, GameObject::local_pos[1]) + dy;
    f.set(m, kTurnAngle, -(180.0f * f.call_f<fatan2>(ny, nx) / f.get(AimMarkerData::half_turn)));
    const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
    const float near = kViewNear / f.get(view, ViewRecord::tan_half_fov);
    const float k = near / (std::floor(f.get(m, GameObject::world_pos[2])) - f.get(view, ViewRecord::eye[2]) + near);
    const uint32_t mw = work_of(f, m);
    f.set(mw, AimMarkerWork::placed_x, f.get(m, GameObject::local_pos[0]));
    f.set(mw, AimMarkerWork::placed_y, f.get(m, GameObject::local_pos[1]));
    const int32_t sx = f.get(m, GameObject::screen_x) + static_cast<int32_t>(dx / k);
    const int32_t sy = f.get(m, GameObject::screen_y) + static_cast<int32_t>(dy / k);
    const uint32_t camera = camera_record(f), parent = f.get(m, GameObject::parent);
    const float cx = f.get(camera, CameraRecord::centre[0]), cy = f.get(camera, CameraRecord::centre[1]);
    if (dx <= 0.0f && sx < kLeft) nx = -kHalfWidth / k + cx - f.get(parent, GameObject::world_pos[0]);
    if (dx >= 0.0f && sx > kRight) nx = kHalfWidth / k + cx - f.get(parent, GameObject::world_pos[0]);
    if (dy <= 0.0f && sy < kTop) ny = -kHalfHeight / k + cy - f.get(parent, GameObject::world_pos[1]);
    if (dy >= 0.0f && sy > kBottom) ny = kHalfHeight / k + cy - f.get(parent, GameObject::world_pos[1]);
    f.set(m, GameObject::local_pos[0], nx);
    f.set(m, GameObject::local_pos[1], ny);
}

// func_80039970(marker): the kind's start: its mode by the player's, and
// its sound.
GAME_FUNC(0x80039970, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    const uint8_t mode = f.get(player(f), GameObject::mode);
    const uint32_t i = mode != kModeAim && mode != kModeAimOther ? 1 : 0;
    f.set(m, GameObject::hidden, 0);
    f.set(m, GameObject::kind_word, 0);
    f.call<func_8003994C>(m, U32(f.get(AimMarkerData::start_modes[i])));
    const uint32_t parent = f.get(m, GameObject::parent);
    const uint32_t args = U32(f.call<func_80067D5C>(f.get(m, GameObject::screen_x), f.get(parent, GameObject::screen_x),
                                                    f.get(parent, GameObject::screen_y)));
    f.call<func_80067838>(kSoundRow, 0u, args);
    changed(f);
}

// func_8003994C(marker, mode): the mode with its per-frame routine.
GAME_FUNC(0x8003994C, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF;
    f.set(m, GameObject::mode, mode);
    f.set(m, GameObject::state_routine, f.get(AimMarkerData::mode_routines[mode]));
}

// func_80038FEC(marker): the next of five frames.
GAME_FUNC(0x80038FEC, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), block = step_block_of(m);
    int32_t frame = f.get(block, ObjStepBlock::step) + 1;
    if (frame > AimMarkerData::kLastFrame) frame = 0;
    f.set(block, ObjStepBlock::step, frame);
    const uint32_t desc = f.get(m, GameObject::kind_desc);
    f.call<func_8004590C>(m, f.get(desc, ObjKindDesc::image_data) + kImageStride * U32(frame));
}

// func_800398CC(marker): aimed while active; a countdown releases it.
GAME_FUNC(0x800398CC, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    const int32_t c = f.get(m, GameObject::kind_word);
    if (c == 1) {
        f.set(m, GameObject::kind_word, 0);
        f.call<func_800447C8>(m);
        changed(f);
    } else if (c > 1) {
        f.set(m, GameObject::kind_word, c - 1);
        f.call<func_80038FEC>(m);
    } else if (c == 0) {
        f.call<func_80039828>(m);
        f.call<func_80038FEC>(m);
    }
}

// func_80039924(marker): placed opposite the stick, animated.
GAME_FUNC(0x80039924, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    f.call<func_80039030>(m);
    f.call<func_80038FEC>(m);
}

// func_80039828(marker): mirror and steer the aim, then wrap it.
GAME_FUNC(0x80039828, 0xA4) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = work_of(f, m), pw = work_of(f, player(f));
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t a = frame.addr(0), b = frame.addr(4);
    f.wr<float>(a, f.get(w, AimMarkerWork::angle));
    f.wr<float>(b, f.get(w, AimMarkerWork::rate));
    f.call<func_800393C8>(a, b, w);
    const int16_t input = f.get(previous_stick_record(), StickInput::x);
    const int32_t sign = static_cast<int32_t>(f.get(pw, ObjWork::facing_factor));
    f.call<func_8003943C>(a, b, U32(static_cast<int16_t>(input * sign)));
    f.set(w, AimMarkerWork::rate, f.rd<float>(b));
    f.set(w, AimMarkerWork::angle, f.call_f<func_800659EC>(f.rd<float>(a)));
}
