// The rolling and the resting ball at the link address and elsewhere: the
// entry, the inits and the state setter over tables the test places, the
// spin, the turned relative position, the air and floor routines, the
// player's ride and hits, and two balls pushing apart.
#include <array>
#include <bit>
#include <cmath>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rolling_ball.h"
#include "game/records/screen_draw_state.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::RollingBallWork;
using Data = game::RollingBallOverlay;
using zadove::test::FakeFunction;

// The tests compare code addresses against base plus an offset or address_of, not fixed numbers,
// because the overlay is loaded at kLink in one run and elsewhere in the other.
constexpr uint32_t kRom = 0xBBAC70, kLink = 0x8045AA10;
// Emulated addresses picked by hand for the records. They are spaced so that none overlaps its
// neighbour, and all stay clear of both load addresses of the overlay. The two balls share one gfx
// record and one probe set, but each has its own work.
constexpr uint32_t kBall = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kWork = 0x80300800, kBall2 = 0x80301000, kWork2 = 0x80301400;
constexpr uint32_t kPlayer = 0x80302000, kPlayerProbes = 0x80302400;
constexpr uint32_t kRef = 0x80303000, kRefWork = 0x80303400, kDrawState = 0x80304000;
// Three descriptors 0x60 apart end at 0x80305120, below the frame list at kPoses. The addresses
// from kEntryStart on hold no code: fakes are registered there.
constexpr uint32_t kDescriptors = 0x80305000, kPoses = 0x80305200, kEntryStart = 0x807E0000;
constexpr uint32_t kRoutineA = 0x807E0100, kRoutineB = 0x807E0200, kRoutineC = 0x807E0300;
// Offset and half size arguments of the contact routines, each read as an x float followed by a y
// float 4 bytes later. kVec doubles as the place for the object code handed to the entry.
constexpr uint32_t kVec = 0x80306000, kHalf = 0x80306010;

