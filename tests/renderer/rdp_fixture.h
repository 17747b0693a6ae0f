// The headless renderer with the RDP freshly reset and a framebuffer pair
// open in the current workload, as the tests of the RDP start from.
#pragma once

#include <cstdint>
#include <vector>

#include "zadove_test/rdp_commands.h"
#include "zadove_test/renderer_fixture.h"

namespace zadove::test {

// A 16.16 value.
constexpr int32_t fx(double v) { return int32_t(v * 65536.0); }

// A 22-word triangle with every block: edges from (10, 2) down to (19, 20),
// the third corner at (40, 10).
inline RawTriangle shadedTexturedDepthTriangle() {
    RawTriangle t;
    t.shade = t.texture = t.depth = true;
    t.level = 2;
    t.tile = 5;
    t.yh = 8;   // 2.0 pixels
    t.ym = 40;  // 10.0
    t.yl = 80;  // 20.0
    t.xh = fx(10.0);
    t.dxhdy = fx(0.5);
    t.xl = fx(40.0);
    t.xm = fx(10.0);
    // R constant 255, G rising 10 per line, B 1 per pixel across, A 100.5.
    t.color[0] = fx(255.0);
    t.dcde[1] = fx(10.0);
    t.dcdx[2] = fx(1.0);
    t.color[3] = fx(100.5);
    // S 64, T 16 per line, W 0.5.
    t.stw[0] = fx(64.0);
    t.dstwde[1] = fx(16.0);
    t.stw[2] = fx(0.5);
    t.z = 0x40000000;
    t.dzde = 0x00100000;
    t.dzdx = 0x00200000;
    return t;
}

class RDPTest : public RendererTest {
protected:
    RDPTest() {
        if (workload().fbPairs.empty()) workload().fbPairs.resize(1);
        rdp().reset();
        state->drawStatus.clearChanges();
    }

    Orva::FramebufferPair& pair() { return workload().currentFramebufferPair(); }
    bool marked(Orva::DrawAttribute attribute) const { return state->drawStatus.isChanged(attribute); }

    // A draw-call tile record that the texel bounds can widen: the tile has a
    // line and texture LOD asks for one tile per level, so a captured call
    // gets one record; until a capture the record is laid out here.
    void giveCallOneTile(uint8_t tile = 0) {
        rdp().setTile(tile, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
        rdp().setOtherMode(rdp().otherMode.H | kTextureLOD, rdp().otherMode.L);
        drawData().callTiles.assign(1, Orva::DrawCallTile());
        drawData().callTiles[0].minTexcoord[0] = drawData().callTiles[0].minTexcoord[1] = INT32_MAX;
        drawData().callTiles[0].maxTexcoord[0] = drawData().callTiles[0].maxTexcoord[1] = INT32_MIN;
        state->drawCall.tileIndex = 0;
        state->drawCall.tileCount = 1;
    }
    const Orva::DrawCallTile& callTile() { return drawData().callTiles.at(state->drawCall.tileIndex); }

    static constexpr uint32_t kTextureLOD = 1u << 16;
};

}  // namespace zadove::test
