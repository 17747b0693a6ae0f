// The load registry: whatever is loaded from the ROM into the heap
// (overlays, data blocks, image sheets) is shared by its ROM reference, with
// a use count, so a second load only adds a user and the last release lets
// the caller free the copy. The overlay loader by descriptor and the crash
// screen's registry of loaded overlays sit on top of it, and so does the
// step that finds an object kind's code.
#include <cstdio>

#include "game/function.h"
#include "game/records/load_registry.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_stops.h"
#include "game/records/overlay_registry.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

uint32_t find_entry(const Frame& f, uint32_t value, bool by_ram) {
    return U32(f.call<load_registry_find>(value, by_ram ? 1u : 0u));
}

void kind_loader_method(const Frame& f) {
    const uint32_t desc = f.arg_u32(0);
    f.ret(f.call<kind_code_locate>(desc, f.get(desc, ObjKindDesc::descriptor) + 4));
}

}  // namespace
}  // namespace game::objects

// Predicate: the entry's key.
GAME_FUNC(0x80050634, 0x40, load_registry_key_matches) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0), key = f.arg_u32(1);
    if (entry == 0) stop(f, LoadRegistryStops::kNullKeyEntry);
    f.ret(f.get(entry, LoadRegistryEntry::key) == key ? 1 : 0);
}

// Predicate: the entry's RAM copy.
GAME_FUNC(0x80050674, 0x40, load_registry_ram_matches) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0), ram = f.arg_u32(1);
    if (entry == 0) stop(f, LoadRegistryStops::kNullRamEntry);
    f.ret(f.get(entry, LoadRegistryEntry::ram) == ram ? 1 : 0);
}

GAME_FUNC(0x800506B4, 0x6C, load_registry_find) {
    Frame f(rdram, ctx);
    const uint32_t value = f.arg_u32(0), by_ram = f.arg_u32(1);
    const uint32_t predicate =
        by_ram != 0 ? function_address<load_registry_ram_matches> : function_address<load_registry_key_matches>;
    f.ret(f.call<pointer_list_find>(LoadRegistry::kList, predicate, value));
}

// load_registry_use_add: one more user; the copy's address is kept from the first.
GAME_FUNC(0x80050720, 0x2C, load_registry_use_add) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0), ram = f.arg_u32(1);
    const uint8_t uses = f.get(entry, LoadRegistryEntry::uses);
    if (uses >= LoadRegistryEntry::kMaxUses) stop(f, LoadRegistryStops::kTooManyUses);
    const bool fresh = f.get(entry, LoadRegistryEntry::ram) == 0;
    if (fresh) f.set(entry, LoadRegistryEntry::ram, ram);
    f.set(entry, LoadRegistryEntry::uses, uses + 1);
    f.ret(fresh ? 1 : 0);
}

// load_registry_use_drop: one user less; the last clears the entry.
GAME_FUNC(0x8005074C, 0x44, load_registry_use_drop) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0);
    const uint8_t uses = f.get(entry, LoadRegistryEntry::uses);
    if (uses == 1) {
        f.call<memory_fill_halves>(entry, LoadRegistryEntry::kSize, 0u);
        return f.ret(1);
    }
    f.set(entry, LoadRegistryEntry::uses, uses - 1);
    f.ret(0);
}

// A new key: the entry of the first free slot of the list.
GAME_FUNC(0x80050790, 0x90, load_registry_add) {
    Frame f(rdram, ctx);
    const uint32_t key = f.arg_u32(0), ram = f.arg_u32(1);
    const int16_t slot = static_cast<int16_t>(f.call<pointer_list_free_index>(LoadRegistry::kList));
    if (slot == ObjList::kNone) stop(f, LoadRegistryStops::kRegistryFull);
    const uint32_t entry = LoadRegistry::entry(static_cast<uint32_t>(slot));
    f.call<pointer_list_put>(LoadRegistry::kList, slot, entry);
    f.set(entry, LoadRegistryEntry::key, key);
    f.call<load_registry_use_add>(entry, ram);
    f.ret(1);
}

GAME_FUNC(0x80050820, 0x28, load_registry_share) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0);
    const uint32_t ram = f.get(entry, LoadRegistryEntry::ram);
    f.call<load_registry_use_add>(entry, ram);
    f.ret(ram);
}

