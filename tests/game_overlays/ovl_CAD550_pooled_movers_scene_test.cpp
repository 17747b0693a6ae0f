// The movers in a scene on the real object core, pools, category lists and
// sound requests, at their link address and elsewhere: a platform made
// through the pooled-kind service rises with the request's motion, keeps
// living through a later entry of its kind (the pool is registered once),
// and shrinks away into its pool once caught; a code none of the inits
// takes still comes from pool 0, listed, and goes back there when
// released; a hidden platform shows with the stage's switch, moves off and
// turns at its range, and hides again when the switch goes off.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/pooled_movers.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MoverWork;
using game::ObjList;
using game::ObjPool;
using game::PoolSpawnRecord;
using D = game::PooledMoverOverlay;

constexpr uint32_t kRom = 0xCAD550, kLink = 0x805675B0;
constexpr uint32_t G = GameGlobals::kAddress;

class MoverScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Puts the real mode routines in the table, so the objects run as they do in play. The tuning
    // values are the test's own, chosen so that the changes finish within the few frames each test
    // steps.
    MoverScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Indexed by mode. Slot 0 has no routine, and the rest routine stands at both 8 and 15,
        // the modes of platforms that stay in place.
        const uint32_t states[16] = {0,
                                     game::address_of<mover_state_hidden_wait>(),
                                     game::address_of<mover_state_near_wait>(),
                                     game::address_of<mover_state_wait_y>(),
                                     game::address_of<mover_state_wait_x>(),
                                     game::address_of<mover_state_move_x>(),
                                     game::address_of<mover_state_move_y>(),
                                     game::address_of<mover_state_free>(),
                                     game::address_of<mover_state_rest>(),
                                     game::address_of<mover_state_rise>(),
                                     game::address_of<mover_state_pulse_shrink>(),
                                     game::address_of<mover_state_pulse_grow>(),
                                     game::address_of<mover_state_vanish>(),
                                     game::address_of<mover_state_trampoline>(),
                                     game::address_of<mover_state_idle>(),
                                     game::address_of<mover_state_rest>()};
        for (uint32_t m = 0; m < 16; m++) mem().write<uint32_t>(base + D::kStateTable + 4 * m, states[m]);
        mem().write<float>(base + D::kRisingStep, 0.25f);
        mem().write<float>(base + D::kRisingCap, 1.5f);
        mem().write<float>(base + D::kRisePulse, 0.5f);
        mem().write<float>(base + D::kRiseCountdown, 0.125f);
        mem().write<float>(base + D::kRiseGrow, 0.25f);
        mem().write<float>(base + D::kVanishScale, 0.25f);
        mem().write<float>(base + D::kVanishStep, 0.25f);
        mem().write<float>(base + D::kAppearStepX, 0.5f);
        mem().write<float>(base + D::kGrowStep, 0.1f);
        mem().write<float>(base + D::kShrinkStep, 0.1f);
        // Adding 0x4159 runs the entry that sets up pool 0 and the service; the hidden platform's
        // kind has no pool and is placed in the scene directly.
        for (uint16_t kind : {uint16_t{0x4159}, D::kHiddenX}) add_overlay_kind(kind, kRom);
    }
    // Reads the service from the registry, as a caller in the game has to, so the tests also cover
    // its registration by the entry.
    uint32_t service() const {
        const uint32_t registry = get(G, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    uint32_t base = 0;
};

// Follows one element of pool 0 through its whole life, with the pool's in_use count as the sign
// that it was taken and given back.
TEST_P(MoverScene, APooledPlatformRisesAndShrinksAwayOnceCaught) {
    ASSERT_EQ(service(), game::address_of<mover_spawn_service>());
    const uint32_t pool = base + D::kPools;
    EXPECT_EQ(get(pool, ObjPool::count), 8);
    const uint32_t r = scene_memory(PoolSpawnRecord::kSize);
    record<PoolSpawnRecord>(r)
        .set(PoolSpawnRecord::kind, uint16_t{0x4159})
        .set(PoolSpawnRecord::position, {200.0f, 120.0f, 0.0f})
        .set(PoolSpawnRecord::scale, {1.5f, 1.0f})
        .set(PoolSpawnRecord::speed, {0.0f, -2.0f})
        .set(PoolSpawnRecord::steps, {0.0f, 0.25f});
    // The service returns the new object, or 0 when it makes none, so the result is checked before
    // it is used as an address.
    const uint32_t o = static_cast<uint32_t>(caller.call_addr(service(), r));
    ASSERT_NE(o, 0u);
    EXPECT_EQ(get(pool, ObjPool::in_use), 1);
    EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<mover_state_rise>()) << "its init ran in the service";
    EXPECT_EQ(get(o, GameObject::velocity[1]), -2.0f);
    step();
    ASSERT_TRUE(live(o));
    // The speed goes from -2.0 to the drift of -1.0 in steps of 0.25, which takes four frames. At
    // one unit or more a frame, these frames carry the platform well past the 8 units asked for.
    step(10);
    EXPECT_LT(y(o), 120.0f - 8.0f) << "rising, easing toward its drift";
    EXPECT_EQ(get(o, GameObject::velocity[1]), -1.0f);

    add_overlay_kind(0x4171, kRom);  // a later entry sets up a pool of its own; this one is kept
    // 0x4171 belongs to pool 2. Had pool 0 been set up again as well, its count would be back at 0
    // while its platform was still alive.
    EXPECT_EQ(get(pool, ObjPool::in_use), 1);
    step();
    EXPECT_TRUE(live(o));

    // Sets the mark that a receiver's contact routine leaves in the platform's work. The rising
    // routine reads it on the next frame.
    put(get(o, GameObject::work), MoverWork::caught, 1);
    step();
    EXPECT_EQ(get(o, GameObject::mode), D::kModeVanish);
    step(10);
    EXPECT_FALSE(live(o));
    // The object is already dead here, but its element goes back to the pool a little later, so a
    // few more frames run before the count is read.
    step(3);
    EXPECT_EQ(get(pool, ObjPool::in_use), 0) << "back in its pool";
}

