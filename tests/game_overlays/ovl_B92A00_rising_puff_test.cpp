// The rising puff at its link address and elsewhere: put away, launched,
// flying with its fade, put away again, and its touch of the player.
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rising_puff.h"
#include "game/records/step_block.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Puff = game::RisingPuffOverlay;
// Calls the puff's routines one at a time on a hand-made object and checks the fields they leave
// behind. SetUp loads the overlay, points its motion and routine tables at known values and
// replaces the routines that join and leave the target list with counting fakes. The tests follow
// the puff's round: init leaves it hidden and waiting, the waiting routine launches it, and the
// flying routine moves and fades it until it is put away. Nothing steps the object between calls,
// so a test writes the state it needs.
constexpr uint32_t kRom = 0xB92A00, kLink = 0x804327A0;

class RisingPuffTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kProbes = 0x80330000, kHeader = 0x80330100, kParent = 0x80340000, kPlayer = 0x80350000;
    // Marker addresses for the two table slots, compared in state_routine and not called.
    static constexpr uint32_t kWaitRoutine = 0x80405010, kFlyRoutine = 0x80405011;

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        for (uint32_t sub = 0; sub < 2; sub++)
            mem().write<uint32_t>(base() + Puff::kMotions + 4 * sub, motion_list(sub));
        // Eight bytes skip the row for mode 0; in the row for mode 1 the sub-state picks waiting
        // or flying.
        mem().write<uint32_t>(base() + Puff::kRoutines + 8 + 0, kWaitRoutine);
        mem().write<uint32_t>(base() + Puff::kRoutines + 8 + 4, kFlyRoutine);
        // Powers of two keep the products exact, so the tests can compare floats with EXPECT_EQ.
        mem().write<float>(base() + Puff::kSpeedFactor, 0.5f);
        mem().write<float>(base() + Puff::kScaleFactor, 2.0f);
        mem().write<float>(base() + Puff::kLaunchScale, 0.25f);
        make<GameObject>(kObject).set(GameObject::gfx, kGfx);
        put(kObject, GameObject::probe_set, kProbes);
        put(kProbes, game::ObjProbeSet::header, kHeader);
        join = &replace<object_join_targets>("join list 1");
        leave = &replace<object_leave_targets>("leave list 1");
    }
    uint32_t puff_entry(uint32_t n) const { return base() + Puff::kEntries + ObjStateEntry::kSize * n; }
    uint8_t opacity() { return mem().read<uint8_t>(kGfx + 0x12); }
    // Puts the object in mid-flight at the given pose. The motion routine gets a non-zero marker
    // so that putting the puff away can be seen to clear it.
    void flying(int16_t pose) {
        put(kObject, GameObject::mode, 1);
        put(kObject, GameObject::sub_state, Puff::kFlying);
        put(kObject, GameObject::frame_id, static_cast<uint16_t>(pose));
        put(kObject, GameObject::hidden, 0);
        put(kObject, GameObject::motion_routine, 0x80401234);
    }
    FakeFunction *join = nullptr, *leave = nullptr;
};

TEST_P(RisingPuffTest, EntryAnswersTheInitForEveryKindCode) {
    mem().write<uint16_t>(0x80170000, 0x4444);
    EXPECT_EQ(call_u32(rising_puff_entry, 0x80170000), base() + Puff::kInit);
    EXPECT_EQ(game::address_of<rising_puff_init>(), base() + Puff::kInit);
}

TEST_P(RisingPuffTest, InitPutsThePuffAwayWaitingAndTouchable) {
    // Negative zero compares equal to zero as a float, so the velocity is checked by its bits at
    // the end: 0x80000000 before, 0 after.
    put(kObject, GameObject::velocity[0], -0.0f);
    put(kObject, GameObject::work_release, 0x80401111);
    put(kObject, GameObject::frame_id, 9);
    motion(0, 0, 0, 4);
    caller.call(rising_puff_init, kObject);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Puff::kGfxRecord);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kWaitRoutine);
    EXPECT_EQ(get(kObject, GameObject::pose), 4);
    EXPECT_EQ(chain(), puff_entry(0)) << "one entry table whatever the sub-state";
    EXPECT_EQ(get(kObject, GameObject::frame_id), 0u);
    EXPECT_EQ(get(kObject, GameObject::work_release), 0u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<rising_puff_contact>());
    EXPECT_EQ(velocity_x_bits(), 0u);
}

