// The hand-over item at its link address and elsewhere: its search for the
// awaited kinds over the stage's placements and the three object lists, and
// its leaving: the sound, the effect in front of it, the successor that
// takes its holder (or the holders written back), its release.
#include <bit>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hand_over_item.h"
#include "game/records/item_blocks.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/sound_args.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ItemRequest;
using game::ObjList;
using game::ObjListSet;
using game::StagePlacement;
using game::StagePlacementList;
using zadove::test::FakeFunction;
using D = game::HandOverItemOverlay;

// Loads the overlay into emulated memory, builds a stage, an item and empty object lists around it
// by hand, then calls its routines singly and reads the results back from that memory. The search
// runs on real records in one test, while the tests of the waiting routine put a fixed answer in
// its place, so the two halves are checked apart. Leaving is observed through fakes for the sound,
// the two services, the holder restore and the release. Tests that walk a table of cases run the
// setup again for each case, because a case leaves its own values in the lists and slots.
constexpr uint32_t kRom = 0xEB9C70, kLink = 0x807C2F00;
constexpr uint32_t kItem = 0x80300000, kStage = 0x80300400, kHeaderWord = 0x80300800, kHeader = 0x80300810;
constexpr uint32_t kPlacements = 0x80300900, kCurrent = 0x80300A00, kSlots = 0x80300B00;
constexpr uint32_t kRegistry = 0x80301000, kServiceSlots = 0x80301100, kOther = 0x80302000;
constexpr uint32_t kEffectService = 0x807E0000, kObjectService = 0x807E0100, kHolder = 0x80303000;

// The test parameter is the load address. Addresses inside the overlay are formed as base plus an
// offset, so the same tests hold wherever the code is placed.
class HandOverItemTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The init's state routine is expected to come from this entry, so it must be filled
        // before the init runs. A mode takes 8 bytes of the table and a sub state 4, which leaves
        // two sub states to a mode.
        wr<uint32_t>(rdram(), base + D::kStateTable + 8 * D::kMode + 4 * D::kSubState,
                     game::address_of<hand_over_item_wait>());
        // One half is exact in binary, so the effect's depth, 3.0 - 0.5 = 2.5, can be compared for
        // equality later.
        wr<float>(rdram(), base + D::kEffectDepth, 0.5f);
        make<GameObject>(kItem)
            .set(GameObject::local_pos, {10.0f, 20.0f, 3.0f})
            .set(GameObject::holder, kHolder)
            .set(GameObject::holder_value, 0x77u);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        // The header is two steps away: the stage's field holds the address of a word, and that
        // word holds the address of the header.
        put(kStage, game::StageDesc::lists, kHeaderWord);
        wr<uint32_t>(rdram(), kHeaderWord, kHeader);
        make<StagePlacementList>(kHeader).set(StagePlacementList::placements, kPlacements);
        // The three lists, 4 slots each, empty.
        put(ObjListSet::kAddress, ObjListSet::current, kCurrent);
        // Clears 16 words although the three lists own only 12. The next word after them lies just
        // past the pending list's slots, and a search case fills it to show that it is not read.
        for (uint32_t i = 0; i < 0x40; i += 4) wr<uint32_t>(rdram(), kSlots + i, 0u);
        for (uint32_t l = 0; l < 3; l++)
            make<ObjList>(list(l)).set(ObjList::capacity, int16_t{4}).set(ObjList::slots, kSlots + 0x10 * l);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kServiceSlots).set(ObjList::capacity, int16_t{50});
        // A zero slot means no service, so the item finds none until a test stores an address in
        // one of these slots.
        for (uint32_t i = 0; i < 50; i++) wr<uint32_t>(rdram(), kServiceSlots + 4 * i, 0u);
    }
    // 0 current, 1 detached, 2 pending.
    static uint32_t list(uint32_t l) {
        // Only the current list is reached through a pointer. The detached and pending lists are
        // records inside the set itself, so their addresses are fixed offsets from it.
        return l == 0 ? kCurrent
                      : (l == 1 ? ObjListSet::detached.at(ObjListSet::kAddress)
                                : ObjListSet::pending.at(ObjListSet::kAddress));
    }
    void placement(uint32_t i, uint32_t id) { put(kPlacements + StagePlacement::kSize * i, StagePlacement::id, id); }
    uint32_t present() { return static_cast<uint32_t>(caller.call(hand_over_item_awaited_present)); }
};

