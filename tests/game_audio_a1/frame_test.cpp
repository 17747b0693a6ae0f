// The audio frame routine: pacing, output hand-over, DMA wait, resets,
// command batches, the sample count and the task record it builds.
#include "fixture.h"

namespace a1_test {
namespace {

constexpr uint32_t kCmdBuf0 = 0x80400000, kCmdBuf1 = 0x80400800;
constexpr uint32_t kOut[3] = {0x80410000, 0x80410B00, 0x80411600};
constexpr uint32_t kDmaSlots = 0x80600300;
// The synthesis fake reports three commands of 8 bytes each, so the tests expect a command list of
// 24 bytes.
constexpr uint32_t kCommandsWritten = 3;

// Fakes stand in for the routines that the frame routine calls around its own work, so these tests
// see its own decisions: whether to build a task, which buffers to use, and what it passes on. The
// tests steer it by writing driver fields before a call.
class FrameTest : public A1Test {
protected:
    void SetUp() override {
        A1Test::SetUp();
        make_queue(kFrameStartQ, kSlots, 1);
        make_queue(kBatchQ, kSlots + 0x10, 4);
        make_queue(kResetDoneQ, kSlots + 0x30, 1);
        make_queue(at(drv::kDmaQueue), kDmaSlots, 8);
        mem().write<uint32_t>(at(drv::kFrameStartQueue), kFrameStartQ);
        mem().write<uint32_t>(at(drv::kBatchQueue), kBatchQ);
        mem().write<uint32_t>(at(drv::kResetDoneQueue), kResetDoneQ);
        // With a multiple of 1 each call builds a task. The tests that want calls between frames
        // raise it.
        mem().write<int16_t>(at(drv::kFrameMultiple), 1);
        // With nothing left in the output, this target gives 0x260 samples, which lies between the
        // two limits below, so neither clamp acts unless a test moves them.
        mem().write<int16_t>(at(drv::kTargetFill), 0x1D0);
        mem().write<int16_t>(at(drv::kMinCount), 0x100);
        mem().write<int16_t>(at(drv::kMaxCount), 0x300);
        mem().write<uint32_t>(at(drv::kCmdBuffers), kCmdBuf0);
        mem().write<uint32_t>(at(drv::kCmdBuffers) + 4, kCmdBuf1);
        for (int i = 0; i < 3; i++) mem().write<uint32_t>(at(drv::kOutBuffers) + 4 * i, kOut[i]);
        output = &fake(neighbour::kHandToOutput, "hand to output");
        age = &fake(neighbour::kAgeDmaBuffers, "age dma buffers");
        loads = &fake(neighbour::kAdvanceLoads, "advance loads");
        reset_step = &fake(neighbour::kResetStep, "reset step");
        drain = &fake(neighbour::kDrainBatch, "drain batch");
        flush = &fake(neighbour::kFlushCommands, "flush");
        synth = &fake(neighbour::kSynthesis, "synthesis");
        // Follows the console calling convention: r4 and r5 are the first two arguments and r2 is
        // the result. The fake stores the command count through the second argument and returns
        // the end of the list, so a list at 0x80400800 ends at 0x80400818. Without both, the
        // task's data size and the stored write position could not be checked.
        synth->does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, static_cast<uint32_t>(ctx->r5), kCommandsWritten);
            ctx->r2 = ctx->r4 + kCommandsWritten * 8;
        });
    }
    // These pointers own nothing. The fakes belong to the base fixture and stay in place until it
    // is destroyed.
    FakeFunction* output = nullptr;
    FakeFunction* age = nullptr;
    FakeFunction* loads = nullptr;
    FakeFunction* reset_step = nullptr;
    FakeFunction* drain = nullptr;
    FakeFunction* flush = nullptr;
    FakeFunction* synth = nullptr;

    // Gives the address of the task record to run, or 0 when this call has none to hand out.
    uint32_t frame() { return static_cast<uint32_t>(caller.call(func_80009930)); }

};

