// The fall, fly-off, shrink and squash routines, the follower release,
// carrying objects and the ground follow-up tests.
#include "handler_fixture.h"

namespace handler_test {
namespace {

// Checks the takeover's motion routines, carrying of an item and the ground follow-up tests one
// frame at a time, without running a scene. A test writes fields straight into emulated records,
// calls one routine through the caller, then reads the fields back and looks at the recorded
// routine calls and sounds. Neighbouring routines are faked or given fixed results, so a handover
// shows as a call count or as a new state_routine. Records and counts live on through a test, so
// later steps often build on what earlier ones left. CarryTest adds an item to hold, and FloorTest
// a faked tile read with the button already pressed.
class FallTest : public HandlerTest {};

// Squash scale and oscillation start at their end values here, so the timer is free to count. 3
// becomes 2 with no lift; 1 reaches 0 and lifts; 0 and -5 also lift and leave the timer at 0, so a
// timer already run out cannot count on below zero.
TEST_F(FallTest, SquashStartsTheLiftWhenItsTimerRunsOutAndNeverWrapsRound) {
    put(FallData::squash_limit, 1.0f);
    put(FallData::squash_floor_y, 0.5f);
    put(kWork, ObjWork::oscillation_offset, 1.0f);
    put(kObject, GameObject::local_scale[1], 0.5f);
    const struct {
        int32_t timer, after;
        size_t lifts;
    } cases[] = {{3, 2, 0}, {1, 0, 1}, {0, 0, 1}, {-5, 0, 1}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::block_timer, c.timer);
        // Call counts add up over the whole test, so the loop compares against the count taken
        // just before the call.
        const size_t before = calls(game::function_address<takeover_fly_off>);
        caller.call(takeover_squash_frame, kObject);
        EXPECT_EQ(get(kWork, ObjWork::block_timer), c.after) << c.timer;
        EXPECT_EQ(calls(game::function_address<takeover_fly_off>) - before, c.lifts) << c.timer;
    }
    // Still moving: no count.
    put(kObject, GameObject::local_scale[1], 0.75f);
    // From 0.75 the scale drops by the rate 0.125 to 0.625, still above the floor of 0.5. The
    // timer therefore keeps its 1, although one more count would have started the lift.
    put(kObject, GameObject::base_scale[1], 1.0f);
    put(FallData::squash_rate_y, 0.125f);
    put(kWork, ObjWork::block_timer, 1);
    caller.call(takeover_squash_frame, kObject);
    EXPECT_EQ(get(kWork, ObjWork::block_timer), 1);
    EXPECT_EQ(get(kObject, GameObject::local_scale[1]), 0.625f);
}

// The factor 0.5 takes x from 1.0 to 0.5 and then 0.25, while y reaches the 0.25 floor on the
// first step. One axis at the floor is not enough to hide the object. The z scale takes no part
// and keeps its 3.0.
TEST_F(FallTest, ShrinkHidesOnceBothAxesAreAtTheFloor) {
    put(FallData::shrink_floor, 0.25f);
    put(FallData::shrink_factor, 0.5f);
    put(kObject, GameObject::local_scale[0], 1.0f);
    put(kObject, GameObject::local_scale[1], 0.5f);
    put(kObject, GameObject::local_scale[2], 3.0f);
    caller.call(takeover_shrink_step, kObject);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(kObject, GameObject::local_scale[1]), 0.25f);
    caller.call(takeover_shrink_step, kObject);
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 0.25f);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
    EXPECT_EQ(get(kObject, GameObject::local_scale[2]), 3.0f);
    // A step taken after the object is hidden sets the flag over its subtree again, which brings
    // the count to two.
    caller.call(takeover_shrink_step, kObject);
    EXPECT_EQ(calls(game::function_address<hidden_flag_set_subtree>), 2u);
}

