// Per-frame callbacks that game data names for the player and the objects
// that share its moves: speed, turn and facing steps composed of the speed
// routines, the angle approach toward the turn target, the frame counters
// several states share and the small checks that end a pose.
#include "behaviour/moves.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr float kWrapTurn = 170.0f;
constexpr uint32_t kHoldFrames = 30;
constexpr uint32_t kAwayLimit = 59;
constexpr uint8_t kPoseEnd = 78;

float wrap(const Frame& f, float a) { return f.call_f<func_800659EC>(a); }

template <auto... Fns>
void run_all(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    (f.call<Fns>(o), ...);
}

// The horizontal step by ground contact: one of two by the speed on the
// ground, none in the air; then the speed approach.
void ground_step(uint8_t* rdram, zadove_context* ctx, Global<float> slow, Global<float> fast) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float step = 0.0f;
    if (work_standing(f, work_of(f, o))) {
        step = f.get(std::fabs(f.get(o, GameObject::velocity[0])) < 1.0f ? slow : fast);
    }
    f.set(o, GameObject::velocity_step[0], step);
    f.call<func_80023EA0>(o);
}

// A dust shot at a given step and tick of the step block.
void turn_with_shot(uint8_t* rdram, zadove_context* ctx, int32_t step, uint32_t tick, float v) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    facing_turn(f, o);
    const uint32_t block = step_block_of(o);
    if (f.get(block, ObjStepBlock::step) == step && f.get(block, ObjStepBlock::tick) == tick) {
        f.call<func_8002288C>(o, 4.0f, v);
    }
}

void turn_to_stick_side(const Frame& f, uint32_t o) { f.call<func_800411AC>(o, stick_side(f)); }

}  // namespace
}  // namespace game::behaviour

// The motion callbacks of the state and chain tables.
GAME_FUNC(0x800349E4, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_800348A4>(o);
    facing_turn(f, o);
    turn_to_stick_side(f, o);
}
GAME_FUNC(0x80034A3C, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity_step[1], f.call_f<func_80034878>(o));
    f.call<func_80023A2C>(o);
    f.call<func_80023EA0>(o);
}
GAME_FUNC(0x80034B74, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    facing_turn(f, o);
    f.call<func_80034AA0>(o);
}
GAME_FUNC(0x80034BBC, 0x28) { run_all<func_80034A70, func_80023F90>(rdram, ctx); }
GAME_FUNC(0x80034E18, 0x88) { ground_step(rdram, ctx, JumpData::ground_slow_step, JumpData::ground_fast_step); }
GAME_FUNC(0x80034F80, 0x88) { ground_step(rdram, ctx, JumpData::ground_slow_step2, JumpData::ground_fast_step2); }
GAME_FUNC(0x8003635C, 0x40) {
    Frame f(rdram, ctx);
    facing_turn(f, f.arg_u32(0));
}
GAME_FUNC(0x80036614, 0x24) {
    Frame f(rdram, ctx);
    turn_to_stick_side(f, f.arg_u32(0));
}
GAME_FUNC(0x8003669C, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    facing_turn(f, o);
    if (f.get(step_block_of(o), ObjStepBlock::step) == 2) f.call<func_8002288C>(o, 4.0f, -2.0f);
}
GAME_FUNC(0x800372EC, 0x28) { run_all<func_80023D3C, func_800240C0>(rdram, ctx); }
GAME_FUNC(0x80038078, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80038018>(o);
    facing_turn(f, o);
}
GAME_FUNC(0x800383E0, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_800238A8>(o);
    f.set(o, GameObject::target_velocity[0], f.get(o, GameObject::target_velocity[0]) * 0.5f);
    f.call<func_80023EA0>(o);
}
GAME_FUNC(0x800384E4, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), ObjWork::alternate_flag) != 0) {
        f.call<func_80022FE4>(o);
    } else {
        f.call<func_800238A8>(o);
        if (f.get(o, GameObject::velocity_step[0]) == f.get(JumpData::step_replaced)) {
            f.set(o, GameObject::velocity_step[0], f.get(JumpData::step_replacement));
        }
    }
    f.call<func_80023EA0>(o);
}
GAME_FUNC(0x80038684, 0x30) { run_all<func_80022280, func_80023D08, func_80023EA0>(rdram, ctx); }
GAME_FUNC(0x80037028, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80036DE4>(o, work_of(f, o));
}
GAME_FUNC(0x80037074, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80036F00>(o, work_of(f, o));
}
GAME_FUNC(0x800362FC, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80028220>(o);
    f.set(work_of(f, o), ObjWork::step_result, 1);
}

// The player's motion routines.
GAME_FUNC(0x80034DA4, 0x28) { run_all<func_80023B78, func_80023EA0>(rdram, ctx); }
GAME_FUNC(0x8003639C, 0x20) { run_all<func_80023EA0>(rdram, ctx); }
GAME_FUNC(0x80037F28, 0x28) { run_all<func_800238A8, func_80023EA0>(rdram, ctx); }
GAME_FUNC(0x80038798, 0x28) { run_all<func_800239FC, func_80023EA0>(rdram, ctx); }
GAME_FUNC(0x800371DC, 0x20) { run_all<func_80024260>(rdram, ctx); }
GAME_FUNC(0x80037048, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80036F00>(o, work_of(f, o));
    f.call<func_80024260>(o);
}
GAME_FUNC(0x80037100, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_80036F00>(o, w);
    if (f.get(w, ObjWork::speed_class) != 0) f.call<func_80036FA4>(w);
    if (f.call<func_80036B50>() != 0) {
        f.call<func_80024340>(o);
        return;
    }
    int32_t delay = f.get(w, ObjWork::swing_countdown);
    if (delay != 0) f.set(w, ObjWork::swing_countdown, --delay);
    if (delay == 0) f.call<func_80024340>(o);
}
GAME_FUNC(0x80036FC4, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_80036DE4>(o, w);
    if (f.get(w, ObjWork::speed_class) != 0) {
        f.call<func_80036FA4>(w);
    } else if (button_held(f)) {
        f.set(w, ObjWork::speed_class, 1);
        f.set(w, ObjWork::hold_timer, kHoldFrames);
    }
}

