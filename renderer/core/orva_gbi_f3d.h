// Decoders of the F3D microcode family. The later families start from this
// table (or from the F3DEX2 one) and replace the commands they encode
// differently.
#pragma once

#include <cstdint>

#include "orva_display_list.h"

namespace Orva {

struct GBI_F3D {
    static void setup(GBI* gbi);
    // The command constants of F3D and F3DEX (and of S2DEX's first encoding).
    static void setConstants(GBI* gbi);
    static void reset(State* state);

    static void matrix(State* state, DisplayList** dl);
    static void moveMem(State* state, DisplayList** dl);
    static void vertex(State* state, DisplayList** dl);
    static void runDl(State* state, DisplayList** dl);
    static void sprite2DBase(State* state, DisplayList** dl);
    static void rdpHalf2(State* state, DisplayList** dl);
    static void rdpHalf1(State* state, DisplayList** dl);
    static void quad(State* state, DisplayList** dl);
    static void clearGeometryMode(State* state, DisplayList** dl);
    static void setGeometryMode(State* state, DisplayList** dl);
    static void endDl(State* state, DisplayList** dl);
    static void setOtherModeL(State* state, DisplayList** dl);
    static void setOtherModeH(State* state, DisplayList** dl);
    static void texture(State* state, DisplayList** dl);
    static void moveWord(State* state, DisplayList** dl);
    static void popMatrix(State* state, DisplayList** dl);
    static void cullDl(State* state, DisplayList** dl);
    static void tri1(State* state, DisplayList** dl);
    static void setTextureImage(State* state, DisplayList** dl);
    static void setDepthImage(State* state, DisplayList** dl);
    static void setColorImage(State* state, DisplayList** dl);

    // Checked forms of the RSP operations whose indices come straight from
    // command bits: an index the RSP has no slot for drops the command.
    static void setLightCount(State* state, uint32_t count);
    static void setLightColor(State* state, uint32_t index, uint32_t color);
    static void setLight(State* state, uint32_t index, uint32_t address);
    static void setClipRatioEdge(State* state, uint32_t index, int16_t value);
    static void modifyVertex(State* state, uint32_t index, uint32_t where, uint32_t value);

    // Fields of the commands as these decoders read them, for the
    // display-list dump too. A call pushes its return (bit 16 clear); a
    // branch does not come back.
    static bool callPushes(const DisplayList& dl) { return dl.p0(16, 1) == 0; }
    // The segment a move word sets (its kind 6, the index in bits 10-13),
    // or -1 for a move word of another kind.
    static int movedSegment(const DisplayList& dl) { return dl.p0(0, 8) == kMoveWordSegment ? int(dl.p0(10, 4)) : -1; }
    static constexpr uint32_t kMoveWordSegment = 0x06;
};

}  // namespace Orva
