// The player's aim marker (kind 0x4003) and the other linked children: a
// child created at a position, stored in its owner's work record and
// attached to it; placed along the aim angle and pulled in until it is on
// screen, or moved by the stick and kept inside the screen; animated over
// five frames and released after a countdown.
#include "behaviour/moves.h"
#include "game/records/camera.h"
#include "game/records/carried_kinds.h"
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

void changed(const Frame& f) { f.set(ObjectRun::change_flag, 1); }
// The player's marker with the work that holds it; 0 without a player or a marker.
uint32_t player_marker(const Frame& f, uint32_t& w) {
    const uint32_t p = player(f);
    if (p == 0) return 0;
    w = work_of(f, p);
    return f.get(w, ObjWork::aim_marker);
}
float degree_sin(const Frame& f, float a) { return f.call_f<angle_sine>(a); }
float degree_cos(const Frame& f, float a) { return f.call_f<angle_cosine>(a); }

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

// aim_marker_create(f12 x, f14 y, a2 z): a marker from its pool of two, with
// its work record.
GAME_FUNC(0x80038A6C, 0x94, aim_marker_create) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1), z = f.arg_word_f(2);
    const uint32_t n = U32(f.call<kind_free_instance_number>(U32(AimMarkerData::kKind)));
    const uint32_t id = (U32(AimMarkerData::kKind) << 16) | AimMarkerData::kIdClass | n;
    const uint32_t m = U32(f.call<pool_object_create>(f.rd<uint32_t>(CarriedKinds::kMarkerPool.word), id, x, y, z));
    if (m == 0) return f.ret(0);
    if (work_of(f, m) == 0 && f.call<aim_marker_work_alloc>(m) == 0) return f.ret(0);
    f.ret(m);
}

// aim_marker_work_alloc(marker): its 20-byte work; without memory it is destroyed.
GAME_FUNC(0x800389F4, 0x78, aim_marker_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(m, AimMarkerData::kWorkSize));
    if (w == 0) {
        f.set(m, GameObject::work, 0);
        f.call<object_destroy>(m);
        return f.ret(0);
    }
    f.set(m, GameObject::work, w);
    f.call<memory_fill_halves>(w, AimMarkerData::kWorkSize, 0u);
    f.set(m, GameObject::fullness, 255);
    f.set(f.get(m, GameObject::gfx), ObjGfx::frame_flags, AimMarkerData::kGfx);
    f.set(m, GameObject::offscreen_routine, 0);
    f.ret(1);
}

// aim_marker_attach_scaled(owner work, parent, x, y, z, scale): a linked child at a
// local position, in the given scale.
GAME_FUNC(0x80038B00, 0xD0, aim_marker_attach_scaled) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), parent = f.arg_u32(1), scale = f.arg_u32(5);
    const uint32_t x = f.arg_u32(2), y = f.arg_u32(3), z = f.arg_u32(4);
    const uint32_t child = U32(f.call<aim_marker_create>(0.0f, 0.0f, 0.0f));
    if (child == 0) return f.ret(0);
    f.set(w, ObjWork::aim_marker, child);
    f.call<object_child_attach>(parent, child);
    f.wr<uint32_t>(GameObject::local_pos.at(child, 0), x);
    f.wr<uint32_t>(GameObject::local_pos.at(child, 1), y);
    f.wr<uint32_t>(GameObject::local_pos.at(child, 2), z);
    const float u = f.get(AimMarkerData::child_scale);
    const float v[3] = {f.rd<float>(scale) * u, f.rd<float>(scale + 4) * u, f.rd<float>(scale + 8) * u};
    scale_child(f, child, v);
    note_start(f, child);
    f.ret(1);
}

