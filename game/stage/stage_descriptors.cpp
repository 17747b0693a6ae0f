// Stage descriptors: up to eleven kept resident in a registry, loaded from
// the ROM when a stage needs one, the start position chosen inside them,
// kind data resolved for their placements, and release of those not kept.
#include "game/function.h"

#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/stage.h"
#include "game/records/stage_rooms.h"

using namespace game;

namespace game::stage {
namespace {

constexpr uint32_t kGlobals = GameGlobals::kAddress;

void clear(const Frame& f, uint32_t addr, uint32_t size) {
    for (uint32_t i = 0; i < size; i++) f.wr<uint8_t>(addr + i, 0);
}
void copy_halves(const Frame& f, uint32_t dst, uint32_t src, uint32_t size) {
    for (uint32_t i = 0; i < size; i += 2) f.wr<uint16_t>(dst + i, f.rd<uint16_t>(src + i));
}

uint32_t registry() { return StageDescSet::registry.at(GameGlobals::stage_descs.at(kGlobals)); }

bool is_free(const Frame& f, uint32_t rec) { return f.get(rec, StageDesc::code) == StageDesc::kFree; }
uint32_t slot_record(const Frame& f, uint32_t list, uint32_t i) {
    return f.rd<uint32_t>(f.get(list, ObjList::slots) + 4 * i);
}

bool entry_mode(const Frame& f) {
    const uint8_t m = f.get(kGlobals, GameGlobals::game_mode);
    return m == 5 || m == 7 || m == 8;
}

// The room set's destination stands for the entry once it was applied.
bool stage_pending(const Frame& f) {
    const uint32_t set = f.get(kGlobals, GameGlobals::stage_room_set);
    return set != 0 && f.get(set, StageRoomSet::applied) == 1;
}
uint32_t pending_entry(const Frame& f) {
    if (!stage_pending(f)) return 0;
    return f.get(f.get(kGlobals, GameGlobals::stage_room_set), StageRoomSet::destination);
}
uint32_t extra_entry(const Frame& f) { return f.get(kGlobals, GameGlobals::pending_entry); }

// Reads size bytes of ROM through the game's segmented ROM reader.
void rom_read(const Frame& f, uint32_t dst, uint32_t rom, uint32_t size) {
    f.call<routine_call_three>(dst, rom, size, function_address<rom_read_segmented>);
}

uint32_t first_header(const Frame& f, uint32_t rec) { return f.rd<uint32_t>(f.get(rec, StageDesc::lists)); }

// Keeps x of a placement's block corner to the left of it and y just below.
float corner(float v, int32_t offset) {
    const int32_t c = static_cast<int32_t>(v) / 256 * 256;
    return c == 0 ? 0.0f : static_cast<float>(c + offset);
}

uint32_t placement(uint32_t placements, int32_t i) {
    return placements + StagePlacement::kSize * static_cast<uint32_t>(i);
}

}  // namespace
}  // namespace game::stage

using namespace game::stage;

// stage_desc_clear(record): an empty, free descriptor with its own list header.
GAME_FUNC(0x8006D508, 0x4C, stage_desc_clear) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    clear(f, rec, StageDesc::kSize);
    f.set(rec, StageDesc::code, StageDesc::kFree);
    f.set(rec, StageDesc::lists, StageDesc::list_header.at(rec));
    f.set(rec, StageDesc::list_header, StageDesc::header.at(rec));
    f.set(StageDesc::header.at(rec), StagePlacementList::placements, StageDesc::placements.at(rec));
}

// stage_desc_set_init(set): the descriptor set at game start, every resident
// record free in its slot.
GAME_FUNC(0x8006DF14, 0xB0, stage_desc_set_init) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    clear(f, set, StageDescSet::kSize);
    f.set(set, StageDescSet::table, StageDescSet::kDefaultTable);
    clear(f, StageDescSet::slots.addr, sizeof(uint32_t) * StageDescSet::kSlotCount);
    f.call<pointer_list_init>(StageDescSet::registry.at(set), StageDescSet::slots.addr, StageDescSet::kSlotCount);
    for (uint32_t i = 0; i < StageDescSet::kSlotCount; i++) {
        const uint32_t rec = StageDescSet::records.at(i);
        f.call<stage_desc_clear>(rec);
        f.call<pointer_list_put>(StageDescSet::registry.at(set), i, rec);
    }
}

// stage_desc_highest_used_slot(): the highest slot holding a used record, or -1.
GAME_FUNC(0x8006D360, 0xC0, stage_desc_highest_used_slot) {
    Frame f(rdram, ctx);
    int32_t found = -1;
    for (uint32_t i = 0; i < StageDescSet::kSlotCount; i++) {
        const uint32_t rec = slot_record(f, registry(), i);
        if (rec != 0 && !is_free(f, rec)) found = static_cast<int32_t>(i);
    }
    f.ret(found);
}

