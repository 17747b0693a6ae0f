// A developer's view of what a frame asked for: a walk of a display list,
// each command taken for what the renderer's own decoders of the task's
// microcode family make of it, that follows calls, branches and segments as
// the microcode does, prints the commands it meets, running none of them,
// and says where and why it stopped.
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

    // The short name of the decoder a command byte has in a microcode
    // family (a GBIFamily value), or null.
    static const char* commandName(uint32_t family, uint8_t command);

    // Walks the list at console address `address` with the decoders of
    // `family` and prints it to `out`: every command when verbose, else a
    // summary with the lines after a microcode load. `frame` labels the
    // walk. Segmented addresses are translated as the commands translate
    // them, under the extended-RDRAM rule when the list starts with it on.
    // A family without display-list decoders (Unknown, RDP) is not walked,
    // and the dump says so.
    static void print(std::FILE* out, const uint8_t* rdram, size_t rdramSize, uint32_t family, uint32_t address,
                      int frame, bool verbose, bool extendedRDRAM = false);
};

}  // namespace Orva