// Fixture for calling the ball's routines one at a time, without the object core. The records,
// tables and tuning are written by hand, and allocation, destruction, player lookup and the hit
// request are replaced. The parameter is the overlay's load address.
class RollingBallTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RollingBallTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The landing, slope and reference tests take sines and cosines from this table, so their
        // expected values hold only within a tolerance.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Mode 1's three routines: fakes that record nothing but their place.
        for (uint32_t sub = 0; sub < 3; sub++) {
            // Adding kRoutineRow once skips the row of mode 0. A, B and C stand for sub-states 0,
            // 1 and 2, so the routine address found in the ball tells which sub-state was set.
            const uint32_t r = std::array{kRoutineA, kRoutineB, kRoutineC}[sub];
            mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 4 * sub, r);
            mem().write<uint32_t>(base + Data::kMotions + 4 * sub, kDescriptors + 0x60 * sub);
        }
        // Descriptor 0 of every sub-state: the one state entry, target speed y 6.0.
        for (uint32_t sub = 0; sub < 3; sub++) {
            const uint32_t d = kDescriptors + 0x60 * sub;
            // Clears words 0 to 10, so the velocity steps copied from a descriptor are zero. A
            // test that wants a step must set it in the ball after the init.
            for (uint32_t i = 0; i < 11; i++) mem().write<uint32_t>(d + 4 * i, 0u);
            // Byte 12 is word 3, which the state setter delivers as the y component of the ball's
            // target velocity.
            mem().write<float>(d + 12, 6.0f);
        }
        // Only the first state entry is filled in, which is why the tests pass 0 as the last
        // argument of the state setter.
        const uint32_t entry = base + Data::kEntries;
        mem().write<uint32_t>(entry + game::ObjStateEntry::start_routine.offset, kEntryStart);
        mem().write<uint32_t>(entry + game::ObjStateEntry::frame_ids.offset, kPoses);
        // The list holds 1, 2, 3, 4: the value at index i is i + 1, so an index and the frame read
        // through it are never equal.
        for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(i + 1));
        // The factors are exact in binary, so many results can be compared with EXPECT_EQ. The
        // three spin decays differ (0.75 on the floor, 0.5 on losing it, 0.25 in the air), so the
        // resulting spin shows which one was applied.
        const std::pair<uint32_t, float> tuning[] = {{Data::kFloorSpeedFactor, 0.5f}, {Data::kSlopeStepFactor, 0.25f},
                                                     {Data::kFloorSpinDecay, 0.75f},  {Data::kSpinDeadHigh, 1.0f},
                                                     {Data::kSpinDeadLow, -1.0f},     {Data::kLostFloorSpinDecay, 0.5f},
                                                     {Data::kAirSpeedFactor, 0.5f},   {Data::kAirSpinDecay, 0.25f}};
        for (const auto& [offset, value] : tuning) mem().write<float>(base + offset, value);
        for (const uint32_t o : {kBall, kBall2}) {
            make<GameObject>(o)
                .set(GameObject::magic, GameObject::kMagic)
                .set(GameObject::kind_code, Data::kRollingKind)
                .set(GameObject::gfx, kGfx)
                .set(GameObject::probe_set, kProbes);
        }
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kPlayerProbes);
        make<ObjProbeSet>(kPlayerProbes);
        make<GameObject>(kRef).set(GameObject::work, kRefWork);
        put(game::GameGlobals::kAddress, game::GameGlobals::screen_draw_state, kDrawState);
        put(kDrawState, game::ScreenDrawState::rotation_reference, kRef);
        // Both works start at zero: no flags, no spin, no floor and a slope of 0 unless a test
        // sets them.
        for (uint32_t i = 0; i < RollingBallWork::kSize; i += 4) {
            mem().write<uint32_t>(kWork + i, 0u);
            mem().write<uint32_t>(kWork2 + i, 0u);
        }
        // The second ball gets its work here because no test runs its init. The first gets its own
        // from the replaced allocator during an init, so a test that skips the init must put kWork
        // into the ball itself.
        put(kBall2, GameObject::work, kWork2);
        entry_start = &fake(kEntryStart, "entry start");
        // The state setter stores these addresses in the ball, and frame() may call them, so each
        // needs something callable behind it.
        for (const uint32_t r : {kRoutineA, kRoutineB, kRoutineC}) fake(r, "state routine");
        // Does what the callers rely on: r4 carries the object, whose work field is filled in, and
        // r2 returns the same pointer. work_result is read at the time of the call, so a test can
        // set it to 0 before the init to make the allocation fail.
        work_memory = &replace<object_work_alloc>("work memory").does([this](uint8_t*, zadove_context* ctx) {
            put(static_cast<uint32_t>(ctx->r4), GameObject::work, work_result);
            ctx->r2 = work_result;
        });
        // Replaced so that the ball's record stays readable after the init has given up on it.
        destroy = &replace<object_destroy>("destroy");
        player = &replace<player_find>("player").returns(kPlayer);
        hit = &replace<shared_state_request_contact>("hit state");
    }

    void init_rolling() { caller.call(rolling_ball_init, kBall); }
    // Calls whatever routine the ball holds at that moment. After a state change that is one of
    // the fakes, not the ball's own routine.
    void frame() { caller.call_addr(get(kBall, GameObject::state_routine), kBall); }
    uint16_t flags(uint32_t w = kWork) const { return get(w, RollingBallWork::ride_flags); }
    void set_flags(uint16_t v, uint32_t w = kWork) { put(w, RollingBallWork::ride_flags, v); }
    float vel(uint32_t o, uint32_t i) const { return GameObject::velocity.get(rdram(), o, i); }
    void set_vel(uint32_t o, uint32_t i, float v) { GameObject::velocity.set(rdram(), o, i, v); }
    // Writes the whole field, so other bits in floor_flags are lost, and acts on the first ball
    // only.
    void set_floor(bool on) { put(kWork, RollingBallWork::floor_flags, on ? RollingBallWork::kOnFloor : uint16_t{0}); }
    // The routine table holds fakes: the ball's own routines run directly.
    void run(zadove_func_ptr routine) { caller.call(routine, kBall); }

    // Set to 0 by the test of a failed allocation, otherwise the first ball's work.
    uint32_t base = 0, work_result = kWork;
    FakeFunction *entry_start, *work_memory, *destroy, *player, *hit;
};