// stage_desc_next_slot(): the slot after the highest used one.
GAME_FUNC(0x8006D420, 0x4C, stage_desc_next_slot) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(f.call<stage_desc_highest_used_slot>()) + 1);
}

// stage_desc_next_record(): the record of that slot, 0 when every slot is used.
GAME_FUNC(0x8006D554, 0x48, stage_desc_next_record) {
    Frame f(rdram, ctx);
    const int32_t i = static_cast<int32_t>(f.call<stage_desc_next_slot>());
    f.ret(i >= static_cast<int32_t>(StageDescSet::kSlotCount) ? 0
                                                              : slot_record(f, registry(), static_cast<uint32_t>(i)));
}

// stage_desc_record_take(kind): a resident record for kind 1 while one is left, else
// the spare (whose previous descriptor is lost).
GAME_FUNC(0x8006D59C, 0x54, stage_desc_record_take) {
    Frame f(rdram, ctx);
    if (static_cast<uint8_t>(f.arg_u32(0)) == StageDescTableEntry::kResident) {
        const uint32_t rec = static_cast<uint32_t>(f.call<stage_desc_next_record>());
        if (rec != 0) {
            f.set(rec, StageDesc::kept, 1);
            return f.ret(rec);
        }
    }
    f.call<stage_desc_clear>(StageDescSet::kSpare);
    f.ret(StageDescSet::kSpare);
}

// stage_desc_release(record): frees a used record that is not kept; r2 = 1 then.
GAME_FUNC(0x8006D5F0, 0x40, stage_desc_release) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    if (is_free(f, rec) || f.get(rec, StageDesc::kept) == 1) return f.ret(0);
    f.set(rec, StageDesc::code, StageDesc::kFree);
    f.ret(1);
}

// stage_desc_registry_sweep(list): releases the records not kept; the slots keep them.
GAME_FUNC(0x8006D630, 0x84, stage_desc_registry_sweep) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0);
    for (uint32_t i = 0; i < StageDescSet::kSlotCount; i++) {
        const uint32_t rec = slot_record(f, list, i);
        if (rec == 0 || is_free(f, rec)) continue;
        if (f.call<stage_desc_release>(rec) != 0) f.set(list, ObjList::count, f.get(list, ObjList::count) - 1);
    }
}

// stage_desc_release_unkept(set): releases the current descriptor and the registry's
// records unless kept.
GAME_FUNC(0x8006D6B4, 0x30, stage_desc_release_unkept) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint32_t cur = f.get(set, StageDescSet::current);
    if (cur != 0) f.call<stage_desc_release>(cur);
    f.call<stage_desc_registry_sweep>(StageDescSet::registry.at(set));
}

// stage_desc_code_matches(record, &code): the registry search's predicate.
GAME_FUNC(0x8006D6E4, 0x14, stage_desc_code_matches) {
    Frame f(rdram, ctx);
    f.ret(f.get(f.arg_u32(0), StageDesc::code) == f.rd<uint8_t>(f.arg_u32(1)) ? 1 : 0);
}

// stage_desc_find_code(code): the first registered record with the code, or 0.
GAME_FUNC(0x8006D6F8, 0x34, stage_desc_find_code) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t code = frame.addr(0);
    f.wr<uint8_t>(code, static_cast<uint8_t>(f.arg_u32(0)));
    f.call<pointer_list_find>(registry(), function_address<stage_desc_code_matches>, code);
}

// stage_desc_keep_set(code, mode): keeps (mode 1) or unkeeps the record with the code.
GAME_FUNC(0x8006D72C, 0x48, stage_desc_keep_set) {
    Frame f(rdram, ctx);
    const uint32_t mode = f.arg_u32(1);
    const uint32_t rec = static_cast<uint32_t>(f.call<stage_desc_find_code>(static_cast<uint8_t>(f.arg_u32(0))));
    if (rec != 0) f.set(rec, StageDesc::kept, mode == 1 ? 1 : 0);
}

// stage_desc_keep_all_set(mode): keeps or unkeeps every used record.
GAME_FUNC(0x8006D774, 0x74, stage_desc_keep_all_set) {
    Frame f(rdram, ctx);
    const uint32_t mode = f.arg_u32(0);
    for (uint32_t i = 0; i < StageDescSet::kSlotCount; i++) {
        const uint32_t rec = slot_record(f, registry(), i);
        if (rec == 0 || is_free(f, rec)) continue;
        f.call<stage_desc_keep_set>(f.get(rec, StageDesc::code), mode);
    }
}

