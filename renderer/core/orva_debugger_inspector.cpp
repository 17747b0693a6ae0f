/*
 * Draws the debugger's controls and frame statistics with ImGui, finds the draw calls under the
 * cursor, and marks calls by storing a highlight colour in them. A right click gathers calls into
 * a popup list; choosing an entry there, or a warning in the summary, sets the selected call.
 * Calls are named by three indices (framebuffer pair, projection, call) and looked up again when
 * needed, because the workload can change between frames. Each inspect() pass first recolours the
 * calls and then draws the widgets, whose hover handling may overwrite some colours. The free
 * camera takes its matrices from a projection of the frame.
 */
#include "orva_debugger_inspector.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <imgui.h>

#include "orva_color_converter.h"
#include "orva_gui_keys.h"
#include "orva_math.h"
#include "orva_vi.h"
#include "orva_workload.h"

namespace Orva {

namespace {

// The counts a workload claims, never past what its arrays hold: a frame
// cut short, or one being refilled, must not send a reader off the end.
uint32_t pairCount(const Workload& workload) {
    return std::min<uint32_t>(workload.fbPairCount, workload.fbPairs.size());
}

uint32_t projectionCount(const FramebufferPair& pair) {
    return std::min<uint32_t>(pair.projectionCount, pair.projections.size());
}

uint32_t callCount(const Projection& projection) {
    return std::min<uint32_t>(projection.gameCallCount, projection.gameCalls.size());
}

// Checks the indices from the outside in, since each count can only be read once its parent
// exists. The pointer leads into the workload's own arrays, so it must not be kept once they are
// refilled or resized.
const GameCall* findCall(const Workload& workload, const DebuggerInspector::CallIndices& indices) {
    if (indices.framebufferPairIndex >= pairCount(workload)) return nullptr;
    const FramebufferPair& pair = workload.fbPairs[indices.framebufferPairIndex];
    if (indices.projectionIndex >= projectionCount(pair)) return nullptr;
    const Projection& projection = pair.projections[indices.projectionIndex];
    if (indices.callIndex >= callCount(projection)) return nullptr;
    return &projection.gameCalls[indices.callIndex];
}

// Visits every game call in workload order with its indices.
template <typename Visit>
void forEachCall(Workload& workload, Visit&& visit) {
    for (uint32_t p = 0; p < pairCount(workload); p++) {
        FramebufferPair& pair = workload.fbPairs[p];
        for (uint32_t j = 0; j < projectionCount(pair); j++) {
            Projection& projection = pair.projections[j];
            for (uint32_t c = 0; c < callCount(projection); c++)
                visit(DebuggerInspector::CallIndices{p, j, c}, pair, projection, projection.gameCalls[c]);
        }
    }
}

const char* projectionTypeName(uint32_t type) {
    switch (type) {
        case Projection::Perspective:
            return "Perspective";
        case Projection::Orthographic:
            return "Orthographic";
        case Projection::Rectangle:
            return "Rectangle";
        case Projection::Triangle:
            return "Triangle";
        default:
            return "Unknown";
    }
}

// The corners of triangle `t` of a call, or false when an index the call
// names lies outside the frame's arrays.
bool triangleCorners(const DrawData& drawData, bool viewport, uint32_t firstIndex, uint32_t t,
                     hlslpp::float3 corners[3]) {
    for (uint32_t k = 0; k < 3; k++) {
        // Computed in 64 bits so that a large firstIndex cannot wrap back into the arrays. With
        // firstIndex 6, triangle 2 and corner 1 the slot is 6 + 6 + 1 = 13.
        const uint64_t slot = uint64_t(firstIndex) + 3ull * t + k;
        // Viewport projections go through the index list to a shared screen position. The others
        // have no index list: the slot itself picks a group of four floats, so slot 13 reads
        // floats 52 to 54 and the test requires 55 to exist as well.
        if (viewport) {
            if (slot >= drawData.triangleIndices.size()) return false;
            const uint32_t vertex = drawData.triangleIndices[slot];
            if (vertex >= drawData.screenPositions.size()) return false;
            corners[k] = drawData.screenPositions[vertex].xyz();
        } else {
            if (4 * slot + 3 >= drawData.rdpPositions.size()) return false;
            const float* position = &drawData.rdpPositions[4 * slot];
            corners[k] = hlslpp::float3(position[0], position[1], position[2]);
        }
    }
    return true;
}

hlslpp::float4x4 matrixOf(const interop::float4x4& m) {
    hlslpp::float4x4 r;
    for (size_t i = 0; i < 4; i++) r[i] = hlslpp::float4(m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]);
    return r;
}

}  // namespace

