// The shared-state slot: the priority rule, the setters and the runner.
#include "game/records/shared_states.h"
#include "shared_state_fixture.h"

namespace shared_state_test {
namespace {

using game::SharedStateTables;

// Gives the tests direct access to the two words that make up the slot in the work record, the
// handler address and its priority. A handler of 0 means nothing is pending, while the priority
// can stay non-zero on its own.
class SlotTest : public SharedStateTest {
protected:
    uint32_t handler() const { return get(kWork, ObjWork::shared_state); }
    int32_t priority() const { return get(kWork, ObjWork::shared_state_priority); }
    // Writes both halves of the slot straight to memory, bypassing the priority rule, so a test
    // can start from a combination that no request would have produced.
    void pending(uint32_t h, int32_t p) {
        put(kWork, ObjWork::shared_state, h);
        put(kWork, ObjWork::shared_state_priority, p);
    }
};

// The table pins down three things. A current 0 accepts an equal request, a current 1 or 2 needs a
// strictly higher one, and from 3 up an equal one passes: 1 over 1 is refused, 3 over 3 and 4 over
// 4 are accepted. Mode 8 refuses even a 6 over an empty slot.
TEST_F(SlotTest, PriorityRuleLetsOnesAndTwosGiveWayOnlyToHigherOnes) {
    const struct {
        uint8_t mode;
        int32_t current, requested;
        bool accepted;
    } cases[] = {
        {1, 0, 1, true}, {1, 0, 0, true}, {1, 1, 1, false}, {1, 1, 2, true}, {1, 2, 2, false}, {1, 2, 1, false},
        {1, 2, 3, true}, {1, 4, 4, true}, {1, 4, 3, false}, {1, 6, 6, true}, {8, 0, 6, false}, {5, 3, 3, true},
    };
    for (const auto& c : cases) {
        put(kPlayer, GameObject::mode, c.mode);
        // Has to be set again for each case, because an accepted call overwrites it.
        put(kWork, ObjWork::shared_state_priority, c.current);
        EXPECT_EQ(call_s32(shared_state_priority_rule, kWork, c.requested, kPlayer), c.accepted ? 1 : 0)
            << int(c.mode) << " " << c.current << " " << c.requested;
        // The rule is not a pure check: on acceptance it stores the requested priority itself, and
        // on refusal it leaves the old one alone.
        EXPECT_EQ(priority(), c.accepted ? c.requested : c.current);
    }
}

// Both mode requests carry priority 4, so the second takes the slot from the first under the rule
// for equals. The handler checks after each step show that a refused request leaves the pending
// address untouched.
TEST_F(SlotTest, ALaterRequestOfEqualPriorityReplacesThePendingHandler) {
    EXPECT_EQ(call_s32(shared_state_request_mode_5, kPlayer), 1);
    EXPECT_EQ(handler(), game::function_address<held_mode_5_enter>);
    EXPECT_EQ(call_s32(shared_state_request_mode_6_closing, kPlayer), 1);
    EXPECT_EQ(handler(), game::function_address<held_mode_6_closing>);
    EXPECT_EQ(call_s32(shared_state_request_fall, kPlayer), 0) << "priority 3 under 4";
    EXPECT_EQ(handler(), game::function_address<held_mode_6_closing>);
    EXPECT_EQ(call_s32(shared_state_request_scripted_end, kPlayer), 1);
    EXPECT_EQ(priority(), 6);
    EXPECT_EQ(handler(), game::function_address<scripted_scene_end>);
}

TEST_F(SlotTest, ContactRequestIsRefusedWhileBlockedOutsideModesZeroToFourAndFromTheLastReleased) {
    const uint32_t kVector = 0x80208000;
    put(SharedStateTables::contact_handlers[1], 0x80401100u);
    mem().write<float>(kVector, 0.0f);
    // Each of the first four rows trips a single condition: a running block timer, a mode above 4,
    // a last requester equal to the caller's object, and a current priority of 2 against the
    // request's own 2. The accepted row must stay last, since the checks after the loop read the
    // side and priority it leaves behind.
    struct Case {
        int32_t block;
        uint8_t mode;
        uint32_t last;
        int32_t current;
        int32_t result;
    } cases[] = {{1, 1, 0, 0, 0}, {0, 5, 0, 0, 0}, {0, 1, kOther, 0, 0}, {0, 1, 0, 2, 0}, {0, 4, 0, 1, 1}};
    for (const auto& c : cases) {
        // Clearing the handler first makes a refusal visible as 0 instead of an address left by an
        // earlier row.
        pending(0, c.current);
        put(kWork, ObjWork::block_timer, c.block);
        put(kPlayer, GameObject::mode, c.mode);
        put(kWork, ObjWork::last_requester, c.last);
        EXPECT_EQ(call_s32(shared_state_request_contact, kPlayer, kOther, kVector, 1), c.result)
            << c.block << " " << int(c.mode);
        EXPECT_EQ(handler(), c.result ? 0x80401100u : 0u);
    }
    EXPECT_EQ(get(kWork, ObjWork::trigger_side), 1u) << "x of 0.0 counts as the positive side";
    EXPECT_EQ(priority(), 2);
    mem().write<float>(kVector, -0.5f);
    // Without this reset the stored priority 2 would refuse the second request, which is also a 2,
    // and the side would keep its old value of 1.
    pending(0, 0);
    call_s32(shared_state_request_contact, kPlayer, kOther, kVector, 1);
    EXPECT_EQ(get(kWork, ObjWork::trigger_side), 0u);
}

// The request takes its priority from a table, indexed by its last argument. Leaving the lists and
// clearing the three flags are side effects of acceptance, so the refused attempt must not reach
// the unregister call.
TEST_F(SlotTest, TakeoverRequestCarriesItsEntryAndLeavesTheCategoryLists) {
    FakeFunction& leave = replace<object_category_lists_unregister>("leave lists");
    put(SharedStateTables::takeover_priorities[3], 5);
    put(kHeader, ProbeHeader::want_list0, 1);
    put(kHeader, ProbeHeader::want_list1, 1);
    put(kHeader, ProbeHeader::want_list3, 1);
    // Entry 3 was given priority 5, so a current 6 refuses it and the current 4 used further down
    // lets it through.
    pending(0, 6);
    EXPECT_EQ(call_s32(shared_state_request_takeover, kPlayer, kOther, fbits(2.5f), 3), 0);
    EXPECT_EQ(leave.call_count(), 0u);
    pending(0, 4);
    EXPECT_EQ(call_s32(shared_state_request_takeover, kPlayer, kOther, fbits(2.5f), 3), 1);
    EXPECT_EQ(handler(), game::function_address<takeover_from_table>);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_args[0]), fbits(2.5f));
    // The entry index 3 is handed to the handler as a float, not as an integer.
    EXPECT_EQ(get(kWork, ObjWork::shared_state_args[1]), fbits(3.0f));
    EXPECT_EQ(get(kWork, ObjWork::shared_state_args[3]), kOther);
    EXPECT_EQ(leave.call_count(), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list0), 0);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list3), 0);
}

