// Where sequences, banks and sample banks go when they are loaded: each kind
// has a persistent half that only grows until the next reset, a temporary
// half of two alternating slots, and all share a resident list that survives
// resets. Evicting a temporary slot spares what players and notes still use.
#include "game/function.h"
#include "audio/asset_loads.h"

namespace {

using namespace game::audio::a2;

uint32_t cache_of(int32_t kind) {
    switch (kind) {
        case kSequences: return cache::kSequenceCache;
        case kBanks: return cache::kBankCache;
        case kSampleBanks: return cache::kSampleBankCache;
        default: return 0;
    }
}

uint32_t status_of(int32_t kind) {
    switch (kind) {
        case kSequences: return kSequenceStatus;
        case kBanks: return kBankStatus;
        case kSampleBanks: return kSampleBankStatus;
        default: return 0;
    }
}

uint32_t side_addr(uint32_t temp, int side) { return temp + (side == 0 ? cache::kSide0 : cache::kSide1); }
int16_t side_id(uint8_t* rdram, uint32_t temp, int side) {
    return rd<int16_t>(rdram, side_addr(temp, side) + entry::kId);
}

bool player_plays(uint8_t* rdram, int32_t seq_id) {
    int16_t players = rd<int16_t>(rdram, kPlayerCount);
    for (int16_t n = 0; n < players; n++) {
        uint32_t p = kPlayers + kPlayerSize * static_cast<uint32_t>(n);
        if ((rd<uint32_t>(rdram, p + kPlayerFlags) & 0x80000000u) != 0 &&
            rd<uint8_t>(rdram, p + kPlayerSeqId) == static_cast<uint8_t>(seq_id)) {
            return true;
        }
    }
    return false;
}

bool note_uses_bank(uint8_t* rdram, int32_t bank_id) {
    int32_t notes = rd<int32_t>(rdram, kNoteCount);
    uint32_t base = rd<uint32_t>(rdram, kNotesPtr);
    for (int32_t n = 0; n < notes; n++) {
        uint32_t note = base + kNoteSize * static_cast<uint32_t>(n);
        if (rd<uint8_t>(rdram, note + kNoteBank) == static_cast<uint8_t>(bank_id) &&
            (rd<uint32_t>(rdram, note + kNoteSynth) & 0x80000000u) != 0) {
            return true;
        }
    }
    return false;
}

// Forgets the item of a temporary slot whose memory is about to be reused.
void evict(uint8_t* rdram, zadove_context* ctx, int32_t kind, uint32_t status, int16_t id) {
    wr<uint8_t>(rdram, status + static_cast<uint32_t>(id), kNotLoaded);
    if (kind == kSequences) {
        game::call<func_80003530>(rdram, ctx, static_cast<int32_t>(id));
    } else if (kind == kBanks) {
        game::call<func_8000344C>(rdram, ctx, static_cast<int32_t>(id));
    }
}

uint32_t alloc_temporary(uint8_t* rdram, zadove_context* ctx, int32_t kind, uint32_t size, int32_t id) {
    uint32_t temp = cache_of(kind) + cache::kTemporary;
    uint32_t status = status_of(kind);
    int16_t id0 = side_id(rdram, temp, 0);
    int16_t id1 = side_id(rdram, temp, 1);
    int s0 = id0 == -1 ? 0 : rd<uint8_t>(rdram, status + static_cast<uint32_t>(id0));
    int s1 = id1 == -1 ? 0 : rd<uint8_t>(rdram, status + static_cast<uint32_t>(id1));

    if (kind == kBanks) {
        if (s0 == kEvictableWhenSilent && !note_uses_bank(rdram, id0)) {
            game::call<func_8000675C>(rdram, ctx, static_cast<int32_t>(id0), static_cast<int32_t>(kEvictable));
            s0 = kEvictable;
        }
        if (s1 == kEvictableWhenSilent && !note_uses_bank(rdram, id1)) {
            game::call<func_8000675C>(rdram, ctx, static_cast<int32_t>(id1), static_cast<int32_t>(kEvictable));
            s1 = kEvictable;
        }
    }

    const uint32_t next_addr = temp + cache::kNextSide;
    int32_t next = rd<int32_t>(rdram, next_addr);
    auto unused = [&](int16_t side_item) {
        if (kind == kSequences) return !player_plays(rdram, side_item);
        if (kind == kBanks) return !note_uses_bank(rdram, side_item);
        return false;
    };
    if (s0 == kNotLoaded) {
        next = 0;
    } else if (s1 == kNotLoaded) {
        next = 1;
    } else if (s0 == kEvictable && s1 == kEvictable) {
        // Either will do: keep alternating.
    } else if (s0 == kEvictable) {
        next = 0;
    } else if (s1 == kEvictable) {
        next = 1;
    } else if (s0 == kLoaded && unused(id0)) {
        next = 0;
    } else if (s1 == kLoaded && unused(id1)) {
        next = 1;
    } else if (next == 0 && s0 == kLoading) {
        if (s1 == kLoading) return 0;
        next = 1;
    } else if (next == 1 && s1 == kLoading) {
        if (s0 == kLoading) return 0;
        next = 0;
    }
    if (next != 0 && next != 1) return 0;
    wr<int32_t>(rdram, next_addr, next);

    int16_t chosen_id = next == 0 ? id0 : id1;
    if (chosen_id != -1) {
        wr<uint8_t>(rdram, status + static_cast<uint32_t>(chosen_id), kNotLoaded);
        if (kind == kBanks) game::call<func_8000344C>(rdram, ctx, static_cast<int32_t>(chosen_id));
    }

    const uint32_t start = rd<uint32_t>(rdram, temp + cache::kTempPool + pool::kStart);
    const uint32_t end = start + rd<uint32_t>(rdram, temp + cache::kTempPool + pool::kSize);
    const uint32_t cur_addr = temp + cache::kTempPool + pool::kCur;
    uint32_t result;
    if (next == 0) {
        uint32_t e = side_addr(temp, 0);
        wr<uint32_t>(rdram, e + entry::kAddr, start);
        wr<uint32_t>(rdram, e + entry::kSize, size);
        wr<int16_t>(rdram, e + entry::kId, static_cast<int16_t>(id));
        uint32_t cur = start + size;
        wr<uint32_t>(rdram, cur_addr, cur);
        uint32_t other = side_addr(temp, 1);
        int16_t other_id = rd<int16_t>(rdram, other + entry::kId);
        if (other_id != -1 && rd<uint32_t>(rdram, other + entry::kAddr) < cur) {
            evict(rdram, ctx, kind, status, other_id);
            wr<int16_t>(rdram, other + entry::kId, -1);
            wr<uint32_t>(rdram, other + entry::kAddr, end);
        }
        result = start;
    } else {
        uint32_t e = side_addr(temp, 1);
        uint32_t addr = (end - size) & ~15u;
        wr<uint32_t>(rdram, e + entry::kAddr, addr);
        wr<uint32_t>(rdram, e + entry::kSize, size);
        wr<int16_t>(rdram, e + entry::kId, static_cast<int16_t>(id));
        uint32_t other = side_addr(temp, 0);
        int16_t other_id = rd<int16_t>(rdram, other + entry::kId);
        if (other_id != -1 && addr < rd<uint32_t>(rdram, cur_addr)) {
            evict(rdram, ctx, kind, status, other_id);
            wr<int16_t>(rdram, other + entry::kId, -1);
            wr<uint32_t>(rdram, cur_addr, start);
        }
        result = addr;
    }
    wr<int32_t>(rdram, next_addr, next ^ 1);
    return result;
}

}  // namespace


