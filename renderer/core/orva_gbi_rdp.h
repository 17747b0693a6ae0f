// Decoders of the raster-processor commands, in display lists (ids 0xE4-0xFF)
// and in raw RDP lists (ids 0x00-0x3F).
#pragma once

#include <cstdint>
#include <vector>

#include "orva_display_list.h"

namespace Orva {

// Groups stateless handlers that turn raster-processor commands into work on the State they are
// given. Those taking a State and a DisplayList** share one signature, so their addresses can sit
// in a GBI's table indexed by command id. The double pointer lets a handler move the caller's list
// position when a command spans more than one entry. Raw triangles vary in length with their id,
// so they have helpers that measure and collect them under a word limit.
struct GBI_RDP {
    static void setup(GBI* gbi, bool highLevel);
    static void noOp(State* state, DisplayList** dl);
    // The rectangle spans three list entries: this command and the two half commands behind it.
    // The S2DEX handler for 0xE4 forwards here only after checking that all three lie in RDRAM and
    // that the second has the expected id.
    static void texrect(State* state, DisplayList** dl);
    static void texrectFlip(State* state, DisplayList** dl);
    static void fullSync(State* state, DisplayList** dl);
    static void texrectLLE(State* state, DisplayList** dl);
    static void texrectFlipLLE(State* state, DisplayList** dl);
    static void loadSync(State* state, DisplayList** dl);
    static void pipeSync(State* state, DisplayList** dl);
    static void tileSync(State* state, DisplayList** dl);
    static void setKeyGB(State* state, DisplayList** dl);
    static void setKeyR(State* state, DisplayList** dl);
    static void setConvert(State* state, DisplayList** dl);
    static void setScissor(State* state, DisplayList** dl);
    static void setPrimDepth(State* state, DisplayList** dl);
    static void setOtherMode(State* state, DisplayList** dl);
    static void loadTLUT(State* state, DisplayList** dl);
    static void setTileSize(State* state, DisplayList** dl);
    static void loadBlock(State* state, DisplayList** dl);
    static void loadTile(State* state, DisplayList** dl);
    static void setTile(State* state, DisplayList** dl);
    static void fillRect(State* state, DisplayList** dl);
    static void setFillColor(State* state, DisplayList** dl);
    static void setFogColor(State* state, DisplayList** dl);
    static void setBlendColor(State* state, DisplayList** dl);
    static void setPrimColor(State* state, DisplayList** dl);
    static void setEnvColor(State* state, DisplayList** dl);
    static void setCombine(State* state, DisplayList** dl);
    static void setTextureImage(State* state, DisplayList** dl);
    static void setDepthImage(State* state, DisplayList** dl);
    static void setColorImage(State* state, DisplayList** dl);

    // Raw triangles (ids 0x08-0x0F): bit 2 of the id adds the shade block,
    // bit 1 the texture block, bit 0 the depth block.
    static void tri(State* state, DisplayList** dl);
    // The length follows from the id's low three bits alone. For example, 0x0B is binary 1011, so
    // texture and depth blocks follow the edge data, but no shade block.
    static uint32_t triangleWordLength(uint32_t id);
    // The results come back through next, pointers and incomplete. The vector holds raw pointers
    // and owns none of the commands, so they must not outlive the memory they point into.
    static void getTrianglePointers(const DisplayList* list, uint32_t maxWords, const DisplayList*& next,
                                    std::vector<const DisplayList*>& pointers, bool& incomplete);
    // Takes the list pointer by value, so unlike a handler it cannot move the caller's position;
    // the caller has the returned pointer to go by.
    static const DisplayList* decodeTriangles(State* state, const DisplayList* list, uint32_t maxWords);
};

}  // namespace Orva
