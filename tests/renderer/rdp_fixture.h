// The headless renderer with the RDP freshly reset and a framebuffer pair
// open in the current workload, as the tests of the RDP start from.
#pragma once

#include <cstdint>
#include <vector>

#include "zadove_test/rdp_commands.h"
#include "zadove_test/renderer_fixture.h"

namespace zadove::test {

class RDPTest : public RendererTest {
protected:
    RDPTest() {
        if (workload().fbPairs.empty()) workload().fbPairs.resize(1);
        rdp().reset();
        state->drawStatus.clearChanges();
    }

    Orva::FramebufferPair& pair() { return workload().currentFramebufferPair(); }
    bool marked(Orva::DrawAttribute attribute) const { return state->drawStatus.isChanged(attribute); }

    // A draw-call tile record that the texel bounds can widen.
    void giveCallOneTile() {
        drawData().callTiles.assign(1, Orva::DrawCallTile());
        drawData().callTiles[0].minTexcoord[0] = drawData().callTiles[0].minTexcoord[1] = INT32_MAX;
        drawData().callTiles[0].maxTexcoord[0] = drawData().callTiles[0].maxTexcoord[1] = INT32_MIN;
        state->drawCall.tileIndex = 0;
        state->drawCall.tileCount = 1;
    }
};

}  // namespace zadove::test
