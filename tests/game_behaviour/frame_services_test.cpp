// The frame services: the supply countdown with its sparkles, the sway
// starts, the tracked level, looping pose sounds, the R trigger and the
// event bubbles.
#include <map>
#include <string>
#include <vector>

#include "game/records/frame_services.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace frame_services_test {
namespace {

using namespace game;
using zadove::test::FakeFunction;
using S = FrameServiceData;

// Under the O32 calling convention a float that follows an integer argument travels in a general
// register, so such arguments are passed as their bits.
inline uint32_t fbits(float f) { return zadove_float_to_bits(f); }

// Links one object to its work area, probe set and pad, sets up a service registry, and replaces
// the sound calls. The fakes for the sound table only log what they were asked and do not change
// the playing map, so a test sets by hand which rows count as playing.
class FrameServicesTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kObject = 0x80200000, kWork = 0x80202000, kSet = 0x80204000, kPad = 0x80205000;
    static constexpr uint32_t kRegistry = 0x80206000, kSlots = 0x80206100, kBubbleService = 0x807F1000;
    static constexpr uint32_t G = GameGlobals::kAddress;

    FrameServicesTest() {
        put(kObject, GameObject::work, kWork);
        put(kObject, GameObject::probe_set, kSet);
        put(G, GameGlobals::pad_state, kPad);
        put(G, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        replace<gauge_music_mode>("music mode");
        // A fixed random value makes the sparkle positions repeatable.
        replace<random_next>("random").returns(0);
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan_class>("sound args").returns(0x800F95B0);
        replace<sound_args_pan_class_param_index>("value args").returns(0x800F95B0);
        // A row that is not in the map answers 0, not playing. The count() test comes first
        // because indexing a std::map would insert the missing row.
        replace<sound_request_table_busy>("busy").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = playing.count(static_cast<uint32_t>(ctx->r4)) ? playing[static_cast<uint32_t>(ctx->r4)] : 0;
        });
        table_op(replace<sound_request_table_stop>("stop"), "stop");
        table_op(replace<sound_request_table_start>("start"), "start");
        table_op(replace<sound_request_table_update>("update"), "update");
        put(kWork, ObjWork::bubble_count, 0);
    }
    // The lambda stays in the fake and runs after this function has returned, so it must hold its
    // own copy of op.
    void table_op(FakeFunction& fk, std::string op) {
        fk.does([this, op](uint8_t*, zadove_context* ctx) {
            table.push_back(op + " " + std::to_string(static_cast<uint32_t>(ctx->r4)));
        });
    }
    // Clearing the log first leaves only what this one call asked of the sound table, in order.
    std::vector<std::string> services(zadove_func_ptr fn) {
        table.clear();
        caller.call(fn, kObject, kWork);
        return table;
    }
    std::vector<std::string> trigger() {
        table.clear();
        caller.call(trigger_r_sounds, kWork);
        return table;
    }
    uint32_t event(uint32_t i) { return ObjWork::events.at(kWork, i); }
    // Writes entry i and raises the pending count, but does not choose the entry itself. The
    // reader moves on from event_read one entry at a time, so a test has to log its events in
    // order and without gaps.
    void log_event(uint32_t i, uint8_t type, int32_t value) {
        put(event(i), PickupEvent::code, type);
        put(event(i), PickupEvent::word, value);
        put(kWork, ObjWork::event_pending, get(kWork, ObjWork::event_pending) + 1);
    }
    std::vector<std::string> table;
    FakeFunction* sound = nullptr;
    std::map<uint32_t, gpr> playing;
};

}  // namespace
}  // namespace frame_services_test

