// Builds code mods for tests: C source cross-compiled for the console,
// linked at a fixed address with its relocations kept, and packed into the
// translator's Context, the code image and the symbol file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "zadoveiler/context.h"

namespace zadove::test {

inline constexpr uint32_t kModLinkAddress = 0x80800000;

// Outcome of a cross build: the linked ELF's path, or why there is none.
struct CrossBuild {
    std::filesystem::path elf;
    std::string error;  // empty on success
};

// Compiles `c_source` with the console's flags at the optimisation level
// `optimisation` ("-O2" as mod authors build, "-O0" unoptimised; more flags
// after it, separated by spaces, such as "-O2 -march=vr4300") and links it
// at `link_address`, keeping its relocations. `outside_symbols` are the names
// the code uses but does not define (imports, events, base-game symbols):
// each is given a placeholder address so the link succeeds.
CrossBuild cross_compile_mod(const std::string& c_source, const std::vector<std::string>& outside_symbols,
                             const std::filesystem::path& dir, uint32_t link_address = kModLinkAddress,
                             const std::string& optimisation = "-O2");

// A base-game symbol that mod code references.
struct BaseSymbol {
    uint16_t section_number = 0;
    uint32_t section_rom = 0;
    uint32_t section_offset = 0;
};

struct ModPackOptions {
    std::vector<std::string> dependencies;
    std::map<std::string, size_t> imports;  // function name to dependency index
    std::vector<std::string> events;        // events the mod declares
    std::map<std::string, BaseSymbol> base_symbols;
    std::vector<std::string> exports;  // names of the mod's functions to export
    // (dependency index, event name) pairs and the function each calls.
    std::vector<std::pair<std::pair<size_t, std::string>, std::string>> callbacks;
    struct Patch {
        std::string function;
        uint32_t base_section_vrom = 0;
        uint32_t base_vram = 0;
        uint32_t flags = 0;
    };
    std::vector<Patch> replacements;
    std::vector<Patch> hooks;
    bool fixed_globally_loaded = false;
};

struct PackedMod {
    // As the symbol-file reader fills it, plus `section_functions` and the
    // `reference_sections` the writer needs.
    VexonZadove::Context context;
    std::vector<uint8_t> image;                    // "mod_binary.bin"
    std::map<std::string, size_t> function_index;  // function name to index in `functions`
    std::unordered_map<uint32_t, uint16_t> base_sections_by_vrom;
    std::string error;  // empty on success
};

// Packs a linked big-endian MIPS ELF (one mod section: code, read-only data
// and data, then bss).
PackedMod pack_mod_elf(std::span<const uint8_t> elf, const ModPackOptions& options);

// Writes "mod_syms.bin" and "mod_binary.bin" into `dir`; false if the symbol
// file could not be written.
bool write_mod_files(const PackedMod& mod, const std::filesystem::path& dir);

// Every name the options say lies outside the mod.
std::vector<std::string> outside_symbol_names(const ModPackOptions& options);

}  // namespace zadove::test
