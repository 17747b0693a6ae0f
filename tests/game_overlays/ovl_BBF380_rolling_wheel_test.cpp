// The rolling wheel and its hub at the link address and elsewhere: entry,
// inits, the spin against walls, the ring, the rider's drive and the sound.
#include <bit>
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rolling_wheel.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::RollingWheelWork;
using zadove::test::FakeFunction;
using Data = game::RollingWheelOverlay;

// Calls the overlay's routines one at a time on a hand-built wheel, part, player and probe set,
// with game functions they lean on replaced by fakes. The constructor links the records the way
// the routines walk them: wheel to work, gfx and probes, part to wheel through its parent, player
// to its own work. A test then sets spin, angle or flags in those records, makes the call, and
// reads the outcome from the same memory or from the arguments the fakes recorded. Tests with
// several cases reuse the records, so inputs are rewritten for each case unless the carry-over is
// what is being checked.
constexpr uint32_t kRom = 0xBBF380, kLink = 0x8045F120;
constexpr uint32_t kWheel = 0x80300000, kGfx = 0x80300400, kWork = 0x80300500, kPlayer = 0x80300800;
constexpr uint32_t kPart = 0x80301000, kPlayerWork = 0x80301400, kProbes = 0x80301800, kHeader = 0x80301900;
constexpr uint32_t kEntries = 0x80301A00, kKind = 0x80301F00, kArgs = 0x80302000;
constexpr uint32_t kRoutine = 0x807E0000;

class RollingWheelTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RollingWheelTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Two words of the mode 1 row: the wheel takes the first, and the hub, in sub-state 1, the
        // second. The 0x10 between them lets a test tell which one was picked.
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow, kRoutine);
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 4, kRoutine + 0x10);
        // The expected numbers below rest on these values: changing the decay, radius or drive
        // factors here means working out the roll, ring and rider tables again.
        const std::pair<uint32_t, float> tuning[] = {{Data::kSpeedFactor, 2.0f},
                                                     {Data::kSpinDecay, 0.5f},
                                                     {Data::kRingRadius, 10.0f},
                                                     {Data::kDriveAbove, 0.1f},
                                                     {Data::kDriveBelow, 0.01f}};
        for (auto [offset, value] : tuning) mem().write<float>(base + offset, value);
        make<GameObject>(kWheel)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::work, kWork)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::sound_column, Data::kNoColumn);
        make<RollingWheelWork>(kWork);
        make<GameObject>(kPlayer).set(GameObject::work, kPlayerWork);
        put(kPlayerWork, game::ObjWork::contact_pending, 0u);
        // A part holds no link to the spin itself; the drive routine reaches the wheel's work
        // through this parent.
        make<GameObject>(kPart).set(GameObject::parent, kWheel);
        // The probe bytes are found by way of set, header and entry array, so all three links and
        // the count must be in place before a roll or probe call.
        put(kProbes, game::ObjProbeSet::header, kHeader);
        put(kHeader, game::ProbeHeader::entries, kEntries);
        put(kHeader, game::ProbeHeader::count, 4u);
        replace<object_motion_params_load>("copy motion");
        replace<vector_zero_sign_clear>("clean velocity");
        player = &replace<player_find>("player");
        player->returns(kPlayer);
        replace<sound_args_pan_param>("sound args").returns(kArgs);
        start = &replace<sound_request_table_start_free>("start sound");
        // The column the start request hands back. The wheel has to keep it, since later updates
        // and the stop are addressed by column.
        start->returns(3);
        update = &replace<sound_request_table_update>("update sound");
        busy = &replace<sound_request_table_busy>("sound busy");
        stop = &replace<sound_request_table_stop>("stop sound");
        replace<probe_set_step>("probe step");
        wall = &replace<probe_solid_callback>("wall callback");
        push = &replace<probe_solid_callback_push>("push out");
    }
    float spin() { return get(kWork, RollingWheelWork::spin); }
    uint32_t base = 0;
    FakeFunction *player, *start, *update, *busy, *stop, *wall, *push;
};

