// The stage controller's keyframe tracks, views, free camera, lane colours
// and fade level, with its overlay at its link address and moved. The view
// set-up and read-back stand in as fakes that keep the view they are given.
#include <array>
#include <cmath>

#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_math.h"
#include "game/records/pad.h"
#include "game/records/stage_controller.h"
#include "zadove_test/game_fixture.h"

namespace stage_views_test {
namespace {

using namespace game;

// The stage object's work pointer leads from kObject to kWork. The addresses lie far enough apart
// for the records the tests place there not to overlap.
constexpr uint32_t kObject = 0x80180000, kWork = 0x80200000;
// The track header at kTrack points to the keys at kKeys. A header takes eight bytes, so a second
// track would start at kTrack + 8, still well below the keys. kSample receives the eight floats of
// one sample.
constexpr uint32_t kTrack = 0x80300000, kKeys = 0x80300100, kSample = 0x80301000;
constexpr uint32_t kPad = 0x80302000;
constexpr uint32_t kBackground = 0x80303000, kCompanion = 0x80303400, kFade = 0x80303800;
constexpr uint32_t kCompanionWork = 0x80304000;
constexpr uint32_t kGfx = 0x80305000;  // the display record of object n at kGfx + 0x100 n

using View = std::array<float, 8>;  // position, target, angle, view angle

// The parameter is the address the overlay is loaded at. A test places records in game memory,
// calls a stage controller function through the caller and then looks at memory, at the recorded
// view or at the calls a fake has received. The view member is shared state: the set-up fake
// writes it and the read-back fake returns it, so a test can assign it to choose the view the free
// camera starts from.
class StageViewTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StageViewTest() : base(GetParam()) {
        // An EXPECT, because a googletest ASSERT returns from the function it is in and cannot be
        // used in a constructor.
        EXPECT_TRUE(zadove::test::load_game_overlay(StageCtlOverlay::kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_atan_table(mem());
        zadove::test::place_trig_constants(mem());
        // The spline weights' constants: a uniform B-spline.
        put(ObjectMathData::spline_outer_first, 1.0f / 6.0f);
        // The three weights add up to one: at factor 0 a sample is 1/6 of the key before, 2/3 of
        // the key itself and 1/6 of the key after. Four equal keys therefore give back their own
        // value.
        put(ObjectMathData::spline_inner, 2.0f / 3.0f);
        put(ObjectMathData::spline_outer_last, 1.0f / 6.0f);
        put(kObject, GameObject::work, kWork);
        put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
        set_up = &replace<view_look_set>("view set-up");
        // Position and target arrive as addresses of three floats each, the angle and the view
        // angle as float bits in integer arguments. The floats are copied out during the call, so
        // the caller may reuse its buffers afterwards.
        set_up->does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t pos = game::arg_u32(rdram, ctx, 0), target = game::arg_u32(rdram, ctx, 1);
            for (uint32_t i = 0; i < 3; i++) {
                view[i] = rd<float>(rdram, pos + 4 * i);
                view[3 + i] = rd<float>(rdram, target + 4 * i);
            }
            view[6] = zadove_bits_to_float(game::arg_u32(rdram, ctx, 2));
            view[7] = zadove_bits_to_float(game::arg_u32(rdram, ctx, 3));
            // Counts set-ups but not read-backs, so a test can tell a view that was set again to
            // the same values from one that was left alone.
            views++;
        });
        read_back = &replace<view_look_get>("view read-back");
        // Here all four arguments are addresses to write to, the angle and the view angle
        // included. What comes back is the last view set up, or the one the test assigned since.
        read_back->does([this](uint8_t* rdram, zadove_context* ctx) {
            for (uint32_t i = 0; i < 3; i++) {
                wr<float>(rdram, game::arg_u32(rdram, ctx, 0) + 4 * i, view[i]);
                wr<float>(rdram, game::arg_u32(rdram, ctx, 1) + 4 * i, view[3 + i]);
            }
            wr<float>(rdram, game::arg_u32(rdram, ctx, 2), view[6]);
            wr<float>(rdram, game::arg_u32(rdram, ctx, 3), view[7]);
        });
    }
    // Turns an offset in the overlay's data into its address for this run. Tables must be reached
    // this way, since the overlay is not always at its link address.
    uint32_t at(uint32_t offset) const { return base + offset; }
    // Writes the values one after another, four bytes apart. A call may run on from one named
    // field into the data behind it.
    void floats(uint32_t addr, std::initializer_list<float> values) {
        for (float v : values) {
            mem().write<float>(addr, v);
            addr += 4;
        }
    }
    // Key i: length, angle and seven values v + 10 k.
    void key(int32_t i, uint16_t length, int16_t angle, int16_t v, uint8_t hold = 0) {
        // A key takes 20 bytes, so key 1 lies at kKeys + 20 and key 2 at kKeys + 40.
        const uint32_t k = kKeys + StageTrackKey::kSize * static_cast<uint32_t>(i);
        put(k, StageTrackKey::length, length);
        put(k, StageTrackKey::angle, angle);
        // The first six values are the position and the target, the seventh the view angle. With v
        // = 100 they are 100, 110 and so on up to 160.
        for (uint32_t j = 0; j < 7; j++) put(k, StageTrackKey::values[j], static_cast<int16_t>(v + 10 * j));
        put(k, StageTrackKey::hold, hold);
    }
    // The count is separate from the keys written, so a track can be given fewer keys than there
    // are in memory.
    void track(int16_t n) {
        put(kTrack, StageTrack::keys, kKeys);
        put(kTrack, StageTrack::key_count, n);
    }
    // The sample's order differs from the key's: six values, then the key's angle at index 6, then
    // the key's seventh value at index 7.
    std::vector<float> sample() {
        std::vector<float> s;
        for (uint32_t i = 0; i < 8; i++) s.push_back(mem().read<float>(kSample + 4 * i));
        return s;
    }

