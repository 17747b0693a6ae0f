// The outline creature's spawn block in a scene on the real object core,
// heap, creation, attach, category lists, tile map and sound requests, at
// its link address and elsewhere: the block claims its empty cells, a
// thrown object's touch spawns the creature with its five parts, the
// creature emerges and runs its sub-states; two hits on its weak part
// defeat it, and the block gives its cells back, asks for its reward and
// goes, with no table sound left playing. Without a player the creature
// made by the block sets itself up from its state routine.
#include <algorithm>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/looping_flyer.h"
#include "game/records/object_list.h"
#include "game/records/outline_creature.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::SceneTest;
using Data = game::OutlineCreatureOverlay;
using Work = game::OutlineCreatureWork;

// kRom names the overlay's image for both load_overlay and add_overlay_kind, while kLink is only
// one of the two load addresses the tests use. Nothing below may take kLink as the base; base
// holds the address in use.
constexpr uint32_t kRom = 0xDE7EA0, kLink = 0x806CB720;
constexpr float kBlockX = 160.0f, kBlockY = 150.0f;  // its cells: columns 10-11, rows 8-9
// cells() reads the two by two square that starts here, so these change together with kBlockX and
// kBlockY.
constexpr int kColumn = 10, kRow = 8;

// The test parameter is the address the overlay is loaded at. Each test calls build() first, since
// base and thrower stay 0 until then and every overlay write is relative to base.
class OutlineCreatureScene : public SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Order matters: the scene is started before its memory is written, and load_overlay sets base
    // before the first put_word or put_f.
    void build(bool with_player) {
        zadove::test::SceneSetup setup;
        setup.player = with_player;
        start_scene(setup);
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        base = load_overlay(kRom, GetParam());
        for (const uint16_t kind : {Data::kCreatureKind, Data::kPartKind, Data::kBlockKind, Data::kWeakPartKind})
            add_overlay_kind(kind, kRom);
        // The position in this list is the position in the overlay's table. Entry i lands 4 * i
        // bytes past the start of the row, so rest (1) goes at +4 and the block's touch wait (12)
        // at +48. Reordering the list puts routines under the wrong sub-state.
        const uint32_t states[13] = {
            game::address_of<outline_creature_state_emerge>(),    game::address_of<outline_creature_state_rest>(),
            game::address_of<outline_creature_state_twitch>(),    game::address_of<outline_creature_state_gather>(),
            game::address_of<outline_creature_state_pull_out>(),  game::address_of<outline_creature_state_rear>(),
            game::address_of<outline_creature_state_pull_in>(),   game::address_of<outline_creature_state_recover>(),
            game::address_of<outline_creature_state_hurt>(),      game::address_of<outline_creature_state_dying>(),
            game::address_of<outline_creature_state_idle>(),      game::address_of<outline_creature_block_claim>(),
            game::address_of<outline_creature_block_wait_touch>()};
        for (uint32_t i = 0; i < 13; i++) put_word(Data::kStateTable + Data::kStateRow + 4 * i, states[i]);
        // One allocation holds two curves of signed bytes, centre at +0 and edge at +64. That
        // works while kPoints is at most 64; a centre point 64 would land on the first edge point.
        const uint32_t curves = scene_memory(2 * 64);
        for (uint32_t i = 0; i < Work::kPoints; i++) {
            mem().write<int8_t>(curves + i, 10);
            mem().write<int8_t>(curves + 64 + i, 20);
        }
        // All poses share the same two curves and unit scales, so the outline data does not differ
        // from one pose to another.
        for (uint32_t p = 0; p < Data::kPoses; p++) {
            put_word(Data::kCentreCurves + 4 * p, curves);
            put_word(Data::kEdgeCurves + 4 * p, curves + 64);
            put_f(Data::kScaleX + 4 * p, 1.0f);
            put_f(Data::kScaleY + 4 * p, 1.0f);
        }
        // Entry 0 is the weak part and the rest are plain parts. The first test relies on this
        // when it takes parts[0] as the part to hit.
        for (uint32_t k = 0; k < Data::kParts; k++)
            mem().write<uint16_t>(base + Data::kPartKinds + 2 * k, k == 0 ? Data::kWeakPartKind : Data::kPartKind);
        // The modulo keeps each pose below kPoses, whose curve pointers were filled above. Poses
        // are one byte apart and steps two, hence the different strides.
        for (uint32_t sub = 0; sub < 13; sub++) {
            mem().write<uint8_t>(base + Data::kSubStatePoses + sub, static_cast<uint8_t>(sub % Data::kPoses));
            mem().write<int16_t>(base + Data::kSubStateSteps + 2 * sub, int16_t{100});
        }
        for (const auto& [offset, value] : std::vector<std::pair<uint32_t, float>>{{Data::kCentreScale, 0.001f},
                                                                                   {Data::kEdgeScaleDrawn, 0.001f},
                                                                                   {Data::kEdgeScaleRest, 0.001f},
                                                                                   {Data::kOutlineOwn, 1.0f},
                                                                                   {Data::kWeightScale, 0.001f},
                                                                                   {Data::kDrawScale, 0.02f},
                                                                                   {Data::kStartSize, 0.5f},
                                                                                   {Data::kEdgeSmoothing, 0.5f},
                                                                                   {Data::kSettlePull, 0.1f},
                                                                                   {Data::kSettleDamping, 0.9f},
                                                                                   {Data::kWobblePull, 0.1f},
                                                                                   {Data::kWobbleBand, 0.05f},
                                                                                   {Data::kWobbleDamping, 0.9f},
                                                                                   {Data::kShrinkFactor, 0.9f},
                                                                                   {Data::kVolumeScale, 0.25f},
                                                                                   {Data::kDyingPull, 0.001f},
                                                                                   {Data::kDyingPullScale, 1.0f}})
            put_f(offset, value);
        // The thrown object is a bare record, not one made with place(). It exists to be handed to
        // the contact routines, and only its kind and mode are set here.
        thrower = scene_memory(GameObject::kSize);
        put(thrower, GameObject::kind_code, uint16_t{0x4123});
        put(thrower, GameObject::mode, GameObject::kModeLayered);
    }
    void put_word(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    void put_f(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    // Follows two pointers, from the globals to the registry and from there to its slot array,
    // then replaces one four-byte entry. It needs a started scene.
    void offer(uint32_t slot, uint32_t routine) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * slot, routine);
    }
    // Row by row: (10,8), (11,8), (10,9), (11,9).
    std::vector<uint16_t> cells() const {
        std::vector<uint16_t> out;
        for (int r = kRow; r < kRow + 2; r++)
            for (int c = kColumn; c < kColumn + 2; c++) out.push_back(grid().at(c, r));
        return out;
    }
    // The block placed, its init and its claim run, and a thrown object's
    // touch; r2 = the block.
    uint32_t touched_block() {
        const uint32_t block = place(Data::kBlockKind, kBlockX, kBlockY);
        step(2);
        caller.call(outline_creature_block_contact, block, thrower);
        return block;
    }

    uint32_t base = 0, thrower = 0;
};

