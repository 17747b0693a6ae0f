// The swinging carrier and its bobber at their link address and elsewhere:
// the inits by kind code and their failures, waking by the player's
// distance, the flight cycle and its tilt, the bob's steps, the bobber's
// contacts and the pendulums they start, and the random helpers.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/swinging_carrier.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::BobStep;
using game::GameObject;
using game::HangingBobberWork;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ProbeHeader;
using game::SwingingCarrierWork;
using zadove::test::FakeFunction;
using Data = game::SwingingCarrierOverlay;

// The three objects sit 0x400 apart, and the helpers below reuse that offset to place each
// object's other records. A new object must keep the spacing, since its probe set starts at its
// own offset and its header lies 0x100 further on.
constexpr uint32_t kRom = 0xDEBF20, kLink = 0x806CF7A0;
constexpr uint32_t kCarrier = 0x80300000, kBobber = 0x80300400, kPlayer = 0x80300800;
constexpr uint32_t kGfx = 0x80310000, kProbeSets = 0x80320000, kCamera = 0x80330000;
constexpr uint32_t kMotions = 0x80340000, kFailingStart = 0x807E0000;

uint32_t gfx_of(uint32_t o) { return kGfx + (o - kCarrier); }
// The header follows its probe set by 0x100: the bobber's set is at 0x80320400 and its header at
// 0x80320500, still short of the player's set at 0x80320800.
uint32_t header_of(uint32_t o) { return kProbeSets + 0x100 + (o - kCarrier); }

