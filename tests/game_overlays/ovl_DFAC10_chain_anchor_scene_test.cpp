// The chain anchor in a scene on the real object core, heap, hierarchy,
// probes and tile map, at the overlay's link address and elsewhere: it
// falls onto the floor holding its chain; two stomps of the player throw
// effects and push it up; after the second it breaks apart, its links and
// the creature living on free, and the release flag it published is set.
#include <vector>

#include "game/records/chain_anchor.h"
#include "game/records/chained_creature.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::ChainAnchorOverlay;
using W = game::ChainAnchorWork;
using Creature = game::ChainedCreatureWork;

// Player and anchor run through real frames here, so the expected numbers are outcomes of whole
// steps rather than of single calls. The fixture wires the overlay's tables and the child kinds,
// the test then places one anchor and takes it from fall to break-up, and stomps are given by hand
// between steps.
constexpr uint32_t kRom = 0xDFAC10, kLink = 0x806E5CC0;
constexpr uint16_t kAnchorKind = 0x45C3;

class ChainAnchorScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ChainAnchorScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The row for kMode holds one routine per sub-state: hold at 0, break at 1, shrink at 2. A
        // break moves the anchor on by sub-state alone.
        const uint32_t row = base + D::kStateTable + D::kStateRow * D::kMode;
        mem().write<uint32_t>(row, game::address_of<chain_anchor_state_hold>());
        mem().write<uint32_t>(row + 4, game::address_of<chain_anchor_state_break>());
        mem().write<uint32_t>(row + 8, game::address_of<chain_anchor_state_shrink>());
        // The kind gets a single probe point below, so its index is 0 and the first word of the
        // handler table is the one that is reached.
        mem().write<uint32_t>(base + D::kProbeHandlers, game::address_of<chain_anchor_floor>());
        mem().write<float>(base + D::kStepY, 0.5f);
        set_probe_points(kAnchorKind, {{0, 8, 0}});
        add_overlay_kind(kAnchorKind, kRom);
        // The links and the creature stand in: each only has its work record.
        zadove::test::FakeFunction& idle = routine("a child's frame");
        // A link gets 8 bytes of work and the creature its full record, because the break-apart
        // writes into both.
        for (const auto& [kind, size] :
             {std::pair<uint16_t, uint32_t>{D::kLinkKind, 8}, {D::kCreatureKind, Creature::kSize}})
            add_kind_with_init(kind, routine("a child's init")
                                         .does([&idle, size](uint8_t* rdram, zadove_context* ctx) {
                                             // The lambda runs later, when a child is first
                                             // stepped. It therefore copies size, whose loop
                                             // binding is gone by then, and refers to idle, which
                                             // is not a local of this constructor.
                                             const uint32_t o = game::arg_u32(rdram, ctx, 0);
                                             // With idle as its state routine a child does nothing
                                             // of its own, so what happens to it comes from the
                                             // anchor or the object core.
                                             wr<uint32_t>(rdram, GameObject::state_routine.at(o), idle.addr());
                                             game::Frame f(rdram, ctx);
                                             f.set(o, GameObject::work,
                                                   static_cast<uint32_t>(f.call<object_work_alloc>(o, size)));
                                         })
                                         .addr());
        effect_maker = &routine("effects");
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        // The anchor finds its effect maker through this registry slot, so the fake has to sit
        // there before the first stomp.
        caller.call(pointer_list_put, registry, D::kEffectSlot, effect_maker->addr());
    }
    // Gives the player the mode and sub-state that count as a stomp, then calls the contact
    // routine found in the anchor's probe header. The anchor's init must have run, since it is
    // what stores that routine. No collision is needed, so the player's position does not matter
    // here.
    void stomp(uint32_t anchor) {
        put(player, GameObject::mode, uint8_t{1});
        put(player, GameObject::sub_state, uint8_t{15});
        const uint32_t header = get(get(anchor, GameObject::probe_set), game::ObjProbeSet::header);
        caller.call_addr(get(header, game::ProbeHeader::contact_routine), anchor, player);
    }
    uint32_t base = 0;
    zadove::test::FakeFunction* effect_maker = nullptr;
};

TEST_P(ChainAnchorScene, TwoStompsBreakItAndFreeItsChain) {
    const uint32_t anchor = place(kAnchorKind, 100.0f, 100.0f);
    step();
    ASSERT_TRUE(live(anchor));
    const uint32_t w = get(anchor, GameObject::work);
    ASSERT_NE(w, 0u);
    ASSERT_EQ(children(anchor).size(), 11u) << "ten links and the creature";
    const uint32_t creature = get(w, W::creature);
    EXPECT_EQ(get(creature, GameObject::kind_code), D::kCreatureKind);
    // The wait ends at the frame of landing and gives up after 120 frames, so an anchor that never
    // lands fails the next assertion instead of hanging the test.
    for (int i = 0; i < 120 && get(w, W::landed) == 0; i++) step();
    ASSERT_EQ(get(w, W::landed), 1) << "it fell onto the floor";
    const float floor_y = y(anchor);
    EXPECT_GT(floor_y, 140.0f);

    stomp(anchor);
    EXPECT_EQ(effect_maker->call_count(), 4u);
    stomp(anchor);
    EXPECT_EQ(get(w, W::stomps_left), 1) << "the second came within the cooldown";
    // The target lies 24 away and the hold covers 4 a frame, so six frames would do and ten leave
    // room.
    step(10);
    EXPECT_EQ(y(anchor), floor_y + 24.0f) << "pushed toward its new target";
    // Together with the ten frames before, 55 have passed, more than the cooldown of 50 that a
    // counted stomp sets.
    step(45);
    stomp(anchor);
    // Four effects per counted stomp: 4 + 0 + 4, so the stomp within the cooldown threw none.
    EXPECT_EQ(effect_maker->call_count(), 8u);
    // The global holds the address of the flag inside the overlay, not its value, so the flag is
    // read through it. It is still 0 here because the stomp only switches the state; the break
    // itself runs on a later step.
    const uint32_t flag = get(GameGlobals::kAddress, GameGlobals::chain_release_flag);
    ASSERT_EQ(flag, base + D::kReleaseFlag);
    EXPECT_EQ(rd<uint32_t>(rdram(), flag), 0u);
    step(2);
    EXPECT_FALSE(live(anchor));
    EXPECT_EQ(rd<uint32_t>(rdram(), flag), 1u);
    EXPECT_TRUE(live(creature));
    EXPECT_EQ(get(creature, GameObject::parent), 0u) << "free";
    EXPECT_EQ(get(get(creature, GameObject::work), Creature::released), 1);
    EXPECT_EQ(objects_of_kind(D::kLinkKind).size(), 10u);
    // The whole list is compared, so the break sound must have been asked for exactly once and
    // nothing else with it.
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{585}));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ChainAnchorScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