namespace frame_services_test {
namespace {

using Ops = std::vector<std::string>;

TEST_F(FrameServicesTest, SupplyCountdownEndsAtEightAndSparklesOnEveryEighthValue) {
    put(G, GameGlobals::current_slot, 2);
    // The counter of the current slot is the one that counts, and 9 is one above the 8 it falls
    // back to.
    put(G, GameGlobals::slot_counters[2], 9);
    std::vector<std::vector<float>> sparkles;
    // The first two floats arrive in f12 and f14, but O32 passes the third in the general register
    // r6, as bits.
    fake(0x807F8000, "effect hook").does([&](uint8_t*, zadove_context* ctx) {
        sparkles.push_back({ctx->f12.fl, ctx->f14.fl, zadove_bits_to_float(static_cast<uint32_t>(ctx->r6))});
    });
    put(G, GameGlobals::effect_hook, 0x807F8000u);
    put(kObject, GameObject::width, 10);
    put(S::sparkle_radius[0], 2.0f);
    put(S::sparkle_depth, 1.0f);
    record<GameObject>(kObject).set(GameObject::world_pos, {100.0f, 50.0f, 4.0f});
    put(G, GameGlobals::boost_timer, 10);
    // Ten calls take the timer from 10 through 9 down to 0. The values reached that divide by
    // eight are 8 and 0, which makes two sparkles.
    for (int i = 0; i < 10; i++) caller.call(supply_countdown, kObject);
    EXPECT_EQ(get(G, GameGlobals::boost_timer), 0);
    EXPECT_EQ(get(G, GameGlobals::slot_counters[2]), 8) << "the counter returns to 8 when the countdown ends";
    ASSERT_EQ(sparkles.size(), 2u) << "at 8 and at 0";
    // Radius 2.0 times width 10 gives 20 on y, 50 + 20 = 70, and the depth is taken off z, 4 - 1 =
    // 3.
    EXPECT_EQ(sparkles[0], (std::vector<float>{100.0f, 70.0f, 3.0f}));
    // A counter of 8 or less keeps a running countdown.
    put(G, GameGlobals::boost_timer, 5);
    caller.call(slot_counter_set, 4u);
    EXPECT_EQ(get(G, GameGlobals::boost_timer), 5);
    put(G, GameGlobals::slot_counters[2], 9);
    // The counter before the call decides, not the new value: 4 is passed both times, but with the
    // old counter at 8 the countdown ran on, and with 9 it is stopped.
    caller.call(slot_counter_set, 4u);
    EXPECT_EQ(get(G, GameGlobals::boost_timer), 0);
    EXPECT_EQ(get(G, GameGlobals::slot_counters[2]), 4);
}

TEST_F(FrameServicesTest, SwayStartsByTheRiseWithItsEdges) {
    put(TurnData::sway_rise_factor, 0.25f);
    // From 24 to 180, both included, the offset is rise x 0.25 - 23: 24 gives 6 - 23 = -17 and 180
    // gives 45 - 23 = 22. Below 24 nothing starts; above 180 the offset is a fixed -30 and the
    // mode is 2.
    const struct {
        float rise;
        uint32_t routine;
        float offset;
        int32_t mode;
    } cases[] = {
        {23.5f, 0, 0.0f, 0},
        {24.0f, game::function_address<position_y_shift_plus>, -17.0f, 1},
        {180.0f, game::function_address<position_y_shift_plus>, 22.0f, 1},
        {180.5f, game::function_address<position_y_shift_plus>, -30.0f, 2},
    };
    for (const auto& c : cases) {
        put(kWork, ObjWork::oscillation_mode, 0);
        put(kWork, ObjWork::oscillation_offset, 0.0f);
        put(kWork, ObjWork::rise, c.rise);
        caller.call(sway_start_from_rise, kWork);
        EXPECT_EQ(get(kWork, ObjWork::oscillation_routine), c.routine) << c.rise;
        EXPECT_EQ(get(kWork, ObjWork::oscillation_offset), c.offset) << c.rise;
        EXPECT_EQ(get(kWork, ObjWork::oscillation_mode), c.mode) << c.rise;
        if (c.routine != 0) {
            EXPECT_EQ(get(kWork, ObjWork::oscillation_step), 5.0f);
        }
    }
    // The other start gets its amount as an argument, installs the minus routine and begins at
    // -30. A negative amount leaves no routine installed, not even the one from the call before.
    caller.call(sway_start_other, kWork, fbits(8.0f));
    EXPECT_EQ(get(kWork, ObjWork::oscillation_routine), game::function_address<position_y_shift_minus>);
    EXPECT_EQ(get(kWork, ObjWork::oscillation_offset), -30.0f);
    caller.call(sway_start_other, kWork, fbits(-1.0f));
    EXPECT_EQ(get(kWork, ObjWork::oscillation_routine), 0u);
}

TEST_F(FrameServicesTest, TheTrackedLevelLandsOnItsTargetRatherThanPassIt) {
    put(kObject, GameObject::sub_state, 7);
    // The three tables are read by sub-state, here 7. The fall is stored as a negative number, so
    // moving either way is an addition.
    put(S::level_target[7], 100);
    put(S::level_rise[7], 30);
    put(S::level_fall[7], -30);
    // 80 + 30 = 110 and 129 - 30 = 99 would both pass 100, so they stop on it, while 150 - 30 =
    // 120 has not got there yet. Without the stop the level would swing about its target from
    // frame to frame.
    const struct {
        int32_t level, after;
    } cases[] = {{0, 30}, {80, 100}, {70, 100}, {100, 100}, {150, 120}, {120, 100}, {129, 100}};
    for (const auto& c : cases) {
        put(kWork, ObjWork::level, c.level);
        caller.call(level_track_sub_state, kObject);
        EXPECT_EQ(get(kWork, ObjWork::level), c.after) << c.level;
    }
}

TEST_F(FrameServicesTest, LoopingPoseSoundsPlayOnOnlyWhileTheirPoseLasts) {
    put(kObject, GameObject::mode, 1);
    put(kObject, GameObject::sub_state, 14);
    playing[54] = 1;
    // In sub-state 14 a playing row 54 is stopped at step 11 and kept up at step 12. It still
    // counts as playing for the second call, because the logged stop does not touch the map.
    put(GameObject::step_block.at(kObject), ObjStepBlock::step, 11);
    EXPECT_EQ(services(pose_loop_sounds), (Ops{"stop 54"}));
    put(GameObject::step_block.at(kObject), ObjStepBlock::step, 12);
    EXPECT_EQ(services(pose_loop_sounds), (Ops{"update 54"}));
    // Sub-state 26 starts its sound; the surface movement picks row 29 or
    // 208 by the tile under probe 1.
    playing.clear();
    // The map is empty now, so the sound has to be started rather than updated.
    put(kObject, GameObject::sub_state, 26);
    EXPECT_EQ(services(pose_loop_sounds), (Ops{"start 55"}));
}

TEST_F(FrameServicesTest, HoldingTheTriggerFromTheStartStopsItsOtherSoundOnlyAfterARelease) {
    // 0x0010 is the R button. Holding it on the very first call is no change, because the state
    // starts as held, so row 61 plays on although the button is down.
    put(kPad, PadState::buttons, 0x0010);
    playing[61] = 1;
    EXPECT_EQ(trigger(), Ops{}) << "the trigger state starts as held";
    EXPECT_EQ(get(kWork, ObjWork::trigger_mark), 1);
    EXPECT_EQ(get(kWork, ObjWork::best_distance), 320.0f);
    put(kPad, PadState::buttons, 0);
    // Letting go starts row 61, pressing again stops it and starts row 60, and one more call with
    // the button still down asks for nothing. The requests follow the change of the button, not
    // its level.
    EXPECT_EQ(trigger(), (Ops{"start 61"}));
    put(kPad, PadState::buttons, 0x0010);
    EXPECT_EQ(trigger(), (Ops{"stop 61", "start 60"}));
    EXPECT_EQ(trigger(), Ops{});
}

class EventBubblesTest : public FrameServicesTest {
protected:
    EventBubblesTest() {
        // S::kBubbleService is the index of the service among the registry's slots, while the
        // plain kBubbleService from the base class is the address of the fake placed there.
        mem().write<uint32_t>(kSlots + 4 * S::kBubbleService, kBubbleService);
        service = &fake(kBubbleService, "bubble service");
        // Each call hands out an address 0x400 further on and never repeats one, so an address
        // tells which spawn a slot holds. The parent is set because a release is given only the
        // bubble and needs a way back to its owner.
        service->does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t b = 0x80300000 + 0x400 * next_bubble++;
            put(b, GameObject::parent, kObject);
            ctx->r2 = b;
        });
        put(S::bubble_depth_step, -1.0f);
    }
    void frame() { caller.call(event_bubble_spawn, kObject, kWork); }
    FakeFunction* service = nullptr;
    uint32_t next_bubble = 0;
};

