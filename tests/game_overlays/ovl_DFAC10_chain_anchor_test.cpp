// The chain anchor at its link address and elsewhere: the release flag its
// entry publishes, the init's chain and its failures, the stomps that count
// (and the effects they throw through a service that may be empty), the
// rise and stretch of the hold, the creature pulled back within reach, the
// break-apart that frees the chain, and the drawing's commands.
#include <bit>
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/chain_anchor.h"
#include "game/records/chained_creature.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using Data = game::ChainAnchorOverlay;
using Work = game::ChainAnchorWork;
using Creature = game::ChainedCreatureWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
// Records lie at fixed addresses and the calls that would create children, allocate work or find
// the player are replaced by fakes that hand those addresses out. A test usually calls init(),
// adjusts a few fields, calls one anchor routine and reads the records back. State routines in the
// table are marker words, so a change of state is seen as a stored number and the next state does
// not run by itself.
constexpr uint32_t kRom = 0xDFAC10, kLink = 0x806E5CC0;
constexpr uint32_t kKindCode = 0x80333000, kAnchor = 0x80300000, kGfx = 0x80301000, kWork = 0x80302000;
constexpr uint32_t kChildren = 0x80310000, kChildStride = 0x400, kCreatureWork = 0x80320000;
constexpr uint32_t kProbeSet = 0x80304000, kHeader = 0x80304100, kEntries = 0x80304200, kPlayer = 0x80306000;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kEffects = 0x807E0000, kHandler = 0x807E0100;
constexpr uint32_t kDesc = 0x80308000, kContext = 0x80309000, kList = 0x8030A000;

// With 0x400 between children the creature's record starts at 0x80312800, well below
// kCreatureWork.
uint32_t child(uint32_t i) { return kChildren + kChildStride * i; }  // 0-9 the links, 10 the creature

