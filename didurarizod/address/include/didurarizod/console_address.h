// The console's addressing rule, written once for the OS layer, the
// runtime and the translated-code header: console address A (a 32-bit
// word, or sign-extended to 64 bits) lives at host offset A - 0x80000000
// modulo 2^32 from the start of console memory, so 0x80000000 is offset 0
// and low addresses land above 0x80000000, inside the 4 GiB reservation.
// Memory holds 32-bit words in host order: the halfword at A is at A ^ 2,
// the byte at A ^ 3.
#pragma once

#include <cstdint>

namespace didurarizod::console_address {

constexpr uint32_t offset(uint64_t addr) { return static_cast<uint32_t>(addr) - 0x80000000u; }
constexpr uint32_t halfword(uint32_t addr) { return addr ^ 2u; }
constexpr uint32_t byte(uint32_t addr) { return addr ^ 3u; }
inline uint8_t* host(uint8_t* rdram, uint64_t addr) { return rdram + offset(addr); }
// The console address of a host offset, the way back.
constexpr uint32_t address(uint32_t host_offset) { return host_offset + 0x80000000u; }

}  // namespace didurarizod::console_address
