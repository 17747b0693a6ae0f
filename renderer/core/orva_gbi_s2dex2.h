// Decoders of the console's 2D sprite microcode in its second encoding:
// the handlers of GBI_S2DEX at the command bytes of the F3DEX2 numbering.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_S2DEX2 {
    static void setup(GBI* gbi);

    static void moveWord(State* state, DisplayList** dl);
    static void rdpHalf0(State* state, DisplayList** dl);
};

}  // namespace Orva