TEST_F(FrameTest, BuildsTheAudioTaskRecord) {
    // First frame: output index 0 -> 1, task index 0 -> 1.
    uint32_t t = frame();
    // The task index moves before the record is filled, so the first frame after start uses record
    // 1 and command buffer 1.
    uint32_t expect_task = at(drv::kTasks) + drv::kTaskRecordSize;
    ASSERT_EQ(t, expect_task);
    EXPECT_EQ(mem().read<uint32_t>(at(drv::kCurTask)), expect_task);
    // Words 12 and 13 carry the command list: its address, and 3 * 8 = 24 bytes of data.
    const uint32_t words[] = {2, 0, 0x80094260, 0x1000, 0x80094260, 0x1000, 0x800B4080, 0x2DF,
                              0, 0, 0, 0, kCmdBuf1, kCommandsWritten * 8, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 18; i++) EXPECT_EQ(mem().read<uint32_t>(t + 4 * i), words[i]) << "word " << i;
    EXPECT_EQ(mem().read<uint32_t>(at(drv::kCmdWrite)), kCmdBuf1 + kCommandsWritten * 8);
    EXPECT_EQ(mem().read<uint32_t>(kMaxCommands), kCommandsWritten);
    ASSERT_EQ(synth->call_count(), 1u);
    EXPECT_EQ(synth->last_call().arg(0), kCmdBuf1);
    EXPECT_EQ(synth->last_call().arg(2), kOut[1]);
    EXPECT_EQ(synth->last_call().arg(3), 0x260u);  // empty output, target 0x1D0
    EXPECT_EQ(age->call_count(), 1u);
    EXPECT_EQ(loads->call_count(), 1u);
    EXPECT_EQ(take(kFrameStartQ), 1);
    uint32_t wave = mem().read<uint32_t>(kWaveSampleAddr);
    // The exact address varies, so the mask checks its form: an offset from the frame routine's
    // own address that is a multiple of 16 and below 0x10000. An offset of 0x1230 passes, while
    // 0x1234 and 0x10000 fail.
    EXPECT_EQ((wave - 0x80009930) & ~0xFFF0u, 0u);

    // Second frame alternates the buffers.
    EXPECT_EQ(frame(), at(drv::kTasks));
    EXPECT_EQ(mem().read<uint32_t>(at(drv::kTasks) + task::kDataPtr), kCmdBuf0);
    // Tasks and command buffers swap between two, but the output goes round three, so it moves on
    // to index 2 here instead of back to 0.
    EXPECT_EQ(synth->last_call().arg(2), kOut[2]);
}

// The default target yields 0x260. Raising the minimum to 0x280 or lowering the maximum to 0x200
// then makes that limit the result.
TEST_F(FrameTest, SampleCountIsClampedOnTheStoredHalfword) {
    struct Case {
        int16_t target, min, max;
        uint32_t expect;
    } cases[] = {
        {0x1D0, 0x100, 0x300, 0x260},
        {0x1D0, 0x280, 0x300, 0x280},
        {0x1D0, 0x100, 0x200, 0x200},
        {-0x200, 0x100, 0x300, 0x100},  // output far ahead: wraps negative, minimum wins
    };
    for (const Case& c : cases) {
        mem().write<int16_t>(at(drv::kTargetFill), c.target);
        mem().write<int16_t>(at(drv::kMinCount), c.min);
        mem().write<int16_t>(at(drv::kMaxCount), c.max);
        frame();
        EXPECT_EQ(synth->last_call().arg(3), c.expect) << c.target << " " << c.min << " " << c.max;
        // The output index moves on with each frame, so the slot just filled has to be looked up.
        // Its halfword must match the count passed to synthesis, since the later hand-over takes
        // its length from it.
        uint32_t cur = mem().read<uint32_t>(at(drv::kOutIndex));
        EXPECT_EQ(static_cast<uint32_t>(mem().read<int16_t>(at(drv::kOutCounts) + 2 * cur)), c.expect);
    }
}

TEST_F(FrameTest, FrameMultipleTwoReturnsTheTaskOnTheNextCall) {
    mem().write<int16_t>(at(drv::kFrameMultiple), 2);
    // The word holds the address of a routine that runs on each call, including those that build
    // no task, so its count rises on both calls below.
    mem().write<uint32_t>(kPerCallRoutine, 0x80123450);
    FakeFunction& per_call = fake(0x80123450, "per-call routine");
    EXPECT_EQ(frame(), 0u);  // call 1: between frames, nothing waiting yet
    EXPECT_EQ(synth->call_count(), 0u);
    EXPECT_EQ(per_call.call_count(), 1u);
    EXPECT_EQ(frame(), 0u);  // call 2 builds the task
    EXPECT_EQ(synth->call_count(), 1u);
    EXPECT_EQ(per_call.call_count(), 2u);
    // The finished task is parked in this word, and the next call, which falls between frames,
    // returns it without a new synthesis.
    uint32_t t = mem().read<uint32_t>(kWaitingTask);
    EXPECT_EQ(t, at(drv::kTasks) + drv::kTaskRecordSize);
    EXPECT_EQ(frame(), t);  // call 3 returns it
    EXPECT_EQ(synth->call_count(), 1u);
}

TEST_F(FrameTest, HandsTheBufferOfTwoFramesAgoToTheOutput) {
    // Output index 0 -> 1; old = 2.
    mem().write<int16_t>(at(drv::kOutCounts) + 4, 0x1A0);
    frame();
    ASSERT_EQ(output->call_count(), 1u);
    EXPECT_EQ(output->last_call().arg(0), kOut[2]);
    // The length is in bytes, four per sample: 0x1A0 samples make 0x680 bytes.
    EXPECT_EQ(output->last_call().arg(1), 0x1A0u * 4);
    // Index 1 -> 2; old = 0 has count 0 and is not handed over.
    frame();
    EXPECT_EQ(output->call_count(), 1u);
}

