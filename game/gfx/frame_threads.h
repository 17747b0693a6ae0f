// The graphics thread with its frame handshake, the VI/swap thread with the
// frame-record pool, and the RSP task scheduler: console threads and queues
// at fixed console addresses, talking through message queues only.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/os.h"
#include "game/sections.h"
#include "zadove/translated.h"

namespace game::gfx_w1 {

constexpr int32_t kNoBlock = 0;
constexpr int32_t kBlock = 1;

// Shared by all three: the current GfxContext, the reset flag, the
// per-frame timing record.
constexpr uint32_t kGfxContextPtr = 0x800A8510;
constexpr uint32_t kResetFlag = 0x800A84E0;
constexpr uint32_t kGfxState = 0x800A851C;  // 1 requested, 2 replied, 0 marker reached
constexpr int32_t kGfxStateRequested = 1;
constexpr int32_t kGfxStateReplied = 2;
constexpr int32_t kGfxStateFrameEnd = 0;

namespace timing {
constexpr uint32_t kRecord = 0x8010DA10;
constexpr uint32_t kAudioRsp = 0x28;     // u64 current frame, +8 previous
constexpr uint32_t kGfxRsp = 0x38;
constexpr uint32_t kGfxRdp = 0x48;
constexpr uint32_t kPrevious = 8;
}  // namespace timing

// GfxContext words used here.
constexpr uint32_t kCtxWidth = 0x6;         // u16
constexpr uint32_t kCtxHeight = 0x8;        // u16
constexpr uint32_t kCtxFramebuffer = 0xC;   // u32 FrameRecord taken for the frame

// FrameRecord (frame form) fields.
namespace frame {
constexpr uint32_t kSize = 0x20;
constexpr uint32_t kPixels = 0x0;
constexpr uint32_t kWidth = 0xA;      // u16
constexpr uint32_t kHeight = 0xC;     // u16
constexpr uint32_t kRetraces = 0x14;  // u8 retraces to show
constexpr uint32_t kCounted = 0x15;   // u8 retraces counted
}  // namespace frame

constexpr int16_t kRetraceKind = 1;
constexpr uint32_t kQueueValidCount = 0x08;  // message queue record: messages held

// ---------------------------------------------------------------------------
// Graphics thread
// ---------------------------------------------------------------------------
namespace gfxthread {
constexpr uint32_t kRequestQueue = 0x80109CA0;
constexpr uint32_t kRequestBuffer = 0x80109CB8;
constexpr uint32_t kDoneQueue = 0x80109CC0;
constexpr uint32_t kDoneBuffer = 0x80109CD8;
constexpr uint32_t kThread = 0x801090D0;
constexpr int32_t kThreadId = 4;
constexpr int32_t kPriority = 12;
constexpr uint32_t kStackBottom = 0x80109280;
constexpr uint32_t kStackTop = 0x80109C80;
constexpr uint32_t kStackEntry = 0x80109C80;
constexpr uint32_t kStackThreshold = 0x400;
constexpr uint32_t kStackName = 0x800B1B24;
constexpr uint32_t kDoneName = 0x800B1B04;
constexpr uint32_t kRequestName = 0x800B1B14;
constexpr uint32_t kRequestNameLoop = 0x800B1AF4;
constexpr uint32_t kEntry = 0x800714C0;
// The frame build's frame routine.
constexpr uint32_t kFrameRoutine = 0x80076828;
}  // namespace gfxthread

// ---------------------------------------------------------------------------
// VI/swap thread and frame-record pool
// ---------------------------------------------------------------------------
namespace vi {
constexpr uint32_t kPoolQueue = 0x8010A1D0;
constexpr uint32_t kPoolBuffer = 0x8010A1E8;
constexpr int32_t kPoolSlots = 3;
constexpr uint32_t kDisplayQueue = 0x8010A1F8;
constexpr uint32_t kDisplayBuffer = 0x8010A210;
constexpr uint32_t kRetraceQueue = 0x8010A1B0;
constexpr uint32_t kRetraceBuffer = 0x8010A1C8;
constexpr uint32_t kRetraceClient = 0x8010A218;
constexpr uint32_t kThread = 0x80109CE0;
constexpr int32_t kThreadId = 6;
constexpr int32_t kPriority = 16;
constexpr uint32_t kStackBottom = 0x80109E90;
constexpr uint32_t kStackTop = 0x8010A190;
constexpr uint32_t kStackEntry = 0x8010A190;
constexpr uint32_t kStackThreshold = 0x100;
constexpr uint32_t kStackName = 0x800B1BC0;
constexpr uint32_t kPoolName = 0x800B1B78;
constexpr uint32_t kDisplayName = 0x800B1B88;
constexpr uint32_t kRetraceName = 0x800B1B98;
constexpr uint32_t kThreadName = 0x800B1BB0;
constexpr uint32_t kEntry = 0x80071974;
constexpr uint32_t kRegistered = 0x800A8484;  // s32
constexpr uint32_t kMainTaken = 0x800A8480;   // s32, taken minus put back by thread 3
constexpr uint32_t kBlackFlag = 0x800A8488;
constexpr int32_t kMainThreadId = 3;
constexpr int32_t kFramebufferBits = 16;
}  // namespace vi

// ---------------------------------------------------------------------------
// RSP task scheduler
// ---------------------------------------------------------------------------
namespace sched {
// SchedTask (168 bytes), an OSTask followed by the scheduler's words.
constexpr uint32_t kTasks = 0x8010A7E8;
constexpr uint32_t kTaskSize = 168;
constexpr int kTaskCount = 16;
constexpr uint32_t kType = 0x00;
constexpr uint32_t kDisplayList = 0x30;
constexpr uint32_t kDoneQueue = 0x40;
constexpr uint32_t kDoneMsg = 0x44;
constexpr uint32_t kState = 0x48;
constexpr uint32_t kRoutine = 0x50;
constexpr uint32_t kRoutineArg = 0x54;
constexpr uint32_t kRspStart = 0x58;
constexpr uint32_t kRspEnd = 0x60;
constexpr uint32_t kRspTime = 0x68;
constexpr uint32_t kRdpStart = 0x70;
constexpr uint32_t kRdpEnd = 0x78;
constexpr uint32_t kRdpTime = 0x80;
constexpr uint32_t kOwner = 0xA0;
constexpr uint32_t kAudioCopyBytes = 0x4C;

constexpr uint32_t kTypeGraphics = 1;
constexpr uint32_t kTypeAudio = 2;
constexpr uint32_t kTypeRoutine = 4;
constexpr uint32_t kTypeMarker = 5;

constexpr int32_t kRunning = 1;
constexpr int32_t kYielded = 2;
constexpr int32_t kRspDone = 3;
constexpr int32_t kFinished = 4;
constexpr int32_t kSubmitted = 5;
constexpr int32_t kTaken = 6;
constexpr int32_t kFree = 7;
constexpr int32_t kYieldRequested = 8;

// Graphics buffer (a task's owner) words.
constexpr uint32_t kOwnerBusy = 0x00;
constexpr uint32_t kOwnerPixelSize = 0x11;  // u8
constexpr uint32_t kOwnerWidth = 0x12;      // u16
constexpr uint32_t kOwnerHeight = 0x14;     // u16
constexpr uint32_t kOwnerFramebuffer = 0x18;
constexpr uint32_t kOwnerFrameRecord = 0x20;

constexpr uint32_t kCurrentRsp = 0x8010B268;
constexpr uint32_t kCurrentRdp = 0x8010B26C;
constexpr uint32_t kAudioSlot = 0x8010A740;
constexpr uint32_t kBootUcodeSizeWord = 0x800A849C;
constexpr uint32_t kBootUcodeStart = 0x80091570;
constexpr uint32_t kBootUcodeEnd = 0x80091640;

struct Queue {
    uint32_t queue, buffer;
    int32_t slots;
};
constexpr Queue kFrameDone{0x8010D850, 0x8010D868, 1};
constexpr Queue kRun{0x8010D870, 0x8010D888, 2};
constexpr Queue kRspFree{0x8010D890, 0x8010D8A8, 1};
constexpr Queue kAudioGate{0x8010D8B0, 0x8010D8C8, 1};
constexpr Queue kAudioDone{0x8010D8D0, 0x8010D8E8, 1};
constexpr Queue kSubmit{0x8010D8F0, 0x8010D908, 10};
constexpr Queue kYieldedQ{0x8010D930, 0x8010D948, 1};
constexpr Queue kRdpToken{0x8010A620, 0x8010A638, 1};
constexpr Queue kRoutineWork{0x8010A6F8, 0x8010A710, 1};
constexpr Queue kFreeTasks{0x8010A640, 0x8010A658, 16};
constexpr Queue kGfxRspDone{0x8010A6D8, 0x8010A6F0, 1};
constexpr Queue kSpEvent{0x8010A698, 0x8010A6B0, 1};
constexpr Queue kDpEvent{0x8010A6B8, 0x8010A6D0, 1};
constexpr Queue kAllQueues[] = {kFrameDone, kRun,         kRspFree, kAudioGate,  kAudioDone, kSubmit, kYieldedQ,
                                kRdpToken,  kRoutineWork, kFreeTasks, kGfxRspDone, kSpEvent,  kDpEvent};

constexpr uint32_t kAudioRetraceQueue = 0x8010A718;
constexpr uint32_t kAudioRetraceBuffer = 0x8010A73C;
constexpr uint32_t kAudioRetraceClient = 0x8010A730;

constexpr uint32_t kEventSp = 4;
constexpr uint32_t kEventDp = 9;

struct Thread {
    uint32_t record;
    int32_t id;
    uint32_t entry;
    uint32_t stack_bottom, stack_top;
    int32_t priority;
    uint32_t threshold;
    uint32_t check_entry;
    uint32_t name;
};
// In creation order.
constexpr Thread kSpThread{0x8010CFE0, 8, 0x80072668, 0x8010BA70, 0x8010BD70, 22, 0x100, 0x8010CD90, 0x800B1DEC};
constexpr Thread kDpThread{0x8010D190, 9, 0x800727EC, 0x8010BD70, 0x8010C070, 21, 0x100, 0x8010CDB0, 0x800B1DF4};
constexpr Thread kWorkerThread{0x8010D340, 14, 0x80071FF0, 0x8010C070, 0x8010C670, 11, 0x400, 0x8010CDD0, 0x800B1DFC};
constexpr Thread kAudioThread{0x8010CE30, 10, 0x80071E2C, 0x8010B270, 0x8010BA70, 13, 0x100, 0x8010CD70, 0x800B1E04};
constexpr Thread kDispatchThread{0x8010D4F0, 15, 0x80072320, 0x8010C670, 0x8010CA70, 19, 0x100, 0x8010CDF0, 0x800B1E0C};
constexpr Thread kGateThread{0x8010D6A0, 16, 0x80071C94, 0x8010CA70, 0x8010CD70, 17, 0x100, 0x8010CE10, 0x800B1E14};

// Debug names of thread ids, 8 bytes apart from kThreadNames.
constexpr int32_t kNamedThreadIds[] = {1, 3, 4, 6, 7, 8, 9, 10, 12, 14, 15, 16};
constexpr uint32_t kThreadNames = 0x800B1CB4;
constexpr uint32_t kThreadNameStride = 8;

// Neighbours of other parts of the game, called by address.
constexpr uint32_t kSoundStart = 0x80010520;
constexpr uint32_t kAudioFrame = 0x80009930;
}  // namespace sched

}  // namespace game::gfx_w1

// Graphics thread and handshake.

// VI thread and frame-record pool.

// RSP task scheduler.
// Thread entries.