// Orders by pair, then projection, then call, which is workload order. The std::set in pickCalls()
// relies on it to recognise equal indices.
bool DebuggerInspector::CallIndices::operator<(const CallIndices& other) const {
    if (framebufferPairIndex != other.framebufferPairIndex) return framebufferPairIndex < other.framebufferPairIndex;
    if (projectionIndex != other.projectionIndex) return projectionIndex < other.projectionIndex;
    return callIndex < other.callIndex;
}

std::string DebuggerInspector::framebufferPairName(const Workload&, uint32_t pairIndex) {
    return "Framebuffers #" + std::to_string(pairIndex);
}

std::string DebuggerInspector::projectionName(const Workload& workload, uint32_t pairIndex, uint32_t projectionIndex) {
    // Stays None when either index is out of range, so a stale index still gets a label, such as
    // "Unknown #3", instead of a bad read.
    uint32_t type = Projection::None;
    if (pairIndex < pairCount(workload)) {
        const FramebufferPair& pair = workload.fbPairs[pairIndex];
        if (projectionIndex < projectionCount(pair)) type = pair.projections[projectionIndex].type;
    }
    return std::string(projectionTypeName(type)) + " #" + std::to_string(projectionIndex);
}

// Returns the calls under the point, smallest depth first. Triangles are measured by their
// interpolated depth; rectangles get a substitute depth from their place in the frame, so that
// both kinds sort in one list.
std::vector<DebuggerInspector::CallIndices> DebuggerInspector::pickCalls(const Workload& workload, float x, float y) {
    struct Hit {
        float depth;
        CallIndices indices;
    };
    std::vector<Hit> hits;
    // Rectangles are tested in quarter pixels: an x of 10.3 becomes 41.2 and rounds to 41. The
    // triangle test below uses the unscaled position.
    const int32_t ix = int32_t(std::lround(4.0f * x));
    const int32_t iy = int32_t(std::lround(4.0f * y));
    const hlslpp::float2 cursor(x, y);
    // At least 1, so that the division below is defined even when the workload claims no calls.
    const float callTotal = float(std::max<uint32_t>(workload.gameCallCount, 1));
    const DrawData& drawData = workload.drawData;
    // Running number of the call within the whole frame. It must advance past calls that are not
    // hit as well, or the rectangles' depths would no longer follow draw order.
    uint32_t g = 0;
    for (uint32_t p = 0; p < pairCount(workload); p++) {
        const FramebufferPair& pair = workload.fbPairs[p];
        for (uint32_t j = 0; j < projectionCount(pair); j++) {
            const Projection& projection = pair.projections[j];
            const uint32_t calls = callCount(projection);
            if (projection.type == Projection::Rectangle) {
                for (uint32_t c = 0; c < calls; c++, g++) {
                    // A later rectangle gets a smaller depth and so sorts in front: out of 10
                    // calls, number 2 gets 0.8 and number 7 gets 0.3.
                    if (projection.gameCalls[c].callDesc.rect.contains(ix, iy))
                        hits.push_back({1.0f - float(g) / callTotal, {p, j, c}});
                }
                continue;
            }
            const bool viewport = projection.usesViewport();
            for (uint32_t c = 0; c < calls; c++) {
                const DrawCall& call = projection.gameCalls[c].callDesc;
                for (uint32_t t = 0; t < call.triangleCount; t++) {
                    hlslpp::float3 v[3];
                    // A corner outside the frame's arrays ends the search of this call; its
                    // remaining triangles are not tried.
                    if (!triangleCorners(drawData, viewport, call.firstIndex, t, v)) break;
                    const hlslpp::float2 uv =
                        barycentricCoordinates(cursor, {v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[2].x, v[2].y});
                    // A degenerate triangle gives NaN weights, which fail every test.
                    if (!(uv.x >= 0.0f && uv.y >= 0.0f && uv.x + uv.y <= 1.0f)) continue;
                    // The two weights belong to the second and third corners, and the first corner
                    // has the rest. Depths 0.2, 0.4 and 0.6 with weights 0.25 and 0.5 give 0.2 +
                    // 0.05 + 0.2 = 0.45.
                    const float z = v[0].z + uv.x * (v[1].z - v[0].z) + uv.y * (v[2].z - v[0].z);
                    // Written as a negated range test so that a NaN depth is rejected too; a NaN
                    // in the list would break the ordering the sort needs.
                    if (!(z >= 0.0f && z <= 1.0f)) continue;
                    hits.push_back({z, {p, j, c}});
                    // One hit per call is enough. The first triangle that covers the point decides
                    // the depth, even if a later one of the same call is nearer.
                    break;
                }
            }
            // Counts the whole projection at once. The rectangle branch advances `g` in its own
            // loop and skips this line, so no call is counted twice.
            g += calls;
        }
    }
    // Stable, so hits of equal depth stay in workload order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth < b.depth; });
    std::vector<CallIndices> calls;
    std::set<CallIndices> added;
    for (const Hit& hit : hits) {
        if (added.insert(hit.indices).second) calls.push_back(hit.indices);
    }
    return calls;
}

