// The RSP task scheduler: graphics tasks, the audio task of each audio
// frame, CPU routines between graphics tasks and the end-of-frame marker,
// serialised on the RSP and RDP through tokens passed between six threads.
#include <initializer_list>

#include "boot/g2.h"
#include "boot/stack_check.h"
#include "gfx/w1.h"

namespace {

using namespace game::gfx_w1;
using namespace game::gfx_w1::sched;

uint64_t now(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, osGetTime_zadove);
    return (static_cast<uint64_t>(U32(ctx->r2)) << 32) | U32(ctx->r3);
}

void set_state(uint8_t* rdram, uint32_t task, int32_t state) { wr<int32_t>(rdram, task + kState, state); }
int32_t state_of(uint8_t* rdram, uint32_t task) { return rd<int32_t>(rdram, task + kState); }

void send(uint8_t* rdram, zadove_context* ctx, const Queue& q, uint32_t msg, int32_t flag = kBlock) {
    zadove_call(rdram, ctx, osSendMesg_zadove, q.queue, msg, flag);
}
void jam(uint8_t* rdram, zadove_context* ctx, const Queue& q, uint32_t msg) {
    zadove_call(rdram, ctx, osJamMesg_zadove, q.queue, msg, kBlock);
}
// Result of the receive (0 taken, -1 empty); the message lands in `slot`.
int32_t recv(uint8_t* rdram, zadove_context* ctx, const Queue& q, uint32_t slot, int32_t flag = kBlock) {
    return static_cast<int32_t>(zadove_call(rdram, ctx, osRecvMesg_zadove, q.queue, slot, flag));
}

void add_u64(uint8_t* rdram, uint32_t addr, uint64_t v) { wr<uint64_t>(rdram, addr, rd<uint64_t>(rdram, addr) + v); }

void notify_completion(uint8_t* rdram, zadove_context* ctx, uint32_t task) {
    uint32_t q = rd<uint32_t>(rdram, task + kDoneQueue);
    if (q != 0) zadove_call(rdram, ctx, osSendMesg_zadove, q, rd<uint32_t>(rdram, task + kDoneMsg), kNoBlock);
}

void create_thread(uint8_t* rdram, zadove_context* ctx, const Thread& t) {
    zadove_call(rdram, ctx, StackCheck_Init, t.check_entry, t.stack_bottom, t.stack_top, 0u, t.threshold, t.name);
    zadove_call(rdram, ctx, osCreateThread_zadove, t.record, t.id, t.entry, 0u, t.stack_top, t.priority);
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void func_800729DC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t irq = U32(ctx->r4);
    wr<uint32_t>(rdram, kCurrentRsp, 0);
    wr<uint32_t>(rdram, kCurrentRdp, 0);
    wr<uint32_t>(rdram, kBootUcodeSizeWord, kBootUcodeEnd - kBootUcodeStart);
    zadove_call(rdram, ctx, func_80071D98, irq);
    uint32_t name = kThreadNames;
    for (int32_t id : kNamedThreadIds) {
        zadove_call(rdram, ctx, func_8007E3D0, static_cast<uint32_t>(id), name);
        name += kThreadNameStride;
    }
    for (const Queue& q : kAllQueues) zadove_call(rdram, ctx, osCreateMesgQueue_zadove, q.queue, q.buffer, q.slots);
    zadove_call(rdram, ctx, osSetEventMesg_zadove, kEventSp, kSpEvent.queue, 0u);
    zadove_call(rdram, ctx, osSetEventMesg_zadove, kEventDp, kDpEvent.queue, 0u);
    for (const Thread* t : {&kSpThread, &kDpThread, &kWorkerThread, &kAudioThread, &kDispatchThread, &kGateThread})
        create_thread(rdram, ctx, *t);
    for (int k = 0; k < kTaskCount; k++) zadove_call(rdram, ctx, func_80071C60, kTasks + kTaskSize * U32(k));
    for (const Thread* t : {&kSpThread, &kDpThread, &kAudioThread, &kWorkerThread, &kDispatchThread, &kGateThread})
        zadove_call(rdram, ctx, osStartThread_zadove, t->record);
}

