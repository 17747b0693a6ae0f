// The handlers the shared-state setters install: holds and releases,
// takeovers, knock-backs and the sub-state resets.
#include "game/records/back_references.h"
#include "game/records/rumble.h"
#include "game/records/shared_states.h"
#include "shared_state_fixture.h"

namespace shared_state_test {
namespace {

using game::SharedStateTables;

// Calls shared-state handlers directly on the fixture's player and checks the mode, sub-state,
// routines, list wishes and sounds they leave. The takeovers tested here put the object in mode 10
// with a frame routine of their own, the light handlers keep it in mode 1, and the releases bring
// it back to mode 1. The detach and list-leaving calls are replaced as well, so that a test can
// count them. Fakes keep their counts for a whole test, so loops over cases compare with the count
// before the call.
class HandlersTest : public SharedStateTest {
protected:
    HandlersTest()
        : detach(replace<object_detach>("detach")),
          leave_all(replace<object_category_lists_unregister>("leave lists")),
          leave_0(replace<object_leave_seekers>("leave list 0")),
          leave_3(replace<object_leave_riders>("leave list 3")) {}
    FakeFunction &detach, &leave_all, &leave_0, &leave_3;
};

// The table row comes from a float argument cut to its whole part: 13.75 gives row 13, where
// rounding would give 14, past the 14 rows filled here. The row decides the routine called on
// entry, the frame routine and sub-state installed, and what happens to the camera.
TEST_F(HandlersTest, TableTakeoverHoldsTheCameraByItsEntry) {
    FakeFunction& entry = fake(0x80401600, "entry");
    for (uint32_t k = 0; k < 14; k++) {
        put(SharedStateTables::entry_routines[k], 0x80401600u);
        put(SharedStateTables::entry_frames[k], 0x80401700u + k);
        put(SharedStateTables::entry_sub_states[k], static_cast<uint8_t>(40 + k));
    }
    // Row 13 leaves the camera's follow routine as it was, row 10 puts in the fixed step and row 3
    // the empty routine.
    const struct {
        uint32_t entry;
        uint32_t follow;
    } cases[] = {{13, 0x80401800u},
                 {10, game::function_address<player_camera_fixed_step>},
                 {3, game::function_address<removal_routine_empty>}};
    for (const auto& c : cases) {
        // A round ends with the freeze level at 1 and the mode at 10, so both go back first;
        // saved_mode must then read 1, the mode before the takeover.
        put(G, GameGlobals::freeze_level, 0);
        put(kCamera, CameraRecord::follow, 0x80401800u);
        put(kPlayer, GameObject::mode, 1);
        put(kWork, ObjWork::shared_state, game::function_address<takeover_from_table>);
        put(kWork, ObjWork::shared_state_args[1], fbits(static_cast<float>(c.entry) + 0.75f));
        // This argument names an object: it reaches the entry routine as its third argument and
        // stays behind as the linked object.
        put(kWork, ObjWork::shared_state_args[3], kOther);
        // The nonzero values here and in the next three lines make the zeros below show a real
        // reset.
        put(kWork, ObjWork::probe_shape, static_cast<uint8_t>(5));
        put(kWork, ObjWork::created, static_cast<uint8_t>(1));
        put(kWork, ObjWork::exit_pending, static_cast<uint8_t>(1));
        put(kWork, ObjWork::step_result, 1u);
        caller.call(takeover_from_table, kPlayer);
        EXPECT_EQ(get(kWork, ObjWork::probe_shape), 0u);
        EXPECT_EQ(get(kWork, ObjWork::created), 0u);
        EXPECT_EQ(get(kWork, ObjWork::exit_pending), 0u);
        EXPECT_EQ(get(kWork, ObjWork::step_result), 0u);
        EXPECT_EQ(routine(game::function_address<player_form_apply>).last_call().arg(2), 0u);
        EXPECT_EQ(entry.last_call().arg(2), kOther);
        EXPECT_EQ(get(kPlayer, GameObject::mode), 10u);
        EXPECT_EQ(get(kPlayer, GameObject::sub_state), 40u + c.entry);
        EXPECT_EQ(get(kPlayer, GameObject::state_routine), 0x80401700u + c.entry);
        EXPECT_EQ(get(kWork, ObjWork::saved_mode), 1u);
        EXPECT_EQ(get(kWork, ObjWork::linked_object), kOther);
        EXPECT_EQ(get(kWork, ObjWork::shared_state), 0u);
        EXPECT_EQ(get(G, GameGlobals::freeze_level), 1u);
        EXPECT_EQ(get(kCamera, CameraRecord::follow), c.follow) << c.entry;
    }
}

// Who the parent is decides how the object leaves. If the parent is also the support, the release
// handler runs and nothing is detached; a parent of kind 0x4100 that is not the support is
// detached. Both ways leave all lists and clear the wishes for lists 0 and 3. With no parent, or
// one of kind 0x400B, neither the handler nor the detach runs and the wishes stay.
TEST_F(HandlersTest, LeavingSupportAndParentDependsOnWhoTheParentIs) {
    FakeFunction& handler = routine(game::function_address<rider_release_by_parent_class>);
    FakeFunction& carried = service(30, 0x80401900);
    // Set once, before the loop. Service 30 still gets it in the fourth round, so the function
    // tells the service but does not clear the field itself.
    put(kWork, ObjWork::carried_object, 0x80209000u);
    const struct {
        uint32_t parent, support;
        uint16_t parent_kind;
        size_t handler, detach, leave_all, leave_0;
        int16_t list0_wish;
    } cases[] = {
        {kOther, kOther, 0x4100, 1, 0, 1, 0, 0},  // the support hears of it and keeps the object
        {kOther, 0, 0x400B, 0, 0, 0, 1, 1},       // lists 0 and 3 only, wishes kept
        {0, 0, 0, 0, 0, 0, 1, 1},
        {kOther, 0, 0x4100, 0, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const size_t h = handler.call_count(), d = detach.call_count(), a = leave_all.call_count(),
                     l0 = leave_0.call_count();
        put(kPlayer, GameObject::parent, c.parent);
        put(kProbes, ObjProbeSet::carrier, c.support);
        put(kOther, GameObject::kind_code, c.parent_kind);
        put(kHeader, ProbeHeader::in_list[0], 1);
        put(kHeader, ProbeHeader::want_list0, 1);
        put(kHeader, ProbeHeader::want_list1, 1);
        put(kHeader, ProbeHeader::want_list3, 1);
        caller.call(takeover_leave_support_parent, kPlayer, kWork);
        EXPECT_EQ(handler.call_count() - h, c.handler);
        EXPECT_EQ(detach.call_count() - d, c.detach);
        EXPECT_EQ(leave_all.call_count() - a, c.leave_all);
        EXPECT_EQ(leave_0.call_count() - l0, c.leave_0);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list0), c.list0_wish);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list3), c.list0_wish);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1) << "list 1's wish is always kept";
    }
    EXPECT_EQ(carried.call_count(), 4u);
    EXPECT_EQ(carried.last_call().arg(0), 0x80209000u);
    EXPECT_EQ(carried.last_call().arg(1), 1u);
    EXPECT_EQ(routine(game::function_address<hold_put_back_interrupted>).call_count(), 4u);
}

