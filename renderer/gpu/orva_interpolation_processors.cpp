/*
 * Blends the current frame's world transforms, tiles, look-at vectors and camera matrices with
 * those of the matched previous frame, and sends results to storage buffers. A process call writes
 * blended copies into each workload's DrawData and leaves the captured values alone; the upload
 * call after it points records at those vectors and submits them. So setup comes first, then
 * process, then upload, with the vectors unchanged until the submit. weights[0] places the
 * interpolated values between the two frames and weights[1] places the values kept as the previous
 * ones. Whatever has no match in the GameFrameMap falls back on the captured values.
 */
#include "orva_interpolation_processors.h"

#include <algorithm>
#include <cmath>

#include "orva_render_worker.h"

namespace Orva {

namespace {

// Row and column indices stay as they are here and in toInterop, so a round trip transposes
// nothing.
hlslpp::float4x4 matrixOf(const interop::float4x4& m) {
    hlslpp::float4x4 r;
    for (uint32_t row = 0; row < 4; row++) r[row] = {m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]};
    return r;
}

interop::float4x4 toInterop(const hlslpp::float4x4& m) {
    interop::float4x4 r;
    for (uint32_t row = 0; row < 4; row++)
        for (uint32_t c = 0; c < 4; c++) r.m[row][c] = m[row][c];
    return r;
}

// Normals need this matrix to stay perpendicular to their surface under an uneven scale: a scale
// of 2 along x becomes 0.5 along x.
interop::float4x4 inverseTranspose(const hlslpp::float4x4& m) {
    return toInterop(hlslpp::transpose(hlslpp::inverse(m)));
}

// True only when there is a previous frame, the workload has a map and that map is matched. The
// map can be non-null on a false return, so callers have to go by the result and not by the
// pointer.
bool matchedWith(const InterpolationParams& params, uint32_t w, const GameFrameMap::WorkloadMap*& map) {
    map = nullptr;
    if (params.prevFrame == nullptr || w >= params.curFrame->workloadMaps.size()) return false;
    map = &params.curFrame->workloadMaps[w];
    return map->matched;
}

// Sent whole into a storage buffer of 64-byte matrices or other records.
void fill(BufferUploader::Upload& upload, const void* data, uint64_t count, uint64_t stride, BufferPair& target) {
    // The record keeps only pointers to the data and the target pair. The vector behind it must
    // not grow, shrink or go away before submit has run.
    upload.data = data;
    upload.first = 0;
    upload.last = count;
    upload.stride = stride;
    upload.bufferFlags = kiln::RenderBufferFlag::STORAGE;
    upload.formats.clear();
    upload.target = &target;
}

}  // namespace

void InterpolationUploads::setup(RenderWorker* worker) {
    // The old uploader is destroyed before the new one is built; the assignment alone would have
    // both alive for a moment.
    bufferUploader.reset();
    bufferUploader = std::make_unique<BufferUploader>(worker->device);
}

// Emptied by each upload with its capacity kept; the records carry no
// formats, so refilling them allocates nothing.
BufferUploader::Upload& InterpolationUploads::nextUpload() { return uploads.emplace_back(); }

// Needs setup to have run. The list is not emptied here, so each upload clears it first; otherwise
// the records of the last call, with their old pointers, would be sent again.
void InterpolationUploads::submit(RenderWorker* worker) { bufferUploader->submit(worker, uploads); }

