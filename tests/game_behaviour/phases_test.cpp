// The helpers and phases around the object step: facing and analog helpers,
// the forms, the position trail, the surface phase, trigger tiles, bumps
// and the bounce reflections.
#include "behaviour_fixture.h"
#include "game/records/object_list.h"

namespace behaviour_test {
namespace {

using game::FacingData;
using game::GameGlobals;
using game::ObjectStepData;
using game::StickInput;
using game::TrailEntry;

// Adds to the fixture just the address of the stick record, which lies inside the game globals.
// The tests write the fields of the object, its work record and its probe set directly, then call
// one helper or phase, so each has to set up whatever that routine reads.
class PhaseTest : public BehaviourFixture {
protected:
    uint32_t stick() { return GameGlobals::stick.at(GameGlobals::kAddress); }
};

// The raw stick x is multiplied by 127/54, and the integer result is clamped to -127..127 and cut
// toward zero. 55 gives 129.35 and comes back as 127, while -1 gives -2.35 and comes back as -2.
TEST_F(PhaseTest, AnalogXScaledToFullDeflection) {
    struct Case {
        int16_t x;
        int32_t v;
        float f0;
    } cases[] = {{54, 127, 127.0f},
                 {55, 127, 55.0f / 54.0f * 127.0f},
                 {-60, -127, -60.0f / 54.0f * 127.0f},
                 {1, 2, 1.0f / 54.0f * 127.0f},
                 {-1, -2, -1.0f / 54.0f * 127.0f}};
    for (const Case& c : cases) {
        put(stick(), StickInput::x, c.x);
        EXPECT_EQ(call_s32(stick_x_scaled), c.v) << c.x;
        // The float register holds the scaled value before clamping and cutting, so a caller
        // reading it can see more than 127: for -60 it is about -141.1 beside an integer of -127.
        EXPECT_EQ(caller.ctx()->f0.fl, c.f0) << c.x;
    }
}

// The two factors trade places with the facing: the work record keeps the entry of the current
// facing and, next to it, that of the opposite one. Both setters do this, but facing_set also
// resets the motion index, which the other leaves at 7.
TEST_F(PhaseTest, FacingSwapsTheFactorsAndTurnsByTwiceTheSlope) {
    setf(FacingData::facing_factors.at(0), -1.0f);
    setf(FacingData::facing_factors.at(1), 1.0f);
    put(kObj, GameObject::motion_index, 7);
    caller.call(facing_set_keep_motion, kObj, 1);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::facing_factor), 1.0f);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::facing_factor_other), -1.0f);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 7);
    caller.call(facing_set, kObj, 0);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::facing_factor), -1.0f);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 0);
    // The facing was last set to 0, so asking for 0 returns the rotation of 10 as it is, while
    // asking for 1 mirrors the slope and returns 10 - 2 * 3 = 4.
    put(kObj, GameObject::local_rot[2], 10.0f);
    put(kObj, GameObject::ground_angle, 3.0f);
    caller.call(facing_change_turn_angle, kObj, 0);
    EXPECT_EQ(caller.ctx()->f0.fl, 10.0f);
    caller.call(facing_change_turn_angle, kObj, 1);
    EXPECT_EQ(caller.ctx()->f0.fl, 4.0f);
}

TEST_F(PhaseTest, FormSwitchShiftsOnlyOnAChangeAndTakesTheFootOffsetBeforeTheReload) {
    constexpr uint32_t kShapeA = 0x80394000, kBlock = 0x80394100;
    setf(FacingData::form_scale.at(1), 0.75f);
    setf(FacingData::form_lift.at(1), -6.0f);
    setf(FacingData::form_factor.at(1), 2.0f);
    mem().write<uint32_t>(FacingData::kFormShapes + 4 * 3, kShapeA);
    mem().write<uint32_t>(FacingData::kColumnBlocks, kBlock);
    for (uint32_t i = 0; i < kProbes; i++) mem().write<int16_t>(kShapeA + 6 * i + 2, static_cast<int16_t>(20 + i));
    replace<object_size_from_image>("pixel size");
    place(10.0f, 100.0f);
    caller.call(player_form_apply, kObj, kBehaviourWork, 1, 0);
    // The lift of form 1 is added once, 100 - 6 = 94. Adding it on every call would make the
    // object climb each time its form is applied again.
    EXPECT_EQ(y(), 94.0f);
    EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 0.75f);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::form_factor), 2.0f);
    EXPECT_EQ(get(kObj, GameObject::pivot[1]), 8.0f);  // the shape before: probe 4 at 8
    EXPECT_EQ(mem().read<float>(kOffsets + 0x40 + 4 * 4), 24.0f);
    EXPECT_EQ(get(kHeader, ProbeHeader::kind_data), kShapeA);
    caller.call(player_form_apply, kObj, kBehaviourWork, 1, 0);  // the same form: no shift
    EXPECT_EQ(y(), 94.0f);
    // The first call's reload moved probe 4 to 20 + 4 = 24. The second call reads the foot offset
    // before its own reload and so picks up that value, which shows the pivot running one call
    // behind a change of shape.
    EXPECT_EQ(get(kObj, GameObject::pivot[1]), 24.0f);
}