// The counter looked at is that of the current slot, here slot 1. At 0 the hit is left out, but
// the takeover still enters sub-state 16 and drops the followers; with 4 in the counter the same
// call makes one hit.
TEST_F(HandlersTest, HardHitCostsTheCounterOnlyWhenItHoldsSomething) {
    FakeFunction& hit = replace<gauge_hit>("hit");
    put(G, GameGlobals::current_slot, 1);
    caller.call(takeover_hit_hard, kPlayer);
    EXPECT_EQ(hit.call_count(), 0u);
    EXPECT_EQ(sound<sound_request_music_state>().last_call().arg(0), 2u) << "the music mode is still decided";
    EXPECT_EQ(get(kPlayer, GameObject::mode), 10u);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 16u);
    EXPECT_EQ(routine(game::function_address<follower_line_drop_all>).call_count(), 1u);
    put(G, GameGlobals::slot_counters[1], 4);
    caller.call(takeover_hit_hard, kPlayer);
    EXPECT_EQ(hit.call_count(), 1u);
}

// Saving does not depend on the pending entry: the copies are checked after a call made without
// one. The high indices 7 and 119 would show a copy loop that stops early. Once pending_entry is
// set, object_holder_note runs and gets the address stored in player_spawn_record.
TEST_F(HandlersTest, TallySnapshotRegistersTheSpawnRecordOnlyForAPendingEntry) {
    FakeFunction& back = replace<object_holder_note>("back-reference");
    put(G, GameGlobals::tallies[0], 1234);
    put(G, GameGlobals::stage_counter, 17);
    put(G, GameGlobals::slot_counters[7], 6);
    put(G, GameGlobals::pickup_history[119], 9);
    caller.call(takeover_save_tallies, kPlayer);
    EXPECT_EQ(back.call_count(), 0u);
    EXPECT_EQ(get(G, GameGlobals::saved_tallies[0]), 1234);
    EXPECT_EQ(get(G, GameGlobals::saved_stage_counter), 17);
    EXPECT_EQ(get(G, GameGlobals::saved_slot_counters[7]), 6);
    EXPECT_EQ(get(G, GameGlobals::saved_pickup_history[119]), 9u);
    put(G, GameGlobals::pending_entry, 0x80209000u);
    put(game::BackReferences::player_spawn_record, 0x8020A000u);
    caller.call(takeover_save_tallies, kPlayer);
    EXPECT_EQ(back.last_call().arg(1), 0x8020A000u);
}