void DebuggerInspector::rightClick(Workload& workload, float x, float y) {
    std::vector<CallIndices> calls = pickCalls(workload, x, y);
    // A click on nothing leaves the previous list and any open popup as they are.
    if (calls.empty()) return;
    popupCalls = std::move(calls);
    // ImGui derives the popup's identity from the current ID stack, so this and checkPopup() must
    // run at the same level of it.
    ImGui::OpenPopup(PopupId);
}

void DebuggerInspector::highlightDrawCall(Workload& workload, const CallIndices& indices) const {
    // The shared lookup is const; dropping that is valid because the workload passed in here is
    // not.
    GameCall* call = const_cast<GameCall*>(findCall(workload, indices));
    if (call != nullptr) call->highlightColor.store(HoverHighlightColor);
}

bool DebuggerInspector::checkPopup(Workload& workload) {
    // Cleared on each call and set again only while an entry is hovered, so the exemption in
    // updateHighlights() ends when the cursor leaves.
    hoveredCall = NoCall;
    if (!ImGui::BeginPopup(PopupId)) {
        // The list lives only as long as its popup; a closed one drops it, and rightClick() builds
        // the next.
        popupCalls.clear();
        return openSelection;
    }
    for (size_t i = 0; i < popupCalls.size(); i++) {
        const CallIndices indices = popupCalls[i];
        // The frame may have changed under a popup left open.
        if (findCall(workload, indices) == nullptr) continue;
        // ImGui also uses the label as the entry's ID. The three indices in it make it unique
        // within the list, so no extra ID is pushed.
        const std::string label = framebufferPairName(workload, indices.framebufferPairIndex) + " - " +
                                  projectionName(workload, indices.framebufferPairIndex, indices.projectionIndex) +
                                  " - Call #" + std::to_string(indices.callIndex);
        const bool clicked = ImGui::Selectable(label.c_str());
        if (ImGui::IsItemHovered()) {
            // The colour is stored at once, and remembering the indices makes updateHighlights()
            // leave it in place.
            highlightDrawCall(workload, indices);
            hoveredCall = indices;
        }
        if (clicked) {
            selectedCall = indices;
            // -1 means no highlight. A load operation or tile marked for an earlier selection
            // would not belong to the newly chosen call.
            highlightedLoadOperation = -1;
            highlightedTile = -1;
            openSelection = true;
            ImGui::CloseCurrentPopup();
            // Leaves the loop only: EndPopup() must still run, because BeginPopup() returned true.
            break;
        }
    }
    ImGui::EndPopup();
    return openSelection;
}

