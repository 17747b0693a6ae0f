// The swinging platforms at their link address and elsewhere: the entry,
// the swing law and the carrying of the player, the pumping of the long and
// wide platforms, the arm and anchor at the pivot, the swing carrier's rise
// and fall, the two contact routines and the weight's vertices and list.
#include <bit>
#include <cmath>
#include <set>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/math_constants.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/swing_platform.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::SwingCarrierWork;
using game::SwingFollowerWork;
using game::SwingWork;
using Data = game::SwingPlatformOverlay;
using zadove::test::FakeFunction;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRom = 0xBC07F0, kLink = 0x80460590;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kPlayer = 0x80301000, kPlayerWork = 0x80301400;
constexpr uint32_t kPad = 0x80303000, kPlayerProbe = 0x80303100, kProbe = 0x80303140, kHeader = 0x80303200;
constexpr uint32_t kDesc = 0x80303400, kPoses = 0x80303600, kHeap = 0x80304000, kChildA = 0x80305000;
constexpr uint32_t kChildB = 0x80306000, kParent = 0x80307000, kKindDesc = 0x80308000, kRecord = 0x80308800;
constexpr uint32_t kList = 0x80310000, kWeightWork = 0x80320000, kArgs = 0x800F95B0;
constexpr uint32_t kPictures = 0x80400000, kPalette = 0x80401000;
constexpr float kPi = 3.14159265f;

float sin_f(float x) { return std::sin(x); }
float cos_f(float x) { return std::cos(x); }

// The base fixture for the platform kinds. It loads the overlay at the parameter's address, fills
// its routine tables and constants, and builds one object at (100, 50) and a player. Library calls
// are replaced by fakes kept in members, so a test can change what they return or count their
// calls. Nothing here moves an object by its velocity; tests check the velocity a routine sets and
// write positions themselves.
class SwingTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwingTest() {
        base = GetParam();
        // The load comes first because it brings in the overlay's image; the table and constant
        // writes below go into that image and would be lost under a later load.
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Routine tables: mode 1 of each kind.
        const uint32_t frames[][2] = {
            {game::address_of<swing_platform_state_free>(), game::address_of<swing_platform_state_carrying>()},
            {game::address_of<swing_platform_long_state_free>(),
             game::address_of<swing_platform_long_state_carrying>()},
            {game::address_of<swing_platform_wide_state_free>(),
             game::address_of<swing_platform_wide_state_carrying>()}};
        const Data::Kind platforms[] = {Data::kPlatform, Data::kLongPlatform, Data::kWidePlatform};
        // The platforms have two sub-states, so a mode's row is eight bytes and mode 1 starts at
        // byte 8: free at 8, carrying at 12. The arm, anchor and weight have one sub-state, which
        // puts their mode 1 at byte 4.
        for (uint32_t k = 0; k < 3; k++)
            for (uint32_t s = 0; s < 2; s++)
                mem().write<uint32_t>(base + platforms[k].routines + 8 + 4 * s, frames[k][s]);
        mem().write<uint32_t>(base + Data::kArm.routines + 4, game::address_of<swing_platform_arm_frame>());
        mem().write<uint32_t>(base + Data::kAnchor.routines + 4, game::address_of<swing_platform_anchor_frame>());
        mem().write<uint32_t>(base + Data::kWeight.routines + 4, game::address_of<swing_platform_weight_frame>());
        const uint32_t carrier[] = {game::address_of<swing_platform_carrier_state_waiting>(),
                                    game::address_of<swing_platform_carrier_state_at_top>(),
                                    game::address_of<swing_platform_carrier_state_rising>(),
                                    game::address_of<swing_platform_carrier_state_sinking>()};
        // Four sub-states make a row of sixteen bytes, so mode 1 starts at byte 16. The order is
        // the sub-state numbering the carrier tests rely on: 0 waiting, 1 at the top, 2 rising, 3
        // sinking.
        for (uint32_t s = 0; s < 4; s++) mem().write<uint32_t>(base + Data::kCarrier.routines + 16 + 4 * s, carrier[s]);
        // Every sub-state's descriptor list starts with kDesc; the first state
        // entry of each kind shows the poses at kPoses and has no routine.
        for (const Data::Kind& k : {Data::kPlatform, Data::kLongPlatform, Data::kWidePlatform, Data::kArm,
                                    Data::kAnchor, Data::kWeight, Data::kCarrier}) {
            // One descriptor serves the sub-states of all these kinds, so a test that writes into
            // kDesc changes the motion of any state entered afterwards.
            for (uint32_t s = 0; s < 4; s++) mem().write<uint32_t>(base + k.motions + 4 * s, kDesc);
            mem().write<uint32_t>(base + k.entries + game::ObjStateEntry::start_routine.offset, 0u);
            mem().write<uint32_t>(base + k.entries + game::ObjStateEntry::frame_ids.offset, kPoses);
        }
        // A descriptor of zeros has no target speed and no step, so motion seen in a test comes
        // from the routine under test.
        for (uint32_t i = 0; i < game::MotionDescriptor::kSize; i += 4) mem().write<uint32_t>(kDesc + i, 0u);
        mem().write<uint16_t>(kPoses, 3);
        // The round values let the expected results be worked out by hand. Related constants are
        // kept apart where a mix-up would otherwise be hidden: the pivot's sine angle is 0.5 and
        // its cosine angle 0.25, and the ceilings are 0.8 for the long platform and 0.6 for the
        // wide one.
        const std::pair<uint32_t, float> values[] = {// 0x410E
                                                     {Data::kPlatformLaw.step, 0.1f},
                                                     {Data::kPlatformLaw.upper, 1.0f},
                                                     {Data::kPlatformLaw.take_off, 2.0f},
                                                     {Data::kPlatformLaw.lower, -1.0f},
                                                     {Data::kPlatformLaw.add_on, 2.0f},
                                                     {Data::kPlatformLaw.divisor, kPi},
                                                     {Data::kPlatformPivotSin, 0.5f},
                                                     {Data::kPlatformPivotCos, 0.25f},
                                                     {Data::kPlatformStart, 0.5f},
                                                     {Data::kPlatformAmplitude, 0.25f},
                                                     // 0x410F
                                                     {Data::kLongLaw.step, 0.05f},
                                                     {Data::kLongLaw.upper, 3.0f},
                                                     {Data::kLongLaw.take_off, 6.0f},
                                                     {Data::kLongLaw.lower, -3.0f},
                                                     {Data::kLongLaw.add_on, 6.0f},
                                                     {Data::kLongLaw.divisor, kPi},
                                                     {Data::kLongAmplitude, 0.3f},
                                                     {Data::kLongDriveAbove, 2.0f},
                                                     {Data::kLongDeadZone, 1.0f},
                                                     {Data::kLongSlope, 0.125f},
                                                     {Data::kLongStickFactor, 0.01f},
                                                     {Data::kLongPumping.threshold, 0.01f},
                                                     {Data::kLongPumping.factor, 0.5f},
                                                     {Data::kLongPumping.window_upper, 1.5f},
                                                     {Data::kLongPumping.window_lower, -1.5f},
                                                     {Data::kLongPumping.ceiling, 0.8f},
                                                     {Data::kLongPumping.gain_switch, 0.4f},
                                                     // 0x4110
                                                     {Data::kWideLaw.step, 0.02f},
                                                     {Data::kWideLaw.upper, 3.0f},
                                                     {Data::kWideLaw.take_off, 6.0f},
                                                     {Data::kWideLaw.lower, -3.0f},
                                                     {Data::kWideLaw.add_on, 6.0f},
                                                     {Data::kWideLaw.divisor, kPi},
                                                     {Data::kWideDeadZone, 2.0f},
                                                     {Data::kWidePumping.threshold, 0.01f},
                                                     {Data::kWidePumping.factor, 0.5f},
                                                     {Data::kWidePumping.window_upper, 1.5f},
                                                     {Data::kWidePumping.window_lower, -1.5f},
                                                     {Data::kWidePumping.ceiling, 0.6f},
                                                     {Data::kWidePumping.gain_switch, 0.3f},
                                                     // The carrier and the contacts.
                                                     {Data::kCarrierSoundAmplitude, 0.2f},
                                                     {Data::kRisePhaseLow, -0.5f},
                                                     {Data::kRisePhaseHigh, 0.5f},
                                                     {Data::kRiseSpeed, -4.0f},
                                                     {Data::kReboardPhaseLow, 1.0f},
                                                     {Data::kReboardPhaseHigh, 2.0f},
                                                     {Data::kCarrierSide1, 1.0f},
                                                     {Data::kCarrierSide2, -1.0f},
                                                     {Data::kCarrierTopSpeed, 2.0f},
                                                     {Data::kCarrierTopFactor, 0.5f},
                                                     {Data::kWeightSide1, 3.0f},
                                                     {Data::kWeightSide2, -3.0f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);

        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbe)
            .set(GameObject::kind_desc, kKindDesc);
        put(kObj, GameObject::local_pos[0], 100.0f);
        put(kObj, GameObject::local_pos[1], 50.0f);
        record<game::ObjGfx>(kGfx).set(game::ObjGfx::frame_flags, 0u).set(game::ObjGfx::draw_b, 0u);
        // The contact routine in the probe header starts at zero, so a test can tell that an init
        // installed one.
        put(kProbe, game::ObjProbeSet::header, kHeader);
        put(kHeader, game::ProbeHeader::contact_routine, 0u);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::probe_set, kPlayerProbe);
        put(kPlayerWork, game::ObjWork::contact_pending, 0u);
        put(kPlayerWork, game::ObjWork::rides_parent, uint8_t{0});
        put(kPlayerProbe, game::ObjProbeSet::contact, 0u);
        put(game::GameGlobals::kAddress, game::GameGlobals::pad_state, kPad);
        put(kPad, game::PadState::stick_x, int8_t{0});
        put(game::ObjectRun::change_flag, uint8_t{0});

        // By default the player is found, and he is on the platform only when a test sets his
        // parent to it. Returning 0 from this fake stands for a scene without a player.
        player = &replace<player_find>("player").returns(kPlayer);
        riders = &replace<carrier_riders_place_note_angle>("riders");
        carrier_riders = &replace<carrier_riders_place_on_surface>("carrier riders");
        destroy = &replace<object_destroy>("destroy").returns(1);
        // Each allocation answers with the same block, so only one heap record can be alive at a
        // time in a test.
        heap = &replace<heap_alloc>("heap").returns(kHeap);
        // The library's trigonometry reads its constants from the ROM.
        replace<fsin>("sine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = sin_f(ctx->f12.fl); });
        replace<fcos>("cosine").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = cos_f(ctx->f12.fl); });
        // The arc tangent's folding constants, from the ROM too.
        put(game::MathConstants::half_pi_fold, kPi / 2);
        put(game::MathConstants::minus_half_pi_fold, -kPi / 2);
        put(game::MathConstants::half_pi_atan2, kPi / 2);
        put(game::MathConstants::minus_half_pi_atan2, -kPi / 2);
        put(game::MathConstants::pi_atan2_neg_y, kPi);
        put(game::MathConstants::pi_atan2_pos_y, kPi);
        start_sound = &replace<sound_request_table_start_free>("start table sound").returns(4);
        update_sound = &replace<sound_request_table_update>("update table sound");
        stop_sound = &replace<sound_request_table_stop>("stop table sound");
        // The second argument, in r5, is the column asked about. A test fills busy_columns to say
        // which columns are still sounding.
        busy = &replace<sound_request_table_busy>("column busy").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = busy_columns.count(static_cast<uint32_t>(ctx->r5)) != 0 ? 1 : 0;
        });
        pan = &replace<sound_args_pan_param>("pan").returns(kArgs);
        pan_x = &replace<sound_args_pan_x>("pan by x").returns(kArgs);
        request = &replace<sound_request_effect>("sound request");
        boarding_args = &replace<sound_args_pan_class>("boarding args").returns(kArgs);
        slot_word = &replace<slot_sound_parameter>("slot word").returns(0x77);
    }
    // The work pointer is cleared first, so a pointer found afterwards was stored by this init.
    // The return value is the routine's own; in the kinds whose tests check it, 1 means the object
    // was completed and 0 that it was not.
    uint32_t init(uint32_t routine, uint32_t o = kObj) {
        put(o, GameObject::work, 0u);
        return static_cast<uint32_t>(caller.call_addr(routine, o));
    }
    // Runs the routine that the object currently names, so a sub-state change made in one frame
    // decides which routine the next frame runs.
    void frame(uint32_t o = kObj) { caller.call_addr(get(o, GameObject::state_routine), o); }
    uint32_t work(uint32_t o = kObj) const { return get(o, GameObject::work); }
    float v(uint32_t o, uint32_t i) const { return get(o, GameObject::velocity[i]); }
    void set_v(uint32_t o, float x, float y) {
        put(o, GameObject::velocity[0], x);
        put(o, GameObject::velocity[1], y);
    }
    uint8_t sub(uint32_t o = kObj) const { return get(o, GameObject::sub_state); }

    uint32_t base = 0;
    std::set<uint32_t> busy_columns;
    FakeFunction *player, *riders, *carrier_riders, *destroy, *heap, *start_sound, *update_sound, *stop_sound, *busy;
    FakeFunction *pan, *pan_x, *request, *boarding_args, *slot_word;
};