// The busy check answers 1 to whatever is asked, yet a single stop follows, for table sound 22.
// The first call runs with service slot 12 empty and must not jump to address 0; the second finds
// the service there and hands it the player.
TEST_F(HandlersTest, FlyOffStopsOneOfTheTakeoverSoundsAndSkipsAnEmptyService) {
    FakeFunction& stop = sound<sound_request_table_stop>();
    sound<sound_request_table_busy>().returns(1);
    caller.call(takeover_fly_off, kPlayer);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(0), 22u);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 11u);
    EXPECT_EQ(get(kPlayer, GameObject::motion_routine), game::function_address<motion_plain>);
    FakeFunction& lift = service(12, 0x80401A00);
    caller.call(takeover_fly_off, kPlayer);
    EXPECT_EQ(lift.last_call().arg(0), kPlayer);
}

// Entering mode 5 keeps the priority at 4, and a new request of priority 4 is still taken, so an
// equal priority is enough.
TEST_F(HandlersTest, HeldModesKeepTheirPriorityAndModeSixLengthComesFromTheCountRecord) {
    put(kWork, ObjWork::shared_state_priority, 4);
    put(kPlayer, GameObject::motion_routine, game::function_address<motion_standard>);
    caller.call(held_mode_5_enter, kPlayer);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 5u);
    EXPECT_EQ(get(kPlayer, GameObject::motion_routine), 0u);
    EXPECT_EQ(call_s32(shared_state_request_mode_5, kPlayer), 1) << "a second priority-4 request is taken";

    const uint32_t kCount = 0x8020B000;
    put(G, GameGlobals::count_record, kCount);
    // The count record is reached through a pointer, and its first word gives the length: 1 gives
    // 220 frames, while 0 and -3 both give 288, so this negative count is treated like zero.
    for (const auto& [v, frames] : {std::pair{0, 288}, std::pair{1, 220}, std::pair{-3, 288}}) {
        mem().write<int32_t>(kCount, v);
        caller.call(held_mode_6_enter, kPlayer);
        EXPECT_EQ(get(kWork, ObjWork::mode_frames), frames) << v;
    }
    EXPECT_EQ(get(kPlayer, GameObject::mode), 6u);
    EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<shared_frame_hold_timer>);
    put(kPlayer, GameObject::local_rot[2], 5.0f);
    caller.call(held_mode_7_enter, kPlayer);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 7u);
    EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<shared_frame_hold_timer>);
    EXPECT_EQ(get(kPlayer, GameObject::local_rot[2]), 0.0f);
    // The object is still in mode 7 here. The release puts it back in mode 1, gives the priority
    // up and sets a target rise of 4.5.
    put(kWork, ObjWork::shared_state_priority, 4);
    caller.call(shared_launch_release_rise, kPlayer);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 0);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 1u);
    EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(kPlayer, GameObject::target_velocity[1]), 4.5f);
}

// The sub-state 0x114 is cut to its low byte, 0x14. knock_stand picks sub-state 14 with the action
// flag clear and 23 with it set, and the fall puffs follow that choice: they stay on at 14 and are
// switched off at 23.
TEST_F(HandlersTest, ResetsUseTheLowByteOfTheSubStateAndTheActionFlag) {
    caller.call(sub_state_switch_reset, kPlayer, 0x114, 1);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 0x14u);
    put(kWork, ObjWork::fall_puffs_enabled, 1);
    put(kWork, ObjWork::hit_word, static_cast<uint16_t>(9));
    caller.call(knock_stand, kPlayer);
    EXPECT_EQ(get(kWork, ObjWork::hit_word), 0u);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 14u);
    EXPECT_EQ(get(kWork, ObjWork::fall_puffs_enabled), 1u);
    EXPECT_EQ(get(kWork, ObjWork::camera_flag), 1u);
    put(kWork, ObjWork::action_flag, 1);
    caller.call(knock_stand, kPlayer);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 23u);
    EXPECT_EQ(get(kWork, ObjWork::fall_puffs_enabled), 0u);
}