void TransformProcessor::process(const InterpolationParams& params) {
    const float w0 = params.weights[0], w1 = params.weights[1];
    for (uint32_t w : params.curFrame->workloads) {
        DrawData& d = params.workloads[w].drawData;
        // Cleared and then refilled by push_back in the order of worldTransforms, so that one
        // index means the same transform in every list.
        d.prevWorldTransforms.clear();
        d.invTWorldTransforms.clear();
        d.interpolatedWorldTransforms.clear();
        const GameFrameMap::WorkloadMap* map = nullptr;
        if (!matchedWith(params, w, map)) {
            // Only the inverse transposes are made here. The two blended lists stay empty, and
            // upload reads the difference in size as the sign to send the captured transforms
            // instead.
            for (const interop::float4x4& m : d.worldTransforms)
                d.invTWorldTransforms.push_back(inverseTranspose(matrixOf(m)));
            continue;
        }
        // The blend starts from the previous workload's captured transforms, not its blended ones,
        // so errors do not build up from frame to frame.
        const DrawData& prevData = params.workloads[map->prevWorkloadIndex].drawData;
        for (uint32_t i = 0; i < d.worldTransforms.size(); i++) {
            const hlslpp::float4x4 cur = matrixOf(d.worldTransforms[i]);
            const GameFrameMap::TransformMap* entry = i < map->transforms.size() ? &map->transforms[i] : nullptr;
            // A transform can lack a partner in three ways: the map is shorter than the list, the
            // entry is not valid, or its index lies past the previous list.
            if (entry != nullptr && entry->valid && entry->prevIndex < prevData.worldTransforms.size()) {
                const hlslpp::float4x4 prev = matrixOf(prevData.worldTransforms[entry->prevIndex]);
                d.prevWorldTransforms.push_back(toInterop(entry->rigidBody.lerp(w1, prev, cur, false)));
                const hlslpp::float4x4 blended = entry->rigidBody.lerp(w0, prev, cur, false);
                d.interpolatedWorldTransforms.push_back(toInterop(blended));
                // Taken from the blended matrix, so that normals agree with the positions drawn
                // and not with the frame's final pose.
                d.invTWorldTransforms.push_back(inverseTranspose(blended));
            } else {
                // An unmatched transform is still pushed to all three lists. Skipping it would
                // shift every later index and make the sizes differ in upload.
                d.interpolatedWorldTransforms.push_back(d.worldTransforms[i]);
                d.prevWorldTransforms.push_back(d.worldTransforms[i]);
                d.invTWorldTransforms.push_back(inverseTranspose(cur));
            }
        }
    }
}

void TransformProcessor::upload(const InterpolationParams& params) {
    uploads.clear();
    for (uint32_t w : params.curFrame->workloads) {
        const DrawData& d = params.workloads[w].drawData;
        DrawBuffers& pairs = params.workloadBuffers[w].drawBuffers;
        const uint64_t count = d.worldTransforms.size();
        // A workload without a match blended nothing: its own transforms
        // keep the pairs whole.
        const bool blended = d.interpolatedWorldTransforms.size() == count;
        fill(nextUpload(), blended ? d.interpolatedWorldTransforms.data() : d.worldTransforms.data(), count, 64,
             pairs[DrawBuffer::WorldTransforms]);
        fill(nextUpload(), blended ? d.prevWorldTransforms.data() : d.worldTransforms.data(), count, 64,
             pairs[DrawBuffer::PrevWorldTransforms]);
        // The count is capped by the list's own size, so the record cannot reach past its end.
        fill(nextUpload(), d.invTWorldTransforms.data(), std::min<uint64_t>(count, d.invTWorldTransforms.size()), 64,
             pairs[DrawBuffer::InvTWorldTransforms]);
    }
    submit(params.worker);
}

void TileProcessor::process(const InterpolationParams& params) {
    if (params.prevFrame == nullptr) return;
    const float w = params.weights[0];
    for (uint32_t index : params.curFrame->workloads) {
        const GameFrameMap::WorkloadMap* map = nullptr;
        if (!matchedWith(params, index, map)) continue;
        DrawData& d = params.workloads[index].drawData;
        // The whole tile is copied first: tiles without a valid entry, and the fields other than
        // the four corners, keep their current values.
        d.interpolatedRdpTiles = d.rdpTiles;
        for (uint32_t t = 0; t < d.interpolatedRdpTiles.size() && t < map->tiles.size(); t++) {
            const GameFrameMap::TileMap& tile = map->tiles[t];
            if (!tile.valid) continue;
            const interop::RDPTile& cur = d.rdpTiles[t];
            interop::RDPTile& out = d.interpolatedRdpTiles[t];
            const float current[4] = {cur.uls, cur.ult, cur.lrs, cur.lrt};
            float* blended[4] = {&out.uls, &out.ult, &out.lrs, &out.lrt};
            // Weight 0 gives the previous corner and 1 the current one: from 8 to 12 at 0.25, (12
            // - 8) * 0.25 + 8 = 9.
            for (uint32_t k = 0; k < 4; k++) *blended[k] = (current[k] - tile.previous[k]) * w + tile.previous[k];
        }
    }
}

