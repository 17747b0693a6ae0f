// The shell's side of the stored ROM: the game's size, its header name, and
// the crash-safe store of a verified copy. Reading goes through the ROM's
// reader (zadove/rom.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rom_file {

constexpr size_t kRomSize = 0x1000000;

// Writes exactly 16 MiB through a fresh temporary file renamed over the
// target, so the target is never left half-written. `why` (when not null)
// is set to why the copy was not stored, for the user ("the copy could not
// be written (No space left on device)").
bool store(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* why = nullptr);

// The 20-byte internal name of a big-endian image's header, trailing blanks
// and NULs removed.
std::string internal_name(const std::vector<uint8_t>& image);

}  // namespace rom_file