// stage_desc_entry_code(set): the descriptor code for this entry into a stage.
GAME_FUNC(0x8006D7E8, 0x74, stage_desc_entry_code) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    uint8_t code = f.get(set, StageDescSet::codes[f.get(kGlobals, GameGlobals::play_index)]);
    if (entry_mode(f)) {
        const uint32_t extra = extra_entry(f);
        if (stage_pending(f)) {
            code = f.get(pending_entry(f), StageEntry::code);
        } else if (extra != 0) {
            code = f.get(extra, StageEntry::code);
        }
    }
    f.ret(code);
}

// stage_desc_load(record head, ROM address of the head): loads a descriptor
// with its placement list.
GAME_FUNC(0x8006D85C, 0x1B0, stage_desc_load) {
    Frame f(rdram, ctx);
    const uint32_t head = f.arg_u32(0), rom = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, StageDesc::kHeadSize + 16);
    const uint32_t buf = frame.addr(0), word = frame.addr(StageDesc::kHeadSize),
                   list = frame.addr(StageDesc::kHeadSize + 8);
    rom_read(f, buf, rom, StageDesc::kHeadSize);
    // The head keeps its own list pointer; the ROM's names the ROM's lists.
    const uint32_t own_lists = f.get(head, StageDescHead::lists);
    copy_halves(f, head, buf, StageDesc::kHeadSize);
    f.set(head, StageDescHead::lists, own_lists);
    rom_read(f, word, f.get(buf, StageDescHead::lists), 4);
    rom_read(f, list, f.rd<uint32_t>(word), StagePlacementList::kSize);
    const int16_t n = f.get(list, StagePlacementList::count);
    const uint32_t placements_rom = f.get(list, StagePlacementList::placements);
    const uint32_t tmp =
        static_cast<uint32_t>(f.call<heap_alloc>(StageDesc::kMaxPlacements * StagePlacement::kRomSize));
    if (tmp == 0) f.hung_up(StageDescSet::kSourceFile, 406);
    if (n >= static_cast<int32_t>(StageDesc::kMaxPlacements)) f.hung_up(StageDescSet::kSourceFile, 416);
    rom_read(f, tmp, placements_rom, static_cast<uint32_t>(n > 0 ? n : 0) * StagePlacement::kRomSize);
    const uint32_t header = f.rd<uint32_t>(own_lists);
    const uint32_t placements = f.get(header, StagePlacementList::placements);
    clear(f, placements, StageDesc::kMaxPlacements * StagePlacement::kSize);
    for (int32_t i = 0; i < n; i++) {
        copy_halves(f, placement(placements, i), tmp + StagePlacement::kRomSize * static_cast<uint32_t>(i),
                    StagePlacement::kRomSize);
    }
    f.set(header, StagePlacementList::count, n);
    f.call<heap_release>(tmp);
    f.ret(1);
}

// stage_desc_make_current(set, code): makes that descriptor current, loading it when
// it is not resident.
GAME_FUNC(0x8006DA0C, 0xE8, stage_desc_make_current) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint8_t code = static_cast<uint8_t>(f.arg_u32(1));
    uint32_t rec = static_cast<uint32_t>(f.call<stage_desc_find_code>(code));
    if (rec == 0) {
        const uint32_t entry = f.get(set, StageDescSet::table) + StageDescTableEntry::kSize * code;
        rec = static_cast<uint32_t>(f.call<stage_desc_record_take>(f.get(entry, StageDescTableEntry::kind)));
        f.call<stage_desc_load>(StageDesc::head.at(rec), f.get(entry, StageDescTableEntry::head));
        if (entry_mode(f) && !stage_pending(f) && extra_entry(f) != 0) f.hung_up(StageDescSet::kSourceFile, 472);
        f.set(rec, StageDesc::code, code);
    }
    f.set(set, StageDescSet::current, rec);
    f.ret(1);
}

// stage_placement_find(list header, placement id): the placement with that id, its
// class bits (10-15) ignored.
GAME_FUNC(0x8006DAF4, 0x144, stage_placement_find) {
    Frame f(rdram, ctx);
    const uint32_t header = f.arg_u32(0), id = f.arg_u32(1) & ~StagePlacement::kIdIgnoredBits;
    const int16_t n = f.get(header, StagePlacementList::count);
    const uint32_t placements = f.get(header, StagePlacementList::placements);
    for (int32_t i = 0; i < n; i++) {
        const uint32_t p = placement(placements, i);
        if ((f.get(p, StagePlacement::id) & ~StagePlacement::kIdIgnoredBits) == id) return f.ret(p);
    }
    f.ret(0);
}

