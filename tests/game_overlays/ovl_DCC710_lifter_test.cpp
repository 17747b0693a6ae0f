// The lifter at its link address and elsewhere: the entry and its service,
// the init and its failure, the contacts and the hop, the take-up and the
// carried scale, the start of the ride and the drop, the end of the ride,
// the rise and the hover, the rider's lean, the hover thrust, the tilt, the
// steps with their walls and screen edges, and the rider's motion.
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/lifter.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::LifterOverlay;
using Work = game::LifterWork;

// The overlay is loaded from kRom at the address a test is run with; kLink is one of the two
// addresses given at the end of the file.
constexpr uint32_t kRom = 0xDCC710, kLink = 0x806AFF90;
// Fixed places in the console's memory for the records a test builds by hand. A probe header sits
// 0x100 bytes into the block of its probe set, and the player's scale vector follows its header in
// the same way, so records can point at one another by these constants.
constexpr uint32_t kLifter = 0x80300000, kGfx = 0x80310000, kProbes = 0x80320000, kHeader = 0x80320100;
constexpr uint32_t kWork = 0x80330000, kPlayer = 0x80340000, kPlayerWork = 0x80350000;
constexpr uint32_t kPlayerProbes = 0x80360000, kPlayerHeader = 0x80360100, kPlayerScale = 0x80360200;
constexpr uint32_t kRegistry = 0x80370000, kSlots = 0x80370100, kStage = 0x80380000, kArgs = 0x80390000;
constexpr uint32_t kOther = 0x803A0000;

// Used for expected values worked out with the host's sine and cosine. The overlay computes with
// the table placed in SetUp, so results compared against these need a small tolerance.
float rad(float degrees) { return degrees * 3.14159265f / 180.0f; }

class LifterTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Addresses inside the overlay are reckoned from here, which lets one expectation hold at both
    // load addresses.
    uint32_t base() const { return GetParam(); }
    void f32(uint32_t offset, float v) { mem().write<float>(base() + offset, v); }

    // Besides the framework's own call before a test, many tests call this again for each row, to
    // get fresh records and fakes whose counts start at zero. It does not touch player_now,
    // past_right or past_left, so a row that depends on one of them must set it itself.
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // These go into the loaded image, so the load has to come first. The values are exact
        // binary fractions, which lets most results be compared with EXPECT_EQ. Related constants
        // often differ so that a mix-up shows: the hop's gravity is 0.3125 and the drop's 0.375,
        // the climb gains 0.25 when already rising and 0.5 when still sinking.
        const std::pair<uint32_t, float> constants[] = {
            {Data::kDecayPlus, -0.5f},         {Data::kDecayMinus, 0.5f},         {Data::kLeanFarUp, 0.5f},
            {Data::kLeanFarDown, -0.5f},       {Data::kLeanNearUp, 0.25f},        {Data::kLeanNearDown, -0.25f},
            {Data::kCarriedAngle, 30.0f},      {Data::kCarriedAngle + 4, -30.0f}, {Data::kHopSpeedLeft, -1.5f},
            {Data::kHopSpeedRight, 1.5f},      {Data::kLeanAgainstUp, 0.5f},      {Data::kLeanAgainstDown, 0.25f},
            {Data::kLeanWithDown, 0.75f},      {Data::kLeanWithUp, 1.0f},         {Data::kArmSmoothing, 0.5f},
            {Data::kThrustWithMinus, -0.5f},   {Data::kThrustWithPlus, 0.5f},     {Data::kThrustAgainstMinus, -0.25f},
            {Data::kThrustAgainstPlus, 0.25f}, {Data::kThrustFromTilt, 1.0f},     {Data::kThrustDecay, 0.5f},
            {Data::kThrustLift, -1.0f},        {Data::kStickHigh, 10.0f},         {Data::kStickLow, -10.0f},
            {Data::kActiveSideLow, -1.0f},     {Data::kActiveSideHigh, 1.0f},     {Data::kReleaseStickLow, -10.0f},
            {Data::kReleaseSideLow, -0.5f},    {Data::kReleaseSideHigh, 0.5f},    {Data::kReleaseRateSide1, 1.5f},
            {Data::kReleaseRateSide0, -1.5f},  {Data::kTiltPerRate, 2.0f},        {Data::kRiseGrowth, 0.25f},
            {Data::kRiseLiftUp, -0.25f},       {Data::kRiseLiftDown, -0.5f},      {Data::kHoverStepX, 0.125f},
            {Data::kHoverStepY, 0.0625f},      {Data::kCarriedScaleFloor, 0.5f},  {Data::kCarriedShrink, 0.25f},
            {Data::kDropGravity, 0.375f},      {Data::kCarriedDepth, -1.0f},      {Data::kCarriedScale, 0.75f},
            {Data::kHopGravity, 0.3125f},      {Data::kRideDepth, 0.5f}};
        for (const auto& [offset, v] : constants) f32(offset, v);

        // Mode 9 and hidden 1 are values that init replaces, so a test can tell a finished init
        // (mode 1, hidden 0) from one that gave up early (mode still 9).
        make<GameObject>(kLifter)
            .set(GameObject::kind_code, uint16_t{0x4600})
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::work, kWork)
            .set(GameObject::mode, uint8_t{9})
            .set(GameObject::hidden, uint8_t{1});
        for (uint32_t i = 0; i < 0x80; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        // A nonzero primary, so that clearing it at the take-up and at the start of the ride can
        // be seen.
        make<ProbeHeader>(kHeader).set(ProbeHeader::primary, 0x80123400u);
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        // The player starts as a valid rider: in the riding state, with a mode not above 7 and at
        // scale 1. Tests about the end of the ride or about scale change just those fields.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::sub_state, Data::kRiderState)
            .set(GameObject::mode, uint8_t{3})
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        // Clearing the player's work leaves carried_object at zero, so a test that needs a carried
        // lifter has to put it there after SetUp.
        for (uint32_t i = 0; i < 0x120; i += 4) mem().write<uint32_t>(kPlayerWork + i, 0);
        put(kPlayerWork, ObjWork::facing_factor, 1.0f);
        make<ObjProbeSet>(kPlayerProbes).set(ObjProbeSet::header, kPlayerHeader);
        make<ProbeHeader>(kPlayerHeader).set(ProbeHeader::scale, kPlayerScale);
        // The y component of the player's scale vector, from which the rider's pivot target is
        // worked out: at 1.0 the pivot settles at -20.
        mem().write<float>(kPlayerScale + 4, 1.0f);
        make<GameObject>(kOther).set(GameObject::kind_code, Data::kPusherKind);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        // With both step factors at 0.5 a speed of 2 moves the lifter by 1 unit, so a step that
        // left out the stage's factor would give a different position.
        put(kStage, game::StageDesc::step_factor_x, 0.5f);
        put(kStage, game::StageDesc::step_factor_y, 0.5f);
        stick(0);

        // The fake reads player_now when it is called, not when it is installed, so a test can
        // take the player away after SetUp. r2 is the MIPS result register, and the signed cast
        // gives the address the form a 32-bit load leaves in a wider register.
        replace<player_find>("player").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<int32_t>(player_now); });
        // The sound calls form a chain that the tests follow by value: this 7 must turn up as the
        // first argument of the pan call, and the kArgs which that call returns must turn up as
        // the second argument of the effect.
        replace<slot_sound_parameter>("slot word").returns(7);
        pan = &replace<sound_args_pan_class>("pan").returns(kArgs);
        effect = &replace<sound_request_effect>("effect");
        // The object core's calls are just recorded here. Adopting does not set a parent and
        // detaching does not clear one, so tests look at the calls and their arguments, not at the
        // resulting tree.
        adopt = &replace<object_child_adopt>("adopt");
        detach = &replace<object_detach>("detach");
        leave_lists = &replace<object_leave_contact_lists>("leave lists");
        seekers = &replace<object_leave_seekers>("seekers");
        unregister = &replace<object_category_lists_unregister>("unregister");
        // Stands in for the real walk up the parents: it copies the three world_pos floats of the
        // object in r5 to the buffer in r4. Tests therefore place objects by world_pos, and
        // local_pos has no influence on where an object is found to be.
        replace<object_world_position>("world position").does([this](uint8_t*, zadove_context* ctx) {
            const auto out = static_cast<uint32_t>(ctx->r4), o = static_cast<uint32_t>(ctx->r5);
            for (uint32_t i = 0; i < 3; i++) mem().write<float>(out + 4 * i, get(o, GameObject::world_pos[i]));
        });
        // Both edge fakes answer from a flag read at call time, so a row chooses the answer after
        // SetUp has installed them.
        right_edge = &replace<object_right_edge_test>("right edge").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = past_right ? 1 : 0;
        });
        left_edge = &replace<object_left_edge_test>("left edge").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = past_left ? 1 : 0;
        });
    }
    // The stick counts as pushed from 10 upward or from -10 downward with the constants above; the
    // tilt test's 5 is treated as released.
    void stick(int16_t x) { put(GameGlobals::stick.at(GameGlobals::kAddress), game::StickInput::x, x); }
    // The third rotation component, in degrees, is the lifter's tilt and also the rider's lean.
    float angle(uint32_t o) const { return get(o, GameObject::local_rot[2]); }

    // Settings that the fakes consult on each call. They keep their values through a repeated
    // SetUp.
    uint32_t player_now = kPlayer;
    bool past_right = false, past_left = false;
    FakeFunction *pan = nullptr, *effect = nullptr, *adopt = nullptr, *detach = nullptr, *leave_lists = nullptr,
                 *seekers = nullptr, *unregister = nullptr, *right_edge = nullptr, *left_edge = nullptr;
};

