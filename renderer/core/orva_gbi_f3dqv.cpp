/*
 * Builds the F3D table, then swaps in packed vertices, a command for their colour table and
 * F3DTARN's triangles. Vertex loads keep F3D's count and slot fields.
 */
#include "orva_gbi_f3dqv.h"

#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dtarn.h"
#include "orva_state.h"

namespace Orva {

void GBI_F3DQV::setup(GBI* gbi) {
    GBI_F3D::setup(gbi);
    gbi->table[0x04] = &vertex;
    gbi->table[0x07] = &vertexColor;
    gbi->table[0xB1] = &GBI_F3DTARN::triX;
}

void GBI_F3DQV::vertex(State* state, DisplayList** dl) {
    state->rsp->setVertexPD((*dl)->w1, (*dl)->p0(20, 4) + 1, (*dl)->p0(16, 4));
}

void GBI_F3DQV::vertexColor(State* state, DisplayList** dl) { state->rsp->setVertexColorPD((*dl)->w1); }

}  // namespace Orva
