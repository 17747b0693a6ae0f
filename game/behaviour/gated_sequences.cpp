// Speed- and contact-gated step sequences: a motion in stages, each a step
// routine that installs the next when its run ends and the object's speed,
// contact or a countdown lets it go on.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

bool on_ground(const Frame& f, uint32_t o) { return standing(f.get(work_of(f, o), ObjWork::contact_all)); }
float speed(const Frame& f, uint32_t o, uint32_t axis) { return f.get(o, GameObject::velocity[axis]); }
// Both limits are inclusive and are read from game memory on each call. The value is compared with
// its sign, so a window on speed also depends on the direction of travel.
bool within(const Frame& f, float v, Global<float> low, Global<float> high) {
    return f.get(low) <= v && v <= f.get(high);
}

// Each stage: the object's block, the object and its work record.
struct Seq {
    const Frame& f;
    // Members are initialised in the order they are declared, so o has to stay ahead of block and
    // w, which are both derived from it.
    uint32_t o, block, w;
    Seq(const Frame& frame) : f(frame), o(frame.arg_u32(0)), block(step_block_of(o)), w(work_of(frame, o)) {}
    // Only the fields named in the stage are meant to change: callers pass a lone tick or routine
    // and rely on the step, counter and routine already in the block.
    void stage(const Stage& s) const { set_stage(f, block, s); }
};

// Stages that take (block, object).
struct BlockSeq {
    const Frame& f;
    uint32_t block, o, w;
    // The block is argument 0 here and the object argument 1. A routine called with (block,
    // object) that used Seq instead would take the block for the object.
    BlockSeq(const Frame& frame) : f(frame), block(frame.arg_u32(0)), o(frame.arg_u32(1)), w(work_of(frame, o)) {}
    void stage(const Stage& s) const { set_stage(f, block, s); }
};

// Used for the closing stage of a sequence: the shared counted run takes over, and none of the
// sequence's own tests run after it.
uint32_t once() { return function_address<step_counted_run>; }

}  // namespace

// Sequence A: a run, then a wait for the speed window.
GAME_FUNC(0x80025634, 0x74, step_speed_gate_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    s.stage({.step = 0, .tick = 0, .counter = 4, .routine = function_address<step_speed_gate_run>});
    set_both_periods(f, s.w, 2);
    object_sound(f, s.o, 0x1B);
}
GAME_FUNC(0x800255E4, 0x50, step_speed_gate_run) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // A result of 3 marks the end of the run. Only the routine is swapped, so the object stays on
    // the step the run reached while it waits.
    if (counted_run(f, s.o) == 3) s.stage({.routine = function_address<step_speed_gate_wait>});
    f.ret(0);
}
GAME_FUNC(0x80025578, 0x6C, step_speed_gate_wait) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // No run is advanced until the horizontal speed enters the window. The closing run then gets a
    // fresh tick and counter but no step, so it goes on from the held one.
    if (within(f, speed(f, s.o, 0), SequenceData::speed_low, SequenceData::speed_high)) {
        s.stage({.tick = 0, .counter = 3, .routine = once()});
        set_both_periods(f, s.w, 2);
    }
    f.ret(0);
}

// Sequence B: landing, a rest, then a closing loop.
GAME_FUNC(0x80025908, 0x9C, step_landing_rest_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // Cleared before the branches because two of them set no tick of their own. The last one
    // depends on it, as its rest starts counting ticks at once.
    s.stage({.tick = 0});
    if (speed(f, s.o, 1) < 0.0f) {
        s.stage({.step = 0, .counter = 3, .routine = function_address<step_landing_fall_run>});
        set_both_periods(f, s.w, 1);
    } else if (f.get(s.w, ObjWork::prev_sub_state) == 19) {
        f.call<step_landing_rest_begin>(s.block, s.o);
    } else {
        // A counter of 0 skips the run in step_landing_rest and goes straight to its tick count,
        // already on step 12.
        s.stage({.step = 12, .counter = 0, .routine = function_address<step_landing_rest>});
    }
}
GAME_FUNC(0x80025898, 0x70, step_landing_fall_run) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // The run waits on its last step while the object still falls fast.
    if (counted_run(f, s.o) == 3 && speed(f, s.o, 1) >= -1.0f) f.call<step_landing_rest_begin>(s.block, s.o);
    f.ret(0);
}
GAME_FUNC(0x80025854, 0x44, step_landing_rest_begin) {
    Frame f(rdram, ctx);
    const BlockSeq s(f);
    s.stage({.step = 3, .tick = 0, .counter = 9, .routine = function_address<step_landing_rest>});
    set_alternate_period(f, s.w, 2);
}
// Works in two phases told apart by the counter. While it is nonzero the counted run plays, and
// its end clears the tick. Once it reads 0, the tick measures the rest: 32 calls take it from 0 to
// 32, and the next call begins the closing loop.
GAME_FUNC(0x800257EC, 0x68, step_landing_rest) {
    Frame f(rdram, ctx);
    const Seq s(f);
    if (f.get(s.block, ObjStepBlock::counter) != 0) {
        if (counted_run(f, s.o) == 3) s.stage({.tick = 0});
    } else {
        const uint32_t tick = f.get(s.block, ObjStepBlock::tick);
        if (tick <= 31)
            s.stage({.tick = tick + 1});
        else
            f.call<step_landing_close_begin>(s.o);
    }
    f.ret(0);
}
GAME_FUNC(0x80025768, 0x84, step_landing_close_begin) {
    Frame f(rdram, ctx);
    const Seq s(f);
    s.stage({.step = 12, .tick = 0, .counter = 8, .routine = function_address<step_landing_close_loop>});
    set_alternate_period(f, s.w, 1);
    table_sound(f, s.o, 0x36, 0);
}
GAME_FUNC(0x80025724, 0x44, step_landing_close_loop) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // Each finished run is rewound to step 12 with the routine left in place, so the loop has no
    // exit of its own.
    if (counted_run(f, s.o) == 3) s.stage({.step = 12, .tick = 0, .counter = 8});
    f.ret(0);
}

