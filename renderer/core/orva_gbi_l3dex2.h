// Decoders of the L3DEX2 microcode family.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_L3DEX2 {
    static void setup(GBI* gbi);
};

}  // namespace Orva