void DebuggerInspector::enableFreeCamera(Workload& workload, uint32_t pairIndex, uint32_t projectionIndex) {
    // Set before the checks, so the camera is switched on even when the projection cannot be used;
    // it then keeps its earlier matrices.
    camera.enabled = true;
    camera.sceneIndex = 0;
    if (pairIndex >= pairCount(workload)) return;
    const FramebufferPair& pair = workload.fbPairs[pairIndex];
    if (projectionIndex >= projectionCount(pair)) return;
    // One index serves both the view and the projection matrix, hence the test against both arrays
    // below.
    const uint32_t index = pair.projections[projectionIndex].transformsIndex;
    const DrawData& drawData = workload.drawData;
    // A projection naming matrices the frame does not hold, or a view that
    // cannot be inverted, leaves the camera where it was.
    if (index >= drawData.viewTransforms.size() || index >= drawData.projTransforms.size()) return;
    const hlslpp::float4x4 view = matrixOf(drawData.viewTransforms[index]);
    const hlslpp::float4x4 proj = matrixOf(drawData.projTransforms[index]);
    hlslpp::float4x4 invView;
    // Inverted into a local before any matrix of the camera is written, so the stored view and its
    // inverse always come from the same projection.
    if (!invertMatrix(view, invView)) return;
    const float nearPlane = nearPlaneFromProj(proj);
    const float farPlane = farPlaneFromProj(proj);
    const float fov = fovFromProj(proj);
    camera.viewMatrix = view;
    camera.invViewMatrix = invView;
    camera.projMatrix = proj;
    // A projection that is not a perspective one yields no planes or angle.
    if (std::isfinite(nearPlane)) camera.nearPlane = nearPlane;
    // Each value is tested by itself, so one that is not finite keeps its old setting without
    // holding back the others.
    if (std::isfinite(farPlane)) camera.farPlane = farPlane;
    if (std::isfinite(fov)) camera.fovRadians = fov;
}

void DebuggerInspector::enableFreeCameraFromFrame(Workload& workload) {
    camera.enabled = true;
    for (uint32_t p = 0; p < pairCount(workload); p++) {
        const FramebufferPair& pair = workload.fbPairs[p];
        for (uint32_t j = 0; j < projectionCount(pair); j++) {
            if (pair.projections[j].type != Projection::Perspective) continue;
            enableFreeCamera(workload, p, j);
            // Ends the search in this pair only. Later pairs are still visited, so when several
            // hold a usable perspective projection, the first such projection of the last pair
            // sets the camera.
            break;
        }
    }
}

// Recomputes the colour of each call, so highlights from an earlier pass vanish unless they are
// stored again. The sampler view takes precedence over the transform group view when both are on.
void DebuggerInspector::updateHighlights(Workload& workload) {
    const DrawData& drawData = workload.drawData;
    forEachCall(
        workload, [&](const CallIndices& indices, FramebufferPair&, Projection& projection, GameCall& gameCall) {
            // The popup has already coloured this call; storing here would wipe that out.
            if (indices == hoveredCall) return;
            const DrawCall& call = gameCall.callDesc;
            // Stored as it is when neither view applies, which removes an earlier highlight.
            uint32_t color = 0;
            if (viewNativeSamplers) {
                if (call.tileCount == 0) {
                    color = NativeSamplerIgnoredColor;
                } else {
                    uint32_t native = 0;
                    for (uint32_t t = 0; t < call.tileCount; t++) {
                        // Widened before adding, so a large tileIndex cannot wrap to a valid
                        // record.
                        const uint64_t tile = uint64_t(call.tileIndex) + t;
                        if (tile >= drawData.rdpTiles.size()) break;
                        if (drawData.rdpTiles[tile].nativeSampler != 0) native++;
                    }
                    // Tiles past the frame's records count as not native.
                    color = native == call.tileCount ? NativeSamplerAllColor
                            : native > 0             ? NativeSamplerAnyColor
                                                     : NativeSamplerNoneColor;
                }
            } else if (viewTransformGroups && projection.usesViewport()) {
                const uint32_t m = call.minWorldIndex;
                // Two lookups: the world matrix gives a group index, and that gives the group
                // record with its id. A miss at either step counts as id 0 and gets the ignored
                // colour.
                const bool grouped = m < drawData.worldTransformGroups.size() &&
                                     drawData.worldTransformGroups[m] < drawData.transformGroups.size();
                const uint32_t id = grouped ? drawData.transformGroups[drawData.worldTransformGroups[m]].groupId : 0;
                if (id == 0) {
                    color = MatrixGroupIgnoredColor;
                } else {
                    // Ordinary groups are seeded by their id, so calls of one group share a seed.
                    // The id 0xFFFFFFFF is common to many matrices, so there the matrix index is
                    // the seed and tells them apart.
                    uint32_t seed = id == 0xFFFFFFFF ? m : id;
                    const float r1 = pseudoRandom(seed);
                    const float r2 = pseudoRandom(seed);
                    // The two kinds vary different channels: mostly blue for the 0xFFFFFFFF id,
                    // mostly red for the others. toRGBA() clamps a sum that goes above 1.
                    const hlslpp::float4 rgba =
                        id == 0xFFFFFFFF
                            ? MatrixGroupAutoColorBase + hlslpp::float4(0.0f, 0.25f * r2, 0.75f * r1, 0.0f)
                            : MatrixGroupAssignedColorBase + hlslpp::float4(0.75f * r2, 0.25f * r1, 0.0f, 0.0f);
                    color = ColorConverter::RGBA32::toRGBA(rgba);
                }
            }
            gameCall.highlightColor.store(color);
        });
    // The sign is tested before the cast, as -1 would become a huge unsigned index. With no valid
    // pair chosen the address keeps its last value.
    if (renderer.framebufferIndex >= 0 && uint32_t(renderer.framebufferIndex) < pairCount(workload)) {
        const FramebufferPair& pair = workload.fbPairs[uint32_t(renderer.framebufferIndex)];
        renderer.framebufferAddress = renderer.framebufferDepth ? pair.depthImage.address : pair.colorImage.address;
    }
}

