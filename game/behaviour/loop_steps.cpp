// Runs, loops and ping-pong step routines: chains that play once, loop,
// count their steps or swing back and forth, with at most a sound on one
// step, and the counted runs of the secondary step block.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

// Steps an object's animation chain, one call at a time. The enter routines write the starting
// step, counter and a routine address into a step block, and the routine stored there then does
// the running. The routines written out here count calls in tick, move step once the chain's
// ticks_per_step is reached and clear tick at that moment. That is why the sound tests look for
// tick 0 together with a step number, and why they come after the advance. Zero means the run goes
// on and nonzero that it has ended, while the idle and loop routines return 0 on every call.
constexpr uint32_t kSwingEndSound = 7, kSwingStepSound = 8;
constexpr uint32_t kStartRow = 2;

// Runs the object's main step block and hands back the run's result unchanged. Both cue arguments
// get the same value, so one cue step serves for the whole run.
uint32_t counted_run(const Frame& f, uint32_t o, uint32_t sound, int32_t cue) {
    return U32(f.call<step_block_counted_run>(step_block_of(o), o, sound, cue, cue));
}

// A sound with a variant in the arguments' word +0xC.
void variant_sound(const Frame& f, uint32_t o, uint32_t sound, uint32_t variant) {
    const uint32_t args = U32(f.call<sound_args_pan_class_sub_variant>(
        current_slot_sound(f), variant, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, args);
}

// The routine goes in after the reset, so whatever the reset leaves in that field is replaced.
void reset_counted(const Frame& f, uint32_t o, uint32_t routine) {
    f.call<step_counted_reset>(o);
    f.set(step_block_of(o), ObjStepBlock::routine, routine);
}

// A ping-pong start: forward from step 0, nothing shown before.
void ping_pong_start(const Frame& f, uint32_t o, uint32_t routine) {
    // The tick field is not written here, so ticks already counted in the block carry over into
    // the first step.
    const uint32_t block = step_block_of(o);
    f.set(block, ObjStepBlock::step, 0);
    f.set(block, ObjStepBlock::counter, ObjStepBlock::kForward);
    f.set(block, ObjStepBlock::prev_step, -1);
    f.set(block, ObjStepBlock::routine, routine);
}

// Direction moves only step, while counter climbs in both cases. With ticks_per_step 2 and
// step_count 3, starting from tick 0 and counter 0, calls 2 and 4 move the step and call 6 returns
// 1.
template <int Direction>
uint32_t count_steps(const Frame& f, uint32_t o) {
    const uint32_t block = step_block_of(o);
    const uint32_t tick = f.get(block, ObjStepBlock::tick) + 1;
    const uint32_t chain = chain_of(f, block);
    if (tick < f.get(chain, StepChain::ticks_per_step)) {
        f.set(block, ObjStepBlock::tick, tick);
        return 0;
    }
    f.set(block, ObjStepBlock::tick, 0u);
    // The counter is a single byte, so step_count must be 255 or less for the end to be reached.
    const uint8_t counter = f.get(block, ObjStepBlock::counter) + 1;
    f.set(block, ObjStepBlock::counter, counter);
    // The end returns before step is moved, which leaves the block on its last step instead of one
    // past the chain. The counter is not cleared, so a caller that goes on calling gets 1 again
    // each period.
    if (counter >= f.get(chain, StepChain::step_count)) return 1;
    f.set(block, ObjStepBlock::step, f.get(block, ObjStepBlock::step) + Direction);
    return 0;
}

// A counted run on the secondary block of the work record.
void second_block_start(const Frame& f, uint32_t o, uint8_t counter, uint32_t routine) {
    // The count comes from the caller rather than from a chain's step_count, and the object's main
    // step block is left alone.
    const uint32_t block = ObjWork::second_steps.at(work_of(f, o));
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(block, ObjStepBlock::step, 0);
    f.set(block, ObjStepBlock::counter, counter);
    f.set(block, ObjStepBlock::routine, routine);
}

void second_block_run(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // A value no real step number takes, given for both cues so that this run has no sound step.
    constexpr int32_t kNoCue = INT32_MIN;
    f.ret(U32(f.call<step_block_counted_run>(ObjWork::second_steps.at(work_of(f, o)), o, 0u, kNoCue, kNoCue)));
}

}  // namespace

// step_idle: step_idle(object) -> v0 = 0: nothing.
GAME_FUNC(0x800248FC, 0xC, step_idle) {
    Frame f(rdram, ctx);
    // The block is not touched, so the current step stays, and 0 reads as still running.
    f.ret(0);
}
GAME_FUNC(0x80024908, 0x14, step_idle_enter) { entry<step_idle>(rdram, ctx); }

