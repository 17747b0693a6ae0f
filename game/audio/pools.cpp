// The audio heap's bump-allocated pools. Nothing is freed: a pool is reused
// only by rewinding it whole, which the driver does at every reset.
#include "game/function.h"
#include "audio/driver_frame.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a1;

uint32_t field(uint32_t off) { return kDriver + off; }

// Exhaustion is the result 0 and leaves the pool as it was.
uint32_t pool_alloc(uint8_t* rdram, uint32_t p, uint32_t size) {
    uint32_t rounded = (size + pool::kAlign - 1) & ~(pool::kAlign - 1);
    uint32_t cur = rd<uint32_t>(rdram, p + pool::kCur);
    uint32_t end = rd<uint32_t>(rdram, p + pool::kStart) + rd<uint32_t>(rdram, p + pool::kSize);
    if (cur + rounded > end) return 0;
    wr<uint32_t>(rdram, p + pool::kCur, cur + rounded);
    wr<int32_t>(rdram, p + pool::kCount, rd<int32_t>(rdram, p + pool::kCount) + 1);
    return cur;
}

uint32_t pool_alloc_cleared(uint8_t* rdram, uint32_t p, uint32_t size) {
    uint32_t addr = pool_alloc(rdram, p, size);
    if (addr != 0) {
        uint32_t end = rd<uint32_t>(rdram, p + pool::kCur);
        for (uint32_t a = addr; a < end; a++) wr<uint8_t>(rdram, a, 0);
    }
    return addr;
}

// The microcode reads these blocks behind the data cache: hand out the
// uncached view once the cached lines are written back.
uint32_t uncached_view(uint8_t* rdram, zadove_context* ctx, uint32_t addr, uint32_t size) {
    if (addr == 0) return 0;
    game::call<func_8000ACD0>(rdram, ctx, addr, size);
    return addr + kUncachedOffset;
}

void make_pool(uint8_t* rdram, uint32_t p, uint32_t base, uint32_t size) {
    uint32_t start = (base + pool::kAlign - 1) & ~(pool::kAlign - 1);
    wr<uint32_t>(rdram, p + pool::kStart, start);
    wr<uint32_t>(rdram, p + pool::kCur, start);
    // Only what lies between the aligned start and the block's end is ours;
    // anything more would hand out bytes past the block.
    wr<int32_t>(rdram, p + pool::kSize, static_cast<int32_t>(size - (start - base)));
    wr<int32_t>(rdram, p + pool::kCount, 0);
}

void rewind(uint8_t* rdram, uint32_t p) { wr<uint32_t>(rdram, p + pool::kCur, rd<uint32_t>(rdram, p + pool::kStart)); }

// A child pool over the next block of `size` bytes of its parent.
void carve(uint8_t* rdram, uint32_t child, uint32_t parent, uint32_t size) {
    make_pool(rdram, child, pool_alloc(rdram, parent, size), size);
}

void make_cache_pools(uint8_t* rdram, zadove_context* ctx, uint32_t area, uint32_t half, uint32_t sizes,
                      uint32_t finish) {
    rewind(rdram, field(area));
    for (int i = 0; i < 3; i++) {
        carve(rdram, field(drv::kCaches[i]) + half, field(area), rd<uint32_t>(rdram, sizes + 4 * i));
    }
    for (int i = 0; i < 3; i++) game::call_addr(rdram, ctx, finish, field(drv::kCaches[i]) + half);
}

}  // namespace

GAME_FUNC(0x80003698, 0x58) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(pool_alloc(rdram, f.arg_u32(0), f.arg_u32(1))));
}

GAME_FUNC(0x8000363C, 0x5C) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(pool_alloc_cleared(rdram, f.arg_u32(0), f.arg_u32(1))));
}

GAME_FUNC(0x800035F8, 0x44) {
    Frame f(rdram, ctx);
    uint32_t size = f.arg_u32(1);
    uint32_t addr = pool_alloc(rdram, f.arg_u32(0), size);
    f.ret(static_cast<int32_t>(uncached_view(rdram, ctx, addr, size)));
}

GAME_FUNC(0x800035B4, 0x44) {
    Frame f(rdram, ctx);
    uint32_t size = f.arg_u32(1);
    uint32_t addr = pool_alloc_cleared(rdram, f.arg_u32(0), size);
    f.ret(static_cast<int32_t>(uncached_view(rdram, ctx, addr, size)));
}

GAME_FUNC(0x800036F0, 0x28) {
    Frame f(rdram, ctx);
    make_pool(rdram, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2));
}

GAME_FUNC(0x8000375C, 0x10) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    wr<int32_t>(rdram, p + pool::kCount, 0);
    rewind(rdram, p);
}

GAME_FUNC(0x8000376C, 0x60) {
    Frame f(rdram, ctx);
    uint32_t boot_size = f.arg_u32(0);
    make_pool(rdram, field(drv::kBootPool), kAudioHeap, boot_size);
    make_pool(rdram, field(drv::kResetPool), kAudioHeap + boot_size,
              rd<uint32_t>(rdram, kAudioHeapSizeWord) - boot_size);
    wr<uint32_t>(rdram, field(drv::kSparePool) + pool::kStart, 0);
}

GAME_FUNC(0x800037CC, 0x84) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    rewind(rdram, field(drv::kResetPool));
    carve(rdram, field(drv::kWorkPool), field(drv::kResetPool), rd<uint32_t>(rdram, rec + kSplitWorkSize));
    carve(rdram, field(drv::kCachePool), field(drv::kResetPool), rd<uint32_t>(rdram, rec + kSplitCacheSize));
}

GAME_FUNC(0x80003850, 0x84) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    rewind(rdram, field(drv::kCachePool));
    carve(rdram, field(drv::kPersistentArea), field(drv::kCachePool), rd<uint32_t>(rdram, rec + kSplitPersistentSize));
    carve(rdram, field(drv::kTemporaryArea), field(drv::kCachePool), rd<uint32_t>(rdram, rec + kSplitTemporarySize));
}

GAME_FUNC(0x800038D4, 0xC4) {
    Frame f(rdram, ctx);
    make_cache_pools(rdram, ctx, drv::kPersistentArea, kCachePersistentPool, f.arg_u32(0), neighbour::kEmptyPersistentHalf);
}

GAME_FUNC(0x80003998, 0xC4) {
    Frame f(rdram, ctx);
    make_cache_pools(rdram, ctx, drv::kTemporaryArea, kCacheTemporaryPool, f.arg_u32(0), neighbour::kInitTemporaryHalf);
}

