// Decoders of the S2DEX2 microcode family.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_S2DEX2 {
    static void setup(GBI* gbi);
};

}  // namespace Orva