    const uint32_t base;
    View view{};
    int views = 0;
    zadove::test::FakeFunction* set_up = nullptr;
    zadove::test::FakeFunction* read_back = nullptr;
};

using KeyframeTrackTest = StageViewTest;

// With a single key there is nothing to blend towards, so the sample must be that key at the
// start, inside its length and long after it.
TEST_P(KeyframeTrackTest, OneKeyGivesItsValuesAtEveryTime) {
    key(0, 30, 45, 100);
    track(1);
    // The key is 30 long: 29 is the last time inside it, 30 the first one past it.
    for (int32_t t : {0, 29, 30, 500}) {
        caller.call(stage_controller_sample_track, kSample, kTrack, t);
        const std::vector<float> s = sample();
        for (uint32_t j = 0; j < 6; j++) EXPECT_FLOAT_EQ(s[j], 100.0f + 10 * j) << "t = " << t;
        EXPECT_FLOAT_EQ(s[6], 45.0f);
        EXPECT_FLOAT_EQ(s[7], 160.0f);
    }
}

// The key lengths 10, 20 and 30 put the keys at the times 0, 10 and 30. A time picks the span it
// falls in, and the factor is the part of that span already run.
TEST_P(KeyframeTrackTest, TheSpanAndItsFactorComeFromTheKeyLengths) {
    key(0, 10, 0, 0);
    key(1, 20, 0, 100);
    key(2, 30, 0, 200);
    track(3);
    // With the blend replaced, the chosen keys and the factor can be read from its arguments. The
    // factor is a leading float and travels in f12, yet still takes up argument 0, so the sample
    // is argument 1 and the four keys are arguments 2 to 5.
    auto& blend = replace<stage_controller_blend_keys>("blend");
    const uint32_t k1 = kKeys + 20, k2 = kKeys + 40;
    caller.call(stage_controller_sample_track, kSample, kTrack, 10);
    // Time 10 is exactly where key 1 begins, so the span has already moved on: factor 0 from key 1
    // rather than factor 1 from key 0.
    EXPECT_EQ(blend.last_call().f12, 0.0f);
    EXPECT_EQ(blend.last_call().arg(3), k1);
    caller.call(stage_controller_sample_track, kSample, kTrack, 25);
    // Time 25 is 15 into key 1's length of 20, and 15 / 20 = 0.75.
    EXPECT_EQ(blend.last_call().f12, 0.75f);
    EXPECT_EQ(blend.last_call().arg(4), k2);
    for (int32_t t : {30, 90}) {  // the last key and past the end: all four keys are key 2
        caller.call(stage_controller_sample_track, kSample, kTrack, t);
        for (int i = 2; i < 6; i++) EXPECT_EQ(blend.last_call().arg(i), k2) << "t = " << t;
        EXPECT_EQ(blend.last_call().f12, 0.0f);
    }
    // At time 0 the key before the first is key 1 mirrored about key 0.
    caller.call(stage_controller_sample_track, kSample, kTrack, 0);
    // The key before the first is a record made for the call and not part of the track, so the
    // test reads it through the address the blend was given.
    const uint32_t mirror = blend.last_call().arg(2);
    EXPECT_NE(mirror, kKeys);
    // Mirroring takes twice the middle key less the other one: 2 * 0 - 100 = -100.
    EXPECT_EQ(get(mirror, StageTrackKey::values[0]), -100);
    EXPECT_EQ(blend.last_call().arg(3), kKeys);
}

// Time 7 lies between key 0 and key 1. The hold flag is on key 1, the end of the span, and makes
// the sample stay at key 0's values, 50 and 50 + 50 = 100, with no pull from the 500 ahead.
TEST_P(KeyframeTrackTest, AHoldOnTheNextKeyFreezesTheSpan) {
    key(0, 10, 0, 50);
    key(1, 10, 0, 500, 1);
    key(2, 10, 0, 900);
    track(3);
    caller.call(stage_controller_sample_track, kSample, kTrack, 7);
    EXPECT_FLOAT_EQ(sample()[0], 50.0f);
    EXPECT_FLOAT_EQ(sample()[5], 100.0f);
}

TEST_P(KeyframeTrackTest, MirroredAnglesWrapAcrossTheHalfTurn) {
    key(0, 10, 170, 30);
    key(1, 10, -170, 10);
    // The arguments are the key to mirror about, the key to mirror and the place for the result.
    caller.call(stage_controller_mirror_key, kKeys, kKeys + 20, kSample);
    // 2 * 170 - (-170) = 510, which is brought back into the half turn as 510 - 360 = 150.
    EXPECT_EQ(get(kSample, StageTrackKey::angle), 150);
    EXPECT_EQ(get(kSample, StageTrackKey::values[0]), 50);
    // The seventh values are 30 + 60 = 90 and 10 + 60 = 70, so the mirrored one is 180 - 70 = 110.
    // Only the angle wraps.
    EXPECT_EQ(get(kSample, StageTrackKey::values[6]), 2 * 90 - 70);
}

TEST_P(KeyframeTrackTest, TheAngleBlendRunsContinuousAcrossTheHalfTurn) {
    // 170, -170, 170, -170 are blended as 170, 190, 170, 190: at t = 0 the
    // weights are 1/6, 2/3, 1/6 and 0.
    const int16_t angles[4] = {170, -170, 170, -170};
    for (int32_t i = 0; i < 4; i++) key(i, 10, angles[i], 0);
    const uint32_t k = StageTrackKey::kSize;
    caller.call(stage_controller_blend_keys, 0.0f, kSample, kKeys, kKeys + k, kKeys + 2 * k, kKeys + 3 * k);
    // The sum is about 183.3, just past the half turn. Blending the stored angles as they are
    // would give about -56.7 and swing the view the long way round.
    EXPECT_NEAR(sample()[6], 170.0f / 6.0f + 190.0f * 2.0f / 3.0f + 170.0f / 6.0f, 1e-4);
    // The shift by a full turn must not be written back, because neighbouring spans blend the same
    // keys again.
    EXPECT_EQ(get(kKeys + k, StageTrackKey::angle), -170) << "the keys themselves stay";
}

// Key 0 is filled in although the count is 0, so a sampler that read it anyway would show up as
// 100 in place of the 12.5 put there beforehand.
TEST_P(KeyframeTrackTest, ATrackWithoutKeysLeavesTheSample) {
    key(0, 10, 0, 100);
    track(0);
    mem().write<float>(kSample, 12.5f);
    caller.call(stage_controller_sample_track, kSample, kTrack, 5);
    EXPECT_EQ(mem().read<float>(kSample), 12.5f);
}

using ViewSettingTest = StageViewTest;

TEST_P(ViewSettingTest, TheTitleViewAndThePanBetweenTheFixedPairs) {
    floats(at(StageCtlOverlay::title_view), {1, 2, 3, 4, 5, 6});
    caller.call(stage_controller_title_view);
    // The table supplies only position and target. The angle 0 and the view angle 40 come from the
    // routine itself.
    EXPECT_EQ(view, (View{1, 2, 3, 4, 5, 6, 0, 40}));
    floats(at(StageCtlOverlay::pan_start), {0, 0, 0, 10, 20, 30});
    floats(at(StageCtlOverlay::pan_end), {100, 200, 300, 10, 40, 70});
    // The counter is a float behind an integer argument, and the calling convention passes such a
    // float in an integer register, hence the bits.
    caller.call(stage_controller_pan_view, kObject, zadove_float_to_bits(1000.0f));
    // The pan takes 2000 counts, so 1000 is halfway: x goes from 0 to 50 of 100, the target's y
    // from 20 to 30 of 40.
    EXPECT_EQ(view, (View{50, 100, 150, 10, 30, 50, 0, 40}));
    // The pan stops at the end pair: at 2000 it has just arrived, and 9000 gives the same view.
    for (float counter : {2000.0f, 9000.0f}) {
        caller.call(stage_controller_pan_view, kObject, zadove_float_to_bits(counter));
        EXPECT_EQ(view, (View{100, 200, 300, 10, 40, 70, 0, 40}));
    }
    // There is no such stop at the start. -1000 gives the factor -0.5 and runs on backwards: 0 -
    // 0.5 * 100 = -50, and for the target's y 20 - 0.5 * 20 = 10.
    caller.call(stage_controller_pan_view, kObject, zadove_float_to_bits(-1000.0f));
    EXPECT_EQ(view, (View{-50, -100, -150, 10, 10, 10, 0, 40}));
}

TEST_P(ViewSettingTest, TrackViewsSampleTheControllersTracks) {
    put(kWork, StageCtlWork::camera_tracks, kTrack);
    // The replaced sampler shows which track and time were asked for. The view that results is not
    // looked at here.
    auto& sampler = replace<stage_controller_sample_track>("track sampler");
    caller.call(stage_controller_intro_track_view, kObject, 500);
    EXPECT_EQ(sampler.last_call().arg(1), kTrack + 8);
    // The intro uses the second track and holds its time at 179 at most, so 500 becomes 179 while
    // 12 below passes unchanged.
    EXPECT_EQ(sampler.last_call().arg(2), 179u);
    caller.call(stage_controller_intro_track_view, kObject, 12);
    EXPECT_EQ(sampler.last_call().arg(2), 12u);
    caller.call(stage_controller_rest_track_view, kObject);
    // The rest view is the first track at time 0, whatever the intro time was.
    EXPECT_EQ(sampler.last_call().arg(1), kTrack);
    EXPECT_EQ(sampler.last_call().arg(2), 0u);
}

TEST_P(ViewSettingTest, TheLaneViewAndTheChangeBlend) {
    // The table has one entry for each lane from -1 to 12, so lane n is entry n + 1. Entry e gets
    // the position e and the target -e, which lets the view tell the entry it came from.
    for (uint32_t e = 0; e < 14; e++) {
        const float v = static_cast<float>(e);
        floats(at(StageCtlOverlay::lane_views) + 24 * e, {v, v, v, -v, -v, -v});
    }
    put(kWork, StageCtlWork::current_lane, -1);
    caller.call(stage_controller_lane_view, kObject);
    EXPECT_EQ(view, (View{0, 0, 0, 0, 0, 0, 0, 40}));
    put(kWork, StageCtlWork::current_lane, 4);
    caller.call(stage_controller_lane_view, kObject);
    EXPECT_EQ(view, (View{5, 5, 5, -5, -5, -5, 0, 40}));
    // A change from lane 2 to lane 3 with change length 100 for lane 2.
    put(kWork, StageCtlWork::current_lane, StageCtlWork::kNoLane);
    put(kWork, StageCtlWork::previous_lane, 2);
    put(kWork, StageCtlWork::next_lane, 3);
    put(kWork, StageCtlWork::slot_direction[0], 2);
    // The change lengths are indexed like the views, by lane + 1, so lane 2 has the entry 3.
    mem().write<int16_t>(at(StageCtlOverlay::change_lengths) + 2 * 3, 100);
    // The six floats are the stored position and target the change starts from. The view is that
    // start plus w times the way to the leading lane's view.
    floats(StageCtlWork::view_position.at(kWork), {100, 100, 100, 100, 100, 100});
    // The stored angle and view angle are kept as float bits and go into the view unblended, as
    // the 7 and 33 in the expectations show.
    put(kWork, StageCtlWork::view_value, zadove_float_to_bits(7.0f));
    put(kWork, StageCtlWork::view_word, zadove_float_to_bits(33.0f));
    put(kWork, StageCtlWork::lane_value[2], 0);
    caller.call(stage_controller_lane_view, kObject);
    EXPECT_EQ(view, (View{4, 4, 4, -4, -4, -4, 7, 33}));  // w = 1: the next lane's view at once
    // w is the root of the part still to run: 1 - 75 / 100 = 0.25 gives 0.5. The position is then
    // 100 + 0.5 * (4 - 100) = 52 and the target 100 + 0.5 * (-4 - 100) = 48.
    put(kWork, StageCtlWork::lane_value[2], 75);          // w = sqrt(0.25)
    caller.call(stage_controller_lane_view, kObject);
    EXPECT_EQ(view, (View{52, 52, 52, 48, 48, 48, 7, 33}));
    // In this direction the root is taken of the part already run, 75 / 100, and the view heads
    // for lane 2's entry 3, which gives an x of about 16.
    put(kWork, StageCtlWork::slot_direction[0], 3);  // the previous lane leads: w = sqrt(0.75)
    caller.call(stage_controller_lane_view, kObject);
    EXPECT_FLOAT_EQ(view[0], 100.0f + (3.0f - 100.0f) * std::sqrt(0.75f));
    const int before = views;
    // Comparing the count of set-ups, not the view, shows that nothing was set at all.
    put(kWork, StageCtlWork::lane_value[2], 100);  // reached the change length: the view stays
    caller.call(stage_controller_lane_view, kObject);
    EXPECT_EQ(views, before);
}

using FreeCameraTest = StageViewTest;

// 7 and 0 are the lanes just outside the range. A button that moves the view in lanes 1 to 6 is
// held, so it is the lane that keeps the view from being set.
TEST_P(FreeCameraTest, OnlyLanesOneToSixHaveTheCamera) {
    view = View{0, 0, -100, 0, 0, 0, 0, 40};
    put(kPad, PadState::buttons, 0x0010);
    for (int32_t lane : {7, 0}) {
        put(kWork, StageCtlWork::current_lane, lane);
        caller.call(stage_controller_free_camera, kObject);
        EXPECT_EQ(views, 0);
        EXPECT_EQ(get(kWork, StageCtlWork::camera_idle), 0.0f);
    }
}

TEST_P(FreeCameraTest, HeldButtonsTurnTheViewWithinTheLanesLimits) {
    for (uint32_t table :
         {StageCtlOverlay::camera_distance_min, StageCtlOverlay::camera_distance_max, StageCtlOverlay::camera_pitch_max,
          StageCtlOverlay::camera_pitch_min, StageCtlOverlay::camera_yaw_limit}) {
        // These limits are wide enough for the small move below to touch none but the minimum
        // distance of 50.
        const float v = table == StageCtlOverlay::camera_distance_min   ? 50.0f
                        : table == StageCtlOverlay::camera_distance_max ? 500.0f
                        : table == StageCtlOverlay::camera_pitch_max    ? 60.0f
                        : table == StageCtlOverlay::camera_pitch_min    ? -60.0f
                                                                        : 90.0f;
        // Each table has six entries, one for each lane the camera works in. They all get the same
        // limit, so the result does not hang on the lane chosen.
        for (uint32_t k = 0; k < 6; k++) mem().write<float>(at(table) + 4 * k, v);
    }
    // Two factors that turn radians into degrees, 180 / pi each.
    floats(at(StageCtlOverlay::pitch_degrees), {180.0f / 3.14159265f, 180.0f / 3.14159265f});
    put(kWork, StageCtlWork::current_lane, 2);
    // The drift step and the idle count start off non-zero so that the reset by a held button can
    // be seen.
    put(kWork, StageCtlWork::drift_steps[1], 5.0f);
    put(kWork, StageCtlWork::camera_idle, 120.0f);
    // Straight behind the target at distance 100: closer and farther together move closer.
    view = View{0, 0, -100, 0, 0, 0, 3, 40};
    // 0x0010 moves closer and 0x2000 farther. With both held the distance goes from 100 to 99, one
    // unit a call.
    put(kPad, PadState::buttons, 0x0010 | 0x2000);
    caller.call(stage_controller_free_camera, kObject);
    // The position is worked out again from distance and angles, so it is compared with a
    // tolerance, while the untouched angle 3 must come back exactly.
    EXPECT_NEAR(view[2], -99.0f, 1e-3f);
    EXPECT_EQ(view[6], 3.0f);
    EXPECT_EQ(get(kWork, StageCtlWork::drift_steps[1]), 0.0f);
    EXPECT_EQ(get(kWork, StageCtlWork::camera_idle), 0.0f);
    // Below the lane's minimum distance: raised to it though closer is held.
    view = View{0, 0, -20, 0, 0, 0, 0, 40};
    put(kPad, PadState::buttons, 0x0010);
    caller.call(stage_controller_free_camera, kObject);
    // The distance 20 is raised to the minimum of 50 in one call, and the direction from the
    // target is kept.
    EXPECT_NEAR(view[2], -50.0f, 1e-3f);
}

TEST_P(FreeCameraTest, AnIdleViewDriftsOnlyAfterThreeHundredFrames) {
    put(kWork, StageCtlWork::current_lane, 1);
    put(kPad, PadState::buttons, 0);
    // The first float is what the drift angle gains in one drifting frame. The 2 and -2 pairs
    // bound the three drift steps checked at the end.
    floats(at(StageCtlOverlay::drift_angle_step), {1.0f, 0.5f, 2.0f, -2.0f, 2.0f, -2.0f, 2.0f, -2.0f});
    floats(at(StageCtlOverlay::pitch_degrees), {180.0f / 3.14159265f, 180.0f / 3.14159265f});
    view = View{0, 0, -100, 0, 0, 0, 0, 40};
    // The idle count starts at 0, and the first 301 calls without a button only wait. The next
    // call is the first one to set a view.
    for (int i = 0; i < 301; i++) caller.call(stage_controller_free_camera, kObject);
    EXPECT_EQ(views, 0);
    caller.call(stage_controller_free_camera, kObject);
    EXPECT_EQ(views, 1);
    // The steps are held to their bounds only; the test does not fix their exact values.
    for (uint32_t i = 0; i < 3; i++) EXPECT_LE(std::fabs(get(kWork, StageCtlWork::drift_steps[i])), 2.0f);
    // One step of 1.0 after 302 calls: the waiting frames add nothing to the drift angle.
    EXPECT_EQ(get(kWork, StageCtlWork::drift_angle), 1.0f);
}

using LaneColourTest = StageViewTest;

TEST_P(LaneColourTest, ColoursFadeLevelAndTheLaneRoutineReachTheCompanions) {
    // The finder below looks kinds up in this map by reference, so a later change to the map
    // changes which objects exist for the code under test.
    std::map<uint32_t, uint32_t> objects{{0x450C, kBackground}, {0x4505, kCompanion}, {0x4014, kFade}};
    replace<object_find_by_kind>("find kind").does([&objects](uint8_t* rdram, zadove_context* ctx) {
        const auto it = objects.find(game::arg_u32(rdram, ctx, 0) & 0xFFFF);
        game::ret(ctx, it == objects.end() ? 0u : it->second);
    });
    for (auto [object, n] : {std::pair{kBackground, 0u}, {kCompanion, 1u}, {kFade, 2u}}) {
        put(object, GameObject::gfx, kGfx + 0x100 * n);
    }
    put(kCompanion, GameObject::work, kCompanionWork);
    // Two entries of six bytes, for the lanes -1 and 0. Each entry holds two colours of three
    // bytes.
    mem().write_bytes(at(StageCtlOverlay::lane_colours), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    put(kWork, StageCtlWork::current_lane, -1);
    caller.call(stage_controller_set_background_colours, kObject);
    // Lane -1 takes the first entry. Its two colours land in two four-byte groups, each with a 0
    // in the byte ahead of it.
    EXPECT_EQ(mem().read_bytes(kGfx + 0xC, 8), (std::vector<uint8_t>{0, 1, 2, 3, 0, 4, 5, 6}));
    put(kWork, StageCtlWork::current_lane, StageCtlWork::kNoLane);
    // Only the hand-over during a lane change is checked here. The blend itself has its own test
    // below.
    auto& blend = replace<stage_controller_blend_change_colours>("colour blend");
    caller.call(stage_controller_set_background_colours, kObject);
    EXPECT_EQ(blend.last_call().arg(1), kObject);

    // Fade level 255 n / d, truncated.
    caller.call(stage_controller_set_fade_level, 15.0f, 30.0f);
    // 255 * 15 / 30 = 127.5, cut to 127.
    EXPECT_EQ(get(kGfx + 0x200, ObjGfx::prim_colour[3]), 127);
    caller.call(stage_controller_set_fade_level, -1.0f, 30.0f);
    // A negative level has its own result. Cutting -8.5 to a byte would have left 0xF8, not 0xFF.
    EXPECT_EQ(get(kGfx + 0x200, ObjGfx::prim_colour[3]), 0xFF);

    // The lane routine of lanes 1-6 for the kind-0x4505 object.
    auto& routine = fake(0x807E0000, "lane routine");
    // The table starts with lane 1, so the second word is lane 2's routine.
    mem().write<uint32_t>(at(StageCtlOverlay::lane_step_routines) + 4, 0x807E0000);
    put(kWork, StageCtlWork::current_lane, 2);
    caller.call(stage_controller_companion_lane_step, kObject);
    EXPECT_EQ(routine.last_call().arg(1), kCompanionWork);
    EXPECT_EQ(get(kCompanionWork, StageCompanionWork::active), 1);
    put(kWork, StageCtlWork::current_lane, 3);  // no routine: the word stays
    caller.call(stage_controller_companion_lane_step, kObject);
    EXPECT_EQ(get(kCompanionWork, StageCompanionWork::active), 1);
    put(kWork, StageCtlWork::current_lane, 7);
    caller.call(stage_controller_companion_lane_step, kObject);
    // Outside lanes 1 to 6 the word is cleared, unlike in a lane that merely has no routine.
    EXPECT_EQ(get(kCompanionWork, StageCompanionWork::active), 0);

    // The fade start: sub-mode 10 (9 for the skip's fade), the fade object
    // made, level 0.
    auto& create = replace<stage_controller_spawn_fade>("create fade");
    const struct {
        zadove_func_ptr start;
        int32_t sub_mode;
        float length;
    } fades[] = {{stage_controller_start_fade, 10, 45.0f}, {stage_controller_start_skip_fade, 9, 10.0f}};
    for (const auto& c : fades) {
        // The counter and the level are made non-zero before each start, so the zeros expected
        // below must have been written by it.
        put(kWork, StageCtlWork::fade_counter, 4.0f);
        put(kGfx + 0x200, ObjGfx::prim_colour[3], 0x80);
        // The fake collects calls over both rounds, so the count is compared with the one before
        // this start.
        const size_t made = create.calls().size();
        caller.call(c.start, kObject, zadove_float_to_bits(c.length));
        EXPECT_EQ(create.calls().size(), made + 1);
        EXPECT_EQ(get(kWork, StageCtlWork::sub_mode), c.sub_mode);
        EXPECT_EQ(get(kWork, StageCtlWork::fade_length), c.length);
        EXPECT_EQ(get(kWork, StageCtlWork::fade_counter), 0.0f);
        EXPECT_EQ(get(kGfx + 0x200, ObjGfx::prim_colour[3]), 0);
    }
    objects.clear();  // without the fade object nothing happens
    // 30 of 30 would be the full level, so the 0 that stays shows that nothing was written.
    caller.call(stage_controller_set_fade_level, 30.0f, 30.0f);
    EXPECT_EQ(get(kGfx + 0x200, ObjGfx::prim_colour[3]), 0);
}

// The colours of a stretch change go from the next lane's entry to the
// previous lane's as the previous lane's value runs up to its change
// length; the other way round while the stretch runs back (direction 3).
TEST_P(LaneColourTest, AStretchChangeBlendsTheTwoLanesColours) {
    // Where the blend writes its six bytes, away from the display records.
    constexpr uint32_t kOut = 0x80306000;
    // Entry e (lane e - 1) holds 10 + 11 e + i: two neighbours differ by 11.
    for (uint32_t e = 0; e < 14; e++) {
        for (uint32_t i = 0; i < 6; i++)
            mem().write<uint8_t>(at(StageCtlOverlay::lane_colours) + 6 * e + i, 10 + 11 * e + i);
    }
    // Lane 2 is entry 3 and starts at 43, lane 3 is entry 4 and starts at 54. Value 5 of 10 gives
    // 43 + 5.5, cut to 48; value 3 run backwards gives 54 - 3.3, cut to 50. A value past the
    // length counts as the length, and a length of 0 as a finished change. The last two cases
    // reach the ends of the table: lanes 0 and -1 give 21 - 5.5, cut to 15, and lanes 11 and 12
    // give 142 + 5.5, cut to 147.
    const struct {
        int32_t next, previous, direction, value;
        int16_t length;
        uint8_t first;  // the blend's first byte; byte i is first + i
    } cases[] = {
        {2, 3, 2, 0, 10, 43}, {2, 3, 2, 10, 10, 54}, {2, 3, 2, 5, 10, 48},    {2, 3, 2, 20, 10, 54},
        {2, 3, 2, 3, 10, 46}, {2, 3, 3, 3, 10, 50},  {2, 3, 3, 10, 10, 43},   {2, 3, 2, 0, 0, 54},
        {2, 2, 2, 7, 10, 43}, {0, -1, 2, 5, 10, 15}, {11, 12, 2, 5, 10, 147},
    };
    for (const auto& c : cases) {
        // 1000 is far past the length of 10. A blend that read another lane's value would come out
        // as a finished change.
        for (uint32_t lane = 0; lane < 12; lane++) put(kWork, StageCtlWork::lane_value[lane], 1000);
        put(kWork, StageCtlWork::base_value, 1000);
        put(kWork, StageCtlWork::final_value, 1000);
        // Lane -1 runs on the base value, the final stretch on its own.
        if (c.previous < 0) {
            put(kWork, StageCtlWork::base_value, c.value);
        } else if (c.previous >= 12) {
            put(kWork, StageCtlWork::final_value, c.value);
        } else {
            put(kWork, StageCtlWork::lane_value[static_cast<uint32_t>(c.previous)], c.value);
        }
        // The previous lane's length counts, at index lane + 1, so lane -1 uses the first entry.
        mem().write<int16_t>(at(StageCtlOverlay::change_lengths) + 2 * static_cast<uint32_t>(c.previous + 1), c.length);
        put(kWork, StageCtlWork::next_lane, c.next);
        put(kWork, StageCtlWork::previous_lane, c.previous);
        put(kWork, StageCtlWork::slot_direction[0], c.direction);
        caller.call(stage_controller_blend_change_colours, kOut, kObject);
        std::vector<uint8_t> expected;
        // Both entries rise by one from byte to byte, so the blend between them does too.
        for (uint8_t i = 0; i < 6; i++) expected.push_back(static_cast<uint8_t>(c.first + i));
        EXPECT_EQ(mem().read_bytes(kOut, 6), expected)
            << c.next << " from " << c.previous << ", direction " << c.direction << ", value " << c.value;
    }
}

// The link address and one other. Code that used a linked address without moving it would pass at
// the first and fail at the second.
const auto kLoadAddresses = ::testing::Values(StageCtlOverlay::kLink, 0x80600000u);
// The aliases make four suites of the one fixture class. Each needs its own instantiation, as the
// tests of a suite left out here would not run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, KeyframeTrackTest, kLoadAddresses);
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ViewSettingTest, kLoadAddresses);
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FreeCameraTest, kLoadAddresses);
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LaneColourTest, kLoadAddresses);

}  // namespace
}  // namespace stage_views_test
