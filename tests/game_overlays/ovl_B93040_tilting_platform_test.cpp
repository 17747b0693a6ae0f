// The tilting platform and kind 0x4111 at the overlay's link address and
// elsewhere: riders turn it, the limits bounce it, the sound follows it.
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/tilting_platform.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Tilt = game::TiltingPlatformOverlay;
using Work = game::TiltingPlatformWork;
// Drives the platform's routines on a hand-made object and work block and checks angle, speed,
// riders and sound. The object holds the angle in local_rot[2], while the work block holds the
// speed, the limits, the gains and the rider list. One call of the tilt routine turns the platform
// by the speed left from the call before, takes in the riders' torque for the next and moves the
// children. Riders are remembered between calls because arriving weighs more than standing. Sound
// requests go to fakes, with sound_column recording which request is the platform's own.
constexpr uint32_t kRom = 0xB93040, kLink = 0x80432DE0;

class TiltingPlatformTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kWork = 0x80330000, kPlayer = 0x80340000, kRider = 0x80350000;
    static constexpr uint32_t kRiderProbes = 0x80360000, kRiderHeader = 0x80360100, kArgs = 0x800F95B0;

    void SetUp() override {
        place(kRom, Tilt::kEntries, Tilt::kEntries, 1);
        // Slot 1, for mode 1, holds a marker address that init is expected to copy into
        // state_routine.
        mem().write<uint32_t>(base() + Tilt::kRoutines + 4, 0x80405001);
        const std::pair<uint32_t, float> constants[] = {{Tilt::kSlideBase, 1.0f},     {Tilt::kWeightFactor, 0.5f},
                                                        {Tilt::kLowSine, -0.5f},      {Tilt::kUpperBounce, -0.5f},
                                                        {Tilt::kLowerBounce, -0.25f}, {Tilt::kReturnFactor, 3.0f},
                                                        {Tilt::kDamping, 0.9f}};
        for (auto [offset, value] : constants) mem().write<float>(base() + offset, value);
        make<Work>(kWork);
        put(kObject, GameObject::work, kWork);
        // Damping and torque gain of 1 change nothing, and return_gain is not set, so the expected
        // speeds are plain sums of torque.
        put(kWork, Work::damping, 1.0f);
        put(kWork, Work::torque_gain, 1.0f);
        put(kWork, Work::upper, 50.0f);
        put(kWork, Work::lower, -50.0f);
        put(kObject, GameObject::sound_column, Tilt::kNoSound);
        make<GameObject>(kPlayer);
        make<GameObject>(kRider);
        put(kRider, GameObject::probe_set, kRiderProbes);
        put(kRiderProbes, game::ObjProbeSet::header, kRiderHeader);
        put(kRiderHeader, game::ProbeHeader::want_list3, 1);
        put(kRider, GameObject::width, 2);
        put(kRider, GameObject::height, 3);  // weight 2 x 3 x 0.5 = 3
        player = &replace<player_find>("player");
        player->returns(kPlayer);
        carry = &replace<carrier_riders_place_note_angle>("carry children");
        sine = &replace<angle_sine>("sine");
        sine->returns_f(0.0f);
        param = &replace<sound_args_pan_param>("sound param");
        param->returns(kArgs);
        index = &replace<sound_args_index_set>("sound index");
        start_sound = &replace<sound_request_table_start_free>("start sound");
        start_sound->returns(4);
        update_sound = &replace<sound_request_table_update>("update sound");
        busy = &replace<sound_request_table_busy>("sound busy");
        stop_sound = &replace<sound_request_table_stop>("stop sound");
    }
    // Slots may be left empty: a test fills slot 3 while the count is 1, so the routines have to
    // search the slots rather than stop at child_count.
    void child(uint32_t slot, uint32_t c) {
        put(kObject, GameObject::children[slot], c);
        put(kObject, GameObject::child_count, static_cast<int16_t>(get(kObject, GameObject::child_count) + 1));
    }
    float angle() { return get(kObject, GameObject::local_rot[2]); }
    float speed() { return get(kWork, Work::speed); }
    FakeFunction *player = nullptr, *carry = nullptr, *sine = nullptr, *param = nullptr, *index = nullptr;
    FakeFunction *start_sound = nullptr, *update_sound = nullptr, *busy = nullptr, *stop_sound = nullptr;
};

