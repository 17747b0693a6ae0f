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
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), stack_top = f.arg_u32(1), priority = f.arg_u32(2);
    uint32_t retrace_count = f.arg_u32(3) & 0xFF;
    wr<uint32_t>(rdram, mgr + kFirstClient, 0);
    wr<int16_t>(rdram, mgr + kRetraceMsg, kKindRetrace);
    wr<int16_t>(rdram, mgr + kPreResetMsg, kKindPreReset);
    wr<int16_t>(rdram, mgr + kResetMsg, kKindResetImminent);
    wr<uint8_t>(rdram, mgr + kPhase, 0);
    wr<uint64_t>(rdram, mgr + kPreResetTime, 0);
    f.call<osCreateMesgQueue_zadove>(mgr + kQueue, mgr + kQueueBuffer, kQueueSize);
    f.call<osSetEventMesg_zadove>(kEventPreNmi, mgr + kQueue, kMsgPreNmi);
    f.call<osViSetEvent_zadove>(mgr + kQueue, kMsgRetrace, retrace_count);
    f.call<osCreateThread_zadove>(mgr + kThread, kThreadId, 0x80075468u, mgr, stack_top, priority);
    f.call<osStartThread_zadove>(mgr + kThread);
}

GAME_FUNC(0x80075468, 0x178) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    for (;;) {
        f.call<osRecvMesg_zadove>(mgr + kQueue, msg_slot, kMesgBlock);
        switch (rd<uint32_t>(rdram, msg_slot)) {
            case kMsgRetrace: f.call<func_80075388>(mgr); break;
            case kMsgPreNmi: f.call<func_8007524C>(mgr); break;
            case kMsgResetTimer: f.call<func_80075348>(mgr); return;
            default: break;
        }
    }
}

GAME_FUNC(0x80075120, 0x50) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), client = f.arg_u32(1), queue = f.arg_u32(2);
    uint32_t mask = U32(f.call<osSetIntMask_zadove>(1));
    wr<uint32_t>(rdram, client + kClientQueue, queue);
    wr<uint32_t>(rdram, client + kClientNext, rd<uint32_t>(rdram, mgr + kFirstClient));
    wr<uint32_t>(rdram, mgr + kFirstClient, client);
    f.call<osSetIntMask_zadove>(mask);
}

GAME_FUNC(0x80075170, 0x8C) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), client = f.arg_u32(1);
    uint32_t mask = U32(f.call<osSetIntMask_zadove>(1));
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
    f.call<osSetIntMask_zadove>(mask);
}

GAME_FUNC(0x800751FC, 0x50) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), msg = f.arg_u32(1);
    for (uint32_t c = rd<uint32_t>(rdram, mgr + kFirstClient); c != 0; c = rd<uint32_t>(rdram, c + kClientNext)) {
        // A client whose queue is full just misses this one.
        f.call<osSendMesg_zadove>(rd<uint32_t>(rdram, c + kClientQueue), msg, kMesgNoBlock);
    }
}

GAME_FUNC(0x80075388, 0xE0) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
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
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    set_s32(rdram, kResetState, 1);
    wr<uint8_t>(rdram, mgr + kPhase, 1);
    uint64_t t = console_time(rdram, ctx);
    wr<uint64_t>(rdram, mgr + kPreResetTime, t);
    wr<uint64_t>(rdram, kPreResetTimeG, t);
    // Half a second in clock counts, as the console library converts
    // 500000 microseconds.
    uint64_t rate = rd<uint64_t>(rdram, kClockRate);
    uint64_t countdown = ((rate / 15625) * 500000) / 64;
    f.call<osSetTimer_zadove>(mgr + kTimer, zadove_u64{countdown}, zadove_u64{0}, mgr + kQueue,
                kMsgResetTimer);
    broadcast(rdram, ctx, mgr, mgr + kPreResetMsg);
}

GAME_FUNC(0x80075348, 0x40) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    set_s32(rdram, kResetState, 2);
    wr<uint8_t>(rdram, mgr + kPhase, 2);
    broadcast(rdram, ctx, mgr, mgr + kResetMsg);
    f.call<func_80075328>();
}

GAME_FUNC(0x80075328, 0x20) {
    Frame f(rdram, ctx);
    f.call<StackCheck_Check>(0); }

GAME_FUNC(0x800756A8, 0x68) {
    Frame f(rdram, ctx);
    uint32_t queue = f.arg_u32(0);
    int16_t kind = static_cast<int16_t>(f.arg_u32(1));
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    do {
        f.call<osRecvMesg_zadove>(queue, msg_slot, kMesgBlock);
    } while (rd<int16_t>(rdram, rd<uint32_t>(rdram, msg_slot)) != kind);
}


