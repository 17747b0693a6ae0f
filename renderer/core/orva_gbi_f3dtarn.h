// Decoders of the F3DTARN microcode family: F3D with up to four triangles of
// 4-bit indices per command, and a second move-word byte in place of the
// matrix pop.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DTARN {
    static void setup(GBI* gbi);

    static void triX(State* state, DisplayList** dl);
};

}  // namespace Orva
