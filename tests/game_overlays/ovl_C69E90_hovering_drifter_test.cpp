// The hovering drifter at its link address and elsewhere: it enters mode 1
// with its descriptor and starting vertical speed, bobs by flipping its
// vertical target whenever the speed reaches it, and turns round every 200
// frames.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/hovering_drifter.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::HoveringDrifterOverlay;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjStateEntry;
using game::ObjStepBlock;
using zadove::test::FakeFunction;

// Runs the drifter's init and its per-frame routine directly on a hand-built object, with the
// overlay loaded at two addresses, and reads back the records they leave. SetUp writes the motion
// descriptor, the starting speed and one entry into the overlay's data, and two fake routines
// stand in for the entry's animation. Every test calls init() first, because frame() runs whatever
// state routine the object holds by then. The numbers are binary fractions, so speeds can be
// compared exactly.
constexpr uint32_t kRom = 0xC69E90;
constexpr uint32_t kLink = 0x80521E40;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kPoses = 0x80302200;
constexpr uint32_t kEntryStart = 0x807E0000, kStep = 0x807E0100;

class HoveringDrifterTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* start = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Slot 1 of the state table, since the init enters mode 1 and takes its routine from
        // there.
        wr<uint32_t>(rdram(), base + HoveringDrifterOverlay::kStateTable + 4,
                     game::address_of<hovering_drifter_state_drift>());
        // Entry 0 (the one the table has room for), facing 0; x target 1.0 at 0.25 a frame, y target 0.5 at
        // 0.125; the vertical start -0.5.
        const uint32_t d = base + HoveringDrifterOverlay::kMotion;
        put(d, MotionDescriptor::entry_variant, 0);
        put(d, MotionDescriptor::pose, 0);
        // The floats begin 8 bytes into the descriptor. The first three come back as
        // target_velocity (1.0, 0.5, 0.0); the fourth and fifth are the steps a frame towards the
        // x and y targets.
        const float words[9] = {1.0f, 0.5f, 0.0f, 0.25f, 0.125f, 0.0f, 0.0f, 0.0f, 0.0f};
        for (uint32_t i = 0; i < 9; i++) wr<float>(rdram(), d + 8 + 4 * i, words[i]);
        wr<float>(rdram(), base + HoveringDrifterOverlay::kStartSpeedY, -0.5f);
        const uint32_t entry = base + HoveringDrifterOverlay::kEntries;
        put(entry, ObjStateEntry::start_routine, kEntryStart);
        put(entry, ObjStateEntry::frame_ids, kPoses);
        // Step 0 shows frame 30 and step 1 shows frame 31, so frame_id tells which step the object
        // is on.
        wr<uint16_t>(rdram(), kPoses, uint16_t{30});
        wr<uint16_t>(rdram(), kPoses + 2, uint16_t{31});
        // These fields start at values the init has to replace (kind_word 9, motion_index 5, a
        // vertical speed of 3.0), so a field it left alone would fail the test.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 9)
            .set(GameObject::motion_index, 5)
            .set(GameObject::velocity, {0.0f, 3.0f, 0.0f});
        put(kGfx, ObjGfx::frame_flags, 0u);
        // Starting the entry installs the fake step routine in the object's step block; later
        // frames reach it through there.
        start = &fake(kEntryStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        // Two steps played back and forth.
        fake(kStep, "step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            // The exclusive or takes the step 0, 1, 0, 1, so the object alternates between the two
            // frame ids.
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) ^ 1);
        });
    }

    // Calling the overlay's base address returns the address of the init, which the outer call
    // then runs on the object.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kObject); }
    void frame() { caller.call_addr(object().get(GameObject::state_routine), kObject); }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
};

TEST_P(HoveringDrifterTest, InitEntersModeOneWithTheDescriptorAndTheStartingSpeed) {
    // Cleared first, so that the 1 found below must come from the init.
    put(game::ObjectRun::change_flag, 0);
    init();
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<hovering_drifter_state_drift>());
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    EXPECT_EQ(object().get(GameObject::motion_index), 0);
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + HoveringDrifterOverlay::kGraphics);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(object().get_all(GameObject::target_velocity), (std::vector<float>{1.0f, 0.5f, 0.0f}));
    EXPECT_EQ(object().get(GameObject::velocity, 1), -0.5f);
    EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::chain), base + HoveringDrifterOverlay::kEntries);
    ASSERT_EQ(start->call_count(), 1u);
    // The init already shows step 0 of the entry; the first frame() moves on to step 1 and frame
    // 31.
    EXPECT_EQ(object().get(GameObject::frame_id), 30);
    frame();
    EXPECT_EQ(object().get(GameObject::frame_id), 31);
}

TEST_P(HoveringDrifterTest, TurnsRoundEvery200FramesThroughZeroSpeed) {
    init();
    std::vector<int> turns;
    for (int i = 1; i <= 400; i++) {
        // Taken before the frame, so a turn is logged under the number of the frame that made it.
        const int32_t facing = object().get(GameObject::pose);
        frame();
        if (object().get(GameObject::pose) != facing) turns.push_back(i);
        if (i == 200) {
            EXPECT_EQ(object().get(GameObject::kind_word), 0);
            EXPECT_EQ(object().get(GameObject::motion_index), 1);
            EXPECT_EQ(object().get(GameObject::target_velocity, 0), -1.0f);
            // The turn sets the target to -1.0 and the same frame takes one step towards it: 1.0 -
            // 0.25 = 0.75.
            EXPECT_EQ(object().get(GameObject::velocity, 0), 0.75f) << "only the target is turned";
        }
        if (i == 207) {
            // Seven more steps of 0.25 take 0.75 down through zero to -1.0.
            EXPECT_EQ(object().get(GameObject::velocity, 0), -1.0f);
        }
    }
    EXPECT_EQ(turns, (std::vector<int>{200, 400}));
    EXPECT_EQ(object().get(GameObject::pose), 0);
    EXPECT_EQ(object().get(GameObject::target_velocity, 0), 1.0f);
}

TEST_P(HoveringDrifterTest, BobsByFlippingTheVerticalTargetWhenReached) {
    init();
    std::vector<int> flips;
    // Running to 215 goes past the turn at frame 200, which is also a flip frame (25 * 8), so a
    // turn that disturbed the vertical motion would shift the later flips.
    for (int i = 1; i <= 215; i++) {
        const float target = object().get(GameObject::target_velocity, 1);
        frame();
        if (object().get(GameObject::target_velocity, 1) != target) flips.push_back(i);
    }
    // -0.5 to 0.5 in 8 frames, then 8 frames each way, across the turn.
    std::vector<int> expected;
    // Gives 8, 16 and so on up to 208, which is 26 flips.
    for (int i = 8; i <= 215; i += 8) expected.push_back(i);
    EXPECT_EQ(flips, expected);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HoveringDrifterTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
