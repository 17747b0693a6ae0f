// Applies BPS patches ("BPS1") to a ROM image in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zadove::patcher {

enum class PatchResult : int {
    Success = 0,
    InvalidPatch = 1,  // malformed, or its own or the result's checksum/size is wrong
    WrongSource = 2,   // made for another source (size or checksum differ)
};

// On success `output` is replaced by the patched image; on any failure it is
// left as it was.
PatchResult patch_rom(std::span<const uint8_t> rom, std::span<const uint8_t> patch, std::vector<uint8_t>& output);

// Helpers; each returns false instead of reading or writing out of bounds.
bool read_number(std::span<const uint8_t> patch, size_t& pos, uint64_t& out);
bool read_signed_number(std::span<const uint8_t> patch, size_t& pos, int64_t& out);
bool read_u32(std::span<const uint8_t> patch, size_t& pos, uint32_t& out);
bool do_source_read(std::span<const uint8_t> source, std::vector<uint8_t>& target, size_t length);
bool do_target_read(std::span<const uint8_t> patch, size_t& pos, std::vector<uint8_t>& target, size_t length);
bool do_source_copy(std::span<const uint8_t> source, std::span<const uint8_t> patch, size_t& pos, int64_t& source_pos,
                    std::vector<uint8_t>& target, size_t length);
bool do_target_copy(std::span<const uint8_t> patch, size_t& pos, int64_t& target_pos, std::vector<uint8_t>& target,
                    size_t length);
// CRC-32 as zlib and PNG compute it; 0 for an empty span.
uint32_t calculate_crc32(std::span<const uint8_t> data);

}  // namespace zadove::patcher
