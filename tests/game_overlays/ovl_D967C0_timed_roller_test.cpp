// The timed rolling object at its link address and elsewhere: its set-up
// and sound column, the launch, the touch delay, the 500-frame life and its
// end (with or without the effect service), the spin's wrap, the steering
// by slope and by the steering kinds, and the sounds on and off the floor.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/timed_roller.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::TimedRollerWork;
using zadove::test::FakeFunction;
using Data = game::TimedRollerOverlay;

// Drives the roller's init and state routines by direct calls on records the fixture lays out by
// hand, so one call stands for one frame and no object core runs between calls. The core, sound
// and slope calls are replaced by fakes, and the tests read the results from the records and from
// the fakes' recorded arguments. Each test calls init first, because it attaches the work record
// and loads the counters that the wait and roll states count down. The fakes' call counts add up
// over a whole test, so checks inside loops compare against an earlier count.
constexpr uint32_t kRom = 0xD967C0, kLink = 0x80670280;
constexpr uint32_t kRoller = 0x80300000, kOther = 0x80300400, kGfx = 0x80310000, kWork = 0x80330000;
constexpr uint32_t kProbeSet = 0x80320000, kHeader = 0x80320100, kEntries = 0x80320200;
constexpr uint32_t kMotions = 0x80340000, kRegistry = 0x80350000, kSlots = 0x80350100;
// Nothing is placed at the kStateRoutines addresses: they are only compared with what the roller
// stores, while the tests call the real state routines by name.
constexpr uint32_t kEffect = 0x807E0000, kStateRoutines = 0x807E1000;

// Builds the roller, its probes, its work record and the service registry afresh for each test,
// and keeps pointers to the fakes whose arguments or call counts are checked later. The parameter
// is the address the overlay is loaded at.
class TimedRollerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Every table cell gets its own value, so a wrong row or column shows up as a wrong
        // number. For s = 1 and n = 1 the descriptor lies at kMotions + 0x80 + kSize and its float
        // at +8 is 11.
        for (uint32_t s = 0; s < 2; s++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, kMotions + 0x80 * s);
            for (uint32_t n = 0; n < 2; n++) {
                const uint32_t d = kMotions + 0x80 * s + game::MotionDescriptor::kSize * n;
                mem().write<int32_t>(d + 4, static_cast<int32_t>(n));
                mem().write<float>(d + 8, static_cast<float>(10 * s + n));
            }
            // The row is the mode and the column the sub-state. Mode 1 with sub-state 0 holds
            // kStateRoutines + 0x10 * 2, the + 0x20 that the set-up test expects.
            for (uint32_t m = 0; m < 2; m++)
                mem().write<uint32_t>(base + Data::kStates + Data::kStateRow * m + 4 * s,
                                      kStateRoutines + 0x10 * (2 * m + s));
        }
        // The end effect is placed this much lower in z than the roller: 1.0 - 0.25 gives the 0.75
        // expected below. The values are exact in binary, so that test can compare floats for
        // equality.
        mem().write<float>(base + Data::kEffectDepth, 0.25f);
        make<GameObject>(kRoller).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbeSet);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        // want_list1 starts at 1 so that the 0 checked after set-up can only come from init
        // clearing it. Two entries are needed because steering reads the second one.
        make<ProbeHeader>(kHeader)
            .set(ProbeHeader::entries, kEntries)
            .set(ProbeHeader::count, 2u)
            .set(ProbeHeader::want_list1, int16_t{1});
        for (uint32_t i = 0; i < 2; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        make<GameObject>(kOther);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        // An empty slot means the service is not loaded, so no effect is called unless a test
        // fills the effect slot itself.
        for (uint32_t i = 0; i < 40; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);
        // The result is read from work_result at the time of the call, so a test can make a later
        // allocation fail by setting it to 0.
        replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = work_result; });
        make<TimedRollerWork>(kWork);
        pan = &replace<sound_args_pan_param>("pan param").returns(0x800F95B0);
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        // The returned number is the sound column the roller is to keep, so 4 is what tests see
        // unless they change it.
        start_free = &replace<sound_request_table_start_free>("start free").returns(4);
        update = &replace<sound_request_table_update>("update");
        sound = &replace<sound_request_effect>("sound");
        leave = &replace<object_leave_contact_lists>("leave");
        join = &replace<object_join_contact_lists>("join");
        release = &replace<object_release>("release");
        destroy = &replace<object_destroy>("destroy");
    }
    void init() { caller.call(timed_roller_init, kRoller); }
    void roll() { caller.call(timed_roller_state_roll, kRoller); }

    uint32_t base = 0, work_result = kWork;
    FakeFunction *pan = nullptr, *start_free = nullptr, *update = nullptr, *sound = nullptr, *leave = nullptr,
                 *join = nullptr, *release = nullptr, *destroy = nullptr;
};