// No support, or one of class 5, leaves the choice to the move dispatch. Class 3 gives 27 and
// class 4 gives 29. With the action flag set, class 3 gives 22 instead, and when the object rides
// its parent the rider bits decide: 1, 2 and 3 give 25, 26 and 30.
TEST_F(HandlersTest, SupportChoosesTheReactionSubState) {
    FakeFunction& stick = routine(game::function_address<move_dispatch>);
    const uint32_t kParentHeader = 0x8020C000, kParentProbes = 0x8020C100;
    const uint32_t kParent = 0x8020C200;
    // The rider bits are read from the parent's header, two links away: object to probe set, probe
    // set to header. The parent and the support are different objects here.
    put(kParent, GameObject::probe_set, kParentProbes);
    put(kParentProbes, ObjProbeSet::header, kParentHeader);
    const struct {
        uint32_t support;
        uint32_t class_bits;
        uint8_t rides, action;
        uint16_t rider_bits;
        uint32_t sub;  // 0xFF: the stick move dispatch
    } cases[] = {{0, 0, 0, 0, 0, 0xFF},      {kOther, 3, 0, 0, 0, 27}, {kOther, 4, 0, 0, 0, 29},
                 {kOther, 5, 0, 0, 0, 0xFF}, {kOther, 3, 1, 0, 1, 25}, {kOther, 3, 1, 0, 2, 26},
                 {kOther, 3, 1, 0, 3, 30},   {kOther, 3, 0, 1, 0, 22}};
    for (const auto& c : cases) {
        // Inside 22..35, so a class-4 support keeps the sub-state asked for.
        put(kPlayer, GameObject::sub_state, 30);
        // The parent is set in every row, so rides_parent turns the rider choice on; having a
        // parent is not enough.
        put(kPlayer, GameObject::parent, kParent);
        put(kProbes, ObjProbeSet::carrier, c.support);
        put(kOther, GameObject::id_low, static_cast<uint16_t>(c.class_bits << 10));
        put(kWork, ObjWork::rides_parent, c.rides);
        put(kWork, ObjWork::action_flag, c.action);
        put(kParentHeader, ProbeHeader::rider_bits, c.rider_bits);
        put(kWork, ObjWork::lift_mode, static_cast<uint8_t>(1));
        const size_t before = stick.call_count();
        caller.call(sub_state_from_support, kPlayer);
        // Only the switch to 27 clears lift_mode; the other rows leave the 1 put in above.
        EXPECT_EQ(get(kWork, ObjWork::lift_mode), c.sub == 27 ? 0u : 1u);
        if (c.sub == 0xFF) {
            EXPECT_EQ(stick.call_count(), before + 1);
        } else {
            EXPECT_EQ(get(kPlayer, GameObject::sub_state), c.sub) << c.class_bits << " " << c.rider_bits;
        }
    }
}

// The walk starts at slot 6 and covers 8 followers, so it has to wrap: 6, 7, then 0 to 5. A
// follower's scale becomes its base scale times the player's; for slot 3 that is 4 * 2 = 8 in x.
// Slot 1 holds kind 0x4301, which is passed over and keeps its 9.
TEST_F(HandlersTest, FollowersTakeTheObjectsScaleRoundTheRing) {
    const uint32_t kFollower = 0x8020D000;
    put(kPlayer, GameObject::local_scale[0], 2.0f);
    put(kPlayer, GameObject::local_scale[1], 3.0f);
    put(kPlayer, GameObject::local_scale[2], 4.0f);
    put(kWork, ObjWork::first_follower, 6);
    put(kWork, ObjWork::follower_count, 8);
    for (uint32_t i = 0; i < 8; i++) {
        const uint32_t o = kFollower + 0x280 * i;
        put(ObjWork::followers.at(kWork, i), game::FollowerSlot::object, o);
        put(o, GameObject::kind_code, static_cast<uint16_t>(i == 1 ? 0x4301 : 0x4100));
        put(o, GameObject::base_scale[0], 1.0f + i);
        put(o, GameObject::base_scale[2], 0.5f);
        put(o, GameObject::local_scale[0], 9.0f);
    }
    caller.call(followers_scale_with_carrier, kPlayer, kWork);
    for (uint32_t i = 0; i < 8; i++) {
        const uint32_t o = kFollower + 0x280 * i;
        EXPECT_EQ(get(o, GameObject::local_scale[0]), i == 1 ? 9.0f : 2.0f * (1.0f + i)) << i;
        if (i != 1) {
            EXPECT_EQ(get(o, GameObject::local_scale[2]), 2.0f);
        }
    }
    EXPECT_EQ(get(kWork, ObjWork::first_follower), 6u);
    put(kWork, ObjWork::follower_count, 0);
    // Slot 0 still holds an object address, but with a count of 0 that object must not be scaled:
    // the count decides, not the pointer.
    put(kFollower, GameObject::local_scale[0], 7.0f);
    caller.call(followers_scale_with_carrier, kPlayer, kWork);
    EXPECT_EQ(get(kFollower, GameObject::local_scale[0]), 7.0f);
}

// takeover_fall levels the object, from 30 to 0 about z, and remembers mode 1 in saved_mode. The
// priority starts at 3 and reads 3 here; the table test further down starts from 4 and shows that
// the takeover writes it.
TEST_F(HandlersTest, LiftTakeoverAnnouncesItselfAndKeepsPriorityThree) {
    FakeFunction& table = sound<sound_request_table_start>();
    put(kPlayer, GameObject::mode, 1);
    put(kPlayer, GameObject::local_rot[2], 30.0f);
    put(kWork, ObjWork::shared_state_priority, 3);
    caller.call(takeover_fall, kPlayer);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 10u);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 17u);
    EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<takeover_fall_frame>);
    EXPECT_EQ(get(kPlayer, GameObject::motion_routine), game::function_address<motion_plain>);
    EXPECT_EQ(get(kPlayer, GameObject::local_rot[2]), 0.0f);
    EXPECT_EQ(get(kWork, ObjWork::saved_mode), 1u);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 3);
    EXPECT_EQ(table.last_call().arg(0), 22u);
    EXPECT_EQ(get(game::Rumble::strength[0]), 100u);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9u);
    EXPECT_EQ(routine(game::function_address<step_chain_pair_start>).last_call().arg(1),
              game::SharedStateChains::kTakeover);
}

