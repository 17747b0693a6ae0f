/*
 * Pairs what one frame draws with what the frame before drew, so that each paired transform, tile
 * and look-at knows its predecessor and its motion. `set` must run first: it groups the frame's
 * projections into scenes that share a framebuffer and a camera. `match` then pairs transforms in
 * stages, by name, by like draw calls within paired scenes, and last by distance. The stages share
 * the `valid` flags of the current maps and `prevTransformsUsed`, so an earlier stage's pairing is
 * never undone by a later one. Both frames' matrices are read from the queue and the motion from
 * the previous frame's maps, so these must still hold that frame's data when `match` runs.
 */
#include "orva_frame_matching.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <xxhash.h>

#include "orva_workload.h"

namespace Orva {

namespace {

// Largest difference, itself included, at which two view or two projection matrices still count as
// one camera; each of the two is tested on its own.
constexpr float kSceneMatrixTolerance = 1e-6f;
constexpr float kSmallestW = 1e-6f;
// Pairing by distance compares every free transform with every other: past
// this many pairings a scene's leftovers start with fresh bodies instead.
constexpr size_t kMaxTransformCandidates = 1u << 16;

// Rows stay rows, so row 3 of a world matrix is its translation; the helpers below and
// `computeTransformMatch` rely on that.
hlslpp::float4x4 matrixOf(const interop::float4x4& m) {
    hlslpp::float4x4 r;
    for (uint32_t row = 0; row < 4; row++) r[row] = {m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]};
    return r;
}

// Does no bounds checks: the indices must come from a scene built by `set`, and the queue must
// still hold the workload they name. The reference points into the queue.
const Projection& projectionAt(WorkloadQueue* queue, const GameIndices::Projection& p) {
    return queue->workloads[p.workloadIndex].fbPairs[p.fbPairIndex].projections[p.projectionIndex];
}

// The lengths of the first three rows are the scale along each axis. A pure rotation leaves them
// as they are, so comparing them shows a change of size and not of direction.
hlslpp::float3 rowLengths(const hlslpp::float4x4& m) {
    return {hlslpp::length(m[0].xyz()), hlslpp::length(m[1].xyz()), hlslpp::length(m[2].xyz())};
}

// A translation on the screen; w too close to 0 is left undivided.
hlslpp::float3 projected(const hlslpp::float4x4& world, const hlslpp::float4x4& viewProjection) {
    // The vector stands on the left of the matrix, as fits a translation kept in row 3; w = 1
    // makes it a point, so the camera's own translation counts too.
    const hlslpp::float4 clip = hlslpp::mul(hlslpp::float4(world[3].xyz(), 1.0f), viewProjection);
    if (std::fabs(clip.w) < kSmallestW) return clip.xyz();
    return clip.xyz() / clip.w;
}

// Falls back to a default group when the transform has no group entry or the entry points past the
// group list, so callers need no checks. The default is static because a reference to it is
// returned.
const TransformGroup& groupOfWorldTransform(const DrawData& drawData, uint32_t index) {
    static const TransformGroup kDefault;
    if (index >= drawData.worldTransformGroups.size()) return kDefault;
    const uint32_t group = drawData.worldTransformGroups[index];
    return group < drawData.transformGroups.size() ? drawData.transformGroups[group] : kDefault;
}

}  // namespace

// Lower is closer. The parts are added without weights: a screen distance of 0.1, a world distance
// of 2 and one row grown from 1 to 1.5 give 0.1 + 2 + 0.5 = 2.6. A rejected match gets the largest
// float, so it sorts behind any ordinary score.
float TransformMatch::score() const {
    if (rejected) return FLT_MAX;
    const hlslpp::float3 scaleChange = hlslpp::abs(curRowLengths - prevRowLengths);
    return screenDistance + worldDistance + scaleChange.x + scaleChange.y + scaleChange.z;
}