TEST_P(RisingPuffTest, WithoutAProbeSetTheContactRoutineGoesNowhere) {
    // The contact routine is stored through the probe set and its header, so a null probe set has
    // to end the call before the header is followed. The watch starts after the field is cleared,
    // so that write does not count.
    put(kObject, GameObject::probe_set, 0);
    zadove::test::MemoryWatch watch;
    caller.call(rising_puff_set_contact, kObject);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_P(RisingPuffTest, StartRoutineRestartsTheStepsAtThePose) {
    const uint32_t frames = 0x80360000;
    put(puff_entry(0), ObjStateEntry::start_routine, kStartRoutine);
    put(puff_entry(0), ObjStateEntry::frame_ids, frames);
    mem().write<uint16_t>(frames + 2 * 3, 0x55);
    FakeFunction& start = fake(kStartRoutine, "entry start");
    // frame_id goes in as a step number and comes out as a frame: step 3 reads the halfword at
    // byte offset 6, which holds 0x55.
    put(kObject, GameObject::frame_id, 3);
    caller.call(rising_puff_start_entry, kObject);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(chain(), puff_entry(0));
    EXPECT_EQ(get(GameObject::step_block.at(kObject), game::ObjStepBlock::step), 3);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 0x55u);
}

TEST_P(RisingPuffTest, OnlyACarriedPuffSentOutLaunches) {
    // ctx->r4 holds the first argument, here the address that receives three floats.
    replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t out = static_cast<uint32_t>(ctx->r4);
        ::wr<float>(rdram, out, 30.0f);
        ::wr<float>(rdram, out + 4, 40.0f);
        ::wr<float>(rdram, out + 8, 50.0f);
    });
    // Each pair lacks one of the two conditions: sent out but without a parent, then carried but
    // still waiting. Either way the routine must leave memory untouched.
    for (auto [parent, sub] : {std::pair<uint32_t, uint8_t>{0, 1}, {kParent, 0}}) {
        put(kObject, GameObject::parent, parent);
        put(kObject, GameObject::sub_state, sub);
        zadove::test::MemoryWatch watch;
        caller.call(rising_puff_state_wait, kObject);
        EXPECT_TRUE(watch.unchanged_outside_allowed()) << parent;
    }
    put(kObject, GameObject::parent, kParent);
    put(kObject, GameObject::sub_state, 1);
    put(kObject, GameObject::hidden, 1);
    put(kObject, GameObject::motion_index, 1);
    motion(1, 1, 0, 6);
    caller.call(rising_puff_state_wait, kObject);
    // The world position goes into local_pos as the attachment turns free; without it the puff
    // would leave from its old offset instead of from where it is.
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 30.0f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 40.0f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[2]), 50.0f);
    EXPECT_EQ(get(kObject, GameObject::attach_mode), GameObject::kAttachFree);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(kObject, GameObject::local_scale[i]), 0.25f);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kFlyRoutine);
    EXPECT_EQ(get(kObject, GameObject::pose), 6) << "motion 1 of the flying list";
    ASSERT_EQ(join->call_count(), 1u);
    EXPECT_EQ(join->last_call().arg(0), kObject);
}

