// The graphics thread: one frame at a time, requested by the main loop and
// answered once the frame routine has built and submitted it.
#include "game/function.h"
#include "boot/stack_check.h"
#include "gfx/frame_threads.h"

namespace {

using namespace game::gfx_w1;
using namespace game::gfx_w1::gfxthread;

void rotate(uint8_t* rdram, uint32_t field) {
    uint32_t cur = timing::kRecord + field;
    wr<uint64_t>(rdram, cur + timing::kPrevious, rd<uint64_t>(rdram, cur));
    wr<uint64_t>(rdram, cur, 0);
}

}  // namespace


GAME_FUNC(0x800715E0, 0xE0) {
    game::call<func_8007E3D0>(rdram, ctx, kDoneQueue, kDoneName);
    game::call<func_8007E3D0>(rdram, ctx, kRequestQueue, kRequestName);
    game::call<osCreateMesgQueue_zadove>(rdram, ctx, kDoneQueue, kDoneBuffer, 1);
    game::call<osCreateMesgQueue_zadove>(rdram, ctx, kRequestQueue, kRequestBuffer, 1);
    game::call<StackCheck_Init>(rdram, ctx, kStackEntry, kStackBottom, kStackTop, 0u, kStackThreshold, kStackName);
    game::call<osCreateThread_zadove>(rdram, ctx, kThread, kThreadId, kEntry, 0u, kStackTop, kPriority);
    game::call<osStartThread_zadove>(rdram, ctx, kThread);
}

GAME_FUNC(0x800714C0, 0x120) {
    game::call<func_8007E3D0>(rdram, ctx, kRequestQueue, kRequestNameLoop);
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        game::call<osRecvMesg_zadove>(rdram, ctx, kRequestQueue, frame.addr(0), kBlock);
        // A fresh FrameRecord is taken when the frame is closed.
        uint32_t gfx = rd<uint32_t>(rdram, kGfxContextPtr);
        wr<uint32_t>(rdram, gfx + kCtxFramebuffer, 0);
        rotate(rdram, timing::kAudioRsp);
        rotate(rdram, timing::kGfxRsp);
        rotate(rdram, timing::kGfxRdp);
        game::call<func_80076828>(rdram, ctx);
        game::call<osSendMesg_zadove>(rdram, ctx, kDoneQueue, 0u, kBlock);
    }
}

GAME_FUNC(0x800716C0, 0x38) {
    wr<int32_t>(rdram, kGfxState, kGfxStateRequested);
    game::call<osSendMesg_zadove>(rdram, ctx, kRequestQueue, 0u, kBlock);
}

GAME_FUNC(0x800716F8, 0x48) {
    game::call<osRecvMesg_zadove>(rdram, ctx, kDoneQueue, 0u, kBlock);
    wr<int32_t>(rdram, kGfxState, kGfxStateReplied);
}


