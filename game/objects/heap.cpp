// The game's best-fit heap: one arena of blocks in address order, closed
// into a ring by a sentinel that is always in use, so merging never has to
// test for the ends. Requests are served from either end of the arena.
#include "game/function.h"
#include "game/sections.h"
#include "objects/objects.h"

namespace {

using namespace game::objects;
using namespace game::objects::heap;

uint16_t magic_of(uint8_t* rdram, uint32_t b) { return rd<uint16_t>(rdram, b + kMagicOff); }
uint16_t in_use(uint8_t* rdram, uint32_t b) { return rd<uint16_t>(rdram, b + kInUse); }
uint32_t prev_of(uint8_t* rdram, uint32_t b) { return rd<uint32_t>(rdram, b + kPrev); }
uint32_t next_of(uint8_t* rdram, uint32_t b) { return rd<uint32_t>(rdram, b + kNext); }
uint32_t size_of(uint8_t* rdram, uint32_t b) { return rd<uint32_t>(rdram, b + kSize); }

void write_header(uint8_t* rdram, uint32_t b, uint16_t used, uint32_t prev, uint32_t next, uint32_t size) {
    wr<uint16_t>(rdram, b + kMagicOff, kMagic);
    wr<uint16_t>(rdram, b + kInUse, used);
    wr<uint32_t>(rdram, b + kPrev, prev);
    wr<uint32_t>(rdram, b + kNext, next);
    wr<uint32_t>(rdram, b + kSize, size);
}

// A request of n data bytes needs n + 16 rounded up to 16.
uint32_t block_size_for(uint32_t n) { return (n + kHeaderSize + 15) & ~15u; }

uint32_t used_bytes(uint8_t* rdram) {
    uint32_t sum = 0;
    for (uint32_t b = next_of(rdram, kSentinel); b != kSentinel; b = next_of(rdram, b)) {
        if (in_use(rdram, b) != 0) sum += size_of(rdram, b);
    }
    return sum;
}

uint32_t free_bytes(uint8_t* rdram) {
    return (rd<uint32_t>(rdram, kArenaEndWord) - rd<uint32_t>(rdram, kArenaStartWord)) - used_bytes(rdram);
}

uint32_t free_blocks(uint8_t* rdram) {
    uint32_t n = 0;
    for (uint32_t b = next_of(rdram, kSentinel); b != kSentinel; b = next_of(rdram, b)) {
        if (in_use(rdram, b) == 0) n++;
    }
    return n;
}

// Best fit along one direction: the first candidate stands until a strictly
// smaller one comes, so ties go to the block met first.
uint32_t best_fit(uint8_t* rdram, uint32_t need, bool from_tail) {
    uint32_t best = 0;
    uint32_t best_size = 0;
    uint32_t b = from_tail ? prev_of(rdram, kSentinel) : next_of(rdram, kSentinel);
    while (b != kSentinel) {
        uint32_t size = size_of(rdram, b);
        if (in_use(rdram, b) == 0 && size >= need && (best == 0 || size < best_size)) {
            best = b;
            best_size = size;
        }
        b = from_tail ? prev_of(rdram, b) : next_of(rdram, b);
    }
    return best;
}

uint32_t front_alloc(uint8_t* rdram, zadove_context* ctx, uint32_t n) {
    uint32_t need = block_size_for(n);
    uint32_t block = best_fit(rdram, need, false);
    if (block == 0) return 0;
    return static_cast<uint32_t>(game::call<func_80064C8C>(rdram, ctx, block, need));
}

}  // namespace

// Arena set-up: one free block from the end of the static data to the 4 MiB
// mark, between the sentinel's two links.
GAME_FUNC(0x80064BAC, 0x68) {
    wr<uint32_t>(rdram, kArenaStartWord, kArenaStart);
    wr<uint32_t>(rdram, kArenaEndWord, kArenaEnd);
    write_header(rdram, kSentinel, 1, kArenaStart, kArenaStart, kHeaderSize);
    write_header(rdram, kArenaStart, 0, kSentinel, kSentinel, kArenaEnd - kArenaStart);
}

