// The fading burst piece at its link address and elsewhere: the entry's
// pool and creation hook, the hook's result when the pool gives nothing,
// the stage's colour by selector and the 64 frames of fading.
#include <bit>
#include <vector>

#include "game/records/fading_burst_piece.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::FadingBurstPieceOverlay;

// Checks the piece from entry to release, with the pool, the new-object list and the release
// replaced by fakes where a test needs them. The entry sets up the pool and leaves the creation
// hook, the hook draws from that pool, the init takes a colour chosen by the stage record, and the
// live state fades the piece. One counter, kind_word, set to 64 by the init, carries it through to
// the release.
constexpr uint32_t kRom = 0xE7EC40, kLink = 0x8077DDE0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kStage = 0x80300800;

class FadingBurstPieceTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each byte names its table and its selector, so a mixed-up lookup is seen at once: the
        // second table at selector 2 holds 0x22.
        for (uint32_t t = 0; t < 3; t++)
            for (uint32_t v = 0; v < 4; v++)
                wr<uint8_t>(rdram(), base + Data::kColourTables[t] + v, static_cast<uint8_t>(0x10 * (t + 1) + v));
        wr<uint32_t>(rdram(), game::StageDescSet::current.at(GameGlobals::stage_descs.at(GameGlobals::kAddress)),
                     kStage);
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::hidden, 1);
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    uint32_t base = 0;
};

TEST_P(FadingBurstPieceTest, TheEntrySetsUpThePoolAndTheCreationHook) {
    auto& pool = replace<pool_init>("pool");
    put(GameGlobals::kAddress, GameGlobals::effect_hook, 0u);
    // The entry is called by address, at the very start of the loaded overlay, not through its
    // name.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), game::address_of<fading_burst_piece_init>());
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + Data::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 10u);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::effect_hook), game::address_of<fading_burst_piece_make>());
}

TEST_P(FadingBurstPieceTest, TheHookListsWhatThePoolGivesAndSaysWhenItGaveNothing) {
    auto& create = replace<pool_object_create>("pooled creation");
    auto& pending = replace<object_pending_add>("new list");
    for (const uint32_t made : {kObject, 0u}) {
        SCOPED_TRACE(made);
        create.returns(made);
        const size_t created = create.call_count(), listed = pending.call_count();
        // The hook answers 1 or 0, not the object's address. Its third coordinate is passed as raw
        // bits in an integer argument; the pool call below takes all three that way.
        EXPECT_EQ(caller.call(fading_burst_piece_make, 12.5f, -3.0f, std::bit_cast<uint32_t>(7.25f)),
                  made != 0 ? 1 : 0);
        ASSERT_EQ(create.call_count() - created, 1u);
        EXPECT_EQ(create.last_call().arg(0), base + Data::kPool);
        EXPECT_EQ(create.last_call().arg(1), 0x401B0200u);
        EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(12.5f));
        EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(-3.0f));
        EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(7.25f));
        ASSERT_EQ(pending.call_count() - listed, made != 0 ? 1u : 0u);
        if (made != 0) {
            EXPECT_EQ(pending.last_call().arg(0), kObject);
        }
    }
}

TEST_P(FadingBurstPieceTest, InitTakesTheStagesColourBySelector) {
    for (uint32_t selector = 0; selector < 4; selector++) {
        SCOPED_TRACE(selector);
        // The selector is the top two bits of the flags; the low bits are filled to show that they
        // play no part. Selector 3 gives 0xC0001234 and the colour 0x13, 0x23, 0x33.
        put(kStage, game::StageDesc::flags, selector << 30 | 0x1234u);
        put(game::ObjectRun::change_flag, uint8_t{0});
        caller.call(fading_burst_piece_init, kObject);
        for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(kGfx, ObjGfx::env_colour[i]), 0x10 * (i + 1) + selector);
        EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[3]), 255);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::sub_state), 0);
    // A countdown of the frames left, which the live state brings to 0.
    EXPECT_EQ(object().get(GameObject::kind_word), 64);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<fading_burst_piece_state_live>());
}

TEST_P(FadingBurstPieceTest, ItFadesFor64FramesAndGoesInTheLast) {
    auto& release = replace<object_tree_release>("release");
    // The init must run first: it sets the alpha to 255 and the counter to 64, from which the fade
    // is reckoned.
    caller.call(fading_burst_piece_init, kObject);
    for (int frame = 1; frame <= 64; frame++) {
        SCOPED_TRACE(frame);
        caller.call(fading_burst_piece_state_live, kObject);
        // The alpha loses 4 a frame, from 251 in the first to 3 in the sixty-third. Frame 64 would
        // give 255 - 256 = -1, so the alpha must end at 0 instead, in the same frame as the
        // release.
        EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[3]), frame < 64 ? 255 - 4 * frame : 0);
        ASSERT_EQ(release.call_count(), frame < 64 ? 0u : 1u);
    }
    EXPECT_EQ(release.last_call().arg(0), kObject);
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
}

// At the second address the colour tables, pool and graphics are found only through the load base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FadingBurstPieceTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
