// The aim-and-launch state: the player pulls the stick to charge, aims with
// its direction and launches when it springs back to rest. One per-frame
// routine serves the state; its phases differ in the test and motion hooks
// of the work record, which the phase entries install.
#include <cmath>
#include <cstdint>

#include "behaviour/behaviour.h"
#include "game/records/pad.h"
#include "game/records/shared_states.h"
#include "game/records/sound_args.h"
#include "game/records/stage.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint32_t kModeAim = 8, kModeAimLater = 104;
constexpr int32_t kTimeLimit = 360;
constexpr uint32_t kAimSoundRow = 90;
constexpr uint16_t kCancelButtons = 0x600F;
constexpr uint32_t kLaunchedKind = 0x400F;
constexpr uint32_t kLaunchService = 5;

void set_phase(const Frame& f, uint32_t o, uint32_t mode, uint32_t sub, uint32_t test, uint32_t motion) {
    const uint32_t w = work_of(f, o);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(w, kSecondHook, test);
    f.set(w, kFourthHook, motion);
}

float deg_sin(const Frame& f, float a) { return f.call_f<angle_sine>(a); }
float deg_cos(const Frame& f, float a) { return f.call_f<angle_cosine>(a); }

// Magnitude of the stick this frame and the frame before.
float stick_magnitude(const Frame& f) {
    return f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::magnitude_plain);
}
float previous_stick_magnitude(const Frame& f) {
    return f.get(GameGlobals::stick_previous.at(GameGlobals::kAddress), StickInput::magnitude_plain);
}

float probe_scale(const Frame& f, uint32_t o) {
    return f.get(f.get(probe_header_of(f, o), ProbeHeader::scale), ProbeScale::y);
}

float turn_of_ground(const Frame& f, uint32_t o, uint32_t w) {
    return f.get(o, GameObject::ground_angle) * f.get(w, ObjWork::facing_factor);
}

}  // namespace
}  // namespace game::behaviour

// ---------------------------------------------------------------------------
// Phase entries
// ---------------------------------------------------------------------------

// aim_launch_enter(object): enters the state from its chain's end.
GAME_FUNC(0x8002D898, 0xC0, aim_launch_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::mode, kModeAim);
    f.set(o, GameObject::sub_state, 0);
    f.set(o, GameObject::state_routine, function_address<aim_launch_frame>);
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::want_list0, 1);
    f.set(header, ProbeHeader::want_list1, 1);
    f.set(header, ProbeHeader::want_list3, 1);
    f.call<object_category_lists_register>(o);
    f.call<player_camera_resume>();
    f.set(w, kSecondHook, function_address<aim_launch_phase_stand_test>);
    f.set(w, kFourthHook, function_address<aim_launch_phase_stand_motion>);
    f.set(w, ObjWork::launch_window, 0);
    f.set(w, ObjWork::time_limit, kTimeLimit);
    f.set(w, ObjWork::gauge, 0.0f);
    f.set(w, ObjWork::gauge_velocity, 0.0f);
    f.call<motion_preset_drop>(o);
    f.set(o, GameObject::velocity[1], 4.5f);
    f.call<player_probe_offsets_fixed>(o);
}

// aim_launch_phase_stand_enter(object): back to the first phase.
GAME_FUNC(0x8002D958, 0x50, aim_launch_phase_stand_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    set_phase(f, o, kModeAim, 0, function_address<aim_launch_phase_stand_test>,
              function_address<aim_launch_phase_stand_motion>);
    f.set(w, ObjWork::launch_window, 0);
    f.set(w, ObjWork::turn_offset, 0.0f);
    f.call<motion_preset_drop>(o);
}

// aim_launch_phase_air_enter(object): the second phase, in which requests get in again.
GAME_FUNC(0x8002D9A8, 0x4C, aim_launch_phase_air_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    set_phase(f, o, kModeAimLater, 1, function_address<aim_launch_phase_air_test>,
              function_address<aim_launch_phase_air_motion>);
    f.set(w, ObjWork::launch_window, 0);
    f.call<motion_preset_drop>(o);
}

// aim_launch_phase_slide_enter(object): the ground phase.
GAME_FUNC(0x8002D9F4, 0x5C, aim_launch_phase_slide_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    set_phase(f, o, kModeAimLater, 2, function_address<aim_launch_phase_slide_test>,
              function_address<aim_launch_phase_slide_motion>);
    f.set(w, ObjWork::turn_offset, 0.0f);
    f.call<motion_preset_settle>(o);
    f.call<aim_launch_charge_marker_remove>(w);
}