TEST_P(RollingWheelTest, EntryGivesTheHubItsInitAndEveryOtherCodeTheWheels) {
    // The hub's code is the single special case; an unrelated code and even 0 fall through to the
    // wheel's init.
    for (uint16_t kind : {0x44D4, 0x44CD, 0x409A, 0x0000}) {
        mem().write<uint16_t>(kKind, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kKind)), kind == Data::kHubKind
                                                                            ? game::address_of<rolling_wheel_hub_init>()
                                                                            : game::address_of<rolling_wheel_init>());
    }
}

TEST_P(RollingWheelTest, WheelInitMakesTheRingAndTheHub) {
    replace<object_work_alloc>("work").returns(kWork);
    // The instance number is joined to the kind as the low half of the create argument: kind
    // 0x409A with 0x205 gives 0x409A0205.
    replace<kind_free_instance_number>("instance").returns(0x205);
    uint32_t next = 0x80310000;
    FakeFunction& create = replace<object_create>("create");
    // Stands in for the real create: hands out a new address 0x300 further on at each call, so
    // that the order of the parts can be checked. Setting id_low to all ones shows which of its
    // bits the caller replaces. The result goes in r2, sign-extended from 32 bits.
    create.does([&](uint8_t* rdram, zadove_context* ctx) {
        game::GameObject::id_low.set(rdram, next, uint16_t{0xFFFF});
        ctx->r2 = static_cast<int32_t>(next);
        next += 0x300;
    });
    FakeFunction& attach = replace<object_child_attach>("attach");
    caller.call_addr(game::address_of<rolling_wheel_init>(), kWheel);
    EXPECT_EQ(get(kWheel, GameObject::fullness), 255);
    EXPECT_EQ(get(kWheel, GameObject::hidden), 1);
    EXPECT_EQ(get(kWheel, GameObject::state_routine), kRoutine);
    EXPECT_EQ(get(kWheel, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGfxRecord);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<rolling_wheel_draw>());
    EXPECT_EQ(get(kWheel, GameObject::removal_routine), game::address_of<rolling_wheel_remove>());
    EXPECT_EQ(get(kWheel, GameObject::work_release), game::address_of<rolling_wheel_work_release>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kWork, RollingWheelWork::part_count), 10);
    EXPECT_EQ(get(kWork, RollingWheelWork::item), base + Data::kWorkItem);
    // Ten parts first, then the hub as the eleventh. This must be an assertion that ends the test,
    // because the lines below index into the recorded calls.
    ASSERT_EQ(create.call_count(), 11u);
    for (uint32_t i = 0; i < 10; i++) {
        EXPECT_EQ(get(kWork, RollingWheelWork::parts[i]), 0x80310000u + 0x300u * i);
        EXPECT_EQ(create.calls()[i].arg(0), 0x409A0205u);
    }
    EXPECT_EQ(create.calls()[10].arg(0), 0x44D40205u);
    EXPECT_EQ(create.calls()[10].arg(3), std::bit_cast<uint32_t>(-0.001f));
    // Only the low ten bits take the instance number and the upper six keep what was there: 0xFFFF
    // becomes 0xFE05.
    EXPECT_EQ(get(0x80310000, GameObject::id_low), 0xFC00 | 0x205);
    EXPECT_EQ(attach.call_count(), 11u);
}

// A failed work allocation must end the init before it makes children: the wheel is destroyed once
// and nothing is created.
TEST_P(RollingWheelTest, WheelWithoutWorkIsDestroyed) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& create = replace<object_create>("create");
    caller.call_addr(game::address_of<rolling_wheel_init>(), kWheel);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(create.call_count(), 0u);
}

