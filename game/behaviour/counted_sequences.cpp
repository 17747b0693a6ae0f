// Repeat-counted and cycle-counted sequences: a part of the chain repeats a
// counted number of times before the sequence closes. Repeats are counted
// in the work record; cycles in the first word of the chain record itself,
// which the routines rewrite.
#include "behaviour/behaviour.h"
#include "game/records/look_ahead.h"

using namespace game;
using namespace game::behaviour;

namespace {

// Sound ids. The first two go to object_sound together with the object, the last goes to
// sound_request_effect without one.
constexpr uint32_t kRepeatSound = 0x18, kSecondRepeatSound = 0x0E, kLongRunSound = 0x20D;

// Looks up the step block and the work record of the object in argument 0. It keeps a reference to
// the Frame, so a Seq must not outlive the routine that made it.
struct Seq {
    const Frame& f;
    uint32_t o, block, w;
    Seq(const Frame& frame) : f(frame), o(frame.arg_u32(0)), block(step_block_of(o)), w(work_of(frame, o)) {}
    // Callers count on fields left out of the Stage staying as they were: step_cycle_forward
    // writes the tick alone and then reads the step from the same block.
    void stage(const Stage& s) const { set_stage(f, block, s); }
    uint32_t chain() const { return chain_of(f, block); }
};

// The cycle count lives in the chain record and not in the work record, so it outlasts a run. Both
// cycle sequences write 2 before their first use of it.
uint32_t cycles(const Seq& s) { return s.f.get(s.chain(), StepChain::step_count); }
void set_cycles(const Seq& s, uint32_t n) { s.f.set(s.chain(), StepChain::step_count, n); }

// One cycle less (not below 0) and the period of the cycles left.
void next_cycle(const Seq& s, uint32_t periods) {
    // The count is lowered first and then picks the period. From 2 it becomes 1 and entry 1 is
    // used, then 0 with entry 0, and a count already at 0 stays on entry 0.
    uint32_t n = cycles(s);
    if (n != 0) set_cycles(s, --n);
    set_period(s.f, s.block, static_cast<uint32_t>(s.f.rd<int32_t>(periods + 4 * n)));
}

int32_t table(const Frame& f, uint32_t base, uint32_t i) { return f.rd<int32_t>(base + 4 * i); }

uint32_t once() { return function_address<step_counted_run>; }
uint32_t backward() { return function_address<step_counted_run_backward>; }

}  // namespace

// Sequence I: steps 3..11 repeat; while the search selector is clear a
// repeat is counted only with another object near.
GAME_FUNC(0x80027168, 0x5C, step_near_repeat_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // Coming from sub state 0x15 skips the lead-in, and the sequence opens directly on the
    // repeating part at step 3.
    if (f.get(s.w, ObjWork::prev_sub_state) == 0x15) return static_cast<void>(f.call<step_near_repeat_begin>(s.o));
    s.stage({.step = 0, .counter = 3, .routine = function_address<step_near_repeat_lead_in>});
    set_period(f, s.block, 1);
}
GAME_FUNC(0x80027134, 0x34, step_near_repeat_lead_in) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // The lead-in covers steps 0 to 2. It returns 0 even on the call that switches to the repeat,
    // because the sequence goes on from there.
    if (counted_run(f, s.o) != 0) f.call<step_near_repeat_begin>(s.o);
    f.ret(0);
}
GAME_FUNC(0x800270C8, 0x6C, step_near_repeat_begin) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // Step 3 with a count of 9 covers steps 3 to 11. The pace now comes from the work record
    // instead of the lead-in's fixed period of 1.
    s.stage({.step = 3, .counter = 9, .routine = function_address<step_near_repeat>});
    set_period(f, s.block, static_cast<uint32_t>(f.get(s.w, ObjWork::repeat_period)));
    object_sound(f, s.o, kRepeatSound);
}
GAME_FUNC(0x80026FD4, 0xF4, step_near_repeat) {
    Frame f(rdram, ctx);
    const Seq s(f);
    if (counted_run(f, s.o) == 0) return f.ret(0);
    // distance_mark serves as the count of repeats left here. It is looked at once per finished
    // pass, never in the middle of one.
    int32_t n = f.get(s.w, ObjWork::distance_mark);
    if (f.get(s.w, ObjWork::depth_setting) != 0) {
        f.set(s.w, ObjWork::distance_mark, --n);
    } else {
        // look_ahead_search takes a console address for its record, so the record needs room on
        // the console stack. The frame lives to the end of this branch, which covers the read
        // below.
        ZadoveStackFrame frame(ctx, LookAheadRecord::kSize);
        const uint32_t record = frame.addr();
        f.call<look_ahead_search>(record, s.o, s.w);
        // A pass with nothing nearer than kNearDistance leaves the count as it was, so the steps
        // go on repeating until something comes near.
        if (f.get(record, LookAheadRecord::best_distance) < SequenceData::kNearDistance) {
            f.set(s.w, ObjWork::distance_mark, --n);
        }
    }
    // A count that starts at 0 or below closes at once instead of running
    // down through the whole word.
    if (n <= 0) {
        // Step 2 with a count of 3 takes the lead-in's steps back from 2 to 0, again at its period
        // of 1.
        s.stage({.step = 2, .tick = 0, .counter = 3, .routine = backward()});
        set_period(f, s.block, 1);
    } else {
        s.stage({.step = 3, .counter = 9});
        object_sound(f, s.o, kRepeatSound);
    }
    f.ret(0);
}

