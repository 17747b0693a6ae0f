// Decoders of the F3DTARN microcode family.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DTARN {
    static void setup(GBI* gbi);
};

}  // namespace Orva
