// The ride platform of the flyers' overlay in a scene on the real object
// core, at its link address and elsewhere: placed free with no rider, it
// keeps its looping sound and counts down its time; near the end it
// flashes and beeps, ever faster, and when the time is up it bursts with
// its sound and is gone, its looping sound stopped and its work given back.
#include <algorithm>

#include "game/records/flyer.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::RideWork;
using D = game::FlyerOverlay;

constexpr uint32_t kRom = 0xB7D930, kLink = 0x8041D660;

class RidePlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RidePlatformScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kRideRoutines + D::kRideRow + 4,
                              game::address_of<cargo_flyer_ride_state_ride>());
        const uint32_t still = scene_memory(game::MotionDescriptor::kSize);
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        put(entry, game::ObjStateEntry::frame_ids, scene_memory(4));
        for (uint32_t sub = 0; sub < 2; sub++) {
            mem().write<uint32_t>(base + D::kRideMotions + 4 * sub, still);
            mem().write<uint32_t>(base + D::kRideEntries + 4 * sub, entry);
        }
        add_overlay_kind(D::kRide, kRom);
        set_probe_points(D::kRide, {{0, 8, 0}});
    }
    bool looping() {
        for (const auto& [row, column] : table_sounds_playing())
            if (row == static_cast<int32_t>(D::kSoundRow)) return true;
        return false;
    }
    size_t count(uint32_t sound) {
        const std::vector<int32_t> s = one_shots();
        return static_cast<size_t>(std::count(s.begin(), s.end(), static_cast<int32_t>(sound)));
    }

    uint32_t base = 0;
};

TEST_P(RidePlatformScene, CountsDownBeepsAndBursts) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t ride = place(D::kRide, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(ride));
    ASSERT_NE(get(ride, GameObject::work), 0u);
    EXPECT_TRUE(looping());

    // Quiet until the last stretch of its time.
    step(RideWork::kBurstFrames - RideWork::kBeepBelow - 10);
    EXPECT_TRUE(live(ride));
    EXPECT_EQ(count(D::kBeepSound), 0u);
    EXPECT_EQ(x(ride), 200.0f);
    EXPECT_EQ(y(ride), 100.0f);

    // Beeping, the gaps shrinking, then the burst.
    std::vector<int> beeps;
    int frame = 0;
    for (; frame < RideWork::kBeepBelow + 20 && live(ride); frame++) {
        const size_t before = count(D::kBeepSound);
        step();
        if (count(D::kBeepSound) > before) beeps.push_back(frame);
    }
    EXPECT_FALSE(live(ride));
    ASSERT_GE(beeps.size(), 3u);
    EXPECT_LT(beeps.back() - beeps[beeps.size() - 2], beeps[1] - beeps[0]) << "faster toward the end";
    EXPECT_EQ(count(D::kBurstSound), 1u);
    EXPECT_EQ(count(D::kBoardSound), 0u) << "nobody boarded";
    step(3);
    EXPECT_FALSE(looping()) << "its looping sound stopped with it";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RidePlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
