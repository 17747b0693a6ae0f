/*
 * Builds the F3DEX2 table, then gives slot 0x08 its own empty handler.
 */
#include "orva_gbi_l3dex2.h"

#include "orva_gbi_f3dex2.h"
#include "orva_state.h"

namespace Orva {

void GBI_L3DEX2::setup(GBI* gbi) {
    GBI_F3DEX2::setup(gbi);
    gbi->table[0x08] = &line3D;
}

void GBI_L3DEX2::line3D(State*, DisplayList**) {}

}  // namespace Orva
