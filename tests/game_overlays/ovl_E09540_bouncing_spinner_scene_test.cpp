// The bouncing spinner in a scene on the real object core, default motion,
// probes against the tile map, random numbers and sound requests, at its
// link address and elsewhere: set off diagonally, it meets the floor,
// bounces off it at the same speed with its sound, and spins and wobbles
// from the bounce.
#include <algorithm>
#include <cmath>

#include "game/records/bouncing_spinner.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::BouncingSpinnerWork;
using game::GameObject;
using Data = game::BouncingSpinnerOverlay;

constexpr uint32_t kRom = 0xE09540, kLink = 0x806F66A0;
constexpr uint16_t kKind = 0x45EB;

class BouncingSpinnerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BouncingSpinnerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<bouncing_spinner_state>());
        const uint32_t motions = scene_memory(game::MotionDescriptor::kSize);
        mem().write<uint32_t>(base + Data::kMotions, motions);
        mem().write<uint32_t>(base + Data::kEntries, forward_entry({3, 4}, 2));
        mem().write<float>(base + Data::kBounceRate, 0.25f);
        mem().write<float>(base + Data::kSpinDamping, 0.9f);
        mem().write<float>(base + Data::kSpring, 0.125f);
        mem().write<float>(base + Data::kRateDamping, 0.75f);
        // Head, feet, back and front, 8 from its centre.
        set_probe_points(kKind, {{0, -8, 0}, {0, 8, 0}, {-8, 0, 0}, {8, 0, 0}});
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(BouncingSpinnerScene, BouncesOffTheFloorAtItsSpeedAndSpins) {
    const uint32_t o = place(kKind, 300.0f, 120.0f);
    step();
    ASSERT_TRUE(live(o));
    put(o, GameObject::base_scale[0], 1.0f);
    put(o, GameObject::base_scale[1], 1.0f);
    int frames = 0;
    while (get(o, GameObject::velocity[1]) > 0.0f && frames < 120) {
        step();
        frames++;
    }
    ASSERT_LT(frames, 120) << "it never met the floor";
    EXPECT_EQ(get(o, GameObject::velocity[1]), -1.0f) << "bounced at the same speed";
    EXPECT_EQ(get(o, GameObject::velocity[0]), -1.0f);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(Data::kBounceSound)});
    EXPECT_NE(get(get(o, GameObject::work), BouncingSpinnerWork::spin), 0.0f);
    float widest = 0.0f;
    const float angle = get(o, GameObject::local_rot[2]);
    for (int i = 0; i < 10; i++) {
        step();
        widest = std::max(widest, get(o, GameObject::local_scale[0]));
    }
    EXPECT_GT(widest, 1.0f) << "wobbling from the bounce";
    EXPECT_NE(get(o, GameObject::local_rot[2]), angle) << "spinning";
    EXPECT_LT(y(o), 160.0f - 8.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BouncingSpinnerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
