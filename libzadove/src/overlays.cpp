// Code sections and the address -> function map behind every indirect call.
#include "zadove/overlays.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "didurarizod/console_address.h"

namespace {

// Console address -> function: the flat table the inline lookup reads for
// RDRAM, and a hash map for the few addresses elsewhere (named entries,
// patch symbols). The table lives in zero-initialised storage, so only the
// pages where functions are get backed; untouched ones stay shared zero
// pages.
class FunctionMap {
public:
    // Searches the hash map alone. An address that has a table slot is never stored there, so for
    // an empty slot this returns null.
    zadove_func_ptr find_outside(int32_t vram) const {
        auto it = far_.find(static_cast<uint32_t>(vram));
        return it != far_.end() ? it->second : nullptr;
    }
    // An address lives in the table or in the hash map, never in both, because slot_of decides for
    // set and erase alike. A second set for the same address replaces the first.
    void set(int32_t vram, zadove_func_ptr func) {
        if (zadove_func_ptr* slot = slot_of(vram)) {
            *slot = func;
        } else {
            far_[static_cast<uint32_t>(vram)] = func;
        }
    }
    void erase(int32_t vram) {
        if (zadove_func_ptr* slot = slot_of(vram)) {
            *slot = nullptr;
        } else {
            far_.erase(static_cast<uint32_t>(vram));
        }
    }
    // Gives the table's pages back: the next lookups read zero pages again.
    void clear() {
        ::madvise(zadove_function_table, sizeof(zadove_function_table), MADV_DONTNEED);
        // Both stores must be emptied together, or addresses outside the table would survive a
        // restart of the map.
        far_.clear();
    }

private:
    // One mask makes two tests: it is zero only for an offset inside the span with its low two
    // bits clear, which relies on the span being a power of two. Offset 0x1004 inside the span
    // gives slot 0x401; 0x1006 is not word-aligned and goes to the hash map.
    static zadove_func_ptr* slot_of(int32_t vram) {
        const uint32_t offset = didurarizod::console_address::offset(vram);
        return (offset & ~(kFunctionTableSpan - 4)) == 0 ? &zadove_function_table[offset >> 2] : nullptr;
    }

    std::unordered_map<uint32_t, zadove_func_ptr> far_;
};

zadove::overlays::overlay_section_table_data_t sections_info{};
zadove::overlays::overlays_by_index_t overlays_info{};

// ROM start of a section -> its position in the sorted code section table, which is not the
// section's own `index`.
std::unordered_map<uint32_t, uint16_t> code_sections_by_rom;
FunctionMap func_map;

// One load of a section. section_table_index is a position in the sorted table, and
// loaded_ram_addr is needed later to find the map entries that the load made.
struct LoadedSection {
    int32_t loaded_ram_addr;
    size_t section_table_index;
};
std::vector<LoadedSection> loaded_sections;
// Backs the exported section_addresses pointer. Resizing can move the storage, so init_overlays
// sets the pointer again right after it.
std::vector<int32_t> section_addresses_storage;

zadove::overlays::missing_function_hook_t missing_function_hook = nullptr;

// Entries are keyed by address, so `ram` must be the address the section was loaded at, not the
// one it was linked for.
void erase_section_functions(const SectionTableEntry& section, int32_t ram) {
    for (size_t f = 0; f < section.num_funcs; f++) {
        func_map.erase(static_cast<int32_t>(ram + section.funcs[f].offset));
    }
}

}  // namespace

extern "C" {
// Current address of each section, looked up by the section's `index`. Null until init_overlays
// has run.
int32_t* section_addresses = nullptr;
// Page-aligned, so that clearing it can hand whole pages back.
alignas(4096) zadove_func_ptr zadove_function_table[kFunctionTableSpan / 4];
}

