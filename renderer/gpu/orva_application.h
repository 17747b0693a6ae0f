// The renderer's top object. The host creates one on the thread that feeds
// it display lists, sets it up once, hands it every graphics task and every
// vertical interrupt, and ends it before deleting it. It builds and owns the
// whole renderer: the GPU device and swap chain, the workers and uploaders,
// the shader caches, the texture cache, both queues and their threads, and
// the display-list interpreter with its state.
#pragma once

#include <SDL2/SDL.h>
#include <kiln/kiln.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "orva_application_window.h"
#include "orva_configuration.h"
#include "orva_profiling_timer.h"
#include "orva_user_paths.h"
#include "orva_vi.h"

namespace Orva {

class BufferUploader;
class GPUFrameSubmission;
class GPUTextureCache;
class Inspector;
class RasterShaderCache;
struct GPUWorkloadQueue;
struct Interpreter;
struct GPUPresentQueue;
struct RenderWorker;
struct ShaderLibrary;
struct SharedQueueResources;
struct State;

struct ApplicationConfiguration {
    std::filesystem::path appId = "orva";
    std::filesystem::path dataPath;
    bool detectDataPath = true;
    bool useConfigurationFile = true;
    // Shown frames wait for every draw's pipeline, so that each picture is
    // the whole frame (what tests compare). A game sets it off: its first
    // frames are shown with what is built while the rest is built behind
    // them. Frames written back into RDRAM wait either way.
    bool framesWaitForPipelines = true;
    // Asked before each step of the set-up that makes something of the
    // driver's (the instance, the device) with the step's name ("instance",
    // "device"):
    // false, and the set-up gives up there (SetupCutShort), saying nothing.
    // A host that is ending wants nothing made, nor said, after its end's
    // words. Null: every step goes on.
    std::function<bool(const char* step)> stepMayBegin;
};

using RenderHookInit = void (*)(kiln::RenderInterface* renderInterface, kiln::RenderDevice* device);
using RenderHookDraw = void (*)(kiln::RenderCommandList* commandList, kiln::RenderFramebuffer* framebuffer);
using RenderHookDeinit = void (*)();

// Hooks that let a host draw with the renderer's device; none is set unless
// the host sets it.
void SetRenderHooks(RenderHookInit init, RenderHookDraw draw, RenderHookDeinit deinit);
RenderHookInit GetRenderHookInit();
RenderHookDraw GetRenderHookDraw();
RenderHookDeinit GetRenderHookDeinit();

struct Application : ApplicationWindow::Listener {
    static constexpr uint32_t BufferUploaderCount = 6;

    // What the host hands the renderer. The registers stay in the host; the
    // renderer reads them through the pointers whenever it needs them.
    struct Core {
        SDL_Window* window = nullptr;
        uint8_t* HEADER = nullptr;
        uint8_t* RDRAM = nullptr;
        // Bytes of console memory at RDRAM.
        size_t RDRAMSize = 0;
        uint8_t* DMEM = nullptr;
        uint8_t* IMEM = nullptr;
        uint32_t* MI_INTR_REG = nullptr;
        uint32_t* DPC_START_REG = nullptr;
        uint32_t* DPC_END_REG = nullptr;
        uint32_t* DPC_CURRENT_REG = nullptr;
        uint32_t* DPC_STATUS_REG = nullptr;
        uint32_t* DPC_CLOCK_REG = nullptr;
        uint32_t* DPC_BUFBUSY_REG = nullptr;
        uint32_t* DPC_PIPEBUSY_REG = nullptr;
        uint32_t* DPC_TMEM_REG = nullptr;
        uint32_t* VI_STATUS_REG = nullptr;
        uint32_t* VI_ORIGIN_REG = nullptr;
        uint32_t* VI_WIDTH_REG = nullptr;
        uint32_t* VI_V_INTR_REG = nullptr;
        uint32_t* VI_V_CURRENT_REG = nullptr;
        uint32_t* VI_BURST_REG = nullptr;
        uint32_t* VI_V_SYNC_REG = nullptr;
        uint32_t* VI_H_SYNC_REG = nullptr;
        uint32_t* VI_LEAP_REG = nullptr;
        uint32_t* VI_H_START_REG = nullptr;
        uint32_t* VI_V_START_REG = nullptr;
        uint32_t* VI_V_BURST_REG = nullptr;
        uint32_t* VI_X_SCALE_REG = nullptr;
        uint32_t* VI_Y_SCALE_REG = nullptr;
        void (*checkInterrupts)() = nullptr;