// Calling the overlay's first address must hand back init's address. After that, init is run with
// a working allocation and then with a failing one.
TEST_P(TimedRollerTest, ItWaitsUntouchableWithItsSoundStarted) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80305000u)), game::address_of<timed_roller_init>());
    // Two different columns prove that the stored one is taken from the request's result and is
    // not a constant.
    for (const uint32_t column : {4u, 10u}) {
        start_free->returns(column);
        init();
        EXPECT_EQ(get(kRoller, GameObject::sound_column), static_cast<int16_t>(column));
        EXPECT_EQ(start_free->last_call().arg(0), Data::kSoundRow);
    }
    EXPECT_EQ(get(kRoller, GameObject::work), kWork);
    EXPECT_EQ(get(kWork, TimedRollerWork::life), 500);
    EXPECT_EQ(get(kWork, TimedRollerWork::touch_delay), 60);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(leave->last_call().arg(0), kRoller);
    EXPECT_EQ(get(kRoller, GameObject::sub_state), 0);
    // The state word and the graphics address are both read relative to the load address, so these
    // checks also cover the run away from the link address.
    EXPECT_EQ(get(kRoller, GameObject::state_routine), kStateRoutines + 0x20u);
    EXPECT_EQ(get(kRoller, GameObject::removal_routine), game::address_of<timed_roller_release>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    // With no work record, init destroys the object once and leaves the work pointer null,
    // replacing the kWork kept from the earlier calls.
    work_result = 0;
    init();
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kRoller, GameObject::work), 0u);
}

// Launch: sideways by its facing, upward too at full size.
TEST_P(TimedRollerTest, TheLaunchGoesSidewaysAndUpAtFullSize) {
    // Facing 0 goes toward negative x and facing 1 toward positive x, both at speed 2. The upward
    // speed of -1.5 is given at scale 1 and not at scale 0.5.
    struct Case {
        int32_t facing;
        float scale, vx, vy;
    };
    for (const Case c : {Case{0, 1.0f, -2.0f, -1.5f}, Case{1, 1.0f, 2.0f, -1.5f}, Case{1, 0.5f, 2.0f, 0.0f}}) {
        // Running init again brings each case back to sub-state 0. The launch flag raised by the
        // case before must be down by then, or the first wait call below would launch at once.
        init();
        put(kRoller, GameObject::pose, c.facing);
        put(kRoller, GameObject::local_scale[0], c.scale);
        // Cleared by hand because the case before leaves -1.5 here, and the half-size case expects
        // 0 from a launch that adds no upward speed.
        put(kRoller, GameObject::velocity[1], 0.0f);
        caller.call(timed_roller_state_wait, kRoller);
        EXPECT_EQ(get(kRoller, GameObject::sub_state), 0) << "the flag is down";
        put(kWork, TimedRollerWork::launch, 1);
        caller.call(timed_roller_state_wait, kRoller);
        EXPECT_EQ(get(kRoller, GameObject::sub_state), 1);
        EXPECT_EQ(get(kRoller, GameObject::velocity[0]), c.vx);
        EXPECT_EQ(get(kRoller, GameObject::velocity[1]), c.vy);
        EXPECT_EQ(get(kRoller, GameObject::motion_index), c.facing);
    }
}

