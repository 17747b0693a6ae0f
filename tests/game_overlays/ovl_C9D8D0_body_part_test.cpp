// The parts of the five-part body at their link address and elsewhere: the
// init picks waiting or idle by kind, a waiting part starts its animation
// one frame in 32 unless its body holds still, and the animation plays to
// its end or stops at pose 0.
#include <vector>

#include "game/records/body_part.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using game::StepChain;
using zadove::test::FakeFunction;
using Data = game::BodyPartOverlay;

// The overlay is loaded from one ROM place but at two addresses, so table and graphics places are
// reckoned from the loaded base, not from kLink.
constexpr uint32_t kRom = 0xC9D8D0, kLink = 0x80557930;
constexpr uint32_t kPart = 0x80300000, kGfx = 0x80300400, kParent = 0x80301000;
constexpr uint32_t kChain = 0x80302000, kPoses = 0x80302100, kStep = 0x807E0000;
// Stand-ins for the routines of the state table.
constexpr uint32_t kRoutines = 0x807E0100;

// Each test gets a freshly loaded overlay, one part hung on one parent, and a fake step routine.
// The tests call the state routines themselves; nothing here runs the object core.
class BodyPartTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* step = nullptr;
    // What the fake step routine reports: 0 while the animation goes on, 1 at its end.
    int32_t step_result = 0;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The four table entries become distinct numbers that are compared but not called, so
        // state_routine tells which entry the setter took: state 2 reads kRoutines + 8.
        for (uint32_t s = 0; s < 4; s++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * s, kRoutines + 4 * s);
        // Hidden and the kind word start non-zero so that their clearing by the init can be seen.
        make<GameObject>(kPart)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::parent, kParent)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 7);
        make<GameObject>(kParent);
        put(kGfx, ObjGfx::frame_flags, 0u);
        put(GameObject::step_block.at(kPart), ObjStepBlock::chain, kChain);
        put(kChain, StepChain::pose_numbers, kPoses);
        // Pose number i is 40 + i, so a frame id tells the step it was read at: 41 means step 1.
        for (uint16_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kPoses + 2 * i, static_cast<uint16_t>(40 + i));
        // The step routine moves one step on and reports step_result.
        step = &fake(kStep, "step").does([this](uint8_t* rdram, zadove_context* ctx) {
            // The step is moved in the part's own step block before the result is returned, so a
            // caller that reads the pose afterwards sees the new step.
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) + 1);
            game::ret(ctx, step_result);
        });
        put(GameObject::step_block.at(kPart), ObjStepBlock::routine, kStep);
    }
    zadove::test::Record<GameObject> part() { return record<GameObject>(kPart); }
    // Goes through the overlay's real setter, so the mode and the state routine change together.
    void enter(uint8_t state) { caller.call(body_part_set_state, kPart, static_cast<uint32_t>(state)); }
};

TEST_P(BodyPartTest, InitWaitsForTheAnimatedKindAndIdlesForTheOthers) {
    for (uint16_t kind : {uint16_t{0x40A5}, uint16_t{0x40A4}, uint16_t{0x40A6}, uint16_t{0x40A7}}) {
        // The init clears both fields, so they are dirtied again for each kind; otherwise the
        // second round would pass on what the first one left.
        part().set(GameObject::kind_code, kind).set(GameObject::hidden, 1).set(GameObject::kind_word, 7);
        put(game::ObjectRun::change_flag, 0);
        // The inner call runs the overlay's first address, which returns the address of the init;
        // the outer call then runs that init on the part.
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kPart)), kPart);
        const uint8_t state = kind == Data::kAnimatedKind ? Data::kWaiting : Data::kIdle;
        EXPECT_EQ(part().get(GameObject::mode), state) << std::hex << kind;
        EXPECT_EQ(part().get(GameObject::state_routine), kRoutines + 4 * state);
        EXPECT_EQ(part().get(GameObject::kind_word), 0);
        EXPECT_EQ(part().get(GameObject::hidden), 0);
        // The graphics address must follow the load address, so it is compared with base plus an
        // offset.
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
}

