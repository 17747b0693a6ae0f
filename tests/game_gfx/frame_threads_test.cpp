// The graphics thread, the VI/swap thread with its record pool and the RSP
// task scheduler on real console threads; the frame build, the sound layer
// and the audio driver are fakes at their console addresses, and the SP and
// DP events are posted by the test in the runtime's place.
#include <memory>
#include <vector>

#include "zadove_test/console_threads.h"
#include "zadove_test/game_fixture.h"
#include "didurarizod/events.h"
#include "game/function.h"
#include "game/os.h"
#include "game/records/frame_record.h"
#include "game/records/graphics_context.h"
#include "game/records/graphics_threads.h"
#include "game/records/irq_manager.h"
#include "game/records/os.h"
#include "game/records/rsp_scheduler.h"
#include "zadove/overlays.h"

namespace {

using namespace game;
using zadove::test::FakeFunction;

constexpr uint32_t kIrqManager = 0x80320000;
constexpr uint32_t kSlot = 0x80330000;  // message slot for the test's receives
// A retrace message is the address of a halfword holding its type, which SetUp writes; the tests
// send this address.
constexpr uint32_t kRetraceMsg = 0x80330010;
constexpr int32_t kMainId = 3;
// Below the game's threads, as the checks right after each send rely on: the receiver runs until
// it blocks before the main thread reads the result.
constexpr int32_t kMainPriority = 10;
constexpr uint32_t kGfx = 0x80340000;  // a GfxContext

// Runs a test body as a console thread, so that the game's own threads can block, wake and preempt
// it through real queues. Bodies send a message and then read memory; a test that creates game
// threads lists them in game_threads for TearDown.
class FrameThreadsTest : public didurarizod::test::ConsoleThreadFixture<zadove::test::GameTest> {
protected:
    void SetUp() override {
        ConsoleThreadFixture::SetUp();
        mem().write<int16_t>(kRetraceMsg, ViThread::kRetraceMessage);
    }
    void TearDown() override {
        // A zero wait only asks whether the body has ended. After a body that did not finish, this
        // clean-up is left out, since the main thread may still be running.
        if (wait_finished(std::chrono::milliseconds(0))) {
            // The game's threads wait on their queues; the test is the
            // running thread while they go.
            for (uint32_t t : game_threads) didurarizod::osDestroyThread(rdram(), t);
        }
        ConsoleThreadFixture::TearDown();
        // Queue 0 unregisters the scheduler's queues, so that an SP or DP event raised after this
        // test is not posted to a queue that is gone.
        didurarizod::osSetEventMesg(rdram(), RspScheduler::kEventSp, 0, 0);
        didurarizod::osSetEventMesg(rdram(), RspScheduler::kEventDp, 0, 0);
    }
    // Runs body as the main thread (id 3) above an idle thread.
    void run_main(didurarizod::test::Body body) {
        // The idle thread gives the system something to run while the main thread and the game's
        // threads all wait.
        spawn_idle();
        uint32_t t = spawn(kMainId, kMainPriority, [this, body](uint8_t* rdram, zadove_context* ctx) {
            body(rdram, ctx);
            finish();
        });
        didurarizod::osStartThread(rdram(), t);
        ASSERT_TRUE(wait_finished());
    }

    static void send(uint8_t* rdram, zadove_context* ctx, uint32_t q, uint32_t msg) {
        game::call<osSendMesg_zadove>(rdram, ctx, q, msg, OSMesgQueue::kBlock);
    }
    // -1 when the queue is empty.
    static int64_t take(uint8_t* rdram, zadove_context* ctx, uint32_t q) {
        if (static_cast<int32_t>(game::call<osRecvMesg_zadove>(rdram, ctx, q, kSlot, OSMesgQueue::kNoBlock)) != 0)
            return -1;
        // A 32-bit message widened to 64 bits cannot equal -1, not even 0xFFFFFFFF, so an empty
        // queue stays distinct from a received 0 or an address.
        return rd<uint32_t>(rdram, kSlot);
    }
    static int32_t held(uint8_t* rdram, uint32_t q) { return OSMesgQueue::valid_count.get(rdram, q); }

