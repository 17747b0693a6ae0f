// The restored-mode frame and its relatives: the shared-state runners, the
// hit reactions the frame lets in, the hooks of the sub-state's block and
// the end of the aiming pose.
#include <map>
#include <string>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace restored_frame_test {
namespace {

using namespace game;
using zadove::test::FakeFunction;

// Runs the real frame routines against fakes that write their names to one shared log, so a test
// reads the order of calls and where a frame stopped. Pending states, results and record fields
// carry over from one run to the next within a test; only the log is cleared by run().
class RestoredFrameTest : public zadove::test::GameTest {
protected:
    // The six hook fakes sit 0x10 apart from kHooks, the last at 0x807E0050, so they stay clear of
    // kHandler.
    static constexpr uint32_t kObject = 0x80200000, kWork = 0x80202000, kHooks = 0x807E0000, kHandler = 0x807E1000;

    RestoredFrameTest() {
        put(kObject, GameObject::work, kWork);
        for (uint32_t i = 0; i < 6; i++) {
            const uint32_t a = kHooks + 0x10 * i;
            put(kWork, ObjWork::sub_state_block[i], a);
            logged(fake(a, "hook " + std::to_string(i)), "hook" + std::to_string(i));
        }
        logged(fake(kHandler, "handler"), "handler");
        logged(replace<behaviour_step_shared>("step"), "step");
        logged(replace<frame_services_restored>("services"), "services");
        logged(replace<hit_reaction_strong>("hit 70"), "hit70");
        logged(replace<hit_reaction_middle>("hit 67"), "hit67");
        logged(replace<hit_reaction_low>("hit 68"), "hit68");
        logged(replace<aiming_chain_done>("aim end"), "aim end");
        logged(replace<carry_action_end_replay_rise>("contact update"), "contacts");
        // A name without an entry in results returns 0, and a 0 from hook1 ends the hooks after
        // it. This entry lets the whole row run unless a test says otherwise.
        result("hook1", 1);
        put(kObject, GameObject::mode, 1);
    }
    // Makes a fake log its call and return whatever results holds for its name. The value is
    // looked up at call time, so result() can change it after the fake is installed. The name is
    // captured by value because the routine outlives this call.
    FakeFunction& logged(FakeFunction& fk, std::string name) {
        fk.does([this, name](uint8_t*, zadove_context* ctx) {
            log.push_back(name);
            // Has to be read before the argument registers are overwritten at the end of this
            // routine.
            second_word[name] = static_cast<uint32_t>(ctx->r5);
            ctx->r2 = results[name];
            // Plays a state being stored while the contact update runs: a non-zero replacement
            // overwrites the pending handler and raises the priority to 3.
            if (name == "contacts" && replacement != 0) {
                put(kWork, ObjWork::shared_state, replacement);
                put(kWork, ObjWork::shared_state_priority, 3);
            }
            // The argument registers are the callee's to change, as a
            // console routine's are.
            ctx->r5 = ctx->r6 = ctx->r7 = static_cast<gpr>(static_cast<int32_t>(0x8077DEAD));
        });
        return fk;
    }
    void result(const std::string& name, int64_t v) { results[name] = v; }
    std::vector<std::string> run(zadove_func_ptr fn) {
        log.clear();
        caller.call(fn, kObject, kWork);
        return log;
    }
    // Writes the two words directly, so a test can pair a handler with any priority without going
    // through a setter.
    void pending(uint32_t handler, int32_t priority) {
        put(kWork, ObjWork::shared_state, handler);
        put(kWork, ObjWork::shared_state_priority, priority);
    }

    std::vector<std::string> log;
    std::map<std::string, int64_t> results;
    std::map<std::string, uint32_t> second_word;  // a1 of each fake's last call
    // Handler address that the "contacts" fake stores on each call; 0 leaves the pending state
    // alone.
    uint32_t replacement = 0;
};

using Log = std::vector<std::string>;

TEST_F(RestoredFrameTest, APendingStateTakesTheFrameWhateverItsPriorityAndOnlyTwoOutlivesIt) {
    for (int32_t priority : {0, 1, 2, 3}) {
        pending(kHandler, priority);
        EXPECT_EQ(run(restored_mode_frame), (Log{"step", "handler"})) << priority;
        EXPECT_EQ(get(kWork, ObjWork::shared_state), 0u);
        // Priorities 0 and 1 end as 0, while 2 and 3 keep their value after the handler has run.
        EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), priority < 2 ? 0 : priority);
    }
    // The priority is still 3 from the last round, but the handler word is 0, so the frame goes on
    // to its own hooks. hook3 is installed and not run here; the carrier frame is the one that
    // uses it.
    EXPECT_EQ(run(restored_mode_frame), (Log{"services", "hook0", "hook1", "hook2", "hook4", "hook5"}));
    result("hook1", 0);
    EXPECT_EQ(run(restored_mode_frame), (Log{"services", "hook0", "hook1"})) << "the second hook stops the rest";
}

