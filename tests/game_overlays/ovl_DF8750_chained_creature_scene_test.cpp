// The chained creature in a scene with the real chain anchor, on the real
// object core, heap, hierarchy, probes and tile map, at the overlay's link
// address and elsewhere: the anchor makes the creature, whose init on its
// first frame makes its parts; it stays chained, walking toward a player
// who comes near, until the anchor breaks apart, then roams free.
#include <vector>

#include "game/records/chain_anchor.h"
#include "game/records/chained_creature.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/overlay_functions/ovl_DFAC10.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Anchor = game::ChainAnchorOverlay;
using D = game::ChainedCreatureOverlay;
using W = game::ChainedCreatureWork;

constexpr uint32_t kRom = 0xDF8750, kLink = 0x806E3800;
constexpr uint32_t kAnchorRom = 0xDFAC10, kAnchorLink = 0x806E5CC0;
constexpr uint16_t kAnchorKind = 0x45C3;

// The parameter moves only the creature's overlay; the anchor's stays at its link address. The
// constructor fills in the tables that both overlays read, since the routines they name are
// reached by address.
class ChainedCreatureScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ChainedCreatureScene() {
        // Puts the player 200 to the right of where the test places the anchor, too far for the
        // creature to notice.
        start_scene({.player_x = 400.0f});
        anchor_base = load_overlay(kAnchorRom, kAnchorLink);
        // The state table has one row per mode and one 4-byte routine address per sub-state. The
        // anchor uses the row of kMode, with hold, break and shrink in that order.
        const uint32_t row = anchor_base + Anchor::kStateTable + Anchor::kStateRow * Anchor::kMode;
        mem().write<uint32_t>(row, game::address_of<chain_anchor_state_hold>());
        mem().write<uint32_t>(row + 4, game::address_of<chain_anchor_state_break>());
        mem().write<uint32_t>(row + 8, game::address_of<chain_anchor_state_shrink>());
        mem().write<uint32_t>(anchor_base + Anchor::kProbeHandlers, game::address_of<chain_anchor_floor>());
        mem().write<float>(anchor_base + Anchor::kStepY, 0.5f);
        // The anchor gets a single probe point, which matches the single floor handler written
        // above.
        set_probe_points(kAnchorKind, {{0, 8, 0}});
        add_overlay_kind(kAnchorKind, kAnchorRom);

        base = load_overlay(kRom, GetParam());
        // The order is the sub-state number: part 0, chained 1, roam 2, turn 3, watch 4, drop 5. A
        // routine out of place would run in another's state without any error.
        const uint32_t routines[] = {
            game::address_of<chained_creature_state_part>(),  game::address_of<chained_creature_state_chained>(),
            game::address_of<chained_creature_state_roam>(),  game::address_of<chained_creature_state_turn>(),
            game::address_of<chained_creature_state_watch>(), game::address_of<chained_creature_state_drop>()};
        for (uint32_t s = 0; s < 6; s++)
            mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * D::kMode + 4 * s, routines[s]);
        mem().write<float>(base + D::kWalkSpeed, -1.0f);
        mem().write<float>(base + D::kWalkSpeed + 4, 1.0f);
        mem().write<float>(base + D::kStepX, 0.25f);
        mem().write<float>(base + D::kStepY, 0.25f);
        mem().write<float>(base + D::kPartScale, 1.0f);
        for (uint32_t i = 0; i < 23; i++) mem().write<float>(base + D::kHopX + 4 * i, 10000.0f);
        // Each of the six turn steps is given a time of 2.
        for (uint32_t i = 0; i < 6; i++) mem().write<int32_t>(base + D::kTurnTimes + 4 * i, 2);
        // The creature and both its parts are kinds of the same overlay, so its code has to tell
        // them apart by kind code.
        for (const uint16_t kind : {D::kCreatureKind, D::kPartAKind, D::kPartBKind}) add_overlay_kind(kind, kRom);
        // The links and the marker above the creature stand in.
        zadove::test::FakeFunction& idle = routine("a stand-in's frame");
        // Their init does no more than store the idle routine, so they can be created and run by
        // the real object core without their own overlays.
        for (const uint16_t kind : {Anchor::kLinkKind, uint16_t{0x4007}})
            add_kind_with_init(kind, routine("a stand-in's init")
                                         .does([&idle](uint8_t* rdram, zadove_context* ctx) {
                                             wr<uint32_t>(rdram,
                                                          GameObject::state_routine.at(game::arg_u32(rdram, ctx, 0)),
                                                          idle.addr());
                                         })
                                         .addr());
    }
    // Plays a stomp without moving the player: it sets the player's mode 1 and sub-state 15, then
    // calls the contact routine found through the anchor's probe set and header. The anchor must
    // have run its init first. The sub-state goes back to 0 afterwards, but the mode stays 1.
    void stomp(uint32_t anchor) {
        put(player, GameObject::mode, uint8_t{1});
        put(player, GameObject::sub_state, uint8_t{15});
        const uint32_t header = get(get(anchor, GameObject::probe_set), game::ObjProbeSet::header);
        caller.call_addr(get(header, game::ProbeHeader::contact_routine), anchor, player);
        put(player, GameObject::sub_state, uint8_t{0});
    }
    uint32_t base = 0, anchor_base = 0;
};