// Turns with a shot of dust at one frame of the sequence.
GAME_FUNC(0x80036760, 0x6C) { turn_with_shot(rdram, ctx, 1, 1, 10.0f); }
GAME_FUNC(0x800367CC, 0x6C) { turn_with_shot(rdram, ctx, 9, 0, -2.0f); }

// func_800365A4(object): faces the side the parent's angle gives.
GAME_FUNC(0x800365A4, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    const uint32_t side = f.get(JumpData::parent_sides[f.get(parent, kTurnAngle) < 0.0f ? 1 : 0]);
    const uint32_t previous = facing_of(f, o);
    f.call<func_8001D7CC>(o, side);
    f.set(o, kTurnAngle, f.call_f<func_8001D808>(o, previous));
}

// func_80036CF0(object, work, least step, step): the turn angle toward the
// turn target; beyond 170 degrees it turns through the wrap-around.
GAME_FUNC(0x80036CF0, 0xF4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float least = f.arg_word_f(2);
    float step = f.arg_word_f(3);
    const float a = wrap(f, f.get(o, kTurnAngle));
    const float target = f.get(w, ObjWork::turn_offset);
    const float diff = wrap(f, a - target);
    if (step < least) step = least;
    if (diff == 0.0f) return;
    if (step > std::fabs(diff)) {
        f.set(o, kTurnAngle, target);
    } else {
        f.set(o, kTurnAngle, diff < 0.0f || diff > kWrapTurn ? a + step : a - step);
    }
}

// func_80038018(object): the lean of the run by the speed.
GAME_FUNC(0x80038018, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = std::fabs(f.get(o, GameObject::velocity[0]));
    f.set(work_of(f, o), ObjWork::turn_offset, -22.5f * ((v - 4.0f) / 2.5f + 1.0f));
}

// func_80036DE4(object, work): the tilt target from the stick's angle, or
// upright from a slow, not rising speed.
GAME_FUNC(0x80036DE4, 0xF8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (stick_magnitude(f) != 0.0f) {
        f.set(w, ObjWork::turn_offset, (stick_angle(f) - 90.0f) * f.get(w, ObjWork::facing_factor_other));
        f.call<func_80036CF0>(o, w, 0.5f, 18.0f);
        return;
    }
    const float v = f.get(o, GameObject::velocity[0]);
    if (v >= f.get(JumpData::wind_band_low) && v <= f.get(JumpData::wind_band_high) &&
        !(f.get(o, GameObject::velocity[1]) < 0.0f)) {
        f.set(w, ObjWork::turn_offset, 0.0f);
        const float step = (1.0f - f.get(w, ObjWork::swing_speed) * 0.25f * f.get(JumpData::wind_factor)) * 4.0f;
        f.call<func_80036CF0>(o, w, 0.25f, step);
    }
}

// Counters.
GAME_FUNC(0x80036B50, 0x30) {
    Frame f(rdram, ctx);
    f.ret(stick_magnitude(f) != 0.0f ? 1 : 0);
}
// func_80036F00(object, work): frames the stick points away, up to 60.
GAME_FUNC(0x80036F00, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (facing_stick(f, o)) {
        f.set(w, ObjWork::wait_time, 0);
    } else if (U32(f.get(w, ObjWork::wait_time)) <= kAwayLimit) {
        f.set(w, ObjWork::wait_time, f.get(w, ObjWork::wait_time) + 1);
    }
}
// func_80036FA4(work): the hold timer, then the held flag ends.
GAME_FUNC(0x80036FA4, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const int32_t t = f.get(w, ObjWork::hold_timer);
    if (t != 0) {
        f.set(w, ObjWork::hold_timer, t - 1);
    } else {
        f.set(w, ObjWork::speed_class, 0);
    }
}

// Small state checks: 1 continues, 0 after a transition.
GAME_FUNC(0x80036260, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) != 0) return f.ret(1);
    f.call<func_8002DB14>(o);
    f.ret(0);
}
GAME_FUNC(0x80036CB4, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!may_move(f, work_of(f, o))) return f.ret(1);
    f.call<func_8002F15C>(o, U32(kPoseEnd));
    f.ret(0);
}
GAME_FUNC(0x80036C54, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (U32(f.get(step_block_of(o), ObjStepBlock::step)) > 6 && f.call<func_80036B50>() != 0) {
        f.set(work_of(f, o), ObjWork::swing_peak, stick_magnitude(f));
        f.call<func_8002F26C>(o);
        return f.ret(0);
    }
    f.ret(1);
}
GAME_FUNC(0x800386B4, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!may_move(f, w)) return f.ret(1);
    const int32_t x = stick_x(f), y = stick_y(f);
    if (x == 0 && y == 0) {
        f.call<func_8002F5B4>(o);
        return f.ret(0);
    }
    if (f.get(w, ObjWork::start_index) != (y > 0 ? 1 : 0)) {
        f.call<func_8002F574>(o);
        return f.ret(0);
    }
    f.ret(1);
}