// aim_launch_phase_flight_enter(object): the flight phase of a full launch.
GAME_FUNC(0x8002DA50, 0xA0, aim_launch_phase_flight_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    set_phase(f, o, kModeAimLater, 3, function_address<aim_launch_phase_flight_test>,
              function_address<aim_launch_phase_flight_motion>);
    f.set(w, ObjWork::launch_window, 0);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], 0.0f);
    table_sound(f, o, kAimSoundRow, 0u);
    impact_feedback(f, 80, 30, 5);
}

// ---------------------------------------------------------------------------
// The state
// ---------------------------------------------------------------------------

namespace game::behaviour {
namespace {

// The console's float-to-word truncation: out of range (and NaN) gives the
// largest word.
int32_t trunc_word(float v) {
    if (!(std::fabs(v) < 2147483648.0f)) return INT32_MAX;
    return static_cast<int32_t>(v);
}
int16_t trunc_half(float v) { return static_cast<int16_t>(trunc_word(v)); }

// The object step of the state, then the time limit and the cancel check.
bool step_and_time_left(const Frame& f, uint32_t o) {
    if (f.call<behaviour_step_held>(o) == 0) return false;
    if (f.call<aim_launch_time_limit_step>(o) == 0) return false;
    return f.call<aim_launch_cancel_check>(o) == 0;
}

template <auto Check>
void phase_test(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (!step_and_time_left(f, o)) return f.ret(0);
    f.ret(f.call<Check>(o) != 0 ? 1 : 0);
}

bool launch_with_stick(const Frame& f, uint32_t o) {
    return f.call<aim_launch_release_try>(o, trunc_half(stick_magnitude(f))) != 0;
}

}  // namespace
}  // namespace game::behaviour

// aim_launch_frame(object): the per-frame routine of the state.
GAME_FUNC(0x80033EA4, 0x10C, aim_launch_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<own_behaviour_may_run>(o, w) == 0) return;
    f.call<facing_switch_if_other>(o, 0u);
    f.call<frame_services_restored>(o);
    f.call<follow_ring_frame>(o);
    f.call<aim_launch_charge_track>(o, w);
    const float squash = 1.0f - 0.5f * deg_sin(f, f.get(w, ObjWork::gauge));
    f.call<object_draw_adjust_set>(o, function_address<position_y_shift_plus>, 1.0f / squash, squash);
    f.set(o, GameObject::pivot[1], 5.0f * probe_scale(f, o));
    f.call<aim_launch_probe_tilt>(o);
    f.call<sway_step>(o);
    if (f.call_addr(f.get(w, kSecondHook), o) == 0) return;
    f.call_addr(f.get(w, kFourthHook), o);
    f.call<turn_angle_approach>(o, f.get(w, ObjWork::turn_step));
    f.call<speed_approach>(o);
}

// Phase tests: the object step, the time limit, no cancel, then the
// phase's own check.
GAME_FUNC(0x80033984, 0x7C, aim_launch_phase_stand_test) {
    Frame f(rdram, ctx);
    phase_test<aim_launch_phase_stand_check>(f);
}
GAME_FUNC(0x80033A68, 0x7C, aim_launch_phase_air_test) {
    Frame f(rdram, ctx);
    phase_test<aim_launch_phase_air_check>(f);
}
GAME_FUNC(0x80033C20, 0x7C, aim_launch_phase_slide_test) {
    Frame f(rdram, ctx);
    phase_test<aim_launch_phase_slide_check>(f);
}
GAME_FUNC(0x80033DD8, 0x7C, aim_launch_phase_flight_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (step_and_time_left(f, o)) return f.ret(1);
    f.call<aim_launch_sound_silence>(o);
    f.ret(0);
}

// aim_launch_time_limit_step(object): the time limit; the looping level sound hears
// the frames left.
GAME_FUNC(0x80033494, 0x58, aim_launch_time_limit_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    int32_t t = f.get(w, ObjWork::time_limit);
    if (t != 0) {
        t--;
        f.set(w, ObjWork::time_limit, t);
        if (t != 0) {
            f.call<sound_request_level_loop>(1u, static_cast<int16_t>(t));
            return f.ret(1);
        }
    }
    f.call<takeover_aim_closed>(o);
    f.ret(0);
}

// aim_launch_cancel_check(object): a fresh press of a cancel button ends the state.
GAME_FUNC(0x80033160, 0x44, aim_launch_cancel_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    if ((f.get(pad, PadState::pressed) & kCancelButtons) == 0) return f.ret(0);
    f.call<takeover_aim_closed>(o);
    f.ret(1);
}

