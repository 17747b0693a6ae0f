// Descending carriers in a scene on the real object core, pools, lists,
// attachment and probe collision, at the overlay's link address and
// elsewhere: asked for through the service record, a carrier comes down
// with its companion and the pick-up it was given, swings, settles on the
// floor and leaves the pick-up there on its own; over water it is gone with
// its load; and one that loses its load lets go.
#include <algorithm>
#include <bit>
#include <vector>

#include "game/records/descending_carrier.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::BonusSpawnRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using zadove::test::FakeFunction;
using D = game::DescendingCarrierOverlay;

constexpr uint32_t kRom = 0xE15EB0, kLink = 0x807091E0;
constexpr uint16_t kPickupKind = 0x4030;
constexpr uint8_t kOpenShape = 2;
constexpr uint16_t kWater = 0x6000 | kOpenShape;  // kind 0x60, nothing solid
constexpr float kFloorTop = 160.0f;

class DescendingCarrierScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DescendingCarrierScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[3] = {game::address_of<descending_carrier_state_descend>(),
                                    game::address_of<descending_carrier_state_swing>(),
                                    game::address_of<descending_carrier_state_settle>()};
        for (uint32_t set = 1; set <= 3; set++)
            mem().write<uint32_t>(base + D::kCarrierStates + D::kCarrierStateRow + 4 * set, states[set - 1]);
        mem().write<uint32_t>(base + D::kCompanionStates + 8, game::address_of<descending_carrier_idle>());
        // One placement: the pick-up 12 below, the companion 12 above.
        for (uint32_t p = 0; p < 2; p++) {
            const uint32_t e = base + D::kPlacements + 24 * p;
            mem().write<float>(e + 4, p == 0 ? 12.0f : -12.0f);
            mem().write<float>(e + 8, 1.0f);
            mem().write<float>(e + 12, 1.0f);
        }
        // Each step held for two frames.
        for (uint32_t i = 0; i <= 20; i++) mem().write<int32_t>(base + D::kSequenceA + 8 * i + 4, 1);
        for (uint32_t i = 0; i <= 34; i++) mem().write<int32_t>(base + D::kSequenceB + 8 * i + 4, 1);
        mem().write<float>(base + D::kFallTarget, 2.0f);
        mem().write<float>(base + D::kSplashDepth, 1.0f);
        add_overlay_kind(D::kCarrierKind, kRom);
        add_overlay_kind(D::kCompanionKind, kRom);
        // Probe 1 below reaches the floor 20 under the carrier (its load's
        // bottom); it stops there.
        const std::vector<zadove::test::ProbePoint> probes = {{0, -8, 0}, {0, 20, 0}, {-8, 0, 0}, {8, 0, 0}};
        set_probe_points(D::kCarrierKind, probes, game::ProbeHeader::kFloorStop);
        set_pooled_probe_shapes(probes);
        place_standard_probe_handler();
        // The pick-ups' service makes the load: its kind's code comes with
        // its overlay's ROM data, so a plain object of a stand-in kind is
        // made and attached as the service does.
        add_kind_with_init(kPickupKind, routine("pick-up").addr());
        set_probe_points(kPickupKind, probes);
        set_probe_points(D::kCompanionKind, probes);
        FakeFunction& service = routine("pick-up service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            const uint32_t parent = game::PickupSpawnRequest::parent.get(rdram, r);
            const uint32_t made =
                create(new_id(game::PickupSpawnRequest::kind.get(rdram, r)), world_x(parent), world_y(parent));
            if (made != 0) caller.call(object_child_attach, parent, made);
            game::ret(ctx, made);
        });
        put_slot(D::kPickupSlot, service.addr());
        const uint32_t code = scene_memory(4);
        mem().write<uint16_t>(code, D::kCarrierKind);
        // At its link address the overlay lies in the scene's own area: the
        // scene's records must stay below it.
        EXPECT_TRUE(base < kSceneArea || scene_memory(0) <= base) << "the scene's records reach the overlay";
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, code)),
                  game::address_of<descending_carrier_init_by_kind>());
    }
    void put_slot(uint32_t n, uint32_t routine) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, ObjList::slots) + 4 * n, routine);
    }
    // What other kinds do: the kind to bring and the speed, then the call.
    uint32_t ask(float x, float y, float vx) {
        const uint32_t record = get(GameGlobals::kAddress, GameGlobals::bonus_spawn);
        put(record, BonusSpawnRecord::kind, kPickupKind);
        put(record, BonusSpawnRecord::offset_x, vx);
        put(record, BonusSpawnRecord::offset_y, 0.0f);
        const uint32_t at = scene_memory(12);
        mem().write<float>(at, x);
        mem().write<float>(at + 4, y);
        return static_cast<uint32_t>(caller.call_addr(get(record, BonusSpawnRecord::routine), at, 0u));
    }
    uint32_t load_of(uint32_t carrier) const {
        return get(get(carrier, GameObject::work), game::DescendingCarrierWork::carried);
    }
    int16_t pooled(uint32_t pool) const { return get(base + pool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(DescendingCarrierScene, BringsItsLoadDownAndLeavesItOnTheFloor) {
    const uint32_t carrier = ask(200.0f, 40.0f, 0.0f);
    ASSERT_NE(carrier, 0u);
    const uint32_t load = load_of(carrier);
    ASSERT_NE(load, 0u);
    EXPECT_EQ(pooled(D::kCarrierPool), 1);
    EXPECT_EQ(pooled(D::kCompanionPool), 1);
    EXPECT_EQ(children(carrier).size(), 2u) << "the companion and the load";
    EXPECT_EQ(get(load, GameObject::parent), carrier);
    bool swung = false;
    int frames = 0;
    while (live(carrier) && frames < 600) {
        step();
        frames++;
        swung = swung || get(carrier, GameObject::local_rot[2]) != 0.0f;
        if (live(carrier)) {
            EXPECT_NEAR(y(load), 12.0f, 12.0f) << "held below it, turned with its swing";
        }
    }
    EXPECT_FALSE(live(carrier)) << "it let go";
    EXPECT_TRUE(swung);
    EXPECT_TRUE(live(load));
    EXPECT_EQ(get(load, GameObject::parent), 0u) << "on its own";
    EXPECT_EQ(get(load, GameObject::velocity[1]), 0.0f);
    EXPECT_NEAR(world_y(load), kFloorTop - 8.0f, 8.0f) << "left where the carrier met the floor";
    step(3);
    EXPECT_EQ(pooled(D::kCarrierPool), 0);
    EXPECT_EQ(pooled(D::kCompanionPool), 0);
}

TEST_P(DescendingCarrierScene, OverWaterItGoesWithItsLoadEvenWithoutASplashService) {
    shape(kOpenShape, [](int, int) { return false; });
    grid().row(6, 8, 16, kWater);
    const uint32_t carrier = ask(200.0f, 40.0f, 0.0f);
    ASSERT_NE(carrier, 0u);
    const uint32_t load = load_of(carrier);
    step(60);
    EXPECT_FALSE(live(carrier));
    EXPECT_FALSE(live(load)) << "released with it";
    step(3);
    EXPECT_EQ(pooled(D::kCarrierPool), 0);
}

TEST_P(DescendingCarrierScene, LettingGoWhenItsLoadIsTakenAndThePoolHoldsSix) {
    const uint32_t carrier = ask(200.0f, 40.0f, 0.0f);
    ASSERT_NE(carrier, 0u);
    const uint32_t load = load_of(carrier);
    step(2);
    caller.call(object_detach, load);
    step();
    EXPECT_FALSE(live(carrier));
    EXPECT_TRUE(live(load));
    step(3);
    std::vector<uint32_t> made;
    for (int i = 0; i < 7; i++) made.push_back(ask(100.0f + 40.0f * i, 20.0f, 0.0f));
    EXPECT_EQ(std::count(made.begin(), made.end(), 0u), 1);
    EXPECT_EQ(made.back(), 0u) << "the seventh finds the pool full";
    EXPECT_EQ(pooled(D::kCarrierPool), 6);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DescendingCarrierScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
