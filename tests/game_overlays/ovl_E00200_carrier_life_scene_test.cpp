// A hovering carrier's life in a scene on the real object core, probes,
// sound requests and the game's random numbers, through the overlay's own
// entry for both kinds, at the link address and elsewhere: it hangs a real
// cargo and bobs; when the cargo is destroyed it falls to the floor with
// the landing's shake, waits 100-140 frames and calls a new cargo down from
// above the view within 72 of its own x.
#include <cmath>
#include <vector>

#include "game/records/camera.h"
#include "game/records/cargo_carriers.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CargoData;
using game::GameObject;
using K = game::CarrierData;

constexpr uint32_t kRom = 0xE00200, kLink = 0x806EBF50;
constexpr uint16_t kCarrierKind = 0x45E5, kCargoKind = 0x45E3;

class CarrierLifeScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The order counts: the scene is started before the overlay is loaded into it, and the overlay
    // is loaded before its tables are filled.
    CarrierLifeScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const game::CarrierKindData& k = K::kHovering;
        // The list is in phase order, since the loop below writes entry p as the routine of phase
        // p: 4 is falling, 5 waiting and 7 resting, the phases the test looks for.
        const uint32_t carrier_phases[9] = {game::address_of<hovering_carrier_phase_sinking>(),
                                            game::address_of<hovering_carrier_phase_slowing>(),
                                            game::address_of<hovering_carrier_phase_rising>(),
                                            game::address_of<hovering_carrier_phase_rising_high>(),
                                            game::address_of<hovering_carrier_phase_falling>(),
                                            game::address_of<hovering_carrier_phase_waiting>(),
                                            game::address_of<hovering_carrier_phase_drop_falling>(),
                                            game::address_of<hovering_carrier_phase_resting>(),
                                            game::address_of<hovering_carrier_phase_returning>()};
        // Motion by phase: up slowly while sinking (y grows downward),
        // down while rising, falls at up to 4 a frame.
        const float limits[9][2] = {{-0.5f, -0.125f}, {0.5f, -0.125f}, {0.5f, 0.125f}, {0.5f, 0.125f},  {4.0f, 0.5f},
                                    {0.0f, 0.0f},     {4.0f, 0.5f},    {0.0f, 0.0f},   {-0.5f, -0.125f}};
        const uint32_t motions = scene_memory(9 * K::kMotionSize);
        for (uint32_t p = 0; p < K::kPhases; p++) {
            mem().write<uint32_t>(base + k.state_table + 4 * (K::kPhases + p), carrier_phases[p]);
            // Each phase gets its own descriptor, with the y speed limit at byte 12 and the y
            // acceleration at byte 24. For falling that is 0.5 a frame up to 4, so full speed is
            // reached from rest in 8 frames.
            const uint32_t d = motions + K::kMotionSize * p;
            mem().write<float>(d + 8 + 4, limits[p][0]);
            mem().write<float>(d + 8 + 16, limits[p][1]);
            mem().write<uint32_t>(base + k.motion_tables + 4 * p, d);
        }
        mem().write<float>(base + k.tilt_damping, 0.5f);
        // The cargo: its phases, still motion and one pose of frame 0.
        const game::CargoKindData& c = CargoData::kHovering;
        const uint32_t cargo_phases[8] = {game::address_of<hovering_cargo_phase_hanging>(),
                                          game::address_of<hovering_cargo_phase_turning>(),
                                          game::address_of<hovering_cargo_phase_floating_low>(),
                                          game::address_of<hovering_cargo_phase_floating_high>(),
                                          game::address_of<hovering_cargo_phase_homing>(),
                                          game::address_of<hovering_cargo_phase_approaching>(),
                                          game::address_of<hovering_cargo_phase_riding>(),
                                          game::address_of<hovering_cargo_phase_settling>()};
        // All the cargo's phases share these blocks. Each has room for two entries, so that entry
        // 1 still lies inside the block.
        const uint32_t still = scene_memory(2 * K::kMotionSize), poses = scene_memory(2 * game::ObjStateEntry::kSize);
        mem().write<uint32_t>(poses + game::ObjStateEntry::frame_ids.offset, scene_memory(16));
        for (uint32_t p = 0; p < CargoData::kPhases; p++) {
            mem().write<uint32_t>(base + c.state_table + 4 * (CargoData::kPhases + p), cargo_phases[p]);
            mem().write<uint32_t>(base + c.motion_tables + 4 * p, still);
            mem().write<uint32_t>(base + c.pose_tables + 4 * p, poses);
        }
        // Both kinds are registered to the one overlay, whose entry has to tell carrier and cargo
        // apart.
        add_overlay_kind(kCarrierKind, kRom);
        add_overlay_kind(kCargoKind, kRom);
        // y grows downward, so the one probe sits 8 below the carrier's own position and meets the
        // floor first.
        set_probe_points(kCarrierKind, {{0, 8, 0}});
        set_box(kCarrierKind, 8, 8);
        set_box(kCargoKind, 8, 8);
    }
    uint32_t phase(uint32_t o) const { return get(o, GameObject::sub_state); }
    uint32_t base = 0;
};