void func_80071D98(uint8_t* rdram, zadove_context* ctx) {
    uint32_t irq = U32(ctx->r4);
    zadove_call_addr(rdram, ctx, kSoundStart);
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, kAudioRetraceQueue, kAudioRetraceBuffer, 1);
    zadove_call(rdram, ctx, func_80075120, irq, kAudioRetraceClient, kAudioRetraceQueue);
}

// ---------------------------------------------------------------------------
// Task records
// ---------------------------------------------------------------------------

void func_80071C60(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    set_state(rdram, task, kFree);
    send(rdram, ctx, kFreeTasks, task);
}

void func_8007288C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t owner = U32(ctx->r4);
    ZadoveStackFrame frame(ctx, 8);
    // The pool is sized never to run dry; should it, no task is handed out
    // rather than writing through a stale slot.
    if (recv(rdram, ctx, kFreeTasks, frame.addr(0), kNoBlock) != 0) {
        ctx->r2 = 0;
        return;
    }
    uint32_t task = rd<uint32_t>(rdram, frame.addr(0));
    set_state(rdram, task, kTaken);
    wr<uint32_t>(rdram, task + kOwner, owner);
    ctx->r2 = static_cast<int32_t>(task);
}

void func_80072858(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    set_state(rdram, task, kSubmitted);
    send(rdram, ctx, kSubmit, task);
}

void func_800728CC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    wr<uint32_t>(rdram, task + kDisplayList, U32(ctx->r5));
    zadove_call(rdram, ctx, func_80072858, task);
}

void func_800728EC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    wr<uint32_t>(rdram, task + kType, kTypeRoutine);
    wr<uint32_t>(rdram, task + kDoneQueue, 0);
    wr<uint32_t>(rdram, task + kRoutine, U32(ctx->r5));
    wr<uint32_t>(rdram, task + kRoutineArg, U32(ctx->r6));
    zadove_call(rdram, ctx, func_80072858, task);
}

void func_8007291C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    wr<uint32_t>(rdram, task + kType, kTypeMarker);
    zadove_call(rdram, ctx, func_80072858, task);
}

// ---------------------------------------------------------------------------
// Frame-done notice and audio gate
// ---------------------------------------------------------------------------

void func_80072FF0(uint8_t* rdram, zadove_context* ctx) { recv(rdram, ctx, kFrameDone, 0u); }

void func_8007301C(uint8_t* rdram, zadove_context* ctx) {
    // The queue record's valid-count word.
    ctx->r2 = rd<int32_t>(rdram, kFrameDone.queue + kQueueValidCount) == 0 ? 1 : 0;
}

void func_80071D40(uint8_t* rdram, zadove_context* ctx) { send(rdram, ctx, kAudioGate, 0u, kNoBlock); }

void func_80071D6C(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = recv(rdram, ctx, kAudioGate, 0u, kNoBlock);
}

void func_80071DEC(uint8_t* rdram, zadove_context* ctx) {
    recv(rdram, ctx, kAudioGate, 0u);
    send(rdram, ctx, kAudioGate, 0u);
}

// ---------------------------------------------------------------------------
// Starting tasks (dispatcher)
// ---------------------------------------------------------------------------

void func_800720E8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    set_state(rdram, task, kRunning);
    wr<uint64_t>(rdram, task + kRdpStart, now(rdram, ctx));
    wr<uint32_t>(rdram, kCurrentRdp, task);
    send(rdram, ctx, kRoutineWork, task);
    send(rdram, ctx, kRspFree, 0u);
}

