// The graphics thread: one frame at a time, requested by the main loop and
// answered once the frame routine has built and submitted it.
#include "boot/stack_check.h"
#include "gfx/w1.h"

namespace {

using namespace game::gfx_w1;
using namespace game::gfx_w1::gfxthread;

void rotate(uint8_t* rdram, uint32_t field) {
    uint32_t cur = timing::kRecord + field;
    wr<uint64_t>(rdram, cur + timing::kPrevious, rd<uint64_t>(rdram, cur));
    wr<uint64_t>(rdram, cur, 0);
}

}  // namespace

extern "C" {

void func_800715E0(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_8007E3D0, kDoneQueue, kDoneName);
    zadove_call(rdram, ctx, func_8007E3D0, kRequestQueue, kRequestName);
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, kDoneQueue, kDoneBuffer, 1);
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, kRequestQueue, kRequestBuffer, 1);
    zadove_call(rdram, ctx, StackCheck_Init, kStackEntry, kStackBottom, kStackTop, 0u, kStackThreshold, kStackName);
    zadove_call(rdram, ctx, osCreateThread_zadove, kThread, kThreadId, kEntry, 0u, kStackTop, kPriority);
    zadove_call(rdram, ctx, osStartThread_zadove, kThread);
}

void func_800714C0(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_8007E3D0, kRequestQueue, kRequestNameLoop);
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        zadove_call(rdram, ctx, osRecvMesg_zadove, kRequestQueue, frame.addr(0), kBlock);
        // A fresh FrameRecord is taken when the frame is closed.
        uint32_t gfx = rd<uint32_t>(rdram, kGfxContextPtr);
        wr<uint32_t>(rdram, gfx + kCtxFramebuffer, 0);
        rotate(rdram, timing::kAudioRsp);
        rotate(rdram, timing::kGfxRsp);
        rotate(rdram, timing::kGfxRdp);
        zadove_call_addr(rdram, ctx, kFrameRoutine);
        zadove_call(rdram, ctx, osSendMesg_zadove, kDoneQueue, 0u, kBlock);
    }
}

void func_800716C0(uint8_t* rdram, zadove_context* ctx) {
    wr<int32_t>(rdram, kGfxState, kGfxStateRequested);
    zadove_call(rdram, ctx, osSendMesg_zadove, kRequestQueue, 0u, kBlock);
}

void func_800716F8(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, osRecvMesg_zadove, kDoneQueue, 0u, kBlock);
    wr<int32_t>(rdram, kGfxState, kGfxStateReplied);
}

}  // extern "C"

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_800714C0, 0x800714C0 - game::kMainRam, 0x800715E0 - 0x800714C0},
    {func_800715E0, 0x800715E0 - game::kMainRam, 0x800716C0 - 0x800715E0},
    {func_800716C0, 0x800716C0 - game::kMainRam, 0x800716F8 - 0x800716C0},
    {func_800716F8, 0x800716F8 - game::kMainRam, 0x80071740 - 0x800716F8},
});
