// The audio driver's frame routine: the scheduler calls it once per pass and
// every N-th call builds one audio task for the microcode.
#include "game/function.h"
#include "audio/driver_frame.h"
#include "game/hooks.h"
#include "game/os.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a1;

constexpr uint32_t kNoBlock = 0;
constexpr uint32_t kBlock = 1;
constexpr uint32_t kStopTimerLimit = 16;

uint32_t field(uint32_t off) { return kDriver + off; }

// Non-blocking receive: true when a message was taken.
bool try_recv(uint8_t* rdram, zadove_context* ctx, uint32_t queue, uint32_t msg_addr) {
    return static_cast<int32_t>(game::call<osRecvMesg_zadove>(rdram, ctx, queue, msg_addr, kNoBlock)) == 0;
}

void run_per_call_routine(uint8_t* rdram, zadove_context* ctx) {
    uint32_t routine = rd<uint32_t>(rdram, kPerCallRoutine);
    if (routine != 0) game::call_addr(rdram, ctx, routine);
}

// Every DMA started for this frame must have reported before synthesis reads
// its samples; stray messages beyond that are dropped.
void wait_for_sample_dmas(uint8_t* rdram, zadove_context* ctx) {
    uint32_t queue = field(drv::kDmaQueue);
    int32_t started = rd<int32_t>(rdram, field(drv::kDmasStarted));
    int32_t missing = 0;
    for (int32_t i = 0; i < started; i++) {
        if (!try_recv(rdram, ctx, queue, 0)) missing++;
    }
    for (int32_t i = 0; i < missing; i++) game::call<osRecvMesg_zadove>(rdram, ctx, queue, 0u, kBlock);
    int32_t strays = rd<int32_t>(rdram, queue + kQueueValidCount);
    for (int32_t i = 0; i < strays; i++) try_recv(rdram, ctx, queue, 0);
    wr<int32_t>(rdram, field(drv::kDmasStarted), 0);
}

void fill_task(uint8_t* rdram, uint32_t t, uint32_t cmd_buffer, uint32_t commands) {
    wr<uint32_t>(rdram, t + task::kSchedWord0, 0);
    wr<uint32_t>(rdram, t + task::kSchedWord1, 0);
    wr<uint32_t>(rdram, t + task::kType, task::kAudioTaskType);
    wr<uint32_t>(rdram, t + task::kFlags, 0);
    wr<uint32_t>(rdram, t + task::kBootUcode, task::kAudioUcode);
    wr<uint32_t>(rdram, t + task::kBootUcodeSize, task::kAudioUcodeSize);
    wr<uint32_t>(rdram, t + task::kUcode, task::kAudioUcode);
    wr<uint32_t>(rdram, t + task::kUcodeSize, task::kAudioUcodeSize);
    wr<uint32_t>(rdram, t + task::kUcodeData, task::kAudioUcodeData);
    wr<uint32_t>(rdram, t + task::kUcodeDataSize, task::kAudioUcodeDataSize);
    wr<uint32_t>(rdram, t + task::kDramStack, 0);
    wr<uint32_t>(rdram, t + task::kDramStackSize, 0);
    wr<uint32_t>(rdram, t + task::kOutputBuff, 0);
    wr<uint32_t>(rdram, t + task::kOutputBuffSize, 0);
    wr<uint32_t>(rdram, t + task::kDataPtr, cmd_buffer);
    wr<uint32_t>(rdram, t + task::kDataSize, commands * kAbiCmdSize);
    wr<uint32_t>(rdram, t + task::kYieldData, 0);
    wr<uint32_t>(rdram, t + task::kYieldDataSize, 0);
}

}  // namespace

