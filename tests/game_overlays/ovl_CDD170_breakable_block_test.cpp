// The breakable and switch-held blocks at their link address and elsewhere:
// the entry by kind and the spawn routine it offers, the init of each kind,
// the break under a pounding player among the riders, the switch-held
// block's coming and going, and the spawn giving up without an instance
// number; the empty effect slot is passed over.
#include <bit>
#include <vector>

#include "game/records/breakable_block.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using zadove::test::FakeFunction;
using Data = game::BreakableBlockOverlay;

constexpr uint32_t kRom = 0xCDD170, kLink = 0x805A69E0;
// Hand-picked addresses for records the tests build themselves. Riders are spaced 0x400 apart and
// their work records 0x100 apart, so the four of each that the rider test needs do not overlap.
constexpr uint32_t kBlock = 0x80300000, kGfx = 0x80300400, kRiders = 0x80310000, kRiderWork = 0x80320000;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kEffect = 0x807E0000;

// The parameter is the address the overlay is loaded at. Expectations about the overlay's own data
// are written as base plus an offset, so they hold wherever it is loaded.
class BreakableBlockTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // One entry for each call of the effect service, ten values long, in call order. It stays
    // empty while the service's slot is empty.
    std::vector<std::vector<float>> effects;
    FakeFunction *carry = nullptr, *release = nullptr, *let_go = nullptr;

    void SetUp() override {
        base = GetParam();
        // A failed load ends the set-up here and GoogleTest then skips the test body, so no
        // routine is called in an overlay that is not there.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kBlock)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::world_pos, {10.0f, 20.0f, 30.0f})
            .set(GameObject::local_scale, {1.5f, 1.0f, 1.0f});
        put(kGfx, game::ObjGfx::frame_flags, 0u);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The slots are filled with the list's own empty marker, so the effect service is absent
        // until a test calls effect_service(true).
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        fake(kEffect, "effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            std::vector<float> r;
            // The service receives the address of its request in r4. The request is copied out
            // during the call, so later changes to that memory cannot alter what was recorded.
            const auto at = static_cast<uint32_t>(ctx->r4);
            // The first word is an integer and is converted by value, while the nine after it are
            // read as floats. This lets one vector of floats hold the whole request for
            // comparison.
            r.push_back(static_cast<float>(rd<uint32_t>(rdram, at)));
            for (uint32_t i = 1; i < 10; i++) r.push_back(rd<float>(rdram, at + 4 * i));
            effects.push_back(r);
        });
        // These fakes run in place of the real routines, so riders and block keep their records
        // after a break and the tests judge by call counts and arguments.
        carry = &replace<carrier_riders_place_on_surface>("carry");
        release = &replace<object_tree_release>("release");
        let_go = &replace<rider_release_by_parent_class>("let go");
    }
    void effect_service(bool on) {
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, on ? kEffect : ObjList::kEmpty);
    }
    // For example, rider(2) is 0x80310800.
    uint32_t rider(uint32_t n) const { return kRiders + 0x400 * n; }
};

TEST_P(BreakableBlockTest, TheEntryServesTheTwoKindsAndOffersTheSpawnForTheBreakableOne) {
    struct Row {
        uint16_t kind;
        bool init, hook;
    };
    for (const Row& row : {Row{0x466A, true, false}, Row{0x4001, false, false}, Row{0x40B8, true, true}}) {
        // Cleared before each row, so a hook found after the call was written by that call.
        put(GameGlobals::kAddress, GameGlobals::block_spawn_hook, 0u);
        mem().write<uint16_t>(0x80340000, row.kind);
        EXPECT_EQ(call_u32(breakable_block_entry, 0x80340000u),
                  row.init ? game::address_of<breakable_block_init>() : 0u);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::block_spawn_hook),
                  row.hook ? game::address_of<breakable_block_spawn>() : 0u);
    }
}

