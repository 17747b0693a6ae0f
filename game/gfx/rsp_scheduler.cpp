// The RSP task scheduler: graphics tasks, the audio task of each audio
// frame, CPU routines between graphics tasks and the end-of-frame marker,
// serialised on the RSP and RDP through tokens passed between six threads.
#include "game/function.h"
#include <initializer_list>

#include "game/os.h"
#include "game/records/graphics_context.h"
#include "game/records/graphics_threads.h"
#include "game/records/irq_manager.h"
#include "game/records/os.h"
#include "game/records/rsp_scheduler.h"

namespace game::gfx {
namespace {

// Moves task records from a free pool to completion by passing messages. A submitted record waits
// at the gate thread for the RDP token and then enters the run queue, from which the dispatcher
// starts it once it holds the RSP token. SP and DP events carry the record's address to two
// completion threads, which give the tokens back; the DP side also returns the record to the pool.
// Audio tasks bypass the pool and the gate: they are jammed to the front of the run queue and can
// make a running graphics task yield.
constexpr int32_t kBlock = OSMesgQueue::kBlock, kNoBlock = OSMesgQueue::kNoBlock;

uint64_t now(uint8_t* rdram, zadove_context* ctx) { return game::call_u64<osGetTime_zadove>(rdram, ctx); }

void set_state(uint8_t* rdram, uint32_t task, int32_t state) { SchedTask::state.set(rdram, task, state); }
int32_t state_of(uint8_t* rdram, uint32_t task) { return SchedTask::state.get(rdram, task); }
uint32_t type_of(uint8_t* rdram, uint32_t task) { return OSTask::type.get(rdram, SchedTask::task.at(task)); }

void send(uint8_t* rdram, zadove_context* ctx, const SchedQueue& q, uint32_t msg, int32_t flag = kBlock) {
    game::call<osSendMesg_zadove>(rdram, ctx, q.queue, msg, flag);
}
// Puts the message at the head of the queue instead of the tail, which is how audio and resumed
// graphics tasks overtake whatever is already waiting.
void jam(uint8_t* rdram, zadove_context* ctx, const SchedQueue& q, uint32_t msg) {
    game::call<osJamMesg_zadove>(rdram, ctx, q.queue, msg, kBlock);
}
// Result of the receive (0 taken, -1 empty); the message lands in `slot`.
int32_t recv(uint8_t* rdram, zadove_context* ctx, const SchedQueue& q, uint32_t slot, int32_t flag = kBlock) {
    return static_cast<int32_t>(game::call<osRecvMesg_zadove>(rdram, ctx, q.queue, slot, flag));
}

// Adds a task's ticks to the frame's total of one kind.
void accumulate(uint8_t* rdram, Field<uint64_t> total, uint64_t ticks) {
    total.set(rdram, FrameTiming::kAddress, total.get(rdram, FrameTiming::kAddress) + ticks);
}

// The end and length of a run that had a start.
void close_run(uint8_t* rdram, zadove_context* ctx, uint32_t task, Field<uint64_t> start, Field<uint64_t> end,
               Field<uint64_t> time) {
    const uint64_t began = start.get(rdram, task);
    // A start of zero means the run was never timed, so end and length stay untouched.
    if (began == 0) return;
    const uint64_t ended = now(rdram, ctx);
    end.set(rdram, task, ended);
    time.set(rdram, task, ended - began);
}

// Posts the message the submitter asked for; a done_queue of zero means nobody wants one. The send
// does not block, so a full queue loses the message instead of stalling the completion thread.
void notify_completion(uint8_t* rdram, zadove_context* ctx, uint32_t task) {
    uint32_t q = SchedTask::done_queue.get(rdram, task);
    if (q != 0) game::call<osSendMesg_zadove>(rdram, ctx, q, SchedTask::done_msg.get(rdram, task), kNoBlock);
}

// Stacks grow downwards, so the thread is given the top of its stack, while the stack check is
// given both ends.
void create_thread(uint8_t* rdram, zadove_context* ctx, const SchedThread& t) {
    game::call<StackCheck_Init>(rdram, ctx, t.stack_check, t.stack_bottom, t.stack_top, 0u, t.threshold, t.name);
    game::call<osCreateThread_zadove>(rdram, ctx, t.record, t.id, t.entry, 0u, t.stack_top, t.priority);
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

GAME_FUNC(0x800729DC, 0x614, rsp_scheduler_create) {
    // The order matters: queues exist before events and threads refer to them, all threads are
    // created before one is started, and the task pool is filled before anything can take from it.
    Frame f(rdram, ctx);
    uint32_t irq = f.arg_u32(0);
    f.set(RspScheduler::current_rsp, 0);
    f.set(RspScheduler::current_rdp, 0);
    f.set(RspScheduler::boot_ucode_size, RspScheduler::kBootUcodeEnd - RspScheduler::kBootUcodeStart);
    f.call<audio_retrace_setup>(irq);
    uint32_t name = RspScheduler::kThreadNames;
    for (int32_t id : RspScheduler::kNamedThreadIds) {
        f.call<debug_name_add>(static_cast<uint32_t>(id), name);
        name += RspScheduler::kThreadNameStride;
    }
    for (const SchedQueue& q : RspScheduler::kAllQueues) f.call<osCreateMesgQueue_zadove>(q.queue, q.buffer, q.slots);
    // Message 0 is only a placeholder. Each task start registers the event again with its own
    // record address, which is what the completion threads expect to receive.
    f.call<osSetEventMesg_zadove>(RspScheduler::kEventSp, RspScheduler::kSpEvent.queue, 0u);
    f.call<osSetEventMesg_zadove>(RspScheduler::kEventDp, RspScheduler::kDpEvent.queue, 0u);
    for (const SchedThread* t :
         {&RspScheduler::kSpThread, &RspScheduler::kDpThread, &RspScheduler::kWorkerThread, &RspScheduler::kAudioThread,
          &RspScheduler::kDispatchThread, &RspScheduler::kGateThread})
        create_thread(rdram, ctx, *t);
    // Freeing each record is what fills the pool. These sends block and no scheduler thread is
    // running yet, so the free queue needs room for all kCount records or set-up would hang here.
    for (int k = 0; k < SchedTask::kCount; k++) f.call<rsp_task_free>(SchedTask::kRecords + SchedTask::kSize * U32(k));
    for (const SchedThread* t :
         {&RspScheduler::kSpThread, &RspScheduler::kDpThread, &RspScheduler::kAudioThread, &RspScheduler::kWorkerThread,
          &RspScheduler::kDispatchThread, &RspScheduler::kGateThread})
        f.call<osStartThread_zadove>(t->record);
}

GAME_FUNC(0x80071D98, 0x54, audio_retrace_setup) {
    Frame f(rdram, ctx);
    uint32_t irq = f.arg_u32(0);
    f.call<sound_init>();
    f.call<osCreateMesgQueue_zadove>(RspScheduler::kAudioRetraceQueue, RspScheduler::kAudioRetraceBuffer, 1);
    f.call<irq_client_add>(irq, RspScheduler::kAudioRetraceClient, RspScheduler::kAudioRetraceQueue);
}

// ---------------------------------------------------------------------------
// Task records
// ---------------------------------------------------------------------------

GAME_FUNC(0x80071C60, 0x34, rsp_task_free) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    // The state is written before the send, because once the address is queued another thread may
    // take the record and set a state of its own.
    set_state(rdram, task, SchedTask::kFree);
    send(rdram, ctx, RspScheduler::kFreeTasks, task);
}

// Hands out a free record without waiting, or returns 0 if there is none. The owner stored here is
// the graphics buffer that the routine thread and the marker start read later, so it must stay
// valid until the task has finished.
GAME_FUNC(0x8007288C, 0x40, rsp_task_take) {
    Frame f(rdram, ctx);
    uint32_t owner = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    // The pool is sized never to run dry; should it, no task is handed out
    // rather than writing through a stale slot.
    if (recv(rdram, ctx, RspScheduler::kFreeTasks, frame.addr(0), kNoBlock) != 0) {
        f.ret(0);
        return;
    }
    uint32_t task = f.rd<uint32_t>(frame.addr(0));
    set_state(rdram, task, SchedTask::kTaken);
    f.set(task, SchedTask::owner, owner);
    f.ret(task);
}

GAME_FUNC(0x80072858, 0x34, rsp_task_submit) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    // Set before the send: afterwards the record belongs to the scheduler threads, which advance
    // the state themselves.
    set_state(rdram, task, SchedTask::kSubmitted);
    send(rdram, ctx, RspScheduler::kSubmit, task);
}

// Fills in only the display list address. The type and the remaining OSTask fields must already be
// in the record, since the dispatcher chooses the start function by type.
GAME_FUNC(0x800728CC, 0x20, rsp_task_submit_graphics) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    f.set(SchedTask::task.at(task), OSTask::data_ptr, f.arg_u32(1));
    f.call<rsp_task_submit>(task);
}

