// The console address space: one 4 GiB reservation whose first 512 MiB
// (console 0x80000000-0x9FFFFFFF) is readable and writable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zadove {

constexpr size_t kConsoleReservationSize = 0x100000000ULL;
constexpr size_t kConsoleMappedSize = 0x20000000ULL;

// Returns the base (rdram) or null when the reservation or protection
// change failed; nothing stays reserved on failure.
uint8_t* reserve_console_memory();
bool release_console_memory(uint8_t* rdram);

}  // namespace zadove
