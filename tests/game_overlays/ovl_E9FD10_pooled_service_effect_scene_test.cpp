// The pooled service effect in a scene on the real pools, creation, lists
// and service registry, at its link address and elsewhere: service 41 makes
// 24 effects and then none, each listed and set up in its first frame, and
// an effect gone gives its record back to the next request.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/pooled_service_effect.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::PooledServiceEffectRequest;
using D = game::PooledServiceEffectOverlay;

// Drives the overlay the way a running game reaches it: the entry is called at the start of the
// loaded image, and after that an effect is made through whatever address stands in the service
// slot of the registry. The fixture's constructor has to lay down the state table and depth before
// the first step, since the init run in that step looks its routine up there. Counts are then
// taken from the scene's own object lists.
constexpr uint32_t kRom = 0xE9FD10, kLink = 0x807A1ED0;
constexpr uint16_t kKind = 0x4712;

class PooledServiceEffectScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PooledServiceEffectScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // One stride into the table is the row of mode 1, so its first entry is sub-state 0, the
        // state the init chooses.
        mem().write<uint32_t>(base + D::kStateTable + D::kStateModeStride,
                              game::address_of<pooled_service_effect_idle>());
        mem().write<float>(base + D::kDepth, 2.0f);
        add_overlay_kind(kKind, kRom);
        request = scene_memory(12);
        put(request, PooledServiceEffectRequest::kind, kKind);
        put(request, PooledServiceEffectRequest::y, std::bit_cast<uint32_t>(60.0f));
    }
    uint32_t service() {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return mem().read<uint32_t>(get(registry, ObjList::slots) + 4 * D::kServiceSlot);
    }
    // Kind and y stay as the constructor wrote them; only x changes from call to call. The result
    // is 0 when the pool has no record left.
    uint32_t spawn(float x) {
        put(request, PooledServiceEffectRequest::x, std::bit_cast<uint32_t>(x));
        return static_cast<uint32_t>(caller.call_addr(service(), request));
    }
    uint32_t base = 0, request = 0;
};

TEST_P(PooledServiceEffectScene, MakesTwentyFourFromThePoolAndReusesAReleasedOne) {
    const uint32_t kind_code = scene_memory(4);
    mem().write<uint16_t>(kind_code, kKind);
    caller.call_addr(base, kind_code);
    // The second call stands for a further object of the kind: it must not disturb the pool or the
    // service slot.
    caller.call_addr(base, kind_code);
    ASSERT_EQ(service(), game::address_of<pooled_service_effect_spawn>());
    std::vector<uint32_t> made;
    for (uint32_t i = 0; i < D::kPoolElements; i++) {
        made.push_back(spawn(10.0f * i));
        ASSERT_NE(made.back(), 0u) << i;
    }
    // No frame has run yet, so creation alone takes the records and the 25th request finds none.
    EXPECT_EQ(spawn(500.0f), 0u) << "the pool is used up";
    // Listing and init both wait for a frame; the checks below would fail before it.
    step();
    EXPECT_EQ(objects_of_kind(kKind).size(), D::kPoolElements);
    EXPECT_EQ(get(made[3], GameObject::id) >> 16, kKind);
    // The fourth effect was asked for at 10 * 3.
    EXPECT_EQ(get(made[3], GameObject::local_pos[0]), 30.0f);
    EXPECT_EQ(get(made[3], GameObject::local_pos[1]), 60.0f);
    EXPECT_EQ(get(made[3], GameObject::hidden), 1);
    EXPECT_EQ(get(made[3], GameObject::state_routine), game::address_of<pooled_service_effect_idle>());

    caller.call(object_tree_release, made[5]);
    // Frames pass before the next request, so the test doesn't ask for the record back in the
    // frame of the release.
    step(3);
    const uint32_t again = spawn(7.0f);
    EXPECT_NE(again, 0u);
    // Exactly one record came back: 23 left plus this one make 24 again.
    EXPECT_EQ(spawn(8.0f), 0u);
    step();
    EXPECT_TRUE(live(again));
    EXPECT_EQ(objects_of_kind(kKind).size(), D::kPoolElements);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PooledServiceEffectScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
