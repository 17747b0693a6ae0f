// Decoders of the F3DMIRE microcode family: F3D with vertex indices scaled
// by 5 instead of 10, two triangles per command and the RDP half commands
// moved down one byte.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DMIRE {
    static void setup(GBI* gbi);

    static void vertex(State* state, DisplayList** dl);
    static void tri1(State* state, DisplayList** dl);
    static void tri2(State* state, DisplayList** dl);
    static void quad(State* state, DisplayList** dl);
};

}  // namespace Orva