void func_80072150(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    set_state(rdram, task, kRunning);
    wr<uint32_t>(rdram, kCurrentRdp, task);
    wr<uint64_t>(rdram, task + kRspStart, now(rdram, ctx));
    wr<int32_t>(rdram, kGfxState, kGfxStateFrameEnd);
    send(rdram, ctx, kFrameDone, 0u);
    uint32_t owner = rd<uint32_t>(rdram, task + kOwner);
    zadove_call(rdram, ctx, osSendMesg_zadove, vi::kDisplayQueue, rd<uint32_t>(rdram, owner + kOwnerFrameRecord), kBlock);
    wr<uint32_t>(rdram, owner + kOwnerBusy, 0);
    send(rdram, ctx, kDpEvent, task);
    send(rdram, ctx, kRspFree, 0u);
}

void func_800721F8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    uint64_t start = now(rdram, ctx);
    zadove_call(rdram, ctx, osSpTaskLoad_zadove, task);
    zadove_call(rdram, ctx, osSetEventMesg_zadove, kEventSp, kSpEvent.queue, task);
    wr<uint64_t>(rdram, task + kRspStart, start);
    zadove_call(rdram, ctx, osWritebackDCacheAll_zadove);
    set_state(rdram, task, kRunning);
    wr<uint32_t>(rdram, kCurrentRsp, task);
    zadove_call(rdram, ctx, osSpTaskStartGo_zadove, task);
}

void func_80072278(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    zadove_call(rdram, ctx, osSpTaskLoad_zadove, task);
    zadove_call(rdram, ctx, osSetEventMesg_zadove, kEventSp, kSpEvent.queue, task);
    zadove_call(rdram, ctx, osSetEventMesg_zadove, kEventDp, kDpEvent.queue, task);
    zadove_call(rdram, ctx, osWritebackDCacheAll_zadove);
    uint64_t t = now(rdram, ctx);
    wr<uint64_t>(rdram, task + kRspStart, t);
    // A resumed task keeps the RDP start of its first run.
    if (state_of(rdram, task) != kYielded) {
        wr<uint64_t>(rdram, task + kRdpStart, t);
        wr<uint32_t>(rdram, kCurrentRdp, task);
    }
    set_state(rdram, task, kRunning);
    wr<uint32_t>(rdram, kCurrentRsp, task);
    zadove_call(rdram, ctx, osSpTaskStartGo_zadove, task);
}

// ---------------------------------------------------------------------------
// Completions
// ---------------------------------------------------------------------------

void func_80072470(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    set_state(rdram, task, kRspDone);
    notify_completion(rdram, ctx, task);
    send(rdram, ctx, kAudioDone, task);
}

void func_800724CC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    set_state(rdram, task, kRspDone);
    send(rdram, ctx, kGfxRspDone, task);
}

void func_80072500(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    set_state(rdram, task, kYielded);
    jam(rdram, ctx, kYieldedQ, task);
}

void func_80072534(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    wr<uint32_t>(rdram, kCurrentRsp, 0);
    uint64_t start = rd<uint64_t>(rdram, task + kRspStart);
    if (start != 0) {
        uint64_t end = now(rdram, ctx);
        wr<uint64_t>(rdram, task + kRspEnd, end);
        wr<uint64_t>(rdram, task + kRspTime, end - start);
    }
    uint32_t type = rd<uint32_t>(rdram, task + kType);
    if (type == kTypeGraphics) {
        add_u64(rdram, timing::kRecord + timing::kGfxRsp, rd<uint64_t>(rdram, task + kRspTime));
        if (zadove_call(rdram, ctx, osSpTaskYielded_zadove, task) != 0) {
            zadove_call(rdram, ctx, func_80072500, task);
        } else {
            zadove_call(rdram, ctx, func_800724CC, task);
        }
    } else if (type == kTypeAudio) {
        add_u64(rdram, timing::kRecord + timing::kAudioRsp, rd<uint64_t>(rdram, task + kRspTime));
        zadove_call(rdram, ctx, func_80072470, task);
    }
    send(rdram, ctx, kRspFree, 0u);
}

