// The per-frame state routines of the player and of the objects that share
// its move set, which game data names: the object step, the interrupt
// checks and the state's own test in one shape; the pose-sequence
// wrappers; the phase, grounded and waiting checks; the alternating step
// move; and the routines that fill slots needing no action.
#include "behaviour/moves.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint32_t kLoopRow = 5;
constexpr uint32_t kWaitLimit = 59;
constexpr uint8_t kPoseFallBack = 78;
constexpr uint32_t kPlusFrames = 20;

// The interrupt check of a member, or none.
enum class Check { kNone, kFive, kFour, kLinked, kTile };

gpr interrupt(const Frame& f, Check check, uint32_t o) {
    switch (check) {
        case Check::kFive: return f.call<func_800415FC>(o);
        case Check::kFour: return f.call<func_80041698>(o);
        case Check::kLinked: return f.call<func_80041714>(o);
        case Check::kTile: return f.call<func_80033FB0>(o);
        case Check::kNone: break;
    }
    return 0;
}

// The step shape: the object step, the check, the state's own test (with
// the member's constant when it has one); a plus-button member notes the
// held button when its test passes.
template <Check C, auto Test, int Arg = -1, bool Plus = false>
void step_member(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80021958>(o) == 0) return f.ret(0);
    if (interrupt(f, C, o) != 0) return f.ret(0);
    gpr t;
    if constexpr (Arg >= 0) {
        t = f.call<Test>(o, U32(Arg));
    } else {
        t = f.call<Test>(o);
    }
    if (t == 0) return f.ret(0);
    if constexpr (Plus) f.call<func_80036EDC>(o);
    f.ret(1);
}

}  // namespace
}  // namespace game::behaviour

