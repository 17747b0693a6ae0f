// The pick-ups in a scene on the real object core, pools, probes and sound
// requests, at their link address and elsewhere: the first kind's entry
// sets up the pool and the spawn service, which a later entry leaves alone;
// a pick-up dropped through the service rises, falls onto the floor with its
// bounce sound and is collected into the history, its pool element given
// back; a count reward waits hidden until the count reaches its target.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using game::PickupSpawnRequest;
using game::ProbeData;
using D = game::PickupOverlay;

constexpr uint32_t kRom = 0xCAFDD0, kLink = 0x80573E90;
constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kDropped = 0x4034;  // pose 7: it sounds its bounces
constexpr float kFloorTop = 160.0f;

class PickupScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PickupScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[] = {0,
                                   game::address_of<pickup_state_free>(),
                                   game::address_of<pickup_state_held>(),
                                   game::address_of<pickup_state_held_touchable>(),
                                   game::address_of<pickup_state_count_reveal>(),
                                   game::address_of<pickup_state_opponent_reveal>(),
                                   game::address_of<pickup_state_switch_wait>(),
                                   game::address_of<pickup_state_switch_shown>()};
        for (uint32_t m = 0; m < 8; m++) mem().write<uint32_t>(base + D::kStateTable + 4 * m, states[m]);
        mem().write<float>(base + D::kFreeBounce, -0.5f);
        mem().write<float>(base + D::kRevealWidth, 1.0f);
        // The kinds' probes: a body whose feet are 8 below it; with kind bits
        // 1 (on the floor's handler) the game's standard probe-and-step, with
        // 0 (in flight) none.
        for (uint16_t kind : {kDropped, D::kCountReward}) {
            set_probe_points(kind, body_probes());
            add_overlay_kind(kind, kRom);
        }
        place_object_step_data();
        put(ProbeData::handlers[1], game::function_address<probe_and_standard_step>);
    }
    uint32_t service() const {
        const uint32_t registry = get(G, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    uint32_t drop(uint16_t kind, float x, float y, float vx, float vy, int32_t placement) {
        const uint32_t r = scene_memory(PickupSpawnRequest::kSize);
        record<PickupSpawnRequest>(r)
            .set(PickupSpawnRequest::kind, kind)
            .set(PickupSpawnRequest::position, {x, y, 0.0f})
            .set(PickupSpawnRequest::speed, {vx, vy})
            .set(PickupSpawnRequest::placement, placement);
        return static_cast<uint32_t>(caller.call_addr(service(), r));
    }
    int count_sounds(int32_t id) const {
        int n = 0;
        for (const zadove::test::SoundRequest& r : sounds())
            if (r.kind == zadove::test::SoundRequest::kOneShot && r.id == id) n++;
        return n;
    }
    uint32_t base = 0;
};

TEST_P(PickupScene, ADroppedPickupFallsBouncesAndIsCollected) {
    ASSERT_EQ(service(), game::address_of<pickup_spawn_service>()) << "the first entry offered the service";
    EXPECT_EQ(get(base + D::kPool, ObjPool::count), 30);
    const int16_t records_before = records_in_use();

    const uint32_t o = drop(kDropped, 200.0f, 100.0f, 1.0f, -3.0f, PickupSpawnRequest::kListed);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 1);
    EXPECT_EQ(records_in_use(), records_before) << "made in the overlay's pool";
    const uint16_t instance = get(o, GameObject::id_low) & game::ObjId::kInstanceMask;
    EXPECT_GE(instance, game::ObjId::kFirstInstance);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::mode), D::kModeFree);
    EXPECT_EQ(get(o, GameObject::message_routine), game::address_of<pickup_touch>());
    step(2);
    EXPECT_LT(y(o), 100.0f) << "thrown up first";

    // Falls toward 6 a frame, lands on the floor with its sound, bounces and
    // comes to rest in the floor's row (the game's probe step holds it once
    // its feet are in; how deep a fall of 6 a frame sinks is the step's).
    int frames = 0;
    for (; frames < 120 && count_sounds(D::kBounceSound) == 0; frames++) step();
    ASSERT_LT(frames, 120) << "never landed";
    EXPECT_GE(y(o) + 8.0f, kFloorTop) << "its feet met the floor";
    EXPECT_LT(get(o, GameObject::velocity[1]), 0.0f) << "bounced";
    step(60);
    ASSERT_TRUE(live(o));
    const float rest = y(o);
    step(10);
    EXPECT_EQ(y(o), rest) << "at rest";
    EXPECT_GE(y(o) + 8.0f, kFloorTop);
    EXPECT_LT(y(o), kFloorTop + 16.0f) << "in the floor's row";
    EXPECT_EQ(get(o, GameObject::velocity[0]), 0.0f) << "its roll eased out on the floor";
    EXPECT_GT(x(o), 200.0f);

    // The player's pick-up step collects it: into the history, then gone.
    put(G, GameGlobals::stage_counter, 0);
    caller.call_addr(get(o, GameObject::message_routine), o, D::kTouchCode);
    EXPECT_EQ(get(G, GameGlobals::stage_counter), 1);
    EXPECT_EQ(get(G, GameGlobals::pickup_types[0]), 4);
    EXPECT_EQ(get(G, GameGlobals::pickup_type_halves[0]), 4);
    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0) << "the pool element given back";
}

TEST_P(PickupScene, ALaterEntryKeepsThePoolAndItsPickups) {
    const uint32_t o = drop(kDropped, 100.0f, 60.0f, 0.0f, 0.0f, PickupSpawnRequest::kListedShifted);
    ASSERT_NE(o, 0u);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_GE(get(o, GameObject::id_low) & game::ObjId::kInstanceMask, 562) << "50 past the free number";
    add_overlay_kind(D::kSwitchReward, kRom);  // another kind of the stage asks the entry again
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 1);
    step();
    EXPECT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::mode), D::kModeFree);
}

TEST_P(PickupScene, ACountRewardShowsOnceTheCountReachesItsTarget) {
    put(G, GameGlobals::reveal_target, 2);
    const uint32_t o = place(D::kCountReward, 150.0f, 80.0f);
    step(3);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::mode), D::kModeCountReveal);
    EXPECT_EQ(get(o, GameObject::hidden), 1);
    put(G, GameGlobals::reveal_count, 2);
    step();
    EXPECT_EQ(get(o, GameObject::hidden), 0);
    EXPECT_EQ(get(o, GameObject::mode), D::kModeFree);
    EXPECT_EQ(count_sounds(D::kRevealSound), 1);
    step(60);
    EXPECT_TRUE(live(o));
    EXPECT_GE(y(o) + 8.0f, kFloorTop) << "it falls to the floor once shown";
    EXPECT_LT(y(o), kFloorTop + 16.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PickupScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
