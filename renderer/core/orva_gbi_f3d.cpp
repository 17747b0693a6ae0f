/*
 * Fills the command table of the F3D family and turns each command's bit fields into calls on the
 * RSP state. Handlers receive the list position by pointer, so a call, a return or a command with
 * trailing data can move it. The setups of the derived families run this one first and then
 * overwrite single slots, while F3DEX2 borrows individual handlers. Indices cut from command bits
 * pass through the checked helpers before they reach the RSP's light, clip or vertex slots.
 */
#include "orva_gbi_f3d.h"

#include <algorithm>

#include "orva_gbi_extended.h"
#include "orva_gbi_rdp.h"
#include "orva_state.h"

namespace Orva {

void GBI_F3D::setConstants(GBI* gbi) {
    // The assignment replaces the whole map. The same names have other values in F3DEX2, for
    // example G_MTX_PROJECTION is 0x4 there, so code must look them up in the active table.
    gbi->constants = {
        {F3DENUM::G_MTX_MODELVIEW, 0x0},  {F3DENUM::G_MTX_PROJECTION, 0x1},   {F3DENUM::G_MTX_MUL, 0x0},
        {F3DENUM::G_MTX_LOAD, 0x2},       {F3DENUM::G_MTX_NOPUSH, 0x0},       {F3DENUM::G_MTX_PUSH, 0x4},
        {F3DENUM::G_TEXTURE_ENABLE, 0x2}, {F3DENUM::G_SHADING_SMOOTH, 0x200}, {F3DENUM::G_CULL_FRONT, 0x1000},
        {F3DENUM::G_CULL_BACK, 0x2000},   {F3DENUM::G_CULL_BOTH, 0x3000},
    };
}

void GBI_F3D::setup(GBI* gbi) {
    auto& t = gbi->table;
    t[0x00] = &GBI_EXTENDED::noOpHook;
    t[0x01] = &matrix;
    t[0x03] = &moveMem;
    t[0x04] = &vertex;
    t[0x06] = &runDl;
    t[0x09] = &sprite2DBase;
    t[0xB3] = &rdpHalf2;
    t[0xB4] = &rdpHalf1;
    t[0xB5] = &quad;
    t[0xB6] = &clearGeometryMode;
    t[0xB7] = &setGeometryMode;
    t[0xB8] = &endDl;
    t[0xB9] = &setOtherModeL;
    t[0xBA] = &setOtherModeH;
    t[0xBB] = &texture;
    t[0xBC] = &moveWord;
    t[0xBD] = &popMatrix;
    t[0xBE] = &cullDl;
    t[0xBF] = &tri1;
    t[0xC0] = &GBI_RDP::noOp;
    // GBI_RDP::setup puts its own image handlers in these same three slots (0xC0 + 0x3D to 0x3F).
    // The entries here send the image to the RSP instead, and they hold only if this setup runs
    // after that one.
    t[0xFD] = &setTextureImage;
    t[0xFE] = &setDepthImage;
    t[0xFF] = &setColorImage;
    gbi->resetFromTask = &reset;
    // F3DEX, which adds a microcode load command, replaces this null with the same reset.
    gbi->resetFromLoad = nullptr;
    setConstants(gbi);
}

void GBI_F3D::reset(State* state) {
    state->rsp->setLookAtVectors({0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    state->rsp->setFog(256, 0);
}

void GBI_F3D::setLightCount(State* state, uint32_t count) {
    // The light table holds the lights and the ambient light behind them:
    // a larger count is clamped here, before it is narrowed to the RSP's
    // byte and could wrap to a small one.
    state->rsp->setLightCount(uint8_t(std::min<uint32_t>(count, RSP::kLightCount - 1)));
}

void GBI_F3D::setLightColor(State* state, uint32_t index, uint32_t color) {
    // moveWord derives the index from a 16-bit offset, so it can be as large as 2047 here (offset
    // >> 5) or 2730 in F3DEX2 (offset / 24).
    if (index >= RSP::kLightCount) return;
    state->rsp->setLightColor(index, color);
}

void GBI_F3D::setLight(State* state, uint32_t index, uint32_t address) {
    if (index >= RSP::kLightCount) return;
    state->rsp->setLight(index, address);
}

void GBI_F3D::setClipRatioEdge(State* state, uint32_t index, int16_t value) {
    if (index >= 4) return;
    state->rsp->setClipRatioEdge(index, value);
}

void GBI_F3D::modifyVertex(State* state, uint32_t index, uint32_t where, uint32_t value) {
    if (index >= RSP::kVertexCount) return;
    state->rsp->modifyVertex(index, where, value);
}

void GBI_F3D::matrix(State* state, DisplayList** dl) { state->rsp->matrix((*dl)->w1, uint8_t((*dl)->p0(16, 8))); }

// Bits 16-23 select the destination and w1 is the source address; a kind not listed is ignored.
// The two look-at kinds run backwards: 0x82 fills slot 1 and 0x84 slot 0.
void GBI_F3D::moveMem(State* state, DisplayList** dl) {
    const uint32_t w1 = (*dl)->w1;
    const uint32_t kind = (*dl)->p0(16, 8);
    if (kind == 0x80) {
        state->rsp->setViewport(w1);
    } else if (kind == 0x82) {
        state->rsp->setLookAt(1, w1);
    } else if (kind == 0x84) {
        state->rsp->setLookAt(0, w1);
    } else if (kind >= 0x86 && kind <= 0x94 && (kind & 1) == 0) {
        // Lights sit on the even kinds, two apart: 0x86 is light 0, 0x8A is light 2 and 0x94 is
        // light 7.
        setLight(state, (kind - 0x86) / 2, w1);
    } else if (kind == 0x9E) {
        // The matrix is read whole from w1; the three commands behind this
        // one carry the rest of the console's transfer and are consumed.
        state->rsp->forceMatrix(w1);
        *dl += 3;
    }
}

void GBI_F3D::vertex(State* state, DisplayList** dl) {
    // The count is stored less one, so it runs from 1 to 16. A byte of 0x35 in bits 16-23 loads 4
    // vertices from slot 5 on.
    state->rsp->setVertex((*dl)->w1, (*dl)->p0(20, 4) + 1, (*dl)->p0(16, 4));
}

void GBI_F3D::runDl(State* state, DisplayList** dl) {
    const uint32_t target = state->rsp->fromSegmentedMasked((*dl)->w1);
    // A call into unmapped memory is dropped rather than followed.
    if (!state->inRDRAM(target, sizeof(DisplayList))) return;
    // What is pushed is the position of the call itself. The handler's caller then steps one
    // command on, which is why the target below is set one command early and why a return resumes
    // behind the call.
    if (callPushes(**dl)) state->pushReturnAddress(*dl);
    *dl = reinterpret_cast<DisplayList*>(state->fromRDRAM(target)) - 1;
}

void GBI_F3D::sprite2DBase(State*, DisplayList**) {}

void GBI_F3D::rdpHalf2(State* state, DisplayList** dl) { state->rdpHalf2 = (*dl)->w1; }

// Parks the word for a later command: the z and w branches and the microcode load of the other
// families read it from the state.
void GBI_F3D::rdpHalf1(State* state, DisplayList** dl) { state->rdpHalf1 = (*dl)->w1; }

void GBI_F3D::quad(State* state, DisplayList** dl) {
    // Vertex indices are stored times 10, so w1 = 0x000A141E gives 0, 1, 2 and 3. The two
    // triangles share the diagonal from a to c and keep the same winding.
    const uint32_t a = ((*dl)->p1(24, 8) / 10) & 0xFF;
    const uint32_t b = ((*dl)->p1(16, 8) / 10) & 0xFF;
    const uint32_t c = ((*dl)->p1(8, 8) / 10) & 0xFF;
    const uint32_t d = ((*dl)->p1(0, 8) / 10) & 0xFF;
    state->rsp->drawIndexedTri(a, b, c);
    state->rsp->drawIndexedTri(a, c, d);
}

void GBI_F3D::clearGeometryMode(State* state, DisplayList** dl) { state->rsp->clearGeometryMode((*dl)->w1); }

void GBI_F3D::setGeometryMode(State* state, DisplayList** dl) { state->rsp->setGeometryMode((*dl)->w1); }

void GBI_F3D::endDl(State* state, DisplayList** dl) { *dl = state->popReturnAddress(); }

void GBI_F3D::setOtherModeL(State* state, DisplayList** dl) {
    // Length and shift are stored plainly in the two low bytes; F3DEX2 has to convert its own
    // encoding before it can make the same call.
    state->rsp->setOtherModeL((*dl)->p0(0, 8), (*dl)->p0(8, 8), (*dl)->w1);
}

void GBI_F3D::setOtherModeH(State* state, DisplayList** dl) {
    state->rsp->setOtherModeH((*dl)->p0(0, 8), (*dl)->p0(8, 8), (*dl)->w1);
}

void GBI_F3D::texture(State* state, DisplayList** dl) {
    state->rsp->setTexture(uint8_t((*dl)->p0(8, 3)), uint8_t((*dl)->p0(11, 3)), uint8_t((*dl)->p0(0, 8)),
                           uint16_t((*dl)->p1(16, 16)), uint16_t((*dl)->p1(0, 16)));
}

void GBI_F3D::moveWord(State* state, DisplayList** dl) {
    const uint32_t w1 = (*dl)->w1;
    const uint32_t offset = (*dl)->p0(8, 16);
    // Segments are handled ahead of the switch through the helper the display-list dump also uses.
    // The index is the offset divided by 4: offset 0x18 sets segment 6.
    if (const int segment = movedSegment(**dl); segment >= 0) {
        state->rsp->setSegment(uint32_t(segment), w1);
        return;
    }
    switch ((*dl)->p0(0, 8)) {
        case 0x02:
            // The word is 0x80000000 plus 32 bytes for each light and for the ambient one:
            // 0x80000060 gives 3 - 1 = 2 lights. A word of exactly 0x80000000 wraps to 255, which
            // setLightCount clamps.
            setLightCount(state, (((w1 - 0x80000000u) >> 5) - 1) & 0xFF);
            break;
        // Edges 0 to 3 are at offsets 4, 12, 20 and 28; the helper drops anything higher.
        case 0x04:
            // Offsets below 4 do not name an edge.
            if (offset >= 4) setClipRatioEdge(state, (offset - 4) >> 3, int16_t((*dl)->p1(0, 16)));
            break;
        case 0x08:
            state->rsp->setFog(int16_t((*dl)->p1(16, 16)), int16_t((*dl)->p1(0, 16)));
            break;
        case 0x0A:
            // Lights are 32 bytes apart, so offsets 0x40 and 0x44 both mean light 2.
            setLightColor(state, offset >> 5, w1);
            break;
        case 0x0C:
            // One offset names both the vertex, 40 bytes each, and the field in it: 60 is field 20
            // of vertex 1.
            modifyVertex(state, offset / 40, offset % 40, w1);
            break;
        default:
            break;
    }
}

void GBI_F3D::popMatrix(State* state, DisplayList** dl) {
    // A nonzero w1, such as the projection matrix's number 1, pops nothing.
    if ((*dl)->w1 == 0) state->rsp->popMatrix(1);
}

// With no effect here, the commands behind it in the list are still run.
void GBI_F3D::cullDl(State*, DisplayList**) {}

void GBI_F3D::tri1(State* state, DisplayList** dl) {
    state->rsp->drawIndexedTri((*dl)->p1(16, 8) / 10, (*dl)->p1(8, 8) / 10, (*dl)->p1(0, 8) / 10);
}

void GBI_F3D::setTextureImage(State* state, DisplayList** dl) {
    // The width is stored less one in 12 bits: 319 means 320.
    state->rsp->setTextureImage(uint8_t((*dl)->p0(21, 3)), uint8_t((*dl)->p0(19, 2)), uint16_t((*dl)->p0(0, 12) + 1),
                                (*dl)->w1);
}

void GBI_F3D::setDepthImage(State* state, DisplayList** dl) { state->rsp->setDepthImage((*dl)->w1); }

void GBI_F3D::setColorImage(State* state, DisplayList** dl) {
    state->rsp->setColorImage(uint8_t((*dl)->p0(21, 3)), uint8_t((*dl)->p0(19, 2)), uint16_t((*dl)->p0(0, 12) + 1),
                              (*dl)->w1);
}

}  // namespace Orva