// aim_marker_attach_held(object): a child at the held height, in a part of the
// object's own scale.
GAME_FUNC(0x80038E80, 0xB8, aim_marker_attach_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float z = f.get(AimMarkerData::held_height) - f.get(o, GameObject::world_pos[2]);
    const uint32_t child = U32(f.call<aim_marker_create>(0.0f, 0.0f, z));
    if (child == 0) return;
    f.set(work_of(f, o), ObjWork::aim_marker, child);
    f.call<object_child_attach>(o, child);
    const float u = f.get(AimMarkerData::held_scale);
    const float v[3] = {f.get(o, GameObject::base_scale[0]) * u, f.get(o, GameObject::base_scale[1]) * u,
                        f.get(o, GameObject::base_scale[2]) * u};
    scale_child(f, child, v);
    note_start(f, child);
}

// aim_marker_release_later: the player's marker leaves it and counts down to its
// release.
GAME_FUNC(0x80038F38, 0x60, aim_marker_release_later) {
    Frame f(rdram, ctx);
    uint32_t w = 0;
    const uint32_t m = player_marker(f, w);
    if (m == 0) return;
    f.call<object_detach>(m);
    f.call<object_category_lists_unregister>(m);
    f.set(m, GameObject::kind_word, AimMarkerData::kReleaseFrames);
    f.set(w, ObjWork::aim_marker, 0);
}

// aim_marker_release_now: the player's marker released at once.
GAME_FUNC(0x80038F98, 0x54, aim_marker_release_now) {
    Frame f(rdram, ctx);
    uint32_t w = 0;
    const uint32_t m = player_marker(f, w);
    if (m == 0) return;
    f.call<object_release>(m);
    changed(f);
    f.set(w, ObjWork::aim_marker, 0);
}

// aim_marker_pull_in_check(object, value): 1 while the value is inside its band or the
// object on screen; otherwise the value is lowered by 16, not below 0.
GAME_FUNC(0x80038BD0, 0xE8, aim_marker_pull_in_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), value = f.arg_u32(1);
    const float v = f.rd<float>(value);
    if (v >= f.get(AimMarkerData::band_low) && v <= f.get(AimMarkerData::band_high)) return f.ret(1);
    f.call<object_world_position>(GameObject::world_pos.at(o), o);
    ZadoveStackFrame screen(ctx, 8);
    f.call<object_screen_position_int>(screen.addr(0), screen.addr(4), o);
    const int32_t sx = f.rd<int32_t>(screen.addr(0)), sy = f.rd<int32_t>(screen.addr(4));
    if (sx > kOnLeft && sx <= kOnRight && sy > kOnTop && sy < kOnBottom) return f.ret(1);
    const float lowered = v - AimMarkerData::kPullIn;
    f.wr<float>(value, lowered > 0.0f ? lowered : 0.0f);
    f.ret(0);
}

// aim_marker_spawn_aimed(player): the marker at the aim distance.
GAME_FUNC(0x80038E18, 0x68, aim_marker_spawn_aimed) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), w = work_of(f, p);
    const float z = f.get(AimMarkerData::depth) - f.get(p, GameObject::world_pos[2]);
    if (f.call<aim_marker_attach_scaled>(w, p, 0.0f, 0.0f, z, GameObject::base_scale.at(p)) != 0) {
        f.call<aim_marker_place_along_aim>(f.get(w, ObjWork::aim_marker), p, w);
    }
}

// aim_marker_place_along_aim(marker, player, work): placed along the aim angle, pulled
// in by 16 until it is on screen.
GAME_FUNC(0x80038CB8, 0x160, aim_marker_place_along_aim) {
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
        if (f.call<aim_marker_pull_in_check>(m, dist) != 0) break;
        // A player outside the screen window never sees its marker on
        // screen: the test at distance 0 is the last.
        if (d == 0.0f) break;
    }
}

// aim_marker_free_aim(player work): the free aim of the marker, when there is one.
GAME_FUNC(0x80039338, 0x30, aim_marker_free_aim) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), m = f.get(w, ObjWork::aim_marker);
    if (m != 0) f.call<aim_marker_move_by_stick>(m, w);
}