// load_registry_share_or_add: the copy already loaded under the key (one more user), or 0 after
// registering this one.
GAME_FUNC(0x80050848, 0x4C, load_registry_share_or_add) {
    Frame f(rdram, ctx);
    const uint32_t key = f.arg_u32(0), ram = f.arg_u32(1);
    const uint32_t entry = find_entry(f, key, false);
    if (entry != 0) return f.ret(f.call<load_registry_share>(entry));
    f.call<load_registry_add>(key, ram);
    f.ret(0);
}

// load_registry_copy_release: release of a RAM copy: 1 when that was its last user.
GAME_FUNC(0x80050894, 0x94, load_registry_copy_release) {
    Frame f(rdram, ctx);
    const uint32_t ram = f.arg_u32(0);
    if ((ram & kRomSegmentMask) != 0) stop(f, LoadRegistryStops::kReleaseRomReference);
    const uint32_t entry = find_entry(f, ram, true);
    // A copy the registry never held would be counted down through a null
    // entry.
    if (entry == 0) {
        std::fprintf(stderr, "load registry: no copy is registered at RAM address 0x%08X\n", ram);
        stop(f, LoadRegistryStops::kNotRegistered);
    }
    if (f.call<load_registry_use_drop>(entry) == 0) return f.ret(0);
    const int16_t slot = static_cast<int16_t>(f.call<pointer_list_index_of>(LoadRegistry::kList, entry));
    f.call<pointer_list_take>(LoadRegistry::kList, slot);
    f.set(LoadRegistry::kList, ObjList::count, f.get(LoadRegistry::kList, ObjList::count) - 1);
    f.ret(1);
}

// load_registry_holder_release: release through the word that holds the copy; the last user frees it.
GAME_FUNC(0x80050928, 0x48, load_registry_holder_release) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t ram = f.rd<uint32_t>(holder);
    if (ram != 0 && f.call<load_registry_copy_release>(ram) != 0) f.call<heap_release>(ram);
    f.wr<uint32_t>(holder, 0u);
}

GAME_FUNC(0x80050970, 0x24, load_registry_copy_address) {
    Frame f(rdram, ctx);
    const uint32_t key = f.arg_u32(0);
    const uint32_t entry = find_entry(f, key, false);
    if (entry == 0) {
        std::fprintf(stderr, "load registry: no copy is registered under key 0x%08X\n", key);
        stop(f, LoadRegistryStops::kNotRegistered);
    }
    f.ret(f.get(entry, LoadRegistryEntry::ram));
}

// load_registry_rom_read: reads a ROM range unless its reference is already registered.
GAME_FUNC(0x80050994, 0x58, load_registry_rom_read) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), ref = f.arg_u32(1), size = f.arg_u32(2);
    if (f.call<load_registry_share_or_add>(ref, dst) != 0) return f.ret(0);
    f.call<routine_call_three>(dst, ref, size, function_address<rom_read_segmented>);
    f.ret(1);
}

// load_registry_copy_moved: A copy that moved: its entry follows it.
GAME_FUNC(0x800509EC, 0x40, load_registry_copy_moved) {
    Frame f(rdram, ctx);
    const uint32_t old_ram = f.arg_u32(0), new_ram = f.arg_u32(1);
    const uint32_t entry = find_entry(f, old_ram, true);
    if (entry == 0) return f.ret(0);
    f.set(entry, LoadRegistryEntry::ram, new_ram);
    f.ret(1);
}

GAME_FUNC(0x80050A2C, 0x24, load_registry_address_release) {
    Frame f(rdram, ctx);
    const uint32_t ram = f.arg_u32(0);
    const ZadoveStackFrame local(ctx, 4);
    f.wr<uint32_t>(local.addr(), ram);
    f.call<load_registry_holder_release>(local.addr());
}

// overlay_load_shared: an overlay by its descriptor: the copy already loaded, or a fresh load.
GAME_FUNC(0x80050A50, 0xAC, overlay_load_shared) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0);
    const uint32_t vrom_start = f.get(desc, OvlDesc::vrom_start), vrom_end = f.get(desc, OvlDesc::vrom_end);
    const uint32_t vram_start = f.get(desc, OvlDesc::vram_start), vram_end = f.get(desc, OvlDesc::vram_end);
    const uint32_t entry = find_entry(f, vrom_start, false);
    if (entry != 0) return f.ret(f.call<load_registry_share>(entry));
    const uint32_t base = U32(f.call<Overlay_AllocateAndLoad>(vrom_start, vrom_end, vram_start, vram_end));
    f.call<overlay_registry_link_range_set>(vram_start, vram_end);
    if (base == 0) {
        f.call<heap_report_failure>(0u, vrom_end - vrom_start);
        stop(f, LoadRegistryStops::kNoOverlayMemory);
    }
    f.call<load_registry_add>(vrom_start, base);
    f.ret(base);
}

