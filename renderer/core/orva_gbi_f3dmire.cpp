/*
 * Builds the F3D table and then overwrites the vertex, triangle and half-word slots. The triangle
 * handlers share one helper that ignores the top byte of its word, so it can read either command
 * word.
 */
#include "orva_gbi_f3dmire.h"

#include "orva_gbi_f3d.h"
#include "orva_state.h"

namespace Orva {

namespace {

// Draws the triangle whose indices × 5 are the three low bytes of word.
void drawScaledTri(State* state, uint32_t word) {
    state->rsp->drawIndexedTri(((word >> 16) & 0xFF) / 5, ((word >> 8) & 0xFF) / 5, (word & 0xFF) / 5);
}

}  // namespace

void GBI_F3DMIRE::setup(GBI* gbi) {
    GBI_F3D::setup(gbi);
    auto& t = gbi->table;
    t[0x04] = &vertex;
    t[0xBF] = &tri1;
    t[0xB1] = &tri2;
    t[0xB5] = &quad;
    t[0xB3] = &GBI_F3D::rdpHalf1;
    t[0xB2] = &GBI_F3D::rdpHalf2;
    // F3D's setup left rdpHalf1 here; the slot is cleared because that command now sits at 0xB3.
    t[0xB4] = nullptr;
}

void GBI_F3DMIRE::vertex(State* state, DisplayList** dl) {
    // The first slot is scaled by 5 like the triangle indices: a byte of 15 means slot 3.
    state->rsp->setVertex((*dl)->w1, (*dl)->p0(9, 7), (*dl)->p0(16, 8) / 5);
}

void GBI_F3DMIRE::tri1(State* state, DisplayList** dl) { drawScaledTri(state, (*dl)->w1); }

void GBI_F3DMIRE::tri2(State* state, DisplayList** dl) {
    // The command byte of w0 is the one the helper skips.
    drawScaledTri(state, (*dl)->w0);
    drawScaledTri(state, (*dl)->w1);
}

void GBI_F3DMIRE::quad(State* state, DisplayList** dl) {
    const uint32_t a = ((*dl)->p1(24, 8) / 5) & 0xFF;
    const uint32_t b = ((*dl)->p1(16, 8) / 5) & 0xFF;
    const uint32_t c = ((*dl)->p1(8, 8) / 5) & 0xFF;
    const uint32_t d = ((*dl)->p1(0, 8) / 5) & 0xFF;
    state->rsp->drawIndexedTri(a, b, c);
    state->rsp->drawIndexedTri(a, c, d);
}

}  // namespace Orva