// Members of the step shape.
GAME_FUNC(0x80034980, 0x64) { step_member<Check::kFour, func_8003431C>(rdram, ctx); }
GAME_FUNC(0x80034B28, 0x4C) { step_member<Check::kNone, func_800343C0>(rdram, ctx); }
GAME_FUNC(0x80034DCC, 0x4C) { step_member<Check::kNone, func_80034570>(rdram, ctx); }
GAME_FUNC(0x80034EA0, 0x64) { step_member<Check::kFour, func_8003449C>(rdram, ctx); }
GAME_FUNC(0x80034F34, 0x4C) { step_member<Check::kNone, func_80034570>(rdram, ctx); }
GAME_FUNC(0x80036298, 0x64) { step_member<Check::kFive, func_80035E28>(rdram, ctx); }
GAME_FUNC(0x800363BC, 0x64) { step_member<Check::kFive, func_800351BC, 8>(rdram, ctx); }
GAME_FUNC(0x80036478, 0x64) { step_member<Check::kFive, func_800351BC, 4>(rdram, ctx); }
GAME_FUNC(0x800364DC, 0x64) { step_member<Check::kFive, func_80035E28>(rdram, ctx); }
GAME_FUNC(0x80036540, 0x64) { step_member<Check::kFive, func_80036260>(rdram, ctx); }
GAME_FUNC(0x80036638, 0x64) { step_member<Check::kFive, func_800360F4>(rdram, ctx); }
GAME_FUNC(0x800366FC, 0x64) { step_member<Check::kFive, func_800361A8>(rdram, ctx); }
GAME_FUNC(0x80036F38, 0x6C) { step_member<Check::kLinked, func_80036BB0, -1, true>(rdram, ctx); }
GAME_FUNC(0x80037094, 0x6C) { step_member<Check::kLinked, func_80036C54, -1, true>(rdram, ctx); }
GAME_FUNC(0x80037170, 0x6C) { step_member<Check::kLinked, func_80036CB4, -1, true>(rdram, ctx); }
GAME_FUNC(0x80037280, 0x6C) { step_member<Check::kLinked, func_80037244, -1, true>(rdram, ctx); }
GAME_FUNC(0x80037314, 0x6C) { step_member<Check::kLinked, func_800371FC, -1, true>(rdram, ctx); }
GAME_FUNC(0x80037EC4, 0x64) { step_member<Check::kFive, func_800376A4, 1>(rdram, ctx); }
GAME_FUNC(0x80037F50, 0x64) { step_member<Check::kFive, func_800376A4, 2>(rdram, ctx); }
GAME_FUNC(0x80037FB4, 0x64) { step_member<Check::kFive, func_800376A4, 3>(rdram, ctx); }
GAME_FUNC(0x800380C0, 0x64) { step_member<Check::kFive, func_800376A4, 5>(rdram, ctx); }
GAME_FUNC(0x80038124, 0x64) { step_member<Check::kFive, func_800376A4, 6>(rdram, ctx); }
GAME_FUNC(0x80038188, 0x64) { step_member<Check::kFive, func_800376A4, 9>(rdram, ctx); }
GAME_FUNC(0x800381EC, 0x64) { step_member<Check::kFive, func_800376A4, 10>(rdram, ctx); }
GAME_FUNC(0x80038250, 0x64) { step_member<Check::kFive, func_8003776C, 12>(rdram, ctx); }
GAME_FUNC(0x800382B4, 0x64) { step_member<Check::kFive, func_8003776C, 13>(rdram, ctx); }
GAME_FUNC(0x80038318, 0x64) { step_member<Check::kFive, func_8003776C, 14>(rdram, ctx); }
GAME_FUNC(0x8003837C, 0x64) { step_member<Check::kFive, func_80037D88>(rdram, ctx); }
GAME_FUNC(0x8003841C, 0x64) { step_member<Check::kFive, func_8003790C, 15>(rdram, ctx); }
GAME_FUNC(0x80038480, 0x64) { step_member<Check::kFive, func_8003790C, 16>(rdram, ctx); }
GAME_FUNC(0x80038558, 0x64) { step_member<Check::kFive, func_8003790C, 17>(rdram, ctx); }
GAME_FUNC(0x800385BC, 0x64) { step_member<Check::kFive, func_8003790C, 18>(rdram, ctx); }
GAME_FUNC(0x80038620, 0x64) { step_member<Check::kFive, func_80037C2C>(rdram, ctx); }
GAME_FUNC(0x8003872C, 0x64) { step_member<Check::kTile, func_800386B4>(rdram, ctx); }
GAME_FUNC(0x80038850, 0x64) { step_member<Check::kTile, func_800387C0>(rdram, ctx); }
GAME_FUNC(0x8003892C, 0x64) { step_member<Check::kTile, func_800388BC>(rdram, ctx); }

// func_80034CC8(object): a rising state with its looping sound, which is
// stopped on every frame that does not keep it.
GAME_FUNC(0x80034CC8, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80021958>(o) != 0 && f.call<func_80041698>(o) == 0 && f.call<func_8003444C>(o) != 0) {
        f.call<func_800678F0>(kLoopRow, 0u, panned_sound_args(f, o));
        return f.ret(1);
    }
    f.call<func_80067878>(kLoopRow, 0u);
    f.ret(0);
}

// func_800387C0(object): alternates between the step routines of the table
// by the side flag, which flips every call, and the stick.
GAME_FUNC(0x800387C0, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!may_move(f, w)) return f.ret(1);
    const uint32_t p = U32(f.get(w, ObjWork::start_index));
    const int32_t y = stick_y(f), x = stick_x(f);
    const uint32_t up = y > 0 ? 1 : 0;
    const uint32_t entry = 4 * ((x != 0 || y != 0) ? 1 : 0) + 2 * (p == up ? 1 : 0) + p;
    f.set(w, ObjWork::start_index, static_cast<int32_t>(p ^ 1));
    f.call_addr(f.get(MoveThresholds::alternation[entry]), o, w);
    f.ret(0);
}

