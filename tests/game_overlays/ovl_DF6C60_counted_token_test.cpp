// The struck container and the counted token at their link address and
// elsewhere: the shared init by kind, who breaks the container and who
// collects the token, the puff and the request for what the container
// leaves (each skipped while its service slot is empty), and the counts.
#include <tuple>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/counted_token.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using Data = game::CountedTokenOverlay;
using Work = game::CountedTokenWork;
using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::PickupSpawnRequest;
using game::ProbeHeader;
using zadove::test::FakeFunction;
// The image and the two load addresses match the suite at the end, where each test runs once at
// kLink and once elsewhere.
constexpr uint32_t kRom = 0xDF6C60, kLink = 0x806DF000;
// The registry, its slot array and the address passed to the entry are laid out by hand. Nothing
// is stored at kKindCode in these tests; the kind that matters is the one in the object's
// kind_code.
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kKindCode = 0x80333000;
constexpr uint32_t kObject = 0x80300000, kOther = 0x80302000, kProbeSet = 0x80304000, kHeader = 0x80304100;
// These addresses are written into the registry's slots and carry the fakes, so a call to one of
// them proves the overlay went through the slot.
constexpr uint32_t kPuffService = 0x807E0000, kLeaveService = 0x807E0100;

// Drives the overlay on one hand-made object with no object core behind it. init() runs the entry
// and the init it returns, a contact call marks the object, and frame() runs whatever state
// routine the object then holds.
class CountedTokenTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FakeFunction* puff = nullptr;
    FakeFunction* leave = nullptr;
    // Release is replaced by a fake that frees nothing, so the object can still be read after it
    // has gone, and can be set up again for another case.
    FakeFunction* release = nullptr;
    FakeFunction* sound = nullptr;
    std::vector<float> puff_words, leave_words;
    uint32_t leave_requester = 0, leave_kind = 0;
    int32_t leave_placement = 0;

    // Loads the overlay first, since the table and the depth are written relative to its base.
    // Then come the registry with its two services, the replaced game functions, and an object
    // whose probe set leads to a header.
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        // Modes run from 1 to 3, so word 0 of the state table is left as loaded.
        for (uint32_t mode = 1; mode <= 3; mode++)
            mem().write<uint32_t>(base() + Data::kStateTable + 4 * mode, routine(mode));
        // With the object's z at 30, this depth puts what the container leaves at z 35.
        mem().write<float>(base() + Data::kLeftDepth, 5.0f);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        // Slots and capacity are both set because the registry is a list with bounds: the slot
        // numbers in use have to lie below 50 to be found.
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        mem().write<uint32_t>(kSlots + 4 * Data::kPuffSlot, kPuffService);
        mem().write<uint32_t>(kSlots + 4 * Data::kLeaveSlot, kLeaveService);
        // Copies ten consecutive words as floats, starting at the request's first word. The vector
        // is cleared first, so it describes the latest call and does not grow over several.
        puff = &fake(kPuffService, "puff").does([this](uint8_t* rdram, zadove_context* ctx) {
            puff_words.clear();
            for (uint32_t i = 0; i < 10; i++)
                puff_words.push_back(rd<float>(rdram, game::arg_u32(rdram, ctx, 0) + 4 * i));
        });
        // Reads the request field by field: requester at 0, kind as a halfword at 4, five floats
        // from 8 to 0x18, then the placement as an integer at 0x1C.
        leave = &fake(kLeaveService, "leave").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            leave_requester = rd<uint32_t>(rdram, r);
            leave_kind = rd<uint16_t>(rdram, r + 4);
            leave_words.clear();
            for (uint32_t i = 0; i < 5; i++) leave_words.push_back(rd<float>(rdram, r + 8 + 4 * i));
            leave_placement = rd<int32_t>(rdram, r + 0x1C);
        });
        release = &replace<object_release>("release");
        sound = &replace<sound_request_effect>("sound");
        replace<object_leave_contact_lists>("leave contact lists");
        make<GameObject>(kObject).set(GameObject::probe_set, kProbeSet);
        put(kProbeSet, ObjProbeSet::header, kHeader);
        // Gives the position (10, 20, 30), three different values, so a swapped or dropped axis
        // shows up in the request words.
        for (uint32_t i = 0; i < 3; i++) put(kObject, GameObject::local_pos[i], 10.0f * static_cast<float>(i + 1));
    }
    uint32_t base() const { return GetParam(); }
    // Maps a mode to the routine its table word holds. Index 0 is a filler, as no mode of 0
    // remains after the init for the kinds tested.
    static uint32_t routine(uint32_t mode) {
        const uint32_t routines[] = {0, game::address_of<counted_token_state_intact>(),
                                     game::address_of<counted_token_state_broken>(),
                                     game::address_of<counted_token_state_token>()};
        return routines[mode];
    }
    // Sets up the object afresh for a kind. Work is zeroed so that the init gets new work memory
    // with clear flags, and the offscreen routine starts non-zero so that a test can tell whether
    // the init cleared it or left it.
    void init(uint16_t kind, uint8_t mode = 0) {
        put(kObject, GameObject::kind_code, kind);
        put(kObject, GameObject::mode, mode);
        put(kObject, GameObject::work, 0u);
        put(kObject, GameObject::offscreen_routine, 0x80048E0Cu);
        caller.call_addr(call_u32(counted_token_entry, kKindCode), kObject);
    }
    // Calls through the pointer stored in the object, so a state change made in one frame takes
    // effect in the next.
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
    uint32_t flags() { return get(get(kObject, GameObject::work), Work::flags); }
    // The number of tokens placed is kept in reveal_target, and the number collected in
    // reveal_count. Both are globals, so they carry over from one init() to the next within a
    // test.
    int32_t placed() { return get(GameGlobals::kAddress, GameGlobals::reveal_target); }
    int32_t collected() { return get(GameGlobals::kAddress, GameGlobals::reveal_count); }
};