// Takes the frame's workloads as indices into the queue and rebuilds the scene lists from them.
// The frame stays invalid until `match` has run, so a later frame won't pair with it before then.
void GameFrame::set(WorkloadQueue* queue, const uint32_t* workloadIndices, uint32_t count) {
    valid = false;
    perspectiveScenes.clear();
    orthographicScenes.clear();
    workloads.assign(workloadIndices, workloadIndices + count);
    for (uint32_t w : workloads) {
        const Workload& workload = queue->workloads[w];
        for (uint32_t p = 0; p < workload.fbPairCount && p < workload.fbPairs.size(); p++) {
            const FramebufferPair& pair = workload.fbPairs[p];
            for (uint32_t j = 0; j < pair.projectionCount && j < pair.projections.size(); j++) {
                const Projection::Type type = pair.projections[j].type;
                std::vector<GameScene>* scenes = type == Projection::Perspective    ? &perspectiveScenes
                                                 : type == Projection::Orthographic ? &orthographicScenes
                                                                                    : nullptr;
                // Projections of other types join no scene, so their draw calls take no part in
                // the pairing by call or by distance. Their transforms can still be paired by
                // name, since that goes over the whole workload.
                if (scenes == nullptr) continue;
                const GameIndices::Projection indices{w, p, j};
                // The first scene that fits takes the projection. A new scene gets its first
                // projection straight away, so no scene in the lists is empty and `front()` can be
                // used on each of them later.
                auto scene = std::find_if(scenes->begin(), scenes->end(),
                                          [&](const GameScene& s) { return isSceneCompatible(queue, s, indices); });
                if (scene == scenes->end()) {
                    scenes->emplace_back();
                    scene = scenes->end() - 1;
                }
                // The order of arrival matters: `matchScene` pairs the projections of two scenes
                // by their position in this list.
                scene->projections.push_back(indices);
            }
        }
    }
    sceneDefaults = PresetScene();
    // One map per queue slot, found by the workload's index in the queue and not by its position
    // in this frame, so those indices must be below 4.
    workloadMaps.resize(4);
    // Nothing is matched until `match` says so: a frame that is not matched
    // must not blend with what an older frame left in the maps.
    for (GameFrameMap::WorkloadMap& map : workloadMaps) map.matched = false;
}

// Two pairs fit when they draw to the same colour image with the same width and pixel size. Depth
// images are compared only when both pairs use depth: one that neither reads nor writes depth,
// such as an overlay, still fits one that does if the colour images agree.
bool GameFrame::areFramebufferPairsCompatible(WorkloadQueue* queue, const GameIndices::FramebufferPair& a,
                                              const GameIndices::FramebufferPair& b) {
    if (a.workloadIndex == b.workloadIndex && a.fbPairIndex == b.fbPairIndex) return true;
    const FramebufferPair& pa = queue->workloads[a.workloadIndex].fbPairs[a.fbPairIndex];
    const FramebufferPair& pb = queue->workloads[b.workloadIndex].fbPairs[b.fbPairIndex];
    const bool depthA = pa.depthRead != 0 || pa.depthWrite != 0;
    const bool depthB = pb.depthRead != 0 || pb.depthWrite != 0;
    if (depthA && depthB && pa.depthImage.address != pb.depthImage.address) return false;
    if (pa.colorImage.address != pb.colorImage.address || pa.colorImage.width != pb.colorImage.width) return false;
    return pa.colorImage.siz == pb.colorImage.siz;
}

// Compares only with the scene's first projection, which stands for the whole scene. Small
// differences therefore can't add up from one member to the next.
bool GameFrame::isSceneCompatible(WorkloadQueue* queue, const GameScene& scene, const GameIndices::Projection& p) {
    if (scene.projections.empty()) return false;
    const GameIndices::Projection& first = scene.projections.front();
    if (!areFramebufferPairsCompatible(queue, {first.workloadIndex, first.fbPairIndex},
                                       {p.workloadIndex, p.fbPairIndex})) {
        return false;
    }
    const DrawData& a = queue->workloads[first.workloadIndex].drawData;
    const DrawData& b = queue->workloads[p.workloadIndex].drawData;
    const uint32_t da = projectionAt(queue, first).transformsIndex, db = projectionAt(queue, p).transformsIndex;
    // A projection whose matrices are not in its workload's lists fits no scene that already
    // exists; the check must come before the lookups below.
    if (da >= a.viewTransforms.size() || db >= b.viewTransforms.size()) return false;
    return matrixDifference(matrixOf(a.viewTransforms[da]), matrixOf(b.viewTransforms[db])) <= kSceneMatrixTolerance &&
           matrixDifference(matrixOf(a.projTransforms[da]), matrixOf(b.projTransforms[db])) <= kSceneMatrixTolerance;
}

