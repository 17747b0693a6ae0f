// Decoders of the L3DEX2 microcode family: F3DEX2 whose line command draws
// nothing here.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_L3DEX2 {
    static void setup(GBI* gbi);

    static void line3D(State* state, DisplayList** dl);
};

}  // namespace Orva