TEST_P(BodyPartTest, IdleSetsItsStateAgain) {
    enter(Data::kIdle);
    // A kind word of 12 must fall back to 0, which shows that the idle routine enters its state
    // again on each call instead of just returning.
    part().set(GameObject::kind_word, 12);
    caller.call(body_part_state_idle, kPart);
    EXPECT_EQ(part().get(GameObject::kind_word), 0);
    EXPECT_EQ(part().get(GameObject::state_routine), kRoutines + 4 * Data::kIdle);
}

TEST_P(BodyPartTest, WaitingStartsOnLowBitsAllSetUnlessTheBodyHoldsStill) {
    struct Row {
        uint8_t parent_sub;
        int32_t random;
        bool starts;
    };
    // A start needs the low five bits all set: 31, 63 and 0x7FFF have them, while 30 lacks bit 0
    // and 15 lacks bit 4. Parent sub-states 8 and 9 block even a 31; 7 does not.
    const Row rows[] = {{0, 31, true},  {0, 0x7FFF, true}, {0, 63, true},  {0, 30, false},
                        {0, 15, false}, {7, 31, true},     {8, 31, false}, {9, 31, false}};
    FakeFunction& random = replace<random_next>("random");
    for (const Row& row : rows) {
        enter(Data::kWaiting);
        put(kParent, GameObject::sub_state, row.parent_sub);
        random.returns(row.random);
        caller.call(body_part_state_wait, kPart);
        EXPECT_EQ(part().get(GameObject::mode), row.starts ? Data::kAnimating : Data::kWaiting)
            << int(row.parent_sub) << " " << row.random;
    }
    // Eight rows but six draws: the parent is tested before the number is drawn, so the last two
    // rows use none.
    EXPECT_EQ(random.call_count(), 6u) << "no number is drawn while the body holds still";
}

TEST_P(BodyPartTest, AnimationShowsEachStepsPoseAndEndsWaiting) {
    enter(Data::kAnimating);
    // From step 0 the fake moves to 1 and pose 41 is shown; the second call moves to 2, shows 42
    // and reports the end. The pose is therefore read after stepping, and also on the ending call.
    put(GameObject::step_block.at(kPart), ObjStepBlock::step, 0);
    caller.call(body_part_state_animate, kPart);
    EXPECT_EQ(part().get(GameObject::frame_id), 41);
    EXPECT_EQ(part().get(GameObject::mode), Data::kAnimating);
    step_result = 1;
    caller.call(body_part_state_animate, kPart);
    EXPECT_EQ(part().get(GameObject::mode), Data::kWaiting) << "the end of the animation";
    EXPECT_EQ(part().get(GameObject::frame_id), 42) << "the pose of the step it ended on";
    EXPECT_EQ(step->call_count(), 2u);
}

TEST_P(BodyPartTest, ABodyHoldingStillStopsTheAnimationAtPoseZero) {
    for (uint8_t sub : {Data::kParentStill, Data::kParentStillToo}) {
        enter(Data::kAnimating);
        // Frame id 41 is set first so that the 0 below must have been written by the routine.
        part().set(GameObject::frame_id, uint16_t{41});
        put(kParent, GameObject::sub_state, sub);
        caller.call(body_part_state_animate, kPart);
        EXPECT_EQ(part().get(GameObject::frame_id), 0);
        EXPECT_EQ(part().get(GameObject::mode), Data::kWaiting);
    }
    // The parent is tested before the animation is stepped, so a stopped part's step routine is
    // not called.
    EXPECT_EQ(step->call_count(), 0u);
}

TEST_P(BodyPartTest, APartGivenNoAnimationGoesBackToWaiting) {
    // With a zero step routine the animate state must not call through it: it goes back to waiting
    // and leaves the frame id at 5.
    put(GameObject::step_block.at(kPart), ObjStepBlock::routine, 0u);
    enter(Data::kAnimating);
    part().set(GameObject::frame_id, uint16_t{5});
    caller.call(body_part_state_animate, kPart);
    EXPECT_EQ(part().get(GameObject::mode), Data::kWaiting);
    EXPECT_EQ(part().get(GameObject::frame_id), 5);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BodyPartTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