// Each test runs against a freshly loaded overlay whose tables and constants SetUp overwrites with
// round numbers, so expected values can be worked out by hand. The engine routines the overlay
// calls are replaced by lambdas that read the fixture's fields when called, so a test can change
// an answer between two calls by assigning a field.
class SwingingCarrierTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The order matters, because the index is the sub-state number the tests check: 0 waits, 1
        // to 3 are the flight, 4 and 5 the long swing, 6 to 8 the short one.
        const uint32_t carrier_states[9] = {
            game::address_of<swinging_carrier_state_wait>(),      game::address_of<swinging_carrier_state_rise>(),
            game::address_of<swinging_carrier_state_turn>(),      game::address_of<swinging_carrier_state_dive>(),
            game::address_of<swinging_carrier_state_long_out>(),  game::address_of<swinging_carrier_state_long_back>(),
            game::address_of<swinging_carrier_state_short_out>(), game::address_of<swinging_carrier_state_short_on>(),
            game::address_of<swinging_carrier_state_short_back>()};
        // Descriptor n of sub-state s: x limit 10 s + n, y limit -(10 s + n),
        // steps of a quarter and an eighth.
        for (uint32_t s = 0; s < 9; s++) {
            mem().write<uint32_t>(base + Data::kCarrierStates + Data::kCarrierStateRow + 4 * s, carrier_states[s]);
            mem().write<uint32_t>(base + Data::kCarrierMotions + 4 * s, motions(s));
            for (uint32_t n = 0; n < 2; n++) {
                const uint32_t d = motions(s) + MotionDescriptor::kSize * n;
                // The parameters are stored as plain words, so floats go in by their bits. The
                // value 10 s + n differs for each pair, so a limit read back names its descriptor:
                // 10 can only be descriptor 0 of sub-state 1, and 31 descriptor 1 of sub-state 3.
                put(d, MotionDescriptor::params[0], std::bit_cast<uint32_t>(static_cast<float>(10 * s + n)));
                put(d, MotionDescriptor::params[1], std::bit_cast<uint32_t>(-static_cast<float>(10 * s + n)));
                // Quarters and eighths are exact in binary, which lets the tests compare sums with
                // EXPECT_EQ instead of a tolerance.
                put(d, MotionDescriptor::params[3], std::bit_cast<uint32_t>(0.25f));
                put(d, MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.125f));
            }
        }
        mem().write<uint32_t>(base + Data::kBobberStates + Data::kBobberStateRow,
                              game::address_of<swinging_carrier_bobber_state_bob>());
        mem().write<uint32_t>(base + Data::kBobberStates + Data::kBobberStateRow + 4,
                              game::address_of<swinging_carrier_bobber_state_loose>());
        for (uint32_t s = 0; s < 2; s++) {
            // The bobber's two sub-states take motion blocks 9 and 10, after the carrier's 0 to 8,
            // so that neither table overwrites the other. Only the y limit of 4 and the y step of
            // 0.5 are written.
            mem().write<uint32_t>(base + Data::kBobberMotions + 4 * s, motions(9 + s));
            put(motions(9 + s), MotionDescriptor::params[1], std::bit_cast<uint32_t>(4.0f));
            put(motions(9 + s), MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.5f));
        }
        for (uint32_t i = 0; i < 4; i++) {
            put(base + Data::kBobSteps + BobStep::kSize * i, BobStep::height, static_cast<float>(i));
            // These are neighbouring bit patterns starting at 1.0, so the row that was copied
            // shows in the last bits: 0x3F800001 can only come from row 1.
            put(base + Data::kBobSteps + BobStep::kSize * i, BobStep::scale_y, 0x3F800000u + i);
        }
        // Offset and value share one float array. List initialisation accepts an integer constant
        // as a float only if it converts back unchanged, so the cast below recovers each offset
        // exactly. The "+ 4" entries are the values for direction 1, and have the opposite sign to
        // those for direction 0.
        const float constants[][2] = {{Data::kTiltFactor, 2.0f},        {Data::kWakeSpeed, 3.0f},
                                      {Data::kWakeStepSpread, 0.5f},    {Data::kRiseSpeedY, 1.0f},
                                      {Data::kFallSpeedY, -1.0f},       {Data::kTurnSpeedCentre, 5.0f},
                                      {Data::kTurnSpeedSpread, 1.0f},   {Data::kReturnSpeed, -4.0f},
                                      {Data::kRestartStepSpread, 0.0f}, {Data::kLongSwingPush, -0.5f},
                                      {Data::kLongSwingPush + 4, 0.5f}, {Data::kSwingDrag, 0.125f},
                                      {Data::kLongSwingBottom, 0.75f},  {Data::kLongSwingBottom + 4, -0.75f},
                                      {Data::kShortSwingPush, -1.5f},   {Data::kShortSwingPush + 4, 1.5f},
                                      {Data::kShortSwingBottom, 1.75f}, {Data::kShortSwingBottom + 4, -1.75f},
                                      {Data::kLooseSpeedGrowth, 0.5f},  {Data::kKnockSpeedFactor, 0.25f}};
        for (const auto& c : constants) mem().write<float>(base + static_cast<uint32_t>(c[0]), c[1]);
        for (const uint32_t o : {kCarrier, kBobber, kPlayer}) {
            make<GameObject>(o).set(GameObject::gfx, gfx_of(o)).set(GameObject::probe_set, kProbeSets + (o - kCarrier));
            make<ObjProbeSet>(kProbeSets + (o - kCarrier)).set(ObjProbeSet::header, header_of(o));
            make<ProbeHeader>(header_of(o));
        }
        put(kPlayer, GameObject::kind_code, game::ObjId::kPlayerKind);
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        // The top of the view is at 40, which makes a woken carrier start at 40 - 20 = 20.
        put(kCamera, game::CameraRecord::top_left[1], 40.0f);

        // Work memory is the area inside the object itself, so nothing has to be freed between
        // tests. An object named in refuse_work gets 0 instead; the default of 0 matches no
        // object.
        replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram(), ctx, 0);
            ctx->r2 = o == refuse_work ? 0u : GameObject::inline_work.at(o);
        });
        replace<kind_free_instance_number>("instance").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = instance;
        });
        // A successful creation writes 0x2C00 to the low id, so a test can see that the carrier
        // adds the instance number to those bits and does not replace them. With create_result at
        // 0 no memory is touched.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = create_result;
            if (create_result != 0) put(create_result, GameObject::id_low, uint16_t{0x2C00});
        });
        // Only integer draws are counted. Unit draws, replaced next, leave the counter alone.
        replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            draws++;
            ctx->r2 = random_int;
        });
        replace<random_unit_next>("random unit").does([this](uint8_t*, zadove_context* ctx) { ctx->f0.d = unit; });
        // The angle arrives in degrees in register f12 and is converted here, as std::cos expects
        // radians. The result is single precision, so positions derived from it are compared with
        // a tolerance.
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::cos(zadove_freg(ctx, 12).fl * 3.14159265f / 180.0f);
        });
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::sin(zadove_freg(ctx, 12).fl * 3.14159265f / 180.0f);
        });
        // The pointers are kept so that tests can count calls, read the last arguments or change
        // the answer later. Calls made during set-up count too, which is why tests compare with a
        // count taken beforehand.
        find_player = &replace<player_find>("player").returns(kPlayer);
        destroy = &replace<object_destroy>("destroy");
        attach = &replace<object_child_attach>("attach");
        registered = &replace<object_category_lists_register>("register");
        knock_up = &replace<shared_state_request_knock_up>("knock up");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        // A routine that does nothing but return 0, used as the bobber's start routine to make its
        // init fail.
        fake(kFailingStart, "start giving 0").returns(0);
        // The frame ids point past the last motion block, which starts at kMotions + 0xA00, so
        // they share no memory with the descriptors.
        for (const uint32_t entries : {Data::kCarrierEntries, Data::kBobberEntries})
            put(base + entries, ObjStateEntry::frame_ids, kMotions + 0x2000);
    }

    static uint32_t motions(uint32_t s) { return kMotions + 0x100 * s; }
    void call(uint32_t routine, uint32_t o) { caller.call_addr(routine, o); }
    // Runs whichever state routine the object holds at that moment, so a state change made in one
    // frame takes effect in the next. The motion routine is not run; any movement seen after a
    // frame comes from the state routine itself.
    void frame(uint32_t o) { call(get(o, GameObject::state_routine), o); }
    // The overlay's entry is its first address. It is given a pointer to the kind code, here a
    // scratch halfword, and answers with the address of an init routine or 0.
    uint32_t init_routine(uint16_t kind) {
        mem().write<uint16_t>(0x80305000, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80305000u));
    }
    // A carrier set up with its bobber.
    void make_pair() {
        // Tests call this inside loops, so the work pointers of the previous turn are cleared
        // first.
        for (const uint32_t o : {kCarrier, kBobber}) put(o, GameObject::work, 0u);
        const size_t gone = destroy->call_count();
        caller.call(swinging_carrier_init, kCarrier);
        // A carrier that fails to set up destroys itself, so an unchanged count means success. A
        // failed ASSERT in a helper leaves only the helper, and the calling test goes on after
        // recording the failure.
        ASSERT_EQ(destroy->call_count(), gone);
    }
    float work_f(uint32_t o, game::Field<float> field) const { return get(get(o, GameObject::work), field); }

    uint32_t base = 0;
    uint32_t refuse_work = 0, instance = 0x205, create_result = kBobber, random_int = 0;
    double unit = 0.5;
    int draws = 0;
    FakeFunction *create = nullptr, *find_player = nullptr, *destroy = nullptr, *attach = nullptr;
    FakeFunction *registered = nullptr, *knock_up = nullptr, *sound = nullptr;
};

