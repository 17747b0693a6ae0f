// Decoders of the F3DZEX2 microcode family.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DZEX2 {
    static void setup(GBI* gbi);
};

}  // namespace Orva
