// The returning holder at its link address and elsewhere: the init with its
// held object sized after the player or not, the objects it fails without,
// the settling frames, the take-over and the give-back by the switch
// timer, the search for the held object and the puff it asks for.
#include <bit>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/returning_holder.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::ReturningHolderOverlay;
using Work = game::ReturningHolderWork;

// The tests reach the overlay through base, so kLink matters only as one of the two load addresses
// given at the end.
constexpr uint32_t kRom = 0xE891B0, kLink = 0x80789CB0;
constexpr uint32_t kHolder = 0x80300000, kHeld = 0x80300400, kPlayer = 0x80300800, kOther = 0x80300C00;
constexpr uint32_t kHeldProbes = 0x80301000, kHeldHeader = 0x80301100, kRegistry = 0x80302000;
constexpr uint32_t kSlots = 0x80302100, kPuff = 0x807E1000, kRoutine = 0x807E0000;
// The work memory is a spot inside the holder's own record, and the faked allocator hands out this
// address, so home_x and home_y can be read back from there.
constexpr uint32_t kWork = GameObject::inline_work.at(kHolder);

// The test parameter is the load address. The overlay's own code runs for real, while the object,
// attachment, contact list and sound calls it makes are replaced by fakes whose arguments and call
// counts the tests read.
class ReturningHolderTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each of the six table words gets its own value, so a stored state_routine tells which
        // word was picked: kRoutine + 0x40 is word 4, which is mode 1, sub-state 1. The tests only
        // compare these addresses and call the state functions directly.
        for (uint32_t i = 0; i < 6; i++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * i, kRoutine + 0x10 * i);
        wr<float>(rdram(), base + Data::kHeldScale, 0.5f);
        wr<float>(rdram(), base + Data::kPuffDepth, 2.0f);
        // Local and world positions differ so that a mix-up shows: init must keep the local 30, 40
        // as home but spawn at the world 130, 140, 6. The motion routine and pose start nonzero so
        // that clearing them is visible.
        make<GameObject>(kHolder)
            .set(GameObject::local_pos, {30.0f, 40.0f, 5.0f})
            .set(GameObject::world_pos, {130.0f, 140.0f, 6.0f})
            .set(GameObject::motion_routine, 0x80001234u)
            .set(GameObject::pose, 7);
        make<GameObject>(kHeld)
            .set(GameObject::kind_code, Data::kHeldKind)
            .set(GameObject::probe_set, kHeldProbes)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::velocity, {3.0f, 4.0f, 5.0f});
        make<game::ObjProbeSet>(kHeldProbes).set(game::ObjProbeSet::header, kHeldHeader);
        make<ProbeHeader>(kHeldHeader);
        make<GameObject>(kPlayer).set(GameObject::local_scale, {2.0f, 3.0f, 4.0f});
        make<GameObject>(kOther).set(GameObject::kind_code, 0x4003);
        // The puff service is found by a chain: the registry global points to a list, the list to
        // its slots, and slot kPuffSlot holds the function's address, here that of the fake.
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kPuffSlot, kPuff);
        // The ten request words are copied while the call is running, because the memory that r4
        // points to may be reused by the caller once it returns.
        puff = &fake(kPuff, "puff service").does([this](uint8_t*, zadove_context* ctx) {
            const auto r = static_cast<uint32_t>(ctx->r4);
            for (uint32_t i = 0; i < 10; i++) request[i] = rd<uint32_t>(rdram(), r + 4 * i);
        });
        alloc = &replace<object_work_alloc>("work memory").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        find_player = &replace<player_find>("player").returns(kPlayer);
        spawn = &replace<carried_free_spawn>("carryable").returns(kHeld);
        attach = &replace<object_child_attach>("attach");
        release = &replace<object_tree_release>("release");
        leave = &replace<object_leave_contact_lists>("leave lists");
        join = &replace<object_join_contact_lists>("join lists");
        // An arbitrary level that is easy to recognise; the give-back test checks that it is
        // passed on as the second argument of the sound request.
        level = &replace<sound_args_level_set>("sound level").returns(0x55);
        sound = &replace<sound_request_effect>("sound");
    }
    // Calls the overlay at its first byte with a pointer to a 16-bit kind, and returns the address
    // of the init for that kind, or 0 when it serves none.
    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), 0x80303000, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80303000u));
    }
    // Goes through the entry, so the tests run the init that the loaded copy itself hands out.
    void init() { caller.call_addr(entry(Data::kKind), kHolder); }
    // Links the child by hand, since the attach call is a fake and init therefore leaves no child
    // in the holder's slots.
    void hold(uint32_t child) {
        put(kHolder, GameObject::child_count, int16_t{1});
        GameObject::children.set(rdram(), kHolder, 0, child);
    }
    uint32_t base = 0;
    // Holds the latest puff request only; a further call overwrites it.
    uint32_t request[10] = {};
    FakeFunction *puff = nullptr, *alloc = nullptr, *destroy = nullptr, *find_player = nullptr, *spawn = nullptr;
    FakeFunction *attach = nullptr, *release = nullptr, *leave = nullptr, *join = nullptr, *level = nullptr;
    FakeFunction* sound = nullptr;
};

