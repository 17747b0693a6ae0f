// The stationary animated decoration at its link address and elsewhere: its
// init enters mode 1 with the mode's descriptor for facing 1 and the one
// step entry, and every frame the step routine runs and the pose follows.
#include <vector>

#include "game/records/animated_decoration.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::AnimatedDecorationOverlay;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjStateEntry;
using game::ObjStepBlock;
using zadove::test::FakeFunction;

// Loads the overlay at a parameterised base, fills its tables with hand-made records, and calls
// its code through the addresses that the overlay and the object hold. Init picks a motion
// descriptor and a step entry; the entry's fake start routine installs a fake step routine in the
// object's step block, and later frames run that routine and turn its step number into a pose.
// Results are read back from the object record, so the tables must be filled before init, and init
// must run before the first frame.
constexpr uint32_t kRom = 0xC69410;
constexpr uint32_t kLink = 0x805213C0;
// These regions are laid out by hand and must not overlap. The two motion descriptors sit back to
// back from kMotions and have 0x100 bytes before kEntry begins.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400;
constexpr uint32_t kMotions = 0x80302000, kEntry = 0x80302100, kPoses = 0x80302200;
constexpr uint32_t kEntryStart = 0x807E0000, kStep = 0x807E0100, kModeZero = 0x807E0200;

class AnimatedDecorationTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* start = nullptr;
    FakeFunction* step = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Slot 0 gets an address different from the play routine in slot 1, so taking the wrong
        // slot shows up in the state_routine check.
        wr<uint32_t>(rdram(), base + AnimatedDecorationOverlay::kStateTable, kModeZero);
        wr<uint32_t>(rdram(), base + AnimatedDecorationOverlay::kStateTable + 4,
                     game::address_of<animated_decoration_state_play>());
        wr<uint32_t>(rdram(), base + AnimatedDecorationOverlay::kMotionTable + 4, kMotions);
        wr<uint32_t>(rdram(), base + AnimatedDecorationOverlay::kEntryWord, kEntry);
        // Facing 0's descriptor is never taken; facing 1's names entry 3 and
        // pose 1, a y target of 1.5 and a z step of 0.25.
        put(kMotions, MotionDescriptor::entry_variant, 9);
        const uint32_t d = kMotions + MotionDescriptor::kSize;
        put(d, MotionDescriptor::entry_variant, 3);
        put(d, MotionDescriptor::pose, 1);
        wr<float>(rdram(), d + 12, 1.5f);
        wr<float>(rdram(), d + 28, 0.25f);
        put(kEntry, ObjStateEntry::start_routine, kEntryStart);
        put(kEntry, ObjStateEntry::frame_ids, kPoses);
        // The ids run 40, 41, 42, 43, so step n shows as 40 + n and the step that was used can be
        // read off the pose.
        for (uint16_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kPoses + 2u * i, static_cast<uint16_t>(40 + i));
        // The nonzero hidden, kind_word and motion_routine are values init has to clear; on a
        // zeroed record those checks would pass even if init wrote nothing.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 5)
            .set(GameObject::motion_routine, 0x80048000u)
            .set(GameObject::velocity, {-0.0f, 4.0f, 5.0f});
        put(kGfx, ObjGfx::frame_flags, 0u);
        // The entry's start routine puts the step routine in and starts at
        // step 1; the step routine steps on.
        start = &fake(kEntryStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            // The step block lies inside the object, so its address is worked out from the object
            // address in argument 0 and not loaded through a pointer.
            const uint32_t block = GameObject::step_block.at(game::arg_u32(rdram, ctx, 0));
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(block), kStep);
            wr<int32_t>(rdram, ObjStepBlock::step.at(block), 1);
        });
        // Counts up without wrapping. From step 1, two frames reach step 3, the last of the four
        // poses; a third frame would index past the table.
        step = &fake(kStep, "step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) + 1);
        });
    }

    // Calling the overlay's base returns the address of its init routine, which is then called
    // with the object. Using the returned address keeps this right at both load addresses.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kObject); }
    void frame() { caller.call_addr(object().get(GameObject::state_routine), kObject); }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
};

TEST_P(AnimatedDecorationTest, InitEntersModeOneWithFacingOnesMotionAndTheEntry) {
    // Cleared first, so the 1 expected below has to come from init.
    put(game::ObjectRun::change_flag, 0);
    init();
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::state_routine), game::address_of<animated_decoration_state_play>());
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), 0u);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + AnimatedDecorationOverlay::kGraphics);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(object().get(GameObject::motion_index), 1);
    EXPECT_EQ(object().get(GameObject::entry_variant), 3);
    EXPECT_EQ(object().get(GameObject::pose), 1);
    EXPECT_EQ(object().get_all(GameObject::target_velocity), (std::vector<float>{0.0f, 1.5f, 0.0f}));
    EXPECT_EQ(object().get(GameObject::velocity_step, 2), 0.25f);
    // Compared as raw bits because -0.0f == 0.0f is true for floats; negative zero would read here
    // as 0x80000000.
    EXPECT_EQ(rd<uint32_t>(rdram(), GameObject::velocity.at(kObject)), 0u) << "the speed's negative zero made positive";
    EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::chain), kEntry);
    ASSERT_EQ(start->call_count(), 1u);
    EXPECT_EQ(start->last_call().arg(0), kObject);
    // The start routine left the step at 1, so the pose is already 40 + 1 when init returns,
    // before a frame has run.
    EXPECT_EQ(object().get(GameObject::frame_id), 41);
}

// The step advances before the pose is looked up: init leaves step 1, the two frames move it to 2
// and 3, and the poses are 42 and 43. Looking up first would give 41 and 42.
TEST_P(AnimatedDecorationTest, EveryFrameTheStepRunsAndThePoseFollows) {
    init();
    std::vector<uint16_t> poses;
    for (int i = 0; i < 2; i++) {
        frame();
        poses.push_back(object().get(GameObject::frame_id));
    }
    EXPECT_EQ(poses, (std::vector<uint16_t>{42, 43}));
    EXPECT_EQ(step->call_count(), 2u);
    EXPECT_EQ(step->last_call().arg(0), kObject);
    // A stopped animation keeps its pose.
    put(GameObject::step_block.at(kObject), ObjStepBlock::routine, 0u);
    // 7 lies outside the table's 40 to 43, so a pose lookup in this frame would visibly replace
    // it.
    put(kObject, GameObject::frame_id, uint16_t{7});
    frame();
    EXPECT_EQ(object().get(GameObject::frame_id), 7);
    EXPECT_EQ(step->call_count(), 2u);
}

// With a zero start routine the entry is still recorded as the block's chain, but nothing is
// called and frame_id keeps the 7 it had before init.
TEST_P(AnimatedDecorationTest, AnEntryWithoutAStartRoutineLeavesThePose) {
    put(kEntry, ObjStateEntry::start_routine, 0u);
    put(kObject, GameObject::frame_id, uint16_t{7});
    init();
    EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::chain), kEntry);
    EXPECT_EQ(object().get(GameObject::frame_id), 7);
    EXPECT_EQ(start->call_count(), 0u);
}

// An absolute address into the overlay that was not adjusted on loading could still work at kLink,
// but would miss at the second base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, AnimatedDecorationTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