// Sequence J: steps 7..15 repeat by the second count.
GAME_FUNC(0x800272D0, 0x1C, step_second_repeat_enter) {
    Frame f(rdram, ctx);
    Seq(f).stage({.step = 0, .counter = 7, .routine = function_address<step_second_repeat_lead_in>});
}
GAME_FUNC(0x80027260, 0x70, step_second_repeat_lead_in) {
    Frame f(rdram, ctx);
    const Seq s(f);
    if (counted_run(f, s.o) != 0) {
        // The lead-in used steps 0 to 6. Step 7 with a count of 9 covers steps 7 to 15.
        s.stage({.step = 7, .counter = 9, .routine = function_address<step_second_repeat>});
        object_sound(f, s.o, kSecondRepeatSound);
    }
    f.ret(0);
}
GAME_FUNC(0x800271C4, 0x9C, step_second_repeat) {
    Frame f(rdram, ctx);
    const Seq s(f);
    if (counted_run(f, s.o) == 0) return f.ret(0);
    // The pass just finished is counted before the test. A count of 3 gives three passes, while 1,
    // 0 or a negative count closes after the first, and 0 is stored rather than a negative number.
    const int32_t n = f.get(s.w, ObjWork::second_repeats_left) - 1;
    if (n <= 0) {
        f.set(s.w, ObjWork::second_repeats_left, 0);
        s.stage({.step = 6, .tick = 0, .counter = 7, .routine = backward()});
    } else {
        f.set(s.w, ObjWork::second_repeats_left, n);
        s.stage({.step = 7, .counter = 9});
        object_sound(f, s.o, kSecondRepeatSound);
    }
    f.ret(0);
}

// Sequence K: steps 15..23 loop while a shared state is pending.
GAME_FUNC(0x800276E0, 0x64, step_pending_loop_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    table_sound(f, s.o, 2, 0);
    s.stage({.step = 0, .tick = 0, .counter = 15, .routine = function_address<step_pending_loop_lead_in>});
}
GAME_FUNC(0x8002769C, 0x44, step_pending_loop_lead_in) {
    Frame f(rdram, ctx);
    const Seq s(f);
    if (counted_run(f, s.o) != 0) {
        // The restart sets step, tick and counter but not the routine, which lets the loop share
        // it. The lead-in therefore has to install the loop routine itself.
        f.call<step_pending_loop_restart>(s.o);
        s.stage({.routine = function_address<step_pending_loop>});
    }
    f.ret(0);
}
GAME_FUNC(0x8002761C, 0x18, step_pending_loop_restart) {
    Frame f(rdram, ctx);
    Seq(f).stage({.step = 15, .tick = 0, .counter = 9});
}
GAME_FUNC(0x80027634, 0x68, step_pending_loop) {
    Frame f(rdram, ctx);
    const Seq s(f);
    if (counted_run(f, s.o) != 0) {
        // Read at the end of a pass, so a change in mid-pass waits for step 23. While shared_state
        // is 0 the nine steps run again; another value leads on to steps 24 to 28 and the run-once
        // routine.
        if (f.get(s.w, ObjWork::shared_state) == 0)
            f.call<step_pending_loop_restart>(s.o);
        else
            s.stage({.step = 24, .tick = 0, .counter = 5, .routine = once()});
    }
    f.ret(0);
}