// One workload with the free camera on is enough; a frame without workloads gives false.
bool GameFrame::isDebuggerCameraEnabled(WorkloadQueue* queue) const {
    return std::any_of(workloads.begin(), workloads.end(),
                       [&](uint32_t w) { return queue->workloads[w].freeCamera.enabled; });
}

// `index` is the projection's position in its scene. As part of the key it keeps equal calls of
// different projections apart, so a call in the scene's second projection pairs only with one in
// the other scene's second projection.
uint64_t GameFrame::hashFromCall(const GameCall& call, uint32_t index) {
    // What makes a call the same call from frame to frame: how it is drawn
    // and how much it draws, never where (that is what moves).
    const DrawCall& d = call.callDesc;
    // The raw bytes are hashed, so the struct must have no padding, whose content would be
    // undefined. In this order there is none: 16 bytes of 32-bit fields, 16 of 64-bit and 8 of
    // 32-bit make 40. Keep that true when adding a field.
    struct Key {
        uint32_t index, triangleCount, tileCount, geometryMode;
        uint64_t combine, otherMode;
        uint32_t textureOn, rectTile;
    } key{index, d.triangleCount, d.tileCount, d.geometryMode, d.combine, d.otherMode, d.textureOn, d.rectTile};
    return XXH3_64bits(&key, sizeof(key));
}

void GameFrame::buildCallHashMap(uint32_t index, const Workload& workload, const GameIndices::Projection& projection,
                                 std::multimap<uint64_t, GameCallMap>& map) {
    const Projection& p = workload.fbPairs[projection.fbPairIndex].projections[projection.projectionIndex];
    // Equal keys in a multimap keep their order of insertion, so identical calls stay in draw
    // order, which `matchScene` needs to pair the first with the first and the second with the
    // second.
    for (uint32_t c = 0; c < p.gameCallCount && c < p.gameCalls.size(); c++)
        map.emplace(hashFromCall(p.gameCalls[c], index), GameCallMap{index, c});
}

void GameFrame::buildTransformIdMap(const Workload& workload, std::multimap<uint32_t, uint32_t>& ids,
                                    std::vector<uint32_t>& unnamed) {
    ids.clear();
    unnamed.clear();
    const DrawData& drawData = workload.drawData;
    // Walked in ascending order, so transforms that share a name are listed by index and `match`
    // pairs such duplicates in that order.
    for (uint32_t i = 0; i < drawData.worldTransforms.size(); i++) {
        const uint32_t id = groupOfWorldTransform(drawData, i).groupId;
        if (id == kNoTransformId)
            unnamed.push_back(i);
        else
            ids.emplace(id, i);
    }
}

TransformMatch GameFrame::computeTransformMatch(const hlslpp::float4x4& prevWorld,
                                                const hlslpp::float4x4& prevViewProjection,
                                                const hlslpp::float4x4& curWorld,
                                                const hlslpp::float4x4& curViewProjection, const RigidBody& rigidBody) {
    TransformMatch match;
    const float prevDeterminant = hlslpp::determinant(extract3x3(prevWorld));
    const float curDeterminant = hlslpp::determinant(extract3x3(curWorld));
    // A change of sign means that one matrix mirrors and the other does not, as with scales (1, 1,
    // 1) and (-1, 1, 1). No rotation leads from one to the other, so they are not taken for the
    // same object. A determinant of 0 counts as not mirrored.
    if ((prevDeterminant < 0.0f) != (curDeterminant < 0.0f)) {
        match.rejected = true;
        return match;
    }
    match.screenDistance =
        hlslpp::length(projected(curWorld, curViewProjection) - projected(prevWorld, prevViewProjection));
    // Measured from where the object was heading, not from where it was: with a previous x of 10
    // and a velocity of 2, a transform now at x = 12 has distance 0, and one that stayed at 10 has
    // distance 2.
    match.worldDistance = hlslpp::length(curWorld[3].xyz() - (prevWorld[3].xyz() + rigidBody.linearVelocity.xyz()));
    match.prevRowLengths = rowLengths(prevWorld);
    match.curRowLengths = rowLengths(curWorld);
    return match;
}