// The entry reads the kind code from the record's first halfword. Besides the seven kinds it
// serves, the list tries 0x4111, the code just after the last platform, and 0; both must answer
// with no routine.
TEST_P(SwingTest, EntryGivesEachKindItsInit) {
    const std::pair<uint16_t, uint32_t> kinds[] = {{0x410E, game::address_of<swing_platform_init>()},
                                                   {0x410F, game::address_of<swing_platform_long_init>()},
                                                   {0x4110, game::address_of<swing_platform_wide_init>()},
                                                   {0x4500, game::address_of<swing_platform_arm_init>()},
                                                   {0x4501, game::address_of<swing_platform_anchor_init>()},
                                                   {0x4502, game::address_of<swing_platform_weight_init>()},
                                                   {0x4503, game::address_of<swing_platform_carrier_init>()},
                                                   {0x4111, 0u},
                                                   {0x0000, 0u}};
    for (const auto& [kind, init_routine] : kinds) {
        mem().write<uint16_t>(kRecord, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kRecord)), init_routine) << std::hex << kind;
    }
}

TEST_P(SwingTest, PlatformInitHangsItFromItsPivot) {
    init(game::address_of<swing_platform_init>());
    EXPECT_EQ(get(kObj, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kPlatform.display);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), sub()), std::tuple(uint8_t{1}, uint8_t{0}));
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<swing_platform_state_free>());
    EXPECT_EQ(get(GameObject::step_block.at(kObj), game::ObjStepBlock::chain), base + Data::kPlatform.entries);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    const uint32_t w = work();
    // This kind uses the work area inside the object, so its init needs no heap block, unlike the
    // long and wide platforms.
    EXPECT_EQ(w, GameObject::inline_work.at(kObj));
    // The pivot lies back along the arm of length 130: x is 100 - 130 * sin(0.5), about 37.67, and
    // y is 50 - 130 * cos(0.25), about -75.96. The two angles come from separate constants.
    EXPECT_FLOAT_EQ(get(w, SwingWork::pivot_x), 100.0f - 130.0f * std::sin(0.5f));
    EXPECT_FLOAT_EQ(get(w, SwingWork::pivot_y), 50.0f - 130.0f * std::cos(0.25f));
    // The phase starts where its sine equals the start constant: the arc sine of 0.5 is about
    // 0.524.
    EXPECT_NEAR(get(w, SwingWork::phase), std::asin(0.5f), 1e-5);
    EXPECT_FLOAT_EQ(get(w, SwingWork::amplitude), 0.25f);
    EXPECT_EQ(get(w, SwingWork::stick), 0.0f);
}