void LookAtProcessor::process(const InterpolationParams& params) {
    if (params.prevFrame == nullptr) return;
    // The map holds deltas here and not previous values, so the blend steps back from the current
    // vector by the remaining share. At weight 0.25, back is 0.75, and an x of 1.0 with a delta of
    // 0.4 becomes 0.7.
    const float back = 1.0f - params.weights[0];
    for (uint32_t index : params.curFrame->workloads) {
        const GameFrameMap::WorkloadMap* map = nullptr;
        if (!matchedWith(params, index, map)) continue;
        DrawData& d = params.workloads[index].drawData;
        d.interpolatedRspLookAts = d.rspLookAts;
        for (uint32_t h = 0; h < d.interpolatedRspLookAts.size() && h < map->lookAts.size(); h++) {
            const GameFrameMap::LookAtMap& lookAt = map->lookAts[h];
            if (!lookAt.valid) continue;
            interop::RSPLookAt& out = d.interpolatedRspLookAts[h];
            // The result is not normalised again, so its length may differ a little from that of
            // the current vector.
            out.x = {out.x.x - lookAt.deltaX.x * back, out.x.y - lookAt.deltaX.y * back,
                     out.x.z - lookAt.deltaX.z * back};
            out.y = {out.y.x - lookAt.deltaY.x * back, out.y.y - lookAt.deltaY.y * back,
                     out.y.z - lookAt.deltaY.z * back};
        }
    }
}

void LookAtProcessor::upload(const InterpolationParams& params) {
    uploads.clear();
    if (params.prevFrame != nullptr) {
        for (uint32_t index : params.curFrame->workloads) {
            const GameFrameMap::WorkloadMap* map = nullptr;
            // process skips the same workloads, so their interpolated lists may be left from
            // earlier; no record is made from them.
            if (!matchedWith(params, index, map)) continue;
            const DrawData& d = params.workloads[index].drawData;
            fill(nextUpload(), d.interpolatedRspLookAts.data(),
                 std::min(d.rspLookAts.size(), d.interpolatedRspLookAts.size()), sizeof(interop::RSPLookAt),
                 params.workloadBuffers[index].drawBuffers[DrawBuffer::RSPLookAts]);
        }
    }
    submit(params.worker);
}

void ProjectionProcessor::process(const InterpolationParams& params) {
    for (uint32_t w : params.curFrame->workloads) {
        DrawData& d = params.workloads[w].drawData;
        // Every list starts as a full copy of the captured one, because the scenes below overwrite
        // only the indices their projections use, while upload sends the whole list.
        d.interpolatedViewTransforms = d.viewTransforms;
        d.interpolatedProjTransforms = d.projTransforms;
        d.interpolatedViewProjTransforms = d.viewProjTransforms;
        d.prevInterpolatedViewTransforms = d.viewTransforms;
        d.prevInterpolatedProjTransforms = d.projTransforms;
        d.prevInterpolatedViewProjTransforms = d.viewProjTransforms;
    }
    for (uint32_t s = 0; s < params.curFrame->perspectiveScenes.size(); s++)
        processScene(params, params.curFrame->perspectiveScenes[s], s);
    for (uint32_t s = 0; s < params.curFrame->orthographicScenes.size(); s++)
        processScene(params, params.curFrame->orthographicScenes[s], s);
}

