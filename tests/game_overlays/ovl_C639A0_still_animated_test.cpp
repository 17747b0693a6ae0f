// The stationary animated object at its link address and elsewhere: its
// init enters mode 1 with descriptor 1 of the mode's list and the kind's
// one entry, and every frame only plays that entry.
#include "game/records/game_object.h"
#include "game/records/mode_table_kinds.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjStateEntry;
using game::ObjStepBlock;
using Data = game::StillAnimatedOverlay;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC639A0, kLink = 0x80516E30;
// kMotions and kEntry here are the test's own records; the fields of the same names in Data are
// the overlay's pointers to them.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kMotions = 0x80310000, kEntry = 0x80311000,
                   kPoses = 0x80312000;
// kStart and kStep get fakes, while kRoutine has no code behind it: it is only compared, and a
// test must put a real routine in its place before running frames through the field.
constexpr uint32_t kStart = 0x807E0000, kStep = 0x807E0100, kRoutine = 0x807E0200;

// Gives the overlay one descriptor list and one entry, both built in test memory, and fakes the
// entry's start and step routines. The init picks the entry and calls start, start installs step,
// and the play state then runs step once a frame, moving the shown pose along the list.
class StillAnimatedTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* start = nullptr;
    FakeFunction* step = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The offset of 4 is the slot for mode 1 in a table of pointers, as it is for the state
        // table below.
        mem().write<uint32_t>(base + Data::kMotions + 4, kMotions);
        mem().write<uint32_t>(base + Data::kEntry, kEntry);
        mem().write<uint32_t>(base + Data::kStateTable + 4, kRoutine);
        // Descriptor 1 of mode 1: pose word 6, no speed targets.
        mem().write<int32_t>(kMotions + MotionDescriptor::kSize + MotionDescriptor::pose.offset, 6);
        put(kEntry, ObjStateEntry::start_routine, kStart);
        put(kEntry, ObjStateEntry::frame_ids, kPoses);
        // Pose ids 70 to 73, one for the starting pose and one for each of the three frames
        // played, so a pose id minus 70 is the step count.
        for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2u * i, static_cast<uint16_t>(70 + i));
        // Hidden, the kind word and the motion routine start nonzero, so that the init's clearing
        // of them shows.
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::hidden, 1).set(GameObject::kind_word, 5);
        put(kObject, GameObject::motion_routine, 0x80048000u);
        put(kObject, GameObject::velocity[1], -0.0f);
        // The step block lies inside the object record, so its address is worked out from the
        // object passed as the first argument.
        start = &fake(kStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        // Advances one pose a call, with no hold time and no wrap, so a test must not play past
        // the end of the pose list.
        step = &fake(kStep, "step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) + 1);
        });
    }
    // This is the frame id shown, not GameObject::pose, which takes the descriptor's pose word.
    uint16_t pose() { return get(kObject, GameObject::frame_id); }
};

TEST_P(StillAnimatedTest, EntryAnswersTheInitForEveryKind) {
    for (uint16_t kind : {0x0000, 0x4123, 0xFFFF}) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(still_animated_entry, 0x80170000u), game::address_of<still_animated_init>());
    }
    // The init's fixed offset within the overlay, checked apart from the address lookup that the
    // entry's answer is compared with.
    EXPECT_EQ(game::address_of<still_animated_init>(), base + 0x84);
}

TEST_P(StillAnimatedTest, InitEntersModeOneWithDescriptorOneAndTheKindsEntry) {
    caller.call(still_animated_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutine);
    EXPECT_EQ(get(kObject, GameObject::motion_index), 1);
    EXPECT_EQ(get(kObject, GameObject::pose), 6);
    // Read as a raw word because -0.0f equals 0.0f in a float comparison: the fixture's negative
    // zero is 0x80000000 and must have become 0.
    EXPECT_EQ(mem().read<uint32_t>(GameObject::velocity.at(kObject, 1)), 0u) << "the speed is normalised";
    EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::chain), kEntry);
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(pose(), 70);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
}

// The entry is still recorded in the step block, but with no start routine to call the frame id is
// not written: the 9 put there beforehand survives instead of becoming 70.
TEST_P(StillAnimatedTest, AnEntryWithoutAStartRoutineLeavesThePose) {
    put(kEntry, ObjStateEntry::start_routine, 0u);
    put(kObject, GameObject::frame_id, 9);
    caller.call(still_animated_init, kObject);
    EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::chain), kEntry);
    EXPECT_EQ(pose(), 9);
}

TEST_P(StillAnimatedTest, EachFrameOnlyPlaysTheEntry) {
    caller.call(still_animated_init, kObject);
    // Replaces the placeholder from the state table with the play state's address, so the check
    // further down shows that playing does not change state.
    put(kObject, GameObject::state_routine, game::address_of<still_animated_state_play>());
    for (int i = 0; i < 3; i++) caller.call(still_animated_state_play, kObject);
    // The init shows 70 without stepping, and three frames then lead through 71 and 72 to 73.
    EXPECT_EQ(pose(), 73);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<still_animated_state_play>());
    // Without a step routine a frame changes nothing.
    put(GameObject::step_block.at(kObject), ObjStepBlock::routine, 0u);
    // A value outside the pose list, so that either a step or a mere refresh of the current pose
    // would show. The step count staying at 3 confirms that nothing was called.
    put(kObject, GameObject::frame_id, 1);
    caller.call(still_animated_state_play, kObject);
    EXPECT_EQ(pose(), 1);
    EXPECT_EQ(step->call_count(), 3u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StillAnimatedTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