    std::vector<uint32_t> game_threads;
};

// ---------------------------------------------------------------------------
// Graphics thread
// ---------------------------------------------------------------------------

TEST_F(FrameThreadsTest, GraphicsThreadAnswersEachRequestAfterTheFrameRoutine) {
    game_threads = {GfxThread::kThread};
    FakeFunction& frame = replace<gfx_frame_build>();
    run_main([&](uint8_t* rdram, zadove_context* ctx) {
        wr<uint32_t>(rdram, FrameBuild::context.addr, kGfx);
        wr<uint32_t>(rdram, kGfx + GfxContext::framebuffer.offset, 0x80350000);
        // Each counter gets its own value above 32 bits: a swapped field or a lost upper word
        // would show in the comparison after the first request.
        const uint32_t fields[] = {FrameTiming::audio_rsp.offset, FrameTiming::gfx_rsp.offset,
                                   FrameTiming::gfx_rdp.offset};
        for (uint32_t f : fields) wr<uint64_t>(rdram, FrameTiming::kAddress + f, 0x100000000ull + f);
        // Runs on the graphics thread in place of the frame routine, so its check sees the context
        // as the thread prepared it: the address stored above must already be 0.
        frame.does([](uint8_t* rdram, zadove_context*) {
            // The frame starts with no record of its own.
            EXPECT_EQ(rd<uint32_t>(rdram, kGfx + GfxContext::framebuffer.offset), 0u);
            // Reset set: the routine draws nothing but the reply still comes.
            wr<int32_t>(rdram, IrqGlobals::reset_state.addr, 1);
        });

        zadove_call(rdram, ctx, gfx_thread_create);
        EXPECT_EQ(frame.call_count(), 0u);
        zadove_call(rdram, ctx, gfx_frame_request);
        // The graphics thread ran ahead of the main thread.
        EXPECT_EQ(rd<int32_t>(rdram, FrameBuild::graphics_state.addr), FrameBuild::kStateRequested);
        EXPECT_EQ(frame.call_count(), 1u);
        // By now each total has moved kPrevious bytes on and its first place is 0, ready for the
        // next frame.
        for (uint32_t f : fields) {
            EXPECT_EQ(rd<uint64_t>(rdram, FrameTiming::kAddress + f), 0u);
            EXPECT_EQ(rd<uint64_t>(rdram, FrameTiming::kAddress + f + FrameTiming::kPrevious), 0x100000000ull + f);
        }
        // The reply is already in the done queue; taking it is what changes the state from
        // requested to replied.
        zadove_call(rdram, ctx, gfx_frame_wait);
        EXPECT_EQ(rd<int32_t>(rdram, FrameBuild::graphics_state.addr), FrameBuild::kStateReplied);

        // Second round, with the reset state the fake has set: the routine is still called, and
        // one reply per request leaves the done queue empty.
        zadove_call(rdram, ctx, gfx_frame_request);
        zadove_call(rdram, ctx, gfx_frame_wait);
        EXPECT_EQ(frame.call_count(), 2u);
        EXPECT_EQ(held(rdram, GfxThread::kDoneQueue), 0);
    });
}

// ---------------------------------------------------------------------------
// Frame-record pool and VI thread
// ---------------------------------------------------------------------------

TEST_F(FrameThreadsTest, PoolCountsWhatTheMainThreadTakesAndGivesBack) {
    constexpr uint32_t kTable = 0x80360000;
    run_main([&](uint8_t* rdram, zadove_context* ctx) {
        zadove_call(rdram, ctx, osCreateMesgQueue_zadove, ViThread::kPoolQueue, ViThread::kPoolBuffer,
                    ViThread::kPoolSlots);
        wr<uint32_t>(rdram, FrameBuild::context.addr, kGfx);
        wr<uint16_t>(rdram, kTable + FrameRecord::width.offset, 320);
        wr<uint16_t>(rdram, kTable + FrameRecord::height.offset, 240);
        // Filling counts as three puts, hence -3, and the first record's size becomes the
        // context's. From here a take adds one and a put or jam subtracts one.
        zadove_call(rdram, ctx, frame_pool_fill_entry, 3u, kTable);
        EXPECT_EQ(rd<int32_t>(rdram, ViThread::registered.addr), 3);
        EXPECT_EQ(rd<int32_t>(rdram, ViThread::main_taken.addr), -3);
        EXPECT_EQ(rd<uint16_t>(rdram, kGfx + GfxContext::width.offset), 320u);
        EXPECT_EQ(rd<uint16_t>(rdram, kGfx + GfxContext::height.offset), 240u);

        EXPECT_EQ(U32(zadove_call(rdram, ctx, frame_pool_take)), kTable);
        EXPECT_EQ(U32(zadove_call(rdram, ctx, frame_pool_take)), kTable + 0x20);
        EXPECT_EQ(rd<int32_t>(rdram, ViThread::main_taken.addr), -1);
        // 4 is registered less main_taken, 3 - (-1), while just one record is still in the queue.
        EXPECT_EQ(static_cast<int32_t>(zadove_call(rdram, ctx, frame_pool_available)), 4);
        // A jammed record comes out first again.
        zadove_call(rdram, ctx, frame_pool_jam, kTable + 0x20);
        EXPECT_EQ(rd<int32_t>(rdram, ViThread::main_taken.addr), -2);
        EXPECT_EQ(U32(zadove_call(rdram, ctx, frame_pool_take)), kTable + 0x20);
        // Put adds at the back, jam at the front: the queue now holds record 2, then record 0. The
        // last two receives bypass the pool routines and leave the counter alone.
        zadove_call(rdram, ctx, frame_pool_put, kTable);
        EXPECT_EQ(take(rdram, ctx, ViThread::kPoolQueue), int64_t{kTable + 0x40});
        EXPECT_EQ(take(rdram, ctx, ViThread::kPoolQueue), int64_t{kTable});
    });
}

TEST_F(FrameThreadsTest, ViThreadHoldsEachRecordItsRetracesAndReturnsThePreviousOne) {
    constexpr uint32_t kRecs = 0x80360000;
    const uint32_t a = kRecs, b = kRecs + 0x20, c = kRecs + 0x40;
    game_threads = {ViThread::kThread};
    run_main([&](uint8_t* rdram, zadove_context* ctx) {
        // The VI reports this framebuffer as current, so a swap to it is
        // seen at once.
        uint32_t fb = U32(zadove_call(rdram, ctx, osViGetCurrentFramebuffer_zadove));
        // The counter starts at 9, a value no count here reaches, so that a restart by the VI
        // thread can be told from a record it never touched.
        for (uint32_t r : {a, b, c}) {
            wr<uint32_t>(rdram, r + FrameRecord::pixels.offset, fb);
            wr<uint16_t>(rdram, r + FrameRecord::width.offset, 320);
            wr<uint8_t>(rdram, r + FrameRecord::retraces_counted.offset, 9);
        }
        wr<uint8_t>(rdram, a + FrameRecord::retraces.offset, 2);
        wr<uint8_t>(rdram, b + FrameRecord::retraces.offset, 1);
        wr<uint8_t>(rdram, c + FrameRecord::retraces.offset, 1);
        zadove_call(rdram, ctx, vi_thread_create, kIrqManager);
        EXPECT_EQ(IrqMgr::first_client.get(rdram, kIrqManager), ViThread::kRetraceClient)
            << "retrace queue is a client";

        // Swapping to a counts as its first retrace; the record asks for two, so the thread still
        // needs a retrace message before it is done with a.
        send(rdram, ctx, ViThread::kDisplayQueue, a);
        EXPECT_EQ(rd<uint8_t>(rdram, a + FrameRecord::retraces_counted.offset), 1u) << "waits one more retrace";
        send(rdram, ctx, ViThread::kRetraceQueue, kRetraceMsg);
        EXPECT_EQ(rd<uint8_t>(rdram, a + FrameRecord::retraces_counted.offset), 2u);
        EXPECT_EQ(held(rdram, ViThread::kPoolQueue), 0) << "the shown record stays with the VI thread";

        // Needs no retrace beyond the one that showed it.
        send(rdram, ctx, ViThread::kDisplayQueue, b);
        EXPECT_EQ(rd<uint8_t>(rdram, b + FrameRecord::retraces_counted.offset), 1u);
        // a comes back only now: the previous picture is released once its successor has been seen
        // on the VI.
        EXPECT_EQ(take(rdram, ctx, ViThread::kPoolQueue), int64_t{a});

        // Reset: c is not shown, but still held and given back later.
        wr<int32_t>(rdram, IrqGlobals::reset_state.addr, 1);
        send(rdram, ctx, ViThread::kDisplayQueue, c);
        EXPECT_EQ(rd<uint8_t>(rdram, c + FrameRecord::retraces_counted.offset), 9u);
        // Nothing was swapped in for b, yet after one retrace it is released and c becomes the
        // held record, its counter untouched at 9.
        send(rdram, ctx, ViThread::kRetraceQueue, kRetraceMsg);
        EXPECT_EQ(take(rdram, ctx, ViThread::kPoolQueue), int64_t{b});
        wr<int32_t>(rdram, IrqGlobals::reset_state.addr, 0);
        // 0 stands for no record: it pushes c out after a retrace and is not itself put in the
        // pool, which ends empty.
        send(rdram, ctx, ViThread::kDisplayQueue, 0u);
        send(rdram, ctx, ViThread::kRetraceQueue, kRetraceMsg);
        EXPECT_EQ(take(rdram, ctx, ViThread::kPoolQueue), int64_t{c});
        EXPECT_EQ(held(rdram, ViThread::kPoolQueue), 0);
    });
}

TEST_F(FrameThreadsTest, DrainingThePoolCollectsTheShownRecordToo) {
    constexpr uint32_t kRecs = 0x80360000;
    game_threads = {ViThread::kThread};
    run_main([&](uint8_t* rdram, zadove_context* ctx) {
        uint32_t fb = U32(zadove_call(rdram, ctx, osViGetCurrentFramebuffer_zadove));
        for (uint32_t i = 0; i < 3; i++) {
            wr<uint32_t>(rdram, kRecs + 0x20 * i, fb);
            wr<uint8_t>(rdram, kRecs + 0x20 * i + FrameRecord::retraces.offset, 1);
        }
        zadove_call(rdram, ctx, vi_thread_create, kIrqManager);
        zadove_call(rdram, ctx, frame_pool_fill_entry, 3u, kRecs);
        uint32_t shown = U32(zadove_call(rdram, ctx, frame_pool_take));
        send(rdram, ctx, ViThread::kDisplayQueue, shown);
        // The 0 sent for the last record is answered after one retrace.
        send(rdram, ctx, ViThread::kRetraceQueue, kRetraceMsg);
        // The retrace had to be queued first: the main thread blocks in the drain until the shown
        // record returns, and nobody else here sends one.
        zadove_call(rdram, ctx, frame_pool_drain);
        EXPECT_EQ(rd<int32_t>(rdram, ViThread::registered.addr), 0);
        EXPECT_EQ(held(rdram, ViThread::kPoolQueue), 0);
        // Filling gives -3 and the take above -2; the two records left in the queue bring it to 0
        // and the shown one to 1.
        EXPECT_EQ(rd<int32_t>(rdram, ViThread::main_taken.addr), 1)
            << "the shown record was taken back by the main thread";
    });
}

// ---------------------------------------------------------------------------
// RSP task scheduler
// ---------------------------------------------------------------------------

constexpr uint32_t kOwner = 0x80370000;
constexpr uint32_t kOwnerRecord = 0x80371000;
constexpr uint32_t kRoutineAddr = 0x80020000;
constexpr uint32_t kAudioTask = 0x80372000;

// Runs the scheduler's six threads against the main thread. SP and DP completions are sent by
// hand, so a graphics or audio task stays in its state until the test moves it on.
class SchedulerTest : public FrameThreadsTest {
protected:
    void SetUp() override {
        FrameThreadsTest::SetUp();
        game_threads = {RspScheduler::kSpThread.record,       RspScheduler::kDpThread.record,
                        RspScheduler::kWorkerThread.record,   RspScheduler::kAudioThread.record,
                        RspScheduler::kDispatchThread.record, RspScheduler::kGateThread.record};
        replace<sound_init>();
    }
    static void start(uint8_t* rdram, zadove_context* ctx) {
        // There is no VI thread here, so its display queue is made by hand with one slot, and a
        // finished frame's record stays in it for the test to take.
        zadove_call(rdram, ctx, osCreateMesgQueue_zadove, ViThread::kDisplayQueue, ViThread::kDisplayBuffer, 1);
        wr<uint32_t>(rdram, kOwner + GfxBuffer::frame_record.offset, kOwnerRecord);
        wr<uint32_t>(rdram, kOwner + GfxBuffer::busy.offset, 1);
        wr<uint16_t>(rdram, kOwner + GfxBuffer::width.offset, 320);
        wr<uint16_t>(rdram, kOwner + GfxBuffer::height.offset, 240);
        wr<uint8_t>(rdram, kOwner + GfxBuffer::size.offset, 2);
        zadove_call(rdram, ctx, rsp_scheduler_create, kIrqManager);
    }
    static uint32_t take_task(uint8_t* rdram, zadove_context* ctx) {
        return U32(zadove_call(rdram, ctx, rsp_task_take, kOwner));
    }
};

TEST_F(SchedulerTest, RoutineAndMarkerCompleteThroughTheDpSide) {
    FakeFunction& routine = fake(kRoutineAddr);
    run_main([&](uint8_t* rdram, zadove_context* ctx) {
        start(rdram, ctx);
        EXPECT_EQ(rd<uint32_t>(rdram, RspScheduler::boot_ucode_size.addr), 208u);
        EXPECT_EQ(held(rdram, RspScheduler::kFreeTasks.queue), 16);
        EXPECT_EQ(IrqMgr::first_client.get(rdram, kIrqManager), RspScheduler::kAudioRetraceClient);

        uint32_t t = take_task(rdram, ctx);
        EXPECT_EQ(t, SchedTask::kRecords);
        EXPECT_EQ(rd<int32_t>(rdram, t + SchedTask::state.offset), SchedTask::kTaken);
        EXPECT_EQ(rd<uint32_t>(rdram, t + SchedTask::owner.offset), kOwner);
        // Needs no SP or DP event: by the time the call returns, the scheduler's threads have run
        // the routine with the argument and the owner and put the record back, so 16 are free
        // again.
        zadove_call(rdram, ctx, rsp_task_submit_routine, t, kRoutineAddr, 0x55u);
        ASSERT_EQ(routine.call_count(), 1u);
        EXPECT_EQ(routine.last_call().arg(0), 0x55u);
        EXPECT_EQ(routine.last_call().arg(1), kOwner);
        EXPECT_EQ(rd<int32_t>(rdram, t + SchedTask::state.offset), SchedTask::kFree);
        EXPECT_EQ(held(rdram, RspScheduler::kFreeTasks.queue), 16);
        EXPECT_EQ(rd<uint32_t>(rdram, RspScheduler::current_rdp.addr), 0u);

        EXPECT_EQ(static_cast<int32_t>(zadove_call(rdram, ctx, frame_done_queue_empty)), 1);
        // Start from the replied state so that the change to frame end is the marker's doing.
        wr<int32_t>(rdram, FrameBuild::graphics_state.addr, FrameBuild::kStateReplied);
        uint32_t m = take_task(rdram, ctx);
        // The marker ends the frame: it sets the state, clears busy, sends the owner's record to
        // the display queue and posts one done message, which stays until frame_done_wait takes
        // it.
        zadove_call(rdram, ctx, rsp_task_submit_marker, m);
        EXPECT_EQ(rd<int32_t>(rdram, FrameBuild::graphics_state.addr), FrameBuild::kStateFrameEnd);
        EXPECT_EQ(rd<uint32_t>(rdram, kOwner + GfxBuffer::busy.offset), 0u);
        EXPECT_EQ(take(rdram, ctx, ViThread::kDisplayQueue), int64_t{kOwnerRecord});
        EXPECT_EQ(static_cast<int32_t>(zadove_call(rdram, ctx, frame_done_queue_empty)), 0);
        zadove_call(rdram, ctx, frame_done_wait);
        EXPECT_EQ(static_cast<int32_t>(zadove_call(rdram, ctx, frame_done_queue_empty)), 1);
        EXPECT_EQ(rd<int32_t>(rdram, m + SchedTask::state.offset), SchedTask::kFree);
    });
}

TEST_F(SchedulerTest, AudioTaskAsksTheRunningGraphicsTaskToYieldAndRunsNext) {
    FakeFunction& audio_frame = replace<audio_driver_frame>();
    audio_frame.returns(static_cast<int32_t>(kAudioTask));
    run_main([&](uint8_t* rdram, zadove_context* ctx) {
        wr<uint32_t>(rdram, kAudioTask + game::OSTask::type.offset, SchedTask::kTypeAudio);
        // A recognisable word for telling below whether the driver's task was copied to the audio
        // slot.
        wr<uint32_t>(rdram, kAudioTask + 0x10, 0x80012340);
        start(rdram, ctx);

        // Gate closed: the audio thread stops before building a frame.
        EXPECT_EQ(static_cast<int32_t>(zadove_call(rdram, ctx, audio_gate_close)), -1);
        // The retrace is not lost: the audio thread waits at the gate and builds its frame as soon
        // as the gate opens.
        send(rdram, ctx, RspScheduler::kAudioRetraceQueue, kRetraceMsg);
        EXPECT_EQ(audio_frame.call_count(), 0u);
        zadove_call(rdram, ctx, audio_gate_open);
        EXPECT_EQ(audio_frame.call_count(), 1u);

        // The audio frame has returned a task by now, but it is not submitted until the next
        // retrace, so the graphics task finds the RSP free.
        uint32_t g = take_task(rdram, ctx);
        wr<uint32_t>(rdram, g + game::OSTask::type.offset, SchedTask::kTypeGraphics);
        zadove_call(rdram, ctx, rsp_task_submit_graphics, g, 0x80380000u);
        EXPECT_EQ(rd<uint32_t>(rdram, g + game::OSTask::data_ptr.offset), 0x80380000u);
        EXPECT_EQ(rd<int32_t>(rdram, g + SchedTask::state.offset), SchedTask::kRunning);
        EXPECT_EQ(rd<uint32_t>(rdram, RspScheduler::current_rsp.addr), g);
        EXPECT_EQ(rd<uint32_t>(rdram, RspScheduler::current_rdp.addr), g);

        // The next frame returns no task, so exactly one audio task is in play.
        audio_frame.returns(0);
        // This retrace submits the task from the frame before. The RSP is busy, so the graphics
        // task is asked to yield and the audio task waits as submitted in its slot.
        send(rdram, ctx, RspScheduler::kAudioRetraceQueue, kRetraceMsg);
        EXPECT_EQ(rd<int32_t>(rdram, g + SchedTask::state.offset), SchedTask::kYieldRequested);
        EXPECT_EQ(rd<uint32_t>(rdram, RspScheduler::kAudioSlot + 0x10), 0x80012340u) << "slot holds the driver's task";
        EXPECT_EQ(rd<int32_t>(rdram, RspScheduler::kAudioSlot + SchedTask::state.offset), SchedTask::kSubmitted);

        // The graphics task's SP completion hands the RSP to the audio task.
        send(rdram, ctx, RspScheduler::kSpEvent.queue, g);
        // g ends as done and not as yielded, so it is not taken up again after the audio task; its
        // RDP half is still open, which keeps the record in use.
        EXPECT_EQ(rd<int32_t>(rdram, g + SchedTask::state.offset), SchedTask::kRspDone);
        EXPECT_EQ(rd<uint32_t>(rdram, RspScheduler::current_rsp.addr), RspScheduler::kAudioSlot);
        // With one graphics task finished, the frame's total equals that task's own time, end less
        // start.
        EXPECT_EQ(rd<uint64_t>(rdram, FrameTiming::kAddress + FrameTiming::gfx_rsp.offset),
                  rd<uint64_t>(rdram, g + SchedTask::rsp_time.offset));
        EXPECT_EQ(
            rd<uint64_t>(rdram, g + SchedTask::rsp_time.offset),
            rd<uint64_t>(rdram, g + SchedTask::rsp_end.offset) - rd<uint64_t>(rdram, g + SchedTask::rsp_start.offset));
        send(rdram, ctx, RspScheduler::kSpEvent.queue, RspScheduler::kAudioSlot);
        EXPECT_EQ(rd<int32_t>(rdram, RspScheduler::kAudioSlot + SchedTask::state.offset), SchedTask::kRspDone);
        EXPECT_EQ(rd<uint32_t>(rdram, RspScheduler::current_rsp.addr), 0u);

        // RDP side last: only then is the record free again.
        send(rdram, ctx, RspScheduler::kDpEvent.queue, g);
        EXPECT_EQ(rd<int32_t>(rdram, g + SchedTask::state.offset), SchedTask::kFree);
        EXPECT_EQ(rd<uint32_t>(rdram, RspScheduler::current_rdp.addr), 0u);
        EXPECT_EQ(held(rdram, RspScheduler::kFreeTasks.queue), 16);
    });
}

}  // namespace
