// The game's best-fit heap: one arena of blocks in address order, closed
// into a ring by a sentinel that is always in use, so merging never has to
// test for the ends. Requests are served from either end of the arena.
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/heap_block.h"
#include "game/records/object_stops.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

void write_header(const Frame& f, uint32_t b, uint16_t used, uint32_t prev, uint32_t next, uint32_t size) {
    f.set(b, HeapBlockHeader::magic, HeapBlockHeader::kMagic);
    f.set(b, HeapBlockHeader::in_use, used);
    f.set(b, HeapBlockHeader::prev, prev);
    f.set(b, HeapBlockHeader::next, next);
    f.set(b, HeapBlockHeader::size, size);
}

// A request of n data bytes needs n + 16 rounded up to 16.
uint32_t block_size_for(uint32_t n) { return (n + HeapBlockHeader::kSize + 15) & ~15u; }

// Every block from the head to the tail.
template <class F>
void each_block(const Frame& f, F&& visit) {
    for (uint32_t b = f.get(GameHeap::kSentinel, HeapBlockHeader::next); b != GameHeap::kSentinel;
         b = f.get(b, HeapBlockHeader::next)) {
        visit(b);
    }
}

uint32_t used_bytes(const Frame& f) {
    uint32_t sum = 0;
    each_block(f, [&](uint32_t b) {
        if (f.get(b, HeapBlockHeader::in_use) != 0) sum += f.get(b, HeapBlockHeader::size);
    });
    return sum;
}

uint32_t free_bytes(const Frame& f) {
    return (f.get(GameHeap::arena_end) - f.get(GameHeap::arena_start)) - used_bytes(f);
}

uint32_t free_blocks(const Frame& f) {
    uint32_t n = 0;
    each_block(f, [&](uint32_t b) {
        if (f.get(b, HeapBlockHeader::in_use) == 0) n++;
    });
    return n;
}

// Best fit along one direction: the first candidate stands until a strictly
// smaller one comes, so ties go to the block met first.
uint32_t best_fit(const Frame& f, uint32_t need, bool from_tail) {
    const auto step = from_tail ? HeapBlockHeader::prev : HeapBlockHeader::next;
    uint32_t best = 0;
    uint32_t best_size = 0;
    for (uint32_t b = f.get(GameHeap::kSentinel, step); b != GameHeap::kSentinel; b = f.get(b, step)) {
        const uint32_t size = f.get(b, HeapBlockHeader::size);
        if (f.get(b, HeapBlockHeader::in_use) == 0 && size >= need && (best == 0 || size < best_size)) {
            best = b;
            best_size = size;
        }
    }
    return best;
}

uint32_t front_alloc(const Frame& f, uint32_t n) {
    const uint32_t need = block_size_for(n);
    const uint32_t block = best_fit(f, need, false);
    if (block == 0) return 0;
    return U32(f.call<heap_block_take_front>(block, need));
}

// Links `rest` in behind `block`.
void link_behind(const Frame& f, uint32_t block, uint32_t rest) {
    f.set(f.get(block, HeapBlockHeader::next), HeapBlockHeader::prev, rest);
    f.set(block, HeapBlockHeader::next, rest);
}

}  // namespace
}  // namespace game::objects

// Arena set-up: one free block from the end of the static data to the 4 MiB
// mark, between the sentinel's two links.
GAME_FUNC(0x80064BAC, 0x68, heap_init) {
    Frame f(rdram, ctx);
    f.set(GameHeap::arena_start, GameHeap::kArenaStart);
    f.set(GameHeap::arena_end, GameHeap::kArenaEnd);
    write_header(f, GameHeap::kSentinel, 1, GameHeap::kArenaStart, GameHeap::kArenaStart, HeapBlockHeader::kSize);
    write_header(f, GameHeap::kArenaStart, 0, GameHeap::kSentinel, GameHeap::kSentinel,
                 GameHeap::kArenaEnd - GameHeap::kArenaStart);
}

