// Step chains: starting, running and re-entering a chain, the animation
// set, the counted and ping-pong runs, and the paced advance with its cues.
#include "behaviour_fixture.h"
#include "game/records/animation_slot.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/step_block.h"

namespace behaviour_test {
namespace {

using game::ObjStepBlock;
using game::StepChain;

constexpr uint32_t kChain = 0x80370000, kOtherChain = 0x80370020, kPoses = 0x80370100, kOtherPoses = 0x80370200;
constexpr uint32_t kKind = 0x80371000, kDescriptor = 0x80371100, kGfxRecord = 0x80371200, kSlot = 0x80372000;
// The object's step block, which the chain entries receive as their second argument.
constexpr uint32_t kBlock = kObj + 0x14C;

// Fixture with two chains of the same length whose poses are numbered from 100 and from 200, so
// one pose number tells both the chain and the step it came from. Sounds and page loads are faked
// and their calls recorded.
class StepChainTest : public BehaviourFixture {
protected:
    StepChainTest() {
        chain(kChain, 4, 1, 0, kPoses);
        chain(kOtherChain, 4, 1, 0, kOtherPoses);
        // Sixteen poses cover the longest chain used below, which has 12 steps.
        for (int i = 0; i < 16; i++) {
            mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(100 + i));
            mem().write<uint16_t>(kOtherPoses + 2 * i, static_cast<uint16_t>(200 + i));
        }
        // Showing a pose follows these pointers: from the object to its kind for the page table
        // and the bank, and through its graphics record to the animation slot.
        put(kObj, GameObject::kind_desc, kKind);
        put(kKind, game::ObjKindDesc::descriptor, kDescriptor);
        put(kKind, game::ObjKindDesc::animation, 0x80380000u);
        put(kDescriptor, game::KindDescriptor::animation_bank, 0x80390000u);
        put(kObj, GameObject::gfx, kGfxRecord);
        put(kGfxRecord, game::ObjGfx::draw_a, kSlot);
        sounds_ = &replace<sound_request_effect>("sound");
        page_load_ = &replace<stream_page_in>("page load");
    }
    // Writes a complete chain record, so a test can call it again to give the chain another length
    // or pace. An entry of 0 means that starting the chain runs no routine.
    void chain(uint32_t c, uint32_t steps, uint32_t period, uint32_t entry, uint32_t poses) {
        record<StepChain>(c)
            .set(StepChain::step_count, steps)
            .set(StepChain::ticks_per_step, period)
            .set(StepChain::entry_routine, entry)
            .set(StepChain::pose_numbers, poses);
    }
    auto block() { return record<ObjStepBlock>(kBlock); }
    int32_t step() { return block().get(ObjStepBlock::step); }
    uint16_t pose() { return get(kObj, GameObject::frame_id); }
    std::vector<uint32_t> sound_ids() {
        std::vector<uint32_t> ids;
        for (const auto& c : sounds_->calls()) ids.push_back(c.arg(0));
        return ids;
    }
    FakeFunction* sounds_;
    FakeFunction* page_load_;
};

// The entry may swap the chain while it runs. The pose is then read from the chain it left behind,
// 200 + 2, but the page to load still comes from the chain that was started, 100 + 2. The step is
// copied to prev_step and step_copy after the entry, so both hold 2.
TEST_F(StepChainTest, StartRunsTheEntryAndShowsThePose) {
    FakeFunction& entry = fake(0x80401000, "entry").does([&](uint8_t*, zadove_context* ctx) {
        // r5 and r6 carry the second and third arguments: the step block and the object's work
        // record.
        EXPECT_EQ(static_cast<uint32_t>(ctx->r5), kBlock);
        EXPECT_EQ(static_cast<uint32_t>(ctx->r6), kBehaviourWork);
        block().set(ObjStepBlock::step, 2).set(ObjStepBlock::chain, kOtherChain);
    });
    put(kChain, StepChain::entry_routine, entry.addr());
    caller.call(step_chain_pair_start, kObj, kChain, kOtherChain);
    EXPECT_EQ(entry.call_count(), 1u);
    EXPECT_EQ(pose(), 202);  // from the chain the entry left
    ASSERT_EQ(page_load_->call_count(), 1u);
    EXPECT_EQ(page_load_->last_call().arg(2), 102u);  // the animation from the chain started
    EXPECT_EQ(page_load_->last_call().arg(3), 0x80390000u);
    EXPECT_EQ(block().get(ObjStepBlock::prev_step), 2);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::step_copy), 2);
}

