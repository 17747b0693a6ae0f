// The view record: set-up at game start, reload from the stage descriptor,
// the per-frame step through the record's view routine, and the setters and
// getters of eye, target, roll, field of view and zoom.
#include "game/function.h"
#include <cmath>

#include "game/records/game_globals.h"
#include "game/records/stage.h"
#include "game/records/view.h"

using namespace game;

namespace game::stage {
namespace {

uint32_t current_view(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::view); }

// Copied as words, so that the bits arrive as they were.
void copy3(const Frame& f, uint32_t dst, uint32_t src) {
    for (uint32_t i = 0; i < 12; i += 4) f.wr<uint32_t>(dst + i, f.rd<uint32_t>(src + i));
}

float sin_deg(const Frame& f, float a) { return f.call_f<angle_sine>(a); }
float cos_deg(const Frame& f, float a) { return f.call_f<angle_cosine>(a); }
float direction_angle(const Frame& f, float x, float y) { return f.call_f<vector_angle_degrees>(x, y); }

// The pitch of the look direction, in degrees.
float pitch_of(const Frame& f, uint32_t vr) {
    float d[3];
    for (uint32_t i = 0; i < 3; i++) d[i] = f.get(vr, ViewRecord::target[i]) - f.get(vr, ViewRecord::eye[i]);
    return direction_angle(f, std::sqrt(d[2] * d[2] + d[0] * d[0]), d[1]);
}

bool zoom_mode_acts(uint16_t flags, uint32_t mode) { return mode == 1 || (mode == 0 && !(flags & ViewRecord::kLock)); }

uint16_t with_bit(uint16_t flags, uint16_t bit, bool on) {
    return on ? static_cast<uint16_t>(flags | bit) : static_cast<uint16_t>(flags & ~bit);
}

}  // namespace
}  // namespace game::stage

using namespace game::stage;

// view_steps_clear(record): clears the per-step eye movement and rotation change.
GAME_FUNC(0x8006C3C4, 0x2C, view_steps_clear) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(vr, ViewRecord::eye_step[i], 0.0f);
        f.set(vr, ViewRecord::rotation_step[i], 0.0f);
    }
}

// view_zoom_reset(): resets the current record's zoom state.
GAME_FUNC(0x8006CB3C, 0x3C, view_zoom_reset) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(f);
    f.set(vr, ViewRecord::zoom_target, 500.0f);
    f.set(vr, ViewRecord::zoom_speed, 1.0f);
    f.set(vr, ViewRecord::flags, 0);
    f.set(vr, ViewRecord::second_object, 0);
}

// view_record_fov_init(record): field of view 40 degrees and its initial tangent.
GAME_FUNC(0x8006C380, 0x44, view_record_fov_init) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    f.call<memory_fill_halves>(vr, 8, 0);
    f.set(vr, ViewRecord::field_of_view, 40.0f);
    f.wr<uint32_t>(ViewRecord::tan_half_fov.at(vr), f.rd<uint32_t>(ViewData::initial_tan_half_fov.addr));
}

// view_record_step(record): runs the view routine and notes whether the eye moved.
GAME_FUNC(0x8006C848, 0xC8, view_record_step) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    float before[3], after[3];
    for (uint32_t i = 0; i < 3; i++) before[i] = f.get(vr, ViewRecord::eye[i]);
    f.call_addr(f.get(vr, ViewRecord::routine), vr);
    for (uint32_t i = 0; i < 3; i++) after[i] = f.get(vr, ViewRecord::eye[i]);
    f.set(vr, ViewRecord::last_eye[0], after[0]);
    f.set(vr, ViewRecord::last_eye[1], after[1]);
    f.set(vr, ViewRecord::last_eye[2], after[2] - 500.0f);
    // != so that a NaN counts as a move.
    const uint32_t moved = (after[0] != before[0] || after[1] != before[1] || after[2] != before[2]) ? 1 : 0;
    f.set(vr, ViewRecord::moved, moved);
    f.ret(moved);
}

// view_record_defaults(record): target, up and zoom defaults, the standard view
// routine, and one step so the first projection exists.
GAME_FUNC(0x8006C910, 0x4C, view_record_defaults) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.arg_u32(0);
    f.set(vr, ViewRecord::target[2], 1.0f);
    f.set(vr, ViewRecord::up[1], 1.0f);
    f.call<view_steps_clear>(vr);
    f.call<view_zoom_reset>();
    f.set(vr, ViewRecord::routine, function_address<view_routine_standard>);
    f.call<view_record_step>(vr);
}

// view_records_setup(&current record pointer): set-up at game start.
GAME_FUNC(0x8006C95C, 0x80, view_records_setup) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    // The records follow the pointer word.
    const uint32_t first = p + 4;
    fill_words(rdram, p, 0, words_covering(4 + ViewRecord::kSize));
    f.wr<uint32_t>(p, first + ViewRecord::kSize * f.get(GameGlobals::kAddress, GameGlobals::play_index));
    // The block holds one record.
    for (uint32_t i = 0; i < 1; i++) {
        f.call<view_record_fov_init>(first + ViewRecord::kSize * i);
        f.call<view_record_defaults>(first + ViewRecord::kSize * i);
    }
}

