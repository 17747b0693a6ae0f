// The rolling drum and its tread at its link address and elsewhere: entry
// and inits, the hexagon's geometry, the ridden tread's spin, drift, depth
// switch and drop, the spin sound, and the drum's vertices and list.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/rolling_drum.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

using game::DrumTreadWork;
using game::DrumWork;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using Data = game::RollingDrumOverlay;
using zadove::test::FakeFunction;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRom = 0xBC99A0, kLink = 0x80469740;
// Drum and tread are separate objects with separate display and work records, so a write through
// the wrong one shows up in a check.
constexpr uint32_t kDrum = 0x80300000, kDrumGfx = 0x80300400, kTread = 0x80301000, kTreadGfx = 0x80301400;
constexpr uint32_t kPlayer = 0x80302000, kCarried = 0x80302400, kDesc = 0x80303000, kPad = 0x80303200;
constexpr uint32_t kMotions = 0x80303400, kEntries = 0x80303600, kFrames = 0x80303700, kBuffer = 0x80310000;
constexpr uint32_t kDrumWork = 0x80320000, kTreadWork = 0x80322000, kPictures = 0x80400000, kPalette = 0x80410000;
// A marker address: the faked argument builder returns it, and the update call must pass it on.
constexpr uint32_t kSoundArgs = 0x800F95B0;
constexpr float kPi = std::numbers::pi_v<float>;

// Drives the overlay's routines one at a time on hand-placed records. Allocation, player lookup,
// rider carrying and destruction are faked, so a test decides their results and can read their
// arguments.
class RollingDrumTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RollingDrumTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Most paired limits and steps differ in size, such as friction 0.02 and 0.03, torque 0.05
        // and 0.04, snaps 1 and 2, top steps 3 and 4. Using one side's value for the other then
        // gives a wrong number.
        const std::pair<uint32_t, float> floats[] = {
            {Data::kDegreeFactor, kPi},      {Data::kHeightBandHigh, 0.001f},   {Data::kHeightBandLow, -0.001f},
            {Data::kVerticalBand, 1.0f},     {Data::kVerticalBandLow, -0.001f}, {Data::kTangentFactor, kPi},
            {Data::kSlantBandHigh, 0.001f},  {Data::kSlantBandLow, -0.001f},    {Data::kStillSpin, 0.001f},
            {Data::kTopTolerance, 1.0f},     {Data::kFarDepth, -5.0f},          {Data::kNearDepth, -4.0f},
            {Data::kFrictionDeadZone, 0.1f}, {Data::kFrictionDown, 0.02f},      {Data::kFrictionUp, 0.03f},
            {Data::kMinEdgeWidth, 0.1f},     {Data::kTorqueHigh, 2.0f},         {Data::kTorqueUp, 0.05f},
            {Data::kTorqueLow, -2.0f},       {Data::kTorqueDown, 0.04f},        {Data::kDriftPushA, 0.5f},
            {Data::kDriftPushB, 0.1f},       {Data::kDriftDamping, 0.9f},       {Data::kTurnPushA, 0.5f},
            {Data::kTurnPushB, 0.2f},        {Data::kSnapLeft, 1.0f},           {Data::kSnapRight, 2.0f},
            {Data::kTopSnap, 2.0f},          {Data::kTopStepUp, 3.0f},          {Data::kTopStepDown, 4.0f},
            {Data::kEdgeFactorArg, kPi / 3}, {Data::kCornerSpacing, 2 * kPi},   {Data::kAngleFactor, kPi}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        // A state's place in this list is the number the tests compare with sub().
        const uint32_t tread_states[] = {game::address_of<rolling_drum_tread_state_idle>(),
                                         game::address_of<rolling_drum_tread_state_dropped>(),
                                         game::address_of<rolling_drum_tread_state_spin_down>(),
                                         game::address_of<rolling_drum_tread_state_ridden>(),
                                         game::address_of<rolling_drum_tread_state_riderless>(),
                                         game::address_of<rolling_drum_tread_state_to_top>()};
        for (uint32_t i = 0; i < 6; i++)
            mem().write<uint32_t>(base + Data::kTreadStates + Data::kTreadStateRow + 4 * i, tread_states[i]);
        mem().write<uint32_t>(base + Data::kDrumStates + 4, game::address_of<rolling_drum_state_turn>());
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(base + Data::kTreadMotions + 4 * i, kMotions);
        mem().write<uint32_t>(base + Data::kDrumMotions, kMotions);
        mem().write<uint32_t>(base + Data::kDrumEntries, kEntries);
        put(kEntries, game::ObjStateEntry::frame_ids, kFrames);
        mem().write<uint16_t>(kFrames, 0x0102);
        // Six different words, 0x11111111 to 0x66666666, so that a light word copied to the wrong
        // place is noticed.
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(base + Data::kLights + 4 * i, 0x11111111u * (i + 1));
        make<GameObject>(kDrum)
            .set(GameObject::magic, 0x19971110u)
            .set(GameObject::gfx, kDrumGfx)
            .set(GameObject::kind_desc, kDesc);
        make<GameObject>(kTread).set(GameObject::gfx, kTreadGfx).set(GameObject::parent, kDrum);
        GameObject::local_scale.set(rdram(), kTread, 1, 1.0f);
        make<GameObject>(kPlayer);
        put(kDesc, game::ObjKindDesc::images, kPictures);
        put(kDesc, game::ObjKindDesc::image_data, kPalette);
        put(game::GameGlobals::kAddress, game::GameGlobals::pad_state, kPad);
        // Hands out fixed memory by owner: the drum's record for the drum, the tread's for any
        // other object. Repeated inits therefore reuse the same bytes, and a test can swap this
        // fake to simulate a lack of memory.
        work = &replace<object_work_alloc>("work memory").does([](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<uint32_t>(ctx->r4) == kDrum ? kDrumWork : kTreadWork;
        });
        the_player = &replace<player_find>("player").returns(kPlayer);
        carry = &replace<carrier_riders_place_on_surface>("carry riders");
        destroy = &replace<object_destroy>("destroy");
        // The library's sine and cosine read their constants from the ROM.
        replace<fsin>("sine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::sin(ctx->f12.fl); });
        replace<fcos>("cosine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::cos(ctx->f12.fl); });
    }
    // The tread made and started on its own (the drum's work holds its angle).
    void tread() {
        put(kDrum, GameObject::work, kDrumWork);
        ASSERT_EQ(static_cast<uint32_t>(caller.call_addr(game::address_of<rolling_drum_tread_init>(), kTread)), 1u);
    }
    // Runs one frame of whichever state the object is in now; a state change made inside it takes
    // effect with the next call.
    void run(uint32_t o) { caller.call_addr(get(o, GameObject::state_routine), o); }
    uint8_t sub() const { return get(kTread, GameObject::sub_state); }
    float tw(game::Field<float> field) const { return get(kTreadWork, field); }
    void call(uint32_t fn) { caller.call_addr(fn, kTread); }
    // Being on the tread means having it as parent, and that field is all a test has to change.
    void rider(bool on) { put(kPlayer, GameObject::parent, on ? kTread : 0u); }

    uint32_t base = 0;
    FakeFunction *work, *the_player, *carry, *destroy;
};

// The entry reads the kind from the address it is given. The neighbours on either side, 0x4117 and
// 0x411A, yield 0, so the match is exact rather than a range.
TEST_P(RollingDrumTest, TheEntryKnowsTwoKinds) {
    const std::pair<uint16_t, uint32_t> kinds[] = {{0x4118, game::address_of<rolling_drum_init>()},
                                                   {0x4119, game::address_of<rolling_drum_tread_init>()},
                                                   {0x4117, 0},
                                                   {0x411A, 0}};
    for (const auto& [kind, init] : kinds) {
        mem().write<uint16_t>(0x80200000, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), init) << std::hex << kind;
    }
}

