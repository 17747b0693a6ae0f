// Decoders of the raster-processor commands, in display lists (ids 0xE4-0xFF)
// and in raw RDP lists (ids 0x00-0x3F).
#pragma once

#include <cstdint>
#include <vector>

#include "orva_display_list.h"

namespace Orva {

struct GBI_RDP {
    static void setup(GBI* gbi, bool highLevel);
    static void noOp(State* state, DisplayList** dl);
    static void texrect(State* state, DisplayList** dl);
    static void texrectFlip(State* state, DisplayList** dl);
    static void fullSync(State* state, DisplayList** dl);
};

}  // namespace Orva