TEST_P(TiltingPlatformTest, EntryChoosesTheCarrierOnlyForKind4111) {
    // The neighbours on both sides and zero fall to the platform's init; an exact 0x4111 gets the
    // carrier's.
    for (uint16_t kind : {0x4111, 0x4110, 0x4112, 0x0000}) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(tilting_platform_entry, 0x80170000),
                  base() + (kind == Tilt::kCarrierKind ? Tilt::kCarrierInit : Tilt::kPlatformInit));
    }
    EXPECT_EQ(game::address_of<tilting_platform_carrier_init>(), base() + Tilt::kCarrierInit);
    EXPECT_EQ(game::address_of<tilting_platform_init>(), base() + Tilt::kPlatformInit);
}

TEST_P(TiltingPlatformTest, PlatformInitSetsItsWorkAndItsCompanion) {
    replace<object_work_alloc>("work").returns(kWork);
    replace<kind_free_instance_number>("instance").returns(5);
    FakeFunction& create = replace<object_create>("create");
    create.returns(kRider);
    FakeFunction& attach = replace<object_child_attach>("attach");
    put(kObject, GameObject::local_scale[0], 1.5f);
    put(kObject, GameObject::local_scale[1], 2.0f);
    // A stale column and a free attachment go in, so the resets checked below are seen to be made.
    put(kObject, GameObject::sound_column, 3);
    put(kRider, GameObject::attach_mode, GameObject::kAttachFree);
    put(kObject, GameObject::fullness, 9);
    caller.call(tilting_platform_init, kObject);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Tilt::kGfxRecord);
    EXPECT_EQ(get(kObject, GameObject::fullness), 0);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405001u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    EXPECT_EQ(get(kWork, Work::upper), 50.0f);
    EXPECT_EQ(get(kWork, Work::lower), -50.0f);
    EXPECT_EQ(get(kWork, Work::return_gain), 1.0f);
    EXPECT_EQ(get(kWork, Work::torque_gain), 1.0f);
    EXPECT_EQ(get(kWork, Work::damping), 0.9f);
    ASSERT_EQ(create.call_count(), 1u);
    // The id is the kind 0x40C1 in the upper half and the free instance number 5 in the lower.
    EXPECT_EQ(create.last_call().arg(0), 0x40C10005u);
    EXPECT_EQ(create.last_call().arg(3), zadove_float_to_bits(-0.001f));
    ASSERT_EQ(attach.call_count(), 1u);
    EXPECT_EQ(attach.last_call().arg(1), kRider);
    EXPECT_EQ(get(kRider, GameObject::attach_mode), GameObject::kAttachOffset);
    // This hook is how destroying the platform also stops its sound.
    EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<tilting_platform_remove>());
    EXPECT_EQ(get(kObject, GameObject::sound_column), Tilt::kNoSound);

    create.returns(0);  // no companion: nothing attached
    caller.call(tilting_platform_attach_companion, kObject);
    EXPECT_EQ(attach.call_count(), 1u);
}

TEST_P(TiltingPlatformTest, PlatformWithoutWorkMemoryIsDestroyed) {
    // Without a work block there is nowhere to keep speed or riders, so init destroys the object
    // and stops before it makes a companion.
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& create = replace<object_create>("create");
    caller.call(tilting_platform_init, kObject);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(create.call_count(), 0u);
}

TEST_P(TiltingPlatformTest, CarrierKindOnlyMovesItsChildren) {
    caller.call(tilting_platform_carrier_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<tilting_platform_carrier_state>());
    caller.call(tilting_platform_carrier_state, kObject);
    // The state does no tilting; it hands the object on with 2.0, passed as float bits.
    ASSERT_EQ(carry->call_count(), 1u);
    EXPECT_EQ(carry->last_call().arg(0), kObject);
    EXPECT_EQ(carry->last_call().arg(1), zadove_float_to_bits(2.0f));
}

