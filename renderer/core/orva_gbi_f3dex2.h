// Decoders of the F3DEX2 microcode family: the commands renumbered from the
// top down, its own move-word and move-memory layouts. F3DZEX2 and L3DEX2
// start from this table.
#pragma once

#include <cstdint>

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3DEX2 {
    static constexpr uint32_t kMatrixPush = 0x1;

    static void setup(GBI* gbi);
    // The command constants of F3DEX2 (and of S2DEX's second encoding).
    static void setConstants(GBI* gbi);
    static void reset(State* state);

    static void vertex(State* state, DisplayList** dl);
    static void tri1(State* state, DisplayList** dl);
    static void tri2(State* state, DisplayList** dl);
    static void quad(State* state, DisplayList** dl);
    static void line3D(State* state, DisplayList** dl);
    static void special1(State* state, DisplayList** dl);
    static void dmaIO(State* state, DisplayList** dl);
    static void texture(State* state, DisplayList** dl);
    static void popMatrix(State* state, DisplayList** dl);
    static void geometryMode(State* state, DisplayList** dl);
    static void matrix(State* state, DisplayList** dl);
    static void moveWord(State* state, DisplayList** dl);
    static void moveMem(State* state, DisplayList** dl);
    static void setOtherModeL(State* state, DisplayList** dl);
    static void setOtherModeH(State* state, DisplayList** dl);
    static void setOtherMode(State* state, DisplayList** dl);

    // The segment a move word sets in this layout (its kind 6 in bits
    // 16-23, the index in bits 2-5), or -1 for a move word of another kind;
    // for the display-list dump too.
    static int movedSegment(const DisplayList& dl) { return dl.p0(16, 8) == kMoveWordSegment ? int(dl.p0(2, 4)) : -1; }
    static constexpr uint32_t kMoveWordSegment = 0x06;
};

}  // namespace Orva