TEST_F(FrameTest, StopTimerEndsOutputThenTasks) {
    // This buffer would be handed over in normal running, so the zero call count below shows that
    // the stop timer holds it back.
    mem().write<int16_t>(at(drv::kOutCounts) + 4, 0x1A0);
    mem().write<uint32_t>(at(drv::kStopTimer), 16);
    EXPECT_NE(frame(), 0u);  // one more task, no hand-over
    EXPECT_EQ(output->call_count(), 0u);
    EXPECT_EQ(mem().read<uint32_t>(at(drv::kStopTimer)), 17u);
    // At 17 the routine returns no task and leaves the timer where it is, so later calls stay
    // stopped.
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(synth->call_count(), 1u);
    EXPECT_EQ(mem().read<uint32_t>(at(drv::kStopTimer)), 17u);

    // A lower value still counts up by one with each frame.
    mem().write<uint32_t>(at(drv::kStopTimer), 3);
    frame();
    EXPECT_EQ(mem().read<uint32_t>(at(drv::kStopTimer)), 4u);
}

TEST_F(FrameTest, ResetStepThatHoldsTheFrameDropsTheWaitingTask) {
    mem().write<uint8_t>(at(drv::kResetState), 2);
    mem().write<uint8_t>(at(drv::kResetConfig), 7);
    // A task left from before the reset must be dropped, or a later call could return it.
    mem().write<uint32_t>(kWaitingTask, 0x80123400);
    // Lowers the state from 2 to 1 and returns 0, which tells the frame routine to go no further.
    reset_step->does([](uint8_t* rdram, zadove_context* ctx) {
        wr<uint8_t>(rdram, kDriver + drv::kResetState, 1);
        ctx->r2 = 0;
    });
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(mem().read<uint32_t>(kWaitingTask), 0u);
    // The loads are advanced with the state as it stood before the step lowered it.
    EXPECT_EQ(loads->last_call().arg(0), 2u);
    EXPECT_EQ(take(kResetDoneQ), -1);  // not done yet
    EXPECT_EQ(synth->call_count(), 0u);

    // Once the step brings the state to 0, the configuration number, 7 here, is posted as the sign
    // that the reset is done, even though this call builds no task.
    reset_step->does([](uint8_t* rdram, zadove_context* ctx) {
        wr<uint8_t>(rdram, kDriver + drv::kResetState, 0);
        ctx->r2 = 0;
    });
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(take(kResetDoneQ), 7);

    // A step that lets the frame through synthesises, but drains no batch
    // while the reset is still pending.
    mem().write<uint8_t>(at(drv::kResetState), 3);
    // A result of 1 lets the frame go on while the state stays at 3.
    reset_step->does([](uint8_t*, zadove_context* ctx) { ctx->r2 = 1; });
    ASSERT_TRUE(send(kBatchQ, 0x0005));
    EXPECT_NE(frame(), 0u);
    EXPECT_EQ(synth->call_count(), 1u);
    EXPECT_EQ(drain->call_count(), 0u);
}

TEST_F(FrameTest, DrainsEveryBatchOrResumesAStoppedOne) {
    ASSERT_TRUE(send(kBatchQ, 0x0003));
    ASSERT_TRUE(send(kBatchQ, 0x0309));
    // Set while messages wait, to show that new batches take precedence: both are drained in order
    // and nothing is flushed. The drain fake leaves the flag set, which the second frame relies
    // on.
    mem().write<uint8_t>(at(drv::kBatchStopped), 1);
    frame();
    ASSERT_EQ(drain->call_count(), 2u);
    EXPECT_EQ(drain->calls()[0].arg(0), 0x0003u);
    EXPECT_EQ(drain->calls()[1].arg(0), 0x0309u);
    EXPECT_EQ(flush->call_count(), 0u);
    EXPECT_EQ(take(kBatchQ), -1);

    frame();  // no batch, still stopped: the driver flushes to itself
    EXPECT_EQ(flush->call_count(), 1u);
    mem().write<uint8_t>(at(drv::kBatchStopped), 0);
    frame();
    EXPECT_EQ(flush->call_count(), 1u);
}

TEST_F(FrameTest, TakesTheFramesDmaMessagesAndStrays) {
    // Three messages wait but two transfers were started. The routine takes those two, then the
    // one left over, so that it cannot be counted towards a later frame.
    for (uint32_t m = 1; m <= 3; m++) ASSERT_TRUE(send(at(drv::kDmaQueue), m));
    mem().write<int32_t>(at(drv::kDmasStarted), 2);
    frame();
    EXPECT_EQ(mem().read<int32_t>(at(drv::kDmasStarted)), 0);
    EXPECT_EQ(take(at(drv::kDmaQueue)), -1);
}

TEST_F(FrameTest, KeepsTheLargestCommandCount) {
    // The record is a running maximum, so the 3 commands of this frame leave 10 in place.
    mem().write<uint32_t>(kMaxCommands, 10);
    frame();
    EXPECT_EQ(mem().read<uint32_t>(kMaxCommands), 10u);
}

}  // namespace
}  // namespace a1_test