// Records one pairing. The caller must have checked both indices and marks the previous transform
// as used itself; nothing here stops a second pairing from overwriting the first.
void GameFrame::matchTransform(const Workload& workload, const Workload& prevWorkload, GameFrameMap::WorkloadMap& map,
                               const GameFrameMap::WorkloadMap& prevMap, uint32_t transformIndex,
                               uint32_t prevTransformIndex) {
    GameFrameMap::TransformMap& entry = map.transforms[transformIndex];
    // The previous body is copied before the updates below, so the motion carries on from frame to
    // frame instead of starting at rest. If the previous map has no such entry, the fresh body
    // stays.
    if (prevTransformIndex < prevMap.transforms.size())
        entry.rigidBody = prevMap.transforms[prevTransformIndex].rigidBody;
    const hlslpp::float4x4 prev = matrixOf(prevWorkload.drawData.worldTransforms[prevTransformIndex]);
    const hlslpp::float4x4 cur = matrixOf(workload.drawData.worldTransforms[transformIndex]);
    // The current frame's group decides how each part of the motion is handled; the previous
    // frame's group is not consulted.
    const TransformGroup& group = groupOfWorldTransform(workload.drawData, transformIndex);
    RigidBody& body = entry.rigidBody;
    body.updateLinear(prev, cur, group.position);
    body.updateAngular(prev, cur, group.rotation, group.scale, group.skew);
    body.updatePerspective(prev, cur, group.perspective);
    body.updateDecomposition(cur, !matrixIsNaN(cur));
    entry.valid = true;
    entry.prevIndex = prevTransformIndex;
    // Listed for every pairing, even when the two matrices are equal.
    map.changedTransforms.push_back(transformIndex);
}