// Every entry call puts the service in slot 30 and answers the one init,
// whatever the code.
TEST_P(LifterTest, EntryOffersTheServiceAndAnswersTheInit) {
    // With the slot call faked the registry is not written, so the test rests on the arguments:
    // the registry's address, the slot number and the service's address at this load address.
    FakeFunction& put_slot = replace<pointer_list_put>("slot");
    // Two unlike code values must lead to the same init.
    for (const uint32_t code : {0x80390100u, 0x80390200u}) {
        EXPECT_EQ(call_u32(lifter_entry, code), game::address_of<lifter_init>());
        EXPECT_EQ(put_slot.last_call().arg(0), kRegistry);
        EXPECT_EQ(put_slot.last_call().arg(1), 30u);
        EXPECT_EQ(put_slot.last_call().arg(2), game::address_of<lifter_service>());
    }
    // Two entry calls, two puts: one offer for each call.
    EXPECT_EQ(put_slot.call_count(), 2u);
}

// Runs init once with a work block and once with the allocation failing. On failure the object is
// destroyed and init stops there, leaving the mode and the contact routines as they were; on
// success the block is cleared, the routines are installed and the lifter begins in its falling
// state.
TEST_P(LifterTest, InitMakesAFallingLifterOrDestroysIt) {
    for (const bool have_work : {true, false}) {
        // A fresh start for the second pass, since the first one changes the mode, the hidden flag
        // and the contact routines that the failing case must find untouched.
        SetUp();
        FakeFunction& alloc = replace<object_work_alloc>("work").returns(have_work ? kWork : 0u);
        FakeFunction& destroy = replace<object_destroy>("destroy");
        // Filled with ones, so the zeros found afterwards can only come from init clearing the
        // block itself over its whole size.
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0xFFFFFFFF);
        put(game::ObjectRun::change_flag, uint8_t{0});
        caller.call(lifter_init, kLifter);
        EXPECT_EQ(alloc.last_call().arg(1), Work::kSize);
        if (!have_work) {
            ASSERT_EQ(destroy.call_count(), 1u);
            // SetUp had stored kWork here, so the zero shows that the failed allocation's result
            // was written to the field before init gave up.
            EXPECT_EQ(get(kLifter, GameObject::work), 0u);
            EXPECT_EQ(get(kLifter, GameObject::mode), 9) << "nothing more written";
            EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), 0u);
            continue;
        }
        EXPECT_EQ(destroy.call_count(), 0u);
        for (uint32_t i = 0; i < Work::kSize; i += 4) EXPECT_EQ(mem().read<uint32_t>(kWork + i), 0u);
        EXPECT_EQ(get(kLifter, GameObject::hidden), 0);
        EXPECT_EQ(get(kLifter, GameObject::fullness), 255);
        // The data's address must move with the overlay, hence base() plus the offset and not a
        // fixed number.
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + Data::kGfx);
        EXPECT_EQ(get(kLifter, GameObject::mode), 1);
        EXPECT_EQ(get(kLifter, GameObject::sub_state), Data::kFalling);
        EXPECT_EQ(get(kLifter, GameObject::state_routine), game::address_of<lifter_state_fall>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<lifter_contact_player>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<lifter_contact_pusher>());
        EXPECT_EQ(get(kLifter, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
}

// The player (mode at most 7, in any state) and a pusher (unless it hops
// already) start the hop, toward the player's side.
TEST_P(LifterTest, TouchesStartTheHopTowardThePlayer) {
    // pusher_handler picks which of the two contact routines is called; other_mode belongs to the
    // object that touches, state to the lifter; vx is the speed across expected after a hop.
    struct Row {
        bool pusher_handler;
        uint16_t kind;
        uint8_t other_mode, state;
        float lifter_x, player_x;
        bool no_player;
        bool hops;
        float vx;
    };
    // The edges of each rule: mode 7 is accepted and 8 refused for the player, while a pusher's
    // mode does not matter (0x68 passes). State 1 is the hop itself, which stops a pusher but not
    // the player. With the lifter at 50 and the player at 100 the speed is +1.5; at equal x it is
    // -1.5, so the comparison is strict. With no player to be found the hop still starts, with no
    // speed across.
    const Row rows[] = {
        {false, 0x4001, 7, 2, 50, 100, false, true, 1.5f},   {false, 0x4001, 0, 1, 150, 100, false, true, -1.5f},
        {false, 0x4001, 0, 0, 100, 100, false, true, -1.5f}, {false, 0x4001, 0, 0, 50, 100, true, true, 0.0f},
        {false, 0x4001, 8, 0, 50, 100, false, false, 0},     {false, 0x400C, 0, 0, 50, 100, false, false, 0},
        {true, 0x400C, 0, 0, 50, 100, false, true, 1.5f},    {true, 0x400C, 0x68, 2, 50, 100, false, true, 1.5f},
        {true, 0x400C, 0, 1, 50, 100, false, false, 0},      {true, 0x4001, 0, 0, 50, 100, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "pusher " << row.pusher_handler << " kind " << std::hex << row.kind << std::dec << " mode "
                     << int{row.other_mode} << " state " << int{row.state});
        SetUp();
        // Set after SetUp, which would leave the value of the previous row in place.
        player_now = row.no_player ? 0 : kPlayer;
        put(kOther, GameObject::kind_code, row.kind);
        put(kOther, GameObject::mode, row.other_mode);
        put(kLifter, GameObject::sub_state, row.state);
        put(kLifter, GameObject::world_pos[0], row.lifter_x);
        put(kPlayer, GameObject::world_pos[0], row.player_x);
        // A speed no row expects. In the row without a player it must become 0, which shows that
        // the hop writes the speed even when it has no side to choose.
        put(kLifter, GameObject::velocity[0], 9.0f);
        // Nonzero list and flag values, to show that the hop clears both, so the touches that
        // started it are no longer asked for.
        put(kHeader, ProbeHeader::want_list0, int16_t{1});
        put(kHeader, ProbeHeader::flags, uint16_t{0x55});
        // The screen position has to reach the pan call as its second and third arguments.
        put(kLifter, GameObject::screen_x, 12);
        put(kLifter, GameObject::screen_y, 34);
        // The two routines take the same arguments, the lifter first and the object that touched
        // it second.
        caller.call(row.pusher_handler ? lifter_contact_pusher : lifter_contact_player, kLifter, kOther);
        EXPECT_EQ(seekers->call_count(), row.hops ? 1u : 0u);
        if (!row.hops) {
            EXPECT_EQ(get(kLifter, GameObject::sub_state), row.state);
            EXPECT_EQ(effect->call_count(), 0u);
            EXPECT_EQ(unregister->call_count(), 0u);
            continue;
        }
        EXPECT_EQ(get(kLifter, GameObject::sub_state), Data::kHopping);
        EXPECT_EQ(get(kLifter, GameObject::state_routine), game::address_of<lifter_state_hop>());
        // Negative y is up: the lifter leaves at 2 upward, and its step of 0.3125 a frame turns
        // that into a fall limited to 8.
        EXPECT_EQ(get(kLifter, GameObject::velocity[1]), -2.0f);
        EXPECT_EQ(get(kLifter, GameObject::velocity[0]), row.vx);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list0), 0);
        EXPECT_EQ(get(kHeader, ProbeHeader::flags), 0);
        EXPECT_EQ(get(kLifter, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kLifter, GameObject::target_velocity[1]), 8.0f);
        EXPECT_EQ(get(kLifter, GameObject::velocity_step[1]), 0.3125f);
        if (row.pusher_handler) {
            // It is the pusher that is taken off the category lists, not the lifter, and this way
            // into the hop makes no sound.
            EXPECT_EQ(unregister->last_call().arg(0), kOther);
            EXPECT_EQ(effect->call_count(), 0u);
        } else {
            ASSERT_EQ(effect->call_count(), 1u);
            EXPECT_EQ(effect->last_call().arg(0), 540u);
            EXPECT_EQ(effect->last_call().arg(1), kArgs);
            EXPECT_EQ(pan->last_call().arg(0), 7u);
            EXPECT_EQ(pan->last_call().arg(1), 12u);
            EXPECT_EQ(pan->last_call().arg(2), 34u);
        }
    }
}

