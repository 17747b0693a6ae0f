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
void restore(const Frame& f, uint32_t entry, uint32_t sample) {
    if (sample == 0) return;
    if (f.get(sample, SampleRecord::data) != f.get(entry, SampleCacheEntry::copy)) return;
    f.set(sample, SampleRecord::data, f.get(entry, SampleCacheEntry::home));
    uint32_t bits = f.get(sample, SampleRecord::bits);
    uint32_t medium = static_cast<uint32_t>(f.get(entry, SampleCacheEntry::medium)) & 3;
    f.set(sample, SampleRecord::bits, (bits & ~SampleRecord::kMediumMask) | (medium << SampleRecord::kMediumShift));
}

uint32_t bank_info(const Frame& f, int32_t b) {
    return f.get(Driver::kAddress, Driver::bank_info) + BankInfo::kSize * static_cast<uint32_t>(b);
}
int32_t bank_count(const Frame& f) {
    return f.get(f.get(Driver::kAddress, Driver::asset_tables[AssetTable::kBanks]), AssetTable::count);
}

void restore_bank(const Frame& f, uint32_t entry, int32_t b) {
    uint32_t info = bank_info(f, b);
    int32_t insts = f.get(info, BankInfo::instrument_count);
    for (int32_t i = 0; i < insts; i++) {
        uint32_t inst = static_cast<uint32_t>(f.call<bank_instrument>(b, i));
        if (inst == 0) continue;
        if (f.get(inst, Instrument::low_key) != 0) {
            restore(f, entry, f.get(Instrument::low_sound.at(inst), Sound::sample));
        }
        if (f.get(inst, Instrument::high_key) != Instrument::kNoHighKey) {
            restore(f, entry, f.get(Instrument::high_sound.at(inst), Sound::sample));
        }
        restore(f, entry, f.get(Instrument::sound.at(inst), Sound::sample));
    }
    int32_t drums = f.get(info, BankInfo::drum_count);
    for (int32_t i = 0; i < drums; i++) {
        uint32_t drum = static_cast<uint32_t>(f.call<bank_drum>(b, i));
        if (drum != 0) restore(f, entry, f.get(Drum::sound.at(drum), Sound::sample));
    }
}

bool bank_ready(const Frame& f, int32_t how, int32_t b) {
    return f.call<audio_cache_find>(1, how, b) != 0 && f.call<bank_is_loaded>(b) != 0;
}

void give_back(const Frame& f, uint32_t entry) {
    uint8_t id = f.get(entry, SampleCacheEntry::bank_id);
    int32_t n = bank_count(f);
    for (int32_t b = 0; b < n; b++) {
        uint32_t info = bank_info(f, b);
        uint8_t id1 = f.get(info, BankInfo::sample_bank1), id2 = f.get(info, BankInfo::sample_bank2);
        bool match =
            id == 0 || (id1 != BankInfo::kNoSampleBank && id1 == id) || (id2 != BankInfo::kNoSampleBank && id2 == id);
        if (match && bank_ready(f, 2, b)) restore_bank(f, entry, b);
    }
}

void fill_entry(const Frame& f, uint32_t entry, uint32_t addr, uint32_t size) {
    f.set(entry, SampleCacheEntry::in_use, 1);
    f.set(entry, SampleCacheEntry::copy, addr);
    f.set(entry, SampleCacheEntry::size, static_cast<int32_t>(size));
}

// The caches have room for 32 entries; a further one is refused.
uint32_t persistent_entry(const Frame& f, uint32_t size) {
    const uint32_t cache = persistent_cache();
    int32_t count = f.get(cache, SampleCache::count);
    if (count < 0 || count >= static_cast<int32_t>(SampleCache::kMaxEntries)) return 0;
    uint32_t addr = static_cast<uint32_t>(f.call<audio_pool_alloc>(SampleCache::pool.at(cache), size));
    if (addr == 0) return 0;
    uint32_t entry = entry_at(cache, count);
    fill_entry(f, entry, addr, size);
    f.set(cache, SampleCache::count, count + 1);
    return entry;
}

bool overlaps(uint32_t start, uint32_t end, uint32_t before, uint32_t after) {
    return !((start < before && end < before) || (start >= after && end >= after));
}

