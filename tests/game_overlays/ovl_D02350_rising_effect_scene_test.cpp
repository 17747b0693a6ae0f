// The rising effect in a scene on the real object core, pool, lists,
// motion and service registry, at its link address and elsewhere: five
// made through slot 19 rise through their pictures and give their elements
// back on their 81st frame, a sixth waits for room; and a timed emitter of
// the neighbouring overlay asks the real slot for its effects.
#include <vector>

#include "game/overlay_functions/ovl_D01AE0.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/rising_effect.h"
#include "game/records/timed_emitters.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using Data = game::RisingEffectOverlay;
using Emitters = game::TimedEmittersOverlay;

// Effects are made by calling whatever address the service registry's slot holds, and time passes
// only through step(). The fixture's constructor must finish its writes before an object is set
// up: it starts the scene, loads the overlay, fills the state table and motion descriptor at
// offsets from base, then registers the kind. The tests share the pool count as their measure of
// what was taken and given back. Each test runs once for each load address, so addresses inside
// the overlay are worked out from base.
constexpr uint32_t kRom = 0xD02350, kLink = 0x805CFF70, kEmittersRom = 0xD01AE0;

class RisingEffectScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RisingEffectScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kMode, game::address_of<rising_effect_state_rise>());
        // Rising to at most 2 by 0.25 a frame.
        mem().write<float>(base + Data::kMotions + 8 + 4, -2.0f);
        // A descriptor has eight bytes before its floats. The float at index 1 is the vertical
        // limit, negative because up is towards smaller y, and the one at index 4 is the change of
        // speed per frame.
        mem().write<float>(base + Data::kMotions + 8 + 4 * 4, 0.25f);
        add_overlay_kind(Data::kKind, kRom);
    }
    uint32_t slot(uint32_t n) const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * n);
    }
    uint32_t position(float x, float y) {
        const uint32_t block = scene_memory(12);
        mem().write<float>(block, x);
        mem().write<float>(block + 4, y);
        return block;
    }
    uint32_t spawn(float x, uint32_t variant) {
        // The zero is the scale pointer; with none given the spawn leaves the object's scale
        // alone.
        return static_cast<uint32_t>(caller.call_addr(slot(Data::kServiceSlot), position(x, 150.0f), 0u, variant));
    }
    int16_t in_pool() { return get(base + Data::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(RisingEffectScene, FiveRiseAndGiveTheirElementsBack) {
    ASSERT_EQ(slot(Data::kServiceSlot), game::address_of<rising_effect_spawn>());
    std::vector<uint32_t> made;
    for (uint32_t i = 0; i < Data::kPoolElements; i++) {
        const uint32_t o = spawn(40.0f * static_cast<float>(i + 1), i % 3);
        ASSERT_NE(o, 0u) << i;
        made.push_back(o);
    }
    EXPECT_EQ(spawn(10.0f, 0), 0u) << "a sixth";
    const uint32_t kind_id = scene_memory(4);
    mem().write<uint16_t>(kind_id, Data::kKind);
    // The overlay's entry sits at its first byte, so calling base repeats what a load does while
    // five elements are in use.
    caller.call_addr(base, kind_id);
    EXPECT_EQ(in_pool(), static_cast<int16_t>(Data::kPoolElements)) << "a load again keeps them";

    step();  // listed, set up
    const float start_y = y(made[0]);
    // With the set-up step above, this stops one frame before the end: still live, on the last
    // picture, index kPictures - 1. The next step takes all five away.
    step(80);
    for (const uint32_t o : made) {
        ASSERT_TRUE(live(o));
        EXPECT_EQ(get(o, GameObject::frame_id), Data::kPictures - 1);
    }
    // At 2 a frame for nearly all of 80 frames the rise is near 160, well past the 100 asked for.
    EXPECT_LT(y(made[0]), start_y - 100.0f) << "it rose";
    EXPECT_EQ(get(made[0], GameObject::velocity[1]), -2.0f);
    step();
    for (const uint32_t o : made) EXPECT_FALSE(live(o));
    // The pool count is read a few steps after the objects stop being live, and a new spawn then
    // finds room.
    step(3);
    EXPECT_EQ(in_pool(), 0);
    EXPECT_NE(spawn(10.0f, 0), 0u);
}

TEST_P(RisingEffectScene, ATimedEmitterAsksTheRealSlotForItsEffects) {
    // This address differs from both load addresses of the rising effect, so the two overlays can
    // be loaded together in either run.
    const uint32_t emitters = load_overlay(kEmittersRom, 0x80680000u);
    const uint32_t table = emitters + Emitters::kStateTable + Emitters::kStateRow * Emitters::kMode;
    mem().write<uint32_t>(table + 4 * Emitters::kEmitterSubState, game::address_of<timed_emitters_state_emit>());
    add_overlay_kind(Emitters::kEmitterKind, kEmittersRom);
    const uint32_t scale = scene_memory(12);
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(scale + 4 * i, 1.0f);
    const uint32_t emitter = static_cast<uint32_t>(caller.call_addr(
        slot(Emitters::kServiceSlot), position(200.0f, 90.0f), scale, 40, uint32_t{Emitters::kEmitterKind}));
    ASSERT_NE(emitter, 0u);
    step(12);
    const auto effects = objects_of_kind(Data::kKind);
    ASSERT_EQ(effects.size(), 1u) << "its first, on its ninth frame";
    EXPECT_EQ(x(effects[0]), 200.0f);
    EXPECT_LE(y(effects[0]), 90.0f);
    step(30);
    EXPECT_FALSE(live(emitter));
    EXPECT_EQ(objects_of_kind(Data::kKind).size(), 2u);
    // An effect ends on its 81st frame, so 100 more steps outlast both effects, and with the
    // emitter gone no new ones come.
    step(100);
    EXPECT_EQ(in_pool(), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RisingEffectScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