TEST_F(RestoredFrameTest, AStateStoredAbovePriorityTwoDuringTheContactUpdateRunsInstead) {
    // Not wrapped in logged(), so it adds its name to the log itself.
    fake(0x807E2000, "replacement").does([this](uint8_t*, zadove_context*) { log.push_back("replacement"); });
    pending(kHandler, 1);
    replacement = 0x807E2000;
    // "handler" is absent although it was pending at the start: the runner takes the handler that
    // stands after the contact update.
    EXPECT_EQ(run(shared_state_run_pending_updated), (Log{"step", "contacts", "replacement"}));
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 3);
    // Without this reset the contact fake would overwrite the handler again and the second run
    // would prove nothing.
    replacement = 0;
    pending(kHandler, 1);
    EXPECT_EQ(run(shared_state_run_pending_updated), (Log{"step", "contacts", "handler"}));
    // The run above consumed the handler, so this call finds none and returns 1.
    EXPECT_EQ(call_u32(shared_state_run_pending_updated, kObject, kWork), 1u) << "nothing pending";
}

// A return of 1 lets the object's own behaviour go on, 0 means a reaction took the frame. The
// values 7 and 8 sit on either side of the change from the middle to the strong reaction, and a
// negative value picks the low one.
TEST_F(RestoredFrameTest, PendingHitValuesChooseTheReactionAndOneIsOnlyConsumed) {
    put(kWork, ObjWork::sounding, 1);
    const struct {
        int32_t value;
        Log reaction;
        uint32_t own;
    } cases[] = {
        {1, {}, 1},
        {2, {"step", "hit67"}, 0},
        {7, {"step", "hit67"}, 0},
        {8, {"step", "hit70"}, 0},
        {-1, {"step", "hit68"}, 0},
    };
    for (const auto& c : cases) {
        put(kWork, ObjWork::last_gain, c.value);
        log.clear();
        EXPECT_EQ(call_u32(own_behaviour_may_run, kObject, kWork), c.own) << c.value;
        EXPECT_EQ(log, c.reaction) << c.value;
        // The guard is needed because back() on an empty log is undefined, as for the value 1.
        if (!c.reaction.empty()) {
            EXPECT_EQ(second_word[c.reaction.back()], kWork) << "the reaction is given the work record";
        }
        EXPECT_EQ(get(kWork, ObjWork::last_gain), 0);
    }
    // Kept while the reaction is not enabled or the mode is another.
    put(kWork, ObjWork::last_gain, 5);
    // A value of 2 does not enable the reactions, so the field is not a plain zero or non-zero
    // test.
    put(kWork, ObjWork::sounding, 2);
    EXPECT_EQ(call_u32(own_behaviour_may_run, kObject, kWork), 1u);
    // Enabled again, so that the mode alone is what holds the reaction back.
    put(kWork, ObjWork::sounding, 1);
    put(kObject, GameObject::mode, 2);
    EXPECT_EQ(call_u32(own_behaviour_may_run, kObject, kWork), 1u);
    EXPECT_EQ(get(kWork, ObjWork::last_gain), 5);
}

TEST_F(RestoredFrameTest, TheAimingPoseEndsIntoTheSavedModeStillHolding) {
    // With second_step_result not yet set the pose goes on: the result is 1 and no fake is called.
    EXPECT_EQ(call_u32(aiming_pose_test, kObject), 1u);
    EXPECT_TRUE(log.empty());
    put(kWork, ObjWork::second_step_result, 1);
    EXPECT_EQ(call_u32(aiming_pose_test, kObject), 0u);
    EXPECT_EQ(log, (Log{"step", "hook0", "aim end"}));
    EXPECT_EQ(second_word["aim end"], kWork) << "the end is given the work record";

    put(kWork, ObjWork::saved_mode, 4);
    caller.call(mode_restore_holding, kObject, kWork);
    EXPECT_EQ(get(kObject, GameObject::mode), 4u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(kWork, ObjWork::alternate_flag), 1u);
    // Put back to 1, so that the 4 expected below must come from the second restore.
    put(kObject, GameObject::mode, 1);
    // Given the object alone, yet it changes the work record, which it has to reach through the
    // object.
    caller.call(mode_restore_when_done, kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), 4u);
    EXPECT_EQ(get(kWork, ObjWork::alternate_flag), 0u) << "the plain restore lets go";
}