TEST_P(ChainedCreatureScene, ItStaysChainedUntilTheAnchorBreaksThenRoams) {
    const uint32_t anchor = place(kAnchorKind, 200.0f, 100.0f);
    // More than one frame is needed: the anchor makes the creature, and the creature has no work
    // block until its own init has run on a later update.
    step(3);
    const uint32_t aw = get(anchor, GameObject::work);
    ASSERT_NE(aw, 0u);
    const uint32_t creature = get(aw, game::ChainAnchorWork::creature);
    // The checks on pointers stop the test, because each address is followed on the next lines.
    ASSERT_NE(creature, 0u);
    const uint32_t w = get(creature, GameObject::work);
    ASSERT_NE(w, 0u) << "its init ran on its first frame";
    EXPECT_EQ(get(creature, GameObject::state_routine), game::address_of<chained_creature_state_chained>());
    const uint32_t a = get(w, W::part_a), b = get(w, W::part_b);
    EXPECT_EQ(get(a, GameObject::kind_code), D::kPartAKind);
    EXPECT_EQ(get(b, GameObject::kind_code), D::kPartBKind);
    EXPECT_EQ(get(a, GameObject::parent), creature);
    // Thirty frames give the creature time to leave its idle mode if it were going to without a
    // player near.
    step(30);
    EXPECT_EQ(get(w, W::chained_mode), W::kModeIdle) << "the player is far";
    EXPECT_EQ(get(a, GameObject::state_routine), game::address_of<chained_creature_state_part>());

    // The distance is taken from the creature's present position, so the test does not depend on
    // where the anchor put it.
    put(player, GameObject::local_pos[0], world_x(creature) + 100.0f);
    step(3);
    EXPECT_EQ(get(w, W::chained_mode), W::kModeWalk) << "it noticed the player";
    EXPECT_EQ(get(w, W::noticed), 1);
    // Walking is a mode within the chained state. The sub-state must not change when the creature
    // notices the player.
    EXPECT_EQ(get(creature, GameObject::sub_state), D::kChained);

    stomp(anchor);
    // One stomp is not enough: sixty frames later the creature is still chained, and it takes the
    // second to break the anchor.
    step(60);
    EXPECT_EQ(get(creature, GameObject::sub_state), D::kChained);
    stomp(anchor);
    step(3);
    EXPECT_FALSE(live(anchor));
    // The creature hung from the anchor, so it must be detached before the anchor goes, or it
    // would be released along with it.
    EXPECT_EQ(get(creature, GameObject::parent), 0u);
    EXPECT_EQ(get(w, W::released), 1);
    EXPECT_EQ(get(creature, GameObject::sub_state), D::kRoaming);
    EXPECT_EQ(get(creature, GameObject::pose), 1);
    EXPECT_EQ(get(a, GameObject::parent), creature) << "its parts go with it";
    // The creature has to outlive the anchor by some frames, which would show a release that came
    // late.
    step(10);
    EXPECT_TRUE(live(creature));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ChainedCreatureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
