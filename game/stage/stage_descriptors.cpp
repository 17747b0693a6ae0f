// Stage descriptors: up to eleven kept resident in a registry, loaded from
// the ROM when a stage needs one, the start position chosen inside them,
// kind data resolved for their placements, and release of those not kept.
#include "game/function.h"
#include "stage/stage.h"

namespace {

using namespace game::stage_view;
using namespace game::stage_view::desc;

void ret(zadove_context* ctx, int32_t v) { game::ret(ctx, v); }

void clear(uint8_t* rdram, uint32_t addr, uint32_t size) {
    for (uint32_t i = 0; i < size; i++) wr<uint8_t>(rdram, addr + i, 0);
}
void copy_halves(uint8_t* rdram, uint32_t dst, uint32_t src, uint32_t size) {
    for (uint32_t i = 0; i < size; i += 2) wr<uint16_t>(rdram, dst + i, rd<uint16_t>(rdram, src + i));
}

bool is_free(uint8_t* rdram, uint32_t rec) { return rd<uint8_t>(rdram, rec + kCode) == kFree; }
uint32_t slot_record(uint8_t* rdram, uint32_t list, int i) {
    return rd<uint32_t>(rdram, rd<uint32_t>(rdram, list + kListSlots) + 4u * static_cast<uint32_t>(i));
}

bool entry_mode(uint8_t* rdram) {
    const uint8_t m = rd<uint8_t>(rdram, kGameMode);
    return m == 5 || m == 7 || m == 8;
}

// The stage record's pending entry, when one is pending.
uint32_t pending_entry(uint8_t* rdram) {
    const uint32_t stage = rd<uint32_t>(rdram, kStageRecordPtr);
    if (stage == 0 || rd<int16_t>(rdram, stage + kStagePending) != 1) return 0;
    return rd<uint32_t>(rdram, stage + kStageEntry);
}
bool stage_pending(uint8_t* rdram) {
    const uint32_t stage = rd<uint32_t>(rdram, kStageRecordPtr);
    return stage != 0 && rd<int16_t>(rdram, stage + kStagePending) == 1;
}

// Reads size bytes of ROM through the game's segmented ROM reader.
void rom_read(uint8_t* rdram, zadove_context* ctx, uint32_t dst, uint32_t rom, uint32_t size) {
    game::call<func_800675D0>(rdram, ctx, dst, rom, size, kRomRead);
}

uint32_t first_header(uint8_t* rdram, uint32_t rec) { return rd<uint32_t>(rdram, rd<uint32_t>(rdram, rec + kListsPtr)); }

// Keeps x of a placement's block corner to the left of it and y just below.
float corner(float v, int32_t offset) {
    const int32_t c = static_cast<int32_t>(v) / 256 * 256;
    return c == 0 ? 0.0f : static_cast<float>(c + offset);
}

}  // namespace

// func_8006D508(record): an empty, free descriptor with its own list header.
GAME_FUNC(0x8006D508, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    clear(rdram, rec, kRecordSize);
    wr<uint8_t>(rdram, rec + kCode, kFree);
    wr<uint32_t>(rdram, rec + kListsPtr, rec + kHeaderPtr);
    wr<uint32_t>(rdram, rec + kHeaderPtr, rec + kHeader);
    wr<uint32_t>(rdram, rec + kHeader + 4, rec + kPlacements);
}

// func_8006DF14(set): the descriptor set at game start, every resident
// record free in its slot.
GAME_FUNC(0x8006DF14, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    clear(rdram, set, kSetSize);
    wr<uint32_t>(rdram, set + kSetTable, kDefaultTable);
    clear(rdram, kSlotArray, 4u * kSlots);
    f.call<func_80058110>(set + kSetRegistry, kSlotArray, kSlots);
    for (int i = 0; i < kSlots; i++) {
        const uint32_t rec = kRecords + kRecordSize * static_cast<uint32_t>(i);
        f.call<func_8006D508>(rec);
        f.call<func_80057B28>(set + kSetRegistry, i, rec);
    }
}

// func_8006D360(): the highest slot holding a used record, or -1.
GAME_FUNC(0x8006D360, 0xC0) {
    int found = -1;
    for (int i = 0; i < kSlots; i++) {
        const uint32_t rec = slot_record(rdram, kRegistry, i);
        if (rec != 0 && !is_free(rdram, rec)) found = i;
    }
    ret(ctx, found);
}