GAME_FUNC(0x80009930, 0x890) {
    Frame f(rdram, ctx);
    int32_t counter = rd<int32_t>(rdram, field(drv::kCallCounter)) + 1;
    wr<int32_t>(rdram, field(drv::kCallCounter), counter);
    int32_t n = rd<int16_t>(rdram, field(drv::kFrameMultiple));
    if (n == 0) do_break(0x80009930);
    int32_t k = counter % n;

    if (k != 0) {
        run_per_call_routine(rdram, ctx);
        k = rd<int32_t>(rdram, field(drv::kCallCounter)) % n;
        f.ret((k + 1 == n) ? static_cast<gpr>(static_cast<int32_t>(rd<uint32_t>(rdram, kWaitingTask))) : 0);
        return;
    }

    f.call<osSendMesg_zadove>(rd<uint32_t>(rdram, field(drv::kFrameStartQueue)),
                static_cast<uint32_t>(counter), kNoBlock);

    uint32_t cur = (rd<uint32_t>(rdram, field(drv::kOutIndex)) + 1) % kBuffersInRotation;
    wr<uint32_t>(rdram, field(drv::kOutIndex), cur);
    uint32_t old = (cur + 1) % kBuffersInRotation;
    uint32_t ti = rd<uint32_t>(rdram, field(drv::kTaskIndex)) ^ 1;
    wr<uint32_t>(rdram, field(drv::kTaskIndex), ti);

    uint32_t queued = static_cast<uint32_t>(f.call<osAiGetLength_zadove>()) / 4;
    int16_t old_count = rd<int16_t>(rdram, field(drv::kOutCounts) + 2 * old);
    if (rd<uint32_t>(rdram, field(drv::kStopTimer)) < kStopTimerLimit && old_count != 0) {
        f.call<func_8000AD10>(rd<uint32_t>(rdram, field(drv::kOutBuffers) + 4 * old),
                         static_cast<uint32_t>(static_cast<int32_t>(old_count) * 4));
    }

    run_per_call_routine(rdram, ctx);
    wait_for_sample_dmas(rdram, ctx);

    f.call<func_80005F80>();
    f.call<func_80007B44>(static_cast<uint32_t>(rd<uint8_t>(rdram, field(drv::kResetState))));

    if (rd<uint8_t>(rdram, field(drv::kResetState)) != 0) {
        if (f.call<func_80004AD8>() == 0) {
            if (rd<uint8_t>(rdram, field(drv::kResetState)) == 0) {
                f.call<osSendMesg_zadove>(rd<uint32_t>(rdram, field(drv::kResetDoneQueue)),
                            static_cast<uint32_t>(rd<uint8_t>(rdram, field(drv::kResetConfig))), kNoBlock);
            }
            wr<uint32_t>(rdram, kWaitingTask, 0);
            f.ret(0);
            return;
        }
    }

    uint32_t stop = rd<uint32_t>(rdram, field(drv::kStopTimer));
    if (stop > kStopTimerLimit) {
        f.ret(0);
        return;
    }
    if (stop != 0) wr<uint32_t>(rdram, field(drv::kStopTimer), stop + 1);

    uint32_t t = field(drv::kTasks) + drv::kTaskRecordSize * ti;
    wr<uint32_t>(rdram, field(drv::kCurTask), t);
    uint32_t cmd_buffer = rd<uint32_t>(rdram, field(drv::kCmdBuffers) + 4 * ti);
    wr<uint32_t>(rdram, field(drv::kCmdWrite), cmd_buffer);

    // Keeps the output about target frames ahead in steps of 16; the s16
    // store lets a negative difference wrap to a value the minimum replaces.
    uint32_t count_addr = field(drv::kOutCounts) + 2 * cur;
    int32_t target = rd<int16_t>(rdram, field(drv::kTargetFill));
    wr<int16_t>(rdram, count_addr, static_cast<int16_t>(((target - static_cast<int32_t>(queued) + 0x80) & 0xFFF0) + 0x10));
    if (rd<int16_t>(rdram, count_addr) < rd<int16_t>(rdram, field(drv::kMinCount))) {
        wr<int16_t>(rdram, count_addr, rd<int16_t>(rdram, field(drv::kMinCount)));
    }
    if (rd<int16_t>(rdram, count_addr) > rd<int16_t>(rdram, field(drv::kMaxCount))) {
        wr<int16_t>(rdram, count_addr, rd<int16_t>(rdram, field(drv::kMaxCount)));
    }
    int32_t count = rd<int16_t>(rdram, count_addr);

    if (rd<uint8_t>(rdram, field(drv::kResetState)) == 0) {
        ZadoveStackFrame frame(ctx, 8);
        uint32_t batch_queue = rd<uint32_t>(rdram, field(drv::kBatchQueue));
        bool any = false;
        while (try_recv(rdram, ctx, batch_queue, frame.addr())) {
            any = true;
            f.call<func_8000A480>(rd<uint32_t>(rdram, frame.addr()));
        }
        if (!any && rd<uint8_t>(rdram, field(drv::kBatchStopped)) != 0) {
            f.call<func_8000A3E8>();
        }
    }

    uint32_t out_buffer = rd<uint32_t>(rdram, field(drv::kOutBuffers) + 4 * cur);
    uint32_t commands;
    {
        ZadoveStackFrame frame(ctx, 8);
        wr<uint32_t>(rdram, frame.addr(), 0);
        uint32_t next = static_cast<uint32_t>(f.call<func_800007B0>(rd<uint32_t>(rdram, field(drv::kCmdWrite)), frame.addr(),
                                                               out_buffer, static_cast<uint32_t>(count)));
        wr<uint32_t>(rdram, field(drv::kCmdWrite), next);
        commands = rd<uint32_t>(rdram, frame.addr());
    }

    // The seed mixes the timer with a sample an earlier task wrote; the
    // synthesis takes a noise wave from the driver's own code bytes at it.
    uint32_t seed = rd<uint32_t>(rdram, field(drv::kSeed)) + static_cast<uint32_t>(counter);
    seed *= static_cast<uint32_t>(f.call<osGetCount_zadove>());
    seed += static_cast<uint32_t>(static_cast<int32_t>(
        rd<int16_t>(rdram, out_buffer + 2 * (static_cast<uint32_t>(counter) & 0xFF))));
    wr<uint32_t>(rdram, field(drv::kSeed), seed);
    wr<uint32_t>(rdram, kWaveSampleAddr, 0x80009930 + (seed & 0xFFF0));

    fill_task(rdram, t, cmd_buffer, commands);
    if (static_cast<int32_t>(commands) > rd<int32_t>(rdram, kMaxCommands)) wr<uint32_t>(rdram, kMaxCommands, commands);

    if (n == 1) {
        f.ret(static_cast<int32_t>(t));
    } else {
        wr<uint32_t>(rdram, kWaitingTask, t);
        f.ret(0);
    }
}

GAME_FUNC(0x8000AD10, 0x90) {
    Frame f(rdram, ctx);
    f.call<tavik_ai_set_next_buffer>(f.arg_u32(0), f.arg_u32(1));
    f.ret(0);
}

