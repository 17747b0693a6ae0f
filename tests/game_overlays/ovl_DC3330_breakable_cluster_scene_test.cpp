// The breakable cluster in a scene on the real object core, creation,
// attach, lists and sounds, with the hopping pick-up's overlay loaded
// beside it, at its link address and elsewhere: it carries a resting
// pick-up and two other children through its placements; the player's
// breaking touch bursts it with its sound, the two others go with it and the
// pick-up, set free, falls and hops.
#include <algorithm>
#include <vector>

#include "game/overlay_functions/ovl_DBEAD0.h"
#include "game/records/breakable_cluster.h"
#include "game/records/game_object.h"
#include "game/records/hopping_pickup.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::ClusterPlacement;
using game::ClusterStep;
using game::GameObject;
using game::ProbeHeader;
using Data = game::BreakableClusterOverlay;
using Pickup = game::HoppingPickupOverlay;

constexpr uint32_t kRom = 0xDC3330, kLink = 0x8069D580;
// The pick-up's overlay stays at one address while the cluster's moves between its two.
constexpr uint32_t kPickupRom = 0xDBEAD0, kPickupAt = 0x80660000;
constexpr uint16_t kOtherKinds[2] = {0x4582, 0x4583};

// Sets up both overlays' tables by hand and leaves creation, attaching and state changes to the
// real object core, so a test places a cluster and steps the scene.
class BreakableClusterScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BreakableClusterScene() {
        start_scene();  // the floor along row 10 (y 160)
        pickups = load_overlay(kPickupRom, kPickupAt);
        // A state table has one row for each mode and 4 bytes for each sub-state; the pick-up
        // needs its fall, hop and held states filled to go from carried to hopping.
        const uint32_t row = pickups + Pickup::kStateTable + Pickup::kStateRow * Pickup::kMode;
        mem().write<uint32_t>(row + 4 * Pickup::kFalling, game::address_of<hopping_pickup_state_fall>());
        mem().write<uint32_t>(row + 4 * Pickup::kHopState, game::address_of<hopping_pickup_state_hop>());
        mem().write<uint32_t>(row + 4 * Pickup::kRestingWait, game::address_of<hopping_pickup_state_held>());
        mem().write<float>(pickups + Pickup::kReleaseStep, 0.5f);
        mem().write<float>(pickups + Pickup::kHopSpeeds, -1.0f);
        mem().write<float>(pickups + Pickup::kHopSpeeds + 4, 1.0f);
        add_overlay_kind(Pickup::kResting, kPickupRom);
        // The lower point is 8 below the centre, so a falling pick-up meets the floor at y 160
        // with its centre near 152.
        set_probe_points(Pickup::kResting, {{0, -8, 0}, {0, 8, 0}, {-6, 0, 0}, {6, 0, 0}},
                         ProbeHeader::kFloorStop | ProbeHeader::kWallStop);
        place_standard_probe_handler();

        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * Data::kSubState,
                              game::address_of<breakable_cluster_state_carry>());
        for (uint32_t i = 0; i < 2; i++) mem().write<uint16_t>(base + Data::kChildKinds + 2 * i, kOtherKinds[i]);
        // Two placements, children side by side 12 apart, the second a
        // little higher; each shown 10 frames.
        for (uint32_t r = 0; r < 2; r++)
            for (uint32_t i = 0; i < 3; i++) {
                const uint32_t e =
                    base + Data::kPlacements + ClusterPlacement::kRecordSize * r + ClusterPlacement::kSize * i;
                // Gives x -12, 0 and 12. The cast comes before the subtraction, because 0 - 12
                // would wrap round as unsigned.
                put(e, ClusterPlacement::x, static_cast<int32_t>(12 * i) - 12);
                put(e, ClusterPlacement::y, -static_cast<int32_t>(2 * r));
                put(e, ClusterPlacement::x_scale, 1.0f);
                put(e, ClusterPlacement::y_scale, 1.0f);
            }
        // Fills every step, alternating placements 0 and 1, so the sequence has no unset entry to
        // run into.
        for (uint32_t s = 0; s < Data::kSteps; s++) {
            put(base + Data::kSequence + ClusterStep::kSize * s, ClusterStep::placement, static_cast<int32_t>(s % 2));
            put(base + Data::kSequence + ClusterStep::kSize * s, ClusterStep::duration, 10);
        }
        add_overlay_kind(Data::kPickupCluster, kRom);
        // The two other children share an init that does nothing, so they move only as the cluster
        // places them.
        for (uint16_t k : kOtherKinds) add_kind_with_init(k, routine("other child").addr());
        set_box(Data::kPickupCluster, 16, 8);
    }
    uint32_t base = 0, pickups = 0;
};

TEST_P(BreakableClusterScene, ABreakingTouchBurstsItAndThePickupFallsFree) {
    // Taken before anything is placed and compared at the end, once the cluster, its children and
    // the pick-up are all gone.
    const int16_t records_before = records_in_use();
    const uint32_t o = place(Data::kPickupCluster, 200.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(o));
    const std::vector<uint32_t> kids = children(o);
    ASSERT_EQ(kids.size(), 3u);
    // The pick-up is the first child; the two plain kinds follow it.
    const uint32_t pickup = kids[0];
    EXPECT_EQ(get(pickup, GameObject::kind_code), Pickup::kResting);
    EXPECT_EQ(get(pickup, GameObject::sub_state), Pickup::kRestingWait);
    // Fourteen frames in all: past the first placement's ten and within the second's.
    step(12);
    EXPECT_EQ(get(kids[1], GameObject::local_pos[1]), -2.0f) << "on its second placement";
    EXPECT_EQ(world_y(pickup), world_y(o) - 2.0f);

    // The contact routine bursts the cluster for a player in this mode. It is called directly, and
    // the mode is put back at once, so it holds for this one touch.
    put(player, GameObject::mode, Data::kBreakingMode);
    const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
    caller.call_addr(get(header, ProbeHeader::contact_routine), o, player, 0u);
    put(player, GameObject::mode, uint8_t{1});
    // Read before the next step, so the sound must come from the touch itself.
    const std::vector<int32_t> shots = one_shots();
    EXPECT_NE(std::find(shots.begin(), shots.end(), static_cast<int32_t>(Data::kBurstSound)), shots.end());
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(kids[1]));
    EXPECT_FALSE(live(kids[2]));
    ASSERT_TRUE(live(pickup)) << "set free";
    // No longer attached, which is why it outlives the cluster while its two siblings go with it.
    EXPECT_EQ(get(pickup, GameObject::parent), 0u);
    EXPECT_EQ(get(pickup, GameObject::sub_state), Pickup::kFalling) << "its wait let it fall";
    // Stops as soon as it lands; the limit of 60 frames keeps a pick-up that does not land from
    // looping for ever, and the check below then reports its height.
    for (int i = 0; i < 60 && get(pickup, GameObject::sub_state) != Pickup::kHopState; i++) step();
    EXPECT_EQ(get(pickup, GameObject::sub_state), Pickup::kHopState) << "landed, y " << y(pickup);
    // Nothing else removes the freed pick-up here, and its record would upset the count.
    caller.call(object_destroy, pickup);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
}

// Only the cluster's address changes between the two runs.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BreakableClusterScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
