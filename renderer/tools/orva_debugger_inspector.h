// The draw-call debugger: holds the renderer paused on a frame, picks draw
// calls under the cursor, marks them in the picture and steers what the
// frame pipeline shows (one framebuffer, the frame up to one call, a free
// camera). Everything it decides reaches the render thread through the
// copies a workload carries and the highlight colours of its game calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <hlslpp/hlslpp.h>

#include "orva_camera_controller.h"
#include "orva_debugger_view.h"

struct SDL_Window;

namespace Orva {

class DebuggerServices;
struct CommandWarning;
struct DrawCallKey;
struct FramebufferPair;
struct GameCall;
struct Projection;
struct ShaderDescription;
struct RenderWorker;
class TextureCache;
class FramebufferManager;
struct VI;
struct Workload;

struct DebuggerInspector {
    struct CallIndices {
        uint32_t framebufferPairIndex = 0;
        uint32_t projectionIndex = 0;
        uint32_t callIndex = 0;

        bool operator<(const CallIndices& other) const;
        bool operator==(const CallIndices& other) const = default;
    };

    // A call no workload has: what hoveredCall holds while the popup hovers
    // nothing, so that call (0, 0, 0) keeps its colour.
    static constexpr CallIndices NoCall{UINT32_MAX, UINT32_MAX, UINT32_MAX};

    // Packed RGBA32 (red in the top byte) of the colours the pass gives.
    static constexpr uint32_t HoverHighlightColor = 0xFF00FF80;
    static constexpr uint32_t NativeSamplerAllColor = 0x40BF4080;
    static constexpr uint32_t NativeSamplerAnyColor = 0x4040BF80;
    static constexpr uint32_t NativeSamplerNoneColor = 0xBF404080;
    static constexpr uint32_t NativeSamplerIgnoredColor = 0x40404080;
    static constexpr uint32_t MatrixGroupIgnoredColor = 0x40404080;
    static constexpr hlslpp::float4 MatrixGroupAutoColorBase{0.0f, 0.0f, 0.25f, 0.5f};
    static constexpr hlslpp::float4 MatrixGroupAssignedColorBase{0.25f, 0.0f, 0.0f, 0.5f};

    static constexpr const char* PopupId = "##popupCallindices";

    int32_t highlightedLoadOperation = -1;
    int32_t highlightedTile = -1;
    CallIndices selectedCall;
    CallIndices hoveredCall = NoCall;
    bool openSelection = false;
    std::vector<CallIndices> popupCalls;
    // What the frame pipeline shows, the state's: the controls change it.
    DebuggerView& view;
    bool viewTransformGroups = false;
    bool viewNativeSamplers = false;
    // The GPU side's texture pack, TMEM and shader text, set by the host;
    // without it the panels show what the frame holds and replace nothing.
    DebuggerServices* services = nullptr;

    explicit DebuggerInspector(DebuggerView& view) : view(view) {}

    // The debugger's page of the "Game editor" window, drawn into the
    // current GUI window: clears `createPreset`, and sets it after filling
    // `presetKey` when the user asks for a draw-call preset.
    void inspect(RenderWorker* worker, const VI& vi, Workload& workload, FramebufferManager& framebufferManager,
                 TextureCache* textureCache, DrawCallKey& presetKey, bool& createPreset, SDL_Window* window);
    // The pick popup while it is open; returns openSelection.
    bool checkPopup(Workload& workload);
    // Collects the calls under a point in native framebuffer pixels, nearest
    // first, and opens the pick popup when there are any.
    void rightClick(Workload& workload, float x, float y);
    void enableFreeCamera(Workload& workload, uint32_t pairIndex, uint32_t projectionIndex);
    void highlightDrawCall(Workload& workload, const CallIndices& indices) const;
    static std::string framebufferPairName(const Workload& workload, uint32_t pairIndex);
    static std::string projectionName(const Workload& workload, uint32_t pairIndex, uint32_t projectionIndex);

    // The hits of a point, nearest first, each call once; what rightClick
    // offers in its popup.
    static std::vector<CallIndices> pickCalls(const Workload& workload, float x, float y);
    // Each call's highlight colour from the view modes, and the shown
    // framebuffer's address; run at the start of every inspect.
    void updateHighlights(Workload& workload);
    // The pause button and F4, the sliders over what is rendered, and the
    // view-mode and free-camera switches.
    void inspectControls(Workload& workload);
    // The frame's statistics, the VI registers and the frame-wide lists.
    void inspectFrameSummary(Workload& workload, const VI& vi);
    // What choosing a warning of the frame's list selects.
    void selectWarning(Workload& workload, const CommandWarning& warning);
    // Takes the camera from the first perspective projection of each pair
    // that has one, in pair order.
    void enableFreeCameraFromFrame(Workload& workload);

    // The tree of framebuffer pairs, their operations, projections and
    // calls, forced open along selectedCall while openSelection is set.
    void inspectPairTree(Workload& workload, FramebufferManager& framebufferManager, DrawCallKey& presetKey,
                         bool& createPreset);
    // An open call: the preset button, attributes, geometry, matrices,
    // loads, tiles and render state.
    void inspectCall(Workload& workload, FramebufferManager& framebufferManager, const FramebufferPair& pair,
                     const Projection& projection, const GameCall& gameCall, DrawCallKey& presetKey,
                     bool& createPreset);
    // A texture's hash, its replacement and the buttons that change it.
    void inspectTexturePanel(uint64_t hash, uint32_t shift);
    // What "Replace" does: the popup to open (nullptr for none) after
    // asking for an image and recording it when it lies inside the pack.
    const char* replaceTexture(uint64_t hash, uint32_t shift);
    // "Dump TMEM": the texture's stored bytes into a chosen file.
    // False when the write failed: `exportFailure` says why.
    bool dumpTMEM(uint64_t workloadId, uint64_t hash);
    // "Dump Pixel Shader" / "Dump Vertex Shader", as dumpTMEM.
    bool dumpShader(const ShaderDescription& desc, bool pixel);
    // The words that told the last export, when its write failed; empty
    // when it was written.
    std::string exportFailure;
    static constexpr const char* ExportFailedPopupId = "Export failed";
    // The box that tells an export that failed, opened when `failed`: drawn
    // where its button is.
    void exportFailurePopup(bool failed);
};

}  // namespace Orva