// The entry reads a 16-bit object code through its pointer argument and returns the address of the
// matching init, or 0 for a code it does not know.
TEST_P(RollingBallTest, EntryGivesEachKindItsInitAndAnyOtherCodeNone) {
    const std::pair<uint16_t, uint32_t> cases[] = {{0x4112, game::address_of<rolling_ball_init>()},
                                                   {0x4113, game::address_of<rolling_ball_init_resting>()},
                                                   {0x4114, 0u},
                                                   {0x407B, 0u}};
    for (const auto& [code, init] : cases) {
        mem().write<uint16_t>(kVec, code);
        EXPECT_EQ(call_u32(rolling_ball_entry, kVec), init) << std::hex << code;
    }
    // Pins the init's place inside the loaded overlay, which also shows that address_of follows
    // the load address.
    EXPECT_EQ(game::address_of<rolling_ball_init>(), base + 0xA34);
}

TEST_P(RollingBallTest, RollingInitStartsInTheAirWithItsWorkAndCallbacks) {
    // Values the init must overwrite: left at their defaults, the checks for 0 below could pass
    // without the init doing anything.
    put(kBall, GameObject::hidden, uint8_t{1});
    put(kBall, GameObject::kind_word, 9);
    set_vel(kBall, 0, -0.0f);
    init_rolling();
    EXPECT_EQ(get(kBall, GameObject::fullness), 255);
    EXPECT_EQ(get(kBall, GameObject::hidden), 0);
    EXPECT_EQ(get(kBall, GameObject::kind_word), 0);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGfxRecord);
    EXPECT_EQ(get(kBall, GameObject::mode), 1);
    EXPECT_EQ(get(kBall, GameObject::sub_state), 0);
    // Mode 1 with sub-state 0 selects the first column of the routine row, hence A.
    EXPECT_EQ(get(kBall, GameObject::state_routine), kRoutineA);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<rolling_ball_contact_player>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<rolling_ball_contact_ball>());
    EXPECT_EQ(get(kBall, GameObject::work_release), game::address_of<rolling_ball_work_release>());
    EXPECT_EQ(work_memory->last_call().arg(1), RollingBallWork::kSize);
    EXPECT_EQ(get(kWork, RollingBallWork::ball), kBall);
    EXPECT_EQ(get(kWork, RollingBallWork::kind_tag), 14);
    EXPECT_EQ(get(kBall, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    // Compared as bits because -0.0 equals 0.0 as a float; the sign bit would otherwise go
    // unnoticed.
    EXPECT_EQ(std::bit_cast<uint32_t>(vel(kBall, 0)), 0u);  // -0.0 tidied
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(RollingBallTest, RollingInitWithoutWorkDestroysTheBallAndWritesNoWork) {
    // Makes the allocator return null. The init then destroys the ball once and stops before
    // setting the motion routine or the change flag, both of which a successful init sets.
    work_result = 0;
    init_rolling();
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kBall);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 0);
    EXPECT_EQ(get(kBall, GameObject::motion_routine), 0u);
}

// The resting init leaves its own routine in the ball instead of the table's C. Running it once
// enters sub-state 2 again through the table, which installs C and calls the entry's start routine
// a second time.
TEST_P(RollingBallTest, RestingBallIsHiddenInSubStateTwoAndReentersItEveryFrame) {
    caller.call(rolling_ball_init_resting, kBall);
    EXPECT_EQ(get(kBall, GameObject::hidden), 1);
    EXPECT_EQ(get(kBall, GameObject::sub_state), 2);
    EXPECT_EQ(get(kBall, GameObject::state_routine), game::address_of<rolling_ball_state_resting>());
    EXPECT_EQ(get(kBall, GameObject::motion_routine), 0u);
    EXPECT_EQ(entry_start->call_count(), 1u);
    frame();
    EXPECT_EQ(get(kBall, GameObject::state_routine), kRoutineC);
    EXPECT_EQ(entry_start->call_count(), 2u);
    caller.call(rolling_ball_show, kBall);
    EXPECT_EQ(get(kBall, GameObject::hidden), 0);
}