// stage_start_from_entry(record, entry): the start position an entry names.
GAME_FUNC(0x8006DC38, 0xFC, stage_start_from_entry) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0), entry = f.arg_u32(1);
    f.wr<uint32_t>(StageDesc::start_copy.at(rec), f.rd<uint32_t>(StageDesc::start_value.at(rec)));
    const uint32_t id = f.get(entry, StageEntry::placement);
    if (id == StageEntry::kNoPlacement) {
        f.wr<uint32_t>(StageDesc::start.at(rec, 0), f.rd<uint32_t>(StageEntry::x.at(entry)));
        f.wr<uint32_t>(StageDesc::start.at(rec, 1), f.rd<uint32_t>(StageEntry::y.at(entry)));
        return;
    }
    const uint32_t p = static_cast<uint32_t>(f.call<stage_placement_find>(first_header(f, rec), id));
    if (p == 0) f.hung_up(StageDescSet::kSourceFile, 574);
    f.set(rec, StageDesc::start[0], corner(f.get(p, StagePlacement::x), -64));
    f.set(rec, StageDesc::start[1], corner(f.get(p, StagePlacement::y), 16));
}

// stage_start_choose(record): chooses the start position.
GAME_FUNC(0x8006DD34, 0x98, stage_start_choose) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    f.wr<uint32_t>(StageDesc::start_copy.at(rec), f.rd<uint32_t>(StageDesc::start_value.at(rec)));
    uint32_t entry = 0;
    if (entry_mode(f)) entry = stage_pending(f) ? pending_entry(f) : extra_entry(f);
    if (entry != 0) {
        f.call<stage_start_from_entry>(rec, entry);
        return;
    }
    for (uint32_t i = 0; i < 2; i++) {
        f.wr<uint32_t>(StageDesc::start.at(rec, i), f.rd<uint32_t>(StageDesc::default_start.at(rec, i)));
    }
}

// stage_desc_select(set): selects and loads this entry's descriptor and start.
GAME_FUNC(0x8006DDCC, 0x58, stage_desc_select) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint8_t code = static_cast<uint8_t>(f.call<stage_desc_entry_code>(set));
    f.set(set, StageDescSet::codes[f.get(kGlobals, GameGlobals::next_play_index)], code);
    f.call<stage_desc_make_current>(set, code);
    f.call<stage_start_choose>(f.get(set, StageDescSet::current));
    const uint32_t rooms = f.get(kGlobals, GameGlobals::stage_room_set);
    if (rooms != 0) f.set(rooms, StageRoomSet::applied, 0);
}

// stage_placements_kind_data_resolve(): the kind data of every placement of the current descriptor.
GAME_FUNC(0x8006DE24, 0xF0, stage_placements_kind_data_resolve) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.get(GameGlobals::stage_descs.at(kGlobals), StageDescSet::current);
    const uint32_t lists = f.get(rec, StageDesc::grid_width) * f.get(rec, StageDesc::grid_height);
    const uint32_t first = first_header(f, rec);
    for (uint32_t l = 0; l < lists; l++) {
        const uint32_t header = first + StagePlacementList::kSize * l;
        const int16_t n = f.get(header, StagePlacementList::count);
        const uint32_t placements = f.get(header, StagePlacementList::placements);
        for (int32_t i = 0; i < n; i++) {
            const uint32_t p = placement(placements, i);
            const uint16_t kind = f.get(p, StagePlacement::kind);
            if (kind == StagePlacement::kNone) continue;
            const uint32_t data = static_cast<uint32_t>(f.call<resource_set_kind_desc>(kind));
            if (data == 0) f.hung_up(StageDescSet::kSourceFile, 693);
            f.set(p, StagePlacement::data, data);
        }
    }
}

// stage_desc_lists_free(head): frees the heap-built placement lists of a head.
GAME_FUNC(0x8006D46C, 0x9C, stage_desc_lists_free) {
    Frame f(rdram, ctx);
    const uint32_t head = f.arg_u32(0);
    const uint32_t n = f.get(head, StageDescHead::grid_width) * f.get(head, StageDescHead::grid_height);
    const uint32_t list = f.get(head, StageDescHead::lists);
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t e = f.rd<uint32_t>(list + 4 * i);
        f.call<heap_release>(f.get(e, StagePlacementList::placements));
        f.call<heap_release>(e);
    }
    f.call<heap_release>(list);
    clear(f, head, StageDesc::kHeadSize);
}

// stage_extra_entry_forget(): forgets the extra stage entry.
GAME_FUNC(0x8006D1C0, 0xC, stage_extra_entry_forget) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::pending_entry, 0);
}
