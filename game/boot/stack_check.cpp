// The stack check every game thread registers with, the debug name
// registry for thread ids and queue addresses, the printer front ends and
// the timer sleep.
#include "game/function.h"
#include "game/os.h"
#include "game/records/os.h"
#include "game/records/stack_check.h"

namespace {

using game::DebugNameEntry;
using game::DebugNames;
using game::StackCheck;
using game::StackCheckEntry;

// The state of one stack. For a walk over the whole list, StackCheck_Check returns just 0 or 1, so
// there 1 means that some entry is low or exhausted.
enum StackState : uint32_t { kStackOk = 0, kStackLow = 1, kStackExhausted = 2 };

// Measures headroom by counting the words, from the bottom up, that still hold the fill value: the
// stack grows down, so the lowest words are the last to be overwritten. With a minimum of 256, 64
// intact words (256 bytes) are enough and 63 (252 bytes) are low.
uint32_t check_one(const Frame& f, uint32_t e) {
    const uint32_t bottom = f.get(e, StackCheckEntry::bottom), top = f.get(e, StackCheckEntry::top);
    const uint32_t fill = f.get(e, StackCheckEntry::fill), min_free = f.get(e, StackCheckEntry::min_free);
    if (bottom >= top) return kStackExhausted;
    uint32_t p = bottom;
    while (p < top && f.rd<uint32_t>(p) == fill) p += 4;
    const uint32_t untouched = p - bottom;
    if (untouched == 0) return kStackExhausted;
    if (untouched < min_free && min_free != StackCheckEntry::kNoMinimum) return kStackLow;
    return kStackOk;
}

}  // namespace

// Links the entry at the tail, then paints the stack with the fill that check_one looks for. The
// entry must not be on the list already: registering the tail again would make it its own
// neighbour, and a walk would never end.
GAME_ROUTINE(StackCheck_Init) {
    Frame f(rdram, ctx);
    const uint32_t e = f.arg_u32(0);
    if (e == 0) {
        f.set(StackCheck::list_head, 0u);
        return;
    }
    const uint32_t bottom = f.arg_u32(1), top = f.arg_u32(2), fill = f.arg_u32(3);
    f.set(e, StackCheckEntry::bottom, bottom);
    f.set(e, StackCheckEntry::top, top);
    f.set(e, StackCheckEntry::fill, fill);
    f.set(e, StackCheckEntry::min_free, f.arg_u32(4));
    f.set(e, StackCheckEntry::name, f.arg_u32(5));
    const uint32_t tail = f.get(StackCheck::list_tail);
    f.set(e, StackCheckEntry::next, 0u);
    f.set(e, StackCheckEntry::prev, tail);
    if (tail != 0) f.set(tail, StackCheckEntry::next, e);
    if (f.get(StackCheck::list_head) == 0) f.set(StackCheck::list_head, e);
    f.set(StackCheck::list_tail, e);
    // Overwrites the whole range, so a stack has to be registered before its thread runs on it.
    if (fill != StackCheckEntry::kNoFill && bottom < top)
        fill_words(f.rdram, bottom, fill, words_covering(top - bottom));
}

// Unlinks the entry by joining its neighbours, with the head or tail standing in for a missing
// one; removing the sole entry leaves both zero. The entry's own links stay as they were.
GAME_ROUTINE(StackCheck_Cleanup) {
    Frame f(rdram, ctx);
    const uint32_t e = f.arg_u32(0);
    const uint32_t next = f.get(e, StackCheckEntry::next), prev = f.get(e, StackCheckEntry::prev);
    if (prev != 0) {
        f.set(prev, StackCheckEntry::next, next);
    } else {
        f.set(StackCheck::list_head, next);
    }
    if (next != 0) {
        // The successor must not keep pointing back at a removed entry, or
        // its own removal later writes into that entry's memory.
        f.set(next, StackCheckEntry::prev, prev);
    } else {
        f.set(StackCheck::list_tail, prev);
    }
}

GAME_ROUTINE(StackCheck_Check) {
    Frame f(rdram, ctx);
    const uint32_t e = f.arg_u32(0);
    if (e != 0) return f.ret(check_one(f, e));
    uint32_t any = 0;
    for (uint32_t p = f.get(StackCheck::list_head); p != 0; p = f.get(p, StackCheckEntry::next)) {
        if (check_one(f, p) != kStackOk) any = 1;
    }
    f.ret(any);
}

// Resetting the count is enough, since debug_name_find reads no entry at or past it.
GAME_FUNC(0x8007E458, 0x10, debug_names_clear) {
    Frame f(rdram, ctx);
    f.set(DebugNames::count, 0u);
}

// A full table drops the new name silently. Keys aren't compared, so for a duplicate
// debug_name_find keeps returning the earlier name.
GAME_FUNC(0x8007E3D0, 0x3C, debug_name_add) {
    Frame f(rdram, ctx);
    const uint32_t n = f.get(DebugNames::count);
    if (n >= DebugNames::kMaxEntries) return;
    f.set(DebugNames::entries.at(n), DebugNameEntry::key, f.arg_u32(0));
    f.set(DebugNames::entries.at(n), DebugNameEntry::name, f.arg_u32(1));
    f.set(DebugNames::count, n + 1);
}

GAME_FUNC(0x8007E40C, 0x4C, debug_name_find) {
    Frame f(rdram, ctx);
    const uint32_t key = f.arg_u32(0), n = f.get(DebugNames::count);
    for (uint32_t i = 0; i < n && i < DebugNames::kMaxEntries; i++) {
        const uint32_t entry = DebugNames::entries.at(i);
        if (f.get(entry, DebugNameEntry::key) == key) return f.ret(f.get(entry, DebugNameEntry::name));
    }
    f.ret(DebugNames::kDefaultName);
}

GAME_ROUTINE(vaprintf) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), fmt = f.arg_u32(1), ap = f.arg_u32(2);
    // The record's first word is its output routine.
    f.call<_Printf>(f.rd<uint32_t>(record), record, fmt, ap);
}

GAME_ROUTINE(aprintf) {
    Frame f(rdram, ctx);
    // Spilled into the caller's argument area so that the variable
    // arguments lie contiguous with those on the stack.
    const auto sp = static_cast<uint32_t>(ctx->r29);
    for (int n = 1; n <= 3; n++) f.wr<uint32_t>(sp + 4 * n, f.arg_u32(n));
    // The format sits at sp + 4, so the variable arguments begin at sp + 8.
    f.call<vaprintf>(f.arg_u32(0), f.arg_u32(1), sp + 8);
}

// Sleeps by blocking on a private one-message queue that the timer posts to.
GAME_ROUTINE(csleep) {
    Frame f(rdram, ctx);
    using game::OSMesgQueue;
    using game::OSTimerRecord;
    const uint64_t ticks = f.arg_u64(0);
    // Queue, timer and buffer live in this frame, which must last until the message arrives.
    ZadoveStackFrame frame(ctx, OSMesgQueue::kSize + OSTimerRecord::kSize + 8);
    const uint32_t queue = frame.addr(0), timer = frame.addr(OSMesgQueue::kSize),
                   buffer = frame.addr(OSMesgQueue::kSize + OSTimerRecord::kSize);
    f.call<osCreateMesgQueue_zadove>(queue, buffer, 1u);
    // An interval of zero makes the timer fire once, so it is finished with this frame's memory
    // when the receive returns.
    f.call<osSetTimer_zadove>(timer, zadove_u64{ticks}, zadove_u64{0}, queue, 0u);
    f.call<osRecvMesg_zadove>(queue, 0u, static_cast<uint32_t>(OSMesgQueue::kBlock));
}
