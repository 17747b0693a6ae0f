// Sample caches (whole samples copied into console memory) and the sample
// DMA buffers (small windows of ROM sample data for voices playing from ROM).
#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_caches.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_loads.h"
#include "game/records/audio_pools.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

constexpr uint32_t persistent_cache() { return Driver::persistent_sample_cache.at(Driver::kAddress); }
constexpr uint32_t temporary_cache() { return Driver::temporary_sample_cache.at(Driver::kAddress); }
uint32_t entry_at(uint32_t cache, int32_t i) { return SampleCache::entries.at(cache, static_cast<uint32_t>(i)); }

// A sample whose data still points at the entry's copy goes back to its
// home address and medium.
void restore(uint8_t* rdram, uint32_t entry, uint32_t sample) {
    if (sample == 0) return;
    if (SampleRecord::data.get(rdram, sample) != SampleCacheEntry::copy.get(rdram, entry)) return;
    SampleRecord::data.set(rdram, sample, SampleCacheEntry::home.get(rdram, entry));
    uint32_t bits = SampleRecord::bits.get(rdram, sample);
    uint32_t medium = static_cast<uint32_t>(SampleCacheEntry::medium.get(rdram, entry)) & 3;
    SampleRecord::bits.set(rdram, sample, (bits & ~SampleRecord::kMediumMask) | (medium << SampleRecord::kMediumShift));
}

uint32_t bank_info(uint8_t* rdram, int32_t b) {
    return Driver::bank_info.get(rdram, Driver::kAddress) + BankInfo::kSize * static_cast<uint32_t>(b);
}
int32_t bank_count(uint8_t* rdram) {
    return AssetTable::count.get(rdram, Driver::asset_tables.get(rdram, Driver::kAddress, AssetTable::kBanks));
}

void restore_bank(uint8_t* rdram, zadove_context* ctx, uint32_t entry, int32_t b) {
    uint32_t info = bank_info(rdram, b);
    int32_t insts = BankInfo::instrument_count.get(rdram, info);
    for (int32_t i = 0; i < insts; i++) {
        uint32_t inst = static_cast<uint32_t>(game::call<func_8000B808>(rdram, ctx, b, i));
        if (inst == 0) continue;
        if (Instrument::low_key.get(rdram, inst) != 0) {
            restore(rdram, entry, Sound::sample.get(rdram, Instrument::low_sound.at(inst)));
        }
        if (Instrument::high_key.get(rdram, inst) != Instrument::kNoHighKey) {
            restore(rdram, entry, Sound::sample.get(rdram, Instrument::high_sound.at(inst)));
        }
        restore(rdram, entry, Sound::sample.get(rdram, Instrument::sound.at(inst)));
    }
    int32_t drums = BankInfo::drum_count.get(rdram, info);
    for (int32_t i = 0; i < drums; i++) {
        uint32_t drum = static_cast<uint32_t>(game::call<func_8000B8DC>(rdram, ctx, b, i));
        if (drum != 0) restore(rdram, entry, Sound::sample.get(rdram, Drum::sound.at(drum)));
    }
}

bool bank_ready(uint8_t* rdram, zadove_context* ctx, int32_t how, int32_t b) {
    return game::call<func_80004160>(rdram, ctx, 1, how, b) != 0 && game::call<func_800066A8>(rdram, ctx, b) != 0;
}

void give_back(uint8_t* rdram, zadove_context* ctx, uint32_t entry) {
    uint8_t id = SampleCacheEntry::bank_id.get(rdram, entry);
    int32_t n = bank_count(rdram);
    for (int32_t b = 0; b < n; b++) {
        uint32_t info = bank_info(rdram, b);
        uint8_t id1 = BankInfo::sample_bank1.get(rdram, info), id2 = BankInfo::sample_bank2.get(rdram, info);
        bool match = id == 0 || (id1 != BankInfo::kNoSampleBank && id1 == id) ||
                     (id2 != BankInfo::kNoSampleBank && id2 == id);
        if (match && bank_ready(rdram, ctx, 2, b)) restore_bank(rdram, ctx, entry, b);
    }
}

void fill_entry(uint8_t* rdram, uint32_t entry, uint32_t addr, uint32_t size) {
    SampleCacheEntry::in_use.set(rdram, entry, 1);
    SampleCacheEntry::copy.set(rdram, entry, addr);
    SampleCacheEntry::size.set(rdram, entry, static_cast<int32_t>(size));
}

// The caches have room for 32 entries; a further one is refused.
uint32_t persistent_entry(uint8_t* rdram, zadove_context* ctx, uint32_t size) {
    const uint32_t cache = persistent_cache();
    int32_t count = SampleCache::count.get(rdram, cache);
    if (count < 0 || count >= static_cast<int32_t>(SampleCache::kMaxEntries)) return 0;
    uint32_t addr = static_cast<uint32_t>(game::call<func_80003698>(rdram, ctx, SampleCache::pool.at(cache), size));
    if (addr == 0) return 0;
    uint32_t entry = entry_at(cache, count);
    fill_entry(rdram, entry, addr, size);
    SampleCache::count.set(rdram, cache, count + 1);
    return entry;
}

bool overlaps(uint32_t start, uint32_t end, uint32_t before, uint32_t after) {
    return !((start < before && end < before) || (start >= after && end >= after));
}

