// The hub of the display-list side: owns the RSP and RDP, turns emulated
// drawing into recorded draw calls of the workload being filled, raises the
// SP and DP interrupts and keeps the per-frame extended settings.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "orva_configuration.h"
#include "orva_debugger_view.h"
#include "orva_display_list.h"
#include "orva_draw_call.h"
#include "orva_framebuffer_manager.h"
#include "orva_frame_submission.h"
#include "orva_framebuffer_pair.h"
#include "orva_present_queue.h"
#include "orva_preset_draw_call.h"
#include "orva_preset_light.h"
#include "orva_preset_material.h"
#include "orva_preset_scene.h"
#include "orva_profiling_timer.h"
#include "orva_rdp.h"
#include "orva_rsp.h"
#include "orva_texture_cache.h"
#include "orva_texture_manager.h"
#include "orva_vi.h"
#include "orva_workload.h"

namespace Orva {

// The texture-coordinate scale of each value of a tile's shift field:
// 1..10 shift right, 11..15 shift left by 5..1.
inline constexpr float ShiftScaleMap[16] = {
    1.0f,          1.0f / 2.0f,   1.0f / 4.0f,    1.0f / 8.0f, 1.0f / 16.0f, 1.0f / 32.0f, 1.0f / 64.0f, 1.0f / 128.0f,
    1.0f / 256.0f, 1.0f / 512.0f, 1.0f / 1024.0f, 32.0f,       16.0f,        8.0f,         4.0f,         2.0f,
};

struct Application;
struct EditorWindows;
struct Interpreter;
struct PresentQueue;
class ShaderSubmission;

struct State {
    // What the state works with and never owns, handed over by setup: the
    // GPU side is reached only through the queue, cache and submission
    // interfaces below.
    struct External {
        Interpreter* interpreter = nullptr;
        WorkloadQueue* workloadQueue = nullptr;
        PresentQueue* presentQueue = nullptr;
        // The raster-shader cache, which compiles submitted descriptions.
        ShaderSubmission* rasterShaderCache = nullptr;
        TextureCache* textureCache = nullptr;
        EmulatorConfiguration* emulatorConfig = nullptr;
        EnhancementConfiguration* enhancementConfig = nullptr;
        UserConfiguration* userConfig = nullptr;
        // The GPU work of closing a frame and of filling a present.
        FrameSubmission* frameSubmission = nullptr;
        // The application that made the state: the developer tools reach
        // the GPU side's queues, device and caches through it.
        Application* application = nullptr;
    };

    using CheckInterruptsFunction = void (*)();

    uint8_t* rdram = nullptr;
    // Bytes of console memory mapped at rdram: every range read or written
    // through the State stays inside it.
    size_t rdramSize = 0;
    uint32_t* miInterrupt = nullptr;
    CheckInterruptsFunction checkInterrupts = nullptr;
    std::unique_ptr<RSP> rsp;
    std::unique_ptr<RDP> rdp;
    FramebufferManager framebufferManager;
    FramebufferChangePool framebufferChangePool;
    DrawCall drawCall;
    DrawStatus drawStatus;
    uint32_t spriteFirst[3] = {0, 0, 0};
    uint32_t spriteCallCount = 0;
    uint64_t spriteCommand = 0;
    bool lightsPresent = false;
    std::vector<FramebufferOperation> framebufferOperations;
    std::vector<uint32_t> discards;
    std::vector<DisplayList*> returnAddresses;
    // The words of the last RDP half commands: operands of the commands
    // behind them (branches, microcode loads).
    uint32_t rdpHalf1 = 0;
    uint32_t rdpHalf2 = 0;
    std::vector<Framebuffer*> changedFramebuffers;
    float sunIntensity = 1.5f;
    float sunDistance = 25000.0f;
    uint32_t displayListAddress = 0;
    uint64_t displayListCounter = 0;
    bool checkRDRAMPending = true;
    // Load operations of the workload already given to a draw call.
    uint32_t loadOperationsCaptured = 0;
    ProfilingTimer listTimer{120};
    uint64_t workloadCounter = 0;
    // Frames closed, vertices, TMEM loads and triangles of the calls given
    // to the frame since the task's list began; the triangles of the call
    // that the task found open, which an earlier task drew.
    uint32_t fullSyncsInTask = 0;
    uint64_t verticesInTask = 0;
    uint64_t loadsInTask = 0;
    uint64_t trianglesInTask = 0;
    uint32_t trianglesOpenAtTaskStart = 0;
    uint64_t presentCounter = 0;
    uint32_t sampleCountIndex = 0;
    // Colour targets are 16 bits a channel (the shader library's choice).
    bool usesHDR = false;
    External ext;
    float texcoordWrapPoint[4] = {8092.0f, 8092.0f, 0.0f, 0.0f};
    uint16_t refreshRate = 0xFFFF;
    uint8_t renderToRAM = 0xFF;
    bool vertexTestZActive = false;
    float ditherNoiseStrength = 1.0f;
    bool extendedRDRAM = false;
    // Which TMEM contents the texture cache already holds.
    TextureManager textureManager;
    // Texture dumping writes into this folder while it is not empty.
    std::filesystem::path dumpTexturesPath;
    // The last load replayed to each TMEM word address (a load tile's tmem
    // field): what a texture dump says its texture was loaded from.
    LoadOperation tmemLoadOperations[512];

