// The trigger zones in a scene on the real object core, creation, kind
// lookup, probe sets and the player, at their link address and elsewhere:
// a zone placed by the stage installs its contact in its own probe header,
// and the player's touch there sends the zone's request to the marked
// scenery layer in the first slot of the current list; a zone placed
// without such a layer first, or touched by another object, sends nothing.
#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/trigger_zones.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::SceneryLayer;
using D = game::TriggerZoneOverlay;

constexpr uint32_t kRom = 0xEA7290, kLink = 0x807AF5F0;

class TriggerZoneScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TriggerZoneScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (const uint32_t entry : {2u, 3u})
            mem().write<uint32_t>(base + D::kStateTable + 4 * entry, game::address_of<trigger_zone_idle>());
        for (const uint16_t kind : {D::kFirstKind, D::kSecondKind, D::kLeftFirstKind, D::kRightFirstKind})
            add_overlay_kind(kind, kRom);
        player = get(game::ObjListSet::kAddress, game::ObjListSet::player);
        // The scenery layer's work in whatever the first slot of the current
        // list holds: a marked record there.
        layer_work = scene_memory(SceneryLayer::kWorkSize);
        put(layer_work, SceneryLayer::marker, SceneryLayer::kWorkMarker);
    }
    // Puts a marked layer in the first slot, or leaves it empty; the slot as
    // it was is given back before the next frame.
    void first_slot(bool layer) {
        uint32_t o = 0;
        if (layer) {
            o = scene_memory(GameObject::kSize);
            put(o, GameObject::work, layer_work);
        }
        mem().write<uint32_t>(slot0(), o);
    }
    uint32_t slot0() { return get(get(game::ObjListSet::kAddress, game::ObjListSet::current), game::ObjList::slots); }
    int32_t touch(uint32_t zone, uint32_t toucher, float along) {
        put(layer_work, SceneryLayer::state, 0);
        const uint32_t offset = scene_memory(4);
        mem().write<float>(offset, along);
        const uint32_t header = get(get(zone, GameObject::probe_set), game::ObjProbeSet::header);
        caller.call_addr(get(header, game::ProbeHeader::contact_routine), zone, toucher, offset, 0u);
        return get(layer_work, SceneryLayer::state);
    }
    uint32_t base = 0, player = 0, layer_work = 0;
};

TEST_P(TriggerZoneScene, ThePlayersTouchReachesTheLayerWithTheZonesRequest) {
    const uint32_t first = place(D::kFirstKind, 200.0f, 100.0f);
    const uint32_t second = place(D::kSecondKind, 260.0f, 100.0f);
    const uint32_t sided = place(D::kRightFirstKind, 320.0f, 100.0f);
    step(2);
    for (const uint32_t z : {first, second, sided}) {
        ASSERT_TRUE(live(z));
        EXPECT_EQ(get(z, GameObject::hidden), 1);
        EXPECT_EQ(get(z, GameObject::motion_routine), 0u);
    }
    EXPECT_EQ(get(sided, GameObject::state_routine), game::address_of<trigger_zone_idle>());
    step(5);
    EXPECT_FLOAT_EQ(x(first), 200.0f) << "zones stay";
    const uint32_t held = mem().read<uint32_t>(slot0());
    first_slot(true);
    EXPECT_EQ(touch(first, player, 0.0f), 2);
    EXPECT_EQ(touch(second, player, 0.0f), 3);
    EXPECT_EQ(touch(sided, player, 30.0f), 2);
    EXPECT_EQ(touch(sided, player, -30.0f), 3);
    EXPECT_EQ(touch(sided, player, 10.0f), 0);
    EXPECT_EQ(touch(first, second, 0.0f), 0) << "a touch by another zone";
    first_slot(false);
    EXPECT_EQ(touch(first, player, 0.0f), 0);
    mem().write<uint32_t>(slot0(), held);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TriggerZoneScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