// aim_launch_sound_silence(object): silences the aim sound.
GAME_FUNC(0x80033DA4, 0x34, aim_launch_sound_silence) {
    Frame f(rdram, ctx);
    if (f.call<sound_request_table_busy>(kAimSoundRow, 0u) != 0) f.call<sound_request_table_stop>(kAimSoundRow, 0u);
}

// aim_launch_charge_marker_remove(work): the charge marker removed.
GAME_FUNC(0x80032E38, 0x2C, aim_launch_charge_marker_remove) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    if (f.get(w, ObjWork::aim_marker) != 0) f.call<aim_marker_release_now>(w);
}

// aim_launch_charge_track(object, work): the charge bookkeeping. A launch window
// opens while the stick is held and closes frame by frame as it springs
// back.
GAME_FUNC(0x80032E64, 0x138, aim_launch_charge_track) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const int16_t g = trunc_half(previous_stick_magnitude(f));
    const int16_t b = trunc_half(stick_magnitude(f));
    if (g != 0) {
        if (g > b) {
            const int32_t window = f.get(w, ObjWork::launch_window);
            if (window != 0) {
                f.set(w, ObjWork::launch_window, window - 1);
                return;
            }
            f.call<aim_launch_charge_marker_remove>(w);
            f.set(w, ObjWork::charged_frames, 0);
        } else {
            f.set(w, ObjWork::launch_window, b / 12 + 1);
            f.set(w, ObjWork::charge_kept, f.get(w, ObjWork::gauge));
            f.set(w, ObjWork::aim_kept, f.get(w, ObjWork::aim_angle));
            if (f.get(w, ObjWork::gauge) > 80.0f) {
                const int32_t n = f.get(w, ObjWork::charged_frames) + 1;
                f.set(w, ObjWork::charged_frames, n < 40 ? n : 40);
            }
            if (f.get(w, ObjWork::aim_marker) == 0 && f.get(o, GameObject::sub_state) <= 1)
                f.call<aim_marker_attach_held>(o, w);
            return;
        }
    }
    f.call<aim_launch_charge_marker_remove>(w);
    f.set(w, ObjWork::launch_window, 0);
    f.set(w, ObjWork::charged_frames, 0);
    f.set(w, ObjWork::charge_kept, 0.0f);
}

// aim_launch_release_try(object, stick magnitude): the launch, once the stick is at
// rest within the window. The launched effect is the stage's service; a
// stage without one launches the player alone.
GAME_FUNC(0x80032F9C, 0x1C4, aim_launch_release_try) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int16_t m = static_cast<int16_t>(f.arg_u32(1));
    const float a = f.get(w, ObjWork::aim_kept) + 90.0f;
    if (m != 0 || a <= 0.0f || f.get(w, ObjWork::launch_window) == 0) return f.ret(0);
    const float s = deg_sin(f, a), c = deg_cos(f, a);
    const float p = f.get(w, ObjWork::charge_kept) * 8.0f / 90.0f;
    f.set(o, GameObject::velocity[0], c * p * f.get(w, ObjWork::facing_factor_other));
    const float vy = -s * p;
    f.set(o, GameObject::velocity[1], vy < -2.0f ? vy : -2.0f);

    const uint32_t header = probe_header_of(f, o);
    const float r = f.rd<float>(f.get(header, ProbeHeader::y_offsets) + 4 * 4);
    const float turn = f.get(o, GameObject::local_rot[2]);
    const float px = f.get(o, GameObject::world_pos[0]) + r * deg_sin(f, turn) * f.get(w, ObjWork::facing_factor);
    const float py = f.get(o, GameObject::world_pos[1]) + r * deg_cos(f, turn);
    const float pz = f.get(o, GameObject::world_pos[2]) - f.get(AimData::launch_depth);
    const uint32_t launch = objects::service_routine(f, kLaunchService);
    if (launch != 0) {
        ZadoveStackFrame frame(ctx, WorldPosition::kSize);
        f.set(frame.addr(), WorldPosition::x, px);
        f.set(frame.addr(), WorldPosition::y, py);
        f.set(frame.addr(), WorldPosition::z, pz);
        const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
        const uint32_t param = SharedStateTables::spawn_args.get(rdram, f.get(stage, StageDesc::flags) >> 30);
        f.call_addr(launch, kLaunchedKind, frame.addr(), param);
    }
    object_sound(f, o, 66);
    f.ret(1);
}

