// The families of step routines: aim and tilt, stick-paced and music runs,
// loops and counters, gated and counted sequences.
#include <cmath>
#include <functional>

#include "behaviour_fixture.h"
#include "game/records/look_ahead.h"
#include "game/records/math_constants.h"
#include "game/records/step_block.h"

namespace behaviour_test {
namespace {

using game::GameGlobals;
using game::ObjStepBlock;
using game::SequenceData;
using game::StepChain;
using game::StepData;
using game::StickInput;

// Every chain built by the helper points at the one kPoses list, so these tests tell chains apart
// by step numbers and periods, not by poses.
constexpr uint32_t kChain = 0x80370000, kOtherChain = 0x80370020, kPoses = 0x80370100;
// The step block lies inside the object record, so what the tests write through kBlock is what the
// routines called with kObj work on.
constexpr uint32_t kBlock = kObj + 0x14C;
constexpr uint32_t kHeld = 0x80374000, kMarker = 0x80375000;

// Runs step routines on one object whose block, chains and work fields are plain records in
// emulated memory. A test calls an enter routine, which prepares the block, then runs frames
// through step_chain_run and reads back the step, counter, tick or installed routine. Block and
// chains keep their contents between calls, so a test that loops over cases has to reset what the
// last case left.
class StepRoutineTest : public BehaviourFixture {
protected:
    // Both chains start with 40 steps at one tick each, long enough for fixed step numbers such as
    // 24 to exist. The two sound functions are replaced so that their calls can be counted.
    StepRoutineTest() {
        chain(kChain, 40, 1);
        chain(kOtherChain, 40, 1);
        block().set(ObjStepBlock::chain, kChain);
        put(kBehaviourWork, ObjWork::normal_chain, kChain);
        put(kBehaviourWork, ObjWork::alternate_chain, kOtherChain);
        sounds_ = &replace<sound_request_effect>("sound");
        table_sounds_ = &replace<sound_request_table_start>("table sound");
    }
    // Writes only the length, period and pose list. The block's step, tick and counter stay as
    // they were, and no entry routine is set, because the tests call the enter routines
    // themselves.
    void chain(uint32_t c, uint32_t steps, uint32_t period) {
        record<StepChain>(c)
            .set(StepChain::step_count, steps)
            .set(StepChain::ticks_per_step, period)
            .set(StepChain::pose_numbers, kPoses);
    }
    zadove::test::Record<ObjStepBlock> block() { return record<ObjStepBlock>(kBlock); }
    int32_t step() { return block().get(ObjStepBlock::step); }
    // The step routine installed in the block, called as a step run does.
    uint32_t frame() { return call_u32(step_chain_run, kObj); }
    // Collects the step after each frame, so the first entry is already one frame on from the
    // start. The routine's result is dropped; tests that need it call frame() directly.
    std::vector<int32_t> frames(int n) {
        std::vector<int32_t> out;
        for (int i = 0; i < n; i++) {
            frame();
            out.push_back(step());
        }
        return out;
    }
    // The first argument of each sound request, in call order. Requests through the sound table go
    // to the other fake and do not show up here.
    std::vector<uint32_t> sound_ids() {
        std::vector<uint32_t> ids;
        for (const auto& c : sounds_->calls()) ids.push_back(c.arg(0));
        return ids;
    }
    FakeFunction* sounds_;
    FakeFunction* table_sounds_;
};

// Each call covers half of what remains to the last step, rounded up. With 9 steps the last is 8:
// 0 goes to 4, 6 and 7, and the remaining 1 rounds up to reach 8, where it stays. Rounding down
// would stick at 7.
TEST_F(StepRoutineTest, HalfwayApproachToTheLastStep) {
    struct Case {
        uint32_t steps;
        std::vector<int32_t> want;
    } cases[] = {{9, {4, 6, 7, 8, 8}}, {1, {0, 0}}, {2, {1, 1}}};
    for (const Case& c : cases) {
        chain(kChain, c.steps, 1);
        // The block still holds the last step of the case before, 8 after the first, which would
        // lie beyond a one-step chain.
        block().set(ObjStepBlock::step, 0);
        std::vector<int32_t> got;
        for (size_t i = 0; i < c.want.size(); i++) {
            caller.call(step_halfway_to_last, kObj);
            got.push_back(step());
        }
        EXPECT_EQ(got, c.want) << c.steps;
    }
}

// Covers both paths of the marker aim: the fallback with nothing held, and a step taken from the
// angle between held object and marker. The float constants are written to memory first so that
// the angle has known values to work with.
TEST_F(StepRoutineTest, MarkerAimNeedsAHeldObject) {
    setf(StepData::aim_degrees.addr, static_cast<float>(M_PI));
    setf(game::MathConstants::pi_atan2_pos_y.addr, static_cast<float>(M_PI));
    setf(game::MathConstants::pi_atan2_neg_y.addr, static_cast<float>(M_PI));
    put(kBehaviourWork, ObjWork::facing_factor, 1.0f);
    chain(kChain, 10, 1);
    put(kBehaviourWork, ObjWork::aim_marker, kMarker);
    block().set(ObjStepBlock::step, 3);
    // From step 3 of 10, six steps remain to the last, 9, and half of them gives step 6.
    caller.call(step_marker_aim, kObj);  // a marker but nothing in hand: the halfway approach
    EXPECT_EQ(step(), 6);
    put(kBehaviourWork, ObjWork::held_object, kHeld);
    record<GameObject>(kHeld).set(GameObject::world_pos, {10.0f, 10.0f});
    record<GameObject>(kMarker).set(GameObject::world_pos, {20.0f, 10.0f});  // level: 0 degrees
    // The aim sets the step outright instead of approaching it: one call takes it from 6 to 0, and
    // the next from 0 to 9, where the halfway approach would have reached only 5.
    caller.call(step_marker_aim, kObj);
    EXPECT_EQ(step(), 0);
    record<GameObject>(kMarker).set(GameObject::world_pos, {20.0f, 20.0f});  // below: -45, the last step
    caller.call(step_marker_aim, kObj);
    EXPECT_EQ(step(), 9);
}

// The routine stays in its wait while the lift mode is 3 and leaves it at mode 1. The stick itself
// is not written here, so the pace of 50 seen below is the one for the stick as the fixture leaves
// it.
TEST_F(StepRoutineTest, StickRunPacesByTheVerticalStick) {
    chain(kChain, 15, 100);
    caller.call(step_vertical_run_enter, kObj);
    put(kBehaviourWork, ObjWork::lift_mode, 3);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(block().get(ObjStepBlock::routine), game::function_address<step_vertical_run_wait>);
    put(kBehaviourWork, ObjWork::lift_mode, 1);
    // This frame is the first to see mode 1; its tick is not recorded, and the three frames after
    // it show the pace.
    frame();
    std::vector<uint32_t> ticks;
    for (int i = 0; i < 3; i++) {
        frame();
        ticks.push_back(block().get(ObjStepBlock::tick));
    }
    // The tick gains 50 a frame against a period of 100, so a step lasts two frames and the third
    // reading is back at 50.
    EXPECT_EQ(ticks, (std::vector<uint32_t>{50, 100, 50}));
    EXPECT_EQ(step(), 1);
}

TEST_F(StepRoutineTest, StickRunWithPeriodZeroAdvancesEveryFrame) {
    struct Case {
        uint32_t routine;
        int32_t start;
        std::vector<int32_t> want;
    } cases[] = {{game::function_address<step_vertical_run_forward>, 0, {1, 2, 3}},
                 {game::function_address<step_vertical_run_backward>, 14, {13, 12, 11}}};
    chain(kChain, 15, 0);
    for (const Case& c : cases) {
        // The run routines are installed directly, without their enter routine, so step, counter
        // and tick must be set by hand. A count of 14 is the number of moves across 15 steps,
        // whichever end the run starts from.
        block().set(ObjStepBlock::step, c.start).set(ObjStepBlock::counter, 14).set(ObjStepBlock::tick, 0u);
        block().set(ObjStepBlock::routine, c.routine);
        EXPECT_EQ(frames(3), c.want) << c.start;
    }
}

// Port p selects step p - 1, so port 5 gives step 4 and port 1 gives step 0. The enter routine
// puts the step at 9, outside the 0 to 8 that ports 1 to 9 give, which makes the first frame's
// move to 4 visible.
TEST_F(StepRoutineTest, MusicChainFollowsTheSongAndKeepsItsStepWithoutOne) {
    int32_t port = 5;
    // The fake returns its value in r2 and captures port by reference, so assigning port later
    // changes what the next frame reads without replacing the function again.
    replace<sound_request_music_port>("music port").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = port; });
    chain(kChain, 12, 1);
    caller.call(step_music_enter, kObj);
    EXPECT_EQ(step(), 9);
    frame();
    EXPECT_EQ(step(), 4);
    std::vector<uint32_t> results;
    std::vector<int32_t> steps;
    for (int32_t p : {6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 5}) {
        port = p;
        results.push_back(frame());
        steps.push_back(step());
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{5, 6, 7, 8, 0, 1, 2, 3, 4, 5, 4}));
    EXPECT_EQ(results.back(), 3u);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{0x76, 0x76}));
    // Ports below 1 select nothing, and 13 would mean step 12, one past the end of this 12-step
    // chain. All three leave the step at 4 and return 0.
    for (int32_t p : {-1, 0, 13}) {
        port = p;
        EXPECT_EQ(frame(), 0u);
        EXPECT_EQ(step(), 4) << p;
    }
}