TEST_P(SwingTest, TheStateEntryStartsTheFrameSequenceAndTheStepRoutineRunsEachFrame) {
    FakeFunction& start = fake(0x80012340, "entry start");
    FakeFunction& step = fake(0x80012380, "step routine");
    mem().write<uint32_t>(base + Data::kPlatform.entries + game::ObjStateEntry::start_routine.offset, 0x80012340u);
    // Together with the 3 written by the fixture the pose list is now 3, 7, 9, so the frame id
    // shown tells which step was used.
    mem().write<uint16_t>(kPoses + 2, 7);
    mem().write<uint16_t>(kPoses + 4, 9);
    // The frame already shown becomes the step on entry: frame id 1 makes step 1, whose pose is 7.
    // Starting at step 0 would show pose 3.
    put(kObj, GameObject::frame_id, uint16_t{1});
    init(game::address_of<swing_platform_init>());
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), kObj);
    const uint32_t block = GameObject::step_block.at(kObj);
    EXPECT_EQ(get(block, game::ObjStepBlock::step), 1) << "the sequence goes on from the frame shown";
    EXPECT_EQ(get(kObj, GameObject::frame_id), 7);
    // The step routine lives in the step block and gets the object. Its fake changes nothing, so
    // the pose 9 comes from the step 2 written below.
    put(block, game::ObjStepBlock::routine, 0x80012380u);
    put(block, game::ObjStepBlock::step, 2);
    frame();
    EXPECT_EQ(step.last_call().arg(0), kObj);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 9);
}

TEST_P(SwingTest, WithoutAPlayerNothingMoves) {
    init(game::address_of<swing_platform_init>());
    // With no player the frame ends before the swing law: phase and velocity keep their values and
    // no riders are placed.
    player->returns(0);
    const float phase = get(work(), SwingWork::phase);
    set_v(kObj, 1.0f, 2.0f);
    frame();
    EXPECT_EQ(get(work(), SwingWork::phase), phase);
    EXPECT_EQ(std::tuple(v(kObj, 0), v(kObj, 1)), std::tuple(1.0f, 2.0f));
    EXPECT_EQ(riders->call_count(), 0u);
}

TEST_P(SwingTest, ThePhaseWrapsAndTheSpeedTakesItToTheLawsPoint) {
    init(game::address_of<swing_platform_init>());
    const uint32_t w = work();
    struct Case {
        float phase, after;
    };
    // Step 0.1; above 1.0 it loses 2.0, below -1.0 it gains 2.0.
    const Case cases[] = {{0.2f, 0.3f}, {0.95f, 1.05f - 2.0f}, {0.9f, 1.0f}, {-1.5f, -1.4f + 2.0f}, {-1.1f, -1.0f}};
    // The limits themselves do not wrap. A phase of 0.9 steps to exactly 1.0 and stays, and -1.1
    // steps to -1.0 and stays, while 0.95 passes the limit and comes out at -0.95. The step is
    // added before the test, so -1.5 becomes -1.4 and then 0.6.
    for (const Case& c : cases) {
        put(w, SwingWork::phase, c.phase);
        put(w, SwingWork::pivot_x, 100.0f);
        put(w, SwingWork::pivot_y, -80.0f);
        // The platform is put one unit right of the pivot and 128 below it. The lean is taken from
        // this position, before the new speed acts, and so is the same in each case: about 0.45
        // degrees.
        put(kObj, GameObject::local_pos[0], 101.0f);
        put(kObj, GameObject::local_pos[1], 48.0f);
        put(kPad, game::PadState::stick_x, int8_t{-5});
        frame();
        const float phase = get(w, SwingWork::phase);
        EXPECT_FLOAT_EQ(phase, c.after) << c.phase;
        // The arm's angle is the amplitude times the sine of the phase, and the speed is the way
        // from the present position to that point on the circle, held within 8 on each axis. For
        // phase 1.0 the angle is about 0.210 and the point about (127.1, 47.1). The differences
        // 26.1 and -0.9 give the speed 8 and -0.9.
        const float t = 0.25f * std::sin(phase);
        const float dx = 100.0f + 130.0f * std::sin(t) - 101.0f, dy = -80.0f + 130.0f * std::cos(t) - 48.0f;
        EXPECT_FLOAT_EQ(v(kObj, 0), std::fmax(-8.0f, std::fmin(8.0f, dx))) << c.phase;
        EXPECT_FLOAT_EQ(v(kObj, 1), std::fmax(-8.0f, std::fmin(8.0f, dy))) << c.phase;
        EXPECT_NEAR(get(kObj, GameObject::local_rot[2]), std::atan2(1.0f, 128.0f) * 180.0f / kPi, 1e-4);
        EXPECT_EQ(get(w, SwingWork::stick), -5.0f);
    }
    EXPECT_EQ(riders->last_call().arg(0), kObj);
    EXPECT_EQ(riders->last_call().arg(1), std::bit_cast<uint32_t>(2.0f));
}

TEST_P(SwingTest, TheSpeedClampKeepsItsBounds) {
    // The routine changes two floats in place. The second is the negative of the first, so each
    // pair tries both axes and both signs. A value of exactly 8 or -8 is left as it is.
    const std::pair<float, float> cases[] = {{8.0f, 8.0f}, {-8.0f, -8.0f}, {8.5f, 8.0f}, {-20.0f, -8.0f}, {3.0f, 3.0f}};
    for (auto clamp : {swing_platform_clamp_speed, swing_platform_long_clamp_speed, swing_platform_wide_clamp_speed}) {
        for (const auto& [in, out] : cases) {
            mem().write<float>(kRecord, in);
            mem().write<float>(kRecord + 4, -in);
            caller.call(clamp, kRecord);
            EXPECT_EQ(mem().read<float>(kRecord), out);
            EXPECT_EQ(mem().read<float>(kRecord + 4), -out);
        }
    }
}

TEST_P(SwingTest, ThePlayerRidesRelativeToThePlatformAndLeavesWithItsSpeed) {
    init(game::address_of<swing_platform_init>());
    put(kPlayer, GameObject::parent, kObj);
    // On boarding, the platform's speed is taken from the player's and the result is clamped. Here
    // the platform wants to go far left and gets about (-8, 2.66), so the player's 1 + 8 = 9
    // becomes 8 and -7 - 2.66 becomes -8. Both limits are thus met in one frame.
    set_v(kPlayer, 1.0f, -7.0f);
    frame();
    const float px = v(kObj, 0), py = v(kObj, 1);
    EXPECT_FLOAT_EQ(v(kPlayer, 0), std::fmax(-8.0f, std::fmin(8.0f, 1.0f - px)));
    EXPECT_FLOAT_EQ(v(kPlayer, 1), std::fmax(-8.0f, std::fmin(8.0f, -7.0f - py)));
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<swing_platform_state_carrying>());
    frame();
    EXPECT_EQ(sub(), 1) << "still carried";
    // Clearing the parent is what leaving looks like to the platform. The carrying routine then
    // adds the platform's speed back, so 7.5 together with the -8 of the platform gives -0.5, and
    // the sub-state returns to 0 in the same frame.
    put(kPlayer, GameObject::parent, 0u);
    set_v(kPlayer, 7.5f, 0.0f);
    frame();
    EXPECT_FLOAT_EQ(v(kPlayer, 0), std::fmax(-8.0f, std::fmin(8.0f, 7.5f + v(kObj, 0))));
    EXPECT_FLOAT_EQ(v(kPlayer, 1), v(kObj, 1));
    EXPECT_EQ(sub(), 0);
}