// aim_marker_move_by_stick(marker, player work): moved by the stick, held inside the
// screen by the perspective of its depth.
GAME_FUNC(0x800390F0, 0x248, aim_marker_move_by_stick) {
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

// aim_marker_start(marker): the kind's start: its mode by the player's, and
// its sound.
GAME_FUNC(0x80039970, 0x90, aim_marker_start) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    const uint8_t mode = f.get(player(f), GameObject::mode);
    const uint32_t i = mode != kModeAim && mode != kModeAimOther ? 1 : 0;
    f.set(m, GameObject::hidden, 0);
    f.set(m, GameObject::kind_word, 0);
    f.call<aim_marker_set_mode>(m, U32(f.get(AimMarkerData::start_modes[i])));
    const uint32_t parent = f.get(m, GameObject::parent);
    const uint32_t args = U32(f.call<sound_args_pan_param>(
        f.get(m, GameObject::screen_x), f.get(parent, GameObject::screen_x), f.get(parent, GameObject::screen_y)));
    f.call<sound_request_table_start>(kSoundRow, 0u, args);
    changed(f);
}

// aim_marker_set_mode(marker, mode): the mode with its per-frame routine.
GAME_FUNC(0x8003994C, 0x24, aim_marker_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF;
    f.set(m, GameObject::mode, mode);
    f.set(m, GameObject::state_routine, f.get(AimMarkerData::mode_routines[mode]));
}

// aim_marker_animate(marker): the next of five frames.
GAME_FUNC(0x80038FEC, 0x44, aim_marker_animate) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), block = step_block_of(m);
    int32_t frame = f.get(block, ObjStepBlock::step) + 1;
    if (frame > AimMarkerData::kLastFrame) frame = 0;
    f.set(block, ObjStepBlock::step, frame);
    const uint32_t desc = f.get(m, GameObject::kind_desc);
    f.call<object_palette_select>(m, f.get(desc, ObjKindDesc::image_data) + kImageStride * U32(frame));
}

// aim_marker_state_aimed(marker): aimed while active; a countdown releases it.
GAME_FUNC(0x800398CC, 0x58, aim_marker_state_aimed) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    const int32_t c = f.get(m, GameObject::kind_word);
    if (c == 1) {
        f.set(m, GameObject::kind_word, 0);
        f.call<object_tree_release>(m);
        changed(f);
    } else if (c > 1) {
        f.set(m, GameObject::kind_word, c - 1);
        f.call<aim_marker_animate>(m);
    } else if (c == 0) {
        f.call<aim_marker_aim_steer>(m);
        f.call<aim_marker_animate>(m);
    }
}

// aim_marker_state_opposite(marker): placed opposite the stick, animated.
GAME_FUNC(0x80039924, 0x28, aim_marker_state_opposite) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0);
    f.call<aim_marker_place_opposite>(m);
    f.call<aim_marker_animate>(m);
}

// aim_marker_aim_steer(marker): mirror and steer the aim, then wrap it.
GAME_FUNC(0x80039828, 0xA4, aim_marker_aim_steer) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), w = work_of(f, m), pw = work_of(f, player(f));
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t a = frame.addr(0), b = frame.addr(4);
    f.wr<float>(a, f.get(w, AimMarkerWork::angle));
    f.wr<float>(b, f.get(w, AimMarkerWork::rate));
    f.call<steer_mirror_on_turn>(a, b, w);
    const int16_t input = f.get(previous_stick_record(), StickInput::x);
    const int32_t sign = static_cast<int32_t>(f.get(pw, ObjWork::facing_factor));
    f.call<steer_heading_step>(a, b, U32(static_cast<int16_t>(input * sign)));
    f.set(w, AimMarkerWork::rate, f.rd<float>(b));
    f.set(w, AimMarkerWork::angle, f.call_f<angle_wrap>(f.rd<float>(a)));
}