// The forward runs hold on the last step but differ in their result there, 1 for the counter and 3
// for the plain run. The ping-pong turns at both ends without showing an end step twice: 2, 1, 0,
// 1.
TEST_F(StepRoutineTest, LoopsAndCounters) {
    struct Case {
        const char* name;
        zadove_func_ptr entry;
        uint32_t steps;
        int frames;
        std::vector<int32_t> want;
        uint32_t last_result;
    } cases[] = {
        {"step counter", step_count_forward_enter, 4, 5, {1, 2, 3, 3, 3}, 1},
        {"plain once", step_once_forward_enter, 3, 4, {1, 2, 2, 2}, 3},
        {"do nothing", step_idle_enter, 3, 2, {0, 0}, 0},
        {"ping-pong", step_ping_pong_enter, 3, 6, {1, 2, 1, 0, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        chain(kChain, c.steps, 1);
        // Cases share one block, so tick and step are cleared before each enter routine; otherwise
        // a case could start where the previous one stopped.
        block().set(ObjStepBlock::tick, 0u).set(ObjStepBlock::step, 0);
        caller.call(c.entry, kObj);
        std::vector<int32_t> got;
        uint32_t r = 0;
        for (int i = 0; i < c.frames; i++) {
            r = frame();
            got.push_back(step());
        }
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(r, c.last_result) << c.name;
    }
}

// The 32 steps form two banks of 16. The step advances first and is then folded into the chosen
// bank, keeping its place within the 16.
TEST_F(StepRoutineTest, BankLoopFoldsIntoItsBank) {
    chain(StepData::kBankLoopNormal, 32, 5);
    chain(StepData::kBankLoopAlternate, 32, 5);
    mem().write<uint32_t>(StepData::kLoopChains, StepData::kBankLoopNormal);
    caller.call(step_bank_loop_enter, kObj);
    // The period was built as 5, so the 1 read here shows that the enter routine rewrites the
    // chain record itself, and that it reached this chain through kLoopChains.
    EXPECT_EQ(get(StepData::kBankLoopNormal, StepChain::ticks_per_step), 1u);
    EXPECT_EQ(step(), 16);
    block().set(ObjStepBlock::step, 31);
    caller.call(step_bank_loop, kObj);
    EXPECT_EQ(step(), 16);  // the wrap to 0 folded back into bank 1
    // Step 16 advances to 17 and is folded to 1: with loop_bank at 1 the lower half is used, at
    // the same place within it.
    put(kBehaviourWork, ObjWork::loop_bank, 1);
    caller.call(step_bank_loop, kObj);
    EXPECT_EQ(step(), 1);
}

TEST_F(StepRoutineTest, CountedRunSoundsOnceOnItsCue) {
    chain(kChain, 30, 1);
    caller.call(step_counted_cue_121_enter, kObj);
    // Reaching step 29 takes 29 moves, so 32 frames also cover a few after the end, where the step
    // must hold and the cue must not sound again.
    const auto steps = frames(32);
    EXPECT_EQ(steps.back(), 29);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{0x79}));
}

