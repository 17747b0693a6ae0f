/*
 * Draws the debugger's window for one workload and lets the user pick, highlight and export its
 * draw calls. pickCalls resolves a click, checkPopup offers the result, and the choice is kept in
 * selectedCall with openSelection raised; the tree drawn by inspect then opens the matching nodes,
 * scrolls to them and the flag is lowered. updateHighlights rebuilds the highlight colours at the
 * start of inspect and later hover tests overwrite them, so that order matters. Workload indices
 * are tested against the arrays they lead into. Texture replacement and export go through
 * services, which may be null.
 */
#include "orva_debugger_inspector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <imgui.h>

#include "orva_color_converter.h"
#include "orva_debugger_tree.h"
#include "orva_export.h"
#include "orva_file_dialog.h"
#include "orva_gui_keys.h"
#include "orva_item_flow.h"
#include "orva_math.h"
#include "orva_preset_draw_call.h"
#include "orva_vi.h"
#include "orva_workload.h"

namespace Orva {

namespace {

// The counts a workload claims, never past what its arrays hold: a frame
// cut short, or one being refilled, must not send a reader off the end.
uint32_t pairCount(const Workload& workload) {
    // A claim of five pairs over an array of three gives three.
    return std::min<uint32_t>(workload.fbPairCount, workload.fbPairs.size());
}

uint32_t projectionCount(const FramebufferPair& pair) {
    return std::min<uint32_t>(pair.projectionCount, pair.projections.size());
}

uint32_t callCount(const Projection& projection) {
    return std::min<uint32_t>(projection.gameCallCount, projection.gameCalls.size());
}

// Returns a pointer into the workload's own arrays, or null when an index is out of range at some
// level. The tests go from the outside in, because the limits for projections and calls can be
// read only once the pair and the projection are known to exist.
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
    // The callback receives references, so what it writes lands in the workload itself.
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
        // The sum is formed in 64 bits, so a large start index cannot wrap back into range. With
        // firstIndex 6, triangle 2 and corner 1 the slot is 6 + 6 + 1 = 13.
        const uint64_t slot = uint64_t(firstIndex) + 3ull * t + k;
        // Calls under a viewport go through the index list to a screen position. For the others
        // the slot itself numbers the vertex, at four floats each, so slot 13 reads floats 52 to
        // 54 and needs float 55 to exist as well.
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

void drawLines(const DebuggerLines& lines) {
    // Tracks the indentation in force, so that each line issues only the difference. Lines with
    // indents 0, 2 and 0 cause two Indent calls before the second and two Unindent calls before
    // the third.
    int level = 0;
    for (const DebuggerLine& line : lines) {
        for (; level < line.indent; level++) ImGui::Indent();
        for (; level > line.indent; level--) ImGui::Unindent();
        // A line with neither text stands for a blank row.
        if (line.text.empty() && line.sameLine.empty()) {
            ImGui::NewLine();
            continue;
        }
        ImGui::TextUnformatted(line.text.c_str());
        if (!line.sameLine.empty()) {
            ImGui::SameLine();
            ImGui::TextUnformatted(line.sameLine.c_str());
        }
    }
    // Whatever the last line left open is undone here, or the widgets drawn next would stay
    // shifted to the right.
    for (; level > 0; level--) ImGui::Unindent();
}

// How many of `count` records from `first` the frame holds.
uint32_t recordsInFrame(uint64_t first, uint64_t count, size_t size) {
    // Testing first against size before subtracting keeps size - first from wrapping. In a list of
    // 10 records, first 8 with count 5 gives 2, while first 12 gives 0.
    return first >= size ? 0u : uint32_t(std::min<uint64_t>(count, size - first));
}

// A line list that can be long (a call's vertices), drawn only where it is
// visible.
template <typename Line>
void drawClippedLines(uint64_t first, uint64_t count, Line&& line) {
    // Counts are the frame's data: more lines than any window shows are cut.
    const int shown = int(std::min<uint64_t>(count, 1u << 24));
    // The clipper takes an int count, which the cap above fits, and assumes rows of equal height,
    // so line must return exactly one row of text. Text is built only for the rows the clipper
    // asks for, not for the thousands that may be scrolled out of view.
    ImGuiListClipper clipper;
    clipper.Begin(shown);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; i++) {
            const std::string text = line(first + uint64_t(i));
            ImGui::TextUnformatted(text.c_str());
        }
    }
}

void markCalls(Projection& projection, uint32_t color) {
    for (uint32_t c = 0; c < callCount(projection); c++) projection.gameCalls[c].highlightColor.store(color);
}

hlslpp::float4x4 matrixOf(const interop::float4x4& m) {
    hlslpp::float4x4 r;
    for (size_t i = 0; i < 4; i++) r[i] = hlslpp::float4(m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]);
    return r;
}

}  // namespace

bool DebuggerInspector::CallIndices::operator<(const CallIndices& other) const {
    // Orders by pair, then projection, then call, which is also the order forEachCall visits them
    // in. std::set depends on this being a strict order: two equal triples compare false both ways
    // and count as duplicates.
    if (framebufferPairIndex != other.framebufferPairIndex) return framebufferPairIndex < other.framebufferPairIndex;
    if (projectionIndex != other.projectionIndex) return projectionIndex < other.projectionIndex;
    return callIndex < other.callIndex;
}

std::string DebuggerInspector::framebufferPairName(const Workload&, uint32_t pairIndex) {
    return "Framebuffers #" + std::to_string(pairIndex);
}