// The long platform with its arm and anchor.
class LongSwingTest : public SwingTest {
protected:
    // The long and wide platforms ask for a free instance number and make child objects, so these
    // calls need fakes on top of the base fixture's. An id is the kind in the upper half and the
    // instance in the lower.
    LongSwingTest() {
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            // The child is chosen by the id's upper half: the arm goes to kChildA and other kinds
            // to kChildB. The record is rebuilt on each call, even when fail_create makes the call
            // answer 0.
            const uint32_t child = (static_cast<uint32_t>(ctx->r4) >> 16) == 0x4500 ? kChildA : kChildB;
            make<GameObject>(child).set(GameObject::gfx, kGfx);
            ctx->r2 = fail_create ? 0 : child;
        });
        // The parent link must really be written, because the inits of the arm and the anchor read
        // the pivot through their parent.
        attach = &replace<object_child_attach>("attach").does([this](uint8_t*, zadove_context* ctx) {
            put(static_cast<uint32_t>(ctx->r5), GameObject::parent, static_cast<uint32_t>(ctx->r4));
        });
        // The block starts full of junk, so the zeros expected for the phase and the stick prove
        // that the init writes them.
        for (uint32_t i = 0; i < SwingWork::kSize; i += 4) mem().write<uint32_t>(kHeap + i, 0xDEADBEEFu);
    }
    bool fail_create = false;
    FakeFunction *instance, *create, *attach;
};

TEST_P(LongSwingTest, InitMakesTheArmAndAnchorAtItsPivot) {
    EXPECT_EQ(init(game::address_of<swing_platform_long_init>()), 1u);
    EXPECT_EQ(work(), kHeap);
    EXPECT_EQ(heap->last_call().arg(0), SwingWork::kSize);
    EXPECT_FLOAT_EQ(get(kHeap, SwingWork::pivot_x), 100.0f);
    // The long platform starts hanging straight down from an arm of 140, so its pivot is (100,
    // -90) and its phase 0. No sine or cosine of a start angle enters here.
    EXPECT_FLOAT_EQ(get(kHeap, SwingWork::pivot_y), 50.0f - 140.0f);
    EXPECT_EQ(get(kHeap, SwingWork::phase), 0.0f);
    EXPECT_FLOAT_EQ(get(kHeap, SwingWork::amplitude), 0.3f);
    EXPECT_EQ(get(kHeap, SwingWork::stick), 0.0f);
    ASSERT_EQ(create->call_count(), 2u);
    // The ids join the kind with the free instance: 0x4500 and 0x205 give 0x45000205. Both
    // children are placed 140 above the platform, at its pivot. The last argument is a float too,
    // 0.002 for the arm and 0.001 for the anchor.
    EXPECT_EQ(create->calls()[0].arg(0), 0x45000205u);
    EXPECT_EQ(create->calls()[1].arg(0), 0x45010205u);
    for (const auto& call : create->calls()) {
        EXPECT_EQ(call.arg(1), 0u);
        EXPECT_EQ(call.arg(2), std::bit_cast<uint32_t>(-140.0f));
    }
    EXPECT_EQ(create->calls()[0].arg(3), 0x3B03126Fu);
    EXPECT_EQ(create->calls()[1].arg(3), 0x3A83126Fu);
    // The arm and the anchor were set up at once from the pivot.
    for (uint32_t child : {kChildA, kChildB}) {
        EXPECT_EQ(get(child, GameObject::parent), kObj);
        EXPECT_FLOAT_EQ(get(work(child), SwingFollowerWork::point_y), 50.0f - 140.0f);
        EXPECT_EQ(get(child, GameObject::motion_routine), game::address_of<object_motion_default>());
    }
    EXPECT_EQ(get(kChildA, GameObject::state_routine), game::address_of<swing_platform_arm_frame>());
    EXPECT_EQ(get(kChildB, GameObject::state_routine), game::address_of<swing_platform_anchor_frame>());
    // Ten marks an object that holds no sound column; the columns themselves are numbered from 0.
    EXPECT_EQ(get(kObj, GameObject::sound_column), 10);
    EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<swing_platform_long_remove>());
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(LongSwingTest, APlatformThatCannotBeCompleteIsTakenAwayWithOrWithoutAParent) {
    struct Case {
        uint32_t heap_block, instance;
        bool fail_create;
        uint32_t parent;
    };
    // Three things can stop the init: no heap block, the instance number 1023, which here means
    // none is free, and a child that cannot be made. In each case it must return 0 and ask for
    // removal once, whether or not the platform has a parent.
    const Case cases[] = {{0, 0x205, false, kParent},
                          {0, 0x205, false, 0},
                          {kHeap, 1023, false, kParent},
                          {kHeap, 1023, false, 0},
                          {kHeap, 0x205, true, 0}};
    for (const Case& c : cases) {
        heap->returns(c.heap_block);
        instance->returns(c.instance);
        fail_create = c.fail_create;
        put(kObj, GameObject::parent, c.parent);
        // The removal routine is cleared so that the last check shows a failed init does not
        // install one. Otherwise the value left by an earlier case could hide that.
        put(kObj, GameObject::removal_routine, 0u);
        const size_t before = destroy->call_count();
        EXPECT_EQ(init(game::address_of<swing_platform_long_init>()), 0u);
        ASSERT_EQ(destroy->call_count(), before + 1) << c.heap_block << " " << c.instance << " " << c.parent;
        EXPECT_EQ(destroy->last_call().arg(0), kObj);
        // The block is stored before the later steps can fail, so the object still names it when
        // the removal runs.
        EXPECT_EQ(work(), c.heap_block);
        EXPECT_EQ(get(kObj, GameObject::removal_routine), 0u);
    }
}

TEST_P(LongSwingTest, BoardingSoundsOnceAndTheSwingSoundIsSteppedWithThePlayer) {
    init(game::address_of<swing_platform_long_init>());
    put(kObj, GameObject::screen_x, 40);
    put(kObj, GameObject::screen_y, 60);
    // The first free frame asks for row 72 and keeps the column it is given, 4. Later frames
    // update that column and do not start another sound.
    frame();
    EXPECT_EQ(request->call_count(), 0u);
    ASSERT_EQ(start_sound->call_count(), 1u);
    EXPECT_EQ(start_sound->last_call().arg(0), 72u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 4);
    // Boarding is seen when the player's parent is the platform while the sub-state is still free.
    // That frame moves to sub-state 1, so the boarding sound cannot be requested again until the
    // player has left.
    put(kPlayer, GameObject::parent, kObj);
    put(kObj, GameObject::local_rot[2], 0.0f);
    put(kObj, GameObject::local_pos[0], 100.0f);
    frame();
    ASSERT_EQ(request->call_count(), 1u);
    EXPECT_EQ(request->last_call().arg(0), 126u);
    EXPECT_EQ(request->last_call().arg(1), kArgs);
    EXPECT_EQ(boarding_args->last_call().arg(0), 0x77u);
    EXPECT_EQ(boarding_args->last_call().arg(1), 40u);
    EXPECT_EQ(boarding_args->last_call().arg(2), 60u);
    EXPECT_EQ(get(kPlayerWork, game::ObjWork::rides_parent), 1);
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(update_sound->last_call().arg(1), 4u);
    frame();
    EXPECT_EQ(request->call_count(), 1u) << "once per boarding";
    // The volume grows with the swing's angle, to 126 at 90 degrees.
    const std::pair<float, uint32_t> volumes[] = {
        {0.0f, 0u}, {45.0f, 63u}, {-45.0f, 63u}, {90.0f, 126u}, {120.0f, 126u}};
    for (const auto& [angle, volume] : volumes) {
        put(kObj, GameObject::local_rot[2], angle);
        caller.call(swing_platform_long_swing_sound, kObj);
        EXPECT_EQ(pan->last_call().arg(0), volume) << angle;
    }
    player->returns(0);
    const size_t steps = update_sound->call_count();
    frame();
    EXPECT_EQ(update_sound->call_count(), steps) << "no player, no sound step";
}