TEST_F(StepRoutineTest, LandingSequenceRestsThenLoops) {
    chain(kChain, 40, 1);
    put(kObj, GameObject::velocity[1], 0.0f);
    put(kBehaviourWork, ObjWork::prev_sub_state, 19);
    caller.call(step_landing_rest_enter, kObj);
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(block().get(ObjStepBlock::counter), 9);
    // The run of 9 at period 2 moves to step 11 and ends; the rest begins.
    for (int i = 0; i < 40 && block().get(ObjStepBlock::counter) != 0; i++) frame();
    EXPECT_EQ(step(), 11);
    // Step 11 is held for 32 frames, and the frame after them moves on to 12. A change to the
    // rest's length shows up in one of these two checks.
    const auto rest = frames(32);
    EXPECT_EQ(rest.back(), 11);
    frame();
    EXPECT_EQ(step(), 12);
    EXPECT_EQ(table_sounds_->call_count(), 1u);
    // The closing loop is the eight steps 12 to 19, so the eighth frame is back on 12.
    EXPECT_EQ(frames(8), (std::vector<int32_t>{13, 14, 15, 16, 17, 18, 19, 12}));
}

TEST_F(StepRoutineTest, FlapAlternatesUntilTheRise) {
    chain(kChain, 10, 1);
    put(kObj, GameObject::velocity[1], -1.0f);
    caller.call(step_flap_enter, kObj);
    // An odd number of frames leaves the step on 1, so the 3 that follows shows the change of
    // velocity cutting the alternation short rather than waiting for step 2.
    EXPECT_EQ(frames(5), (std::vector<int32_t>{1, 2, 1, 2, 1}));
    put(kObj, GameObject::velocity[1], 3.0f);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{3, 3}));
}