void func_800726C0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t task = U32(ctx->r4);
    uint64_t start = rd<uint64_t>(rdram, task + kRdpStart);
    if (start != 0) {
        uint64_t end = now(rdram, ctx);
        wr<uint64_t>(rdram, task + kRdpEnd, end);
        wr<uint64_t>(rdram, task + kRdpTime, end - start);
    }
    wr<uint32_t>(rdram, kCurrentRdp, 0);
    if (rd<uint32_t>(rdram, task + kType) == kTypeGraphics) {
        add_u64(rdram, timing::kRecord + timing::kGfxRdp, rd<uint64_t>(rdram, task + kRdpTime));
        // The RDP side finishes only after the RSP side was handled.
        recv(rdram, ctx, kGfxRspDone, 0u);
    }
    set_state(rdram, task, kFinished);
    notify_completion(rdram, ctx, task);
    send(rdram, ctx, kRdpToken, task);
    zadove_call(rdram, ctx, func_80071C60, task);
}

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

void func_80072668(uint8_t* rdram, zadove_context* ctx) {
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        recv(rdram, ctx, kSpEvent, frame.addr(0));
        zadove_call(rdram, ctx, func_80072534, rd<uint32_t>(rdram, frame.addr(0)));
    }
}

void func_800727EC(uint8_t* rdram, zadove_context* ctx) {
    ZadoveStackFrame frame(ctx, 8);
    send(rdram, ctx, kRdpToken, 0u);
    for (;;) {
        recv(rdram, ctx, kDpEvent, frame.addr(0));
        zadove_call(rdram, ctx, func_800726C0, rd<uint32_t>(rdram, frame.addr(0)));
    }
}

void func_80071FF0(uint8_t* rdram, zadove_context* ctx) {
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        recv(rdram, ctx, kRoutineWork, frame.addr(0));
        uint32_t task = rd<uint32_t>(rdram, frame.addr(0));
        uint32_t owner = rd<uint32_t>(rdram, task + kOwner);
        uint32_t bytes = U32(rd<uint16_t>(rdram, owner + kOwnerWidth)) * rd<uint16_t>(rdram, owner + kOwnerHeight) *
                         rd<uint8_t>(rdram, owner + kOwnerPixelSize);
        uint32_t fb = rd<uint32_t>(rdram, owner + kOwnerFramebuffer);
        zadove_call(rdram, ctx, osInvalDCache_zadove, fb, bytes);
        zadove_call_addr(rdram, ctx, rd<uint32_t>(rdram, task + kRoutine), rd<uint32_t>(rdram, task + kRoutineArg),
                         owner);
        zadove_call(rdram, ctx, osWritebackDCache_zadove, fb, bytes);
        send(rdram, ctx, kDpEvent, task);
    }
}

void func_80071E2C(uint8_t* rdram, zadove_context* ctx) {
    ZadoveStackFrame frame(ctx, 8);
    uint32_t pending = 0;
    for (;;) {
        while (static_cast<int32_t>(zadove_call(rdram, ctx, osRecvMesg_zadove, kAudioRetraceQueue, 0u, kNoBlock)) ==
               0) {
        }
        zadove_call(rdram, ctx, func_800756A8, kAudioRetraceQueue, static_cast<int32_t>(kRetraceKind));
        if (pending != 0) {
            for (uint32_t i = 0; i < kAudioCopyBytes; i += 4)
                wr<uint32_t>(rdram, kAudioSlot + i, rd<uint32_t>(rdram, pending + i));
            uint32_t running = rd<uint32_t>(rdram, kCurrentRsp);
            if (running != 0 && state_of(rdram, running) == kRunning) {
                set_state(rdram, running, kYieldRequested);
                zadove_call(rdram, ctx, osSpTaskYield_zadove);
            }
            set_state(rdram, kAudioSlot, kSubmitted);
            jam(rdram, ctx, kRun, kAudioSlot);
        } else {
            send(rdram, ctx, kAudioDone, 0u);
        }
        zadove_call(rdram, ctx, func_80071DEC);
        pending = 0;
        if (rd<int32_t>(rdram, kResetFlag) == 0) pending = U32(zadove_call_addr(rdram, ctx, kAudioFrame));
        recv(rdram, ctx, kAudioDone, frame.addr(0));
    }
}