// The setter's arguments after the ball are mode, sub-state and index. Mode 1 with sub-state 1
// gives routine B and the second descriptor.
TEST_P(RollingBallTest, StateSetterCopiesTheDescriptorAndAdvancesTheFrameSequenceOnlyWithARoutine) {
    put(kBall, GameObject::frame_id, uint16_t{2});
    caller.call(rolling_ball_set_state, kBall, 1, 1, 0);
    EXPECT_EQ(get(kBall, GameObject::state_routine), kRoutineB);
    EXPECT_EQ(get(kBall, GameObject::motion_index), 0);
    EXPECT_EQ(get(kBall, GameObject::entry_variant), 0);
    EXPECT_FLOAT_EQ(GameObject::target_velocity.get(rdram(), kBall, 1), 6.0f);
    const uint32_t block = GameObject::step_block.at(kBall);
    EXPECT_EQ(get(block, game::ObjStepBlock::chain), base + Data::kEntries);
    EXPECT_EQ(get(block, game::ObjStepBlock::step), 2);
    EXPECT_EQ(get(kBall, GameObject::frame_id), 3);  // poses[2]
    // An entry without a routine leaves the sequence.
    mem().write<uint32_t>(base + Data::kEntries + game::ObjStateEntry::start_routine.offset, 0u);
    // The start routine pointer is now 0, so the setter neither calls it nor reads the frame list:
    // the frame id stays 3 and the call count stays 1.
    caller.call(rolling_ball_set_state, kBall, 1, 1, 0);
    EXPECT_EQ(get(kBall, GameObject::frame_id), 3);
    EXPECT_EQ(entry_start->call_count(), 1u);
}

TEST_P(RollingBallTest, SpinKeepsTheAngleWithinOneTurnWrappingOnlyBeyondIt) {
    // Angle, spin, result. 359 + 2 = 361 wraps to 1 and 1 - 2 = -1 wraps to 359, but sums of
    // exactly 360 and 0 are kept, so both ends of the range can occur.
    const std::tuple<float, float, float> cases[] = {
        {359.0f, 2.0f, 1.0f}, {358.0f, 2.0f, 360.0f}, {1.0f, -2.0f, 359.0f}, {2.0f, -2.0f, 0.0f}, {10.0f, 0.5f, 10.5f}};
    put(kBall, GameObject::work, kWork);
    for (const auto& [angle, spin, expected] : cases) {
        GameObject::local_rot.set(rdram(), kBall, 2, angle);
        put(kWork, RollingBallWork::spin, spin);
        caller.call(rolling_ball_turn_by_spin, kBall);
        EXPECT_FLOAT_EQ(GameObject::local_rot.get(rdram(), kBall, 2), expected) << angle << " + " << spin;
    }
}

// The reference is reached through the screen draw state. Its angle comes from its own rotation,
// its centre from its work.
TEST_P(RollingBallTest, RelativePositionIsTurnedBackByTheReferenceAngle) {
    put(kBall, GameObject::work, kWork);
    GameObject::local_rot.set(rdram(), kRef, 2, 90.0f);
    mem().write<float>(kRefWork + Data::kReferenceX, 10.0f);
    mem().write<float>(kRefWork + Data::kReferenceY, 20.0f);
    // Less the centre (10, 20), the ball's place (13, 21) is the offset (3, 1) that is then
    // turned.
    GameObject::world_pos.set(rdram(), kBall, 0, 13.0f);
    GameObject::world_pos.set(rdram(), kBall, 1, 21.0f);
    // The old relative position must be moved to prev_relative before the new one replaces it; 7
    // and 8 make that copy visible.
    RollingBallWork::relative.set(rdram(), kWork, 0, 7.0f);
    RollingBallWork::relative.set(rdram(), kWork, 1, 8.0f);
    caller.call(rolling_ball_track_reference, kBall);
    EXPECT_EQ(RollingBallWork::prev_relative.get(rdram(), kWork, 0), 7.0f);
    EXPECT_EQ(RollingBallWork::prev_relative.get(rdram(), kWork, 1), 8.0f);
    // (3, 1) turned by +90 degrees: x cos a - y sin a, x sin a + y cos a.
    EXPECT_NEAR(RollingBallWork::relative.get(rdram(), kWork, 0), -1.0f, 1e-5);
    EXPECT_NEAR(RollingBallWork::relative.get(rdram(), kWork, 1), 3.0f, 1e-5);
    EXPECT_EQ(get(kWork, RollingBallWork::reference_angle), 90.0f);
}

