/*
 * Builds the F3DEX2 table, then replaces its z branch; rdpHalf1 must be set beforehand.
 */
#include "orva_gbi_f3dzex2.h"

#include "orva_gbi_f3dex2.h"
#include "orva_state.h"

namespace Orva {

void GBI_F3DZEX2::setup(GBI* gbi) {
    GBI_F3DEX2::setup(gbi);
    gbi->table[0x04] = &branchW;
}

void GBI_F3DZEX2::branchW(State* state, DisplayList** dl) {
    state->rsp->branchW(state->rdpHalf1, (*dl)->p0(1, 7), (*dl)->w1, dl);
}

}  // namespace Orva
