// The running cartridge image, big-endian, and reads from it by PI physical
// address (0x10000000 + cartridge offset).
#include <cstdio>
#include <cstring>

#include "zadove/rom.h"
#include "zadove/zadove.h"

namespace {
std::vector<uint8_t> rom;
constexpr uint32_t kCartDomain = 0x10000000;
}  // namespace

namespace zadove {

void set_rom_contents(std::vector<uint8_t>&& new_rom) {
    rom = std::move(new_rom);
    new_rom = {};
}

std::span<const uint8_t> get_rom() { return {rom.data(), rom.size()}; }

bool is_rom_loaded() { return !rom.empty(); }

bool check_rom_range(uint32_t physical_addr, uint64_t num_bytes) {
    uint64_t start = static_cast<uint64_t>(physical_addr) - kCartDomain;
    if (physical_addr >= kCartDomain && start <= rom.size() && num_bytes <= rom.size() - start) return true;
    std::fprintf(stderr,
                 "[WARN] ROM read of 0x%llX bytes at phys address 0x%08X is outside the 0x%zX-byte ROM image; "
                 "refused\n",
                 static_cast<unsigned long long>(num_bytes), physical_addr, rom.size());
    return false;
}

bool do_rom_read(uint8_t* rdram, gpr ram_address, uint32_t physical_addr, size_t num_bytes) {
    if (!check_rom_range(physical_addr, num_bytes)) return false;
    const uint8_t* src = rom.data() + (physical_addr - kCartDomain);
    const uint32_t dst = static_cast<uint32_t>(ram_address);
    // Byte by byte up to the first whole console word, then whole words:
    // four cartridge bytes, most significant first, are one host-order
    // word. The same bytes land where the byte rule puts them.
    size_t i = 0;
    for (; i < num_bytes && ((dst + i) & 3) != 0; i++) wr<uint8_t>(rdram, static_cast<uint32_t>(dst + i), src[i]);
    const uint64_t first_word = didurarizod::console_address::offset(static_cast<uint32_t>(dst + i));
    size_t words = (num_bytes - i) / 4;
    // A run that would cross the top of the address space wraps there,
    // which only the byte loop below follows.
    if (first_word + 4 * static_cast<uint64_t>(words) > (uint64_t{1} << 32)) words = 0;
    uint8_t* to = zadove_mem::host(rdram, static_cast<uint32_t>(dst + i));
    for (size_t w = 0; w < words; w++, i += 4) {
        uint32_t big;
        std::memcpy(&big, src + i, 4);
        const uint32_t word = __builtin_bswap32(big);
        std::memcpy(to + 4 * w, &word, 4);
    }
    for (; i < num_bytes; i++) wr<uint8_t>(rdram, static_cast<uint32_t>(dst + i), src[i]);
    return true;
}

bool do_rom_pio(uint8_t* rdram, gpr ram_address, uint32_t physical_addr) {
    return do_rom_read(rdram, ram_address, physical_addr, 4);
}

}  // namespace zadove