TEST_P(RisingPuffTest, FlightSlowsRisesToItsLimitGrowsAndFades) {
    struct Case {
        float vy, vy_after;
        int16_t pose;
        uint8_t opacity;
    };
    // Factor 0.5, limit 3, step 1: -4 halves to -2 and rises; -8 halves to -4, past the limit.
    const Case cases[] = {{-4.0f, -3.0f, 0, 255}, {-6.0f, -3.0f, 12, 15}, {-8.0f, -4.0f, 13, 0}, {2.0f, 0.0f, 14, 0}};
    // The speed is scaled first, and the step is then taken only while the rise is below the
    // limit: -6 halves to -3 and stays, 2 halves to 1 and drops to 0. Opacity loses 20 a pose, so
    // pose 12 gives 255 - 240 = 15 and pose 13, at -5, is held at 0.
    for (const Case& c : cases) {
        flying(c.pose);
        put(kObject, GameObject::velocity[0], 8.0f);
        put(kObject, GameObject::velocity[1], c.vy);
        put(kObject, GameObject::target_velocity[1], 3.0f);
        put(kObject, GameObject::velocity_step[1], 1.0f);
        for (uint32_t i = 0; i < 3; i++) put(kObject, GameObject::local_scale[i], 1.5f);
        caller.call(rising_puff_state_fly, kObject);
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), 4.0f);
        EXPECT_EQ(get(kObject, GameObject::velocity[1]), c.vy_after) << c.vy;
        EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 3.0f);
        EXPECT_EQ(get(kObject, GameObject::local_scale[1]), 3.0f);
        EXPECT_EQ(get(kObject, GameObject::local_scale[2]), 1.5f);
        EXPECT_EQ(opacity(), c.opacity) << c.pose;
        EXPECT_EQ(get(kObject, GameObject::hidden), 0u) << "still flying";
    }
    EXPECT_EQ(leave->call_count(), 0u);
}

TEST_P(RisingPuffTest, LastPoseOrAnotherSubStatePutsThePuffAwayAgain) {
    // Pose 15 ends the flight by itself; sub-state 2 ends it as early as pose 3, so the puff flies
    // on only while both allow it.
    for (auto [pose, sub] : {std::pair<int16_t, uint8_t>{15, 1}, {3, 2}}) {
        flying(pose);
        put(kObject, GameObject::sub_state, sub);
        put(kObject, GameObject::attach_mode, GameObject::kAttachFree);
        put(kObject, GameObject::local_pos[0], 7.0f);
        const size_t left = leave->call_count();
        caller.call(rising_puff_state_fly, kObject);
        EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
        EXPECT_EQ(get(kObject, GameObject::attach_mode), GameObject::kAttachOffset);
        // A zero offset under kAttachOffset puts the puff back on its carrier's origin.
        EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 0.0f);
        EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
        EXPECT_EQ(get(kObject, GameObject::state_routine), kWaitRoutine);
        // Cleared here, whereas init leaves the default motion routine in place and the launch
        // sets it again.
        EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
        EXPECT_EQ(leave->call_count(), left + 1);
        EXPECT_EQ(opacity(), 255u);
    }
}

TEST_P(RisingPuffTest, OnlyThePlayerTouchedEarlyIsPutIntoTheSharedState) {
    FakeFunction& shared = replace<shared_state_request_contact>("shared state");
    make<GameObject>(kPlayer);
    struct Case {
        uint16_t kind;
        int16_t pose;
        bool acts;
    };
    // Pose 10 is the last that acts, though the puff still shows: its opacity is 55 there and 35
    // at pose 11. The last row acts, so the argument checks after the loop read that call.
    for (const Case& c :
         {Case{0x4001, 10, true}, Case{0x4001, 11, false}, Case{0x4002, 0, false}, Case{0x4001, 0, true}}) {
        put(kPlayer, GameObject::kind_code, c.kind);
        put(kObject, GameObject::frame_id, static_cast<uint16_t>(c.pose));
        const size_t before = shared.call_count();
        caller.call(rising_puff_contact, kObject, kPlayer, 0x80370000);
        ASSERT_EQ(shared.call_count(), before + (c.acts ? 1 : 0)) << c.kind << " " << c.pose;
    }
    EXPECT_EQ(shared.last_call().arg(0), kPlayer);
    EXPECT_EQ(shared.last_call().arg(1), kObject);
    EXPECT_EQ(shared.last_call().arg(2), 0x80370000u);
    EXPECT_EQ(shared.last_call().arg(3), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RisingPuffTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