// Split: keeps `size` bytes as the block; a rest above 32 bytes becomes a new
// free block behind it.
GAME_FUNC(0x80064C14, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0);
    const uint32_t size = f.arg_u32(1);
    if (block == 0) {
        f.call<func_80064B64>(0, size);
        f.ret(0);
        return;
    }
    const uint32_t old_size = size_of(rdram, block);
    if (old_size - size > 32 && old_size > size) {
        const uint32_t rest = block + size;
        const uint32_t old_next = next_of(rdram, block);
        write_header(rdram, rest, 0, block, old_next, old_size - size);
        wr<uint32_t>(rdram, old_next + kPrev, rest);
        wr<uint32_t>(rdram, block + kNext, rest);
        wr<uint32_t>(rdram, block + kSize, size);
    }
    f.ret(static_cast<int32_t>(block));
}

// Front-end take: low end of the block.
GAME_FUNC(0x80064C8C, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t block = static_cast<uint32_t>(f.call<func_80064C14>(f.arg_u32(0), f.arg_u32(1)));
    if (block == 0) {
        f.ret(0);
        return;
    }
    wr<uint16_t>(rdram, block + kInUse, 1);
    f.ret(static_cast<int32_t>(block + kHeaderSize));
}

// Back-end take: the new block sits at the high end and is 16 bytes larger
// than a front-end block for the same request.
GAME_FUNC(0x80064CB8, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0);
    const uint32_t taken = (f.arg_u32(1) + 31) & ~15u;
    const int32_t rest = static_cast<int32_t>(size_of(rdram, block) - taken);
    if (rest >= 32) {
        const uint32_t high = block + static_cast<uint32_t>(rest);
        const uint32_t old_next = next_of(rdram, block);
        write_header(rdram, high, 1, block, old_next, taken);
        wr<uint32_t>(rdram, old_next + kPrev, high);
        wr<uint32_t>(rdram, block + kNext, high);
        wr<uint32_t>(rdram, block + kSize, static_cast<uint32_t>(rest));
        f.ret(static_cast<int32_t>(high + kHeaderSize));
        return;
    }
    wr<uint16_t>(rdram, block + kInUse, 1);
    f.ret(static_cast<int32_t>(block + kHeaderSize));
}

GAME_FUNC(0x80064D1C, 0xB4) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(front_alloc(rdram, ctx, f.arg_u32(0))));
}

GAME_FUNC(0x80064DD0, 0xB4) {
    Frame f(rdram, ctx);
    const uint32_t need = block_size_for(f.arg_u32(0));
    const uint32_t block = best_fit(rdram, need, true);
    if (block == 0) {
        f.ret(0);
        return;
    }
    f.call<func_80064CB8>(block, need);
}

// Free: foreign pointers, second frees and overwritten headers are ignored;
// free neighbours are merged so two free blocks never touch.
GAME_FUNC(0x80064E84, 0xB4) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    if (p == 0 || !is_segment_clean(p) || p == kHeaderSize) return;
    uint32_t h = p - kHeaderSize;
    if (in_use(rdram, h) == 0) return;
    if (magic_of(rdram, h) != kMagic) return;

    const uint32_t prev = prev_of(rdram, h);
    if (in_use(rdram, prev) == 0) {
        const uint32_t next = next_of(rdram, h);
        wr<uint32_t>(rdram, next + kPrev, prev);
        wr<uint32_t>(rdram, prev + kNext, next);
        wr<uint32_t>(rdram, prev + kSize, size_of(rdram, prev) + size_of(rdram, h));
        // The swallowed header must not look live, or a second free of the
        // same pointer would merge through stale links.
        wr<uint16_t>(rdram, h + kInUse, 0);
        h = prev;
    }
    const uint32_t next = next_of(rdram, h);
    if (in_use(rdram, next) != 0) {
        wr<uint16_t>(rdram, h + kInUse, 0);
        return;
    }
    const uint32_t after = next_of(rdram, next);
    wr<uint32_t>(rdram, after + kPrev, h);
    wr<uint32_t>(rdram, h + kSize, size_of(rdram, h) + size_of(rdram, next));
    wr<uint32_t>(rdram, h + kNext, after);
    wr<uint16_t>(rdram, h + kInUse, 0);
}