TEST_P(RollingDrumTest, AnglesWrapIntoOneTurn) {
    // Results lie from 0 up to but not including 360: 725 loses two turns, and exactly 360 becomes
    // 0.
    const std::pair<float, float> cases[] = {
        {360.0f, 0.0f}, {725.0f, 5.0f}, {-30.0f, 330.0f}, {359.5f, 359.5f}, {-720.0f, 0.0f}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(caller.call_f(rolling_drum_wrap_angle, in), out) << in;
    }
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so only the sign bit can show that the value passed
    // through unchanged.
    EXPECT_TRUE(std::signbit(caller.call_f(rolling_drum_wrap_angle, -0.0f))) << "-0.0 stays";
}

TEST_P(RollingDrumTest, TheTreadStartsOnTopWithCornerOneStraightUp) {
    tread();
    EXPECT_EQ(get(kTread, GameObject::work), kTreadWork);
    EXPECT_EQ(get(kTread, GameObject::sound_column), 10);
    EXPECT_EQ(get(kTread, GameObject::removal_routine), game::address_of<rolling_drum_tread_remove>());
    EXPECT_EQ(get(kTread, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kTread, GameObject::hidden), 1);
    EXPECT_EQ(get(kTreadGfx, ObjGfx::frame_flags), base + Data::kTreadGfx);
    EXPECT_EQ(get(kTreadGfx, ObjGfx::draw_b), base + 0x8C);
    EXPECT_EQ(get(kTread, GameObject::state_routine), game::address_of<rolling_drum_tread_state_idle>());
    for (uint32_t i = 0; i < 6; i++)
        EXPECT_FLOAT_EQ(DrumTreadWork::corner_angle.get(rdram(), kTreadWork, i), 30.0f + 60 * i);
    // The square root of 3 halved, 0.866, is the sine of pi / 3, the argument placed in the
    // fixture. Times the corner radius of 60 it is the distance from the axle to the middle of an
    // edge, 51.96.
    EXPECT_FLOAT_EQ(tw(DrumTreadWork::edge_factor), std::sqrt(3.0f) / 2);
    // The call also stores the crossing point, so the contact checks below depend on it having
    // run.
    EXPECT_EQ(caller.call_addr(game::address_of<rolling_drum_crossed_edge>(), kTread), 1)
        << "corner 1 at the ray: edge 1";
    EXPECT_EQ(tw(DrumTreadWork::contact_u), 0.0f);
    EXPECT_FLOAT_EQ(tw(DrumTreadWork::contact_v), 60.0f) << "the corner straight up";
    EXPECT_FLOAT_EQ(caller.call_f(rolling_drum_rim_height, kTread), 60.0f);
    EXPECT_EQ(caller.call_addr(game::address_of<rolling_drum_highest_corner>(), kTread), 1);
    // Without memory nothing else is set.
    work->does([](uint8_t*, zadove_context* ctx) { ctx->r2 = 0; });
    // The first init wrote 10 here. With 3 in its place, an init that fails yet still sets fields
    // would be caught.
    put(kTread, GameObject::sound_column, 3);
    EXPECT_EQ(caller.call_addr(game::address_of<rolling_drum_tread_init>(), kTread), 0);
    EXPECT_EQ(get(kTread, GameObject::work), 0u);
    EXPECT_EQ(get(kTread, GameObject::sound_column), 3);
}

