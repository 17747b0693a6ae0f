// Texts the mod loader puts into its failure records.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "safe_file/read_file.h"
#include "zadove/mods.h"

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

// Why a file of a mod could not be used, after its name: what the package
// or the opener said, never that the file is not there when it is.
inline std::string mod_file_failure(const std::string& name, const ModFileRead& read) {
    switch (read.status) {
        case safe_file::ReadStatus::Ok:
            break;
        case safe_file::ReadStatus::Missing:
            return name + " is no longer there";
        case safe_file::ReadStatus::Failed:
            return name + " could not be read (" + read.reason() + ")";
        case safe_file::ReadStatus::NotAFile:
        case safe_file::ReadStatus::TooLarge:
        case safe_file::ReadStatus::Broken:
            break;
    }
    return name + " " + read.reason();
}

// Why a file the opener refused is not used, to follow its name: "is not a
// file", "could not be opened (Permission denied)".
inline std::string not_opened_text(const safe_file::OpenFile& file) {
    const bool kind = file.status == safe_file::ReadStatus::NotAFile || file.status == safe_file::ReadStatus::TooLarge;
    return kind ? file.reason() : "could not be opened (" + file.reason() + ")";
}

}  // namespace zadove::mods
