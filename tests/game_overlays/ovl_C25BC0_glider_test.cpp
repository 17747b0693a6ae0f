// The glider at its link address and elsewhere: waiting for its rider in
// the screen box, the dive that builds speed, steering at top speed and
// settling without it, the nose limits and the crossing sound, the crash
// with the rider aboard and the fall.
#include <bit>
#include <cmath>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/glider.h"
#include "game/records/math_constants.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/sound_args.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::GliderOverlay;
using game::GliderWork;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::StageDesc;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC25BC0;
constexpr uint32_t kLink = 0x804C8940;
// Glider, player, a second child and the stage all lie below both load addresses, clear of the
// overlay image.
constexpr uint32_t kGlider = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kPlayer = 0x80301000, kPlayerProbes = 0x80301500, kOther = 0x80302000, kStage = 0x80303000;

// Exact values at whole multiples of 30 degrees, as a table lookup gives them.
float degrees(float angle, double (*fn)(double)) {
    // Rounding to six decimals removes the noise of the conversion from degrees: the sine of 30
    // becomes exactly 0.5 and the cosine of 90 exactly 0, so expected values can be written as
    // plain products.
    const double v = fn(angle * M_PI / 180.0);
    return static_cast<float>(std::round(v * 1e6) / 1e6);
}

// Runs the glider's real states over hand-made records. Init leads to the wait state, a player
// among the children starts the flight, and losing the rider or a crash starts the fall. Tests
// either step whole frames through state_routine or call the rider check, velocity and pitch
// routines directly; the speed and the steering flag in the work record carry over between such
// calls.
class GliderTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* drop_class = nullptr;
    FakeFunction* drop_state = nullptr;
    FakeFunction* sound = nullptr;
    FakeFunction* mirror = nullptr;
    FakeFunction* player = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The three states go into consecutive words, in the order wait, flight, fall, and must be
        // there before init picks the first of them.
        const uint32_t table = base + GliderOverlay::kStateTable + 12;
        wr<uint32_t>(rdram(), table, game::address_of<glider_state_wait_rider>());
        wr<uint32_t>(rdram(), table + 4, game::address_of<glider_state_flight>());
        wr<uint32_t>(rdram(), table + 8, game::address_of<glider_state_fall>());
        // The mirror flag picks the factor: 1 gives 1.0, the default below, and 0 gives -1.0,
        // which turns both the flight direction and the sense of the stick.
        wr<float>(rdram(), base + GliderOverlay::kDirectionFactors, -1.0f);
        wr<float>(rdram(), base + GliderOverlay::kDirectionFactors + 4, 1.0f);
        // Tuning values chosen for easy sums rather than for a realistic flight; the expected
        // results further down are worked out from them.
        wr<float>(rdram(), base + GliderOverlay::kSteerLeast, 0.25f);
        wr<float>(rdram(), base + GliderOverlay::kSteerGain, 0.5f);
        wr<float>(rdram(), base + GliderOverlay::kSettle, 3.0f);
        wr<float>(rdram(), base + GliderOverlay::kFallStep, 0.5f);
        wr<float>(rdram(), base + GliderOverlay::kHalfTurn, static_cast<float>(M_PI));
        // The angle constants fatan2 reads from the ROM.
        put(game::MathConstants::half_pi_fold, static_cast<float>(M_PI / 2));
        put(game::MathConstants::minus_half_pi_fold, static_cast<float>(-M_PI / 2));
        put(game::MathConstants::half_pi_atan2, static_cast<float>(M_PI / 2));
        put(game::MathConstants::minus_half_pi_atan2, static_cast<float>(-M_PI / 2));
        put(game::MathConstants::pi_atan2_neg_y, static_cast<float>(M_PI));
        put(game::MathConstants::pi_atan2_pos_y, static_cast<float>(M_PI));
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        // The two factors differ so that a velocity scaled by the wrong axis shows up in the
        // result.
        put(kStage, StageDesc::step_factor_x, 2.0f);
        put(kStage, StageDesc::step_factor_y, 3.0f);
        // Screen position 160, 120 is well inside the rider's box, so a flight isn't broken off
        // unless a test moves the glider.
        make<GameObject>(kGlider)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::hidden, 1)
            .set(GameObject::screen_x, 160)
            .set(GameObject::screen_y, 120);
        record<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        // Starts as 1 so that the crash test can see the fall clear it.
        make<ProbeHeader>(kHeader).set(ProbeHeader::want_list2, 1);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kPlayerProbes);
        // The player's carrier is a separate link from the glider's child slots. A crash looks at
        // the carrier, the search for a rider at the slots, so a test can set one against the
        // other.
        make<ObjProbeSet>(kPlayerProbes).set(ObjProbeSet::carrier, kGlider);
        make<GameObject>(kOther).set(GameObject::kind_code, 0x4100);
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, degrees(game::arg_f(ctx, 0), std::sin)); });
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, degrees(game::arg_f(ctx, 0), std::cos)); });
        mirror = &replace<object_mirror_flag>("mirror").returns(1);
        player = &replace<player_find>("player").returns(kPlayer);
        drop_class = &replace<rider_release_by_parent_class>("parent class handler");
        drop_state = &replace<shared_state_request_knock_vertical>("shared state").returns(1);
        sound = &replace<sound_request_effect>("sound");
        replace<slot_sound_parameter>("slot word").returns(7);
        // Rider placement, probes and category lists do nothing here, so contacts and positions
        // are exactly what a test writes into the records.
        replace<carrier_riders_place_on_surface>("place riders");
        replace<probe_step_bulk>("probe update");
        replace<collision_step_four_probes>("probe build");
        replace<object_category_lists_unregister>("leave lists");
    }

    // The entry returns the address of the init routine, which is then called on the glider, so
    // each init also runs the overlay's entry again.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kGlider); }
    void frame() { caller.call_addr(glider().get(GameObject::state_routine), kGlider); }
    // Fills the slots before the player alternately with 1, a vacated slot, and kOther, a child of
    // another kind. For ride(3) they read 1, kOther, 1, player, with a child_count of 4. The count
    // covers the vacated slots too, so a search that stopped at the first gap or followed the 1 as
    // a pointer would miss the rider.
    void ride(uint32_t slots_before = 0) {
        for (uint32_t i = 0; i < slots_before; i++) glider().set(GameObject::children, i, i % 2 == 0 ? 1u : kOther);
        glider()
            .set(GameObject::children, slots_before, kPlayer)
            .set(GameObject::child_count, static_cast<int16_t>(slots_before + 1));
    }
    zadove::test::Record<GameObject> glider() { return record<GameObject>(kGlider); }
    uint32_t work() { return glider().get(GameObject::work); }
    float nose() { return glider().get(GameObject::local_rot, 2); }
};

