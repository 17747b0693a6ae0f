// The two companions and the stage-end tally in a scene on the real pools,
// object lists and the game's state requests: each companion comes from its
// one-element pool in its variant at unit scale, a second one of a kind is
// refused while the first lives, and once in the list a companion taken in
// hand raises its flag bit among the stage's item bits and drops it when let
// go. The tally copies the stage's results into the results block with the
// count of the items collected (the low eight item bits only), and asks the
// game's state machine for the next state by the stage mode.
#include <vector>

#include "game/records/carried_kinds.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/object_pool.h"
#include "game/records/stage.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CompanionData;
using game::GameGlobals;
using game::GameObject;
using K = game::CarriedKinds;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kEventHeld = 105, kEventActive = 1;

class CompanionsAndTallyScene : public zadove::test::SceneTest {
protected:
    CompanionsAndTallyScene() {
        start_scene();
        // Their probes, the same points as the pooled kinds' probe shapes.
        const std::vector<zadove::test::ProbePoint> probes = {{0, 0, 0}, {0, 6, 0}, {6, 0, 0}, {-6, 0, 0}};
        set_pooled_probe_shapes(probes);
        for (uint16_t kind : {K::kFlagA, K::kFlagB}) {
            set_probe_points(kind, probes);
            add_main_kind(kind, game::function_address<carried_kind_entry>);
        }
        // The pooled kinds' states of the game's data: each only follows
        // the screen's colours.
        for (uint32_t i = 0; i < 6; i++)
            mem().write<uint32_t>(game::CarriedData::kStateRoutines + 4 * i,
                                  game::function_address<carried_state_fade_only>);
    }
    int16_t pool_in_use(uint16_t kind) const {
        for (const game::CarriedPool& p : K::kPools)
            if (p.kind == kind) return get(p.header, game::ObjPool::in_use);
        return -1;
    }
    uint32_t spawn(bool second_kind, float x, float y) {
        return call_u32(second_kind ? companion_b_spawn : companion_a_spawn, x, y, zadove_float_to_bits(0.0f));
    }
    uint32_t item_bits() const { return get(G, GameGlobals::stage_flags); }
};

TEST_F(CompanionsAndTallyScene, EachCompanionComesFromItsOwnPoolAndRaisesItsFlagInHand) {
    const struct {
        bool second_kind;
        uint16_t kind;
        int32_t variant;
        uint32_t bit;
    } cases[] = {{false, K::kFlagA, CompanionData::kVariantA, 0x800u},
                 {true, K::kFlagB, CompanionData::kVariantB, 0x400u}};
    put(G, GameGlobals::stage_flags, 0x0000000Fu);
    for (const auto& c : cases) {
        const uint32_t o = spawn(c.second_kind, 100.0f, 120.0f);
        ASSERT_NE(o, 0u) << c.kind;
        EXPECT_EQ(get(o, GameObject::kind_code), c.kind);
        EXPECT_EQ(get(o, GameObject::variant), c.variant) << c.kind;
        EXPECT_EQ(x(o), 100.0f);
        EXPECT_EQ(y(o), 120.0f);
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(get(o, GameObject::local_scale[i]), 1.0f) << c.kind;
            EXPECT_EQ(get(o, GameObject::base_scale[i]), 1.0f) << c.kind;
        }
        EXPECT_EQ(pool_in_use(c.kind), 1);
        EXPECT_EQ(spawn(c.second_kind, 10.0f, 10.0f), 0u) << "one of a kind at a time";
        EXPECT_EQ(x(o), 100.0f) << "the first one untouched";

        caller.call(object_pending_add, o);
        step();
        ASSERT_TRUE(live(o));
        const uint32_t events = get(o, GameObject::message_routine);
        ASSERT_NE(events, 0u) << "its initialiser gave it its event routine";
        caller.call_addr(events, o, kEventHeld);
        EXPECT_EQ(item_bits(), 0x0000000Fu | c.bit) << c.kind;
        caller.call_addr(events, o, kEventActive);
        EXPECT_EQ(item_bits(), 0x0000000Fu) << c.kind;
        EXPECT_EQ(get(o, GameObject::mode), 1);
    }
}

TEST_F(CompanionsAndTallyScene, TheTallyFillsTheResultsBlockAndAsksForTheNextStateByTheStageMode) {
    const struct {
        uint8_t stage_mode;
        uint8_t next;
    } cases[] = {{2, 20}, {5, 20}, {4, 3}, {0, 3}};
    const int32_t tallies[5] = {1200, 7, 30, 40, 5};
    for (uint32_t i = 0; i < 5; i++) put(G, GameGlobals::tallies[i], tallies[i]);
    // Eight item bits, a companion's flag and a bit above the byte: only the
    // low eight count.
    put(G, GameGlobals::stage_flags, 0x000108FFu);
    const uint32_t descs = GameGlobals::stage_descs.at(G);
    for (const auto& c : cases) {
        put(G, GameGlobals::stage_slot, c.stage_mode);
        put(G, GameGlobals::requested_mode, uint8_t{0xFF});
        caller.call(stage_end_tally);
        const int32_t expected[6] = {1200, 7, 40, 30, 5, 8};
        for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(get(CompanionData::results[i]), expected[i]) << i;
        EXPECT_EQ(get(G, GameGlobals::requested_mode), 0) << "the request's code";
        const uint32_t next_index = static_cast<uint32_t>(get(G, GameGlobals::next_play_index));
        EXPECT_EQ(get(descs, game::StageDescSet::codes[next_index]), c.next) << int{c.stage_mode};
    }
}

}  // namespace