// The request has priority 5: it replaces an equal 5, raises a 4 to 5, and fails against a 6,
// where the old handler address survives.
TEST_F(SlotTest, ReturnAtSpeedsOverridesEverythingButSix) {
    pending(0x80401000u, 5);
    caller.call(shared_state_request_return, kPlayer, fbits(1.5f), fbits(-2.0f));
    EXPECT_EQ(handler(), game::function_address<shared_state_return_at_speeds>);
    EXPECT_EQ(priority(), 5);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_args[1]), fbits(-2.0f));
    pending(0x80401000u, 4);
    caller.call(shared_state_request_return, kPlayer, fbits(1.5f), fbits(-2.0f));
    EXPECT_EQ(priority(), 5);
    pending(0x80401000u, 6);
    caller.call(shared_state_request_return, kPlayer, fbits(1.5f), fbits(-2.0f));
    EXPECT_EQ(handler(), 0x80401000u);
}

// In mode 8 the ordinary requests fail, yet the closed-aim request installs its handler. It also
// starts the block timer at 64 and leaves the priority at 0. Outside mode 8 the same request does
// nothing.
TEST_F(SlotTest, ClosedModeTakesOnlyItsOwnRequest) {
    put(kPlayer, GameObject::mode, 8);
    EXPECT_EQ(call_s32(shared_state_request_knock_up, kPlayer), 0);
    EXPECT_EQ(call_s32(shared_state_request_off_stage, kPlayer), 0);
    caller.call(shared_state_request_closed_aim, kPlayer);
    EXPECT_EQ(handler(), game::function_address<takeover_aim_closed>);
    EXPECT_EQ(get(kWork, ObjWork::block_timer), 64);
    EXPECT_EQ(priority(), 0);

    // Empties the slot so that a handler of 0 afterwards proves the request wrote nothing in mode
    // 1.
    pending(0, 0);
    put(kPlayer, GameObject::mode, 1);
    caller.call(shared_state_request_closed_aim, kPlayer);
    EXPECT_EQ(handler(), 0u);
    put(kPlayer, GameObject::mode, 10);
    caller.call(shared_state_request_mode_7, kPlayer);
    EXPECT_EQ(handler(), 0u) << "the mode-7 request skips a taken-over object";
    put(kPlayer, GameObject::mode, 1);
    EXPECT_EQ(call_s32(shared_state_request_mode_7, kPlayer), 1);
    EXPECT_EQ(handler(), game::function_address<held_mode_7_enter>);
}

