// Sample caches (whole samples copied into console memory) and the sample
// DMA buffers (small windows of ROM sample data for voices playing from ROM).
#include "game/function.h"
#include "audio/driver_frame.h"
#include "audio/asset_loads.h"
#include "audio/notes.h"
#include "audio/sample_caches.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a7;
namespace a1 = game::audio::a1;

uint32_t field(uint32_t off) { return a1::kDriver + off; }
uint32_t entry_at(uint32_t cache, uint32_t i) { return field(cache) + scache::kEntries + scache::kEntrySize * i; }

constexpr uint32_t kMediumShift = 26, kMediumMask = 3u << kMediumShift, kSizeMask = 0xFFFFFF;

void restore(uint8_t* rdram, uint32_t entry, uint32_t sample) {
    if (sample == 0) return;
    if (rd<uint32_t>(rdram, sample + 4) != rd<uint32_t>(rdram, entry + scache::kCopy)) return;
    wr<uint32_t>(rdram, sample + 4, rd<uint32_t>(rdram, entry + scache::kHome));
    uint32_t w0 = rd<uint32_t>(rdram, sample);
    uint32_t medium = static_cast<uint32_t>(rd<int8_t>(rdram, entry + scache::kMedium)) & 3;
    wr<uint32_t>(rdram, sample, (w0 & ~kMediumMask) | (medium << kMediumShift));
}

uint32_t bank_info(uint8_t* rdram, int32_t b) { return rd<uint32_t>(rdram, field(banks::kInfoPtr)) + banks::kInfoSize * b; }
int32_t bank_count(uint8_t* rdram) { return rd<int16_t>(rdram, rd<uint32_t>(rdram, field(banks::kCountPtr))); }

void restore_bank(uint8_t* rdram, zadove_context* ctx, uint32_t entry, int32_t b) {
    uint32_t info = bank_info(rdram, b);
    int32_t insts = rd<uint8_t>(rdram, info + banks::kInstCount);
    for (int32_t i = 0; i < insts; i++) {
        uint32_t inst = static_cast<uint32_t>(game::call<func_8000B808>(rdram, ctx, b, i));
        if (inst == 0) continue;
        if (rd<uint8_t>(rdram, inst + 1) != 0) restore(rdram, entry, rd<uint32_t>(rdram, inst + 0x8));
        if (rd<uint8_t>(rdram, inst + 2) != 127) restore(rdram, entry, rd<uint32_t>(rdram, inst + 0x18));
        restore(rdram, entry, rd<uint32_t>(rdram, inst + 0x10));
    }
    int32_t drums = rd<uint8_t>(rdram, info + banks::kDrumCount);
    for (int32_t i = 0; i < drums; i++) {
        uint32_t drum = static_cast<uint32_t>(game::call<func_8000B8DC>(rdram, ctx, b, i));
        if (drum != 0) restore(rdram, entry, rd<uint32_t>(rdram, drum + 4));
    }
}

bool bank_ready(uint8_t* rdram, zadove_context* ctx, int32_t how, int32_t b) {
    return game::call<func_80004160>(rdram, ctx, 1, how, b) != 0 && game::call<func_800066A8>(rdram, ctx, b) != 0;
}

void give_back(uint8_t* rdram, zadove_context* ctx, uint32_t entry) {
    uint8_t id = rd<uint8_t>(rdram, entry + scache::kBankId);
    int32_t n = bank_count(rdram);
    for (int32_t b = 0; b < n; b++) {
        uint32_t info = bank_info(rdram, b);
        uint8_t id1 = rd<uint8_t>(rdram, info + banks::kId1), id2 = rd<uint8_t>(rdram, info + banks::kId2);
        bool match = id == 0 || (id1 != banks::kNoId && id1 == id) || (id2 != banks::kNoId && id2 == id);
        if (match && bank_ready(rdram, ctx, 2, b)) restore_bank(rdram, ctx, entry, b);
    }
}

void fill_entry(uint8_t* rdram, uint32_t entry, uint32_t addr, uint32_t size) {
    wr<uint8_t>(rdram, entry + scache::kInUse, 1);
    wr<uint32_t>(rdram, entry + scache::kCopy, addr);
    wr<int32_t>(rdram, entry + scache::kSize, static_cast<int32_t>(size));
}

// The caches have room for 32 entries; a further one is refused.
uint32_t persistent_entry(uint8_t* rdram, zadove_context* ctx, uint32_t size) {
    uint32_t cache = scache::kPersistent;
    int32_t count = rd<int32_t>(rdram, field(cache + scache::kCount));
    if (count < 0 || count >= static_cast<int32_t>(scache::kMaxEntries)) return 0;
    uint32_t addr = static_cast<uint32_t>(game::call<func_80003698>(rdram, ctx, field(cache), size));
    if (addr == 0) return 0;
    uint32_t entry = entry_at(cache, count);
    fill_entry(rdram, entry, addr, size);
    wr<int32_t>(rdram, field(cache + scache::kCount), count + 1);
    return entry;
}

bool overlaps(uint32_t start, uint32_t end, uint32_t before, uint32_t after) {
    return !((start < before && end < before) || (start >= after && end >= after));
}

