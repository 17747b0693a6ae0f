// One synthetic game frame in console memory: 2,000 triangles in 300 draw
// calls, drawn by 30 models through sub-lists, with a texture load in
// every fifth call, closed by a full sync unless asked not to; and a
// headless renderer over it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "orva_gbi_f3dex2.h"
#include "orva_interpreter.h"
#include "orva_state.h"
#include "zadove_test/display_list_builder.h"
#include "zadove_test/f3d_commands.h"
#include "zadove_test/microcode_family.h"
#include "zadove_test/rdp_commands.h"

namespace synthetic_frame {

using namespace zadove::test;

constexpr uint32_t kModels = 30;
constexpr uint32_t kCallsPerModel = 10;
constexpr uint32_t kTriangles = 2000;
constexpr uint32_t kCalls = kModels * kCallsPerModel;

constexpr uint32_t kMainList = 0x1000;
constexpr uint32_t kModelLists = 0x10000;  // one 4 KiB list per model
constexpr uint32_t kMatrices = 0x60000;
constexpr uint32_t kVertices = 0x70000;
constexpr uint32_t kViewport = 0x7F000;
constexpr uint32_t kTexture = 0x80000;
constexpr uint32_t kColorImage = 0x100000;
// F3DEX2 geometry mode: shade, smooth shading, back-face culling.
constexpr uint32_t kGeometryMode = 0x00000004 | 0x00200000 | 0x00000400;
constexpr uint32_t kDepthImage = 0x140000;

struct Frame {
    ConsoleImage rdram;
    uint32_t commandCount() const {
        uint32_t count = 0;
        for (const auto& list : lists) count += list.second;
        return count;
    }
    // Where each list lies and how many commands it holds, for the baseline.
    std::vector<std::pair<uint32_t, uint32_t>> lists;

    explicit Frame(bool closeWithFullSync = true) {
        const float projection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, -1}, {0, 0, -2, 0}};
        writeMtx(rdram, kMatrices, projection);
        for (uint32_t m = 0; m < kModels; m++) {
            // Each model sits a little further along x, in front of the camera.
            const float model[4][4] = {
                {0.01f, 0, 0, 0}, {0, 0.01f, 0, 0}, {0, 0, 0.01f, 0}, {float(m) * 0.02f - 0.3f, 0, -2, 1}};
            writeMtx(rdram, kMatrices + 64 * (m + 1), model);
        }
        // 32 vertices a call's load can take 8 of.
        for (uint32_t v = 0; v < 32; v++) {
            VtxRecord r;
            r.x = int16_t((v % 8) * 10 - 40);
            r.y = int16_t((v / 8) * 10 - 20);
            r.z = int16_t(v);
            r.s = int16_t(v * 32);
            r.t = int16_t(v * 16);
            r.r = uint8_t(v * 8);
            writeVtx(rdram, kVertices + 16 * v, r);
        }
        const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
        for (uint32_t i = 0; i < 8; i++) rdram.write16(kViewport + 2 * i, uint16_t(viewport[i]));

        DisplayListBuilder main(rdram, kMainList);
        f3dex2::gSPSegment(main, 1, kModelLists);
        gDPSetColorImage(main, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 320, kColorImage);
        gDPSetDepthImage(main, kDepthImage);
        gDPSetScissor(main, 0, 0, 0, 320, 240);
        gDPSetCombine(main, 0x00FC1263, 0xFFFFF9FC);
        gDPSetOtherMode(main, rdp::G_CYC_1CYCLE, 0x00552078);
        f3dex2::gSPGeometryMode(main, 0xFFFFFFFF, kGeometryMode);
        f3dex2::gSPTexture(main, 0xFFFF, 0xFFFF, 0, 0, 1);
        f3dex2::gSPMatrix(main, kMatrices, 0x02 | 0x04);
        f3dex2::gSPViewport(main, kViewport);

        uint32_t call = 0;
        for (uint32_t m = 0; m < kModels; m++) {
            const uint32_t address = kModelLists + 0x1000 * m;
            DisplayListBuilder model(rdram, address);
            f3dex2::gSPMatrix(model, kMatrices + 64 * (m + 1), 0x01 | 0x02);
            for (uint32_t c = 0; c < kCallsPerModel; c++, call++) {
                // A new colour ends the call before it.
                gDPSetPrimColor(model, 0, 0, call & 0xFF, 0x80, 0x40, 0xFF);
                if (call % 5 == 0) {
                    gDPSetTextureImage(model, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 1, kTexture + 0x800 * (call % 4));
                    gDPSetTile(model, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0);
                    gDPLoadSync(model);
                    gDPLoadBlock(model, 7, 0, 0, 32 * 32 - 1, 0x100);
                    gDPPipeSync(model);
                    gDPSetTile(model, rdp::G_IM_FMT_RGBA, rdp::G_IM_SIZ_16b, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0);
                    gDPSetTileSize(model, 0, 0, 0, 31 * 4, 31 * 4);
                }
                f3dex2::gSPVertex(model, kVertices + 16 * 8 * (call % 4), 8, 0);
                // 2,000 over 300 calls: two thirds of them draw seven, the rest six.
                const uint32_t triangles = kTriangles / kCalls + (call % 3 != 2 ? 1 : 0);
                for (uint32_t t = 0; t + 1 < triangles; t += 2) f3dex2::gSP2Triangles(model, 0, 1, 2, 2, 1, 3);
                if (triangles % 2) f3dex2::gSP1Triangle(model, 4, 5, 6);
            }
            f3dex2::gSPPopMatrix(model);
            f3dex2::gSPEndDisplayList(model);
            lists.push_back({address, model.commandCount()});
            f3dex2::gSPDisplayList(main, 0x01000000 + 0x1000 * m);
        }
        if (closeWithFullSync) gDPFullSync(main);
        f3dex2::gSPEndDisplayList(main);
        lists.insert(lists.begin(), {kMainList, main.commandCount()});
    }
};

// A headless renderer over the frame's memory.
struct Renderer {
    explicit Renderer(Frame& frame) : state(frame.rdram.data(), frame.rdram.size(), &miInterrupt, nullptr) {
        connectHeadless(state, interpreter, workloadQueue, emulatorConfig, enhancementConfig, userConfig);
        useFamily(interpreter, state, Orva::GBIFamily::F3DEX2, &Orva::GBI_F3DEX2::setup);
    }

    uint32_t miInterrupt = 0;
    Orva::EmulatorConfiguration emulatorConfig;
    Orva::EnhancementConfiguration enhancementConfig;
    Orva::UserConfiguration userConfig;
    Orva::WorkloadQueue workloadQueue;
    Orva::Interpreter interpreter;
    Orva::State state;
};

}  // namespace synthetic_frame
