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
    game::ret(ctx, static_cast<int32_t>(table_of(rdram, static_cast<int32_t>(ctx->r4))));
}

// Resolve alias: a0 = kind, a1 = id; one level only.
GAME_FUNC(0x800073BC, 0x3C) {
    int32_t kind = static_cast<int32_t>(ctx->r4);
    int32_t id = static_cast<int32_t>(ctx->r5);
    uint32_t e = entry_of(rdram, kind, id);
    game::ret(ctx, rd<uint32_t>(rdram, e + table::kSize) == 0 ? static_cast<int32_t>(rd<uint32_t>(rdram, e + table::kAddr))
                                                         : id);
}

// Find loaded: a0 = kind, a1 = id.
GAME_FUNC(0x800073F8, 0x54) {
    int32_t kind = static_cast<int32_t>(ctx->r4);
    int32_t id = static_cast<int32_t>(ctx->r5);
    gpr found = game::call<func_80005640>(rdram, ctx, kind, id);
    if (found == 0) found = game::call<func_80004160>(rdram, ctx, kind, static_cast<int32_t>(kEither), id);
    game::ret(ctx, found);
}

// Load item: a0 = kind, a1 = resolved id, a2 = address of the "copied now" flag.
GAME_FUNC(0x800071C8, 0x1F4) {
    int32_t kind = static_cast<int32_t>(ctx->r4);
    int32_t id = static_cast<int32_t>(ctx->r5);
    uint32_t flag = static_cast<uint32_t>(ctx->r6);
    gpr found = game::call<func_800073F8>(rdram, ctx, kind, id);
    if (found != 0) {
        wr<uint32_t>(rdram, flag, 0);
        zadove_call(rdram, ctx, status_setter(kind), id, static_cast<int32_t>(kLoaded));
        game::ret(ctx, found);
        return;
    }
    uint32_t table_addr = table_of(rdram, kind);
    uint32_t e = entry_of(rdram, kind, id);
    uint32_t size = (rd<uint32_t>(rdram, e + table::kSize) + 15) & ~15u;
    int32_t medium = rd<int8_t>(rdram, e + table::kMedium);
    int32_t policy = rd<int8_t>(rdram, e + table::kPolicy);
    gpr dest = 0;
    switch (policy) {
        case kPolicyResident: dest = game::call<func_80005698>(rdram, ctx, kind, id, size); break;
        case kPolicyPersistent:
            dest = game::call<func_80003A5C>(rdram, ctx, kind, size, static_cast<int32_t>(kPersistent), id);
            break;
        case kPolicyTemporary:
            dest = game::call<func_80003A5C>(rdram, ctx, kind, size, static_cast<int32_t>(kTemporary), id);
            break;
        case kPolicyEither:
        case kPolicyNotCopied:
            dest = game::call<func_80003A5C>(rdram, ctx, kind, size, static_cast<int32_t>(kEither), id);
            break;
        default: break;  // no placement for other policies
    }
    if (dest == 0) {
        game::ret(ctx, 0);
        return;
    }
    wr<uint32_t>(rdram, flag, 1);
    uint32_t device = rd<uint32_t>(rdram, e + table::kAddr);
    if (medium == kMediumNone) {
        game::call<func_80007798>(rdram, ctx, device, static_cast<uint32_t>(dest), size,
                    static_cast<int32_t>(rd<int16_t>(rdram, table_addr + table::kMediumParam)));
    } else {
        game::call<func_80007674>(rdram, ctx, device, static_cast<uint32_t>(dest), size, medium);
    }
    zadove_call(rdram, ctx, status_setter(kind), id,
                static_cast<int32_t>(policy == kPolicyResident ? kResidentStatus : kLoaded));
    game::ret(ctx, dest);
}

// Load item, dropping the flag: a0 = kind, a1 = id.
GAME_FUNC(0x80007894, 0x20) {
    ZadoveStackFrame frame(ctx, 8);
    game::ret(ctx, game::call<func_800071C8>(rdram, ctx, static_cast<int32_t>(ctx->r4), static_cast<int32_t>(ctx->r5),
                          frame.addr(0)));
}

