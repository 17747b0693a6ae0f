/*
 * Builds on the F3D table, whose constants and remaining handlers stay in force, and replaces the
 * commands that carry vertex indices. Because an index is stored doubled, each field starts one
 * bit above its byte and needs no division. Branches and microcode loads take their second operand
 * from rdpHalf1, which an earlier command must have set.
 */
#include "orva_gbi_f3dex.h"

#include "orva_gbi_f3d.h"
#include "orva_interpreter.h"
#include "orva_state.h"

namespace Orva {

void GBI_F3DEX::setup(GBI* gbi) {
    GBI_F3D::setup(gbi);
    auto& t = gbi->table;
    t[0x04] = &vertex;
    t[0xAF] = &loadUCode;
    t[0xB0] = &branchZ;
    t[0xB1] = &tri2;
    t[0xB2] = &modifyVertex;
    t[0xB5] = &quad;
    t[0xBE] = &cullDl;
    t[0xBF] = &tri1;
    gbi->resetFromTask = &GBI_F3D::reset;
    // F3D leaves this hook null; a load resets the same state as a task start.
    gbi->resetFromLoad = &GBI_F3D::reset;
}

void GBI_F3DEX::vertex(State* state, DisplayList** dl) {
    // The count is stored as it is, not less one as in F3D.
    state->rsp->setVertex((*dl)->w1, (*dl)->p0(10, 6), (*dl)->p0(17, 7));
}

void GBI_F3DEX::loadUCode(State* state, DisplayList** dl) {
    if (state->ext.interpreter == nullptr) return;
    state->ext.interpreter->loadUCodeGBI((*dl)->w1, state->rdpHalf1, false);
}

void GBI_F3DEX::branchZ(State* state, DisplayList** dl) {
    state->rsp->branchZ(state->rdpHalf1, (*dl)->p0(1, 11), (*dl)->w1, dl);
}

void GBI_F3DEX::tri2(State* state, DisplayList** dl) {
    // The first triangle lies in w0 below the command byte, the second in the same bits of w1.
    state->rsp->drawIndexedTri((*dl)->p0(17, 7), (*dl)->p0(9, 7), (*dl)->p0(1, 7));
    state->rsp->drawIndexedTri((*dl)->p1(17, 7), (*dl)->p1(9, 7), (*dl)->p1(1, 7));
}

void GBI_F3DEX::modifyVertex(State* state, DisplayList** dl) {
    GBI_F3D::modifyVertex(state, (*dl)->p0(1, 15), (*dl)->p0(16, 8), (*dl)->w1);
}

void GBI_F3DEX::quad(State* state, DisplayList** dl) {
    const uint32_t a = (*dl)->p1(25, 7), b = (*dl)->p1(17, 7), c = (*dl)->p1(9, 7), d = (*dl)->p1(1, 7);
    state->rsp->drawIndexedTri(a, b, c);
    state->rsp->drawIndexedTri(a, c, d);
}

void GBI_F3DEX::cullDl(State*, DisplayList**) {}

void GBI_F3DEX::tri1(State* state, DisplayList** dl) {
    state->rsp->drawIndexedTri((*dl)->p1(17, 7), (*dl)->p1(9, 7), (*dl)->p1(1, 7));
}

}  // namespace Orva