TEST_P(GliderTest, InitWaitsForTheRider) {
    init();
    // The work record lies inside the object itself when the allocation succeeds.
    EXPECT_EQ(work(), GameObject::inline_work.at(kGlider));
    EXPECT_FLOAT_EQ(get(work(), GliderWork::speed), 0.0f);
    EXPECT_EQ(glider().get(GameObject::mode), 1);
    EXPECT_EQ(glider().get(GameObject::sub_state), GliderOverlay::kWait);
    EXPECT_EQ(glider().get(GameObject::state_routine), game::address_of<glider_state_wait_rider>());
    EXPECT_EQ(glider().get_all(GameObject::velocity_factor), (std::vector<float>{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + GliderOverlay::kGraphics);
    EXPECT_EQ(glider().get(GameObject::fullness), 255);
    // A frame with no children must leave it waiting.
    frame();
    EXPECT_EQ(glider().get(GameObject::sub_state), GliderOverlay::kWait);
    ride(3);  // after a vacated slot and another child
    frame();
    EXPECT_EQ(glider().get(GameObject::sub_state), GliderOverlay::kFlight);
    // Boarding also starts the rumble, on the first of the rumble slots.
    EXPECT_EQ(get(game::Rumble::strength[0]), 20);
    EXPECT_EQ(get(game::Rumble::hold[0]), 30);
    EXPECT_EQ(get(game::Rumble::decay[0]), 5);

    replace<object_work_alloc>("no work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // Starting again from a new record drops the state_routine of the first init, so the zero
    // checked below shows that a failed allocation destroys the glider without installing a state.
    make<GameObject>(kGlider);
    init();
    EXPECT_EQ(destroy.last_call().arg(0), kGlider);
    EXPECT_EQ(glider().get(GameObject::state_routine), 0u);
}

// The box includes its borders: x from 30 to 290 and y from 0 to 240 keep the rider, and one pixel
// beyond any side drops it.
TEST_P(GliderTest, RiderMustStayInsideTheScreenBox) {
    init();
    EXPECT_EQ(caller.call(glider_check_rider, kGlider), 0);  // nobody aboard
    ride(2);
    for (const auto& [x, y, inside] :
         {std::tuple{30, 0, true}, std::tuple{290, 240, true}, std::tuple{29, 100, false}, std::tuple{291, 100, false},
          std::tuple{100, 241, false}, std::tuple{100, -1, false}}) {
        SCOPED_TRACE(::testing::Message() << x << ", " << y);
        glider().set(GameObject::screen_x, x).set(GameObject::screen_y, y);
        // The fakes keep counting through the loop, so each case compares against the count taken
        // just before its call.
        const size_t drops = drop_state->call_count();
        EXPECT_EQ(caller.call(glider_check_rider, kGlider), inside ? 1 : 0);
        EXPECT_EQ(drop_state->call_count() - drops, inside ? 0u : 1u);
    }
    // The last case lies outside the box, so these are the arguments of a drop: both handlers act
    // on the player, not on the glider.
    EXPECT_EQ(drop_class->last_call().arg(0), kPlayer);
    EXPECT_EQ(std::tuple(drop_state->last_call().arg(0), drop_state->last_call().arg(1)), std::tuple(kPlayer, 0u));
}

// Level, the speed starts at the slowest; a dive brings it up by a quarter
// of the sine's size a frame. Speeds along the nose, a downward one halved.
TEST_P(GliderTest, DiveBuildsSpeedAlongTheNose) {
    init();
    // Init left the speed at 0, and the level nose adds nothing, so the 1.0 comes from the lower
    // limit.
    caller.call(glider_velocity, kGlider);
    EXPECT_FLOAT_EQ(get(work(), GliderWork::speed), 1.0f);
    EXPECT_FLOAT_EQ(glider().get(GameObject::velocity, 0), -1.0f * 1.0f * 2.0f);  // -cos 0 x k[1], factor x 2
    EXPECT_FLOAT_EQ(glider().get(GameObject::velocity, 1), 0.0f);
    // The sine's size at -30 degrees is 0.5, a quarter of it 0.125, so 5.0 becomes 5.125. The
    // displacement joins the x speed before the stage factor: (-0.866 x 5.125 + 0.5) x 2 is about
    // -7.88. Downward, 0.5 x 5.125 x 3 is halved to about 3.84.
    glider().set(GameObject::local_rot, 2, -30.0f).set(GameObject::displacement, {0.5f, 0.0f});
    put(work(), GliderWork::speed, 5.0f);
    caller.call(glider_velocity, kGlider);
    EXPECT_FLOAT_EQ(get(work(), GliderWork::speed), 5.125f);
    const float c = degrees(-30.0f, std::cos);
    EXPECT_FLOAT_EQ(glider().get(GameObject::velocity, 0), (-c * 5.125f + 0.5f) * 2.0f);
    EXPECT_FLOAT_EQ(glider().get(GameObject::velocity, 1), 0.5f * 5.125f * 3.0f * 0.5f);
    // Mirrored and climbing: 1.1 - 0.125 would be 0.975, so the speed is held at 1.0. The factor
    // of -1 makes the x velocity positive, and the raised nose makes y negative, which is up.
    mirror->returns(0);
    glider().set(GameObject::local_rot, 2, 30.0f).set(GameObject::displacement, {0.0f, 0.0f});
    put(work(), GliderWork::speed, 1.1f);
    caller.call(glider_velocity, kGlider);
    EXPECT_FLOAT_EQ(get(work(), GliderWork::speed), 1.0f);
    EXPECT_FLOAT_EQ(glider().get(GameObject::velocity, 0), c * 2.0f);
    EXPECT_FLOAT_EQ(glider().get(GameObject::velocity, 1), -0.5f * 3.0f);  // upward: not halved
    // Straight down the gain is at its largest, 0.25, but 6.0 is the upper limit and the speed
    // stays there.
    put(work(), GliderWork::speed, 6.0f);
    glider().set(GameObject::local_rot, 2, -90.0f);
    caller.call(glider_velocity, kGlider);
    EXPECT_FLOAT_EQ(get(work(), GliderWork::speed), 6.0f);
}

TEST_P(GliderTest, SteersAtTopSpeedAndSettlesOtherwise) {
    init();
    // Nose, speed and input are set anew on each call, but the steering flag in the work record is
    // not, so the order of the calls below matters.
    const auto pitch = [&](float theta, float speed, int16_t input) {
        glider().set(GameObject::local_rot, 2, theta);
        put(work(), GliderWork::speed, speed);
        put(GameGlobals::stick.at(GameGlobals::kAddress), game::StickInput::x, input);
        caller.call(glider_pitch, kGlider);
        return nose();
    };
    // Not yet at top speed: settling, even with input.
    EXPECT_FLOAT_EQ(pitch(30.0f, 3.0f, 10), 30.0f - std::max(2.0f * degrees(30.0f, std::cos), 2.0f));
    // With the nose already down it drops faster: 3.0 plus the sine's size of 0.5 gives -33.5.
    // Above level the drop was 2.0, since twice the cosine, about 1.73, is less than that.
    EXPECT_FLOAT_EQ(pitch(-30.0f, 3.0f, 0), -30.0f - (3.0f + 0.5f));
    // A drop of nearly 4 degrees would pass the limit, so the nose stops at -89.
    EXPECT_FLOAT_EQ(pitch(-88.0f, 3.0f, 0), -89.0f);
    // Top speed sets the flag; it holds until the speed is back to 1.
    EXPECT_FLOAT_EQ(pitch(30.0f, 6.0f, 10), 30.0f + 0.5f * 10 * 6.0f / 6.0f * 0.5f * 1.0f);
    // Speed 2.0 would not start the steering, but the flag from the call before still holds. At
    // level the sine is 0, so the least factor of 0.25 stands in for it, and the nose turns by 0.5
    // x 8 x 2/6 x 0.25, about 0.33.
    EXPECT_FLOAT_EQ(pitch(0.0f, 2.0f, 8), 0.0f + 0.5f * 8 * 2.0f / 6.0f * 0.25f * 1.0f);
    // The turn would be about 49 degrees; the upper limit holds the nose at 89.
    EXPECT_FLOAT_EQ(pitch(80.0f, 6.0f, 100), 89.0f);
    // Back at speed 1.0 the flag is cleared before the nose is turned, so the input is ignored and
    // the nose settles by 2.0, to 8.0.
    EXPECT_FLOAT_EQ(pitch(10.0f, 1.0f, 10), 10.0f - std::max(2.0f * degrees(10.0f, std::cos), 2.0f));
    EXPECT_EQ(get(work(), GliderWork::steering), 0);
}

TEST_P(GliderTest, CrossingLevelSoundsOnlyBelowInput30) {
    init();
    mirror->returns(0);  // k = -1: a positive input turns the nose down
    for (const auto& [input, sounds] :
         {std::tuple{int16_t{29}, 1u}, std::tuple{int16_t{30}, 0u}, std::tuple{int16_t{-20}, 1u}}) {
        SCOPED_TRACE(input);
        // Starts on the side from which the input turns the nose through level. Near level the
        // factor is 0.25, so input 29 turns it by 0.5 x 29 x 0.25 = 3.625, from 1.0 to -2.625, and
        // input -20 by 2.5 the other way, from -1.0 to 1.5.
        const float start = input > 0 ? 1.0f : -1.0f;
        glider().set(GameObject::local_rot, 2, start);
        put(work(), GliderWork::speed, 6.0f);
        put(GameGlobals::stick.at(GameGlobals::kAddress), game::StickInput::x, input);
        const size_t before = sound->call_count();
        caller.call(glider_pitch, kGlider);
        // A negative product means the nose changed sides. It must hold for input 30 as well, so
        // that the silence there comes from the input and not from a missed crossing.
        EXPECT_LT(nose() * start, 0.0f);
        EXPECT_EQ(sound->call_count() - before, sounds);
    }
    EXPECT_EQ(sound->last_call().arg(0), 0x52u);
    // The 7 is what the replaced slot_sound_parameter returned, passed on with the request.
    EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundArgs::object_class), 7);
}

TEST_P(GliderTest, CrashWithTheRiderAboardStartsTheFall) {
    init();
    ride();
    // This frame just moves it from waiting to flight; the rider is drawn to the middle from the
    // next one on.
    frame();
    // In flight the rider's offset shrinks by 1.0 a frame: 2.5, 1.5, 0.5, and then 0.0, where it
    // stops instead of swinging over to -0.5.
    record<GameObject>(kPlayer).set(GameObject::local_pos, 0, 2.5f);
    frame();
    EXPECT_FLOAT_EQ(record<GameObject>(kPlayer).get(GameObject::local_pos, 0), 1.5f);
    frame();
    frame();
    EXPECT_FLOAT_EQ(record<GameObject>(kPlayer).get(GameObject::local_pos, 0), 0.0f);
    // Contact while the player stands elsewhere: flight goes on.
    record<ObjProbeSet>(kProbes).set(ObjProbeSet::contact, 4u);
    // The player is still in the glider's child slot here; just its carrier has changed.
    record<ObjProbeSet>(kPlayerProbes).set(ObjProbeSet::carrier, kOther);
    frame();
    EXPECT_EQ(glider().get(GameObject::sub_state), GliderOverlay::kFlight);
    EXPECT_EQ(drop_state->call_count(), 0u);
    record<ObjProbeSet>(kPlayerProbes).set(ObjProbeSet::carrier, kGlider);
    frame();
    EXPECT_EQ(glider().get(GameObject::sub_state), GliderOverlay::kFall);
    // The crash lets the player go once, through the same request that leaving the box uses.
    EXPECT_EQ(drop_state->call_count(), 1u);
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::want_list2), 0);
    // The fall works through a target: no sideways speed and 8.0 downward, approached by 0.5 a
    // frame.
    EXPECT_EQ(glider().get_all(GameObject::target_velocity), (std::vector<float>{0.0f, 8.0f, 0.0f}));
    EXPECT_FLOAT_EQ(glider().get(GameObject::velocity_step, 1), 0.5f);
}

TEST_P(GliderTest, FallsWithTheNoseAlongItsVelocity) {
    init();
    ride();
    frame();
    // At 300 the glider is past the box's edge of 290, so the flight state's rider check fails and
    // the fall starts without any contact.
    glider().set(GameObject::screen_x, 300);  // the box left: dropped, falling
    frame();
    EXPECT_EQ(glider().get(GameObject::sub_state), GliderOverlay::kFall);
    // One step of 0.5 takes x from 1.0 to 0.5, towards its target of 0, while y would go from 7.75
    // to 8.25 and is held at 8.0.
    glider().set(GameObject::velocity, {1.0f, 7.75f});
    frame();
    EXPECT_FLOAT_EQ(glider().get(GameObject::velocity, 0), 0.5f);
    EXPECT_FLOAT_EQ(glider().get(GameObject::velocity, 1), 8.0f);  // limited to the target
    // The nose follows the velocity after this frame's step, not the one set above: the arc
    // tangent of 8.0 over 0.5 gives about -86.4 degrees. The tolerance leaves room for the game's
    // own fatan2, which runs on the constants from SetUp.
    EXPECT_NEAR(nose(), -std::atan2(8.0, 0.5) * 180.0 / M_PI, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GliderTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
