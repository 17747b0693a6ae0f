// The RSP over synthetic console memory: writers for the records its
// commands read (fixed-point and float matrices, viewports, vertices,
// lights) and the bit assignments of the two main microcode families.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include <hlslpp/hlslpp.h>

#include "zadove_test/renderer_fixture.h"

namespace zadove::test {

// Matrix command parameters of the second-generation microcodes.
constexpr uint8_t kMtxPush = 0x01;
constexpr uint8_t kMtxLoad = 0x02;
constexpr uint8_t kMtxProjection = 0x04;
constexpr uint32_t kCullFront = 0x200;
constexpr uint32_t kCullBack = 0x400;
constexpr uint32_t kCullBoth = 0x600;
constexpr uint32_t kFog = 0x00010000;
constexpr uint32_t kLighting = 0x00020000;
constexpr uint32_t kTextureGen = 0x00040000;
constexpr uint32_t kTextureGenLinear = 0x00080000;

inline Orva::GBI f3dex2Masks() {
    Orva::GBI gbi;
    gbi.family = Orva::GBIFamily::F3DEX2;
    gbi.constants = {{Orva::F3DENUM::G_CULL_BOTH, 0x600},        {Orva::F3DENUM::G_CULL_FRONT, 0x200},
                     {Orva::F3DENUM::G_CULL_BACK, 0x400},        {Orva::F3DENUM::G_MTX_PROJECTION, 0x04},
                     {Orva::F3DENUM::G_MTX_LOAD, 0x02},          {Orva::F3DENUM::G_MTX_PUSH, 0x01},
                     {Orva::F3DENUM::G_SHADING_SMOOTH, 0x200000}};
    return gbi;
}

inline Orva::GBI f3dMasks() {
    Orva::GBI gbi;
    gbi.family = Orva::GBIFamily::F3D;
    gbi.constants = {{Orva::F3DENUM::G_CULL_BOTH, 0x3000},    {Orva::F3DENUM::G_CULL_FRONT, 0x1000},
                     {Orva::F3DENUM::G_CULL_BACK, 0x2000},    {Orva::F3DENUM::G_MTX_PROJECTION, 0x01},
                     {Orva::F3DENUM::G_MTX_LOAD, 0x02},       {Orva::F3DENUM::G_MTX_PUSH, 0x04},
                     {Orva::F3DENUM::G_SHADING_SMOOTH, 0x200}};
    return gbi;
}

inline hlslpp::float4x4 toMatrix(const interop::float4x4& m) {
    hlslpp::float4x4 r;
    for (int row = 0; row < 4; row++)
        for (int c = 0; c < 4; c++) r[row][c] = m.m[row][c];
    return r;
}

class RSPTest : public RendererTest {
protected:
    // Tests of the RSP alone open a framebuffer pair for its draws
    // themselves; whole frames leave that to the RDP's images.
    explicit RSPTest(bool openPair = true) : gbi(f3dex2Masks()) {
        rsp().setGBI(&gbi);
        if (openPair) {
            if (workload().fbPairs.empty()) workload().fbPairs.resize(1);
            if (workload().fbPairCount == 0) workload().fbPairCount = 1;
        }
        if (workload().id == 0) workload().id = 1;
        takeBaseline();
    }

    // A new workload's arrays may start with records of their own (neutral
    // defaults at index 0): the tests count what the RSP appends after them.
    void takeBaseline() {
        worldBase = drawData().worldTransforms.size();
        projectionBase = drawData().viewTransforms.size();
        groupBase = drawData().transformGroups.size();
    }

    Orva::FramebufferPair& pair() { return workload().fbPairs[workload().currentFramebufferPairIndex()]; }

    // The console's 16.16 layout: 16 integer halves, then 16 fraction halves.
    void writeFixedMatrix(uint32_t address, const hlslpp::float4x4& m) {
        for (uint32_t r = 0; r < 4; r++)
            for (uint32_t c = 0; c < 4; c++) {
                const int32_t fixed = int32_t(std::lround(double(m[r][c]) * 65536.0));
                rdram.write16(address + 2 * (4 * r + c), uint16_t(uint32_t(fixed) >> 16));
                rdram.write16(address + 32 + 2 * (4 * r + c), uint16_t(fixed));
            }
    }