TEST_P(RollingDrumTest, ARiderDrivesTheSpinAndTheStickDriftsTheContact) {
    tread();
    put(kPad, game::PadState::stick_y, 40);
    run(kTread);
    EXPECT_EQ(sub(), 0) << "nobody on it";
    EXPECT_EQ(carry->last_call().arg(0), kTread);
    // The float travels in an integer register, so its bits are compared: 0x40000000 is 2.0f.
    EXPECT_EQ(carry->last_call().arg(1), 0x40000000u) << "2.0";
    rider(true);
    // The idle state only notices the rider and switches; spin and drift begin with the frame
    // after.
    run(kTread);
    EXPECT_EQ(sub(), 3);
    run(kTread);
    EXPECT_FLOAT_EQ(tw(DrumTreadWork::spin), -0.04f) << "u = 0 counts as the right side";
    EXPECT_FLOAT_EQ(tw(DrumTreadWork::base_angle), 29.96f);
    EXPECT_FLOAT_EQ(get(kDrumWork, DrumWork::angle), 29.96f);
    // 40 * 0.05 * 0.9 would be 1.8, and the limit holds it at 1.5.
    EXPECT_FLOAT_EQ(tw(DrumTreadWork::drift), 1.5f) << "40 * 0.05 * 0.9 bounded";
    const float j = tw(DrumTreadWork::contact_angle);
    // The contact turns with the drum and then drifts: 90 - 0.04 + 1.5 = 91.46.
    EXPECT_FLOAT_EQ(j, 90.0f - 0.04f + 1.5f);
    // The contact point: the ray at J on edge 1 (corners 89.96 and 149.96).
    const double rad = j * std::numbers::pi / 180, mid = (89.96 + 149.96) / 2 * std::numbers::pi / 180;
    // The edge's line lies 60 * cos(30) = 51.96 from the axle. A ray that leaves the edge's middle
    // direction, 119.96, by 28.5 degrees meets it at 51.96 / cos(28.5), about 59.13.
    const double r = 60 * std::cos(std::numbers::pi / 6) / std::cos(rad - mid);
    EXPECT_NEAR(tw(DrumTreadWork::contact_u), r * std::cos(rad), 0.01);
    EXPECT_NEAR(tw(DrumTreadWork::contact_v), r * std::sin(rad), 0.01);
    // The vertical velocity holds the old contact height less the new one, here about 0.89.
    EXPECT_NEAR(GameObject::velocity.get(rdram(), kTread, 1), 60.0 - r * std::sin(rad), 0.01);
    EXPECT_EQ(sub(), 3);
    // Stepping off: the drift goes, the drum turns on.
    rider(false);
    // This frame still runs the ridden state: torque takes the spin to -0.08 before the state
    // changes. The following riderless frame then applies friction to that value.
    run(kTread);
    EXPECT_EQ(tw(DrumTreadWork::drift), 0.0f);
    EXPECT_EQ(sub(), 4);
    run(kTread);
    EXPECT_EQ(tw(DrumTreadWork::spin), 0.0f) << "-0.08 is inside the dead zone";
    EXPECT_EQ(sub(), 5) << "stopped: back to the top";
}

