// The VI/swap thread and the pool of FrameRecords: finished frames arrive on
// the display queue; the previously shown record goes back to the pool once
// the next one is on screen.
#include "boot/fault.h"
#include "boot/g2.h"
#include "boot/stack_check.h"
#include "gfx/w1.h"

namespace {

using namespace game::gfx_w1;
using namespace game::gfx_w1::vi;

bool on_main_thread(uint8_t* rdram, zadove_context* ctx) {
    return static_cast<int32_t>(zadove_call(rdram, ctx, osGetThreadId_zadove, 0u)) == kMainThreadId;
}

void add_s32(uint8_t* rdram, uint32_t addr, int32_t delta) {
    wr<int32_t>(rdram, addr, rd<int32_t>(rdram, addr) + delta);
}

void wait_retrace(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_800756A8, kRetraceQueue, static_cast<int32_t>(kRetraceKind));
}

}  // namespace

extern "C" {

void func_80071B0C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t irq = U32(ctx->r4);
    zadove_call(rdram, ctx, func_8007E3D0, kPoolQueue, kPoolName);
    zadove_call(rdram, ctx, func_8007E3D0, kDisplayQueue, kDisplayName);
    zadove_call(rdram, ctx, func_8007E3D0, kRetraceQueue, kRetraceName);
    zadove_call(rdram, ctx, func_8007E3D0, kThread, kThreadName);
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, kPoolQueue, kPoolBuffer, kPoolSlots);
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, kDisplayQueue, kDisplayBuffer, 1);
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, kRetraceQueue, kRetraceBuffer, 1);
    zadove_call(rdram, ctx, func_80075120, irq, kRetraceClient, kRetraceQueue);
    zadove_call(rdram, ctx, StackCheck_Init, kStackEntry, kStackBottom, kStackTop, 0u, kStackThreshold, kStackName);
    zadove_call(rdram, ctx, osCreateThread_zadove, kThread, kThreadId, kEntry, 0u, kStackTop, kPriority);
    zadove_call(rdram, ctx, osStartThread_zadove, kThread);
}

void func_80071974(uint8_t* rdram, zadove_context* ctx) {
    ZadoveStackFrame frame(ctx, 8);
    uint32_t shown = 0;
    for (;;) {
        zadove_call(rdram, ctx, osRecvMesg_zadove, kDisplayQueue, frame.addr(0), kBlock);
        uint32_t rec = rd<uint32_t>(rdram, frame.addr(0));
        if (rec != 0 && rd<int32_t>(rdram, kResetFlag) == 0) {
            uint32_t pixels = rd<uint32_t>(rdram, rec + frame::kPixels);
            wr<uint8_t>(rdram, rec + frame::kCounted, 0);
            zadove_call(rdram, ctx, osViBlack_zadove, rd<int32_t>(rdram, kBlackFlag) != 0 ? 1u : 0u);
            zadove_call(rdram, ctx, osViSwapBuffer_zadove, pixels);
            zadove_call(rdram, ctx, Fault_SetFramebuffer, pixels, U32(rd<uint16_t>(rdram, rec + frame::kWidth)),
                        static_cast<uint32_t>(kFramebufferBits));
            while (U32(zadove_call(rdram, ctx, osViGetCurrentFramebuffer_zadove)) != pixels) wait_retrace(rdram, ctx);
            // The retrace that showed it counts as the first.
            uint32_t count = rd<uint8_t>(rdram, rec + frame::kCounted) + 1u;
            wr<uint8_t>(rdram, rec + frame::kCounted, static_cast<uint8_t>(count));
            while (count < rd<uint8_t>(rdram, rec + frame::kRetraces)) {
                wait_retrace(rdram, ctx);
                count++;
                wr<uint8_t>(rdram, rec + frame::kCounted, static_cast<uint8_t>(count));
            }
        } else {
            zadove_call(rdram, ctx, osViBlack_zadove, 1u);
            wait_retrace(rdram, ctx);
        }
        if (shown != 0) zadove_call(rdram, ctx, func_8007180C, shown);
        shown = rec;
    }
}

void func_80071740(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_80071878, U32(ctx->r4), U32(ctx->r5));
}

void func_80071878(uint8_t* rdram, zadove_context* ctx) {
    int32_t count = static_cast<int32_t>(ctx->r4);
    uint32_t table = U32(ctx->r5);
    uint32_t gfx = rd<uint32_t>(rdram, kGfxContextPtr);
    if (gfx != 0) {
        wr<uint16_t>(rdram, gfx + kCtxWidth, rd<uint16_t>(rdram, table + frame::kWidth));
        wr<uint16_t>(rdram, gfx + kCtxHeight, rd<uint16_t>(rdram, table + frame::kHeight));
    }
    for (int32_t i = 0; i < count; i++) {
        zadove_call(rdram, ctx, func_8007180C, table + frame::kSize * static_cast<uint32_t>(i));
        add_s32(rdram, kRegistered, 1);
    }
}

void func_80071760(uint8_t* rdram, zadove_context* ctx) {
    ZadoveStackFrame frame(ctx, 8);
    zadove_call(rdram, ctx, osRecvMesg_zadove, kPoolQueue, frame.addr(0), kBlock);
    uint32_t rec = rd<uint32_t>(rdram, frame.addr(0));
    if (on_main_thread(rdram, ctx)) add_s32(rdram, kMainTaken, 1);
    ctx->r2 = static_cast<int32_t>(rec);
}

void func_8007180C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t rec = U32(ctx->r4);
    zadove_call(rdram, ctx, osSendMesg_zadove, kPoolQueue, rec, kBlock);
    if (on_main_thread(rdram, ctx)) add_s32(rdram, kMainTaken, -1);
}

void func_800717BC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t rec = U32(ctx->r4);
    zadove_call(rdram, ctx, osJamMesg_zadove, kPoolQueue, rec, kBlock);
    if (on_main_thread(rdram, ctx)) add_s32(rdram, kMainTaken, -1);
}

void func_8007185C(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = rd<int32_t>(rdram, kRegistered) - rd<int32_t>(rdram, kMainTaken);
}

void func_80071900(uint8_t* rdram, zadove_context* ctx) {
    while (rd<int32_t>(rdram, kRegistered) > 0) {
        // Sending 0 makes the VI thread give back the record it shows.
        if (rd<int32_t>(rdram, kRegistered) == 1) zadove_call(rdram, ctx, osSendMesg_zadove, kDisplayQueue, 0u, kBlock);
        zadove_call(rdram, ctx, func_80071760);
        add_s32(rdram, kRegistered, -1);
    }
}

}  // extern "C"

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_80071740, 0x80071740 - game::kMainRam, 0x80071760 - 0x80071740},
    {func_80071760, 0x80071760 - game::kMainRam, 0x800717BC - 0x80071760},
    {func_800717BC, 0x800717BC - game::kMainRam, 0x8007180C - 0x800717BC},
    {func_8007180C, 0x8007180C - game::kMainRam, 0x8007185C - 0x8007180C},
    {func_8007185C, 0x8007185C - game::kMainRam, 0x80071878 - 0x8007185C},
    {func_80071878, 0x80071878 - game::kMainRam, 0x80071900 - 0x80071878},
    {func_80071900, 0x80071900 - game::kMainRam, 0x80071974 - 0x80071900},
    {func_80071974, 0x80071974 - game::kMainRam, 0x80071B0C - 0x80071974},
    {func_80071B0C, 0x80071B0C - game::kMainRam, 0x80071C60 - 0x80071B0C},
});
