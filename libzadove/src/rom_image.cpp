// The running cartridge image, big-endian, and reads from it by PI physical
// address (0x10000000 + cartridge offset).
#include <cstdio>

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
    for (size_t i = 0; i < num_bytes; i++) {
        wr<uint8_t>(rdram, static_cast<uint32_t>(ram_address + i), src[i]);
    }
    return true;
}

bool do_rom_pio(uint8_t* rdram, gpr ram_address, uint32_t physical_addr) {
    return do_rom_read(rdram, ram_address, physical_addr, 4);
}

}  // namespace zadove
