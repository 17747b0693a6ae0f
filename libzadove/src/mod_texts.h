// Texts the mod loader puts into its failure records.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zadove::mods {

// Upper-case hexadecimal, zero-padded to `digits`.
inline std::string hex(uint64_t value, int digits = 0) {
    char text[24];
    std::snprintf(text, sizeof(text), "%0*" PRIX64, digits, value);
    return text;
}

// A game function by its section's ROM address and its console address.
inline std::string game_function_text(uint32_t section_rom, uint32_t vram) {
    return "section: 0x" + hex(section_rom) + " func: 0x" + hex(vram, 8);
}

}  // namespace zadove::mods