TEST_P(HandOverItemTest, InitWaitsShownAndStill) {
    // The entry sits at the very start of the overlay. It is called with a null argument here and
    // still has to answer with the init's address.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<hand_over_item_init>());
    // The fields get values other than the expected zeros first, so a field the init failed to
    // clear would be noticed.
    put(kItem, GameObject::hidden, uint8_t{1});
    put(kItem, GameObject::pose, 1);
    put(kItem, GameObject::kind_word, 9);
    put(kItem, GameObject::motion_routine, 0x80001234u);
    caller.call(hand_over_item_init, kItem);
    EXPECT_EQ(get(kItem, GameObject::mode), D::kMode);
    EXPECT_EQ(get(kItem, GameObject::sub_state), D::kSubState);
    EXPECT_EQ(get(kItem, GameObject::state_routine), game::address_of<hand_over_item_wait>());
    EXPECT_EQ(get(kItem, GameObject::hidden), 0);
    EXPECT_EQ(get(kItem, GameObject::pose), 0);
    EXPECT_EQ(get(kItem, GameObject::kind_word), 0);
    EXPECT_EQ(get(kItem, GameObject::motion_routine), 0u);
}

TEST_P(HandOverItemTest, SearchFindsTheAwaitedKindsInPlacementsAndLists) {
    struct Case {
        const char* what;
        int16_t placements;           // count of the table
        uint32_t first, second;       // its two entries
        uint32_t in_list;             // 0-2, or 3 for none
        std::vector<uint32_t> slots;  // of that list
        int16_t live;
        uint32_t expected;
    };
    constexpr uint32_t kO = kOther, kVac = ObjList::kVacated;
    // A slot holding zero costs nothing, but a vacated slot uses up one of the live count. With
    // {0, kVac, kO} and a count of 2, the vacated slot takes one and the object is reached with
    // the other. With a count of 1 the search has ended before the object. The capacity of 4 is a
    // second bound, which stops a count of 9 at the fourth slot.
    const Case cases[] = {
        {"nothing", 2, 0x40010000, 0xFFFFFFFF, 3, {}, 0, 0},
        {"a placement of the first kind", 2, 0x40010000, 0x45ED0400, 3, {}, 0, 1},
        {"a placement of the second kind", 1, 0x406F0000, 0, 3, {}, 0, 1},
        {"past the table's count", 1, 0x40010000, 0x45ED0000, 3, {}, 0, 0},
        {"an empty table", 0, 0x45ED0000, 0, 0, {0, kO}, 1, 1},
        {"in the current list", 0, 0, 0, 0, {0, kVac, kO}, 2, 1},
        {"the vacated slot used the count", 0, 0, 0, 0, {0, kVac, kO}, 1, 0},
        {"a list of no live count", 0, 0, 0, 0, {kO}, 0, 0},
        {"in the detached list", 0, 0, 0, 1, {kO}, 1, 1},
        {"in the pending list", 0, 0, 0, 2, {0, 0, 0, kO}, 1, 1},
        // The word past the slots is not the list's.
        {"a count above the capacity", 0, 0, 0, 2, {kVac, 0, 0, 0, kO}, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // An object in a list carries its kind as a halfword, while a placement carries it in the
        // upper half of its id: 0x406F here matches the placement id 0x406F0000.
        make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x406F});
        put(kHeader, StagePlacementList::count, c.placements);
        placement(0, c.first);
        placement(1, c.second);
        // The value 3 stands for no list, so the placement cases leave all three lists as empty as
        // the setup made them.
        if (c.in_list < 3) {
            put(list(c.in_list), ObjList::count, c.live);
            for (uint32_t i = 0; i < c.slots.size(); i++)
                wr<uint32_t>(rdram(), get(list(c.in_list), ObjList::slots) + 4 * i, c.slots[i]);
        }
        EXPECT_EQ(present(), c.expected);
    }
    // Another kind in a list is not waited for.
    SetUp();
    // One above the awaited 0x406F, in a slot and with a count that would otherwise make it found,
    // so only the kind can decide the answer.
    make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4070});
    put(kCurrent, ObjList::count, int16_t{1});
    wr<uint32_t>(rdram(), kSlots, kOther);
    EXPECT_EQ(present(), 0u);
}