TEST_P(TiltingPlatformTest, RiderListAddsOnceAndDropsThoseNoLongerChildren) {
    // The list holds 20. The answer 1 means the rider was already there; 0 means it was not, and a
    // full list answers 0 as well.
    for (uint32_t i = 0; i < 20; i++) EXPECT_EQ(call_u32(tilting_platform_list_rider, kWork, 0x80500000 + i), 0u);
    EXPECT_EQ(call_u32(tilting_platform_list_rider, kWork, 0x80500003), 1u);
    EXPECT_EQ(call_u32(tilting_platform_list_rider, kWork, 0x80600000), 0u) << "full: not listed";
    EXPECT_EQ(get(kWork, Work::rider_count), 20u);
    // Only riders 1 and 3 are children still.
    child(7, 0x80500003);
    child(2, 0x80500001);
    // Riders still found among the children close up to the front, the count falls from 20 to 2
    // and the freed slots are zeroed.
    caller.call(tilting_platform_drop_riders, kObject);
    EXPECT_EQ(get(kWork, Work::rider_count), 2u);
    EXPECT_EQ(get(kWork, Work::riders[0]), 0x80500001u);
    EXPECT_EQ(get(kWork, Work::riders[1]), 0x80500003u);
    EXPECT_EQ(get(kWork, Work::riders[2]), 0u);
    EXPECT_EQ(get(kWork, Work::riders[19]), 0u);
}

TEST_P(TiltingPlatformTest, ARiderTurnsThePlatformWithItsImpulseOnlyWhenItArrives) {
    child(3, kRider);
    put(kRider, GameObject::local_pos[0], 2.0f);
    // The old speed turns the platform before the new torque is added: the first call moves it by
    // 0 and leaves 30, the second moves it by 30 and adds 3 x 2 = 6.
    caller.call(tilting_platform_state_tilt, kObject);
    EXPECT_EQ(angle(), 0.0f);
    EXPECT_EQ(speed(), 30.0f) << "weight 3, x 5 arriving, at x 2";
    EXPECT_EQ(get(kWork, Work::rider_count), 1u);
    caller.call(tilting_platform_state_tilt, kObject);
    EXPECT_EQ(angle(), 30.0f);
    EXPECT_EQ(speed(), 36.0f) << "weight 3 at x 2 without the impulse";
    EXPECT_EQ(get(kWork, Work::prev_speed), 36.0f);

    // The player landing, and a heavy kind, weigh more as they arrive.
    for (auto [kind, sub, added] :
         {std::tuple<uint16_t, uint8_t, float>{0x4001, 15, 600.0f}, {0x40B4, 0, 300.0f}, {0x4001, 0, 30.0f}}) {
        // A fresh work block empties the rider list, so the rider arrives again. With weight 3 at
        // x 2 the standing torque is 6: the player in sub-state 15 multiplies it by 100, kind
        // 0x40B4 by 50, and the player in sub-state 0 by the ordinary 5.
        make<Work>(kWork).set(Work::damping, 1.0f).set(Work::torque_gain, 1.0f).set(Work::upper, 50.0f);
        put(kWork, Work::lower, -50.0f);
        put(kObject, GameObject::local_rot[2], 0.0f);
        put(kRider, GameObject::kind_code, kind);
        put(kRider, GameObject::sub_state, sub);
        caller.call(tilting_platform_state_tilt, kObject);
        EXPECT_EQ(speed(), added) << kind;
    }
    // At x 0 a rider adds nothing; without a list-3 header it is no rider.
    make<Work>(kWork).set(Work::damping, 1.0f).set(Work::torque_gain, 1.0f).set(Work::upper, 50.0f);
    put(kWork, Work::lower, -50.0f);
    put(kRider, GameObject::local_pos[0], 0.0f);
    caller.call(tilting_platform_state_tilt, kObject);
    EXPECT_EQ(speed(), 0.0f);
    put(kRiderHeader, game::ProbeHeader::want_list3, 0);
    // Back at x 2, so that the cleared flag explains the empty list.
    put(kRider, GameObject::local_pos[0], 2.0f);
    make<Work>(kWork).set(Work::damping, 1.0f);
    caller.call(tilting_platform_state_tilt, kObject);
    EXPECT_EQ(get(kWork, Work::rider_count), 0u);
}

TEST_P(TiltingPlatformTest, NothingTurnsWithoutAPlayerOrWhileThePlayerRests) {
    put(kWork, Work::speed, 4.0f);
    // First no player, then a player in mode 10. The speed is held rather than cleared, so the
    // swing can go on from where it stopped.
    for (auto [p, mode] : {std::pair<uint32_t, uint8_t>{0, 0}, {kPlayer, 10}}) {
        player->returns(p);
        put(kPlayer, GameObject::mode, mode);
        caller.call(tilting_platform_state_tilt, kObject);
        EXPECT_EQ(angle(), 0.0f);
        EXPECT_EQ(speed(), 4.0f);
    }
    EXPECT_EQ(carry->call_count(), 2u) << "the children move all the same";
}