// The contact mark is written even when the push is refused. The obstacles are then removed one at
// a time, so each refusal has a single cause, until the last call succeeds with priority 1.
TEST_F(SlotTest, PushMarksTheTouchAlwaysAndPushesOnlyAFreeStandingObject) {
    put(kPlayer, GameObject::pose, 1);
    put(kPlayer, GameObject::mode, 1);
    caller.call(shared_state_request_push, kPlayer);
    EXPECT_EQ(get(kWork, ObjWork::contact_pending), 0xF00F0000u);
    EXPECT_EQ(handler(), 0u) << "in the air";
    put(kPlayer, GameObject::pose, 0);
    // Zeroed so the next check sees only what the second call writes, not the mark from the first.
    put(kWork, ObjWork::contact_pending, 0u);
    put(kWork, ObjWork::contact_all, 0x100u);
    put(kWork, ObjWork::holding, 1);
    caller.call(shared_state_request_push, kPlayer);
    EXPECT_EQ(get(kWork, ObjWork::contact_pending), 0xF0F00000u);
    EXPECT_EQ(handler(), 0u) << "holding something";
    put(kWork, ObjWork::holding, 0);
    put(kPlayer, GameObject::sub_state, 20);
    caller.call(shared_state_request_push, kPlayer);
    EXPECT_EQ(handler(), 0u) << "already pushed";
    put(kPlayer, GameObject::sub_state, 0);
    caller.call(shared_state_request_push, kPlayer);
    EXPECT_EQ(handler(), game::function_address<knock_pushed>);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_args[4]), 0u);
    EXPECT_EQ(priority(), 1);
}

// These setters act on the object or the arguments at request time, before any handler runs. A
// refused request must leave the stored speed as it was, here -3.5 and not 9.0.
TEST_F(SlotTest, SettersStoreTheirSpeedsOnAcceptance) {
    EXPECT_EQ(call_s32(shared_state_request_knock_vertical, kPlayer, fbits(-3.5f)), 1);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), -3.5f);
    EXPECT_EQ(call_s32(shared_state_request_knock_vertical, kPlayer, fbits(9.0f)), 0) << "a second priority-1 request";
    EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), -3.5f);
    // The slot still holds priority 1 from the vertical knock, so it is emptied before the next
    // request.
    pending(0, 0);
    EXPECT_EQ(call_s32(shared_state_request_knock_away, kPlayer, fbits(1.0f), fbits(2.0f), fbits(3.0f)), 1);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_args[2]), fbits(3.0f));
    put(kPlayer, GameObject::velocity[0], 4.0f);
    put(kPlayer, GameObject::velocity_step[0], 1.0f);
    // No reset comes before this one, so the hold request also has to get past the priority that
    // the knock-away request left. It zeroes both the velocity and its step.
    EXPECT_EQ(call_s32(shared_state_request_hold, kPlayer), 1);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kPlayer, GameObject::velocity_step[0]), 0.0f);
}

