// Paced step advance: cyclic motions advance their chain by a pace that
// follows the object's speed or the stick, and play a cue sound carrying
// the surface class on two cue steps.
#include <cmath>

#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

int16_t stick_x(const Frame& f) { return f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::x); }
float stick_magnitude(const Frame& f) {
    return f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::magnitude);
}

// A float pace as the console's conversion to an unsigned word gives it.
uint32_t pace_of(float v) { return v <= 0.0f ? 0u : v >= 4294967296.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

uint32_t at_least(uint32_t n, uint32_t least) { return n < least ? least : n; }

uint32_t advance(const Frame& f, uint32_t o, uint32_t n, uint32_t sound, int32_t cue1, int32_t cue2) {
    return U32(f.call<step_paced_advance>(o, n, sound, cue1, cue2));
}

// The walk pace: the ground speed, with the carry while the stick rests.
uint32_t walk_pace(const Frame& f, uint32_t o) {
    return pace_of(100.0f * std::fabs(ground_speed(f, o, stick_x(f) == 0)));
}

}  // namespace

// step_paced_advance: step_paced_advance(object, pace, sound, cue 1, cue 2) -> v0: one step per
// period reached, whatever the surplus; 1 when the chain wrapped.
GAME_FUNC(0x80024D30, 0xD4, step_paced_advance) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1), sound = f.arg_u32(2);
    const int32_t cue1 = f.arg_s32(3), cue2 = f.arg_s32(4);
    const uint32_t block = step_block_of(o), chain = chain_of(f, block);
    // A chain written with period 0 would never leave the reduction: it
    // paces as period 1.
    uint32_t period = f.get(chain, StepChain::ticks_per_step);
    if (period == 0) period = 1;
    uint32_t tick = f.get(block, ObjStepBlock::tick) + n;
    f.set(block, ObjStepBlock::tick, tick);
    if (tick < period) return f.ret(0);
    tick %= period;
    f.set(block, ObjStepBlock::tick, tick);
    uint32_t result = 0;
    int32_t step = f.get(block, ObjStepBlock::step) + 1;
    if (static_cast<uint32_t>(step) >= f.get(chain, StepChain::step_count)) {
        step = 0;
        result = 1;
    }
    f.set(block, ObjStepBlock::step, step);
    if (step == cue1 || step == cue2) level_sound(f, o, sound);
    f.ret(result);
}

// step_walk: step_walk(object) -> v0: the walk.
GAME_FUNC(0x80024E04, 0x1E0, step_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(advance(f, o, at_least(walk_pace(f, o), 20), 3, 3, 10));
}

// step_speed_paced: step_speed_paced(object, sound) -> v0: paced by the speed with the carry.
GAME_FUNC(0x80024FF8, 0x104, step_speed_paced) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t n = pace_of(100.0f * std::fabs(ground_speed(f, o, true)));
    f.ret(advance(f, o, at_least(n, 40), f.arg_u32(1), 3, 10));
}

GAME_FUNC(0x800250FC, 0x20, step_speed_paced_sound_1) {
    Frame f(rdram, ctx);
    f.ret(U32(f.call<step_speed_paced>(f.arg_u32(0), 1u)));
}
GAME_FUNC(0x8002511C, 0x20, step_speed_paced_sound_130) {
    Frame f(rdram, ctx);
    f.ret(U32(f.call<step_speed_paced>(f.arg_u32(0), 0x82u)));
}
GAME_FUNC(0x8002513C, 0x20, step_speed_paced_sound_129) {
    Frame f(rdram, ctx);
    f.ret(U32(f.call<step_speed_paced>(f.arg_u32(0), 0x81u)));
}

// step_half_pace_at_rest: step_half_pace_at_rest(object) -> v0: half pace with the carry while the stick
// rests.
GAME_FUNC(0x8002515C, 0x1D8, step_half_pace_at_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool rest = stick_x(f) == 0;
    const uint32_t n = pace_of((rest ? 50.0f : 100.0f) * std::fabs(ground_speed(f, o, rest)));
    f.ret(advance(f, o, at_least(n, 40), 1, 12, 4));
}