TEST_P(TiltingPlatformTest, LimitsHoldTheAngleAndBounceTheSpeed) {
    struct Case {
        float angle, speed, angle_after, speed_after;
    };
    // 48 + 5 passes 50, so the angle is set to 50 and the speed becomes 5 x -0.5 = -2.5; -48 - 4
    // passes -50 and gives -4 x -0.25 = 1. Inside the limits the speed is kept.
    const Case cases[] = {{48.0f, 5.0f, 50.0f, -2.5f}, {-48.0f, -4.0f, -50.0f, 1.0f}, {10.0f, 5.0f, 15.0f, 5.0f}};
    for (const Case& c : cases) {
        put(kObject, GameObject::local_rot[2], c.angle);
        put(kWork, Work::speed, c.speed);
        caller.call(tilting_platform_state_tilt, kObject);
        EXPECT_EQ(angle(), c.angle_after) << c.angle;
        EXPECT_EQ(speed(), c.speed_after) << c.angle;
    }
}

TEST_P(TiltingPlatformTest, SlidePushFollowsTheSineOfTheTilt) {
    child(0, kRider);
    // The faked sine stands for the tilt, so the angle does not matter. At 0.5 either way there is
    // no push, and 0.75 gives 0.5 with the sign of the sine. One rider serves the four cases, so a
    // push left over from the case before would show.
    const std::pair<float, float> cases[] = {{0.75f, 0.5f}, {0.5f, 0.0f}, {-0.75f, -0.5f}, {-0.5f, 0.0f}};
    for (auto [s, push] : cases) {
        sine->returns_f(s);
        caller.call(tilting_platform_state_tilt, kObject);
        EXPECT_EQ(get(kRider, GameObject::displacement[0]), push) << s;
    }
}

TEST_P(TiltingPlatformTest, TiltSoundStartsUpdatesAndStopsWithTheTurn) {
    // The rate comes from local_rot[2] less world_rot[2]: 25 - 24.9 = 0.1 gives 0.5.
    put(kObject, GameObject::local_rot[2], 25.0f);
    put(kObject, GameObject::world_rot[2], 24.9f);  // rate 0.5: loudness 31
    caller.call(tilting_platform_sound_follow, kObject);
    EXPECT_EQ(param->last_call().arg(0), 31u);
    EXPECT_EQ(index->last_call().arg(0), 63u);
    ASSERT_EQ(start_sound->call_count(), 1u);
    EXPECT_EQ(start_sound->last_call().arg(0), Tilt::kTiltSound);
    EXPECT_EQ(start_sound->last_call().arg(1), kArgs);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 4);

    // A column is held now, so the running sound is updated in place instead of a second one being
    // started.
    put(kObject, GameObject::world_rot[2], 0.0f);  // fast: loudness capped at 127
    caller.call(tilting_platform_sound_follow, kObject);
    EXPECT_EQ(param->last_call().arg(0), 127u);
    ASSERT_EQ(update_sound->call_count(), 1u);
    EXPECT_EQ(update_sound->last_call().arg(1), 4u);

    // Equal angles mean a rate of 0; the sound is still busy, so it is stopped and the column
    // given up.
    put(kObject, GameObject::world_rot[2], 25.0f);  // still: stopped
    busy->returns(1);
    caller.call(tilting_platform_sound_follow, kObject);
    ASSERT_EQ(stop_sound->call_count(), 1u);
    EXPECT_EQ(stop_sound->last_call().arg(1), 4u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), Tilt::kNoSound);
    // With no column held, the stop routine returns before it asks whether a sound is busy.
    caller.call(tilting_platform_sound_stop, kObject);
    EXPECT_EQ(busy->call_count(), 1u) << "nothing to stop";
}

TEST_P(TiltingPlatformTest, RemovalStopsTheSoundThenReleases) {
    FakeFunction& release = replace<object_release_hook_default>("release");
    put(kObject, GameObject::sound_column, 2);
    // A finished sound needs no stop call, but the column is cleared and the default release still
    // runs, since this routine takes the removal slot.
    busy->returns(0);
    caller.call(tilting_platform_remove, kObject);
    EXPECT_EQ(stop_sound->call_count(), 0u) << "not playing any more";
    EXPECT_EQ(get(kObject, GameObject::sound_column), Tilt::kNoSound);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kObject);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TiltingPlatformTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