// Each takeover: its sub-state, per-frame routine and chain pair, the sound
// effects, events and table sounds that announce it, the rumble, and the
// priority it leaves (3 after the lift and the knock-back, else kept).
TEST_F(HandlersTest, EachTakeoverEntersItsSubStateWithItsChainAndSounds) {
    using Chains = game::SharedStateChains;
    FakeFunction &effect = sound<sound_request_effect>(), &event = sound<sound_request_event>(),
                 &table = sound<sound_request_table_start>();
    FakeFunction& pair = routine(game::function_address<step_chain_pair_start>);
    // A row gives what one takeover must leave. An empty list is checked as strictly as a filled
    // one: no sound of that type may be requested. A rumble of 0 means the strength stays at the 0
    // put in before the call.
    const struct {
        zadove_func_ptr handler;
        uint8_t sub;
        uint32_t frame, chain;  // chain 0: none started
        std::vector<uint32_t> effects, events, tables;
        uint8_t rumble;
        int32_t priority;
    } cases[] = {
        {takeover_fall, 17, game::function_address<takeover_fall_frame>, Chains::kTakeover, {134}, {1}, {22}, 100, 3},
        {takeover_knock_back,
         10,
         game::function_address<takeover_knock_back_frame>,
         Chains::kKnockBack,
         {},
         {13},
         {35},
         100,
         3},
        {takeover_stop_still,
         12,
         game::function_address<takeover_shrink_frame>,
         Chains::kTakeover,
         {83},
         {14},
         {},
         0,
         4},
        {takeover_squash, 13, game::function_address<takeover_squash_frame>, Chains::kFlyOff, {}, {25}, {}, 0, 4},
        {takeover_hit_hard, 16, game::function_address<takeover_shrink_frame>, Chains::kTakeover, {}, {}, {}, 0, 4},
        {takeover_carried_off,
         5,
         game::function_address<shared_frame_chain_to_aim>,
         Chains::kCarried,
         {506},
         {},
         {},
         70,
         4},
        {takeover_aim_closed,
         6,
         game::function_address<shared_frame_chain_restore_full>,
         Chains::kAim,
         {507},
         {},
         {},
         0,
         4},
        {takeover_fly_off, 11, game::function_address<takeover_lift_wait>, Chains::kFlyOff, {}, {}, {21}, 0, 4},
        {takeover_hold, 31, game::function_address<shared_frame_own_check>, Chains::kWindDown, {}, {}, {}, 0, 4},
        {takeover_off_stage, 34, game::function_address<shared_frame_plain>, 0, {}, {24}, {}, 0, 4},
    };
    // A nonzero primary, so that the 0 read after the loop shows the field being cleared. It is
    // not put back between rounds.
    put(kHeader, ProbeHeader::primary, 0x80401E00u);
    // Gives the first arguments of the calls made since index from, so that a row sees its own
    // requests and not those of earlier rows.
    const auto since = [](FakeFunction& fn, size_t from) {
        std::vector<uint32_t> out;
        for (size_t i = from; i < fn.call_count(); i++) out.push_back(fn.calls()[i].arg(0));
        return out;
    };
    for (const auto& c : cases) {
        put(kPlayer, GameObject::mode, 1);
        put(kPlayer, GameObject::sub_state, 0);
        // Starting from 4 separates the takeovers that write 3, the fall and the knock-back, from
        // those that leave the priority as it was.
        put(kWork, ObjWork::shared_state_priority, 4);
        put(G, GameGlobals::freeze_level, 0);
        put(game::Rumble::strength[0], static_cast<uint8_t>(0));
        const size_t e = effect.call_count(), v = event.call_count(), t = table.call_count(), p = pair.call_count();
        caller.call(c.handler, kPlayer);
        EXPECT_EQ(get(kPlayer, GameObject::mode), 10u) << int(c.sub);
        EXPECT_EQ(get(kPlayer, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kPlayer, GameObject::state_routine), c.frame) << int(c.sub);
        if (c.chain != 0) {
            // ASSERT ends the test if no chain was started; the next lines would otherwise read
            // the last call of an earlier row.
            ASSERT_EQ(pair.call_count(), p + 1) << int(c.sub);
            EXPECT_EQ(pair.last_call().arg(1), c.chain) << int(c.sub);
            EXPECT_EQ(pair.last_call().arg(2), c.chain);
        } else {
            EXPECT_EQ(pair.call_count(), p) << int(c.sub);
        }
        EXPECT_EQ(since(effect, e), c.effects) << int(c.sub);
        EXPECT_EQ(since(event, v), c.events) << int(c.sub);
        EXPECT_EQ(since(table, t), c.tables) << int(c.sub);
        EXPECT_EQ(get(game::Rumble::strength[0]), c.rumble) << int(c.sub);
        EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), c.priority) << int(c.sub);
    }
    // The checks from here to the level sound look at what the whole table left.
    // takeover_off_stage is the last row, so no later takeover can change the game mode again.
    EXPECT_EQ(get(G, GameGlobals::game_mode), 9u) << "the removal ends the stage's play state";
    EXPECT_EQ(get(kPlayer, GameObject::hidden), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::primary), 0u);
    FakeFunction& level = sound<sound_request_level_loop>();
    // One request over all ten rows, so a second takeover that started this loop would fail here.
    ASSERT_EQ(level.call_count(), 1u) << "the aim state's looping level sound";
    EXPECT_EQ(level.last_call().arg(0), 1u);
    EXPECT_EQ(level.last_call().arg(1), 0u);

    // The squash keeps the base scale for its routine and blocks requests.
    put(kPlayer, GameObject::base_scale[0], 2.0f);
    put(kPlayer, GameObject::base_scale[1], 3.0f);
    // A second squash, now with a known base scale: x goes to oscillation_offset and y to
    // oscillation_step, so at this point these two fields hold scales.
    caller.call(takeover_squash, kPlayer);
    EXPECT_EQ(get(kWork, ObjWork::oscillation_offset), 2.0f);
    EXPECT_EQ(get(kWork, ObjWork::oscillation_step), 3.0f);
    EXPECT_EQ(get(kWork, ObjWork::block_timer), 64);
}