void func_80072320(uint8_t* rdram, zadove_context* ctx) {
    ZadoveStackFrame frame(ctx, 8);
    send(rdram, ctx, kRspFree, 0u);
    for (;;) {
        recv(rdram, ctx, kRspFree, 0u);
        recv(rdram, ctx, kRun, frame.addr(0));
        uint32_t task = rd<uint32_t>(rdram, frame.addr(0));
        // A yielded graphics task resumes right after the one started now.
        if (recv(rdram, ctx, kYieldedQ, frame.addr(4), kNoBlock) == 0) jam(rdram, ctx, kRun, rd<uint32_t>(rdram, frame.addr(4)));
        switch (rd<uint32_t>(rdram, task + kType)) {
            case kTypeGraphics: zadove_call(rdram, ctx, func_80072278, task); break;
            case kTypeAudio: zadove_call(rdram, ctx, func_800721F8, task); break;
            case kTypeRoutine: zadove_call(rdram, ctx, func_800720E8, task); break;
            case kTypeMarker: zadove_call(rdram, ctx, func_80072150, task); break;
            default: break;
        }
    }
}

void func_80071C94(uint8_t* rdram, zadove_context* ctx) {
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        recv(rdram, ctx, kSubmit, frame.addr(0));
        recv(rdram, ctx, kRdpToken, 0u);
        send(rdram, ctx, kRun, rd<uint32_t>(rdram, frame.addr(0)));
    }
}

}  // extern "C"

#define W1_FUNC(f, addr, next) {f, (addr) - game::kMainRam, (next) - (addr)}
ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    W1_FUNC(func_80071C60, 0x80071C60, 0x80071C94),
    W1_FUNC(func_80071C94, 0x80071C94, 0x80071D40),
    W1_FUNC(func_80071D40, 0x80071D40, 0x80071D6C),
    W1_FUNC(func_80071D6C, 0x80071D6C, 0x80071D98),
    W1_FUNC(func_80071D98, 0x80071D98, 0x80071DEC),
    W1_FUNC(func_80071DEC, 0x80071DEC, 0x80071E2C),
    W1_FUNC(func_80071E2C, 0x80071E2C, 0x80071FF0),
    W1_FUNC(func_80071FF0, 0x80071FF0, 0x800720E8),
    W1_FUNC(func_800720E8, 0x800720E8, 0x80072150),
    W1_FUNC(func_80072150, 0x80072150, 0x800721F8),
    W1_FUNC(func_800721F8, 0x800721F8, 0x80072278),
    W1_FUNC(func_80072278, 0x80072278, 0x80072320),
    W1_FUNC(func_80072320, 0x80072320, 0x80072470),
    W1_FUNC(func_80072470, 0x80072470, 0x800724CC),
    W1_FUNC(func_800724CC, 0x800724CC, 0x80072500),
    W1_FUNC(func_80072500, 0x80072500, 0x80072534),
    W1_FUNC(func_80072534, 0x80072534, 0x80072668),
    W1_FUNC(func_80072668, 0x80072668, 0x800726C0),
    W1_FUNC(func_800726C0, 0x800726C0, 0x800727EC),
    W1_FUNC(func_800727EC, 0x800727EC, 0x80072858),
    W1_FUNC(func_80072858, 0x80072858, 0x8007288C),
    W1_FUNC(func_8007288C, 0x8007288C, 0x800728CC),
    W1_FUNC(func_800728CC, 0x800728CC, 0x800728EC),
    W1_FUNC(func_800728EC, 0x800728EC, 0x8007291C),
    W1_FUNC(func_8007291C, 0x8007291C, 0x80072940),
    W1_FUNC(func_800729DC, 0x800729DC, 0x80072FF0),
    W1_FUNC(func_80072FF0, 0x80072FF0, 0x8007301C),
    W1_FUNC(func_8007301C, 0x8007301C, 0x80073030),
});
#undef W1_FUNC
