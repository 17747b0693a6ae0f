// The hopping water creature in a scene on the real object core, probes and
// floor: placed in the air it falls onto the floor with its own probe
// routines and starts hopping; a player landing on it bounces up and the
// creature squashes and is released.
//
// The overlay is linked inside the scene's own record area, so it runs at
// two addresses below it.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/water_hopper.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::WaterHopperOverlay;
using W = game::WaterHopperWork;

constexpr uint32_t kRom = 0xE11800;

class WaterHopperScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WaterHopperScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        place_object_step_data();
        // The overlay's tables as its image holds them: feet on the floor
        // routine, front and back on the walls, and the state routines.
        const uint32_t floor = game::address_of<water_hopper_floor>();
        const uint32_t turn = game::address_of<water_hopper_wall_turn>();
        const uint32_t stop = game::address_of<water_hopper_wall_stop>();
        const uint32_t probes[12] = {0, 0, 0, floor, 0, floor, turn, turn, turn, stop, stop, stop};
        for (uint32_t i = 0; i < 12; i++) mem().write<uint32_t>(base + D::kProbeRoutines + 4 * i, probes[i]);
        const uint32_t states[12] = {game::address_of<water_hopper_fall_then_wait>(),
                                     game::address_of<water_hopper_wait>(),
                                     game::address_of<water_hopper_idle>(),
                                     game::address_of<water_hopper_wind_up>(),
                                     game::address_of<water_hopper_airborne>(),
                                     game::address_of<water_hopper_sinking>(),
                                     game::address_of<water_hopper_paddling>(),
                                     game::address_of<water_hopper_fall>(),
                                     game::address_of<water_hopper_hop>(),
                                     game::address_of<water_hopper_big_jump>(),
                                     game::address_of<water_hopper_squashed>(),
                                     game::address_of<water_hopper_flipped>()};
        mem().write<uint32_t>(base + D::kStateTable, game::address_of<water_hopper_idle_mode>());
        for (uint32_t i = 0; i < 12; i++)
            mem().write<uint32_t>(base + D::kStateTable + D::kStateRow + 4 * i, states[i]);
        mem().write<float>(base + D::kStartStepX, 0.5f);
        mem().write<float>(base + D::kStartStepY, 0.5f);
        // Hops in place: no leap speed.
        set_probe_points(D::kPlain, body_probes());
        set_box(D::kPlain, 8, 8);
        add_overlay_kind(D::kPlain, kRom);
    }
    uint32_t base = 0;
};

TEST_P(WaterHopperScene, FallsOntoTheFloorAndHopsThenSquashesUnderThePlayer) {
    const uint32_t hopper = place(D::kPlain, 300.0f, 100.0f);
    step();
    ASSERT_TRUE(live(hopper));
    ASSERT_EQ(get(hopper, GameObject::sub_state), D::kFall);
    const uint32_t w = get(hopper, GameObject::work);
    ASSERT_NE(w, 0u);
    int frames = 0;
    while (get(hopper, GameObject::sub_state) == D::kFall && frames < 120) step(), frames++;
    EXPECT_EQ(get(hopper, GameObject::sub_state), D::kHop);
    EXPECT_EQ(get(w, W::on_ground), 1u);
    EXPECT_EQ(get(w, W::water), 0u);
    // Its feet stand on the floor of row 10 (y 160).
    EXPECT_NEAR(y(hopper), 152.0f, 1.0f);
    step(30);
    EXPECT_TRUE(live(hopper));
    EXPECT_GT(get(w, W::step) + get(w, W::hop_cool_down), 0u) << "it is hopping";

    // The player lands on it from above.
    const uint32_t offset = scene_memory(16), half = offset + 8;
    mem().write<float>(offset, 0.0f);
    mem().write<float>(offset + 4, 5.0f);
    mem().write<float>(half, 10.0f);
    mem().write<float>(half + 4, 10.0f);
    caller.call(water_hopper_contact, hopper, player, offset, half);
    EXPECT_EQ(get(hopper, GameObject::sub_state), D::kSquashed);
    EXPECT_EQ(get(player, GameObject::velocity[1]), -2.5f);
    const auto shots = one_shots();
    EXPECT_NE(std::find(shots.begin(), shots.end(), int32_t{D::kStompSound}), shots.end());
    step(29);
    EXPECT_TRUE(live(hopper));
    step(3);
    EXPECT_FALSE(live(hopper));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WaterHopperScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