// Hopping: it falls, and once its x comes within 1.0 of the player's (or
// lies left of it) the player takes it up.
TEST_P(LifterTest, TheHopEndsInThePlayersHands) {
    // The take-up depends on the lifter's x minus the player's being below 1.0. With the player at
    // 100, a lifter at 100.5 is taken and one at exactly 101 is not; one at 50, far to the left,
    // is taken as well because the difference has a sign.
    struct Row {
        float lifter_x;
        bool taken;
    };
    for (const Row& row : {Row{50.0f, true}, Row{100.5f, true}, Row{101.0f, false}, Row{150.0f, false}}) {
        SetUp();
        put(kLifter, GameObject::sub_state, Data::kHopping);
        put(kLifter, GameObject::state_routine, game::address_of<lifter_state_hop>());
        put(kLifter, GameObject::world_pos[0], row.lifter_x);
        put(kPlayer, GameObject::world_pos[0], 100.0f);
        // One frame's fall would give 7.75 + 0.5 = 8.25, past the limit, so the row that is not
        // taken must show 8.0.
        put(kLifter, GameObject::velocity[1], 7.75f);
        put(kLifter, GameObject::velocity_step[1], 0.5f);
        put(kLifter, GameObject::target_velocity[1], 8.0f);
        // From here on come values that the take-up has to replace: an offset across, a scale, and
        // a leftover thrust. Any of them surviving would carry over into the next ride.
        put(kLifter, GameObject::local_pos[0], 3.0f);
        put(kLifter, GameObject::local_scale[0], 2.0f);
        put(kPlayer, GameObject::local_scale[0], 1.5f);
        // The player's pose is what the lifter's side is set from, so 1 here must appear as side 1
        // in the work block.
        put(kPlayer, GameObject::pose, 1);
        put(kWork, Work::thrust, 3.0f);
        caller.call(lifter_state_hop, kLifter);
        SCOPED_TRACE(row.lifter_x);
        ASSERT_EQ(adopt->call_count(), row.taken ? 1u : 0u);
        if (!row.taken) {
            EXPECT_EQ(get(kLifter, GameObject::velocity[1]), 8.0f) << "fell at its limit";
            EXPECT_EQ(get(kPlayerWork, ObjWork::carried_object), 0u);
            continue;
        }
        EXPECT_EQ(adopt->last_call().arg(0), kPlayer);
        EXPECT_EQ(adopt->last_call().arg(1), kLifter);
        EXPECT_EQ(get(kLifter, GameObject::sub_state), Data::kCarried);
        EXPECT_EQ(get(kLifter, GameObject::state_routine), game::address_of<lifter_state_carried>());
        EXPECT_EQ(get(kLifter, GameObject::velocity[1]), 0.0f);
        EXPECT_EQ(get(kLifter, GameObject::velocity_step[1]), 0.0f);
        EXPECT_EQ(get(kLifter, GameObject::local_pos[0]), 0.0f);
        EXPECT_EQ(get(kLifter, GameObject::local_pos[2]), -1.0f);
        EXPECT_EQ(get(kLifter, GameObject::motion_routine), 0u);
        // The carried scale follows the player's: 0.75 times the player's 1.5 is 1.125, whatever
        // the lifter's own scale was (2.0 here).
        EXPECT_EQ(get(kLifter, GameObject::local_scale[0]), 1.125f);
        EXPECT_EQ(get(kWork, Work::thrust), 0.0f);
        EXPECT_EQ(get(kWork, Work::side), 1);
        EXPECT_EQ(get(kHeader, ProbeHeader::primary), 0u);
        // The player's contact routine is in place again while the lifter is carried, although
        // primary has been cleared.
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<lifter_contact_player>());
        // This link is how the service and the rider's motion later find the lifter from the
        // player, so the take-up has to set it.
        EXPECT_EQ(get(kPlayerWork, ObjWork::carried_object), kLifter);
        EXPECT_EQ(get(kPlayerWork, ObjWork::lifted), 1);
    }
}

