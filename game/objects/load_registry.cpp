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
#include "game/records/overlay_registry.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

constexpr Stop kNullKeyEntry{0x800B09B0, 82};
constexpr Stop kNullRamEntry{0x800B09C0, 100};
// The use count is one byte: one more user than 255 would wrap it to 0 and
// free a block in use.
constexpr Stop kTooManyUses{0x800B09B0, 127};
constexpr Stop kRegistryFull{0x800B09D0, 181};
constexpr Stop kReleaseRomReference{0x800B09E0, 247};
// A key looked up, or a copy released, that was never registered.
constexpr Stop kNotRegistered{0x800B09E0, 300};
constexpr Stop kNoOverlayMemory{0x800B09F0, 424};

uint32_t find_entry(const Frame& f, uint32_t value, bool by_ram) { return U32(f.call<func_800506B4>(value, by_ram ? 1u : 0u)); }

void kind_loader_method(const Frame& f) {
    const uint32_t desc = f.arg_u32(0);
    f.ret(f.call<func_800516D0>(desc, f.get(desc, ObjKindDesc::descriptor) + 4));
}

}  // namespace
}  // namespace game::objects

// Predicate: the entry's key.
GAME_FUNC(0x80050634, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0), key = f.arg_u32(1);
    if (entry == 0) stop(f, kNullKeyEntry);
    f.ret(f.get(entry, LoadRegistryEntry::key) == key ? 1 : 0);
}

// Predicate: the entry's RAM copy.
GAME_FUNC(0x80050674, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0), ram = f.arg_u32(1);
    if (entry == 0) stop(f, kNullRamEntry);
    f.ret(f.get(entry, LoadRegistryEntry::ram) == ram ? 1 : 0);
}

GAME_FUNC(0x800506B4, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t value = f.arg_u32(0), by_ram = f.arg_u32(1);
    const uint32_t predicate = by_ram != 0 ? function_address<func_80050674> : function_address<func_80050634>;
    f.ret(f.call<func_80057A28>(LoadRegistry::kList, predicate, value));
}

// One more user; the copy's address is kept from the first.
GAME_FUNC(0x80050720, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0), ram = f.arg_u32(1);
    const uint8_t uses = f.get(entry, LoadRegistryEntry::uses);
    if (uses >= LoadRegistryEntry::kMaxUses) stop(f, kTooManyUses);
    const bool fresh = f.get(entry, LoadRegistryEntry::ram) == 0;
    if (fresh) f.set(entry, LoadRegistryEntry::ram, ram);
    f.set(entry, LoadRegistryEntry::uses, uses + 1);
    f.ret(fresh ? 1 : 0);
}

// One user less; the last clears the entry.
GAME_FUNC(0x8005074C, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0);
    const uint8_t uses = f.get(entry, LoadRegistryEntry::uses);
    if (uses == 1) {
        f.call<func_80065728>(entry, LoadRegistryEntry::kSize, 0u);
        return f.ret(1);
    }
    f.set(entry, LoadRegistryEntry::uses, uses - 1);
    f.ret(0);
}

// A new key: the entry of the first free slot of the list.
GAME_FUNC(0x80050790, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t key = f.arg_u32(0), ram = f.arg_u32(1);
    const int16_t slot = static_cast<int16_t>(f.call<func_800579E4>(LoadRegistry::kList));
    if (slot == ObjList::kNone) stop(f, kRegistryFull);
    const uint32_t entry = LoadRegistry::entry(static_cast<uint32_t>(slot));
    f.call<func_80057B28>(LoadRegistry::kList, slot, entry);
    f.set(entry, LoadRegistryEntry::key, key);
    f.call<func_80050720>(entry, ram);
    f.ret(1);
}

GAME_FUNC(0x80050820, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0);
    const uint32_t ram = f.get(entry, LoadRegistryEntry::ram);
    f.call<func_80050720>(entry, ram);
    f.ret(ram);
}

// The copy already loaded under the key (one more user), or 0 after
// registering this one.
GAME_FUNC(0x80050848, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t key = f.arg_u32(0), ram = f.arg_u32(1);
    const uint32_t entry = find_entry(f, key, false);
    if (entry != 0) return f.ret(f.call<func_80050820>(entry));
    f.call<func_80050790>(key, ram);
    f.ret(0);
}

// Release of a RAM copy: 1 when that was its last user.
GAME_FUNC(0x80050894, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t ram = f.arg_u32(0);
    if ((ram & kRomSegmentMask) != 0) stop(f, kReleaseRomReference);
    const uint32_t entry = find_entry(f, ram, true);
    // A copy the registry never held would be counted down through a null
    // entry.
    if (entry == 0) {
        std::fprintf(stderr, "load registry: no copy is registered at RAM address 0x%08X\n", ram);
        stop(f, kNotRegistered);
    }
    if (f.call<func_8005074C>(entry) == 0) return f.ret(0);
    const int16_t slot = static_cast<int16_t>(f.call<func_80057AC0>(LoadRegistry::kList, entry));
    f.call<func_80057BAC>(LoadRegistry::kList, slot);
    f.set(LoadRegistry::kList, ObjList::count, f.get(LoadRegistry::kList, ObjList::count) - 1);
    f.ret(1);
}