TEST_F(PhaseTest, TrailRecordsWrapAndFollowersMoveBack) {
    FakeFunction& delay = fake(0x80407000, "delay");
    mem().write<uint32_t>(game::TrailData::kDelayRoutines + 16 + 8, delay.addr());  // mode 10, sub-state 0
    place(30.0f, 40.0f);
    put(kBehaviourWork, ObjWork::scale_copy[1], 1.0f);
    put(kObj, GameObject::mode, 10);
    caller.call(trail_history_phase, kObj);
    // The trail is filled downwards through a byte index, so the record after entry 0 goes to
    // entry 255.
    EXPECT_EQ(get(kBehaviourWork, ObjWork::trail_newest), 255);
    const uint32_t e = ObjWork::trail.at(kBehaviourWork, 255);
    // With a scale copy of 1 the recorded point is 19 below the object's position: 40 + 19 = 59.
    EXPECT_EQ(get(e, TrailEntry::y), 59.0f);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::trail_recorded), 1);
    ASSERT_EQ(delay.call_count(), 1u);
    // The fourth argument of a delay routine is the index of the entry just recorded, the same
    // place that 5 takes in the direct calls further down.
    EXPECT_EQ(delay.last_call().arg(3), 255u);
    // Standing still with nothing asking for points: nothing recorded.
    put(kObj, GameObject::mode, 1);
    put(kBehaviourWork, ObjWork::contact_probe, 0x100u);
    caller.call(trail_history_phase, kObj);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::trail_newest), 255);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::trail_recorded), 0);
    // The delay routines, over a line of two followers wrapping past slot 7.
    const uint32_t s7 = ObjWork::followers.at(kBehaviourWork, 7), s0 = ObjWork::followers.at(kBehaviourWork, 0);
    put(s7, game::FollowerSlot::delay, uint16_t{3});
    put(s0, game::FollowerSlot::delay, uint16_t{0});
    // The arguments after the work record are the number of followers, the first slot and the
    // trail entry. Two followers from slot 7 are slots 7 and 0, and each delay grows by one.
    caller.call(trail_followers_fall_behind, kBehaviourWork, 2, 7, 5);
    EXPECT_EQ(get(s7, game::FollowerSlot::delay), 4);
    EXPECT_EQ(get(s0, game::FollowerSlot::delay), 1);
    put(ObjWork::trail.at(kBehaviourWork, 5), TrailEntry::marks, uint8_t{0x73});
    caller.call(trail_followers_close_up, kBehaviourWork, 2, 7, 5);
    // Closing up undoes the step in both delays and also clears the upper four bits of the entry's
    // marks, keeping the lower ones: 0x73 becomes 0x03.
    EXPECT_EQ(get(ObjWork::trail.at(kBehaviourWork, 5), TrailEntry::marks), 0x03);
    EXPECT_EQ(get(s7, game::FollowerSlot::delay), 3);
    EXPECT_EQ(get(s0, game::FollowerSlot::delay), 0);
}

// The step and the limit are floats passed as their bit patterns in integer arguments.
TEST_F(PhaseTest, BobSwingsBetweenItsLimitAndZero) {
    std::vector<float> values;
    for (int i = 0; i < 3; i++) {
        caller.call(follower_bob_swing, kBehaviourWork, bits(0.5f), bits(-1.0f));
        values.push_back(get(kBehaviourWork, ObjWork::follower_bob));
    }
    EXPECT_EQ(values, (std::vector<float>{0.0f, -0.5f, -1.0f}));
    caller.call(follower_bob_swing, kBehaviourWork, bits(0.5f), bits(-1.0f));
    // At the limit the call spends itself on turning round: the value stays at -1 and the
    // direction flag drops, so upward movement can start no earlier than the next call.
    EXPECT_EQ(get(kBehaviourWork, ObjWork::follower_bob), -1.0f);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::bob_down), 0);
}

TEST_F(PhaseTest, LandingInAKindTenTileSoundsWithoutAnEffectService) {
    constexpr uint32_t kRegistry = 0x80395000, kServiceSlots = 0x80395100;
    put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
    put(kRegistry, game::ObjList::slots, kServiceSlots);
    FakeFunction& sound = replace<sound_request_effect>("sound");
    replace<surface_medium_track>("medium update").does([&](uint8_t*, zadove_context*) {
        put(kSet, ObjProbeSet::in_medium_before, get(kSet, ObjProbeSet::in_medium));
        put(kSet, ObjProbeSet::in_medium, 1);
    });
    caller.call(surface_medium_landing, kObj, kSet, kBehaviourWork);
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(sound.last_call().arg(0), 44u);
    // Standing on an object of kind 0x45BE: no effect and no sound.
    constexpr uint32_t kSupport = 0x80396000;
    put(kSet, ObjProbeSet::in_medium, 0);
    put(kSet, ObjProbeSet::carrier, kSupport);
    put(kSupport, GameObject::kind_code, uint16_t{0x45BE});
    caller.call(surface_medium_landing, kObj, kSet, kBehaviourWork);
    EXPECT_EQ(sound.call_count(), 1u);
}

