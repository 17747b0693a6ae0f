// The pendulum in a scene on the real object core and hierarchy, at its link
// address and elsewhere: made, it hangs from the pivot where it was placed
// with its companion as a child; left alone, it swings on its circle about
// the pivot from side to side, dying down; removed, it and its companion
// give back what they held.
#include <algorithm>
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/pendulum.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::PendulumWork;
using Data = game::PendulumOverlay;

constexpr uint32_t kRom = 0xBC8A80, kLink = 0x80468820;
constexpr uint16_t kWithCompanion = 0x4081, kCompanion = 0x459C;
constexpr float kPivotX = 200.0f, kPivotY = 40.0f, kRadius = 128.0f;

class PendulumScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PendulumScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<pendulum_frame>());
        const uint32_t entries = scene_memory(game::ObjStateEntry::kSize), poses = scene_memory(16);
        put(entries, game::ObjStateEntry::frame_ids, poses);
        mem().write<uint32_t>(base + Data::kStepLists, entries);
        mem().write<float>(base + Data::kRestoring, 0.01f);
        mem().write<float>(base + Data::kDamping, 0.99f);
        mem().write<float>(base + Data::kCompanionZ, -2.0f);
        add_overlay_kind(kWithCompanion, kRom);
        add_kind_with_init(kCompanion, routine("companion").addr());
    }
    uint32_t base = 0;
};

TEST_P(PendulumScene, SwingsOnItsCircleAboutThePivotDyingDown) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t p = place(kWithCompanion, kPivotX, kPivotY);
    step();
    ASSERT_TRUE(live(p));
    const uint32_t w = get(p, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, PendulumWork::pivot_x), 200);
    EXPECT_EQ(get(w, PendulumWork::pivot_y), 40);
    EXPECT_EQ(get(w, PendulumWork::radius), 128);
    const std::vector<uint32_t> held = children(p);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(get(held[0], GameObject::kind_code), kCompanion);
    EXPECT_EQ(get(held[0], GameObject::local_pos[2]), -2.0f);
    EXPECT_EQ(records_in_use(), records_before + 2);

    // Swings to both sides of the pivot, always on the circle, and the
    // second swing to the right falls short of the first.
    float first_right = 0.0f, second_right = 0.0f, left = 0.0f;
    int crossings = 0;
    float last = 0.0f;
    for (int frame = 0; frame < 600; frame++) {
        step();
        const float dx = x(p) - kPivotX, dy = y(p) - kPivotY;
        ASSERT_NEAR(std::sqrt(dx * dx + dy * dy), kRadius, 0.5f) << frame;
        EXPECT_GT(dy, 0.0f) << "below the pivot, frame " << frame;
        if ((dx > 0.0f) != (last > 0.0f) && frame > 0) crossings++;
        last = dx;
        if (crossings == 0) first_right = std::max(first_right, dx);
        if (crossings == 1) left = std::min(left, dx);
        if (crossings == 2) second_right = std::max(second_right, dx);
    }
    EXPECT_GT(first_right, 10.0f);
    EXPECT_LT(left, -10.0f);
    EXPECT_GT(second_right, 0.0f);
    EXPECT_LT(second_right, first_right) << "damped";

    caller.call(object_destroy, p);
    step(3);
    EXPECT_FALSE(live(p));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PendulumScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