// Sequence L: the whole chain repeats.
GAME_FUNC(0x800279E8, 0x64, step_whole_repeat_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    f.call<step_counted_reset>(s.o);
    // Written after the reset, so this routine stands whatever the reset put in the block.
    s.stage({.routine = function_address<step_whole_repeat>});
    set_period(f, s.block, static_cast<uint32_t>(f.get(s.w, ObjWork::repeat_period)));
    object_sound(f, s.o, kRepeatSound);
}
GAME_FUNC(0x80027968, 0x80, step_whole_repeat) {
    Frame f(rdram, ctx);
    const Seq s(f);
    if (counted_run(f, s.o) == 0) return f.ret(0);
    // distance_mark is the repeat count here as in sequence I, but each finished pass lowers it
    // without a search. The last pass stores 0 and returns 3.
    const int32_t n = f.get(s.w, ObjWork::distance_mark) - 1;
    if (n <= 0) {
        f.set(s.w, ObjWork::distance_mark, 0);
        return f.ret(3);
    }
    f.set(s.w, ObjWork::distance_mark, n);
    // The new pass takes its length from the low byte of the chain's step count. Sequences N and O
    // keep their cycles in that same field.
    s.stage({.step = 0, .counter = f.get(s.chain(), StepChain::step_count) & 0xFF});
    object_sound(f, s.o, kRepeatSound);
    f.ret(0);
}

// Sequence M: a long run with an effect at step 0x84.
GAME_FUNC(0x80027AE4, 0x30, step_long_effect_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    f.call<step_counted_reset>(s.o);
    s.stage({.routine = function_address<step_long_effect>});
}
GAME_FUNC(0x80027A4C, 0x98, step_long_effect) {
    Frame f(rdram, ctx);
    const Seq s(f);
    if (counted_run(f, s.o) == 3) return f.ret(3);
    // A step can be held for several ticks. Asking for tick 0 as well keeps the sound and the
    // impact from starting again on the later ticks of step 0x84.
    if (f.get(s.block, ObjStepBlock::step) == 0x84 && f.get(s.block, ObjStepBlock::tick) == 0) {
        f.call<sound_request_effect>(kLongRunSound, 0u);
        impact_feedback(f, 100, 30, 5);
    }
    f.ret(0);
}

// Sequence N: cycles forward, with a pace per cycle left.
GAME_FUNC(0x80027CB0, 0x2C, step_cycle_forward_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    s.stage({.step = 0, .tick = 0, .counter = 2, .routine = function_address<step_cycle_forward_lead_in>});
    set_period(f, s.block, 3);
}
GAME_FUNC(0x80027C64, 0x4C, step_cycle_forward_lead_in) {
    Frame f(rdram, ctx);
    const Seq s(f);
    if (counted_run(f, s.o) != 0) {
        // A count of 2 gives two cycles: the call below lowers it to 1 for the first, the end of
        // that cycle lowers it to 0 for the second, and the end of the second finds 0 and returns
        // 3.
        set_cycles(s, 2);
        f.call<step_cycle_forward_next>(s.o);
        s.stage({.routine = function_address<step_cycle_forward>});
    }
    f.ret(0);
}
GAME_FUNC(0x80027B90, 0x34, step_cycle_forward_next) {
    Frame f(rdram, ctx);
    next_cycle(Seq(f), SequenceData::kCyclePeriods);
}
GAME_FUNC(0x80027BC4, 0xA0, step_cycle_forward) {
    Frame f(rdram, ctx);
    const Seq s(f);
    // Sub state 0x18 has its own first and last step, held in entry 1 of both tables.
    const uint32_t i = f.get(s.o, GameObject::sub_state) == 0x18 ? 1 : 0;
    const uint32_t tick = f.get(s.block, ObjStepBlock::tick) + 1;
    s.stage({.tick = tick});
    // With 3 ticks per step and a tick of 0, two calls return here and the third moves on.
    if (tick < f.get(s.chain(), StepChain::ticks_per_step)) return f.ret(0);
    const int32_t step = f.get(s.block, ObjStepBlock::step);
    if (step == table(f, SequenceData::kCycleLast, i)) {
        // The step goes back to the cycle's first before the count is tested, so it stands there
        // on the final return of 3 too.
        s.stage({.step = table(f, SequenceData::kCycleFirst, i)});
        if (cycles(s) == 0) return f.ret(3);
        f.call<step_cycle_forward_next>(s.o);
        s.stage({.tick = 0});
        return f.ret(0);
    }
    s.stage({.step = step + 1, .tick = 0});
    f.ret(0);
}