// Lays out the anchor, its probe set, the effect service and the player for each test, and keeps
// the fakes whose calls or answers the tests look at or change.
class ChainAnchorTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FakeFunction* create = nullptr;
    FakeFunction* instance = nullptr;
    FakeFunction* effects = nullptr;
    FakeFunction* work_alloc = nullptr;
    // The create fake hands out child(created) until created reaches creatable and then returns 0;
    // lowering creatable picks the child that fails.
    size_t creatable = 11, created = 0;
    std::vector<std::vector<float>> effect_records;

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        // The first 12 bytes of the table are left alone and the three words after them marked, so
        // 0x807F0000 + s means the anchor took the routine of sub-state s.
        for (uint32_t s = 0; s < 3; s++)
            mem().write<uint32_t>(base() + Data::kStateTable + 12 + 4 * s, 0x807F0000u + s);
        // The bits of 0.5f, expected again as the last argument when a link is created. The step
        // below is 0.25f and is likewise compared as bits.
        mem().write<uint32_t>(base() + Data::kLinkDepth, 0x3F000000u);
        mem().write<uint32_t>(base() + Data::kStepY, 0x3E800000u);
        // 32 words are eight vertices of 16 bytes. Each word carries its own index, so a copy that
        // stops short or is shifted shows.
        for (uint32_t i = 0; i < 32; i++) mem().write<uint32_t>(base() + Data::kVertices + 4 * i, 0x01010000u + i);
        for (uint32_t i = 0; i < 4; i++) {
            // Offsets that differ by index let a test tell which of the four effects a record
            // belongs to.
            mem().write<float>(base() + Data::kEffectX + 4 * i, 10.0f * static_cast<float>(i));
            mem().write<float>(base() + Data::kEffectY + 4 * i, -1.0f * static_cast<float>(i));
            mem().write<float>(base() + Data::kEffectSpeedX + 4 * i, 0.5f);
            mem().write<float>(base() + Data::kEffectSpeedY + 4 * i, -0.5f);
            mem().write<float>(base() + Data::kEffectSize + 4 * i, 2.0f);
            // The half in each base height makes the rounding visible when the drawing stores the
            // stretched heights as whole numbers.
            mem().write<float>(base() + Data::kStretchBaseY + 4 * i, 10.5f + static_cast<float>(i));
        }
        mem().write<float>(base() + Data::kEffectNextToLast, 7.0f);
        mem().write<float>(base() + Data::kEffectLast, 9.0f);
        make<GameObject>(kAnchor).set(GameObject::gfx, kGfx);
        put(kAnchor, GameObject::probe_set, kProbeSet);
        put(kProbeSet, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        instance = &replace<kind_free_instance_number>("instance").returns(0x210);
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            // A refused creation is counted too, so created also moves on when 0 is returned.
            const size_t n = created++;
            game::ret(ctx, n < creatable ? child(static_cast<uint32_t>(n)) : 0u);
        });
        work_alloc = &replace<object_work_alloc>("work").returns(kWork);
        replace<object_child_attach>("attach");
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kEffects);
        effects = &fake(kEffects, "effects").does([this](uint8_t* rdram, zadove_context* ctx) {
            std::vector<float> words;
            // The ten words are copied during the call, so later reuse of the record's memory
            // cannot change what was kept.
            for (uint32_t i = 0; i < 10; i++) words.push_back(rd<float>(rdram, game::arg_u32(rdram, ctx, 0) + 4 * i));
            effect_records.push_back(words);
        });
        put(kPlayer, GameObject::kind_code, uint16_t{0x4001});
        // The player stands at 100, 200, 300; a different number on each axis shows up any mix-up
        // in the effect positions.
        for (uint32_t i = 0; i < 3; i++) put(kPlayer, GameObject::world_pos[i], 100.0f * static_cast<float>(i + 1));
        replace<player_find>("player").returns(kPlayer);
    }
    uint32_t base() const { return GetParam(); }
    uint32_t w() { return get(kAnchor, GameObject::work); }
    // An anchor as its init left it, with its work at kWork.
    void init() {
        // Starting again from 0 makes a repeated init receive child(0) first, as the first one
        // did.
        created = 0;
        // The init is reached through the address the entry returns, so the entry's own work,
        // clearing and publishing the release flag, is done as well.
        caller.call_addr(call_u32(chain_anchor_entry, kKindCode), kAnchor);
        put(kAnchor, GameObject::work, kWork);
        // Creation is faked and no creature init runs, so the creature's work is attached by hand.
        put(child(10), GameObject::work, kCreatureWork);
    }
    // The defaults describe a stomp that counts; a test overrides one of them to make it not
    // count. The cooldown is left as it is, so a second call straight after the first is ignored.
    void stomp(uint8_t mode = 1, uint8_t sub = 15, uint16_t kind = 0x4001) {
        put(kPlayer, GameObject::kind_code, kind);
        put(kPlayer, GameObject::mode, mode);
        put(kPlayer, GameObject::sub_state, sub);
        caller.call(chain_anchor_contact, kAnchor, kPlayer);
    }
};

TEST_P(ChainAnchorTest, TheEntryPublishesItsReleaseFlagCleared) {
    // A stale value is planted so that the zero below must come from the entry.
    mem().write<uint32_t>(base() + Data::kReleaseFlag, 7u);
    EXPECT_EQ(call_u32(chain_anchor_entry, kKindCode), game::address_of<chain_anchor_init>());
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::chain_release_flag), base() + Data::kReleaseFlag);
    EXPECT_EQ(mem().read<uint32_t>(base() + Data::kReleaseFlag), 0u);
}