TEST_P(LongSwingTest, RemovalStopsEveryBusyColumnOfTheSwingSound) {
    init(game::address_of<swing_platform_long_init>());
    replace<object_release_hook_default>("default removal");
    // The platform holds no column of its own here, since no frame has run. The three stops
    // therefore come from asking each column of row 72 whether it is busy, up to the last one, 9.
    busy_columns = {1, 4, 9};
    caller.call_addr(get(kObj, GameObject::removal_routine), kObj);
    ASSERT_EQ(stop_sound->call_count(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(stop_sound->calls()[i].arg(0), 72u);
        EXPECT_EQ(stop_sound->calls()[i].arg(1), *std::next(busy_columns.begin(), i));
    }
    EXPECT_EQ(get(kObj, GameObject::sound_column), 10);
}

TEST_P(LongSwingTest, AFreePlatformStopsBelowTheThresholdWhereACarryingOneSwingsOn) {
    init(game::address_of<swing_platform_long_init>());
    const uint32_t w = work();
    struct Case {
        uint8_t sub;
        float amplitude, after;
    };
    // The threshold is 0.01 and the decay factor 0.5. Below the threshold a free platform drops to
    // 0 at once, while a carrying one keeps its amplitude, so that the rider still has a swing to
    // build on. At exactly 0.01 the amplitude is not below it and decays to 0.005.
    const Case cases[] = {{0, 0.009f, 0.0f}, {1, 0.009f, 0.009f}, {0, 0.01f, 0.005f}, {1, 0.2f, 0.1f}};
    for (const Case& c : cases) {
        put(kObj, GameObject::sub_state, c.sub);
        put(w, SwingWork::amplitude, c.amplitude);
        caller.call(swing_platform_long_decay, kObj);
        EXPECT_EQ(get(w, SwingWork::amplitude), c.after) << int(c.sub) << " " << c.amplitude;
    }
    put(kObj, GameObject::sub_state, uint8_t{0});
    // A free platform ignores the stick for its swing: the amplitude only decays, from 0.2 to 0.1.
    // The stick is still stored, so the first pump after boarding measures its change from a
    // current value.
    put(kPad, game::PadState::stick_x, int8_t{100});
    put(w, SwingWork::amplitude, 0.2f);
    caller.call(swing_platform_long_free_step, kObj);
    EXPECT_EQ(get(w, SwingWork::amplitude), 0.1f);
    EXPECT_EQ(get(w, SwingWork::stick), 100.0f);
}

// The pump compares the stick with its previous value and with the phase. A push with the swing
// that grows or starts adds to the amplitude, and easing the stick back takes some away. The
// change is the drive times the cosine of the phase, so it is greatest in the middle of the swing,
// then times the up or down gain.
TEST_P(LongSwingTest, TheRiderPumpsOnlyWithTheSwingWithinZeroAndTheCeiling) {
    init(game::address_of<swing_platform_long_init>());
    const uint32_t w = work();
    const float up = 0.05f, down = 0.025f;
    // Drive of 0x410F (above 10: 2.0, dead zone 1.0, slope 1/8, stick factor 0.01).
    auto drive = [](float h, float g, float c) {
        const float x = c * h, ax = std::fabs(x);
        const float G = ax > 10.0f ? 2.0f : ax > 1.0f ? (ax + 8.0f) * 0.125f : 0.0f;
        const float d = 0.01f * h * g + G;
        return x < 0.0f ? -d : d;
    };
    struct Case {
        float phase, amplitude, previous;
        int8_t stick;
        float after;
    };
    // In the third case the stick goes from 0 to 20: the drive is 0.2 + 2.0 = 2.2, and 2.2 *
    // cos(0.5) * 0.05 lifts 0.3 to about 0.397. In the fourth it eases from 30 to 25: the drive is
    // -(0.25 + 1.625), and with the down gain 0.3 falls to about 0.259. In the last two cases the
    // sum would pass a limit and is cut to it.
    const Case cases[] = {
        {0.5f, 0.3f, 0.0f, 0, 0.3f},    // no stick: no pump
        {0.5f, 0.3f, 0.0f, -20, 0.3f},  // against the swing inside the window
        {0.5f, 0.3f, 0.0f, 20, 0.3f + std::fabs(drive(1.0f, 20.0f, 20.0f) * std::cos(0.5f)) * up},
        {0.5f, 0.3f, 30.0f, 25, 0.3f - std::fabs(drive(1.0f, 25.0f, -5.0f) * std::cos(0.5f)) * down},
        {2.0f, 0.3f, 0.0f, 20, 0.3f},  // outside the window only a negative push pumps
        {2.0f, 0.3f, 0.0f, -20, 0.3f + std::fabs(drive(-1.0f, -20.0f, -20.0f) * std::cos(2.0f)) * up},
        {0.5f, 0.79f, 0.0f, 127, 0.8f},  // the ceiling
        {0.5f, 0.01f, 126.0f, 1, 0.0f},  // and zero
    };
    for (const Case& c : cases) {
        put(w, SwingWork::phase, c.phase);
        put(w, SwingWork::amplitude, c.amplitude);
        put(w, SwingWork::stick, c.previous);
        put(kPad, game::PadState::stick_x, c.stick);
        // The two gains follow an integer argument, so the calling convention passes them in
        // integer registers as raw bits.
        caller.call(swing_platform_long_pump, kObj, std::bit_cast<uint32_t>(up), std::bit_cast<uint32_t>(down));
        EXPECT_FLOAT_EQ(get(w, SwingWork::amplitude), c.after) << c.phase << " " << int(c.stick) << " " << c.previous;
        // The stick is stored in each case, even where nothing was pumped. The next frame needs it
        // as the previous value.
        EXPECT_EQ(get(w, SwingWork::stick), static_cast<float>(c.stick));
    }
}

TEST_P(LongSwingTest, TheGainsFollowTheAmplitude) {
    init(game::address_of<swing_platform_long_init>());
    // The pumps are replaced so that only the choice of gains is seen, through the arguments they
    // receive.
    FakeFunction& pump = replace<swing_platform_long_pump>("pump");
    FakeFunction& wide_pump = replace<swing_platform_wide_pump>("wide pump");
    const uint32_t w = work();
    put(kObj, GameObject::sub_state, uint8_t{1});
    struct Case {
        zadove_func_ptr step;
        FakeFunction* pump;
        float amplitude;
        uint32_t up, down;
    };
    // Decay halves first: 0.9 -> 0.45 (long switch 0.4, wide 0.3).
    const Case cases[] = {{swing_platform_long_pumping_step, &pump, 0.9f, 0x3C03126F, 0x3BE56042},
                          {swing_platform_long_pumping_step, &pump, 0.7f, 0x3C1374BC, 0x3B449BA6},
                          {swing_platform_wide_pumping_step, &wide_pump, 0.9f, 0x3BE56042, 0x3BC49BA6},
                          {swing_platform_wide_pumping_step, &wide_pump, 0.5f, 0x3C03126F, 0x3B03126F}};
    for (const Case& c : cases) {
        put(w, SwingWork::amplitude, c.amplitude);
        caller.call(c.step, kObj);
        EXPECT_EQ(c.pump->last_call().arg(1), c.up) << c.amplitude;
        EXPECT_EQ(c.pump->last_call().arg(2), c.down) << c.amplitude;
    }
}

TEST_P(LongSwingTest, TheDrivesOfBothKinds) {
    struct Case {
        float h, g, c, long_drive;
    };
    // The stick's share is 0.01 * h * g, here 0.2 in each case. The change adds nothing up to the
    // dead zone of 1.0, (|c| + 8) / 8 up to 10, and a flat 2.0 beyond. The last case sits on the
    // edge: 10 is not above 10, so it still takes the slope, 18 / 8 = 2.25, which is more than the
    // flat value.
    const Case cases[] = {{1.0f, 20.0f, 12.0f, 0.2f + 2.0f},
                          {1.0f, 20.0f, 0.5f, 0.2f},
                          {1.0f, 20.0f, 4.0f, 0.2f + 12.0f * 0.125f},
                          {-1.0f, -20.0f, 4.0f, -(0.2f + 12.0f * 0.125f)},
                          {1.0f, 20.0f, -10.0f, -(0.2f + 18.0f * 0.125f)}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(caller.call_f(swing_platform_long_drive, c.h, c.g, std::bit_cast<uint32_t>(c.c)), c.long_drive)
            << c.h << " " << c.c;
    }
    // Wide: dead zone 2.0.
    const std::pair<float, float> wide[] = {
        {11.0f, 1.0f}, {10.0f, 1.0f}, {-4.0f, -12.0f / 18.0f}, {2.0f, 0.0f}, {-1.0f, 0.0f}};
    for (const auto& [x, d] : wide) {
        EXPECT_FLOAT_EQ(caller.call_f(swing_platform_wide_drive, x), d) << x;
    }
}

TEST_P(LongSwingTest, TheWidePlatformRidesSilently) {
    EXPECT_EQ(init(game::address_of<swing_platform_wide_init>()), 1u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<swing_platform_wide_state_free>());
    // The wide platform's arm is 310 long, which puts the pivot at y = -260. Its amplitude starts
    // at 0, so it hangs still until a rider pumps it.
    EXPECT_FLOAT_EQ(get(kHeap, SwingWork::pivot_y), 50.0f - 310.0f);
    EXPECT_EQ(get(kHeap, SwingWork::amplitude), 0.0f);
    frame();
    put(kPlayer, GameObject::parent, kObj);
    set_v(kPlayer, 3.0f, 4.0f);
    frame();
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(std::tuple(v(kPlayer, 0), v(kPlayer, 1)), std::tuple(3.0f, 4.0f)) << "boarding keeps the speed";
    EXPECT_EQ(get(kPlayerWork, game::ObjWork::rides_parent), 1);
    frame();
    put(kPlayer, GameObject::parent, 0u);
    // With no amplitude and the platform straight below its pivot, the platform's own speed is 0.
    // The player therefore leaves with the 8 and -8 he has, which also sit exactly on the clamp's
    // limits.
    set_v(kPlayer, 8.0f, -8.0f);
    set_v(kObj, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(std::tuple(v(kPlayer, 0), v(kPlayer, 1)), std::tuple(8.0f, -8.0f));
    EXPECT_EQ(start_sound->call_count() + update_sound->call_count() + request->call_count(), 0u);
    // Without its work block it is taken away.
    heap->returns(0);
    EXPECT_EQ(init(game::address_of<swing_platform_wide_init>()), 0u);
    EXPECT_EQ(destroy->last_call().arg(0), kObj);
}

TEST_P(LongSwingTest, FollowersHoldThePivotOnlyUnderAPlatformWithWork) {
    make<GameObject>(kParent);
    put(kParent, GameObject::work, kHeap);
    put(kHeap, SwingWork::pivot_x, 30.0f);
    put(kHeap, SwingWork::pivot_y, -20.0f);
    put(kParent, GameObject::local_pos[0], 35.0f);
    put(kParent, GameObject::local_pos[1], 100.0f);
    put(kParent, GameObject::local_rot[2], 12.5f);
    for (uint32_t init_routine :
         {game::address_of<swing_platform_arm_init>(), game::address_of<swing_platform_anchor_init>()}) {
        make<GameObject>(kChildA).set(GameObject::gfx, kGfx);
        // A follower reads the pivot from its parent's work record. Without a parent, or with one
        // that has no work yet, its init answers 0 and installs no motion routine. The follower's
        // own record stays, so the later init can succeed.
        EXPECT_EQ(init(init_routine, kChildA), 0u) << "no parent";
        EXPECT_NE(work(kChildA), 0u) << "the record is kept";
        EXPECT_EQ(get(kChildA, GameObject::motion_routine), 0u);
        frame(kChildA);  // nothing to follow
        EXPECT_EQ(get(kChildA, GameObject::local_pos[0]), 0.0f);
        put(kChildA, GameObject::parent, kParent);
        put(kParent, GameObject::work, 0u);
        EXPECT_EQ(init(init_routine, kChildA), 0u) << "a parent without work";
        put(kParent, GameObject::work, kHeap);
        put(kChildA, GameObject::base_scale[1], 2.0f);
        EXPECT_EQ(init(init_routine, kChildA), 1u);
        EXPECT_EQ(get(kChildA, GameObject::motion_routine), game::address_of<object_motion_default>());
        frame(kChildA);
        // A child's position is relative to its parent, so the pivot has the parent's position
        // taken off: 30 - 35 = -5 and -20 - 100 = -120. As the platform swings, this keeps the
        // follower fixed at the pivot.
        EXPECT_EQ(get(kChildA, GameObject::local_pos[0]), 30.0f - 35.0f);
        EXPECT_EQ(get(kChildA, GameObject::local_pos[1]), -20.0f - 100.0f);
    }
    // Only the arm turns with the platform and has its pivot set.
    EXPECT_EQ(get(kChildA, GameObject::local_rot[2]), 0.0f);
    init(game::address_of<swing_platform_arm_init>(), kChildA);
    frame(kChildA);
    EXPECT_EQ(get(kChildA, GameObject::local_rot[2]), 12.5f);
    EXPECT_EQ(get(kChildA, GameObject::pivot[1]), -37.0f);
}

// The carrier with its weight and platform.
class CarrierTest : public LongSwingTest {
protected:
    CarrierTest() {
        lists = &replace<object_category_lists_register>("category lists");
        // This replaces the fixture's earlier rule for the same fake. The weight goes to kChildA
        // and the long platform to kChildB. The platform's init runs for real and makes its own
        // arm and anchor, which share kRecord. The fail_create switch has no effect in these
        // tests.
        create->does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t kind = static_cast<uint32_t>(ctx->r4) >> 16;
            const uint32_t child = kind == 0x4502 ? kChildA : kind == 0x410F ? kChildB : kRecord;
            make<GameObject>(child).set(GameObject::gfx, kGfx);
            ctx->r2 = child;
        });
        heap->returns(kHeap);
    }
    void start() {
        ASSERT_EQ(init(game::address_of<swing_platform_carrier_init>()), 1u);
        // The platform's record exists only once its init has run inside the carrier's, so its
        // address is read here and not in the constructor.
        platform_work = work(kChildB);
    }
    // The carrier judges the ride by the platform's sub-state, phase and amplitude, and these
    // tests set them directly. The platform's own frame does not run in between, so the values
    // stay until the next call.
    void ride(bool carried, float phase, float amplitude) {
        put(kChildB, GameObject::sub_state, static_cast<uint8_t>(carried ? 1 : 0));
        put(platform_work, SwingWork::phase, phase);
        put(platform_work, SwingWork::amplitude, amplitude);
    }
    FakeFunction* lists;
    uint32_t platform_work = 0;
};