namespace zadove::overlays {

// Must run before init_overlays, which builds all its tables from these two.
void register_overlays(const overlay_section_table_data_t& sections, const overlays_by_index_t& overlays) {
    sections_info = sections;
    overlays_info = overlays;
}

// Drops every load and mapping and starts over. No section's functions are mapped afterwards; that
// takes a load call.
void init_overlays() {
    func_map.clear();
    loaded_sections.clear();
    code_sections_by_rom.clear();

    // Sized for all sections, not just those with code. Entries without a code section stay 0.
    section_addresses_storage.assign(sections_info.total_num_sections, 0);
    section_addresses = section_addresses_storage.data();

    SectionTableEntry* begin = sections_info.code_sections;
    // Sorted in place by ROM address, because load_overlays searches it by bisection. This must
    // come before any position is stored, since sorting changes positions.
    std::sort(begin, begin + sections_info.num_code_sections,
              [](const SectionTableEntry& a, const SectionTableEntry& b) { return a.rom_addr < b.rom_addr; });

    for (size_t i = 0; i < sections_info.num_code_sections; i++) {
        const SectionTableEntry& s = sections_info.code_sections[i];
        // Starts at the link address, which load_overlay_by_id reads as "not moved".
        section_addresses[s.index] = static_cast<int32_t>(s.ram_addr);
        code_sections_by_rom[s.rom_addr] = static_cast<uint16_t>(i);
    }

    // Patch functions go in first, so a named entry at the same address replaces one.
    for_each_patch_function([](int32_t vram, zadove_func_ptr func) { func_map.set(vram, func); });
    zadove::gen::for_each_named_entry([](int32_t vram, zadove_func_ptr func) { func_map.set(vram, func); });
}

// Maps a section's functions at their new addresses: with ram 0x80200000, a function at offset
// 0x40 is found at 0x80200040. `position` is not checked here, so callers must pass one inside the
// table.
void load_overlay(size_t position, int32_t ram) {
    const SectionTableEntry& section = sections_info.code_sections[position];
    for (size_t f = 0; f < section.num_funcs; f++) {
        func_map.set(static_cast<int32_t>(ram + section.funcs[f].offset), section.funcs[f].func);
    }
    loaded_sections.push_back({ram, position});
    section_addresses[section.index] = ram;
}

// Maps a single function without a record in loaded_sections, so the caller takes it out again
// with remove_loaded_function.
void add_loaded_function(int32_t ram, zadove_func_ptr func) { func_map.set(ram, func); }

void remove_loaded_function(int32_t ram) { func_map.erase(ram); }

// Finds a function by its exact start; an offset into the middle of one does not match. `out` is
// written only when the result is true.
bool get_func_entry_by_section_index_function_offset(uint16_t position, uint32_t offset, FuncEntry& out) {
    if (position >= sections_info.num_code_sections) {
        return false;
    }
    const SectionTableEntry& section = sections_info.code_sections[position];
    if (offset >= section.size) {
        return false;
    }
    for (size_t f = 0; f < section.num_funcs; f++) {
        if (section.funcs[f].offset == offset) {
            out = section.funcs[f];
            return true;
        }
    }
    return false;
}

zadove_func_ptr get_func_by_section_index_function_offset(uint16_t position, uint32_t offset) {
    if (position < sections_info.num_code_sections && offset < sections_info.code_sections[position].size) {
        FuncEntry entry{};
        return get_func_entry_by_section_index_function_offset(position, offset, entry) ? entry.func : nullptr;
    }
    // Position 0xFFFE marks a manual patch symbol, and `offset` then holds the symbol's own value
    // rather than a distance into a section.
    if (position == 0xFFFE && is_manual_patch_symbol(offset)) {
        return get_manual_patch_symbol(offset);
    }
    return nullptr;
}

zadove_func_ptr get_func_by_section_rom_function_vram(uint32_t rom, uint32_t vram) {
    auto it = code_sections_by_rom.find(rom);
    if (it == code_sections_by_rom.end()) {
        return nullptr;
    }
    uint16_t position = it->second;
    // `vram` is a link-time address, so the section's ram_addr is subtracted, not its current one.
    // With ram_addr 0x80100000, 0x80100020 gives offset 0x20; a vram below ram_addr wraps to a
    // huge offset, which fails the size test.
    return get_func_by_section_index_function_offset(position, vram - sections_info.code_sections[position].ram_addr);
}

// This and the next getter index the table directly, so `position` must be below
// num_code_sections().
uint32_t get_section_ram_addr(uint16_t position) { return sections_info.code_sections[position].ram_addr; }
uint32_t get_section_rom_addr(uint16_t position) { return sections_info.code_sections[position].rom_addr; }

std::pair<const SectionRelocEntry*, size_t> get_section_relocs(uint16_t position) {
    if (position >= sections_info.num_code_sections) {
        return {nullptr, 0};
    }
    const SectionTableEntry& s = sections_info.code_sections[position];
    return {s.relocs, s.num_relocs};
}

const std::unordered_map<uint32_t, uint16_t>& get_vrom_to_section_map() { return code_sections_by_rom; }

size_t num_code_sections() { return sections_info.num_code_sections; }

const FuncEntry* game_section_function(uint16_t position, size_t function_index) {
    if (position >= sections_info.num_code_sections ||
        function_index >= sections_info.code_sections[position].num_funcs) {
        return nullptr;
    }
    return &sections_info.code_sections[position].funcs[function_index];
}

// Holds one hook: a new one replaces the last, and null removes it.
void set_missing_function_hook(missing_function_hook_t hook) { missing_function_hook = hook; }

}  // namespace zadove::overlays

using zadove::overlays::load_overlay;