TEST_P(RollingWheelTest, PartThatCannotBeMadeIsNotAttachedNorPlaced) {
    replace<kind_free_instance_number>("instance").returns(1023);
    replace<object_create>("create").returns(0);
    FakeFunction& attach = replace<object_child_attach>("attach");
    EXPECT_EQ(static_cast<uint32_t>(caller.call(rolling_wheel_attach_child, kWheel, Data::kPartKind)), 0u);
    EXPECT_EQ(attach.call_count(), 0u);
    // A missing part keeps its place in the ring. With a count of 2 the step is 180 degrees, so
    // part 1 lands at cos 180 * 10 = -10 from the wheel rather than moving up to part 0's angle.
    put(kWork, RollingWheelWork::part_count, 2);
    put(kWork, RollingWheelWork::parts[1], kPart);
    caller.call(rolling_wheel_place_ring, kWheel);  // part 0 is missing: only part 1 placed
    EXPECT_NEAR(get(kPart, GameObject::local_pos[0]), -10.0f, 1e-4);
}

TEST_P(RollingWheelTest, HubInitTakesSubStateOneAndTheDefaultMotion) {
    caller.call_addr(game::address_of<rolling_wheel_hub_init>(), kWheel);
    EXPECT_EQ(get(kWheel, GameObject::fullness), 0);
    EXPECT_EQ(get(kWheel, GameObject::hidden), 1);
    EXPECT_EQ(std::tuple(get(kWheel, GameObject::mode), get(kWheel, GameObject::sub_state)),
              std::tuple(uint8_t{1}, uint8_t{1}));
    // Sub-state 1 selects the second word of the row, which is what separates the hub's state from
    // the wheel's.
    EXPECT_EQ(get(kWheel, GameObject::state_routine), kRoutine + 0x10);
    EXPECT_EQ(get(kWheel, GameObject::motion_routine), game::address_of<object_motion_default>());
}

// The angle moves by the spin as it was before decay, and the spin is then halved: 4 at angle 10
// gives angle 14 and spin 2. A set byte in entry 0 stops a positive spin and one in entry 2 a
// negative spin, both leaving the angle alone; the opposite spin rolls on. Angles wrap both ways,
// 358 + 4 to 2 and 2 - 4 to 358, but a wheel at rest keeps 360 as it is.
TEST_P(RollingWheelTest, SpinStopsOnlyAtTheWallItRollsTowards) {
    // blocked probe, spin, angle before -> spin after (decayed), angle after
    const std::tuple<int, float, float, float, float> cases[] = {
        {-1, 4.0f, 10.0f, 2.0f, 14.0f},   {0, 4.0f, 10.0f, 0.0f, 10.0f}, {0, -4.0f, 10.0f, -2.0f, 6.0f},
        {2, -4.0f, 10.0f, 0.0f, 10.0f},   {2, 4.0f, 358.0f, 2.0f, 2.0f}, {-1, -4.0f, 2.0f, -2.0f, 358.0f},
        {-1, 0.0f, 360.0f, 0.0f, 360.0f}, {0, 0.0f, 10.0f, 0.0f, 10.0f}};
    for (const auto& [probe, s, a, es, ea] : cases) {
        // Rewrites all four bytes, which also clears the one left by the case before. A probe of
        // -1 becomes 0xFFFFFFFF and matches no entry, so nothing is blocked.
        for (uint32_t i = 0; i < 4; i++)
            mem().write<uint8_t>(kEntries + 24 * i + 0x14, i == static_cast<uint32_t>(probe));
        put(kWork, RollingWheelWork::spin, s);
        put(kWheel, GameObject::local_rot[2], a);
        caller.call(rolling_wheel_roll, kWheel);
        EXPECT_FLOAT_EQ(spin(), es) << probe << " " << s;
        EXPECT_FLOAT_EQ(get(kWheel, GameObject::local_rot[2]), ea) << probe << " " << s;
        // Speed comes from the spin after decay and has the opposite sign: a spin of 4 decays to 2
        // and gives -2. A blocked wheel therefore stops moving in the same call.
        EXPECT_FLOAT_EQ(get(kWheel, GameObject::velocity[0]), -0.25f * es * 2.0f * 2.0f) << probe << " " << s;
    }
}

