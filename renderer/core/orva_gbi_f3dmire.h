// Decoders of the F3DMIRE microcode family.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DMIRE {
    static void setup(GBI* gbi);
};

}  // namespace Orva
