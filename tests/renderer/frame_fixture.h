// Whole display lists over synthetic console memory: the real interpreter
// with a family's real decoder table, driving the real State, RSP and RDP.
// A frame starts with a colour and a depth image, an identity projection, a
// 256x256 viewport and a model-view that turns model units into pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <hlslpp/hlslpp.h>

#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dex.h"
#include "orva_gbi_f3dex2.h"
#include "rsp_fixture.h"
#include "zadove_test/display_list_builder.h"
#include "zadove_test/f3d_commands.h"
#include "zadove_test/microcode_family.h"
#include "zadove_test/rdp_commands.h"

namespace zadove::test {

class FrameTest : public RSPTest {
protected:
    FrameTest() : RSPTest(false) { useFamily(interpreter, *state, Orva::GBIFamily::F3DEX2, &Orva::GBI_F3DEX2::setup); }

    void use(uint32_t family, FamilySetup setup) { useFamily(interpreter, *state, family, setup); }

    void run(uint32_t address) { interpreter.processDisplayLists(address, at(address)); }

    // Runs the list; returns what it printed on standard error.
    std::string runCapturingErrors(uint32_t address) {
        testing::internal::CaptureStderr();
        run(address);
        return testing::internal::GetCapturedStderr();
    }

    // The images, the screen transforms and a scissor over the whole
    // viewport, as an F3DEX2 frame sets them up.
    void beginFrame(DisplayListBuilder& b, uint32_t colorImage = kColorImage) {
        f3d::gDPSetColorImage(b, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 256, colorImage);
        f3d::gDPSetDepthImage(b, kDepthImage);
        gDPSetScissor(b, 0, 0, 0, 256, 256);
        writeFixedMatrix(kIdentityAddress, hlslpp::float4x4::identity());
        writePixelMatrix();
        writeViewport(kViewportAddress, 512, 512, 511, 512, 512, 511);
        f3dex2::gSPMatrix(b, kIdentityAddress, kMtxLoad | kMtxProjection);
        f3dex2::gSPViewport(b, kViewportAddress);
        f3dex2::gSPMatrix(b, kPixelMatrixAddress, kMtxLoad);
    }

    void writePixelMatrix() {
        const hlslpp::float4x4 toClip(1.0f / 128.0f, 0, 0, 0, 0, -1.0f / 128.0f, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1);
        writeFixedMatrix(kPixelMatrixAddress, toClip);
    }

    // Vertices at screen pixels, written from address on.
    void writeScreenVertices(uint32_t address, const std::vector<std::pair<int16_t, int16_t>>& pixels, int16_t z = 0) {
        for (size_t i = 0; i < pixels.size(); i++) {
            Vertex v;
            v.x = pixels[i].first;
            v.y = pixels[i].second;
            v.z = z;
            writeVertex(address + uint32_t(16 * i), v);
        }
    }

    // Every game call of every projection of every pair, in order.
    std::vector<const Orva::GameCall*> gameCalls(const Orva::Workload& w) const {
        std::vector<const Orva::GameCall*> calls;
        for (uint32_t p = 0; p < w.fbPairCount; p++)
            for (uint32_t j = 0; j < w.fbPairs[p].projectionCount; j++)
                for (uint32_t k = 0; k < w.fbPairs[p].projections[j].gameCallCount; k++)
                    calls.push_back(&w.fbPairs[p].projections[j].gameCalls[k]);
        return calls;
    }

    static constexpr uint32_t kColorImage = 0x100000;
    static constexpr uint32_t kDepthImage = 0x180000;
    static constexpr uint32_t kListAddress = 0x1000;
};

}  // namespace zadove::test
