#include "orva_gbi_f3dtarn.h"

#include "orva_gbi_f3d.h"
#include "orva_state.h"

namespace Orva {

void GBI_F3DTARN::setup(GBI* gbi) {
    GBI_F3D::setup(gbi);
    gbi->table[0xB1] = &triX;
    gbi->table[0xBD] = &GBI_F3D::moveWord;
}

void GBI_F3DTARN::triX(State* state, DisplayList** dl) {
    // Each triangle takes two indices from a byte of w1 and its third from a
    // nibble of w0; a remaining w1 of zero ends the command.
    uint32_t w0 = (*dl)->w0;
    uint32_t w1 = (*dl)->w1;
    while (w1 != 0) {
        state->rsp->drawIndexedTri(w1 & 0xF, (w1 >> 4) & 0xF, w0 & 0xF);
        w1 >>= 8;
        w0 >>= 4;
    }
}

}  // namespace Orva