TEST_P(RollingBallTest, LandingBouncesOnlyAboveThreeElseStartsRolling) {
    init_rolling();
    set_floor(true);
    put(kWork, RollingBallWork::slope, 90.0f);
    set_vel(kBall, 0, 1.0f);
    set_vel(kBall, 1, 5.0f);
    run(rolling_ball_state_air);
    EXPECT_NEAR(vel(kBall, 0), 3.5f, 1e-5);  // 1 + 2.5 sin 90
    EXPECT_NEAR(vel(kBall, 1), 0.0f, 1e-5);  // -2.5 cos 90
    // The spin has the opposite sign to the x speed, as it does when the ball rolls.
    EXPECT_NEAR(get(kWork, RollingBallWork::spin), -1.75f, 1e-5);
    EXPECT_EQ(get(kBall, GameObject::sub_state), 0);
    // Exactly 3 is still a slow landing, as the bounce needs more than that. The ball then goes to
    // sub-state 1 with its y speed set to 4, whatever it was.
    set_vel(kBall, 1, 3.0f);
    run(rolling_ball_state_air);
    EXPECT_EQ(vel(kBall, 1), 4.0f);
    EXPECT_EQ(get(kBall, GameObject::sub_state), 1);
    EXPECT_EQ(get(kBall, GameObject::state_routine), kRoutineB);
}

TEST_P(RollingBallTest, InTheAirSpeedAndSpinDecayAndFallStepsTowardItsTarget) {
    init_rolling();
    set_vel(kBall, 0, 4.0f);
    set_vel(kBall, 1, 1.0f);
    // Set after the init, because its state change copies the descriptor over the target and
    // leaves the step at zero.
    GameObject::target_velocity.set(rdram(), kBall, 1, 6.0f);
    GameObject::velocity_step.set(rdram(), kBall, 1, 2.0f);
    put(kWork, RollingBallWork::spin, 8.0f);
    run(rolling_ball_state_air);
    // x is 4 * 0.5 = 2, y takes one step of 2 from 1 toward 6, and the spin is 8 * 0.25 = 2.
    EXPECT_EQ(vel(kBall, 0), 2.0f);
    EXPECT_EQ(vel(kBall, 1), 3.0f);
    EXPECT_EQ(get(kWork, RollingBallWork::spin), 2.0f);
}

TEST_P(RollingBallTest, OnTheFloorSlopePullsWithoutClampAndTravelSetsTheSpin) {
    init_rolling();
    set_floor(true);
    put(kWork, RollingBallWork::slope, 90.0f);  // sin cos = 0: target 0
    set_vel(kBall, 0, -2.0f);
    // A stale target that the routine must replace with the one worked out from the slope, here 0.
    GameObject::target_velocity.set(rdram(), kBall, 0, 5.0f);
    run(rolling_ball_state_roll);
    EXPECT_EQ(vel(kBall, 0), -1.0f);  // halved; no step with a zero step
    // The first floor frame sets this flag. The spin is taken from travel on the frames after it.
    EXPECT_EQ(flags() & RollingBallWork::kWasOnFloor, RollingBallWork::kWasOnFloor);
    // Next frame: the ball moved 3 along x of the turned frame: spin -6.
    RollingBallWork::relative.set(rdram(), kWork, 0, 0.0f);
    GameObject::world_pos.set(rdram(), kBall, 0, 3.0f);
    run(rolling_ball_state_roll);
    // The spin is minus twice the travel: 3 forward gives -6, and 3 back gives +6 on the next
    // call.
    EXPECT_NEAR(get(kWork, RollingBallWork::spin), -6.0f, 1e-5);
    // Moving back the same way: +6; inside the dead band: 0.
    GameObject::world_pos.set(rdram(), kBall, 0, 0.0f);
    run(rolling_ball_state_roll);
    EXPECT_NEAR(get(kWork, RollingBallWork::spin), 6.0f, 1e-5);
    // A travel of 0.25 would give -0.5, which lies between the dead band's limits of -1 and 1 and
    // so becomes 0.
    GameObject::world_pos.set(rdram(), kBall, 0, 0.25f);
    run(rolling_ball_state_roll);
    EXPECT_EQ(get(kWork, RollingBallWork::spin), 0.0f);
}