TEST_P(CarrierLifeScene, LostCargoFallsWaitsAndCallsANewOneFromAboveTheView) {
    const uint32_t o = place(kCarrierKind, 300.0f, 60.0f);
    step();
    ASSERT_TRUE(live(o));
    // The first step already hangs the cargo. The count is asserted because the next line takes
    // element 0.
    ASSERT_EQ(objects_of_kind(kCargoKind).size(), 1u);
    const uint32_t cargo = objects_of_kind(kCargoKind)[0];
    step(60);
    EXPECT_TRUE(live(cargo));
    // Phases 0 to 3 are the sinking, slowing and rising ones; 4 would mean the carrier had begun
    // to fall with its cargo still there.
    EXPECT_LT(phase(o), 4u) << "bobbing with its cargo";
    EXPECT_NEAR(y(o), 60.0f, 30.0f);
    EXPECT_EQ(get(cargo, GameObject::parent), o);
    EXPECT_FALSE(table_sounds_playing().empty()) << "the cargo's loop sound";

    // Struck down: released from its carrier.
    caller.call_addr(game::address_of<object_tree_release>(), cargo);
    int frames = 0;
    // The carrier gets at most 3 frames to notice. The counter runs on into the second loop, so
    // 200 caps both together and a carrier that never lands fails a check instead of hanging the
    // test.
    while (phase(o) != K::kFalling && frames < 3) {
        step();
        frames++;
    }
    ASSERT_EQ(phase(o), K::kFalling) << "falls once its cargo is gone";
    while (phase(o) == K::kFalling && frames < 200) {
        step();
        frames++;
    }
    ASSERT_EQ(phase(o), K::kWaiting) << "landed";
    EXPECT_GT(y(o), 140.0f);
    EXPECT_EQ(get(game::Rumble::strength[0]), 70);
    EXPECT_EQ(one_shots().back(), 37);
    // The random wait is read in the frame the carrier landed, before any of it has run off. After
    // that many steps there is still no cargo; one step more brings it.
    const int32_t wait = get(o, GameObject::kind_word);
    EXPECT_GE(wait, 100);
    EXPECT_LE(wait, 140);
    step(wait);
    EXPECT_TRUE(objects_of_kind(kCargoKind).empty());
    step();
    EXPECT_EQ(phase(o), K::kResting);
    const std::vector<uint32_t> called = objects_of_kind(kCargoKind);
    ASSERT_EQ(called.size(), 1u);
    const uint32_t fresh = called[0];
    EXPECT_EQ(get(fresh, GameObject::parent), o);
    // In mode 1 the new cargo keeps a position of its own in the scene, so its local position can
    // be compared directly with the view's top edge and the carrier's x.
    EXPECT_EQ(get(fresh, GameObject::attach_mode), 1);
    EXPECT_EQ(phase(fresh), CargoData::kHomingPhase);
    // The cargo starts 30 above the top of the view, where y is smaller.
    EXPECT_NEAR(get(fresh, GameObject::local_pos[1]), get(camera(), game::CameraRecord::top_left[1]) - 30.0f, 0.001f);
    EXPECT_LE(std::fabs(get(fresh, GameObject::local_pos[0]) - world_x(o)), 72.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CarrierLifeScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