TEST_P(BreakableBlockTest, InitMakesTheBreakableBlockWholeAndTheSwitchHeldOneAbsent) {
    // Replaced only in the tests that count it, since the init calls it for the switch-held kind.
    FakeFunction& leave = replace<object_category_lists_unregister>("leave lists");
    struct Row {
        uint16_t kind;
        uint8_t sub, hidden;
        uint32_t routine;
        size_t leaves;
    };
    // The third row is a kind the overlay does not serve. Its 9, 7 and 0x1234 are the values
    // seeded below, so it shows that the init leaves these three fields alone for such a kind and
    // still sets the common ones.
    const Row rows[] = {{0x40B8, 0, 0, game::address_of<breakable_block_state_break_test>(), 0},
                        {0x466A, 2, 1, game::address_of<breakable_block_state_absent>(), 1},
                        {0x4001, 9, 7, 0x1234u, 0}};
    for (const Row& row : rows) {
        record<GameObject>(kBlock).set(GameObject::kind_code, row.kind).set(GameObject::sub_state, 9);
        record<GameObject>(kBlock).set(GameObject::hidden, 7).set(GameObject::state_routine, 0x1234u);
        put(kBlock, GameObject::motion_routine, 5u);
        // The fake's count runs on across the rows, so each row compares against the count taken
        // just before its call.
        const size_t before = leave.call_count();
        caller.call(breakable_block_init, kBlock);
        EXPECT_EQ(get(kBlock, GameObject::sub_state), row.sub) << std::hex << row.kind;
        EXPECT_EQ(get(kBlock, GameObject::hidden), row.hidden);
        EXPECT_EQ(get(kBlock, GameObject::state_routine), row.routine);
        EXPECT_EQ(leave.call_count() - before, row.leaves);
        EXPECT_EQ(get(kBlock, GameObject::mode), 1);
        EXPECT_EQ(get(kBlock, GameObject::fullness), 255);
        EXPECT_EQ(get(kBlock, GameObject::motion_routine), 0u);
        // The field holds an address inside the overlay, so it must move with the load address.
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kDrawFlags);
    }
}

TEST_P(BreakableBlockTest, TheFirstPoundingPlayerAmongTheRidersBreaksIt) {
    // Slots: 0 empty, 1 another kind pounding, 2 a player not pounding, 3
    // empty, 4 a pounding player, 5 a second one; the count is 4.
    struct Rider {
        uint32_t slot;
        uint16_t kind;
        uint32_t contact;
    };
    // The child count gives the number of riders and not the range of slots to search. With riders
    // in slots 1, 2, 4 and 5, a search that stopped after four slots would end at slot 3 and never
    // reach the pounding player in slot 4.
    const Rider riders[] = {{1, 0x4002, 0x3000}, {2, 0x4001, 0x0700}, {4, 0x4001, 0x1000}, {5, 0x4001, 0x2000}};
    // The pass without the service comes first. The block must break in both passes, but only the
    // second may record an effect, which is why one effect is expected after the loop.
    for (bool service : {false, true}) {
        effect_service(service);
        make<GameObject>(kBlock).set(GameObject::world_pos, {10.0f, 20.0f, 30.0f});
        put(kBlock, GameObject::local_scale[0], 1.5f);
        put(kBlock, GameObject::child_count, int16_t{4});
        for (uint32_t n = 0; n < 4; n++) {
            const Rider& r = riders[n];
            make<GameObject>(rider(n)).set(GameObject::kind_code, r.kind).set(GameObject::work, kRiderWork + 0x100 * n);
            put(kRiderWork + 0x100 * n, game::ObjWork::contact_all, r.contact);
            put(kBlock, GameObject::children[r.slot], rider(n));
        }
        // Reset in each pass, so the 1 checked below comes from this break and not the one before.
        put(game::ObjectRun::change_flag, 0);
        caller.call(breakable_block_state_break_test, kBlock);
        // Counts add up over the two passes, so one more call each time means that the second
        // pounding player does not trigger another release.
        ASSERT_EQ(let_go->call_count(), service ? 2u : 1u);
        EXPECT_EQ(let_go->last_call().arg(0), rider(2)) << "the first pounding player in slot order";
        EXPECT_EQ(release->last_call().arg(0), kBlock);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        // Arguments are recorded as raw words, so the float is compared by its bit pattern.
        EXPECT_EQ(carry->last_call().arg(1), std::bit_cast<uint32_t>(2.0f));
    }
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0], (std::vector<float>{0, 10.0f, 20.0f, 30.0f, 3.0f, 3.0f, 0, 0, 0, 0}));
    // Nobody pounding: it stays.
    put(kRiderWork + 0x200, game::ObjWork::contact_all, 0u);
    // Both pounding players must be cleared, or the one in slot 5 would still break the block. The
    // rider in slot 1 keeps its 0x3000, so this also shows that pounding by another kind does not
    // count.
    put(kRiderWork + 0x300, game::ObjWork::contact_all, 0u);
    caller.call(breakable_block_state_break_test, kBlock);
    EXPECT_EQ(release->call_count(), 2u);
}

