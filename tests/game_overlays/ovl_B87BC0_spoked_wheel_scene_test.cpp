// The spoked wheel's overlay in a scene on the real object core and
// collision, at its link address and elsewhere: the wheel makes its twelve
// platforms as children through the game's creation, turns at its step and
// carries the ten on its rim round with it; the ridden platform bobs about
// its home in the air and breaks off, with its sound, where its probes
// meet the tile map. Removed, each gives back what it and its children
// held.
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/ride_platform.h"
#include "game/records/spoked_wheel.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::SpokedWheelOverlay;
using Work = game::SpokedWheelWork;
using Ride = game::RidePlatformOverlay;
using RideWork = game::RidePlatformWork;

constexpr uint32_t kRom = 0xB87BC0, kLink = 0x80427940;
constexpr float kTurnStep = 2.0f, kRadius = 250.0f, kPi = 3.14159265f;

class SpokedWheelScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpokedWheelScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Each kind's mode 1, sub-state 0 routine; still motions and entries
        // without a start routine for every sub-state.
        word(Data::kRoutines + 4, game::address_of<spoked_wheel_state_turn>());
        word(Ride::kViewRoutines + 4, game::address_of<spoked_wheel_view_lock_state_carry>());
        word(Ride::kRoutines + 16, game::address_of<spoked_wheel_ride_state_wait>());
        const uint32_t still = scene_memory(game::MotionDescriptor::kSize);
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        word(Data::kMotions, still);
        word(Data::kEntries, entry);
        word(Ride::kViewMotions, still);
        word(Ride::kViewEntries, entry);
        for (uint32_t sub = 0; sub < 4; sub++) {
            word(Ride::kMotions + 4 * sub, still);
            word(Ride::kEntries + 4 * sub, entry);
        }
        mem().write<float>(base + Data::kTurnStep, kTurnStep);
        mem().write<float>(base + Ride::kBobStep, 10.0f);
        for (uint16_t kind : {Ride::kWheelKind, Ride::kViewLockKind, Ride::kRideKind}) add_overlay_kind(kind, kRom);
        // The ridden platform's probes: its ground, head and two sides.
        set_probe_points(Ride::kRideKind, {{0, 10, 0}, {0, -10, 0}, {-20, 0, 0}, {20, 0, 0}});
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }

    uint32_t base = 0;
};

TEST_P(SpokedWheelScene, TheWheelTurnsAndCarriesItsRimPlatformsRound) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t wheel = place(Ride::kWheelKind, 400.0f, 100.0f);
    step();
    ASSERT_TRUE(live(wheel));
    const uint32_t w = get(wheel, GameObject::work);
    ASSERT_NE(w, 0u);
    const std::vector<uint32_t> platforms = children(wheel);
    EXPECT_EQ(platforms.size(), 12u) << "ten on the rim, two beside the hub";
    for (uint32_t p : platforms) EXPECT_EQ(get(p, GameObject::kind_code), Ride::kViewLockKind);

    step(10);
    const float turn = get(wheel, GameObject::local_rot[2]);
    EXPECT_GT(turn, 0.0f);
    const float before = turn;
    step(5);
    EXPECT_FLOAT_EQ(get(wheel, GameObject::local_rot[2]), before + 5 * kTurnStep);
    for (uint32_t i = 0; i < Work::kSpokes; i++) {
        const uint32_t p = get(w, Work::platforms[i]);
        ASSERT_NE(p, 0u) << i;
        const float a = (36.0f * static_cast<float>(i) + get(wheel, GameObject::local_rot[2])) * kPi / 180.0f;
        EXPECT_NEAR(x(p), std::cos(a) * kRadius, 0.5f) << i;
        EXPECT_NEAR(y(p), std::sin(a) * kRadius, 0.5f) << i;
        EXPECT_NE(get(p, GameObject::work), 0u) << i << ": its own init ran";
    }

    caller.call(object_destroy, wheel);
    step(3);
    EXPECT_FALSE(live(wheel));
    for (uint32_t p : platforms) EXPECT_FALSE(live(p));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(SpokedWheelScene, TheRiddenPlatformBobsInTheAirAndBreaksOffOnTheFloor) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t ride = place(Ride::kRideKind, 300.0f, 100.0f);
    step();
    ASSERT_TRUE(live(ride));
    const uint32_t w = get(ride, GameObject::work);
    ASSERT_NE(w, 0u);
    float least = 100.0f, most = 100.0f;
    for (int i = 0; i < 72; i++) {
        step();
        least = std::fmin(least, y(ride));
        most = std::fmax(most, y(ride));
    }
    EXPECT_TRUE(live(ride));
    EXPECT_NEAR(least, 92.0f, 0.1f);
    EXPECT_NEAR(most, 108.0f, 0.1f);
    EXPECT_TRUE(one_shots().empty());

    // Its home brought down to the floor's top (y 160): the ground probe
    // meets the floor and it breaks off at once.
    put(w, RideWork::home_y, 155.0f);
    step(12);
    EXPECT_FALSE(live(ride));
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(Ride::kBreakSound)});
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpokedWheelScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
