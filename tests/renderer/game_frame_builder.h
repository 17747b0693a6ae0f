// Workloads built by hand for frame matching and interpolation: a colour
// image with projections, world transforms with their groups and calls
// that use them.
#pragma once

#include <cstdint>

#include "orva_frame_matching.h"
#include "orva_workload.h"

namespace zadove::test {

// Copies by row and column index without transposing, so fromInterop undoes it exactly.
inline interop::float4x4 toInterop(const hlslpp::float4x4& m) {
    interop::float4x4 r;
    for (int row = 0; row < 4; row++)
        for (int c = 0; c < 4; c++) r.m[row][c] = m[row][c];
    return r;
}

inline hlslpp::float4x4 fromInterop(const interop::float4x4& m) {
    hlslpp::float4x4 r;
    for (int row = 0; row < 4; row++)
        for (int c = 0; c < 4; c++) r[row][c] = m.m[row][c];
    return r;
}

inline hlslpp::float4x4 translation(float x, float y, float z) {
    return Orva::matrixTranslation(hlslpp::float3(x, y, z));
}

// Laid out for row vectors, as in mul(view, proj): a point (x, y, z, 1) becomes (scale * x, scale
// * y, -z - 2, -z). At z = -4 that is z 2 over w 4, a depth of 0.5.
inline hlslpp::float4x4 perspective(float scale) { return {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0}; }

struct GameFrameBuilder {
    Orva::WorkloadQueue& queue;

    // A workload drawing into one 320-pixel colour image.
    Orva::Workload& start(uint32_t w) {
        Orva::Workload& workload = queue.workloads[w];
        workload.begin(w + 1);
        workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
        return workload;
    }

    // A projection over the whole 320 x 240 image with a centred viewport.
    uint32_t addProjection(Orva::Workload& workload, Orva::Projection::Type type, const hlslpp::float4x4& view,
                           const hlslpp::float4x4& proj, uint32_t pairIndex = 0) {
        Orva::DrawData& d = workload.drawData;
        // Read before the pushes, because it is the slot they are about to fill. The matrix arrays
        // must grow together, since transformsIndex is the single index stored for them.
        const uint32_t index = uint32_t(d.viewTransforms.size());
        d.viewTransforms.push_back(toInterop(view));
        d.projTransforms.push_back(toInterop(proj));
        d.viewProjTransforms.push_back(toInterop(mul(view, proj)));
        d.viewProjTransformGroups.push_back(0);
        d.rspViewports.push_back({{160, 120, 511}, {160, 120, 511}});
        d.rspViewportOrigins.push_back(0x800);
        d.rspClipRatios.insert(d.rspClipRatios.end(), {1, 1, -1, -1});
        Orva::FramebufferPair& pair = workload.fbPairs[pairIndex];
        // The count, not the vector's size, says where the next projection goes: at count 2 the
        // vector is made 3 long and slot 2 is filled.
        pair.projections.resize(pair.projectionCount + 1);
        Orva::Projection& projection = pair.projections[pair.projectionCount++];
        projection.type = type;
        projection.transformsIndex = index;
        // The rectangle is in quarter pixels: 1280 / 4 = 320 and 960 / 4 = 240.
        projection.scissorRect = Orva::FixedRect(0, 0, 1280, 960);
        // This is the position within the pair, not the transform index. addCall looks it up in
        // pair 0, so pass it only indices of projections added there.
        return pair.projectionCount - 1;
    }

    // Every transform gets a group of its own, even when ids repeat. The returned index is what
    // addCall expects as minWorld or maxWorld.
    uint32_t addTransform(Orva::Workload& workload, const hlslpp::float4x4& world,
                          uint32_t id = Orva::GameFrame::kNoTransformId, uint8_t positionMode = 2) {
        Orva::DrawData& d = workload.drawData;
        Orva::TransformGroup group;
        group.groupId = id;
        group.position = positionMode;
        d.transformGroups.push_back(group);
        d.worldTransformGroups.push_back(uint32_t(d.transformGroups.size() - 1));
        d.worldTransforms.push_back(toInterop(world));
        return uint32_t(d.worldTransforms.size() - 1);
    }

    void addCall(Orva::Workload& workload, uint32_t projectionIndex, uint32_t triangles, uint32_t minWorld,
                 uint32_t maxWorld) {
        // The projection must already exist, since the index is not checked.
        Orva::Projection& projection = workload.fbPairs[0].projections[projectionIndex];
        Orva::GameCall call;
        call.callDesc.triangleCount = triangles;
        call.callDesc.minWorldIndex = minWorld;
        call.callDesc.maxWorldIndex = maxWorld;
        projection.gameCalls.push_back(call);
        projection.gameCallCount++;
    }
};

}  // namespace zadove::test