TEST_F(FallTest, FlyOffPullsTowardTheCameraAndDivesOnlyWhileOnScreen) {
    // The row at y -41 lies past the top edge, where the fly-off can lead to a scene change; the
    // fake keeps that from running here.
    replace<scene_change>("scene change");
    put(kCamera, CameraRecord::centre[0], 100.0f);
    put(FallData::fly_pull, 0.5f);
    put(FallData::fly_depth_step, 0.25f);
    put(kObject, GameObject::world_pos[0], 80.0f);  // h = 10 x 0.5, limited to 6
    // The x target is (100 - 80) x 0.5 = 10, limited to 6, and the speed moves toward it by 0.75
    // without passing it: 0 gives 0.75, 5.5 stops at 6, and 7 comes back to 6.25. Depth speed
    // changes at screen y -40 and 239 but not at -41 and 240, so both ends of that range count as
    // on screen.
    const struct {
        float vx, vx_after;
        int32_t y;
        float vz, vz_after;
    } cases[] = {{0.0f, 0.75f, -40, -0.5f, -1.0f},
                 {5.5f, 6.0f, 239, -2.0f, -2.25f},
                 {7.0f, 6.25f, 240, -0.5f, -0.5f},
                 {0.0f, 0.75f, -41, -0.5f, -0.5f}};
    for (const auto& c : cases) {
        put(kObject, GameObject::velocity[0], c.vx);
        // The climb does not depend on the screen test: -6.75 becomes -7.0 in the off-screen rows
        // too.
        put(kObject, GameObject::velocity[1], -6.75f);
        put(kObject, GameObject::velocity[2], c.vz);
        put(kObject, GameObject::screen_y, c.y);
        caller.call(takeover_fly_off_frame, kObject);
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), c.vx_after) << c.vx;
        EXPECT_EQ(get(kObject, GameObject::velocity[1]), -7.0f);
        EXPECT_EQ(get(kObject, GameObject::velocity[2]), c.vz_after) << c.y;
    }
}

// The wait compares strictly, so level 3 keeps waiting and level 4 starts the lift. Starting it
// sets the upward speed, takes the object out of the list it is marked in and plays sound 519.
TEST_F(FallTest, LiftStartsPastLevelThreeAndFliesOffAtEight) {
    FakeFunction& leave1 = replace<object_leave_targets>("leave 1");
    put(kHeader, ProbeHeader::in_list[1], 1);
    put(FallData::lift_speed_y, -1.0f);
    put(kObject, GameObject::state_routine, game::function_address<takeover_lift_wait>);
    put(G, GameGlobals::sequence_level, 3);
    caller.call(takeover_lift_wait, kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<takeover_lift_wait>);
    put(G, GameGlobals::sequence_level, 4);
    caller.call(takeover_lift_wait, kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<takeover_lift_frame>);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), -1.0f);
    EXPECT_EQ(leave1.call_count(), 1u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{519}));
    // Set beforehand so that the check below proves the switch to the fly-off clears it.
    put(kWork, ObjWork::created, 1);
    put(G, GameGlobals::sequence_level, 8);
    caller.call(takeover_lift_frame, kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<takeover_fly_off_frame>);
    EXPECT_EQ(get(kWork, ObjWork::created), 0u);
}