TEST_P(RollingDrumTest, AnEdgeTooSteepDropsTheRiders) {
    tread();
    // The fakes go in before the rider is dropped, so letting go, leaving the lists and joining
    // them again can each be checked in the frame where it happens.
    FakeFunction& let_go = replace<carrier_riders_detach>("let go");
    FakeFunction& leave = replace<object_category_lists_unregister>("leave lists");
    FakeFunction& join = replace<object_category_lists_register>("join lists");
    rider(true);
    caller.call_addr(game::address_of<rolling_drum_tread_set_state>(), kTread, 1, 3, 0);
    // Edge 2 runs from the corner at 150 degrees to the one at 210. Both have the same horizontal
    // place, which leaves no top side to stand on.
    put(kTreadWork, DrumTreadWork::contact_angle, 200.0f);  // edge 2 runs straight down
    put(kTreadWork, DrumTreadWork::drift, 0.7f);
    run(kTread);
    EXPECT_EQ(let_go.last_call().arg(0), kTread);
    EXPECT_EQ(leave.last_call().arg(0), kTread);
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(tw(DrumTreadWork::drift), 0.0f);
    EXPECT_NEAR(tw(DrumTreadWork::contact_v), 60.0f, 0.05f) << "back to the height over the axle";
    EXPECT_EQ(join.call_count(), 0u) << "out of the lists until the next frame";
    // Only the dropped state's own frame puts the tread back in the lists, and it then goes on to
    // spinning down.
    run(kTread);
    EXPECT_EQ(join.last_call().arg(0), kTread);
    EXPECT_EQ(sub(), 2);
}

TEST_P(RollingDrumTest, FrictionTorqueAndTheContactAngleRules) {
    tread();
    // Inside the dead zone the spin becomes exactly 0. The limit itself is outside: 0.1 still
    // loses a step and becomes 0.08. A negative spin uses the other step: -0.5 + 0.03 = -0.47.
    const std::pair<float, float> friction[] = {
        {0.05f, 0.0f}, {-0.05f, 0.0f}, {0.1f, 0.08f}, {0.5f, 0.48f}, {-0.5f, -0.47f}};
    for (const auto& [in, out] : friction) {
        put(kTreadWork, DrumTreadWork::spin, in);
        call(game::address_of<rolling_drum_friction_turn>());
        EXPECT_FLOAT_EQ(tw(DrumTreadWork::spin), out) << in;
    }
    struct Torque {
        float u, spin, after;
    };
    // A contact left of the axle adds 0.05; one to the right or exactly above it takes 0.04 away.
    // The result is held within 2 either way: 1.98 + 0.05 gives 2, and -1.99 - 0.04 gives -2.
    for (const Torque& c : {Torque{-1.0f, 0.0f, 0.05f}, Torque{-1.0f, 1.98f, 2.0f}, Torque{1.0f, 0.0f, -0.04f},
                            Torque{0.0f, -1.99f, -2.0f}}) {
        put(kTreadWork, DrumTreadWork::contact_u, c.u);
        put(kTreadWork, DrumTreadWork::spin, c.spin);
        call(game::address_of<rolling_drum_apply_torque>());
        EXPECT_FLOAT_EQ(tw(DrumTreadWork::spin), c.after) << c.u << " " << c.spin;
    }
    // Out of the band around the bottom.
    const std::pair<float, float> bottom[] = {
        {270.0f, 280.0f}, {265.0f, 260.0f}, {260.0f, 260.0f}, {280.0f, 280.0f}, {279.0f, 280.0f}};
    for (const auto& [in, out] : bottom) {
        put(kTreadWork, DrumTreadWork::contact_angle, in);
        call(game::address_of<rolling_drum_avoid_bottom>());
        EXPECT_EQ(tw(DrumTreadWork::contact_angle), out) << in;
    }
    // Back toward the top the shorter way, snapped near it.
    const std::pair<float, float> top[] = {{80.0f, 83.0f}, {100.0f, 96.0f}, {270.0f, 266.0f}, {300.0f, 303.0f},
                                           {359.0f, 2.0f}, {91.0f, 87.0f},  {93.0f, 90.0f}};
    for (const auto& [in, out] : top) {
        put(kTreadWork, DrumTreadWork::contact_angle, in);
        call(game::address_of<rolling_drum_step_toward_top>());
        EXPECT_FLOAT_EQ(tw(DrumTreadWork::contact_angle), out) << in;
    }
    // An unusable edge snaps past the extreme corner on the contact's side
    // (corners at 0, 60, ... 300); a usable one is kept.
    put(kTreadWork, DrumTreadWork::base_angle, 0.0f);
    // The stored corners don't follow base_angle by themselves; they must be placed again before
    // an edge is looked up.
    call(game::address_of<rolling_drum_place_corners>());
    struct Snap {
        float contact;
        int32_t edge;
        float after;
    };
    // Edge i joins corners i and i + 1. A contact at 200 goes 1 degree inside the corner at 180,
    // to 179 on edge 2. One at 330 goes 2 degrees past the corner at 0, onto edge 0.
    for (const Snap& c : {Snap{200.0f, 2, 179.0f}, Snap{330.0f, 0, 2.0f}, Snap{30.0f, 0, 30.0f}}) {
        put(kTreadWork, DrumTreadWork::contact_angle, c.contact);
        EXPECT_EQ(caller.call_addr(game::address_of<rolling_drum_edge_under_contact>(), kTread), c.edge) << c.contact;
        EXPECT_FLOAT_EQ(tw(DrumTreadWork::contact_angle), c.after) << c.contact;
    }
}

