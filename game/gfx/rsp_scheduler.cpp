// The RSP task scheduler: graphics tasks, the audio task of each audio
// frame, CPU routines between graphics tasks and the end-of-frame marker,
// serialised on the RSP and RDP through tokens passed between six threads.
#include "game/function.h"
#include <initializer_list>

#include "boot/system_io.h"
#include "boot/stack_check.h"
#include "gfx/frame_threads.h"

namespace {

using namespace game::gfx_w1;
using namespace game::gfx_w1::sched;

uint64_t now(uint8_t* rdram, zadove_context* ctx) {
    game::call<osGetTime_zadove>(rdram, ctx);
    return (static_cast<uint64_t>(U32(ctx->r2)) << 32) | U32(ctx->r3);
}

void set_state(uint8_t* rdram, uint32_t task, int32_t state) { wr<int32_t>(rdram, task + kState, state); }
int32_t state_of(uint8_t* rdram, uint32_t task) { return rd<int32_t>(rdram, task + kState); }

void send(uint8_t* rdram, zadove_context* ctx, const Queue& q, uint32_t msg, int32_t flag = kBlock) {
    game::call<osSendMesg_zadove>(rdram, ctx, q.queue, msg, flag);
}
void jam(uint8_t* rdram, zadove_context* ctx, const Queue& q, uint32_t msg) {
    game::call<osJamMesg_zadove>(rdram, ctx, q.queue, msg, kBlock);
}
// Result of the receive (0 taken, -1 empty); the message lands in `slot`.
int32_t recv(uint8_t* rdram, zadove_context* ctx, const Queue& q, uint32_t slot, int32_t flag = kBlock) {
    return static_cast<int32_t>(game::call<osRecvMesg_zadove>(rdram, ctx, q.queue, slot, flag));
}

void add_u64(uint8_t* rdram, uint32_t addr, uint64_t v) { wr<uint64_t>(rdram, addr, rd<uint64_t>(rdram, addr) + v); }

void notify_completion(uint8_t* rdram, zadove_context* ctx, uint32_t task) {
    uint32_t q = rd<uint32_t>(rdram, task + kDoneQueue);
    if (q != 0) game::call<osSendMesg_zadove>(rdram, ctx, q, rd<uint32_t>(rdram, task + kDoneMsg), kNoBlock);
}

void create_thread(uint8_t* rdram, zadove_context* ctx, const Thread& t) {
    game::call<StackCheck_Init>(rdram, ctx, t.check_entry, t.stack_bottom, t.stack_top, 0u, t.threshold, t.name);
    game::call<osCreateThread_zadove>(rdram, ctx, t.record, t.id, t.entry, 0u, t.stack_top, t.priority);
}

}  // namespace


// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

GAME_FUNC(0x800729DC, 0x614) {
    Frame f(rdram, ctx);
    uint32_t irq = f.arg_u32(0);
    wr<uint32_t>(rdram, kCurrentRsp, 0);
    wr<uint32_t>(rdram, kCurrentRdp, 0);
    wr<uint32_t>(rdram, kBootUcodeSizeWord, kBootUcodeEnd - kBootUcodeStart);
    f.call<func_80071D98>(irq);
    uint32_t name = kThreadNames;
    for (int32_t id : kNamedThreadIds) {
        f.call<func_8007E3D0>(static_cast<uint32_t>(id), name);
        name += kThreadNameStride;
    }
    for (const Queue& q : kAllQueues) f.call<osCreateMesgQueue_zadove>(q.queue, q.buffer, q.slots);
    f.call<osSetEventMesg_zadove>(kEventSp, kSpEvent.queue, 0u);
    f.call<osSetEventMesg_zadove>(kEventDp, kDpEvent.queue, 0u);
    for (const Thread* t : {&kSpThread, &kDpThread, &kWorkerThread, &kAudioThread, &kDispatchThread, &kGateThread})
        create_thread(rdram, ctx, *t);
    for (int k = 0; k < kTaskCount; k++) f.call<func_80071C60>(kTasks + kTaskSize * U32(k));
    for (const Thread* t : {&kSpThread, &kDpThread, &kAudioThread, &kWorkerThread, &kDispatchThread, &kGateThread})
        f.call<osStartThread_zadove>(t->record);
}

GAME_FUNC(0x80071D98, 0x54) {
    Frame f(rdram, ctx);
    uint32_t irq = f.arg_u32(0);
    f.call_addr(kSoundStart);
    f.call<osCreateMesgQueue_zadove>(kAudioRetraceQueue, kAudioRetraceBuffer, 1);
    f.call<func_80075120>(irq, kAudioRetraceClient, kAudioRetraceQueue);
}

// ---------------------------------------------------------------------------
// Task records
// ---------------------------------------------------------------------------

GAME_FUNC(0x80071C60, 0x34) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, kFree);
    send(rdram, ctx, kFreeTasks, task);
}

