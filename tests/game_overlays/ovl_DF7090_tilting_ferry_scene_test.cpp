// The tilting ferry platform in a scene on the real object core, hierarchy,
// player search, rider placement and table sounds, at the overlay's link
// address and elsewhere: it waits, bobbing, until the player rides it, then
// carries the player along +x with its looping sound for its journey, and
// stops; its removal stops the sound.
#include <bit>
#include <utility>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/tilting_ferry.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using D = game::TiltingFerryOverlay;
using W = game::TiltingFerryWork;

// The suite loads the image at kLink and at a second address, so table and tuning addresses are
// formed from base.
constexpr uint32_t kRom = 0xDF7090, kLink = 0x806DF430;

class TiltingFerryScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TiltingFerryScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The order is the sub-state's number, 0 to 4: wait, start, travel, slow, stopped. The
        // same index picks the row of drive and the motion list below.
        const uint32_t routines[] = {
            game::address_of<tilting_ferry_state_wait>(), game::address_of<tilting_ferry_state_start>(),
            game::address_of<tilting_ferry_state_travel>(), game::address_of<tilting_ferry_state_slow>(),
            game::address_of<tilting_ferry_state_stopped>()};
        // Per sub-state the x speed's limit and step; both bob descriptors
        // move it up and down by a quarter.
        const std::pair<float, float> drive[] = {
            {0.0f, 0.0f}, {3.0f, 0.25f}, {3.0f, 0.05f}, {0.0f, -0.25f}, {0.0f, -0.25f}};
        for (uint32_t sub = 0; sub < 5; sub++) {
            mem().write<uint32_t>(base + D::kStateTable + D::kStateRow + 4 * sub, routines[sub]);
            // Each sub-state gets its own list of two descriptors, one for each direction of the
            // bob.
            const uint32_t list = scene_memory(2 * MotionDescriptor::kSize);
            mem().write<uint32_t>(base + D::kMotions + 4 * sub, list);
            for (uint32_t n = 0; n < 2; n++) {
                const uint32_t d = list + MotionDescriptor::kSize * n;
                // Parameters 0 and 3 are the x limit and step, and 1 and 4 the y limit and step.
                // They are stored as words, hence the bit casts. Descriptor 0 drives y towards
                // -0.5 and descriptor 1 towards 0.5, so changing between them makes the bob.
                put(d, MotionDescriptor::params[0], std::bit_cast<uint32_t>(drive[sub].first));
                put(d, MotionDescriptor::params[3], std::bit_cast<uint32_t>(drive[sub].second));
                put(d, MotionDescriptor::params[1], std::bit_cast<uint32_t>(n == 0 ? -0.5f : 0.5f));
                put(d, MotionDescriptor::params[4], std::bit_cast<uint32_t>(n == 0 ? -0.125f : 0.125f));
            }
        }
        // The tuning floats are also supplied by the test, so the distances and speeds checked
        // below follow from these numbers. For instance the ferry stops at an x speed around 0.25
        // after travelling at up to 3.
        const std::pair<uint32_t, float> tuning[] = {
            {D::kTiltDrive, 1.0f},      {D::kLeastSpeedX, 0.5f}, {D::kDipRise, 0.1f},        {D::kDipFall, 0.1f},
            {D::kBobDown, -1.0f},       {D::kBobUp, 1.0f},       {D::kRestoreCap, 0.5f},     {D::kRestoreRise, 0.1f},
            {D::kRestoreFloor, -0.5f},  {D::kRestoreFall, 0.1f}, {D::kRiderTorque, 0.05f},   {D::kKickRiding, 0.01f},
            {D::kKickRidingEnd, 0.01f}, {D::kKickLeft, 0.01f},   {D::kKickLeftEnd, 0.01f},   {D::kBoardSpeedX, 0.5f},
            {D::kTravelSpeedX, 1.5f},   {D::kStopSpeedX, 0.25f}, {D::kPushSpeedRight, 0.5f}, {D::kPushSpeedLeft, -0.5f},
            {D::kLandSpeedY, 1.0f},     {D::kLandDamping, 0.5f}};
        for (const auto& [at, value] : tuning) mem().write<float>(base + at, value);
        add_overlay_kind(D::kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(TiltingFerryScene, BoardedItCarriesThePlayerItsJourneyWithItsSoundAndStops) {
    const uint32_t ferry = place(D::kKind, 100.0f, 120.0f);
    step();
    ASSERT_TRUE(live(ferry));
    const uint32_t w = get(ferry, GameObject::work);
    ASSERT_NE(w, 0u);
    const float base_y = get(w, W::base_y);
    // The init takes 11 off the placed height: 120 - 11 = 109. The bob is measured from there.
    EXPECT_EQ(base_y, 109.0f);
    float low = base_y, high = base_y;
    // Sixty frames are enough for the bob to pass half a unit on both sides of base_y. At no time
    // may y exceed base_y by more than ten.
    for (int i = 0; i < 60; i++) {
        step();
        low = std::min(low, y(ferry));
        high = std::max(high, y(ferry));
    }
    EXPECT_EQ(get(ferry, GameObject::sub_state), D::kWaiting);
    EXPECT_EQ(x(ferry), 100.0f) << "it waits at its place";
    EXPECT_LT(low, base_y - 0.5f) << "bobbing";
    EXPECT_GT(high, base_y + 0.5f);
    EXPECT_LE(high, base_y + 10.0f);
    EXPECT_TRUE(table_sounds_playing().empty());

    // Riding means being the ferry's child, so the adoption is what starts the journey. A local x
    // of 0 puts the player in the middle, away from the edges where a rider is held.
    caller.call(object_child_adopt, ferry, player);
    put(player, GameObject::local_pos[0], 0.0f);
    int frames = 0;
    // The limit of 1000 frames ends the loop if the ferry never stops, and the assertion after it
    // then fails.
    for (; frames < 1000 && get(ferry, GameObject::sub_state) != D::kStopped; frames++) {
        step();
        if (get(ferry, GameObject::sub_state) == D::kTravelling) {
            // One sound, number 85, must be playing throughout the journey. A second entry would
            // mean it was started again while still running.
            ASSERT_EQ(table_sounds_playing().size(), 1u);
            EXPECT_EQ(table_sounds_playing()[0].first, 85);
        }
        EXPECT_LE(std::abs(get(ferry, GameObject::local_rot[2])), 17.0f);
    }
    ASSERT_EQ(get(ferry, GameObject::sub_state), D::kStopped);
    // The journey is 1000 long, so it ends past 100 + 1000 = 1100. Slowing from 3 by 0.25 a frame
    // adds about 2.75 + 2.5 + ... + 0.25 = 16.5, which stays below 1120 even with the last
    // travelling frame's overshoot.
    EXPECT_GT(x(ferry), 1100.0f);
    EXPECT_LT(x(ferry), 1120.0f);
    EXPECT_TRUE(table_sounds_playing().empty()) << "its sound stopped with it";
    EXPECT_EQ(get(player, GameObject::parent), ferry);
    EXPECT_NEAR(world_x(player), world_x(ferry), 0.01f) << "the player carried along";
    const float stopped = x(ferry);
    step(20);
    EXPECT_EQ(x(ferry), stopped);
}

TEST_P(TiltingFerryScene, ItsRemovalStopsItsSound) {
    const uint32_t ferry = place(D::kKind, 100.0f, 120.0f);
    step();
    caller.call(object_child_adopt, ferry, player);
    put(player, GameObject::local_pos[0], 0.0f);
    // Steps until the sound has started, for 40 frames at most. The assertion after it keeps the
    // test from passing merely because there was never a sound to stop.
    for (int i = 0; i < 40 && table_sounds_playing().empty(); i++) step();
    ASSERT_FALSE(table_sounds_playing().empty());
    // The player is detached first, as it is the ferry's child by now and releasing the ferry's
    // tree would take it along.
    caller.call(object_detach, player);
    caller.call(object_tree_release, ferry);
    step(3);
    EXPECT_FALSE(live(ferry));
    EXPECT_TRUE(table_sounds_playing().empty());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TiltingFerryScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