TEST_P(RollingDrumTest, TheDepthSwitchesOncePerCrossingAndMovesTheRider) {
    tread();
    rider(true);
    // An object the player holds in a child slot must shift in depth along with the player.
    GameObject::children.set(rdram(), kPlayer, 5, kCarried);
    GameObject::local_pos.set(rdram(), kPlayer, 2, 1.0f);
    GameObject::local_pos.set(rdram(), kCarried, 2, 2.0f);
    // This is 10486 / 65536, and adding it to 1 or 2 is exact in a float, so plain equality works
    // below.
    const float step = 0.160003662109375f;
    put(kTreadWork, DrumTreadWork::contact_u, -10.0f);  // short of the highest corner
    call(game::address_of<rolling_drum_switch_depth_side>());
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kDrum, 2), -4.0f);
    EXPECT_EQ(get(kTreadWork, DrumTreadWork::near_depth), 1);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kPlayer, 2), 1.0f + step);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kCarried, 2), 2.0f + step);
    // The contact is still on the same side and near_depth is already 1, so neither drum nor
    // player may move a second time.
    call(game::address_of<rolling_drum_switch_depth_side>());
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kPlayer, 2), 1.0f + step) << "once per crossing";
    // On the other side the drum goes back to the far depth. With the rider off at the same time,
    // the player's depth must stay as the first crossing left it.
    put(kTreadWork, DrumTreadWork::contact_u, 10.0f);
    rider(false);
    call(game::address_of<rolling_drum_switch_depth_side>());
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kDrum, 2), -5.0f);
    EXPECT_EQ(get(kTreadWork, DrumTreadWork::near_depth), 0);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kPlayer, 2), 1.0f + step) << "a player not on it stays";
}

TEST_P(RollingDrumTest, TheSpinSoundKeepsItsColumn) {
    tread();
    FakeFunction& args = replace<sound_args_pan_param>("sound args").returns(kSoundArgs);
    // 10 means that no column from 0 to 9 was free. The tread stores it as having no column, so
    // the next step asks again.
    FakeFunction& start = replace<sound_request_table_start_free>("start").returns(10);
    FakeFunction& query = replace<sound_request_table_busy>("query").returns(1);
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& restart = replace<sound_request_table_start>("restart");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    put(kTread, GameObject::screen_x, 100);
    put(kTread, GameObject::screen_y, 50);
    // The sign of the spin is dropped. The rows fit a factor of 210: 0.5 gives 105, 0.61 gives
    // 128.1 held at 127, and 0.003 gives 0.63 cut to 0. That last spin is above the still limit of
    // 0.001, so a start is still requested.
    const std::pair<float, uint32_t> volumes[] = {{0.5f, 105}, {-0.5f, 105}, {0.61f, 127}, {0.003f, 0}};
    for (const auto& [spin, volume] : volumes) {
        put(kTreadWork, DrumTreadWork::spin, spin);
        call(game::address_of<rolling_drum_sound_step>());
        EXPECT_EQ(args.last_call().arg(0), volume) << spin;
    }
    EXPECT_EQ(args.last_call().arg(1), 100u);
    EXPECT_EQ(args.last_call().arg(2), 50u);
    EXPECT_EQ(start.call_count(), 4u) << "all ten busy: asked again each time";
    EXPECT_EQ(get(kTread, GameObject::sound_column), 10);
    start.returns(3);
    put(kTreadWork, DrumTreadWork::spin, 0.5f);
    call(game::address_of<rolling_drum_sound_step>());
    EXPECT_EQ(get(kTread, GameObject::sound_column), 3);
    // With column 3 held and the query reporting it busy, the step updates the running sound
    // rather than starting another.
    call(game::address_of<rolling_drum_sound_step>());
    EXPECT_EQ(update.last_call().arg(1), 3u);
    EXPECT_EQ(update.last_call().arg(2), kSoundArgs);
    // Still: stopped, the column kept; the next start plays it there again.
    put(kTreadWork, DrumTreadWork::spin, 0.0f);
    call(game::address_of<rolling_drum_sound_step>());
    EXPECT_EQ(stop.last_call().arg(0), 58u);
    EXPECT_EQ(stop.last_call().arg(1), 3u);
    EXPECT_EQ(get(kTread, GameObject::sound_column), 3);
    // The column is kept but no longer busy, so the sound restarts in column 3. The free-column
    // search isn't used again, and its count stays at 5.
    query.returns(0);
    put(kTreadWork, DrumTreadWork::spin, 0.5f);
    call(game::address_of<rolling_drum_sound_step>());
    EXPECT_EQ(restart.last_call().arg(1), 3u);
    EXPECT_EQ(start.call_count(), 5u);
    // The removal stops it and releases the object.
    FakeFunction& release = replace<object_release_hook_default>("release");
    // The sound has to count as playing here; the second stop then comes from the removal routine
    // itself.
    query.returns(1);
    call(get(kTread, GameObject::removal_routine));
    EXPECT_EQ(stop.call_count(), 2u);
    EXPECT_EQ(release.last_call().arg(0), kTread);
}

