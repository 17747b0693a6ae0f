// Patch sections, manual patch symbols, base exports and base events: the
// registries the mod loader links against, filled before the game starts.
#include <cstdio>
#include <string>

#include "didurarizod/end.h"
#include "zadove/overlays.h"

namespace {

// Keeps tables that the register functions fill and the lookups below search. The patch section
// table is the base of the rest: the function walk, the base exports and the base patched function
// map are all worked out from it, so register_patches has to run before them, or they find no
// patch functions. Lookups report a miss through null, false, an empty pair or an all-ones value,
// and never stop the program; a duplicate manual patch symbol does.
std::vector<char> patch_data;
// The caller's own array, not a copy, so it has to stay alive as long as lookups run.
SectionTableEntry* patch_code_sections = nullptr;
size_t num_patch_code_sections = 0;
std::unordered_map<uint32_t, uint16_t> patch_code_sections_by_rom;
std::unordered_map<uint32_t, zadove_func_ptr> manual_patch_symbols_by_vram;
std::unordered_map<std::string, zadove_func_ptr> base_exports;
std::unordered_map<std::string, zadove::overlays::ext_func_ptr> ext_base_exports;
std::unordered_map<std::string, size_t> base_events;

constexpr uint32_t kManualPatchStart = 0x8F000000;
constexpr uint32_t kManualPatchEnd = 0x90000000;

}  // namespace

// Half-open range: 0x8F000000 is inside, 0x90000000 is not. The table is not consulted, so true
// does not mean that a symbol is registered there.
bool is_manual_patch_symbol(uint32_t vram) { return vram >= kManualPatchStart && vram < kManualPatchEnd; }