TEST_P(RollingBallTest, SlopeStepIsAddedWhileTheSpeedIsOnItsSideOfTheTarget) {
    init_rolling();
    set_floor(true);
    put(kWork, RollingBallWork::slope, 45.0f);  // target 1.5, step 0.375
    const std::pair<float, float> cases[] = {{0.0f, 0.375f}, {2.0f, 1.375f}, {4.0f, 2.0f}};
    for (const auto& [speed, expected] : cases) {
        set_vel(kBall, 0, speed);
        run(rolling_ball_state_roll);
        EXPECT_NEAR(vel(kBall, 0), expected, 1e-2) << speed;
    }
    EXPECT_NEAR(GameObject::target_velocity.get(rdram(), kBall, 0), 1.5f, 1e-2);  // the sine table's steps
}

TEST_P(RollingBallTest, KnockedBallStopsOnItsNextFloorFrame) {
    init_rolling();
    set_floor(true);
    // The flag is used up by one floor frame, which clears the speed, target and step together.
    // Ordinary floor decay would have left 2.5 of the speed.
    set_flags(RollingBallWork::kKnocked);
    set_vel(kBall, 0, 5.0f);
    GameObject::target_velocity.set(rdram(), kBall, 0, 3.0f);
    GameObject::velocity_step.set(rdram(), kBall, 0, 1.0f);
    run(rolling_ball_state_roll);
    EXPECT_EQ(vel(kBall, 0), 0.0f);
    EXPECT_EQ(GameObject::target_velocity.get(rdram(), kBall, 0), 0.0f);
    EXPECT_EQ(GameObject::velocity_step.get(rdram(), kBall, 0), 0.0f);
    EXPECT_EQ(flags() & RollingBallWork::kKnocked, 0);
}

TEST_P(RollingBallTest, LosingTheFloorCapsTheRiseAndGoesBackToTheAir) {
    init_rolling();
    // The init leaves the ball in sub-state 0, so it is moved to 1 first; otherwise the return to
    // 0 could not be seen.
    caller.call(rolling_ball_set_state, kBall, 1, 1, 0);
    set_flags(RollingBallWork::kWasOnFloor);
    set_vel(kBall, 1, 2.5f);
    put(kWork, RollingBallWork::spin, 4.0f);
    run(rolling_ball_state_roll);
    // A y speed of 2.5 is cut to 1. The spin of 4 takes the decay for a lost floor, 0.5, and not
    // the one for the air, which would leave 1.
    EXPECT_EQ(vel(kBall, 1), 1.0f);
    EXPECT_EQ(get(kBall, GameObject::sub_state), 0);
    EXPECT_EQ(get(kWork, RollingBallWork::spin), 2.0f);
    // The was-on-floor flag is cleared along with the change of state.
    EXPECT_EQ(flags(), 0);
}

