// The audio frame routine: pacing, output hand-over, DMA wait, resets,
// command batches, the sample count and the task record it builds.
#include "driver_fixture.h"

namespace audio_driver {
namespace {

constexpr uint32_t kCmdBuf0 = 0x80400000, kCmdBuf1 = 0x80400800;
constexpr uint32_t kOut[3] = {0x80410000, 0x80410B00, 0x80411600};
constexpr uint32_t kDmaSlots = 0x80600300;
constexpr uint32_t kCommandsWritten = 3;

// Sets up the driver record, its queues, tables and output limits in memory and replaces the
// routines audio_driver_frame calls, so a test sees what the frame passes to each of them. A test
// changes individual driver fields before calling frame(), and the buffer and task indices carry
// over from one frame() to the next inside a test.
class FrameTest : public DriverTest {
protected:
    void SetUp() override {
        make_console_queue(kFrameStartQ, kSlots, 1);
        make_console_queue(kBatchQ, kSlots + 0x10, 4);
        make_console_queue(kResetDoneQ, kSlots + 0x30, 1);
        make_console_queue(Driver::sample_dma_queue.at(kDriver), kDmaSlots, 8);
        mem().write<uint32_t>(Driver::frame_start_queue.at(kDriver), kFrameStartQ);
        mem().write<uint32_t>(Driver::batch_queue.at(kDriver), kBatchQ);
        mem().write<uint32_t>(Driver::reset_done_queue.at(kDriver), kResetDoneQ);
        // A multiple of 1 makes each call to the routine build a task; the test with multiple 2
        // overrides it.
        mem().write<int16_t>(Driver::frame_multiple.at(kDriver), 1);
        mem().write<int16_t>(Driver::target_samples.at(kDriver), 0x1D0);
        mem().write<int16_t>(Driver::min_output_samples.at(kDriver), 0x100);
        mem().write<int16_t>(Driver::max_output_samples.at(kDriver), 0x300);
        mem().write<uint32_t>(Driver::command_lists.at(kDriver), kCmdBuf0);
        mem().write<uint32_t>(Driver::command_lists.at(kDriver) + 4, kCmdBuf1);
        for (int i = 0; i < 3; i++) mem().write<uint32_t>(Driver::output_buffers.at(kDriver) + 4 * i, kOut[i]);
        output = &replace<audio_output_hand_off>("hand to output");
        age = &replace<sample_dma_buffers_age>("age dma buffers");
        loads = &replace<audio_loads_step>("advance loads");
        reset_step = &replace<audio_reset_step>("reset step");
        drain = &replace<audio_command_batch_drain>("drain batch");
        flush = &replace<audio_commands_flush>("flush");
        synth = &replace<audio_synthesis_frame>("synthesis");
        // The fake keeps the two results the frame depends on: the command count, stored through
        // the pointer in argument 1, and the end of the list, returned as a pointer. With 3
        // commands of 8 bytes the end lies 0x18 past the start, which gives the data size in the
        // task record and the value of command_write.
        synth->does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, game::arg_u32(rdram, ctx, 1), kCommandsWritten);
            game::ret(ctx, game::arg_u32(rdram, ctx, 0) + kCommandsWritten * 8);
        });
    }
    FakeFunction* output = nullptr;
    FakeFunction* age = nullptr;
    FakeFunction* loads = nullptr;
    FakeFunction* reset_step = nullptr;
    FakeFunction* drain = nullptr;
    FakeFunction* flush = nullptr;
    FakeFunction* synth = nullptr;

    // The result is the address of the task to run, or 0 when the call has none; the cast lets it
    // be compared with unsigned addresses.
    uint32_t frame() { return static_cast<uint32_t>(caller.call(audio_driver_frame)); }
};

