// The interrupt manager: the one receiver of the retrace message and of the
// pre-reset event, fanning each out to its clients' queues. It also times
// the first retrace period and counts retraces.
#include "game/function.h"
#include "boot/system_io.h"
#include "boot/stack_check.h"

namespace {

using namespace game::sysio;
using namespace game::sysio::irq;

void set_s32(uint8_t* rdram, uint32_t addr, int32_t v) { wr<int32_t>(rdram, addr, v); }

// Console time as the library returns it, r2:r3.
uint64_t console_time(uint8_t* rdram, zadove_context* ctx) {
    game::call<osGetTime_zadove>(rdram, ctx);
    return (static_cast<uint64_t>(U32(ctx->r2)) << 32) | U32(ctx->r3);
}

void broadcast(uint8_t* rdram, zadove_context* ctx, uint32_t mgr, uint32_t msg) {
    game::call<func_800751FC>(rdram, ctx, mgr, msg);
}

}  // namespace


GAME_FUNC(0x800755E0, 0xC8) {
    uint32_t mgr = U32(ctx->r4), stack_top = U32(ctx->r5), priority = U32(ctx->r6);
    uint32_t retrace_count = U32(ctx->r7) & 0xFF;
    wr<uint32_t>(rdram, mgr + kFirstClient, 0);
    wr<int16_t>(rdram, mgr + kRetraceMsg, kKindRetrace);
    wr<int16_t>(rdram, mgr + kPreResetMsg, kKindPreReset);
    wr<int16_t>(rdram, mgr + kResetMsg, kKindResetImminent);
    wr<uint8_t>(rdram, mgr + kPhase, 0);
    wr<uint64_t>(rdram, mgr + kPreResetTime, 0);
    game::call<osCreateMesgQueue_zadove>(rdram, ctx, mgr + kQueue, mgr + kQueueBuffer, kQueueSize);
    game::call<osSetEventMesg_zadove>(rdram, ctx, kEventPreNmi, mgr + kQueue, kMsgPreNmi);
    game::call<osViSetEvent_zadove>(rdram, ctx, mgr + kQueue, kMsgRetrace, retrace_count);
    game::call<osCreateThread_zadove>(rdram, ctx, mgr + kThread, kThreadId, 0x80075468u, mgr, stack_top, priority);
    game::call<osStartThread_zadove>(rdram, ctx, mgr + kThread);
}

GAME_FUNC(0x80075468, 0x178) {
    uint32_t mgr = U32(ctx->r4);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    for (;;) {
        game::call<osRecvMesg_zadove>(rdram, ctx, mgr + kQueue, msg_slot, kMesgBlock);
        switch (rd<uint32_t>(rdram, msg_slot)) {
            case kMsgRetrace: game::call<func_80075388>(rdram, ctx, mgr); break;
            case kMsgPreNmi: game::call<func_8007524C>(rdram, ctx, mgr); break;
            case kMsgResetTimer: game::call<func_80075348>(rdram, ctx, mgr); return;
            default: break;
        }
    }
}

GAME_FUNC(0x80075120, 0x50) {
    uint32_t mgr = U32(ctx->r4), client = U32(ctx->r5), queue = U32(ctx->r6);
    uint32_t mask = U32(game::call<osSetIntMask_zadove>(rdram, ctx, 1));
    wr<uint32_t>(rdram, client + kClientQueue, queue);
    wr<uint32_t>(rdram, client + kClientNext, rd<uint32_t>(rdram, mgr + kFirstClient));
    wr<uint32_t>(rdram, mgr + kFirstClient, client);
    game::call<osSetIntMask_zadove>(rdram, ctx, mask);
}

GAME_FUNC(0x80075170, 0x8C) {
    uint32_t mgr = U32(ctx->r4), client = U32(ctx->r5);
    uint32_t mask = U32(game::call<osSetIntMask_zadove>(rdram, ctx, 1));
    uint32_t prev = 0;
    for (uint32_t c = rd<uint32_t>(rdram, mgr + kFirstClient); c != 0; c = rd<uint32_t>(rdram, c + kClientNext)) {
        if (c == client) {
            uint32_t next = rd<uint32_t>(rdram, c + kClientNext);
            if (prev == 0) {
                wr<uint32_t>(rdram, mgr + kFirstClient, next);
            } else {
                wr<uint32_t>(rdram, prev + kClientNext, next);
            }
            break;
        }
        prev = c;
    }
    game::call<osSetIntMask_zadove>(rdram, ctx, mask);
}

GAME_FUNC(0x800751FC, 0x50) {
    uint32_t mgr = U32(ctx->r4), msg = U32(ctx->r5);
    for (uint32_t c = rd<uint32_t>(rdram, mgr + kFirstClient); c != 0; c = rd<uint32_t>(rdram, c + kClientNext)) {
        // A client whose queue is full just misses this one.
        game::call<osSendMesg_zadove>(rdram, ctx, rd<uint32_t>(rdram, c + kClientQueue), msg, kMesgNoBlock);
    }
}

GAME_FUNC(0x80075388, 0xE0) {
    uint32_t mgr = U32(ctx->r4);
    if (rd<uint64_t>(rdram, kPeriod) == 0) {
        uint64_t t = console_time(rdram, ctx);
        uint64_t first = rd<uint64_t>(rdram, kFirstRetrace);
        if (first == 0) {
            wr<uint64_t>(rdram, kFirstRetrace, t);
        } else {
            wr<uint64_t>(rdram, kPeriod, t - first);
            wr<uint64_t>(rdram, kPeriodCopy, t - first);
        }
    }
    set_s32(rdram, kRetraceCount, rd<int32_t>(rdram, kRetraceCount) + 1);
    broadcast(rdram, ctx, mgr, mgr + kRetraceMsg);
}

GAME_FUNC(0x8007524C, 0xDC) {
    uint32_t mgr = U32(ctx->r4);
    set_s32(rdram, kResetState, 1);
    wr<uint8_t>(rdram, mgr + kPhase, 1);
    uint64_t t = console_time(rdram, ctx);
    wr<uint64_t>(rdram, mgr + kPreResetTime, t);
    wr<uint64_t>(rdram, kPreResetTimeG, t);
    // Half a second in clock counts, as the console library converts
    // 500000 microseconds.
    uint64_t rate = rd<uint64_t>(rdram, kClockRate);
    uint64_t countdown = ((rate / 15625) * 500000) / 64;
    game::call<osSetTimer_zadove>(rdram, ctx, mgr + kTimer, zadove_u64{countdown}, zadove_u64{0}, mgr + kQueue,
                kMsgResetTimer);
    broadcast(rdram, ctx, mgr, mgr + kPreResetMsg);
}

GAME_FUNC(0x80075348, 0x40) {
    uint32_t mgr = U32(ctx->r4);
    set_s32(rdram, kResetState, 2);
    wr<uint8_t>(rdram, mgr + kPhase, 2);
    broadcast(rdram, ctx, mgr, mgr + kResetMsg);
    game::call<func_80075328>(rdram, ctx);
}

GAME_FUNC(0x80075328, 0x20) { game::call<StackCheck_Check>(rdram, ctx, 0); }

GAME_FUNC(0x800756A8, 0x68) {
    uint32_t queue = U32(ctx->r4);
    int16_t kind = static_cast<int16_t>(ctx->r5);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    do {
        game::call<osRecvMesg_zadove>(rdram, ctx, queue, msg_slot, kMesgBlock);
    } while (rd<int16_t>(rdram, rd<uint32_t>(rdram, msg_slot)) != kind);
}