// Adds a player falling onto the top of an initialised ball. Side 3 is the top, 1 and 2 are the
// flanks and 4 is the underside; the side is chosen by a fake, so the offset does not have to
// agree with it.
class RollingBallContactTest : public RollingBallTest {
protected:
    RollingBallContactTest() {
        init_rolling();
        side = &replace<box_nearest_side>("nearest side").returns(3);
        put(kPlayer, GameObject::local_pos[1], 100.0f);
        set_vel(kPlayer, 1, 2.0f);
        // The half sizes differ because the routine uses them for different sides: the top outline
        // is a circle of radius 5, from y, and the flanks use radius 10, from x.
        mem().write<float>(kHalf, 10.0f);
        mem().write<float>(kHalf + 4, 5.0f);
        offset(3.0f, 1.0f);
    }
    void offset(float x, float y) {
        mem().write<float>(kVec, x);
        mem().write<float>(kVec + 4, y);
    }
    // The ball comes first, then the object touching it, then the offset and half size pointers.
    void touch() { caller.call(rolling_ball_contact_player, kBall, kPlayer, kVec, kHalf); }
    uint32_t carrier() const { return get(kPlayerProbes, ObjProbeSet::carrier); }
    FakeFunction* side;
};

TEST_P(RollingBallContactTest, PlayerDroppingOntoTheTopIsLiftedOutAndCarriedUntilItLeaves) {
    touch();  // h = sqrt(25 - 9) = 4 above offset y 1: lifted by 3
    // Smaller y is higher, so being lifted by 3 takes the player from 100 to 97.
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), 97.0f);
    EXPECT_EQ(carrier(), kBall);
    EXPECT_EQ(flags(), RollingBallWork::kCarrying | RollingBallWork::kTopTouched);
    caller.call(rolling_ball_release_rider, kBall);  // touched this frame: kept
    EXPECT_EQ(carrier(), kBall);
    EXPECT_EQ(flags(), RollingBallWork::kCarrying);
    // Each release call uses up the top-touched flag. A rider is kept only if it touches again
    // before the next call, so contacts and releases must alternate for it to stay on.
    caller.call(rolling_ball_release_rider, kBall);  // not touched since: let go
    EXPECT_EQ(carrier(), 0u);
    EXPECT_EQ(flags(), 0);
    EXPECT_EQ(hit->call_count(), 0u);
}

TEST_P(RollingBallContactTest, PlayerOnAnotherObjectIsNotTakenOver) {
    put(kPlayerProbes, ObjProbeSet::carrier, kBall2);
    touch();
    EXPECT_EQ(carrier(), kBall2);
    EXPECT_EQ(flags(), RollingBallWork::kTopTouched);
    caller.call(rolling_ball_release_rider, kBall);
    // The release above used up the top-touched flag, so this one would let a rider go. It must
    // compare the carrier with the ball first, or it would take the player off the other object.
    set_flags(RollingBallWork::kCarrying);  // even one that thinks it carries
    caller.call(rolling_ball_release_rider, kBall);
    EXPECT_EQ(carrier(), kBall2);
}

TEST_P(RollingBallContactTest, TopTouchNeedsAFallingPlayerInsideTheOutline) {
    // Each case breaks one condition at its limit: a y speed of 0 does not count as falling, 25 -
    // 5 * 5 leaves no height, and a height of 4 equal to the offset is no overlap.
    const std::tuple<float, float, float> cases[] = {{0.0f, 3.0f, 1.0f},   // rising
                                                     {2.0f, 5.0f, 1.0f},   // h2 = 0
                                                     {2.0f, 3.0f, 4.0f}};  // h = 4 not above 4
    for (const auto& [vy, ox, oy] : cases) {
        set_vel(kPlayer, 1, vy);
        offset(ox, oy);
        touch();
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), 100.0f);
        EXPECT_EQ(flags(), 0);
    }
}

