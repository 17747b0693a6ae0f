/*
 * Turns uploaded vertex data into screen-space and world-space buffers with compute dispatches,
 * taking just the vertices the frame has not covered yet. Each processor works in two steps:
 * process fixes the vertex range, fills the push block and points the descriptor sets at the
 * buffers, then recordCommandList puts barriers around a dispatch that uses what process left in
 * the object. Progress within a frame lives in the computedSize of the output buffers, which
 * process advances before anything is recorded. So each process call needs its own
 * recordCommandList before the next call overwrites the range.
 */
#include "orva_rsp_processor.h"

#include <initializer_list>

#include "orva_render_worker.h"
#include "orva_shader_library.h"

namespace Orva {
namespace {

using Stage = uint32_t;
namespace Access = kiln::RenderBufferAccess;
namespace BarrierStage = kiln::RenderBarrierStage;

// A typed view of a pair's device buffer; left unwritten when the pair has
// no such view.
void bindTexel(kiln::RenderDescriptorSetBase& set, uint32_t binding, const BufferPair& pair, size_t view = 0) {
    // With no such view setBuffer is not called, so the binding keeps whatever it held before.
    if (view < pair.formattedViews.size())
        set.setBuffer(binding, pair.deviceBuffer.get(), 0, nullptr, pair.formattedViews[view].get());
}

// The stride is the byte size of one element and has to agree with the element type the program
// declares at this binding. The view starts at element 0.
void bindStructured(kiln::RenderDescriptorSetBase& set, uint32_t binding, const kiln::RenderBuffer* buffer,
                    uint32_t stride) {
    const kiln::RenderBufferStructuredView view{stride, 0};
    set.setBuffer(binding, buffer, 0, &view);
}

// Moves the named output buffers to `access` for the passes of `stages`.
void barrier(RenderWorker* worker, Stage stages, uint32_t access, const OutputBuffers* outputs,
             std::initializer_list<OutputBuffer> buffers) {
    // Room for three buffers, the most a pass here writes; a longer list needs a larger array, as
    // the loop does not check the count.
    kiln::RenderBufferBarrier barriers[3];
    uint32_t count = 0;
    for (OutputBuffer b : buffers) barriers[count++] = {(*outputs)[b].buffer.get(), access};
    worker->commandList->barriers(stages, barriers, count, nullptr, 0);
}

// Records one compute pass over `count` elements. The pipeline layout is set before the push
// constants and the descriptor set, since both are interpreted through it.
void dispatch(RenderWorker* worker, const ShaderRecord& record, const void* push, uint32_t pushSize,
              kiln::RenderDescriptorSet* set, uint32_t count) {
    kiln::RenderCommandList* list = worker->commandList.get();
    list->setPipeline(record.pipeline.get());
    list->setComputePipelineLayout(record.pipelineLayout.get());
    list->setComputePushConstants(0, push, 0, pushSize);
    list->setComputeDescriptorSet(set, 0);
    // Rounds up so that a partly filled last group still runs: 64 elements give one group, 65 give
    // (65 + 63) / 64 = 2. The program gets the exact count in its push block and can skip the
    // surplus threads.
    list->dispatch((count + kVertexGroupSize - 1) / kVertexGroupSize, 1, 1);
}

// The vertices past what the frame's earlier passes computed, and the
// computed sizes grown by them.
std::pair<uint32_t, uint32_t> newVertices(const ProcessParams& params, OutputBuffer first,
                                          std::initializer_list<std::pair<OutputBuffer, uint64_t>> grown) {
    const uint32_t total = params.drawData->vertexCount();
    // A position takes 16 bytes, so the size of `first` tells how many vertices are done: with
    // 1600 bytes computed and 150 vertices in total, start is 100 and count is 50. This has to be
    // read before the sizes grow below.
    const uint32_t start = uint32_t((*params.outputBuffers)[first].computedSize / 16);
    // A workload that lost vertices since has nothing new.
    const uint32_t count = total > start ? total - start : 0;
    // All the listed buffers grow by the same count, which keeps them in step with `first`, the
    // one the start is read from. For 50 new vertices a 16-byte buffer grows by 800 bytes and an
    // 8-byte one by 400; for none the sizes stay as they are.
    for (const auto& [buffer, bytes] : grown) (*params.outputBuffers)[buffer].computedSize += bytes * count;
    return {start, count};
}

}  // namespace

// Also used by the shader library to build the pipeline layout, so a change here alters both the
// set and the pipeline.
void RSPProcessBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    // The loops rely on the binding numbers being consecutive within each kind: 1 to 12 are
    // formatted, 13 to 18 structured, 19 to 21 writable. A new binding must be numbered inside the
    // run of its own kind.
    for (uint32_t binding = SrcPos; binding <= SrcLookAtIndices; binding++) builder.addFormattedBuffer(binding);
    for (uint32_t binding = RSPViewportVector; binding <= WorldTransforms; binding++)
        builder.addStructuredBuffer(binding);
    for (uint32_t binding = DstPos; binding <= DstCol; binding++) builder.addReadWriteStructuredBuffer(binding);
    builder.end();
}

void RSPModifyBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    builder.addFormattedBuffer(SrcModifyPos);
    builder.addReadWriteStructuredBuffer(ScreenPos);
    builder.end();
}

void RSPWorldBindings::describe(kiln::RenderDescriptorSetBuilder& builder) {
    builder.begin();
    // The same grouping by number as in the RSP set: 1 to 4 formatted, 5 to 7 structured, 8 to 10
    // writable.
    for (uint32_t binding = SrcPos; binding <= SrcIndices; binding++) builder.addFormattedBuffer(binding);
    for (uint32_t binding = WorldMats; binding <= PrevWorldMats; binding++) builder.addStructuredBuffer(binding);
    for (uint32_t binding = DstPos; binding <= DstVel; binding++) builder.addReadWriteStructuredBuffer(binding);
    builder.end();
}

// The sets are made once here and rewritten by each process call.
RSPProcessor::RSPProcessor(kiln::RenderDevice* device)
    : descriptorSet(std::make_unique<RSPProcessDescriptorSet>(device)),
      modifyDescriptorSet(std::make_unique<RSPModifyDescriptorSet>(device)) {}

void RSPProcessor::process(const ProcessParams& params) {
    using B = RSPProcessBindings;
    // The figures are bytes per vertex and match the strides the three outputs are bound with
    // below. The start comes from the screen positions.
    const auto [start, count] = newVertices(
        params, OutputBuffer::ScreenPositions,
        {{OutputBuffer::ScreenPositions, 16}, {OutputBuffer::ScreenTexcoords, 8}, {OutputBuffer::ScreenColors, 16}});
    processCB = {start, count, params.weights.first, params.weights.second};

    const DrawBuffers& pairs = *params.drawBuffers;
    RSPProcessDescriptorSet& set = *descriptorSet;
    bindTexel(set, B::SrcPos, pairs[DrawBuffer::Positions]);
    bindTexel(set, B::SrcVel, pairs[DrawBuffer::Velocities]);
    bindTexel(set, B::SrcTc, pairs[DrawBuffer::Texcoords]);
    bindTexel(set, B::SrcTcVel, pairs[DrawBuffer::TexcoordVelocities]);
    // Colours and normals share one buffer, read through two typed views of the same bytes: view 0
    // for the colour and view 1 for the normal.
    bindTexel(set, B::SrcCol, pairs[DrawBuffer::NormColors], 0);
    bindTexel(set, B::SrcNorm, pairs[DrawBuffer::NormColors], 1);
    bindTexel(set, B::SrcViewProjIndices, pairs[DrawBuffer::ViewProjIndices]);
    bindTexel(set, B::SrcWorldIndices, pairs[DrawBuffer::WorldIndices]);
    bindTexel(set, B::SrcFogIndices, pairs[DrawBuffer::FogIndices]);
    bindTexel(set, B::SrcLightIndices, pairs[DrawBuffer::LightIndices]);
    bindTexel(set, B::SrcLightCounts, pairs[DrawBuffer::LightCounts]);
    bindTexel(set, B::SrcLookAtIndices, pairs[DrawBuffer::LookAtIndices]);
    bindStructured(set, B::RSPViewportVector, pairs[DrawBuffer::RSPViewports].deviceBuffer.get(), 24);
    bindStructured(set, B::RSPFogVector, pairs[DrawBuffer::RSPFogs].deviceBuffer.get(), 8);
    bindStructured(set, B::RSPLightVector, pairs[DrawBuffer::RSPLights].deviceBuffer.get(), 48);
    bindStructured(set, B::RSPLookAtVector, pairs[DrawBuffer::RSPLookAts].deviceBuffer.get(), 24);
    bindStructured(set, B::ViewProjTransforms, pairs[DrawBuffer::ViewProjTransforms].deviceBuffer.get(), 64);
    bindStructured(set, B::WorldTransforms, pairs[DrawBuffer::WorldTransforms].deviceBuffer.get(), 64);
    const OutputBuffers& outputs = *params.outputBuffers;
    // Whole buffers are bound, not just the new part; vertexStart in the push block tells the
    // program where to begin.
    bindStructured(set, B::DstPos, outputs[OutputBuffer::ScreenPositions].buffer.get(), 16);
    bindStructured(set, B::DstTc, outputs[OutputBuffer::ScreenTexcoords].buffer.get(), 8);
    bindStructured(set, B::DstCol, outputs[OutputBuffer::ScreenColors].buffer.get(), 16);

    // One modification is two words: where and what.
    modifyCB.modifyCount = uint32_t(params.drawData->modifyPosUints.size() * sizeof(uint32_t) / 8);
    // Unlike the vertices, the modifications are not taken incrementally: the count covers the
    // whole list on each call. Six words are 24 bytes and make three modifications; an odd last
    // word is dropped by the division.
    bindTexel(*modifyDescriptorSet, RSPModifyBindings::SrcModifyPos, pairs[DrawBuffer::ModifyPosUints]);
    bindStructured(*modifyDescriptorSet, RSPModifyBindings::ScreenPos,
                   outputs[OutputBuffer::ScreenPositions].buffer.get(), 16);
}