// Sequence C: a run until ground contact.
GAME_FUNC(0x80025B30, 0x1C, step_until_ground_enter) {
    Frame f(rdram, ctx);
    Seq(f).stage({.step = 0, .counter = 15, .routine = function_address<step_until_ground>});
}
GAME_FUNC(0x80025ADC, 0x54, step_until_ground) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // Contact is tested before the run advances, so landing cuts the run short at whatever step it
    // has reached. In the air the run's own result is passed on to the caller, unlike the 0 most
    // of these routines return.
    if (on_ground(f, s.o)) {
        f.call<step_until_ground_close>(s.block);
        return f.ret(0);
    }
    f.ret(counted_run(f, s.o));
}
GAME_FUNC(0x80025ABC, 0x20, step_until_ground_close) {
    Frame f(rdram, ctx);
    // Only the block is passed in, so neither helper struct fits and the stage is set directly.
    set_stage(f, f.arg_u32(0), {.step = 15, .counter = 2, .routine = once()});
}

// Sequence D: a running stop, looping every frame until the object slows
// on the ground.
GAME_FUNC(0x80026398, 0x1C, step_running_stop_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    s.stage({.step = 0, .routine = function_address<step_running_stop>});
    set_period(f, s.block, 0);
}
GAME_FUNC(0x800262D8, 0xC0, step_running_stop) {
    Frame f(rdram, ctx);
    const Seq s(f);
    const float vx = speed(f, s.o, 0);
    // The gate uses the size of the speed, the window below its sign: -0.5 passes as 0.5 here,
    // then is compared as -0.5.
    if (on_ground(f, s.o) && (vx < 0.0f ? -vx : vx) < 1.0f) {
        if (within(f, vx, SequenceData::stop_low, SequenceData::stop_high)) {
            s.stage({.counter = 2, .routine = once()});
            set_period(f, s.block, 2);
        } else {
            // Slow enough but outside the window: step 15 is held and this routine stays
            // installed, so the speed is tested again on the next call.
            s.stage({.step = 15});
        }
    } else {
        f.call<object_steps_forward>(s.o);
    }
    f.ret(0);
}

// Sequence E: jump, landing and recovery.
GAME_FUNC(0x80026CDC, 0x34, step_jump_land_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // The stages join end to end: step 0 with counter 3, step 3 with counter 10, step 13 with
    // counter 9, then the close at step 22. Changing one counter means moving the next start step.
    s.stage({.step = 0, .tick = 0, .counter = 3, .routine = function_address<step_jump_air>});
    set_both_periods(f, s.w, 0);
}
GAME_FUNC(0x80026C84, 0x58, step_jump_air) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // The run's result is ignored in the air, so only ground contact leads on to the landing, even
    // when the run ends first.
    if (on_ground(f, s.o))
        f.call<step_jump_land_begin>(s.block, s.o);
    else
        counted_run(f, s.o);
    f.ret(0);
}
GAME_FUNC(0x80026C4C, 0x38, step_jump_land_begin) {
    Frame f(rdram, ctx);
    const BlockSeq s(f);
    s.stage({.step = 3, .tick = 0, .counter = 10, .routine = function_address<step_jump_land>});
    set_both_periods(f, s.w, 3);
}
GAME_FUNC(0x80026BF8, 0x54, step_jump_land) {
    Frame f(rdram, ctx);
    const Seq s(f);
    if (counted_run(f, s.o) == 3) f.call<step_jump_recover_begin>(s.block, s.o);
    f.ret(0);
}
GAME_FUNC(0x80026B80, 0x78, step_jump_recover_begin) {
    Frame f(rdram, ctx);
    const BlockSeq s(f);
    s.stage({.step = 13, .tick = 0, .counter = 9, .routine = function_address<step_jump_recover>});
    set_both_periods(f, s.w, 1);
    object_sound(f, s.o, 0x7A);
}
GAME_FUNC(0x80026B08, 0x78, step_jump_recover) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // The block timer is only read here. It is checked ahead of the run, so the loop from step 13
    // breaks off at any step once the timer is 0, and closes at step 22.
    if (f.get(s.w, ObjWork::block_timer) == 0)
        f.call<step_jump_recover_close>(s.block);
    else if (counted_run(f, s.o) == 3)
        s.stage({.step = 13, .tick = 0, .counter = 9});
    f.ret(0);
}
GAME_FUNC(0x80026AE4, 0x24, step_jump_recover_close) {
    Frame f(rdram, ctx);
    set_stage(f, f.arg_u32(0), {.step = 22, .tick = 0, .counter = 23, .routine = once()});
}