TEST_P(ChainAnchorTest, InitMakesTenLinksAndTheCreatureAndHolds) {
    init();
    ASSERT_EQ(create->call_count(), 11u);
    const auto& first = create->calls()[0];
    // The first argument joins the link's kind in its upper half with the instance number 0x210 in
    // its low bits. The depth is the word SetUp wrote at kLinkDepth.
    EXPECT_EQ(std::tuple(first.arg(0), first.arg(1), first.arg(2), first.arg(3)),
              std::tuple(0x45C42210u, 0u, std::bit_cast<uint32_t>(20.0f), 0x3F000000u));
    // The creature is created last, after all ten links, and with a different offset and depth.
    const auto& last = create->last_call();
    EXPECT_EQ(std::tuple(last.arg(0), last.arg(2), last.arg(3)),
              std::tuple(0x45C12210u, std::bit_cast<uint32_t>(-20.0f), std::bit_cast<uint32_t>(-0.1f)));
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(get(kWork, Work::links[i]), child(i));
    EXPECT_EQ(get(kWork, Work::creature), child(10));
    EXPECT_EQ(get(kWork, Work::stomps_left), 2);
    EXPECT_EQ(std::tuple(get(kWork, Work::piece_frames[0]), get(kWork, Work::piece_frames[1])), std::tuple(0, 1));
    // Offset 0x7C is word 31, the last of the 32, so its marker 0x0101001F shows that the copy
    // reached the end.
    EXPECT_EQ(mem().read<uint32_t>(kWork + Work::kVertices + 0x7C), 0x0101001Fu) << "the vertices copied";
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + Data::kGraphics);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<chain_anchor_draw>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<chain_anchor_contact>());
    EXPECT_EQ(mem().read<uint32_t>(GameObject::velocity_step.at(kAnchor, 1)), 0x3E800000u);
    EXPECT_EQ(get(kAnchor, GameObject::target_velocity[1]), 5.0f);
    EXPECT_EQ(get(kAnchor, GameObject::state_routine), 0x807F0000u);
    EXPECT_EQ(get(kAnchor, GameObject::motion_routine), game::address_of<object_motion_default>());
}

TEST_P(ChainAnchorTest, InitDestroysTheAnchorAtTheFirstChildItCannotHave) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    struct Case {
        size_t creatable;
        uint32_t instance;
        // Calls of object_create, counting the one that is refused: with three creatable children
        // the fourth call fails, so four. Instance number 1023 means none was free, and then
        // creation is not even tried.
        size_t tries;
    };
    // Three links made; the creature not; no instance number for the first link.
    for (const Case& c : {Case{3, 0x210, 4}, Case{10, 0x210, 11}, Case{11, 1023, 0}}) {
        creatable = c.creatable;
        instance->returns(c.instance);
        // The fakes go on counting from case to case, so each case is measured by the difference.
        const size_t made_before = create->call_count(), destroyed = destroy.call_count();
        init();
        EXPECT_EQ(create->call_count() - made_before, c.tries) << c.creatable;
        EXPECT_EQ(destroy.call_count() - destroyed, 1u);
        // The last try is the one that failed, so its slot is links[tries - 1]: four tries give
        // links[3]. With no tries the index stays 0, and eleven tries mean the creature.
        const uint32_t failed =
            c.tries == 11 ? get(kWork, Work::creature) : get(kWork, Work::links[c.tries - (c.tries > 0)]);
        // In the last case links[0] still held child(0) from the case before, so the init has to
        // clear the slot rather than leave it.
        EXPECT_EQ(failed, 0u) << "the failed child's slot";
    }
    work_alloc->returns(0);
    const size_t made_before = create->call_count();
    // The init is called directly because the helper would store kWork in the anchor afterwards
    // and hide the null. The earlier cases left kWork there, so the zero below is written by this
    // call.
    caller.call(chain_anchor_init, kAnchor);
    EXPECT_EQ(create->call_count(), made_before) << "no work: nothing made";
    EXPECT_EQ(get(kAnchor, GameObject::work), 0u);
}