TEST_P(CarrierTest, InitMakesTheWeightAndTheLongPlatform) {
    start();
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<swing_platform_carrier_state_waiting>());
    const uint32_t w = work();
    EXPECT_EQ(std::tuple(get(w, SwingCarrierWork::start_x), get(w, SwingCarrierWork::start_y)),
              std::tuple(100.0f, 50.0f));
    EXPECT_EQ(get(w, SwingCarrierWork::platform), kChildB);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<swing_platform_carrier_contact>());
    // There are more than two calls because the platform makes its arm and anchor within the
    // carrier's init. Only the first two are the carrier's own.
    ASSERT_GE(create->call_count(), 2u);
    EXPECT_EQ(create->calls()[0].arg(0), 0x45020205u);
    EXPECT_EQ(create->calls()[0].arg(3), 0x3A83126Fu);
    // The lower half is the instance 0x205 with bit 0x800 added, which gives 0x0A05.
    EXPECT_EQ(create->calls()[1].arg(0), 0x410F0A05u);
    EXPECT_EQ(get(kChildB, GameObject::removal_routine), game::address_of<swing_platform_long_remove>())
        << "initialised at once";
    EXPECT_EQ(lists->calls()[0].arg(0), kChildA);
    EXPECT_EQ(lists->calls()[1].arg(0), kChildB);
    EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<swing_platform_carrier_remove>());
    EXPECT_EQ(get(kObj, GameObject::sound_column), 10);
}

TEST_P(CarrierTest, ACarrierWithoutItsPlatformIsTakenAway) {
    // The platform's init fails (no work block) and takes itself away: the
    // carrier does not keep it.
    heap->returns(0);
    EXPECT_EQ(init(game::address_of<swing_platform_carrier_init>()), 0u);
    ASSERT_EQ(destroy->call_count(), 2u);
    EXPECT_EQ(destroy->calls()[0].arg(0), kChildB);
    EXPECT_EQ(destroy->calls()[1].arg(0), kObj);
    EXPECT_EQ(get(work(), SwingCarrierWork::platform), 0u);
    EXPECT_EQ(get(kObj, GameObject::removal_routine), 0u);
}