// Release through the word that holds the copy; the last user frees it.
GAME_FUNC(0x80050928, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    const uint32_t ram = f.rd<uint32_t>(holder);
    if (ram != 0 && f.call<func_80050894>(ram) != 0) f.call<func_80064E84>(ram);
    f.wr<uint32_t>(holder, 0u);
}

GAME_FUNC(0x80050970, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t key = f.arg_u32(0);
    const uint32_t entry = find_entry(f, key, false);
    if (entry == 0) {
        std::fprintf(stderr, "load registry: no copy is registered under key 0x%08X\n", key);
        stop(f, kNotRegistered);
    }
    f.ret(f.get(entry, LoadRegistryEntry::ram));
}

// Reads a ROM range unless its reference is already registered.
GAME_FUNC(0x80050994, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), ref = f.arg_u32(1), size = f.arg_u32(2);
    if (f.call<func_80050848>(ref, dst) != 0) return f.ret(0);
    f.call<func_800675D0>(dst, ref, size, function_address<func_8006758C>);
    f.ret(1);
}

// A copy that moved: its entry follows it.
GAME_FUNC(0x800509EC, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t old_ram = f.arg_u32(0), new_ram = f.arg_u32(1);
    const uint32_t entry = find_entry(f, old_ram, true);
    if (entry == 0) return f.ret(0);
    f.set(entry, LoadRegistryEntry::ram, new_ram);
    f.ret(1);
}

GAME_FUNC(0x80050A2C, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t ram = f.arg_u32(0);
    const ZadoveStackFrame local(ctx, 4);
    f.wr<uint32_t>(local.addr(), ram);
    f.call<func_80050928>(local.addr());
}

// An overlay by its descriptor: the copy already loaded, or a fresh load.
GAME_FUNC(0x80050A50, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0);
    const uint32_t vrom_start = f.get(desc, OvlDesc::vrom_start), vrom_end = f.get(desc, OvlDesc::vrom_end);
    const uint32_t vram_start = f.get(desc, OvlDesc::vram_start), vram_end = f.get(desc, OvlDesc::vram_end);
    const uint32_t entry = find_entry(f, vrom_start, false);
    if (entry != 0) return f.ret(f.call<func_80050820>(entry));
    const uint32_t base = U32(f.call<Overlay_AllocateAndLoad>(vrom_start, vrom_end, vram_start, vram_end));
    f.call<func_80051684>(vram_start, vram_end);
    if (base == 0) {
        f.call<func_80064B64>(0u, vrom_end - vrom_start);
        stop(f, kNoOverlayMemory);
    }
    f.call<func_80050790>(vrom_start, base);
    f.ret(base);
}

// The crash screen's registry of loaded overlays.
GAME_FUNC(0x8005160C, 0x34) {
    Frame f(rdram, ctx);
    f.set(OvlRegistry::count, 0);
    fill_words(rdram, OvlRegistry::entries.addr, 0, OvlRegistry::kMaxEntries * OvlRegistryEntry::kSize / 4);
}

GAME_FUNC(0x80051640, 0x44) {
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

GAME_FUNC(0x80051684, 0x24) {
    Frame f(rdram, ctx);
    const int32_t n = f.get(OvlRegistry::count);
    if (n < 0 || n >= static_cast<int32_t>(OvlRegistry::kMaxEntries)) return;
    const uint32_t e = OvlRegistry::entries.at(static_cast<uint32_t>(n));
    f.set(e, OvlRegistryEntry::link_start, f.arg_u32(0));
    f.set(e, OvlRegistryEntry::link_end, f.arg_u32(1));
}

GAME_FUNC(0x800516A8, 0x28) {
    Frame f(rdram, ctx);
    (void)f.get(OvlRegistry::count);
}

// An object kind's code: in its overlay, loaded or shared, or in the main
// segment at the address its profile names.
GAME_FUNC(0x800516D0, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0), profile = f.arg_u32(1);
    const uint8_t in_overlay = f.get(profile, ObjKindProfile::code_in_overlay);
    f.set(desc, ObjKindDesc::code_in_overlay, in_overlay);
    if (in_overlay == 0) {
        f.set(desc, ObjKindDesc::overlay_base, 0u);
        return f.ret(f.get(profile, ObjKindProfile::entry));
    }
    const uint32_t base = U32(f.call<func_80050A50>(profile + ObjKindProfile::kOvlDesc));
    f.set(desc, ObjKindDesc::overlay_base, base);
    f.call<func_80051640>(base, f.get(desc, ObjKindDesc::kind_id));
    f.ret(base);
}

// The loader methods of the kind types: the profile follows the first word
// of the kind's descriptor data.
GAME_FUNC(0x80051734, 0x24) { kind_loader_method(Frame(rdram, ctx)); }
GAME_FUNC(0x80051758, 0x24) { kind_loader_method(Frame(rdram, ctx)); }
GAME_FUNC(0x8005177C, 0x24) { kind_loader_method(Frame(rdram, ctx)); }

// The kind's entry routine, as its code answers for the kind id.
GAME_FUNC(0x800517A0, 0x54) {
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