void DebuggerInspector::selectWarning(Workload& workload, const CommandWarning& warning) {
    // What this first index means depends on the type: a load operation, a tile, or, for a draw
    // call warning, the framebuffer pair.
    const uint32_t index = warning.indices[0];
    switch (warning.type) {
        case CommandWarning::LoadOperation:
        case CommandWarning::TextureTile: {
            // Every call whose range holds the index is chosen in turn: the
            // last one wins.
            const bool load = warning.type == CommandWarning::LoadOperation;
            forEachCall(workload, [&](const CallIndices& indices, FramebufferPair&, Projection&, GameCall& call) {
                const uint64_t first = load ? call.callDesc.loadOperationStart : call.callDesc.tileIndex;
                const uint64_t count = load ? call.callDesc.loadOperationCount : call.callDesc.tileCount;
                // The range excludes its end: first 10 and count 3 hold 10, 11 and 12, and a count
                // of 0 holds nothing. The 64-bit sum cannot wrap.
                if (index < first || index >= first + count) return;
                selectedCall = indices;
                (load ? highlightedLoadOperation : highlightedTile) = int32_t(index);
                openSelection = true;
            });
            break;
        }
        case CommandWarning::DrawCall:
            // The indices are stored without a check against the frame, so whoever reads the
            // selection has to test them, as findCall() does.
            selectedCall = {warning.indices[0], warning.indices[1], warning.indices[2]};
            highlightedLoadOperation = -1;
            highlightedTile = -1;
            openSelection = true;
            break;
        default:
            break;
    }
}

void DebuggerInspector::inspectControls(Workload& workload) {
    // The label names what a press will do, not the present state. The key below toggles the same
    // flag.
    if (ImGui::Button(paused ? "Resume (F4)" : "Pause (F4)")) paused = !paused;
    if (GuiKeys::isPressed(GuiKeys::F4)) paused = !paused;

    // With no pairs this is -1, which leaves "none" as the slider's only value.
    const int32_t lastPair = int32_t(pairCount(workload)) - 1;
    ImGui::SliderInt("View Framebuffer", &renderer.framebufferIndex, -1, lastPair, "%d");
    // Needed although the slider has limits: ImGui lets a typed value pass them, and a new frame
    // may have fewer pairs than the one the index was chosen in.
    renderer.framebufferIndex = std::clamp(renderer.framebufferIndex, -1, lastPair);
    ImGui::SameLine();
    // The depth choice means nothing without a chosen framebuffer. BeginDisabled() and
    // EndDisabled() must stay paired whatever the condition is.
    ImGui::BeginDisabled(renderer.framebufferIndex < 0);
    ImGui::Checkbox("View Depth Buffer", &renderer.framebufferDepth);
    ImGui::EndDisabled();

    // One past the last call draws every call, as -1 does.
    const int32_t callLimit = int32_t(std::min<uint32_t>(workload.gameCallCount, INT32_MAX));
    ImGui::SliderInt("View Draw Call", &renderer.globalDrawCallIndex, -1, callLimit, "%d");
    renderer.globalDrawCallIndex = std::clamp(renderer.globalDrawCallIndex, -1, callLimit);
    ImGui::SliderFloat("Interpolation Weight", &interpolationWeight, 0.0f, 1.0f, "%.3f");
    // std::clamp would let NaN through, so a value that is not finite becomes 1 first.
    interpolationWeight = std::isfinite(interpolationWeight) ? std::clamp(interpolationWeight, 0.0f, 1.0f) : 1.0f;
    ImGui::Checkbox("View Transform Groups", &viewTransformGroups);
    ImGui::Checkbox("View Native Samplers", &viewNativeSamplers);
}