GAME_FUNC(0x800728EC, 0x30, rsp_task_submit_routine) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    f.set(SchedTask::task.at(task), OSTask::type, SchedTask::kTypeRoutine);
    // Pool records keep their old contents, so the queue is cleared to stop a previous user's
    // completion message from being sent again.
    f.set(task, SchedTask::done_queue, 0);
    f.set(task, SchedTask::routine, f.arg_u32(1));
    f.set(task, SchedTask::routine_arg, f.arg_u32(2));
    f.call<rsp_task_submit>(task);
}

GAME_FUNC(0x8007291C, 0x24, rsp_task_submit_marker) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    f.set(SchedTask::task.at(task), OSTask::type, SchedTask::kTypeMarker);
    f.call<rsp_task_submit>(task);
}

// ---------------------------------------------------------------------------
// Frame-done notice and audio gate
// ---------------------------------------------------------------------------

GAME_FUNC(0x80072FF0, 0x2C, frame_done_wait) { recv(rdram, ctx, RspScheduler::kFrameDone, 0u); }

// Peeks without taking the notice: returns 1 while no frame-done message is waiting, so a later
// frame_done_wait would block.
GAME_FUNC(0x8007301C, 0x14, frame_done_queue_empty) {
    Frame f(rdram, ctx);
    // The queue record's valid-count word.
    f.ret(f.get(RspScheduler::kFrameDone.queue, OSMesgQueue::valid_count) == 0 ? 1 : 0);
}