// Pairs the insides of two scenes already chosen as partners: view-projections first, then
// transforms through like draw calls, then the transforms still free by distance.
void GameFrame::matchScene(WorkloadQueue* queue, const GameFrame& prevFrame, const GameScene& cur,
                           const GameScene& prev) {
    // View-projections in the order the two scenes list them.
    const size_t common = std::min(cur.projections.size(), prev.projections.size());
    for (size_t k = 0; k < common; k++) {
        const GameIndices::Projection& c = cur.projections[k];
        const GameIndices::Projection& p = prev.projections[k];
        GameFrameMap::WorkloadMap& map = workloadMaps[c.workloadIndex];
        // An index into the previous matrices means something only within the workload this one
        // was paired with, so projections whose workloads are not partners are passed over.
        if (!map.matched || map.prevWorkloadIndex != p.workloadIndex) continue;
        const uint32_t d = projectionAt(queue, c).transformsIndex;
        if (d < map.viewProjections.size()) map.viewProjections[d] = {true, projectionAt(queue, p).transformsIndex};
    }

    curCalls.clear();
    prevCalls.clear();
    for (uint32_t k = 0; k < cur.projections.size(); k++)
        buildCallHashMap(k, queue->workloads[cur.projections[k].workloadIndex], cur.projections[k], curCalls);
    for (uint32_t k = 0; k < prev.projections.size(); k++)
        buildCallHashMap(k, queue->workloads[prev.projections[k].workloadIndex], prev.projections[k], prevCalls);

    // `GameCallMap` holds a position in the scene's projection list, so it must be looked up in
    // the scene its map was built from.
    const auto callOf = [&](const GameScene& scene, const GameCallMap& at) -> const DrawCall& {
        const GameIndices::Projection& p = scene.projections[at.projectionPosition];
        return projectionAt(queue, p).gameCalls[at.callIndex].callDesc;
    };
    const auto tryPair = [&](const GameIndices::Projection& c, uint32_t t, const GameIndices::Projection& p,
                             uint32_t pt) {
        GameFrameMap::WorkloadMap& map = workloadMaps[c.workloadIndex];
        if (!map.matched || map.prevWorkloadIndex != p.workloadIndex) return;
        std::vector<uint8_t>& used = prevTransformsUsed[p.workloadIndex];
        // The indices are checked before the flags are read. A transform that already has a
        // partner, on either side, keeps it, which is how pairing by name takes precedence over
        // pairing by call.
        if (t >= map.transforms.size() || pt >= used.size() || map.transforms[t].valid || used[pt] != 0) return;
        used[pt] = 1;
        matchTransform(queue->workloads[c.workloadIndex], queue->workloads[p.workloadIndex], map,
                       prevFrame.workloadMaps[p.workloadIndex], t, pt);
    };

    // Calls that hash alike pair in order; their transforms pair by their
    // place in the calls' ranges when both ranges are as long.
    for (auto it = curCalls.begin(); it != curCalls.end();) {
        const auto curRange = curCalls.equal_range(it->first);
        const auto prevRange = prevCalls.equal_range(it->first);
        auto c = curRange.first;
        // Both sides step on even when a pair is skipped, so one call without usable transforms
        // does not shift the calls after it. Surplus calls on the longer side stay unpaired.
        for (auto p = prevRange.first; c != curRange.second && p != prevRange.second; ++c, ++p) {
            const DrawCall& cd = callOf(cur, c->second);
            const DrawCall& pd = callOf(prev, p->second);
            // A minimum above the maximum marks a call with no transforms; subtracting the two
            // would give a meaningless length.
            if (cd.minWorldIndex > cd.maxWorldIndex || pd.minWorldIndex > pd.maxWorldIndex) continue;
            if (cd.maxWorldIndex - cd.minWorldIndex != pd.maxWorldIndex - pd.minWorldIndex) continue;
            const GameIndices::Projection& cp = cur.projections[c->second.projectionPosition];
            const GameIndices::Projection& pp = prev.projections[p->second.projectionPosition];
            // tryPair refuses indices past either frame's transforms.
            const uint64_t span =
                std::min<uint64_t>(cd.maxWorldIndex - cd.minWorldIndex,
                                   queue->workloads[cp.workloadIndex].drawData.worldTransforms.size());
            // Ranges 4 to 6 and 9 to 11 both have a difference of 2, so 4 pairs with 9, 5 with 10
            // and 6 with 11. The span is capped at the number of transforms, so an oversized range
            // can't make the loop run on for long.
            for (uint64_t j = 0; j <= span; j++)
                tryPair(cp, uint32_t(cd.minWorldIndex + j), pp, uint32_t(pd.minWorldIndex + j));
        }
        it = curRange.second;
    }

    // What is left pairs by distance, closest first, within one workload
    // pairing at a time (the scenes' first projections name it).
    if (cur.projections.empty() || prev.projections.empty()) return;
    const GameIndices::Projection& c0 = cur.projections.front();
    const GameIndices::Projection& p0 = prev.projections.front();
    GameFrameMap::WorkloadMap& map = workloadMaps[c0.workloadIndex];
    if (!map.matched || map.prevWorkloadIndex != p0.workloadIndex) return;
    const Workload& workload = queue->workloads[c0.workloadIndex];
    const Workload& prevWorkload = queue->workloads[p0.workloadIndex];
    std::vector<uint8_t>& used = prevTransformsUsed[p0.workloadIndex];
    // Gathers the transforms that a scene's calls use within one workload and that `isFree` still
    // accepts. `last` may equal the transform count, one past the end, so `isFree` must check the
    // bounds itself.
    const auto collect = [&](const GameScene& scene, uint32_t workloadIndex, std::vector<uint32_t>& out,
                             const auto& isFree) {
        const uint64_t transformCount = queue->workloads[workloadIndex].drawData.worldTransforms.size();
        out.clear();
        for (const GameIndices::Projection& p : scene.projections) {
            if (p.workloadIndex != workloadIndex) continue;
            const Projection& projection = projectionAt(queue, p);
            for (uint32_t k = 0; k < projection.gameCallCount && k < projection.gameCalls.size(); k++) {
                const DrawCall& d = projection.gameCalls[k].callDesc;
                const uint64_t last = std::min<uint64_t>(d.maxWorldIndex, transformCount);
                for (uint64_t t = d.minWorldIndex; t <= last; t++) {
                    if (isFree(uint32_t(t))) out.push_back(uint32_t(t));
                }
            }
        }
        // Several calls may use the same transform. Without removing the repeats it would be
        // compared more than once and would count more than once towards the limit below.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    };
    collect(cur, c0.workloadIndex, curFree,
            [&](uint32_t t) { return t < map.transforms.size() && !map.transforms[t].valid; });
    collect(prev, p0.workloadIndex, prevFree, [&](uint32_t t) {
        return t < used.size() && used[t] == 0 && t < prevWorkload.drawData.worldTransforms.size();
    });
    // The limit is on the product: 256 free transforms on each side make exactly 65536 pairings
    // and are still compared, while 257 by 256 make 65792 and are not.
    if (curFree.empty() || prevFree.empty() || curFree.size() * prevFree.size() > kMaxTransformCandidates) return;

    const uint32_t curD = projectionAt(queue, c0).transformsIndex, prevD = projectionAt(queue, p0).transformsIndex;
    const hlslpp::float4x4 curViewProj = matrixOf(workload.drawData.viewProjTransforms[curD]);
    const hlslpp::float4x4 prevViewProj = matrixOf(prevWorkload.drawData.viewProjTransforms[prevD]);
    const GameFrameMap::WorkloadMap& prevMap = prevFrame.workloadMaps[p0.workloadIndex];
    static const RigidBody kFresh;
    candidates.clear();
    for (uint32_t p : prevFree) {
        const hlslpp::float4x4 prevWorld = matrixOf(prevWorkload.drawData.worldTransforms[p]);
        // The body comes from the previous frame's map, as its velocity predicts where the
        // transform should be now. Without an entry there, a fresh body stands in.
        const RigidBody& body = p < prevMap.transforms.size() ? prevMap.transforms[p].rigidBody : kFresh;
        for (uint32_t c : curFree) {
            const TransformMatch m = computeTransformMatch(
                prevWorld, prevViewProj, matrixOf(workload.drawData.worldTransforms[c]), curViewProj, body);
            if (!m.rejected) candidates.push_back({p, c, m.score()});
        }
    }
    // A stable sort keeps equal scores in the order they were listed, lower previous index first
    // and then lower current index, so the same input gives the same pairs.
    std::stable_sort(candidates.begin(), candidates.end());
    for (const MatchCandidate& candidate : candidates) {
        // An earlier, closer candidate may have taken either side. With A-X at 1, A-Y at 2, B-X at
        // 3 and B-Y at 9, A-X is taken, the next two are skipped and B-Y pairs in spite of its 9:
        // there is no upper limit on the score.
        if (map.transforms[candidate.curIndex].valid || used[candidate.prevIndex] != 0) continue;
        used[candidate.prevIndex] = 1;
        matchTransform(workload, prevWorkload, map, prevMap, candidate.curIndex, candidate.prevIndex);
    }
}

void GameFrame::match(RenderWorker*, WorkloadQueue* queue, const GameFrame& prev, BufferUploader*,
                      bool& transformsMatched, bool& tilesMatched, bool& lookAtsMatched) {
    // Set even when `prev` is not valid: this frame then has no partners, but its bodies are ready
    // for the next frame to pair with.
    valid = true;
    transformsMatched = tilesMatched = lookAtsMatched = false;
    workloadMaps.resize(4);
    prevTransformsUsed.resize(4);
    for (uint32_t w = 0; w < prevTransformsUsed.size(); w++) {
        const size_t count = queue->workloads[w].drawData.worldTransforms.size();
        // Indexed by queue slot like the maps, and cleared for every slot because the flags left
        // by an earlier call belong to other pairings.
        prevTransformsUsed[w].assign(count, 0);
    }

    for (size_t i = 0; i < workloads.size(); i++) {
        const uint32_t w = workloads[i];
        const Workload& workload = queue->workloads[w];
        const DrawData& drawData = workload.drawData;
        GameFrameMap::WorkloadMap& map = workloadMaps[w];
        map.changedTransforms.clear();
        map.changedTiles.clear();
        map.changedLookAts.clear();
        map.viewProjections.assign(drawData.viewProjTransforms.size(), {});
        map.transforms.assign(drawData.worldTransforms.size(), {});
        map.tiles.assign(drawData.rdpTiles.size(), {});
        map.lookAts.assign(drawData.rspLookAts.size(), {});
        // Workloads pair by their position in the two frames, not by queue index: with 2 and 3 now
        // and only 1 before, 2 pairs with 1 and 3 stays unmatched. The lists above are reset
        // first, so an unmatched workload keeps no old entries.
        map.matched = prev.valid && i < prev.workloads.size() && prev.workloadMaps.size() == 4;
        if (!map.matched) continue;
        const uint32_t pw = prev.workloads[i];
        map.prevWorkloadIndex = pw;
        const Workload& prevWorkload = queue->workloads[pw];
        const DrawData& prevData = prevWorkload.drawData;
        const GameFrameMap::WorkloadMap& prevMap = prev.workloadMaps[pw];

        // Transforms the game named pair by name, duplicates in order.
        buildTransformIdMap(workload, curIds, curUnnamed);
        buildTransformIdMap(prevWorkload, prevIds, prevUnnamed);
        std::vector<uint8_t>& used = prevTransformsUsed[pw];
        auto c = curIds.begin();
        auto p = prevIds.begin();
        // Both maps are sorted by name, so one pass finds the common names by advancing the side
        // with the smaller one. If a name occurs twice now and once before, the first occurrence
        // pairs and the second is left for the later stages.
        while (c != curIds.end() && p != prevIds.end()) {
            if (c->first < p->first) {
                ++c;
            } else if (p->first < c->first) {
                ++p;
            } else {
                if (used[p->second] == 0) {
                    used[p->second] = 1;
                    matchTransform(workload, prevWorkload, map, prevMap, c->second, p->second);
                }
                ++c;
                ++p;
            }
        }

        // Tiles and look-ats by their order: a tile continues the previous
        // one at its place when it reads the same image the same size.
        for (uint32_t t = 0; t < map.tiles.size() && t < prevData.rdpTiles.size(); t++) {
            const interop::RDPTile& a = drawData.rdpTiles[t];
            const interop::RDPTile& b = prevData.rdpTiles[t];
            if (a.fmt != b.fmt || a.siz != b.siz || a.address != b.address || a.stride != b.stride) continue;
            // Only the size must agree, so a tile that scrolls over its image stays matched:
            // bounds of 0 to 124 that become 8 to 132 are both 124 wide.
            if (a.lrs - a.uls != b.lrs - b.uls || a.lrt - a.ult != b.lrt - b.ult) continue;
            GameFrameMap::TileMap& tile = map.tiles[t];
            tile.valid = true;
            tile.prevIndex = t;
            tile.previous[0] = b.uls;
            tile.previous[1] = b.ult;
            tile.previous[2] = b.lrs;
            tile.previous[3] = b.lrt;
            // As the sizes are equal, comparing the upper left corner is enough to tell whether
            // the tile moved. A tile that stayed put is valid but not listed as changed.
            if (a.uls != b.uls || a.ult != b.ult) {
                map.changedTiles.push_back(t);
                tilesMatched = true;
            }
        }
        for (uint32_t h = 0; h < map.lookAts.size() && h < prevData.rspLookAts.size(); h++) {
            const interop::RSPLookAt& a = drawData.rspLookAts[h];
            const interop::RSPLookAt& b = prevData.rspLookAts[h];
            GameFrameMap::LookAtMap& lookAt = map.lookAts[h];
            // Look-ats have nothing checked but their position: each one that has a counterpart at
            // the same index is paired, and the change from it is kept.
            lookAt.valid = true;
            lookAt.prevIndex = h;
            lookAt.deltaX = {a.x.x - b.x.x, a.x.y - b.x.y, a.x.z - b.x.z};
            lookAt.deltaY = {a.y.x - b.y.x, a.y.y - b.y.y, a.y.z - b.y.z};
            if (!(lookAt.deltaX == hlslpp::float3()) || !(lookAt.deltaY == hlslpp::float3())) {
                map.changedLookAts.push_back(h);
                lookAtsMatched = true;
            }
        }
    }

    // Scenes pair closest first, each at most once.
    for (int kind = 0; kind < 2; kind++) {
        // Perspective and orthographic scenes are paired in separate rounds, so a scene never gets
        // a partner of the other kind.
        const std::vector<GameScene>& curScenes = kind == 0 ? perspectiveScenes : orthographicScenes;
        const std::vector<GameScene>& prevScenes = kind == 0 ? prev.perspectiveScenes : prev.orthographicScenes;
        if (!prev.valid) break;
        candidates.clear();
        for (uint32_t c = 0; c < curScenes.size(); c++) {
            const GameIndices::Projection& cp = curScenes[c].projections.front();
            const DrawData& cd = queue->workloads[cp.workloadIndex].drawData;
            const uint32_t cdi = projectionAt(queue, cp).transformsIndex;
            for (uint32_t p = 0; p < prevScenes.size(); p++) {
                const GameIndices::Projection& pp = prevScenes[p].projections.front();
                const DrawData& pd = queue->workloads[pp.workloadIndex].drawData;
                const uint32_t pdi = projectionAt(queue, pp).transformsIndex;
                // The scenes' first projections stand for them: the score is how far the view
                // matrix and the projection matrix changed, added together.
                const float score =
                    matrixDifference(matrixOf(cd.viewTransforms[cdi]), matrixOf(pd.viewTransforms[pdi])) +
                    matrixDifference(matrixOf(cd.projTransforms[cdi]), matrixOf(pd.projTransforms[pdi]));
                candidates.push_back({p, c, score});
            }
        }
        std::stable_sort(candidates.begin(), candidates.end());
        // One list holds the flags of both sides, current scenes first. With 2 current and 3
        // previous scenes, the previous scene 1 has its flag at 2 + 1 = 3.
        scenesUsed.assign(curScenes.size() + prevScenes.size(), 0);
        // Chosen before any is matched: matchScene reuses the candidate list.
        std::vector<std::pair<uint32_t, uint32_t>> chosen;
        for (const MatchCandidate& candidate : candidates) {
            uint8_t& curUsed = scenesUsed[candidate.curIndex];
            uint8_t& prevUsed = scenesUsed[curScenes.size() + candidate.prevIndex];
            if (curUsed != 0 || prevUsed != 0) continue;
            curUsed = prevUsed = 1;
            chosen.emplace_back(candidate.curIndex, candidate.prevIndex);
        }
        // Runs after the pairing by name, so the scenes only get the transforms which that stage
        // left free.
        for (const auto& [c, p] : chosen) matchScene(queue, prev, curScenes[c], prevScenes[p]);
    }

    // Transforms without a partner start afresh, decomposed now so that the
    // next frame has this one to blend from.
    for (uint32_t w : workloads) {
        GameFrameMap::WorkloadMap& map = workloadMaps[w];
        const DrawData& drawData = queue->workloads[w].drawData;
        for (uint32_t t = 0; t < map.transforms.size(); t++) {
            GameFrameMap::TransformMap& entry = map.transforms[t];
            if (entry.valid) {
                // One paired transform anywhere in the frame is enough to report a match to the
                // caller.
                transformsMatched = true;
                continue;
            }
            entry.rigidBody = RigidBody();
            const hlslpp::float4x4 m = matrixOf(drawData.worldTransforms[t]);
            // The flag is false when the matrix contains a NaN, so that the body is told not to
            // rely on it.
            entry.rigidBody.updateDecomposition(m, !matrixIsNaN(m));
        }
    }
}

}  // namespace Orva
