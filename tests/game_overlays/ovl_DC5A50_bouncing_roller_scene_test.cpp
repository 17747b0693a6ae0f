// Bouncing rollers in a scene on the real object core, pool, hierarchy,
// probes, push-outs and tile angles, at the overlay's link address and
// elsewhere: a roller held by a parent waits at its side; let go, it falls
// onto the floor and bounces, off to a side at random from rest and on at
// that speed on the flat; on a steep tile it is sent down the slope; the
// effect slot left empty is skipped.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/bouncing_roller.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using Data = game::BouncingRollerOverlay;

constexpr uint32_t kRom = 0xDC5A50, kLink = 0x806A79C0;
constexpr uint16_t kParentKind = 0x40B0;
constexpr float kFloorTop = 160.0f;  // floor row 10

class BouncingRollerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BouncingRollerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;  // out of its way
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t table = base + Data::kStateTable + Data::kStateRow * Data::kMode;
        mem().write<uint32_t>(table + 4 * Data::kHeld, game::address_of<bouncing_roller_state_held>());
        mem().write<uint32_t>(table + 4 * Data::kBouncing, game::address_of<bouncing_roller_state_bouncing>());
        mem().write<float>(base + Data::kGentleSpeeds, -2.0f);
        mem().write<float>(base + Data::kGentleSpeeds + 4, 2.0f);
        mem().write<float>(base + Data::kGravity, 0.5f);
        // Head, foot (the landing probe), and the sides.
        set_probe_points(Data::kKind, {{0, -8, 0}, {0, 8, 0}, {-8, 0, 0}, {8, 0, 0}}, game::ProbeHeader::kFloorStop);
        place_standard_probe_handler();
        add_overlay_kind(Data::kKind, kRom);
        add_kind_with_init(kParentKind, routine("parent frame").addr());
    }
    uint32_t spawner() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * Data::kServiceSlot);
    }
    uint32_t spawn(float at_x, float at_y) {
        const uint32_t position = scene_memory(12);
        mem().write<float>(position, at_x);
        mem().write<float>(position + 4, at_y);
        return static_cast<uint32_t>(caller.call_addr(spawner(), position, 0u, 0u));
    }
    // Steps until the next landing sound, at most `frames`; false if none.
    bool until_landing(int frames) {
        const size_t before = one_shots().size();
        for (int i = 0; i < frames; i++) {
            step();
            if (one_shots().size() > before) return true;
        }
        return false;
    }
    float vx(uint32_t o) const { return get(o, GameObject::velocity[0]); }
    uint32_t base = 0;
};

TEST_P(BouncingRollerScene, HeldItWaitsLetGoItBouncesOffToOneSideAndKeepsOn) {
    ASSERT_EQ(spawner(), game::address_of<bouncing_roller_spawn>()) << "the entry offered the spawner";
    const uint32_t parent = place(kParentKind, 200.0f, 60.0f);
    step();
    const uint32_t o = spawn(0.0f, 0.0f);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(get(base + Data::kPool, ObjPool::in_use), 1);
    step();
    caller.call(object_child_adopt, parent, o);
    step(10);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kHeld);
    EXPECT_EQ(world_y(o), 60.0f) << "at its parent's side";
    EXPECT_TRUE(one_shots().empty());

    caller.call(object_detach, o);
    ASSERT_TRUE(until_landing(60)) << "fell onto the floor";
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kBouncing);
    EXPECT_NEAR(y(o) + 8.0f, kFloorTop, 9.0f) << "its foot at the floor";
    EXPECT_EQ(get(o, GameObject::velocity[1]), -6.0f);
    const float side = vx(o);
    EXPECT_FLOAT_EQ(std::fabs(side), 2.0f * caller.call_f(angle_sine, 30.0f)) << "a gentle speed times sin 30";
    const float angle = get(o, GameObject::local_rot[2]);
    step();
    EXPECT_NE(get(o, GameObject::local_rot[2]), angle) << "spinning";

    const float from = x(o);
    ASSERT_TRUE(until_landing(60)) << "bounced and landed again";
    EXPECT_EQ(vx(o), side) << "the flat keeps its speed";
    EXPECT_GT(std::fabs(x(o) - from), 5.0f);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{52, 52}));
}

TEST_P(BouncingRollerScene, ASteepTileSendsItDownTheSlope) {
    const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
    ASSERT_EQ(rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * Data::kEffectSlot), 0u) << "no effect kind";
    put(game::ProbeData::angles[kFloor & 0x3F], 60.0f);
    const uint32_t o = spawn(300.0f, 100.0f);
    ASSERT_NE(o, 0u);
    step(2);
    ASSERT_TRUE(until_landing(60));
    EXPECT_FLOAT_EQ(vx(o), -caller.call_f(angle_sine, 60.0f));
    EXPECT_EQ(get(base + Data::kPool, ObjPool::in_use), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BouncingRollerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
