// The hopping pick-ups in a scene on the real object core, probes, lists,
// attach and sounds, at their link address and elsewhere: one dropped above
// the floor lands, turns toward the player and hops along with its hop
// sound until the player takes it; a held one waits on its carrier and,
// set free, takes part in contacts and falls to hop too.
#include "game/records/game_object.h"
#include "game/records/hopping_pickup.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ProbeHeader;
using Data = game::HoppingPickupOverlay;

constexpr uint32_t kRom = 0xDBEAD0, kLink = 0x80698D20;
constexpr uint16_t kCarrierKind = 0x4300;

class HoppingPickupScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HoppingPickupScene() {
        start_scene();  // the player at x 64
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + Data::kStateTable + Data::kStateRow * Data::kMode;
        mem().write<uint32_t>(row + 4 * Data::kFalling, game::address_of<hopping_pickup_state_fall>());
        mem().write<uint32_t>(row + 4 * Data::kHopState, game::address_of<hopping_pickup_state_hop>());
        mem().write<uint32_t>(row + 4 * Data::kRestingWait, game::address_of<hopping_pickup_state_held>());
        mem().write<uint32_t>(row + 4 * Data::kHeldWait, game::address_of<hopping_pickup_state_held>());
        for (uint32_t i = 0; i < Data::kPoses; i++) mem().write<uint16_t>(base + Data::kPoseCycle + 2 * i, 10 + i);
        mem().write<float>(base + Data::kHopSpeeds, -1.0f);
        mem().write<float>(base + Data::kHopSpeeds + 4, 1.0f);
        mem().write<float>(base + Data::kFallStep, 0.5f);
        mem().write<float>(base + Data::kReleaseStep, 0.5f);
        for (uint16_t kind : {Data::kHopping, Data::kHeld}) {
            add_overlay_kind(kind, kRom);
            // Probe 0 above, 1 below (the landing one), then the two sides.
            set_probe_points(kind, {{0, -8, 0}, {0, 8, 0}, {-6, 0, 0}, {6, 0, 0}},
                             ProbeHeader::kFloorStop | ProbeHeader::kWallStop);
        }
        place_standard_probe_handler();
        add_kind_with_init(kCarrierKind, routine("carrier").addr());
    }
    // Frames until the pick-up's landing probe pushes it out, -1 if never.
    int frames_to_hop(uint32_t o, int limit) {
        for (int i = 0; i < limit; i++) {
            if (get(o, GameObject::sub_state) == Data::kHopState) return i;
            step();
        }
        return -1;
    }
    int hop_sounds() const {
        int n = 0;
        for (int32_t id : one_shots()) n += id == static_cast<int32_t>(Data::kHopSound);
        return n;
    }
    uint32_t base = 0;
};

TEST_P(HoppingPickupScene, LandsHopsTowardThePlayerAndIsTaken) {
    const int16_t records_before = records_in_use();
    const uint32_t o = place(Data::kHopping, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    ASSERT_NE(get(o, GameObject::work), 0u);
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kFalling);
    ASSERT_GE(frames_to_hop(o, 60), 0) << "never landed, y " << y(o);
    EXPECT_EQ(get(o, GameObject::pose), 0) << "the player is to the left";
    const float landed_x = x(o);
    step(60);
    EXPECT_LT(x(o), landed_x - 10.0f) << "hopping left";
    EXPECT_GE(hop_sounds(), 2);
    EXPECT_LT(y(o), 160.0f) << "above the floor";

    // The player's touch: bounced off, the pick-up gone with its sound;
    // the scene has no effect service, so none is asked for.
    const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
    caller.call_addr(get(header, ProbeHeader::contact_routine), o, player);
    EXPECT_EQ(get(get(player, GameObject::work), game::ObjWork::shared_state_priority), 1);
    EXPECT_EQ(one_shots().back(), static_cast<int32_t>(Data::kTakenSound));
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
}

TEST_P(HoppingPickupScene, AHeldOneSetFreeFallsAndHops) {
    const uint32_t carrier = place(kCarrierKind, 300.0f, 80.0f);
    step();
    const uint32_t held = create(new_id(Data::kHeld), 0.0f, 0.0f);
    ASSERT_NE(held, 0u);
    caller.call(object_child_attach, carrier, held);
    put(held, GameObject::attach_mode, game::GameObject::kAttachOffset);
    step(20);
    ASSERT_TRUE(live(held));
    EXPECT_EQ(get(held, GameObject::sub_state), Data::kHeldWait);
    EXPECT_EQ(get(held, GameObject::frame_id), Data::kHeldPose);
    EXPECT_EQ(world_y(held), 80.0f) << "carried";

    caller.call(object_detach, held);
    for (int i = 0; i < 3 && get(held, GameObject::sub_state) == Data::kHeldWait; i++) step();
    EXPECT_EQ(get(held, GameObject::sub_state), Data::kFalling);
    const uint32_t header = get(get(held, GameObject::probe_set), game::ObjProbeSet::header);
    EXPECT_EQ(get(header, ProbeHeader::want_list1), 1);
    EXPECT_EQ(get(header, ProbeHeader::in_list[1]), 1) << "registered for contacts again";
    ASSERT_GE(frames_to_hop(held, 60), 0) << "never landed, y " << y(held);
    step(30);
    EXPECT_LT(x(held), 290.0f) << "hopping toward the player";
    EXPECT_GE(hop_sounds(), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HoppingPickupScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
