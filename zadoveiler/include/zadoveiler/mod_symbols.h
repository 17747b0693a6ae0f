// The mod symbol file "mod_syms.bin" (version 1, magic "VXNRSYMS"): it
// describes the sections, functions and relocations of "mod_binary.bin" and
// the links of that code to the base game and to other mods.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "zadoveiler/context.h"

namespace VexonZadove {

enum class SymbolFileResult : uint8_t {
    Ok = 0,
    BadHeader = 1,        // fewer than 12 bytes, no data, or another magic
    BadVersion = 2,       // a version other than 1
    BadContent = 3,       // the version-1 body is refused
    CodeOutOfBinary = 4,  // a function's bytes reach beyond the code image
};

// Reads a symbol file and its code image into `out`. Any result but Ok
// leaves `out` as a newly constructed Context. `base_sections_by_vrom` maps
// a base-game section's ROM address to its section number.
SymbolFileResult parse_mod_symbols(std::span<const uint8_t> symbol_file, std::span<const uint8_t> code_image,
                                   const std::unordered_map<uint32_t, uint16_t>& base_sections_by_vrom, Context& out);

// Writes `context` as a version-1 symbol file; empty on an internal error
// (printed to standard output).
std::vector<uint8_t> symbols_to_bin_v1(const Context& context);

}  // namespace VexonZadove