namespace zadove::overlays {

void register_patches(const char* patch, size_t size, SectionTableEntry* code_sections, size_t num_sections) {
    patch_data.assign(patch, patch + size);
    patch_code_sections = code_sections;
    num_patch_code_sections = num_sections;
    for (size_t i = 0; i < num_sections; i++) {
        // The index is stored in 16 bits, the width the position parameters below take. When two
        // sections share a ROM address, the first one keeps the entry.
        patch_code_sections_by_rom.emplace(code_sections[i].rom_addr, static_cast<uint16_t>(i));
    }
}

void read_patch_data(uint8_t* rdram, int32_t patch_data_address) {
    for (size_t i = 0; i < patch_data.size(); i++) {
        // Console memory keeps words in host order, so bytes have to go through MEM_B one at a
        // time; a plain memcpy would put them in the wrong places within each word.
        MEM_B(i, static_cast<gpr>(patch_data_address)) = patch_data[i];
    }
}

// Points into patch_data, so the pair goes stale at the next register_patches or reset.
std::pair<const char*, size_t> get_patch_binary() { return {patch_data.data(), patch_data.size()}; }

const std::unordered_map<uint32_t, uint16_t>& get_patch_vrom_to_section_map() { return patch_code_sections_by_rom; }

uint32_t get_patch_section_ram_addr(uint16_t position) {
    // The count is 0 until register_patches runs, so this check also keeps the null table from
    // being indexed.
    return position < num_patch_code_sections ? patch_code_sections[position].ram_addr : 0xFFFFFFFFu;
}

uint32_t get_patch_section_rom_addr(uint16_t position) {
    return position < num_patch_code_sections ? patch_code_sections[position].rom_addr : 0xFFFFFFFFu;
}

// The position is tested first, because the second test already reads that section. The result
// points into the registered table.
const FuncEntry* get_patch_function_entry(uint16_t position, size_t function_index) {
    if (position >= num_patch_code_sections || function_index >= patch_code_sections[position].num_funcs) {
        return nullptr;
    }
    return &patch_code_sections[position].funcs[function_index];
}

// Matches function starts only: with functions at offsets 0x0 and 0x40, 0x40 is found and 0x44 is
// not. On false, out is left untouched.
bool get_patch_func_entry_by_section_index_function_offset(uint16_t position, uint32_t offset, FuncEntry& out) {
    if (position >= num_patch_code_sections) {
        return false;
    }
    const SectionTableEntry& section = patch_code_sections[position];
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

std::pair<const SectionRelocEntry*, size_t> get_patch_section_relocs(uint16_t position) {
    if (position >= num_patch_code_sections) {
        return {nullptr, 0};
    }
    return {patch_code_sections[position].relocs, patch_code_sections[position].num_relocs};
}

void register_manual_patch_symbols(const ManualPatchSymbol* symbols) {
    // The list ends at the first entry with a null func, whatever its address.
    for (const ManualPatchSymbol* s = symbols; s->func != nullptr; s++) {
        if (!manual_patch_symbols_by_vram.emplace(s->addr, s->func).second) {
            std::printf("Duplicate manual patch symbol address: %08X\n", s->addr);
            // Flushed so that the address is printed before the stop.
            std::fflush(stdout);
            didurarizod::error_handling::stop("Duplicate manual patch symbol address (syms.ld)!");
        }
    }
}

zadove_func_ptr get_manual_patch_symbol(uint32_t vram) {
    auto it = manual_patch_symbols_by_vram.find(vram);
    return it == manual_patch_symbols_by_vram.end() ? nullptr : it->second;
}

void for_each_patch_function(void (*visit)(int32_t vram, zadove_func_ptr func)) {
    for (size_t i = 0; i < num_patch_code_sections; i++) {
        const SectionTableEntry& s = patch_code_sections[i];
        for (size_t f = 0; f < s.num_funcs; f++) {
            // Section base plus offset, passed as a signed value: 0x80400000 + 0x40 arrives as
            // 0x80400040, which is negative as int32_t.
            visit(static_cast<int32_t>(s.ram_addr + s.funcs[f].offset), s.funcs[f].func);
        }
    }
}

// The first registration of a name wins; a later one, here or through register_base_exports, is
// ignored.
void register_base_export(const std::string& name, zadove_func_ptr func) { base_exports.emplace(name, func); }

void register_ext_base_export(const std::string& name, ext_func_ptr func) { ext_base_exports.emplace(name, func); }

// Inverts the patch sections into a temporary address map, so that each export costs one lookup
// instead of a scan. With a section at 0x80400000 and a function at offset 0x120, an export at
// 0x80400120 is bound, while one at 0x80400124 is skipped without a message. The list ends at a
// null name.
void register_base_exports(const FunctionExport* exports) {
    std::unordered_map<uint32_t, zadove_func_ptr> by_vram;
    for (size_t i = 0; i < num_patch_code_sections; i++) {
        const SectionTableEntry& s = patch_code_sections[i];
        for (size_t f = 0; f < s.num_funcs; f++) {
            by_vram.emplace(s.ram_addr + s.funcs[f].offset, s.funcs[f].func);
        }
    }
    for (const FunctionExport* e = exports; e->name != nullptr; e++) {
        auto it = by_vram.find(e->ram_addr);
        if (it != by_vram.end()) {
            base_exports.emplace(e->name, it->second);
        }
    }
}

zadove_func_ptr get_base_export(const std::string& name) {
    auto it = base_exports.find(name);
    return it == base_exports.end() ? nullptr : it->second;
}

ext_func_ptr get_ext_base_export(const std::string& name) {
    auto it = ext_base_exports.find(name);
    return it == ext_base_exports.end() ? nullptr : it->second;
}

// An event's index is its place in the null-terminated list, so reordering the list renumbers the
// events.
void register_base_events(const char* const* event_names) {
    for (size_t i = 0; event_names[i] != nullptr; i++) {
        base_events.emplace(event_names[i], i);
    }
}

size_t get_base_event_index(const std::string& name) {
    auto it = base_events.find(name);
    // Index 0 is a real event, so a miss is the largest size_t instead.
    return it == base_events.end() ? static_cast<size_t>(-1) : it->second;
}

size_t num_base_events() { return base_events.size(); }

// Finds patch functions that also appear in the game's own sections, by comparing host function
// pointers. The first pass notes the section and function index of each patch function, the second
// walks the game's functions and keeps those that match.
std::unordered_map<zadove_func_ptr, BasePatchedFunction> get_base_patched_funcs() {
    std::unordered_map<zadove_func_ptr, BasePatchedFunction> patch_places;
    for (size_t i = 0; i < num_patch_code_sections; i++) {
        const SectionTableEntry& s = patch_code_sections[i];
        for (size_t f = 0; f < s.num_funcs; f++) {
            patch_places.emplace(s.funcs[f].func, BasePatchedFunction{i, f});
        }
    }
    std::unordered_map<zadove_func_ptr, BasePatchedFunction> result;
    // Without patch functions nothing can match, so the walk over the game's sections is spared.
    if (patch_places.empty()) {
        return result;
    }
    for (size_t position = 0; position < num_code_sections(); position++) {
        // No count is at hand here; the null returned for an index past the section's last
        // function ends the loop.
        for (size_t index = 0;; index++) {
            const FuncEntry* e = game_section_function(static_cast<uint16_t>(position), index);
            if (e == nullptr) {
                break;
            }
            auto it = patch_places.find(e->func);
            if (it != patch_places.end()) {
                result.emplace(e->func, it->second);
            }
        }
    }
    return result;
}

void reset_patch_registries_for_testing() {
    patch_data.clear();
    patch_code_sections = nullptr;
    num_patch_code_sections = 0;
    patch_code_sections_by_rom.clear();
    manual_patch_symbols_by_vram.clear();
    base_exports.clear();
    ext_base_exports.clear();
    base_events.clear();
}

}  // namespace zadove::overlays