// Carried: shrinking by its step to half the player's scale, its angle by
// the player's facing.
TEST_P(LifterTest, CarriedItShrinksToItsFloorAndLeansByThePlayersFacing) {
    struct Row {
        float scale;
        int32_t pose;
        float scale_after, angle_after;
    };
    // With a step of 0.25 and a floor of half the player's scale of 1.0, a scale of 1.0 goes to
    // 0.75, 0.625 stops at 0.5 where plain subtraction would give 0.375, and 0.5 stays. Pose 0
    // takes the first of the two carried angles, pose 1 the second.
    for (const Row& row : {Row{1.0f, 0, 0.75f, 30.0f}, Row{0.625f, 1, 0.5f, -30.0f}, Row{0.5f, 1, 0.5f, -30.0f}}) {
        put(kLifter, GameObject::local_scale[0], row.scale);
        put(kPlayer, GameObject::pose, row.pose);
        caller.call(lifter_state_carried, kLifter);
        EXPECT_EQ(get(kLifter, GameObject::local_scale[0]), row.scale_after) << row.scale;
        EXPECT_EQ(angle(kLifter), row.angle_after);
    }
    // Without a player there is neither a floor nor a facing to go by. The angle of 5 matches
    // neither table entry, so finding it unchanged proves that the state left the lifter alone.
    player_now = 0;
    put(kLifter, GameObject::local_rot[2], 5.0f);
    caller.call(lifter_state_carried, kLifter);
    EXPECT_EQ(get(kLifter, GameObject::local_scale[0]), 0.5f);
    EXPECT_EQ(angle(kLifter), 5.0f);
}

// Request 0: the carried lifter goes up an arm above the player, at least
// 2 a frame across unless the player stood still, and takes over the
// player's motion. Without a carried lifter nothing happens.
TEST_P(LifterTest, TheRideStartsAnArmAboveThePlayer) {
    // The speed across keeps its sign and is raised to at least 2: 0.5 becomes 2 and -1 becomes
    // -2, while 3 and -2.5 are already enough. Zero has no direction and stays zero.
    struct Row {
        float vx, vx_after;
    };
    for (const Row& row : {Row{0.5f, 2.0f}, Row{-1.0f, -2.0f}, Row{0.0f, 0.0f}, Row{3.0f, 3.0f}, Row{-2.5f, -2.5f}}) {
        SetUp();
        // Request 0 is addressed to the player, not to the lifter; the service reaches the lifter
        // through this field.
        put(kPlayerWork, ObjWork::carried_object, kLifter);
        record<GameObject>(kPlayer).set(GameObject::world_pos, {100.0f, 200.0f, 3.0f});
        put(kPlayer, GameObject::local_scale[0], 2.0f);
        put(kPlayer, GameObject::velocity[0], row.vx);
        put(kPlayer, GameObject::velocity[1], -1.25f);
        put(kLifter, GameObject::local_rot[2], 30.0f);
        caller.call(lifter_service, kPlayer, 0u);
        EXPECT_EQ(get(kLifter, GameObject::local_pos[0]), 100.0f);
        // The arm is 17 units times the player's scale: 200 - 17 * 2 = 166. A negative offset lies
        // above the player.
        EXPECT_EQ(get(kLifter, GameObject::local_pos[1]), 166.0f);
        // The player's depth of 3 plus the ride depth of 0.5.
        EXPECT_EQ(get(kLifter, GameObject::local_pos[2]), 3.5f);
        // The lifter's local position now holds the player's world coordinates, and attach_mode 1
        // goes with that. The end of the ride puts it back to 0.
        EXPECT_EQ(get(kLifter, GameObject::attach_mode), 1);
        EXPECT_EQ(angle(kLifter), 0.0f);
        EXPECT_EQ(get(kLifter, GameObject::local_scale[1]), 2.0f);
        EXPECT_EQ(get(kLifter, GameObject::local_scale[2]), 2.0f);
        // The base scale is the size that the rise grows the lifter back to, so it has to be
        // stored before the rise runs.
        EXPECT_EQ(get(kLifter, GameObject::base_scale[0]), 2.0f);
        EXPECT_EQ(get(kLifter, GameObject::velocity[0]), row.vx_after) << row.vx;
        EXPECT_EQ(get(kLifter, GameObject::velocity[1]), -1.25f);
        EXPECT_EQ(get(kLifter, GameObject::sub_state), Data::kRising);
        EXPECT_EQ(get(kLifter, GameObject::state_routine), game::address_of<lifter_state_rise>());
        EXPECT_EQ(get(kLifter, GameObject::motion_routine), 0u);
        // The lifter loses its own motion routine while the player gets the rider's: during the
        // ride the player's motion moves both.
        EXPECT_EQ(get(kPlayer, GameObject::motion_routine), game::address_of<lifter_rider_motion>());
        EXPECT_EQ(get(kHeader, ProbeHeader::primary), 0u);
    }
    // A fresh SetUp has cleared carried_object, so the same request must leave the player's motion
    // routine as it was.
    SetUp();
    put(kPlayer, GameObject::motion_routine, 0x80123000u);
    caller.call(lifter_service, kPlayer, 0u);
    EXPECT_EQ(get(kPlayer, GameObject::motion_routine), 0x80123000u);
}

