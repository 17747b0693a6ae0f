// One rendered game frame: the workloads it was drawn in, its projections
// grouped into scenes that show one view, and what of it continues what of
// the frame before (scenes, view-projections, world transforms with a rigid
// body each, tiles and look-ats), so that the frames drawn in between can
// blend the two.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <hlslpp/hlslpp.h>

#include "orva_draw_call.h"
#include "orva_preset_draw_call.h"
#include "orva_preset_scene.h"
#include "orva_rigid_body.h"

namespace Orva {

class BufferUploader;
struct RenderWorker;
struct Workload;
struct WorkloadQueue;

namespace GameIndices {

struct Projection {
    uint32_t workloadIndex = 0;
    uint32_t fbPairIndex = 0;
    uint32_t projectionIndex = 0;
};

struct FramebufferPair {
    uint32_t workloadIndex = 0;
    uint32_t fbPairIndex = 0;
};

}  // namespace GameIndices

// Projections that render the same view.
struct GameScene {
    std::vector<GameIndices::Projection> projections;
};

// A previous and a current element paired at a distance; the closest
// pairing sorts first.
struct MatchCandidate {
    uint32_t prevIndex = 0;
    uint32_t curIndex = 0;
    float score = 0.0f;

    bool operator<(const MatchCandidate& other) const { return score < other.score; }
};

// Where a call lies: its projection's position in the scene and its index
// among the projection's calls.
struct GameCallMap {
    uint32_t projectionPosition = 0;
    uint32_t callIndex = 0;
};

// What a pairing of two world matrices measured.
struct TransformMatch {
    bool rejected = false;
    float screenDistance = 0.0f;
    float worldDistance = 0.0f;
    hlslpp::float3 prevRowLengths;
    hlslpp::float3 curRowLengths;

    float score() const;
};

namespace GameFrameMap {

struct ViewProjectionMap {
    bool valid = false;
    uint32_t prevIndex = 0;
};

struct TransformMap {
    bool valid = false;
    uint32_t prevIndex = 0;
    RigidBody rigidBody;
};

// The previous tile's position (uls, ult, lrs, lrt).
struct TileMap {
    bool valid = false;
    uint32_t prevIndex = 0;
    float previous[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// How far the look-at's vectors moved since the previous frame.
struct LookAtMap {
    bool valid = false;
    uint32_t prevIndex = 0;
    hlslpp::float3 deltaX;
    hlslpp::float3 deltaY;
};

struct WorkloadMap {
    bool matched = false;
    uint32_t prevWorkloadIndex = 0;
    std::vector<ViewProjectionMap> viewProjections;
    std::vector<TransformMap> transforms;
    std::vector<TileMap> tiles;
    std::vector<LookAtMap> lookAts;
    // The entries whose match changed this frame.
    std::vector<uint32_t> changedTransforms;
    std::vector<uint32_t> changedTiles;
    std::vector<uint32_t> changedLookAts;
};

}  // namespace GameFrameMap

struct GameFrame {
    static constexpr uint32_t kNoTransformId = 0xFFFFFFFF;

    bool valid = false;
    PresetScene sceneDefaults;
    std::vector<GameFrameMap::WorkloadMap> workloadMaps;
    std::vector<GameScene> perspectiveScenes;
    std::vector<GameScene> orthographicScenes;
    std::vector<uint32_t> workloads;

    // Takes the frame's workloads and groups their projections into scenes.
    void set(WorkloadQueue* queue, const uint32_t* workloadIndices, uint32_t count);
    static bool areFramebufferPairsCompatible(WorkloadQueue* queue, const GameIndices::FramebufferPair& a,
                                              const GameIndices::FramebufferPair& b);
    static bool isSceneCompatible(WorkloadQueue* queue, const GameScene& scene, const GameIndices::Projection& p);
    bool isDebuggerCameraEnabled(WorkloadQueue* queue) const;
    static uint64_t hashFromCall(const GameCall& call, uint32_t index);
    static void buildCallHashMap(uint32_t index, const Workload& workload, const GameIndices::Projection& projection,
                                 std::multimap<uint64_t, GameCallMap>& map);
    // The transforms the game tagged with an id, by id, and those without.
    static void buildTransformIdMap(const Workload& workload, std::multimap<uint32_t, uint32_t>& ids,
                                    std::vector<uint32_t>& unnamed);
    static TransformMatch computeTransformMatch(const hlslpp::float4x4& prevWorld,
                                                const hlslpp::float4x4& prevViewProjection,
                                                const hlslpp::float4x4& curWorld,
                                                const hlslpp::float4x4& curViewProjection, const RigidBody& rigidBody);
    static void matchTransform(const Workload& workload, const Workload& prevWorkload, GameFrameMap::WorkloadMap& map,
                               const GameFrameMap::WorkloadMap& prevMap, uint32_t transformIndex,
                               uint32_t prevTransformIndex);
    void matchScene(WorkloadQueue* queue, const GameFrame& prevFrame, const GameScene& cur, const GameScene& prev);
    // Matches this frame against `prev`. The results say whether any world
    // transform was paired, whether any tile moved and whether any look-at
    // turned. The maps are read on the CPU by the interpolation processors:
    // nothing of them is sent to the GPU.
    void match(RenderWorker* worker, WorkloadQueue* queue, const GameFrame& prev, BufferUploader* uploader,
               bool& transformsMatched, bool& tilesMatched, bool& lookAtsMatched);

private:
    // Per workload slot of the previous frame: its transforms already taken.
    std::vector<std::vector<uint8_t>> prevTransformsUsed;
    std::multimap<uint64_t, GameCallMap> curCalls, prevCalls;
    std::multimap<uint32_t, uint32_t> curIds, prevIds;
    std::vector<uint32_t> curUnnamed, prevUnnamed;
    std::vector<MatchCandidate> candidates;
    std::vector<uint32_t> curFree, prevFree;
    std::vector<uint8_t> scenesUsed;
};

}  // namespace Orva