// The light handlers stay in mode 1: the reaction sub-state and the work
// fields each one resets.
TEST_F(HandlersTest, LightHandlersSwitchToTheirReactionSubStates) {
    FakeFunction& table = sound<sound_request_table_start>();
    put(SharedStateTables::knock_up_speed, 6.5f);
    // The arguments are integer words that carry float bits, so they go in through fbits().
    // Argument 4 is a plain integer and reaches the motion preset as its second argument.
    put(kWork, ObjWork::shared_state_args[0], fbits(1.0f));
    put(kWork, ObjWork::shared_state_args[1], fbits(2.0f));
    put(kWork, ObjWork::shared_state_args[2], fbits(3.0f));
    put(kWork, ObjWork::shared_state_args[4], 1u);
    // knock_vertical appears twice, because the action flag changes its sub-state from 14 to 23.
    // It sets hit_ready to 1, knock_up and knock_away set it to 0, and the other two handlers
    // leave it alone.
    const struct {
        zadove_func_ptr handler;
        uint8_t action, sub;
        uint8_t hit_ready;  // 0xFF: untouched
    } cases[] = {
        {knock_vertical, 0, 14, 1}, {knock_vertical, 1, 23, 1},  {knock_up, 0, 14, 0},
        {knock_away, 0, 14, 0},     {knock_pushed, 0, 20, 0xFF}, {sub_state_still, 0, 34, 0xFF},
    };
    for (const auto& c : cases) {
        put(kPlayer, GameObject::mode, 1);
        put(kWork, ObjWork::action_flag, c.action);
        // 0x55 is neither 0 nor 1, so a handler that leaves the field alone can be told from one
        // that writes it.
        put(kWork, ObjWork::hit_ready, static_cast<uint8_t>(0x55));
        put(kWork, ObjWork::hit_wait, 0);
        put(kWork, ObjWork::loop_bank, static_cast<uint8_t>(0));
        put(kWork, ObjWork::fall_puffs_enabled, static_cast<uint8_t>(1));
        caller.call(c.handler, kPlayer);
        EXPECT_EQ(get(kPlayer, GameObject::mode), 1u);
        EXPECT_EQ(get(kPlayer, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kWork, ObjWork::hit_ready), c.hit_ready == 0xFF ? 0x55u : c.hit_ready) << int(c.sub);
    }
    // The knock-ups: the wait and the loop bank, and their speeds.
    EXPECT_EQ(get(kWork, ObjWork::hit_wait), 0);
    // Called again because the loop put hit_wait and loop_bank back to 0 before the handlers that
    // followed.
    caller.call(knock_up, kPlayer);
    EXPECT_EQ(get(kWork, ObjWork::hit_wait), 25);
    EXPECT_EQ(get(kWork, ObjWork::loop_bank), 3u);
    // knock_up rises at the speed in the table, while knock_away takes its z speed from argument 2
    // of the request.
    EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), 6.5f);
    caller.call(knock_away, kPlayer);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[2]), 3.0f);
    // The push plays table row 3 and faces the way the request saw.
    caller.call(knock_pushed, kPlayer);
    EXPECT_EQ(table.last_call().arg(0), 3u);
    EXPECT_EQ(routine(game::function_address<motion_preset_of_sub_state>).last_call().arg(1), 1u);
    // The still sub-state ends the fall puffs.
    caller.call(sub_state_still, kPlayer);
    EXPECT_EQ(get(kWork, ObjWork::fall_puffs_enabled), 0u);

    // The switch with fall puffs: seven of them, and the run-up cleared.
    put(kWork, ObjWork::run_up, 20u);
    // The puffs were switched off by sub_state_still just before, so the 1 read below is this
    // switch's own.
    caller.call(sub_state_switch_fall_puffs, kPlayer, 3, 0);
    EXPECT_EQ(get(kWork, ObjWork::fall_puffs_enabled), 1u);
    EXPECT_EQ(get(kWork, ObjWork::fall_puffs_left), 7);
    EXPECT_EQ(get(kWork, ObjWork::run_up), 0u);
    EXPECT_EQ(routine(game::function_address<effect_skid_burst>).last_call().arg(0), kPlayer);
}

