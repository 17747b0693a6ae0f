// The VI/swap thread and the pool of FrameRecords: finished frames arrive on
// the display queue; the previously shown record goes back to the pool once
// the next one is on screen.
#include "game/function.h"
#include "game/records/frame_record.h"
#include "game/os.h"
#include "game/records/graphics_context.h"
#include "game/records/graphics_threads.h"
#include "game/records/irq_manager.h"
#include "game/records/os.h"

namespace game::gfx {
namespace {

// Frame records circulate between a pool queue and the VI thread. A record is taken from the pool,
// arrives on the display queue when finished, is swapped in and held for its number of retraces,
// and goes back only when its successor has replaced it. Two counters track the pool: the records
// registered, and those the main thread has taken, which is why take, put and jam ask which thread
// is calling. vi_thread_create must run before the pool is filled, as it creates the queues.
bool on_main_thread(uint8_t* rdram, zadove_context* ctx) {
    return static_cast<int32_t>(game::call<osGetThreadId_zadove>(rdram, ctx, 0u)) == ViThread::kMainThreadId;
}

void add(uint8_t* rdram, Global<int32_t> counter, int32_t delta) { counter.set(rdram, counter.get(rdram) + delta); }

// Blocks until the retrace queue delivers this kind of message, which depends on vi_thread_create
// having registered that queue as an interrupt client.
void wait_retrace(uint8_t* rdram, zadove_context* ctx) {
    game::call<irq_queue_wait_kind>(rdram, ctx, ViThread::kRetraceQueue,
                                    static_cast<int32_t>(ViThread::kRetraceMessage));
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

GAME_FUNC(0x80071B0C, 0x154, vi_thread_create) {
    Frame f(rdram, ctx);
    uint32_t irq = f.arg_u32(0);
    f.call<debug_name_add>(ViThread::kPoolQueue, ViThread::kPoolName);
    f.call<debug_name_add>(ViThread::kDisplayQueue, ViThread::kDisplayName);
    f.call<debug_name_add>(ViThread::kRetraceQueue, ViThread::kRetraceName);
    f.call<debug_name_add>(ViThread::kThread, ViThread::kThreadName);
    f.call<osCreateMesgQueue_zadove>(ViThread::kPoolQueue, ViThread::kPoolBuffer, ViThread::kPoolSlots);
    // With a single slot, a blocking sender waits while an earlier message has not been picked up
    // by the VI thread.
    f.call<osCreateMesgQueue_zadove>(ViThread::kDisplayQueue, ViThread::kDisplayBuffer, 1);
    f.call<osCreateMesgQueue_zadove>(ViThread::kRetraceQueue, ViThread::kRetraceBuffer, 1);
    f.call<irq_client_add>(irq, ViThread::kRetraceClient, ViThread::kRetraceQueue);
    f.call<StackCheck_Init>(ViThread::kStackCheck, ViThread::kStackBottom, ViThread::kStackTop, 0u,
                            ViThread::kStackThreshold, ViThread::kStackName);
    f.call<osCreateThread_zadove>(ViThread::kThread, ViThread::kThreadId, ViThread::kEntry, 0u, ViThread::kStackTop,
                                  ViThread::kPriority);
    // Started last, because the loop waits on the display queue at once and needs the queues and
    // the interrupt client in place.
    f.call<osStartThread_zadove>(ViThread::kThread);
}

GAME_FUNC(0x80071974, 0x198, vi_thread_loop) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t shown = 0;
    for (;;) {
        f.call<osRecvMesg_zadove>(ViThread::kDisplayQueue, frame.addr(0), OSMesgQueue::kBlock);
        uint32_t rec = f.rd<uint32_t>(frame.addr(0));
        // A zero record, or a reset in progress, shows no new picture: the screen goes black for a
        // retrace and the previous record is still released below.
        if (rec != 0 && f.get(IrqGlobals::reset_state) == 0) {
            uint32_t pixels = f.get(rec, FrameRecord::pixels);
            f.set(rec, FrameRecord::retraces_counted, 0);
            f.call<osViBlack_zadove>(f.get(ViThread::black) != 0 ? 1u : 0u);
            f.call<osViSwapBuffer_zadove>(pixels);
            f.call<Fault_SetFramebuffer>(pixels, U32(f.get(rec, FrameRecord::width)),
                                         static_cast<uint32_t>(ViThread::kFramebufferBits));
            while (U32(f.call<osViGetCurrentFramebuffer_zadove>()) != pixels) wait_retrace(rdram, ctx);
            // The retrace that showed it counts as the first.
            uint32_t count = f.get(rec, FrameRecord::retraces_counted) + 1u;
            f.set(rec, FrameRecord::retraces_counted, static_cast<uint8_t>(count));
            // A record asking for 3 retraces waits for two more here; with 0 or 1 there is no
            // further wait.
            while (count < f.get(rec, FrameRecord::retraces)) {
                wait_retrace(rdram, ctx);
                count++;
                f.set(rec, FrameRecord::retraces_counted, static_cast<uint8_t>(count));
            }
        } else {
            f.call<osViBlack_zadove>(1u);
            wait_retrace(rdram, ctx);
        }
        // Released only now, because until the swap took effect its pixels were still being
        // displayed and a new taker could have drawn over them.
        if (shown != 0) f.call<frame_pool_put>(shown);
        // After a zero message this becomes 0, so the same record is not given back twice.
        shown = rec;
    }
}

GAME_FUNC(0x80071740, 0x20, frame_pool_fill_entry) {
    Frame f(rdram, ctx);
    f.call<frame_pool_fill>(f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x80071878, 0x88, frame_pool_fill) {
    Frame f(rdram, ctx);
    int32_t count = f.arg_s32(0);
    uint32_t table = f.arg_u32(1);
    uint32_t gfx = f.get(FrameBuild::context);
    // The context, if there is one, takes its size from the first record alone, so the table must
    // hold at least one.
    if (gfx != 0) {
        f.set(gfx, GfxContext::width, f.get(table, FrameRecord::width));
        f.set(gfx, GfxContext::height, f.get(table, FrameRecord::height));
    }
    for (int32_t i = 0; i < count; i++) {
        f.call<frame_pool_put>(table + FrameRecord::kSize * static_cast<uint32_t>(i));
        add(rdram, ViThread::registered, 1);
    }
}

GAME_FUNC(0x80071760, 0x5C, frame_pool_take) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    // Blocks while the pool is empty, so the caller waits until a record is given back.
    f.call<osRecvMesg_zadove>(ViThread::kPoolQueue, frame.addr(0), OSMesgQueue::kBlock);
    uint32_t rec = f.rd<uint32_t>(frame.addr(0));
    if (on_main_thread(rdram, ctx)) add(rdram, ViThread::main_taken, 1);
    f.ret(rec);
}

GAME_FUNC(0x8007180C, 0x50, frame_pool_put) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    f.call<osSendMesg_zadove>(ViThread::kPoolQueue, rec, OSMesgQueue::kBlock);
    if (on_main_thread(rdram, ctx)) add(rdram, ViThread::main_taken, -1);
}

GAME_FUNC(0x800717BC, 0x50, frame_pool_jam) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    // Jamming places the record at the front of the queue, so it is the next one taken;
    // frame_pool_put adds it at the back.
    f.call<osJamMesg_zadove>(ViThread::kPoolQueue, rec, OSMesgQueue::kBlock);
    if (on_main_thread(rdram, ctx)) add(rdram, ViThread::main_taken, -1);
}

GAME_FUNC(0x8007185C, 0x1C, frame_pool_available) {
    Frame f(rdram, ctx);
    // Computed from the counters without asking the queue, so records held by other threads are
    // not subtracted.
    f.ret(f.get(ViThread::registered) - f.get(ViThread::main_taken));
}

GAME_FUNC(0x80071900, 0x74, frame_pool_drain) {
    Frame f(rdram, ctx);
    while (f.get(ViThread::registered) > 0) {
        // Sending 0 makes the VI thread give back the record it shows.
        if (f.get(ViThread::registered) == 1)
            f.call<osSendMesg_zadove>(ViThread::kDisplayQueue, 0u, OSMesgQueue::kBlock);
        // Each take blocks until a record is back, so the caller must not still be holding one.
        // With 3 registered, two are taken first, and the third take waits for the VI thread to
        // answer the zero message.
        f.call<frame_pool_take>();
        add(rdram, ViThread::registered, -1);
    }
}
