// The struck container and the counted token in a scene on the real object
// core, work memory, contact lists and sound requests, at the overlay's
// link address and elsewhere: a token counts itself placed on its first
// frame and collected when the player touches it, and goes; a container
// struck by the partner puffs and sounds, asks for what it leaves and goes.
#include <vector>

#include "game/records/counted_token.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using D = game::CountedTokenOverlay;

// Both values feed load_overlay(): kRom picks the overlay's image, and kLink is one of the two
// addresses the suite loads it at. Code below must build addresses from base rather than kLink, or
// it would hold for one run and miss in the other.
constexpr uint32_t kRom = 0xDF6C60, kLink = 0x806DF000;

class CountedTokenScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay has to be loaded before anything else here, because the state table writes are
    // relative to the address that load_overlay() returns.
    CountedTokenScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // A state's routine sits at kStateTable + 4 * mode, so the mode constant doubles as the
        // table index. With these three words filled, a mode change inside the overlay leads to
        // the matching function.
        mem().write<uint32_t>(base + D::kStateTable + 4 * D::kModeIntact,
                              game::address_of<counted_token_state_intact>());
        mem().write<uint32_t>(base + D::kStateTable + 4 * D::kModeBroken,
                              game::address_of<counted_token_state_broken>());
        mem().write<uint32_t>(base + D::kStateTable + 4 * D::kModeToken, game::address_of<counted_token_state_token>());
        add_overlay_kind(D::kContainerKind, kRom);
        add_overlay_kind(D::kTokenKind, kRom);
        set_box(D::kContainerKind, 8, 8);
        set_box(D::kTokenKind, 8, 8);
    }
    // Follows object, probe set, header to the contact routine and calls it with the touched
    // object first. The routine is installed by the object's init, so a step() has to come between
    // place() and the first touch().
    void touch(uint32_t o, uint32_t other) {
        const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
        caller.call_addr(get(header, game::ProbeHeader::contact_routine), o, other);
    }
    // Registers a service in the registry that the game globals point to, which is where the
    // overlay looks for its puff and leave services by slot number.
    void offer(uint32_t slot, uint32_t routine) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        caller.call(pointer_list_put, registry, slot, routine);
    }
    uint32_t base = 0;
};

TEST_P(CountedTokenScene, ATokenCountsItselfPlacedThenCollectedByThePlayer) {
    // Taken before the token exists, so that the comparison at the end covers every record the
    // token took, including its own.
    const int16_t records_before = records_in_use();
    const uint32_t token = place(D::kTokenKind, 120.0f, 100.0f);
    step();
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::reveal_target), 1);
    // A touch by something other than the player comes first and must leave the token alive. The
    // contact itself removes nothing; its effect would show in the following step().
    touch(token, kMapObject);
    step();
    EXPECT_TRUE(live(token)) << "only the player collects it";
    touch(token, player);
    step();
    EXPECT_FALSE(live(token));
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::reveal_count), 1);
    // Three more frames pass before the records are counted, so a release that finishes after the
    // token has stopped being live is still included.
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
}

TEST_P(CountedTokenScene, AStruckContainerPuffsSoundsAndLeavesAnObject) {
    std::vector<float> puff_at;
    uint32_t left_kind = 0, requester = 0;
    float left_z = 0.0f;
    // The depth is added to the container's own z. Placed at z 4 with -2 here, the object it
    // leaves is asked for at 4 - 2 = 2, which tells a sum apart from either value alone.
    mem().write<float>(base + D::kLeftDepth, -2.0f);
    offer(D::kPuffSlot, routine("puff")
                            .does([&](uint8_t* rdram, zadove_context* ctx) {
                                // The request's x and y are at bytes 4 and 8. They are copied out
                                // during the call, so the checks do not depend on the record
                                // lasting beyond it.
                                const uint32_t r = game::arg_u32(rdram, ctx, 0);
                                puff_at = {rd<float>(rdram, r + 4), rd<float>(rdram, r + 8)};
                            })
                            .addr());
    offer(D::kLeaveSlot, routine("leave")
                             .does([&](uint8_t* rdram, zadove_context* ctx) {
                                 // In this request the asking object is the word at 0, the kind a
                                 // halfword at 4, and the position starts at 8, which puts z at
                                 // 0x10.
                                 const uint32_t r = game::arg_u32(rdram, ctx, 0);
                                 requester = rd<uint32_t>(rdram, r);
                                 left_kind = rd<uint16_t>(rdram, r + 4);
                                 left_z = rd<float>(rdram, r + 0x10);
                             })
                             .addr());
    // The partner's init is a routine with no behaviour, so the mode written by the test is what
    // the container's contact reads.
    add_kind_with_init(D::kStrikerKind, routine("the partner's init").addr());
    const uint32_t partner = create(new_id(D::kStrikerKind), 120.0f, 100.0f);
    ASSERT_NE(partner, 0u);
    const uint32_t container = place(D::kContainerKind, 120.0f, 100.0f, 4.0f);
    step();
    // Mode 103 is one below the striking mode 104, so the pair shows that the contact tests for
    // the exact mode and not just for the partner's kind.
    put(partner, GameObject::mode, uint8_t{103});
    touch(container, partner);
    step();
    EXPECT_TRUE(puff_at.empty()) << "the partner strikes only in its striking mode";
    put(partner, GameObject::mode, uint8_t{104});
    touch(container, partner);
    step();
    // Breaking takes two frames. The first gives the puff and sound 593 with the container still
    // live; the second sends the request and removes it.
    EXPECT_EQ(puff_at, (std::vector<float>{120.0f, 100.0f}));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{593}));
    EXPECT_TRUE(live(container));
    step();
    EXPECT_FALSE(live(container));
    EXPECT_EQ(requester, container);
    EXPECT_EQ(left_kind, D::kLeftKind);
    EXPECT_EQ(left_z, 2.0f);
}

// The second address differs from the link address, so a pointer still tied to the link address
// would fail there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CountedTokenScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