// The first call only loads the timer with 40, and the next 40 calls count it down to a release. A
// full round is thus 41 calls, which is why the later loops run 41 times and the first one 40.
TEST_F(FallTest, FollowerReleaseAddsOneEveryFortyFramesAndEndsAtSix) {
    replace<object_join_seekers>("enter 0");
    put(FallData::follower_scale, 2.0f);
    put(kObject, GameObject::local_scale[0], 1.5f);
    put(kObject, GameObject::mode, 10);
    // The spawn gets the object's position by address and a scale of 1.5 x 2.0 = 3.0. The release
    // step does not raise follower_count itself, so the fake must do it, or the line would stay at
    // 4 and never reach the six that ends the state.
    routine(game::function_address<follower_spawn_new>).does([&](uint8_t* rdram, zadove_context* ctx) {
        EXPECT_EQ(rd<float>(rdram, static_cast<uint32_t>(ctx->r6)), 3.0f);
        EXPECT_EQ(static_cast<uint32_t>(ctx->r5), GameObject::world_pos.at(kObject));
        wr<uint8_t>(rdram, ObjWork::follower_count.at(kWork),
                    rd<uint8_t>(rdram, ObjWork::follower_count.at(kWork)) + 1);
    });
    put(kWork, ObjWork::follower_count, 4);
    caller.call(takeover_follower_release_step, kObject);
    EXPECT_EQ(get(kWork, ObjWork::release_timer), 40);
    for (int i = 0; i < 40; i++) caller.call(takeover_follower_release_step, kObject);
    EXPECT_EQ(get(kWork, ObjWork::follower_count), 5u);
    for (int i = 0; i < 41; i++) caller.call(takeover_follower_release_step, kObject);
    EXPECT_EQ(get(kWork, ObjWork::follower_count), 6u);
    EXPECT_EQ(get(kObject, GameObject::mode), 10u);
    for (int i = 0; i < 41; i++) caller.call(takeover_follower_release_step, kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);  // six: the state ends
    // A line already past six never grows into the rest of the ring.
    for (uint8_t n : {7, 8}) {
        put(kWork, ObjWork::follower_count, n);
        put(kObject, GameObject::mode, 10);
        put(kWork, ObjWork::release_timer, 0);
        caller.call(takeover_follower_release_step, kObject);
        EXPECT_EQ(get(kWork, ObjWork::follower_count), n);
        EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    }
    EXPECT_EQ(calls(game::function_address<follower_spawn_new>), 2u);
}

// Ground contact is tested before the screen: with the chain ended and the object on the ground it
// lands, and visibility is never asked. Without contact, step_result takes the rerun chain's
// result, and the fly-off follows once the object is no longer visible.
TEST_F(FallTest, FallRestsAtTheChainsEndOnGroundAndLiftsOffScreen) {
    FakeFunction& visible = replace<object_on_screen_or_fixed>("on screen").returns(1);
    put(kWork, ObjWork::step_result, 1u);
    put(kWork, ObjWork::contact_all, 0x100u);
    caller.call(takeover_fall_frame, kObject);
    EXPECT_EQ(calls(game::function_address<takeover_fall_landed>), 1u);
    EXPECT_EQ(visible.call_count(), 0u);
    put(kWork, ObjWork::contact_all, 0u);
    result(game::function_address<step_chain_rerun>, 0);
    caller.call(takeover_fall_frame, kObject);
    EXPECT_EQ(get(kWork, ObjWork::step_result), 0u);
    visible.returns(0);
    caller.call(takeover_fall_frame, kObject);
    EXPECT_EQ(calls(game::function_address<takeover_fly_off>), 1u);
}

// Puts an item in the carrier's touched_item and the carrier in mode 1. The parenting and release
// routines are faked, so the tests see the carrying decisions without the object tree being
// changed. An item receives messages only after a test stores the fake's address in its
// message_routine.
class CarryTest : public HandlerTest {
protected:
    static constexpr uint32_t kItem = 0x80210000, kItemSet = 0x80211000, kItemHeader = 0x80211100;
    CarryTest() {
        make_object(kItem, 0x80212000, kItemSet, kItemHeader);
        put(kWork, ObjWork::touched_item, kItem);
        put(kObject, GameObject::mode, 1);
        messages = &fake(0x807E0000, "item message");
        replace<object_unparent>("detach");
        replace<object_child_attach>("attach");
        replace<object_detach>("to top level");
        replace<object_tree_release>("release");
    }
    void flags(uint16_t v) { put(kItemHeader, ProbeHeader::flags, v); }
    FakeFunction* messages = nullptr;
};