// With a null entry the start only records the chain, in the work record and in the block. Step,
// routine and pose keep their values and no page is loaded, so whatever ran before carries on from
// the same step.
TEST_F(StepChainTest, ANullEntryLeavesTheBlockAsItWas) {
    block().set(ObjStepBlock::step, 3).set(ObjStepBlock::routine, 0x80401234u);
    put(kObj, GameObject::frame_id, uint16_t{7});
    // The sub-state number is the index into the table of chain pairs, so sub-state 9 finds kChain
    // here.
    mem().write<uint32_t>(game::ChainPairs::normal.at(9), kChain);
    put(kObj, GameObject::sub_state, 9);
    caller.call(step_chain_sub_state_start, kObj);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::normal_chain), kChain);
    EXPECT_EQ(block().get(ObjStepBlock::chain), kChain);
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(block().get(ObjStepBlock::routine), 0x80401234u);
    EXPECT_EQ(pose(), 7);
    EXPECT_EQ(page_load_->call_count(), 0u);
}

// The work record, not the block, decides which chain a run uses: with the alternate flag set, the
// block's kChain gives way to kOtherChain. The step is kept across the change, so the first
// advance goes from 0 to 1 and shows pose 201.
TEST_F(StepChainTest, RunSwitchesToTheAlternateChainAtTheSameStep) {
    EXPECT_EQ(call_u32(step_chain_run, kObj), 0u);  // no routine: nothing
    put(kBehaviourWork, ObjWork::normal_chain, kChain);
    put(kBehaviourWork, ObjWork::alternate_chain, kOtherChain);
    block().set(ObjStepBlock::chain, kChain).set(ObjStepBlock::routine, game::function_address<step_counted_run>);
    block().set(ObjStepBlock::counter, 3);
    put(kBehaviourWork, ObjWork::alternate_flag, 1);
    EXPECT_EQ(call_u32(step_chain_run, kObj), 0u);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(pose(), 201);
    EXPECT_EQ(call_u32(step_chain_run, kObj), 0u);
    // The counter began at 3, so the third advance ends the run. It comes through the re-entry
    // here, which advances the chain just as the run does.
    EXPECT_EQ(call_u32(step_chain_rerun, kObj), 3u);  // the counted run ended
}