// step_idle_at_chosen_enter(object): rest at the step the behaviour chose.
GAME_FUNC(0x80026A30, 0x1C, step_idle_at_chosen_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_block_of(o);
    // Here start_index is itself the step number, whereas step_from_table_enter uses it to look
    // the step up.
    f.set(block, ObjStepBlock::step, f.get(work_of(f, o), ObjWork::start_index));
    f.set(block, ObjStepBlock::routine, function_address<step_idle>);
}

// step_from_table_enter(object): start step and routine from the tables.
GAME_FUNC(0x80026AB0, 0x34, step_from_table_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_block_of(o);
    const uint32_t i = static_cast<uint32_t>(f.get(work_of(f, o), ObjWork::start_index));
    // Two parallel tables of 4-byte entries share the index, so index 3 reads offset 12 in both.
    // There is no range test, so start_index must name an entry that exists in each table.
    f.set(block, ObjStepBlock::step, f.rd<int32_t>(StepData::kTableStarts + 4 * i));
    f.set(block, ObjStepBlock::counter, 0u);
    f.set(block, ObjStepBlock::routine, f.rd<uint32_t>(StepData::kTableRoutines + 4 * i));
}

// step_counted_mode_cue: counted runs with a sound cue.
GAME_FUNC(0x800273F4, 0x60, step_counted_mode_cue) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The mode is read on every call, so a change of mode during the run also changes the sound:
    // 0x79 in mode 10, 0x0F in the others.
    f.ret(counted_run(f, o, f.get(o, GameObject::mode) == 10 ? 0x79u : 0x0Fu, 12));
}
// The number in these names is the sound in decimal: 0x8A is 138.
GAME_FUNC(0x80027454, 0x34, step_counted_cue_138) {
    Frame f(rdram, ctx);
    f.ret(counted_run(f, f.arg_u32(0), 0x8A, 12));
}
GAME_FUNC(0x80027488, 0x34, step_counted_cue_137) {
    Frame f(rdram, ctx);
    f.ret(counted_run(f, f.arg_u32(0), 0x89, 12));
}
GAME_FUNC(0x8002756C, 0x34, step_counted_cue_16) {
    Frame f(rdram, ctx);
    f.ret(counted_run(f, f.arg_u32(0), 0x10, 12));
}
// Differs from the other fixed-sound runs in its cue, 0x18 (24) instead of 12.
GAME_FUNC(0x80027EA8, 0x34, step_counted_cue_121) {
    Frame f(rdram, ctx);
    f.ret(counted_run(f, f.arg_u32(0), 0x79, 0x18));
}

// step_counted_restart(object): the counted reset.
GAME_FUNC(0x800274BC, 0x18, step_counted_restart) {
    Frame f(rdram, ctx);
    f.call<step_counted_reset>(f.arg_u32(0));
}
GAME_FUNC(0x800274D4, 0x30, step_counted_mode_cue_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<step_counted_restart>(o);
    f.set(step_block_of(o), ObjStepBlock::routine, function_address<step_counted_mode_cue>);
}

// step_counted_by_tally_enter(object): the run's sound by the count of the record the
// word 0x800F8D28 names.
GAME_FUNC(0x80027504, 0x68, step_counted_by_tally_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<step_counted_restart>(o);
    const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::count_record);
    int32_t n = f.rd<int32_t>(record);
    // The second word counts only when the first is below 1. Words 3 and 9 give 3 and so sound
    // 137, while 0 and 9 give 9 and so sound 138. The choice is made once, on entry, and is not
    // looked at again during the run.
    if (n < 1) n = f.rd<int32_t>(record + 4);
    f.set(step_block_of(o), ObjStepBlock::routine,
          n < 7 ? function_address<step_counted_cue_137> : function_address<step_counted_cue_138>);
}
GAME_FUNC(0x800275A0, 0x30, step_counted_cue_16_enter) {
    Frame f(rdram, ctx);
    reset_counted(f, f.arg_u32(0), function_address<step_counted_cue_16>);
}
GAME_FUNC(0x80027EDC, 0x24, step_counted_cue_121_enter) {
    Frame f(rdram, ctx);
    const uint32_t block = step_block_of(f.arg_u32(0));
    f.set(block, ObjStepBlock::step, 0);
    f.set(block, ObjStepBlock::tick, 0u);
    // The chain must already be set in the block, since the count is read through it. Only the low
    // byte is kept.
    f.set(block, ObjStepBlock::counter, f.get(chain_of(f, block), StepChain::step_count) & 0xFF);
    f.set(block, ObjStepBlock::routine, function_address<step_counted_cue_121>);
}
GAME_FUNC(0x800275D0, 0x4C, step_once_with_sound_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The sound belongs to the entry, so it is requested once per start and not by the step
    // routine.
    table_sound(f, o, kStartRow, 0);
    f.call<step_once_forward_enter>(o);
}