// Discard sequence: a0 = sequence id; stops every enabled player of it.
GAME_FUNC(0x80003530, 0x84) {
    Frame f(rdram, ctx);
    uint8_t seq_id = static_cast<uint8_t>(f.arg_u32(0));
    int16_t players = rd<int16_t>(rdram, kPlayerCount);
    for (int16_t n = 0; n < players; n++) {
        uint32_t p = kPlayers + kPlayerSize * static_cast<uint32_t>(n);
        if ((rd<uint32_t>(rdram, p + kPlayerFlags) & 0x80000000u) != 0 &&
            rd<uint8_t>(rdram, p + kPlayerSeqId) == seq_id) {
            f.call<func_8000DAE8>(p);
        }
    }
}

// Empty persistent half: a0 = cache.
GAME_FUNC(0x80003718, 0x14) {
    Frame f(rdram, ctx);
    uint32_t c = f.arg_u32(0);
    uint32_t p = c + cache::kPersistentPool;
    wr<int32_t>(rdram, c + cache::kPersistentCount, 0);
    wr<uint32_t>(rdram, p + pool::kCur, rd<uint32_t>(rdram, p + pool::kStart));
    wr<int32_t>(rdram, p + pool::kCount, 0);
}

// Empty temporary half: a0 = cache + 0xD4.
GAME_FUNC(0x8000372C, 0x30) {
    Frame f(rdram, ctx);
    uint32_t t = f.arg_u32(0);
    uint32_t p = t + cache::kTempPool;
    uint32_t start = rd<uint32_t>(rdram, p + pool::kStart);
    wr<int32_t>(rdram, t + cache::kNextSide, 0);
    wr<int32_t>(rdram, p + pool::kCount, 0);
    wr<uint32_t>(rdram, p + pool::kCur, start);
    wr<uint32_t>(rdram, t + cache::kSide0 + entry::kAddr, start);
    wr<uint32_t>(rdram, t + cache::kSide1 + entry::kAddr, start + rd<uint32_t>(rdram, p + pool::kSize));
    wr<int16_t>(rdram, t + cache::kSide0 + entry::kId, -1);
    wr<int16_t>(rdram, t + cache::kSide1 + entry::kId, -1);
}

