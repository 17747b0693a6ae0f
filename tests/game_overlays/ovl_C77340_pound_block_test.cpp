// The pound-triggered blocks at their link address and elsewhere: the init,
// the trigger (a pounding player on the ground within the distance along x),
// the break by kind (sound, an object released or two pieces of debris), the
// effect request, and the removal the frame after. An empty effect slot, a
// stage without the bonus spawner's record or routine, and an empty debris
// hook are passed over.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/pound_block.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using zadove::test::FakeFunction;
using Data = game::PoundBlockOverlay;

// The suite runs with the overlay at this link address and once at 0x80600000, so the fixed
// addresses below have to stay clear of it in both places.
constexpr uint32_t kRom = 0xC77340, kLink = 0x80530490;
constexpr uint32_t kBlock = 0x80300000, kPlayer = 0x80310000, kProbes = 0x80311000;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kBonus = 0x80332000;
constexpr uint32_t kEffect = 0x807E0000, kSpawn = 0x807E0100, kPieces = 0x807E0200;
// The tests compare these two addresses with the block's state routine to see which table entry
// was taken. They call the real wait and remove routines directly.
constexpr uint32_t kWaitRoutine = 0x807E1000, kRemoveRoutine = 0x807E1004;

// The fixture starts every test one call away from a break: the block is a releasing kind, the
// player is already pounding on the floor within reach, and each service the break uses is a fake
// that records what it was given. A test changes only the condition it is about and then calls
// wait().
class PoundBlockTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    std::vector<std::vector<float>> effects;
    std::vector<std::vector<float>> spawns;  // world position, then the kind
    std::vector<std::vector<float>> pieces;  // from, offset
    // Served in turn and from the start again after the last. A debris break takes four, so each
    // such break in a test begins again at 0.25.
    std::vector<double> draws;
    size_t drawn = 0;
    FakeFunction *finder = nullptr, *level = nullptr, *sound = nullptr, *random = nullptr;

    void SetUp() override {
        base = GetParam();
        // A fatal failure here makes gtest skip the test body, so no test runs against an overlay
        // that did not load.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Debris at (-8, 2, 1) and (8, 3, 1.5), spread width 4 less 2; the
        // trigger within 24 along x; the effect 5 in front.
        const float debris[6] = {-8.0f, 2.0f, 1.0f, 8.0f, 3.0f, 1.5f};
        // Two x, y, z triples in a row, four bytes to a float, one triple for each piece.
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kDebris + 4 * i, debris[i]);
        // Written relative to base, so a routine that looked the table up at the link address
        // would miss these entries in the second run.
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kWaiting, kWaitRoutine);
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kRemoving, kRemoveRoutine);
        mem().write<float>(base + Data::kEffectDepth, 5.0f);
        // A draw r becomes r x 4 - 2, so draws from 0 to 1 move a piece by -2 to 2 about its own
        // place.
        mem().write<float>(base + Data::kSpreadBias, 2.0f);
        mem().write<float>(base + Data::kSpreadWidth, 4.0f);
        mem().write<float>(base + Data::kTriggerDistance, 24.0f);
        // The local and world positions differ on every axis, which lets the results show which
        // one was read. The trigger and the effect go by the local position, the bonus spawner and
        // the debris by the world one.
        make<GameObject>(kBlock)
            .set(GameObject::kind_code, Data::kReleasesFirst)
            .set(GameObject::local_pos, {100.0f, 50.0f, 10.0f})
            .set(GameObject::local_scale, {2.0f, 4.0f, 1.0f})
            .set(GameObject::world_pos, {110.0f, 60.0f, 12.0f});
        // At x 90 he is 10 from the block's local x of 100, well within the 24, and so a plain
        // wait() breaks the block.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::mode, Data::kPlayerPoundMode)
            .set(GameObject::sub_state, Data::kPlayerPoundSubState)
            .set(GameObject::world_pos, {90.0f, 60.0f, 0.0f})
            .set(GameObject::probe_set, kProbes);
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::contact, 0x0400u);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // All slots are marked empty first, leaving the effect service as the only one the
        // registry offers.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kEffect);
        put(GameGlobals::kAddress, GameGlobals::bonus_spawn, kBonus);
        put(kBonus, game::BonusSpawnRecord::routine, kSpawn);
        put(GameGlobals::kAddress, GameGlobals::burst_spawn_hook, kPieces);

        // The request is ten words: an integer first, then nine floats. The integer is turned into
        // a float so that one vector can be compared whole.
        fake(kEffect, "effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto at = static_cast<uint32_t>(ctx->r4);
            std::vector<float> r{static_cast<float>(rd<uint32_t>(rdram, at))};
            for (uint32_t i = 1; i < 10; i++) r.push_back(rd<float>(rdram, at + 4 * i));
            effects.push_back(r);
        });
        // The position comes by pointer in the first argument, the second must be zero and the
        // kind is in the fourth. A 16-bit kind fits a float exactly, so it can sit beside the
        // coordinates.
        fake(kSpawn, "bonus spawn").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto at = static_cast<uint32_t>(ctx->r4);
            EXPECT_EQ(ctx->r5, 0u);
            spawns.push_back({rd<float>(rdram, at), rd<float>(rdram, at + 4), rd<float>(rdram, at + 8),
                              static_cast<float>(ctx->r7)});
        });
        // The origin is checked by address, as it must point into the block's record itself; only
        // the offset in the second argument is kept for the tests.
        fake(kPieces, "pieces").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto from = static_cast<uint32_t>(ctx->r4), at = static_cast<uint32_t>(ctx->r5);
            EXPECT_EQ(from, GameObject::world_pos.at(kBlock)) << "the block's own position";
            pieces.push_back({rd<float>(rdram, at), rd<float>(rdram, at + 4), rd<float>(rdram, at + 8)});
        });
        fake(kWaitRoutine, "wait");
        fake(kRemoveRoutine, "remove");
        finder = &replace<player_find>("player").returns(kPlayer);
        // An arbitrary value that the sound request must carry as its second argument, which shows
        // that the level's result is passed on.
        level = &replace<sound_args_level_set>("level").returns(0x5A5A);
        sound = &replace<sound_request_effect>("sound");
        draws = {0.25, 0.5, 0.75, 0.0};
        random = &replace<random_unit_next>("random").does(
            [this](uint8_t*, zadove_context* ctx) { game::ret_d(ctx, draws[drawn++ % draws.size()]); });
    }
    // Runs one frame of the waiting state on the block directly, without the object core.
    void wait() { caller.call(pound_block_state_wait, kBlock); }
    // A break shows as the change of mode; the block itself is released only by the removing
    // state.
    bool fired() const { return get(kBlock, GameObject::mode) == Data::kRemoving; }
};

