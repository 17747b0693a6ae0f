// Analog-driven targets: the player's motions turn the processed stick into
// target speeds and steps for the approach.
#include <cmath>

#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

// The ramp in motion_stick_walk_run divides by a literal 20.0f, so changing this count alone would
// move the speed reached at the end of the ramp away from 4.0.
constexpr uint32_t kRampFrames = 20;

int16_t stick_x(const Frame& f) { return f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::x); }
int16_t stick_y(const Frame& f) { return f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y); }
float stick_magnitude(const Frame& f) {
    return f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::magnitude);
}

// Writes the horizontal target and its step as a pair; velocity itself is untouched. Callers pass
// a signed target.
void set_x(const Frame& f, uint32_t o, float target, float step) {
    f.set(o, GameObject::target_velocity[0], target);
    f.set(o, GameObject::velocity_step[0], step);
}

// The test reads aim_marker, not held_object: a nonzero marker is what makes the full-speed and
// quadratic motions stop.
bool holds_something(const Frame& f, uint32_t o) { return f.get(work_of(f, o), ObjWork::aim_marker) != 0; }

}  // namespace

// motion_stick_walk_run(object): walk and run, ramping up over 20 frames at full
// deflection.
GAME_FUNC(0x800238A8, 0x154, motion_stick_walk_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int16_t x = stick_x(f);
    const int32_t e = x < 0 ? -x : x;
    float target, step;
    // Beyond 52 the speed depends on the frame count rather than on the deflection. The first
    // frame from a zero run_up gives 1/20 * 2.5 + 1.5 = 1.625, and the 20th gives 4.0, where the
    // cap holds it. The other branches leave run_up as it is, so easing the stick does not restart
    // the ramp here.
    if (e > 52) {
        uint32_t n = f.get(w, ObjWork::run_up) + 1;
        if (n > kRampFrames) n = kRampFrames;
        f.set(w, ObjWork::run_up, n);
        target = static_cast<float>(n) / 20.0f * 2.5f + 1.5f;
        step = f.get(MotionData::run_fast_step);
    } else if (e >= 10) {
        // The range starts exactly at run_base for e = 10 and reaches 42/43 of run_span above it
        // at e = 52.
        target = static_cast<float>(e - 10) / 43.0f * f.get(MotionData::run_span) + f.get(MotionData::run_base);
        step = f.get(MotionData::run_step);
    } else if (e >= 1) {
        // A deflection of 1 still gives a target of 0; 9 gives 8/9 of creep_span.
        target = static_cast<float>(e - 1) / 9.0f * f.get(MotionData::creep_span);
        step = f.get(MotionData::creep_step);
    } else {
        target = 0.0f;
        step = 0.5f;
    }
    // Up to here target is computed from the absolute deflection, so the stick's sign is applied
    // once, at the end.
    set_x(f, o, x < 0 ? -target : target, step);
}

// motion_stick_drift(object): a drift proportional to the stick.
GAME_FUNC(0x800239FC, 0x30, motion_stick_drift) {
    Frame f(rdram, ctx);
    // Half deflection, x = 27, gives 0.75. Only the target is written; the step stays whatever was
    // set before.
    f.set(f.arg_u32(0), GameObject::target_velocity[0], static_cast<float>(stick_x(f)) / 54.0f * 1.5f);
}

// motion_stick_full_speed(object): full speed with a stick-scaled step; a wall on the
// facing side stops the object at once.
GAME_FUNC(0x80023A2C, 0x14C, motion_stick_full_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (holds_something(f, o)) return set_x(f, o, 0.0f, f.get(MotionData::held_stop_step));
    const int16_t x = stick_x(f);
    const float level = static_cast<float>(x < 0 ? -x : x) / 54.0f;
    float t, s;
    if (x > 0) {
        t = 4.0f;
        s = level * f.get(MotionData::full_step_plus);
    } else if (x < 0) {
        t = -4.0f;
        s = level * f.get(MotionData::full_step_minus);
    } else {
        // With the stick centred the earlier target is kept, limited to -4..4, and paired with a
        // step of 0. It is not reset to 0.
        t = f.get(o, GameObject::target_velocity[0]);
        t = t > 4.0f ? 4.0f : t < -4.0f ? -4.0f : t;
        s = 0.0f;
    }
    f.set(o, GameObject::target_velocity[0], t);
    // Any of the top four contact bits zeroes both velocity and step. The target stored just above
    // remains in place.
    if ((f.get(w, ObjWork::contact_all) >> 28) == 0) {
        f.set(o, GameObject::velocity_step[0], s);
    } else {
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::velocity_step[0], 0.0f);
    }
}