GAME_FUNC(0x8007288C, 0x40) {
    Frame f(rdram, ctx);
    uint32_t owner = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    // The pool is sized never to run dry; should it, no task is handed out
    // rather than writing through a stale slot.
    if (recv(rdram, ctx, kFreeTasks, frame.addr(0), kNoBlock) != 0) {
        f.ret(0);
        return;
    }
    uint32_t task = rd<uint32_t>(rdram, frame.addr(0));
    set_state(rdram, task, kTaken);
    wr<uint32_t>(rdram, task + kOwner, owner);
    f.ret(static_cast<int32_t>(task));
}

GAME_FUNC(0x80072858, 0x34) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, kSubmitted);
    send(rdram, ctx, kSubmit, task);
}

GAME_FUNC(0x800728CC, 0x20) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    wr<uint32_t>(rdram, task + kDisplayList, f.arg_u32(1));
    f.call<func_80072858>(task);
}

GAME_FUNC(0x800728EC, 0x30) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    wr<uint32_t>(rdram, task + kType, kTypeRoutine);
    wr<uint32_t>(rdram, task + kDoneQueue, 0);
    wr<uint32_t>(rdram, task + kRoutine, f.arg_u32(1));
    wr<uint32_t>(rdram, task + kRoutineArg, f.arg_u32(2));
    f.call<func_80072858>(task);
}

GAME_FUNC(0x8007291C, 0x24) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    wr<uint32_t>(rdram, task + kType, kTypeMarker);
    f.call<func_80072858>(task);
}

// ---------------------------------------------------------------------------
// Frame-done notice and audio gate
// ---------------------------------------------------------------------------

GAME_FUNC(0x80072FF0, 0x2C) { recv(rdram, ctx, kFrameDone, 0u); }

GAME_FUNC(0x8007301C, 0x14) {
    Frame f(rdram, ctx);
    // The queue record's valid-count word.
    f.ret(rd<int32_t>(rdram, kFrameDone.queue + kQueueValidCount) == 0 ? 1 : 0);
}

GAME_FUNC(0x80071D40, 0x2C) { send(rdram, ctx, kAudioGate, 0u, kNoBlock); }

GAME_FUNC(0x80071D6C, 0x2C) {
    Frame f(rdram, ctx);
    f.ret(recv(rdram, ctx, kAudioGate, 0u, kNoBlock));
}

GAME_FUNC(0x80071DEC, 0x40) {
    recv(rdram, ctx, kAudioGate, 0u);
    send(rdram, ctx, kAudioGate, 0u);
}

// ---------------------------------------------------------------------------
// Starting tasks (dispatcher)
// ---------------------------------------------------------------------------

GAME_FUNC(0x800720E8, 0x68) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, kRunning);
    wr<uint64_t>(rdram, task + kRdpStart, now(rdram, ctx));
    wr<uint32_t>(rdram, kCurrentRdp, task);
    send(rdram, ctx, kRoutineWork, task);
    send(rdram, ctx, kRspFree, 0u);
}

GAME_FUNC(0x80072150, 0xA8) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, kRunning);
    wr<uint32_t>(rdram, kCurrentRdp, task);
    wr<uint64_t>(rdram, task + kRspStart, now(rdram, ctx));
    wr<int32_t>(rdram, kGfxState, kGfxStateFrameEnd);
    send(rdram, ctx, kFrameDone, 0u);
    uint32_t owner = rd<uint32_t>(rdram, task + kOwner);
    f.call<osSendMesg_zadove>(vi::kDisplayQueue, rd<uint32_t>(rdram, owner + kOwnerFrameRecord), kBlock);
    wr<uint32_t>(rdram, owner + kOwnerBusy, 0);
    send(rdram, ctx, kDpEvent, task);
    send(rdram, ctx, kRspFree, 0u);
}

GAME_FUNC(0x800721F8, 0x80) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    uint64_t start = now(rdram, ctx);
    f.call<osSpTaskLoad_zadove>(task);
    f.call<osSetEventMesg_zadove>(kEventSp, kSpEvent.queue, task);
    wr<uint64_t>(rdram, task + kRspStart, start);
    f.call<osWritebackDCacheAll_zadove>();
    set_state(rdram, task, kRunning);
    wr<uint32_t>(rdram, kCurrentRsp, task);
    f.call<osSpTaskStartGo_zadove>(task);
}

GAME_FUNC(0x80072278, 0xA8) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    f.call<osSpTaskLoad_zadove>(task);
    f.call<osSetEventMesg_zadove>(kEventSp, kSpEvent.queue, task);
    f.call<osSetEventMesg_zadove>(kEventDp, kDpEvent.queue, task);
    f.call<osWritebackDCacheAll_zadove>();
    uint64_t t = now(rdram, ctx);
    wr<uint64_t>(rdram, task + kRspStart, t);
    // A resumed task keeps the RDP start of its first run.
    if (state_of(rdram, task) != kYielded) {
        wr<uint64_t>(rdram, task + kRdpStart, t);
        wr<uint32_t>(rdram, kCurrentRdp, task);
    }
    set_state(rdram, task, kRunning);
    wr<uint32_t>(rdram, kCurrentRsp, task);
    f.call<osSpTaskStartGo_zadove>(task);
}

// ---------------------------------------------------------------------------
// Completions
// ---------------------------------------------------------------------------