TEST_P(CountedTokenTest, TheInitSetsEachKindsModeAndCountsEveryTokenPlaced) {
    struct Case {
        uint16_t kind;
        uint8_t mode_before, mode;
        int32_t placed;
    };
    // The order matters, because the placed count runs on: 0 after the container, 1 and 2 after
    // the two tokens, and still 2 after the last row. The third row shows a token's kind
    // overriding mode 1 with 3, and the last shows an unrelated kind keeping the mode it came
    // with.
    const Case cases[] = {{0x45BB, 0, 1, 0}, {0x45BD, 0, 3, 1}, {0x45BD, 1, 3, 2}, {0x1234, 2, 2, 2}};
    for (const Case& c : cases) {
        // Both fields start at values the init must change, 9 to 0 and 0 to 1. Without this the
        // later rows would pass on what an earlier row had left.
        put(kObject, GameObject::kind_word, 9);
        put(game::ObjectRun::change_flag, uint8_t{0});
        init(c.kind, c.mode_before);
        EXPECT_EQ(get(kObject, GameObject::mode), c.mode) << c.kind;
        EXPECT_EQ(get(kObject, GameObject::state_routine), routine(c.mode));
        EXPECT_EQ(placed(), c.placed);
        // A token loses its offscreen routine, while the other kinds keep the one set in init().
        EXPECT_EQ(get(kObject, GameObject::offscreen_routine), c.kind == 0x45BD ? 0u : 0x80048E0Cu);
        EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
        EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
        EXPECT_EQ(get(kObject, GameObject::fullness), 255);
        EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
        EXPECT_EQ(flags(), 0u);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<counted_token_contact>());
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    }
}

