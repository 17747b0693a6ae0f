// Console memory as the OS layer reads it, by the one addressing rule.
#pragma once

#include <cstdint>
#include <cstring>

#include "didurarizod/console_address.h"

namespace didurarizod::mem {

inline uint8_t* host(uint8_t* rdram, uint32_t addr) { return console_address::host(rdram, addr); }

inline uint32_t r32(uint8_t* rdram, uint32_t addr) {
    uint32_t v;
    std::memcpy(&v, host(rdram, addr), 4);
    return v;
}
inline int32_t s32(uint8_t* rdram, uint32_t addr) { return static_cast<int32_t>(r32(rdram, addr)); }
inline void w32(uint8_t* rdram, uint32_t addr, uint32_t v) { std::memcpy(host(rdram, addr), &v, 4); }
inline uint16_t r16(uint8_t* rdram, uint32_t addr) {
    uint16_t v;
    std::memcpy(&v, host(rdram, console_address::halfword(addr)), 2);
    return v;
}
inline void w16(uint8_t* rdram, uint32_t addr, uint16_t v) {
    std::memcpy(host(rdram, console_address::halfword(addr)), &v, 2);
}
inline uint8_t r8(uint8_t* rdram, uint32_t addr) { return *host(rdram, console_address::byte(addr)); }
inline void w8(uint8_t* rdram, uint32_t addr, uint8_t v) { *host(rdram, console_address::byte(addr)) = v; }

// Host values that the OS layer keeps over 8 bytes of a console record
// (the thread's context pointer, a timer's 64-bit fields).
template <class T>
inline T host_value(uint8_t* rdram, uint32_t addr) {
    static_assert(sizeof(T) == 8);
    T v;
    std::memcpy(&v, host(rdram, addr), 8);
    return v;
}
template <class T>
inline void set_host_value(uint8_t* rdram, uint32_t addr, T v) {
    static_assert(sizeof(T) == 8);
    std::memcpy(host(rdram, addr), &v, 8);
}

}  // namespace didurarizod::mem
