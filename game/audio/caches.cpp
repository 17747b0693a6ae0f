// Where sequences, banks and sample banks go when they are loaded: each kind
// has a persistent half that only grows until the next reset, a temporary
// half of two alternating slots, and all share a resident list that survives
// resets. Evicting a temporary slot spares what players and notes still use.
#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_caches.h"
#include "game/records/audio_driver.h"
#include "game/records/note.h"
#include "game/records/sequence_player.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

bool known_kind(int32_t kind) { return kind >= AssetTable::kSequences && kind <= AssetTable::kSampleBanks; }

uint32_t cache_of(int32_t kind) {
    return known_kind(kind) ? Driver::caches.at(Driver::kAddress, static_cast<uint32_t>(kind)) : 0;
}

// The three status arrays lie one after another in the order of the kinds.
uint32_t status_of(int32_t kind) {
    switch (kind) {
        case AssetTable::kSequences:
            return Driver::sequence_status.at(Driver::kAddress);
        case AssetTable::kBanks:
            return Driver::bank_status.at(Driver::kAddress);
        case AssetTable::kSampleBanks:
            return Driver::sample_bank_status.at(Driver::kAddress);
        default:
            return 0;
    }
}

uint8_t status(const Frame& f, uint32_t table, int16_t id) { return f.rd<uint8_t>(table + static_cast<uint32_t>(id)); }
void set_status(const Frame& f, uint32_t table, int16_t id, uint8_t s) {
    f.wr<uint8_t>(table + static_cast<uint32_t>(id), s);
}

uint32_t side_addr(uint32_t temp, int side) { return TemporaryCache::sides.at(temp, static_cast<uint32_t>(side)); }
int16_t side_id(const Frame& f, uint32_t temp, int side) { return f.get(side_addr(temp, side), CacheEntry::id); }

uint32_t player_at(int16_t n) { return Driver::players.at(Driver::kAddress, static_cast<uint32_t>(n)); }
bool player_enabled(const Frame& f, uint32_t p) { return (f.get(p, MusicPlayer::flags) & MusicPlayer::kEnabled) != 0; }

bool player_plays(const Frame& f, int32_t seq_id) {
    int16_t players = f.get(Driver::kAddress, Driver::player_count);
    for (int16_t n = 0; n < players; n++) {
        uint32_t p = player_at(n);
        if (player_enabled(f, p) && f.get(p, MusicPlayer::seq_id) == static_cast<uint8_t>(seq_id)) return true;
    }
    return false;
}

bool note_uses_bank(const Frame& f, int32_t bank_id) {
    int32_t notes = f.get(Driver::kAddress, Driver::note_count);
    uint32_t base = f.get(Driver::kAddress, Driver::notes);
    for (int32_t n = 0; n < notes; n++) {
        uint32_t note = base + Note::kSize * static_cast<uint32_t>(n);
        if (f.get(note, Note::bank) == static_cast<uint8_t>(bank_id) &&
            (f.get(Note::synth.at(note), VoiceSynthParams::flags) & VoiceSynthParams::kEnabled) != 0) {
            return true;
        }
    }
    return false;
}

// Forgets the item of a temporary slot whose memory is about to be reused.
void evict(const Frame& f, int32_t kind, uint32_t table, int16_t id) {
    set_status(f, table, id, LoadStatus::kNotLoaded);
    if (kind == AssetTable::kSequences) {
        f.call<sequence_discard>(static_cast<int32_t>(id));
    } else if (kind == AssetTable::kBanks) {
        f.call<bank_discard_notes>(static_cast<int32_t>(id));
    }
}