void RSPProcessor::recordCommandList(RenderWorker* worker, const ShaderLibrary* shaderLibrary,
                                     const OutputBuffers* outputBuffers) {
    const auto screen = {OutputBuffer::ScreenPositions, OutputBuffer::ScreenTexcoords, OutputBuffer::ScreenColors};
    // The vertex pass has to come first, because the modifications overwrite positions it has just
    // written. In the other order their results would be lost for new vertices.
    if (processCB.vertexCount > 0) {
        barrier(worker, BarrierStage::COMPUTE, Access::WRITE, outputBuffers, screen);
        dispatch(worker, shaderLibrary->rspProcess, &processCB, sizeof(processCB), descriptorSet->get(),
                 processCB.vertexCount);
        barrier(worker, BarrierStage::GRAPHICS, Access::READ, outputBuffers, screen);
    }
    // Checked apart from the vertex count, since there can be modifications without new vertices.
    // The barrier back to writing also makes this pass wait for the positions of the one above.
    if (modifyCB.modifyCount > 0) {
        barrier(worker, BarrierStage::COMPUTE, Access::WRITE, outputBuffers, {OutputBuffer::ScreenPositions});
        dispatch(worker, shaderLibrary->rspModify, &modifyCB, sizeof(modifyCB), modifyDescriptorSet->get(),
                 modifyCB.modifyCount);
        barrier(worker, BarrierStage::GRAPHICS, Access::READ, outputBuffers, {OutputBuffer::ScreenPositions});
    }
}

VertexProcessor::VertexProcessor(kiln::RenderDevice* device)
    : descriptorSet(std::make_unique<RSPWorldDescriptorSet>(device)) {}

void VertexProcessor::process(const ProcessParams& params) {
    using B = RSPWorldBindings;
    // Tracks its own progress through the world positions, independent of how far the screen-space
    // pass has come.
    const auto [start, count] = newVertices(
        params, OutputBuffer::WorldPositions,
        {{OutputBuffer::WorldPositions, 16}, {OutputBuffer::WorldNormals, 16}, {OutputBuffer::WorldVelocities, 16}});
    // Swapped against the RSP pass: see the program.
    worldCB = {start, count, params.weights.second, params.weights.first};

    const DrawBuffers& pairs = *params.drawBuffers;
    RSPWorldDescriptorSet& set = *descriptorSet;
    bindTexel(set, B::SrcPos, pairs[DrawBuffer::Positions]);
    bindTexel(set, B::SrcVel, pairs[DrawBuffer::Velocities]);
    bindTexel(set, B::SrcNorm, pairs[DrawBuffer::NormColors], 1);
    bindTexel(set, B::SrcIndices, pairs[DrawBuffer::WorldIndices]);
    bindStructured(set, B::WorldMats, pairs[DrawBuffer::WorldTransforms].deviceBuffer.get(), 64);
    bindStructured(set, B::InvTWorldMats, pairs[DrawBuffer::InvTWorldTransforms].deviceBuffer.get(), 64);
    bindStructured(set, B::PrevWorldMats, pairs[DrawBuffer::PrevWorldTransforms].deviceBuffer.get(), 64);
    const OutputBuffers& outputs = *params.outputBuffers;
    bindStructured(set, B::DstPos, outputs[OutputBuffer::WorldPositions].buffer.get(), 16);
    bindStructured(set, B::DstNorm, outputs[OutputBuffer::WorldNormals].buffer.get(), 16);
    bindStructured(set, B::DstVel, outputs[OutputBuffer::WorldVelocities].buffer.get(), 16);
}

void VertexProcessor::recordCommandList(RenderWorker* worker, const ShaderLibrary* shaderLibrary,
                                        const OutputBuffers* outputBuffers) {
    // Without new vertices the buffers keep their contents and need no barriers.
    if (worldCB.vertexCount == 0) return;
    const auto world = {OutputBuffer::WorldPositions, OutputBuffer::WorldNormals, OutputBuffer::WorldVelocities};
    barrier(worker, BarrierStage::COMPUTE, Access::WRITE, outputBuffers, world);
    dispatch(worker, shaderLibrary->rspWorld, &worldCB, sizeof(worldCB), descriptorSet->get(), worldCB.vertexCount);
    // The results are handed to later compute passes, where the screen-space ones go to the
    // graphics stages.
    barrier(worker, BarrierStage::COMPUTE, Access::READ, outputBuffers, world);
}

}  // namespace Orva
