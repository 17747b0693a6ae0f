// The interrupt manager: the one receiver of the retrace message and of the
// pre-reset event, fanning each out to its clients' queues. It also times
// the first retrace period and counts retraces.
#include "boot/g2.h"
#include "boot/stack_check.h"

namespace {

using namespace game::sysio;
using namespace game::sysio::irq;

void set_s32(uint8_t* rdram, uint32_t addr, int32_t v) { wr<int32_t>(rdram, addr, v); }

// Console time as the library returns it, r2:r3.
uint64_t console_time(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, osGetTime_zadove);
    return (static_cast<uint64_t>(U32(ctx->r2)) << 32) | U32(ctx->r3);
}

void broadcast(uint8_t* rdram, zadove_context* ctx, uint32_t mgr, uint32_t msg) {
    zadove_call(rdram, ctx, func_800751FC, mgr, msg);
}

}  // namespace

extern "C" {

void func_800755E0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4), stack_top = U32(ctx->r5), priority = U32(ctx->r6);
    uint32_t retrace_count = U32(ctx->r7) & 0xFF;
    wr<uint32_t>(rdram, mgr + kFirstClient, 0);
    wr<int16_t>(rdram, mgr + kRetraceMsg, kKindRetrace);
    wr<int16_t>(rdram, mgr + kPreResetMsg, kKindPreReset);
    wr<int16_t>(rdram, mgr + kResetMsg, kKindResetImminent);
    wr<uint8_t>(rdram, mgr + kPhase, 0);
    wr<uint64_t>(rdram, mgr + kPreResetTime, 0);
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, mgr + kQueue, mgr + kQueueBuffer, kQueueSize);
    zadove_call(rdram, ctx, osSetEventMesg_zadove, kEventPreNmi, mgr + kQueue, kMsgPreNmi);
    zadove_call(rdram, ctx, osViSetEvent_zadove, mgr + kQueue, kMsgRetrace, retrace_count);
    zadove_call(rdram, ctx, osCreateThread_zadove, mgr + kThread, kThreadId, 0x80075468u, mgr, stack_top, priority);
    zadove_call(rdram, ctx, osStartThread_zadove, mgr + kThread);
}

void func_80075468(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    for (;;) {
        zadove_call(rdram, ctx, osRecvMesg_zadove, mgr + kQueue, msg_slot, kMesgBlock);
        switch (rd<uint32_t>(rdram, msg_slot)) {
            case kMsgRetrace: zadove_call(rdram, ctx, func_80075388, mgr); break;
            case kMsgPreNmi: zadove_call(rdram, ctx, func_8007524C, mgr); break;
            case kMsgResetTimer: zadove_call(rdram, ctx, func_80075348, mgr); return;
            default: break;
        }
    }
}

void func_80075120(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4), client = U32(ctx->r5), queue = U32(ctx->r6);
    uint32_t mask = U32(zadove_call(rdram, ctx, osSetIntMask_zadove, 1));
    wr<uint32_t>(rdram, client + kClientQueue, queue);
    wr<uint32_t>(rdram, client + kClientNext, rd<uint32_t>(rdram, mgr + kFirstClient));
    wr<uint32_t>(rdram, mgr + kFirstClient, client);
    zadove_call(rdram, ctx, osSetIntMask_zadove, mask);
}

void func_80075170(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4), client = U32(ctx->r5);
    uint32_t mask = U32(zadove_call(rdram, ctx, osSetIntMask_zadove, 1));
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
    zadove_call(rdram, ctx, osSetIntMask_zadove, mask);
}

void func_800751FC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4), msg = U32(ctx->r5);
    for (uint32_t c = rd<uint32_t>(rdram, mgr + kFirstClient); c != 0; c = rd<uint32_t>(rdram, c + kClientNext)) {
        // A client whose queue is full just misses this one.
        zadove_call(rdram, ctx, osSendMesg_zadove, rd<uint32_t>(rdram, c + kClientQueue), msg, kMesgNoBlock);
    }
}

void func_80075388(uint8_t* rdram, zadove_context* ctx) {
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

void func_8007524C(uint8_t* rdram, zadove_context* ctx) {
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
    zadove_call(rdram, ctx, osSetTimer_zadove, mgr + kTimer, zadove_u64{countdown}, zadove_u64{0}, mgr + kQueue,
                kMsgResetTimer);
    broadcast(rdram, ctx, mgr, mgr + kPreResetMsg);
}

void func_80075348(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4);
    set_s32(rdram, kResetState, 2);
    wr<uint8_t>(rdram, mgr + kPhase, 2);
    broadcast(rdram, ctx, mgr, mgr + kResetMsg);
    zadove_call(rdram, ctx, func_80075328);
}

void func_80075328(uint8_t* rdram, zadove_context* ctx) { zadove_call(rdram, ctx, StackCheck_Check, 0); }

void func_800756A8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t queue = U32(ctx->r4);
    int16_t kind = static_cast<int16_t>(ctx->r5);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    do {
        zadove_call(rdram, ctx, osRecvMesg_zadove, queue, msg_slot, kMesgBlock);
    } while (rd<int16_t>(rdram, rd<uint32_t>(rdram, msg_slot)) != kind);
}

}  // extern "C"

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_80075120, game::sysio::main_offset(0x80075120), 0x50},
    {func_80075170, game::sysio::main_offset(0x80075170), 0x8C},
    {func_800751FC, game::sysio::main_offset(0x800751FC), 0x50},
    {func_8007524C, game::sysio::main_offset(0x8007524C), 0xDC},
    {func_80075328, game::sysio::main_offset(0x80075328), 0x20},
    {func_80075348, game::sysio::main_offset(0x80075348), 0x40},
    {func_80075388, game::sysio::main_offset(0x80075388), 0xE0},
    {func_80075468, game::sysio::main_offset(0x80075468), 0x178},
    {func_800755E0, game::sysio::main_offset(0x800755E0), 0xC8},
    {func_800756A8, game::sysio::main_offset(0x800756A8), 0x68},
});
