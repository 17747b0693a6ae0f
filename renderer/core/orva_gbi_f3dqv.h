// Decoders of the F3DQV microcode family: F3D with packed vertices that
// index a colour table, and the four-triangle command of F3DTARN.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DQV {
    static void setup(GBI* gbi);

    static void vertex(State* state, DisplayList** dl);
    static void vertexColor(State* state, DisplayList** dl);
};

}  // namespace Orva