// Returns the factor for the projection's x axis: 1 leaves it alone, 1 / aspect narrows x so that
// more fits across a wider picture. The transform group's mode decides first: 2 always scales, any
// other value but 0 never does, and 0, also used when no group is found, leaves it to the
// rectangle test below.
float ProjectionProcessor::aspectFactor(const Workload& workload, const Projection& projection, uint32_t fbPairIndex,
                                        float aspect) {
    const DrawData& d = workload.drawData;
    const uint32_t index = projection.transformsIndex;
    uint8_t mode = 0;
    if (index < d.viewProjTransformGroups.size() && d.viewProjTransformGroups[index] < d.transformGroups.size())
        mode = d.transformGroups[d.viewProjTransformGroups[index]].aspect;
    if (mode == 2) return 1.0f / aspect;
    if (mode != 0) return 1.0f;

    // Decided by where the projection draws: only a view over the whole
    // width of the image, not anchored to one of its edges, is widened.
    FixedRect rect = projection.scissorRect;
    if (projection.usesViewport() && index < d.rspViewports.size() && 4 * size_t(index) + 3 < d.rspClipRatios.size()) {
        const interop::RSPViewport& viewport = d.rspViewports[index];
        const int16_t* clip = &d.rspClipRatios[4 * size_t(index)];
        // Gives viewport edges in quarter pixels, the unit of the scissor rectangle. With
        // translate 160 and scale 160, a ratio of 1 gives 0 and a ratio of -1 gives 4 * 320 =
        // 1280.
        const auto corner = [](float translate, float scale, int16_t ratio) {
            return int32_t(std::lround(4.0f * (translate - float(ratio) * scale)));
        };
        const int32_t x0 = corner(viewport.translate.x, viewport.scale.x, clip[0]);
        const int32_t x1 = corner(viewport.translate.x, viewport.scale.x, clip[2]);
        const int32_t y0 = corner(viewport.translate.y, viewport.scale.y, clip[1]);
        const int32_t y1 = corner(viewport.translate.y, viewport.scale.y, clip[3]);
        // The ratios' signs decide which corner is the smaller, so both axes are sorted before the
        // intersection.
        rect = rect.intersection(FixedRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)));
    }
    if (rect.isEmpty()) return 1.0f;
    const int32_t left = 0;
    // In quarter pixels too: an image 320 wide has its right edge at 1280.
    const int32_t right =
        fbPairIndex < workload.fbPairs.size() ? 4 * int32_t(workload.fbPairs[fbPairIndex].colorImage.width) : 0;
    if (left < rect.ulx) return 1.0f;
    const uint16_t origin = index < d.rspViewportOrigins.size() ? d.rspViewportOrigins[index] : 0;
    const bool wide = rect.lrx - rect.ulx > rect.lry - rect.uly;
    // All three conditions must hold. A rectangle from 0 to 1280 by 0 to 960 on a 320 wide image
    // reaches the edge and is wider than tall; with an aspect of 4/3 and the matching origin it
    // gets 0.75. A missing origin counts as 0 and so gives 1.
    return origin == 0x800 && rect.lrx >= right && wide ? 1.0f / aspect : 1.0f;
}

