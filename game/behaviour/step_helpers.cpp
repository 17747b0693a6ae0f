// The operations that the step routines share: counted runs forward and
// backward with their resets, and the ping-pong between the first and the
// last step.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr int32_t kNoCue = INT32_MIN;

void reset_forward(const Frame& f, uint32_t o) {
    const uint32_t block = step_block_of(o);
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(block, ObjStepBlock::step, 0);
    f.set(block, ObjStepBlock::counter, f.get(chain_of(f, block), StepChain::step_count) & 0xFF);
}

}  // namespace

// step_block_counted_run: step_block_counted_run(block, object, sound, cue 1, cue 2) -> v0: a counted run;
// with counter N it advances N - 1 steps and then reports 3.
GAME_FUNC(0x80024680, 0xC8, step_block_counted_run) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0), o = f.arg_u32(1), sound = f.arg_u32(2);
    const int32_t cue1 = f.arg_s32(3), cue2 = f.arg_s32(4);
    const uint8_t counter = f.get(block, ObjStepBlock::counter);
    if (counter == 0) return f.ret(3);
    const uint32_t tick = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, tick);
    if (tick < f.get(chain_of(f, block), StepChain::ticks_per_step)) return f.ret(0);
    f.set(block, ObjStepBlock::counter, counter - 1);
    if (counter - 1 == 0) return f.ret(3);
    f.set(block, ObjStepBlock::tick, 0u);
    const int32_t step = f.get(block, ObjStepBlock::step) + 1;
    f.set(block, ObjStepBlock::step, step);
    if (sound != 0 && (step == cue1 || step == cue2)) object_sound(f, o, sound);
    f.ret(0);
}

// step_counted_run: step_counted_run(object) -> v0: the counted run of the object's block.
GAME_FUNC(0x80024748, 0x30, step_counted_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(U32(f.call<step_block_counted_run>(step_block_of(o), o, 0u, kNoCue, kNoCue)));
}

// step_counted_run_backward: step_counted_run_backward(object) -> v0: the counted run backward.
GAME_FUNC(0x80024778, 0x6C, step_counted_run_backward) {
    Frame f(rdram, ctx);
    const uint32_t block = step_block_of(f.arg_u32(0));
    const uint8_t counter = f.get(block, ObjStepBlock::counter);
    if (counter == 0) return f.ret(3);
    const uint32_t tick = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, tick);
    if (tick < f.get(chain_of(f, block), StepChain::ticks_per_step)) return f.ret(0);
    if (counter == 1) {
        f.set(block, ObjStepBlock::counter, 0u);
        return f.ret(3);
    }
    f.set(block, ObjStepBlock::counter, counter - 1);
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(block, ObjStepBlock::step, f.get(block, ObjStepBlock::step) - 1);
    f.ret(0);
}

// step_counted_reset(object): reset for a forward run over the whole chain.
GAME_FUNC(0x80024668, 0x18, step_counted_reset) {
    Frame f(rdram, ctx);
    reset_forward(f, f.arg_u32(0));
}

// step_once_forward_enter(object): the chain plays once forward.
GAME_FUNC(0x800247E4, 0x30, step_once_forward_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    reset_forward(f, o);
    f.set(step_block_of(o), ObjStepBlock::routine, function_address<step_counted_run>);
}

// step_once_backward_enter(object): the chain plays once backward from its last step.
GAME_FUNC(0x80024814, 0x2C, step_once_backward_enter) {
    Frame f(rdram, ctx);
    const uint32_t block = step_block_of(f.arg_u32(0));
    const uint32_t count = f.get(chain_of(f, block), StepChain::step_count);
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(block, ObjStepBlock::step, static_cast<int32_t>(count - 1));
    f.set(block, ObjStepBlock::routine, function_address<step_counted_run_backward>);
    f.set(block, ObjStepBlock::counter, count & 0xFF);
}

// step_ping_pong: step_ping_pong(object) -> v0: ping-pong; 3 on each turn at the first step.
GAME_FUNC(0x80024840, 0x98, step_ping_pong) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_block_of(o);
    const int32_t prev = f.get(block, ObjStepBlock::step);
    f.set(block, ObjStepBlock::prev_step, prev);
    const uint8_t counter = f.get(block, ObjStepBlock::counter);
    if (counter == ObjStepBlock::kForward) {
        if (f.call<object_steps_forward>(o) == 1) {
            f.set(block, ObjStepBlock::counter, ObjStepBlock::kBackward);
            f.set(block, ObjStepBlock::step, prev - 1);
        }
        return f.ret(0);
    }
    if (counter == ObjStepBlock::kBackward) {
        if (f.call<object_steps_backward>(o) == 2) {
            f.set(block, ObjStepBlock::counter, ObjStepBlock::kForward);
            f.set(block, ObjStepBlock::step, prev + 1);
            return f.ret(3);
        }
    }
    f.ret(0);
}