TEST_P(SwingingCarrierTest, TheEntryAnswersOnlyItsTwoKinds) {
    EXPECT_EQ(init_routine(Data::kBobberKind), game::address_of<swinging_carrier_bobber_init>());
    EXPECT_EQ(init_routine(Data::kCarrierKind), game::address_of<swinging_carrier_init>());
    // 0x45A5 is the code just below the bobber's 0x45A6, so a range check that starts too low
    // would show here.
    for (const uint16_t kind : {0x45A5, 0x45A8, 0x0000, 0xFFFF}) EXPECT_EQ(init_routine(kind), 0u) << kind;
}

TEST_P(SwingingCarrierTest, TheCarrierMakesItsBobberHiddenBelowIt) {
    // Set before the init to show the order of its steps: the height must be saved as base_y
    // before the local position is overwritten with 0.
    put(kBobber, GameObject::local_pos[1], 7.0f);
    make_pair();
    ASSERT_EQ(create->call_count(), 1u);
    const auto& made = create->last_call();
    // The kind 0x45A6 fills the upper half and the instance number 0x205 the lower half.
    EXPECT_EQ(made.arg(0), 0x45A60205u);
    EXPECT_EQ(made.arg(1), 0u);
    EXPECT_EQ(made.arg(2), 0u);
    EXPECT_EQ(made.arg(3), 0xBA83126Fu) << "-0.001 deep";
    EXPECT_EQ(get(kBobber, GameObject::id_low), 0x2C00 | 0x205);
    EXPECT_EQ(attach->last_call().arg(0), kCarrier);
    EXPECT_EQ(attach->last_call().arg(1), kBobber);
    EXPECT_EQ(registered->last_call().arg(0), kBobber);
    EXPECT_EQ(get(get(kCarrier, GameObject::work), SwingingCarrierWork::bobber), kBobber);
    // The starting tilt is just inside the limit of 25 degrees that the flight keeps.
    EXPECT_EQ(work_f(kCarrier, SwingingCarrierWork::angle), -24.0f);
    for (const uint32_t o : {kCarrier, kBobber}) {
        EXPECT_EQ(get(o, GameObject::mode), 1);
        EXPECT_EQ(get(o, GameObject::sub_state), 0);
        EXPECT_EQ(get(o, GameObject::hidden), 1);
        EXPECT_EQ(get(o, GameObject::motion_routine), game::address_of<object_motion_default>());
    }
    EXPECT_EQ(get(kCarrier, GameObject::state_routine), game::address_of<swinging_carrier_state_wait>());
    EXPECT_EQ(get(kBobber, GameObject::state_routine), game::address_of<swinging_carrier_bobber_state_bob>());
    // Both graphics addresses are relative to where the overlay was loaded, so a reference left at
    // the link address would fail in the second run.
    EXPECT_EQ(get(gfx_of(kCarrier), ObjGfx::frame_flags), base + Data::kCarrierGraphics);
    EXPECT_EQ(get(gfx_of(kBobber), ObjGfx::frame_flags), base + Data::kBobberGraphics);
    EXPECT_EQ(get(header_of(kBobber), ProbeHeader::contact_routine),
              game::address_of<swinging_carrier_bobber_contact>());
    EXPECT_EQ(get(kBobber, GameObject::attach_mode), GameObject::kAttachRotate);
    EXPECT_EQ(get(kBobber, GameObject::local_rot[2]), -324.0f);
    EXPECT_EQ(get(kBobber, GameObject::local_pos[0]), -4.0f);
    EXPECT_EQ(get(kBobber, GameObject::local_pos[1]), 0.0f);
    EXPECT_EQ(work_f(kBobber, HangingBobberWork::base_y), 7.0f) << "its height before it was placed";
    EXPECT_EQ(get(get(kBobber, GameObject::work), HangingBobberWork::direction), HangingBobberWork::kUp);
    EXPECT_EQ(get(kBobber, GameObject::target_velocity[1]), 4.0f) << "its bobbing descriptor";
}