// func_80036EDC(object): a held button keeps the movement counter at 20.
GAME_FUNC(0x80036EDC, 0x24) {
    Frame f(rdram, ctx);
    if (button_held(f)) f.set(work_of(f, f.arg_u32(0)), ObjWork::movement_counter, kPlusFrames);
}

// The pose-sequence wrappers: run the step routine and note whether the
// sequence has finished.
GAME_FUNC(0x8003632C, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80028288>(o);
    f.set(work_of(f, o), ObjWork::step_result, 1);
}
GAME_FUNC(0x8003644C, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(work_of(f, o), ObjWork::step_result, U32(f.call<func_80028288>(o)));
}
GAME_FUNC(0x80036420, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(work_of(f, o), ObjWork::step_result, U32(f.call<func_80028220>(o)));
}

// Routine slots that need no action.
GAME_FUNC(0x80034F2C, 0x8) {}
GAME_FUNC(0x80038790, 0x8) {}
GAME_FUNC(0x800388B4, 0x8) {}
GAME_FUNC(0x80038990, 0x8) {}

// func_800342C0(object): the phase of the rise.
GAME_FUNC(0x800342C0, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(work_of(f, o), ObjWork::loop_bank)) {
        case 0: return f.ret(f.call<func_8003420C>(o));
        case 1: return f.ret(f.call<func_80034174>(o));
        default: return f.ret(0);
    }
}

// func_8003420C(object): the first phase, toward the stage's target.
GAME_FUNC(0x8003420C, 0xB4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!button_held(f)) {
        f.call<func_8002DB14>(o);
        f.call<func_80034160>(o);
        return f.ret(1);
    }
    const float v = f.get(JumpData::first_targets[f.get(w, ObjWork::phase_flag)]);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy <= v) {
        f.set(w, ObjWork::loop_bank, f.get(w, ObjWork::loop_bank) + 1);
    } else {
        f.set(o, GameObject::velocity_step[1],
              f.get(vy > f.get(JumpData::first_fast) ? JumpData::first_step_fast : JumpData::first_step_slow));
    }
    f.set(o, GameObject::target_velocity[1], v);
    f.ret(0);
}

// func_800343C0(object): the grounded countdown runs on frames with ground
// contact; touching something while rising falls back.
GAME_FUNC(0x800343C0, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(probes_of(f, o), ObjProbeSet::in_medium) != 0 && f.get(o, GameObject::velocity[1]) < 0.0f) {
        f.call<func_8002F1D4>(o);
        return f.ret(0);
    }
    if (!work_standing(f, w)) return f.ret(1);
    const int16_t left = f.get(w, ObjWork::landing_timer);
    if (left != 0) {
        f.set(w, ObjWork::landing_timer, static_cast<int16_t>(left - 1));
        return f.ret(1);
    }
    f.call<func_8002E110>(o);
    f.ret(0);
}

// func_80036B80: the stick at rest.
GAME_FUNC(0x80036B80, 0x30) {
    Frame f(rdram, ctx);
    f.ret(stick_magnitude(f) == 0.0f ? 1 : 0);
}

// func_80036BB0(object): the waiting state times out after 60 frames, and
// repeats its idle while the stick rests and repetitions are left.
GAME_FUNC(0x80036BB0, 0xA4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!may_move(f, w)) return f.ret(1);
    if (U32(f.get(w, ObjWork::wait_time)) > kWaitLimit) {
        f.set(w, ObjWork::wait_time, 0);
        f.call<func_8002F2D4>(o);
        return f.ret(0);
    }
    const int32_t left = f.get(w, ObjWork::swing_countdown);
    if (f.call<func_80036B80>() != 0 && left != 0) {
        f.set(w, ObjWork::swing_countdown, left - 1);
        f.set(w, ObjWork::sub_state_block[5], function_address<func_80037074>);
        return f.ret(1);
    }
    f.call<func_8002F15C>(o, U32(kPoseFallBack));
    f.ret(0);
}