// Step counters: 1 once the chain's steps are counted, every period after.
GAME_FUNC(0x800256A8, 0x64, step_count_forward) {
    Frame f(rdram, ctx);
    f.ret(count_steps<1>(f, f.arg_u32(0)));
}
// The start step should be step_count - 1 for the run to finish on step 0: six steps start at 5
// and move down five times.
GAME_FUNC(0x80026A4C, 0x64, step_count_backward) {
    Frame f(rdram, ctx);
    f.ret(count_steps<-1>(f, f.arg_u32(0)));
}
GAME_FUNC(0x8002570C, 0x18, step_count_forward_enter) {
    Frame f(rdram, ctx);
    const uint32_t block = step_block_of(f.arg_u32(0));
    f.set(block, ObjStepBlock::step, 0);
    f.set(block, ObjStepBlock::counter, 0u);
    f.set(block, ObjStepBlock::routine, function_address<step_count_forward>);
}

// step_loop: step_loop(object) -> v0 = 0: a plain loop.
GAME_FUNC(0x800259A4, 0x58, step_loop) {
    Frame f(rdram, ctx);
    const uint32_t block = step_block_of(f.arg_u32(0));
    const uint32_t tick = f.get(block, ObjStepBlock::tick) + 1;
    const uint32_t chain = chain_of(f, block);
    if (tick < f.get(chain, StepChain::ticks_per_step)) {
        f.set(block, ObjStepBlock::tick, tick);
        return f.ret(0);
    }
    f.set(block, ObjStepBlock::tick, 0u);
    int32_t step = f.get(block, ObjStepBlock::step) + 1;
    // The wrap is an equality test, so step has to start inside the chain. With step_count 32,
    // step 31 becomes 32 and then 0, but a step already beyond 32 would go on rising.
    if (static_cast<uint32_t>(step) == f.get(chain, StepChain::step_count)) step = 0;
    f.set(block, ObjStepBlock::step, step);
    f.ret(0);
}

// step_bank_loop: step_bank_loop(object) -> v0 = 0: the loop held in one bank of 16 steps.
GAME_FUNC(0x800259FC, 0x68, step_bank_loop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_block_of(o);
    f.call<step_loop>(o);
    // step_loop moves through the whole chain, so the low four bits are kept and the bank is put
    // back on top. In bank 1, step 15 goes to 16 and back to 0; in the other bank, 31 returns to
    // 16. This happens even on calls that do not advance, so a change of loop_bank shows at once
    // at the same phase: 21 becomes 5.
    const int32_t step = f.get(block, ObjStepBlock::step) & 0xF;
    f.set(block, ObjStepBlock::step, f.get(work_of(f, o), ObjWork::loop_bank) == 1 ? step : step + 16);
    f.ret(0);
}

// step_bank_loop_enter(object): entry of the bank loop with its own chain pair.
GAME_FUNC(0x80025A64, 0x58, step_bank_loop_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), block = step_block_of(o);
    f.set(block, ObjStepBlock::step, 16);
    f.set(block, ObjStepBlock::routine, function_address<step_bank_loop>);
    f.set(w, ObjWork::normal_chain, StepData::kBankLoopNormal);
    f.set(w, ObjWork::alternate_chain, StepData::kBankLoopAlternate);
    // The flag is the table index, and both chains are also kept in the work record.
    f.set(block, ObjStepBlock::chain, f.rd<uint32_t>(StepData::kLoopChains + 4u * f.get(w, ObjWork::alternate_flag)));
    // The pace is written into the chain data itself, so it holds for everything that uses these
    // chains. At 1 the tick test in step_loop always fails and each call advances.
    f.set(StepData::kBankLoopNormal, StepChain::ticks_per_step, 1u);
    f.set(StepData::kBankLoopAlternate, StepChain::ticks_per_step, 1u);
}

// step_ping_pong_enter: Ping-pong entries.
GAME_FUNC(0x800248D8, 0x24, step_ping_pong_enter) {
    Frame f(rdram, ctx);
    ping_pong_start(f, f.arg_u32(0), function_address<step_ping_pong>);
}
// Both swings delegate to step_ping_pong, so they need the same starting state as the plain
// ping-pong.
GAME_FUNC(0x80026E20, 0x24, step_level_swing_enter) {
    Frame f(rdram, ctx);
    ping_pong_start(f, f.arg_u32(0), function_address<step_level_swing>);
}
GAME_FUNC(0x80026EE8, 0x24, step_swing_enter) {
    Frame f(rdram, ctx);
    ping_pong_start(f, f.arg_u32(0), function_address<step_swing>);
}