std::string DebuggerInspector::projectionName(const Workload& workload, uint32_t pairIndex, uint32_t projectionIndex) {
    // Indices out of range are tolerated: the type stays None, for which projectionTypeName has no
    // case of its own, and the name reads like "Unknown #7".
    uint32_t type = Projection::None;
    if (pairIndex < pairCount(workload)) {
        const FramebufferPair& pair = workload.fbPairs[pairIndex];
        if (projectionIndex < projectionCount(pair)) type = pair.projections[projectionIndex].type;
    }
    return std::string(projectionTypeName(type)) + " #" + std::to_string(projectionIndex);
}

// Lists the calls under a point, nearest first. A call adds at most one hit with a depth:
// rectangles take it from their place in the draw order, triangles from their interpolated z. Both
// kinds are then sorted together on that one scale from 0 to 1.
std::vector<DebuggerInspector::CallIndices> DebuggerInspector::pickCalls(const Workload& workload, float x, float y) {
    struct Hit {
        float depth;
        CallIndices indices;
    };
    std::vector<Hit> hits;
    // Rectangles are tested in quarter units of the point's coordinates, so the point is scaled by
    // four and rounded: x = 10.25 becomes 41.
    const int32_t ix = int32_t(std::lround(4.0f * x));
    const int32_t iy = int32_t(std::lround(4.0f * y));
    const hlslpp::float2 cursor(x, y);
    // At least one, so that the division for the rectangle depth is defined even when
    // gameCallCount is zero.
    const float callTotal = float(std::max<uint32_t>(workload.gameCallCount, 1));
    const DrawData& drawData = workload.drawData;
    // Numbers the calls across the whole workload. Both branches below have to advance it by the
    // projection's call count, or the depths of later rectangles would shift.
    uint32_t g = 0;
    for (uint32_t p = 0; p < pairCount(workload); p++) {
        const FramebufferPair& pair = workload.fbPairs[p];
        for (uint32_t j = 0; j < projectionCount(pair); j++) {
            const Projection& projection = pair.projections[j];
            const uint32_t calls = callCount(projection);
            if (projection.type == Projection::Rectangle) {
                for (uint32_t c = 0; c < calls; c++, g++) {
                    // Later calls are treated as lying in front and get a smaller depth: of four
                    // calls the first has 1 - 0/4 = 1 and the last 1 - 3/4 = 0.25.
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
                    // A corner outside the arrays ends the search of this call only; the next call
                    // is still tested.
                    if (!triangleCorners(drawData, viewport, call.firstIndex, t, v)) break;
                    const hlslpp::float2 uv =
                        barycentricCoordinates(cursor, {v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[2].x, v[2].y});
                    // A degenerate triangle gives NaN weights, which fail every test.
                    if (!(uv.x >= 0.0f && uv.y >= 0.0f && uv.x + uv.y <= 1.0f)) continue;
                    // The weights belong to corners 1 and 2, with corner 0 as the base. Corner
                    // depths 0.2, 0.6 and 0.4 with weights 0.5 and 0.25 give 0.2 + 0.2 + 0.05 =
                    // 0.45. A NaN or a depth outside 0 to 1 fails the next test, and the call's
                    // next triangle is tried.
                    const float z = v[0].z + uv.x * (v[1].z - v[0].z) + uv.y * (v[2].z - v[0].z);
                    if (!(z >= 0.0f && z <= 1.0f)) continue;
                    // The first triangle that covers the point supplies the call's depth, and the
                    // rest of the call is not searched.
                    hits.push_back({z, {p, j, c}});
                    break;
                }
            }
            g += calls;
        }
    }
    // The stable sort keeps workload order among hits of equal depth.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth < b.depth; });
    std::vector<CallIndices> calls;
    std::set<CallIndices> added;
    for (const Hit& hit : hits) {
        if (added.insert(hit.indices).second) calls.push_back(hit.indices);
    }
    return calls;
}

// Opens the popup only when something was hit; otherwise the earlier list is left alone, so a
// popup that is still open keeps its entries. checkPopup must begin PopupId at the same place in
// ImGui's ID stack, because ImGui hashes the name together with that stack.
void DebuggerInspector::rightClick(Workload& workload, float x, float y) {
    std::vector<CallIndices> calls = pickCalls(workload, x, y);
    if (calls.empty()) return;
    popupCalls = std::move(calls);
    ImGui::OpenPopup(PopupId);
}

void DebuggerInspector::highlightDrawCall(Workload& workload, const CallIndices& indices) const {
    // findCall hands out a const pointer, but the workload passed in here is not const, so the
    // cast only restores access the caller already gave. Indices that name no call are ignored.
    GameCall* call = const_cast<GameCall*>(findCall(workload, indices));
    if (call != nullptr) call->highlightColor.store(HoverHighlightColor);
}

// hoveredCall is cleared on entry and set again only while an entry is under the cursor;
// updateHighlights reads it to leave that call's colour in place. The result is openSelection, so
// it can be true with no popup open, when a selection has not been shown yet.
bool DebuggerInspector::checkPopup(Workload& workload) {
    hoveredCall = NoCall;
    if (!ImGui::BeginPopup(PopupId)) {
        popupCalls.clear();
        return openSelection;
    }
    for (size_t i = 0; i < popupCalls.size(); i++) {
        const CallIndices indices = popupCalls[i];
        // The frame may have changed under a popup left open.
        if (findCall(workload, indices) == nullptr) continue;
        const std::string label = framebufferPairName(workload, indices.framebufferPairIndex) + " - " +
                                  projectionName(workload, indices.framebufferPairIndex, indices.projectionIndex) +
                                  " - Call #" + std::to_string(indices.callIndex);
        // The label doubles as the ImGui ID. It contains all three indices, so entries for
        // different calls do not clash.
        const bool clicked = ImGui::Selectable(label.c_str());
        if (ImGui::IsItemHovered()) {
            highlightDrawCall(workload, indices);
            hoveredCall = indices;
        }
        if (clicked) {
            // A newly chosen call drops the load and tile marks, or inspectCall could open and
            // scroll to a record picked earlier through a warning.
            selectedCall = indices;
            highlightedLoadOperation = -1;
            highlightedTile = -1;
            openSelection = true;
            ImGui::CloseCurrentPopup();
            break;
        }
    }
    ImGui::EndPopup();
    return openSelection;
}

