// game/include/game/records/audio_caches.h
// The sequence, bank and sample-bank caches (a persistent half that only
// grows and a temporary half of two alternating sides), the resident
// entries, and the sample caches that hold single samples.
#pragma once

#include "game/record.h"
#include "game/records/audio_pools.h"

namespace game {

// Where one cached item lies. Also the resident entries, whose kind is the
// table kind (the regular caches never set it).
struct CacheEntry {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<uint32_t> addr{0x0};
    static constexpr Field<int32_t> size{0x4};
    static constexpr Field<int16_t> kind{0x8};
    static constexpr Field<int16_t> id{0xA};  // -1: an empty temporary side
};

// The temporary half of an AudioCache (at cache +0xD4): side 0 grows up
// from the pool start, side 1 sits at the pool end.
struct TemporaryCache {
    static constexpr Field<int32_t> next_side{0x0};  // 0 or 1
    static constexpr Embedded<AudioPool> pool{0x4};
    static constexpr ArrayField<CacheEntry, 2, CacheEntry::kSize> sides{0x14};
};

struct AudioCache {
    static constexpr uint32_t kSize = 0x110;
    static constexpr int32_t kMaxPersistent = 16;
    // Cache kinds as the loader passes them.
    static constexpr int32_t kTemporary = 0, kPersistent = 1, kEither = 2, kResident = 3;
    static constexpr Field<int32_t> persistent_count{0x0};
    static constexpr Embedded<AudioPool> persistent_pool{0x4};
    static constexpr ArrayField<CacheEntry, kMaxPersistent, CacheEntry::kSize> persistent_entries{0x14};
    static constexpr Embedded<TemporaryCache> temporary{0xD4};  // +0x100..+0x10F unused
};

struct SampleCacheEntry {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint8_t> in_use{0x0};
    static constexpr Field<int8_t> medium{0x1};  // the sample's home medium, 2 bits
    static constexpr Field<uint8_t> bank_id{0x2};
    static constexpr Field<uint32_t> copy{0x8};  // address of the cached copy
    static constexpr Field<uint32_t> home{0xC};  // the sample's data address before the copy
    static constexpr Field<int32_t> size{0x10};
};

struct SampleCache {
    static constexpr uint32_t kSize = 0x294;
    static constexpr uint32_t kMaxEntries = 32;
    static constexpr Embedded<AudioPool> pool{0x0};
    static constexpr ArrayField<SampleCacheEntry, kMaxEntries, SampleCacheEntry::kSize> entries{0x10};
    static constexpr Field<int32_t> count{0x290};
};

}  // namespace game