        VI decodeVI() const;
    };

    enum class DeveloperShortcut : uint32_t { Inspector = 0, Unused = 1, ShowRDRAM = 2 };

    // Set-up failures, as `setup` returns them.
    enum SetupResult : int {
        SetupSuccess = 0,
        SetupUnsupportedGraphicsAPI = 2,
        SetupNoRenderInterface = 3,
        SetupNoDevice = 4,
        // The instance, the device list or the device chosen could not be
        // made for lack of memory, as the driver said.
        SetupNoMemory = 5,
        // A step was not begun: the host said no (stepMayBegin).
        SetupCutShort = 6,
    };

    Core core;
    UserConfiguration userConfig;
    EmulatorConfiguration emulatorConfig;
    EnhancementConfiguration enhancementConfig;
    ApplicationConfiguration appConfig;
    UserConfiguration::GraphicsAPI graphicsAPI = UserConfiguration::GraphicsAPI::Automatic;
    bool inspectorOpened = false;
    // The serial of the GUI host the developer shortcut opened, under the
    // present queue's inspector mutex: the event filter feeds no other (the
    // shell's overlay keeps a host of its own in the same slot and hands it
    // its events itself).
    uint64_t developerInspectorSerial = 0;
    // Set by a program that keeps a GUI host of its own in that slot and
    // draws the developer window in it: the developer shortcut calls this in
    // place of opening a host of the renderer's own. Called in the event
    // filter, on whichever thread pushed the key: it takes no lock another
    // path may hold.
    std::function<void()> inspectorShortcut;
    UserPaths userPaths;
    bool configurationKept = false;
    std::unique_ptr<Interpreter> interpreter;
    std::unique_ptr<State> state;
    std::unique_ptr<ApplicationWindow> appWindow;
    std::unique_ptr<kiln::RenderDevice> device;
    std::unique_ptr<kiln::RenderSwapChain> swapChain;
    std::unique_ptr<RenderWorker> framebufferGraphicsWorker;
    std::unique_ptr<BufferUploader> bufferUploaders[BufferUploaderCount];
    std::unique_ptr<RenderWorker> textureDirectWorker;
    std::unique_ptr<RenderWorker> textureCopyWorker;
    std::unique_ptr<RenderWorker> workloadGraphicsWorker;
    std::unique_ptr<RenderWorker> presentGraphicsWorker;
    std::unique_ptr<RasterShaderCache> rasterShaderCache;
    std::unique_ptr<GPUTextureCache> textureCache;
    std::unique_ptr<ShaderLibrary> shaderLibrary;
    std::unique_ptr<GPUWorkloadQueue> workloadQueue;
    std::unique_ptr<GPUPresentQueue> presentQueue;
    std::unique_ptr<SharedQueueResources> sharedQueueResources;
    // The GPU work of the state's full sync and screen update.
    std::unique_ptr<GPUFrameSubmission> frameSubmission;
    std::unique_ptr<kiln::RenderInterface> renderInterface;
    uint32_t threadsAvailable = 1;
    ProfilingTimer displayListTimer{120};
    ProfilingTimer screenUpdateTimer{120};
    kiln::RenderMultisampling multisampling;