TEST_F(StepRoutineTest, RunningStopHoldsUntilTheSpeedWindow) {
    chain(kChain, 20, 5);
    setf(SequenceData::stop_low.addr, -0.25f);
    setf(SequenceData::stop_high.addr, 0.25f);
    caller.call(step_running_stop_enter, kObj);
    // A period of 0 moves the step on every frame. The enter routine writes it over the 5 in the
    // chain record, and the counted run that follows the stop sets it to 2.
    EXPECT_EQ(get(kChain, StepChain::ticks_per_step), 0u);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 2}));
    put(kBehaviourWork, ObjWork::contact_all, 0x100u);
    // A speed of 0.5 lies outside the window of -0.25 to 0.25, so step 15 is held even with
    // contact; 0.1 lies inside and lets the stop go on.
    put(kObj, GameObject::velocity[0], 0.5f);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{15, 15}));
    put(kObj, GameObject::velocity[0], 0.1f);
    frame();
    EXPECT_EQ(block().get(ObjStepBlock::routine), game::function_address<step_counted_run>);
    EXPECT_EQ(get(kChain, StepChain::ticks_per_step), 2u);
}

// Here distance_mark holds the number of runs: 3 runs of 3 steps at period 1 make 9 frames, with
// one sound for each run. Only the frame that ends the last run returns 3.
TEST_F(StepRoutineTest, WholeChainRepeatsByItsCount) {
    chain(kChain, 3, 1);
    put(kBehaviourWork, ObjWork::repeat_period, 1);
    put(kBehaviourWork, ObjWork::distance_mark, 3);
    caller.call(step_whole_repeat_enter, kObj);
    std::vector<uint32_t> results;
    for (int i = 0; i < 9; i++) results.push_back(frame());
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(sounds_->call_count(), 3u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::distance_mark), 0);
}

// A count that is already zero still plays the run once and then closes, and it must stay at 0
// instead of being lowered past it.
TEST_F(StepRoutineTest, RepeatCountsOfZeroCloseTheSequence) {
    chain(kChain, 3, 1);
    put(kBehaviourWork, ObjWork::repeat_period, 1);
    put(kBehaviourWork, ObjWork::distance_mark, 0);
    caller.call(step_whole_repeat_enter, kObj);
    frames(2);
    EXPECT_EQ(frame(), 3u);
    // The second count, and the count lowered only near another object.
    chain(kChain, 40, 1);
    put(kBehaviourWork, ObjWork::second_repeats_left, 0);
    caller.call(step_second_repeat_enter, kObj);
    frames(7 + 9);
    EXPECT_EQ(block().get(ObjStepBlock::routine), game::function_address<step_counted_run_backward>);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::second_repeats_left), 0);
    // The fake writes the distance into the record whose address the routine passes in r4, since
    // that is where the caller looks for the search's finding.
    FakeFunction& search = replace<look_ahead_search>("look-ahead").does([&](uint8_t*, zadove_context* ctx) {
        put(static_cast<uint32_t>(ctx->r4), game::LookAheadRecord::best_distance, 320.0f);
    });
    put(kBehaviourWork, ObjWork::distance_mark, 0);
    put(kBehaviourWork, ObjWork::prev_sub_state, 0x15);
    caller.call(step_near_repeat_enter, kObj);
    frames(8);
    frame();
    // Nine frames make one run and one search. The distance is 320 as in the next test, where a
    // count of 2 repeats the run; here the zero count closes it.
    EXPECT_EQ(search.call_count(), 1u);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(block().get(ObjStepBlock::routine), game::function_address<step_counted_run_backward>);
}