// The first two request arguments become the x and y speeds. The z position is chosen by the world
// depth: 5 is below the limit of 10, so the near value 1 is used and not the far value 2. The
// object is shown again, its priority of 5 is given up and the camera goes back to
// player_camera_update.
TEST_F(HandlersTest, ReturnAtSpeedsGivesTheObjectBackToModeOne) {
    replace<object_join_seekers>();
    replace<object_join_targets>();
    replace<object_join_riders>();
    replace<object_world_position>();
    replace<player_find>().returns(kPlayer);
    put(kPlayer, GameObject::mode, 10);
    put(kWork, ObjWork::shared_state_args[0], fbits(2.0f));
    put(kWork, ObjWork::shared_state_args[1], fbits(-1.0f));
    put(kWork, ObjWork::shared_state_priority, 5);
    put(SharedStateTables::return_depth_limit, 10.0f);
    put(SharedStateTables::return_z_near, 1.0f);
    put(SharedStateTables::return_z_far, 2.0f);
    // object_world_position is replaced above, so a call to it leaves this depth as written.
    put(kPlayer, GameObject::world_pos[2], 5.0f);
    put(kPlayer, GameObject::hidden, 1);
    caller.call(shared_state_return_at_speeds, kPlayer);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 1u);
    EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[0]), 2.0f);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), -1.0f);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[2]), 1.0f);
    EXPECT_EQ(get(kPlayer, GameObject::hidden), 0u);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
    EXPECT_EQ(get(kWork, ObjWork::return_timer), 300);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 0);
    EXPECT_EQ(get(kCamera, CameraRecord::follow), game::function_address<player_camera_update>);
    EXPECT_EQ(sound<sound_request_extra_factor>().last_call().arg(0), 1u);
}

// Sets the transition_end flag that scene_end clears again, gives up even priority 6 and returns
// the object to the restored-mode frame.
TEST_F(HandlersTest, SceneEndFlagsTheFreezeForRelease) {
    put(kWork, ObjWork::shared_state_priority, 6);
    caller.call(scripted_scene_end, kPlayer);
    EXPECT_EQ(get(G, GameGlobals::transition_end), 1u);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 0);
    EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<restored_mode_frame>);
}

// The roll follows the ground angle with a sign taken from the pose: 10 stays 10 at pose 1 and
// becomes -10 at pose 0. The faked turn angle of 25 appears in neither result.
TEST_F(HandlersTest, SlopeResetLaysTheTurnAngleOnTheGround) {
    put(kPlayer, GameObject::ground_angle, 10.0f);
    routine(game::function_address<facing_change_turn_angle>).returns_f(25.0f);
    put(kPlayer, GameObject::pose, 1);
    caller.call(sub_state_switch_on_slope, kPlayer, 3, 1);
    EXPECT_EQ(get(kPlayer, GameObject::local_rot[2]), 10.0f);
    put(kPlayer, GameObject::pose, 0);
    caller.call(sub_state_switch_on_slope, kPlayer, 3, 0);
    EXPECT_EQ(get(kPlayer, GameObject::local_rot[2]), -10.0f);
    EXPECT_EQ(get(kWork, ObjWork::push_block_action), 1u);
}