TEST_P(PoundBlockTest, InitHidesTheBlockAndWaits) {
    // A kind that is none of the block's own, to show that the entry returns the same init without
    // regard to it.
    mem().write<uint16_t>(0x80340000, 0x1234);
    const uint32_t init = call_u32(pound_block_entry, 0x80340000u);
    EXPECT_EQ(init, game::address_of<pound_block_init>()) << "whatever the kind";
    caller.call_addr(init, kBlock);
    EXPECT_EQ(get(kBlock, GameObject::hidden), 1);
    EXPECT_EQ(get(kBlock, GameObject::fullness), 255);
    EXPECT_EQ(get(kBlock, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kBlock, GameObject::mode), Data::kWaiting);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), kWaitRoutine);
}

// Each row changes the pounding player in one respect. The distance is taken from the block's
// local x of 100 and includes its limit: 124 and 76 are exactly 24 away and fire, 124.5 does not.
// The contact word 0xF0FF has every low bit but those of 0x0F00, so only these count as floor, and
// one of them is enough.
TEST_P(PoundBlockTest, FiresOnlyOnAPoundOnTheGroundWithinTheDistance) {
    struct Row {
        const char* what;
        bool player;
        uint8_t mode, sub;
        float x;
        uint32_t contact;
        bool probes, fires;
    };
    const Row rows[] = {
        {"pounding 10 left", true, 1, 15, 90.0f, 0x0400, true, true},
        {"no player", false, 1, 15, 90.0f, 0x0400, true, false},
        {"another state", true, 2, 15, 90.0f, 0x0400, true, false},
        {"another sub-state", true, 1, 14, 90.0f, 0x0400, true, false},
        {"no floor contact", true, 1, 15, 90.0f, 0xF0FF, true, false},
        {"one floor bit", true, 1, 15, 90.0f, 0x0800, true, true},
        {"exactly the distance right", true, 1, 15, 124.0f, 0x0100, true, true},
        {"exactly the distance left", true, 1, 15, 76.0f, 0x0100, true, true},
        {"past the distance", true, 1, 15, 124.5f, 0x0100, true, false},
        {"no probe set", true, 1, 15, 90.0f, 0x0400, false, false},
    };
    for (const Row& row : rows) {
        // A row that fired leaves the block in the removing mode, which fired() would otherwise
        // report again for the next row.
        put(kBlock, GameObject::mode, Data::kWaiting);
        finder->returns(row.player ? kPlayer : 0u);
        record<GameObject>(kPlayer).set(GameObject::mode, row.mode).set(GameObject::sub_state, row.sub);
        put(kPlayer, GameObject::world_pos[0], row.x);
        // Without a probe set the block must not fire, even though the contact word in memory
        // still has its floor bit.
        put(kPlayer, GameObject::probe_set, row.probes ? kProbes : 0u);
        put(kProbes, game::ObjProbeSet::contact, row.contact);
        const size_t before = effects.size();
        wait();
        EXPECT_EQ(fired(), row.fires) << row.what;
        EXPECT_EQ(effects.size() - before, row.fires ? 1u : 0u) << row.what;
        if (row.fires) {
            EXPECT_EQ(get(kBlock, GameObject::state_routine), kRemoveRoutine) << row.what;
        }
    }
}

