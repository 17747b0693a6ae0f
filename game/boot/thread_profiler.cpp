// Per-thread running time of the current and the last frame, for the debug
// display's time bars. Slots are numbered by console thread id; the four
// recording operations model the processor changing hands.
#include "game/function.h"
#include "boot/main_loop.h"

namespace {

constexpr uint32_t kSlots = 0x8010E3A0;
constexpr uint32_t kSlotSize = 56;
constexpr uint32_t kCurrentSlot = 0x800A9A10;
constexpr int32_t kFirstScheduled = 1;
constexpr int32_t kLastSlot = 20;
constexpr int32_t kFirstTotalled = 3;
constexpr int32_t kIdleSlot = 1;

namespace slot {
constexpr uint32_t kThread = 0x00;
constexpr uint32_t kState = 0x04;  // s16
constexpr uint32_t kStarted = 0x08;
constexpr uint32_t kStopped = 0x10;
constexpr uint32_t kStoppedLow = 0x14;
constexpr uint32_t kThisFrame = 0x18;
constexpr uint32_t kLastFrame = 0x20;
constexpr uint32_t kClearEnd = 0x34;
}  // namespace slot

constexpr int16_t kRegistered = 1;
constexpr int16_t kReady = 2;
constexpr int16_t kRunning = 4;
constexpr int16_t kWaiting = 8;

constexpr uint32_t kThreadPriority = 0x04;

uint32_t at(int32_t n) { return kSlots + kSlotSize * (uint32_t)n; }

void set_state(uint8_t* rdram, int32_t n, int16_t state) { wr<int16_t>(rdram, at(n) + slot::kState, state); }

// Stopping slot n at t: its run since the last start counts for this frame.
void stop(uint8_t* rdram, int32_t n, uint64_t t, int16_t state) {
    uint32_t s = at(n);
    set_state(rdram, n, state);
    wr<uint64_t>(rdram, s + slot::kStopped, t);
    uint64_t ran = t - rd<uint64_t>(rdram, s + slot::kStarted);
    wr<uint64_t>(rdram, s + slot::kThisFrame, rd<uint64_t>(rdram, s + slot::kThisFrame) + ran);
    wr<uint64_t>(rdram, s + slot::kStarted, 0);
}

void run(uint8_t* rdram, int32_t n, uint64_t t) {
    uint32_t s = at(n);
    set_state(rdram, n, kRunning);
    wr<uint64_t>(rdram, s + slot::kStarted, t);
    wr<uint32_t>(rdram, s + slot::kStoppedLow, 0);
    wr<int32_t>(rdram, kCurrentSlot, n);
}

uint64_t now(uint8_t* rdram, zadove_context* ctx) {
    game::call<osGetTime_zadove>(rdram, ctx);
    return ((uint64_t)(uint32_t)ctx->r2 << 32) | (uint32_t)ctx->r3;
}

int32_t caller_id(uint8_t* rdram, zadove_context* ctx) {
    return S32(game::call<osGetThreadId_zadove>(rdram, ctx, 0));
}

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

GAME_FUNC(0x8007C670, 0x80) {
    Frame f(rdram, ctx);
    int32_t n = f.arg_s32(0);
    uint32_t s = at(n);
    wr<uint32_t>(rdram, s + slot::kThread, f.arg_u32(1));
    set_state(rdram, n, kRegistered);
    for (uint32_t off = slot::kStarted; off < slot::kClearEnd; off += 4) wr<uint32_t>(rdram, s + off, 0);
}

GAME_FUNC(0x8007C6F0, 0x154) {
    Frame f(rdram, ctx);
    int32_t n = f.arg_s32(0);
    MaskedSection masked(rdram, ctx);
    int32_t caller_pri = S32(f.call<osGetThreadPri_zadove>(0));
    int32_t c = caller_id(rdram, ctx);
    uint64_t t = now(rdram, ctx);
    int32_t pri = S32(f.call<osGetThreadPri_zadove>(rd<uint32_t>(rdram, at(n) + slot::kThread)));
    if (pri > caller_pri) {
        stop(rdram, c, t, kReady);
        run(rdram, n, t);
    } else {
        set_state(rdram, n, kReady);
    }
}

GAME_FUNC(0x8007C844, 0x130) {
    MaskedSection masked(rdram, ctx);
    uint64_t t = now(rdram, ctx);
    int32_t c = caller_id(rdram, ctx);
    int32_t current = rd<int32_t>(rdram, kCurrentSlot);
    if (current != 0 && rd<int16_t>(rdram, at(current) + slot::kState) == kRunning) stop(rdram, current, t, kReady);
    run(rdram, c, t);
}

GAME_FUNC(0x8007C974, 0x120) {
    Frame f(rdram, ctx);
    int32_t best = kIdleSlot;
    int32_t best_pri = 0;
    for (int32_t n = kFirstScheduled; n <= kLastSlot; n++) {
        uint32_t thread = rd<uint32_t>(rdram, at(n) + slot::kThread);
        if (thread == 0 || rd<int16_t>(rdram, at(n) + slot::kState) != kReady) continue;
        int32_t pri = rd<int32_t>(rdram, thread + kThreadPriority);
        if (pri > best_pri) {
            best = n;
            best_pri = pri;
        }
    }
    f.ret((int64_t)best);
}

GAME_FUNC(0x8007CA94, 0x12C) {
    Frame f(rdram, ctx);
    MaskedSection masked(rdram, ctx);
    uint64_t t = now(rdram, ctx);
    int32_t c = caller_id(rdram, ctx);
    set_state(rdram, c, kWaiting);
    if (rd<uint64_t>(rdram, at(c) + slot::kStarted) != 0) stop(rdram, c, t, kWaiting);
    int32_t next = S32(f.call<func_8007C974>());
    wr<int32_t>(rdram, kCurrentSlot, next);
    run(rdram, next, t);
}

GAME_FUNC(0x8007CBC0, 0x1E0) {
    uint64_t total = 0;
    for (int32_t n = kFirstTotalled; n <= kLastSlot; n++) {
        uint32_t s = at(n);
        uint64_t ran = rd<uint64_t>(rdram, s + slot::kThisFrame);
        wr<uint64_t>(rdram, s + slot::kLastFrame, ran);
        wr<uint64_t>(rdram, s + slot::kThisFrame, 0);
        total += ran;
    }
    wr<uint64_t>(rdram, at(0) + slot::kLastFrame, total);
}