// func_8006D420(): the slot after the highest used one.
GAME_FUNC(0x8006D420, 0x4C) {
    Frame f(rdram, ctx);
    ret(ctx, S32(f.call<func_8006D360>()) + 1);
}

// func_8006D554(): the record of that slot, 0 when every slot is used.
GAME_FUNC(0x8006D554, 0x48) {
    Frame f(rdram, ctx);
    const int32_t i = S32(f.call<func_8006D420>());
    ret(ctx, i >= kSlots ? 0 : S32(slot_record(rdram, kRegistry, i)));
}

// func_8006D59C(kind): a resident record for kind 1 while one is left, else
// the spare (whose previous descriptor is lost).
GAME_FUNC(0x8006D59C, 0x54) {
    Frame f(rdram, ctx);
    if (static_cast<uint8_t>(f.arg_u32(0)) == kKindResident) {
        const uint32_t rec = U32(f.call<func_8006D554>());
        if (rec != 0) {
            wr<uint8_t>(rdram, rec + kKept, 1);
            return ret(ctx, S32(rec));
        }
    }
    f.call<func_8006D508>(kSpare);
    ret(ctx, S32(kSpare));
}

// func_8006D5F0(record): frees a used record that is not kept; r2 = 1 then.
GAME_FUNC(0x8006D5F0, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    if (is_free(rdram, rec) || rd<uint8_t>(rdram, rec + kKept) == 1) return ret(ctx, 0);
    wr<uint8_t>(rdram, rec + kCode, kFree);
    ret(ctx, 1);
}

// func_8006D630(list): releases the records not kept; the slots keep them.
GAME_FUNC(0x8006D630, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0);
    for (int i = 0; i < kSlots; i++) {
        const uint32_t rec = slot_record(rdram, list, i);
        if (rec == 0 || is_free(rdram, rec)) continue;
        if (f.call<func_8006D5F0>(rec) != 0) {
            wr<int16_t>(rdram, list + kListCount, static_cast<int16_t>(rd<int16_t>(rdram, list + kListCount) - 1));
        }
    }
}

// func_8006D6B4(set): releases the current descriptor and the registry's
// records unless kept.
GAME_FUNC(0x8006D6B4, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint32_t cur = rd<uint32_t>(rdram, set + kSetCurrent);
    if (cur != 0) f.call<func_8006D5F0>(cur);
    f.call<func_8006D630>(set + kSetRegistry);
}

// func_8006D6E4(record, &code): the registry search's predicate.
GAME_FUNC(0x8006D6E4, 0x14) {
    Frame f(rdram, ctx);
    ret(ctx, rd<uint8_t>(rdram, f.arg_u32(0) + kCode) == rd<uint8_t>(rdram, f.arg_u32(1)) ? 1 : 0);
}

// func_8006D6F8(code): the first registered record with the code, or 0.
GAME_FUNC(0x8006D6F8, 0x34) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t code = frame.addr(0);
    wr<uint8_t>(rdram, code, static_cast<uint8_t>(f.arg_u32(0)));
    f.call<func_80057A28>(kRegistry, 0x8006D6E4u, code);
}

// func_8006D72C(code, mode): keeps (mode 1) or unkeeps the record with the code.
GAME_FUNC(0x8006D72C, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t mode = f.arg_u32(1);
    const uint32_t rec = U32(f.call<func_8006D6F8>(static_cast<uint8_t>(f.arg_u32(0))));
    if (rec != 0) wr<uint8_t>(rdram, rec + kKept, mode == 1 ? 1 : 0);
}

// func_8006D774(mode): keeps or unkeeps every used record.
GAME_FUNC(0x8006D774, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t mode = f.arg_u32(0);
    for (int i = 0; i < kSlots; i++) {
        const uint32_t rec = slot_record(rdram, kRegistry, i);
        if (rec == 0 || is_free(rdram, rec)) continue;
        f.call<func_8006D72C>(rd<uint8_t>(rdram, rec + kCode), mode);
    }
}

