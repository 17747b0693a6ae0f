// The pooled timed objects in a scene on the real object core, pool, lists
// and service registry, at their link address and elsewhere: the load
// offers slot 17; an emitter asks slot 19 for rising effects on its period
// and ends after its lifetime, a burst sets off its effect and sound 632;
// sixteen live at once, a seventeenth is refused until one has ended.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/timed_emitters.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using Data = game::TimedEmittersOverlay;

constexpr uint32_t kRom = 0xD01AE0, kLink = 0x805CC260;

class TimedEmittersScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TimedEmittersScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t table = base + Data::kStateTable + Data::kStateRow * Data::kMode;
        mem().write<uint32_t>(table + 4 * Data::kEmitterSubState, game::address_of<timed_emitters_state_emit>());
        mem().write<uint32_t>(table + 4 * Data::kBurstSubState, game::address_of<timed_emitters_state_burst>());
        add_overlay_kind(Data::kEmitterKind, kRom);
        add_overlay_kind(Data::kBurstKind, kRom);
        slot(Data::kRisingEffectSlot) = rising.addr();
        slot(Data::kEffectSlot) = effect.addr();
    }
    struct SlotRef {
        uint32_t addr;
        void operator=(uint32_t v) { wr<uint32_t>(zadove::test::ConsoleArena::get().rdram(), addr, v); }
        operator uint32_t() const { return rd<uint32_t>(zadove::test::ConsoleArena::get().rdram(), addr); }
    };
    SlotRef slot(uint32_t n) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return {get(registry, ObjList::slots) + 4u * n};
    }
    uint32_t spawn(uint16_t kind, int32_t lifetime) {
        const uint32_t block = scene_memory(24);
        mem().write<float>(block, 120.0f);
        mem().write<float>(block + 4, 80.0f);
        for (uint32_t i = 0; i < 3; i++) mem().write<float>(block + 12 + 4 * i, 1.0f);
        return static_cast<uint32_t>(
            caller.call_addr(slot(Data::kServiceSlot), block, block + 12, lifetime, uint32_t{kind}));
    }
    // Steps until the object runs its own state routine; the frames of that
    // routine are counted from the next step.
    void step_to(uint32_t o, uint32_t routine) {
        for (int i = 0; i < 3 && get(o, GameObject::state_routine) != routine; i++) step();
        ASSERT_EQ(get(o, GameObject::state_routine), routine);
    }
    int16_t in_pool() { return get(base + Data::kPool, ObjPool::in_use); }

    zadove::test::FakeFunction& rising = routine("rising effect");
    zadove::test::FakeFunction& effect = routine("effect");
    uint32_t base = 0;
};

TEST_P(TimedEmittersScene, AnEmitterAndABurstRunTheirLivesAndGiveTheirElementsBack) {
    ASSERT_EQ(uint32_t{slot(Data::kServiceSlot)}, game::address_of<timed_emitters_spawn>());
    const uint32_t emitter = spawn(Data::kEmitterKind, 40);
    ASSERT_NE(emitter, 0u);
    step_to(emitter, game::address_of<timed_emitters_state_emit>());
    std::vector<int> emissions;
    int frame = 0;
    while (live(emitter) && frame < 60) {
        frame++;
        const size_t before = rising.call_count();
        step();
        if (rising.call_count() > before) emissions.push_back(frame);
    }
    EXPECT_EQ(emissions, (std::vector<int>{9, 26}));
    EXPECT_EQ(frame, 41) << "released on the frame after its lifetime";
    EXPECT_EQ(rising.last_call().arg(3), emitter);

    const uint32_t burst = spawn(Data::kBurstKind, 3);
    ASSERT_NE(burst, 0u);
    step_to(burst, game::address_of<timed_emitters_state_burst>());
    step(3);
    EXPECT_EQ(effect.call_count(), 0u);
    EXPECT_TRUE(one_shots().empty());
    step();
    EXPECT_EQ(effect.call_count(), 1u);
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kBurstSound)}));
    EXPECT_FALSE(live(burst));
    step(3);
    EXPECT_EQ(in_pool(), 0);
}

TEST_P(TimedEmittersScene, SixteenLiveAtOnce) {
    std::vector<uint32_t> made;
    for (uint32_t i = 0; i < Data::kPoolElements; i++) {
        const uint32_t o = spawn(i % 2 ? Data::kBurstKind : Data::kEmitterKind, 5 + static_cast<int32_t>(i));
        ASSERT_NE(o, 0u) << i;
        made.push_back(o);
    }
    EXPECT_EQ(spawn(Data::kEmitterKind, 5), 0u) << "a seventeenth";
    // The entry asked again (another kind's load) keeps the pool and the slot.
    const uint32_t kind_id = scene_memory(4);
    mem().write<uint16_t>(kind_id, Data::kBurstKind);
    caller.call_addr(base, kind_id);
    EXPECT_EQ(in_pool(), static_cast<int16_t>(Data::kPoolElements));
    step(2);
    for (const uint32_t o : made) EXPECT_TRUE(live(o));
    step(6);
    EXPECT_FALSE(live(made[0])) << "lifetime 5 ended";
    step(3);
    EXPECT_NE(spawn(Data::kEmitterKind, 5), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TimedEmittersScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