TEST_P(PoundBlockTest, TheEffectIsHalfAgainTheBlockInFrontOfIt) {
    wait();
    ASSERT_EQ(effects.size(), 1u);
    // The local x and y, the depth of 5 taken as it is and not added to the block's z of 10, then
    // the scale of 2 and 4 times 1.5, giving 3 and 6.
    EXPECT_EQ(effects[0], (std::vector<float>{0.0f, 100.0f, 50.0f, 5.0f, 3.0f, 6.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_P(PoundBlockTest, TheKindSaysWhatTheBreakLeaves) {
    struct Row {
        uint16_t kind;
        int level;  // -1: silent
        float released;
        size_t pieces;
    };
    // The two releasing kinds hand over different objects, the third throws debris and releases
    // nothing, and the last, a kind with no case of its own, still breaks and sends the effect but
    // makes no sound.
    const Row rows[] = {
        {0x414F, 0, float{0x4034}, 0}, {0x468B, 5, float{0x4035}, 0}, {0x4732, 3, 0.0f, 2}, {0x4150, -1, 0.0f, 0}};
    // The effects are not cleared between rows, so their number must grow by one with every break.
    size_t breaks = 0;
    for (const Row& row : rows) {
        spawns.clear();
        pieces.clear();
        put(kBlock, GameObject::kind_code, row.kind);
        put(kBlock, GameObject::mode, Data::kWaiting);
        // The fakes count calls over the whole test, so each row compares with the counts taken
        // just before its own break.
        const size_t sounds = sound->call_count(), levels = level->call_count();
        wait();
        EXPECT_TRUE(fired()) << std::hex << row.kind;
        EXPECT_EQ(effects.size(), ++breaks) << "the effect whatever the kind";
        EXPECT_EQ(pieces.size(), row.pieces);
        if (row.level < 0) {
            EXPECT_EQ(sound->call_count(), sounds);
            EXPECT_TRUE(spawns.empty());
            continue;
        }
        ASSERT_EQ(level->call_count(), levels + 1);
        EXPECT_EQ(level->last_call().arg(0), static_cast<uint32_t>(row.level));
        ASSERT_EQ(sound->call_count(), sounds + 1);
        EXPECT_EQ(sound->last_call().arg(0), 593u);
        EXPECT_EQ(sound->last_call().arg(1), 0x5A5Au);
        if (row.released == 0.0f) {
            EXPECT_TRUE(spawns.empty());
            continue;
        }
        ASSERT_EQ(spawns.size(), 1u);
        EXPECT_EQ(spawns[0], (std::vector<float>{110.0f, 60.0f, 12.0f, row.released})) << "its world place";
        // The kind reaches the spawner twice, as an argument and in the record, and the two must
        // agree.
        EXPECT_EQ(get(kBonus, game::BonusSpawnRecord::kind), static_cast<uint16_t>(row.released));
        EXPECT_EQ(get(kBonus, game::BonusSpawnRecord::offset_x), 0.0f);
        EXPECT_EQ(get(kBonus, game::BonusSpawnRecord::offset_y), -5.0f);
    }
}

TEST_P(PoundBlockTest, DebrisScattersAboutEachPieceByTwoDrawsApiece) {
    put(kBlock, GameObject::kind_code, Data::kThrowsDebris);
    wait();
    // rx x 4 - 2 + E.x, ry x 4 - 2 + E.y, E.z.
    EXPECT_EQ(pieces, (std::vector<std::vector<float>>{{-9.0f, 2.0f, 1.0f}, {9.0f, 1.0f, 1.5f}}));
    EXPECT_EQ(random->call_count(), 4u);
}

TEST_P(PoundBlockTest, EmptyServicesAndHooksArePassedOver) {
    // The bonus record stays in place at first and only its routine is zero; the record itself is
    // taken away before the last pound.
    mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, ObjList::kVacated);
    put(GameGlobals::kAddress, GameGlobals::burst_spawn_hook, 0u);
    put(kBonus, game::BonusSpawnRecord::routine, 0u);
    auto pound = [&](uint16_t kind) {
        put(kBlock, GameObject::kind_code, kind);
        put(kBlock, GameObject::mode, Data::kWaiting);
        wait();
        EXPECT_TRUE(fired()) << std::hex << kind;
    };
    pound(Data::kReleasesFirst);
    EXPECT_EQ(get(kBonus, game::BonusSpawnRecord::kind), Data::kFirstReleased) << "the record still set";
    pound(Data::kThrowsDebris);
    // Skipping the draws when the hook is empty would shift the random sequence for whatever draws
    // next.
    EXPECT_EQ(random->call_count(), 4u) << "the draws made as with the hook";
    put(GameGlobals::kAddress, GameGlobals::bonus_spawn, 0u);
    pound(Data::kReleasesSecond);
    EXPECT_TRUE(effects.empty());
    EXPECT_TRUE(spawns.empty());
    EXPECT_TRUE(pieces.empty());
    // One for each of the three pounds, none of which had a service to call.
    EXPECT_EQ(sound->call_count(), 3u) << "the sound still plays";
}

TEST_P(PoundBlockTest, RemovalReleasesTheBlockAndMarksTheChange) {
    FakeFunction& release = replace<object_release>("release");
    // Cleared first, so that the 1 found afterwards can only come from the removal.
    put(game::ObjectRun::change_flag, 0);
    caller.call(pound_block_state_remove, kBlock);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kBlock);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PoundBlockTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
