// game/include/game/records/rsp_scheduler.h
// The RSP task scheduler: its 16 task records, the globals of the tasks in
// flight, and the console queues and threads it is made of.
#pragma once

#include "game/record.h"
#include "game/records/os.h"

namespace game {

// A console OSTask followed by the scheduler's own words.
struct SchedTask {
    static constexpr uint32_t kSize = 168;
    static constexpr uint32_t kRecords = 0x8010A7E8;
    static constexpr int kCount = 16;
    static constexpr Embedded<OSTask> task{0x00};
    // OSTask::type values; the scheduler adds two of its own.
    static constexpr uint32_t kTypeGraphics = 1, kTypeAudio = 2, kTypeRoutine = 4, kTypeMarker = 5;
    // The scheduler's words.
    static constexpr Field<uint32_t> done_queue{0x40};  // 0 = none
    static constexpr Field<uint32_t> done_msg{0x44};
    static constexpr Field<int32_t> state{0x48};
    static constexpr int32_t kRunning = 1, kYielded = 2, kRspDone = 3, kFinished = 4, kSubmitted = 5, kTaken = 6,
                             kFree = 7, kYieldRequested = 8;
    static constexpr Field<int32_t> ucode_row{0x4C};
    static constexpr uint32_t kAudioCopyBytes = 0x4C;  // what the audio slot copies of the driver's task
    static constexpr Field<uint32_t> routine{0x50}, routine_arg{0x54};
    static constexpr Field<uint64_t> rsp_start{0x58}, rsp_end{0x60}, rsp_time{0x68};
    static constexpr Field<uint64_t> rdp_start{0x70}, rdp_end{0x78}, rdp_time{0x80};
    static constexpr Field<uint32_t> owner{0xA0};  // the GfxBuffer of the task
};

// A console message queue of the scheduler and its message array.
struct SchedQueue {
    uint32_t queue, buffer;
    int32_t slots;
};

// A console thread of the scheduler, as it is created.
struct SchedThread {
    uint32_t record;
    int32_t id;
    uint32_t entry;
    uint32_t stack_bottom, stack_top;
    int32_t priority;
    uint32_t threshold;
    uint32_t stack_check;
    uint32_t name;
};

struct RspScheduler {
    static constexpr Global<uint32_t> current_rsp{0x8010B268};      // 0 = none
    static constexpr Global<uint32_t> current_rdp{0x8010B26C};      // 0 = none
    static constexpr uint32_t kAudioSlot = 0x8010A740;              // a SchedTask
    static constexpr Global<uint32_t> boot_ucode_size{0x800A849C};  // the graphics task template's +0xC
    static constexpr uint32_t kBootUcodeStart = 0x80091570, kBootUcodeEnd = 0x80091640;

    static constexpr SchedQueue kFrameDone{0x8010D850, 0x8010D868, 1};
    static constexpr SchedQueue kRun{0x8010D870, 0x8010D888, 2};
    static constexpr SchedQueue kRspFree{0x8010D890, 0x8010D8A8, 1};
    static constexpr SchedQueue kAudioGate{0x8010D8B0, 0x8010D8C8, 1};
    static constexpr SchedQueue kAudioDone{0x8010D8D0, 0x8010D8E8, 1};
    static constexpr SchedQueue kSubmit{0x8010D8F0, 0x8010D908, 10};
    static constexpr SchedQueue kYielded{0x8010D930, 0x8010D948, 1};
    static constexpr SchedQueue kRdpToken{0x8010A620, 0x8010A638, 1};
    static constexpr SchedQueue kRoutineWork{0x8010A6F8, 0x8010A710, 1};
    static constexpr SchedQueue kFreeTasks{0x8010A640, 0x8010A658, 16};
    static constexpr SchedQueue kGfxRspDone{0x8010A6D8, 0x8010A6F0, 1};
    static constexpr SchedQueue kSpEvent{0x8010A698, 0x8010A6B0, 1};
    static constexpr SchedQueue kDpEvent{0x8010A6B8, 0x8010A6D0, 1};
    static constexpr SchedQueue kAllQueues[] = {kFrameDone,  kRun,     kRspFree,  kAudioGate,   kAudioDone,
                                                kSubmit,     kYielded, kRdpToken, kRoutineWork, kFreeTasks,
                                                kGfxRspDone, kSpEvent, kDpEvent};
    static constexpr uint32_t kEventSp = 4, kEventDp = 9;

    static constexpr uint32_t kAudioRetraceQueue = 0x8010A718, kAudioRetraceBuffer = 0x8010A73C;
    static constexpr uint32_t kAudioRetraceClient = 0x8010A730;

    // In creation order.
    static constexpr SchedThread kSpThread{0x8010CFE0, 8,     0x80072668, 0x8010BA70, 0x8010BD70,
                                           22,         0x100, 0x8010CD90, 0x800B1DEC};
    static constexpr SchedThread kDpThread{0x8010D190, 9,     0x800727EC, 0x8010BD70, 0x8010C070,
                                           21,         0x100, 0x8010CDB0, 0x800B1DF4};
    static constexpr SchedThread kWorkerThread{0x8010D340, 14,    0x80071FF0, 0x8010C070, 0x8010C670,
                                               11,         0x400, 0x8010CDD0, 0x800B1DFC};
    static constexpr SchedThread kAudioThread{0x8010CE30, 10,    0x80071E2C, 0x8010B270, 0x8010BA70,
                                              13,         0x100, 0x8010CD70, 0x800B1E04};
    static constexpr SchedThread kDispatchThread{0x8010D4F0, 15,    0x80072320, 0x8010C670, 0x8010CA70,
                                                 19,         0x100, 0x8010CDF0, 0x800B1E0C};
    static constexpr SchedThread kGateThread{0x8010D6A0, 16,    0x80071C94, 0x8010CA70, 0x8010CD70,
                                             17,         0x100, 0x8010CE10, 0x800B1E14};

    // Debug names of thread ids, kThreadNameStride bytes apart from kThreadNames.
    static constexpr int32_t kNamedThreadIds[] = {1, 3, 4, 6, 7, 8, 9, 10, 12, 14, 15, 16};
    static constexpr uint32_t kThreadNames = 0x800B1CB4;
    static constexpr uint32_t kThreadNameStride = 8;
};

}  // namespace game