TEST_F(EventBubblesTest, ThreeLiveBubblesBlockNewOnesAndAReleaseFreesItsSlot) {
    // One bubble is made a frame, so three frames fill the slots. The fourth finds them all live
    // and must leave its event alone: 5 - 3 = 2 stay pending.
    for (uint32_t i = 0; i < 5; i++) log_event(i, 2, 1);
    for (int i = 0; i < 4; i++) frame();
    EXPECT_EQ(service->call_count(), 3u);
    EXPECT_EQ(get(kWork, ObjWork::event_pending), 2) << "the fourth and fifth wait in the ring";
    EXPECT_EQ(service->last_call().arg(1), 2u) << "type 2 gives code 2";
    // Three spawns at -1.0 each have moved the first bubble to -3.0.
    EXPECT_EQ(get(0x80300000, GameObject::local_pos[2]), -3.0f) << "older bubbles step back";
    // Bubbles may end in any order, so the slot is found by address: this is the second one,
    // 0x80300000 + 0x400, in slot 1. Clearing the slot and lowering the count lets the fourth
    // event through on the next frame.
    caller.call(event_bubble_release, 0x80300400u);
    EXPECT_EQ(get(kWork, ObjWork::bubbles[1]), 0u);
    EXPECT_EQ(get(kWork, ObjWork::bubble_count), 2);
    frame();
    EXPECT_EQ(get(kWork, ObjWork::bubbles[0]), 0x80300000u) << "the cycle's slot 0 is live: it keeps its bubble";
    EXPECT_EQ(get(kWork, ObjWork::bubbles[1]), 0x80300C00u) << "the new one takes the slot given back";
    EXPECT_EQ(get(kWork, ObjWork::event_read), 4);
    EXPECT_EQ(sound->last_call().arg(0), 0x56u);
    // Where the slot the cycle comes to is free, the cycle holds.
    caller.call(event_bubble_release, 0x80300800u);
    frame();
    // The fifth spawn is at 0x80300000 + 4 x 0x400. Slot 0 has been live all along and must not be
    // overwritten, or its bubble could no longer be found for release.
    EXPECT_EQ(get(kWork, ObjWork::bubbles[2]), 0x80301000u) << "2 after 1";
    EXPECT_EQ(get(kWork, ObjWork::bubbles[0]), 0x80300000u);
    EXPECT_EQ(get(kWork, ObjWork::bubble_count), 3);
}