GAME_FUNC(0x80071D40, 0x2C, audio_gate_open) { send(rdram, ctx, RspScheduler::kAudioGate, 0u, kNoBlock); }

// Takes the gate's token without waiting. Returns 0 if this call closed the gate and -1 if no
// token was there, meaning it was already closed.
GAME_FUNC(0x80071D6C, 0x2C, audio_gate_close) {
    Frame f(rdram, ctx);
    f.ret(recv(rdram, ctx, RspScheduler::kAudioGate, 0u, kNoBlock));
}

// Blocks while the gate is closed, then puts the token straight back so that the gate stays open
// for the next pass.
GAME_FUNC(0x80071DEC, 0x40, audio_gate_pass) {
    recv(rdram, ctx, RspScheduler::kAudioGate, 0u);
    send(rdram, ctx, RspScheduler::kAudioGate, 0u);
}

// ---------------------------------------------------------------------------
// Starting tasks (dispatcher)
// ---------------------------------------------------------------------------

GAME_FUNC(0x800720E8, 0x68, rsp_task_start_routine) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, SchedTask::kRunning);
    f.set(task, SchedTask::rdp_start, now(rdram, ctx));
    f.set(RspScheduler::current_rdp, task);
    send(rdram, ctx, RspScheduler::kRoutineWork, task);
    send(rdram, ctx, RspScheduler::kRspFree, 0u);
}

// Ends a frame. The gate lets the marker through only after the preceding submission finished on
// the RDP, so the frame's drawing is complete when its record goes to the display queue. No
// hardware runs for a marker, so it posts its own DP event and returns the RSP token itself.
GAME_FUNC(0x80072150, 0xA8, rsp_task_start_marker) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, SchedTask::kRunning);
    f.set(RspScheduler::current_rdp, task);
    f.set(task, SchedTask::rsp_start, now(rdram, ctx));
    f.set(FrameBuild::graphics_state, FrameBuild::kStateFrameEnd);
    send(rdram, ctx, RspScheduler::kFrameDone, 0u);
    uint32_t owner = f.get(task, SchedTask::owner);
    f.call<osSendMesg_zadove>(ViThread::kDisplayQueue, f.get(owner, GfxBuffer::frame_record), kBlock);
    f.set(owner, GfxBuffer::busy, 0);
    send(rdram, ctx, RspScheduler::kDpEvent, task);
    send(rdram, ctx, RspScheduler::kRspFree, 0u);
}

