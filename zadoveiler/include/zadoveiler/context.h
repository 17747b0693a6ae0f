// What the translator knows of one mod's code: its sections, functions,
// imports, events and hooks, read from the mod's symbol file (or rebuilt
// from the base game for functions that mods hook).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace VexonZadove {

// Section numbers above every real section: targets outside the sections.
inline constexpr uint16_t SectionEvent = 0xFFFC;     // symbol index counts in event_symbols
inline constexpr uint16_t SectionImport = 0xFFFD;    // symbol index counts in import_symbols
inline constexpr uint16_t SectionAbsolute = 0xFFFE;  // an absolute console address

// MIPS ELF relocation types.
inline constexpr uint8_t RelocMips32 = 2;
inline constexpr uint8_t RelocMips26 = 4;
inline constexpr uint8_t RelocMipsHi16 = 5;
inline constexpr uint8_t RelocMipsLo16 = 6;

struct Reloc {
    uint32_t address = 0;  // link-time console address of the relocated word
    uint32_t target_section_offset = 0;
    uint32_t symbol_index = 0;  // for SectionImport and SectionEvent targets
    uint16_t target_section = 0;
    uint8_t type = 0;
    bool reference_symbol = false;  // the target lies outside this context's sections

    bool operator==(const Reloc&) const = default;
};

struct Section {
    uint32_t rom_addr = 0;
    uint32_t ram_addr = 0;
    uint32_t size = 0;
    uint32_t bss_size = 0;
    std::vector<Reloc> relocs;  // ordered by address
    std::string name;
    bool relocatable = false;
    bool fixed_address = false;
    bool globally_loaded = false;
    std::optional<uint32_t> got_ram_addr;

    bool operator==(const Section&) const = default;
};

struct Function {
    uint32_t vram = 0;
    uint32_t rom = 0;
    std::vector<uint32_t> words;  // as they lie in the image (console byte order)
    std::string name;
    uint16_t section_index = 0;
    bool stubbed = false;
    std::map<int32_t, std::string> function_hooks;  // key -1: the function's entry

    bool operator==(const Function&) const = default;
};

struct ReferenceSection {
    uint32_t rom_addr = 0;
    bool relocatable = false;

    bool operator==(const ReferenceSection&) const = default;
};

struct ReferenceSymbol {
    std::string name;
    uint16_t section_index = 0;
    uint32_t section_offset = 0;
    bool is_function = false;

    bool operator==(const ReferenceSymbol&) const = default;
};

struct ImportSymbol {
    ReferenceSymbol base;
    size_t dependency_index = 0;

    bool operator==(const ImportSymbol&) const = default;
};

struct DependencyEvent {
    size_t dependency_index = 0;
    std::string event_name;

    bool operator==(const DependencyEvent&) const = default;
};

struct Callback {
    size_t function_index = 0;
    size_t dependency_event_index = 0;

    bool operator==(const Callback&) const = default;
};

struct FunctionReplacement {
    uint32_t func_index = 0;
    uint32_t base_section_vrom = 0;
    uint32_t base_vram = 0;
    uint32_t flags = 0;  // bit 0: force, even over the base game's own patches

    bool operator==(const FunctionReplacement&) const = default;
};

struct FunctionHook {
    uint32_t func_index = 0;
    uint32_t base_section_vrom = 0;
    uint32_t base_vram = 0;
    uint32_t flags = 0;  // bit 0: run at the function's return, else at its entry

    bool operator==(const FunctionHook&) const = default;
};

struct SymbolReference {
    uint16_t section_index = 0;
    size_t symbol_index = 0;

    bool operator==(const SymbolReference&) const = default;
};

// Built once by one producer, adjusted by the mod loader, then only read.
struct Context {
    std::vector<ReferenceSection> reference_sections;
    std::vector<ReferenceSymbol> reference_symbols;
    std::unordered_map<std::string, SymbolReference> reference_symbols_by_name;
    bool reference_sections_relocatable = false;
    std::vector<Section> sections;
    std::vector<Function> functions;
    std::vector<std::vector<size_t>> section_functions;
    std::unordered_map<uint32_t, std::vector<size_t>> functions_by_vram;
    std::unordered_map<uint16_t, uint16_t> bss_owner_section;
    std::vector<uint8_t> rom;
    bool skip_reference_symbol_checks = true;
    bool lookup_all_calls = false;
    std::vector<std::string> dependencies;
    std::unordered_map<std::string, size_t> dependencies_by_name;
    std::vector<ImportSymbol> import_symbols;
    std::vector<DependencyEvent> dependency_events;
    std::vector<std::unordered_map<std::string, size_t>> dependency_events_by_name;
    std::vector<std::unordered_map<std::string, size_t>> dependency_imports_by_name;
    std::vector<FunctionReplacement> replacements;
    std::vector<size_t> exported_funcs;
    std::vector<Callback> callbacks;
    std::vector<ReferenceSymbol> event_symbols;
    std::vector<FunctionHook> hooks;
    bool trace_mode = false;

    Context() = default;
    Context(const Context&) = default;
    Context& operator=(const Context&) = default;
    // The source is left with empty containers (its flags are kept), so a
    // moved-from Context never shows stale sections or symbols.
    Context(Context&& other) noexcept;
    Context& operator=(Context&& other) noexcept;
    ~Context() = default;

    // Declares an event of this code; its index is its position in
    // declaration order, and its name maps to the latest declaration.
    void add_event_symbol(const std::string& name);

    bool operator==(const Context&) const = default;
};

// A mod id as it may appear in a dependency or symbol name: "." and "*" are
// the wildcard forms, anything else is a C-like identifier.
bool validate_mod_id(std::string_view id);

// Prepares the translator's decoder once, before any mod code is translated.
void live_zadoveiler_init();
// Whether live_zadoveiler_init has run.
bool live_zadoveiler_ready();

}  // namespace VexonZadove