TEST_P(ChainAnchorTest, OnlyThePlayersStompOutsideTheCooldownCountsAndTheSecondBreaksIt) {
    init();
    put(kWork, Work::target_y, 100.0f);
    // Each of these three differs from a counting stomp in one value: the sub-state, the mode,
    // then the player's kind.
    stomp(1, 14);
    stomp(2, 15);
    stomp(1, 15, 0x4002);
    EXPECT_EQ(get(kWork, Work::stomps_left), 2) << "another state, or another kind";
    stomp();
    EXPECT_EQ(get(kWork, Work::stomps_left), 1);
    // 100 plus the push of 24 for one stomp.
    EXPECT_EQ(get(kWork, Work::target_y), 124.0f);
    EXPECT_EQ(get(kWork, Work::stomp_cooldown), 50);
    EXPECT_EQ(get(kAnchor, GameObject::state_routine), 0x807F0000u) << "it holds on";
    ASSERT_EQ(effect_records.size(), 4u);
    // Effect 2 is placed from the player: x is 100 + 20 = 120, y is 200 - 2 + 24 = 222 and z stays
    // 300. The size appears twice, then the two speeds, then the two single values SetUp gave.
    EXPECT_EQ(effect_records[2],
              (std::vector<float>{0.0f, 120.0f, 222.0f, 300.0f, 2.0f, 2.0f, 0.5f, -0.5f, 7.0f, 9.0f}));
    stomp();
    EXPECT_EQ(get(kWork, Work::stomps_left), 1) << "within its cooldown";
    // No hold frames run in this test to count the cooldown down, so it is cleared by hand.
    put(kWork, Work::stomp_cooldown, 0);
    stomp();
    EXPECT_EQ(get(kWork, Work::stomps_left), 0);
    // The last stomp moves the anchor to sub-state 1 and so to the second marker of its row.
    EXPECT_EQ(std::tuple(get(kAnchor, GameObject::sub_state), get(kAnchor, GameObject::state_routine)),
              std::tuple(1, 0x807F0001u));
    // With the cooldown cleared again, the count of 0 is the one thing left that can refuse this
    // stomp.
    put(kWork, Work::stomp_cooldown, 0);
    stomp();
    EXPECT_EQ(effect_records.size(), 8u) << "no stomps are left to count";
}

TEST_P(ChainAnchorTest, AStompWithTheEffectServiceEmptyStillCounts) {
    init();
    // Both 0 and 1 in the slot must be taken as no service; calling either as an address would
    // fail. The two rounds use up both stomps.
    for (const uint32_t held : {0u, 1u}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, held);
        put(kWork, Work::stomp_cooldown, 0);
        stomp();
    }
    EXPECT_EQ(get(kWork, Work::stomps_left), 0);
    EXPECT_EQ(effects->call_count(), 0u);
}

TEST_P(ChainAnchorTest, HoldingItRisesToItsTargetLeavingTheChainAndStretchesBeforeTheLastStomp) {
    replace<carrier_riders_place_note_angle>("riders");
    // With the approach to the falling speed replaced, the rise toward the target is what changes
    // the height here.
    replace<velocity_component_approach>("fall");
    init();
    // No probe runs to find a floor, so the landing is set by hand.
    put(kWork, Work::landed, 1);
    put(kAnchor, GameObject::local_pos[1], 100.0f);
    put(kWork, Work::target_y, 108.0f);
    put(kWork, Work::stomps_left, 1);
    std::vector<float> ys, stretch;
    for (int i = 0; i < 8; i++) {
        caller.call(chain_anchor_state_hold, kAnchor);
        ys.push_back(get(kAnchor, GameObject::local_pos[1]));
        stretch.push_back(get(kWork, Work::stretch));
    }
    // The anchor moves 4 a call and stops on its target: 100, 104, 108, then no further.
    EXPECT_EQ(ys, (std::vector<float>{104, 108, 108, 108, 108, 108, 108, 108}));
    // The children's positions are relative to the anchor. It moved by +8, so each child is given
    // -8 to stay where it was in the world.
    EXPECT_EQ(get(child(3), GameObject::local_pos[1]), -8.0f) << "each link kept its place";
    EXPECT_EQ(get(child(10), GameObject::local_pos[1]), -8.0f);
    // The stretch also grows by 4 a call and is held at 24, reached on the sixth.
    EXPECT_EQ(stretch, (std::vector<float>{4, 8, 12, 16, 20, 24, 24, 24}));
    // The init had set this frame to 1.
    EXPECT_EQ(get(kWork, Work::piece_frames[1]), 0) << "the second piece's frame once fully stretched";
}