// A carrier already holding something gets 1 back and nothing changes. Flags 0x18 lead to
// carrying, with 1500 frames on the clock and the item's own routine replaced by an empty one;
// 0x10 alone sends message 101 and leaves the hands free.
TEST_F(CarryTest, TakeAttemptTestsTheKindFirstThenCarryThenMessage) {
    put(kWork, ObjWork::holding, 1);
    EXPECT_EQ(call_u32(carry_take_try, kObject, kWork), 1u);  // already holding: nothing
    EXPECT_TRUE(sounds().empty());
    put(kWork, ObjWork::holding, 0);

    flags(0x18);
    EXPECT_EQ(call_u32(carry_take_try, kObject, kWork), 0u);
    EXPECT_EQ(get(kWork, ObjWork::holding), 1u);
    EXPECT_EQ(get(kWork, ObjWork::carry_time), 1500);
    EXPECT_EQ(get(kItem, GameObject::state_routine), game::function_address<removal_routine_empty>);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{22}));
    EXPECT_EQ(messages->call_count(), 0u);

    put(kWork, ObjWork::holding, 0);
    flags(0x10);
    put(kItem, GameObject::message_routine, 0x807E0000u);
    caller.call(carry_take_try, kObject, kWork);
    EXPECT_EQ(messages->last_call().arg(1), 101u);
    EXPECT_EQ(get(kWork, ObjWork::holding), 0u);

    // Bit 0x08 is what set carrying apart from the message above, yet this kind is collected
    // instead, so the kind must be tested before the flags.
    put(kItem, GameObject::kind_code, 0x41DA);  // used at once, whatever its flags
    flags(0x08);
    caller.call(carry_take_try, kObject, kWork);
    EXPECT_EQ(calls(game::function_address<takeover_carried_off>), 1u);
    EXPECT_EQ(calls(game::function_address<pickup_collect>), 1u);
    EXPECT_EQ(get(kWork, ObjWork::touched_item), 0u);
    EXPECT_EQ(sounds().back(), 21u);
}

TEST_F(CarryTest, UseSpawnsACopyBeforeItMessagesAndPutDownMessagesBeforeItSpits) {
    put(kItem, GameObject::message_routine, 0x807E0000u);
    put(kWork, ObjWork::holding, 1);
    // Both low bits are set, so the order decides: the copy is made and the message routine stays
    // uncalled.
    flags(0x3);
    result(game::function_address<carried_free_copy_sound>, 0);
    caller.call(carry_use_held, kObject, kWork);
    EXPECT_EQ(calls(game::function_address<carried_free_copy_sound>), 1u);
    EXPECT_EQ(messages->call_count(), 0u);
    EXPECT_EQ(get(Rumble::strength[0]), 20u);

    put(kWork, ObjWork::touched_item, kItem);
    // 0x300 and 0x100 differ in bit 0x200, which selects message 103 ahead of the spit. With no
    // message routine, 103 is written into the item's mode instead. 0x100 alone spits, and no
    // flags at all gives the shrinking put-down.
    flags(0x300);
    caller.call(carry_put_down_reacting, kObject, kWork);
    EXPECT_EQ(messages->last_call().arg(1), 103u);
    EXPECT_EQ(calls(game::function_address<spit_launch>), 0u);
    EXPECT_EQ(get(kWork, ObjWork::last_requester), kItem);
    EXPECT_EQ(get(kWork, ObjWork::request_word), 10u);
    put(kWork, ObjWork::touched_item, kItem);
    put(kItem, GameObject::message_routine, 0u);
    caller.call(carry_put_down_reacting, kObject, kWork);
    EXPECT_EQ(get(kItem, GameObject::mode), 103u);
    put(kWork, ObjWork::touched_item, kItem);
    flags(0x100);
    caller.call(carry_put_down_reacting, kObject, kWork);
    EXPECT_EQ(calls(game::function_address<spit_launch>), 1u);
    put(kWork, ObjWork::touched_item, kItem);
    flags(0);
    caller.call(carry_put_down_reacting, kObject, kWork);
    EXPECT_EQ(calls(game::function_address<shrink_put_down>), 1u);
    // One 21 for the use, then one 23 for each of the four put-downs, whichever way the item left.
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{21, 23, 23, 23, 23}));
}

