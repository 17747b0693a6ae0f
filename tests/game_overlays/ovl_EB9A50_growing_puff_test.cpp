// The growing puff at its link address and elsewhere: its entry fills the
// creation hook, the hook makes and queues a puff (none under the "no
// instance" number), the init colours it by the stage's top flag bits, and
// it swells for its lifetime before it goes.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/growing_puff.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::GrowingPuffOverlay;

constexpr uint32_t kRom = 0xEB9A50, kLink = 0x807C2CE0;
constexpr uint32_t kPuff = 0x80300000, kGfx = 0x80300400, kStage = 0x80300800, kWords = 0x80300C00;

// Calls the overlay's routines one at a time on a hand-made puff, with the stage descriptor and
// the tables filled in here; creation, queueing and release are faked where a test reaches them.
class GrowingPuffTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Byte i holds 0x10 + i, in three tables of four, so each colour value names the table and
        // the entry it was read from.
        for (uint32_t i = 0; i < 12; i++) wr<uint8_t>(rdram(), base + D::kColourTables + i, uint8_t(0x10 + i));
        wr<float>(rdram(), base + D::kGrowth, 0.125f);
        wr<float>(rdram(), base + D::kStartSpeedX, 1.5f);
        wr<float>(rdram(), base + D::kStartSpeedY, -0.5f);
        // Hidden at first, so that the init has to show it.
        make<GameObject>(kPuff).set(GameObject::gfx, kGfx).set(GameObject::hidden, 1);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
    }
};

TEST_P(GrowingPuffTest, EntryFillsTheHookAndAnswersTheInit) {
    // The entry is called with 0 in place of an address, and its answer must not depend on it.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<growing_puff_init>());
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::position_hook), game::address_of<growing_puff_create>());
}

TEST_P(GrowingPuffTest, InitTakesTheColourOfTheStagesTopBits) {
    for (uint32_t v = 0; v < 4; v++) {
        SCOPED_TRACE(v);
        // All lower bits are set, so the colour comes out right only if they are shifted away. For
        // v = 2 the bytes are 0x12, 0x16 and 0x1A.
        put(kStage, game::StageDesc::flags, v << 30 | 0x3FFFFFFFu);
        // Cleared in each round, since a 1 left from the round before would hide an init that
        // fails to raise it.
        put(game::ObjectRun::change_flag, 0);
        caller.call(growing_puff_init, kPuff);
        EXPECT_EQ(record<ObjGfx>(kGfx).get_all(ObjGfx::env_colour),
                  (std::vector<uint8_t>{uint8_t(0x10 + v), uint8_t(0x14 + v), uint8_t(0x18 + v), 0}));
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kPuff, GameObject::hidden), 0);
    EXPECT_EQ(get(kPuff, GameObject::fullness), 0xFF);
    EXPECT_EQ(get(kPuff, GameObject::mode), D::kMode);
    EXPECT_EQ(get(kPuff, GameObject::state_routine), game::address_of<growing_puff_step>());
    EXPECT_EQ(get(kPuff, GameObject::velocity[0]), 1.5f);
    EXPECT_EQ(get(kPuff, GameObject::velocity[1]), -0.5f);
    EXPECT_EQ(get(kPuff, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kPuff, GameObject::kind_word), D::kLifetime);
}

TEST_P(GrowingPuffTest, SwellsForItsLifetimeThenGoes) {
    FakeFunction& release = replace<object_tree_release>("release");
    // A short count instead of kLifetime: two calls grow the puff, and the third finds the count
    // at 0 and releases it without growing it again, so the last size appears twice.
    put(kPuff, GameObject::kind_word, 2);
    put(kPuff, GameObject::local_scale[0], 1.0f);
    // Unlike the x scale on purpose: the two can only agree after a step if one size is written to
    // both axes.
    put(kPuff, GameObject::local_scale[1], 3.0f);
    std::vector<float> sizes;
    for (int i = 0; i < 3; i++) {
        caller.call(growing_puff_step, kPuff);
        EXPECT_EQ(get(kPuff, GameObject::local_scale[1]), get(kPuff, GameObject::local_scale[0]));
        sizes.push_back(get(kPuff, GameObject::local_scale[0]));
        EXPECT_EQ(release.call_count(), i < 2 ? 0u : 1u);
    }
    EXPECT_EQ(sizes, (std::vector<float>{1.125f, 1.25f, 1.25f}));
    EXPECT_EQ(release.last_call().arg(0), kPuff);
}

TEST_P(GrowingPuffTest, HookMakesAndQueuesAPuffWithTheWords) {
    struct Case {
        uint32_t instance, made;
        uint32_t creations, queued;
    };
    // The console made a puff under 1023, the "no instance" answer, as well.
    const Case cases[] = {{0x205, kPuff, 1, 1}, {0x205, 0, 1, 0}, {1023, kPuff, 0, 0}};
    // Three recognisable words in place of real coordinates; the hook has to pass them on bit for
    // bit and in order.
    for (uint32_t i = 0; i < 3; i++) wr<uint32_t>(rdram(), kWords + 4 * i, 0x11110000u + i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        FakeFunction& number = replace<kind_free_instance_number>("instance").returns(c.instance);
        FakeFunction& create = replace<object_create>("create").returns(c.made);
        FakeFunction& queue = replace<object_pending_add>("queue");
        caller.call(growing_puff_create, kWords);
        EXPECT_EQ(number.last_call().arg(0), D::kKind);
        ASSERT_EQ(create.call_count(), c.creations);
        if (c.creations != 0) {
            // Kind, fixed bits and number do not overlap: with 0x205 the id is 0x46F41E05. The
            // number has the low ten bits, and 1023 is all of them set.
            EXPECT_EQ(create.last_call().arg(0), 0x46F40000u | 0x1C00u | c.instance);
            for (int a = 1; a <= 3; a++) EXPECT_EQ(create.last_call().arg(a), 0x11110000u + a - 1);
        }
        // The count must be 0 after a failed creation, because there is no object to put in the
        // queue.
        ASSERT_EQ(queue.call_count(), c.queued);
        if (c.queued != 0) {
            EXPECT_EQ(queue.last_call().arg(0), kPuff);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrowingPuffTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