// Split: keeps `size` bytes as the block; a rest above 32 bytes becomes a new
// free block behind it.
GAME_FUNC(0x80064C14, 0x78, heap_block_split) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0), size = f.arg_u32(1);
    if (block == 0) {
        f.call<heap_report_failure>(0u, size);  // the report has no result of its own
        return f.ret(0);
    }
    const uint32_t old_size = f.get(block, HeapBlockHeader::size);
    if (old_size > size && old_size - size > GameHeap::kMinSplitRest) {
        const uint32_t rest = block + size;
        write_header(f, rest, 0, block, f.get(block, HeapBlockHeader::next), old_size - size);
        link_behind(f, block, rest);
        f.set(block, HeapBlockHeader::size, size);
    }
    f.ret(block);
}

// Front-end take: low end of the block.
GAME_FUNC(0x80064C8C, 0x2C, heap_block_take_front) {
    Frame f(rdram, ctx);
    const uint32_t block = U32(f.call<heap_block_split>(f.arg_u32(0), f.arg_u32(1)));
    if (block == 0) return f.ret(0);
    f.set(block, HeapBlockHeader::in_use, 1);
    f.ret(block + HeapBlockHeader::kSize);
}

// Back-end take: the new block sits at the high end and is 16 bytes larger
// than a front-end block for the same request.
GAME_FUNC(0x80064CB8, 0x64, heap_block_take_back) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0);
    const uint32_t taken = (f.arg_u32(1) + 31) & ~15u;
    const int32_t rest = static_cast<int32_t>(f.get(block, HeapBlockHeader::size) - taken);
    if (rest >= 32) {
        const uint32_t high = block + static_cast<uint32_t>(rest);
        write_header(f, high, 1, block, f.get(block, HeapBlockHeader::next), taken);
        link_behind(f, block, high);
        f.set(block, HeapBlockHeader::size, static_cast<uint32_t>(rest));
        return f.ret(high + HeapBlockHeader::kSize);
    }
    f.set(block, HeapBlockHeader::in_use, 1);
    f.ret(block + HeapBlockHeader::kSize);
}

GAME_FUNC(0x80064D1C, 0xB4, heap_alloc) {
    Frame f(rdram, ctx);
    f.ret(front_alloc(f, f.arg_u32(0)));
}

GAME_FUNC(0x80064DD0, 0xB4, heap_alloc_back) {
    Frame f(rdram, ctx);
    const uint32_t need = block_size_for(f.arg_u32(0));
    const uint32_t block = best_fit(f, need, true);
    if (block == 0) return f.ret(0);
    f.call<heap_block_take_back>(block, need);
}

// Free: foreign pointers, second frees and overwritten headers are ignored;
// free neighbours are merged so two free blocks never touch.
GAME_FUNC(0x80064E84, 0xB4, heap_release) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    if (p == 0 || !is_segment_clean(p) || p == HeapBlockHeader::kSize) return;
    uint32_t h = p - HeapBlockHeader::kSize;
    if (f.get(h, HeapBlockHeader::in_use) == 0) return;
    if (f.get(h, HeapBlockHeader::magic) != HeapBlockHeader::kMagic) return;

    const uint32_t prev = f.get(h, HeapBlockHeader::prev);
    if (f.get(prev, HeapBlockHeader::in_use) == 0) {
        const uint32_t next = f.get(h, HeapBlockHeader::next);
        f.set(next, HeapBlockHeader::prev, prev);
        f.set(prev, HeapBlockHeader::next, next);
        f.set(prev, HeapBlockHeader::size, f.get(prev, HeapBlockHeader::size) + f.get(h, HeapBlockHeader::size));
        // The swallowed header must not look live, or a second free of the
        // same pointer would merge through stale links.
        f.set(h, HeapBlockHeader::in_use, 0);
        h = prev;
    }
    const uint32_t next = f.get(h, HeapBlockHeader::next);
    if (f.get(next, HeapBlockHeader::in_use) != 0) {
        f.set(h, HeapBlockHeader::in_use, 0);
        return;
    }
    const uint32_t after = f.get(next, HeapBlockHeader::next);
    f.set(after, HeapBlockHeader::prev, h);
    f.set(h, HeapBlockHeader::size, f.get(h, HeapBlockHeader::size) + f.get(next, HeapBlockHeader::size));
    f.set(h, HeapBlockHeader::next, after);
    f.set(h, HeapBlockHeader::in_use, 0);
}