uint32_t temporary_entry(uint8_t* rdram, zadove_context* ctx, uint32_t size) {
    const uint32_t cache = temporary_cache();
    const uint32_t p = SampleCache::pool.at(cache);
    uint32_t before = AudioPool::cur.get(rdram, p);
    uint32_t addr = static_cast<uint32_t>(game::call<func_80003698>(rdram, ctx, p, size));
    if (addr == 0) {
        uint32_t saved = before;
        AudioPool::cur.set(rdram, p, AudioPool::start.get(rdram, p));
        addr = static_cast<uint32_t>(game::call<func_80003698>(rdram, ctx, p, size));
        if (addr == 0) {
            AudioPool::cur.set(rdram, p, saved);
            return 0;
        }
        before = AudioPool::start.get(rdram, p);
    }
    uint32_t after = AudioPool::cur.get(rdram, p);

    int32_t preloads = Driver::preload_count.get(rdram, Driver::kAddress);
    for (int32_t i = 0; i < preloads; i++) {
        uint32_t rec = Driver::preloads.at(Driver::kAddress, static_cast<uint32_t>(i));
        if (SamplePreload::state.get(rdram, rec) != SamplePreload::kPending) continue;
        uint32_t start = SamplePreload::dest.get(rdram, rec);
        uint32_t end =
            start + (SampleRecord::bits.get(rdram, SamplePreload::sample.get(rdram, rec)) & SampleRecord::kSizeMask) -
            1;
        if (overlaps(start, end, before, after)) SamplePreload::state.set(rdram, rec, SamplePreload::kDone);
    }

    int32_t count = SampleCache::count.get(rdram, cache);
    int32_t reuse = -1;
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = entry_at(cache, i);
        if (SampleCacheEntry::in_use.get(rdram, e) == 0) continue;
        uint32_t start = SampleCacheEntry::copy.get(rdram, e);
        uint32_t end = start + static_cast<uint32_t>(SampleCacheEntry::size.get(rdram, e)) - 1;
        if (overlaps(start, end, before, after)) {
            game::call<func_80005AEC>(rdram, ctx, e);
            if (reuse < 0) reuse = i;
        }
    }
    if (reuse < 0) {
        if (count >= static_cast<int32_t>(SampleCache::kMaxEntries)) return 0;
        reuse = count;
        SampleCache::count.set(rdram, cache, count + 1);
    }
    uint32_t entry = entry_at(cache, reuse);
    fill_entry(rdram, entry, addr, size);
    return entry;
}

void make_cache(uint8_t* rdram, zadove_context* ctx, uint32_t cache, uint32_t area, uint32_t size) {
    const uint32_t p = SampleCache::pool.at(cache);
    uint32_t block = static_cast<uint32_t>(game::call<func_80003698>(rdram, ctx, area, size));
    if (block == 0) {
        AudioPool::size.set(rdram, p, 0);
    } else {
        game::call<func_800036F0>(rdram, ctx, p, block, size);
    }
    SampleCache::count.set(rdram, cache, 0);
}

// Args: size, bank id, home address, medium; the result is the copy's address.
template <auto Take>
void cache_sample(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    uint32_t size = f.arg_u32(0), id = f.arg_u32(1);
    uint32_t home = f.arg_u32(2), medium = f.arg_u32(3);
    uint32_t entry = static_cast<uint32_t>(f.call<Take>(size));
    if (entry == 0) return f.ret(0);
    f.set(entry, SampleCacheEntry::bank_id, static_cast<uint8_t>(id));
    f.set(entry, SampleCacheEntry::home, home);
    f.set(entry, SampleCacheEntry::medium, static_cast<int8_t>(medium));
    f.ret(f.get(entry, SampleCacheEntry::copy));
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

GAME_FUNC(0x800057BC, 0x98) {
    Frame f(rdram, ctx);
    uint32_t persistent = f.arg_u32(0), temporary = f.arg_u32(1);
    make_cache(rdram, ctx, persistent_cache(), Driver::persistent_area.at(Driver::kAddress), persistent);
    make_cache(rdram, ctx, temporary_cache(), Driver::temporary_area.at(Driver::kAddress), temporary);
}

GAME_FUNC(0x8000576C, 0x50) { cache_sample<func_80005CF0>(rdram, ctx); }
GAME_FUNC(0x8000571C, 0x50) { cache_sample<func_80005854>(rdram, ctx); }

GAME_FUNC(0x80005CF0, 0x88) {
    Frame f(rdram, ctx);
    f.ret(persistent_entry(rdram, ctx, f.arg_u32(0)));
}

GAME_FUNC(0x80005854, 0x298) {
    Frame f(rdram, ctx);
    f.ret(temporary_entry(rdram, ctx, f.arg_u32(0)));
}

GAME_FUNC(0x80005AEC, 0x1C0) {
    Frame f(rdram, ctx);
    give_back(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x80005CAC, 0x44) {
    Frame f(rdram, ctx);
    restore(rdram, f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x80005D78, 0x208) {
    Frame f(rdram, ctx);
    using game::BankInfo;
    using game::SampleCache;
    using game::SampleCacheEntry;
    int32_t n = bank_count(rdram);
    for (int32_t b = 0; b < n; b++) {
        uint32_t info = bank_info(rdram, b);
        uint8_t id1 = f.get(info, BankInfo::sample_bank1), id2 = f.get(info, BankInfo::sample_bank2);
        if (id1 == BankInfo::kNoSampleBank && id2 == BankInfo::kNoSampleBank) continue;
        if (!bank_ready(rdram, ctx, 3, b)) continue;
        int32_t count = f.get(persistent_cache(), SampleCache::count);
        for (int32_t i = 0; i < count; i++) {
            uint32_t e = entry_at(persistent_cache(), i);
            uint8_t id = f.get(e, SampleCacheEntry::bank_id);
            if (id != id1 && id != id2 && id != 0) break;
            restore_bank(rdram, ctx, e, b);
        }
    }
}
