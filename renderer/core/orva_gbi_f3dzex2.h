// Decoders of the F3DZEX2 microcode family: F3DEX2 with a branch on a
// vertex's clip-space w in place of the z branch.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DZEX2 {
    static void setup(GBI* gbi);

    static void branchW(State* state, DisplayList** dl);
};

}  // namespace Orva