// The count is lowered only when the search finds something close. At 320 three runs pass and it
// stays 2; at 10 the two runs in 18 frames take it to 0, and the second goes to step 2 instead of
// back to 3.
TEST_F(StepRoutineTest, RepeatsNearAnotherObjectUntilTheCountRunsOut) {
    chain(kChain, 40, 1);
    put(kBehaviourWork, ObjWork::repeat_period, 1);
    put(kBehaviourWork, ObjWork::distance_mark, 2);
    float distance = 320.0f;
    replace<look_ahead_search>("look-ahead").does([&](uint8_t*, zadove_context* ctx) {
        put(static_cast<uint32_t>(ctx->r4), game::LookAheadRecord::best_distance, distance);
    });
    put(kBehaviourWork, ObjWork::prev_sub_state, 0x15);
    caller.call(step_near_repeat_enter, kObj);
    for (int repeat = 0; repeat < 3; repeat++) {
        frames(9);
        EXPECT_EQ(step(), 3) << repeat;  // nobody near: steps 3..11 again
    }
    EXPECT_EQ(get(kBehaviourWork, ObjWork::distance_mark), 2);
    distance = 10.0f;
    frames(18);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::distance_mark), 0);
}

// Each case runs some frames with its condition unmet, opens it, and compares the steps that
// follow. The ground contact case keeps moving before its condition holds, so only the other two
// are checked for standing still.
TEST_F(StepRoutineTest, GatedSequencesWaitForTheirCondition) {
    setf(SequenceData::speed_low.addr, -0.5f);
    setf(SequenceData::speed_high.addr, 0.5f);
    struct Case {
        const char* name;
        zadove_func_ptr entry;
        int frames_before;           // frames run before the condition holds
        bool waits;                  // the step stands still until then
        std::function<void()> open;  // makes the condition hold
        std::vector<int32_t> after;  // steps of the frames after it
    } cases[] = {
        {"A: speed window",
         step_speed_gate_enter,
         12,
         true,
         [&] { put(kObj, GameObject::velocity[0], 0.0f); },
         {3, 3, 4, 4}},
        {"C: ground contact",
         step_until_ground_enter,
         3,
         false,
         [&] { put(kBehaviourWork, ObjWork::contact_all, 0x100u); },
         {15, 16, 16, 16}},
        {"G: global count",
         step_level_wait_enter,
         3,
         true,
         [&] {
             put(GameGlobals::kAddress, GameGlobals::sequence_level, 4);
             put(kObj, GameObject::velocity[1], 1.0f);
         },
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Enter routines may rewrite a chain's period, and the open functions leave velocity,
        // contact and level changed, so both chains and all these fields are set anew for each
        // case.
        chain(kChain, 40, 1);
        chain(kOtherChain, 40, 1);
        put(kObj, GameObject::velocity[0], 3.0f);
        put(kObj, GameObject::velocity[1], 0.0f);
        put(kBehaviourWork, ObjWork::contact_all, 0u);
        put(GameGlobals::kAddress, GameGlobals::sequence_level, 0);
        block().set(ObjStepBlock::tick, 0u);
        caller.call(c.entry, kObj);
        const auto before = frames(c.frames_before);
        if (c.waits) {
            // Compares the last two frames, so a waiting case needs frames_before to be at least
            // 2.
            EXPECT_EQ(before.back(), before[before.size() - 2]) << c.name << ": waits";
        }
        c.open();
        EXPECT_EQ(frames(static_cast<int>(c.after.size())), c.after) << c.name;
    }
}

// The loop over steps 15 to 23 goes on while shared_state is 0. A nonzero value does not cut a
// pass short: eight more frames reach 23, and only then does the step go to 24 instead of back to
// 15.
TEST_F(StepRoutineTest, LoopWhileASharedStateIsPendingThenClose) {
    chain(kChain, 40, 1);
    caller.call(step_pending_loop_enter, kObj);
    EXPECT_EQ(table_sounds_->call_count(), 1u);
    frames(15);
    EXPECT_EQ(step(), 15);
    put(kBehaviourWork, ObjWork::shared_state, 0u);
    const auto loop = frames(9);
    EXPECT_EQ(loop.front(), 16);
    EXPECT_EQ(loop.back(), 15);  // steps 15..23 again
    put(kBehaviourWork, ObjWork::shared_state, 0x80401234u);
    frames(8);
    frame();
    EXPECT_EQ(step(), 24);
    EXPECT_EQ(block().get(ObjStepBlock::routine), game::function_address<step_counted_run>);
}

TEST_F(StepRoutineTest, JumpLandingAndRecovery) {
    chain(kChain, 60, 1);
    chain(kOtherChain, 60, 1);
    put(kBehaviourWork, ObjWork::block_timer, 1);
    caller.call(step_jump_land_enter, kObj);
    EXPECT_EQ(get(kChain, StepChain::ticks_per_step), 0u);
    EXPECT_EQ(frames(3), (std::vector<int32_t>{1, 2, 2}));  // the rise waits on step 2
    put(kBehaviourWork, ObjWork::contact_all, 0x100u);
    frame();
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(get(kChain, StepChain::ticks_per_step), 3u);
    // Ten steps at period 3 take about 30 frames; the limit of 40 makes a stuck sequence fail the
    // check below instead of hanging the test.
    for (int i = 0; i < 40 && step() < 13; i++) frame();
    EXPECT_EQ(step(), 13);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{0x7A}));
    const auto loop = frames(9);
    EXPECT_EQ(loop.back(), 13);  // steps 13..21 loop while the block timer runs
    // Unlike the shared state loop above, this one ends at once: the next frame goes from 13
    // straight to 22 without finishing the pass.
    put(kBehaviourWork, ObjWork::block_timer, 0);
    frame();
    EXPECT_EQ(step(), 22);
    EXPECT_EQ(block().get(ObjStepBlock::counter), 23);
}