TEST_P(SwingingCarrierTest, ACarrierThatCannotHaveItsBobberDestroysItself) {
    struct Case {
        const char* what;
        uint32_t refuse_work, instance, create_result, bobber_start;
        size_t created;
    };
    // The cases follow the order of the set-up. Without work or without an instance number,
    // creation is never reached; with the last two it is tried once and fails at or after that
    // call. An instance number of 1023 counts as none.
    for (const Case c : {Case{"no work", kCarrier, 0x205, kBobber, 0, 0},
                         Case{"no instance number", 0, 1023, kBobber, 0, 0}, Case{"not created", 0, 0x205, 0, 0, 1},
                         Case{"the bobber's step start gives 0", 0, 0x205, kBobber, kFailingStart, 1}}) {
        SCOPED_TRACE(c.what);
        for (const uint32_t o : {kCarrier, kBobber}) put(o, GameObject::work, 0u);
        refuse_work = c.refuse_work;
        instance = c.instance;
        create_result = c.create_result;
        // Written in each case, including 0 for the first three, so that no case depends on the
        // one before it.
        put(base + Data::kBobberEntries, ObjStateEntry::start_routine, c.bobber_start);
        const size_t made = create->call_count(), gone = destroy->call_count();
        caller.call(swinging_carrier_init, kCarrier);
        EXPECT_EQ(create->call_count() - made, c.created);
        // This has to be an ASSERT, because the next line reads the last recorded call. Exactly
        // one destruction is expected, and it is the carrier's, even when the bobber already
        // exists.
        ASSERT_EQ(destroy->call_count() - gone, 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kCarrier);
    }
}

TEST_P(SwingingCarrierTest, TheBobberAloneAnswersZeroWithoutWork) {
    refuse_work = kBobber;
    // A marker value that no init would write, so finding it unchanged proves that the init
    // returned before setting the state.
    put(kBobber, GameObject::state_routine, 0x12345678u);
    EXPECT_EQ(caller.call(swinging_carrier_bobber_init, kBobber), 0);
    EXPECT_EQ(get(kBobber, GameObject::work), 0u);
    EXPECT_EQ(get(kBobber, GameObject::state_routine), 0x12345678u) << "nothing else is set up";
    refuse_work = 0;
    EXPECT_EQ(static_cast<uint32_t>(caller.call(swinging_carrier_bobber_init, kBobber)), base + Data::kBobberEntries)
        << "an entry without a start routine is its own answer";
}

TEST_P(SwingingCarrierTest, WakesOnlyWhileThePlayerIsNearerThan128) {
    struct Case {
        bool player;
        float distance;
        bool wakes;
    };
    // The limit is strict and applies on both sides: at exactly 128 the carrier sleeps, at 127.5
    // it wakes. The first case has distance 0 but no player, so it must be the missing player that
    // keeps the carrier asleep.
    for (const Case c : {Case{false, 0.0f, false}, Case{true, 128.0f, false}, Case{true, -128.0f, false},
                         Case{true, 127.5f, true}, Case{true, -127.5f, true}}) {
        SCOPED_TRACE(c.distance);
        make_pair();
        find_player->returns(c.player ? kPlayer : 0);
        put(kCarrier, GameObject::world_pos[0], 300.0f);
        put(kPlayer, GameObject::world_pos[0], 300.0f + c.distance);
        // A height unrelated to the camera, which shows that waking places the carrier by the view
        // and not relative to where it was.
        put(kCarrier, GameObject::local_pos[1], 90.0f);
        unit = 0.75;
        frame(kCarrier);
        EXPECT_EQ(get(kCarrier, GameObject::sub_state), c.wakes ? 1 : 0);
        EXPECT_EQ(get(kCarrier, GameObject::hidden), c.wakes ? 0 : 1);
        EXPECT_EQ(get(kBobber, GameObject::hidden), c.wakes ? 0 : 1);
        if (!c.wakes) continue;
        EXPECT_EQ(get(kCarrier, GameObject::local_pos[1]), 20.0f) << "20 below the top of the view";
        // The speed is drawn around 3 with a spread of 3, so a unit draw of 0.75 gives 4.5 - 3 + 3
        // = 4.5. The step is drawn around the descriptor's 0.25 with a spread of 0.5, giving 0.75
        // - 0.5 + 0.25 = 0.5.
        EXPECT_EQ(get(kCarrier, GameObject::velocity[0]), 0.75f * 3.0f * 2.0f - 3.0f + 3.0f);
        EXPECT_EQ(get(kCarrier, GameObject::velocity_step[0]), 0.75f * 0.5f * 2.0f - 0.5f + 0.25f);
        EXPECT_EQ(get(kCarrier, GameObject::target_velocity[0]), 10.0f) << "descriptor 0 of sub-state 1";
    }
}

