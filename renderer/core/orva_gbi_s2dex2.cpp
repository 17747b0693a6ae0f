/*
 * Binds the second encoding's command bytes to handlers mostly written for other microcodes.
 * Sprite, background and texture-load commands run the GBI_S2DEX code unchanged; the two local
 * handlers exist because move-word and half-0 depend on this numbering.
 */
#include "orva_gbi_s2dex2.h"

#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dex.h"
#include "orva_gbi_f3dex2.h"
#include "orva_gbi_s2dex.h"
#include "orva_gbi_extended.h"
#include "orva_state.h"

namespace Orva {

void GBI_S2DEX2::setup(GBI* gbi) {
    auto& t = gbi->table;
    // A byte given no handler here is stepped over by the interpreter if its entry is null.
    t[0x05] = &GBI_S2DEX::objLoadTxtr;
    t[0x06] = &GBI_S2DEX::objLoadTxSprite;
    t[0x07] = &GBI_S2DEX::objLoadTxRect;
    t[0x08] = &GBI_S2DEX::objLoadTxRectR;
    t[0x09] = &GBI_S2DEX::bg1Cyc;
    t[0x0A] = &GBI_S2DEX::bgCopy;
    t[0x0B] = &GBI_S2DEX::objRenderMode;
    t[0xDB] = &moveWord;
    t[0xDC] = &GBI_F3DEX2::moveMem;
    t[0xDD] = &GBI_F3DEX::loadUCode;
    t[0xDE] = &GBI_F3D::runDl;
    t[0xDF] = &GBI_F3D::endDl;
    t[0xE0] = &GBI_EXTENDED::noOpHook;
    t[0xE1] = &GBI_F3D::rdpHalf1;
    t[0xE2] = &GBI_F3DEX2::setOtherModeL;
    t[0xE3] = &GBI_F3DEX2::setOtherModeH;
    t[0xE4] = &rdpHalf0;
    t[0xEF] = &GBI_F3DEX2::setOtherMode;
    t[0xF1] = &GBI_F3D::rdpHalf2;
    t[0xFD] = &GBI_F3D::setTextureImage;
    t[0xFE] = &GBI_F3D::setDepthImage;
    t[0xFF] = &GBI_F3D::setColorImage;
    gbi->resetFromTask = &GBI_S2DEX::reset;
    gbi->resetFromLoad = &GBI_S2DEX::reset;
    GBI_F3DEX2::setConstants(gbi);
}

void GBI_S2DEX2::moveWord(State* state, DisplayList** dl) {
    // As in the first encoding, fog is dropped; here the move-word index
    // sits in bits 16-23.
    if ((*dl)->p0(16, 8) == 8) return;
    GBI_F3DEX2::moveWord(state, dl);
}

// 0xE1 is the byte that setup gives rdpHalf1, so the shared code finds the rectangle's remaining
// words under this encoding's id.
void GBI_S2DEX2::rdpHalf0(State* state, DisplayList** dl) { GBI_S2DEX::texrectAfterHalf0(state, dl, 0xE1); }

}  // namespace Orva