TEST_F(FrameTest, BuildsTheAudioTaskRecord) {
    // First frame: output index 0 -> 1, task index 0 -> 1.
    uint32_t t = frame();
    uint32_t expect_task = Driver::tasks.at(kDriver) + game::AudioTask::kSize;
    ASSERT_EQ(t, expect_task);
    EXPECT_EQ(mem().read<uint32_t>(Driver::current_task.at(kDriver)), expect_task);
    // Words 12 and 13 are the list address and its length in bytes, 3 x 8 = 24. The list is in the
    // second buffer because the task index moves to 1 before it is used.
    const uint32_t words[] = {2, 0, 0x80094260, 0x1000,   0x80094260,           0x1000, 0x800B4080, 0x2DF, 0,
                              0, 0, 0,          kCmdBuf1, kCommandsWritten * 8, 0,      0,          0,     0};
    for (uint32_t i = 0; i < 18; i++) EXPECT_EQ(mem().read<uint32_t>(t + 4 * i), words[i]) << "word " << i;
    EXPECT_EQ(mem().read<uint32_t>(Driver::command_write.at(kDriver)), kCmdBuf1 + kCommandsWritten * 8);
    EXPECT_EQ(mem().read<uint32_t>(game::AudioDriverGlobals::max_task_commands.addr), kCommandsWritten);
    ASSERT_EQ(synth->call_count(), 1u);
    EXPECT_EQ(synth->last_call().arg(0), kCmdBuf1);
    EXPECT_EQ(synth->last_call().arg(2), kOut[1]);
    EXPECT_EQ(synth->last_call().arg(3), 0x260u);  // empty output, target 0x1D0
    EXPECT_EQ(age->call_count(), 1u);
    EXPECT_EQ(loads->call_count(), 1u);
    EXPECT_EQ(take(kFrameStartQ), 1);
    uint32_t wave = mem().read<uint32_t>(game::AudioDriverGlobals::noise_read_ptr.addr);
    // The mask passes only an offset that is a multiple of 16 below 0x10000, so the check holds
    // for whichever start the frame picks in the noise data.
    EXPECT_EQ((wave - 0x80009930) & ~0xFFF0u, 0u);

    // Second frame alternates the buffers.
    EXPECT_EQ(frame(), Driver::tasks.at(kDriver));
    // There are two command buffers but three output buffers: on the second frame the list is back
    // in buffer 0 while the output index goes on to 2.
    EXPECT_EQ(mem().read<uint32_t>(game::OSTask::data_ptr.at(game::AudioTask::task.at(Driver::tasks.at(kDriver)))),
              kCmdBuf0);
    EXPECT_EQ(synth->last_call().arg(2), kOut[2]);
}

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
    // The cases share one driver. With target 0x1D0 the unclamped count is 0x260, so a minimum of
    // 0x280 raises it and a maximum of 0x200 lowers it. A negative count read as unsigned would
    // lie above 0x300 and give the maximum instead of 0x100.
    for (const Case& c : cases) {
        mem().write<int16_t>(Driver::target_samples.at(kDriver), c.target);
        mem().write<int16_t>(Driver::min_output_samples.at(kDriver), c.min);
        mem().write<int16_t>(Driver::max_output_samples.at(kDriver), c.max);
        frame();
        EXPECT_EQ(synth->last_call().arg(3), c.expect) << c.target << " " << c.min << " " << c.max;
        // The index has moved on with each frame (1, 2, 0, 1), so it is read back here. Lengths
        // are halfwords, hence 2 * cur.
        uint32_t cur = mem().read<uint32_t>(Driver::output_index.at(kDriver));
        EXPECT_EQ(static_cast<uint32_t>(mem().read<int16_t>(Driver::output_lengths.at(kDriver) + 2 * cur)), c.expect);
    }
}

