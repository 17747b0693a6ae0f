// The asset tables and the synchronous load path: find an item in memory or
// place it in its cache and copy it from the ROM.
#include "game/function.h"
#include "audio/asset_loads.h"
#include "game/os.h"

namespace {

using namespace game::audio::a2;

uint32_t table_of(uint8_t* rdram, int32_t kind) {
    switch (kind) {
        case kSequences: return rd<uint32_t>(rdram, kSequenceTablePtr);
        case kBanks: return rd<uint32_t>(rdram, kBankTablePtr);
        case kSampleBanks: return rd<uint32_t>(rdram, kSampleBankTablePtr);
        default: return 0;
    }
}

uint32_t entry_of(uint8_t* rdram, int32_t kind, int32_t id) {
    return table_of(rdram, kind) + table::kEntries + table::kEntrySize * static_cast<uint32_t>(id);
}

zadove_func_ptr status_setter(int32_t kind) {
    switch (kind) {
        case kSequences: return func_8000678C;
        case kBanks: return func_8000675C;
        default: return func_800067BC;
    }
}

int32_t resolve(uint8_t* rdram, zadove_context* ctx, int32_t kind, int32_t id) {
    return static_cast<int32_t>(game::call<func_800073BC>(rdram, ctx, kind, id));
}

}  // namespace


// Table of kind: a0 = kind.
GAME_FUNC(0x8000744C, 0x44) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(table_of(rdram, f.arg_s32(0))));
}

// Resolve alias: a0 = kind, a1 = id; one level only.
GAME_FUNC(0x800073BC, 0x3C) {
    Frame f(rdram, ctx);
    int32_t kind = f.arg_s32(0);
    int32_t id = f.arg_s32(1);
    uint32_t e = entry_of(rdram, kind, id);
    f.ret(rd<uint32_t>(rdram, e + table::kSize) == 0 ? static_cast<int32_t>(rd<uint32_t>(rdram, e + table::kAddr))
                                                         : id);
}

// Find loaded: a0 = kind, a1 = id.
GAME_FUNC(0x800073F8, 0x54) {
    Frame f(rdram, ctx);
    int32_t kind = f.arg_s32(0);
    int32_t id = f.arg_s32(1);
    gpr found = f.call<func_80005640>(kind, id);
    if (found == 0) found = f.call<func_80004160>(kind, static_cast<int32_t>(kEither), id);
    f.ret(found);
}

// Load item: a0 = kind, a1 = resolved id, a2 = address of the "copied now" flag.
GAME_FUNC(0x800071C8, 0x1F4) {
    Frame f(rdram, ctx);
    int32_t kind = f.arg_s32(0);
    int32_t id = f.arg_s32(1);
    uint32_t flag = f.arg_u32(2);
    gpr found = f.call<func_800073F8>(kind, id);
    if (found != 0) {
        wr<uint32_t>(rdram, flag, 0);
        zadove_call(rdram, ctx, status_setter(kind), id, static_cast<int32_t>(kLoaded));
        f.ret(found);
        return;
    }
    uint32_t table_addr = table_of(rdram, kind);
    uint32_t e = entry_of(rdram, kind, id);
    uint32_t size = (rd<uint32_t>(rdram, e + table::kSize) + 15) & ~15u;
    int32_t medium = rd<int8_t>(rdram, e + table::kMedium);
    int32_t policy = rd<int8_t>(rdram, e + table::kPolicy);
    gpr dest = 0;
    switch (policy) {
        case kPolicyResident: dest = f.call<func_80005698>(kind, id, size); break;
        case kPolicyPersistent:
            dest = f.call<func_80003A5C>(kind, size, static_cast<int32_t>(kPersistent), id);
            break;
        case kPolicyTemporary:
            dest = f.call<func_80003A5C>(kind, size, static_cast<int32_t>(kTemporary), id);
            break;
        case kPolicyEither:
        case kPolicyNotCopied:
            dest = f.call<func_80003A5C>(kind, size, static_cast<int32_t>(kEither), id);
            break;
        default: break;  // no placement for other policies
    }
    if (dest == 0) {
        f.ret(0);
        return;
    }
    wr<uint32_t>(rdram, flag, 1);
    uint32_t device = rd<uint32_t>(rdram, e + table::kAddr);
    if (medium == kMediumNone) {
        f.call<func_80007798>(device, static_cast<uint32_t>(dest), size,
                    static_cast<int32_t>(rd<int16_t>(rdram, table_addr + table::kMediumParam)));
    } else {
        f.call<func_80007674>(device, static_cast<uint32_t>(dest), size, medium);
    }
    zadove_call(rdram, ctx, status_setter(kind), id,
                static_cast<int32_t>(policy == kPolicyResident ? kResidentStatus : kLoaded));
    f.ret(dest);
}

// Load item, dropping the flag: a0 = kind, a1 = id.
GAME_FUNC(0x80007894, 0x20) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    f.ret(f.call<func_800071C8>(f.arg_s32(0), f.arg_s32(1),
                          frame.addr(0)));
}

