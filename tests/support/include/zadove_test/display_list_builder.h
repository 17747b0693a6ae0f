// Writes display lists into synthetic console memory, one command at a time.
// The command functions of each microcode family (in the console's own
// words) build on it: DisplayListBuilder b(rdram, 0x1000); b.command(w0, w1).
#pragma once

#include <cstdint>

#include "zadove_test/renderer_fixture.h"

namespace zadove::test {

// The bit field of value at shift, width bits wide.
constexpr uint32_t field(uint32_t value, uint32_t shift, uint32_t width) {
    return (value & ((width >= 32 ? 0u : (1u << width)) - 1u)) << shift;
}

class DisplayListBuilder {
public:
    DisplayListBuilder(ConsoleImage& image, uint32_t address) : rdram(image), start(address), cursor(address) {}

    // Appends one 64-bit command; returns its address.
    uint32_t command(uint32_t w0, uint32_t w1) {
        const uint32_t address = cursor;
        rdram.write32(cursor, w0);
        rdram.write32(cursor + 4, w1);
        cursor += 8;
        return address;
    }

    uint32_t startAddress() const { return start; }
    uint32_t here() const { return cursor; }
    uint32_t commandCount() const { return (cursor - start) / 8; }
    ConsoleImage& image() { return rdram; }

private:
    ConsoleImage& rdram;
    uint32_t start;
    uint32_t cursor;
};

}  // namespace zadove::test