// aim_launch_phase_stand_check(object): check of the first phase.
GAME_FUNC(0x800334EC, 0xC4, aim_launch_phase_stand_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!work_standing(f, w)) {
        f.call<aim_launch_phase_air_enter>(o);
        return f.ret(0);
    }
    if (!launch_with_stick(f, o)) return f.ret(1);
    if (f.get(w, ObjWork::charged_frames) > 39 && f.get(w, ObjWork::charge_kept) > 80.0f) {
        f.call<aim_launch_phase_flight_enter>(o);
    } else {
        f.call<aim_launch_phase_air_enter>(o);
    }
    f.set(w, ObjWork::rides_parent, 0);
    f.ret(0);
}

// aim_launch_phase_air_check(object): check of the second phase.
GAME_FUNC(0x800335B0, 0xF8, aim_launch_phase_air_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (work_standing(f, w)) {
        const float vx = f.get(o, GameObject::velocity[0]);
        if (vx > f.get(AimData::ground_speed_high) || vx < f.get(AimData::ground_speed_low)) {
            f.call<aim_launch_phase_slide_enter>(o);
            return f.ret(0);
        }
        f.call<aim_launch_phase_stand_enter>(o);
        f.set(o, GameObject::local_rot[2], turn_of_ground(f, o, w));
        f.call<aim_launch_probe_tilt>(o);
        return f.ret(0);
    }
    if (!launch_with_stick(f, o)) return f.ret(1);
    if (f.get(w, ObjWork::charged_frames) > 39) {
        f.call<aim_launch_phase_flight_enter>(o);
        return f.ret(0);
    }
    f.ret(1);
}

// aim_launch_phase_slide_check(object): check of the ground phase: it goes on while the
// object slides or leans off the ground's angle.
GAME_FUNC(0x800336A8, 0xB8, aim_launch_phase_slide_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!work_standing(f, w)) {
        f.call<aim_launch_phase_air_enter>(o);
        return f.ret(0);
    }
    const float k = f.get(AimData::slide_speed_high), k2 = f.get(AimData::slide_speed_low);
    const float vx = f.get(o, GameObject::velocity[0]);
    const float t = turn_of_ground(f, o, w), angle = f.get(o, GameObject::local_rot[2]);
    if (vx > k || vx < k2 || t > angle + k || t < angle - k) return f.ret(1);
    f.call<aim_launch_phase_stand_enter>(o);
    f.ret(0);
}

// ---------------------------------------------------------------------------
// Gauge, aim angle, phase motions and the probe tilt
// ---------------------------------------------------------------------------

// aim_launch_gauge_follow(object, magnitude): the charge gauge follows the magnitude
// with a springing velocity.
GAME_FUNC(0x80033760, 0x148, aim_launch_gauge_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float m = f.arg_word_f(1);
    float p = f.get(w, ObjWork::gauge), v = f.get(w, ObjWork::gauge_velocity);
    const float d = m * f.get(AimData::gauge_target);
    if (d > p) {
        v = v + m * f.get(AimData::gauge_gain) * deg_cos(f, v);
        p = p + v;
    } else {
        v = v < 0.0f ? v - f.get(AimData::gauge_fall) : f.get(AimData::gauge_rebound);
        if (v > 16.0f) v = 16.0f;
        if (v < -16.0f) v = -16.0f;
        p = p + v;
    }
    if (v >= 0.0f && p > d) p = d;
    if (p < 0.0f) {
        p = 0.0f;
        v = 0.0f;
    }
    f.set(w, ObjWork::gauge, p);
    f.set(w, ObjWork::gauge_velocity, v);
}

// aim_launch_angle_from_stick(object, magnitude): the aim angle from the stick; f0 = the
// magnitude to charge with.
GAME_FUNC(0x800338A8, 0xDC, aim_launch_angle_from_stick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float m = f.arg_word_f(1);
    if (m > f.get(AimData::aim_high) || m < f.get(AimData::aim_low)) {
        const uint32_t stick = GameGlobals::stick.at(GameGlobals::kAddress);
        const float mag = f.get(stick, StickInput::magnitude_plain);
        const float r = mag > 1.0f ? mag : 1.0f;
        const float x = static_cast<float>(f.get(stick, StickInput::x)) * f.get(w, ObjWork::facing_factor);
        const float y = static_cast<float>(f.get(stick, StickInput::y));
        const float angle = f.call_f<fatan2>(-y, x) * 180.0f / f.get(AimData::aim_half_turn) - 90.0f;
        f.set(w, ObjWork::aim_angle, angle);
        return f.ret_f(r);
    }
    f.set(w, ObjWork::aim_angle, 0.0f);
    f.ret_f(m);
}

