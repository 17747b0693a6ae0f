// Decoders of the S2DEX microcode family.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_S2DEX {
    static void setup(GBI* gbi);
};

}  // namespace Orva