// Load sequence: a0 = sequence id.
GAME_FUNC(0x80006FE0, 0x34) {
    Frame f(rdram, ctx);
    int32_t id = resolve(rdram, ctx, kSequences, f.arg_s32(0));
    ZadoveStackFrame frame(ctx, 8);
    f.ret(f.call<func_800071C8>(static_cast<int32_t>(kSequences), id, frame.addr(0)));
}

// Make sample bank available: a0 = sample bank id, a1 = address of the medium result.
GAME_FUNC(0x80007014, 0xD8) {
    Frame f(rdram, ctx);
    uint32_t medium_out = f.arg_u32(1);
    int32_t id = resolve(rdram, ctx, kSampleBanks, f.arg_s32(0));
    gpr found = f.call<func_800073F8>(static_cast<int32_t>(kSampleBanks), id);
    if (found != 0) {
        f.call<func_800067BC>(id, static_cast<int32_t>(kLoaded));
        wr<uint32_t>(rdram, medium_out, 0);
        f.ret(found);
        return;
    }
    uint32_t e = entry_of(rdram, kSampleBanks, id);
    int32_t medium = rd<int8_t>(rdram, e + table::kMedium);
    uint32_t device = rd<uint32_t>(rdram, e + table::kAddr);
    if (rd<int8_t>(rdram, e + table::kPolicy) != kPolicyNotCopied) {
        ZadoveStackFrame frame(ctx, 8);
        gpr dest = f.call<func_800071C8>(static_cast<int32_t>(kSampleBanks), id, frame.addr(0));
        if (dest != 0) {
            wr<uint32_t>(rdram, medium_out, 0);
            f.ret(dest);
            return;
        }
    }
    // The samples are read from the ROM where they lie.
    wr<uint32_t>(rdram, medium_out, static_cast<uint32_t>(medium));
    f.ret(static_cast<int32_t>(device));
}

// Load instrument bank: a0 = bank id.
GAME_FUNC(0x800070EC, 0xDC) {
    Frame f(rdram, ctx);
    int32_t id = resolve(rdram, ctx, kBanks, f.arg_s32(0));
    uint32_t info = rd<uint32_t>(rdram, kBankInfoPtr) + bank_info::kSize * static_cast<uint32_t>(id);
    // Relocation record {id 1, id 2, address 1, address 2, medium 1, medium 2}, then the flag.
    ZadoveStackFrame frame(ctx, 0x20);
    uint32_t reloc = frame.addr(0);
    uint32_t flag = frame.addr(0x18);
    const uint32_t ids[2] = {rd<uint8_t>(rdram, info + bank_info::kSampleBank1),
                             rd<uint8_t>(rdram, info + bank_info::kSampleBank2)};
    for (uint32_t k = 0; k < 2; k++) {
        wr<uint32_t>(rdram, reloc + 4 * k, ids[k]);
        wr<uint32_t>(rdram, reloc + 0x10 + 4 * k, 0);
        uint32_t addr = 0;
        if (ids[k] != kNoItem) {
            addr = static_cast<uint32_t>(f.call<func_80007014>(ids[k], reloc + 0x10 + 4 * k));
        }
        wr<uint32_t>(rdram, reloc + 8 + 4 * k, addr);
    }
    gpr addr = f.call<func_800071C8>(static_cast<int32_t>(kBanks), id, flag);
    if (addr != 0 && rd<uint32_t>(rdram, flag) == 1) {
        f.call<func_80008C3C>(id, static_cast<uint32_t>(addr), reloc, 0);
    }
    f.ret(addr);
}

// Load one sample: a0 = sample record, a1 = bank id.
GAME_FUNC(0x80006960, 0xE4) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    int32_t bank = f.arg_s32(1);
    uint32_t word = rd<uint32_t>(rdram, r);
    uint32_t medium = (word & sample::kMediumMask) >> sample::kMediumShift;
    f.ret(0);
    if ((word & sample::kRelocated) == 0 || medium == 0) return;
    uint32_t size = word & sample::kSizeMask;
    uint32_t device = rd<uint32_t>(rdram, r + sample::kData);
    uint32_t dest = static_cast<uint32_t>(f.call<func_8000576C>(size, bank, device, medium));
    if (dest == 0) {
        f.ret(-1);
        return;
    }
    if (medium == static_cast<uint32_t>(kMediumNone)) {
        uint32_t t = rd<uint32_t>(rdram, kSampleBankTablePtr);
        f.call<func_80007798>(device, dest, size,
                    static_cast<int32_t>(rd<int16_t>(rdram, t + table::kMediumParam)));
    } else {
        f.call<func_80007674>(device, dest, size, medium);
    }
    wr<uint32_t>(rdram, r, rd<uint32_t>(rdram, r) & ~sample::kMediumMask);
    wr<uint32_t>(rdram, r + sample::kData, dest);
    f.ret(0);
}


