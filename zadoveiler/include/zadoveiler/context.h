// What the translator knows of one mod's code: its sections, functions,
// imports, events and hooks, read from the mod's symbol file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VexonZadove {

// Target sections of relocations that do not name a code section.
inline constexpr uint16_t kSectionImport = 0xFFFD;
inline constexpr uint16_t kSectionEvent = 0xFFFC;

struct Reloc {
    uint32_t address;
    uint32_t target_section_offset;
    uint32_t symbol_index;
    uint16_t target_section;
    uint8_t type;
    bool reference_symbol;
};

struct Section {
    uint32_t rom_addr = 0;
    uint32_t ram_addr = 0;
    uint32_t size = 0;
    uint32_t bss_size = 0;
    bool fixed_address = false;
    std::vector<Reloc> relocs;
};

struct Function {
    uint32_t vram = 0;
    uint32_t rom = 0;
    std::vector<uint32_t> words;
    std::string name;
    uint16_t section_index = 0;
};

struct ImportSymbol {
    std::string name;
    size_t dependency_index = 0;
};

struct DependencyEvent {
    size_t dependency_index = 0;
    std::string event_name;
};

struct Callback {
    size_t function_index = 0;
    size_t dependency_event_index = 0;
};

struct EventSymbol {
    std::string name;
};

struct FunctionReplacement {
    uint32_t func_index = 0;
    uint32_t original_section_vrom = 0;
    uint32_t original_vram = 0;
    uint32_t flags = 0;
};

struct FunctionHook {
    uint32_t func_index = 0;
    uint32_t original_section_vrom = 0;
    uint32_t original_vram = 0;
    uint32_t flags = 0;
};

struct Context {
    std::vector<Section> sections;
    std::vector<Function> functions;
    std::vector<ImportSymbol> import_symbols;
    std::vector<std::string> dependencies;
    std::vector<DependencyEvent> dependency_events;
    std::vector<Callback> callbacks;
    std::vector<size_t> exported_funcs;
    std::vector<EventSymbol> event_symbols;
    std::vector<FunctionReplacement> replacements;
    std::vector<FunctionHook> hooks;
    std::vector<uint8_t> mod_binary;
    bool use_lookup_for_all_function_calls = false;
    bool trace_mode = false;
};

// A mod id as it may appear in a dependency or symbol name: "." and "*" are
// the wildcard forms, anything else is a C-like identifier.
bool validate_mod_id(std::string_view id);

// Prepares the translator's decoder once, before any mod code is translated.
void live_zadoveiler_init();
// Whether live_zadoveiler_init has run.
bool live_zadoveiler_ready();

}  // namespace VexonZadove