TEST_P(RollingBallContactTest, SidesAndUndersideHitThePlayerAndOtherKindsAreIgnored) {
    // Side, offset and running total of hits. The underside hits at (9, 9) without an outline
    // check. On the flanks 9 < 84 hits, 36 < 36 does not because the limit is excluded, and 25 <
    // 75 does.
    const std::tuple<int, float, float, size_t> cases[] = {
        {4, 9.0f, 9.0f, 1}, {1, 3.0f, 4.0f, 2}, {2, -6.0f, 8.0f, 2}, {1, 5.0f, 5.0f, 3}};
    for (const auto& [s, ox, oy, hits] : cases) {
        side->returns(s);
        offset(ox, oy);  // sides hit when ox^2 < 100 - oy^2
        touch();
        EXPECT_EQ(hit->call_count(), hits) << s << " " << ox << " " << oy;
    }
    EXPECT_EQ(
        std::tuple(hit->last_call().arg(0), hit->last_call().arg(1), hit->last_call().arg(2), hit->last_call().arg(3)),
        std::tuple(kPlayer, kBall, kVec, 0u));
    // Side and offset are still those of the last hit, so only the kind code can keep this touch
    // from counting.
    put(kPlayer, GameObject::kind_code, uint16_t{0x4002});
    touch();
    EXPECT_EQ(hit->call_count(), 3u);
}

// The key callback is not replaced here and gives both balls the same key. With a distance of 1
// against 10 they overlap deeply, so only the key comparison holds them still.
TEST_P(RollingBallTest, TwoBallsWithEqualKeysNeverPushApart) {
    GameObject::local_pos.set(rdram(), kBall, 0, 1.0f);
    mem().write<float>(kVec, 1.0f);
    mem().write<float>(kHalf + 4, 10.0f);
    put(kBall, GameObject::work, kWork);
    caller.call(rolling_ball_contact_ball, kBall, kBall2, kVec, kHalf);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kBall, 0), 1.0f);
    EXPECT_EQ(flags(), 0);
}

TEST_P(RollingBallTest, BallsWhoseKeysAreInOrderPushApart) {
    std::vector<uint32_t> keys = {0, 1};
    // The first key asked for is 0 and the second is 1, the order in which the pair is pushed. r6
    // and r7 brought in the offset and half size pointers, so the contact routine must have saved
    // both before asking for a key.
    replace<zero_result_callback>("key").does([&](uint8_t*, zadove_context* ctx) {
        ctx->r2 = keys.front();
        keys.erase(keys.begin());
        ctx->r6 = ctx->r7 = 0;  // a callee may leave anything in the argument registers
    });
    put(kBall, GameObject::work, kWork);
    mem().write<float>(kVec, 4.0f);
    mem().write<float>(kHalf + 4, 8.0f);  // k = 0.5
    caller.call(rolling_ball_contact_ball, kBall, kBall2, kVec, kHalf);
    // Each ball moves 2 in opposite directions, widening the gap from 4 to 8, the half size given.
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kBall, 0), 2.0f);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kBall2, 0), -2.0f);
}

TEST_P(RollingBallTest, PushOutMovesBothAlongTheOffsetAndKnocksThoseMovedAgainstTheirSpeed) {
    put(kBall, GameObject::work, kWork);
    mem().write<float>(kVec, 3.0f);
    mem().write<float>(kVec + 4, 4.0f);
    mem().write<float>(kHalf + 4, 10.0f);  // d 5: k = 0.5
    // Equal speeds with opposite moves, so the direction of the push alone decides the flag: the
    // ball moved toward positive x is marked as knocked and the other is not.
    set_vel(kBall, 0, 1.0f);
    set_vel(kBall2, 0, 1.0f);
    caller.call(rolling_ball_push_apart, kBall, kBall2, kVec, kHalf);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kBall, 0), 1.5f);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kBall, 1), 2.0f);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kBall2, 0), -1.5f);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kBall2, 1), -2.0f);
    EXPECT_EQ(flags(kWork), RollingBallWork::kKnocked);
    EXPECT_EQ(flags(kWork2), 0);
    // Coincident centres give no direction: neither moves.
    mem().write<float>(kVec, 0.0f);
    mem().write<float>(kVec + 4, 0.0f);
    // The half size is still 10 and the positions are those left by the first push, so unchanged
    // values show that the zero distance stopped the move.
    caller.call(rolling_ball_push_apart, kBall, kBall2, kVec, kHalf);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kBall, 0), 1.5f);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kBall2, 1), -2.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RollingBallTest, ::testing::Values(kLink, 0x80600000u));
// The contact tests form a suite of their own and need their own addresses. The tests of the base
// fixture are not run again under it.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RollingBallContactTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