// Each fake returns 0 until told otherwise, so every result() call below lets the frame get one
// stage further.
TEST_F(RestoredFrameTest, TheCarrierFrameStandsStillOnlyWhenNoCheckMadeATransition) {
    logged(replace<carry_action_continue_check>("pose check"), "pose check");
    logged(replace<carry_second_step_result>("pose done"), "pose done");
    logged(replace<carry_use_at_frame_and_turn>("turn"), "turn");
    logged(replace<frame_services_carrier>("extras"), "extras");
    logged(replace<behaviour_step_full>("plain step"), "plain step");
    logged(replace<interrupt_check_list>("checks"), "checks");
    logged(replace<motion_preset_brake>("stand"), "stand");
    logged(replace<speed_approach>("settle"), "settle");
    EXPECT_EQ(run(carrier_own_frame), (Log{"services", "pose check", "step"})) << "the pose check ends the frame";
    result("pose check", 1);
    EXPECT_EQ(run(carrier_own_frame), (Log{"services", "pose check", "pose done", "turn", "extras", "plain step"}));
    result("plain step", 1);
    EXPECT_EQ(run(carrier_own_frame), (Log{"services", "pose check", "pose done", "turn", "extras", "plain step",
                                           "checks", "stand", "settle"}));
    result("checks", 1);
    // Seven entries are the calls up to and including "checks"; "stand" and "settle" are left out.
    EXPECT_EQ(run(carrier_own_frame).size(), 7u) << "a check made a transition";
    // With the flag set, the block's hooks take the place of the extras, the plain step and the
    // checks, and hook3 runs where the restored frame runs hook2.
    put(kWork, ObjWork::sub_state_flag, 1);
    EXPECT_EQ(run(carrier_own_frame),
              (Log{"services", "pose check", "pose done", "turn", "hook0", "hook1", "hook3", "hook4", "hook5"}));
}

TEST_F(RestoredFrameTest, TheHeldObjectFollowsThePoseOfTheBlockTheModePlays) {
    constexpr uint32_t kChainA = 0x80210000, kChainB = 0x80210100, kPosesA = 0x80210200, kPosesB = 0x80210300;
    constexpr uint32_t kMarker = 0x80211000;
    put(kChainA, StepChain::pose_numbers, kPosesA);
    put(kChainB, StepChain::pose_numbers, kPosesB);
    // Pose numbers are 16-bit and indexed by step, so step 3 of the first chain reads offset 6 and
    // gives 850; step 1 of the second reads offset 2 and gives 900.
    mem().write<uint16_t>(kPosesA + 2 * 3, 850);
    mem().write<uint16_t>(kPosesB + 2 * 1, 900);
    // Two step blocks with different chains, one inside the object and one inside the work record,
    // so the pose number passed on shows which block was read.
    const uint32_t own = GameObject::step_block.at(kObject), second = ObjWork::second_steps.at(kWork);
    put(own, ObjStepBlock::chain, kChainA);
    put(own, ObjStepBlock::step, 3);
    put(second, ObjStepBlock::chain, kChainB);
    put(second, ObjStepBlock::step, 1);
    FakeFunction& place = replace<hold_place_for_pose>("place");
    FakeFunction& follow = replace<aim_marker_move_by_stick>("free aim");
    put(kObject, GameObject::mode, 3);
    caller.call(held_object_place_by_pose, kObject);
    EXPECT_EQ(place.last_call().arg(2), 900u);
    put(kObject, GameObject::mode, 1);
    caller.call(held_object_place_by_pose, kObject);
    EXPECT_EQ(place.call_count(), 1u) << "mode 1 without an aim marker";
    put(kWork, ObjWork::aim_marker, kMarker);
    caller.call(held_object_place_by_pose, kObject);
    EXPECT_EQ(place.last_call().arg(2), 850u);
    ASSERT_EQ(follow.call_count(), 1u) << "the free aim finds the marker in the player's work";
    EXPECT_EQ(follow.last_call().arg(0), kMarker);
    EXPECT_EQ(follow.last_call().arg(1), kWork);
    // The marker is still set, yet mode 2 places nothing and the count stays at 2.
    put(kObject, GameObject::mode, 2);
    caller.call(held_object_place_by_pose, kObject);
    EXPECT_EQ(place.call_count(), 2u);
}

}  // namespace
}  // namespace restored_frame_test