TEST_F(EventBubblesTest, EventsWithoutABubbleAreConsumedAndAStageWithoutTheServiceMakesNone) {
    // Codes 1 and 9 have no bubble, while code 0 has one. One event is taken a frame, so two
    // frames use up the first two without a call to the service, leaving one pending.
    log_event(0, 1, 5);
    log_event(1, 9, 5);
    log_event(2, 0, 5);
    frame();
    frame();
    EXPECT_EQ(service->call_count(), 0u);
    EXPECT_EQ(sound->call_count(), 0u);
    EXPECT_EQ(get(kWork, ObjWork::event_read), 2);
    EXPECT_EQ(get(kWork, ObjWork::event_pending), 1);
    FakeFunction& hook = fake(0x807F9000, "value hook");
    put(G, GameGlobals::value_hook, 0x807F9000u);
    frame();
    ASSERT_EQ(service->call_count(), 1u);
    EXPECT_EQ(service->last_call().arg(1), 0u);
    // The release routine is handed over with the bubble. Without it the slot and the count would
    // not be given back, and after three bubbles no more could appear.
    EXPECT_EQ(service->last_call().arg(5), game::function_address<event_bubble_release>);
    EXPECT_EQ(hook.last_call().arg(1), 5u) << "an event worth more than 1";
    mem().write<uint32_t>(kSlots + 4 * S::kBubbleService, 0);
    log_event(3, 2, 1);
    frame();
    EXPECT_EQ(get(kWork, ObjWork::event_pending), 1) << "no service: the event waits";
}