// Resize. When no block of the new size can be had the old block stays
// untouched and the result is 0, so the caller's data is never lost.
GAME_FUNC(0x80064F38, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t m = f.arg_u32(1);
    const uint32_t old_data = rd<uint32_t>(rdram, p - 4) - kHeaderSize;
    const uint32_t q = front_alloc(rdram, ctx, m);
    if (q == 0) {
        f.ret(0);
        return;
    }
    call_at(rdram, ctx, neighbour::kCopy16, q, p, m < old_data ? m : old_data);
    f.call<func_80064E84>(p);
    f.ret(static_cast<int32_t>(q));
}

GAME_FUNC(0x80064F94, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t start = rd<uint32_t>(rdram, kArenaStartWord);
    const uint32_t end = rd<uint32_t>(rdram, kArenaEndWord);
    bool live = p != 0 && is_segment_clean(p) && p >= start && p < end - 1 &&
                magic_of(rdram, p - kHeaderSize) == kMagic;
    f.ret(live ? 1 : 0);
}

GAME_FUNC(0x80064FEC, 0x40) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(used_bytes(rdram)));
}

GAME_FUNC(0x8006502C, 0x34) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(free_bytes(rdram)));
}

GAME_FUNC(0x80065060, 0x3C) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(free_blocks(rdram)));
}

// The crash screen's heap report.
GAME_FUNC(0x80064B64, 0x48) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, kReport + 0x0, f.arg_u32(0));
    wr<uint32_t>(rdram, kReport + 0x4, f.arg_u32(1));
    wr<uint32_t>(rdram, kReport + 0x8, free_bytes(rdram));
    wr<uint32_t>(rdram, kReport + 0xC, used_bytes(rdram));
    wr<uint32_t>(rdram, kReport + 0x10, free_blocks(rdram));
}

GAME_FUNC(0x80064B38, 0x2C) {
    call_at(rdram, ctx, neighbour::kFill16, kReport, kReportSize, 0);
}

GAME_FUNC(0x8006509C, 0x14) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, kSpareWordA, f.arg_u32(0));
    wr<uint32_t>(rdram, kSpareWordB, f.arg_u32(1));
}

GAME_FUNC(0x800650B0, 0x28) {
    Frame f(rdram, ctx);
    const int16_t value = static_cast<int16_t>(f.arg_u32(2));
    call_at(rdram, ctx, neighbour::kFill16, f.arg_u32(0), f.arg_u32(1),
            static_cast<int32_t>(value));
}

// Checks a fill: every halfword must hold the value.
GAME_FUNC(0x800650D8, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t halves = f.arg_u32(1) / 2;
    const int16_t value = static_cast<int16_t>(f.arg_u32(2));
    for (uint32_t i = 0; i < halves; i++) {
        if (rd<int16_t>(rdram, p + 2 * i) != value) {
            f.hung_up(kFillCheckFile, 53);
            return;
        }
    }
}

// Input slot: the pad-read routine, run first on every pass of the main loop.
namespace {
constexpr uint32_t kInputSlotArgs = 0x8;
constexpr uint32_t kInputSlotRoutine = 0x10;
}  // namespace

GAME_FUNC(0x80064AD4, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    call_at(rdram, ctx, neighbour::kFill16, g + kInputSlotArgs, 16, 0);
    call_at(rdram, ctx, neighbour::kPadManagerCreate);
    wr<uint32_t>(rdram, g + kInputSlotRoutine, neighbour::kPadRead);
}

GAME_FUNC(0x80064AA8, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    call_at(rdram, ctx, rd<uint32_t>(rdram, g + kInputSlotRoutine), g + kInputSlotArgs, g);
}

using game::objects::main_offset;