// Request 1 drops the lifter (detached only when it hangs on something);
// other requests and a drop without a player do nothing.
TEST_P(LifterTest, TheDropLetsItFallAndFreesThePlayer) {
    // Unlike the start of the ride, a drop is addressed to the lifter itself, and the player is
    // looked up.
    struct Row {
        uint32_t request;
        bool with_player;
        uint32_t parent;
        bool drops;
    };
    // A lifter with no parent is dropped without a detach call. If the player cannot be found, the
    // request is ignored as a whole and the lifter stays where it hangs. Request 2 stands for a
    // number the service does not know.
    for (const Row& row : {Row{1, true, kPlayer, true}, Row{1, true, 0, true}, Row{1, false, kPlayer, false},
                           Row{2, true, kPlayer, false}}) {
        SCOPED_TRACE(::testing::Message() << row.request << " " << row.with_player << " " << row.parent);
        SetUp();
        player_now = row.with_player ? kPlayer : 0;
        put(kLifter, GameObject::parent, row.parent);
        // Hovering, with both sides linked and the rider's motion installed, gives the drop
        // something to undo on the lifter and on the player.
        put(kLifter, GameObject::sub_state, Data::kHovering);
        put(kPlayerWork, ObjWork::carried_object, kLifter);
        put(kPlayerWork, ObjWork::lifted, 1);
        put(kPlayer, GameObject::motion_routine, game::address_of<lifter_rider_motion>());
        caller.call(lifter_service, kLifter, row.request);
        if (!row.drops) {
            EXPECT_EQ(get(kLifter, GameObject::sub_state), Data::kHovering);
            EXPECT_EQ(get(kPlayerWork, ObjWork::carried_object), kLifter);
            EXPECT_EQ(detach->call_count(), 0u);
            continue;
        }
        EXPECT_EQ(get(kLifter, GameObject::sub_state), Data::kFalling);
        EXPECT_EQ(get(kLifter, GameObject::state_routine), game::address_of<lifter_state_fall>());
        // The drop begins with a hop upward: from -4 with 0.375 added a frame, the speed turns
        // downward at the eleventh addition.
        EXPECT_EQ(get(kLifter, GameObject::velocity[1]), -4.0f);
        EXPECT_EQ(get(kLifter, GameObject::velocity_step[1]), 0.375f);
        EXPECT_EQ(get(kLifter, GameObject::target_velocity[1]), 8.0f);
        EXPECT_EQ(get(kPlayerWork, ObjWork::carried_object), 0u);
        EXPECT_EQ(get(kPlayerWork, ObjWork::lifted), 0);
        EXPECT_EQ(detach->call_count(), row.parent != 0 ? 1u : 0u);
        // The lifter leaves the contact lists whether or not it had a parent to be detached from.
        EXPECT_EQ(leave_lists->last_call().arg(0), kLifter);
        EXPECT_EQ(get(kLifter, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kPlayer, GameObject::motion_routine), game::address_of<motion_standard>());
    }
}

// The ride ends when the player leaves its riding state or its mode passes
// 7: the lifter is carried again and the player moves on its own.
TEST_P(LifterTest, TheRideEndsWhenThePlayerLeavesItsRidingState) {
    struct Row {
        uint8_t state, mode;
        bool ends;
    };
    // Both conditions must hold for the ride to go on: state 33 and a mode up to 7. State 32 ends
    // it even with a low mode, and mode 8 ends it even in the riding state.
    for (const Row& row : {Row{33, 7, false}, Row{33, 0, false}, Row{32, 3, true}, Row{33, 8, true}}) {
        put(kPlayer, GameObject::sub_state, row.state);
        put(kPlayer, GameObject::mode, row.mode);
        put(kLifter, GameObject::attach_mode, uint8_t{1});
        put(kLifter, GameObject::sub_state, Data::kHovering);
        put(kPlayer, GameObject::motion_routine, game::address_of<lifter_rider_motion>());
        // The result tells the caller whether the ride is over. By then the lifter and the player
        // have already been switched back, so a caller that gets 1 must not go on treating them as
        // lifter and rider.
        EXPECT_EQ(call_u32(lifter_ride_ended, kLifter, kPlayer), row.ends ? 1u : 0u);
        EXPECT_EQ(get(kLifter, GameObject::attach_mode), row.ends ? 0 : 1);
        EXPECT_EQ(get(kLifter, GameObject::sub_state), row.ends ? Data::kCarried : Data::kHovering);
        EXPECT_EQ(get(kPlayer, GameObject::motion_routine),
                  row.ends ? game::address_of<motion_standard>() : game::address_of<lifter_rider_motion>());
    }
}

// Rising: placed over the player, grown back to full size, its climb held
// at 2.5 and its way across slowed; both done, it hovers.
TEST_P(LifterTest, RisingItClimbsToItsCapAndStopsAcrossThenHovers) {
    struct Row {
        float vy, vx, scale;
        float vy_after, vx_after, scale_after;
        bool hovers;
    };
    // Going up at 2.4 the climb adds 0.25 and is held at 2.5; sinking at 1.0 it uses the other
    // constant and comes to 0.5. Across, 2.0 drops to 1.75, while 0.6 and -0.75 end at zero.
    // Hovering needs the climb at its cap and no speed across, but not full size: the first row
    // hovers at scale 0.75.
    const Row rows[] = {
        {-2.4f, 0.6f, 0.5f, -2.5f, 0.0f, 0.75f, true},  {-1.0f, 0.6f, 0.9f, -1.25f, 0.0f, 1.0f, false},
        {-2.4f, 2.0f, 1.0f, -2.5f, 1.75f, 1.0f, false}, {1.0f, -0.6f, 1.0f, 0.5f, 0.0f, 1.0f, false},
        {-3.0f, -0.75f, 1.0f, -2.5f, 0.0f, 1.0f, true},
    };
    for (const Row& row : rows) {
        SetUp();
        put(kLifter, GameObject::sub_state, Data::kRising);
        put(kLifter, GameObject::state_routine, game::address_of<lifter_state_rise>());
        put(kLifter, GameObject::velocity[1], row.vy);
        put(kLifter, GameObject::velocity[0], row.vx);
        record<GameObject>(kLifter).set(GameObject::local_scale, {row.scale, 1.0f, 1.0f});
        // The size at which growth stops: 0.9 + 0.25 would be 1.15 and must come out as 1.0.
        put(kLifter, GameObject::base_scale[0], 1.0f);
        record<GameObject>(kPlayer).set(GameObject::world_pos, {100.0f, 200.0f, 0.0f});
        caller.call(lifter_state_rise, kLifter);
        SCOPED_TRACE(::testing::Message() << row.vy << " " << row.vx);
        EXPECT_EQ(get(kLifter, GameObject::velocity[1]), row.vy_after);
        EXPECT_EQ(get(kLifter, GameObject::velocity[0]), row.vx_after);
        EXPECT_EQ(get(kLifter, GameObject::local_scale[0]), row.scale_after);
        EXPECT_EQ(get(kLifter, GameObject::local_pos[0]), 100.0f);
        // The player's y of 200 less an arm of 17, at scale 1. The lifter is placed from the
        // player here, not moved by its own speed.
        EXPECT_EQ(get(kLifter, GameObject::local_pos[1]), 183.0f);
        // The rise also drives lifter_rider_follow, which takes the pivot half a unit from 0
        // toward -20.
        EXPECT_EQ(get(kPlayer, GameObject::pivot[1]), -0.5f) << "the rider's pivot follows";
        EXPECT_EQ(get(kLifter, GameObject::sub_state), row.hovers ? Data::kHovering : Data::kRising);
        if (row.hovers) {
            EXPECT_EQ(get(kLifter, GameObject::state_routine), game::address_of<lifter_state_hover>());
            // These steps are set on entering the hover, so they are checked in the rows that get
            // there.
            EXPECT_EQ(get(kLifter, GameObject::velocity_step[0]), 0.125f);
            EXPECT_EQ(get(kLifter, GameObject::velocity_step[1]), 0.0625f);
        }
    }
    // Without a player, nothing.
    player_now = 0;
    // Both states look for the player first, so a speed that either would otherwise change must
    // survive the two calls.
    put(kLifter, GameObject::velocity[1], -1.0f);
    caller.call(lifter_state_rise, kLifter);
    caller.call(lifter_state_hover, kLifter);
    EXPECT_EQ(get(kLifter, GameObject::velocity[1]), -1.0f);
}