TEST_F(StepRoutineTest, CycleCountedSequencesChangeThePaceEachCycle) {
    mem().write<int32_t>(SequenceData::kCyclePeriods, 1);
    mem().write<int32_t>(SequenceData::kCyclePeriods + 4, 2);
    mem().write<int32_t>(SequenceData::kCycleLast, 4);
    mem().write<int32_t>(SequenceData::kCycleFirst, 2);
    chain(kChain, 40, 1);
    caller.call(step_cycle_forward_enter, kObj);
    for (int i = 0; i < 3 * 2; i++) frame();  // the first run: counter 2 at period 3
    // The sequence reuses the chain's step_count as its cycle number, over the 40 written above.
    // The period follows from the table: cycle 1 takes the second entry, 2, and cycle 0 at the end
    // takes the first, 1.
    EXPECT_EQ(get(kChain, StepChain::step_count), 1u);
    EXPECT_EQ(get(kChain, StepChain::ticks_per_step), 2u);
    std::vector<uint32_t> results;
    for (int i = 0; i < 40 && (results.empty() || results.back() != 3); i++) results.push_back(frame());
    EXPECT_EQ(results.back(), 3u);
    EXPECT_EQ(get(kChain, StepChain::step_count), 0u);
    EXPECT_EQ(get(kChain, StepChain::ticks_per_step), 1u);
    // Backward: one step a frame down to the stop step, then back to the
    // start with 3.
    mem().write<int32_t>(SequenceData::kBackStart, 5);
    // The chain is not rebuilt and its step_count is still 0 from the forward part; the backward
    // run takes its bounds from kBackStart and kBackStop.
    mem().write<int32_t>(SequenceData::kBackStop, 2);
    caller.call(step_back_run_enter, kObj);
    std::vector<uint32_t> back;
    std::vector<int32_t> steps;
    for (int i = 0; i < 4; i++) {
        back.push_back(frame());
        steps.push_back(step());
    }
    // The frame that arrives at the stop step still returns 0. The one after it returns 3 and has
    // already put the step back to 5.
    EXPECT_EQ(steps, (std::vector<int32_t>{4, 3, 2, 5}));
    EXPECT_EQ(back, (std::vector<uint32_t>{0, 0, 0, 3}));
}

}  // namespace
}  // namespace behaviour_test