    // Reads no file: the configuration is loaded by `setup`.
    Application(const Core& core, const ApplicationConfiguration& appConfig);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // 0, or the SetupResult of the step that failed, for the host to tell; a failed
    // set-up leaves a partly built application for the host to delete.
    int setup(uint32_t threadId);
    // Start and end are RDRAM offsets; an end of 0 gives none.
    void processDisplayLists(uint8_t* rdram, uint32_t dlStart, uint32_t dlEnd, bool isHLE);
    // One graphics task of the console: selects the microcode its text and
    // data addresses name (the application's first task resets the RSP
    // before), tells `beforeList` the family of the microcode chosen, then
    // interprets the display list at RDRAM offset `dlStart`.
    void processGraphicsTask(uint32_t ucodeText, uint32_t ucodeData, uint32_t dlStart,
                             const std::function<void(uint32_t gbiFamily)>& beforeList = nullptr);
    void updateScreen();
    // Presents a screen whatever the VI shows or whether it changed: what
    // the GUI draws over a game that has shown nothing (black then).
    void presentScreen();
    // The id of the last present queued; 0 before the first.
    uint64_t lastPresentId() const;
    // Shows the last present again, once it and all before it are shown,
    // as the screen of a held game; false, doing nothing, before the first.
    bool repeatLastPresent();
    // Hand the configurations to the render thread; the user configuration
    // is expected validated.
    void updateUserConfig(bool discardFramebuffers);
    void updateEmulatorConfig();
    void updateEnhancementConfig();
    void updateMultisampling();
    void destroyShaderCache();
    void setFullScreen(bool fullScreen);
    // Loading a file that could not be read for a reason not its own keeps
    // it: no save of this run writes over it.
    bool loadConfiguration();
    // Hands the user configuration to the configuration writer, whose
    // outcome the end tells; a file kept at load is not written over.
    void saveConfiguration();
    // The same for a change the user made (through the developer tools):
    // what the end tells of the file from here on is the user's.
    void saveUsersConfiguration();
    static bool checkDirectoryCreated(const std::filesystem::path& path);
    // Takes the present queue's inspector lock for the inspector key without
    // a shortcut of the host's: never called from the event filter.
    void processDeveloperShortcut(DeveloperShortcut shortcut);
    // Developer mode's event filter. SDL runs it on whichever thread pushes
    // an event, the graphics thread inside a GUI frame among them, so it
    // takes no lock another path may hold: whether the developer inspector
    // takes an event follows from what its GUI wanted at its last frame, and
    // the events for it and the inspector key are queued for
    // `processDeveloperRequests`.
    bool sdlEventFilter(SDL_Event* event) override;
    // Runs what the filter queued: opens or closes the developer inspector
    // and hands it its events. On the thread that draws the developer tools,
    // holding no lock: called at each screen update.
    void processDeveloperRequests();
    // Events the filter keeps for the developer inspector at most; more
    // between two screen updates are dropped.
    static constexpr size_t DeveloperEventLimit = 256;
    bool usesWindowMessageFilter() override;
    void end();

    // (compilation threads, ubershader threads) of the raster-shader cache,
    // and the stream threads of the texture cache, for `threads` hardware
    // threads.
    static void rasterShaderThreads(uint32_t threads, uint32_t& compilation, uint32_t& uber);
    static uint32_t streamThreads(uint32_t threads);

private:
    void waitForQueuesIdle();
    // Under the inspector mutex: what the filter reads of the developer
    // inspector in the slot (none when it holds another host).
    void noteDeveloperInspector(const Inspector* inspector);

    // A leaf lock: held only to put an event in or take the queue out.
    std::mutex developerEventsMutex;
    std::vector<SDL_Event> developerEvents;
    std::atomic<uint32_t> developerInspectorToggles{0};
    std::atomic<bool> developerInspectorShown{false};
    std::atomic<bool> developerGuiWantsKeyboard{false};
    std::atomic<bool> developerGuiWantsMouse{false};

    bool graphicsTaskSeen = false;
};

}  // namespace Orva