TEST_P(CarrierTest, ItRisesWhileTheRiddenPlatformSwingsThroughTheWindowAndSinksBack) {
    start();
    const uint32_t w = work();
    // The phase is already inside the window here, but nobody rides, so the carrier has to stay
    // waiting.
    ride(false, 0.0f, 0.5f);
    frame();
    EXPECT_EQ(sub(), 0);
    EXPECT_EQ(carrier_riders->last_call().arg(1), std::bit_cast<uint32_t>(2.0f));
    ride(true, 0.0f, 0.5f);
    frame();
    EXPECT_EQ(sub(), 2);
    // Rising in the window: the sound runs and the speed follows the amplitude.
    put(kObj, GameObject::screen_x, 77);
    frame();
    EXPECT_EQ(sub(), 2);
    // Up is negative y, and the rising speed is the amplitude times the speed constant: 0.5 * -4 =
    // -2. The harder the platform swings, the faster the carrier climbs.
    EXPECT_FLOAT_EQ(v(kObj, 1), 0.5f * -4.0f);
    EXPECT_EQ(start_sound->last_call().arg(0), 17u);
    EXPECT_EQ(pan_x->last_call().arg(0), 77u);
    // A small amplitude stops the sound; the window's edge sends it sinking.
    ride(true, 0.5f, 0.1f);
    frame();
    EXPECT_EQ(sub(), 3);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 10);
    // Sinking: the speed steps toward the descriptor's target.
    mem().write<float>(kDesc + 12, 3.0f);  // target y
    mem().write<float>(kDesc + 24, 1.0f);  // step y
    // The state is entered again because the descriptor was changed after the carrier had begun to
    // sink, and its values are taken on entry.
    caller.call(swing_platform_carrier_set_state, kObj, 1, 3, 0);
    ride(false, 0.0f, 0.1f);
    put(kObj, GameObject::local_pos[1], 40.0f);
    // One step of 1.0 would take 2.5 to 3.5, so the result of 3.0 shows that the speed stops at
    // the target.
    set_v(kObj, 0.0f, 2.5f);
    frame();
    EXPECT_EQ(v(kObj, 1), 3.0f);
    // The rider swings it up again inside the second window.
    ride(true, 1.5f, 0.5f);
    frame();
    EXPECT_EQ(sub(), 2);
    // Risen by more than 125: held at the top, then sinking.
    put(kObj, GameObject::local_pos[1], 50.0f - 125.5f);
    ride(true, 0.0f, 0.5f);
    frame();
    EXPECT_EQ(sub(), 1);
    // The height is put far off on purpose: the top state writes start minus 125, that is -75,
    // whatever it finds, and goes on to sinking in the same frame.
    put(kObj, GameObject::local_pos[1], 0.0f);
    frame();
    EXPECT_EQ(get(kObj, GameObject::local_pos[1]), 50.0f - 125.0f);
    EXPECT_EQ(sub(), 3);
    // Back at the start: waiting.
    put(kObj, GameObject::local_pos[1], 50.0f);
    frame();
    EXPECT_EQ(sub(), 0);
    // Without the platform no routine does anything.
    put(w, SwingCarrierWork::platform, 0u);
    const size_t moves = carrier_riders->call_count();
    for (uint8_t s = 0; s < 4; s++) {
        caller.call(swing_platform_carrier_set_state, kObj, 1, s, 0);
        frame();
        EXPECT_EQ(sub(), s);
    }
    EXPECT_EQ(carrier_riders->call_count(), moves);
}

TEST_P(CarrierTest, TheRemovalStopsRowSeventeen) {
    start();
    FakeFunction& removal = replace<object_release_hook_default>("default removal");
    // As with the long platform, the columns are asked one by one, here for row 17. The default
    // removal must still run for the carrier, since this routine takes its place on the object.
    busy_columns = {0, 3};
    caller.call_addr(get(kObj, GameObject::removal_routine), kObj);
    ASSERT_EQ(stop_sound->call_count(), 2u);
    EXPECT_EQ(stop_sound->calls()[0].arg(0), 17u);
    EXPECT_EQ(stop_sound->calls()[1].arg(1), 3u);
    EXPECT_EQ(removal.last_call().arg(0), kObj);
}

// Contacts: offset and half-size at kRecord, the player at (50, 60).
class SwingContactTest : public SwingTest {
protected:
    SwingContactTest() {
        side = &replace<box_nearest_side>("nearest side");
        hit = &replace<shared_state_request_contact>("hit state");
        mem().write<float>(kRecord, 2.0f);
        mem().write<float>(kRecord + 4, 3.0f);
        mem().write<float>(kRecord + 8, 10.0f);
        mem().write<float>(kRecord + 12, 20.0f);
    }
    void touch(zadove_func_ptr routine, uint32_t which, float vx, float vy) {
        side->returns(which);
        put(kPlayer, GameObject::local_pos[0], 50.0f);
        put(kPlayer, GameObject::local_pos[1], 60.0f);
        set_v(kPlayer, vx, vy);
        // The marks are cleared before each touch, because they gather as bits and an earlier
        // contact would otherwise show up in the next check.
        put(kPlayerWork, game::ObjWork::contact_pending, 0u);
        caller.call(routine, kObj, kPlayer, kRecord, kRecord + 8);
    }
    float px() const { return get(kPlayer, GameObject::local_pos[0]); }
    float py() const { return get(kPlayer, GameObject::local_pos[1]); }
    uint32_t marks() const { return get(kPlayerWork, game::ObjWork::contact_pending); }
    FakeFunction *side, *hit;
};

TEST_P(SwingContactTest, TheSidesPushThePlayerOutWhileHeRunsIntoThem) {
    struct Case {
        zadove_func_ptr routine;
        uint32_t side;
        float vx, x;
        uint32_t marks;
    };
    // Weight limits 3 / -3, carrier 1 / -1; offset x 2, half x 10.
    const Case cases[] = {{swing_platform_weight_contact, 1, 3.5f, 50.0f - 7.0f, 0x000F0000},
                          {swing_platform_weight_contact, 1, 3.0f, 50.0f, 0x000F0000},
                          {swing_platform_weight_contact, 2, -3.5f, 50.0f + 11.0f, 0x00F00000},
                          {swing_platform_weight_contact, 2, -3.0f, 50.0f, 0x00F00000},
                          {swing_platform_weight_contact, 3, 9.0f, 50.0f, 0},
                          {swing_platform_weight_contact, 4, 9.0f, 50.0f, 0},
                          {swing_platform_carrier_contact, 1, 1.5f, 43.0f, 0x000F0000},
                          {swing_platform_carrier_contact, 2, -1.0f, 50.0f, 0x00F00000},
                          {swing_platform_carrier_contact, 3, 1.5f, 50.0f, 0}};
    for (const Case& c : cases) {
        touch(c.routine, c.side, c.vx, 1.0f);
        EXPECT_EQ(px(), c.x) << c.side << " " << c.vx;
        EXPECT_EQ(py(), 60.0f);
        EXPECT_EQ(marks(), c.marks) << c.side << " " << c.vx;
    }
    EXPECT_EQ(hit->call_count(), 0u);
    // Only the player is pushed.
    put(kPlayer, GameObject::kind_code, uint16_t{0x4002});
    for (auto routine : {swing_platform_weight_contact, swing_platform_carrier_contact}) {
        touch(routine, 1, 9.0f, 1.0f);
        EXPECT_EQ(px(), 50.0f);
        EXPECT_EQ(marks(), 0u);
    }
}

