// The asset tables and the synchronous load path: find an item in memory or
// place it in its cache and copy it from the ROM.
#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_caches.h"
#include "game/records/audio_driver.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

uint32_t table_of(const Frame& f, int32_t kind) {
    if (kind < AssetTable::kSequences || kind > AssetTable::kSampleBanks) return 0;
    return f.get(Driver::kAddress, Driver::asset_tables[static_cast<uint32_t>(kind)]);
}

uint32_t entry_of(const Frame& f, int32_t kind, int32_t id) {
    return AssetTable::entries.at(table_of(f, kind), static_cast<uint32_t>(id));
}

void set_status(const Frame& f, int32_t kind, int32_t id, uint8_t status) {
    switch (kind) {
        case AssetTable::kSequences:
            f.call<sequence_set_status>(id, status);
            break;
        case AssetTable::kBanks:
            f.call<bank_set_status>(id, status);
            break;
        default:
            f.call<sample_bank_set_status>(id, status);
            break;
    }
}

int32_t resolve(const Frame& f, int32_t kind, int32_t id) {
    return static_cast<int32_t>(f.call<audio_asset_resolve>(kind, id));
}

// Copies `size` bytes of an item from its medium; medium 1 goes through a
// routine that takes the table's parameter.
void copy_from_medium(const Frame& f, uint32_t table, uint32_t device, uint32_t dest, uint32_t size, int32_t medium) {
    if (medium == AssetEntry::kMediumNone) {
        f.call<audio_copy_medium1>(device, dest, size, static_cast<int32_t>(f.get(table, AssetTable::medium_param)));
    } else {
        f.call<audio_copy_sync>(device, dest, size, medium);
    }
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Table of kind: a0 = kind; the asset table of sequences, banks or sample
// banks, 0 for another kind.
GAME_FUNC(0x8000744C, 0x44, audio_asset_table_of) {
    Frame f(rdram, ctx);
    f.ret(table_of(f, f.arg_s32(0)));
}

// Resolve alias: a0 = kind, a1 = id; an entry of size 0 names another id, one
// level only.
GAME_FUNC(0x800073BC, 0x3C, audio_asset_resolve) {
    Frame f(rdram, ctx);
    int32_t kind = f.arg_s32(0);
    int32_t id = f.arg_s32(1);
    uint32_t e = entry_of(f, kind, id);
    f.ret(f.get(e, game::AssetEntry::size) == 0 ? static_cast<int32_t>(f.get(e, game::AssetEntry::addr)) : id);
}

// Find loaded: a0 = kind, a1 = id; the resident copy, else a cached one, else
// 0.
GAME_FUNC(0x800073F8, 0x54, audio_asset_find_loaded) {
    Frame f(rdram, ctx);
    int32_t kind = f.arg_s32(0);
    int32_t id = f.arg_s32(1);
    gpr found = f.call<audio_resident_find>(kind, id);
    if (found == 0) found = f.call<audio_cache_find>(kind, game::AudioCache::kEither, id);
    f.ret(found);
}

// Load item: a0 = kind, a1 = resolved id, a2 = address of the "copied now"
// flag; the item's address, 0 when it gets no memory.
GAME_FUNC(0x800071C8, 0x1F4, audio_asset_load) {
    Frame f(rdram, ctx);
    using game::AssetEntry;
    using game::AudioCache;
    using game::LoadStatus;
    int32_t kind = f.arg_s32(0);
    int32_t id = f.arg_s32(1);
    uint32_t flag = f.arg_u32(2);
    gpr found = f.call<audio_asset_find_loaded>(kind, id);
    if (found != 0) {
        f.wr<uint32_t>(flag, 0);
        set_status(f, kind, id, LoadStatus::kLoaded);
        return f.ret(found);
    }
    uint32_t table_addr = table_of(f, kind);
    uint32_t e = entry_of(f, kind, id);
    uint32_t size = (f.get(e, AssetEntry::size) + 15) & ~15u;
    int32_t medium = f.get(e, AssetEntry::medium);
    int32_t policy = f.get(e, AssetEntry::policy);
    gpr dest = 0;
    switch (policy) {
        case AssetEntry::kPolicyResident:
            dest = f.call<audio_resident_alloc>(kind, id, size);
            break;
        case AssetEntry::kPolicyPersistent:
            dest = f.call<audio_cache_alloc>(kind, size, AudioCache::kPersistent, id);
            break;
        case AssetEntry::kPolicyTemporary:
            dest = f.call<audio_cache_alloc>(kind, size, AudioCache::kTemporary, id);
            break;
        case AssetEntry::kPolicyEither:
        case AssetEntry::kPolicyNotCopied:
            dest = f.call<audio_cache_alloc>(kind, size, AudioCache::kEither, id);
            break;
        default:
            break;  // no placement for other policies
    }
    if (dest == 0) return f.ret(0);
    f.wr<uint32_t>(flag, 1);
    copy_from_medium(f, table_addr, f.get(e, AssetEntry::addr), static_cast<uint32_t>(dest), size, medium);
    set_status(f, kind, id, policy == AssetEntry::kPolicyResident ? LoadStatus::kResident : LoadStatus::kLoaded);
    f.ret(dest);
}

// audio_asset_load_unflagged: load item, dropping the flag: a0 = kind, a1 = id.
GAME_FUNC(0x80007894, 0x20, audio_asset_load_unflagged) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    f.ret(f.call<audio_asset_load>(f.arg_s32(0), f.arg_s32(1), frame.addr(0)));
}