// A load is skipped only if both the page and the bank agree with the slot. The buffer index
// selects which of the slot's bank bases is compared, here entry 1.
TEST_F(StepChainTest, AnimationSetLoadsOnlyWhatTheSlotDoesNotShow) {
    constexpr uint32_t kTable = 0x803A0000, kBank = 0x803B0000;
    put(kSlot, game::AnimationSlot::page, int16_t{5});
    put(kSlot, game::AnimationSlot::buffer, 1u);
    mem().write<uint32_t>(game::AnimationSlot::bank_bases.at(kSlot, 1), kBank);
    caller.call(pose_page_load, kObj, kSlot, kTable, 5, kBank);
    EXPECT_EQ(page_load_->call_count(), 0u);
    caller.call(pose_page_load, kObj, kSlot, kTable, 5, kBank + 0x200);
    EXPECT_EQ(page_load_->call_count(), 1u);
    EXPECT_EQ(page_load_->last_call().arg(1), kTable);
    // Holding something: the page is patched and loaded from a copy.
    for (uint32_t i = 0; i < 32; i++) mem().write<uint32_t>(kTable + 128 * 6 + 4 * i, i);
    record<game::PosePatch>(game::PosePatch::kTable + 8 * 6)
        .set(game::PosePatch::piece, 3u)
        .set(game::PosePatch::word, 0xABCDu);
    put(kBehaviourWork, ObjWork::holding, 1);
    page_load_->does([&](uint8_t*, zadove_context* ctx) {
        const uint32_t copy = static_cast<uint32_t>(ctx->r5);
        // The patch for piece 3 lands in word 9 and the other 31 words must arrive unchanged. The
        // copy is compared inside the fake, while the load is being made.
        for (uint32_t i = 0; i < 32; i++) EXPECT_EQ(mem().read<uint32_t>(copy + 4 * i), i == 9 ? 0xABCDu : i) << i;
        // The copy holds a single page, so the load asks for page 0 of it instead of page 6 of the
        // table.
        EXPECT_EQ(ctx->r6, 0u);
    });
    caller.call(pose_page_load, kObj, kSlot, kTable, 6, kBank);
    EXPECT_EQ(get(kSlot, game::AnimationSlot::page), 6);
    put(kObj, GameObject::mode, 8);  // modes 8, 10 and 2 load the plain page
    page_load_->does([&](uint8_t*, zadove_context* ctx) { EXPECT_EQ(static_cast<uint32_t>(ctx->r5), kTable); });
    // The slot now shows page 6, so asking for page 7 keeps the early return out of the way.
    caller.call(pose_page_load, kObj, kSlot, kTable, 7, kBank);
}

// With 5 steps, the first four calls advance to 1, 2, 3 and 4, and the fifth returns 3 without
// moving. Further calls stay on the last step and go on returning 3. The backward run mirrors this
// from 4 down to 0.
TEST_F(StepChainTest, CountedRunsForwardAndBackward) {
    chain(kChain, 5, 1, 0, kPoses);
    block().set(ObjStepBlock::chain, kChain);
    put(kBehaviourWork, ObjWork::normal_chain, kChain);  // what every run selects
    caller.call(step_once_forward_enter, kObj);
    std::vector<int32_t> steps;
    std::vector<uint32_t> results;
    for (int i = 0; i < 6; i++) {
        results.push_back(call_u32(step_chain_run, kObj));
        steps.push_back(step());
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 4, 4}));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 0, 3, 3}));
    caller.call(step_once_backward_enter, kObj);
    // The starting step is taken before the first run, because the backward entry itself puts the
    // block on the last step.
    steps = {step()};
    results.clear();
    for (int i = 0; i < 5; i++) {
        results.push_back(call_u32(step_chain_run, kObj));
        steps.push_back(step());
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{4, 3, 2, 1, 0, 0}));
    EXPECT_EQ(results.back(), 3u);
}

TEST_F(StepChainTest, CountedRunPlaysItsCueSounds) {
    block().set(ObjStepBlock::chain, kChain).set(ObjStepBlock::counter, 4);
    // The last two arguments are the steps that sound. Three calls reach steps 1, 2 and 3, so
    // sound 77 plays at 2 and at 3.
    for (int i = 0; i < 3; i++) caller.call(step_block_counted_run, kBlock, kObj, 77, 2, 3);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{77, 77}));
    block().set(ObjStepBlock::step, 0).set(ObjStepBlock::counter, 4);
    for (int i = 0; i < 3; i++) caller.call(step_block_counted_run, kBlock, kObj, 0, 2, 3);
    EXPECT_EQ(sounds_->call_count(), 2u);  // sound 0 plays nothing
}

