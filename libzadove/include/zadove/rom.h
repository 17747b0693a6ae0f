// The ROM's own module: the one reader of a ROM file (the stored copy, a
// dump the user chose), the byte orders dumps come in, which file an image
// was read from, and the cartridge's two views in console memory, made ahead
// while the program starts. The shell and the runtime's start both use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "safe_file/read_file.h"

namespace zadove {

// Largest ROM file read: the largest cartridge.
inline constexpr uint64_t kMaxRomFileSize = 64ull << 20;

// The orders a dump comes in, told by its first word: the console's own
// (.z64), each 16-bit half's bytes swapped (.v64), each 32-bit word's bytes
// reversed (.vexon).
enum class RomByteOrder { BigEndian, ByteSwapped, WordSwapped };

// The order of a dump whose first word is the console's in one of them.
std::optional<RomByteOrder> byte_order_of(std::span<const uint8_t> dump);
// Puts a dump held in `order` into big-endian order, in place. Bytes past the
// last whole half (or word) are left as they are.
void to_big_endian(std::span<uint8_t> dump, RomByteOrder order);

// Which file an image was read from and in which version, as the descriptor
// it was read through showed it after the read: a file put in its place, one
// cut or written anew since, shows another (`is_at`).
using RomSource = safe_file::FileVersion;

// What a read of a ROM file found: the opener's outcome, or Broken with the
// reader's reason for a wrong size, a file that changed size while it was
// read, or a first word of no known byte order. When Ok, `image` holds the
// dump in big-endian order and `order` the order the file holds it in.
struct RomRead {
    safe_file::ReadOutcome outcome;
    std::vector<uint8_t> image;
    RomByteOrder order = RomByteOrder::BigEndian;
    RomSource source;  // the file read, when Ok

    explicit operator bool() const { return static_cast<bool>(outcome); }
};

// Reads a ROM file through the user's-file opener: `size` bytes exactly,
// or, with 0, any size up to kMaxRomFileSize. Nothing is waited on.
RomRead read_rom(const std::filesystem::path& path, uint64_t size = 0);

// Why a ROM file that was not read Ok cannot be used, `subject` ("the stored
// ROM") first: "the stored ROM is not a file", "... could not be read
// (Permission denied)", "... has 1000 bytes, not 16 MiB".
std::string rom_refusal(const std::string& subject, const safe_file::ReadOutcome& outcome);

// read_rom, and from the image read both cartridge views, made ahead while
// nothing waits for them: placing that image then moves their pages in,
// where copying 32 MiB of fresh memory would hold the game's entry. Views
// made before and never placed are let go.
RomRead read_rom_ahead(const std::filesystem::path& path, uint64_t size = 0);
// Lets the views made ahead go: the image placed will be another.
void drop_rom_read_ahead();

// Console addresses of the cartridge's two views (cached, uncached), where
// the shell's start places the image as host-order words.
inline constexpr uint32_t kRomCachedView = 0x90000000;
inline constexpr uint32_t kRomUncachedView = 0xB0000000;

// Both cartridge views of `image` (its whole words) in console memory: the
// pages made ahead from the same file `source` are moved in, otherwise the
// words are copied. The uncached view lies above the 512 MiB the
// reservation opens: that memory must be open.
void place_rom_image(uint8_t* rdram, std::span<const uint8_t> image, const RomSource& source = {});
// The running image's source: where the runtime's start read it from, or
// nothing for an image set from memory (a test's, a patched one).
const RomSource& running_rom_source();
// The running image, with the file it was read from.
void set_rom_contents(std::vector<uint8_t>&& image, const RomSource& source);

// True when [physical_addr, physical_addr + num_bytes) lies inside the
// running image; otherwise prints a "[WARN]" line and gives false.
bool check_rom_range(uint32_t physical_addr, uint64_t num_bytes);

bool check_hash(std::span<const uint8_t> data, uint64_t expected);

// Reverses the bytes of every whole 32-bit word of `from` into `to` (the
// same place or one that does not overlap it): a big-endian image becomes
// host-order console words. A trailing partial word is left out.
void swap_words(const uint8_t* from, uint8_t* to, size_t bytes);

// Asks for huge pages over the whole pages of [p, p + bytes), memory not yet
// touched that is about to be written whole: 16 MiB then faults in a few
// pieces instead of 4096.
void prefer_huge_pages(void* p, size_t bytes);

}  // namespace zadove
