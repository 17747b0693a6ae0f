// The rolling drum in a scene on the real object core, the sound requests
// and the library's sine, at its link address and elsewhere: made, it holds
// its tread as a hidden child; set spinning, the tread turns the drum with
// the spin sound playing until friction stops it and the sound with it;
// removed, the two give back what they held.
#include <cmath>
#include <numbers>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/rolling_drum.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::DrumTreadWork;
using game::DrumWork;
using game::GameObject;
using Data = game::RollingDrumOverlay;

constexpr uint32_t kRom = 0xBC99A0, kLink = 0x80469740;
constexpr uint16_t kDrumKind = 0x4118, kTreadKind = 0x4119;
// The row of the sound table that holds the spin sound; the column varies, so the checks go by
// row.
constexpr int32_t kSpinSoundRow = 58;
constexpr float kPi = std::numbers::pi_v<float>;

// Runs the overlay against the real object core, without the fakes of the unit tests, so creation,
// child handling, removal and sound requests take their full path over several frames.
class RollingDrumScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RollingDrumScene() {
        zadove::test::SceneSetup setup;
        // The drum is placed at x 300, so the player starts 600 units away from it and doesn't
        // ride the tread.
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // The numbers below rest on these values, written over the overlay's data after loading:
        // friction takes 0.02 per frame from a forward spin, and the dead zone is 0.1.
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
        // The order is the numbering of sub_state: 0 idle, 1 dropped, 2 spinning down, 3 ridden, 4
        // riderless, 5 returning to the top. Moving an entry changes what every state number
        // means.
        const uint32_t tread_states[] = {game::address_of<rolling_drum_tread_state_idle>(),
                                         game::address_of<rolling_drum_tread_state_dropped>(),
                                         game::address_of<rolling_drum_tread_state_spin_down>(),
                                         game::address_of<rolling_drum_tread_state_ridden>(),
                                         game::address_of<rolling_drum_tread_state_riderless>(),
                                         game::address_of<rolling_drum_tread_state_to_top>()};
        // The tread's states start one row into its table, which is why set_state is called with 1
        // before the state number.
        for (uint32_t i = 0; i < 6; i++)
            mem().write<uint32_t>(base + Data::kTreadStates + Data::kTreadStateRow + 4 * i, tread_states[i]);
        mem().write<uint32_t>(base + Data::kDrumStates + 4, game::address_of<rolling_drum_state_turn>());
        // One motion descriptor serves the six tread states and the drum alike.
        const uint32_t still = scene_memory(game::MotionDescriptor::kSize);
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(base + Data::kTreadMotions + 4 * i, still);
        mem().write<uint32_t>(base + Data::kDrumMotions, still);
        mem().write<uint32_t>(base + Data::kDrumEntries, forward_entry({0}, 1));
        // The sine isn't replaced in this scene, so the constants it reads must be in place before
        // the drum computes its corners.
        place_series_trig_constants();
        // Both kinds come from the same overlay. The tread has to be registered too, because the
        // drum creates it by kind.
        add_overlay_kind(kDrumKind, kRom);
        add_overlay_kind(kTreadKind, kRom);
    }
    // True if the spin sound plays in any column of its row.
    bool spin_sound() const {
        for (const auto& [row, column] : table_sounds_playing())
            if (row == kSpinSoundRow) return true;
        return false;
    }
    uint32_t base = 0;
};

TEST_P(RollingDrumScene, HoldsItsTreadAndGivesAllBackWhenRemoved) {
    // Both counts are taken before the drum exists; the end of the test compares against them.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t drum = place(kDrumKind, 300.0f, 200.0f);
    step();
    ASSERT_TRUE(live(drum));
    const std::vector<uint32_t> held = children(drum);
    ASSERT_EQ(held.size(), 1u);
    const uint32_t tread = held[0];
    EXPECT_EQ(get(tread, GameObject::kind_code), kTreadKind);
    EXPECT_EQ(get(tread, GameObject::hidden), 1);
    // One record for the drum and one for the tread it made itself.
    EXPECT_EQ(records_in_use(), records_before + 2);
    // Corner 1 straight up: the six corners 60 degrees apart from 30, their
    // sines from the library's sine.
    const uint32_t tw = get(tread, GameObject::work);
    ASSERT_NE(tw, 0u);
    for (uint32_t i = 0; i < 6; i++) {
        const float angle = 30.0f + 60.0f * static_cast<float>(i);
        EXPECT_FLOAT_EQ(DrumTreadWork::corner_angle.get(rdram(), tw, i), angle) << i;
        // The tolerance leaves room for the game's own sine, which need not agree with std::sin to
        // the last bit.
        EXPECT_NEAR(DrumTreadWork::corner_sin.get(rdram(), tw, i), std::sin(angle * kPi / 180.0f), 1e-5f) << i;
    }
    step(20);
    EXPECT_EQ(get(get(drum, GameObject::work), DrumWork::angle), 30.0f) << "nobody turns it";
    EXPECT_FALSE(spin_sound());

    // Only the drum is destroyed. The tread must go as its child, and the frames that follow give
    // the removal time to finish.
    caller.call(object_destroy, drum);
    step(3);
    EXPECT_FALSE(live(tread));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "both works, display records and probe sets given back";
}

TEST_P(RollingDrumScene, ASpinTurnsTheDrumWithItsSoundUntilFrictionStopsIt) {
    const uint32_t drum = place(kDrumKind, 300.0f, 200.0f);
    step();
    const uint32_t tread = children(drum).at(0), tw = get(tread, GameObject::work);
    // The spin is written first; the state set next, 2, only slows it down and adds no torque.
    put(tw, DrumTreadWork::spin, 1.0f);
    caller.call(rolling_drum_tread_set_state, tread, 1u, 2u, 0u);
    step();
    EXPECT_TRUE(spin_sound()) << "a fast spin is heard";
    const float after_one = get(get(drum, GameObject::work), DrumWork::angle);
    // 1.0 - 0.02 = 0.98 is left after friction, and 30 + 0.98 = 30.98. Turning before friction
    // would give 31.
    EXPECT_FLOAT_EQ(after_one, 30.98f) << "friction first, then the turn";
    step(10);
    const float turned = get(get(drum, GameObject::work), DrumWork::angle);
    EXPECT_GT(turned, after_one);
    EXPECT_EQ(turned, get(tw, DrumTreadWork::base_angle)) << "the drum shows the tread's angle";
    EXPECT_TRUE(spin_sound());

    // Down to the dead zone in 45 frames; a frame later the spin is still
    // and the sound stops.
    step(60);
    EXPECT_EQ(get(tw, DrumTreadWork::spin), 0.0f);
    EXPECT_FALSE(spin_sound());
    EXPECT_EQ(get(tread, GameObject::sub_state), 0) << "back on top, idle";
    EXPECT_TRUE(live(drum));
    EXPECT_TRUE(live(tread));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RollingDrumScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
