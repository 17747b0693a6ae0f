// The GPU work of closing a frame on the display-list thread: the draw data
// and transforms sent to each workload's device buffers, the ubershaders
// awaited, the copies recorded and run on the framebuffer worker, and the
// game's own writes into a displayed image turned into framebuffer changes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "orva_buffer_uploader.h"
#include "orva_configuration.h"
#include "orva_frame_submission.h"
#include "orva_framebuffer_operations.h"
#include "orva_render_target_manager.h"
#include "orva_render_to_ram.h"
#include "orva_workload_buffers.h"

namespace Orva {

class FramebufferRenderer;
class GPUTextureCache;
class RasterShaderCache;
class RSPProcessor;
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
        // The GPU tiles of frames drawn into RDRAM.
        BufferUploader* tileUploader = nullptr;
        RasterShaderCache* rasterShaderCache = nullptr;
        GPUTextureCache* textureCache = nullptr;
        const ShaderLibrary* shaderLibrary = nullptr;
        // The display-list side's manager, whose framebuffers the present
        // uploads and the frames drawn into RDRAM name.
        FramebufferManager* framebufferManager = nullptr;
        uint8_t* rdram = nullptr;
        size_t rdramSize = 0;
        const EmulatorConfiguration* emulatorConfig = nullptr;
        // What the targets of frames drawn into RDRAM are made with.
        kiln::RenderMultisampling multisampling;
        bool usesHDR = false;
        // The GPU half kept beside each workload of the ring.
        std::function<WorkloadBuffers*(const Workload&)> buffersOf;
    };

    explicit GPUFrameSubmission(const External& external);
    ~GPUFrameSubmission() override;

    void uploadDrawData(Workload& workload) override;
    void waitForUbershaders() override;
    void submitUploads() override;
    // Rendering to RAM draws the pairs here, on the display-list thread,
    // into targets of this side's own (the render thread keeps drawing the
    // same workload into its targets for display); the first batch also
    // carries the frame's vertex pass.
    void beginRenderToRAM(Workload& workload) override;
    void renderPairsToRAM(Workload& workload, uint32_t first, uint32_t end) override;
    void endRenderToRAM(Workload& workload) override;
    void uploadRAM(Framebuffer& framebuffer, FramebufferChangePool& pool,
                   std::vector<FramebufferOperation>& operations) override;
    // Drops the targets made with the old sample count; only between frames.
    void updateMultisampling(const kiln::RenderMultisampling& multisampling);

    // Targets and framebuffer objects of the frames drawn into RDRAM.
    RenderTargetManager renderTargetManager;

private:
    External ext;
    FramebufferOperationRecorder recorder;
    std::vector<BufferUploader::Upload> transformUploads;
    std::vector<uint32_t> discards;
    bool uploadsSubmitted = false;
    // Made on the first frame drawn into RDRAM.
    std::unique_ptr<FramebufferRenderer> framebufferRenderer;
    std::unique_ptr<RSPProcessor> rspProcessor;
    std::unique_ptr<RenderFramebufferManager> framebufferObjects;
    RenderToRAM renderToRAM;
    FramebufferChangePool changePool;
    std::vector<RenderToRAMPair> batch;
    // The frame's first batch still has the vertex pass to record.
    bool firstBatch = false;
};

}  // namespace Orva
