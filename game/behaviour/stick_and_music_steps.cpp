// Steps paced from outside the object: a 14-step run forward or backward
// at a pace the vertical stick sets, and a chain that follows the value the
// current song writes to its port.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint8_t kRunSteps = 14;
constexpr uint32_t kBeatSound = 0x76;

int16_t stick_y(const Frame& f) { return f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y); }

// One run step per period exceeded; the tick is left in 1..P. A chain
// written with period 0 would never leave the reduction: it runs as
// period 1.
template <bool Forward>
void stick_run(const Frame& f, uint32_t o) {
    const uint32_t block = step_block_of(o);
    const uint8_t counter = f.get(block, ObjStepBlock::counter);
    if (counter == 0) {
        f.set(block, ObjStepBlock::step, 0);
        f.set(block, ObjStepBlock::routine, function_address<step_vertical_run_wait>);
        return;
    }
    const int32_t y = Forward ? stick_y(f) : -stick_y(f);
    const uint32_t inc = y <= 0 ? 50u : y <= 9 ? 10u : static_cast<uint32_t>(y);
    uint32_t tick = f.get(block, ObjStepBlock::tick) + inc;
    uint32_t period = f.get(chain_of(f, block), StepChain::ticks_per_step);
    if (period == 0) period = 1;
    if (tick > period) {
        f.set(block, ObjStepBlock::counter, counter - 1);
        int32_t step = f.get(block, ObjStepBlock::step);
        if (Forward)
            step = step + 1 < 15 ? step + 1 : 0;
        else
            step -= 1;
        f.set(block, ObjStepBlock::step, step);
        tick = (tick - 1) % period + 1;
    }
    f.set(block, ObjStepBlock::tick, tick);
}

}  // namespace

// step_vertical_run_enter(object): entry of the stick run: wait for a direction.
GAME_FUNC(0x8002691C, 0x18, step_vertical_run_enter) {
    Frame f(rdram, ctx);
    const uint32_t block = step_block_of(f.arg_u32(0));
    f.set(block, ObjStepBlock::step, 0);
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(block, ObjStepBlock::routine, function_address<step_vertical_run_wait>);
}

// step_vertical_run_wait: step_vertical_run_wait(object) -> v0 = 0: start a run the way the direction byte
// asks.
GAME_FUNC(0x800268BC, 0x60, step_vertical_run_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_block_of(o);
    const uint8_t direction = f.get(work_of(f, o), ObjWork::lift_mode);
    if (direction == 1) {
        f.set(block, ObjStepBlock::counter, kRunSteps);
        f.set(block, ObjStepBlock::step, 0);
        f.set(block, ObjStepBlock::routine, function_address<step_vertical_run_forward>);
    } else if (direction == 2) {
        f.set(block, ObjStepBlock::step, static_cast<int32_t>(kRunSteps));
        f.set(block, ObjStepBlock::counter, kRunSteps);
        f.set(block, ObjStepBlock::routine, function_address<step_vertical_run_backward>);
    }
    f.ret(0);
}

GAME_FUNC(0x8002674C, 0xC0, step_vertical_run_forward) {
    Frame f(rdram, ctx);
    stick_run<true>(f, f.arg_u32(0));
    f.ret(0);
}
GAME_FUNC(0x8002680C, 0xB0, step_vertical_run_backward) {
    Frame f(rdram, ctx);
    stick_run<false>(f, f.arg_u32(0));
    f.ret(0);
}

// step_music_enter(object): entry of the music chain.
GAME_FUNC(0x80025E64, 0x40, step_music_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool again = f.get(o, GameObject::sub_state) == 0x2B && f.get(work_of(f, o), ObjWork::prev_sub_state) == 0x2B;
    const uint32_t block = step_block_of(o);
    f.set(block, ObjStepBlock::step, again ? 4 : 9);
    f.set(block, ObjStepBlock::routine, function_address<step_music_wait>);
}

// step_music_wait: step_music_wait(object) -> v0 = 0: wait for the song's port value 5.
GAME_FUNC(0x80025E1C, 0x48, step_music_wait) {
    Frame f(rdram, ctx);
    const uint32_t block = step_block_of(f.arg_u32(0));
    if (static_cast<int32_t>(f.call<sound_request_music_port>()) == 5) {
        f.set(block, ObjStepBlock::step, 4);
        f.set(block, ObjStepBlock::counter, 0u);
        f.set(block, ObjStepBlock::routine, function_address<step_music_follow>);
    }
    f.ret(0);
}

// step_music_follow: step_music_follow(object) -> v0: the step follows the song's port value; 3
// after the song has come back to step 4 twice.
GAME_FUNC(0x80025D7C, 0xA0, step_music_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_block_of(o);
    const int32_t port = static_cast<int32_t>(f.call<sound_request_music_port>());
    // No song (-1) or a value past the chain would index outside its pose
    // numbers: the step is kept.
    if (port < 1 || static_cast<uint32_t>(port) > f.get(chain_of(f, block), StepChain::step_count)) return f.ret(0);
    const int32_t m = port - 1;
    if (m == f.get(block, ObjStepBlock::step)) return f.ret(0);
    f.set(block, ObjStepBlock::step, m);
    if (m == 0 || m == 8) {
        object_sound(f, o, kBeatSound);
        return f.ret(0);
    }
    if (m == 4) {
        if (f.get(block, ObjStepBlock::counter) == 0) {
            f.set(block, ObjStepBlock::counter, 1u);
            return f.ret(0);
        }
        return f.ret(3);
    }
    f.ret(0);
}