// Sequence F: a run paced by the stick, closed once the object stands with
// its turn angle on the slope.
GAME_FUNC(0x800278A0, 0xC8, step_stick_run_to_slope_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    const float m = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::magnitude);
    // A stronger stick gives a shorter period. The comparisons are strict, so a magnitude of
    // exactly 27 that is not above the fast limit gets 3.
    set_period(f, s.block, m > f.get(SequenceData::stick_fast) ? 1 : m > 27.0f ? 2 : 3);
    if (within(f, m, SequenceData::stick_low, SequenceData::stick_high)) {
        s.stage({.step = 0, .tick = 0, .counter = 8, .routine = function_address<step_stick_run_to_slope>});
    } else {
        f.call<step_once_forward_enter>(s.o);
        // Written after the other sequence's enter, so the counter is 8 whatever that enter
        // stored.
        s.stage({.counter = 8});
    }
}
GAME_FUNC(0x80027820, 0x80, step_stick_run_to_slope) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // counted_run comes first because it also advances the run, and a test ahead of it could stop
    // the motion. The angles must match exactly, with no tolerance: a ground angle of 10 and a
    // facing factor of -1 need a rotation of -10.
    if (counted_run(f, s.o) == 3 && on_ground(f, s.o) &&
        f.get(s.o, GameObject::local_rot[2]) ==
            f.get(s.o, GameObject::ground_angle) * f.get(s.w, ObjWork::facing_factor)) {
        s.stage({.step = 8, .tick = 0, .counter = 5, .routine = once()});
    }
    f.ret(0);
}

// Sequence G: wait for the global count, then for the rise.
GAME_FUNC(0x80027B78, 0x18, step_level_wait_enter) {
    Frame f(rdram, ctx);
    Seq(f).stage({.step = 0, .tick = 0, .routine = function_address<step_level_wait>});
}
GAME_FUNC(0x80027B4C, 0x2C, step_level_wait) {
    Frame f(rdram, ctx);
    // Step 0 is held until the global count reaches 4.
    if (f.get(GameGlobals::kAddress, GameGlobals::sequence_level) > 3) {
        Seq(f).stage({.step = 1, .routine = function_address<step_rise_wait>});
    }
    f.ret(0);
}
GAME_FUNC(0x80027B14, 0x38, step_rise_wait) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // The tick is not set because neither wait advances it, so the 0 from the enter still stands.
    // A vertical speed of exactly 0 keeps waiting.
    if (speed(f, s.o, 1) > 0.0f) s.stage({.step = 2, .counter = 6, .routine = once()});
    f.ret(0);
}

// Sequence H: fall, flap between steps 1 and 2, and hold step 3 on the rise.
GAME_FUNC(0x800273E0, 0x14, step_flap_enter) {
    Frame f(rdram, ctx);
    Seq(f).stage({.step = 0, .routine = function_address<step_flap_fall>});
}
GAME_FUNC(0x800273A0, 0x40, step_flap_fall) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // Step 0 is held while the object falls at 2 or faster.
    if (speed(f, s.o, 1) > -2.0f) f.call<step_flap_begin>(s.o);
    f.ret(0);
}
GAME_FUNC(0x80027384, 0x1C, step_flap_begin) {
    Frame f(rdram, ctx);
    Seq(f).stage({.step = 1, .tick = 0, .routine = function_address<step_flap>});
}
GAME_FUNC(0x80027304, 0x80, step_flap) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // The only way out of the flap is upward. An object that falls fast again keeps flapping and
    // does not return to step 0.
    if (speed(f, s.o, 1) > 2.0f) {
        f.call<step_flap_hold>(s.o);
        return f.ret(0);
    }
    const uint32_t tick = f.get(s.block, ObjStepBlock::tick) + 1;
    if (tick >= f.get(chain_of(f, s.block), StepChain::ticks_per_step)) {
        const int32_t step = f.get(s.block, ObjStepBlock::step);
        // Swaps steps 1 and 2: 1 gives (0 ^ 1) + 1 = 2, and 2 gives (1 ^ 1) + 1 = 1. It holds only
        // for those two, which step_flap_begin ensures by starting at 1. With 3 ticks per step,
        // each step lasts three calls.
        s.stage({.step = ((step - 1) ^ 1) + 1, .tick = 0});
    } else {
        s.stage({.tick = tick});
    }
    f.ret(0);
}
GAME_FUNC(0x800272EC, 0x18, step_flap_hold) {
    Frame f(rdram, ctx);
    // Installing step_idle ends the speed tests of the flap, so a later fall does not restart it
    // from here.
    Seq(f).stage({.step = 3, .routine = function_address<step_idle>});
}
