// The GPU half of a workload: the device copies of its draw data and the
// buffers its vertex passes write. Kept beside the console-side record (the
// ring holds one of each per slot), and like it never freed between frames:
// buffers only grow.
#pragma once

#include <kiln/kiln.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "orva_buffer_uploader.h"
#include "orva_workload.h"

namespace Orva {

struct RenderWorker;

// The device buffers of the draw data, by the number the passes bind them
// with. Numbers left out are filled by the interpreter's own callers.
enum class DrawBuffer : uint32_t {
    Positions = 0,
    Velocities = 1,
    Texcoords = 2,
    TexcoordVelocities = 3,
    NormColors = 4,
    ViewProjIndices = 5,
    WorldIndices = 6,
    FogIndices = 7,
    LightIndices = 8,
    LightCounts = 9,
    LookAtIndices = 10,
    FaceIndices = 11,
    ModifyPosUints = 12,
    RDPParams = 13,
    RenderParams = 16,
    GPUTiles = 17,
    RSPViewports = 19,
    RSPFogs = 20,
    RSPLights = 21,
    RSPLookAts = 22,
    // Written by the interpolation of in-between frames.
    WorldTransforms = 23,
    ViewProjTransforms = 24,
    PrevWorldTransforms = 25,
    InvTWorldTransforms = 26,
    RDPPositions = 27,
    RDPTexcoords = 28,
    RDPColors = 29,
    Count = 30,
};

struct DrawBuffers {
    std::array<BufferPair, size_t(DrawBuffer::Count)> pairs;

    BufferPair& operator[](DrawBuffer b) { return pairs[size_t(b)]; }
    const BufferPair& operator[](DrawBuffer b) const { return pairs[size_t(b)]; }
};

// A buffer a GPU pass writes, with how much of it this frame's passes
// have written already.
struct ComputedBuffer {
    std::unique_ptr<kiln::RenderBuffer> buffer;
    uint64_t allocatedSize = 0;
    uint64_t computedSize = 0;
};

enum class OutputBuffer : uint32_t {
    ScreenPositions = 0,  // RSP pass, 16 bytes per vertex
    ScreenTexcoords = 1,  // RSP pass, 8
    ScreenColors = 2,     // RSP pass, 16
    WorldPositions = 3,   // world pass, 16
    WorldNormals = 4,     // world pass, 16
    WorldVelocities = 5,  // world pass, 16
    TestZIndices = 6,     // vertex-test-Z pass, 4 per index
    Count = 7,
};

struct OutputBuffers {
    std::array<ComputedBuffer, size_t(OutputBuffer::Count)> buffers;

    ComputedBuffer& operator[](OutputBuffer b) { return buffers[size_t(b)]; }
    const ComputedBuffer& operator[](OutputBuffer b) const { return buffers[size_t(b)]; }
};

struct WorkloadBuffers {
    DrawBuffers drawBuffers;
    OutputBuffers outputBuffers;

    WorkloadBuffers() = default;
    // The uploads point at the pairs: the record stays where it was built.
    WorkloadBuffers(const WorkloadBuffers&) = delete;
    WorkloadBuffers& operator=(const WorkloadBuffers&) = delete;

    // With the workload's own reset: nothing of this frame is computed yet.
    // The buffers stay.
    void reset();
    void resetRSPOutputBuffers();
    void resetWorldOutputBuffers();
    // Sends the elements of each uploaded array in its range [first, last).
    void uploadDrawData(const Workload& workload, RenderWorker* worker, BufferUploader* uploader);
    // Grows the output buffers to the workload's vertex and index counts.
    void updateOutputBuffers(const Workload& workload, RenderWorker* worker);
    static void updateOutputBuffer(RenderWorker* worker, ComputedBuffer& buffer, uint64_t need, uint32_t flags);

private:
    // Built once with the views of each target, then only its data and
    // range change: a frame's upload allocates nothing.
    std::vector<BufferUploader::Upload> uploads;
};

}  // namespace Orva