    // Developer tools: presets applied at the full sync, what the draw-call
    // debugger shows, and the lighting switches they change.
    PresetDrawCallLibrary presetDrawCallLibrary;
    PresetMaterialLibrary presetMaterialLibrary;
    PresetLightsLibrary presetLightsLibrary;
    PresetSceneLibrary presetSceneLibrary;
    DebuggerView debuggerView;
    // The editor's windows over this state's libraries and debugger view,
    // with what they keep between frames: made and owned for the state by
    // the developer tools (editorWindowsOf), which the display-list side
    // knows by name only.
    std::unique_ptr<EditorWindows, void (*)(EditorWindows*)> editorWindows{nullptr, nullptr};
    bool lightMixEnabled = false;
    float lightMix = 1.0f;
    bool sunEstimateEnabled = false;

    // The screen: the last VI seen and how many updates it has lasted, the
    // history the game's frame rate follows from, and the hash of the
    // displayed image's RDRAM at the last update.
    VI lastVI;
    VIHistory viHistory;
    uint32_t viUpdatesSinceChange = 0;
    uint64_t displayedRAMHash = 0;
    ProfilingTimer displayListCpuTimer{120};
    ProfilingTimer updateScreenCpuTimer{120};
    ProfilingTimer updateScreenViTimer{120};
    // The slot of the ring the last frame was written to.
    uint32_t workloadCursor = 0;
    // The frame was drawn and written back into RDRAM by the full sync.
    bool renderedToRAM = false;
    std::vector<uint64_t> evictedHashes;

    State(uint8_t* rdram, size_t rdramSize, uint32_t* miInterrupt, CheckInterruptsFunction checkInterrupts);
    ~State();
    void setup(const External& external);
    // sampleCountIndex from the user configuration's sample count.
    void updateRenderFlagSampleCount();
    void reset();
    void resetDrawCall();

    Workload& currentWorkload() { return ext.workloadQueue->current(); }

    // Draw-call building.
    void updateDrawStatusAttribute(DrawAttribute attribute) { drawStatus.setChanged(attribute); }
    bool checkDrawState();
    void flush();
    void loadDrawState();
    // The tiles the call samples, captured into the workload's tile arrays.
    void loadDrawTiles();
    void checkRDRAM();
    void submitFramebufferPair(FramebufferPair::FlushReason reason);
    void flushFramebufferOperations(FramebufferPair& pair);
    bool hasFramebufferOperationsPending() const;
    void fullSync();
    // Replays the pair's TMEM loads and names the textures its calls
    // sample; the cursors run over the workload's loads and tiles across
    // the pairs of a frame, taken in order.
    void fullSyncFramebufferPairTiles(Workload& workload, FramebufferPair& pair, uint32_t& loadCursor,
                                      uint32_t& tileCursor);
    // The sample extents of the frame's tiles and whether they can be
    // sampled from a decoded texture or a tile copy.
    void finalizeDrawCallTiles(Workload& workload);
    // Every call's extra parameters, with the presets that match it, and
    // the lights those bring.
    void addExtraParams(Workload& workload);
    void evictTextures(uint64_t workloadId);
    void renderFrameToRAM(Workload& workload);
    // Queues a present when the VI changed, the displayed image changed in
    // RDRAM, or `force` asks for one.
    void updateScreen(const VI& vi, bool force);
    void advancePresent(Present& present, bool paused);
    // The developer window, drawn by the developer tools when the program
    // links them: they install the hook at start. Without them nothing is
    // drawn. Atomic: a tool may wrap the hook while frames are drawn.
    using InspectHook = void (*)(State& state);
    static inline std::atomic<InspectHook> inspectHook{nullptr};
    void inspect() {
        if (const InspectHook hook = inspectHook.load(std::memory_order_acquire); hook != nullptr) hook(*this);
    }
    // Gives every draw call of the workload its shader description and
    // appends its RDP and render parameters.
    void describeDrawCalls(Workload& workload);
    void advanceWorkload(Workload& workload, bool paused);

    // Display lists.
    void pushReturnAddress(DisplayList* dl);
    DisplayList* popReturnAddress();
    void listProcessBegin() { listTimer.start(); }
    // The triangles the task's list has drawn so far, given to the frame or
    // still in the open call.
    uint64_t trianglesDrawnInTask() const {
        return trianglesInTask + drawCall.triangleCount - trianglesOpenAtTaskStart;
    }
    void listProcessEnd() { listTimer.end(); }
    void enableExtendedGBI(uint8_t opcode);
    void disableExtendedGBI();

    // Interrupts.
    void spInterrupt();
    void dpInterrupt();

    // Extended settings, each for one frame.
    void setRefreshRate(uint16_t rate);
    void setRenderToRAM(uint8_t value);
    void setDitherNoiseStrength(float strength);
    void setExtendedRDRAM(bool value);
    void setTexcoordWrapPoint(int16_t s, int16_t t);
    void clearExtended();

    void startSpriteCommand(uint64_t command);
    void endSpriteCommand();

    // Console memory. fromRDRAM does not check; callers bound their ranges
    // with inRDRAM first.
    uint8_t* fromRDRAM(uint32_t address) const { return rdram + address; }
    bool inRDRAM(uint64_t address, uint64_t size) const { return address <= rdramSize && size <= rdramSize - address; }
    // RDRAM into the file at `path`, as the developer tools' exports are.
    void dumpRDRAM(const char* path) const;

    // Configuration, with the defaults when none was handed over.
    const EmulatorConfiguration& emulatorConfig() const;
    const EnhancementConfiguration& enhancementConfig() const;
    const UserConfiguration& userConfig() const;
};

}  // namespace Orva
