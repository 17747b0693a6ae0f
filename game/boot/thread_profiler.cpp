// Per-thread running time of the current and the last frame, for the debug
// display's time bars, and the RDP's counters beside them. Slots are
// numbered by console thread id; the four recording operations model the
// processor changing hands.
#include "game/function.h"
#include "boot/console_time.h"
#include "game/os.h"
#include "game/records/os.h"
#include "game/records/thread_profiler.h"

namespace {

using game::ProfilerSlot;
using game::ThreadProfiler;

constexpr uint32_t kRdpCounters = 4;  // clock, command busy, pipe busy, texture load

uint32_t at(int32_t n) { return ThreadProfiler::slots.at(static_cast<uint32_t>(n)); }

void set_state(uint8_t* rdram, int32_t n, int16_t state) { ProfilerSlot::state.set(rdram, at(n), state); }

// Stopping slot n at t: its run since the last start counts for this frame.
void stop(uint8_t* rdram, int32_t n, uint64_t t, int16_t state) {
    uint32_t s = at(n);
    set_state(rdram, n, state);
    ProfilerSlot::stopped.set(rdram, s, t);
    const uint64_t ran = t - ProfilerSlot::started.get(rdram, s);
    ProfilerSlot::this_frame.set(rdram, s, ProfilerSlot::this_frame.get(rdram, s) + ran);
    ProfilerSlot::started.set(rdram, s, 0u);
}

void run(uint8_t* rdram, int32_t n, uint64_t t) {
    uint32_t s = at(n);
    set_state(rdram, n, ProfilerSlot::kRunning);
    ProfilerSlot::started.set(rdram, s, t);
    ProfilerSlot::stopped_low.set(rdram, s, 0u);
    ThreadProfiler::current_slot.set(rdram, n);
}

uint64_t now(uint8_t* rdram, zadove_context* ctx) { return game::boot::console_time(Frame(rdram, ctx)); }

int32_t caller_id(uint8_t* rdram, zadove_context* ctx) { return S32(game::call<osGetThreadId_zadove>(rdram, ctx, 0)); }

// The recording operations change the records with interrupts masked.
struct MaskedSection {
    MaskedSection(uint8_t* rdram, zadove_context* ctx) : rdram_(rdram), ctx_(ctx) {
        old_ = U32(game::call<osSetIntMask_zadove>(rdram, ctx, 1));
    }
    ~MaskedSection() { game::call<osSetIntMask_zadove>(rdram_, ctx_, old_); }
    uint8_t* rdram_;
    zadove_context* ctx_;
    uint32_t old_;
};

}  // namespace

// rdp_clock_read: the RDP's clock counter, the first of the four the
// console library reads, as a 64-bit count (r2 high, r3 low). The array
// starts cleared: nothing is left in it where no RDP counts.
GAME_FUNC(0x8007C030, 0x144, rdp_clock_read) {
    Frame f(rdram, ctx);
    const ZadoveStackFrame frame(ctx, 4 * kRdpCounters);
    const uint32_t counters = frame.addr(0);
    fill_words(rdram, counters, 0, kRdpCounters);
    f.call<osDpGetCounters_zadove>(counters);
    const double clock = static_cast<double>(f.rd<uint32_t>(counters));
    f.ret_u64(f.call_u64<__d_to_ull_zadove>(clock));
}

// debug_time_bars_frame: the time bars show the last frame, so each frame
// moves the counted times into it.
GAME_FUNC(0x8007C1A0, 0x150, debug_time_bars_frame) {
    Frame f(rdram, ctx);
    f.call<profiler_frame_snapshot>();
}

GAME_FUNC(0x8007C670, 0x80, profiler_slot_register) {
    Frame f(rdram, ctx);
    int32_t n = f.arg_s32(0);
    uint32_t s = at(n);
    f.set(s, ProfilerSlot::thread, f.arg_u32(1));
    set_state(rdram, n, ProfilerSlot::kRegistered);
    fill_words(rdram, s + ProfilerSlot::started.offset, 0,
               words_covering(ProfilerSlot::kClearEnd - ProfilerSlot::started.offset));
}

GAME_FUNC(0x8007C6F0, 0x154, profiler_thread_ready) {
    Frame f(rdram, ctx);
    int32_t n = f.arg_s32(0);
    MaskedSection masked(rdram, ctx);
    int32_t caller_pri = S32(f.call<osGetThreadPri_zadove>(0));
    int32_t c = caller_id(rdram, ctx);
    uint64_t t = now(rdram, ctx);
    int32_t pri = S32(f.call<osGetThreadPri_zadove>(f.get(at(n), ProfilerSlot::thread)));
    if (pri > caller_pri) {
        stop(rdram, c, t, ProfilerSlot::kReady);
        run(rdram, n, t);
    } else {
        set_state(rdram, n, ProfilerSlot::kReady);
    }
}

GAME_FUNC(0x8007C844, 0x130, profiler_thread_run) {
    Frame f(rdram, ctx);
    MaskedSection masked(rdram, ctx);
    uint64_t t = now(rdram, ctx);
    int32_t c = caller_id(rdram, ctx);
    const int32_t current = f.get(ThreadProfiler::current_slot);
    if (current != 0 && f.get(at(current), ProfilerSlot::state) == ProfilerSlot::kRunning) {
        stop(rdram, current, t, ProfilerSlot::kReady);
    }
    run(rdram, c, t);
}

GAME_FUNC(0x8007C974, 0x120, profiler_next_slot) {
    Frame f(rdram, ctx);
    int32_t best = ThreadProfiler::kIdleSlot;
    int32_t best_pri = 0;
    for (int32_t n = ThreadProfiler::kFirstScheduled; n <= ThreadProfiler::kLastSlot; n++) {
        const uint32_t thread = f.get(at(n), ProfilerSlot::thread);
        if (thread == 0 || f.get(at(n), ProfilerSlot::state) != ProfilerSlot::kReady) continue;
        const int32_t pri = f.get(thread, game::OSThread::priority);
        if (pri > best_pri) {
            best = n;
            best_pri = pri;
        }
    }
    f.ret(best);
}

GAME_FUNC(0x8007CA94, 0x12C, profiler_thread_wait) {
    Frame f(rdram, ctx);
    MaskedSection masked(rdram, ctx);
    uint64_t t = now(rdram, ctx);
    int32_t c = caller_id(rdram, ctx);
    set_state(rdram, c, ProfilerSlot::kWaiting);
    if (f.get(at(c), ProfilerSlot::started) != 0) stop(rdram, c, t, ProfilerSlot::kWaiting);
    int32_t next = S32(f.call<profiler_next_slot>());
    f.set(ThreadProfiler::current_slot, next);
    run(rdram, next, t);
}

GAME_FUNC(0x8007CBC0, 0x1E0, profiler_frame_snapshot) {
    Frame f(rdram, ctx);
    uint64_t total = 0;
    for (int32_t n = ThreadProfiler::kFirstTotalled; n <= ThreadProfiler::kLastSlot; n++) {
        const uint32_t s = at(n);
        const uint64_t ran = f.get(s, ProfilerSlot::this_frame);
        f.set(s, ProfilerSlot::last_frame, ran);
        f.set(s, ProfilerSlot::this_frame, 0u);
        total += ran;
    }
    f.set(at(0), ProfilerSlot::last_frame, total);
}
