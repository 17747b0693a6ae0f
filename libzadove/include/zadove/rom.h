// Helpers of the ROM check, exposed for the shell and tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace zadove {

enum class RomByteOrder : int {
    BigEndian = 0,
    LittleEndian = 1,
    ByteSwapped = 2,
    NotRom = 3,
};

// True when [physical_addr, physical_addr + num_bytes) lies inside the
// running image; otherwise prints a "[WARN]" line and gives false.
bool check_rom_range(uint32_t physical_addr, uint64_t num_bytes);

bool check_hash(std::span<const uint8_t> data, uint64_t expected);
RomByteOrder check_rom_start(std::span<const uint8_t> data);
// Moves byte k of every 4-byte group to position k ^ index: 3 reverses
// words, 1 swaps halfwords. The length must be a multiple of 4.
void byteswap_data(std::vector<uint8_t>& data, size_t index);

// Largest ROM file read: the largest cartridge.
inline constexpr uint64_t kMaxRomFileSize = 64ull << 20;

// The whole file through the user's-file opener (a regular file within
// kMaxRomFileSize), or an empty vector when it cannot be read.
std::vector<uint8_t> read_file(const std::filesystem::path& path);

}  // namespace zadove
