// The VI/swap thread and the pool of FrameRecords: finished frames arrive on
// the display queue; the previously shown record goes back to the pool once
// the next one is on screen.
#include "game/function.h"
#include "boot/fault.h"
#include "boot/system_io.h"
#include "boot/stack_check.h"
#include "gfx/frame_threads.h"

namespace {

using namespace game::gfx_w1;
using namespace game::gfx_w1::vi;

bool on_main_thread(uint8_t* rdram, zadove_context* ctx) {
    return static_cast<int32_t>(game::call<osGetThreadId_zadove>(rdram, ctx, 0u)) == kMainThreadId;
}

void add_s32(uint8_t* rdram, uint32_t addr, int32_t delta) {
    wr<int32_t>(rdram, addr, rd<int32_t>(rdram, addr) + delta);
}

void wait_retrace(uint8_t* rdram, zadove_context* ctx) {
    game::call<func_800756A8>(rdram, ctx, kRetraceQueue, static_cast<int32_t>(kRetraceKind));
}

}  // namespace


GAME_FUNC(0x80071B0C, 0x154) {
    Frame f(rdram, ctx);
    uint32_t irq = f.arg_u32(0);
    f.call<func_8007E3D0>(kPoolQueue, kPoolName);
    f.call<func_8007E3D0>(kDisplayQueue, kDisplayName);
    f.call<func_8007E3D0>(kRetraceQueue, kRetraceName);
    f.call<func_8007E3D0>(kThread, kThreadName);
    f.call<osCreateMesgQueue_zadove>(kPoolQueue, kPoolBuffer, kPoolSlots);
    f.call<osCreateMesgQueue_zadove>(kDisplayQueue, kDisplayBuffer, 1);
    f.call<osCreateMesgQueue_zadove>(kRetraceQueue, kRetraceBuffer, 1);
    f.call<func_80075120>(irq, kRetraceClient, kRetraceQueue);
    f.call<StackCheck_Init>(kStackEntry, kStackBottom, kStackTop, 0u, kStackThreshold, kStackName);
    f.call<osCreateThread_zadove>(kThread, kThreadId, kEntry, 0u, kStackTop, kPriority);
    f.call<osStartThread_zadove>(kThread);
}

GAME_FUNC(0x80071974, 0x198) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t shown = 0;
    for (;;) {
        f.call<osRecvMesg_zadove>(kDisplayQueue, frame.addr(0), kBlock);
        uint32_t rec = rd<uint32_t>(rdram, frame.addr(0));
        if (rec != 0 && rd<int32_t>(rdram, kResetFlag) == 0) {
            uint32_t pixels = rd<uint32_t>(rdram, rec + frame::kPixels);
            wr<uint8_t>(rdram, rec + frame::kCounted, 0);
            f.call<osViBlack_zadove>(rd<int32_t>(rdram, kBlackFlag) != 0 ? 1u : 0u);
            f.call<osViSwapBuffer_zadove>(pixels);
            f.call<Fault_SetFramebuffer>(pixels, U32(rd<uint16_t>(rdram, rec + frame::kWidth)),
                        static_cast<uint32_t>(kFramebufferBits));
            while (U32(f.call<osViGetCurrentFramebuffer_zadove>()) != pixels) wait_retrace(rdram, ctx);
            // The retrace that showed it counts as the first.
            uint32_t count = rd<uint8_t>(rdram, rec + frame::kCounted) + 1u;
            wr<uint8_t>(rdram, rec + frame::kCounted, static_cast<uint8_t>(count));
            while (count < rd<uint8_t>(rdram, rec + frame::kRetraces)) {
                wait_retrace(rdram, ctx);
                count++;
                wr<uint8_t>(rdram, rec + frame::kCounted, static_cast<uint8_t>(count));
            }
        } else {
            f.call<osViBlack_zadove>(1u);
            wait_retrace(rdram, ctx);
        }
        if (shown != 0) f.call<func_8007180C>(shown);
        shown = rec;
    }
}

GAME_FUNC(0x80071740, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80071878>(f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x80071878, 0x88) {
    Frame f(rdram, ctx);
    int32_t count = f.arg_s32(0);
    uint32_t table = f.arg_u32(1);
    uint32_t gfx = rd<uint32_t>(rdram, kGfxContextPtr);
    if (gfx != 0) {
        wr<uint16_t>(rdram, gfx + kCtxWidth, rd<uint16_t>(rdram, table + frame::kWidth));
        wr<uint16_t>(rdram, gfx + kCtxHeight, rd<uint16_t>(rdram, table + frame::kHeight));
    }
    for (int32_t i = 0; i < count; i++) {
        f.call<func_8007180C>(table + frame::kSize * static_cast<uint32_t>(i));
        add_s32(rdram, kRegistered, 1);
    }
}

GAME_FUNC(0x80071760, 0x5C) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    f.call<osRecvMesg_zadove>(kPoolQueue, frame.addr(0), kBlock);
    uint32_t rec = rd<uint32_t>(rdram, frame.addr(0));
    if (on_main_thread(rdram, ctx)) add_s32(rdram, kMainTaken, 1);
    f.ret(static_cast<int32_t>(rec));
}

GAME_FUNC(0x8007180C, 0x50) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    f.call<osSendMesg_zadove>(kPoolQueue, rec, kBlock);
    if (on_main_thread(rdram, ctx)) add_s32(rdram, kMainTaken, -1);
}

GAME_FUNC(0x800717BC, 0x50) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    f.call<osJamMesg_zadove>(kPoolQueue, rec, kBlock);
    if (on_main_thread(rdram, ctx)) add_s32(rdram, kMainTaken, -1);
}

GAME_FUNC(0x8007185C, 0x1C) {
    Frame f(rdram, ctx);
    f.ret(rd<int32_t>(rdram, kRegistered) - rd<int32_t>(rdram, kMainTaken));
}

GAME_FUNC(0x80071900, 0x74) {
    Frame f(rdram, ctx);
    while (rd<int32_t>(rdram, kRegistered) > 0) {
        // Sending 0 makes the VI thread give back the record it shows.
        if (rd<int32_t>(rdram, kRegistered) == 1) f.call<osSendMesg_zadove>(kDisplayQueue, 0u, kBlock);
        f.call<func_80071760>();
        add_s32(rdram, kRegistered, -1);
    }
}