// heap_resize: Resize. When no block of the new size can be had the old block stays
// untouched and the result is 0, so the caller's data is never lost.
GAME_FUNC(0x80064F38, 0x5C, heap_resize) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t m = f.arg_u32(1);
    const uint32_t old_data = f.get(p - HeapBlockHeader::kSize, HeapBlockHeader::size) - HeapBlockHeader::kSize;
    const uint32_t q = front_alloc(f, m);
    if (q == 0) return f.ret(0);
    f.call<memory_copy_halves>(q, p, m < old_data ? m : old_data);
    f.call<heap_release>(p);
    f.ret(q);
}

GAME_FUNC(0x80064F94, 0x58, heap_is_live_pointer) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t start = f.get(GameHeap::arena_start);
    const uint32_t end = f.get(GameHeap::arena_end);
    const bool live = p != 0 && is_segment_clean(p) && p >= start && p < end - 1 &&
                      f.get(p - HeapBlockHeader::kSize, HeapBlockHeader::magic) == HeapBlockHeader::kMagic;
    f.ret(live ? 1 : 0);
}

GAME_FUNC(0x80064FEC, 0x40, heap_used_bytes) {
    Frame f(rdram, ctx);
    f.ret(used_bytes(f));
}

GAME_FUNC(0x8006502C, 0x34, heap_free_bytes) {
    Frame f(rdram, ctx);
    f.ret(free_bytes(f));
}

GAME_FUNC(0x80065060, 0x3C, heap_free_block_count) {
    Frame f(rdram, ctx);
    f.ret(free_blocks(f));
}

// heap_report_failure: the crash screen's heap report.
GAME_FUNC(0x80064B64, 0x48, heap_report_failure) {
    Frame f(rdram, ctx);
    f.set(HeapReport::kAddress, HeapReport::argument, f.arg_u32(0));
    f.set(HeapReport::kAddress, HeapReport::requested, f.arg_u32(1));
    f.set(HeapReport::kAddress, HeapReport::free_bytes, free_bytes(f));
    f.set(HeapReport::kAddress, HeapReport::used_bytes, used_bytes(f));
    f.set(HeapReport::kAddress, HeapReport::free_blocks, free_blocks(f));
}

GAME_FUNC(0x80064B38, 0x2C, heap_report_clear) {
    Frame f(rdram, ctx);
    f.call<memory_fill_halves>(HeapReport::kAddress, HeapReport::kSize, 0u);
}

GAME_FUNC(0x8006509C, 0x14, heap_spare_words_set) {
    Frame f(rdram, ctx);
    f.set(GameHeap::spare_a, f.arg_u32(0));
    f.set(GameHeap::spare_b, f.arg_u32(1));
}

GAME_FUNC(0x800650B0, 0x28, memory_fill_signed_halves) {
    Frame f(rdram, ctx);
    const int16_t value = static_cast<int16_t>(f.arg_u32(2));
    f.call<memory_fill_halves>(f.arg_u32(0), f.arg_u32(1), static_cast<int32_t>(value));
}

// Checks a fill: every halfword must hold the value.
GAME_FUNC(0x800650D8, 0x84, memory_fill_check) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t halves = f.arg_u32(1) / 2;
    const int16_t value = static_cast<int16_t>(f.arg_u32(2));
    for (uint32_t i = 0; i < halves; i++) {
        if (f.rd<int16_t>(p + 2 * i) != value) stop(f, HeapStops::kFillCheck);
    }
}

// input_slot_setup: input slot (the globals' pad state and input routine): the pad-read
// routine, run first on every pass of the main loop.
GAME_FUNC(0x80064AD4, 0x64, input_slot_setup) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    f.call<memory_fill_halves>(GameGlobals::pad_state.at(g), 16u, 0u);
    f.call<pad_manager_start>();
    f.set(g, GameGlobals::input_routine, function_address<pad_frame_records_take>);
}

GAME_FUNC(0x80064AA8, 0x2C, input_slot_run) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    f.call_addr(f.get(g, GameGlobals::input_routine), GameGlobals::pad_state.at(g), g);
}