uint32_t temporary_entry(const Frame& f, uint32_t size) {
    const uint32_t cache = temporary_cache();
    const uint32_t p = SampleCache::pool.at(cache);
    uint32_t before = f.get(p, AudioPool::cur);
    uint32_t addr = static_cast<uint32_t>(f.call<audio_pool_alloc>(p, size));
    if (addr == 0) {
        uint32_t saved = before;
        f.set(p, AudioPool::cur, f.get(p, AudioPool::start));
        addr = static_cast<uint32_t>(f.call<audio_pool_alloc>(p, size));
        if (addr == 0) {
            f.set(p, AudioPool::cur, saved);
            return 0;
        }
        before = f.get(p, AudioPool::start);
    }
    uint32_t after = f.get(p, AudioPool::cur);

    int32_t preloads = f.get(Driver::kAddress, Driver::preload_count);
    for (int32_t i = 0; i < preloads; i++) {
        uint32_t rec = Driver::preloads.at(Driver::kAddress, static_cast<uint32_t>(i));
        if (f.get(rec, SamplePreload::state) != SamplePreload::kPending) continue;
        uint32_t start = f.get(rec, SamplePreload::dest);
        uint32_t end =
            start + (f.get(f.get(rec, SamplePreload::sample), SampleRecord::bits) & SampleRecord::kSizeMask) - 1;
        if (overlaps(start, end, before, after)) f.set(rec, SamplePreload::state, SamplePreload::kDone);
    }

    int32_t count = f.get(cache, SampleCache::count);
    int32_t reuse = -1;
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = entry_at(cache, i);
        if (f.get(e, SampleCacheEntry::in_use) == 0) continue;
        uint32_t start = f.get(e, SampleCacheEntry::copy);
        uint32_t end = start + static_cast<uint32_t>(f.get(e, SampleCacheEntry::size)) - 1;
        if (overlaps(start, end, before, after)) {
            f.call<sample_cache_give_back>(e);
            if (reuse < 0) reuse = i;
        }
    }
    if (reuse < 0) {
        if (count >= static_cast<int32_t>(SampleCache::kMaxEntries)) return 0;
        reuse = count;
        f.set(cache, SampleCache::count, count + 1);
    }
    uint32_t entry = entry_at(cache, reuse);
    fill_entry(f, entry, addr, size);
    return entry;
}

void make_cache(const Frame& f, uint32_t cache, uint32_t area, uint32_t size) {
    const uint32_t p = SampleCache::pool.at(cache);
    uint32_t block = static_cast<uint32_t>(f.call<audio_pool_alloc>(area, size));
    if (block == 0) {
        f.set(p, AudioPool::size, 0);
    } else {
        f.call<audio_pool_init>(p, block, size);
    }
    f.set(cache, SampleCache::count, 0);
}

// Args: size, bank id, home address, medium; the result is the copy's address.
template <auto Take>
void cache_sample(const Frame& f) {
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

// Make sample caches: a0 = persistent size, a1 = temporary size; each cache's
// pool from its area. A block that does not fit leaves that cache empty.
GAME_FUNC(0x800057BC, 0x98, sample_caches_init) {
    Frame f(rdram, ctx);
    uint32_t persistent = f.arg_u32(0), temporary = f.arg_u32(1);
    make_cache(f, persistent_cache(), Driver::persistent_area.at(Driver::kAddress), persistent);
    make_cache(f, temporary_cache(), Driver::temporary_area.at(Driver::kAddress), temporary);
}

// sample_cache_persistent: cache a sample persistently: a0 = size, a1 = sample bank id, a2 = home data
// address, a3 = medium; the copy's address, or 0.
GAME_FUNC(0x8000576C, 0x50, sample_cache_persistent) {
    Frame f(rdram, ctx);
    cache_sample<sample_cache_persistent_entry>(f);
}

// sample_cache_temporary: cache a sample temporarily: the same, in the temporary sample cache.
GAME_FUNC(0x8000571C, 0x50, sample_cache_temporary) {
    Frame f(rdram, ctx);
    cache_sample<sample_cache_temporary_entry>(f);
}

// Persistent entry: a0 = size; a new entry of the persistent sample cache, 0
// when its pool is full.
GAME_FUNC(0x80005CF0, 0x88, sample_cache_persistent_entry) {
    Frame f(rdram, ctx);
    f.ret(persistent_entry(f, f.arg_u32(0)));
}

// Temporary entry: a0 = size; the next block of the temporary ring, giving
// back every entry it overlaps. 0 when it is larger than the pool.
GAME_FUNC(0x80005854, 0x298, sample_cache_temporary_entry) {
    Frame f(rdram, ctx);
    f.ret(temporary_entry(f, f.arg_u32(0)));
}

// sample_cache_give_back: give back an entry: a0 = entry; every sample that plays from it plays from
// its home again.
GAME_FUNC(0x80005AEC, 0x1C0, sample_cache_give_back) {
    Frame f(rdram, ctx);
    give_back(f, f.arg_u32(0));
}

// Restore one sample: a0 = entry, a1 = sample record; a record that plays from
// the entry plays from its home again.
GAME_FUNC(0x80005CAC, 0x44, sample_cache_restore) {
    Frame f(rdram, ctx);
    restore(f, f.arg_u32(0), f.arg_u32(1));
}

// Reset step: the samples of loaded banks that play from the persistent sample
// cache play from their homes again.
GAME_FUNC(0x80005D78, 0x208, sample_caches_reset) {
    Frame f(rdram, ctx);
    using game::BankInfo;
    using game::SampleCache;
    using game::SampleCacheEntry;
    int32_t n = bank_count(f);
    for (int32_t b = 0; b < n; b++) {
        uint32_t info = bank_info(f, b);
        uint8_t id1 = f.get(info, BankInfo::sample_bank1), id2 = f.get(info, BankInfo::sample_bank2);
        if (id1 == BankInfo::kNoSampleBank && id2 == BankInfo::kNoSampleBank) continue;
        if (!bank_ready(f, 3, b)) continue;
        int32_t count = f.get(persistent_cache(), SampleCache::count);
        for (int32_t i = 0; i < count; i++) {
            uint32_t e = entry_at(persistent_cache(), i);
            uint8_t id = f.get(e, SampleCacheEntry::bank_id);
            if (id != id1 && id != id2 && id != 0) break;
            restore_bank(f, e, b);
        }
    }
}
