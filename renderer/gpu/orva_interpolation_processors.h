// The blends of the frames drawn between two game frames, worked out on the
// render thread for every workload of the current game frame and sent to
// the buffers the vertex and raster passes read: projections (with the
// aspect correction and the free camera), world transforms, tile positions
// and look-ats, each from the matched previous frame towards the current
// one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orva_buffer_uploader.h"
#include "orva_game_frame.h"
#include "orva_workload.h"
#include "orva_workload_buffers.h"

namespace Orva {

struct RenderWorker;

struct InterpolationParams {
    RenderWorker* worker = nullptr;
    // The ring's four workloads and the GPU half of each.
    Workload* workloads = nullptr;
    WorkloadBuffers* workloadBuffers = nullptr;
    const GameFrame* curFrame = nullptr;
    // None when there is no frame to blend from.
    const GameFrame* prevFrame = nullptr;
    // The weight of the display frame being drawn (w0) and of the one
    // before it (w1): 0 is the previous game frame, 1 the current one.
    float weights[2] = {1.0f, 0.0f};
    // Target over source aspect ratio.
    float aspect = 1.0f;
};

// The uploader each processor sends its results through, and the list of
// uploads it reuses from frame to frame.
class InterpolationUploads {
public:
    // A new uploader on the worker's device.
    void setup(RenderWorker* worker);
    BufferUploader* uploader() const { return bufferUploader.get(); }

protected:
    BufferUploader::Upload& nextUpload();
    void submit(RenderWorker* worker);

    std::unique_ptr<BufferUploader> bufferUploader;
    std::vector<BufferUploader::Upload> uploads;
};

class TransformProcessor : public InterpolationUploads {
public:
    void process(const InterpolationParams& params);
    void upload(const InterpolationParams& params);
};

// Tile positions blend in the draw data only: the framebuffer renderer
// sends the frame's tiles itself and takes the blended ones when they are
// there.
class TileProcessor {
public:
    void process(const InterpolationParams& params);
};

class LookAtProcessor : public InterpolationUploads {
public:
    void process(const InterpolationParams& params);
    void upload(const InterpolationParams& params);
};

class ProjectionProcessor : public InterpolationUploads {
public:
    void process(const InterpolationParams& params);
    void processScene(const InterpolationParams& params, const GameScene& scene, uint32_t sceneIndex);
    void upload(const InterpolationParams& params);
    // The factor a projection's x terms are scaled by so that a wider
    // target keeps the game's proportions.
    static float aspectFactor(const Workload& workload, const Projection& projection, uint32_t fbPairIndex,
                              float aspect);
};

}  // namespace Orva