TEST_P(SwingingCarrierTest, FlightCyclesAndRestartsTheOtherWay) {
    make_pair();
    caller.call(swinging_carrier_set_state, kCarrier, 1u, 1u, 0u);
    // The state adds the step before it compares: 0.875 + 0.25 = 1.125 passes the 1.0 limit in
    // this one frame. The target of 5 keeps the cap from interfering. These values are written
    // after the state is set, because setting a state loads the descriptor's own limits.
    put(kCarrier, GameObject::velocity[1], 0.875f);
    put(kCarrier, GameObject::velocity_step[1], 0.25f);
    put(kCarrier, GameObject::target_velocity[1], 5.0f);
    frame(kCarrier);
    EXPECT_EQ(get(kCarrier, GameObject::sub_state), 2) << "past 1.0 rising";
    put(kCarrier, GameObject::velocity[1], -0.875f);
    put(kCarrier, GameObject::velocity_step[1], -0.25f);
    put(kCarrier, GameObject::target_velocity[1], -5.0f);
    frame(kCarrier);
    EXPECT_EQ(get(kCarrier, GameObject::sub_state), 3) << "below -1.0 turning";
    struct Case {
        int32_t index, next_index;
        float speed_x;
    };
    unit = 1.0;
    // With the unit draw at 1, index 0 restarts at 5 + 1 = 6, while index 1 restarts at the fixed
    // return speed of -4. The index flips each time, so successive flights alternate direction.
    for (const Case c : {Case{0, 1, 6.0f}, Case{1, 0, -4.0f}}) {
        caller.call(swinging_carrier_set_state, kCarrier, 1u, 3u, static_cast<uint32_t>(c.index));
        // The first frame brings the speed to exactly 0, which does not yet count as climbing; the
        // second reaches 0.125 and starts the next cycle.
        put(kCarrier, GameObject::velocity[1], -0.125f);
        put(kCarrier, GameObject::velocity_step[1], 0.125f);
        put(kCarrier, GameObject::target_velocity[1], 1.0f);
        frame(kCarrier);
        EXPECT_EQ(get(kCarrier, GameObject::sub_state), 3) << "not yet climbing";
        frame(kCarrier);
        EXPECT_EQ(get(kCarrier, GameObject::sub_state), 1);
        EXPECT_EQ(get(kCarrier, GameObject::motion_index), c.next_index);
        EXPECT_EQ(get(kCarrier, GameObject::velocity[0]), c.speed_x);
        EXPECT_EQ(get(kCarrier, GameObject::velocity_step[0]), 0.25f) << "no spread of the step";
    }
}

TEST_P(SwingingCarrierTest, TheTiltStaysWithin25Degrees) {
    make_pair();
    struct Case {
        float angle, speed_x, expected;
    };
    // The tilt grows by twice the x speed: 0 + 4 = 4, while 20 + 8 = 28 is held at 25. The fourth
    // case starts on the limit without speed and must stay there.
    for (const Case c : {Case{0.0f, 2.0f, 4.0f}, Case{20.0f, 4.0f, 25.0f}, Case{-20.0f, -4.0f, -25.0f},
                         Case{25.0f, 0.0f, 25.0f}, Case{-24.0f, 0.5f, -23.0f}}) {
        put(get(kCarrier, GameObject::work), SwingingCarrierWork::angle, c.angle);
        put(kCarrier, GameObject::velocity[0], c.speed_x);
        caller.call(swinging_carrier_flight_tilt, kCarrier);
        EXPECT_EQ(work_f(kCarrier, SwingingCarrierWork::angle), c.expected) << c.angle << " " << c.speed_x;
        // The drawn rotation is the tilt plus 324, so a tilt of 4 shows as 328. The limit applies
        // to the tilt, before the offset is added.
        EXPECT_EQ(get(kCarrier, GameObject::local_rot[2]), c.expected + 324.0f);
    }
}

TEST_P(SwingingCarrierTest, TheBobStepsEveryFifthFrameUpAndDown) {
    make_pair();
    put(get(kBobber, GameObject::work), HangingBobberWork::base_y, 10.0f);
    std::vector<int32_t> steps;
    for (int i = 0; i < 40; i++) {
        frame(kBobber);
        const int32_t s = get(get(kBobber, GameObject::work), HangingBobberWork::step);
        if (i % 5 == 0) steps.push_back(s);
        // The step number changes at the end of every fifth frame, so the frames with remainder 4
        // already hold the next step and are left out of the check.
        if (i % 5 != 4) {
            EXPECT_EQ(s, steps.back()) << "frame " << i;
        }
    }
    // The sequence turns at 3 and at 0 without repeating either, so each end lasts five frames
    // like the steps between them.
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 3, 2, 1, 0, 1}));
    // The shown height is that of the step before the frame's tick.
    EXPECT_EQ(get(kBobber, GameObject::local_pos[1]), 10.0f + 1.0f);
    EXPECT_EQ(mem().read<uint32_t>(GameObject::local_scale.at(kBobber, 1)), 0x3F800001u);
}