uint32_t alloc_temporary(const Frame& f, int32_t kind, uint32_t size, int32_t id) {
    using LS = LoadStatus;
    const uint32_t temp = AudioCache::temporary.at(cache_of(kind));
    const uint32_t table = status_of(kind);
    int16_t id0 = side_id(f, temp, 0);
    int16_t id1 = side_id(f, temp, 1);
    int s0 = id0 == -1 ? 0 : status(f, table, id0);
    int s1 = id1 == -1 ? 0 : status(f, table, id1);

    if (kind == AssetTable::kBanks) {
        if (s0 == LS::kEvictableWhenSilent && !note_uses_bank(f, id0)) {
            f.call<bank_set_status>(static_cast<int32_t>(id0), static_cast<int32_t>(LS::kEvictable));
            s0 = LS::kEvictable;
        }
        if (s1 == LS::kEvictableWhenSilent && !note_uses_bank(f, id1)) {
            f.call<bank_set_status>(static_cast<int32_t>(id1), static_cast<int32_t>(LS::kEvictable));
            s1 = LS::kEvictable;
        }
    }

    int32_t next = f.get(temp, TemporaryCache::next_side);
    auto unused = [&](int16_t side_item) {
        if (kind == AssetTable::kSequences) return !player_plays(f, side_item);
        if (kind == AssetTable::kBanks) return !note_uses_bank(f, side_item);
        return false;
    };
    if (s0 == LS::kNotLoaded) {
        next = 0;
    } else if (s1 == LS::kNotLoaded) {
        next = 1;
    } else if (s0 == LS::kEvictable && s1 == LS::kEvictable) {
        // Either will do: keep alternating.
    } else if (s0 == LS::kEvictable) {
        next = 0;
    } else if (s1 == LS::kEvictable) {
        next = 1;
    } else if (s0 == LS::kLoaded && unused(id0)) {
        next = 0;
    } else if (s1 == LS::kLoaded && unused(id1)) {
        next = 1;
    } else if (next == 0 && s0 == LS::kLoading) {
        if (s1 == LS::kLoading) return 0;
        next = 1;
    } else if (next == 1 && s1 == LS::kLoading) {
        if (s0 == LS::kLoading) return 0;
        next = 0;
    }
    if (next != 0 && next != 1) return 0;
    f.set(temp, TemporaryCache::next_side, next);

    int16_t chosen_id = next == 0 ? id0 : id1;
    if (chosen_id != -1) {
        set_status(f, table, chosen_id, LS::kNotLoaded);
        if (kind == AssetTable::kBanks) f.call<bank_discard_notes>(static_cast<int32_t>(chosen_id));
    }

    const uint32_t pool = TemporaryCache::pool.at(temp);
    const uint32_t start = f.get(pool, AudioPool::start);
    const uint32_t end = start + static_cast<uint32_t>(f.get(pool, AudioPool::size));
    const uint32_t result = next == 0 ? start : (end - size) & ~15u;
    const uint32_t e = side_addr(temp, next);
    f.set(e, CacheEntry::addr, result);
    f.set(e, CacheEntry::size, static_cast<int32_t>(size));
    f.set(e, CacheEntry::id, static_cast<int16_t>(id));
    if (next == 0) f.set(pool, AudioPool::cur, start + size);
    // The new item may overlap the other side's: that one is forgotten.
    const uint32_t other = side_addr(temp, next ^ 1);
    const int16_t other_id = f.get(other, CacheEntry::id);
    const bool overlapped =
        next == 0 ? f.get(other, CacheEntry::addr) < start + size : result < f.get(pool, AudioPool::cur);
    if (other_id != -1 && overlapped) {
        evict(f, kind, table, other_id);
        f.set(other, CacheEntry::id, int16_t{-1});
        if (next == 0) {
            f.set(other, CacheEntry::addr, end);
        } else {
            f.set(pool, AudioPool::cur, start);
        }
    }
    f.set(temp, TemporaryCache::next_side, next ^ 1);
    return result;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Discard sequence: a0 = sequence id; stops every enabled player of it.
GAME_FUNC(0x80003530, 0x84, sequence_discard) {
    Frame f(rdram, ctx);
    uint8_t seq_id = static_cast<uint8_t>(f.arg_u32(0));
    int16_t players = f.get(Driver::kAddress, Driver::player_count);
    for (int16_t n = 0; n < players; n++) {
        uint32_t p = player_at(n);
        if (player_enabled(f, p) && f.get(p, game::MusicPlayer::seq_id) == seq_id) f.call<music_player_stop>(p);
    }
}

// Empty persistent half: a0 = cache; its entries and its pool start over.
GAME_FUNC(0x80003718, 0x14, audio_cache_persistent_empty) {
    Frame f(rdram, ctx);
    using game::AudioCache;
    using game::AudioPool;
    uint32_t c = f.arg_u32(0);
    uint32_t p = AudioCache::persistent_pool.at(c);
    f.set(c, AudioCache::persistent_count, 0);
    f.set(p, AudioPool::cur, f.get(p, AudioPool::start));
    f.set(p, AudioPool::count, 0);
}

// Empty temporary half: a0 = the cache's temporary half; both slots empty, one
// at each end of its pool.
GAME_FUNC(0x8000372C, 0x30, audio_cache_temporary_empty) {
    Frame f(rdram, ctx);
    using game::AudioPool;
    using game::CacheEntry;
    using game::TemporaryCache;
    uint32_t t = f.arg_u32(0);
    uint32_t p = TemporaryCache::pool.at(t);
    uint32_t start = f.get(p, AudioPool::start);
    f.set(t, TemporaryCache::next_side, 0);
    f.set(p, AudioPool::count, 0);
    f.set(p, AudioPool::cur, start);
    f.set(side_addr(t, 0), CacheEntry::addr, start);
    f.set(side_addr(t, 1), CacheEntry::addr, start + static_cast<uint32_t>(f.get(p, AudioPool::size)));
    f.set(side_addr(t, 0), CacheEntry::id, -1);
    f.set(side_addr(t, 1), CacheEntry::id, -1);
}

// Allocate: a0 = table kind, a1 = size, a2 = cache kind (persistent, temporary
// or either), a3 = item id; the item's block, 0 when no half has room.
GAME_FUNC(0x80003A5C, 0x704, audio_cache_alloc) {
    Frame f(rdram, ctx);
    using game::AudioCache;
    using game::CacheEntry;
    int32_t kind = f.arg_s32(0);
    uint32_t size = f.arg_u32(1);
    int32_t cache_kind = f.arg_s32(2);
    int32_t id = f.arg_s32(3);
    uint32_t c = cache_of(kind);
    if (c == 0) return f.ret(0);
    if (cache_kind == AudioCache::kTemporary) return f.ret(alloc_temporary(f, kind, size, id));
    int32_t count = f.get(c, AudioCache::persistent_count);
    // The half holds 16 entries; a further item is refused like a full pool.
    if (count >= 0 && count < AudioCache::kMaxPersistent) {
        uint32_t addr = static_cast<uint32_t>(f.call<audio_pool_alloc>(AudioCache::persistent_pool.at(c), size));
        uint32_t e = AudioCache::persistent_entries.at(c, static_cast<uint32_t>(count));
        f.set(e, CacheEntry::addr, addr);
        if (addr != 0) {
            f.set(e, CacheEntry::id, static_cast<int16_t>(id));
            f.set(e, CacheEntry::size, static_cast<int32_t>(size));
            f.set(c, AudioCache::persistent_count, count + 1);
            return f.ret(addr);
        }
    }
    if (cache_kind == AudioCache::kEither) return f.ret(alloc_temporary(f, kind, size, id));
    f.ret(0);
}

// Find: a0 = table kind, a1 = cache kind (0-3), a2 = item id; the resident
// copy first, then the caches the kind names.
GAME_FUNC(0x80004160, 0x58, audio_cache_find) {
    Frame f(rdram, ctx);
    int32_t kind = f.arg_s32(0);
    int32_t cache_kind = f.arg_s32(1);
    int32_t id = f.arg_s32(2);
    gpr found = f.call<audio_resident_find>(kind, id);
    if (found == 0 && cache_kind != game::AudioCache::kResident)
        found = f.call<audio_cache_search>(kind, cache_kind, id);
    f.ret(found);
}

// audio_cache_search: search the regular caches: a0 = table kind, a1 = cache kind, a2 = item id.
GAME_FUNC(0x800041B8, 0x10C, audio_cache_search) {
    Frame f(rdram, ctx);
    using game::AudioCache;
    using game::CacheEntry;
    using game::TemporaryCache;
    int32_t kind = f.arg_s32(0);
    int32_t cache_kind = f.arg_s32(1);
    int16_t id = static_cast<int16_t>(f.arg_u32(2));
    uint32_t c = cache_of(kind);
    f.ret(0);
    if (c == 0) return;
    if (cache_kind == AudioCache::kTemporary) {
        uint32_t t = AudioCache::temporary.at(c);
        // The slot just found is spared by the next temporary allocation.
        for (int side = 0; side < 2; side++) {
            if (side_id(f, t, side) == id) {
                f.set(t, TemporaryCache::next_side, side ^ 1);
                return f.ret(f.get(side_addr(t, side), CacheEntry::addr));
            }
        }
        return;
    }
    int32_t count = f.get(c, AudioCache::persistent_count);
    if (count > AudioCache::kMaxPersistent) count = AudioCache::kMaxPersistent;
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = AudioCache::persistent_entries.at(c, static_cast<uint32_t>(i));
        if (f.get(e, CacheEntry::id) == id) return f.ret(f.get(e, CacheEntry::addr));
    }
    if (cache_kind == AudioCache::kEither) {
        f.ret(f.call<audio_cache_find>(kind, AudioCache::kTemporary, static_cast<int32_t>(id)));
    }
}