// Load sequence: a0 = sequence id.
GAME_FUNC(0x80006FE0, 0x34) {
    int32_t id = resolve(rdram, ctx, kSequences, static_cast<int32_t>(ctx->r4));
    ZadoveStackFrame frame(ctx, 8);
    game::ret(ctx, game::call<func_800071C8>(rdram, ctx, static_cast<int32_t>(kSequences), id, frame.addr(0)));
}

// Make sample bank available: a0 = sample bank id, a1 = address of the medium result.
GAME_FUNC(0x80007014, 0xD8) {
    uint32_t medium_out = static_cast<uint32_t>(ctx->r5);
    int32_t id = resolve(rdram, ctx, kSampleBanks, static_cast<int32_t>(ctx->r4));
    gpr found = game::call<func_800073F8>(rdram, ctx, static_cast<int32_t>(kSampleBanks), id);
    if (found != 0) {
        game::call<func_800067BC>(rdram, ctx, id, static_cast<int32_t>(kLoaded));
        wr<uint32_t>(rdram, medium_out, 0);
        game::ret(ctx, found);
        return;
    }
    uint32_t e = entry_of(rdram, kSampleBanks, id);
    int32_t medium = rd<int8_t>(rdram, e + table::kMedium);
    uint32_t device = rd<uint32_t>(rdram, e + table::kAddr);
    if (rd<int8_t>(rdram, e + table::kPolicy) != kPolicyNotCopied) {
        ZadoveStackFrame frame(ctx, 8);
        gpr dest = game::call<func_800071C8>(rdram, ctx, static_cast<int32_t>(kSampleBanks), id, frame.addr(0));
        if (dest != 0) {
            wr<uint32_t>(rdram, medium_out, 0);
            game::ret(ctx, dest);
            return;
        }
    }
    // The samples are read from the ROM where they lie.
    wr<uint32_t>(rdram, medium_out, static_cast<uint32_t>(medium));
    game::ret(ctx, static_cast<int32_t>(device));
}

// Load instrument bank: a0 = bank id.
GAME_FUNC(0x800070EC, 0xDC) {
    int32_t id = resolve(rdram, ctx, kBanks, static_cast<int32_t>(ctx->r4));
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
            addr = static_cast<uint32_t>(game::call<func_80007014>(rdram, ctx, ids[k], reloc + 0x10 + 4 * k));
        }
        wr<uint32_t>(rdram, reloc + 8 + 4 * k, addr);
    }
    gpr addr = game::call<func_800071C8>(rdram, ctx, static_cast<int32_t>(kBanks), id, flag);
    if (addr != 0 && rd<uint32_t>(rdram, flag) == 1) {
        game::call<func_80008C3C>(rdram, ctx, id, static_cast<uint32_t>(addr), reloc, 0);
    }
    game::ret(ctx, addr);
}

// Load one sample: a0 = sample record, a1 = bank id.
GAME_FUNC(0x80006960, 0xE4) {
    uint32_t r = static_cast<uint32_t>(ctx->r4);
    int32_t bank = static_cast<int32_t>(ctx->r5);
    uint32_t word = rd<uint32_t>(rdram, r);
    uint32_t medium = (word & sample::kMediumMask) >> sample::kMediumShift;
    game::ret(ctx, 0);
    if ((word & sample::kRelocated) == 0 || medium == 0) return;
    uint32_t size = word & sample::kSizeMask;
    uint32_t device = rd<uint32_t>(rdram, r + sample::kData);
    uint32_t dest = static_cast<uint32_t>(game::call<func_8000576C>(rdram, ctx, size, bank, device, medium));
    if (dest == 0) {
        game::ret(ctx, -1);
        return;
    }
    if (medium == static_cast<uint32_t>(kMediumNone)) {
        uint32_t t = rd<uint32_t>(rdram, kSampleBankTablePtr);
        game::call<func_80007798>(rdram, ctx, device, dest, size,
                    static_cast<int32_t>(rd<int16_t>(rdram, t + table::kMediumParam)));
    } else {
        game::call<func_80007674>(rdram, ctx, device, dest, size, medium);
    }
    wr<uint32_t>(rdram, r, rd<uint32_t>(rdram, r) & ~sample::kMediumMask);
    wr<uint32_t>(rdram, r + sample::kData, dest);
    game::ret(ctx, 0);
}