void DebuggerInspector::inspectFrameSummary(Workload& workload, const VI& vi) {
    // Totals are summed from the arrays through the bounded counts, not taken from the workload's
    // own total, so a frame cut short shows what is really there.
    uint32_t drawCalls = 0, triangles = 0, syncs = 0;
    const uint32_t pairs = pairCount(workload);
    for (uint32_t p = 0; p < pairs; p++) {
        const FramebufferPair& pair = workload.fbPairs[p];
        // The last pair counts as a synchronization whether flagged or not: three pairs with only
        // the first flagged give 2, and an empty frame gives 0.
        if (p + 1 == pairs || pair.syncRequired != 0) syncs++;
        for (uint32_t j = 0; j < projectionCount(pair); j++) {
            const Projection& projection = pair.projections[j];
            drawCalls += callCount(projection);
            for (uint32_t c = 0; c < callCount(projection); c++)
                triangles += projection.gameCalls[c].callDesc.triangleCount;
        }
    }
    ImGui::NewLine();
    ImGui::Text("Frame stats");
    ImGui::Text("Draw calls: %u", drawCalls);
    ImGui::Text("Triangles: %u", triangles);
    ImGui::Text("Framebuffer Pairs: %u", pairs);
    ImGui::Text("RDRAM Synchronizations: %u", syncs);

    ImGui::NewLine();
    // The checkbox edits a copy because switching on has to load the matrices as well. Switching
    // off only clears the flag and keeps the camera's values.
    bool freeCamera = camera.enabled;
    if (ImGui::Checkbox("Free Camera Enabled", &freeCamera)) {
        if (freeCamera) {
            enableFreeCameraFromFrame(workload);
        } else {
            camera.enabled = false;
        }
    }

    // Takes bits `first` to `last`, both included: bits 8 to 9 of 0x3A5 are 3. The field must be
    // narrower than 32 bits, since a shift by the full width is undefined.
    const auto bits = [](uint32_t word, uint32_t first, uint32_t last) {
        return (word >> first) & ((1u << (last - first + 1)) - 1u);
    };
    // Shared by the burst and V burst registers, which are shown with the same four fields.
    const auto burstLines = [&](uint32_t burst) {
        ImGui::Indent();
        ImGui::Text("H Sync Width: %u", bits(burst, 0, 7));
        ImGui::Text("Color Width: %u", bits(burst, 8, 15));
        ImGui::Text("V Sync Width: %u", bits(burst, 16, 19));
        ImGui::Text("Color Start: %u", bits(burst, 20, 29));
        ImGui::Unindent();
    };
    if (ImGui::CollapsingHeader("VI")) {
        // Both name tables have four entries because two-bit fields index them, so no value of the
        // status word can read past the end.
        static const char* const typeNames[4] = {"BLANK", "RESERVED", "16_BIT", "TYPE_32_BIT"};
        static const char* const aaNames[4] = {"RESAMP_ALWAYS_FETCH", "RESAMP_FETCH_IF_NEEDED", "RESAMP_ONLY",
                                               "Unknown"};
        ImGui::Indent();
        ImGui::Text("Status:");
        ImGui::Indent();
        ImGui::Text("Type:");
        ImGui::SameLine();
        ImGui::TextUnformatted(typeNames[bits(vi.status, 0, 1)]);
        ImGui::Text("Gamma Dither Enable: %u", bits(vi.status, 2, 2));
        ImGui::Text("Gamma Correction Enable: %u", bits(vi.status, 3, 3));
        ImGui::Text("Divot Enable: %u", bits(vi.status, 4, 4));
        ImGui::Text("V Bus Clock Enable: %u", bits(vi.status, 5, 5));
        ImGui::Text("Serrate: %u", bits(vi.status, 6, 6));
        ImGui::Text("Test Mode: %u", bits(vi.status, 7, 7));
        ImGui::Text("Anti-Aliasing Mode:");
        ImGui::SameLine();
        ImGui::TextUnformatted(aaNames[bits(vi.status, 8, 9)]);
        ImGui::Text("Reserved: %u", bits(vi.status, 10, 10));
        ImGui::Text("Diagnostics: %u", bits(vi.status, 11, 11));
        ImGui::Text("Pixel Advance: %u", bits(vi.status, 12, 15));
        ImGui::Text("Dither Filter: %u", bits(vi.status, 16, 16));
        ImGui::Unindent();
        ImGui::Text("Origin: %u / 0x%X", vi.origin, vi.origin);
        ImGui::Text("Width: %u", vi.width);
        ImGui::Text("Intr: %u", vi.intr);
        ImGui::Text("V Current Line: %u", vi.current);
        ImGui::Text("Burst:");
        burstLines(vi.burst);
        ImGui::Text("V Sync: %u", vi.vSync);
        ImGui::Text("H Sync:");
        ImGui::Indent();
        ImGui::Text("H Sync: %u", bits(vi.hSync, 0, 11));
        ImGui::Text("Leap: %u", bits(vi.hSync, 16, 20));
        ImGui::Unindent();
        ImGui::Text("Leap:");
        ImGui::Indent();
        ImGui::Text("Leap A: %u", bits(vi.leap, 16, 27));
        ImGui::Text("Leap B: %u", bits(vi.leap, 0, 11));
        ImGui::Unindent();
        ImGui::Text("H Region:");
        ImGui::Indent();
        // Start sits in the upper half and end in the lower: 0x006C02EC shows 108 and 748. The V
        // region below is split the same way.
        ImGui::Text("H Start: %u", bits(vi.hStart, 16, 25));
        ImGui::Text("H End: %u", bits(vi.hStart, 0, 9));
        ImGui::Unindent();
        ImGui::Text("V Region:");
        ImGui::Indent();
        ImGui::Text("V Start: %u", bits(vi.vStart, 16, 25));
        ImGui::Text("V End: %u", bits(vi.vStart, 0, 9));
        ImGui::Unindent();
        ImGui::Text("V Burst:");
        burstLines(vi.vBurst);
        ImGui::Text("X Transform:");
        ImGui::Indent();
        // The scales and offsets come from VI's own conversions, not from raw bit fields like the
        // lines above.
        ImGui::Text("X Scale: %f", vi.xScaleFloat());
        ImGui::Text("X Offset: %f", vi.xOffsetFloat());
        ImGui::Unindent();
        ImGui::Text("Y Transform:");
        ImGui::Indent();
        ImGui::Text("Y Scale: %f", vi.yScaleFloat());
        ImGui::Text("Y Offset: %f", vi.yOffsetFloat());
        ImGui::Unindent();
        ImGui::Unindent();
    }

    if (!workload.commandWarnings.empty() && ImGui::CollapsingHeader("Warnings")) {
        ImGui::Indent();
        for (size_t i = 0; i < workload.commandWarnings.size(); i++) {
            const CommandWarning& warning = workload.commandWarnings[i];
            // Two warnings may carry the same text, and ImGui would then take them for one widget;
            // the index keeps them apart.
            ImGui::PushID(int(i));
            const bool clicked = ImGui::Selectable(warning.message.c_str());
            ImGui::PopID();
            // Acts after PopID(), so the ID stack is back in balance before the selection changes.
            if (clicked) selectWarning(workload, warning);
        }
        ImGui::Unindent();
    }

    if (!workload.spriteCommands.empty()) {
        // A command covers a run of consecutive calls in one projection. Calls the frame does not
        // hold are skipped by highlightDrawCall(), and the colours last until updateHighlights()
        // runs again.
        const auto highlightCommand = [&](const SpriteCommand& command) {
            for (uint32_t c = 0; c < command.callCount; c++) {
                highlightDrawCall(workload, {command.firstPair, command.firstProjection, command.firstCall + c});
            }
        };
        // The result is kept because the hover test must directly follow the header: ImGui answers
        // it for the last item submitted, open or closed.
        const bool open = ImGui::CollapsingHeader("S2D Commands");
        if (ImGui::IsItemHovered()) {
            for (const SpriteCommand& command : workload.spriteCommands) highlightCommand(command);
        }
        if (open) {
            ImGui::Indent();
            for (size_t i = 0; i < workload.spriteCommands.size(); i++) {
                ImGui::PushID(int(i));
                const std::string label = "Command #" + std::to_string(i);
                // Nothing is listed under this header, so its result is not needed; it serves as a
                // label that can be hovered.
                ImGui::CollapsingHeader(label.c_str());
                if (ImGui::IsItemHovered()) highlightCommand(workload.spriteCommands[i]);
                ImGui::PopID();
            }
            ImGui::Unindent();
        }
    }

    // The sections below print the frame's arrays, numbered by position. Each header is left out
    // when its array has nothing to show.
    const DrawData& drawData = workload.drawData;
    if (!drawData.rspFogs.empty() && ImGui::CollapsingHeader("Fog")) {
        ImGui::Indent();
        for (size_t i = 0; i < drawData.rspFogs.size(); i++)
            ImGui::Text("Fog #%zu: Mul %f Offset %f", i, drawData.rspFogs[i].mul, drawData.rspFogs[i].offset);
        ImGui::Unindent();
    }
    if (!drawData.rspLights.empty() && ImGui::CollapsingHeader("Lights")) {
        ImGui::Indent();
        for (size_t i = 0; i < drawData.rspLights.size(); i++) {
            const interop::RSPLight& l = drawData.rspLights[i];
            ImGui::Text("Light #%zu: DirPos %f %f %f COL %f %f %f COLC %f %f %f KC %u KL %u KQ %u", i, l.posDir.x,
                        l.posDir.y, l.posDir.z, l.col.x, l.col.y, l.col.z, l.colc.x, l.colc.y, l.colc.z, l.kc, l.kl,
                        l.kq);
        }
        ImGui::Unindent();
    }
    if (!drawData.rspLookAts.empty() && ImGui::CollapsingHeader("LookAt")) {
        ImGui::Indent();
        for (size_t i = 0; i < drawData.rspLookAts.size(); i++) {
            const interop::RSPLookAt& l = drawData.rspLookAts[i];
            ImGui::Text("LookAt #%zu: X %f %f %f Y %f %f %f", i, l.x.x, l.x.y, l.x.z, l.y.x, l.y.y, l.y.z);
        }
        ImGui::Unindent();
    }
    if (drawData.modifyPosUints.size() >= 2 && ImGui::CollapsingHeader("Modify")) {
        ImGui::Indent();
        // The words come in pairs, a target and its value. Testing i + 1 leaves out an unpaired
        // last word.
        for (size_t i = 0; i + 1 < drawData.modifyPosUints.size(); i += 2) {
            const uint32_t word = drawData.modifyPosUints[i];
            // The lowest bit selects the kind and the remaining bits are the number shown: 13
            // reads as "Modify Z" with #6, and 12 as "Modify XY" with #6.
            ImGui::TextUnformatted((word & 1) != 0 ? "Modify Z" : "Modify XY");
            ImGui::SameLine();
            ImGui::Text("#%u: %u (Raw value)", word >> 1, drawData.modifyPosUints[i + 1]);
        }
        ImGui::Unindent();
    }
}

void DebuggerInspector::inspect(RenderWorker*, const VI& vi, Workload& workload, FramebufferManager&, TextureCache*,
                                DrawCallKey&, bool& createPreset, SDL_Window*) {
    createPreset = false;
    // Must come before the widgets: hovering a sprite command stores colours during the summary,
    // and recolouring afterwards would erase them.
    updateHighlights(workload);
    if (ImGui::BeginChild("##debugger")) {
        inspectControls(workload);
        inspectFrameSummary(workload, vi);
        // The framebuffer pair tree and the call details follow here.
        ImGui::NewLine();
    }
    // Called whatever BeginChild() returned, as ImGui requires; popups differ, since EndPopup()
    // runs only after a successful begin.
    ImGui::EndChild();
    // The request to show the selection is dropped at the end of the pass, so checkPopup() reports
    // it again only after a new choice.
    openSelection = false;
}

}  // namespace Orva