// The camera is switched on before any test, so a failed lookup still enables it, with the
// matrices it had. The new matrices are stored only after the view has been inverted, which keeps
// view and inverse a matching pair.
void DebuggerInspector::enableFreeCamera(Workload& workload, uint32_t pairIndex, uint32_t projectionIndex) {
    view.camera.enabled = true;
    view.camera.sceneIndex = 0;
    if (pairIndex >= pairCount(workload)) return;
    const FramebufferPair& pair = workload.fbPairs[pairIndex];
    if (projectionIndex >= projectionCount(pair)) return;
    const uint32_t index = pair.projections[projectionIndex].transformsIndex;
    const DrawData& drawData = workload.drawData;
    // A projection naming matrices the frame does not hold, or a view that
    // cannot be inverted, leaves the camera where it was.
    if (index >= drawData.viewTransforms.size() || index >= drawData.projTransforms.size()) return;
    const hlslpp::float4x4 viewMatrix = matrixOf(drawData.viewTransforms[index]);
    const hlslpp::float4x4 proj = matrixOf(drawData.projTransforms[index]);
    hlslpp::float4x4 invView;
    if (!invertMatrix(viewMatrix, invView)) return;
    const float nearPlane = nearPlaneFromProj(proj);
    const float farPlane = farPlaneFromProj(proj);
    const float fov = fovFromProj(proj);
    view.camera.viewMatrix = viewMatrix;
    view.camera.invViewMatrix = invView;
    view.camera.projMatrix = proj;
    // A projection that is not a perspective one yields no planes or angle.
    if (std::isfinite(nearPlane)) view.camera.nearPlane = nearPlane;
    if (std::isfinite(farPlane)) view.camera.farPlane = farPlane;
    if (std::isfinite(fov)) view.camera.fovRadians = fov;
}

// Hands the first perspective projection of each pair to enableFreeCamera in turn, so a later pair
// replaces what an earlier one set. If the workload has no perspective projection, the camera is
// enabled and keeps its matrices.
void DebuggerInspector::enableFreeCameraFromFrame(Workload& workload) {
    view.camera.enabled = true;
    for (uint32_t p = 0; p < pairCount(workload); p++) {
        const FramebufferPair& pair = workload.fbPairs[p];
        for (uint32_t j = 0; j < projectionCount(pair); j++) {
            if (pair.projections[j].type != Projection::Perspective) continue;
            enableFreeCamera(workload, p, j);
            break;
        }
    }
}