TEST_P(ReturningHolderTest, TheEntryServesOnlyTheHoldersKind) {
    EXPECT_EQ(entry(Data::kKind), game::address_of<returning_holder_init>());
    EXPECT_EQ(entry(Data::kHeldKind), 0u);
}

TEST_P(ReturningHolderTest, InitKeepsItsPlaceAndHangsTheHeldObjectSizedAfterThePlayer) {
    struct Case {
        uint32_t player;
        float x, y, z;
    };
    // With the player, the scale is 0.5 times 2, 3, 4, giving 1, 1.5, 2. With no player found, the
    // object keeps its own scale of 1 and init still succeeds.
    for (const Case c : {Case{kPlayer, 1.0f, 1.5f, 2.0f}, Case{0, 1.0f, 1.0f, 1.0f}}) {
        SCOPED_TRACE(c.player);
        find_player->returns(c.player);
        put(kHolder, GameObject::work, 0u);
        // The first pass leaves 1, 1.5, 2 here, so the scale has to be put back before the case
        // without a player.
        record<GameObject>(kHeld).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        init();
        EXPECT_EQ(alloc->last_call().arg(1), Work::kSize);
        EXPECT_EQ(get(kWork, Work::home_x), 30.0f);
        EXPECT_EQ(get(kWork, Work::home_y), 40.0f);
        EXPECT_EQ(get(kHolder, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kHolder, GameObject::hidden), 1);
        EXPECT_EQ(get(kHolder, GameObject::pose), 0);
        // kind_word serves as the settling countdown that returning_holder_state_settle runs down.
        EXPECT_EQ(get(kHolder, GameObject::kind_word), 3);
        EXPECT_EQ(get(kHolder, GameObject::mode), 1);
        EXPECT_EQ(get(kHolder, GameObject::state_routine), kRoutine + 0x30) << "row 1, sub-state 0";
        const auto& made = spawn->last_call();
        // By the MIPS calling convention the first two floats travel in f12 and f14, while the
        // third goes in an integer register, so z is compared by its bits.
        EXPECT_EQ(made.f12, 130.0f);
        EXPECT_EQ(made.f14, 140.0f);
        EXPECT_EQ(made.arg(2), std::bit_cast<uint32_t>(6.0f));
        EXPECT_EQ(made.arg(3), 0u);
        EXPECT_EQ(attach->last_call().arg(0), kHolder);
        EXPECT_EQ(attach->last_call().arg(1), kHeld);
        EXPECT_EQ(get(kHeld, GameObject::attach_mode), GameObject::kAttachFree);
        const float scale[3] = {c.x, c.y, c.z};
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(GameObject::local_scale.get(rdram(), kHeld, i), scale[i]);
            // base_scale is not reset between the passes, so the second pass also shows that init
            // copies the scale there when no player is found.
            EXPECT_EQ(GameObject::base_scale.get(rdram(), kHeld, i), scale[i]);
        }
        // Only x and y of the velocity are cleared; z keeps the 5 it was given.
        EXPECT_EQ(GameObject::velocity.get(rdram(), kHeld, 0), 0.0f);
        EXPECT_EQ(GameObject::velocity.get(rdram(), kHeld, 1), 0.0f);
        EXPECT_EQ(GameObject::velocity.get(rdram(), kHeld, 2), 5.0f);
    }
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(ReturningHolderTest, WithoutWorkOrHeldObjectTheHolderIsDestroyed) {
    struct Case {
        uint32_t work, held;
        size_t spawns;
    };
    // Without work memory init stops before it tries to spawn; without a held object it has
    // spawned once and got nothing. Neither case reaches the attach call.
    for (const Case c : {Case{0, kHeld, 0}, Case{kWork, 0, 1}}) {
        SCOPED_TRACE(c.work);
        alloc->returns(c.work);
        spawn->returns(c.held);
        // A stale pointer is planted first, to show that init stores the allocator's result even
        // when that is zero.
        put(kHolder, GameObject::work, 0x80001111u);
        // The fakes keep counting across the loop, so each case is judged by the difference.
        const size_t spawned = spawn->call_count(), destroyed = destroy->call_count();
        init();
        EXPECT_EQ(spawn->call_count() - spawned, c.spawns);
        ASSERT_EQ(destroy->call_count() - destroyed, 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kHolder);
        EXPECT_EQ(get(kHolder, GameObject::work), c.work);
        EXPECT_EQ(attach->call_count(), 0u);
    }
}