// Touchable when the delay reaches 1, 59 frames after set-up; never again.
TEST_P(TimedRollerTest, ItBecomesTouchableFiftyNineFramesIn) {
    init();
    // Holds the first frame on which the contact lists were joined. The delay starts at 60 and
    // drops by one a call, so it reads 1 after call 59 and 0 after call 60; the calls up to 80
    // show that it stays at 0 and does not join again.
    int touchable_at = 0;
    for (int i = 1; i <= 80; i++) {
        caller.call(timed_roller_state_wait, kRoller);
        if (touchable_at == 0 && join->call_count() == 1) touchable_at = i;
    }
    EXPECT_EQ(touchable_at, 59);
    EXPECT_EQ(join->call_count(), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
    EXPECT_EQ(get(kWork, TimedRollerWork::touch_delay), 0);
}

// It rolls 499 frames and ends in the 500th with its sound and, when the
// effect service is loaded, its effect.
TEST_P(TimedRollerTest, ItEndsOnItsFiveHundredthFrame) {
    std::vector<float> effect;
    // Copies the nine floats at offsets 4 to 36 of the argument record while the call is running;
    // the word at offset 0 is left out.
    auto& burst = fake(kEffect, "effect").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t e = game::arg_u32(rdram, ctx, 0);
        for (uint32_t i = 1; i < 10; i++) effect.push_back(rd<float>(rdram, e + 4 * i));
    });
    // The first round has the effect service and the second has an empty slot. Both must release
    // the roller and play the end sound, yet the effect is called once in total.
    for (const uint32_t slot : {kEffect, 0u}) {
        mem().write<uint32_t>(kSlots + 4 * game::ServiceRegistry::kEffectSlot, slot);
        init();
        record<GameObject>(kRoller).set(GameObject::local_pos, {5.0f, 6.0f, 1.0f});
        const size_t released = release->call_count();
        // Life starts at 500, so 499 calls bring it to 1 without a release and the next call ends
        // it.
        for (int i = 0; i < 499; i++) roll();
        EXPECT_EQ(release->call_count(), released);
        roll();
        EXPECT_EQ(release->call_count(), released + 1);
        EXPECT_EQ(sound->last_call().arg(0), Data::kEndSound);
    }
    EXPECT_EQ(burst.call_count(), 1u);
    EXPECT_EQ(effect, (std::vector<float>{5.0f, 6.0f, 0.75f, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_P(TimedRollerTest, TheSpinWrapsIntoItsCircle) {
    init();
    struct Row {
        float angle, vx, after;
    };
    // Each frame turns the angle by -5 times the x speed. 350 with -2 reaches 360 and becomes 0,
    // while 5 with 2 reaches -5 and becomes 355.
    for (const Row r :
         {Row{10.0f, 1.0f, 5.0f}, Row{350.0f, -2.0f, 0.0f}, Row{5.0f, 2.0f, 355.0f}, Row{359.0f, -0.1f, 359.5f}}) {
        put(kRoller, GameObject::local_rot[2], r.angle);
        put(kRoller, GameObject::velocity[0], r.vx);
        // Target and speed are set alike so that easing toward the target cannot alter the speed
        // the spin is worked out from.
        put(kRoller, GameObject::target_velocity[0], r.vx);
        roll();
        EXPECT_NEAR(get(kRoller, GameObject::local_rot[2]), r.after, 1e-4) << r.angle << " " << r.vx;
    }
}

// Steering: a slope under probe 1 sends it downhill (a level tile leaves
// the target, and the steering kinds are not asked then); without one, a
// steering kind under it steers by its tilt.
TEST_P(TimedRollerTest, SlopesAndSteeringKindsSetItsTarget) {
    auto& slope = replace<tile_angle_by_code>("slope");
    init();
    put(kProbeSet, ObjProbeSet::carrier, kOther);
    struct Case {
        bool on_slope;
        float slope_angle;
        uint16_t kind;
        float tilt, vy;
        float target;
    };
    // A positive slope angle gives target -2, a negative one +2. Kinds 0x407E and 0x407F steer
    // when there is no slope, while their neighbours 0x407C and 0x4080 leave the target alone.
    for (const Case c : {Case{true, 10.0f, 0x407D, 0.0f, 0.0f, -2.0f}, Case{true, -10.0f, 0x407D, 0.0f, 0.0f, 2.0f},
                         Case{true, 0.0f, 0x407D, 45.0f, -1.0f, 7.0f}, Case{false, 0.0f, 0x407E, 45.0f, -1.0f, 2.0f},
                         Case{false, 0.0f, 0x407F, 45.0f, 1.0f, -2.0f}, Case{false, 0.0f, 0x4080, 45.0f, 1.0f, 7.0f},
                         Case{false, 0.0f, 0x407C, 45.0f, 1.0f, 7.0f}}) {
        put(kEntries + ProbeEntry::kSize, ProbeEntry::valid, static_cast<uint8_t>(c.on_slope ? 1 : 0));
        put(kEntries + ProbeEntry::kSize, ProbeEntry::code, uint16_t{0x1234});
        slope.returns_f(c.slope_angle);
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::world_rot[2], c.tilt);
        put(kRoller, GameObject::velocity[1], c.vy);
        put(kRoller, GameObject::target_velocity[1], c.vy);
        // 7 is a value that steering does not produce here, so finding it afterwards shows that
        // the target was not written.
        put(kRoller, GameObject::target_velocity[0], 7.0f);
        put(kWork, TimedRollerWork::life, 100);
        roll();
        EXPECT_EQ(get(kRoller, GameObject::target_velocity[0]), c.target) << c.on_slope << c.slope_angle << c.kind;
        if (c.on_slope) {
            EXPECT_EQ(slope.last_call().arg(0), 0x1234u);
            EXPECT_EQ(slope.last_call().arg(1), 0u);
        }
    }
}

// On the floor its sound follows its speed; leaving the floor asks for
// the airborne sound once.
TEST_P(TimedRollerTest, TheSoundsOnAndOffTheFloor) {
    init();
    // The volume follows the size of the speed, not its sign: 1.5 * 127 * 0.5 is 95.25, cut to 95.
    put(kRoller, GameObject::velocity[0], -1.5f);
    put(kRoller, GameObject::target_velocity[0], -1.5f);
    put(kProbeSet, ObjProbeSet::contact, 0x100u);
    roll();
    EXPECT_EQ(pan->last_call().arg(0), 95u) << "1.5 x 127 x 0.5 truncated";
    EXPECT_EQ(update->last_call().arg(1), 4u);
    // With column 10 stored, the next frame on the floor requests a sound again and keeps the 4
    // that the request returns.
    put(kRoller, GameObject::sound_column, int16_t{10});
    roll();
    EXPECT_EQ(get(kRoller, GameObject::sound_column), 4) << "started again";
    // Contact 0x1000 does not count as floor. Of the three airborne frames only the first asks for
    // the sound, which is what the airborne mark in the work record is for.
    put(kProbeSet, ObjProbeSet::contact, 0x1000u);
    const size_t sounds = sound->call_count();
    for (int i = 0; i < 3; i++) roll();
    EXPECT_EQ(sound->call_count(), sounds + 1);
    EXPECT_EQ(sound->last_call().arg(0), Data::kAirborneSound);
    // Contact 0x800 counts as floor just as 0x100 does, and it takes the airborne mark down again.
    put(kProbeSet, ObjProbeSet::contact, 0x800u);
    roll();
    EXPECT_EQ(get(kWork, TimedRollerWork::airborne), 0);
}

// The second address differs from the link address, so a table reached through an unrelocated
// address would fail there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TimedRollerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