TEST_P(RollingDrumTest, TheDrumMakesItsTreadOrDestroysItself) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x2A5);
    FakeFunction& create = replace<object_create>("create").returns(kTread);
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& join = replace<object_category_lists_register>("join lists");
    // The tread's old number 0x123 must give way to 0x2A5 while the six bits above it stay set.
    put(kTread, GameObject::id_low, 0xFC00 | 0x123);
    // A pose other than 0 on the drum makes the copy to the tread observable; the tread's init
    // runs after the copy and puts it back to 0.
    put(kDrum, GameObject::pose, 4);
    caller.call_addr(game::address_of<rolling_drum_init>(), kDrum);
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(instance.last_call().arg(0), 0x4119u);
    EXPECT_EQ(create.last_call().arg(0), 0x41191000u | 0x2A5);
    EXPECT_EQ(get(kTread, GameObject::id_low), 0xFC00 | 0x2A5);
    EXPECT_EQ(attach.last_call().arg(0), kDrum);
    EXPECT_EQ(attach.last_call().arg(1), kTread);
    EXPECT_EQ(get(kTread, GameObject::pose), 0) << "the copy is overwritten by the tread's init";
    EXPECT_EQ(join.last_call().arg(0), kTread);
    EXPECT_EQ(get(kDrum, GameObject::work), kDrumWork);
    EXPECT_EQ(get(kDrumGfx, ObjGfx::frame_flags), base + Data::kDrumGfx);
    EXPECT_EQ(get(kDrumGfx, ObjGfx::draw_b), base + 0x2448);
    EXPECT_EQ(get(kDrum, GameObject::state_routine), game::address_of<rolling_drum_state_turn>());
    EXPECT_EQ(get(kDrum, GameObject::frame_id), 0x0102) << "the step entry's first frame";
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kDrumWork, DrumWork::angle), 30.0f);
    // The index names the buffer used last. Starting at 1 makes the first frame fill buffer 0.
    EXPECT_EQ(get(kDrumWork, DrumWork::buffer_index), 1u);
    // Both buffers begin with an end command, so a draw that comes before the first frame finds a
    // valid empty list.
    for (uint32_t b : {DrumWork::kBuffer0, DrumWork::kBuffer1})
        EXPECT_EQ(mem().read<uint32_t>(kDrumWork + b), 0xB8000000u);
    for (uint32_t i = 0; i < 6; i++)
        EXPECT_EQ(mem().read<uint32_t>(kDrumWork + DrumWork::kAmbient + 4 * i), 0x11111111u * (i + 1));
    // Each failure destroys the drum in its own init.
    instance.returns(1023);
    caller.call_addr(game::address_of<rolling_drum_init>(), kDrum);
    EXPECT_EQ(destroy->call_count(), 1u);
    instance.returns(0x2A6);
    create.returns(0);
    caller.call_addr(game::address_of<rolling_drum_init>(), kDrum);
    EXPECT_EQ(destroy->call_count(), 2u);
    create.returns(kTread);
    work->does(
        [](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<uint32_t>(ctx->r4) == kDrum ? kDrumWork : 0; });
    caller.call_addr(game::address_of<rolling_drum_init>(), kDrum);
    EXPECT_EQ(destroy->call_count(), 3u) << "the tread had no memory";
    work->does([](uint8_t*, zadove_context* ctx) { ctx->r2 = 0; });
    caller.call_addr(game::address_of<rolling_drum_init>(), kDrum);
    EXPECT_EQ(destroy->call_count(), 4u);
    EXPECT_EQ(destroy->last_call().arg(0), kDrum);
    // One successful init and three failed ones asked for a number; the fourth failure stops
    // before that point.
    EXPECT_EQ(instance.call_count(), 4u) << "no tread without the drum's work record";
}

