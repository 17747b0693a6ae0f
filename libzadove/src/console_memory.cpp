/*
 * Reserves one inaccessible address range for console memory and opens its first
 * kConsoleMappedSize bytes to reads and writes; releasing takes that same base pointer, because it
 * unmaps the whole reservation.
 */
#include "zadove/console_memory.h"

#include <sys/mman.h>

namespace zadove {

uint8_t* reserve_console_memory() {
    void* base = mmap(nullptr, kConsoleReservationSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) {
        return nullptr;
    }
    if (mprotect(base, kConsoleMappedSize, PROT_READ | PROT_WRITE) != 0) {
        munmap(base, kConsoleReservationSize);
        return nullptr;
    }
    return static_cast<uint8_t*>(base);
}

bool release_console_memory(uint8_t* rdram) { return munmap(rdram, kConsoleReservationSize) == 0; }

}  // namespace zadove