TEST_P(ReturningHolderTest, ThreeSettlingFramesThenItWaits) {
    put(kHolder, GameObject::kind_word, 3);
    // A marker value: as long as it stays, no state change has taken place. The first three calls
    // use up the count of 3, and the fourth makes the change.
    put(kHolder, GameObject::state_routine, 0x80001234u);
    for (int i = 0; i < 3; i++) caller.call(returning_holder_state_settle, kHolder);
    EXPECT_EQ(get(kHolder, GameObject::state_routine), 0x80001234u);
    caller.call(returning_holder_state_settle, kHolder);
    EXPECT_EQ(get(kHolder, GameObject::mode), 1);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), 2);
    EXPECT_EQ(get(kHolder, GameObject::state_routine), kRoutine + 0x50);
}

TEST_P(ReturningHolderTest, TheHeldObjectIsTakenOverWhileTheTimerRestsAndGivenBackOnceItRuns) {
    // Init is not run here, so the work pointer, which init would store, is set by hand.
    put(kHolder, GameObject::work, kWork);
    hold(kHeld);
    record<GameObject>(kHeld).set(GameObject::local_pos, {70.0f, 80.0f, 9.0f});
    put(kHeldHeader, ProbeHeader::want_list0, int16_t{1});
    put(kHeldHeader, ProbeHeader::want_list1, int16_t{1});
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 5);
    caller.call(returning_holder_state_wait, kHolder);
    EXPECT_EQ(leave->call_count(), 0u) << "not while the timer runs";
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    caller.call(returning_holder_state_wait, kHolder);
    ASSERT_EQ(leave->call_count(), 1u);
    EXPECT_EQ(leave->last_call().arg(0), kHeld);
    EXPECT_EQ(get(kHeldHeader, ProbeHeader::want_list0), 0);
    EXPECT_EQ(get(kHeldHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(kHeld, GameObject::hidden), 1);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), 1);
    EXPECT_EQ(get(kHolder, GameObject::state_routine), kRoutine + 0x40);
    // The take-over replaces the home with the held object's current local x and y; the z of 9 is
    // not part of it.
    EXPECT_EQ(get(kWork, Work::home_x), 70.0f);
    EXPECT_EQ(get(kWork, Work::home_y), 80.0f);
    ASSERT_EQ(puff->call_count(), 1u);
    EXPECT_EQ(request[1], std::bit_cast<uint32_t>(30.0f)) << "at the holder";

    // Moved meanwhile; it goes back once the timer runs.
    record<GameObject>(kHeld).set(GameObject::local_pos, {1.0f, 2.0f, 9.0f});
    // Shown again on purpose: the hold state has to hide the object anew on a frame when the timer
    // still rests.
    put(kHeld, GameObject::hidden, 0);
    caller.call(returning_holder_state_hold, kHolder);
    EXPECT_EQ(get(kHeld, GameObject::hidden), 1);
    EXPECT_EQ(join->call_count(), 0u);
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 1200);
    caller.call(returning_holder_state_hold, kHolder);
    ASSERT_EQ(join->call_count(), 1u);
    EXPECT_EQ(get(kHeldHeader, ProbeHeader::want_list0), 1);
    EXPECT_EQ(get(kHeldHeader, ProbeHeader::want_list1), 1);
    EXPECT_EQ(get(kHeld, GameObject::hidden), 0);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kHeld, 0), 70.0f);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kHeld, 1), 80.0f);
    EXPECT_EQ(get(kHolder, GameObject::sub_state), 2);
    ASSERT_EQ(puff->call_count(), 2u);
    // The puff now appears at the restored 70, 80, not at the holder as during the take-over. Its
    // z of 7 lies kPuffDepth, here 2, off the object's own 9. Floats are compared by their bits,
    // so the match is exact.
    const uint32_t expected[10] = {0,
                                   std::bit_cast<uint32_t>(70.0f),
                                   std::bit_cast<uint32_t>(80.0f),
                                   std::bit_cast<uint32_t>(7.0f),
                                   std::bit_cast<uint32_t>(3.0f),
                                   std::bit_cast<uint32_t>(3.0f),
                                   0,
                                   0,
                                   0,
                                   0};
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(request[i], expected[i]) << "word " << i;
    EXPECT_EQ(level->last_call().arg(0), 4u);
    // One request over the whole cycle means that the take-over is silent and only the give-back
    // sounds.
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 593u);
    EXPECT_EQ(sound->last_call().arg(1), 0x55u);
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(ReturningHolderTest, WithoutAHeldChildTheHolderGoes) {
    struct Case {
        int16_t count;
        uint32_t slots[2];
    };
    for (zadove_func_ptr state : {returning_holder_state_hold, returning_holder_state_wait}) {
        // A zero count wins even though slot 0 still holds the right object; a child of another
        // kind does not count as held; and neither does an empty slot followed by such a child.
        for (const Case c : {Case{0, {kHeld, 0}}, Case{1, {kOther, 0}}, Case{1, {0, kOther}}}) {
            put(kHolder, GameObject::child_count, c.count);
            record<GameObject>(kHolder).set(GameObject::children, {c.slots[0], c.slots[1]});
            const size_t before = release->call_count();
            caller.call(state, kHolder);
            ASSERT_EQ(release->call_count(), before + 1);
            EXPECT_EQ(release->last_call().arg(0), kHolder);
        }
    }
    EXPECT_EQ(leave->call_count() + join->call_count(), 0u);
}

