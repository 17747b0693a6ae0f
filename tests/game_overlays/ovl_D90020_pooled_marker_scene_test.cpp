// The pooled marker in a scene on the real object core, pool and service
// registry, at its link address and elsewhere: its load offers the spawn
// in slot 23; twelve markers can stand at once, a thirteenth is refused
// until one is released; loading the overlay again keeps the slot and the
// markers standing.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/pooled_marker.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using Data = game::PooledMarkerOverlay;

constexpr uint32_t kRom = 0xD90020, kLink = 0x80667CD0;

class PooledMarkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PooledMarkerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * Data::kSubState,
                              game::address_of<pooled_marker_state_idle>());
        kind_record = add_overlay_kind(Data::kKind, kRom);
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * Data::kServiceSlot);
    }
    uint32_t spawn(float at_x, float scale) {
        const uint32_t block = scene_memory(24);
        mem().write<float>(block, at_x);
        mem().write<float>(block + 4, 40.0f);
        for (uint32_t i = 0; i < 3; i++) mem().write<float>(block + 12 + 4 * i, scale);
        return static_cast<uint32_t>(caller.call_addr(service(), block, block + 12));
    }
    int16_t in_pool() { return get(base + Data::kPool, ObjPool::in_use); }
    uint32_t base = 0, kind_record = 0;
};

TEST_P(PooledMarkerScene, TwelveStandAtOnceAndALoadAgainKeepsThem) {
    ASSERT_EQ(service(), game::address_of<pooled_marker_spawn>()) << "the load offered the spawn";
    std::vector<uint32_t> markers;
    for (int i = 0; i < 12; i++) {
        const uint32_t o = spawn(10.0f * static_cast<float>(i), 0.5f + static_cast<float>(i));
        ASSERT_NE(o, 0u) << i;
        markers.push_back(o);
    }
    EXPECT_EQ(in_pool(), 12);
    EXPECT_EQ(spawn(200.0f, 1.0f), 0u) << "a thirteenth";
    step();
    for (int i = 0; i < 12; i++) {
        const uint32_t o = markers[static_cast<size_t>(i)];
        ASSERT_TRUE(live(o)) << i;
        EXPECT_EQ(get(o, GameObject::kind_code), Data::kKind);
        EXPECT_EQ(x(o), 10.0f * static_cast<float>(i));
        EXPECT_EQ(get(o, GameObject::local_scale[1]), 0.5f + static_cast<float>(i));
        EXPECT_EQ(get(o, GameObject::hidden), 1);
        EXPECT_EQ(get(o, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<pooled_marker_state_idle>());
    }

    // The overlay's entry asked again (another kind's load): the slot and
    // the pool are as they were, the markers still stand.
    const uint32_t kind_id = scene_memory(4);
    mem().write<uint16_t>(kind_id, Data::kKind);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kind_id)), game::address_of<pooled_marker_init>());
    EXPECT_EQ(service(), game::address_of<pooled_marker_spawn>());
    EXPECT_EQ(in_pool(), 12);
    step(3);
    for (const uint32_t o : markers) EXPECT_TRUE(live(o));

    // One released gives its element back for the next.
    caller.call(object_tree_release, markers[4]);
    step();
    EXPECT_FALSE(live(markers[4]));
    step(3);  // the released countdown
    EXPECT_EQ(in_pool(), 11);
    EXPECT_NE(spawn(300.0f, 1.0f), 0u);
    EXPECT_EQ(in_pool(), 12);
}

TEST_P(PooledMarkerScene, ASlotAlreadyHeldIsLeftAlone) {
    const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
    const uint32_t slot = get(registry, ObjList::slots) + 4u * Data::kServiceSlot;
    const uint32_t kind_id = scene_memory(4);
    for (const uint32_t held : {ObjList::kVacated, 0x80012340u}) {
        mem().write<uint32_t>(slot, held);
        caller.call_addr(base, kind_id);
        EXPECT_EQ(rd<uint32_t>(rdram(), slot), held);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PooledMarkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