GAME_FUNC(0x80072470, 0x5C) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, kRspDone);
    notify_completion(rdram, ctx, task);
    send(rdram, ctx, kAudioDone, task);
}

GAME_FUNC(0x800724CC, 0x34) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, kRspDone);
    send(rdram, ctx, kGfxRspDone, task);
}

GAME_FUNC(0x80072500, 0x34) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    set_state(rdram, task, kYielded);
    jam(rdram, ctx, kYieldedQ, task);
}

GAME_FUNC(0x80072534, 0x134) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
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
        if (f.call<osSpTaskYielded_zadove>(task) != 0) {
            f.call<func_80072500>(task);
        } else {
            f.call<func_800724CC>(task);
        }
    } else if (type == kTypeAudio) {
        add_u64(rdram, timing::kRecord + timing::kAudioRsp, rd<uint64_t>(rdram, task + kRspTime));
        f.call<func_80072470>(task);
    }
    send(rdram, ctx, kRspFree, 0u);
}

GAME_FUNC(0x800726C0, 0x12C) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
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
    f.call<func_80071C60>(task);
}

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

GAME_FUNC(0x80072668, 0x58) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        recv(rdram, ctx, kSpEvent, frame.addr(0));
        f.call<func_80072534>(rd<uint32_t>(rdram, frame.addr(0)));
    }
}

GAME_FUNC(0x800727EC, 0x6C) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    send(rdram, ctx, kRdpToken, 0u);
    for (;;) {
        recv(rdram, ctx, kDpEvent, frame.addr(0));
        f.call<func_800726C0>(rd<uint32_t>(rdram, frame.addr(0)));
    }
}

GAME_FUNC(0x80071FF0, 0xF8) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        recv(rdram, ctx, kRoutineWork, frame.addr(0));
        uint32_t task = rd<uint32_t>(rdram, frame.addr(0));
        uint32_t owner = rd<uint32_t>(rdram, task + kOwner);
        uint32_t bytes = U32(rd<uint16_t>(rdram, owner + kOwnerWidth)) * rd<uint16_t>(rdram, owner + kOwnerHeight) *
                         rd<uint8_t>(rdram, owner + kOwnerPixelSize);
        uint32_t fb = rd<uint32_t>(rdram, owner + kOwnerFramebuffer);
        f.call<osInvalDCache_zadove>(fb, bytes);
        f.call_addr(rd<uint32_t>(rdram, task + kRoutine), rd<uint32_t>(rdram, task + kRoutineArg),
                         owner);
        f.call<osWritebackDCache_zadove>(fb, bytes);
        send(rdram, ctx, kDpEvent, task);
    }
}

GAME_FUNC(0x80071E2C, 0x1C4) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t pending = 0;
    for (;;) {
        while (static_cast<int32_t>(f.call<osRecvMesg_zadove>(kAudioRetraceQueue, 0u, kNoBlock)) ==
               0) {
        }
        f.call<func_800756A8>(kAudioRetraceQueue, static_cast<int32_t>(kRetraceKind));
        if (pending != 0) {
            for (uint32_t i = 0; i < kAudioCopyBytes; i += 4)
                wr<uint32_t>(rdram, kAudioSlot + i, rd<uint32_t>(rdram, pending + i));
            uint32_t running = rd<uint32_t>(rdram, kCurrentRsp);
            if (running != 0 && state_of(rdram, running) == kRunning) {
                set_state(rdram, running, kYieldRequested);
                f.call<osSpTaskYield_zadove>();
            }
            set_state(rdram, kAudioSlot, kSubmitted);
            jam(rdram, ctx, kRun, kAudioSlot);
        } else {
            send(rdram, ctx, kAudioDone, 0u);
        }
        f.call<func_80071DEC>();
        pending = 0;
        if (rd<int32_t>(rdram, kResetFlag) == 0) pending = U32(f.call<func_80009930>());
        recv(rdram, ctx, kAudioDone, frame.addr(0));
    }
}

GAME_FUNC(0x80072320, 0x150) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    send(rdram, ctx, kRspFree, 0u);
    for (;;) {
        recv(rdram, ctx, kRspFree, 0u);
        recv(rdram, ctx, kRun, frame.addr(0));
        uint32_t task = rd<uint32_t>(rdram, frame.addr(0));
        // A yielded graphics task resumes right after the one started now.
        if (recv(rdram, ctx, kYieldedQ, frame.addr(4), kNoBlock) == 0) jam(rdram, ctx, kRun, rd<uint32_t>(rdram, frame.addr(4)));
        switch (rd<uint32_t>(rdram, task + kType)) {
            case kTypeGraphics: f.call<func_80072278>(task); break;
            case kTypeAudio: f.call<func_800721F8>(task); break;
            case kTypeRoutine: f.call<func_800720E8>(task); break;
            case kTypeMarker: f.call<func_80072150>(task); break;
            default: break;
        }
    }
}

GAME_FUNC(0x80071C94, 0xAC) {
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        recv(rdram, ctx, kSubmit, frame.addr(0));
        recv(rdram, ctx, kRdpToken, 0u);
        send(rdram, ctx, kRun, rd<uint32_t>(rdram, frame.addr(0)));
    }
}


