/*
 * Copies a workload's draw arrays to the device and keeps the buffers that its vertex passes write
 * large enough. A fixed table of rules describes each uploaded array; the first upload turns it
 * into a list of `Upload` records, and later frames refresh only what changes before handing the
 * list to the uploader. Output buffers are made again only when too small, and their
 * `computedSize` goes back to zero whenever their contents no longer count.
 */
#include "orva_workload_buffers.h"

#include "orva_render_worker.h"

namespace Orva {
namespace {

using kiln::RenderFormat;
namespace Flag = kiln::RenderBufferFlag;

// Rows of the table that use either of these flag sets also list typed formats; rows without
// FORMATTED leave the list empty.
constexpr uint32_t kTexel = Flag::FORMATTED;
constexpr uint32_t kStorageTexel = Flag::STORAGE | Flag::FORMATTED;

// One uploaded array: where its elements are, its range, element size,
// device-buffer flags, typed views and target.
struct UploadRule {
    // A function rather than a pointer, since a vector may move its elements whenever it grows:
    // the address is asked for anew at each upload.
    const void* (*data)(const DrawData&);
    DrawRange range;
    // Bytes per element. `arrayOf` drops the element type, so nothing checks this against the
    // array: a changed struct needs its stride changed here too.
    uint32_t stride;
    uint32_t flags;
    std::vector<RenderFormat> formats;
    DrawBuffer pair;
};

// Makes one plain function for each member, all with the same signature, so that arrays of
// different types fit in one table.
template <auto Member>
const void* arrayOf(const DrawData& d) {
    return (d.*Member).data();
}

const std::vector<UploadRule>& uploadRules() {
    // Built once, on the first call. A row's place is also its index in `uploads`, which is filled
    // from this table once, so the order must not change afterwards. Ranges count elements of the
    // stride: positions are single floats, so [6, 9) means bytes 24 to 36, not nine vertices.
    static const std::vector<UploadRule> rules = {
        {arrayOf<&DrawData::positions>,
         DrawRange::Positions,
         4,
         kTexel,
         {RenderFormat::R32_FLOAT},
         DrawBuffer::Positions},
        {arrayOf<&DrawData::velocities>,
         DrawRange::Velocities,
         4,
         kTexel,
         {RenderFormat::R32_FLOAT},
         DrawBuffer::Velocities},
        {arrayOf<&DrawData::texcoords>,
         DrawRange::Texcoords,
         4,
         kTexel,
         {RenderFormat::R32_FLOAT},
         DrawBuffer::Texcoords},
        {arrayOf<&DrawData::texcoordVelocities>,
         DrawRange::TexcoordVelocities,
         4,
         kTexel,
         {RenderFormat::R32_FLOAT},
         DrawBuffer::TexcoordVelocities},
        // Colours read unsigned, normals signed, from the same bytes.
        {arrayOf<&DrawData::normColors>,
         DrawRange::NormColors,
         1,
         kStorageTexel,
         {RenderFormat::R8_UINT, RenderFormat::R8_SINT},
         DrawBuffer::NormColors},
        {arrayOf<&DrawData::viewProjIndices>,
         DrawRange::ViewProjIndices,
         2,
         kStorageTexel,
         {RenderFormat::R16_UINT},
         DrawBuffer::ViewProjIndices},
        {arrayOf<&DrawData::worldIndices>,
         DrawRange::WorldIndices,
         2,
         kStorageTexel,
         {RenderFormat::R16_UINT},
         DrawBuffer::WorldIndices},
        {arrayOf<&DrawData::fogIndices>,
         DrawRange::FogIndices,
         2,
         kStorageTexel,
         {RenderFormat::R16_UINT},
         DrawBuffer::FogIndices},
        {arrayOf<&DrawData::lightIndices>,
         DrawRange::LightIndices,
         2,
         kStorageTexel,
         {RenderFormat::R16_UINT},
         DrawBuffer::LightIndices},
        {arrayOf<&DrawData::lightCounts>,
         DrawRange::LightCounts,
         1,
         kStorageTexel,
         {RenderFormat::R8_UINT},
         DrawBuffer::LightCounts},
        {arrayOf<&DrawData::lookAtIndices>,
         DrawRange::LookAtIndices,
         2,
         kStorageTexel,
         {RenderFormat::R16_UINT},
         DrawBuffer::LookAtIndices},
        // Acceleration-structure input is added when the device traces rays.
        {arrayOf<&DrawData::triangleIndices>,
         DrawRange::TriangleIndices,
         4,
         Flag::INDEX | Flag::STORAGE,
         {},
         DrawBuffer::FaceIndices},
        {arrayOf<&DrawData::modifyPosUints>,
         DrawRange::ModifyPosUints,
         4,
         kTexel,
         {RenderFormat::R32_UINT},
         DrawBuffer::ModifyPosUints},
        {arrayOf<&DrawData::rdpParams>, DrawRange::RDPParams, 128, Flag::STORAGE, {}, DrawBuffer::RDPParams},
        {arrayOf<&DrawData::renderParams>, DrawRange::RenderParams, 20, Flag::STORAGE, {}, DrawBuffer::RenderParams},
        {arrayOf<&DrawData::gpuTiles>, DrawRange::GPUTiles, 64, Flag::STORAGE, {}, DrawBuffer::GPUTiles},
        {arrayOf<&DrawData::rspViewports>, DrawRange::RSPViewports, 24, Flag::STORAGE, {}, DrawBuffer::RSPViewports},
        {arrayOf<&DrawData::rspFogs>, DrawRange::RSPFogs, 8, Flag::STORAGE, {}, DrawBuffer::RSPFogs},
        {arrayOf<&DrawData::rspLights>, DrawRange::RSPLights, 48, Flag::STORAGE, {}, DrawBuffer::RSPLights},
        {arrayOf<&DrawData::rspLookAts>, DrawRange::RSPLookAts, 24, Flag::STORAGE, {}, DrawBuffer::RSPLookAts},
        {arrayOf<&DrawData::rdpPositions>, DrawRange::RDPPositions, 4, Flag::VERTEX, {}, DrawBuffer::RDPPositions},
        {arrayOf<&DrawData::rdpTexcoords>, DrawRange::RDPTexcoords, 4, Flag::VERTEX, {}, DrawBuffer::RDPTexcoords},
        {arrayOf<&DrawData::rdpColors>, DrawRange::RDPColors, 4, Flag::VERTEX, {}, DrawBuffer::RDPColors},
    };
    return rules;
}

bool tracesRays(const RenderWorker* worker) { return worker->device->getCapabilities().raytracing; }

}  // namespace

void WorkloadBuffers::reset() {
    resetRSPOutputBuffers();
    resetWorldOutputBuffers();
}

// Separate from the world outputs because each display frame computes these again, while the world
// ones are reset there only when a previous frame is valid. Only the count is cleared; the memory
// stays allocated.
void WorkloadBuffers::resetRSPOutputBuffers() {
    for (OutputBuffer b : {OutputBuffer::ScreenPositions, OutputBuffer::ScreenTexcoords, OutputBuffer::ScreenColors})
        outputBuffers[b].computedSize = 0;
}

void WorkloadBuffers::resetWorldOutputBuffers() {
    for (OutputBuffer b : {OutputBuffer::WorldPositions, OutputBuffer::WorldNormals, OutputBuffer::WorldVelocities})
        outputBuffers[b].computedSize = 0;
}

void WorkloadBuffers::uploadDrawData(const Workload& workload, RenderWorker* worker, BufferUploader* uploader) {
    const std::vector<UploadRule>& rules = uploadRules();
    // The first call fills in what stays the same. `target` points into this object's own
    // `drawBuffers`, which is why the object may not be moved or copied.
    if (uploads.empty()) {
        uploads.resize(rules.size());
        for (size_t i = 0; i < rules.size(); i++) {
            uploads[i].stride = rules[i].stride;
            uploads[i].bufferFlags = rules[i].flags;
            uploads[i].formats = rules[i].formats;
            uploads[i].target = &drawBuffers[rules[i].pair];
        }
    }
    const bool rayTracing = tracesRays(worker);
    for (size_t i = 0; i < rules.size(); i++) {
        const DrawDataRange& range = workload.drawRanges[size_t(rules[i].range)];
        BufferUploader::Upload& upload = uploads[i];
        // Only the address is kept, so the workload's arrays must stay as they are until the
        // uploader has read them.
        upload.data = rules[i].data(workload.drawData);
        upload.first = range.first;
        upload.last = range.last;
        // Built from the rule's flags each time, not added to last frame's, so the result depends
        // only on the current device.
        if (rules[i].pair == DrawBuffer::FaceIndices)
            upload.bufferFlags = rules[i].flags | (rayTracing ? Flag::ACCELERATION_STRUCTURE_INPUT : 0);
    }
    uploader->submit(worker, uploads);
}

// Run this before the passes that write the outputs: a buffer that grows here loses what it held.
void WorkloadBuffers::updateOutputBuffers(const Workload& workload, RenderWorker* worker) {
    const uint64_t vertexCount = workload.drawData.vertexCount();
    const struct {
        OutputBuffer buffer;
        // Counted in 64 bits: 1000 vertices need 16000 bytes of screen positions, and an index
        // count of 2^30 times 4 would wrap to zero in 32 bits.
        uint64_t need;
        // Only the uses particular to this output; `updateOutputBuffer` adds the storage and
        // unordered access that they all share.
        uint32_t flags;
    } outputs[] = {
        {OutputBuffer::ScreenPositions, 16 * vertexCount, Flag::VERTEX},
        {OutputBuffer::ScreenTexcoords, 8 * vertexCount, Flag::VERTEX},
        {OutputBuffer::ScreenColors, 16 * vertexCount, Flag::VERTEX},
        {OutputBuffer::WorldPositions, 16 * vertexCount,
         tracesRays(worker) ? Flag::ACCELERATION_STRUCTURE_INPUT : Flag::NONE},
        {OutputBuffer::WorldNormals, 16 * vertexCount, Flag::NONE},
        {OutputBuffer::WorldVelocities, 16 * vertexCount, Flag::NONE},
        {OutputBuffer::TestZIndices, 4 * uint64_t(workload.vertexTestZIndexCount), Flag::INDEX | Flag::STORAGE},
    };
    for (const auto& output : outputs) {
        ComputedBuffer& buffer = outputBuffers[output.buffer];
        // Buffers never shrink. A need of zero is not above an allocated size of zero, so an
        // output not needed yet keeps a null buffer.
        if (buffer.allocatedSize < output.need) updateOutputBuffer(worker, buffer, output.need, output.flags);
    }
}

void WorkloadBuffers::updateOutputBuffer(RenderWorker* worker, ComputedBuffer& buffer, uint64_t need, uint32_t flags) {
    // The grown size is stored, not the need, so that later frames are compared with the real
    // capacity.
    buffer.allocatedSize = BufferUploader::grownSize(need);
    // Every output is written by a compute pass.
    buffer.buffer.reset();
    // The old buffer is released before the new one is asked for, and nothing is copied across.
    // The GPU must have finished with the old one by now.
    buffer.buffer = worker->device->createBuffer(
        kiln::RenderBufferDesc::DefaultBuffer(buffer.allocatedSize, flags | Flag::STORAGE | Flag::UNORDERED_ACCESS));
    // The new memory holds no results; a count left over would pass for finished work.
    buffer.computedSize = 0;
}

}  // namespace Orva