// Load sequence: a0 = sequence id.
GAME_FUNC(0x80006FE0, 0x34, sequence_load) {
    Frame f(rdram, ctx);
    using game::AssetTable;
    int32_t id = resolve(f, AssetTable::kSequences, f.arg_s32(0));
    ZadoveStackFrame frame(ctx, 8);
    f.ret(f.call<audio_asset_load>(AssetTable::kSequences, id, frame.addr(0)));
}

// sample_bank_load: make sample bank available: a0 = sample bank id, a1 = address of the medium
// result (0 in memory, else the medium its samples are read from).
GAME_FUNC(0x80007014, 0xD8, sample_bank_load) {
    Frame f(rdram, ctx);
    using game::AssetEntry;
    using game::AssetTable;
    uint32_t medium_out = f.arg_u32(1);
    int32_t id = resolve(f, AssetTable::kSampleBanks, f.arg_s32(0));
    gpr found = f.call<audio_asset_find_loaded>(AssetTable::kSampleBanks, id);
    if (found != 0) {
        f.call<sample_bank_set_status>(id, static_cast<int32_t>(game::LoadStatus::kLoaded));
        f.wr<uint32_t>(medium_out, 0);
        return f.ret(found);
    }
    uint32_t e = entry_of(f, AssetTable::kSampleBanks, id);
    int32_t medium = f.get(e, AssetEntry::medium);
    uint32_t device = f.get(e, AssetEntry::addr);
    if (f.get(e, AssetEntry::policy) != AssetEntry::kPolicyNotCopied) {
        ZadoveStackFrame frame(ctx, 8);
        gpr dest = f.call<audio_asset_load>(AssetTable::kSampleBanks, id, frame.addr(0));
        if (dest != 0) {
            f.wr<uint32_t>(medium_out, 0);
            return f.ret(dest);
        }
    }
    // The samples are read from the ROM where they lie.
    f.wr<uint32_t>(medium_out, static_cast<uint32_t>(medium));
    f.ret(device);
}

// Load instrument bank: a0 = bank id; its sample banks first, then the bank,
// relocated when it was copied now.
GAME_FUNC(0x800070EC, 0xDC, bank_load) {
    Frame f(rdram, ctx);
    using game::BankInfo;
    using game::RelocationRecord;
    int32_t id = resolve(f, game::AssetTable::kBanks, f.arg_s32(0));
    uint32_t info = f.get(Driver::kAddress, Driver::bank_info) + BankInfo::kSize * static_cast<uint32_t>(id);
    ZadoveStackFrame frame(ctx, 0x20);
    uint32_t reloc = frame.addr(0);
    uint32_t flag = frame.addr(RelocationRecord::kSize);
    const uint32_t ids[2] = {f.get(info, BankInfo::sample_bank1), f.get(info, BankInfo::sample_bank2)};
    for (uint32_t k = 0; k < 2; k++) {
        f.set(reloc, RelocationRecord::ids[k], ids[k]);
        f.set(reloc, RelocationRecord::media[k], 0u);
        uint32_t addr = 0;
        if (ids[k] != game::LoadStatus::kNoItem) {
            addr = static_cast<uint32_t>(f.call<sample_bank_load>(ids[k], RelocationRecord::media.at(reloc, k)));
        }
        f.set(reloc, RelocationRecord::addrs[k], addr);
    }
    gpr addr = f.call<audio_asset_load>(game::AssetTable::kBanks, id, flag);
    if (addr != 0 && f.rd<uint32_t>(flag) == 1) {
        f.call<bank_relocate_and_preload>(id, static_cast<uint32_t>(addr), reloc, 0);
    }
    f.ret(addr);
}

// Load one sample: a0 = sample record, a1 = bank id; 0, or -1 when the sample
// gets no memory.
GAME_FUNC(0x80006960, 0xE4, bank_sample_load) {
    Frame f(rdram, ctx);
    using game::SampleRecord;
    uint32_t r = f.arg_u32(0);
    int32_t bank = f.arg_s32(1);
    uint32_t word = f.get(r, SampleRecord::bits);
    uint32_t medium = (word & SampleRecord::kMediumMask) >> SampleRecord::kMediumShift;
    f.ret(0);
    if ((word & SampleRecord::kRelocated) == 0 || medium == 0) return;
    uint32_t size = word & SampleRecord::kSizeMask;
    uint32_t device = f.get(r, SampleRecord::data);
    uint32_t dest = static_cast<uint32_t>(f.call<sample_cache_persistent>(size, bank, device, medium));
    if (dest == 0) return f.ret(-1);
    uint32_t table = f.get(Driver::kAddress, Driver::asset_tables[game::AssetTable::kSampleBanks]);
    copy_from_medium(f, table, device, dest, size, static_cast<int32_t>(medium));
    f.set(r, SampleRecord::bits, f.get(r, SampleRecord::bits) & ~SampleRecord::kMediumMask);
    f.set(r, SampleRecord::data, dest);
    f.ret(0);
}