// aim_launch_flight_angle(work, object): f0 = the angle of the flight, 0 while
// barely moving sideways.
GAME_FUNC(0x80033AE4, 0x98, aim_launch_flight_angle) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), o = f.arg_u32(1);
    const float vx = f.get(o, GameObject::velocity[0]);
    if (vx > -1.0f && vx < 1.0f) return f.ret_f(0.0f);
    const float vy = f.get(o, GameObject::velocity[1]);
    f.ret_f(f.call_f<fatan2>(-vy, vx * f.get(w, ObjWork::facing_factor_other)) * 180.0f /
                f.get(AimData::flight_half_turn) -
            90.0f);
}

// aim_launch_phase_stand_motion(object): motion of the first phase.
GAME_FUNC(0x80033A00, 0x68, aim_launch_phase_stand_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float m = static_cast<float>(f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y_plain));
    const float g = f.call_f<aim_launch_angle_from_stick>(o, m);
    f.call<aim_launch_gauge_follow>(o, g);
    f.set(w, ObjWork::turn_step, 2.0f);
    f.set(o, GameObject::mode, kModeAimLater);
}

// aim_launch_phase_air_motion(object): motion of the second phase: the aim while the
// stick is held, the flight's angle once it is at rest.
GAME_FUNC(0x80033B7C, 0xA4, aim_launch_phase_air_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float g = f.call_f<aim_launch_angle_from_stick>(o, stick_magnitude(f));
    f.call<aim_launch_gauge_follow>(o, g);
    const float target = (g > f.get(AimData::held_high) || g < f.get(AimData::held_low))
                             ? f.get(w, ObjWork::aim_angle)
                             : f.call_f<aim_launch_flight_angle>(w, o);
    f.set(w, ObjWork::turn_offset, target);
    f.set(w, ObjWork::turn_step, 6.0f);
}

// aim_launch_phase_slide_motion(object): motion of the ground phase: the object tumbles
// by its speed.
GAME_FUNC(0x80033C9C, 0x108, aim_launch_phase_slide_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float c = f.get(o, GameObject::velocity[0]);
    if (-c > f.get(AimData::tumble_high) || -c < f.get(AimData::tumble_low)) {
        float t = -c;
        if (c > -1.0f && c < 1.0f) t = c < 0.0f ? 1.0f : (c > 0.0f ? -1.0f : 0.0f);
        f.set(o, GameObject::local_rot[2], f.call_f<angle_wrap>(f.get(o, GameObject::local_rot[2]) + 3.0f * t));
        f.set(w, ObjWork::turn_step, 0.0f);
    } else {
        f.set(w, ObjWork::turn_step, 6.0f);
    }
    f.set(w, ObjWork::turn_offset, 0.0f);
    f.call<aim_launch_gauge_follow>(o, 0.0f);
}

// aim_launch_phase_flight_motion(object): motion of the flight phase.
GAME_FUNC(0x80033E54, 0x50, aim_launch_phase_flight_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<aim_launch_gauge_follow>(o, 0.0f);
    f.set(o, GameObject::local_rot[2], f.call_f<aim_launch_flight_angle>(w, o));
    f.set(w, ObjWork::turn_step, 0.0f);
    f.call<trail_effect_emit>(o);
}

// aim_launch_probe_tilt(object): the probes follow the object's rotation: their
// heights come from the folded angle, and the object is lifted so that
// probe 0 stays where it was.
GAME_FUNC(0x800331A4, 0x2F0, aim_launch_probe_tilt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float a = f.get(o, GameObject::local_rot[2]);
    if (!std::isfinite(a)) a = 0.0f;  // would never come into range
    while (a >= 360.0f) a -= 360.0f;
    while (a <= -360.0f) a += 360.0f;
    if (a >= 180.0f) {
        a = 360.0f - a;
    } else if (a <= -180.0f) {
        a = a + 360.0f;
    } else if (a < 0.0f) {
        a = -a;
    }
    const int16_t h = AimData::tilt_heights.get(rdram, U32(trunc_word(a)));
    const float s = probe_scale(f, o);
    const uint32_t header = probe_header_of(f, o);
    const uint32_t offsets = f.get(header, ProbeHeader::y_offsets), points = f.get(header, ProbeHeader::kind_data);
    const float y0 = f.rd<float>(offsets);
    const uint32_t count = f.get(header, ProbeHeader::count);
    for (uint32_t i = 0; i < count; i++) {
        const int16_t base = f.get(points + ProbeKindPoint::kSize * i, ProbeKindPoint::y);
        f.wr<float>(offsets + 4 * i, static_cast<float>(base + h) * s);
    }
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + (y0 - f.rd<float>(offsets)));
}