GAME_FUNC(0x800721F8, 0x80, rsp_task_start_audio) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    uint64_t start = now(rdram, ctx);
    f.call<osSpTaskLoad_zadove>(task);
    // Only the SP event is redirected. The DP event keeps pointing at the graphics task that may
    // have yielded, whose RDP work can still complete while audio runs.
    f.call<osSetEventMesg_zadove>(RspScheduler::kEventSp, RspScheduler::kSpEvent.queue, task);
    f.set(task, SchedTask::rsp_start, start);
    // The RSP reads main memory by DMA and does not see the CPU's data cache, so cached writes
    // must reach memory before the start.
    f.call<osWritebackDCacheAll_zadove>();
    set_state(rdram, task, SchedTask::kRunning);
    f.set(RspScheduler::current_rsp, task);
    f.call<osSpTaskStartGo_zadove>(task);
}

GAME_FUNC(0x80072278, 0xA8, rsp_task_start_graphics) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    f.call<osSpTaskLoad_zadove>(task);
    f.call<osSetEventMesg_zadove>(RspScheduler::kEventSp, RspScheduler::kSpEvent.queue, task);
    // Both events must name this task before osSpTaskStartGo, or a quick completion would be
    // reported with the previous task's address.
    f.call<osSetEventMesg_zadove>(RspScheduler::kEventDp, RspScheduler::kDpEvent.queue, task);
    f.call<osWritebackDCacheAll_zadove>();
    uint64_t t = now(rdram, ctx);
    f.set(task, SchedTask::rsp_start, t);
    // A resumed task keeps the RDP start of its first run.
    if (state_of(rdram, task) != SchedTask::kYielded) {
        f.set(task, SchedTask::rdp_start, t);
        f.set(RspScheduler::current_rdp, task);
    }
    // Must follow the yield test above, which depends on the old state.
    set_state(rdram, task, SchedTask::kRunning);
    f.set(RspScheduler::current_rsp, task);
    f.call<osSpTaskStartGo_zadove>(task);
}

// ---------------------------------------------------------------------------
// Completions
// ---------------------------------------------------------------------------

GAME_FUNC(0x80072470, 0x5C, rsp_task_audio_done) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, SchedTask::kRspDone);
    notify_completion(rdram, ctx, task);
    send(rdram, ctx, RspScheduler::kAudioDone, task);
}

// Sends no completion notice yet: the message on kGfxRspDone lets rsp_scheduler_dp_done finish the
// task, and the submitter is told there.
GAME_FUNC(0x800724CC, 0x34, rsp_task_graphics_rsp_done) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, SchedTask::kRspDone);
    send(rdram, ctx, RspScheduler::kGfxRspDone, task);
}

// Parks the task on kYielded for the dispatcher. It posts nothing to kGfxRspDone, so the RDP side
// cannot finish the task before it has resumed and run to its end.
GAME_FUNC(0x80072500, 0x34, rsp_task_graphics_yielded) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, SchedTask::kYielded);
    jam(rdram, ctx, RspScheduler::kYielded, task);
}