// view_record_stage_load(&current record pointer): loads the stage's view set-up.
GAME_FUNC(0x8006C77C, 0xCC, view_record_stage_load) {
    Frame f(rdram, ctx);
    const uint32_t vr = f.rd<uint32_t>(f.arg_u32(0));
    const uint32_t d = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    copy3(f, ViewRecord::eye.at(vr), StageDesc::eye.at(d));
    copy3(f, ViewRecord::rotation.at(vr), StageDesc::rotation.at(d));
    copy3(f, ViewRecord::target.at(vr), StageDesc::target.at(d));
    f.set(vr, ViewRecord::routine, f.get(d, StageDesc::view_routine));
    f.call<view_steps_clear>(vr);
    f.call<view_zoom_reset>();
}

// view_eye_target_set(eye, target): stores both.
GAME_FUNC(0x8006C530, 0x3C, view_eye_target_set) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(f);
    copy3(f, ViewRecord::eye.at(vr), f.arg_u32(0));
    copy3(f, ViewRecord::target.at(vr), f.arg_u32(1));
}

// view_look_set(eye, target, roll, field of view): the look set-up; the up
// vector is the roll about the look direction.
GAME_FUNC(0x8006C56C, 0x110, view_look_set) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(f);
    const float roll = f.arg_word_f(2), fov = f.arg_word_f(3);
    copy3(f, ViewRecord::eye.at(vr), f.arg_u32(0));
    copy3(f, ViewRecord::target.at(vr), f.arg_u32(1));
    f.set(vr, ViewRecord::field_of_view, fov);
    f.set(vr, ViewRecord::tan_half_fov, f.call_f<Math_FTanF>(fov * 0.5f * f.get(ViewData::deg_to_rad)));
    const float pitch = pitch_of(f, vr);
    const float sr = sin_deg(f, roll), cr = cos_deg(f, roll);
    const float sp = sin_deg(f, pitch), cp = cos_deg(f, pitch);
    f.set(vr, ViewRecord::up[0], sr * cp);
    f.set(vr, ViewRecord::up[1], cr);
    f.set(vr, ViewRecord::up[2], sr * sp);
}

// view_look_get(&eye, &target, &roll, &field of view): reads the look back.
GAME_FUNC(0x8006C67C, 0x100, view_look_get) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(f);
    const uint32_t out_roll = f.arg_u32(2), out_fov = f.arg_u32(3);
    copy3(f, f.arg_u32(0), ViewRecord::eye.at(vr));
    copy3(f, f.arg_u32(1), ViewRecord::target.at(vr));
    f.wr<uint32_t>(out_fov, f.rd<uint32_t>(ViewRecord::field_of_view.at(vr)));
    const float pitch = pitch_of(f, vr);
    const float ux = f.get(vr, ViewRecord::up[0]), uy = f.get(vr, ViewRecord::up[1]), uz = f.get(vr, ViewRecord::up[2]);
    float roll = direction_angle(f, uy, std::sqrt(uz * uz + ux * ux));
    if (sin_deg(f, pitch) * uz < 0.0f) roll = -roll;
    f.wr<float>(out_roll, roll);
}

// view_zoom_start(target as f12, mode): starts a zoom toward the target.
GAME_FUNC(0x8006C9DC, 0x98, view_zoom_start) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(f);
    const float target = f.arg_f(0);
    const uint16_t flags = f.get(vr, ViewRecord::flags);
    if (!zoom_mode_acts(flags, f.arg_u32(1))) return;
    if (static_cast<int32_t>(target) == static_cast<int32_t>(f.get(vr, ViewRecord::zoom_target))) return;
    const bool up = static_cast<int32_t>(f.get(vr, ViewRecord::eye[2])) < static_cast<int32_t>(target);
    f.set(vr, ViewRecord::flags, with_bit(with_bit(flags, ViewRecord::kZoomUp, up), ViewRecord::kZooming, true));
    f.set(vr, ViewRecord::zoom_target, target);
}

// view_zoom_speed_set(speed as f12, mode): sets the zoom speed; mode 1 also turns
// the direction to the speed's sign.
GAME_FUNC(0x8006CA74, 0x6C, view_zoom_speed_set) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(f);
    const float speed = f.arg_f(0);
    const uint32_t mode = f.arg_u32(1);
    const uint16_t flags = f.get(vr, ViewRecord::flags);
    if (!zoom_mode_acts(flags, mode)) return;
    if (mode == 1) f.set(vr, ViewRecord::flags, with_bit(flags, ViewRecord::kZoomUp, speed >= 0.0f));
    f.set(vr, ViewRecord::zoom_speed, speed);
}

// view_lock_set(lock): sets or clears the lock; r2 = the flags.
GAME_FUNC(0x8006CAE0, 0x2C, view_lock_set) {
    Frame f(rdram, ctx);
    const uint32_t vr = current_view(f);
    const uint16_t flags = with_bit(f.get(vr, ViewRecord::flags), ViewRecord::kLock, f.arg_u32(0) != 0);
    f.set(vr, ViewRecord::flags, flags);
    f.ret(flags);
}

// view_second_object_set(object): the second object to keep in view.
GAME_FUNC(0x8006CB0C, 0x10, view_second_object_set) {
    Frame f(rdram, ctx);
    f.set(current_view(f), ViewRecord::second_object, f.arg_u32(0));
}

// view_nearest_set: view_nearest_set(distance as f12), view_farthest_set(distance as f12): the
// framing distance range.
GAME_FUNC(0x8006CB1C, 0x10, view_nearest_set) {
    Frame f(rdram, ctx);
    f.set(current_view(f), ViewRecord::nearest, f.arg_f(0));
}
GAME_FUNC(0x8006CB2C, 0x10, view_farthest_set) {
    Frame f(rdram, ctx);
    f.set(current_view(f), ViewRecord::farthest, f.arg_f(0));
}