// func_8006D7E8(set): the descriptor code for this entry into a stage.
GAME_FUNC(0x8006D7E8, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    uint8_t code = rd<uint8_t>(rdram, set + kSetCodes + rd<uint32_t>(rdram, kPlayIndex));
    if (entry_mode(rdram)) {
        const uint32_t extra = rd<uint32_t>(rdram, kExtraEntryPtr);
        if (stage_pending(rdram)) {
            code = rd<uint8_t>(rdram, pending_entry(rdram) + kEntryCode);
        } else if (extra != 0) {
            code = rd<uint8_t>(rdram, extra + kEntryCode);
        }
    }
    ret(ctx, code);
}

// func_8006D85C(record head, ROM address of the head): loads a descriptor
// with its placement list.
GAME_FUNC(0x8006D85C, 0x1B0) {
    Frame f(rdram, ctx);
    const uint32_t head = f.arg_u32(0), rom = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, kHeadSize + 16);
    const uint32_t buf = frame.addr(0), word = frame.addr(kHeadSize), list = frame.addr(kHeadSize + 8);
    rom_read(rdram, ctx, buf, rom, kHeadSize);
    const uint32_t own_lists = rd<uint32_t>(rdram, head + kHeadLists);
    copy_halves(rdram, head, buf, kHeadSize);
    wr<uint32_t>(rdram, head + kHeadLists, own_lists);
    rom_read(rdram, ctx, word, rd<uint32_t>(rdram, buf + kHeadLists), 4);
    rom_read(rdram, ctx, list, rd<uint32_t>(rdram, word), 8);
    const int16_t n = rd<int16_t>(rdram, list);
    const uint32_t placements_rom = rd<uint32_t>(rdram, list + 4);
    const uint32_t tmp = U32(f.call_addr(kHeapAlloc, kMaxPlacements * kRomPlacementSize));
    if (tmp == 0) return f.hung_up(kFile, 406);
    if (n >= kMaxPlacements) return f.hung_up(kFile, 416);
    rom_read(rdram, ctx, tmp, placements_rom, static_cast<uint32_t>(n > 0 ? n : 0) * kRomPlacementSize);
    const uint32_t header = rd<uint32_t>(rdram, own_lists);
    const uint32_t placements = rd<uint32_t>(rdram, header + 4);
    clear(rdram, placements, kMaxPlacements * kPlacementSize);
    for (int32_t i = 0; i < n; i++) {
        copy_halves(rdram, placements + kPlacementSize * static_cast<uint32_t>(i),
                    tmp + kRomPlacementSize * static_cast<uint32_t>(i), kRomPlacementSize);
    }
    wr<int16_t>(rdram, header, n);
    f.call<func_80064E84>(tmp);
    ret(ctx, 1);
}

// func_8006DA0C(set, code): makes that descriptor current, loading it when
// it is not resident.
GAME_FUNC(0x8006DA0C, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint8_t code = static_cast<uint8_t>(f.arg_u32(1));
    uint32_t rec = U32(f.call<func_8006D6F8>(code));
    if (rec == 0) {
        const uint32_t entry = rd<uint32_t>(rdram, set + kSetTable) + kTableEntrySize * code;
        rec = U32(f.call<func_8006D59C>(rd<uint8_t>(rdram, entry)));
        f.call<func_8006D85C>(rec + kHead, rd<uint32_t>(rdram, entry + 4));
        if (entry_mode(rdram) && !stage_pending(rdram) && rd<uint32_t>(rdram, kExtraEntryPtr) != 0) {
            return f.hung_up(kFile, 472);
        }
        wr<uint8_t>(rdram, rec + kCode, code);
    }
    wr<uint32_t>(rdram, set + kSetCurrent, rec);
    ret(ctx, 1);
}

// func_8006DAF4(list header, placement id): the placement with that id, its
// class bits (10-15) ignored.
GAME_FUNC(0x8006DAF4, 0x144) {
    Frame f(rdram, ctx);
    const uint32_t header = f.arg_u32(0), id = f.arg_u32(1) & ~kIdIgnoredBits;
    const int16_t n = rd<int16_t>(rdram, header);
    const uint32_t placements = rd<uint32_t>(rdram, header + 4);
    for (int32_t i = 0; i < n; i++) {
        const uint32_t p = placements + kPlacementSize * static_cast<uint32_t>(i);
        if ((rd<uint32_t>(rdram, p) & ~kIdIgnoredBits) == id) return ret(ctx, S32(p));
    }
    ret(ctx, 0);
}