TEST_P(SwingContactTest, TheCarriersTopLiftsThePlayerUnlessHeIsStunnedOrStruck) {
    touch(swing_platform_carrier_contact, 4, 0.0f, 1.5f);
    // Side 4 of the carrier moves the player by the offset, the half-height and one more: 3 + 20 +
    // 1 = 24, so 60 becomes 84. His vertical speed is multiplied by the factor 0.5, from 1.5 to
    // 0.75.
    EXPECT_EQ(py(), 60.0f + 3.0f + 20.0f + 1.0f);
    EXPECT_EQ(v(kPlayer, 1), 0.75f);
    EXPECT_EQ(marks(), 0x3000u);
    // The speed must be below 2.0 for the lift. At exactly 2.0 the contact is still marked, but
    // position and speed are left alone.
    touch(swing_platform_carrier_contact, 4, 0.0f, 2.0f);
    EXPECT_EQ(py(), 60.0f) << "at the limit: not lifted";
    EXPECT_EQ(marks(), 0x3000u);
    // In mode 9 the routine does nothing at all, not even the mark.
    put(kPlayer, GameObject::mode, uint8_t{9});
    touch(swing_platform_carrier_contact, 4, 0.0f, 1.5f);
    EXPECT_EQ(std::tuple(py(), marks()), std::tuple(60.0f, 0u));
    put(kPlayer, GameObject::mode, uint8_t{2});
    // With bit 0x0100 in the player's probe contact the touch becomes a hit: the request names the
    // player, the carrier and the box's offset, and the lift and the mark are left out. The mode
    // is set back to 2 first, so that mode 9 is not what stops the lift.
    put(kPlayerProbe, game::ObjProbeSet::contact, 0x0100u);
    touch(swing_platform_carrier_contact, 4, 0.0f, 1.5f);
    EXPECT_EQ(std::tuple(py(), marks()), std::tuple(60.0f, 0u));
    ASSERT_EQ(hit->call_count(), 1u);
    EXPECT_EQ(hit->last_call().arg(0), kPlayer);
    EXPECT_EQ(hit->last_call().arg(1), kObj);
    EXPECT_EQ(hit->last_call().arg(2), kRecord);
    EXPECT_EQ(hit->last_call().arg(3), 0u);
}

// The weight: vertices in its heap work record and the list it draws.
class WeightTest : public SwingTest {
protected:
    WeightTest() {
        work_memory = &replace<object_work_alloc>("work memory").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = no_memory ? 0 : kWeightWork;
        });
        render_state = &replace<render_state_entry_second_half>("render state");
        // The fake behaves like a list writer: it takes the cursor from the holder, writes one
        // command carrying its fourth argument and moves the cursor on by eight. The draw must
        // therefore go on from the cursor stored after this call, or it would overwrite the
        // command.
        palette = &replace<palette_load_for_ci>("palette").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t holder = static_cast<uint32_t>(ctx->r4), at = mem().read<uint32_t>(holder);
            mem().write<uint32_t>(at, 0xF0000000u);
            mem().write<uint32_t>(at + 4, static_cast<uint32_t>(ctx->r7));
            mem().write<uint32_t>(holder, at + 8);
        });
        put(kKindDesc, game::ObjKindDesc::images, kPictures);
        put(kKindDesc, game::ObjKindDesc::image_data, kPalette);
    }
    bool no_memory = false;
    FakeFunction *work_memory, *render_state, *palette;
};

TEST_P(WeightTest, InitFillsEightQuadsAndInstallsItsRoutines) {
    EXPECT_EQ(init(game::address_of<swing_platform_weight_init>()), 1u);
    // Eight quads of four vertices at sixteen bytes each need 512 bytes.
    EXPECT_EQ(work_memory->last_call().arg(1), 512u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<swing_platform_weight_frame>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<swing_platform_weight_draw>());
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<swing_platform_weight_contact>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kWeight.display);
    struct Vertex {
        int16_t x, y, s, t;
    };
    for (uint32_t k = 0; k < 8; k++) {
        // Each quad is 24 high and they are stacked downwards, so quad 3 spans y 72 to 96 and the
        // last one ends at 192. Neighbours do not share vertices: the texture coordinates start
        // again at 0 in each quad, so each shows a whole picture.
        const auto y = static_cast<int16_t>(24 * k);
        const Vertex expected[] = {{-12, y, 0, 0},
                                   {-12, static_cast<int16_t>(y + 24), 0, 1472},
                                   {12, y, 1472, 0},
                                   {12, static_cast<int16_t>(y + 24), 1472, 1472}};
        for (uint32_t i = 0; i < 4; i++) {
            const uint32_t v = kWeightWork + 16 * (4 * k + i);
            EXPECT_EQ(std::tuple(mem().read<int16_t>(v), mem().read<int16_t>(v + 2), mem().read<int16_t>(v + 8),
                                 mem().read<int16_t>(v + 10)),
                      std::tuple(expected[i].x, expected[i].y, expected[i].s, expected[i].t))
                << k << " " << i;
            EXPECT_EQ(std::tuple(mem().read<int16_t>(v + 4), mem().read<int16_t>(v + 6), mem().read<uint32_t>(v + 12)),
                      std::tuple(int16_t{0}, int16_t{0}, 0xFFFFFFFFu));
        }
    }
    // No memory: the weight is taken away.
    no_memory = true;
    // The first init in this test succeeded, so the 0 and the removal here come only from the
    // failed allocation.
    EXPECT_EQ(init(game::address_of<swing_platform_weight_init>()), 0u);
    EXPECT_EQ(destroy->last_call().arg(0), kObj);
}

TEST_P(WeightTest, DrawsTheNextFrameOnTopAndTheCurrentOneBelow) {
    init(game::address_of<swing_platform_weight_init>());
    put(kObj, GameObject::frame_id, uint16_t{2});
    put(kRecord, game::GfxBuffer::cursor, kList);
    caller.call_addr(get(kGfx, game::ObjGfx::draw_b), kRecord, kObj);
    EXPECT_EQ(render_state->last_call().arg(1), 0x8000u);
    EXPECT_EQ(render_state->last_call().arg(2), 0u);
    EXPECT_EQ(std::tuple(palette->last_call().arg(1), palette->last_call().arg(2)), std::tuple(2u, 1u));
    // The commands that load one picture. The load covers 0x11F + 1 = 288 units of two bytes,
    // which is the 576 bytes from one picture to the next, and the tile size 0x05C is 23 * 4, a
    // picture 24 texels wide and high.
    auto picture = [](uint32_t image) {
        return List{{0xFD500000, image}, {0xF5500000, 0x07000000}, {0xE6000000, 0},         {0xF3000000, 0x0711F2AB},
                    {0xE7000000, 0},     {0xF5480600, 0},          {0xF2000000, 0x0005C05C}};
    };
    List expected{{0xF0000000, kPalette}};
    // With frame 2 current, the top quad uses picture 3 and the seven below it picture 2. The
    // palette is loaded once, before both.
    for (const auto& c : picture(kPictures + 576 * 3)) expected.push_back(c);
    // One command loads the 32 vertices, 512 bytes, after the first picture. The later quads only
    // need indices into them.
    expected.emplace_back(0x040081FF, kWeightWork);
    expected.emplace_back(0xB1000204, 0x00020604);
    for (const auto& c : picture(kPictures + 576 * 2)) expected.push_back(c);
    for (uint32_t k = 1; k < 8; k++) {
        const uint32_t v = 8 * k;
        // Each command draws a quad as two triangles, with doubled indices. Four vertices a quad
        // make the step 8: for k = 3, v is 0x18, and the command is 0xB1181A1C with 0x001A1E1C,
        // the triangles 12, 13, 14 and 13, 15, 14.
        expected.emplace_back(0xB1000000 | v << 16 | (v + 2) << 8 | (v + 4), (v + 2) << 16 | (v + 6) << 8 | (v + 4));
    }
    const uint32_t end = get(kRecord, game::GfxBuffer::cursor);
    EXPECT_EQ(end, kList + 8 * static_cast<uint32_t>(expected.size()));
    EXPECT_EQ(display_list(kList, end), expected);
}

// Parameters belong to one fixture class and are not passed on to classes derived from it, so each
// fixture needs its own line or its tests would not run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LongSwingTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CarrierTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingContactTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WeightTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