// Sequence O: cycles backward.
GAME_FUNC(0x80027D2C, 0x30, step_back_run_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    const uint32_t i = f.get(s.o, GameObject::sub_state) == 0x19 ? 1 : 0;
    s.stage({.step = table(f, SequenceData::kBackStart, i), .routine = function_address<step_back_run>});
}
GAME_FUNC(0x80027CDC, 0x50, step_back_run) {
    Frame f(rdram, ctx);
    const Seq s(f);
    const uint32_t i = f.get(s.o, GameObject::sub_state) == 0x19 ? 1 : 0;
    const int32_t step = f.get(s.block, ObjStepBlock::step);
    // One step is taken per call, with no ticks. The test is for equality, so the start entry must
    // not lie below the stop entry or the run would miss its end.
    if (step != table(f, SequenceData::kBackStop, i)) {
        s.stage({.step = step - 1});
        return f.ret(0);
    }
    s.stage({.step = table(f, SequenceData::kBackStart, i)});
    f.ret(3);
}
GAME_FUNC(0x80027E74, 0x34, step_cycle_back_enter) {
    Frame f(rdram, ctx);
    const Seq s(f);
    s.stage({.routine = function_address<step_cycle_back>});
    // The count has to be in place before the call below, which lowers it to 1 and sets the first
    // period. The step is not set here, so the run starts from the one the block holds.
    set_cycles(s, 2);
    f.call<step_cycle_back_next>(s.o);
}
GAME_FUNC(0x80027D78, 0x34, step_cycle_back_next) {
    Frame f(rdram, ctx);
    next_cycle(Seq(f), SequenceData::kBackCyclePeriods);
}
GAME_FUNC(0x80027DAC, 0xC8, step_cycle_back) {
    Frame f(rdram, ctx);
    const Seq s(f);
    const uint32_t i = f.get(s.o, GameObject::sub_state) == 0x19 ? 1 : 0;
    const uint32_t tick = f.get(s.block, ObjStepBlock::tick) + 1;
    s.stage({.tick = tick});
    if (tick < f.get(s.chain(), StepChain::ticks_per_step)) return f.ret(0);
    const int32_t step = f.get(s.block, ObjStepBlock::step);
    const bool at_end = step == table(f, SequenceData::kBackCycleEnd, i);
    // At a count of 0 the last cycle is running: it still walks down to its end step, and there it
    // closes instead of wrapping to the first step.
    if (cycles(s) == 0) {
        if (at_end)
            f.call<step_cycle_back_close>(s.o);
        else
            s.stage({.step = step - 1});
    } else if (at_end) {
        s.stage({.step = table(f, SequenceData::kBackCycleFirst, i)});
        f.call<step_cycle_back_next>(s.o);
    } else {
        s.stage({.step = step - 1});
    }
    // Needed after the close as well, since step_cycle_back_close leaves the tick alone.
    s.stage({.tick = 0});
    f.ret(0);
}
GAME_FUNC(0x80027D5C, 0x1C, step_cycle_back_close) {
    Frame f(rdram, ctx);
    Seq(f).stage({.step = 2, .counter = 2, .routine = backward()});
}