// func_8006DC38(record, entry): the start position an entry names.
GAME_FUNC(0x8006DC38, 0xFC) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0), entry = f.arg_u32(1);
    wr<uint32_t>(rdram, rec + kStartCopy, rd<uint32_t>(rdram, rec + kStartValue));
    const uint32_t id = rd<uint32_t>(rdram, entry + kEntryId);
    if (id == 0xFFFFFFFFu) {
        wr<uint32_t>(rdram, rec + kStart, rd<uint32_t>(rdram, entry + kEntryX));
        wr<uint32_t>(rdram, rec + kStart + 4, rd<uint32_t>(rdram, entry + kEntryY));
        return;
    }
    const uint32_t p = U32(f.call<func_8006DAF4>(first_header(rdram, rec), id));
    if (p == 0) return f.hung_up(kFile, 574);
    wr<float>(rdram, rec + kStart, corner(rd<float>(rdram, p + 4), -64));
    wr<float>(rdram, rec + kStart + 4, corner(rd<float>(rdram, p + 8), 16));
}

// func_8006DD34(record): chooses the start position.
GAME_FUNC(0x8006DD34, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    wr<uint32_t>(rdram, rec + kStartCopy, rd<uint32_t>(rdram, rec + kStartValue));
    uint32_t entry = 0;
    if (entry_mode(rdram)) entry = stage_pending(rdram) ? pending_entry(rdram) : rd<uint32_t>(rdram, kExtraEntryPtr);
    if (entry != 0) {
        f.call<func_8006DC38>(rec, entry);
        return;
    }
    wr<uint32_t>(rdram, rec + kStart, rd<uint32_t>(rdram, rec + kDefaultStart));
    wr<uint32_t>(rdram, rec + kStart + 4, rd<uint32_t>(rdram, rec + kDefaultStart + 4));
}

// func_8006DDCC(set): selects and loads this entry's descriptor and start.
GAME_FUNC(0x8006DDCC, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint8_t code = static_cast<uint8_t>(f.call<func_8006D7E8>(set));
    wr<uint8_t>(rdram, set + kSetCodes + rd<uint32_t>(rdram, kPlayIndexStore), code);
    f.call<func_8006DA0C>(set, code);
    f.call<func_8006DD34>(rd<uint32_t>(rdram, set + kSetCurrent));
    const uint32_t stage = rd<uint32_t>(rdram, kStageRecordPtr);
    if (stage != 0) wr<int16_t>(rdram, stage + kStagePending, 0);
}

// func_8006DE24(): the kind data of every placement of the current descriptor.
GAME_FUNC(0x8006DE24, 0xF0) {
    Frame f(rdram, ctx);
    const uint32_t rec = rd<uint32_t>(rdram, kCurrentWord);
    const uint32_t lists = rd<uint8_t>(rdram, rec + kGridW) * rd<uint8_t>(rdram, rec + kGridH);
    const uint32_t first = first_header(rdram, rec);
    for (uint32_t l = 0; l < lists; l++) {
        const uint32_t header = first + 8 * l;
        const int16_t n = rd<int16_t>(rdram, header);
        const uint32_t placements = rd<uint32_t>(rdram, header + 4);
        for (int32_t i = 0; i < n; i++) {
            const uint32_t p = placements + kPlacementSize * static_cast<uint32_t>(i);
            const uint16_t kind = rd<uint16_t>(rdram, p);
            if (kind == 0xFFFF) continue;
            const uint32_t data = U32(f.call_addr(kResourceData, kind));
            if (data == 0) return f.hung_up(kFile, 693);
            wr<uint32_t>(rdram, p + kPlacementData, data);
        }
    }
}

// func_8006D46C(head): frees the heap-built placement lists of a head.
GAME_FUNC(0x8006D46C, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t head = f.arg_u32(0);
    const uint32_t n = rd<uint8_t>(rdram, head + kHeadGridW) * rd<uint8_t>(rdram, head + kHeadGridH);
    const uint32_t list = rd<uint32_t>(rdram, head + kHeadLists);
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t e = rd<uint32_t>(rdram, list + 4 * i);
        f.call<func_80064E84>(rd<uint32_t>(rdram, e + 4));
        f.call<func_80064E84>(e);
    }
    f.call<func_80064E84>(list);
    clear(rdram, head, kHeadSize);
}

// func_8006D1C0(): forgets the extra stage entry.
GAME_FUNC(0x8006D1C0, 0xC) {
    wr<uint32_t>(rdram, kExtraEntryPtr, 0);
}