// Handles each stop of the RSP, whether the task ended or yielded. A graphics task that yields
// passes through here once per stretch: stretches of 300 and 200 ticks add 500 to the frame total,
// while rsp_time ends up holding only the last 200.
GAME_FUNC(0x80072534, 0x134, rsp_scheduler_sp_done) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    // Cleared first, so the audio thread does not ask a task that has already stopped to yield.
    f.set(RspScheduler::current_rsp, 0);
    close_run(rdram, ctx, task, SchedTask::rsp_start, SchedTask::rsp_end, SchedTask::rsp_time);
    uint32_t type = type_of(rdram, task);
    if (type == SchedTask::kTypeGraphics) {
        accumulate(rdram, FrameTiming::gfx_rsp, f.get(task, SchedTask::rsp_time));
        // A yield request may arrive too late, with the task already at its end. The state alone
        // cannot tell, so the OS is asked whether the task really yielded.
        if (f.call<osSpTaskYielded_zadove>(task) != 0) {
            f.call<rsp_task_graphics_yielded>(task);
        } else {
            f.call<rsp_task_graphics_rsp_done>(task);
        }
    } else if (type == SchedTask::kTypeAudio) {
        accumulate(rdram, FrameTiming::audio_rsp, f.get(task, SchedTask::rsp_time));
        f.call<rsp_task_audio_done>(task);
    }
    // Sent last: a yielded task is then already on kYielded when the dispatcher wakes and looks
    // there.
    send(rdram, ctx, RspScheduler::kRspFree, 0u);
}

// Finishes every pool task: graphics tasks through the RDP interrupt, routines and markers through
// a message posted by software. For graphics, rdp_time spans yields too: started at 1000,
// interrupted by audio from 1300 to 1500 and done at 2000, it is 1000 ticks.
GAME_FUNC(0x800726C0, 0x12C, rsp_scheduler_dp_done) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    close_run(rdram, ctx, task, SchedTask::rdp_start, SchedTask::rdp_end, SchedTask::rdp_time);
    f.set(RspScheduler::current_rdp, 0);
    if (type_of(rdram, task) == SchedTask::kTypeGraphics) {
        accumulate(rdram, FrameTiming::gfx_rdp, f.get(task, SchedTask::rdp_time));
        // The RDP side finishes only after the RSP side was handled.
        recv(rdram, ctx, RspScheduler::kGfxRspDone, 0u);
    }
    set_state(rdram, task, SchedTask::kFinished);
    notify_completion(rdram, ctx, task);
    send(rdram, ctx, RspScheduler::kRdpToken, task);
    // Freed last, because the notice above still reads the record and rsp_task_take may hand it
    // out again as soon as it is queued.
    f.call<rsp_task_free>(task);
}

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

GAME_FUNC(0x80072668, 0x58, rsp_scheduler_sp_thread) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        recv(rdram, ctx, RspScheduler::kSpEvent, frame.addr(0));
        f.call<rsp_scheduler_sp_done>(f.rd<uint32_t>(frame.addr(0)));
    }
}

GAME_FUNC(0x800727EC, 0x6C, rsp_scheduler_dp_thread) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    // Puts the single RDP token into circulation; without it the gate thread would never release a
    // first task.
    send(rdram, ctx, RspScheduler::kRdpToken, 0u);
    for (;;) {
        recv(rdram, ctx, RspScheduler::kDpEvent, frame.addr(0));
        f.call<rsp_scheduler_dp_done>(f.rd<uint32_t>(frame.addr(0)));
    }
}

// Runs queued CPU routines on the owner's framebuffer, then reports to the DP event queue as if
// the RDP had finished, so the common completion path applies.
GAME_FUNC(0x80071FF0, 0xF8, rsp_scheduler_routine_thread) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        recv(rdram, ctx, RspScheduler::kRoutineWork, frame.addr(0));
        uint32_t task = f.rd<uint32_t>(frame.addr(0));
        uint32_t owner = f.get(task, SchedTask::owner);
        // Framebuffer length in bytes: a width of 320, a height of 240 and a size of 2 give
        // 153600.
        uint32_t bytes =
            U32(f.get(owner, GfxBuffer::width)) * f.get(owner, GfxBuffer::height) * f.get(owner, GfxBuffer::size);
        uint32_t fb = f.get(owner, GfxBuffer::framebuffer);
        // Drops stale cache lines so the routine reads the pixels the RDP wrote to memory; the
        // writeback after the call makes the routine's own pixels visible outside the CPU cache.
        f.call<osInvalDCache_zadove>(fb, bytes);
        f.call_addr(f.get(task, SchedTask::routine), f.get(task, SchedTask::routine_arg), owner);
        f.call<osWritebackDCache_zadove>(fb, bytes);
        send(rdram, ctx, RspScheduler::kDpEvent, task);
    }
}

