// The pooled step effect in a scene on the real object core, pool and step
// routines, at the overlay's link address and elsewhere: a request through
// the service makes an effect in the overlay's pool at the place and scale
// asked, which plays its entry and goes, giving its element back; one off
// screen goes at once; a later entry of the overlay keeps the live ones.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/pooled_step_effect.h"
#include "game/records/view.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using D = game::PooledStepEffectOverlay;

constexpr uint32_t kRom = 0xDF5E90, kLink = 0x806D9710;

class PooledStepEffectScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PooledStepEffectScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * D::kModeRunning + 4u * D::kSubRunning,
                              game::address_of<pooled_step_effect_state_play>());
        mem().write<uint32_t>(base + D::kMotions + 4u * D::kSubRunning,
                              scene_memory(2 * game::MotionDescriptor::kSize));
        mem().write<uint32_t>(base + D::kEntries + 4u * D::kSubRunning, forward_entry({20, 21, 22, 23}, 2));
        add_overlay_kind(D::kKind, kRom);
        // The view marked moved: what is made in the middle of a frame is
        // projected anew on its first one.
        put(get(GameGlobals::kAddress, GameGlobals::view), game::ViewRecord::moved, 1u);
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    uint32_t make(float at_x, float at_y, float scale = 1.0f) {
        const uint32_t position = scene_memory(12), scales = scene_memory(12);
        mem().write<float>(position, at_x);
        mem().write<float>(position + 4, at_y);
        for (uint32_t i = 0; i < 3; i++) mem().write<float>(scales + 4 * i, scale);
        return static_cast<uint32_t>(caller.call_addr(service(), position, scales));
    }
    int16_t in_pool() { return get(base + D::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(PooledStepEffectScene, AnEffectPlaysItsEntryAndGivesItsElementBack) {
    ASSERT_EQ(service(), game::address_of<pooled_step_effect_service_make>()) << "the entry offered the service";
    const uint32_t heap_before = heap_free();
    const uint32_t o = make(100.0f, 80.0f, 1.5f);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(in_pool(), 1);
    EXPECT_EQ(get(o, GameObject::local_scale[2]), 1.5f);
    std::vector<uint16_t> poses;
    for (int i = 0; i < 20 && live(o); i++) {
        step();
        poses.push_back(get(o, GameObject::frame_id));
    }
    EXPECT_FALSE(live(o)) << "its step ended it";
    ASSERT_GE(poses.size(), 5u);
    EXPECT_EQ(poses[0], 20);
    EXPECT_EQ(poses[2], 21);
    EXPECT_EQ(poses[4], 22);
    step(3);
    EXPECT_EQ(in_pool(), 0);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(PooledStepEffectScene, OffScreenItGoesAtOnce) {
    const uint32_t o = make(5000.0f, 80.0f);
    ASSERT_NE(o, 0u);
    step(2);
    EXPECT_FALSE(live(o));
    step(3);
    EXPECT_EQ(in_pool(), 0);
}

TEST_P(PooledStepEffectScene, ALaterEntryKeepsTheLiveEffectsAndTheirElements) {
    const uint32_t first = make(100.0f, 80.0f);
    ASSERT_NE(first, 0u);
    step();
    const uint32_t code = scene_memory(4);
    mem().write<uint16_t>(code, D::kKind);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, code)), game::address_of<pooled_step_effect_init>());
    EXPECT_TRUE(live(first));
    EXPECT_EQ(in_pool(), 1);
    const uint32_t second = make(120.0f, 80.0f);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first) << "the live effect's element is not handed out again";
    step(2);
    EXPECT_TRUE(live(first));
    EXPECT_EQ(get(first, GameObject::frame_id), 21) << "it plays on";
    EXPECT_EQ(in_pool(), 2);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PooledStepEffectScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