// Entries 0 and 1 form one group, 2 and 3 the other, and each group fills its own byte. The second
// entry of a group counts as 2, so entries 1 and 3 together give 0x0202.
TEST_P(RollingWheelTest, ProbeGroupsReportTheirOwnBytes) {
    mem().write<uint8_t>(kEntries + 24 * 1 + 0x14, 1);
    mem().write<uint8_t>(kEntries + 24 * 3 + 0x14, 1);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(rolling_wheel_probe_tiles, kWheel)), 0x0202u);
    ASSERT_EQ(wall->call_count(), 4u);
    // The first group pushes right with -1 and the second pushes left with 1. This pairing has to
    // agree with the roll, where entry 0 stops the positive spin that moves toward negative x.
    EXPECT_EQ(wall->calls()[0].arg(2), game::address_of<probe_entry_push_right_biased>());
    EXPECT_EQ(wall->calls()[0].arg(3), std::bit_cast<uint32_t>(-1.0f));
    EXPECT_EQ(wall->calls()[2].arg(2), game::address_of<probe_entry_push_left_biased>());
    EXPECT_EQ(wall->calls()[2].arg(3), std::bit_cast<uint32_t>(1.0f));
    ASSERT_EQ(push->call_count(), 2u);
    EXPECT_EQ(push->calls()[0].arg(2), game::address_of<probe_cancel_side_a_valid>());
    EXPECT_EQ(push->calls()[1].arg(2), game::address_of<probe_cancel_side_b_valid>());
}

TEST_P(RollingWheelTest, RingPartsSpreadEvenlyFromTheRollAngle) {
    put(kWheel, GameObject::local_pos[0], 100.0f);
    put(kWheel, GameObject::local_pos[1], 50.0f);
    put(kWheel, GameObject::local_rot[2], 90.0f);
    put(kWork, RollingWheelWork::part_count, 4);
    for (uint32_t i = 0; i < 4; i++) {
        make<GameObject>(kPart + 0x300 * i);
        put(kWork, RollingWheelWork::parts[i], kPart + 0x300 * i);
    }
    caller.call(rolling_wheel_place_ring, kWheel);
    // Part i sits at the roll angle plus i * 360 / count. With roll 90 and four parts that is 90,
    // 180, 270 and 360 degrees at radius 10 about (100, 50), so part 0 is at (100, 60) and part 3
    // at (110, 50).
    const std::pair<float, float> expected[] = {{100.0f, 60.0f}, {90.0f, 50.0f}, {100.0f, 40.0f}, {110.0f, 50.0f}};
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_NEAR(get(kPart + 0x300 * i, GameObject::local_pos[0]), expected[i].first, 1e-3) << i;
        EXPECT_NEAR(get(kPart + 0x300 * i, GameObject::local_pos[1]), expected[i].second, 1e-3) << i;
    }
}

// The spin gains the x distance times a factor: 10 * 0.1 = 1 with the player above the part, 10 *
// 0.01 = 0.1 below it. The limit is 2 either way above and 1 below, so 1.5 + 1 is cut to 2 and
// 0.95 + 0.1 to 1. A negative y speed or a clear ride bit leaves the spin unchanged.
TEST_P(RollingWheelTest, RiderDrivesTheSpinWithinItsLimits) {
    // ride bit, player y speed, player above?, spin before, part x - player x -> spin after
    const std::tuple<bool, float, bool, float, float, float> cases[] = {
        {true, 0.0f, true, 0.5f, 10.0f, 1.5f},    {true, 0.0f, true, 1.5f, 10.0f, 2.0f},
        {true, 1.0f, true, -1.5f, -10.0f, -2.0f}, {true, 0.0f, false, 0.5f, 10.0f, 0.6f},
        {true, 0.0f, false, 0.95f, 10.0f, 1.0f},  {true, -1.0f, true, 0.5f, 10.0f, 0.5f},
        {false, 0.0f, true, 0.5f, 10.0f, 0.5f}};
    for (const auto& [ride, vy, above, s, dx, es] : cases) {
        // The idle case uses 1 rather than 0, so a test for any nonzero flag would fail here: it
        // is bit value 2 that counts.
        put(kWork, RollingWheelWork::ride_flags, static_cast<uint16_t>(ride ? 2 : 1));
        put(kWork, RollingWheelWork::spin, s);
        // A case that drives leaves 0x700 here, so it has to be cleared for the next one.
        put(kPlayerWork, game::ObjWork::contact_pending, 0u);
        put(kPlayer, GameObject::velocity[1], vy);
        // A positive distance puts the player on the negative x side of the part. The spin then
        // grows positive, which rolls the wheel toward that same side.
        put(kPart, GameObject::world_pos[0], 20.0f + dx);
        put(kPlayer, GameObject::world_pos[0], 20.0f);
        put(kPart, GameObject::world_pos[1], 0.0f);
        put(kPlayer, GameObject::world_pos[1], above ? 5.0f : -5.0f);
        caller.call(rolling_wheel_part_drive, kPart);
        EXPECT_FLOAT_EQ(spin(), es) << ride << vy << above << s;
        // The contact mark goes with a change of spin: cases that do not drive must leave it at 0.
        EXPECT_EQ(get(kPlayerWork, game::ObjWork::contact_pending), es == s ? 0u : 0x700u) << ride << vy << above << s;
    }
    // The seven cases above asked for the player once each, even with the ride bit clear. The
    // count must stay at 7, so the parent has to be checked first.
    put(kPart, GameObject::parent, 0u);
    put(kWork, RollingWheelWork::ride_flags, uint16_t{2});
    caller.call(rolling_wheel_part_drive, kPart);
    EXPECT_EQ(player->call_count(), 7u);  // no parent: not even the player is asked for
}

