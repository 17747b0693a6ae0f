// A thrown object defeating a row of enemies in a scene on the real object
// core: each defeat scores the enemy's points times a multiplier that
// doubles along the chain up to 16, logs the defeat on the player, sounds
// with the chain's count, asks the stage's effect service for a puff where
// the enemy was, and the enemy is gone with its blocks given back.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/handled_objects.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using game::PickupTables;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kEnemyKind = 0x4110, kThrownKind = 0x4111;
constexpr uint32_t kEnemyClass = 2;
constexpr int32_t kPoints = 10;

class DefeatChainScene : public zadove::test::SceneTest {
protected:
    DefeatChainScene() {
        start_scene();
        add_kind_with_init(kEnemyKind, routine("enemy").addr());
        add_kind_with_init(kThrownKind, routine("thrown object").addr());
        // The points of the enemies' class, read from the low nibble.
        put(PickupTables::masks[0], 0xFu);
        put(PickupTables::shifts[0], 0u);
        put(PickupTables::points[kEnemyClass], kPoints);
        put(G, GameGlobals::current_slot, 0);
        // The stage's effect service: where it is asked for a puff.
        FakeFunction& puff = routine("puff effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = game::arg_u32(rdram, ctx, 0);
            puffs.push_back({rd<float>(rdram, at), game::arg_u32(rdram, ctx, 2)});
        });
        const uint32_t slots = get(get(G, GameGlobals::service_registry), game::ObjList::slots);
        mem().write<uint32_t>(slots + 4 * game::DefeatData::kPuffService, puff.addr());
    }
    uint32_t enemy(float x) {
        const uint32_t o = place(kEnemyKind, x, 144.0f);
        step();
        const uint32_t header = get(get(o, GameObject::probe_set), ObjProbeSet::header);
        EXPECT_NE(header, 0u);
        put(header, game::ProbeHeader::item_bits, kEnemyClass);
        return o;
    }
    uint8_t chain(uint32_t o) const { return get(get(o, GameObject::probe_set), ObjProbeSet::chain_counter); }
    struct Puff {
        float x;
        uint32_t kind;
    };
    std::vector<Puff> puffs;
};

TEST_F(DefeatChainScene, AChainOfDefeatsDoublesItsMultiplierUpToSixteenAndEachEnemyIsGone) {
    const uint32_t thrown = place(kThrownKind, 40.0f, 144.0f);
    std::vector<uint32_t> enemies;
    for (int i = 0; i < 5; i++) enemies.push_back(enemy(80.0f + 20.0f * static_cast<float>(i)));
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();

    std::vector<int32_t> score;
    std::vector<uint8_t> enemy_chain;
    for (uint32_t e : enemies) {
        caller.call(defeat_plain, e, thrown);
        score.push_back(get(G, GameGlobals::tallies[GameGlobals::kTallyCategory5Points]));
        enemy_chain.push_back(chain(e));
    }
    // 2, 4, 8, 16, 16 times the points.
    EXPECT_EQ(score, (std::vector<int32_t>{20, 60, 140, 300, 460}));
    EXPECT_EQ(chain(thrown), 5) << "the counter goes on past the last doubling";
    EXPECT_EQ(enemy_chain, (std::vector<uint8_t>{1, 2, 3, 4, 5})) << "each enemy goes on with the chain";
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{36, 36, 36, 36, 36}));

    // Logged on the player: the class with the multiplier.
    const uint32_t w = get(player, GameObject::work);
    ASSERT_EQ(get(w, ObjWork::event_pending), 5);
    const int32_t m[] = {2, 4, 8, 16, 16};
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(get(ObjWork::events.at(w, i), game::PickupEvent::code), kEnemyClass) << i;
        EXPECT_EQ(get(ObjWork::events.at(w, i), game::PickupEvent::word), m[i]) << i;
    }

    ASSERT_EQ(puffs.size(), 5u);
    for (size_t i = 0; i < puffs.size(); i++) {
        EXPECT_EQ(puffs[i].x, 80.0f + 20.0f * static_cast<float>(i)) << "where the enemy was";
        EXPECT_EQ(puffs[i].kind, 0x400Eu);
    }
    step(4);
    for (uint32_t e : enemies) EXPECT_FALSE(live(e));
    EXPECT_TRUE(live(thrown));
    EXPECT_EQ(records_in_use(), records_before - 5);
    EXPECT_GT(heap_free(), heap_before) << "the enemies gave their blocks back";
}

}  // namespace