// The first four rows are refused outright by mode, by the keep byte or by flag 0x4, and their
// clock stands still. A pull must go beyond -50: -51 releases at once with the clock untouched,
// while -50 only costs a frame, 5 to 4. Time 1 runs to 0 and releases, but a time already at 0
// does not.
TEST_F(CarryTest, ReleaseTestPutsAwayOnAHardPullOrWhenTheCarryTimeRunsOut) {
    put(kWork, ObjWork::holding, 1);
    const struct {
        uint8_t mode, keep;
        uint16_t flags;
        int16_t stick;
        int32_t time;
        uint32_t released;
        int32_t time_after;
    } cases[] = {
        {2, 0, 0, -60, 5, 0, 5}, {1, 1, 0, -60, 5, 0, 5}, {1, 0, 0x4, -60, 5, 0, 5}, {3, 0, 0, -60, 5, 0, 5},
        {1, 0, 0, -51, 5, 1, 5}, {1, 0, 0, -50, 5, 0, 4}, {1, 0, 0, 0, 1, 1, 0},     {1, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        put(kObject, GameObject::mode, c.mode);
        put(kWork, ObjWork::sub_state_byte, c.keep);
        flags(c.flags);
        put(stick(), StickInput::y, c.stick);
        put(kWork, ObjWork::carry_time, c.time);
        const size_t put_back = calls(game::function_address<hold_put_back_interrupted>);
        EXPECT_EQ(call_u32(carry_release_test, kObject), c.released) << int(c.mode) << " " << c.stick << " " << c.time;
        EXPECT_EQ(get(kWork, ObjWork::carry_time), c.time_after);
        EXPECT_EQ(calls(game::function_address<hold_put_back_interrupted>) - put_back,
                  c.released);  // the carrying mode's entry
    }
}

// Contact is looked at first, so the ground row gives 22 despite its vertical speed of 1.0. Off
// the ground a negative speed gives 24 and zero gives 23. A set follow_up_block or a missing
// button press returns 0.
TEST_F(CarryTest, FollowUpPosesByTheGroundAndTheFall) {
    put(G, GameGlobals::button_flags[3], 1);
    const struct {
        uint32_t contact;
        float vy;
        uint32_t sub;
    } cases[] = {{0x100, 1.0f, 22}, {0, -1.0f, 24}, {0, 0.0f, 23}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::contact_all, c.contact);
        put(kObject, GameObject::velocity[1], c.vy);
        EXPECT_EQ(call_u32(carry_follow_up_on_press, kObject), 1u);
        EXPECT_EQ(routine(game::function_address<mode_sub_state_set>).last_call().arg(2), c.sub);
    }
    put(kWork, ObjWork::follow_up_block, 1);
    EXPECT_EQ(call_u32(carry_follow_up_on_press, kObject), 0u);
    put(kWork, ObjWork::follow_up_block, 0);
    put(G, GameGlobals::button_flags[3], 0);
    EXPECT_EQ(call_u32(carry_follow_up_on_press, kObject), 0u);
}

// With vertical speed the step chain goes back one step, 4 to 3, its tick is cleared and it is set
// to run counted with a counter of 2. The second call has speed 0 and leaves the step at 3 rather
// than taking it to 2.
TEST_F(CarryTest, EndingTheActionRewindsARisingCarriersStep) {
    put(kWork, ObjWork::saved_mode, 1);
    put(kObject, GameObject::mode, 2);
    put(kObject, GameObject::sub_state, 14);
    put(kObject, GameObject::velocity[1], 1.0f);
    const uint32_t steps = GameObject::step_block.at(kObject);
    put(steps, ObjStepBlock::step, 4);
    put(steps, ObjStepBlock::tick, 9u);
    caller.call(carry_action_end_replay_rise, kObject, kWork);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(steps, ObjStepBlock::step), 3);
    EXPECT_EQ(get(steps, ObjStepBlock::tick), 0u);
    EXPECT_EQ(get(steps, ObjStepBlock::counter), 2u);
    EXPECT_EQ(get(steps, ObjStepBlock::routine), game::function_address<step_counted_run>);
    put(kObject, GameObject::velocity[1], 0.0f);
    caller.call(carry_action_end_replay_rise, kObject, kWork);
    EXPECT_EQ(get(steps, ObjStepBlock::step), 3);
}

// Starts with the button pressed, since the drop-through test returns 0 without it whatever the
// tile is.
class FloorTest : public HandlerTest {
protected:
    FloorTest() {
        tile = &replace<tile_map_read_point>("tile");
        put(G, GameGlobals::button_flags[1], 1);
    }
    FakeFunction* tile = nullptr;
};

