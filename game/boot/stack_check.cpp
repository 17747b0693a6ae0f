// The stack check every game thread registers with, the debug name
// registry for thread ids and queue addresses, the printer front ends and
// the timer sleep.
#include "game/function.h"
#include "boot/stack_check.h"
#include "game/os.h"
#include "game/sections.h"
#include "game/console_args.h"
#include "libc/libc.h"

namespace {

using console_args::set_result;

// StackCheckEntry, owned by the registering thread.
namespace entry {
constexpr uint32_t kNext = 0x00;
constexpr uint32_t kPrev = 0x04;
constexpr uint32_t kBottom = 0x08;
constexpr uint32_t kTop = 0x0C;
constexpr uint32_t kFill = 0x10;
constexpr uint32_t kMinFree = 0x14;
constexpr uint32_t kName = 0x18;
}  // namespace entry

constexpr uint32_t kListHead = 0x800AA3A0;
constexpr uint32_t kListTail = 0x800AA3A4;
constexpr uint32_t kNoFill = 0xFFFFFFFF;
constexpr uint32_t kNoMinimum = 0xFFFFFFFF;

enum StackState : uint32_t { kStackOk = 0, kStackLow = 1, kStackExhausted = 2 };

uint32_t get(uint8_t* rdram, uint32_t addr) { return rd<uint32_t>(rdram, addr); }
void set(uint8_t* rdram, uint32_t addr, uint32_t v) { wr<uint32_t>(rdram, addr, v); }

uint32_t check_one(uint8_t* rdram, uint32_t e) {
    uint32_t bottom = get(rdram, e + entry::kBottom), top = get(rdram, e + entry::kTop);
    uint32_t fill = get(rdram, e + entry::kFill), min_free = get(rdram, e + entry::kMinFree);
    if (bottom >= top) return kStackExhausted;
    uint32_t p = bottom;
    while (p < top && get(rdram, p) == fill) p += 4;
    uint32_t untouched = p - bottom;
    if (untouched == 0) return kStackExhausted;
    if (untouched < min_free && min_free != kNoMinimum) return kStackLow;
    return kStackOk;
}

}  // namespace

GAME_ROUTINE(StackCheck_Init) {
    Frame f(rdram, ctx);
    uint32_t e = f.arg_u32(0);
    if (e == 0) {
        set(rdram, kListHead, 0);
        return;
    }
    uint32_t bottom = f.arg_u32(1), top = f.arg_u32(2), fill = f.arg_u32(3);
    set(rdram, e + entry::kBottom, bottom);
    set(rdram, e + entry::kTop, top);
    set(rdram, e + entry::kFill, fill);
    set(rdram, e + entry::kMinFree, f.arg_u32(4));
    set(rdram, e + entry::kName, f.arg_u32(5));
    uint32_t tail = get(rdram, kListTail);
    set(rdram, e + entry::kNext, 0);
    set(rdram, e + entry::kPrev, tail);
    if (tail != 0) set(rdram, tail + entry::kNext, e);
    if (get(rdram, kListHead) == 0) set(rdram, kListHead, e);
    set(rdram, kListTail, e);
    if (fill != kNoFill) {
        for (uint32_t p = bottom; p < top; p += 4) set(rdram, p, fill);
    }
}

GAME_ROUTINE(StackCheck_Cleanup) {
    Frame f(rdram, ctx);
    uint32_t e = f.arg_u32(0);
    uint32_t next = get(rdram, e + entry::kNext), prev = get(rdram, e + entry::kPrev);
    if (prev != 0) {
        set(rdram, prev + entry::kNext, next);
    } else {
        set(rdram, kListHead, next);
    }
    if (next != 0) {
        // The successor must not keep pointing back at a removed entry, or
        // its own removal later writes into that entry's memory.
        set(rdram, next + entry::kPrev, prev);
    } else {
        set(rdram, kListTail, prev);
    }
}

GAME_ROUTINE(StackCheck_Check) {
    Frame f(rdram, ctx);
    uint32_t e = f.arg_u32(0);
    if (e != 0) return set_result(ctx, check_one(rdram, e));
    uint32_t any = 0;
    for (uint32_t p = get(rdram, kListHead); p != 0; p = get(rdram, p + entry::kNext)) {
        if (check_one(rdram, p) != kStackOk) any = 1;
    }
    set_result(ctx, any);
}

namespace {
constexpr uint32_t kNameTable = 0x8010ED90;  // {u32 key, u32 name} x 100
constexpr uint32_t kNameCount = 0x800A9A50;
constexpr uint32_t kMaxNames = 100;
constexpr uint32_t kDefaultName = 0x800B2F20;
}  // namespace

GAME_FUNC(0x8007E458, 0x10) { set(rdram, kNameCount, 0); }

GAME_FUNC(0x8007E3D0, 0x3C) {
    Frame f(rdram, ctx);
    uint32_t n = get(rdram, kNameCount);
    if (n >= kMaxNames) return;
    set(rdram, kNameTable + 8 * n, f.arg_u32(0));
    set(rdram, kNameTable + 8 * n + 4, f.arg_u32(1));
    set(rdram, kNameCount, n + 1);
}

GAME_FUNC(0x8007E40C, 0x4C) {
    Frame f(rdram, ctx);
    uint32_t key = f.arg_u32(0), n = get(rdram, kNameCount);
    for (uint32_t i = 0; i < n && i < kMaxNames; i++) {
        if (get(rdram, kNameTable + 8 * i) == key) return set_result(ctx, get(rdram, kNameTable + 8 * i + 4));
    }
    set_result(ctx, kDefaultName);
}

GAME_ROUTINE(vaprintf) {
    Frame f(rdram, ctx);
    uint32_t record = f.arg_u32(0), fmt = f.arg_u32(1), ap = f.arg_u32(2);
    f.call<_Printf>(get(rdram, record), record, fmt, ap);
}

GAME_ROUTINE(aprintf) {
    Frame f(rdram, ctx);
    // Spilled into the caller's argument area so that the variable
    // arguments lie contiguous with those on the stack.
    uint32_t sp = static_cast<uint32_t>(ctx->r29);
    set(rdram, sp + 4, f.arg_u32(1));
    set(rdram, sp + 8, f.arg_u32(2));
    set(rdram, sp + 12, f.arg_u32(3));
    f.call<vaprintf>(f.arg_u32(0), f.arg_u32(1), sp + 8);
}

namespace {
constexpr uint32_t kMesgQueueSize = 0x18;
constexpr uint32_t kTimerSize = 0x20;
constexpr uint32_t kOsMesgBlock = 1;
}  // namespace

GAME_ROUTINE(csleep) {
    Frame f(rdram, ctx);
    uint64_t ticks = (static_cast<uint64_t>(f.arg_u32(0)) << 32) | f.arg_u32(1);
    ZadoveStackFrame frame(ctx, kMesgQueueSize + kTimerSize + 8);
    uint32_t queue = frame.addr(0), timer = frame.addr(kMesgQueueSize), buffer = frame.addr(kMesgQueueSize + kTimerSize);
    f.call<osCreateMesgQueue_zadove>(queue, buffer, 1u);
    f.call<osSetTimer_zadove>(timer, zadove_u64{ticks}, zadove_u64{0}, queue, 0u);
    f.call<osRecvMesg_zadove>(queue, 0u, kOsMesgBlock);
}