// The decision returns 0 when a tile fires and 1 when it lets the later decisions go on. Probe 0
// fires here on a number that has no table entry, whereas probe 6 fires on 5, its own entry, and
// on 0 and 1 regardless of the table, but not on 7.
TEST_F(PhaseTest, TriggerTilesFireByProbeAndNumber) {
    FakeFunction& action_end = replace<carry_action_finish_put_down>("action end");
    FakeFunction& hit = replace<hit_decision_fall>("hit");
    put(kObj, GameObject::mode, 1);
    put(kObj, GameObject::pose, 1);
    mem().write<uint16_t>(ObjectStepData::kTriggerNumbers + 2 * 6, 5);  // row 0, probe 6
    struct Case {
        int probe;
        uint16_t tile;
        bool fires;
    } cases[] = {{0, 0x3007, true}, {6, 0x3007, false}, {6, 0x3005, true}, {6, 0x3001, true}, {6, 0x3000, true}};
    size_t fired = 0;
    for (const Case& c : cases) {
        // Each case starts from empty probes, since a tile left on probe 0 would fire again and
        // hide what probe 6 does.
        for (uint32_t i = 0; i < kProbes; i++) set_probe(static_cast<int>(i), 0);
        set_probe(c.probe, c.tile);
        const uint32_t r = call_u32(ground_decision_trigger_tiles, kObj, kSet, kBehaviourWork);
        if (c.fires) fired++;
        EXPECT_EQ(r, c.fires ? 0u : 1u) << c.probe << " " << std::hex << c.tile;
        EXPECT_EQ(hit.call_count(), fired);
    }
    // With the block word set the action still ends but no state starts.
    put(GameGlobals::kAddress, GameGlobals::streak_bonus_off, 1);
    set_probe(0, 0x3009);
    EXPECT_EQ(call_u32(ground_decision_trigger_tiles, kObj, kSet, kBehaviourWork), 0u);
    EXPECT_EQ(hit.call_count(), fired);
    // Four cases of the loop fired and this call is the fifth, so the action end has run five
    // times and the hit still four.
    EXPECT_EQ(action_end.call_count(), fired + 1);
}

// Y grows downwards, so a speed of 2 is a fall: the decision returns 1 and leaves it alone. At -3,
// moving up, it returns 0 and replaces the speed with 1.
TEST_F(PhaseTest, BumpSetsTheSpeedToOneOnlyWhenNotRising) {
    replace<knock_stand_delayed>("bump reset");
    FakeFunction& countdown = replace<sway_start_other>("countdown");
    replace<sound_request_effect>("sound");
    put(kObj, GameObject::mode, 1);
    put(kBehaviourWork, ObjWork::camera_flag, 1);
    put(kObj, GameObject::velocity[1], 2.0f);
    EXPECT_EQ(call_u32(ground_decision_bump, kObj, kBehaviourWork), 1u);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), 2.0f);
    put(kObj, GameObject::velocity[1], -3.0f);
    EXPECT_EQ(call_u32(ground_decision_bump, kObj, kBehaviourWork), 0u);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), 1.0f);
    // The countdown receives the old speed without its sign, 3 for -3, as float bits, so it must
    // be taken before the speed is overwritten.
    EXPECT_EQ(countdown.last_call().arg(1), bits(3.0f));
    EXPECT_EQ(mem().read<uint8_t>(game::Rumble::strength.addr), 50);
}

// The x speed decides whether the bounce happens at all. At 2, above the band, x is reversed and y
// changes with it: -6 gains one more unit upwards to -7, and 1 turns into -1.
TEST_F(PhaseTest, BounceReflectsOutsideTheDeadBand) {
    setf(ObjectStepData::bounce_high.addr, 0.5f);
    setf(ObjectStepData::bounce_low.addr, -0.5f);
    put(kBehaviourWork, ObjWork::contact_probe, 0x00010000u);  // a contact on the +x side
    struct Case {
        // The last case sits exactly on the upper limit of 0.5, which still counts as inside the
        // band, so both speeds stay as they were even though the side contact is set.
        float vx, vy, want_vx, want_vy;
    } cases[] = {{2.0f, -6.0f, -2.0f, -7.0f}, {2.0f, 1.0f, -2.0f, -1.0f}, {0.5f, 1.0f, 0.5f, 1.0f}};
    for (const Case& c : cases) {
        record<GameObject>(kObj).set(GameObject::velocity, {c.vx, c.vy});
        caller.call(bounce_phase_reflect, kObj, kSet);
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), c.want_vx) << c.vx << "," << c.vy;
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.want_vy) << c.vx << "," << c.vy;
    }
}

}  // namespace
}  // namespace behaviour_test