// Allocate: a0 = table kind, a1 = size, a2 = cache kind (0-2), a3 = item id.
GAME_FUNC(0x80003A5C, 0x704) {
    Frame f(rdram, ctx);
    int32_t kind = f.arg_s32(0);
    uint32_t size = f.arg_u32(1);
    int32_t cache_kind = f.arg_s32(2);
    int32_t id = f.arg_s32(3);
    uint32_t c = cache_of(kind);
    if (c == 0) {
        f.ret(0);
        return;
    }
    if (cache_kind == kTemporary) {
        f.ret(static_cast<int32_t>(alloc_temporary(rdram, ctx, kind, size, id)));
        return;
    }
    int32_t count = rd<int32_t>(rdram, c + cache::kPersistentCount);
    // The half holds 16 entries; a further item is refused like a full pool.
    uint32_t addr = 0;
    if (count >= 0 && count < cache::kMaxPersistent) {
        addr = static_cast<uint32_t>(f.call<func_80003698>(c + cache::kPersistentPool, size));
        uint32_t e = c + cache::kPersistentEntries + entry::kStride * static_cast<uint32_t>(count);
        wr<uint32_t>(rdram, e + entry::kAddr, addr);
        if (addr != 0) {
            wr<int16_t>(rdram, e + entry::kId, static_cast<int16_t>(id));
            wr<uint32_t>(rdram, e + entry::kSize, size);
            wr<int32_t>(rdram, c + cache::kPersistentCount, count + 1);
            f.ret(static_cast<int32_t>(addr));
            return;
        }
    }
    if (cache_kind == kEither) {
        f.ret(static_cast<int32_t>(alloc_temporary(rdram, ctx, kind, size, id)));
        return;
    }
    f.ret(0);
}