// Works one frame ahead: the task built by audio_driver_frame in one pass is run at the next
// retrace, while the driver builds its successor. Each pass ends by waiting for kAudioDone, so the
// audio slot is idle again before the next copy overwrites it.
GAME_FUNC(0x80071E2C, 0x1C4, rsp_scheduler_audio_thread) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t pending = 0;
    for (;;) {
        // Discards retraces that piled up during a long pass, so that the wait below catches a
        // fresh one instead of running several audio frames back to back.
        while (static_cast<int32_t>(f.call<osRecvMesg_zadove>(RspScheduler::kAudioRetraceQueue, 0u, kNoBlock)) == 0) {
        }
        f.call<irq_queue_wait_kind>(RspScheduler::kAudioRetraceQueue, static_cast<int32_t>(ViThread::kRetraceMessage));
        if (pending != 0) {
            copy_words(rdram, RspScheduler::kAudioSlot, pending, words_covering(SchedTask::kAudioCopyBytes));
            uint32_t running = f.get(RspScheduler::current_rsp);
            if (running != 0 && state_of(rdram, running) == SchedTask::kRunning) {
                // Marked before the yield is requested: the SP completion thread then writes
                // kYielded or kRspDone, which a later write here could overwrite.
                set_state(rdram, running, SchedTask::kYieldRequested);
                f.call<osSpTaskYield_zadove>();
            }
            set_state(rdram, RspScheduler::kAudioSlot, SchedTask::kSubmitted);
            // Goes straight to the front of the run queue, without the RDP token, so audio does
            // not wait for graphics drawing to finish.
            jam(rdram, ctx, RspScheduler::kRun, RspScheduler::kAudioSlot);
        } else {
            // With no task to run, the thread posts the completion itself; otherwise the receive
            // at the end of the pass would block forever.
            send(rdram, ctx, RspScheduler::kAudioDone, 0u);
        }
        f.call<audio_gate_pass>();
        pending = 0;
        // During a reset no new audio is built. Pending stays 0, and the next pass takes the
        // branch without a task.
        if (f.get(IrqGlobals::reset_state) == 0) pending = U32(f.call<audio_driver_frame>());
        recv(rdram, ctx, RspScheduler::kAudioDone, frame.addr(0));
    }
}

GAME_FUNC(0x80072320, 0x150, rsp_scheduler_dispatch_thread) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    // Puts the single RSP token into circulation. Each start consumes it, and it comes back from
    // the SP completion, or directly from a routine or marker start.
    send(rdram, ctx, RspScheduler::kRspFree, 0u);
    for (;;) {
        recv(rdram, ctx, RspScheduler::kRspFree, 0u);
        // Taken before looking at kYielded: if the yield completes before the audio task is
        // queued, the dispatcher waits here for the audio instead of resuming the graphics task
        // first.
        recv(rdram, ctx, RspScheduler::kRun, frame.addr(0));
        uint32_t task = f.rd<uint32_t>(frame.addr(0));
        // A yielded graphics task resumes right after the one started now.
        if (recv(rdram, ctx, RspScheduler::kYielded, frame.addr(4), kNoBlock) == 0)
            jam(rdram, ctx, RspScheduler::kRun, f.rd<uint32_t>(frame.addr(4)));
        switch (type_of(rdram, task)) {
            case SchedTask::kTypeGraphics:
                f.call<rsp_task_start_graphics>(task);
                break;
            case SchedTask::kTypeAudio:
                f.call<rsp_task_start_audio>(task);
                break;
            case SchedTask::kTypeRoutine:
                f.call<rsp_task_start_routine>(task);
                break;
            case SchedTask::kTypeMarker:
                f.call<rsp_task_start_marker>(task);
                break;
            default:
                break;
        }
    }
}

// Releases submissions in order, one per RDP token. The next one reaches the run queue only after
// rsp_scheduler_dp_done has finished the one before, so later graphics cannot overtake a yielded
// task.
GAME_FUNC(0x80071C94, 0xAC, rsp_scheduler_submit_thread) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        recv(rdram, ctx, RspScheduler::kSubmit, frame.addr(0));
        recv(rdram, ctx, RspScheduler::kRdpToken, 0u);
        send(rdram, ctx, RspScheduler::kRun, f.rd<uint32_t>(frame.addr(0)));
    }
}