TEST_P(OutlineCreatureScene, TheBlockSpawnsTheCreatureAndGoesWhenItIsDefeated) {
    build(true);
    std::vector<uint16_t> reward_kinds;
    // Stands in for the reward service and notes the kind from the record its first argument
    // points to. It captures reward_kinds by reference, so the vector has to outlive every step
    // that may call it.
    auto& reward = routine("reward").does([&](uint8_t* rdram, zadove_context* ctx) {
        reward_kinds.push_back(game::FlyerSquadReward::kind.get(rdram, game::arg_u32(rdram, ctx, 0)));
    });
    offer(Data::kRewardSlot, reward.addr());
    const uint32_t block = place(Data::kBlockKind, kBlockX, kBlockY);
    // The same two frames as in touched_block(), written out so the claim and the untouched wait
    // can be checked before the contact.
    step(2);
    EXPECT_EQ(cells(), (std::vector<uint16_t>(4, Data::kClaimedTile)));
    EXPECT_EQ(get(block, GameObject::sub_state), Data::kWaitTouch);
    step(5);
    EXPECT_TRUE(children(block).empty()) << "nothing before a touch";

    caller.call(outline_creature_block_contact, block, thrower);
    step();
    const auto spawned = children(block);
    // Fatal on failure, because spawned[0] is read next.
    ASSERT_EQ(spawned.size(), 1u);
    const uint32_t creature = spawned[0];
    EXPECT_EQ(get(creature, GameObject::kind_code), Data::kCreatureKind);
    EXPECT_NE(get(creature, GameObject::work), 0u);
    ASSERT_EQ(children(creature).size(), 5u);
    EXPECT_EQ(get(creature, GameObject::pose), 0) << "the player stands to its left";
    EXPECT_EQ(get(creature, GameObject::hidden), 1u);
    const uint32_t w = get(creature, GameObject::work);
    // Fetched while the creature is alive; the address is kept for the checks after the part is
    // knocked off.
    const uint32_t weak = get(w, Work::parts[0]);
    EXPECT_EQ(get(weak, GameObject::kind_code), Data::kWeakPartKind);

    step(4);
    EXPECT_EQ(get(creature, GameObject::hidden), 0u) << "shown on its third frame";
    step(120);
    ASSERT_TRUE(live(creature));
    // Only leaving the emerge state is required, not which later sub-state has been reached.
    EXPECT_NE(get(creature, GameObject::sub_state), Data::kEmerge);
    EXPECT_EQ(get(weak, GameObject::state_routine), game::address_of<outline_creature_state_idle>())
        << "the parts ran their own inits";

    caller.call(outline_creature_weak_part_contact, weak, thrower);
    EXPECT_EQ(get(weak, GameObject::hit_points), 1);
    step(50);
    // One hit point is left, so this contact takes the last. The checks that follow run before any
    // step, so the contact call itself must set the hurt state and clear the parent.
    caller.call(outline_creature_weak_part_contact, weak, thrower);
    EXPECT_EQ(get(creature, GameObject::sub_state), Data::kHurt);
    EXPECT_EQ(get(weak, GameObject::parent), 0u) << "knocked off";
    step(40);
    EXPECT_FALSE(live(creature));
    EXPECT_FALSE(live(block));
    EXPECT_EQ(cells(), (std::vector<uint16_t>(4, 0))) << "given back";
    // Comparing the whole list also fails if the reward is requested twice.
    EXPECT_EQ(reward_kinds, (std::vector<uint16_t>{Data::kRewardKind}));
    // Other table sounds may still play; only the pull and dying rows must be silent.
    for (const auto& [row, column] : table_sounds_playing())
        EXPECT_TRUE(row != static_cast<int32_t>(Data::kPullRow) && row != static_cast<int32_t>(Data::kDyingRow)) << row;
    const auto shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), static_cast<int32_t>(Data::kHitSound)), 2) << "each counted hit";
}

TEST_P(OutlineCreatureScene, WithoutAPlayerTheCreatureSetsItselfUpOnItsFirstFrame) {
    build(false);
    const uint32_t block = touched_block();
    // One step is enough for both the spawn and the creature's own setup.
    step();
    const auto spawned = children(block);
    ASSERT_EQ(spawned.size(), 1u);
    const uint32_t creature = spawned[0];
    // Made by the block and run as its child in the same pass, from +0x20.
    ASSERT_TRUE(live(creature));
    EXPECT_NE(get(creature, GameObject::work), 0u);
    EXPECT_EQ(children(creature).size(), 5u);
    EXPECT_EQ(get(creature, GameObject::sub_state), Data::kEmerge);
    EXPECT_EQ(get(creature, GameObject::removal_routine), game::address_of<outline_creature_remove>());
    // No contact reaches the weak part here, so the creature must outlive its emerging.
    step(130);
    EXPECT_TRUE(live(creature));
    EXPECT_NE(get(creature, GameObject::sub_state), Data::kEmerge);
}

// Each test runs once per address. The second value exposes any overlay access tied to the link
// address instead of the loaded base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, OutlineCreatureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