TEST_P(HandOverItemTest, WaitsWhileAnythingAwaitedIsAbout) {
    // With the search answering 1 the routine has to return without any side effect, so the item
    // stays as it is and can be asked again on a later call.
    replace<hand_over_item_awaited_present>("search").returns(1);
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& sound = replace<sound_request_effect>("sound");
    caller.call(hand_over_item_wait, kItem);
    EXPECT_EQ(release.call_count(), 0u);
    EXPECT_EQ(sound.call_count(), 0u);
}

TEST_P(HandOverItemTest, LeavesTheSuccessorWithItsHolderOrWritesTheHoldersBack) {
    struct Case {
        const char* what;
        bool services;
        uint32_t successor;
    };
    // A creation that gives zero and a missing service must end the same way: there is no
    // successor to take the holder, so the holders are written back. The missing services are the
    // only case in which neither service call is expected.
    const Case cases[] = {{"made", true, kOther}, {"not made", true, 0}, {"no services", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        make<GameObject>(kOther);
        replace<hand_over_item_awaited_present>("search").returns(0);
        FakeFunction& sound = replace<sound_request_effect>("sound");
        FakeFunction& restore = replace<object_tree_holders_restore>("holders back");
        FakeFunction& release = replace<object_tree_release>("release");
        std::vector<float> effect;
        std::vector<uint32_t> request;
        // The argument block is copied while the call is running, so nothing the routine does with
        // that memory afterwards can change what is compared.
        FakeFunction& effects = fake(kEffectService, "effect").does([&](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t a = game::arg_u32(rdram, ctx, 0);
            for (uint32_t i = 0; i < 10; i++) effect.push_back(rd<float>(rdram, a + 4 * i));
        });
        FakeFunction& objects = fake(kObjectService, "object").does([&](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t a = game::arg_u32(rdram, ctx, 0);
            for (uint32_t i = 0; i < 8; i++) request.push_back(rd<uint32_t>(rdram, a + 4 * i));
            // The result register is wider than 32 bits and takes an address sign-extended, hence
            // the cast through int32_t: 0x80302000 has its top bit set.
            ctx->r2 = static_cast<gpr>(static_cast<int32_t>(c.successor));
        });
        if (c.services) {
            wr<uint32_t>(rdram(), kServiceSlots + 4 * D::kEffectSlot, kEffectService);
            wr<uint32_t>(rdram(), kServiceSlots + 4 * D::kObjectSlot, kObjectService);
        }
        caller.call(hand_over_item_wait, kItem);

        ASSERT_EQ(sound.call_count(), 1u);
        EXPECT_EQ(sound.last_call().arg(0), D::kSound);
        EXPECT_EQ(sound.last_call().arg(1), game::SoundArgs::kAddress);
        EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundArgs::level), 0);
        ASSERT_EQ(effects.call_count(), c.services ? 1u : 0u);
        ASSERT_EQ(objects.call_count(), c.services ? 1u : 0u);
        if (c.services) {
            // Words 1 to 3 are the item's position with the depth lowered by the 0.5 from the
            // setup. The request for the successor below keeps the full depth of 3.0.
            EXPECT_EQ(effect, (std::vector<float>{0.0f, 10.0f, 20.0f, 2.5f, 4.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
            ASSERT_EQ(request.size(), 8u);
            EXPECT_EQ(request[0], kItem);
            // The kind fills only the upper half of the word, so the lower half is shifted out and
            // left unchecked.
            EXPECT_EQ(request[1] >> 16, D::kSuccessorKind);
            EXPECT_EQ(std::bit_cast<float>(request[2]), 10.0f);
            EXPECT_EQ(std::bit_cast<float>(request[3]), 20.0f);
            EXPECT_EQ(std::bit_cast<float>(request[4]), 3.0f);
        }
        // The holder moves to the successor together with its value, and then the restore must not
        // run: either the successor takes over the holder or the old one is put back, not both.
        if (c.successor != 0) {
            EXPECT_EQ(get(kOther, GameObject::holder), kHolder);
            EXPECT_EQ(get(kOther, GameObject::holder_value), 0x77u);
            EXPECT_EQ(restore.call_count(), 0u);
        } else {
            ASSERT_EQ(restore.call_count(), 1u);
            EXPECT_EQ(restore.last_call().arg(0), kItem);
        }
        // The item is released exactly once in all three cases, whether or not a successor took
        // its place.
        ASSERT_EQ(release.call_count(), 1u);
        EXPECT_EQ(release.last_call().arg(0), kItem);
    }
}

// The second address differs from the link address, so an address in the code that was not
// relocated would point outside the loaded overlay.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, HandOverItemTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