TEST_P(SwingingCarrierTest, ContactsKnockTheBobberLooseAndSwingTheCarrier) {
    struct Case {
        const char* what;
        uint16_t kind;
        uint8_t sub_state;
        bool carrier, acts;
        float other_vx, carrier_vx;
        uint8_t swing;
        int32_t direction;
        float vx, vy;
    };
    // The player starts the long swing (4), the partner the short one (6). The signs are chosen to
    // show whose speed picks the direction: for the player it is the carrier's own, for the
    // partner it is the partner's. The partner also passes its speed on to the bobber, x unchanged
    // and y times 0.25, so 3 becomes 0.75; the player leaves the bobber at 0.
    for (const Case c : {Case{"player", 0x4001, 0, true, true, 2.0f, 1.0f, 4, 0, 0.0f, 0.0f},
                         Case{"player, carrier flying left", 0x4001, 0, true, true, 2.0f, -1.0f, 4, 1, 0.0f, 0.0f},
                         Case{"partner", 0x4002, 0, true, true, 2.0f, -1.0f, 6, 0, 2.0f, 0.75f},
                         Case{"partner going left", 0x4002, 0, true, true, -2.0f, 1.0f, 6, 1, -2.0f, 0.75f},
                         Case{"player, no carrier", 0x4001, 0, false, true, 2.0f, 1.0f, 0, 0, 0.0f, 0.0f},
                         Case{"other kind", 0x4003, 0, true, false, 2.0f, 1.0f, 0, 0, 0, 0},
                         Case{"already loose", 0x4001, 1, true, false, 2.0f, 1.0f, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.what);
        make_pair();
        // Sub-state 2 is neither swing, so a carrier that was left alone can be told from one that
        // was sent into 4 or 6.
        caller.call(swinging_carrier_set_state, kCarrier, 1u, 2u, 0u);
        put(kBobber, GameObject::sub_state, c.sub_state);
        // Without a parent the bobber must still come loose, but there is no carrier to swing.
        put(kBobber, GameObject::parent, c.carrier ? kCarrier : 0u);
        put(kBobber, GameObject::local_rot[2], -300.0f);
        // The bobber's world position must become its local one when it detaches, or it would
        // jump; likewise its rotation of -300 becomes the starting spin.
        record<GameObject>(kBobber).set(GameObject::world_pos, {50.0f, 60.0f, 1.0f});
        record<GameObject>(kBobber).set(GameObject::velocity, {9.0f, 9.0f, 0.0f});
        put(header_of(kBobber), ProbeHeader::contact_flags, uint16_t{0xFFFF});
        put(kPlayer, GameObject::kind_code, c.kind);
        record<GameObject>(kPlayer).set(GameObject::velocity, {c.other_vx, 3.0f, 0.0f});
        put(kCarrier, GameObject::velocity[0], c.carrier_vx);
        const size_t sounds = sound->call_count(), knocks = knock_up->call_count();
        caller.call(swinging_carrier_bobber_contact, kBobber, kPlayer);
        if (!c.acts) {
            EXPECT_EQ(sound->call_count(), sounds);
            EXPECT_EQ(get(kBobber, GameObject::velocity[0]), 9.0f);
            EXPECT_EQ(get(kCarrier, GameObject::sub_state), 2);
            continue;
        }
        const bool player = c.kind == game::ObjId::kPlayerKind;
        EXPECT_EQ(knock_up->call_count() - knocks, player ? 1u : 0u);
        // Only a contact with the player clears the four bits 0x0F00; the rest of the flags must
        // survive.
        EXPECT_EQ(get(header_of(kBobber), ProbeHeader::contact_flags), player ? 0xF0FF : 0xFFFF);
        ASSERT_EQ(sound->call_count() - sounds, 1u);
        EXPECT_EQ(sound->last_call().arg(0), 59u);
        EXPECT_EQ(get(kBobber, GameObject::sub_state), 1);
        EXPECT_EQ(get(kBobber, GameObject::state_routine), game::address_of<swinging_carrier_bobber_state_loose>());
        EXPECT_EQ(get(kBobber, GameObject::attach_mode), GameObject::kAttachFree);
        EXPECT_EQ(record<GameObject>(kBobber).get_all(GameObject::local_pos), (std::vector<float>{50, 60, 1}));
        EXPECT_EQ(work_f(kBobber, HangingBobberWork::spin), -300.0f);
        EXPECT_EQ(get(kBobber, GameObject::velocity[0]), c.vx);
        EXPECT_EQ(get(kBobber, GameObject::velocity[1]), c.vy);
        EXPECT_EQ(get(kCarrier, GameObject::sub_state), c.carrier ? c.swing : 2);
        if (!c.carrier) continue;
        EXPECT_EQ(get(kCarrier, GameObject::motion_index), c.direction);
        EXPECT_EQ(get(kCarrier, GameObject::motion_routine), game::address_of<swinging_carrier_swing_motion>());
        EXPECT_EQ(get(header_of(kCarrier), ProbeHeader::flags), 0xC0);
    }
}

// A pendulum starts where the carrier is: its first motion step without
// speed leaves it in place, with the radius drawn about its centre.
TEST_P(SwingingCarrierTest, PendulumsStartWithoutAJump) {
    struct Case {
        bool long_swing;
        uint32_t direction;
        double unit;
        float radius, centre_y, push;
    };
    // The radius is drawn around 80 with a spread of 20 for the long swing, so draws of 0 and 1
    // give 60 and 100. The short one uses 20 and 5, so 0.5 gives 20 and 1 gives 25. The sign of
    // the push follows the direction.
    for (const Case c : {Case{true, 0, 0.0, 60.0f, -60.0f, -0.5f}, Case{true, 1, 1.0, 100.0f, -60.0f, 0.5f},
                         Case{false, 0, 0.5, 20.0f, -10.0f, -1.5f}, Case{false, 1, 1.0, 25.0f, -10.0f, 1.5f}}) {
        SCOPED_TRACE(c.radius);
        make_pair();
        record<GameObject>(kCarrier).set(GameObject::local_pos, {120.0f, 70.0f, 0.0f});
        // At 30 degrees both sine and cosine are non-zero, so an error in either axis of the pivot
        // would show as a jump.
        put(get(kCarrier, GameObject::work), SwingingCarrierWork::angle, 30.0f);
        unit = c.unit;
        caller.call(c.long_swing ? swinging_carrier_start_long_swing : swinging_carrier_start_short_swing, kCarrier,
                    c.direction);
        EXPECT_EQ(get(kCarrier, GameObject::sub_state), c.long_swing ? 4 : 6);
        EXPECT_EQ(work_f(kCarrier, SwingingCarrierWork::radius), c.radius);
        EXPECT_EQ(work_f(kCarrier, SwingingCarrierWork::centre_y), c.centre_y);
        EXPECT_EQ(work_f(kCarrier, SwingingCarrierWork::angular_push), c.push);
        EXPECT_EQ(work_f(kCarrier, SwingingCarrierWork::angular_speed), 0.0f);
        // Clears any earlier speed, so the motion step shows only whether the pivot computed at
        // the start and the position computed from it cancel out.
        record<GameObject>(kCarrier).set(GameObject::velocity, {0.0f, 0.0f, 0.0f});
        caller.call(swinging_carrier_swing_motion, kCarrier);
        EXPECT_NEAR(get(kCarrier, GameObject::local_pos[0]), 120.0f, 1e-4);
        EXPECT_NEAR(get(kCarrier, GameObject::local_pos[1]), 70.0f, 1e-4);
        // Speed moves the pivot with it.
        record<GameObject>(kCarrier).set(GameObject::velocity, {2.0f, -1.0f, 0.0f});
        caller.call(swinging_carrier_swing_motion, kCarrier);
        EXPECT_NEAR(get(kCarrier, GameObject::local_pos[0]), 122.0f, 1e-4);
        EXPECT_NEAR(get(kCarrier, GameObject::local_pos[1]), 69.0f, 1e-4);
    }
}

TEST_P(SwingingCarrierTest, TheDragSlowsBothWaysAndHoldsTheLimit) {
    // The step is added first, then the drag, then the limit. With 1.75 + 0.25 = 2 the result is 2
    // - 0.25 - 0.5 = 1.25; with 3 + 1 = 4 the drag leaves 1.5, which the limit holds at 1. A limit
    // of 0 brings even a small speed to rest.
    make_pair();
    struct Case {
        float speed, step, limit, expected;
    };
    // k = 1/8: v - v/8 - v*v/8 going one way, v - v/8 + v*v/8 the other.
    for (const Case c :
         {Case{1.75f, 0.25f, 8.0f, 2.0f - 0.25f - 0.5f}, Case{-1.75f, -0.25f, -8.0f, -2.0f + 0.25f + 0.5f},
          Case{3.0f, 1.0f, 1.0f, 1.0f}, Case{-3.0f, -1.0f, -1.0f, -1.0f}, Case{0.5f, -0.5f, 0.0f, 0.0f},
          Case{-1.0f, 0.0f, -0.5f, -0.5f}, Case{-1.0f, 0.0f, -8.0f, -1.0f + 0.125f + 0.125f},
          Case{-0.25f, 0.0f, 0.0f, 0.0f}}) {
        // Both axes get the same numbers, so the drag must treat x and y alike.
        for (uint32_t axis = 0; axis < 2; axis++) {
            put(kCarrier, GameObject::velocity[axis], c.speed);
            put(kCarrier, GameObject::velocity_step[axis], c.step);
            put(kCarrier, GameObject::target_velocity[axis], c.limit);
        }
        caller.call(swinging_carrier_swing_drag, kCarrier);
        EXPECT_EQ(get(kCarrier, GameObject::velocity[0]), c.expected) << c.speed << " " << c.limit;
        EXPECT_EQ(get(kCarrier, GameObject::velocity[1]), c.expected) << c.speed << " " << c.limit;
    }
}

// Out past the bottom, back until the pendulum turns; then a long swing on
// a non-zero draw, a short one on zero, the other way.
TEST_P(SwingingCarrierTest, SwingsPassTheBottomAndTurnIntoTheNextSwing) {
    struct Case {
        uint8_t state;
        int32_t index;
        float angle, speed;
        uint32_t draw;
        uint8_t next;
        int32_t next_index;
        float push;
    };
    // States 4 and 7 end when the angle passes the bottom, states 5 and 8 when the angular speed
    // turns against the index: negative for 0, positive for 1. A draw of 3 counts as zero after
    // state 5 but not after state 8, so the two do not draw from the same range. The next swing
    // takes the opposite index and its push.
    for (const Case c : {Case{4, 0, 5.0f, 0.0f, 0, 5, 0, 0.75f}, Case{4, 1, -5.0f, 0.0f, 0, 5, 1, -0.75f},
                         Case{4, 0, -20.0f, 0.0f, 0, 4, 0, 0.0f}, Case{5, 0, 0.0f, -1.0f, 1, 4, 1, 0.5f},
                         Case{5, 1, 0.0f, 1.0f, 3, 6, 0, -1.5f}, Case{5, 1, 0.0f, -1.0f, 3, 5, 1, 0.0f},
                         Case{6, 0, 5.0f, 0.0f, 0, 7, 0, 0.0f}, Case{7, 0, -5.0f, 0.0f, 0, 8, 0, 1.75f},
                         Case{7, 1, 5.0f, 0.0f, 0, 8, 1, -1.75f}, Case{8, 0, 0.0f, -1.0f, 3, 4, 1, 0.5f},
                         Case{8, 0, 0.0f, -1.0f, 4, 6, 1, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << int(c.state) << " " << c.index << " " << c.angle);
        make_pair();
        caller.call(swinging_carrier_set_state, kCarrier, 1u, uint32_t{c.state}, static_cast<uint32_t>(c.index));
        const uint32_t w = get(kCarrier, GameObject::work);
        put(w, SwingingCarrierWork::angle, c.angle);
        put(w, SwingingCarrierWork::angular_speed, c.speed);
        // Starting from 0 makes a push that was set on entering the new state visible; transitions
        // that set none, such as 6 to 7, must leave it at 0.
        put(w, SwingingCarrierWork::angular_push, 0.0f);
        random_int = c.draw;
        frame(kCarrier);
        EXPECT_EQ(get(kCarrier, GameObject::sub_state), c.next);
        EXPECT_EQ(get(kCarrier, GameObject::motion_index), c.next_index);
        EXPECT_EQ(work_f(kCarrier, SwingingCarrierWork::angular_push), c.push);
    }
}

TEST_P(SwingingCarrierTest, TheLongSwingStartsOnceTheBobberIsGone) {
    // Mode 1 is the mode the init gives a bobber; at 100 and 103 the carrier treats it as gone.
    for (const uint8_t mode : {uint8_t{1}, uint8_t{100}, uint8_t{103}}) {
        make_pair();
        caller.call(swinging_carrier_set_state, kCarrier, 1u, 1u, 0u);
        put(kBobber, GameObject::mode, mode);
        put(kCarrier, GameObject::velocity[0], -1.0f);
        // Fast enough to end the rise in the same frame, as mode 1 shows by going to 2. With the
        // bobber gone the long swing must win over that change, and the negative x speed gives it
        // direction 1.
        put(kCarrier, GameObject::velocity[1], 5.0f);
        frame(kCarrier);
        EXPECT_EQ(get(kCarrier, GameObject::sub_state), mode == 1 ? 2 : 4) << int(mode);
        if (mode != 1) {
            EXPECT_EQ(get(kCarrier, GameObject::motion_index), 1);
        }
    }
}

TEST_P(SwingingCarrierTest, TheLooseBobberFallsSpinning) {
    make_pair();
    caller.call(swinging_carrier_bobber_set_state, kBobber, 1u, 1u, 0u);
    put(get(kBobber, GameObject::work), HangingBobberWork::spin, -170.0f);
    record<GameObject>(kBobber).set(GameObject::velocity, {2.0f, 3.75f, 0.0f});
    record<GameObject>(kBobber).set(GameObject::local_pos, {10.0f, 20.0f, 0.0f});
    frame(kBobber);
    // 3.75 plus the step of 0.5 would be 4.25, which the descriptor's limit holds at 4.
    EXPECT_EQ(get(kBobber, GameObject::velocity[1]), 4.0f) << "capped at its limit";
    EXPECT_EQ(get(kBobber, GameObject::velocity[0]), 3.0f);
    // The spin drops by 25 degrees a frame, and -195 + 360 = 165 brings it back into the half-turn
    // range.
    EXPECT_EQ(work_f(kBobber, HangingBobberWork::spin), 165.0f) << "-195 wrapped";
    EXPECT_EQ(get(kBobber, GameObject::local_rot[2]), 165.0f);
    // The bobber's position shifts by one unit along the new spin angle, so the angle must be
    // updated and wrapped before the position is computed.
    EXPECT_NEAR(get(kBobber, GameObject::local_pos[0]), 10.0f + std::cos(165.0 * M_PI / 180), 1e-5);
    EXPECT_NEAR(get(kBobber, GameObject::local_pos[1]), 20.0f + std::sin(165.0 * M_PI / 180), 1e-5);
}

TEST_P(SwingingCarrierTest, RandomHelpers) {
    struct Case {
        int32_t low, high;
        uint32_t draw;
        int32_t expected;
        bool draws;
    };
    // The draw is reduced by its remainder over high - low + 1 and then added to low: 7 over 5
    // leaves 2, and -2 + 2 = 0. Equal bounds return that bound and reversed bounds return 0, both
    // without using up a random number.
    for (const Case c : {Case{3, 3, 9, 3, false}, Case{4, 3, 9, 0, false}, Case{0, 2, 8, 2, true},
                         Case{-2, 2, 7, 0, true}, Case{5, 9, 32767, 7, true}}) {
        random_int = c.draw;
        const int before = draws;
        EXPECT_EQ(caller.call(swinging_carrier_random_int, c.low, c.high), c.expected) << c.low << " " << c.high;
        EXPECT_EQ(draws - before, c.draws ? 1 : 0);
    }
    unit = 0.25;
    // A spread of zero or less returns the centre unchanged. Otherwise the unit draw is stretched
    // over both sides: 0.25 with spread 4 around 7 gives 2 - 4 + 7 = 5.
    EXPECT_EQ(caller.call_f(swinging_carrier_random_around, 7.0f, 0.0f), 7.0f);
    EXPECT_EQ(caller.call_f(swinging_carrier_random_around, 7.0f, -1.0f), 7.0f);
    EXPECT_EQ(caller.call_f(swinging_carrier_random_around, 7.0f, 4.0f), 0.25f * 4.0f * 2.0f - 4.0f + 7.0f);
}

// Every test runs at the link address and once more elsewhere, so code or data that depends on a
// fixed address fails in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingCarrierTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