// The runner returns 1 when it ran no handler and 0 when it did. A handler at priority 2 is
// discarded uncalled, though its priority stays in the slot. At 3 the handler is called and
// remains installed, so two runner calls give two handler calls and two shared steps.
TEST_F(SlotTest, ModeNineRunnerDropsWeakRequestsAndRunsStrongOnesEveryFrame) {
    FakeFunction& step = routine(game::function_address<behaviour_step_shared>);
    FakeFunction& h = fake(0x80401200, "handler");
    EXPECT_EQ(call_s32(hit_state_runner, kPlayer, kWork), 1);
    pending(0x80401200, 2);
    EXPECT_EQ(call_s32(hit_state_runner, kPlayer, kWork), 1);
    EXPECT_EQ(handler(), 0u);
    EXPECT_EQ(priority(), 2);
    EXPECT_EQ(h.call_count(), 0u);
    pending(0x80401200, 3);
    EXPECT_EQ(call_s32(hit_state_runner, kPlayer, kWork), 0);
    EXPECT_EQ(call_s32(hit_state_runner, kPlayer, kWork), 0);
    EXPECT_EQ(h.call_count(), 2u);
    EXPECT_EQ(step.call_count(), 2u);
    EXPECT_EQ(h.last_call().arg(0), kPlayer);
}

// A state holds the slot's priority from its request until its release:
// weaker requests are refused all the while, an equal one may follow, and
// the release gives the slot back to the lightest request.
TEST_F(SlotTest, AStateKeepsThePriorityWhileItRunsAndItsReleaseGivesItBack) {
    // Makes the player lookup yield the test's own object for the real handlers that run below.
    replace<player_find>().returns(kPlayer);
    put(kPlayer, GameObject::mode, 9);
    EXPECT_EQ(call_s32(shared_state_request_mode_5, kPlayer), 1);
    EXPECT_EQ(call_s32(shared_state_request_knock_up, kPlayer), 0) << "priority 1 under a pending 4";
    EXPECT_EQ(handler(), game::function_address<held_mode_5_enter>);

    // Runs the real enter handler, which switches the object to mode 5 and installs that mode's
    // frame routine, without lowering the priority.
    EXPECT_EQ(call_s32(hit_state_runner, kPlayer, kWork), 0);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 5u);
    EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<shared_frame_mode_5>);
    EXPECT_EQ(get(G, GameGlobals::freeze_level), 1u) << "the camera is held";
    EXPECT_EQ(priority(), 4);
    EXPECT_EQ(call_s32(shared_state_request_stop_still, kPlayer), 0) << "priority 3 under the running 4";
    EXPECT_EQ(call_s32(shared_state_request_knock_up, kPlayer), 0);

    // Accepted only because equals pass from 3 up: the release is a 4 over the running 4. If a
    // state held 1 or 2, a release at its own priority would be refused.
    EXPECT_EQ(call_s32(shared_state_request_release_stand, kPlayer), 1) << "the release, at the state's own priority";
    EXPECT_EQ(call_s32(hit_state_runner, kPlayer, kWork), 0);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 1u);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 0u);
    EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(kPlayer, GameObject::motion_routine), game::function_address<motion_standard>);
    EXPECT_EQ(get(kCamera, CameraRecord::follow), game::function_address<player_camera_update>);
    // Back at 0, the slot accepts the same priority 1 knock that was refused twice while the state
    // held it.
    EXPECT_EQ(priority(), 0);

    EXPECT_EQ(call_s32(shared_state_request_knock_up, kPlayer), 1);
    EXPECT_EQ(handler(), game::function_address<knock_up>);
    EXPECT_EQ(priority(), 1);
}

// The result tells whether the object is still blocked after the step: from 2 the first call
// leaves 1 and returns 1, the second reaches 0 and returns 0. Starting at 0 it stays there and
// does not go negative.
TEST_F(SlotTest, BlockCountdownStopsAtZero) {
    EXPECT_EQ(call_s32(block_timer_countdown, kPlayer), 0);
    EXPECT_EQ(get(kWork, ObjWork::block_timer), 0);
    put(kWork, ObjWork::block_timer, 2);
    EXPECT_EQ(call_s32(block_timer_countdown, kPlayer), 1);
    EXPECT_EQ(call_s32(block_timer_countdown, kPlayer), 0);
    EXPECT_EQ(get(kWork, ObjWork::block_timer), 0);
}

}  // namespace
}  // namespace shared_state_test