TEST_P(MoverScene, ACodeNoInitTakesComesFromPoolZeroListedAndGoesBackThere) {
    constexpr uint16_t kReceiverKind = 0x4174;  // of the emitters' overlay: none of this one's inits takes it
    // The object core needs an overlay for the kind, so it is registered with this one although
    // its init ignores it.
    add_overlay_kind(kReceiverKind, kRom);
    const uint32_t pool = base + D::kPools;
    const uint32_t r = scene_memory(PoolSpawnRecord::kSize);
    record<PoolSpawnRecord>(r)
        .set(PoolSpawnRecord::kind, kReceiverKind)
        .set(PoolSpawnRecord::position, {200.0f, 120.0f, 0.0f})
        .set(PoolSpawnRecord::scale, {1.25f, 0.75f})
        .set(PoolSpawnRecord::speed, {0.5f, -1.5f})
        .set(PoolSpawnRecord::steps, {0.0f, 0.0f});
    const uint32_t o = static_cast<uint32_t>(caller.call_addr(service(), r));
    ASSERT_NE(o, 0u);
    EXPECT_EQ(get(pool, ObjPool::in_use), 1);
    EXPECT_EQ(get(o, GameObject::kind_code), kReceiverKind);
    // With no init to set a scale or speed, these values can come only from the request.
    EXPECT_EQ(get(o, GameObject::local_scale[1]), 0.75f);
    EXPECT_EQ(get(o, GameObject::velocity[0]), 0.5f);
    step();
    EXPECT_TRUE(live(o)) << "on the object list";

    // No mover routine would release this object, so it is destroyed directly. The pool must then
    // be found from the object itself, not from its kind.
    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(get(pool, ObjPool::in_use), 0) << "its element back in pool 0";
}

TEST_P(MoverScene, AHiddenPlatformShowsWithTheSwitchAndTurnsAtItsRange) {
    const uint32_t o = place(D::kHiddenX, 300.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_EQ(get(o, GameObject::mode), D::kModeHiddenWait);
    step(5);
    EXPECT_EQ(x(o), 300.0f) << "still while the switch is off";
    // A countdown above zero is the switch being on. 1200 outlasts the 200 frames below even if it
    // drops by one a frame.
    put(G, GameGlobals::timed_countdown, 1200);
    step();
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    EXPECT_EQ(get(o, GameObject::mode), D::kModeMoveX);
    // The platform sets out to the left, so its lowest x is the turning point. The range is 48: it
    // must pass 252 and still turn before 240.
    float lowest = x(o);
    for (int i = 0; i < 200; i++) {
        step();
        lowest = std::min(lowest, x(o));
    }
    EXPECT_LT(lowest, 300.0f - 48.0f) << "out past its range";
    EXPECT_GT(lowest, 300.0f - 60.0f) << "and turned there";
    EXPECT_GT(x(o), lowest);
    EXPECT_EQ(get(o, GameObject::local_scale[0]), 1.5f) << "grown to its size";

    put(G, GameGlobals::timed_countdown, 0);
    step();
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    EXPECT_EQ(get(o, GameObject::mode), D::kModeHiddenWait);
    // Hiding leaves the platform where it was, and it must not drift while hidden. It goes back to
    // its start when it next appears.
    const float at = x(o);
    step(5);
    EXPECT_EQ(x(o), at);
}

// Running at the link address and at another one tests that the tables, pools and routine
// addresses follow the load.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, MoverScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