TEST_P(LifterTest, TheRidersPivotFollowsHalfAUnitAFrame) {
    struct Row {
        float scale_y, pivot, after;
    };
    // The target is -20 times the y scale. At scale 1, -19.75 lands on -20 without overshooting to
    // -20.25; at 0.5 the target is -10 and the pivot comes back up to it, so the approach works
    // from either side.
    for (const Row& row :
         {Row{1.0f, 0.0f, -0.5f}, Row{1.0f, -19.75f, -20.0f}, Row{0.5f, -12.0f, -11.5f}, Row{0.5f, -10.25f, -10.0f}}) {
        mem().write<float>(kPlayerScale + 4, row.scale_y);
        put(kPlayer, GameObject::pivot[1], row.pivot);
        caller.call(lifter_rider_follow, kPlayer);
        EXPECT_EQ(get(kPlayer, GameObject::pivot[1]), row.after) << row.pivot;
    }
}

TEST_P(LifterTest, TheHoverPictureFollowsTheTilt) {
    struct Row {
        float angle;
        uint16_t frame;
    };
    // A picture covers 11 degrees and level flight is picture 4: the angle divided by 11, rounded
    // down, plus 4, held within 0 to 7. Rounding goes down and not toward zero, so -0.5 already
    // gives 3. -33 gives 1, and -33.5 gives 0. At 60 the sum would be 9 and is held at 7.
    for (const Row& row : {Row{0.0f, 4}, Row{10.9f, 4}, Row{11.0f, 5}, Row{-0.5f, 3}, Row{-33.0f, 1}, Row{-33.5f, 0},
                           Row{-60.0f, 0}, Row{33.0f, 7}, Row{60.0f, 7}}) {
        put(kLifter, GameObject::local_rot[2], row.angle);
        caller.call(lifter_hover_frame, kLifter);
        EXPECT_EQ(get(kLifter, GameObject::frame_id), row.frame) << row.angle;
    }
}

// The rider's lean speed by the stick and the lean target, within 3 either
// way; a lean that turns round sounds, one that only stops does not.
TEST_P(LifterTest, TheRiderLeansTowardTheTiltWithinItsSpeed) {
    // factor is the player's facing_factor_other; lifter_angle is the tilt that the lean is
    // measured against; lean is the speed before the call and lean_after the speed expected from
    // it.
    struct Row {
        int16_t stick;
        float factor, lifter_angle, rider_angle, lean;
        float lean_after;
        bool sounds;
    };
    // A change of sign has two outcomes. With the stick at 10, -0.5 is raised by 1.0 but ends at 0
    // and is silent; with the stick at rest, 0.1 less 0.25 goes through to -0.15 and sounds. At
    // its target with the stick pushed along, the speed stays as it is (1.0 stays 1.0). Steps that
    // would pass 3 are held there.
    const Row rows[] = {
        {10, 2.0f, 5.0f, 20.0f, 0.0f, -0.75f, false}, {10, 2.0f, 5.0f, -5.0f, -2.0f, -1.0f, false},
        {10, 2.0f, 5.0f, -5.0f, -0.5f, 0.0f, false},  {10, 2.0f, 5.0f, 5.0f, 1.0f, 1.0f, false},
        {-10, 2.0f, 5.0f, 5.0f, -0.25f, 0.25f, true}, {-10, 2.0f, -5.0f, 5.0f, 0.1f, 0.0f, false},
        {-10, 2.0f, -5.0f, -5.0f, 0.1f, 0.1f, false}, {10, 0.5f, 5.0f, 20.0f, 0.0f, -0.75f, false},
        {0, 2.0f, 5.0f, -5.0f, 2.75f, 3.0f, false},   {0, 2.0f, 0.0f, 20.0f, -2.75f, -3.0f, false},
        {0, 2.0f, 5.0f, 5.0f, 0.0f, 0.25f, false},    {0, 2.0f, 0.0f, 5.0f, 0.1f, -0.15f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "stick " << row.stick << " factor " << row.factor << " tilt "
                                          << row.lifter_angle << " lean " << row.rider_angle << " speed " << row.lean);
        stick(row.stick);
        put(kPlayerWork, ObjWork::facing_factor_other, row.factor);
        put(kLifter, GameObject::local_rot[2], row.lifter_angle);
        put(kPlayer, GameObject::local_rot[2], row.rider_angle);
        put(kWork, Work::lean_speed, row.lean);
        // The fakes are not renewed between these rows, so the sounds are counted as a difference.
        const size_t before = effect->call_count();
        caller.call(lifter_lean, kPlayer, kLifter, kPlayerWork);
        EXPECT_FLOAT_EQ(get(kWork, Work::lean_speed), row.lean_after);
        // The new speed is added to the rider's angle in the same call, not one frame later. The
        // comparison is approximate because values such as 0.1 have no exact binary form.
        EXPECT_FLOAT_EQ(angle(kPlayer), row.rider_angle + row.lean_after);
        ASSERT_EQ(effect->call_count() - before, row.sounds ? 1u : 0u);
        if (row.sounds) {
            EXPECT_EQ(effect->last_call().arg(0), 165u);
        }
    }
}

// The thrust: pushed by the stick up to 4, kept up by the tilt after an
// active stick, else decaying by the tilt's side within 2; the lifter's
// speed along its tilt.
TEST_P(LifterTest, TheHoverThrustFollowsTheStickAndTheTilt) {
    // active says whether the stick was in use before this frame. It matters when the stick is at
    // rest, where it decides between the tilt keeping the thrust up and the thrust decaying.
    struct Row {
        int16_t stick;
        int32_t active;
        float thrust, tilt, after;
    };
    // Pushing along with the thrust changes it by 0.5, pushing against it by 0.25: 1.0 goes to
    // 1.5, but -1.0 only to -0.75. After an active stick the sine of twice the tilt is added, the
    // angle stopping at 80 degrees: a tilt of 15 adds 0.5, a tilt of 60 adds the sine of 80. These
    // cases stop at 4; the decaying ones stop at 2, so 1.9 becomes 2.0.
    const Row rows[] = {
        {10, 0, 1.0f, 0.0f, 1.5f},
        {-10, 0, -1.0f, 0.0f, -1.5f},
        {10, 0, -1.0f, 0.0f, -0.75f},
        {-10, 0, 0.0f, 0.0f, -0.25f},
        {10, 0, 3.8f, 0.0f, 4.0f},
        {0, 1, 1.0f, 15.0f, 1.5f},
        {0, 1, 1.0f, 60.0f, 1.0f + std::sin(rad(80.0f))},
        {0, 1, 3.5f, 60.0f, 4.0f},
        {0, 0, 1.0f, 10.0f, 1.25f},
        {0, 0, 1.0f, -10.0f, 0.75f},
        {0, 0, 1.9f, 10.0f, 2.0f},
        {0, 0, -1.9f, -10.0f, -2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "stick " << row.stick << " active " << row.active << " thrust "
                                          << row.thrust << " tilt " << row.tilt);
        stick(row.stick);
        put(kWork, Work::stick_active, row.active);
        put(kWork, Work::thrust, row.thrust);
        put(kLifter, GameObject::local_rot[2], row.tilt);
        caller.call(lifter_thrust, kLifter, kWork, kPlayerWork);
        const float h = get(kWork, Work::thrust);
        EXPECT_NEAR(h, row.after, 2e-3);
        // The speed across runs against the sign of the thrust, and the climb has a constant lift
        // of -1 added. For a thrust of 1.5 at 15 degrees that gives about -1.45 across and -0.81
        // up. The tolerance covers the sine table's coarser values.
        EXPECT_NEAR(get(kLifter, GameObject::velocity[0]), -h * std::cos(rad(row.tilt)), 1e-2);
        EXPECT_NEAR(get(kLifter, GameObject::velocity[1]), h * std::sin(rad(row.tilt)) * 0.5f - 1.0f, 1e-2);
    }
}