// overlay_registry_clear: the crash screen's registry of loaded overlays.
GAME_FUNC(0x8005160C, 0x34, overlay_registry_clear) {
    Frame f(rdram, ctx);
    f.set(OvlRegistry::count, 0);
    fill_words(rdram, OvlRegistry::entries.addr, 0, OvlRegistry::kMaxEntries * OvlRegistryEntry::kSize / 4);
}

GAME_FUNC(0x80051640, 0x44, overlay_registry_add) {
    Frame f(rdram, ctx);
    const uint32_t base = f.arg_u32(0);
    const uint16_t kind = static_cast<uint16_t>(f.arg_u32(1));
    const int32_t n = f.get(OvlRegistry::count);
    if (n < 0 || n >= static_cast<int32_t>(OvlRegistry::kMaxEntries)) return;
    const uint32_t e = OvlRegistry::entries.at(static_cast<uint32_t>(n));
    f.set(e, OvlRegistryEntry::ram, base);
    f.set(e, OvlRegistryEntry::kind_id, kind);
    f.set(OvlRegistry::count, n + 1);
}

GAME_FUNC(0x80051684, 0x24, overlay_registry_link_range_set) {
    Frame f(rdram, ctx);
    const int32_t n = f.get(OvlRegistry::count);
    if (n < 0 || n >= static_cast<int32_t>(OvlRegistry::kMaxEntries)) return;
    const uint32_t e = OvlRegistry::entries.at(static_cast<uint32_t>(n));
    f.set(e, OvlRegistryEntry::link_start, f.arg_u32(0));
    f.set(e, OvlRegistryEntry::link_end, f.arg_u32(1));
}

GAME_FUNC(0x800516A8, 0x28, overlay_registry_count_read) {
    Frame f(rdram, ctx);
    (void)f.get(OvlRegistry::count);
}

// kind_code_locate: an object kind's code: in its overlay, loaded or shared, or in the main
// segment at the address its profile names.
GAME_FUNC(0x800516D0, 0x64, kind_code_locate) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0), profile = f.arg_u32(1);
    const uint8_t in_overlay = f.get(profile, ObjKindProfile::code_in_overlay);
    f.set(desc, ObjKindDesc::code_in_overlay, in_overlay);
    if (in_overlay == 0) {
        f.set(desc, ObjKindDesc::overlay_base, 0u);
        return f.ret(f.get(profile, ObjKindProfile::entry));
    }
    const uint32_t base = U32(f.call<overlay_load_shared>(profile + ObjKindProfile::kOvlDesc));
    f.set(desc, ObjKindDesc::overlay_base, base);
    f.call<overlay_registry_add>(base, f.get(desc, ObjKindDesc::kind_id));
    f.ret(base);
}

// kind_loader_method_1: the loader methods of the kind types: the profile follows the first word
// of the kind's descriptor data.
GAME_FUNC(0x80051734, 0x24, kind_loader_method_1) { kind_loader_method(Frame(rdram, ctx)); }
GAME_FUNC_SAME(0x80051758, 0x24, kind_loader_method_2, kind_loader_method_1);
GAME_FUNC_SAME(0x8005177C, 0x24, kind_loader_method_3, kind_loader_method_1);

// kind_entry_routine_get: the kind's entry routine, as its code answers for the kind id.
GAME_FUNC(0x800517A0, 0x54, kind_entry_routine_get) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0);
    const uint16_t kind = static_cast<uint16_t>(f.arg_u32(1));
    const int16_t type = f.get(desc, ObjKindDesc::type);
    const uint32_t loader = f.rd<uint32_t>(KindTables::kLoaders + 4u * static_cast<uint32_t>(type));
    const uint32_t code = U32(f.call_addr(loader, desc, static_cast<uint32_t>(kind)));
    if (code == 0) return f.ret(0);
    // The kind id travels as a halfword in this routine's frame.
    const ZadoveStackFrame local(ctx, 2);
    f.wr<uint16_t>(local.addr(), kind);
    f.ret(f.call_addr(code, local.addr()));
}