TEST_P(ChainAnchorTest, ACreatureWalkingOutOfReachIsPulledBackAndTurnedAfterLongPulling) {
    init();
    // The creature stands at 80, farther than the reach of 50 from the first link at 3, and it
    // walks on away from the anchor.
    put(child(10), GameObject::world_pos[0], 80.0f);
    put(child(0), GameObject::local_pos[0], 3.0f);
    put(kCreatureWork, Creature::chained_mode, Creature::kModeWalk);
    put(child(10), GameObject::velocity[0], 1.0f);
    std::vector<int32_t> pulls;
    for (int i = 0; i < 6; i++) {
        caller.call(chain_anchor_chain_step, kAnchor);
        pulls.push_back(get(kWork, Work::pulls));
    }
    // 3 + 50 = 53.
    EXPECT_EQ(get(child(10), GameObject::local_pos[0]), 53.0f) << "the first link's x plus the reach";
    // Each call adds 9. Five calls give 45, which is still allowed; the sixth makes 54, past 50,
    // so the creature is turned and the count starts again at 0.
    EXPECT_EQ(pulls, (std::vector<int32_t>{9, 18, 27, 36, 45, 0})) << "once per link, turned past 50";
    EXPECT_EQ(get(kCreatureWork, Creature::chained_mode), Creature::kModeTurn);
    EXPECT_EQ(get(kCreatureWork, Creature::pose_timer), 20);
    EXPECT_EQ(get(child(10), GameObject::velocity[0]), 0.0f);
    // Turning, or in its turn cooldown: not pulled.
    put(child(10), GameObject::local_pos[0], 90.0f);
    // The creature is in its turn mode since the loop above. A pull would have moved it from 90
    // back to 53.
    caller.call(chain_anchor_chain_step, kAnchor);
    EXPECT_EQ(get(child(10), GameObject::local_pos[0]), 90.0f);
    // A creature whose init found no work memory has nothing to pull by.
    put(kCreatureWork, Creature::chained_mode, Creature::kModeWalk);
    // It walks again, so the missing work is now the reason it is left alone. The step has to
    // check for null work before reading the mode from it.
    put(child(10), GameObject::work, 0u);
    caller.call(chain_anchor_chain_step, kAnchor);
    EXPECT_EQ(get(child(10), GameObject::local_pos[0]), 90.0f);
}

TEST_P(ChainAnchorTest, ALinkStepsTowardItsNextWithinSlackOfItsPrevious) {
    init();
    struct Case {
        float prev, link, next;
        // The link's expected local x. A step is 2 long, so a link either moves by 2 toward its
        // next or keeps its place.
        float after;
    };
    // Toward the next only while it stays within 5 of the previous; not
    // within 2 of the next.
    const Case cases[] = {{10, 12, 20, 14}, {10, 16, 20, 16}, {0, 10, 20, 10},
                          {0, 10, 11, 10},  {20, 18, 10, 16}, {30, 18, 10, 18}};
    // From 12 the step to 14 keeps within 5 of the previous link at 10, so it is taken. At 16 the
    // link is already 6 away, so it waits. At 10 with the next at 11 it is close enough. The last
    // two cases mirror this for a chain running the other way.
    for (const Case& c : cases) {
        put(child(4), GameObject::world_pos[0], c.prev);
        put(child(5), GameObject::world_pos[0], c.link);
        // The link's x is given both as world and as local position: its neighbours are placed by
        // world x, while the result is read from the local one.
        put(child(5), GameObject::local_pos[0], c.link);
        put(child(6), GameObject::world_pos[0], c.next);
        caller.call(chain_anchor_chain_step, kAnchor);
        EXPECT_EQ(get(child(5), GameObject::local_pos[0]), c.after) << c.prev << " " << c.link << " " << c.next;
    }
}

