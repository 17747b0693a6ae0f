// Decoders of the F3DEX microcode family: F3D with 7-bit vertex indices
// (index × 2), two triangles per command, z branches and microcode loads.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DEX {
    static void setup(GBI* gbi);

    static void vertex(State* state, DisplayList** dl);
    static void loadUCode(State* state, DisplayList** dl);
    static void branchZ(State* state, DisplayList** dl);
    static void tri2(State* state, DisplayList** dl);
    static void modifyVertex(State* state, DisplayList** dl);
    static void quad(State* state, DisplayList** dl);
    static void cullDl(State* state, DisplayList** dl);
    static void tri1(State* state, DisplayList** dl);
};

}  // namespace Orva
