// The graphics thread: one frame at a time, requested by the main loop and
// answered once the frame routine has built and submitted it.
#include "game/function.h"
#include "game/os.h"
#include "game/records/graphics_context.h"
#include "game/records/graphics_threads.h"
#include "game/records/os.h"

namespace game::gfx {
namespace {

// The current frame's ticks become the previous frame's.
void rotate(uint8_t* rdram, Field<uint64_t> current, Field<uint64_t> previous) {
    // The value must be saved before the field is cleared, or the previous frame would read 0.
    previous.set(rdram, FrameTiming::kAddress, current.get(rdram, FrameTiming::kAddress));
    current.set(rdram, FrameTiming::kAddress, 0);
}

}  // namespace
}  // namespace game::gfx

using namespace game;

GAME_FUNC(0x800715E0, 0xE0, gfx_thread_create) {
    Frame f(rdram, ctx);
    f.call<debug_name_add>(GfxThread::kDoneQueue, GfxThread::kDoneName);
    f.call<debug_name_add>(GfxThread::kRequestQueue, GfxThread::kRequestName);
    // Each queue holds one message. Both must exist before the thread starts, because its loop
    // waits on the request queue at once.
    f.call<osCreateMesgQueue_zadove>(GfxThread::kDoneQueue, GfxThread::kDoneBuffer, 1);
    f.call<osCreateMesgQueue_zadove>(GfxThread::kRequestQueue, GfxThread::kRequestBuffer, 1);
    f.call<StackCheck_Init>(GfxThread::kStackCheck, GfxThread::kStackBottom, GfxThread::kStackTop, 0u,
                            GfxThread::kStackThreshold, GfxThread::kStackName);
    // The thread gets the top of the stack, as the stack grows downwards. A created thread stays
    // stopped until osStartThread_zadove.
    f.call<osCreateThread_zadove>(GfxThread::kThread, GfxThread::kThreadId, GfxThread::kEntry, 0u, GfxThread::kStackTop,
                                  GfxThread::kPriority);
    f.call<osStartThread_zadove>(GfxThread::kThread);
}

// Does not return: each request received yields one build and one reply.
GAME_FUNC(0x800714C0, 0x120, gfx_thread_loop) {
    Frame f(rdram, ctx);
    f.call<debug_name_add>(GfxThread::kRequestQueue, GfxThread::kRequestNameLoop);
    ZadoveStackFrame frame(ctx, 8);
    for (;;) {
        f.call<osRecvMesg_zadove>(GfxThread::kRequestQueue, frame.addr(0), OSMesgQueue::kBlock);
        // A fresh FrameRecord is taken when the frame is closed.
        f.set(f.get(FrameBuild::context), GfxContext::framebuffer, 0);
        // The ticks are moved before the build, so the build finds the last frame's values in the
        // previous fields.
        gfx::rotate(rdram, FrameTiming::audio_rsp, FrameTiming::audio_rsp_previous);
        gfx::rotate(rdram, FrameTiming::gfx_rsp, FrameTiming::gfx_rsp_previous);
        gfx::rotate(rdram, FrameTiming::gfx_rdp, FrameTiming::gfx_rdp_previous);
        f.call<gfx_frame_build>();
        // Blocks while an earlier reply is still unread, so each gfx_frame_request needs its
        // gfx_frame_wait.
        f.call<osSendMesg_zadove>(GfxThread::kDoneQueue, 0u, OSMesgQueue::kBlock);
    }
}

GAME_FUNC(0x800716C0, 0x38, gfx_frame_request) {
    Frame f(rdram, ctx);
    // Set before the send, since the message can let the graphics thread run right away.
    f.set(FrameBuild::graphics_state, FrameBuild::kStateRequested);
    f.call<osSendMesg_zadove>(GfxThread::kRequestQueue, 0u, OSMesgQueue::kBlock);
}

GAME_FUNC(0x800716F8, 0x48, gfx_frame_wait) {
    Frame f(rdram, ctx);
    // The address 0 drops the message; only its arrival counts. The state changes after that, not
    // before.
    f.call<osRecvMesg_zadove>(GfxThread::kDoneQueue, 0u, OSMesgQueue::kBlock);
    f.set(FrameBuild::graphics_state, FrameBuild::kStateReplied);
}