// The tilt: the stick taken as it pushes (past 25 degrees only further, not
// toward a wall the rider touches); released, it swings back by the side
// the thrust picks; the angle stays within 60.
TEST_P(LifterTest, TheTiltFollowsTheStickWithinItsLimits) {
    // thrust, active, side and pose decide which way the lifter swings; walls are the contact bits
    // of the rider's probe set, not the lifter's.
    struct Row {
        int16_t stick;
        float tilt, rate;
        uint32_t walls;
        float thrust;
        int32_t active, side, pose;
        float rate_after;
        int32_t side_after, active_after;
        float tilt_after;
    };
    // A push along the rate averages the two: (0 + 20) / 2 = 10. Against it, the stick is taken
    // whole: -4 becomes 20. The tilt then loses twice the rate. At 30 degrees a stick of 20, which
    // lowers the tilt, is taken, and -20, which would raise it, is not, so the old rate of 0.5
    // gives 29. Released but still active, the rate is 4 by the side; once the thrust passes 0.5
    // either way, it is 1.5 and active is cleared.
    const Row rows[] = {
        {20, 0, 0, 0, 0, 0, 0, 1, 10, 1, 1, -20},     {20, 0, -4, 0, 0, 0, 0, 0, 20, 0, 1, -40},
        {20, 30, 0, 0, 0, 0, 0, 0, 10, 0, 1, 10},     {-20, 30, 0.5f, 0, 0, 0, 1, 0, 0.5f, 1, 0, 29},
        {20, 0, 1, 0xF0, 0, 0, 1, 0, 1, 1, 0, -2},    {20, 0, 1, 0x0F, 0, 0, 0, 0, 10.5f, 0, 1, -21},
        {-20, 0, -1, 0x0F, 0, 0, 1, 0, -1, 1, 0, 2},  {0, 10, 0, 0, -0.6f, 1, 1, 0, -1.5f, 0, 0, 13},
        {0, 10, 0, 0, 0.6f, 1, 0, 0, 1.5f, 1, 0, 7},  {0, 10, 0, 0, 0, 1, 1, 0, 4, 1, 1, 2},
        {5, 10, 0, 0, 0, 1, 0, 0, -4, 0, 1, 18},      {0, 10, 0, 0, 0, 0, 1, 0, 1.5f, 1, 0, 7},
        {20, 0, 0, 0, -2, 0, 1, 1, 10, 0, 1, -20},    {20, 0, 0, 0, 2, 0, 0, 0, 10, 1, 1, -20},
        {-20, 20, -30, 0, 0, 0, 0, 0, -25, 0, 1, 60}, {20, -20, 30, 0, 0, 0, 0, 0, 25, 0, 1, -60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "stick " << row.stick << " tilt " << row.tilt << " rate " << row.rate
                                          << " walls " << std::hex << row.walls);
        stick(row.stick);
        put(kLifter, GameObject::local_rot[2], row.tilt);
        put(kWork, Work::tilt_rate, row.rate);
        // The low four bits block a push to the left and the next four a push to the right. A
        // blocked push clears stick_active and leaves the rate as it was.
        put(kPlayerProbes, ObjProbeSet::contact, row.walls);
        put(kWork, Work::thrust, row.thrust);
        put(kWork, Work::stick_active, row.active);
        put(kWork, Work::side, row.side);
        put(kPlayer, GameObject::pose, row.pose);
        caller.call(lifter_tilt, kLifter, kPlayer);
        EXPECT_EQ(get(kWork, Work::tilt_rate), row.rate_after);
        // While the stick pushes, a thrust beyond 1 either way picks the side; otherwise it comes
        // from the player's pose. The last column but one of the first row shows the pose at work:
        // side 0 becomes 1.
        EXPECT_EQ(get(kWork, Work::side), row.side_after);
        EXPECT_EQ(get(kWork, Work::stick_active), row.active_after);
        // The limit applies to the angle and not to the rate: from 20 with a rate of -25 the sum
        // is 70, which is cut to 60 while the rate stays -25.
        EXPECT_EQ(angle(kLifter), row.tilt_after);
    }
}