TEST_P(CountedTokenTest, OnlyThePartnerInItsStrikingModeBreaksAndOnlyThePlayerCollects) {
    struct Case {
        uint16_t own, other;
        uint8_t other_mode;
        bool marked;
    };
    // Each kind has one row that marks it, next to near misses: the right partner one mode too
    // low, the player in mode 104 against a container, the partner in mode 104 against a token,
    // and a container touching a token.
    const Case cases[] = {
        {0x45BB, 0x4002, 104, true}, {0x45BB, 0x4002, 103, false}, {0x45BB, 0x4001, 104, false},
        {0x45BD, 0x4001, 0, true},   {0x45BD, 0x4002, 104, false}, {0x45BD, 0x45BB, 0, false},
    };
    for (const Case& c : cases) {
        init(c.own);
        put(kOther, GameObject::kind_code, c.other);
        put(kOther, GameObject::mode, c.other_mode);
        // The contact only sets the flag. The mode is compared after frame(), where a marked
        // container moves from 1 to 2, while a token stays in mode 3 whether marked or not.
        caller.call(counted_token_contact, kObject, kOther);
        EXPECT_EQ(flags(), c.marked ? 1u : 0u)
            << c.own << " touched by " << c.other << " in mode " << int{c.other_mode};
        frame();
        EXPECT_EQ(get(kObject, GameObject::mode), c.own == 0x45BB ? (c.marked ? 2u : 1u) : 3u);
    }
}

TEST_P(CountedTokenTest, AStruckContainerPuffsSoundsThenLeavesAnObjectAndGoes) {
    init(0x45BB);
    // Starts at 1 so that the zero checked after the strike can be put down to the breaking frame.
    put(kHeader, ProbeHeader::want_list1, int16_t{1});
    frame();
    EXPECT_EQ(puff->call_count(), 0u) << "intact until struck";
    put(kOther, GameObject::kind_code, uint16_t{0x4002});
    put(kOther, GameObject::mode, uint8_t{104});
    caller.call(counted_token_contact, kObject, kOther);
    frame();
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
    // Word 0 is zero, words 1 to 3 are the object's position, words 4 and 5 are both 3, and the
    // remaining four are zero.
    EXPECT_EQ(puff_words, (std::vector<float>{0.0f, 10.0f, 20.0f, 30.0f, 3.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 593u);
    // The state has changed to the broken one but has not run yet, which is why there is no
    // release until the next frame().
    EXPECT_EQ(get(kObject, GameObject::state_routine), routine(2));
    EXPECT_EQ(release->call_count(), 0u);
    frame();
    EXPECT_EQ(std::tuple(leave_requester, leave_kind, leave_placement), std::tuple(kObject, 0x4034u, 1));
    // The position is the object's own with the depth added to z: 30 + 5 = 35. The two floats
    // after it are zero.
    EXPECT_EQ(leave_words, (std::vector<float>{10.0f, 20.0f, 35.0f, 0.0f, 0.0f}));
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kObject);
}

TEST_P(CountedTokenTest, WithItsServicesEmptyAContainerStillBreaksAndGoes) {
    // A slot holding 1 counts as empty just like one holding 0. Calling through either would jump
    // to a bad address, so both must be skipped without stopping the container from going.
    for (const uint32_t held : {0u, 1u}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kPuffSlot, held);
        mem().write<uint32_t>(kSlots + 4 * Data::kLeaveSlot, held);
        init(0x45BB);
        // Sets the flag directly, leaving the contact out, so the two frames that follow are the
        // breaking one and the leaving one.
        put(get(kObject, GameObject::work), Work::flags, Work::kTouched);
        // The fake's count adds up over both rounds, so each round compares against the count at
        // its own start.
        const size_t releases = release->call_count();
        frame();
        frame();
        EXPECT_EQ(release->call_count() - releases, 1u) << held;
    }
    EXPECT_EQ(puff->call_count() + leave->call_count(), 0u);
}

TEST_P(CountedTokenTest, ATouchedTokenCountsItselfCollectedAndGoes) {
    init(0x45BD);
    frame();
    EXPECT_EQ(collected(), 0);
    put(kOther, GameObject::kind_code, uint16_t{0x4001});
    caller.call(counted_token_contact, kObject, kOther);
    // The init has already set this flag to 1. Clearing it here makes the last check show that
    // collecting sets it again.
    put(game::ObjectRun::change_flag, uint8_t{0});
    frame();
    EXPECT_EQ(collected(), 1);
    // Collecting raises only the collected count; the placed count stays at the 1 that the init
    // gave it.
    EXPECT_EQ(placed(), 1);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CountedTokenTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
