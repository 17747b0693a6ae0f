/*
 * Fills the command table of the F3DEX2 family and decodes its layouts into calls on the RSP
 * state. It does not run the F3D setup; instead it points slots at single F3D and F3DEX handlers
 * where the encoding agrees. Move-word, move-memory and other-mode commands have their own field
 * positions, which are converted here before the shared checked helpers or RSP methods are called.
 * Setup also installs one reset for both task starts and microcode loads.
 */
#include "orva_gbi_f3dex2.h"

#include <algorithm>

#include "orva_gbi_extended.h"
#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dex.h"
#include "orva_interpreter.h"
#include "orva_state.h"

namespace Orva {

void GBI_F3DEX2::setConstants(GBI* gbi) {
    gbi->constants = {
        {F3DENUM::G_MTX_MODELVIEW, 0x0},  {F3DENUM::G_MTX_PROJECTION, 0x4},      {F3DENUM::G_MTX_MUL, 0x0},
        {F3DENUM::G_MTX_LOAD, 0x2},       {F3DENUM::G_MTX_NOPUSH, 0x0},          {F3DENUM::G_MTX_PUSH, kMatrixPush},
        {F3DENUM::G_TEXTURE_ENABLE, 0x0}, {F3DENUM::G_SHADING_SMOOTH, 0x200000}, {F3DENUM::G_CULL_FRONT, 0x200},
        {F3DENUM::G_CULL_BACK, 0x400},    {F3DENUM::G_CULL_BOTH, 0x600},
    };
}

void GBI_F3DEX2::setup(GBI* gbi) {
    // Nothing of the F3D numbering below 0xC0 is kept: the RDP commands are
    // the whole base.
    auto& t = gbi->table;
    t[0x01] = &vertex;
    t[0x02] = &GBI_F3DEX::modifyVertex;
    t[0x03] = &GBI_F3DEX::cullDl;
    t[0x04] = &GBI_F3DEX::branchZ;
    t[0x05] = &tri1;
    t[0x06] = &tri2;
    t[0x07] = &quad;
    t[0x08] = &line3D;
    t[0xD5] = &special1;
    t[0xD6] = &dmaIO;
    t[0xD7] = &texture;
    t[0xD8] = &popMatrix;
    t[0xD9] = &geometryMode;
    t[0xDA] = &matrix;
    t[0xDB] = &moveWord;
    t[0xDC] = &moveMem;
    t[0xDD] = &GBI_F3DEX::loadUCode;
    t[0xDE] = &GBI_F3D::runDl;
    t[0xDF] = &GBI_F3D::endDl;
    t[0xE0] = &GBI_EXTENDED::noOpHook;
    t[0xE1] = &GBI_F3D::rdpHalf1;
    t[0xE2] = &setOtherModeL;
    t[0xE3] = &setOtherModeH;
    t[0xEF] = &setOtherMode;
    t[0xF1] = &GBI_F3D::rdpHalf2;
    t[0xFD] = &GBI_F3D::setTextureImage;
    t[0xFE] = &GBI_F3D::setDepthImage;
    t[0xFF] = &GBI_F3D::setColorImage;
    gbi->resetFromTask = &reset;
    // Task starts and microcode loads share this reset, which sets the clip ratio and, unlike
    // F3D's, leaves look-at vectors and fog alone.
    gbi->resetFromLoad = &reset;
    setConstants(gbi);
}

void GBI_F3DEX2::reset(State* state) { state->rsp->setClipRatioAll(2); }

void GBI_F3DEX2::vertex(State* state, DisplayList** dl) {
    const uint32_t count = (*dl)->p0(12, 8);
    const uint32_t end = (*dl)->p0(1, 7);
    // The command names the slot after the last vertex; a count beyond it
    // would start below slot 0.
    if (count > end) return;
    // With an end of 10 and a count of 4 the vertices go to slots 6 to 9; a count equal to the end
    // starts at slot 0.
    state->rsp->setVertex((*dl)->w1, count, end - count);
}

void GBI_F3DEX2::tri1(State* state, DisplayList** dl) {
    state->rsp->drawIndexedTri((*dl)->p0(17, 7), (*dl)->p0(9, 7), (*dl)->p0(1, 7));
}

void GBI_F3DEX2::tri2(State* state, DisplayList** dl) {
    state->rsp->drawIndexedTri((*dl)->p0(17, 7), (*dl)->p0(9, 7), (*dl)->p0(1, 7));
    state->rsp->drawIndexedTri((*dl)->p1(17, 7), (*dl)->p1(9, 7), (*dl)->p1(1, 7));
}

// A quad arrives already split into two triangles, one in each word, so it has the layout of tri2.
void GBI_F3DEX2::quad(State* state, DisplayList** dl) { tri2(state, dl); }

void GBI_F3DEX2::line3D(State*, DisplayList**) {}

void GBI_F3DEX2::special1(State* state, DisplayList** dl) {
    const GBI* gbi = state->ext.interpreter != nullptr ? state->ext.interpreter->currentGBI : nullptr;
    // The command acts only under a table with hVariant set; without an interpreter or a current
    // table it is ignored.
    if (gbi == nullptr || gbi->flags.hVariant == 0) return;
    if ((*dl)->p0(0, 8) == 1) state->rsp->specialComputeModelViewProj();
}

void GBI_F3DEX2::dmaIO(State*, DisplayList**) {}

void GBI_F3DEX2::texture(State* state, DisplayList** dl) {
    // The enable field starts at bit 1 and has 7 bits, where F3D reads the whole low byte.
    state->rsp->setTexture(uint8_t((*dl)->p0(8, 3)), uint8_t((*dl)->p0(11, 3)), uint8_t((*dl)->p0(1, 7)),
                           uint16_t((*dl)->p1(16, 16)), uint16_t((*dl)->p1(0, 16)));
}

// w1 is a size in bytes at 64 per matrix: 128 pops two, and anything below 64 pops none.
void GBI_F3DEX2::popMatrix(State* state, DisplayList** dl) { state->rsp->popMatrix((*dl)->w1 >> 6); }

void GBI_F3DEX2::geometryMode(State* state, DisplayList** dl) {
    // One command carries both operands, the low 24 bits of w0 and all of w1, where F3D has
    // separate clear and set commands.
    state->rsp->modifyGeometryMode((*dl)->p0(0, 24), (*dl)->w1);
}

// A stored parameter byte of 0 therefore reaches the RSP as a push, and a stored 1 as no push.
void GBI_F3DEX2::matrix(State* state, DisplayList** dl) {
    // The command stores the push bit inverted.
    state->rsp->matrix((*dl)->w1, uint8_t((*dl)->p0(0, 8) ^ kMatrixPush));
}

void GBI_F3DEX2::moveWord(State* state, DisplayList** dl) {
    const uint32_t w1 = (*dl)->w1;
    // The kind and the offset have swapped places against F3D: the offset is the low half of w0
    // and the kind sits above it.
    const uint32_t offset = (*dl)->p0(0, 16);
    if (const int segment = movedSegment(**dl); segment >= 0) {
        state->rsp->setSegment(uint32_t(segment), w1);
        return;
    }
    switch ((*dl)->p0(16, 8)) {
        case 0x00:
            state->rsp->insertMatrix(offset, w1);
            break;
        case 0x02:
            // A light takes 24 bytes and the ambient one is not counted: 48 means 2 lights.
            GBI_F3D::setLightCount(state, w1 / 24);
            break;
        case 0x04:
            if (offset >= 4) GBI_F3D::setClipRatioEdge(state, (offset - 4) >> 3, int16_t((*dl)->p1(0, 16)));
            break;
        case 0x08:
            state->rsp->setFog(int16_t((*dl)->p1(16, 16)), int16_t((*dl)->p1(0, 16)));
            break;
        case 0x0A:
            // The offset steps by 24 bytes as well, so both words of an entry, at 24 and 28 for
            // instance, select light 1.
            GBI_F3D::setLightColor(state, offset / 24, w1);
            break;
        case 0x0C:
            // The sense is inverted: a zero word passes true and any other word false.
            state->rsp->setModelViewProjChanged(w1 == 0);
            break;
        case 0x0E:
            state->rsp->setPerspNorm(w1);
            break;
        default:
            break;
    }
}

void GBI_F3DEX2::moveMem(State* state, DisplayList** dl) {
    const uint32_t w1 = (*dl)->w1;
    switch ((*dl)->p0(0, 8)) {
        case 0x08:
            state->rsp->setViewport(w1);
            break;
        case 0x0E:
            state->rsp->forceMatrix(w1);
            break;
        case 0x0A: {
            // The offset is stored in units of 8 bytes and the product is cut to a byte, so a
            // stored 32 wraps to 0.
            const uint32_t offset = ((*dl)->p0(8, 8) * 8) & 0xFF;
            const uint32_t index = offset / 24;
            // The first two 24-byte entries are the look-at vectors and the lights follow. Offset
            // 24 is look-at 1, 48 is light 0 and 72 is light 1; the largest, 248, gives index 8,
            // which setLight checks.
            if (offset < 48) {
                state->rsp->setLookAt(index, w1);
            } else {
                GBI_F3D::setLight(state, index - 2, w1);
            }
            break;
        }
        default:
            break;
    }
}

namespace {

// The command carries the length − 1 and the distance of the field's top
// from bit 32.
struct OtherModeField {
    uint32_t length;
    uint32_t shift;
};

OtherModeField otherModeField(const DisplayList* dl) {
    const int32_t lengthMinusOne = int32_t(dl->p0(0, 8));
    // A stored distance of 10 with a length of 2 gives the shift 31 - 10 - 1 = 20. The sum is done
    // in signed integers so that a field reaching below bit 0 is held at 0; as unsigned it would
    // become a huge shift.
    return {uint32_t(lengthMinusOne + 1), uint32_t(std::max(0, 31 - int32_t(dl->p0(8, 8)) - lengthMinusOne))};
}

}  // namespace

void GBI_F3DEX2::setOtherModeL(State* state, DisplayList** dl) {
    const OtherModeField f = otherModeField(*dl);
    state->rsp->setOtherModeL(f.length, f.shift, (*dl)->w1);
}

void GBI_F3DEX2::setOtherModeH(State* state, DisplayList** dl) {
    const OtherModeField f = otherModeField(*dl);
    state->rsp->setOtherModeH(f.length, f.shift, (*dl)->w1);
}

// Replaces both mode words in one call, with no field to convert.
void GBI_F3DEX2::setOtherMode(State* state, DisplayList** dl) { state->rsp->setOtherMode((*dl)->p0(0, 24), (*dl)->w1); }

}  // namespace Orva