extern "C" void load_overlays(uint32_t rom, int32_t ram, uint32_t size) {
    SectionTableEntry* begin = sections_info.code_sections;
    SectionTableEntry* end = begin + sections_info.num_code_sections;
    // A range whose end wraps below its start holds no section.
    if (rom + size < rom) {
        return;
    }
    // First section starting at or after `rom`, so one that begins before the range is left out.
    SectionTableEntry* lower =
        std::lower_bound(begin, end, rom, [](const SectionTableEntry& s, uint32_t r) { return s.rom_addr < r; });
    // First section ending past the range. With sections at 0x1000, 0x1100 and 0x1300, sizes
    // 0x100, 0x200 and 0x80, the range 0x1000 to 0x1300 loads the first two. The search needs
    // section ends to rise along with their starts.
    SectionTableEntry* upper = std::upper_bound(
        begin, end, rom + size, [](uint32_t limit, const SectionTableEntry& s) { return s.rom_addr + s.size > limit; });
    for (SectionTableEntry* p = lower; p < upper; p++) {
        // Keeps the ROM spacing in RAM: the section at 0x1100 of that range lands at ram + 0x100.
        load_overlay(static_cast<size_t>(p - begin), static_cast<int32_t>(ram + (p->rom_addr - rom)));
    }
}

extern "C" void unload_overlay_by_id(uint32_t id) {
    if (id >= overlays_info.len) {
        return;
    }
    size_t position = overlays_info.table[id];
    auto it = std::find_if(loaded_sections.begin(), loaded_sections.end(),
                           [&](const LoadedSection& l) { return l.section_table_index == position; });
    if (it == loaded_sections.end()) {
        return;
    }
    const SectionTableEntry& section = sections_info.code_sections[position];
    // Reads the load address from the record, so it must come before the record is erased.
    erase_section_functions(section, it->loaded_ram_addr);
    section_addresses[section.index] = static_cast<int32_t>(section.ram_addr);
    loaded_sections.erase(it);
}

// `ram_addr` is a displacement from the section's current load address when
// the overlay is already loaded elsewhere, and an absolute address otherwise:
// mods that move an overlay name the move, mods that place one name the place.
extern "C" void load_overlay_by_id(uint32_t id, uint32_t ram_addr) {
    if (id >= overlays_info.len) {
        return;
    }
    size_t position = overlays_info.table[id];
    const SectionTableEntry& section = sections_info.code_sections[position];
    // Read before the unload below, which resets this entry to the link address.
    int32_t previous = section_addresses[section.index];
    if (previous != static_cast<int32_t>(section.ram_addr)) {
        unload_overlay_by_id(id);
        // Unsigned addition lets a displacement go either way: from 0x80200000, 0x1000 leads to
        // 0x80201000 and 0xFFFFF000 back to 0x801FF000.
        load_overlay(position, static_cast<int32_t>(static_cast<uint32_t>(previous) + ram_addr));
    } else {
        load_overlay(position, static_cast<int32_t>(ram_addr));
    }
}

extern "C" void unload_overlays(int32_t ram, uint32_t size) {
    const uint32_t lo = static_cast<uint32_t>(ram);
    for (auto it = loaded_sections.begin(); it != loaded_sections.end();) {
        const SectionTableEntry& section = sections_info.code_sections[it->section_table_index];
        const uint32_t start = static_cast<uint32_t>(it->loaded_ram_addr);
        // Ranges are half-open, so a section that ends exactly where the unloaded range starts is
        // kept.
        if (lo >= start + section.size || lo + size <= start) {
            ++it;
            continue;
        }
        // The section overlaps but sticks out at one end. Functions are dropped by whole sections,
        // so this stops with a message.
        if (start < lo || start + section.size > lo + size) {
            char what[256];
            std::snprintf(what, sizeof what,
                          "Cannot partially unload section\n"
                          "  rom: 0x%08X size: 0x%08X loaded_addr: 0x%08X\n"
                          "  unloaded_ram: 0x%08X unloaded_size : 0x%08X",
                          section.rom_addr, section.size, start, lo, size);
            zadove_stop(what);
        }
        erase_section_functions(section, it->loaded_ram_addr);
        section_addresses[section.index] = static_cast<int32_t>(section.ram_addr);
        // erase returns the next record, so the loop must not step the iterator here.
        it = loaded_sections.erase(it);
    }
}

extern "C" zadove_func_ptr get_function(int32_t vram) { return lookup_function(vram); }

// Tries the hash map, then the hook, then stops with the address. What the hook returns is not
// stored here, so it may be asked for the same address again.
extern "C" zadove_func_ptr get_function_slow(int32_t vram) {
    if (zadove_func_ptr f = func_map.find_outside(vram)) {
        return f;
    }
    if (missing_function_hook != nullptr) {
        if (zadove_func_ptr f = missing_function_hook(vram)) {
            return f;
        }
    }
    // The game has reached code the port does not have yet: say where, on
    // standard error and in a box, rather than letting the window vanish.
    char text[64];
    std::snprintf(text, sizeof text, "Failed to find function at 0x%08X", static_cast<uint32_t>(vram));
    zadove_stop(text);
}