    void writeFloatMatrix(uint32_t address, const hlslpp::float4x4& m) {
        for (uint32_t r = 0; r < 4; r++)
            for (uint32_t c = 0; c < 4; c++) rdram.writeFloat(address + 4 * (4 * r + c), m[r][c]);
    }

    // Scale in quarter pixels (and 1/1024 for Z), translate likewise.
    void writeViewport(uint32_t address, int16_t sx, int16_t sy, int16_t sz, int16_t tx, int16_t ty, int16_t tz) {
        const int16_t v[8] = {sx, sy, sz, 0, tx, ty, tz, 0};
        for (uint32_t i = 0; i < 8; i++) rdram.write16(address + 2 * i, uint16_t(v[i]));
    }

    struct Vertex {
        int16_t x = 0, y = 0, z = 0;
        int16_t s = 0, t = 0;
        uint8_t color[4] = {0, 0, 0, 0};
    };

    void writeVertex(uint32_t address, const Vertex& v) {
        rdram.write16(address + 0, uint16_t(v.x));
        rdram.write16(address + 2, uint16_t(v.y));
        rdram.write16(address + 4, uint16_t(v.z));
        rdram.write16(address + 8, uint16_t(v.s));
        rdram.write16(address + 10, uint16_t(v.t));
        for (uint32_t k = 0; k < 4; k++) rdram.write8(address + 12 + k, v.color[k]);
    }

    // A light record: colour, its copy, then the direction bytes.
    void writeLight(uint32_t address, uint32_t color, int8_t dx, int8_t dy, int8_t dz) {
        rdram.write32(address, color);
        rdram.write32(address + 4, color);
        rdram.write8(address + 8, uint8_t(dx));
        rdram.write8(address + 9, uint8_t(dy));
        rdram.write8(address + 10, uint8_t(dz));
    }

    // An identity projection, a 256x256 viewport and the pixel model-view:
    // a vertex's model x and y are its screen pixel.
    void loadScreenTransforms() {
        writeFixedMatrix(kIdentityAddress, hlslpp::float4x4::identity());
        rsp().matrix(kIdentityAddress, kMtxLoad | kMtxProjection);
        setScreenViewport(128.0f, 128.0f);
        loadPixelModelView();
    }

    // The top viewport as setViewport leaves it, set in place so that the
    // triangle tests do not depend on the RDP's horizontal alignment.
    void setScreenViewport(float halfWidth, float halfHeight) {
        Orva::RSP& r = rsp();
        r.viewportStack[r.viewportStackSize - 1] = {{halfWidth, halfHeight, 511.0f / 1024.0f * 4.0f},
                                                    {halfWidth, halfHeight, 511.0f / 1024.0f * 4.0f}};
        r.viewportChanged = true;
    }

    // Model units become screen pixels: the model-view scales them onto clip
    // space, in powers of two so that every step is exact.
    void loadPixelModelView() {
        const hlslpp::float4x4 toClip(1.0f / 128.0f, 0, 0, 0, 0, -1.0f / 128.0f, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1);
        writeFixedMatrix(kPixelMatrixAddress, toClip);
        rsp().matrix(kPixelMatrixAddress, kMtxLoad);
    }

    // Loads vertices at the given screen pixels (through the transforms of
    // loadScreenTransforms) into consecutive slots.
    void loadScreenVertices(uint32_t slot, std::initializer_list<std::pair<int16_t, int16_t>> pixels) {
        uint32_t address = kVertexAddress + 16 * slot;
        uint32_t count = 0;
        for (const auto& [x, y] : pixels) {
            Vertex v;
            v.x = x;
            v.y = y;
            writeVertex(address + 16 * count, v);
            count++;
        }
        rsp().setVertex(address, count, slot);
    }

    static constexpr uint32_t kIdentityAddress = 0x10000;
    static constexpr uint32_t kPixelMatrixAddress = 0x10040;
    static constexpr uint32_t kViewportAddress = 0x10100;
    static constexpr uint32_t kVertexAddress = 0x20000;

    Orva::GBI gbi;
    size_t worldBase = 0, projectionBase = 0, groupBase = 0;
};

}  // namespace zadove::test
