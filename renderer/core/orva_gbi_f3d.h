// Decoders of the F3D microcode family.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3D {
    static void setup(GBI* gbi);
};

}  // namespace Orva