// The steps: the lifter moves by the stage's step scale and the rider is
// seated again an arm below it, unless a wall in the rider's contact bits
// or the screen's edge stops the step across, or a ceiling the step up.
TEST_P(LifterTest, StepsMoveTheLifterAndReseatTheRiderUnlessStopped) {
    struct Row {
        float vx, factor, displacement;
        uint32_t contacts;
        bool right, left;
        float x_after;
    };
    // The distance is (speed times factor plus displacement) times the stage's 0.5: (1 * 2 + 0.5)
    // * 0.5 = 1.25. A wall bit stops one direction, so a lifter going left passes with 0x10000
    // set. At zero speed nothing moves even with both edges reported.
    const Row rows[] = {
        {2, 1, 0, 0, false, false, 101},       {2, 1, 0, 0x10000, false, false, 100},   {2, 1, 0, 0, true, false, 100},
        {-2, 1, 0, 0x10000, false, false, 99}, {-2, 1, 0, 0x100000, false, false, 100}, {-2, 1, 0, 0, false, true, 100},
        {0, 1, 0, 0, true, true, 100},         {1, 2, 0.5f, 0, false, false, 101.25f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.vx << " " << std::hex << row.contacts << " " << row.right << row.left);
        SetUp();
        put(kLifter, GameObject::local_pos[0], 100.0f);
        record<GameObject>(kLifter).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        put(kLifter, GameObject::velocity[0], row.vx);
        put(kLifter, GameObject::velocity_factor[0], row.factor);
        put(kLifter, GameObject::displacement[0], row.displacement);
        put(kPlayer, GameObject::world_pos[0], 96.0f);
        put(kPlayer, GameObject::local_pos[0], 50.0f);
        put(kPlayerWork, ObjWork::contact_all, row.contacts);
        put(kPlayerWork, ObjWork::lifted_arm_x, 4.0f);
        past_right = row.right;
        past_left = row.left;
        caller.call(lifter_step_x, kPlayer, kLifter, kPlayerWork);
        // A stopped step must leave the rider alone too, so the same flag chooses the expected
        // position and arm.
        const bool moved = row.x_after != 100.0f;
        EXPECT_EQ(get(kLifter, GameObject::local_pos[0]), row.x_after);
        // The rider is seated by the gap between the lifter's new x and its own world x, added to
        // its local x: 50 + 101 - 96 = 55. This works because the rider's local and world
        // positions may differ.
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), moved ? 50.0f + row.x_after - 96.0f : 50.0f);
        // The arm's offset across is halved when a step is made, from 4 to 2, and is kept when the
        // step is stopped.
        EXPECT_EQ(get(kPlayerWork, ObjWork::lifted_arm_x), moved ? 2.0f : 4.0f);
        // The wall bits are looked at before the edge, so the edge test is expected just where no
        // wall stands in the way. It is given the movement before the stage's factor is applied,
        // and 320 as the right limit; the left one gets 0.
        if (row.vx > 0 && (row.contacts & 0xF0000) == 0) {
            ASSERT_EQ(right_edge->call_count(), 1u);
            EXPECT_EQ(right_edge->last_call().arg(2), 320u);
            EXPECT_EQ(mem().read<float>(right_edge->last_call().arg(1)), row.vx * row.factor + row.displacement);
        }
        if (row.vx < 0 && (row.contacts & 0xF00000) == 0) {
            ASSERT_EQ(left_edge->call_count(), 1u);
            EXPECT_EQ(left_edge->last_call().arg(2), 0u);
        }
    }
    struct Vertical {
        float vy;
        uint32_t contacts;
        float y_after;
    };
    // The ceiling bit 0x1000 stops the climb but not a step down, and the 0x700 bits do not hold
    // back a step up. These rows go on with the records of the last step across, so they write
    // again the fields that a vertical step reads.
    for (const Vertical& row : {Vertical{2, 0x1000, 201}, Vertical{-2, 0x1000, 200}, Vertical{-2, 0x700, 199}}) {
        put(kLifter, GameObject::local_pos[1], 200.0f);
        put(kLifter, GameObject::velocity[1], row.vy);
        put(kLifter, GameObject::velocity_factor[1], 1.0f);
        put(kLifter, GameObject::displacement[1], 0.0f);
        put(kPlayer, GameObject::world_pos[1], 210.0f);
        put(kPlayer, GameObject::local_pos[1], 60.0f);
        put(kPlayerWork, ObjWork::contact_all, row.contacts);
        caller.call(lifter_step_y, kPlayer, kLifter, kPlayerWork);
        // With the arm of 17 at scale 1, a step down to 201 seats the rider at 60 + 201 + 17 - 210
        // = 68.
        EXPECT_EQ(get(kLifter, GameObject::local_pos[1]), row.y_after) << row.vy;
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]),
                  row.y_after == 200.0f ? 60.0f : 60.0f + row.y_after + 17.0f - 210.0f);
    }
}

// The rider's motion: lean, thrust while hovering and the steps, skipped
// while the rider lands on a floor; the lifter's modifiers last one frame.
TEST_P(LifterTest, TheRidersMotionRunsTheStepsAndResetsTheModifiers) {
    // The four parts of the motion are replaced, so this test sees which of them run and with what
    // arguments; their own effects are covered by the tests above.
    FakeFunction& lean = replace<lifter_lean>("lean");
    FakeFunction& thrust = replace<lifter_thrust>("thrust");
    FakeFunction& step_x = replace<lifter_step_x>("step x");
    FakeFunction& step_y = replace<lifter_step_y>("step y");
    put(kPlayerWork, ObjWork::carried_object, kLifter);
    struct Row {
        float player_vy;
        uint32_t contacts;
        uint8_t state;
        bool steps, thrusts;
    };
    // Landing means a floor bit together with a downward speed: 1.0 with 0x100 skips the steps,
    // while 0.0 or -1.0 with floor bits set does not. State 4 is the hover and gets the thrust;
    // state 3 is the rise, where lifter_state_rise sets the speeds itself.
    for (const Row& row : {Row{1.0f, 0x100, 4, false, false}, Row{0.0f, 0x100, 4, true, true},
                           Row{1.0f, 0, 3, true, false}, Row{-1.0f, 0x700, 4, true, true}}) {
        put(kPlayer, GameObject::velocity[1], row.player_vy);
        put(kPlayerWork, ObjWork::contact_all, row.contacts);
        put(kLifter, GameObject::sub_state, row.state);
        // Modifiers that none of the rows would leave behind by themselves, to show that the
        // motion puts them back.
        for (uint32_t i = 0; i < 3; i++) put(kLifter, GameObject::velocity_factor[i], 3.0f);
        put(kLifter, GameObject::displacement[0], 5.0f);
        put(kLifter, GameObject::displacement[1], 5.0f);
        put(kLifter, GameObject::last_step_x, 5.0f);
        // Counts are taken before the call because the fakes live through the whole loop.
        const size_t l = lean.call_count(), t = thrust.call_count(), x = step_x.call_count(), y = step_y.call_count();
        caller.call(lifter_rider_motion, kPlayer);
        SCOPED_TRACE(::testing::Message() << row.player_vy << " " << std::hex << row.contacts);
        EXPECT_EQ(lean.call_count() - l, row.steps ? 1u : 0u);
        EXPECT_EQ(thrust.call_count() - t, row.thrusts ? 1u : 0u);
        EXPECT_EQ(step_x.call_count() - x, row.steps ? 1u : 0u);
        EXPECT_EQ(step_y.call_count() - y, row.steps ? 1u : 0u);
        if (row.steps) {
            EXPECT_EQ(lean.last_call().arg(1), kLifter);
            EXPECT_EQ(step_x.last_call().arg(2), kPlayerWork);
        }
        if (row.thrusts) {
            EXPECT_EQ(thrust.last_call().arg(1), kWork);
        }
        // Checked in the landing row as well: the factors return to 1 and the displacements to 0
        // even when the steps are skipped, so a modifier set for one frame cannot reach the next.
        for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(kLifter, GameObject::velocity_factor[i]), 1.0f);
        EXPECT_EQ(get(kLifter, GameObject::displacement[0]), 0.0f);
        EXPECT_EQ(get(kLifter, GameObject::displacement[1]), 0.0f);
        EXPECT_EQ(get(kLifter, GameObject::last_step_x), 0.0f);
    }
    // No lifter under the rider: nothing runs.
    put(kPlayerWork, ObjWork::carried_object, 0u);
    // With carried_object empty there is no lifter whose fields could be read, so the motion has
    // to return before the lean.
    const size_t l = lean.call_count();
    caller.call(lifter_rider_motion, kPlayer);
    EXPECT_EQ(lean.call_count(), l);
}

// Each test runs at the link address and at a second one. The second run fails if a pointer in the
// overlay, such as a state routine or the address of its picture data, was not moved along with
// the code.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LifterTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
