// Decoders of the F3DQV microcode family.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DQV {
    static void setup(GBI* gbi);
};

}  // namespace Orva