TEST_F(FloorTest, FloorTestStartsTheMoveOffFloorsItMayLeave) {
    // The probe set's layer decides which tiles hold: 0x1100 holds on layers 0 and 1 but not on 2,
    // while 0x2900 holds on 2 but not on 1. Tile 0x1000 lets the object through in the fourth row,
    // so in the last row it is the contact mask that keeps it.
    const struct {
        uint32_t tile;
        uint8_t layer;
        uint32_t mask;
        uint32_t moved;
    } cases[] = {
        {0x0000, 0, 0, 1}, {0xFFFF, 0, 0, 1}, {0x1100, 0, 0, 0},      {0x1000, 0, 0, 1},
        {0x3900, 0, 0, 1}, {0x4100, 0, 0, 1}, {0x2900, 2, 0, 0},      {0x2900, 1, 0, 1},
        {0x1100, 1, 0, 0}, {0x1100, 2, 0, 1}, {0x1000, 0, 0x1000, 0},
    };
    for (const auto& c : cases) {
        tile->returns(c.tile);
        put(kSet, ObjProbeSet::layer, c.layer);
        put(kSet, ObjProbeSet::contact, c.mask);
        const size_t before = calls(game::function_address<knock_vertical>);
        EXPECT_EQ(call_u32(ground_drop_through_test, kObject), c.moved) << std::hex << c.tile << " " << int(c.layer);
        EXPECT_EQ(calls(game::function_address<knock_vertical>) - before, c.moved);
    }
    put(G, GameGlobals::button_flags[1], 0);
    tile->returns(0);
    EXPECT_EQ(call_u32(ground_drop_through_test, kObject), 0u);
}

// Three things must agree to keep the object: the carrier's kind, the carrier being its parent,
// and the stage word being 2. Tile 0 would let it drop, so lacking the parent link or having stage
// word 1 gives the move again.
TEST_F(FloorTest, StandingOnTheParentOfTheBlockingKindsKeepsTheObjectWhenTheStageSaysSo) {
    const uint32_t s = 0x80210000;
    tile->returns(0);
    put(s, GameObject::kind_code, 0x4508);
    put(kSet, ObjProbeSet::carrier, s);
    put(G, GameGlobals::stage_words[0], 2);
    EXPECT_EQ(call_u32(ground_drop_through_test, kObject), 1u);  // not its parent
    put(kObject, GameObject::parent, s);
    EXPECT_EQ(call_u32(ground_drop_through_test, kObject), 0u);
    put(G, GameGlobals::stage_words[0], 1);
    EXPECT_EQ(call_u32(ground_drop_through_test, kObject), 1u);
}

// A step result of 0 ends the routine before the extension is looked at. Extension state 2 goes on
// hanging and returns 1.
TEST_F(FloorTest, HangStepRoutineSkipsItsTestWhenTheStepStopped) {
    result(game::function_address<behaviour_step_full>, 0);
    EXPECT_EQ(call_u32(carry_hang_extension_test, kObject), 0u);
    result(game::function_address<behaviour_step_full>, 1);
    put(kWork, ObjWork::extension_state, 2);
    EXPECT_EQ(call_u32(carry_hang_extension_test, kObject), 1u);
    const uint32_t end = 0x80210000, anchor = 0x80210400;
    put(kWork, ObjWork::extension_end, end);
    // The pull aims at the parent of the extension's end, not at the end itself: (40 - 20) x 0.25
    // gives the 5.0 sideways, joined by a fixed -7.0 upward.
    put(end, GameObject::parent, anchor);
    put(anchor, GameObject::world_pos[0], 40.0f);
    put(kObject, GameObject::world_pos[0], 20.0f);
    put(EntryData::off_support_factor, 0.25f);
    put(kWork, ObjWork::extension_state, 0);
    EXPECT_EQ(call_u32(carry_hang_extension_test, kObject), 0u);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 5.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), -7.0f);
    EXPECT_EQ(calls(game::function_address<knock_work_reset>), 1u);  // the move off the extension
}

}  // namespace
}  // namespace handler_test
