// The video interface's registers as the host holds them at a vertical
// interrupt.
#pragma once

#include <cstdint>

namespace Orva {

struct VI {
    uint32_t status = 0;
    uint32_t origin = 0;
    uint32_t width = 0;
    uint32_t vIntr = 0;
    uint32_t vCurrent = 0;
    uint32_t burst = 0;
    uint32_t vSync = 0;
    uint32_t hSync = 0;
    uint32_t leap = 0;
    uint32_t hStart = 0;
    uint32_t vStart = 0;
    uint32_t vBurst = 0;
    uint32_t xScale = 0;
    uint32_t yScale = 0;
};

}  // namespace Orva