// motion_stick_quadratic(object): the quadratic response; pointing the stick against
// the motion stops it first.
GAME_FUNC(0x80023B78, 0x190, motion_stick_quadratic) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (holds_something(f, o)) return set_x(f, o, 0.0f, f.get(MotionData::quad_stop_step));
    const int16_t x = stick_x(f);
    float l = static_cast<float>(x < 0 ? -x : x) / 54.0f;
    const int32_t slot = f.get(GameGlobals::kAddress, GameGlobals::current_slot);
    // The scale is skipped only while boost_timer is nonzero and the slot is 6 or 7. It is applied
    // before squaring, so quad_scale affects the result by its square.
    if (!(f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0 && (slot == 6 || slot == 7))) {
        l *= f.get(MotionData::quad_scale);
    }
    // Unscaled, x = 27 gives l = 0.5, q = 0.25 and a target of 1.0, a quarter of the full 4.0;
    // phase_flag 2 halves that to 0.5.
    float q = l * l;
    if (f.get(w, ObjWork::phase_flag) == 2) q *= 0.5f;
    if (x == 0) return set_x(f, o, 0.0f, f.get(MotionData::quad_brake_step));
    const float u = x > 0 ? q * 4.0f : q * -4.0f;
    // The product is negative only when the current velocity and the new target have opposite
    // signs. Zeroing first means the approach starts from rest instead of working off the old
    // speed.
    if (f.get(o, GameObject::velocity[0]) * u < 0.0f) f.set(o, GameObject::velocity[0], 0.0f);
    set_x(f, o, u, f.get(MotionData::quad_step));
}

// motion_stick_vertical(object): vertical control by the stick.
GAME_FUNC(0x80023D3C, 0x94, motion_stick_vertical) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t y = stick_y(f);
    float target, step;
    if (y <= 0) {
        target = f.get(MotionData::rest_target);
        step = f.get(MotionData::rest_step);
    } else {
        const float wanted = static_cast<float>(y) / 54.0f * -4.0f;
        const float limit = f.get(MotionData::climb_limit);
        // Takes the lower of two values, so the target never lies above climb_limit. For y = 27
        // the wanted value is -2.0, which is used unless climb_limit is lower still.
        target = limit < wanted ? limit : wanted;
        step = f.get(MotionData::climb_step);
    }
    // Overrides the step chosen by either branch above, but leaves the target alone.
    if (f.get(o, GameObject::velocity[1]) > 0.0f) step = f.get(MotionData::rising_step);
    f.set(o, GameObject::target_velocity[1], target);
    f.set(o, GameObject::velocity_step[1], step);
}

// motion_swing_push(object): the swing keeps the strongest push it has seen.
GAME_FUNC(0x80024260, 0xE0, motion_swing_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    float m = stick_magnitude(f);
    // The lower bound makes a centred stick count as a push of 15, so the swing is driven even
    // without input.
    m = m < 15.0f ? 15.0f : m > 54.0f ? 54.0f : m;
    // The peak only grows here. A weaker push is replaced by the stored peak, so letting go of the
    // stick does not slow the swing.
    if (m > f.get(w, ObjWork::swing_peak))
        f.set(w, ObjWork::swing_peak, m);
    else
        m = f.get(w, ObjWork::swing_peak);
    const float factor = MotionData::swing_factor.get(f.rdram, f.get(w, ObjWork::speed_class));
    f.call<motion_swing_speed_approach>(o, f.get(MotionData::swing_scale) * m * factor);
    const int32_t left = f.get(w, ObjWork::swing_countdown);
    if (left != 0) f.set(w, ObjWork::swing_countdown, left - 1);
}

// motion_swing_speed_approach(object, wanted speed): the swing speed moves toward the
// wanted one and drives the speed along the turn angle.
GAME_FUNC(0x80024188, 0xD8, motion_swing_speed_approach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float wanted = f.arg_word_f(1);
    float r = f.get(w, ObjWork::swing_speed);
    const float rise = f.get(MotionData::swing_rise);
    // Within swing_rise of the wanted speed, from either side, the value snaps to it and does not
    // oscillate around it. Outside that distance it moves by swing_rise upward or swing_fall
    // downward.
    if (std::fabs(wanted - r) < rise)
        r = wanted;
    else if (wanted - r < 0.0f)
        r -= f.get(MotionData::swing_fall);
    else
        r += rise;
    f.set(w, ObjWork::swing_speed, r);
    const float angle = f.get(o, GameObject::local_rot[2]);
    // Splits the swing speed by the turn angle and writes velocity directly, not a target. At
    // angle 0 the horizontal part is 0 and the vertical part is -r; facing_factor affects only the
    // horizontal part.
    f.set(o, GameObject::velocity[0], f.call_f<angle_sine>(angle) * r * f.get(w, ObjWork::facing_factor));
    f.set(o, GameObject::velocity[1], -r * f.call_f<angle_cosine>(angle));
}

// motion_stick_magnitude_steps(object): steps by the stick's magnitude, then the approach.
GAME_FUNC(0x80024340, 0xB8, motion_stick_magnitude_steps) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float b = std::fabs(stick_magnitude(f));
    const float factor = MotionData::step_factor.get(f.rdram, f.get(w, ObjWork::speed_class));
    // The level is a row in both step tables: 0 for the strongest push, 2 for the weakest. A
    // magnitude of exactly 27 falls in level 2 unless it exceeds strong_magnitude.
    const uint32_t level = b > f.get(MotionData::strong_magnitude) ? 0 : b > 27.0f ? 1 : 2;
    f.set(o, GameObject::velocity_step[0], MotionData::step_base_x.get(f.rdram, level) * factor);
    f.set(o, GameObject::velocity_step[1], MotionData::step_base_y.get(f.rdram, level) * factor);
    // Both steps are stored before this call; the targets are not set in this routine.
    f.call<speed_approach_sub_state_y>(o);
}
