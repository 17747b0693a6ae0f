// Code sections, function lookup, patch sections, base exports and events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zadove/console_library.h"
#include "zadove/translated.h"

struct SectionTableEntry {
    uint32_t rom_addr;
    uint32_t ram_addr;
    uint32_t size;
    FuncEntry* funcs;
    size_t num_funcs;
    const SectionRelocEntry* relocs;
    size_t num_relocs;
    size_t index;
};

extern "C" {
void load_overlays(uint32_t rom, int32_t ram_addr, uint32_t size);
void load_overlay_by_id(uint32_t id, uint32_t ram_addr);
void unload_overlay_by_id(uint32_t id);
void unload_overlays(int32_t ram_addr, uint32_t size);
}

bool is_manual_patch_symbol(uint32_t vram);

namespace zadove::overlays {

struct overlay_section_table_data_t {
    SectionTableEntry* code_sections;
    size_t num_code_sections;
    size_t total_num_sections;
};

struct overlays_by_index_t {
    const uint32_t* table;
    size_t len;
};

struct ManualPatchSymbol {
    uint32_t addr;
    zadove_func_ptr func;
};

struct FunctionExport {
    const char* name;
    uint32_t ram_addr;
};

struct BasePatchedFunction {
    size_t patch_section;
    size_t function_index;
};

using ext_func_ptr = void (*)(uint8_t* rdram, zadove_context* ctx, uintptr_t extra);

void register_overlays(const overlay_section_table_data_t& sections, const overlays_by_index_t& overlays);
void init_overlays();
void load_overlay(size_t position, int32_t ram_addr);

void add_loaded_function(int32_t ram_addr, zadove_func_ptr func);
// Takes a function added above out of the lookup again.
void remove_loaded_function(int32_t ram_addr);
zadove_func_ptr get_func_by_section_index_function_offset(uint16_t position, uint32_t offset);
zadove_func_ptr get_func_by_section_rom_function_vram(uint32_t rom, uint32_t vram);
bool get_func_entry_by_section_index_function_offset(uint16_t position, uint32_t offset, FuncEntry& out);
uint32_t get_section_ram_addr(uint16_t position);
uint32_t get_section_rom_addr(uint16_t position);
std::pair<const SectionRelocEntry*, size_t> get_section_relocs(uint16_t position);
const std::unordered_map<uint32_t, uint16_t>& get_vrom_to_section_map();

// Where a miss in get_function goes before the fatal path: a hook that
// returns a function (or does not return) replaces the exit. Tests use it to
// turn a missing function into a failure naming the address; the program
// never installs one.
using missing_function_hook_t = zadove_func_ptr (*)(int32_t vram);
void set_missing_function_hook(missing_function_hook_t hook);

// Patch sections
void register_patches(const char* patch, size_t size, SectionTableEntry* code_sections, size_t num_sections);
void read_patch_data(uint8_t* rdram, int32_t patch_data_address);
std::pair<const char*, size_t> get_patch_binary();
const std::unordered_map<uint32_t, uint16_t>& get_patch_vrom_to_section_map();
uint32_t get_patch_section_ram_addr(uint16_t position);
uint32_t get_patch_section_rom_addr(uint16_t position);
const FuncEntry* get_patch_function_entry(uint16_t position, size_t function_index);
bool get_patch_func_entry_by_section_index_function_offset(uint16_t position, uint32_t offset, FuncEntry& out);
std::pair<const SectionRelocEntry*, size_t> get_patch_section_relocs(uint16_t position);
void register_manual_patch_symbols(const ManualPatchSymbol* symbols);
zadove_func_ptr get_manual_patch_symbol(uint32_t vram);

// Base exports and events
void register_base_export(const std::string& name, zadove_func_ptr func);
void register_ext_base_export(const std::string& name, ext_func_ptr func);
void register_base_exports(const FunctionExport* exports);
zadove_func_ptr get_base_export(const std::string& name);
ext_func_ptr get_ext_base_export(const std::string& name);
void register_base_events(const char* const* event_names);
size_t get_base_event_index(const std::string& name);
size_t num_base_events();
std::unordered_map<zadove_func_ptr, BasePatchedFunction> get_base_patched_funcs();

// Registries are process-wide; tests that register tables of their own start
// from empty ones.
void reset_patch_registries_for_testing();

// Internal: the registered game table by position, and every function of
// every patch section, for init_overlays.
size_t num_code_sections();
const FuncEntry* game_section_function(uint16_t position, size_t function_index);
void for_each_patch_function(void (*visit)(int32_t vram, zadove_func_ptr func));

}  // namespace zadove::overlays

namespace zadove::gen {
// The section table assembled from every file's contributions: sections in
// ascending ROM order, overlays by number. Storage lives for the process.
struct AssembledSections {
    zadove::overlays::overlay_section_table_data_t table;
    zadove::overlays::overlays_by_index_t overlays;
};
AssembledSections assemble_sections(size_t total_num_sections);
// Every routine contributed with ZADOVE_NAMED_ENTRY.
void for_each_named_entry(void (*visit)(int32_t vram, zadove_func_ptr func));
}  // namespace zadove::gen