// Rewrites the highlight of each call except the hovered one, which checkPopup has already
// coloured. Storing 0 where no view option applies is what removes the hover colours of the
// previous frame. With both options on, the native sampler view takes precedence.
void DebuggerInspector::updateHighlights(Workload& workload) {
    const DrawData& drawData = workload.drawData;
    forEachCall(
        workload, [&](const CallIndices& indices, FramebufferPair&, Projection& projection, GameCall& gameCall) {
            if (indices == hoveredCall) return;
            const DrawCall& call = gameCall.callDesc;
            uint32_t color = 0;
            if (viewNativeSamplers) {
                if (call.tileCount == 0) {
                    color = NativeSamplerIgnoredColor;
                } else {
                    // One native tile out of three gives NativeSamplerAnyColor, three out of three
                    // NativeSamplerAllColor. Calls without tiles are sorted out above, since 0 ==
                    // 0 would otherwise count them as all native.
                    uint32_t native = 0;
                    for (uint32_t t = 0; t < call.tileCount; t++) {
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
                // The lowest world matrix index stands for the whole call. It leads through
                // worldTransformGroups to a group record, with both steps tested before they are
                // read; a failed step gives ID 0, which is coloured as ignored.
                const uint32_t m = call.minWorldIndex;
                const bool grouped = m < drawData.worldTransformGroups.size() &&
                                     drawData.worldTransformGroups[m] < drawData.transformGroups.size();
                const uint32_t id = grouped ? drawData.transformGroups[drawData.worldTransformGroups[m]].groupId : 0;
                if (id == 0) {
                    color = MatrixGroupIgnoredColor;
                } else {
                    // Calls with the same assigned ID start from the same seed and so share a
                    // colour. 0xFFFFFFFF is the automatic case, where the matrix index is the seed
                    // instead, so that matrices can be told from one another.
                    uint32_t seed = id == 0xFFFFFFFF ? m : id;
                    const float r1 = pseudoRandom(seed);
                    const float r2 = pseudoRandom(seed);
                    // Automatic groups vary the second and third components of their base colour
                    // and assigned groups the first and second, which helps to tell the two kinds
                    // apart.
                    const hlslpp::float4 rgba =
                        id == 0xFFFFFFFF
                            ? MatrixGroupAutoColorBase + hlslpp::float4(0.0f, 0.25f * r2, 0.75f * r1, 0.0f)
                            : MatrixGroupAssignedColorBase + hlslpp::float4(0.75f * r2, 0.25f * r1, 0.0f, 0.0f);
                    color = ColorConverter::RGBA32::toRGBA(rgba);
                }
            }
            gameCall.highlightColor.store(color);
        });
    // The index was last clamped against whatever frame inspectControls saw, so it is tested again
    // before use; the sign goes first because -1 would convert to a huge unsigned value. An index
    // of -1 leaves framebufferAddress as it was. Since inspect calls this before the controls, a
    // new slider position reaches the address on the next pass.
    if (view.renderer.framebufferIndex >= 0 && uint32_t(view.renderer.framebufferIndex) < pairCount(workload)) {
        const FramebufferPair& pair = workload.fbPairs[uint32_t(view.renderer.framebufferIndex)];
        view.renderer.framebufferAddress =
            view.renderer.framebufferDepth ? pair.depthImage.address : pair.colorImage.address;
    }
}

void DebuggerInspector::selectWarning(Workload& workload, const CommandWarning& warning) {
    // DrawCall warnings use three indices, for pair, projection and call. The load and tile kinds
    // carry a single index into the frame's list, so the calls have to be searched for the one
    // whose range contains it.
    const uint32_t index = warning.indices[0];
    switch (warning.type) {
        case CommandWarning::LoadOperation:
        case CommandWarning::TextureTile: {
            // Every call whose range holds the index is chosen in turn: the
            // last one wins.
            const bool load = warning.type == CommandWarning::LoadOperation;
            forEachCall(workload, [&](const CallIndices& indices, FramebufferPair&, Projection&, GameCall& call) {
                // The range is half open and computed in 64 bits: first 10 with count 3 holds 10
                // to 12, and a count of 0 holds nothing.
                const uint64_t first = load ? call.callDesc.loadOperationStart : call.callDesc.tileIndex;
                const uint64_t count = load ? call.callDesc.loadOperationCount : call.callDesc.tileCount;
                if (index < first || index >= first + count) return;
                selectedCall = indices;
                (load ? highlightedLoadOperation : highlightedTile) = int32_t(index);
                openSelection = true;
            });
            break;
        }
        case CommandWarning::DrawCall:
            // The indices are stored without a lookup; a triple that names no call simply matches
            // none in inspectPairTree.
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
    if (ImGui::Button(view.paused ? "Resume (F4)" : "Pause (F4)")) view.paused = !view.paused;
    // Alt+F4 is the window's close, not the pause.
    if (GuiKeys::isPressed(GuiKeys::F4) && !ImGui::GetIO().KeyAlt) view.paused = !view.paused;

    // With no pairs this is -1, so the slider and the clamp are both left with the single value
    // -1, which views no pair.
    const int32_t lastPair = int32_t(pairCount(workload)) - 1;
    ImGui::SliderInt("View Framebuffer", &view.renderer.framebufferIndex, -1, lastPair, "%d");
    // An ImGui slider accepts typed values beyond its ends, and a new frame may hold fewer pairs
    // than the last, so the value is clamped on each pass and not only when the slider moves.
    view.renderer.framebufferIndex = std::clamp(view.renderer.framebufferIndex, -1, lastPair);
    // Beside the slider where the window leaves room for it, else below.
    ItemFlow row(ImGui::GetContentRegionAvail().x);
    // The slider is already drawn, so the result of its own place call is not needed; the one for
    // the checkbox decides whether it joins the row.
    row.place(ImGui::GetItemRectSize().x);
    if (row.place(ItemFlow::checkboxWidth("View Depth Buffer"))) ImGui::SameLine();
    ImGui::BeginDisabled(view.renderer.framebufferIndex < 0);
    ImGui::Checkbox("View Depth Buffer", &view.renderer.framebufferDepth);
    ImGui::EndDisabled();

    // One past the last call draws every call, as -1 does.
    const int32_t callLimit = int32_t(std::min<uint32_t>(workload.gameCallCount, INT32_MAX));
    ImGui::SliderInt("View Draw Call", &view.renderer.globalDrawCallIndex, -1, callLimit, "%d");
    view.renderer.globalDrawCallIndex = std::clamp(view.renderer.globalDrawCallIndex, -1, callLimit);
    ImGui::SliderFloat("Interpolation Weight", &view.interpolationWeight, 0.0f, 1.0f, "%.3f");
    // std::clamp lets a NaN through, because its comparisons are all false, so NaN is caught first
    // and replaced by 1.
    view.interpolationWeight =
        std::isfinite(view.interpolationWeight) ? std::clamp(view.interpolationWeight, 0.0f, 1.0f) : 1.0f;
    ImGui::Checkbox("View Transform Groups", &viewTransformGroups);
    ImGui::Checkbox("View Native Samplers", &viewNativeSamplers);
}

void DebuggerInspector::inspectFrameSummary(Workload& workload, const VI& vi) {
    uint32_t drawCalls = 0, triangles = 0, syncs = 0;
    const uint32_t pairs = pairCount(workload);
    for (uint32_t p = 0; p < pairs; p++) {
        const FramebufferPair& pair = workload.fbPairs[p];
        // The last pair counts as a synchronization whatever its flag says: of three pairs with
        // only the first flagged, two are counted.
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
    // The checkbox edits a copy, because switching on has to go through enableFreeCameraFromFrame,
    // which also fills in the matrices. Switching off only lowers the flag and keeps the camera
    // where it was.
    bool freeCamera = view.camera.enabled;
    if (ImGui::Checkbox("Free Camera Enabled", &freeCamera)) {
        if (freeCamera) {
            enableFreeCameraFromFrame(workload);
        } else {
            view.camera.enabled = false;
        }
    }

    // Extracts bits first to last, both included: bits(0x12345, 8, 15) shifts to 0x123, masks with
    // 0xFF and gives 0x23. The span must be shorter than 32 bits, since shifting 1u by 32 is
    // undefined.
    const auto bits = [](uint32_t word, uint32_t first, uint32_t last) {
        return (word >> first) & ((1u << (last - first + 1)) - 1u);
    };
    const auto burstLines = [&](uint32_t burst) {
        ImGui::Indent();
        ImGui::Text("H Sync Width: %u", bits(burst, 0, 7));
        ImGui::Text("Color Width: %u", bits(burst, 8, 15));
        ImGui::Text("V Sync Width: %u", bits(burst, 16, 19));
        ImGui::Text("Color Start: %u", bits(burst, 20, 29));
        ImGui::Unindent();
    };
    if (ImGui::CollapsingHeader("VI")) {
        static const char* const typeNames[4] = {"BLANK", "RESERVED", "16_BIT", "TYPE_32_BIT"};
        static const char* const aaNames[4] = {"RESAMP_ALWAYS_FETCH", "RESAMP_FETCH_IF_NEEDED", "RESAMP_ONLY",
                                               "Unknown"};
        ImGui::Indent();
        ImGui::Text("Status:");
        ImGui::Indent();
        ImGui::Text("Type:");
        ImGui::SameLine();
        // A two-bit field ranges from 0 to 3, so it cannot run past the four names; the same holds
        // for aaNames below.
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
        // The start sits in the upper half of the word and the end in the lower: 0x006C02EC reads
        // as 108 and 748. The vertical region below is split the same way.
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
            // Warnings may carry the same message, so the row number keeps their ImGui IDs apart.
            ImGui::PushID(int(i));
            const bool clicked = ImGui::Selectable(warning.message.c_str());
            ImGui::PopID();
            // Handled before inspect goes on to draw the pair tree, so the selection opens its
            // nodes in the same frame.
            if (clicked) selectWarning(workload, warning);
        }
        ImGui::Unindent();
    }

    if (!workload.spriteCommands.empty()) {
        const auto highlightCommand = [&](const SpriteCommand& command) {
            // Marks callCount consecutive calls inside one projection; highlightDrawCall ignores
            // those past its end.
            for (uint32_t c = 0; c < command.callCount; c++) {
                highlightDrawCall(workload, {command.firstPair, command.firstProjection, command.firstCall + c});
            }
        };
        const bool open = ImGui::CollapsingHeader("S2D Commands");
        // IsItemHovered refers to the last item submitted, so it is asked before anything is drawn
        // under the header. Hovering this header marks the calls of all sprite commands, hovering
        // a single command's header only its own.
        if (ImGui::IsItemHovered()) {
            for (const SpriteCommand& command : workload.spriteCommands) highlightCommand(command);
        }
        if (open) {
            ImGui::Indent();
            for (size_t i = 0; i < workload.spriteCommands.size(); i++) {
                ImGui::PushID(int(i));
                const std::string label = "Command #" + std::to_string(i);
                const bool commandOpen = ImGui::CollapsingHeader(label.c_str());
                if (ImGui::IsItemHovered()) highlightCommand(workload.spriteCommands[i]);
                // The command's one texture: its hash is the image's.
                if (commandOpen) {
                    ImGui::Indent();
                    // Shift 2 is the Auto entry of the panel's Shift list, and is what a
                    // replacement chosen here starts with.
                    inspectTexturePanel(workload.spriteCommands[i].command, 2);
                    ImGui::Unindent();
                }
                ImGui::PopID();
            }
            ImGui::Unindent();
        }
    }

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
        // Words come in pairs of a tag and a raw value, and an odd word at the end is skipped. The
        // tag's lowest bit selects Z or XY and the rest is the number shown: tag 13 prints "Modify
        // Z" and #6.
        for (size_t i = 0; i + 1 < drawData.modifyPosUints.size(); i += 2) {
            const uint32_t word = drawData.modifyPosUints[i];
            ImGui::TextUnformatted((word & 1) != 0 ? "Modify Z" : "Modify XY");
            ImGui::SameLine();
            ImGui::Text("#%u: %u (Raw value)", word >> 1, drawData.modifyPosUints[i + 1]);
        }
        ImGui::Unindent();
    }
}

void DebuggerInspector::inspect(RenderWorker*, const VI& vi, Workload& workload, FramebufferManager& framebufferManager,
                                TextureCache*, DrawCallKey& presetKey, bool& createPreset, SDL_Window*) {
    // presetKey is filled only when createPreset comes back true, so the flag is lowered on each
    // pass and raised by the button in inspectCall.
    createPreset = false;
    // Has to precede the widgets: their hover tests write highlights that this pass would
    // otherwise erase.
    updateHighlights(workload);
    if (ImGui::BeginChild("##debugger")) {
        inspectControls(workload);
        inspectFrameSummary(workload, vi);
        ImGui::NewLine();
        inspectPairTree(workload, framebufferManager, presetKey, createPreset);
    }
    // ImGui requires EndChild whatever BeginChild returned, so it stands outside the condition.
    ImGui::EndChild();
    // The forced open state lasts a single pass. Left raised, it would shut the other headers on
    // each frame and the user could not open them.
    openSelection = false;
}

void DebuggerInspector::inspectPairTree(Workload& workload, FramebufferManager& framebufferManager,
                                        DrawCallKey& presetKey, bool& createPreset) {
    const CallIndices& selected = selectedCall;
    for (uint32_t p = 0; p < pairCount(workload); p++) {
        FramebufferPair& pair = workload.fbPairs[p];
        ImGui::PushID(int(p));
        // During a selection the state is forced both ways, here and at the levels below: the
        // chosen header opens and the others shut. Without a selection ImGui keeps what the user
        // set.
        if (openSelection) ImGui::SetNextItemOpen(p == selected.framebufferPairIndex);
        const bool pairOpen = ImGui::CollapsingHeader(framebufferPairName(workload, p).c_str());
        // Read straight after the header, as the test concerns the last item. The result is passed
        // down the tree, so a hovered pair marks its calls whether the levels below are open or
        // not.
        const bool pairHovered = ImGui::IsItemHovered();
        if (!pairOpen) {
            if (pairHovered) {
                for (uint32_t j = 0; j < projectionCount(pair); j++)
                    markCalls(pair.projections[j], HoverHighlightColor);
            }
            ImGui::PopID();
            continue;
        }
        // CollapsingHeader, unlike TreeNode, neither indents nor wants a TreePop, so the
        // indentation is made and undone by hand. The early continue above therefore only has to
        // pop the ID.
        ImGui::Indent();
        drawLines(DebuggerText::pairLines(pair));
        const std::vector<FramebufferOperation>* lists[2] = {&pair.framebufferOperations, &pair.pendingTileOperations};
        for (int l = 0; l < 2; l++) {
            if (lists[l]->empty()) continue;
            // Both lists use the same node name, so the list number keeps their open states
            // separate.
            ImGui::PushID(l);
            if (ImGui::TreeNode("Framebuffer Operations", "Framebuffer Operations%s", l == 0 ? "(Start)" : "(End)")) {
                for (size_t o = 0; o < lists[l]->size(); o++) {
                    ImGui::PushID(int(o));
                    if (ImGui::TreeNode("Operation", "Operation #%zu", o)) {
                        drawLines(DebuggerText::operationLines((*lists[l])[o]));
                        ImGui::TreePop();
                    }
                    ImGui::PopID();
                }
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
        for (uint32_t j = 0; j < projectionCount(pair); j++) {
            Projection& projection = pair.projections[j];
            ImGui::PushID(int(j));
            // Inside an open pair during a selection the pair is the
            // selected one: the forced state shuts every other pair.
            if (openSelection)
                ImGui::SetNextItemOpen(p == selected.framebufferPairIndex && j == selected.projectionIndex);
            const bool projectionOpen = ImGui::CollapsingHeader(projectionName(workload, p, j).c_str());
            const bool projectionHovered = pairHovered || ImGui::IsItemHovered();
            if (!projectionOpen) {
                if (projectionHovered) markCalls(projection, HoverHighlightColor);
                ImGui::PopID();
                continue;
            }
            ImGui::Indent();
            drawLines(DebuggerText::projectionLines(workload.drawData, projection));
            for (uint32_t c = 0; c < callCount(projection); c++) {
                GameCall& gameCall = projection.gameCalls[c];
                ImGui::PushID(int(c));
                const bool chosen =
                    p == selected.framebufferPairIndex && j == selected.projectionIndex && c == selected.callIndex;
                if (openSelection) ImGui::SetNextItemOpen(chosen);
                const std::string label = "Call #" + std::to_string(c);
                const bool callOpen = ImGui::CollapsingHeader(label.c_str());
                // Scrolling happens only in the pass that shows a selection, or the window would
                // stay pinned to this call. A ratio of 0 puts the header at the top.
                if (openSelection && chosen) ImGui::SetScrollHereY(0.0f);
                if (projectionHovered || ImGui::IsItemHovered()) gameCall.highlightColor.store(HoverHighlightColor);
                if (callOpen) {
                    ImGui::Indent();
                    inspectCall(workload, framebufferManager, pair, projection, gameCall, presetKey, createPreset);
                    ImGui::Unindent();
                }
                ImGui::PopID();
            }
            ImGui::Unindent();
            ImGui::PopID();
        }
        ImGui::Unindent();
        ImGui::PopID();
    }
}

void DebuggerInspector::inspectCall(Workload& workload, FramebufferManager& framebufferManager,
                                    const FramebufferPair& pair, const Projection& projection, const GameCall& gameCall,
                                    DrawCallKey& presetKey, bool& createPreset) {
    const DrawCall& call = gameCall.callDesc;
    const DrawData& d = workload.drawData;
    if (ImGui::Button("Create draw call mod")) {
        // The key the full sync matches the call with, so that the preset
        // finds this call again.
        presetKey = DrawCallKey::fromDrawCall(call, d, nullptr);
        createPreset = true;
    }
    if (gameCall.drawStatus.isChanged()) {
        ImGui::TextUnformatted("Draw Attributes Changed");
        ImGui::Indent();
        for (uint32_t a = 0; a < uint32_t(DrawAttribute::Count); a++) {
            // Bit a of changed stands for attribute a: a value of 0x5 lists attributes 0 and 2.
            if ((gameCall.drawStatus.changed & (1u << a)) == 0) continue;
            const std::string name = DrawCall::attributeName(a);
            ImGui::TextUnformatted(name.c_str());
        }
        ImGui::Unindent();
    }
    drawLines(DebuggerText::callGeometryLines(call, projection.type == Projection::Rectangle));
    // Three corners per triangle, widened to 64 bits so that a huge triangle count does not
    // overflow. The lists below run over the same slots as triangleCorners: firstIndex 6 with two
    // triangles covers slots 6 to 11.
    const uint64_t faceCount = 3ull * call.triangleCount;
    if (projection.usesViewport()) {
        ImGui::Text("Face Indices Start: %u", call.firstIndex);
        if (ImGui::TreeNode("Vertex contents")) {
            drawClippedLines(call.firstIndex, faceCount, [&](uint64_t i) { return DebuggerText::vertexLine(d, i); });
            ImGui::TreePop();
        }
        if (ImGui::TreeNode("Min/Max model matrix", "Min/Max model matrix: %u/%u", call.minWorldIndex,
                            call.maxWorldIndex)) {
            drawLines(DebuggerText::modelMatrixLines(d, call.minWorldIndex, "Min"));
            drawLines(DebuggerText::modelMatrixLines(d, call.maxWorldIndex, "Max"));
            ImGui::TreePop();
        }
        ImGui::NewLine();
    } else if (ImGui::TreeNode("Triangle contents")) {
        drawClippedLines(call.firstIndex, faceCount, [&](uint64_t i) { return DebuggerText::rawVertexLine(d, i); });
        ImGui::TreePop();
    }

    // A call's ranges are the frame's data: records past its arrays are
    // named, not read.
    const uint32_t loads = recordsInFrame(call.loadOperationStart, call.loadOperationCount, d.loadOperations.size());
    // With a start of 98 and a count of 5 in a list of 100 records, loads is 2: two are drawn, and
    // the text after the loop names #2 to #4.
    for (uint32_t i = 0; i < loads; i++) {
        const uint64_t index = uint64_t(call.loadOperationStart) + i;
        // highlightedLoadOperation indexes the frame's list, not the call's, so it is compared
        // with the sum. Testing the sign first keeps -1, which means none, from turning into a
        // huge unsigned value.
        const bool highlighted = highlightedLoadOperation >= 0 && index == uint64_t(highlightedLoadOperation);
        ImGui::PushID(int(i));
        if (openSelection) ImGui::SetNextItemOpen(highlighted);
        if (ImGui::TreeNode("Load operation", "Load operation #%d:", int(i))) {
            if (openSelection && highlighted) ImGui::SetScrollHereY(0.0f);
            drawLines(DebuggerText::loadOperationLines(d.loadOperations[index]));
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    // loads being smaller also means that the count is at least 1, so the subtraction cannot wrap.
    if (loads < call.loadOperationCount)
        ImGui::Text("Load operations #%u to #%u: not in the frame", loads, call.loadOperationCount - 1);

    const uint32_t omH = call.otherModeH();
    // Bits 12 and 13 must not be zero and bits 20 and 21 must not hold 2: a word of 0x2000 passes,
    // 0x202000 does not. The outcome only picks the shift a replacement starts with, Auto when it
    // holds and None otherwise.
    const bool filtered = ((omH >> 12) & 3) != 0 && ((omH >> 20) & 3) != 2;
    const uint32_t tiles = recordsInFrame(call.tileIndex, call.tileCount, d.callTiles.size());
    for (uint32_t i = 0; i < tiles; i++) {
        const uint64_t index = uint64_t(call.tileIndex) + i;
        const bool highlighted = highlightedTile >= 0 && index == uint64_t(highlightedTile);
        ImGui::PushID(int(i));
        if (openSelection) ImGui::SetNextItemOpen(highlighted);
        if (ImGui::TreeNode("Texture tile", "Texture tile #%d:", int(i))) {
            if (openSelection && highlighted) ImGui::SetScrollHereY(0.0f);
            const DrawCallTile& tile = d.callTiles[index];
            drawLines(DebuggerText::callTileLines(tile));
            // In this case tmemHashOrId is the ID of a tile copy, otherwise a texture hash, so the
            // flag decides how the value may be used. An ID the manager does not hold shows no
            // node.
            if (tile.tileCopyUsed) {
                const auto& copies = framebufferManager.tileCopies();
                const auto copy = copies.find(tile.tmemHashOrId);
                if (copy != copies.end() &&
                    ImGui::TreeNode("Tile Copy", "Tile Copy ID %lu", static_cast<unsigned long>(copy->first))) {
                    const FramebufferManager::TileCopy& t = copy->second;
                    ImGui::Text("Address %u / 0x%X", t.address, t.address);
                    ImGui::Text("Left %u", t.left);
                    ImGui::Text("Top %u", t.top);
                    ImGui::Text("Width %u", t.width);
                    ImGui::Text("Height %u", t.height);
                    ImGui::TreePop();
                }
            } else {
                inspectTexturePanel(tile.tmemHashOrId, filtered ? 2u : 0u);
            }
            // The && runs dumpTMEM only on a click, while exportFailurePopup is called on each
            // pass, because ImGui needs an open modal to be submitted every frame.
            exportFailurePopup(ImGui::Button("Dump TMEM") && !dumpTMEM(workload.id, tile.tmemHashOrId));
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    if (tiles < call.tileCount) ImGui::Text("Texture tiles #%u to #%u: not in the frame", tiles, call.tileCount - 1);

    const uint32_t ccL = uint32_t(call.combine), ccH = uint32_t(call.combine >> 32);
    const uint32_t omL = call.otherModeL();
    if (ImGui::TreeNode("Combine", "Combine: %u %u", ccL, ccH)) {
        drawLines(DebuggerText::combineLines(ccL, ccH));
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Other mode low", "Other mode low: %u", omL)) {
        drawLines(DebuggerText::otherModeLowLines(omL));
        drawLines(DebuggerText::blenderLines(omL, omH));
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Other mode high", "Other mode high: %u", omH)) {
        drawLines(DebuggerText::otherModeHighLines(omH));
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Geometry mode", "Geometry mode: %u", call.geometryMode)) {
        drawLines(DebuggerText::geometryModeLines(call.geometryMode, call.rspWords[0], call.rspWords[1]));
        ImGui::TreePop();
    }
    drawLines(DebuggerText::constantLines(call, pair.colorImage.siz));

    // The shader the frame was drawn with; a call the description list
    // does not reach gets one of its own words.
    ShaderDescription desc{ccL, ccH, omL, omH, 0};
    if (call.callIndex < d.renderParams.size()) {
        const interop::RenderParams& r = d.renderParams[call.callIndex];
        desc = {r.ccL, r.ccH, r.omL, r.omH, r.flags};
    }
    const bool dumpPixel = ImGui::Button("Dump Pixel Shader");
    ImGui::SameLine();
    const bool dumpVertex = ImGui::Button("Dump Vertex Shader");
    // At most one button is clicked in a frame, so dumpPixel alone tells dumpShader which of the
    // two texts to write.
    exportFailurePopup((dumpPixel || dumpVertex) && !dumpShader(desc, dumpPixel));
}

// Returns the name of the popup to open, or nullptr when there is nothing to report, because the
// replacement was added or the dialog was cancelled. The names must match the popups table in
// inspectTexturePanel letter for letter, or the message would not appear. The pack is tested
// before the dialog opens, so the user is not asked for a file that could not be used.
const char* DebuggerInspector::replaceTexture(uint64_t hash, uint32_t shift) {
    if (services == nullptr || !services->singleReplacementDirectory()) return "Replace directory only";
    if (services->replacementHashVersion() <= 4) return "Replace outdated";
    const std::filesystem::path chosen = FileDialog::getOpenFilename({FileFilter("Image Files", "dds,png")});
    if (chosen.empty()) return nullptr;
    std::string error;
    // The replacement is registered by a path relative to the pack's directory, so a file with no
    // such path is refused. The popup shows a fixed text; the detail goes to stderr.
    const std::optional<std::string> relative =
        replacementRelativePath(services->replacementDirectory(), chosen, error);
    if (!relative) {
        std::fprintf(stderr, "%s (%s)\n", error.c_str(), chosen.string().c_str());
        return "Replace error";
    }
    services->addReplacement(hash, *relative, shift);
    return nullptr;
}

void DebuggerInspector::inspectTexturePanel(uint64_t hash, uint32_t shift) {
    const std::string digits = DebuggerText::hashText(hash);
    ImGui::Text("Hash: 0x%s", digits.c_str());
    ImGui::SameLine();
    if (ImGui::Button("Replace")) {
        const char* popup = replaceTexture(hash, shift);
        if (popup != nullptr) ImGui::OpenPopup(popup);
    }
    ImGui::SameLine();
    if (ImGui::Button("Copy hash")) ImGui::SetClipboardText(digits.c_str());

    const struct {
        const char* name;
        const char* text;
        const char* button;
    } popups[] = {
        {"Replace error", "The texture must be relative to the current texture pack's directory.",
         "Close##replaceError"},
        {"Replace outdated",
         "The texture database must be upgraded before being able to do manual replacements (use the texture hasher "
         "tool).",
         "Close##replaceOutdated"},
        {"Replace directory only", "Textures can only be replaced when loading a texture pack as a single directory.",
         "Close##replaceDirectoryOnly"},
    };
    // Drawn ahead of the null test of services below, because replaceTexture reports missing
    // services through one of these popups too. BeginPopupModal returns false for a popup that is
    // not open, and EndPopup must then not be called.
    for (const auto& popup : popups) {
        if (!ImGui::BeginPopupModal(popup.name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) continue;
        ImGui::TextUnformatted(popup.text);
        if (ImGui::Button(popup.button)) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }

    if (services == nullptr) return;
    const std::optional<DebuggerReplacement> replacement = services->findReplacement(hash);
    if (!replacement || replacement->path.empty()) return;
    const bool single = services->singleReplacementDirectory();
    // Without a single directory the settings are shown but cannot be changed. The reason is
    // printed after EndDisabled, so it is not greyed out with them.
    ImGui::BeginDisabled(!single);
    ImGui::Text("Replacement: %s", replacement->path.c_str());
    // Limited to 2 because the combo has three entries, numbered 0 to 2. The limited value is
    // written back only if the user picks an entry.
    int shiftValue = int(std::min<uint32_t>(replacement->shift, 2));
    // Entries are separated by null characters, and the literal's own terminator supplies the
    // second null that ends the list.
    if (ImGui::Combo("Shift", &shiftValue, "None\0Half\0Auto\0"))
        services->setReplacementShift(hash, uint32_t(shiftValue));
    int operation = int(std::min<uint32_t>(replacement->operation, 3));
    if (ImGui::Combo("Operation", &operation, "Preload\0Stream\0Stall\0Auto\0"))
        services->setReplacementOperation(hash, uint32_t(operation));
    ImGui::EndDisabled();
    if (!single)
        ImGui::TextUnformatted("Properties can only be edited when loading a texture pack as a single directory.");
}

// Returns false only when the write failed, with the message left in exportFailure. Missing
// services, a texture whose bytes cannot be fetched and a cancelled dialog all return true, so no
// failure popup opens. The bytes are fetched first, so that no dialog appears when there is
// nothing to save.
bool DebuggerInspector::dumpTMEM(uint64_t workloadId, uint64_t hash) {
    std::vector<uint8_t> bytes;
    if (services == nullptr || !services->textureTMEM(hash, workloadId, bytes)) return true;
    const std::filesystem::path path = FileDialog::getSaveFilename({FileFilter("BIN Files", "bin")});
    if (path.empty()) return true;
    exportFailure = writeExport(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return exportFailure.empty();
}

bool DebuggerInspector::dumpShader(const ShaderDescription& desc, bool pixel) {
    std::pair<std::string, std::string> text;
    if (services != nullptr) text = services->shaderText(desc);
    const std::filesystem::path path = FileDialog::getSaveFilename({FileFilter("HLSL", "hlsl")});
    if (path.empty()) return true;
    // The pair holds the pixel shader's text first and the vertex shader's second. writeExport
    // returns an error text that is empty on success, which is what the result below is read from.
    exportFailure = writeExport(path, pixel ? text.first : text.second);
    return exportFailure.empty();
}

// Opens the popup in the pass that failed and draws it in that one and the ones after, so callers
// run it on each pass and give false when nothing went wrong. The popup's ID depends on the
// caller's ID scope, which keeps a tile's popup apart from that of another tile or call, while the
// text is the one exportFailure they share.
void DebuggerInspector::exportFailurePopup(bool failed) {
    if (failed) ImGui::OpenPopup(ExportFailedPopupId);
    if (!ImGui::BeginPopupModal(ExportFailedPopupId, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted(exportFailure.c_str());
    if (ImGui::Button("Close##exportFailed")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace Orva
