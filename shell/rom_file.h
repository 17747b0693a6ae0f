// The shell's ROM file reader (with byte-order conversion) and crash-safe
// writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rom_file {

constexpr size_t kRomSize = 0x1000000;

enum class RomReadResult {
    Ok = 0,
    ReadFailed = 1,
    WrongSize = 2,
    UnknownFormat = 3,
};

// Reads a 16 MiB image in any of the three dump orders and leaves it in
// big-endian order; `converted` (optional) tells whether it was another order.
// Anything but a regular file (a FIFO, a device, a folder) is ReadFailed,
// without waiting on it.
RomReadResult read(const std::filesystem::path& path, std::vector<uint8_t>& out, bool* converted = nullptr);

// Converts an image in place to big-endian order; false when its first four
// bytes match no known order.
bool to_big_endian(std::vector<uint8_t>& image, bool* converted = nullptr);

// Reverses the bytes of every whole 32-bit word of `from` into `to` (the
// same place or one that does not overlap it): a big-endian image becomes
// host-order console words. A trailing partial word is left out.
void swap_words(const uint8_t* from, uint8_t* to, size_t bytes);

// Asks for huge pages over the whole pages of [p, p + bytes), memory not yet
// touched that is about to be written whole: 16 MiB then faults in a few
// pieces instead of 4096.
void prefer_huge_pages(void* p, size_t bytes);

// Writes exactly 16 MiB through a fresh temporary file renamed over the
// target, so the target is never left half-written.
bool store(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// The 20-byte internal name of a big-endian image's header, trailing blanks
// and NULs removed.
std::string internal_name(const std::vector<uint8_t>& image);

}  // namespace rom_file