uint32_t temporary_entry(uint8_t* rdram, zadove_context* ctx, uint32_t size) {
    uint32_t cache = scache::kTemporary;
    uint32_t p = field(cache);
    uint32_t before = rd<uint32_t>(rdram, p + a1::pool::kCur);
    uint32_t addr = static_cast<uint32_t>(game::call<func_80003698>(rdram, ctx, p, size));
    if (addr == 0) {
        uint32_t saved = before;
        wr<uint32_t>(rdram, p + a1::pool::kCur, rd<uint32_t>(rdram, p + a1::pool::kStart));
        addr = static_cast<uint32_t>(game::call<func_80003698>(rdram, ctx, p, size));
        if (addr == 0) {
            wr<uint32_t>(rdram, p + a1::pool::kCur, saved);
            return 0;
        }
        before = rd<uint32_t>(rdram, p + a1::pool::kStart);
    }
    uint32_t after = rd<uint32_t>(rdram, p + a1::pool::kCur);

    int32_t preloads = rd<int32_t>(rdram, field(banks::kPreloadCount));
    for (int32_t i = 0; i < preloads; i++) {
        uint32_t rec = field(banks::kPreloads) + banks::kPreloadSize * i;
        if (rd<uint8_t>(rdram, rec + banks::kPreloadFree) != 0) continue;
        uint32_t start = rd<uint32_t>(rdram, rec + banks::kPreloadStart);
        uint32_t end = start + (rd<uint32_t>(rdram, rd<uint32_t>(rdram, rec + banks::kPreloadSample)) & kSizeMask) - 1;
        if (overlaps(start, end, before, after)) wr<uint8_t>(rdram, rec + banks::kPreloadFree, 1);
    }

    int32_t count = rd<int32_t>(rdram, field(cache + scache::kCount));
    int32_t reuse = -1;
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = entry_at(cache, i);
        if (rd<uint8_t>(rdram, e + scache::kInUse) == 0) continue;
        uint32_t start = rd<uint32_t>(rdram, e + scache::kCopy);
        uint32_t end = start + rd<uint32_t>(rdram, e + scache::kSize) - 1;
        if (overlaps(start, end, before, after)) {
            game::call<func_80005AEC>(rdram, ctx, e);
            if (reuse < 0) reuse = i;
        }
    }
    if (reuse < 0) {
        if (count >= static_cast<int32_t>(scache::kMaxEntries)) return 0;
        reuse = count;
        wr<int32_t>(rdram, field(cache + scache::kCount), count + 1);
    }
    uint32_t entry = entry_at(cache, reuse);
    fill_entry(rdram, entry, addr, size);
    return entry;
}

void make_cache(uint8_t* rdram, zadove_context* ctx, uint32_t cache, uint32_t area, uint32_t size) {
    uint32_t block = static_cast<uint32_t>(game::call<func_80003698>(rdram, ctx, field(area), size));
    if (block == 0) {
        wr<int32_t>(rdram, field(cache) + a1::pool::kSize, 0);
    } else {
        game::call<func_800036F0>(rdram, ctx, field(cache), block, size);
    }
    wr<int32_t>(rdram, field(cache + scache::kCount), 0);
}

void cache_sample(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr take) {
    uint32_t size = zadove_arg(rdram, ctx, 0), id = zadove_arg(rdram, ctx, 1);
    uint32_t home = zadove_arg(rdram, ctx, 2), medium = zadove_arg(rdram, ctx, 3);
    uint32_t entry = static_cast<uint32_t>(zadove_call(rdram, ctx, take, size));
    if (entry == 0) {
        game::ret(ctx, 0);
        return;
    }
    wr<uint8_t>(rdram, entry + scache::kBankId, static_cast<uint8_t>(id));
    wr<uint32_t>(rdram, entry + scache::kHome, home);
    wr<int8_t>(rdram, entry + scache::kMedium, static_cast<int8_t>(medium));
    game::ret(ctx, static_cast<int32_t>(rd<uint32_t>(rdram, entry + scache::kCopy)));
}

}  // namespace


GAME_FUNC(0x800057BC, 0x98) {
    Frame f(rdram, ctx);
    uint32_t persistent = f.arg_u32(0), temporary = f.arg_u32(1);
    make_cache(rdram, ctx, scache::kPersistent, a1::drv::kPersistentArea, persistent);
    make_cache(rdram, ctx, scache::kTemporary, a1::drv::kTemporaryArea, temporary);
}

GAME_FUNC(0x8000576C, 0x50) { cache_sample(rdram, ctx, func_80005CF0); }
GAME_FUNC(0x8000571C, 0x50) { cache_sample(rdram, ctx, func_80005854); }

GAME_FUNC(0x80005CF0, 0x88) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(persistent_entry(rdram, ctx, f.arg_u32(0))));
}

GAME_FUNC(0x80005854, 0x298) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(temporary_entry(rdram, ctx, f.arg_u32(0))));
}

GAME_FUNC(0x80005AEC, 0x1C0) {
    Frame f(rdram, ctx);
    give_back(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x80005CAC, 0x44) {
    Frame f(rdram, ctx);
    restore(rdram, f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x80005D78, 0x208) {
    int32_t n = bank_count(rdram);
    for (int32_t b = 0; b < n; b++) {
        uint32_t info = bank_info(rdram, b);
        uint8_t id1 = rd<uint8_t>(rdram, info + banks::kId1), id2 = rd<uint8_t>(rdram, info + banks::kId2);
        if (id1 == banks::kNoId && id2 == banks::kNoId) continue;
        if (!bank_ready(rdram, ctx, 3, b)) continue;
        int32_t count = rd<int32_t>(rdram, field(scache::kPersistent + scache::kCount));
        for (int32_t i = 0; i < count; i++) {
            uint32_t e = entry_at(scache::kPersistent, i);
            uint8_t id = rd<uint8_t>(rdram, e + scache::kBankId);
            if (id != id1 && id != id2 && id != 0) break;
            restore_bank(rdram, ctx, e, b);
        }
    }
}


