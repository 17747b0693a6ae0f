// The GPU work of closing a frame on the display-list thread: the draw data
// and transforms sent to each workload's device buffers, the ubershaders
// awaited, the copies recorded and run on the framebuffer worker, and the
// game's own writes into a displayed image turned into framebuffer changes.
#pragma once

#include <functional>
#include <vector>

#include "orva_buffer_uploader.h"
#include "orva_frame_submission.h"
#include "orva_framebuffer_operations.h"
#include "orva_workload_buffers.h"

namespace Orva {

class RasterShaderCache;
class TextureCache;
struct RenderWorker;
struct ShaderLibrary;

class GPUFrameSubmission : public FrameSubmission {
public:
    struct External {
        RenderWorker* framebufferWorker = nullptr;
        // The draw data's uploader and the transforms' uploader.
        BufferUploader* drawDataUploader = nullptr;
        BufferUploader* transformUploader = nullptr;
        RasterShaderCache* rasterShaderCache = nullptr;
        TextureCache* textureCache = nullptr;
        const ShaderLibrary* shaderLibrary = nullptr;
        // The display-list side's manager, whose framebuffers the present
        // uploads name.
        FramebufferManager* framebufferManager = nullptr;
        const uint8_t* rdram = nullptr;
        // The GPU half kept beside each workload of the ring.
        std::function<WorkloadBuffers*(const Workload&)> buffersOf;
    };

    explicit GPUFrameSubmission(const External& external);

    void uploadDrawData(Workload& workload) override;
    void waitForUbershaders() override;
    void submitUploads() override;
    // Until pairs are drawn here, rendering to RAM only sends the frame's
    // uploads, once, so the render thread finds its draw data.
    void beginRenderToRAM(Workload& workload) override;
    void renderPairsToRAM(Workload& workload, uint32_t first, uint32_t end) override;
    void endRenderToRAM(Workload& workload) override;
    void uploadRAM(Framebuffer& framebuffer, FramebufferChangePool& pool,
                   std::vector<FramebufferOperation>& operations) override;

private:
    External ext;
    FramebufferOperationRecorder recorder;
    std::vector<BufferUploader::Upload> transformUploads;
    std::vector<uint32_t> discards;
    bool uploadsSubmitted = false;
};

}  // namespace Orva
