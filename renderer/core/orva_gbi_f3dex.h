// Decoders of the F3DEX microcode family.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DEX {
    static void setup(GBI* gbi);
};

}  // namespace Orva
