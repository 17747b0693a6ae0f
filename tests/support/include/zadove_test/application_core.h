// The console side that tests and benchmarks hand a renderer application:
// the window, console memory, the interrupt word and the fourteen VI
// registers, in the order the application's record lists them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orva_application.h"

namespace zadove::test {

inline void wire_application_core(Orva::Application::Core& core, SDL_Window* window, uint8_t* rdram, size_t rdramSize,
                                  uint32_t& miInterrupt, uint32_t (&viRegisters)[14]) {
    core.window = window;
    core.RDRAM = rdram;
    core.RDRAMSize = rdramSize;
    core.MI_INTR_REG = &miInterrupt;
    uint32_t** const registers[14] = {
        &core.VI_STATUS_REG,  &core.VI_ORIGIN_REG,  &core.VI_WIDTH_REG,   &core.VI_V_INTR_REG, &core.VI_V_CURRENT_REG,
        &core.VI_BURST_REG,   &core.VI_V_SYNC_REG,  &core.VI_H_SYNC_REG,  &core.VI_LEAP_REG,   &core.VI_H_START_REG,
        &core.VI_V_START_REG, &core.VI_V_BURST_REG, &core.VI_X_SCALE_REG, &core.VI_Y_SCALE_REG};
    for (size_t i = 0; i < 14; i++) *registers[i] = &viRegisters[i];
}

// A 16-bit screen of `width` x `height` showing the image at `image`, at
// scale 1 in the usual picture area.
inline Orva::VI sixteen_bit_screen(uint32_t image, uint32_t width, uint32_t height) {
    Orva::VI vi;
    vi.status = 2;
    vi.origin = image + width * 2;
    vi.width = width;
    vi.hStart = (0x6C << 16) | (0x6C + width);
    vi.vStart = (0x25 << 16) | (0x25 + 2 * (height - 2));
    vi.xScale = 0x400;
    vi.yScale = 0x400;
    return vi;
}

}  // namespace zadove::test