// step_level_swing: step_level_swing(object) -> v0: the swing at half speed until the level
// reaches the threshold of the current slot's counter; its sounds carry
// which speed was used. The pace is written into the shared chain.
GAME_FUNC(0x80026D10, 0x110, step_level_swing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_block_of(o);
    const int32_t slot = f.get(GameGlobals::kAddress, GameGlobals::current_slot);
    const int32_t count =
        f.rd<int32_t>(GameGlobals::slot_counters.at(GameGlobals::kAddress, static_cast<uint32_t>(slot)));
    // The slot's counter is the table index, so a count of 2 reads the threshold at offset 8.
    const int32_t threshold = f.rd<int32_t>(StepData::kLevelThresholds + 4 * static_cast<uint32_t>(count));
    const bool slow = f.get(work_of(f, o), ObjWork::level) < threshold;
    // Written before the step is taken, and again on each call, so a level that crosses the
    // threshold in mid-swing changes the pace straight away.
    f.set(chain_of(f, block), StepChain::ticks_per_step, slow ? 2u : 1u);
    const uint32_t variant = slow ? 0 : 1;
    const uint32_t r = U32(f.call<step_ping_pong>(o));
    if (r != 0) {
        variant_sound(f, o, kSwingEndSound, variant);
        return f.ret(r);
    }
    // Tick is 0 only on the call that arrives at a step, so at half speed the sound is not
    // repeated on the second tick. Direction is not tested, so step 6 counts on the way back too.
    if (f.get(block, ObjStepBlock::tick) == 0 && f.get(block, ObjStepBlock::step) == 6) {
        variant_sound(f, o, kSwingStepSound, variant);
    }
    f.ret(0);
}

// step_swing: step_swing(object) -> v0: the swing with its two sounds.
GAME_FUNC(0x80026E44, 0xA4, step_swing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_block_of(o);
    const uint32_t r = U32(f.call<step_ping_pong>(o));
    if (r != 0) {
        // Variant 2 sets this swing apart from the level swing, which uses 0 and 1. The chain's
        // pace is left as it is.
        variant_sound(f, o, kSwingEndSound, 2);
        return f.ret(r);
    }
    if (f.get(block, ObjStepBlock::tick) == 0 && f.get(block, ObjStepBlock::step) == 4) {
        variant_sound(f, o, kSwingStepSound, 2);
    }
    f.ret(0);
}

// step_counted_swing_cue: step_counted_swing_cue(object) -> v0: a counted run sounding at step 12.
GAME_FUNC(0x80026F0C, 0x70, step_counted_swing_cue) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_block_of(o);
    const uint32_t r = U32(f.call<step_counted_run>(o));
    // Tested whatever the run returned, so unlike in the two swings the step sound can fall on the
    // call that ends the run.
    if (f.get(block, ObjStepBlock::tick) == 0 && f.get(block, ObjStepBlock::step) == 12) {
        variant_sound(f, o, kSwingStepSound, 0);
    }
    f.ret(r);
}
GAME_FUNC(0x80026F7C, 0x58, step_counted_swing_cue_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    reset_counted(f, o, function_address<step_counted_swing_cue>);
    // The sound that closes the swings opens this run.
    variant_sound(f, o, kSwingEndSound, 0);
}

// step_second_block_run: counted runs on the secondary block.
GAME_FUNC(0x800261E0, 0x34, step_second_block_run) { second_block_run(rdram, ctx); }
// A second address for the same body: the entry with 15 stores this one, and the entries with 10
// and 3 store the first.
GAME_FUNC_SAME(0x80026238, 0x34, step_second_block_run_2, step_second_block_run);
GAME_FUNC(0x80026214, 0x24, step_second_block_10_enter) {
    Frame f(rdram, ctx);
    second_block_start(f, f.arg_u32(0), 10, function_address<step_second_block_run>);
}
GAME_FUNC(0x8002626C, 0x24, step_second_block_15_enter) {
    Frame f(rdram, ctx);
    second_block_start(f, f.arg_u32(0), 15, function_address<step_second_block_run_2>);
}
GAME_FUNC(0x80026290, 0x24, step_second_block_3_enter) {
    Frame f(rdram, ctx);
    second_block_start(f, f.arg_u32(0), 3, function_address<step_second_block_run>);
}
GAME_FUNC_SAME(0x800262B4, 0x24, step_second_block_10_enter_2, step_second_block_10_enter);
