// A developer's view of what a frame asked for: a walk of a display list in
// the F3DEX encoding, each command taken for what the renderer's own F3DEX
// decoders make of it, that follows calls, branches and segments and prints
// the commands it meets, running none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace Orva {

struct DisplayListDump {
    // Console addresses of RDRAM start here; the dump follows no pointer
    // outside [kRDRAMStart, kRDRAMStart + rdramSize).
    static constexpr uint32_t kRDRAMStart = 0x80000000;
    // The walk ends after this many commands, and at this call depth.
    static constexpr int kMaxCommands = 20000;
    static constexpr int kMaxDepth = 18;

    // The short name of the F3DEX decoder of a command byte, or null.
    static const char* commandName(uint8_t command);

    // Walks the list at console address `address` and prints it to `out`:
    // every command when verbose, else a summary with the lines after a
    // microcode load. `frame` labels the walk.
    static void print(std::FILE* out, const uint8_t* rdram, size_t rdramSize, uint32_t address, int frame,
                      bool verbose);
};

}  // namespace Orva