// step_walk_unclamped: step_walk_unclamped(object) -> v0: the walk pace with no minimum.
GAME_FUNC(0x80025398, 0x1CC, step_walk_unclamped) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(advance(f, o, walk_pace(f, o), 1, 3, 10));
}

// step_stick_paced: step_stick_paced(object) -> v0: paced by the stick unless pressed against
// something on the facing side.
GAME_FUNC(0x80025B4C, 0x21C, step_stick_paced) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t x = stick_x(f);
    const uint32_t n = (f.get(work_of(f, o), ObjWork::contact_all) >> 28) == 0 ? static_cast<uint32_t>(x < 0 ? -x : x)
                                                                               : walk_pace(f, o);
    f.ret(advance(f, o, at_least(n, 20), 1, 3, 10));
}

// step_stick_magnitude_paced: step_stick_magnitude_paced(object) -> v0: paced by the stick's magnitude; 1 while on
// step 3 or 11.
GAME_FUNC(0x80026934, 0xE8, step_stick_magnitude_paced) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    advance(f, o, at_least(pace_of(stick_magnitude(f)), 10), 1, 3, 10);
    const int32_t step = f.get(step_block_of(o), ObjStepBlock::step);
    f.ret(step == 3 || step == 11 ? 1 : 0);
}

// step_long_run_hold_last: step_long_run_hold_last(object) -> v0: a long run paced by the stick that holds on
// its last step.
GAME_FUNC(0x80027744, 0xC8, step_long_run_hold_last) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_block_of(o);
    if (f.get(work_of(f, o), ObjWork::step_result) != 0) return f.ret(3);
    const int32_t kept = f.get(block, ObjStepBlock::step);
    const int32_t m = static_cast<int32_t>(stick_magnitude(f));
    const uint32_t result = advance(f, o, at_least(static_cast<uint32_t>(m < 0 ? -m : m), 20), 1, 100, 100);
    if (result == 1) {
        f.set(block, ObjStepBlock::step, kept);
        return f.ret(1);
    }
    if (f.get(block, ObjStepBlock::step) == 100) impact_feedback(f, 10, 10, 9);
    f.ret(result);
}

// Entry routines: step 0 and their step routine; the tick is kept, so the
// first step of the new chain may come early or late.
GAME_FUNC(0x80024FE4, 0x14, step_walk_enter) { entry<step_walk>(rdram, ctx); }
GAME_FUNC_SAME(0x80025370, 0x14, step_walk_enter_2, step_walk_enter);
GAME_FUNC(0x80025334, 0x14, step_speed_paced_sound_1_enter) { entry<step_speed_paced_sound_1>(rdram, ctx); }
GAME_FUNC(0x80025348, 0x14, step_speed_paced_sound_130_enter) { entry<step_speed_paced_sound_130>(rdram, ctx); }
GAME_FUNC(0x8002535C, 0x14, step_speed_paced_sound_129_enter) { entry<step_speed_paced_sound_129>(rdram, ctx); }
GAME_FUNC(0x80025384, 0x14, step_half_pace_at_rest_enter) { entry<step_half_pace_at_rest>(rdram, ctx); }
GAME_FUNC(0x80025564, 0x14, step_walk_unclamped_enter) { entry<step_walk_unclamped>(rdram, ctx); }
GAME_FUNC(0x80025D68, 0x14, step_stick_paced_enter) { entry<step_stick_paced>(rdram, ctx); }
GAME_FUNC(0x80026A1C, 0x14, step_stick_magnitude_paced_enter) { entry<step_stick_magnitude_paced>(rdram, ctx); }
GAME_FUNC(0x8002780C, 0x14, step_long_run_hold_last_enter) { entry<step_long_run_hold_last>(rdram, ctx); }