void ProjectionProcessor::processScene(const InterpolationParams& params, const GameScene& scene, uint32_t sceneIndex) {
    const float w0 = params.weights[0], w1 = params.weights[1];
    for (const GameIndices::Projection& indices : scene.projections) {
        Workload& workload = params.workloads[indices.workloadIndex];
        const Projection& projection = workload.fbPairs[indices.fbPairIndex].projections[indices.projectionIndex];
        if (projection.scissorRect.isNull()) continue;
        DrawData& d = workload.drawData;
        const uint32_t index = projection.transformsIndex;
        // Only the view list is checked; the projection and view-projection lists must be at least
        // as long, since the same index is used on them.
        if (index >= d.viewTransforms.size()) continue;

        const GameFrameMap::WorkloadMap* map = nullptr;
        const bool workloadMatched = matchedWith(params, indices.workloadIndex, map);
        const GameFrameMap::ViewProjectionMap* entry =
            workloadMatched && index < map->viewProjections.size() ? &map->viewProjections[index] : nullptr;
        const DrawData* prevData = workloadMatched ? &params.workloads[map->prevWorkloadIndex].drawData : nullptr;
        // An enabled free camera turns blending off for the whole workload, not just for the scene
        // it looks at.
        const bool matched = entry != nullptr && entry->valid && !workload.freeCamera.enabled &&
                             entry->prevIndex < prevData->viewTransforms.size();

        const float f = aspectFactor(workload, projection, indices.fbPairIndex, params.aspect);
        // Read from the captured matrices, so a second projection with the same index starts
        // afresh and the factor is not multiplied in twice.
        hlslpp::float4x4 view = matrixOf(d.viewTransforms[index]);
        hlslpp::float4x4 proj = matrixOf(d.projTransforms[index]);
        const DebuggerCamera& camera = workload.freeCamera;
        // Perspective and orthographic scenes are both numbered from 0, so the index alone would
        // not tell them apart; the type check does.
        if (camera.enabled && projection.type == Projection::Perspective && camera.sceneIndex == sceneIndex) {
            view = camera.viewMatrix;
            proj = camera.projMatrix;
        }
        // Column 0 yields clip x, as vectors are rows here (view times projection). All four rows
        // are scaled, so the offset in x shrinks along with the rest.
        for (uint32_t r = 0; r < 4; r++) proj[r][0] *= f;
        d.interpolatedViewTransforms[index] = toInterop(view);
        d.interpolatedProjTransforms[index] = toInterop(proj);

        if (matched) {
            const hlslpp::float4x4 prevView = matrixOf(prevData->viewTransforms[entry->prevIndex]);
            // The previous projection is widened like the current one, so
            // that an unchanged projection stays unchanged in between.
            hlslpp::float4x4 prevProj = matrixOf(prevData->projTransforms[entry->prevIndex]);
            for (uint32_t r = 0; r < 4; r++) prevProj[r][0] *= f;
            // A camera turns and moves as a whole.
            RigidBody camera;
            // This camera hides the free camera of the same name declared above.
            camera.linear = camera.angular = camera.angularOrderA = camera.angularOrderB = true;
            camera.updateDecomposition(prevView, true);
            camera.updateDecomposition(view, true);
            d.interpolatedViewTransforms[index] = toInterop(camera.lerp(w0, prevView, view, false));
            d.prevInterpolatedViewTransforms[index] = toInterop(camera.lerp(w1, prevView, view, false));
            d.interpolatedProjTransforms[index] = toInterop(lerpMatrix(prevProj, proj, w0));
            d.prevInterpolatedProjTransforms[index] = toInterop(lerpMatrix(prevProj, proj, w1));
        }
        // The product is made from the blended view and projection, after both are final. Blending
        // two finished products instead would lose the rigid motion of the camera.
        d.interpolatedViewProjTransforms[index] = toInterop(
            hlslpp::mul(matrixOf(d.interpolatedViewTransforms[index]), matrixOf(d.interpolatedProjTransforms[index])));
        d.prevInterpolatedViewProjTransforms[index] = toInterop(hlslpp::mul(
            matrixOf(d.prevInterpolatedViewTransforms[index]), matrixOf(d.prevInterpolatedProjTransforms[index])));
    }
}

void ProjectionProcessor::upload(const InterpolationParams& params) {
    uploads.clear();
    for (uint32_t w : params.curFrame->workloads) {
        const DrawData& d = params.workloads[w].drawData;
        fill(nextUpload(), d.interpolatedViewProjTransforms.data(), d.interpolatedViewProjTransforms.size(), 64,
             params.workloadBuffers[w].drawBuffers[DrawBuffer::ViewProjTransforms]);
    }
    submit(params.worker);
}

}  // namespace Orva
