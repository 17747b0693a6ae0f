// The squash flyer in a scene on the real object core, creation, hierarchy
// and angle math, at its link address and elsewhere: hung on its spawner it
// makes its two parts, waits turned toward its target until the spawner is
// ready, lands on the target after 30 frames, squashes its first part
// (with the sound) and stretches it back, the parts keeping their places
// scaled by part A's size, and tells the spawner.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/squash_flyer.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::SquashFlyerOverlay;
using W = game::SquashFlyerWork;
using SpawnerWork = game::SquashFlyerSpawnerWork;

constexpr uint32_t kRom = 0xEA6DA0, kLink = 0x807AF100;
constexpr uint16_t kSpawnerKind = 0x4500, kTargetKind = 0x4501;

class SquashFlyerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SquashFlyerScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[7] = {0,
                                      game::address_of<squash_flyer_place_part>(),
                                      game::address_of<squash_flyer_aim>(),
                                      game::address_of<squash_flyer_fly>(),
                                      game::address_of<squash_flyer_squash>(),
                                      game::address_of<squash_flyer_stretch>(),
                                      game::address_of<squash_flyer_idle>()};
        for (uint32_t m = 0; m < 7; m++) mem().write<uint32_t>(base + D::kStateTable + 4 * m, routines[m]);
        mem().write<float>(base + D::kSquashLimit, 0.5f);
        mem().write<float>(base + D::kSquashStep, 0.25f);
        mem().write<float>(base + D::kStretchStep, 0.375f);
        add_overlay_kind(D::kFlyerKind, kRom);
        add_overlay_kind(D::kPartKind, kRom);
        add_kind_with_init(kSpawnerKind, routine("spawner").addr());
        add_kind_with_init(kTargetKind, routine("target").addr());
    }
    uint32_t base = 0;
};

TEST_P(SquashFlyerScene, WaitsFliesOntoTheTargetSquashesAndStretches) {
    const uint32_t spawner = place(kSpawnerKind, 100.0f, 100.0f);
    const uint32_t target = place(kTargetKind, 190.0f, 40.0f);
    step();
    const uint32_t sw = scene_memory(0x100);
    put(spawner, GameObject::work, sw);
    put(sw, SpawnerWork::target, target);
    // Hung on the spawner at its own place, as the spawner hangs it.
    const uint32_t flyer = create(new_id(D::kFlyerKind), 100.0f, 100.0f);
    ASSERT_NE(flyer, 0u);
    caller.call(object_child_attach, spawner, flyer);
    put(flyer, GameObject::attach_mode, GameObject::kAttachFree);
    step(2);
    ASSERT_TRUE(live(flyer));
    const uint32_t w = get(flyer, GameObject::work);
    const uint32_t a = get(w, W::part_a), b = get(w, W::part_b);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(children(flyer), (std::vector<uint32_t>{a}));
    EXPECT_EQ(children(a), (std::vector<uint32_t>{b}));
    EXPECT_EQ(get(a, GameObject::id_low) & 0x3FF, 512);
    EXPECT_EQ(get(b, GameObject::id_low) & 0x3FF, 513);
    EXPECT_EQ(get(get(b, GameObject::gfx), game::ObjGfx::prim_colour[3]), 192);
    EXPECT_EQ(get(a, GameObject::hidden), 0) << "placed";
    EXPECT_EQ(x(a), -24.0f);
    EXPECT_EQ(y(b), 32.0f);
    // Creation leaves the rest scale at 0: part A rests at 1 here.
    put(a, GameObject::base_scale[0], 1.0f);

    // Waiting: turned toward the target (90 right, 60 up), telling the spawner.
    EXPECT_EQ(get(flyer, GameObject::mode), D::kAimMode);
    EXPECT_EQ(get(spawner, GameObject::kind_word), 1);
    EXPECT_NEAR(get(flyer, GameObject::local_rot[2]), 33.69f - 90.0f, 0.1f);
    EXPECT_EQ(get(w, W::step_x), 3.0f);
    EXPECT_EQ(get(w, W::step_y), 2.0f);
    put(sw, SpawnerWork::ready, 1u);
    put(spawner, GameObject::sub_state, uint8_t{3});
    step(3);
    EXPECT_EQ(get(flyer, GameObject::mode), D::kAimMode) << "sub-state 3 holds it";
    put(spawner, GameObject::sub_state, uint8_t{4});
    put(spawner, GameObject::kind_word, 0);
    step();
    ASSERT_EQ(get(flyer, GameObject::mode), D::kFlightMode);
    step(29);
    EXPECT_EQ(get(flyer, GameObject::mode), D::kFlightMode);
    step();
    EXPECT_EQ(get(flyer, GameObject::mode), D::kSquashMode);
    EXPECT_NEAR(x(flyer), 190.0f, 1e-3f);
    EXPECT_NEAR(y(flyer), 40.0f, 1e-3f);

    std::vector<float> sizes;
    for (int i = 0; i < 4; i++) {
        step();
        sizes.push_back(get(a, GameObject::local_scale[0]));
        EXPECT_EQ(get(a, GameObject::local_scale[1]), sizes.back());
    }
    EXPECT_EQ(sizes, (std::vector<float>{0.75f, 0.5f, 0.875f, 1.0f}));
    EXPECT_EQ(get(flyer, GameObject::mode), D::kDoneMode);
    EXPECT_EQ(get(spawner, GameObject::kind_word), 1) << "told at the end";
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(D::kSquashSound)}));
    step();
    EXPECT_EQ(x(b), 16.0f);
    EXPECT_EQ(y(a), 110.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SquashFlyerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
