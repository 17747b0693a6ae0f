// The rising bubbles in a scene on the real object core, its pools, lists,
// motion and tile map, at two load addresses: the entry publishes the hook
// and the pool, the hook's bubbles rise two a frame from where they were
// asked for, go in their 80th frame while in the water or as soon as they
// leave it, and a full pool makes no more.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/rising_bubble.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::RisingBubbleOverlay;

constexpr uint32_t kRom = 0xE7E680;

class RisingBubbleScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RisingBubbleScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 8, game::address_of<rising_bubble_state_rise>());
        mem().write<float>(base + D::kScaleBase, 1.0f);
        add_overlay_kind(D::kKind, kRom);
    }
    void water(int from_row) {
        for (int row = from_row; row < 10; row++) grid().row(row, 0, grid().columns() - 1, 0x1000);
    }
    uint32_t make(float x, float y) {
        const uint32_t hook = get(GameGlobals::kAddress, GameGlobals::rising_particle_hook);
        EXPECT_EQ(hook, game::address_of<rising_bubble_make>()) << "published by the entry";
        const uint32_t at = scene_memory(12);
        mem().write<float>(at, x);
        mem().write<float>(at + 4, y);
        return static_cast<uint32_t>(caller.call_addr(hook, at));
    }
    uint32_t base = 0;
};

TEST_P(RisingBubbleScene, BubblesRiseAndGoAtTheirAgeOrOnLeavingTheWater) {
    water(7);  // from y 112 down to the floor
    const uint32_t deep = make(100.0f, 158.0f);
    ASSERT_NE(deep, 0u);
    step(2);
    ASSERT_TRUE(live(deep));
    const float y0 = y(deep);
    step(10);
    EXPECT_FLOAT_EQ(y(deep), y0 - 20.0f) << "two a frame";
    int frames = 12;
    while (live(deep) && frames < 100) {
        step();
        frames++;
    }
    // It leaves the water 46 above where it started, long before its 80th frame.
    EXPECT_LT(frames, 40);
    EXPECT_TRUE(objects_of_kind(D::kKind).empty());
}

TEST_P(RisingBubbleScene, InDeepWaterABubbleLastsItsEightyFramesAndAFullPoolMakesNoMore) {
    water(0);
    const uint32_t bubble = make(100.0f, 159.0f);
    ASSERT_NE(bubble, 0u);
    step();  // listed; its init runs
    for (int age = 1; age < 80; age++) {
        step();
        ASSERT_TRUE(live(bubble)) << age;
    }
    step();
    EXPECT_FALSE(live(bubble));

    step(4);
    std::vector<uint32_t> made;
    for (uint32_t i = 0; i < D::kPoolElements; i++) made.push_back(make(50.0f + i, 150.0f));
    for (uint32_t b : made) EXPECT_NE(b, 0u);
    EXPECT_EQ(make(200.0f, 150.0f), 0u) << "the pool is full";
}

// The overlay links inside the scene's own record area, so it runs at two other addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RisingBubbleScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
