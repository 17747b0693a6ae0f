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
    uint32_t irq = U32(ctx->r4);
    game::call<func_8007E3D0>(rdram, ctx, kPoolQueue, kPoolName);
    game::call<func_8007E3D0>(rdram, ctx, kDisplayQueue, kDisplayName);
    game::call<func_8007E3D0>(rdram, ctx, kRetraceQueue, kRetraceName);
    game::call<func_8007E3D0>(rdram, ctx, kThread, kThreadName);
    game::call<osCreateMesgQueue_zadove>(rdram, ctx, kPoolQueue, kPoolBuffer, kPoolSlots);
    game::call<osCreateMesgQueue_zadove>(rdram, ctx, kDisplayQueue, kDisplayBuffer, 1);
    game::call<osCreateMesgQueue_zadove>(rdram, ctx, kRetraceQueue, kRetraceBuffer, 1);
    game::call<func_80075120>(rdram, ctx, irq, kRetraceClient, kRetraceQueue);
    game::call<StackCheck_Init>(rdram, ctx, kStackEntry, kStackBottom, kStackTop, 0u, kStackThreshold, kStackName);
    game::call<osCreateThread_zadove>(rdram, ctx, kThread, kThreadId, kEntry, 0u, kStackTop, kPriority);
    game::call<osStartThread_zadove>(rdram, ctx, kThread);
}

GAME_FUNC(0x80071974, 0x198) {
    ZadoveStackFrame frame(ctx, 8);
    uint32_t shown = 0;
    for (;;) {
        game::call<osRecvMesg_zadove>(rdram, ctx, kDisplayQueue, frame.addr(0), kBlock);
        uint32_t rec = rd<uint32_t>(rdram, frame.addr(0));
        if (rec != 0 && rd<int32_t>(rdram, kResetFlag) == 0) {
            uint32_t pixels = rd<uint32_t>(rdram, rec + frame::kPixels);
            wr<uint8_t>(rdram, rec + frame::kCounted, 0);
            game::call<osViBlack_zadove>(rdram, ctx, rd<int32_t>(rdram, kBlackFlag) != 0 ? 1u : 0u);
            game::call<osViSwapBuffer_zadove>(rdram, ctx, pixels);
            game::call<Fault_SetFramebuffer>(rdram, ctx, pixels, U32(rd<uint16_t>(rdram, rec + frame::kWidth)),
                        static_cast<uint32_t>(kFramebufferBits));
            while (U32(game::call<osViGetCurrentFramebuffer_zadove>(rdram, ctx)) != pixels) wait_retrace(rdram, ctx);
            // The retrace that showed it counts as the first.
            uint32_t count = rd<uint8_t>(rdram, rec + frame::kCounted) + 1u;
            wr<uint8_t>(rdram, rec + frame::kCounted, static_cast<uint8_t>(count));
            while (count < rd<uint8_t>(rdram, rec + frame::kRetraces)) {
                wait_retrace(rdram, ctx);
                count++;
                wr<uint8_t>(rdram, rec + frame::kCounted, static_cast<uint8_t>(count));
            }
        } else {
            game::call<osViBlack_zadove>(rdram, ctx, 1u);
            wait_retrace(rdram, ctx);
        }
        if (shown != 0) game::call<func_8007180C>(rdram, ctx, shown);
        shown = rec;
    }
}

GAME_FUNC(0x80071740, 0x20) {
    game::call<func_80071878>(rdram, ctx, U32(ctx->r4), U32(ctx->r5));
}

GAME_FUNC(0x80071878, 0x88) {
    int32_t count = static_cast<int32_t>(ctx->r4);
    uint32_t table = U32(ctx->r5);
    uint32_t gfx = rd<uint32_t>(rdram, kGfxContextPtr);
    if (gfx != 0) {
        wr<uint16_t>(rdram, gfx + kCtxWidth, rd<uint16_t>(rdram, table + frame::kWidth));
        wr<uint16_t>(rdram, gfx + kCtxHeight, rd<uint16_t>(rdram, table + frame::kHeight));
    }
    for (int32_t i = 0; i < count; i++) {
        game::call<func_8007180C>(rdram, ctx, table + frame::kSize * static_cast<uint32_t>(i));
        add_s32(rdram, kRegistered, 1);
    }
}

GAME_FUNC(0x80071760, 0x5C) {
    ZadoveStackFrame frame(ctx, 8);
    game::call<osRecvMesg_zadove>(rdram, ctx, kPoolQueue, frame.addr(0), kBlock);
    uint32_t rec = rd<uint32_t>(rdram, frame.addr(0));
    if (on_main_thread(rdram, ctx)) add_s32(rdram, kMainTaken, 1);
    game::ret(ctx, static_cast<int32_t>(rec));
}

GAME_FUNC(0x8007180C, 0x50) {
    uint32_t rec = U32(ctx->r4);
    game::call<osSendMesg_zadove>(rdram, ctx, kPoolQueue, rec, kBlock);
    if (on_main_thread(rdram, ctx)) add_s32(rdram, kMainTaken, -1);
}

GAME_FUNC(0x800717BC, 0x50) {
    uint32_t rec = U32(ctx->r4);
    game::call<osJamMesg_zadove>(rdram, ctx, kPoolQueue, rec, kBlock);
    if (on_main_thread(rdram, ctx)) add_s32(rdram, kMainTaken, -1);
}

GAME_FUNC(0x8007185C, 0x1C) {
    game::ret(ctx, rd<int32_t>(rdram, kRegistered) - rd<int32_t>(rdram, kMainTaken));
}

GAME_FUNC(0x80071900, 0x74) {
    while (rd<int32_t>(rdram, kRegistered) > 0) {
        // Sending 0 makes the VI thread give back the record it shows.
        if (rd<int32_t>(rdram, kRegistered) == 1) game::call<osSendMesg_zadove>(rdram, ctx, kDisplayQueue, 0u, kBlock);
        game::call<func_80071760>(rdram, ctx);
        add_s32(rdram, kRegistered, -1);
    }
}


