// The carried objects' pools in a scene on the real object core: a free
// object from its pool, sent flying at the player's aim marker, leaves a
// trail of puffs from the puff pool that fade and go back to it, and on
// arrival is reported to the stage's hook with its sound and goes back to
// its own pool.
#include <algorithm>
#include <set>

#include "game/records/carried_kinds.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CarriedData;
using game::GameGlobals;
using game::GameObject;
using game::ObjPool;
using zadove::test::FakeFunction;
using K = game::CarriedKinds;

constexpr uint16_t kMarkerStandIn = 0x4100;
constexpr uint32_t kArrivalSound = 92;
constexpr uint8_t kFlightEvent = 104;

class CarriedPuffsScene : public zadove::test::SceneTest {
protected:
    CarriedPuffsScene() {
        start_scene();
        for (uint16_t kind : {K::kFree, K::kPuff}) add_main_kind(kind, game::function_address<carried_kind_entry>);
        // The state tables of the game's data: a free object at rest only
        // follows the screen's colours; a puff fades.
        mem().write<uint32_t>(CarriedData::kStateRoutines + 4 * 0, game::function_address<carried_state_fade_only>);
        mem().write<uint32_t>(CarriedData::kStateRoutines + 4 * 3, game::function_address<carried_puff_fade>);
        // The player's aim marker stands where the object is to fly.
        add_kind_with_init(kMarkerStandIn, routine("aim marker").addr());
        marker = place(kMarkerStandIn, 200.0f, 100.0f);
        put(get(player, GameObject::work), game::ObjWork::aim_marker, marker);
        arrival = &routine("arrival hook");
        put(GameGlobals::kAddress, GameGlobals::arrival_hook, arrival->addr());
    }
    static uint32_t pool(uint16_t kind) {
        for (const game::CarriedPool& p : K::kPools)
            if (p.kind == kind) return p.header;
        return 0;
    }
    int16_t in_use(uint16_t kind) const { return get(pool(kind), ObjPool::in_use); }

    uint32_t marker = 0;
    FakeFunction* arrival = nullptr;
};

TEST_F(CarriedPuffsScene, AFlightLeavesFadingPuffsFromTheirPoolAndArrivesAtTheMarker) {
    const uint32_t heap_before = heap_free();
    const uint32_t o = call_u32(carried_free_spawn, 100.0f, 100.0f, zadove_float_to_bits(0.0f), 0u);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(in_use(K::kFree), 1);
    caller.call(object_pending_add, o);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::state_routine), game::function_address<carried_state_fade_only>) << "at rest";

    // Sent off as a throw sends it: the marker's place as its target, a
    // speed, and the flight asked of its event routine.
    caller.call(carried_flight_toward_marker, o, player);
    put(o, GameObject::velocity[0], 4.0f);
    caller.call_addr(get(o, GameObject::message_routine), o, kFlightEvent);
    EXPECT_EQ(get(o, GameObject::state_routine), game::function_address<carried_state_flight>);

    // Puffs seen for the first time each frame, where they appeared.
    std::set<uint32_t> elements, before;
    std::vector<float> puff_x;
    size_t most_alive = 0;
    int frames = 0;
    for (; frames < 60 && live(o); frames++) {
        step();
        const std::vector<uint32_t> alive = objects_of_kind(K::kPuff);
        most_alive = std::max(most_alive, alive.size());
        for (uint32_t p : alive) {
            EXPECT_NE(get(p, GameObject::owner), GameObject::kOwnerMain) << "from the pool";
            if (before.count(p) == 0) puff_x.push_back(x(p));
            elements.insert(p);
        }
        before = std::set<uint32_t>(alive.begin(), alive.end());
    }
    ASSERT_FALSE(live(o)) << "it did not arrive";
    // 100 units at 4 a frame to within a frame's travel, measured on the
    // world position, which the frame's pass takes before the motion.
    EXPECT_EQ(frames, 26);
    ASSERT_EQ(arrival->call_count(), 1u);
    EXPECT_EQ(arrival->last_call().arg(0), o);
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kArrivalSound});

    // A puff every fourth frame of the flight, where the object was; each
    // fades in 16 frames, so no more than five are out at once.
    ASSERT_GE(puff_x.size(), 5u);
    for (size_t i = 1; i < puff_x.size(); i++) EXPECT_EQ(puff_x[i] - puff_x[i - 1], 16.0f) << i;
    EXPECT_LE(most_alive, 5u);
    EXPECT_LT(elements.size(), puff_x.size()) << "a faded puff's element is taken again";

    for (int frame = 0; frame < 30 && in_use(K::kPuff) != 0; frame++) step();
    step(3);
    EXPECT_EQ(in_use(K::kPuff), 0);
    EXPECT_EQ(in_use(K::kFree), 0);
    EXPECT_TRUE(objects_of_kind(K::kPuff).empty());
    EXPECT_EQ(heap_free(), heap_before);
}

}  // namespace