TEST_P(RollingWheelTest, SoundFollowsTheSpin) {
    // Replaced again to get hold of the fake, whose first argument is the value worked out from
    // the spin.
    FakeFunction& args = replace<sound_args_pan_param>("sound args");
    args.returns(kArgs);
    // spin -> value; 0 stops
    const std::pair<float, int32_t> cases[] = {{2.0f, 127}, {-2.5f, 127}, {1.0f, 63}, {-0.5f, 31}, {0.01f, 0}};
    // The order of the cases matters: the column stored by the first call makes the next three
    // updates, and the last one ends the sound.
    for (auto [s, value] : cases) {
        put(kWork, RollingWheelWork::spin, s);
        caller.call(rolling_wheel_update_sound, kWheel);
        EXPECT_EQ(static_cast<int32_t>(args.last_call().arg(0)), value) << s;
    }
    // started once in the free column, then updated, then stopped at 0
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(start->last_call().arg(0), Data::kRollSound);
    EXPECT_EQ(update->call_count(), 3u);
    EXPECT_EQ(get(kWheel, GameObject::sound_column), Data::kNoColumn);
}

TEST_P(RollingWheelTest, RemovalStopsOnlyAPlayingSound) {
    FakeFunction& release = replace<object_release_hook_default>("release");
    caller.call(rolling_wheel_remove, kWheel);  // column 10: nothing to stop
    EXPECT_EQ(busy->call_count(), 0u);
    EXPECT_EQ(stop->call_count(), 0u);
    EXPECT_EQ(release.call_count(), 1u);
    // With a column held and the sound still busy, the removal must stop that column and then
    // forget it.
    put(kWheel, GameObject::sound_column, int16_t{3});
    busy->returns(1);
    caller.call(rolling_wheel_remove, kWheel);
    ASSERT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(stop->last_call().arg(1), 3u);
    EXPECT_EQ(get(kWheel, GameObject::sound_column), Data::kNoColumn);
}

TEST_P(RollingWheelTest, DrawHookWritesNothing) {
    // The word at offset 8 of the first argument points at a marker. Output written through it
    // would show as a moved pointer or a changed marker, so both are checked.
    mem().write<uint32_t>(0x80303008, 0x80200000);
    mem().write<uint32_t>(0x80200000, 0xDEADBEEF);
    caller.call(rolling_wheel_draw, 0x80303000, kWheel);
    EXPECT_EQ(mem().read<uint32_t>(0x80303008), 0x80200000u);
    EXPECT_EQ(mem().read<uint32_t>(0x80200000), 0xDEADBEEFu);
}

// The second address is away from the link address, so table and record addresses built in without
// relocation would fail the checks made against base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RollingWheelTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