TEST_F(FrameTest, FrameMultipleTwoReturnsTheTaskOnTheNextCall) {
    mem().write<int16_t>(Driver::frame_multiple.at(kDriver), 2);
    mem().write<uint32_t>(game::AudioDriverGlobals::per_call_routine.addr, 0x80123450);
    FakeFunction& per_call = fake(0x80123450, "per-call routine");
    // The per-call routine runs on this call as well, though no task is built. The return value is
    // the waiting task, which is still empty.
    EXPECT_EQ(frame(), 0u);  // call 1: between frames, nothing waiting yet
    EXPECT_EQ(synth->call_count(), 0u);
    EXPECT_EQ(per_call.call_count(), 1u);
    EXPECT_EQ(frame(), 0u);  // call 2 builds the task
    EXPECT_EQ(synth->call_count(), 1u);
    EXPECT_EQ(per_call.call_count(), 2u);
    // The finished task is parked in waiting_task and handed out one call later, so call 2 still
    // returns 0.
    uint32_t t = mem().read<uint32_t>(game::AudioDriverGlobals::waiting_task.addr);
    EXPECT_EQ(t, Driver::tasks.at(kDriver) + game::AudioTask::kSize);
    EXPECT_EQ(frame(), t);  // call 3 returns it
    EXPECT_EQ(synth->call_count(), 1u);
}

TEST_F(FrameTest, HandsTheBufferOfTwoFramesAgoToTheOutput) {
    // Output index 0 -> 1; old = 2.
    mem().write<int16_t>(Driver::output_lengths.at(kDriver) + 4, 0x1A0);
    frame();
    ASSERT_EQ(output->call_count(), 1u);
    EXPECT_EQ(output->last_call().arg(0), kOut[2]);
    EXPECT_EQ(output->last_call().arg(1), 0x1A0u * 4);
    // Index 1 -> 2; old = 0 has count 0 and is not handed over.
    frame();
    EXPECT_EQ(output->call_count(), 1u);
}

TEST_F(FrameTest, StopTimerEndsOutputThenTasks) {
    mem().write<int16_t>(Driver::output_lengths.at(kDriver) + 4, 0x1A0);
    // Buffer 2 has a length, so the missing hand-over comes from the timer. At 16 a frame still
    // builds a task and moves the timer to 17; at 17 it returns 0 and the timer stays there.
    mem().write<uint32_t>(Driver::stop_timer.at(kDriver), 16);
    EXPECT_NE(frame(), 0u);  // one more task, no hand-over
    EXPECT_EQ(output->call_count(), 0u);
    EXPECT_EQ(mem().read<uint32_t>(Driver::stop_timer.at(kDriver)), 17u);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(synth->call_count(), 1u);
    EXPECT_EQ(mem().read<uint32_t>(Driver::stop_timer.at(kDriver)), 17u);

    // A running timer below 16 rises by one per frame.
    mem().write<uint32_t>(Driver::stop_timer.at(kDriver), 3);
    frame();
    EXPECT_EQ(mem().read<uint32_t>(Driver::stop_timer.at(kDriver)), 4u);
}

TEST_F(FrameTest, ResetStepThatHoldsTheFrameDropsTheWaitingTask) {
    mem().write<uint8_t>(Driver::reset_state.at(kDriver), 2);
    mem().write<uint8_t>(Driver::config_index.at(kDriver), 7);
    mem().write<uint32_t>(game::AudioDriverGlobals::waiting_task.addr, 0x80123400);
    // The step lowers the state from 2 to 1 and returns 0, which holds the frame: no synthesis,
    // and the task parked earlier is thrown away instead of being returned.
    reset_step->does([](uint8_t* rdram, zadove_context* ctx) {
        wr<uint8_t>(rdram, Driver::reset_state.at(kDriver), 1);
        game::ret(ctx, 0);
    });
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(mem().read<uint32_t>(game::AudioDriverGlobals::waiting_task.addr), 0u);
    // Loads advance even in a held frame; the 2 matches the state before the step lowered it.
    EXPECT_EQ(loads->last_call().arg(0), 2u);
    EXPECT_EQ(take(kResetDoneQ), -1);  // not done yet
    EXPECT_EQ(synth->call_count(), 0u);

    reset_step->does([](uint8_t* rdram, zadove_context* ctx) {
        wr<uint8_t>(rdram, Driver::reset_state.at(kDriver), 0);
        game::ret(ctx, 0);
    });
    EXPECT_EQ(frame(), 0u);
    // Once the state reaches 0 the frame posts the config index, 7, for whoever waits on the
    // reset.
    EXPECT_EQ(take(kResetDoneQ), 7);

    // A step that lets the frame through synthesises, but drains no batch
    // while the reset is still pending.
    mem().write<uint8_t>(Driver::reset_state.at(kDriver), 3);
    reset_step->does([](uint8_t*, zadove_context* ctx) { game::ret(ctx, 1); });
    ASSERT_TRUE(send(kBatchQ, 0x0005));
    EXPECT_NE(frame(), 0u);
    EXPECT_EQ(synth->call_count(), 1u);
    EXPECT_EQ(drain->call_count(), 0u);
}