// Sets up the drum's work record alone, without a tread, and builds and draws its lists. The
// texture size is read from the members below through a fake, so a test can change it between
// frames.
class RollingDrumDrawTest : public RollingDrumTest {
protected:
    RollingDrumDrawTest() {
        put(kDrum, GameObject::work, kDrumWork);
        caller.call_addr(game::address_of<rolling_drum_work_init>(), kDrum);
        put(game::FrameBuild::cached_palette, kPalette);  // no palette commands
        // r5 selects the value: 0 asks for the width, anything else for the height.
        kind_value = &replace<object_kind_value>("kind value").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = ctx->r5 == 0 ? texture_w : texture_h;
        });
    }
    // The cursor is put back before each draw, so the result holds that draw's commands only.
    List draw() {
        put(kBuffer, GfxBuffer::cursor, kBuffer + 0x100);
        caller.call_addr(get(kDrumGfx, ObjGfx::draw_b), kBuffer, kDrum);
        return display_list(kBuffer + 0x100, get(kBuffer, GfxBuffer::cursor));
    }
    void frame() { caller.call_addr(game::address_of<rolling_drum_state_turn>(), kDrum); }
    // Vertices are 16 bytes long and field is a byte offset: 0 and 2 for x and y, 8 and 10 for the
    // texture coordinates.
    int16_t vx(uint32_t i, uint32_t field) {
        return mem().read<int16_t>(kDrumWork + DrumWork::kVertices + 16 * i + field);
    }
    // Bytes 12 to 14 hold the normal as signed values, with alpha behind them at 15.
    int8_t vn(uint32_t i, uint32_t field) {
        return mem().read<int8_t>(kDrumWork + DrumWork::kVertices + 16 * i + field);
    }

    int32_t texture_w = 32, texture_h = 16;
    FakeFunction* kind_value;
};

TEST_P(RollingDrumDrawTest, TheListAlternatesBuffersAndTheDrawCallsTheLastOne) {
    EXPECT_EQ(draw(), (List{{0x06000000, kDrumWork + DrumWork::kBuffer1}}))
        << "before the first frame: only G_ENDDL there";
    // The low byte, 2, selects the picture: 2 * 512 bytes past the first, at 32 x 16 texels of one
    // byte each.
    put(kDrum, GameObject::frame_id, 0x0302);
    frame();
    EXPECT_EQ(get(kDrumWork, DrumWork::buffer_index), 0u);
    const uint32_t matrix = kDrumWork + DrumWork::kMatrices;
    // The matrix command pushes and the 0xBD command near the end pops, so the caller's matrix
    // comes back. 0x0400617F loads 24 vertices, four for each of six faces, and each 0xB1 command
    // draws one face as two triangles with doubled indices.
    const List expected{{0xE7000000, 0},
                        {0x06000000, base + Data::kRenderSetUp},
                        {0xFD500000, kPictures + 2 * 512},
                        {0xF5500000, 0x07000000},
                        {0xE6000000, 0},
                        {0xF3000000, 0x070FF200},
                        {0xE7000000, 0},
                        {0xF5480800, 0},
                        {0xF2000000, 0x0007C03C},
                        {0xBC000002, 0x80000040},
                        {0xBC000002, 0x80000040},
                        {0x03860010, kDrumWork + DrumWork::kDirectional},
                        {0x03880010, kDrumWork + DrumWork::kAmbient},
                        {0x01040040, matrix},
                        {0x0400617F, kDrumWork + DrumWork::kVertices},
                        {0xB1000406, 0x00020006},
                        {0xB1080C0E, 0x000A080E},
                        {0xB1101416, 0x00121016},
                        {0xB1181C1E, 0x001A181E},
                        {0xB1202426, 0x00222026},
                        {0xB1282C2E, 0x002A282E},
                        {0xBD000000, 0},
                        {0xB8000000, 0}};
    EXPECT_EQ(display_list(kDrumWork, kDrumWork + 8 * expected.size()), expected);
    // The N64 matrix keeps the integer halves of its 16.16 elements first, so this word reads 1
    // and 0, the start of the first row.
    EXPECT_EQ(mem().read<uint32_t>(matrix), 0x00010000u) << "identity";
    EXPECT_EQ(draw(), (List{{0x06000000, kDrumWork}}));
    frame();
    EXPECT_EQ(get(kDrumWork, DrumWork::buffer_index), 1u);
    // Command 13 is the matrix load. Each buffer has a matrix of its own, 64 bytes apart, so
    // building one frame's list leaves the other's matrix alone.
    EXPECT_EQ(mem().read<uint32_t>(kDrumWork + DrumWork::kBuffer1 + 13 * 8 + 4), matrix + 64);
    EXPECT_EQ(mem().read<uint32_t>(kDrumWork + 8 * 2 + 4), kPictures + 2 * 512) << "the previous list intact";
}