TEST_P(BreakableBlockTest, TheSwitchHeldBlockComesAndGoesWithTheSwitch) {
    effect_service(true);
    // Written into the loaded overlay's data to give the effect a known offset: the block's z of
    // 30 less 5 gives the 25 expected at the end.
    mem().write<float>(base + Data::kEffectDepth, 5.0f);
    FakeFunction& join = replace<object_category_lists_register>("join lists");
    FakeFunction& leave = replace<object_category_lists_unregister>("leave lists");
    FakeFunction& detach = replace<carrier_riders_detach>("detach");
    FakeFunction& player = replace<player_find>("player");
    constexpr uint32_t kPlayer = 0x80350000;
    make<GameObject>(kPlayer).set(GameObject::parent, kBlock);
    put(kBlock, GameObject::kind_code, uint16_t{0x466A});
    caller.call(breakable_block_init, kBlock);
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
    // With the countdown at zero the absent state must change nothing, so the block has not joined
    // the lists.
    caller.call(breakable_block_state_absent, kBlock);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), Data::kAbsent);
    EXPECT_EQ(join.call_count(), 0u);
    put(GameGlobals::kAddress, GameGlobals::timed_countdown, 1200);
    caller.call(breakable_block_state_absent, kBlock);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), Data::kPresent);
    EXPECT_EQ(get(kBlock, GameObject::hidden), 0);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), game::address_of<breakable_block_state_present>());
    EXPECT_EQ(join.call_count(), 1u);
    caller.call(breakable_block_state_present, kBlock);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), Data::kPresent) << "held while the switch runs";
    // The switch runs out: gone, the riders dropped only when the player rides it.
    for (uint32_t rides : {0u, kBlock}) {
        put(kPlayer, GameObject::parent, rides);
        player.returns(kPlayer);
        caller.call(breakable_block_state_absent, kBlock);
        put(GameGlobals::kAddress, GameGlobals::timed_countdown, 0);
        // Taken just before the vanishing, so the difference covers this pass alone.
        const size_t detached = detach.call_count();
        caller.call(breakable_block_state_present, kBlock);
        EXPECT_EQ(get(kBlock, GameObject::sub_state), Data::kAbsent);
        EXPECT_EQ(get(kBlock, GameObject::hidden), 1);
        EXPECT_EQ(detach.call_count() - detached, rides != 0 ? 1u : 0u);
        // The countdown must run again before the next pass, or the absent state would not bring
        // the block back.
        put(GameGlobals::kAddress, GameGlobals::timed_countdown, 1200);
    }
    EXPECT_EQ(leave.call_count(), 3u) << "at the init and at each vanishing";
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.back(), (std::vector<float>{0, 10.0f, 20.0f, 25.0f, 4.0f, 4.0f, 0, 0, 0, 0}));
    // One appearance before the loop and two changes in each of its two passes make five. The init
    // adds none, although it does leave the lists.
    EXPECT_EQ(effects.size(), 5u) << "one at each change";
}

TEST_P(BreakableBlockTest, TheSpawnMakesABlockAtThePlaceOrGivesUpWithoutAnInstanceNumber) {
    // The instance number fills the low ten bits of the id, so 600, which is 0x258, gives
    // 0x40B84658.
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(600);
    FakeFunction& create = replace<object_create>("create").returns(kBlock);
    // The third coordinate is handed over as the bits of a float, and it must reach object_create
    // unchanged.
    EXPECT_EQ(call_u32(breakable_block_spawn, 1.0f, 2.0f, std::bit_cast<uint32_t>(500.38f)), kBlock);
    EXPECT_EQ(instance.last_call().arg(0), 0x40B8u);
    EXPECT_EQ(create.last_call().arg(0), 0x40B84400u | 600u);
    EXPECT_EQ(create.last_call().arg(1), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(500.38f));
    // 1023 is the value with all ten instance bits set, and the spawn takes it to mean that no
    // number is free. It then returns 0 and must not create anything, so the create count stays at
    // one.
    instance.returns(1023);
    EXPECT_EQ(call_u32(breakable_block_spawn, 1.0f, 2.0f, 0u), 0u);
    EXPECT_EQ(create.call_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BreakableBlockTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