TEST_P(ChainAnchorTest, BreakingApartFreesTheChainAndRaisesTheReleaseFlag) {
    replace<carrier_riders_detach_keep_angle>("riders off");
    FakeFunction& detach = replace<object_detach>("detach");
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& sound = replace<sound_request_effect>("sound");
    replace<object_has_child>("has child").does([](uint8_t* rdram, zadove_context* ctx) {
        // The fake answers by the child in its second argument, reporting each as still attached
        // except link 2.
        game::ret(ctx, game::arg_u32(rdram, ctx, 1) != child(2) ? 1 : 0);  // link 2 already went
    });
    init();
    const uint32_t link_work = 0x80328000;
    // Link 7 is the one link given work memory here; the others have none, and the break must pass
    // over that.
    put(child(7), GameObject::work, link_work);
    caller.call(chain_anchor_state_break, kAnchor);
    // Ten links and the creature are eleven; link 2 is already gone, so ten are detached.
    EXPECT_EQ(detach.call_count(), 10u);
    // Places count from 1, so index 7 is written as 8.
    EXPECT_EQ(mem().read<uint32_t>(link_work), 8u) << "its place in the chain";
    EXPECT_EQ(get(kCreatureWork, Creature::released), 1);
    EXPECT_EQ(mem().read<uint32_t>(base() + Data::kReleaseFlag), 1u);
    EXPECT_EQ(sound.last_call().arg(0), 585u);
    EXPECT_EQ(release.last_call().arg(0), kAnchor);
    // After the release is asked for, the anchor moves to sub-state 2, the third marker.
    EXPECT_EQ(get(kAnchor, GameObject::state_routine), 0x807F0002u);
}

TEST_P(ChainAnchorTest, OnlyTheLastProbesHoldingTileReachesItsHandler) {
    // The real probe step could overwrite the tile codes planted in the entries, so it is
    // replaced.
    replace<probe_set_step>("probe step");
    FakeFunction& handler = fake(kHandler, "handler");
    put(kHeader, ProbeHeader::count, 2u);
    // There are two probes, so the last has index 1 and its handler is the second word of the
    // table. The first probe's entry is never given a tile here.
    mem().write<uint32_t>(base() + Data::kProbeHandlers + 4, kHandler);
    // The empty codes 0x0000 and 0xFFFF hold nothing. Of the others, those with upper byte 0x3A,
    // 0x40 and 0x47 are refused, while 0x03 and 0x48 go through.
    for (const auto& [tile, reaches] : {std::pair<uint16_t, bool>{0x0301, true},
                                        {0x0000, false},
                                        {0xFFFF, false},
                                        {0x3A01, false},
                                        {0x4001, false},
                                        {0x4701, false},
                                        {0x4801, true}}) {
        put(kEntries + ProbeEntry::kSize, ProbeEntry::code, tile);
        // Stale contact bits are planted each round, because they must be cleared whether or not a
        // handler is reached.
        put(kProbeSet, ObjProbeSet::contact, 0xFFu);
        const size_t before = handler.call_count();
        caller.call(chain_anchor_probe, kAnchor);
        EXPECT_EQ(handler.call_count() - before, reaches ? 1u : 0u) << std::hex << tile;
        EXPECT_EQ(get(kProbeSet, ObjProbeSet::contact), 0u);
    }
    // The handler receives the anchor and the index of the probe, here 1.
    EXPECT_EQ(std::tuple(handler.last_call().arg(0), handler.last_call().arg(1)), std::tuple(kAnchor, 1u));
}