// Find resident: a0 = table kind, a1 = item id.
GAME_FUNC(0x80005640, 0x58, audio_resident_find) {
    Frame f(rdram, ctx);
    using game::AudioPool;
    using game::CacheEntry;
    int16_t kind = static_cast<int16_t>(f.arg_u32(0));
    int16_t id = static_cast<int16_t>(f.arg_u32(1));
    int32_t count = f.get(Driver::resident_pool.at(Driver::kAddress), AudioPool::count);
    if (count > static_cast<int32_t>(Driver::resident_entries.count)) count = Driver::resident_entries.count;
    f.ret(0);
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = Driver::resident_entries.at(Driver::kAddress, static_cast<uint32_t>(i));
        if (f.get(e, CacheEntry::kind) == kind && f.get(e, CacheEntry::id) == id)
            return f.ret(f.get(e, CacheEntry::addr));
    }
}

// Allocate resident: a0 = table kind, a1 = item id, a2 = size; the block, 0
// when the list or the pool is full.
GAME_FUNC(0x80005698, 0x84, audio_resident_alloc) {
    Frame f(rdram, ctx);
    using game::AudioPool;
    using game::CacheEntry;
    int32_t kind = f.arg_s32(0);
    int32_t id = f.arg_s32(1);
    uint32_t size = f.arg_u32(2);
    const uint32_t pool = Driver::resident_pool.at(Driver::kAddress);
    int32_t n = f.get(pool, AudioPool::count);
    f.ret(0);
    // The list holds 32 entries; a further item is refused like a full pool.
    if (n < 0 || n >= static_cast<int32_t>(Driver::resident_entries.count)) return;
    uint32_t addr = static_cast<uint32_t>(f.call<audio_pool_alloc>(pool, size));
    uint32_t e = Driver::resident_entries.at(Driver::kAddress, static_cast<uint32_t>(n));
    f.set(e, CacheEntry::addr, addr);
    if (addr == 0) return;
    f.set(e, CacheEntry::kind, static_cast<int16_t>(kind));
    f.set(e, CacheEntry::id, static_cast<int16_t>(id));
    f.set(e, CacheEntry::size, static_cast<int32_t>(size));
    f.ret(addr);
}
