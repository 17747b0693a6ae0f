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
    Frame f(rdram, ctx);
    f.call<func_8007E3D0>(kDoneQueue, kDoneName);
    f.call<func_8007E3D0>(kRequestQueue, kRequestName);
    f.call<osCreateMesgQueue_zadove>(kDoneQueue, kDoneBuffer, 1);
    f.call<osCreateMesgQueue_zadove>(kRequestQueue, kRequestBuffer, 1);
    f.call<StackCheck_Init>(kStackEntry, kStackBottom, kStackTop, 0u, kStackThreshold, kStackName);
    f.call<osCreateThread_zadove>(kThread, kThreadId, kEntry, 0u, kStackTop, kPriority);
    f.call<osStartThread_zadove>(kThread);
}

GAME_FUNC(0x800714C0, 0x120) {
    Frame f(rdram, ctx);
    f.call<func_8007E3D0>(kRequestQueue, kRequestNameLoop);
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        f.call<osRecvMesg_zadove>(kRequestQueue, frame.addr(0), kBlock);
        // A fresh FrameRecord is taken when the frame is closed.
        uint32_t gfx = rd<uint32_t>(rdram, kGfxContextPtr);
        wr<uint32_t>(rdram, gfx + kCtxFramebuffer, 0);
        rotate(rdram, timing::kAudioRsp);
        rotate(rdram, timing::kGfxRsp);
        rotate(rdram, timing::kGfxRdp);
        f.call<func_80076828>();
        f.call<osSendMesg_zadove>(kDoneQueue, 0u, kBlock);
    }
}

GAME_FUNC(0x800716C0, 0x38) {
    Frame f(rdram, ctx);
    wr<int32_t>(rdram, kGfxState, kGfxStateRequested);
    f.call<osSendMesg_zadove>(kRequestQueue, 0u, kBlock);
}

GAME_FUNC(0x800716F8, 0x48) {
    Frame f(rdram, ctx);
    f.call<osRecvMesg_zadove>(kDoneQueue, 0u, kBlock);
    wr<int32_t>(rdram, kGfxState, kGfxStateReplied);
}