TEST_F(FrameTest, DrainsEveryBatchOrResumesAStoppedOne) {
    ASSERT_TRUE(send(kBatchQ, 0x0003));
    ASSERT_TRUE(send(kBatchQ, 0x0309));
    // The drain is a fake and leaves this flag set, which the second frame relies on. In the first
    // frame the waiting batches are drained and there is no flush.
    mem().write<uint8_t>(Driver::batch_stopped.at(kDriver), 1);
    frame();
    ASSERT_EQ(drain->call_count(), 2u);
    EXPECT_EQ(drain->calls()[0].arg(0), 0x0003u);
    EXPECT_EQ(drain->calls()[1].arg(0), 0x0309u);
    EXPECT_EQ(flush->call_count(), 0u);
    EXPECT_EQ(take(kBatchQ), -1);

    frame();  // no batch, still stopped: the driver flushes to itself
    EXPECT_EQ(flush->call_count(), 1u);
    mem().write<uint8_t>(Driver::batch_stopped.at(kDriver), 0);
    frame();
    EXPECT_EQ(flush->call_count(), 1u);
}

TEST_F(FrameTest, TakesTheFramesDmaMessagesAndStrays) {
    // Two messages belong to the counted transfers and the third is a stray. Both kinds must be
    // gone after the frame, or a leftover would be taken for a reply of the next one.
    for (uint32_t m = 1; m <= 3; m++) ASSERT_TRUE(send(Driver::sample_dma_queue.at(kDriver), m));
    mem().write<int32_t>(Driver::dmas_started.at(kDriver), 2);
    frame();
    EXPECT_EQ(mem().read<int32_t>(Driver::dmas_started.at(kDriver)), 0);
    EXPECT_EQ(take(Driver::sample_dma_queue.at(kDriver)), -1);
}

TEST_F(FrameTest, KeepsTheLargestCommandCount) {
    // The 3 commands of this frame are fewer than 10, so the recorded maximum stays.
    mem().write<uint32_t>(game::AudioDriverGlobals::max_task_commands.addr, 10);
    frame();
    EXPECT_EQ(mem().read<uint32_t>(game::AudioDriverGlobals::max_task_commands.addr), 10u);
}

// The hand-off itself: the buffer and its length go to the port's audio
// hook as the driver passed them, and the result is 0.
using OutputHandOffTest = zadove::test::GameTest;

// Uses the plain game fixture because FrameTest replaces audio_output_hand_off itself. The list is
// static so the hook needs no capture, and it is cleared because a static outlives one run of the
// test. The hook's 0x55 shows that its result is not passed on.
TEST_F(OutputHandOffTest, PassesBufferAndLengthToTheAudioHook) {
    static std::vector<std::pair<uint32_t, uint32_t>> handed;
    handed.clear();
    zadove::test::stand_in_hook<&game::hooks::callbacks_t::ai_set_next_buffer>([](uint8_t* rdram, zadove_context* ctx) {
        handed.emplace_back(game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1));
        game::ret(ctx, 0x55);
    });
    EXPECT_EQ(caller.call(audio_output_hand_off, kOut[1], 0x740u), 0u);
    EXPECT_EQ(handed, (std::vector<std::pair<uint32_t, uint32_t>>{{kOut[1], 0x740u}}));
}

}  // namespace
}  // namespace audio_driver
