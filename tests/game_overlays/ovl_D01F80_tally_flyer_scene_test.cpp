// The tally flyer in a scene on the real object core, pool, hierarchy,
// motion and service registry, at its link address and elsewhere: a
// collector launches five flyers through slot 18 and hangs them on itself;
// each rises, falls back, counts itself once in the collector's work and
// in the game's pick-up counter and gives its element back; a sixth waits
// for room; a load of the overlay again keeps those in flight.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/tally_flyer.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using Data = game::TallyFlyerOverlay;

constexpr uint32_t kRom = 0xD01F80, kLink = 0x805CEF10;
constexpr uint16_t kFlyerKind = 0x4071, kCollectorKind = 0x4100;
const auto kPickups = GameGlobals::tallies[GameGlobals::kTallyPickups];

class TallyFlyerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TallyFlyerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kModes + 4 * Data::kFlight, game::address_of<tally_flyer_state_flight>());
        mem().write<uint32_t>(base + Data::kModes + 4 * Data::kSettling, game::address_of<tally_flyer_state_settle>());
        mem().write<float>(base + Data::kFallStep, 1.0f);
        const uint32_t entry = forward_entry({5, 6, 7}, 2);
        for (uint32_t i = 0; i < 20; i += 4)
            mem().write<uint32_t>(base + Data::kEntry + i, rd<uint32_t>(rdram(), entry + i));
        add_overlay_kind(kFlyerKind, kRom);
        add_kind_with_init(kCollectorKind, routine("collector").addr());
    }
    uint32_t launch(uint32_t collector, float at_x) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        const uint32_t service = rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * Data::kServiceSlot);
        const uint32_t block = scene_memory(12);
        mem().write<float>(block, at_x);
        mem().write<float>(block + 4, 100.0f);
        const auto o = static_cast<uint32_t>(caller.call_addr(service, block, 0x200u + static_cast<uint32_t>(at_x)));
        if (o != 0) caller.call(object_child_attach, collector, o);
        return o;
    }
    int16_t in_pool() { return get(base + Data::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(TallyFlyerScene, FiveFlyersCountThemselvesOnceEach) {
    const uint32_t collector = place(kCollectorKind, 100.0f, 120.0f);
    step();
    caller.call(object_work_alloc, collector, 0x40u);
    const uint32_t work = get(collector, GameObject::work);
    ASSERT_NE(work, 0u);
    put(GameGlobals::kAddress, kPickups, 0);
    std::vector<uint32_t> flyers;
    for (int i = 0; i < 5; i++) {
        const uint32_t o = launch(collector, 10.0f * static_cast<float>(i + 1));
        ASSERT_NE(o, 0u) << i;
        flyers.push_back(o);
    }
    EXPECT_EQ(launch(collector, 60.0f), 0u) << "a sixth";
    EXPECT_EQ(in_pool(), 5);
    const uint32_t kind_id = scene_memory(4);
    mem().write<uint16_t>(kind_id, kFlyerKind);
    caller.call_addr(base, kind_id);
    EXPECT_EQ(in_pool(), 5) << "the entry again keeps them";

    step(2);
    EXPECT_EQ(one_shots(), std::vector<int32_t>(5, static_cast<int32_t>(Data::kLaunchSound)));
    EXPECT_LT(y(flyers[0]), 100.0f) << "thrown up";
    // -4 to +4 by 1 a frame: 8 frames of flight, then 10 settling.
    step(20);
    EXPECT_EQ(get(work, game::TallyFlyerParentWork::tally), 5);
    EXPECT_EQ(get(GameGlobals::kAddress, kPickups), 5);
    for (const uint32_t o : flyers) EXPECT_FALSE(live(o));
    step(3);
    EXPECT_EQ(in_pool(), 0);
    EXPECT_TRUE(children(collector).empty());
    EXPECT_NE(launch(collector, 60.0f), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TallyFlyerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