TEST_P(ChainAnchorTest, TheDrawingLoadsItsStretchedVerticesAndItsTwoPieces) {
    replace<object_kind_value>("image size").does([](uint8_t* rdram, zadove_context* ctx) {
        // Index 0 is answered with the width, 24, and the other with the height, 16. The texture
        // commands below are worked out from these two.
        game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? 24 : 16);
    });
    replace<render_state_entry_second_half>("render state").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t holder = game::arg_u32(rdram, ctx, 0);
        // The argument points to the cursor, not to the list. The fake marks one command's first
        // word and moves the cursor on by 8 bytes, as the drawing goes on writing from there.
        wr<uint32_t>(rdram, rd<uint32_t>(rdram, holder), 0xAAAAAAAAu);
        wr<uint32_t>(rdram, holder, rd<uint32_t>(rdram, holder) + 8);
    });
    replace<palette_load_for_ci>("palette").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t holder = game::arg_u32(rdram, ctx, 0);
        wr<uint32_t>(rdram, rd<uint32_t>(rdram, holder), 0xBBBBBBBBu);
        wr<uint32_t>(rdram, holder, rd<uint32_t>(rdram, holder) + 8);
    });
    init();
    put(kAnchor, GameObject::kind_desc, kDesc);
    put(kDesc, game::ObjKindDesc::images, 0x80500000u);
    put(kWork, Work::stretch, 8.0f);
    // The second piece keeps frame 1 from the init, so the two pieces load different images.
    put(kWork, Work::piece_frames[0], int16_t{2});
    put(kContext, game::GfxBuffer::cursor, kList);
    caller.call(chain_anchor_draw, kContext, kAnchor);
    const uint32_t end = get(kContext, game::GfxBuffer::cursor);
    const auto list = display_list(kList, end);
    // Render state, three commands, palette and vertex load make 6, then eight commands for each
    // of the two pieces: entries 6 to 13 and 14 to 21.
    ASSERT_EQ(list.size(), 1u + 3 + 1 + 1 + 16);
    EXPECT_EQ(list[0].first, 0xAAAAAAAAu);
    EXPECT_EQ(list[1], std::pair(0xBA000018u, 0x0008ACB0u));
    EXPECT_EQ(list[4].first, 0xBBBBBBBBu);
    // The low bits 0x7F are the length less one, 8 x 16 - 1 = 127 bytes. The vertices come from
    // the anchor's work, not from the overlay, since they are changed by the stretch.
    EXPECT_EQ(list[5], std::pair(0x0400207Fu, kWork + 0x48));
    // A frame's image lies at 0x240 bytes times its number, so frame 2 is at 0x80500480.
    EXPECT_EQ(list[6], std::pair(0xFD500000u, 0x80500000u + 2 * 0x240));
    // 24 x 16 texels: 191 halves, rows of 3 words.
    EXPECT_EQ(list[9], std::pair(0xF3000000u, 0x07000000u | 191u << 12 | (3 + 0x7FF) / 3));
    EXPECT_EQ(list[11], std::pair(0xF5480000u | 3u << 9, 0u));
    // Tile corners are in quarter texels: 23 x 4 in the upper field is 23 << 14, and 15 x 4 in the
    // lower one is 15 << 2.
    EXPECT_EQ(list[12], std::pair(0xF2000000u, 23u << 14 | 15u << 2));
    // Each piece ends by calling a short list inside the overlay, so this address has to follow
    // the load address.
    EXPECT_EQ(list[13], std::pair(0x06000000u, base() + 0xFE0));
    EXPECT_EQ(list[14], std::pair(0xFD500000u, 0x80500000u + 1 * 0x240)) << "the second piece's frame";
    EXPECT_EQ(list[21], std::pair(0x06000000u, base() + 0xFF8));
    std::vector<int16_t> ys;
    // Vertices 4 to 7 are the ones stretched. Each is 16 bytes long with its y as a 16-bit number
    // at offset 2.
    for (uint32_t v = 4; v < 8; v++) ys.push_back(mem().read<int16_t>(kWork + 0x48 + 16 * v + 2));
    // Base height plus stretch, with the fraction dropped: 10.5 + 8 = 18.5 is stored as 18, and
    // the last, 13.5 + 8 = 21.5, as 21.
    EXPECT_EQ(ys, (std::vector<int16_t>{18, 19, 20, 21}));
}

// Running away from the link address as well shows whether tables, vertices, flag and display
// lists are all found relative to where the overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ChainAnchorTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
