#include "orva_gpu_frame_submission.h"

#include "orva_raster_shader.h"
#include "orva_raster_shader_cache.h"
#include "orva_render_worker.h"
#include "orva_texture_cache.h"

namespace Orva {

GPUFrameSubmission::GPUFrameSubmission(const External& external)
    : ext(external), recorder(*external.framebufferManager) {
    // The two matrix arrays the calls index, sent whole by their ranges.
    transformUploads.resize(2);
    for (BufferUploader::Upload& upload : transformUploads) {
        upload.stride = sizeof(interop::float4x4);
        upload.bufferFlags = kiln::RenderBufferFlag::STORAGE;
    }
}

void GPUFrameSubmission::uploadDrawData(Workload& workload) {
    WorkloadBuffers* buffers = ext.buffersOf ? ext.buffersOf(workload) : nullptr;
    if (buffers == nullptr) return;
    buffers->uploadDrawData(workload, ext.framebufferWorker, ext.drawDataUploader);
    buffers->updateOutputBuffers(workload, ext.framebufferWorker);
    const struct {
        const std::vector<interop::float4x4>& data;
        DrawRange range;
        DrawBuffer buffer;
    } transforms[] = {
        {workload.drawData.worldTransforms, DrawRange::WorldTransforms, DrawBuffer::WorldTransforms},
        {workload.drawData.viewProjTransforms, DrawRange::ViewProjTransforms, DrawBuffer::ViewProjTransforms},
    };
    for (size_t i = 0; i < transformUploads.size(); i++) {
        BufferUploader::Upload& upload = transformUploads[i];
        const DrawDataRange& range = workload.drawRanges[size_t(transforms[i].range)];
        upload.data = transforms[i].data.data();
        upload.first = range.first;
        upload.last = range.last;
        upload.target = &buffers->drawBuffers[transforms[i].buffer];
    }
    ext.transformUploader->submit(ext.framebufferWorker, transformUploads);
    uploadsSubmitted = false;
}

void GPUFrameSubmission::waitForUbershaders() {
    if (ext.rasterShaderCache != nullptr && ext.rasterShaderCache->getGPUShaderUber() != nullptr) {
        ext.rasterShaderCache->getGPUShaderUber()->waitForPipelineCreation();
    }
}

void GPUFrameSubmission::submitUploads() {
    if (uploadsSubmitted) return;
    {
        RenderWorkerExecution execution(ext.framebufferWorker);
        for (BufferUploader* uploader : {ext.drawDataUploader, ext.transformUploader}) {
            uploader->commandListBeforeBarriers(ext.framebufferWorker);
        }
        for (BufferUploader* uploader : {ext.drawDataUploader, ext.transformUploader}) {
            uploader->commandListCopyResources(ext.framebufferWorker);
        }
        for (BufferUploader* uploader : {ext.drawDataUploader, ext.transformUploader}) {
            uploader->commandListAfterBarriers(ext.framebufferWorker);
        }
        // The list must not run before the copies into the upload buffers
        // are done.
        ext.drawDataUploader->wait();
        ext.transformUploader->wait();
    }
    if (ext.textureCache != nullptr) ext.textureCache->waitForGPUUploads();
    uploadsSubmitted = true;
}

void GPUFrameSubmission::beginRenderToRAM(Workload&) {
    waitForUbershaders();
    if (ext.textureCache != nullptr) ext.textureCache->incrementLock();
}

void GPUFrameSubmission::renderPairsToRAM(Workload&, uint32_t, uint32_t) { submitUploads(); }

void GPUFrameSubmission::endRenderToRAM(Workload&) {
    submitUploads();
    if (ext.textureCache != nullptr) ext.textureCache->decrementLock();
}

void GPUFrameSubmission::uploadRAM(Framebuffer& framebuffer, FramebufferChangePool& pool,
                                   std::vector<FramebufferOperation>& operations) {
    Framebuffer* framebuffers[] = {&framebuffer};
    RenderWorkerExecution execution(ext.framebufferWorker);
    recorder.uploadRAM(ext.framebufferWorker, framebuffers, 1, pool, ext.rdram, false, operations, discards,
                       ext.shaderLibrary);
}

}  // namespace Orva