TEST_F(FrameServicesTest, TheFootOffsetDriftsHalfAUnitTowardItsGoal) {
    const struct {
        uint32_t contacts, carried;
        uint8_t medium;
        float value, after;
    } cases[] = {
        {0x100, 0, 0, 1.0f, 1.5f},      // firm ground: toward the kept 3.0
        {0x100, 0, 0, 2.75f, 3.0f},     // closer than half a unit: onto it
        {0x100, 0x100, 0, 1.0f, 0.5f},  // on a support: back toward 0
        {0x100, 0, 1, -1.0f, -0.5f},    // in a medium
        {0, 0, 0, 0.25f, 0.0f},
    };
    // The kept 3.0 is the goal on firm ground only; the other rows drift to 0 although it stays
    // set. The step is cut short at the goal: 2.75 + 0.5 would be 3.25, so 3.0 is written, and
    // 0.25 goes to 0 rather than to -0.25.
    put(kWork, ObjWork::foot_probe_offset, 3.0f);
    for (const auto& c : cases) {
        put(kWork, ObjWork::contact_all, c.contacts);
        put(kWork, ObjWork::contact_carried, c.carried);
        put(kSet, ObjProbeSet::in_medium, c.medium);
        put(kObject, GameObject::pivot[1], c.value);
        caller.call(foot_offset_drift, kObject, kWork);
        EXPECT_EQ(get(kObject, GameObject::pivot[1]), c.after) << c.value;
    }
}

TEST_F(FrameServicesTest, TheTimedVariantEndsWithItsCountdownOutsideSubStateThirtyThree) {
    auto& back = replace<player_form_apply>("form");
    replace<carry_action_finish_put_down>("end action");
    replace<sound_request_extra_factor>("pitch factor");
    put(G, GameGlobals::form_variant, 1);
    put(kObject, GameObject::mode, 1);
    // The first call leaves 1 and changes nothing. The second reaches 0 in sub-state 33, where the
    // form must stay. The third, back in sub-state 0, finds the timer already at 0 and applies the
    // form, so a timer of 0 has to last as the sign of a change still due and not be counted below
    // it.
    put(kWork, ObjWork::return_timer, 2);
    caller.call(form_time_limit_countdown, kObject, kWork);
    EXPECT_EQ(back.call_count(), 0u);
    put(kObject, GameObject::sub_state, 0x21);
    caller.call(form_time_limit_countdown, kObject, kWork);
    EXPECT_EQ(get(kWork, ObjWork::return_timer), 0);
    EXPECT_EQ(back.call_count(), 0u);
    put(kObject, GameObject::sub_state, 0);
    caller.call(form_time_limit_countdown, kObject, kWork);
    ASSERT_EQ(back.call_count(), 1u);
    EXPECT_EQ(back.last_call().arg(2), 0u);
    EXPECT_EQ(sound->last_call().arg(0), 0x84u);
}

}  // namespace
}  // namespace frame_services_test