// Find: a0 = table kind, a1 = cache kind (0-3), a2 = item id.
GAME_FUNC(0x80004160, 0x58) {
    Frame f(rdram, ctx);
    int32_t kind = f.arg_s32(0);
    int32_t cache_kind = f.arg_s32(1);
    int32_t id = f.arg_s32(2);
    gpr found = f.call<func_80005640>(kind, id);
    if (found == 0 && cache_kind != kResident) found = f.call<func_800041B8>(kind, cache_kind, id);
    f.ret(found);
}

// Search the regular caches: a0 = table kind, a1 = cache kind, a2 = item id.
GAME_FUNC(0x800041B8, 0x10C) {
    Frame f(rdram, ctx);
    int32_t kind = f.arg_s32(0);
    int32_t cache_kind = f.arg_s32(1);
    int16_t id = static_cast<int16_t>(f.arg_u32(2));
    uint32_t c = cache_of(kind);
    f.ret(0);
    if (c == 0) return;
    if (cache_kind == kTemporary) {
        uint32_t t = c + cache::kTemporary;
        // The slot just found is spared by the next temporary allocation.
        for (int side = 0; side < 2; side++) {
            if (side_id(rdram, t, side) == id) {
                wr<int32_t>(rdram, t + cache::kNextSide, side ^ 1);
                f.ret(static_cast<int32_t>(rd<uint32_t>(rdram, side_addr(t, side) + entry::kAddr)));
                return;
            }
        }
        return;
    }
    int32_t count = rd<int32_t>(rdram, c + cache::kPersistentCount);
    if (count > cache::kMaxPersistent) count = cache::kMaxPersistent;
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = c + cache::kPersistentEntries + entry::kStride * static_cast<uint32_t>(i);
        if (rd<int16_t>(rdram, e + entry::kId) == id) {
            f.ret(static_cast<int32_t>(rd<uint32_t>(rdram, e + entry::kAddr)));
            return;
        }
    }
    if (cache_kind == kEither) {
        f.ret(f.call<func_80004160>(kind, static_cast<int32_t>(kTemporary),
                              static_cast<int32_t>(id)));
    }
}

// Find resident: a0 = table kind, a1 = item id.
GAME_FUNC(0x80005640, 0x58) {
    Frame f(rdram, ctx);
    int16_t kind = static_cast<int16_t>(f.arg_u32(0));
    int16_t id = static_cast<int16_t>(f.arg_u32(1));
    int32_t count = rd<int32_t>(rdram, resident::kPool + pool::kCount);
    if (count > resident::kMax) count = resident::kMax;
    f.ret(0);
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = resident::kEntries + entry::kStride * static_cast<uint32_t>(i);
        if (rd<int16_t>(rdram, e + entry::kKind) == kind && rd<int16_t>(rdram, e + entry::kId) == id) {
            f.ret(static_cast<int32_t>(rd<uint32_t>(rdram, e + entry::kAddr)));
            return;
        }
    }
}

// Allocate resident: a0 = table kind, a1 = item id, a2 = size.
GAME_FUNC(0x80005698, 0x84) {
    Frame f(rdram, ctx);
    int32_t kind = f.arg_s32(0);
    int32_t id = f.arg_s32(1);
    uint32_t size = f.arg_u32(2);
    int32_t n = rd<int32_t>(rdram, resident::kPool + pool::kCount);
    f.ret(0);
    // The list holds 32 entries; a further item is refused like a full pool.
    if (n < 0 || n >= resident::kMax) return;
    uint32_t addr = static_cast<uint32_t>(f.call<func_80003698>(resident::kPool, size));
    uint32_t e = resident::kEntries + entry::kStride * static_cast<uint32_t>(n);
    wr<uint32_t>(rdram, e + entry::kAddr, addr);
    if (addr == 0) return;
    wr<int16_t>(rdram, e + entry::kKind, static_cast<int16_t>(kind));
    wr<int16_t>(rdram, e + entry::kId, static_cast<int16_t>(id));
    wr<uint32_t>(rdram, e + entry::kSize, size);
    f.ret(static_cast<int32_t>(addr));
}