// The run turns at an end without showing that step twice. A length of 2 is the tight case, where
// the two ends are neighbours and the direction changes on nearly all calls.
TEST_F(StepChainTest, PingPongTurnsAtBothEnds) {
    for (uint32_t n : {4u, 2u}) {
        chain(kChain, n, 1, 0, kPoses);
        block().set(ObjStepBlock::chain, kChain).set(ObjStepBlock::step, 0).set(ObjStepBlock::tick, 0u);
        // The counter holds the direction, so it is set again for the second length; otherwise
        // that run would start in whatever direction the first one ended.
        block().set(ObjStepBlock::counter, ObjStepBlock::kForward);
        std::vector<int32_t> shown;
        std::vector<uint32_t> results;
        for (int i = 0; i < 8; i++) {
            results.push_back(call_u32(step_ping_pong, kObj));
            shown.push_back(step());
        }
        if (n == 4) {
            EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 3, 2, 1, 0, 1, 2}));
            // 3 on the frame that turns away from step 0.
            EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 3, 0}));
        } else {
            EXPECT_EQ(shown, (std::vector<int32_t>{1, 0, 1, 0, 1, 0, 1, 0}));
            EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 3, 0, 3, 0, 3, 0}));
        }
    }
}

TEST_F(StepChainTest, PacedAdvanceKeepsTheRemainderAndCuesAfterTheWrap) {
    chain(kChain, 12, 10, 0, kPoses);
    block().set(ObjStepBlock::chain, kChain).set(ObjStepBlock::tick, 7u);
    // The tick becomes 7 + 25 = 32. With a period of 10 that leaves a remainder of 2, but the step
    // moves on by one only, not by three.
    EXPECT_EQ(call_u32(step_paced_advance, kObj, 25, 5, 0, 99), 0u);
    EXPECT_EQ(block().get(ObjStepBlock::tick), 2u);
    EXPECT_EQ(step(), 1);
    block().set(ObjStepBlock::step, 11).set(ObjStepBlock::tick, 0u);
    // Step 11 is the last of 12, so this advance wraps to 0 and returns 1. The cue is compared
    // with the step after the wrap, so the cue at step 0 sounds now; 99 lies beyond the chain and
    // matches nothing.
    EXPECT_EQ(call_u32(step_paced_advance, kObj, 10, 5, 0, 99), 1u);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{5}));
}

// A period of 0 cannot be divided by, so 1 takes its place: 3 units move the step once and leave a
// remainder of 0. The cue steps of -1 match no step.
TEST_F(StepChainTest, PacedAdvanceOfAChainWithPeriodZeroPacesAsPeriodOne) {
    chain(kChain, 4, 0, 0, kPoses);
    block().set(ObjStepBlock::chain, kChain).set(ObjStepBlock::tick, 0u);
    EXPECT_EQ(call_u32(step_paced_advance, kObj, 3, 0, -1, -1), 0u);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(block().get(ObjStepBlock::tick), 0u);
}

TEST_F(StepChainTest, WalkPacesByTheGroundSpeedWithItsMinimum) {
    chain(kChain, 12, 100, 0, kPoses);
    block().set(ObjStepBlock::chain, kChain);
    caller.call(step_walk_enter, kObj);
    EXPECT_EQ(block().get(ObjStepBlock::routine), game::function_address<step_walk>);
    put(kObj, GameObject::velocity[0], 0.0f);
    caller.call(step_walk, kObj);
    EXPECT_EQ(block().get(ObjStepBlock::tick), 20u);  // at rest: the minimum
    put(kObj, GameObject::velocity[0], -1.5f);
    caller.call(step_walk, kObj);
    // The pace is 100 times the speed without its sign: 20 + 150 = 170, which passes the period of
    // 100 once and leaves 70. The tick alone could also come from adding 50, so the step of 1 is
    // what confirms the advance.
    EXPECT_EQ(block().get(ObjStepBlock::tick), 70u);
    EXPECT_EQ(step(), 1);
    put(kObj, GameObject::velocity[0], 0.0f);
    caller.call(step_walk_unclamped, kObj);  // no minimum: at rest it never advances
    EXPECT_EQ(block().get(ObjStepBlock::tick), 70u);
}

}  // namespace
}  // namespace behaviour_test