TEST_P(ReturningHolderTest, TheSearchSkipsEmptySlotsAndOtherKinds) {
    put(kHolder, GameObject::child_count, int16_t{2});
    // The count covers filled slots, not slot positions. With a count of 2, kOther in slot 1 is
    // the first child and kHeld in slot 3 the second, so it is found. With a count of 1 the search
    // ends after kOther and returns 0.
    record<GameObject>(kHolder).set(GameObject::children, {0u, kOther, 0u, kHeld});
    EXPECT_EQ(call_u32(returning_holder_find_held, kHolder), kHeld);
    put(kHolder, GameObject::child_count, int16_t{1});
    EXPECT_EQ(call_u32(returning_holder_find_held, kHolder), 0u);
}

TEST_P(ReturningHolderTest, APuffWithNoEffectServiceIsSkipped) {
    // Both 0 and 1 in the slot mean that there is no service, so a test for zero alone would end
    // in a call to address 1.
    for (uint32_t word : {0u, 1u}) {
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kPuffSlot, word);
        caller.call(returning_holder_puff, kHolder);
    }
    EXPECT_EQ(puff->call_count(), 0u);
}

TEST_P(ReturningHolderTest, TheStateSetterTakesThreeWordsAMode) {
    struct Case {
        uint32_t mode, sub, routine;
    };
    // The word index is three times the mode plus the sub-state, so mode 1, sub-state 0 gives word
    // 3 at 0x30. Both arguments are cut to a byte before indexing: 0x101 and 0x202 become 1 and 2,
    // giving word 5 at 0x50 rather than a read far past the table.
    for (const Case c :
         {Case{0, 2, kRoutine + 0x20}, Case{1, 0, kRoutine + 0x30}, Case{0x101, 0x202, kRoutine + 0x50}}) {
        caller.call(returning_holder_set_state, kHolder, c.mode, c.sub);
        EXPECT_EQ(get(kHolder, GameObject::mode), static_cast<uint8_t>(c.mode));
        EXPECT_EQ(get(kHolder, GameObject::sub_state), static_cast<uint8_t>(c.sub));
        EXPECT_EQ(get(kHolder, GameObject::state_routine), c.routine);
    }
}

// The second address differs from the link address, so code or table reads that were not relocated
// would miss the values written at base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ReturningHolderTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