TEST_P(RollingDrumDrawTest, LoadBlockValuesFollowTheTextureSize) {
    struct Case {
        int32_t w, h;
        uint32_t loadblock, tile, size;
    };
    // For 32 x 16: 512 bytes are 256 halfwords, stored as 255 (0x0FF), and a row of 4 doublewords
    // gives 2048 / 4 = 0x200. For a width of 63 the row step counts 7 whole doublewords, 2048 / 7
    // rounded up to 0x125, while the tile line rounds up to 8.
    const Case cases[] = {
        {32, 16, 0x070FF200, 0xF5480800, 0x0007C03C},
        {4, 8, 0x0700F800, 0xF5480200, 0x0000C01C},    // narrower than 8: dxt 2048
        {64, 64, 0x077FF100, 0xF5481000, 0x000FC0FC},  // 4096 texels: clamped
        {63, 65, 0x077FF125, 0xF5481000, 0x000F8100},  // 4095 texels
    };
    for (const Case& c : cases) {
        texture_w = c.w;
        texture_h = c.h;
        frame();
        // Buffers alternate between frames, so the one just built has to be found through the
        // index.
        const uint32_t buffer = kDrumWork + DrumWork::kBufferBytes * get(kDrumWork, DrumWork::buffer_index);
        const List list = display_list(buffer, buffer + 9 * 8);
        EXPECT_EQ(list[5].second, c.loadblock) << c.w << "x" << c.h;
        EXPECT_EQ(list[7].first, c.tile) << c.w << "x" << c.h;
        EXPECT_EQ(list[8].second, c.size) << c.w << "x" << c.h;
    }
}

TEST_P(RollingDrumDrawTest, VerticesFollowTheDrumAngle) {
    put(kDrumWork, DrumWork::angle, 0.0f);
    caller.call_addr(game::address_of<rolling_drum_build_vertices>(), kDrum);
    // Corner 0 at mid-height is 150 wide; corner 1 (sine 0.866) narrower and lower.
    EXPECT_EQ((std::array{vx(0, 0), vx(0, 2), vx(1, 0), vx(1, 8)}), (std::array<int16_t, 4>{-75, 0, 75, 4032}));
    // The last face ends on corner 0 again. Vertices 22 and 23 repeat its place with a different
    // texture coordinate, which is why the faces don't share vertices.
    EXPECT_EQ((std::array{vx(22, 0), vx(22, 10), vx(23, 0), vx(23, 10)}),
              (std::array<int16_t, 4>{-75, 1984, 75, 1984}));
    // Vertices 2 and 3 close face 0 and 4 and 5 open face 1, all on corner 1. Its height is -60 *
    // 0.866 = -51.96, cut toward zero to -51.
    EXPECT_EQ((std::array{vx(4, 0), vx(4, 2), vx(5, 0), vx(2, 0), vx(3, 2), vx(3, 10)}),
              (std::array<int16_t, 6>{-71, -51, 71, -71, -51, 1984}));
    // Face 0's normal at 30 degrees: (0, -63, 109), alpha 255 on all four.
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ((std::array{vn(i, 12), vn(i, 13), vn(i, 14)}), (std::array<int8_t, 3>{0, -63, 109})) << i;
        EXPECT_EQ(mem().read<uint8_t>(kDrumWork + DrumWork::kVertices + 16 * i + 15), 255);
    }
    // At 90 degrees corner 0 is at the bottom: 142 wide.
    put(kDrumWork, DrumWork::angle, 90.0f);
    caller.call_addr(game::address_of<rolling_drum_build_vertices>(), kDrum);
    EXPECT_EQ((std::array{vx(0, 0), vx(1, 0), vx(0, 2)}), (std::array<int16_t, 3>{-71, 71, -60}));
}

// Each suite runs at both addresses, so a stored pointer that ignores where the overlay was loaded
// fails in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RollingDrumTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RollingDrumDrawTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
