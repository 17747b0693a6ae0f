// The breakable and switch-held blocks in a scene on the real object core,
// creation, attach, riders and the category lists, at their link address
// and elsewhere: a block made through the spawn routine the entry offers
// carries the player and breaks when the player pounds it, letting the
// player go; a switch-held block is absent and out of the contact lists
// until the switch runs, there while it runs, and gone again after.
#include <bit>

#include "game/records/breakable_block.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Data = game::BreakableBlockOverlay;

constexpr uint32_t kRom = 0xCDD170, kLink = 0x805A69E0;

class BreakableBlockScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BreakableBlockScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (uint16_t kind : {Data::kBreakable, Data::kSwitchHeld}) {
            set_box(kind, 16, 8);
            add_overlay_kind(kind, kRom);
        }
    }
    bool a_target(uint32_t o) const {
        const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
        return get(header, game::ProbeHeader::in_list[0]) != 0 || get(header, game::ProbeHeader::in_list[1]) != 0;
    }
    uint32_t base = 0;
};

TEST_P(BreakableBlockScene, ASpawnedBlockCarriesThePlayerAndBreaksUnderItsPound) {
    const uint32_t hook = get(GameGlobals::kAddress, GameGlobals::block_spawn_hook);
    ASSERT_EQ(hook, game::address_of<breakable_block_spawn>()) << "the entry offers it";
    const uint32_t block = static_cast<uint32_t>(caller.call_addr(hook, 64.0f, 120.0f, std::bit_cast<uint32_t>(0.0f)));
    ASSERT_NE(block, 0u);
    EXPECT_EQ(get(block, GameObject::id) & 0xFFFFFC00u, 0x40B84400u);
    caller.call(object_pending_add, block);
    step();
    ASSERT_TRUE(live(block));
    EXPECT_EQ(get(block, GameObject::hidden), 0);

    // The game's release handler for riders of a block of its class, as its
    // data names it.
    put(game::InteractionData::release_handlers[(Data::kSpawnIdLow >> game::ObjId::kClassShift) & 0xF],
        game::address_of<rider_detach>());
    // The player lands on it as the riding pass attaches a rider.
    const uint32_t link = scene_memory(game::ObjLink::kSize);
    put(link, game::ObjLink::a, player);
    put(link, game::ObjLink::a_probe_set, get(player, GameObject::probe_set));
    put(link, game::ObjLink::b, block);
    put(link, game::ObjLink::budget, game::ObjLink::kBudget);
    caller.call(rider_attach, link);
    step(3);
    EXPECT_EQ(get(player, GameObject::parent), block) << "riding it";
    const uint32_t work = get(player, GameObject::work);
    put(work, game::ObjWork::contact_all, get(work, game::ObjWork::contact_all) | 0x1000u);
    step();
    EXPECT_EQ(get(player, GameObject::parent), 0u) << "let go";
    step(4);
    EXPECT_FALSE(live(block));
    EXPECT_TRUE(live(player));
}

TEST_P(BreakableBlockScene, TheSwitchHeldBlockIsThereWhileTheSwitchRuns) {
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    const uint32_t block = place(Data::kSwitchHeld, 160.0f, 100.0f);
    // Its kind's box puts it in the first contact list.
    put(get(get(block, GameObject::probe_set), game::ObjProbeSet::header), game::ProbeHeader::want_list0, int16_t{1});
    step(2);
    ASSERT_TRUE(live(block));
    EXPECT_EQ(get(block, GameObject::hidden), 1);
    EXPECT_FALSE(a_target(block));
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 1200);
    step();
    EXPECT_EQ(get(block, GameObject::hidden), 0);
    EXPECT_EQ(get(block, GameObject::sub_state), Data::kPresent);
    EXPECT_TRUE(a_target(block)) << "solid";
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    step();
    EXPECT_EQ(get(block, GameObject::hidden), 1);
    EXPECT_FALSE(a_target(block));
    EXPECT_TRUE(live(block)) << "it stays for the next time";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BreakableBlockScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