// The launch and the releases that end it or the held modes: each sets its
// rise and its chain, or gives the object back to mode 1.
TEST_F(HandlersTest, LaunchAndReleasesSetTheirRiseOrGiveTheObjectBack) {
    using Chains = game::SharedStateChains;
    FakeFunction& pair = routine(game::function_address<step_chain_pair_start>);
    FakeFunction& shown = routine(game::function_address<player_linked_objects_restore>);
    // The two steps differ, so a handler that read the wrong table value would be seen: launches
    // must end with -0.75 and the release with -0.5.
    put(SharedStateTables::launch_step_y, -0.75f);
    put(SharedStateTables::release_step_y, -0.5f);
    const std::pair<zadove_func_ptr, uint32_t> launches[] = {{shared_launch_enter_a, Chains::kLaunchA},
                                                             {shared_launch_enter_b, Chains::kLaunchB}};
    for (const auto& [handler, chain] : launches) {
        // Both fields start opposite to what the launch must leave: created goes from 0 to 1 and
        // step_result from 1 to 0.
        put(kWork, ObjWork::created, static_cast<uint8_t>(0));
        put(kWork, ObjWork::step_result, 1u);
        caller.call(handler, kPlayer);
        EXPECT_EQ(pair.last_call().arg(1), chain);
        EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<shared_frame_launch>);
        EXPECT_EQ(get(kPlayer, GameObject::target_velocity[1]), 4.5f);
        EXPECT_EQ(get(kPlayer, GameObject::velocity_step[1]), -0.75f);
        EXPECT_EQ(get(kPlayer, GameObject::motion_routine), game::function_address<motion_standard>);
        EXPECT_EQ(get(kWork, ObjWork::created), 1u);
        EXPECT_EQ(get(kWork, ObjWork::step_result), 0u);
    }
    EXPECT_EQ(shown.call_count(), 2u);

    put(kWork, ObjWork::created, static_cast<uint8_t>(0));
    put(kWork, ObjWork::shared_state_priority, 4);
    caller.call(shared_launch_release_rise, kPlayer);
    EXPECT_EQ(get(kPlayer, GameObject::velocity_step[1]), -0.5f);
    EXPECT_EQ(get(kWork, ObjWork::created), 1u);
    EXPECT_EQ(shown.call_count(), 3u);

    // The airborne release starts from mode 10 and sub-state 5, as takeover_carried_off leaves
    // them. It moves the object to mode 1 and sub-state 14 and clears the priority of 3.
    put(kPlayer, GameObject::mode, 10);
    put(kPlayer, GameObject::sub_state, 5);
    put(kWork, ObjWork::created, static_cast<uint8_t>(0));
    put(kWork, ObjWork::shared_state_priority, 3);
    caller.call(held_release_airborne, kPlayer);
    EXPECT_EQ(get(kPlayer, GameObject::mode), 1u);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 14u);
    EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(kWork, ObjWork::created), 1u);
    EXPECT_EQ(get(kWork, ObjWork::shared_state_priority), 0);

    const std::pair<zadove_func_ptr, uint32_t> closings[] = {{held_mode_6_closing, Chains::kMode6End},
                                                             {held_mode_7_closing, Chains::kMode7End}};
    for (const auto& [handler, chain] : closings) {
        // The old result must not carry over into the closing chain; both handlers clear it.
        put(kWork, ObjWork::step_result, 1u);
        caller.call(handler, kPlayer);
        EXPECT_EQ(pair.last_call().arg(1), chain);
        EXPECT_EQ(get(kPlayer, GameObject::state_routine), game::function_address<shared_frame_closing_chain>);
        EXPECT_EQ(get(kWork, ObjWork::step_result), 0u);
    }
}

// Spawning goes through service slot 5. The first takeover finds it empty and must still finish,
// entering sub-state 6 and removing the charge marker.
TEST_F(HandlersTest, TakeoversSpawnThroughTheStageServiceOnlyWhenItHasOne) {
    put(kPlayer, GameObject::mode, 8);
    caller.call(takeover_aim_closed, kPlayer);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 6u) << "an empty spawn slot spawns nothing";
    EXPECT_EQ(routine(game::function_address<aim_launch_charge_marker_remove>).last_call().arg(0), kWork);

    FakeFunction& spawn = service(5, 0x80401B00);
    FakeFunction& carry_end = routine(game::function_address<carry_put_down_reacting>);
    put(kStage, game::StageDesc::flags, 0x40000000u);
    put(SharedStateTables::spawn_args[1], 0x77u);
    // The same takeover runs twice: the carry is put down only the second time, when holding is 1.
    caller.call(takeover_carried_off, kPlayer);
    EXPECT_EQ(carry_end.call_count(), 0u) << "holding nothing";
    put(kWork, ObjWork::holding, static_cast<uint8_t>(1));
    caller.call(takeover_carried_off, kPlayer);
    EXPECT_EQ(carry_end.call_count(), 1u);
    EXPECT_EQ(get(kPlayer, GameObject::sub_state), 5u);
    EXPECT_EQ(spawn.last_call().arg(0), 0x400Fu);
    // The spawn gets the address of the player's world position, not a copy of its values, along
    // with spawn argument 1 from the table.
    EXPECT_EQ(spawn.last_call().arg(1), GameObject::world_pos.at(kPlayer));
    EXPECT_EQ(spawn.last_call().arg(2), 0x77u);
    EXPECT_EQ(get(game::Rumble::strength[0]), 70u);
    EXPECT_EQ(get(kPlayer, GameObject::motion_routine), game::function_address<motion_standard_clean>);
}

}  // namespace
}  // namespace shared_state_test
