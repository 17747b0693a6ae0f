/*
 * Builds the renderer around a host's window and emulated memory, feeds it display lists and
 * screen updates, and takes it down again. Setup creates the device, workers, caches and queues,
 * then hands them to each other as raw pointers, so this class owns them and must release the
 * users before what they use. Display lists go through the interpreter into the state, while
 * configuration reaches the queue threads as copies made under a mutex. Window events are only
 * queued or counted in the event filter; the screen update calls later pass them to the developer
 * inspector.
 */
#include "orva_application.h"

#include <kiln/kiln_vulkan.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <thread>

#include "orva_buffer_uploader.h"
#include "orva_configuration_writer.h"
#include "orva_file_dialog_state.h"
#include "orva_gpu_frame_submission.h"
#include "orva_gpu_texture_cache.h"
#include "orva_gpu_workload_queue.h"
#include "orva_interpreter.h"
#include "orva_gpu_present_queue.h"
#include "orva_raster_shader.h"
#include "orva_raster_shader_cache.h"
#include "orva_render_target.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"
#include "orva_shared_queue_resources.h"
#include "orva_state.h"
#include "orva_timer.h"
#include "safe_file/file_rules.h"

namespace Orva {

namespace {

// Shared by the whole process rather than kept per application. Each stays null until a host
// registers it, and setup and end skip a null hook.
RenderHookInit init = nullptr;
RenderHookDraw draw = nullptr;
RenderHookDeinit deinit = nullptr;

}  // namespace

// Has to come before setup for the init hook to be run, since setup calls it once, right after the
// device is known to exist.
void SetRenderHooks(RenderHookInit initHook, RenderHookDraw drawHook, RenderHookDeinit deinitHook) {
    init = initHook;
    draw = drawHook;
    deinit = deinitHook;
}

RenderHookInit GetRenderHookInit() { return init; }
RenderHookDraw GetRenderHookDraw() { return draw; }
RenderHookDeinit GetRenderHookDeinit() { return deinit; }

// Takes one snapshot of the VI registers through the core's pointers. The masked fields lose the
// bits above their width: an origin of 0x80123456 becomes 0x123456, a plain RDRAM offset. The
// other registers are taken whole.
VI Application::Core::decodeVI() const {
    VI vi;
    vi.status = *VI_STATUS_REG;
    vi.origin = *VI_ORIGIN_REG & 0xFFFFFF;
    vi.width = *VI_WIDTH_REG & 0xFFF;
    vi.intr = *VI_V_INTR_REG & 0x3FF;
    vi.current = *VI_V_CURRENT_REG & 0x3FF;
    vi.burst = *VI_BURST_REG;
    vi.vSync = *VI_V_SYNC_REG & 0x3FF;
    vi.hSync = *VI_H_SYNC_REG;
    vi.leap = *VI_LEAP_REG;
    vi.hStart = *VI_H_START_REG;
    vi.vStart = *VI_V_START_REG;
    vi.vBurst = *VI_V_BURST_REG;
    vi.xScale = *VI_X_SCALE_REG;
    vi.yScale = *VI_Y_SCALE_REG;
    return vi;
}

// Creates no window and no device: that is left to setup, which can fail with a result code. Only
// the timer, the host's values and the user paths are ready afterwards.
Application::Application(const Core& core_, const ApplicationConfiguration& appConfig_) {
    Timer::initialize();
    core = core_;
    appConfig = appConfig_;
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is
    // assumed for the splits below.
    threadsAvailable = std::max(std::thread::hardware_concurrency(), 1u);
    // The detected path replaces one given by the host, and must be known before the other paths
    // are derived from it.
    if (appConfig.detectDataPath) appConfig.dataPath = UserPaths::detectDataPath(appConfig.appId.string());
    userPaths.setupPaths(appConfig.dataPath);
    if (!userPaths.isEmpty()) checkDirectoryCreated(userPaths.dataPath);
}

Application::~Application() {
    // The threads must stop before the device they record on goes, which
    // the members' own order would not ensure.
    if (device != nullptr) end();
}

// Splits the hardware threads between the specialised shader compilers and the ubershader
// builders. 8 threads give 4 and 6, 3 give 1 and 1, and neither is ever 0. The two are separate
// limits, so their sum may exceed the thread count.
void Application::rasterShaderThreads(uint32_t threads, uint32_t& compilation, uint32_t& uber) {
    if (threads <= 1) {
        compilation = uber = 1;
        return;
    }
    compilation = threads / 2;
    uber = threads > 2 ? threads - 2 : 1;
}

// A quarter of the threads, but at least one: 16 give 4, while 4 and fewer give 1.
uint32_t Application::streamThreads(uint32_t threads) { return threads > 3 ? threads / 4 : 1; }

// Builds everything in order of dependence: configuration, interpreter and state, window, device,
// workers, swap chain, shaders, caches, queues, and last the wiring of the state. An early return
// leaves the later members null, which end copes with because resetting an empty pointer does
// nothing.
int Application::setup(uint32_t threadId) {
    using API = UserConfiguration::GraphicsAPI;
    // When nothing was loaded, the settings in memory are written out as the first file. A file
    // that must be kept also lands here, and saveConfiguration then reports it instead of writing.
    if (!loadConfiguration()) saveConfiguration();

    interpreter = std::make_unique<Interpreter>();
    // The interpreter gets the state's address here, but the state is not usable for drawing until
    // its own setup at the end of this method.
    state = std::make_unique<State>(core.RDRAM, core.RDRAMSize, core.MI_INTR_REG, core.checkInterrupts);
    interpreter->setup(state.get());

    appWindow = std::make_unique<ApplicationWindow>();
    if (core.window != nullptr) {
        appWindow->setup(core.window, this, threadId);
    } else {
        appWindow->setup("Orva", this);
    }
    appWindow->detectRefreshRate();

    graphicsAPI = UserConfiguration::resolveGraphicsAPI(userConfig.graphicsAPI);
    kiln::RenderDeviceFailure interfaceFailure = kiln::RenderDeviceFailure::NONE;
    // Asks the host right before each slow or risky step, by name. Without a callback every step
    // may begin; a refusal ends setup before that step is started.
    const auto mayBegin = [this](const char* step) { return !appConfig.stepMayBegin || appConfig.stepMayBegin(step); };
    // A device that already exists is kept, and with it the interface that made it.
    if (device == nullptr) {
        switch (graphicsAPI) {
            case API::Vulkan:
                if (!mayBegin("instance")) return SetupCutShort;
                renderInterface = kiln::CreateVulkanInterface(appWindow->sdlWindow, &interfaceFailure);
                if (renderInterface != nullptr) {
                    if (!mayBegin("device")) return SetupCutShort;
                    device = renderInterface->createDevice("");
                }
                break;
            default:
                // D3D12 and Metal are not built for this platform.
                return SetupUnsupportedGraphicsAPI;
        }
    }
    // Each failure is the host's to word, once: it knows the limits the
    // process runs under, which a driver's results need not name.
    if (renderInterface == nullptr) {
        // No interface exists to be asked here, so the reason comes from the variable the creation
        // call filled in.
        return interfaceFailure == kiln::RenderDeviceFailure::OUT_OF_MEMORY ? SetupNoMemory : SetupNoRenderInterface;
    }
    if (device == nullptr) {
        // Here the interface does exist and holds the reason why its device could not be made.
        return renderInterface->getDeviceFailure() == kiln::RenderDeviceFailure::OUT_OF_MEMORY ? SetupNoMemory
                                                                                               : SetupNoDevice;
    }

    const kiln::RenderDeviceDescription& description = device->getDescription();
    std::printf("Device Name: %s\n", description.name.c_str());
    std::printf("Device Vendor: 0x%X\n", description.vendor);
    std::printf("Driver Version: 0x%lx\n", static_cast<unsigned long>(description.driverVersion));
    const kiln::RenderDeviceCapabilities& capabilities = device->getCapabilities();

    const bool useHardwareResolve = userConfig.hardwareResolve != UserConfiguration::HardwareResolve::Disabled;
    // This one choice fixes the colour format for the sample count query, the shader library, the
    // render targets, the frame submission and the state, which must all agree on it.
    bool usesHDR = false;
    switch (userConfig.internalColorFormat) {
        case UserConfiguration::InternalColorFormat::High:
            usesHDR = true;
            break;
        case UserConfiguration::InternalColorFormat::Automatic:
            usesHDR = capabilities.preferHDR;
            break;
        default:
            usesHDR = false;
            break;
    }

    // The hook sees a working device before any of the renderer's own objects are built on it.
    if (init != nullptr) init(renderInterface.get(), device.get());

    // The first three uploaders go to the frame submission and the next three to the workload
    // queue, so the two sides never share one.
    for (std::unique_ptr<BufferUploader>& uploader : bufferUploaders)
        uploader = std::make_unique<BufferUploader>(device.get());

    using ListType = kiln::RenderCommandListType;
    // Each worker stands for one kind of work, so that drawing, texture uploads and presenting do
    // not record on the same one. Only the texture copy worker uses a copy list; the others need
    // direct lists.
    framebufferGraphicsWorker = std::make_unique<RenderWorker>(device.get(), "Framebuffer Graphics", ListType::DIRECT);
    textureDirectWorker = std::make_unique<RenderWorker>(device.get(), "Texture Direct", ListType::DIRECT);
    textureCopyWorker = std::make_unique<RenderWorker>(device.get(), "Texture Copy", ListType::COPY);
    workloadGraphicsWorker = std::make_unique<RenderWorker>(device.get(), "Workload Graphics", ListType::DIRECT);
    presentGraphicsWorker = std::make_unique<RenderWorker>(device.get(), "Present Graphics", ListType::DIRECT);

    kiln::RenderSwapChainDesc swapChainDesc;
    swapChainDesc.renderWindow = appWindow->sdlWindow;
    swapChainDesc.format = kiln::RenderFormat::B8G8R8A8_UNORM;
    // The setting's value 1 asks for three images; other values give two.
    swapChainDesc.bufferCount = userConfig.displayBuffering == 1 ? 3 : 2;
    swapChainDesc.enablePresentWait = capabilities.presentWait;
    // A latency limit is set only where present wait is supported: 2 frames on Vulkan, 1 on
    // another API. Without that support it is 0.
    swapChainDesc.maxFrameLatency = capabilities.presentWait ? (graphicsAPI == API::Vulkan ? 2 : 1) : 0;
    // The chain belongs to the present worker's queue, so end must release it before that worker.
    swapChain = presentGraphicsWorker->commandQueue->createSwapChain(swapChainDesc);

    // A sample count the device cannot do for both colour and depth is
    // dropped before anything is built with it.
    const uint32_t sampleCounts = device->getSampleCountsSupported(RenderTarget::colorBufferFormat(usesHDR)) &
                                  device->getSampleCountsSupported(RenderTarget::depthBufferFormat()) &
                                  userConfig.msaaSampleCount();
    // This must happen before the configuration is copied to the shared resources further down, or
    // the render thread would still see the refused sample count.
    if (sampleCounts == 0) userConfig.antialiasing = UserConfiguration::Antialiasing::None;
    // The same pattern goes to the shader library, the shader cache, the render target manager and
    // the frame submission. Pipelines and targets made with different patterns would not fit
    // together.
    multisampling =
        RasterShader::generateMultisamplingPattern(userConfig.msaaSampleCount(), capabilities.sampleLocations);

    shaderLibrary = std::make_unique<ShaderLibrary>(usesHDR, useHardwareResolve);
    shaderLibrary->setupCommonShaders(renderInterface.get(), device.get());
    shaderLibrary->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);

    uint32_t compilationThreads = 1, uberThreads = 1;
    rasterShaderThreads(threadsAvailable, compilationThreads, uberThreads);
    // On a device that runs on the CPU each ubershader pipeline takes a core
    // for a quarter second and keeps about 20 MB of compiled code: one
    // thread builds them, only those the draws ask for.
    const bool cpuDevice = description.type == kiln::RenderDeviceType::CPU;
    if (cpuDevice) uberThreads = 1;
    rasterShaderCache = std::make_unique<RasterShaderCache>(compilationThreads, uberThreads);
    rasterShaderCache->uberOnDemand = cpuDevice;
    rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, shaderLibrary.get(),
                             multisampling);

    textureCache = std::make_unique<GPUTextureCache>(textureDirectWorker.get(), textureCopyWorker.get(),
                                                     streamThreads(threadsAvailable), shaderLibrary.get());
    {
        const uint64_t twiceVideoMemory = 2 * device->getDescription().dedicatedVideoMemory;
        textureCache->setReplacementPoolMaxSize(twiceVideoMemory <= 0x5FFFFFFFull ? 0x20000000ull
                                                                                  : twiceVideoMemory * 2 / 3);
    }

    // Both queues are created before either is set up, because each is given a pointer to the
    // other.
    workloadQueue = std::make_unique<GPUWorkloadQueue>();
    presentQueue = std::make_unique<GPUPresentQueue>();
    sharedQueueResources = std::make_unique<SharedQueueResources>();
    SharedQueueResources& res = *sharedQueueResources;
    {
        // The render and present threads read the settings from this copy, not from the
        // application's own members. The flag marks the copy as one they have not taken yet.
        std::unique_lock<std::mutex> lock(res.configurationMutex);
        res.userConfig = userConfig;
        res.newConfig = true;
        res.newConfigDiscard = false;
    }
    // Both calls lock the configuration mutex themselves. It is not recursive, so the block above
    // has to end before them.
    updateEmulatorConfig();
    updateEnhancementConfig();
    {
        const uint32_t width = swapChain->getWidth(), height = swapChain->getHeight();
        std::unique_lock<std::mutex> lock(res.configurationMutex);
        // The change flag is raised only for a real difference in size, while the refresh rate is
        // stored either way.
        if (width != res.swapChainWidth || height != res.swapChainHeight) {
            res.swapChainWidth = width;
            res.swapChainHeight = height;
            res.swapChainSizeChanged = true;
        }
        res.swapChainRate = appWindow->getRefreshRate();
    }
    res.renderTargetManager.setMultisampling(multisampling);
    res.renderTargetManager.setUsesHDR(usesHDR);

    GPUWorkloadQueue::External workloadExt;
    workloadExt.device = device.get();
    workloadExt.workloadGraphicsWorker = workloadGraphicsWorker.get();
    // The workload queue's uploaders 0 to 2 are the application's 3 to 5.
    for (uint32_t i = 0; i < 3; i++) workloadExt.bufferUploaders[i] = bufferUploaders[3 + i].get();
    workloadExt.presentQueue = presentQueue.get();
    workloadExt.sharedResources = &res;
    workloadExt.rasterShaderCache = rasterShaderCache.get();
    workloadExt.textureCache = textureCache.get();
    workloadExt.shaderLibrary = shaderLibrary.get();
    workloadExt.graphicsAPI = graphicsAPI;
    workloadQueue->waitForPipelines = appConfig.framesWaitForPipelines;
    workloadQueue->setup(workloadExt);

    GPUPresentQueue::External presentExt;
    presentExt.appWindow = appWindow.get();
    presentExt.device = device.get();
    presentExt.swapChain = swapChain.get();
    presentExt.presentGraphicsWorker = presentGraphicsWorker.get();
    presentExt.workloadQueue = workloadQueue.get();
    presentExt.sharedResources = &res;
    presentExt.shaderLibrary = shaderLibrary.get();
    presentExt.graphicsAPI = graphicsAPI;
    presentQueue->setup(presentExt);

    State::External stateExt;
    stateExt.interpreter = interpreter.get();
    stateExt.workloadQueue = workloadQueue.get();
    stateExt.presentQueue = presentQueue.get();
    stateExt.rasterShaderCache = rasterShaderCache.get();
    stateExt.textureCache = textureCache.get();
    // These point at the application's own settings, so the state is not tied to the copies in the
    // shared resources. The queue threads learn of a change only through the update methods below.
    stateExt.emulatorConfig = &emulatorConfig;
    stateExt.enhancementConfig = &enhancementConfig;
    stateExt.userConfig = &userConfig;
    stateExt.application = this;
    GPUFrameSubmission::External submissionExt;
    submissionExt.framebufferWorker = framebufferGraphicsWorker.get();
    submissionExt.drawDataUploader = bufferUploaders[0].get();
    submissionExt.transformUploader = bufferUploaders[1].get();
    submissionExt.tileUploader = bufferUploaders[2].get();
    submissionExt.rasterShaderCache = rasterShaderCache.get();
    submissionExt.textureCache = textureCache.get();
    submissionExt.shaderLibrary = shaderLibrary.get();
    // The framebuffer manager lives inside the state, so the submission must be released along
    // with the state and not used after it.
    submissionExt.framebufferManager = &state->framebufferManager;
    submissionExt.rdram = core.RDRAM;
    submissionExt.rdramSize = core.RDRAMSize;
    submissionExt.emulatorConfig = &emulatorConfig;
    submissionExt.multisampling = multisampling;
    submissionExt.usesHDR = usesHDR;
    GPUWorkloadQueue* queue = workloadQueue.get();
    // Finds the GPU buffers that stand beside a workload of the ring. The plain queue pointer it
    // captures is valid only as long as the workload queue lives.
    submissionExt.buffersOf = [queue](const Workload& workload) { return &queue->buffersOf(workload); };
    frameSubmission = std::make_unique<GPUFrameSubmission>(submissionExt);
    stateExt.frameSubmission = frameSubmission.get();
    // Comes after everything it is given has been created, as the state receives the frame
    // submission too.
    state->setup(stateExt);
    // The draws' descriptions must name the colour format the targets and
    // pipelines are made in; the state cannot ask the library itself.
    state->usesHDR = shaderLibrary->usesHDR;
    state->rdp->setGBI();
    return SetupSuccess;
}

// Runs one list, given as byte offsets from the start of RDRAM. A high-level list is interpreted
// as RSP commands and finishes with an SP interrupt; otherwise the range is read as raw RDP
// commands and no SP interrupt is raised here.
void Application::processDisplayLists(uint8_t* rdram, uint32_t dlStart, uint32_t dlEnd, bool isHLE) {
    DisplayList* start = reinterpret_cast<DisplayList*>(rdram + dlStart);
    if (state->debuggerView.paused) {
        // The frame on screen is held for the debugger: the game goes on
        // unseen, given only the completions it waits for.
        state->dpInterrupt();
        // As in the drawing path, only a high-level list completes an SP task.
        if (isHLE) state->spInterrupt();
        return;
    }
    if (isHLE) {
        displayListTimer.logAndRestart();
        interpreter->processDisplayLists(dlStart, start);
        // Raised after the list was interpreted, so the game is not told that the task is done
        // while its commands are still being read.
        state->spInterrupt();
    } else {
        // An end offset of 0 means that no end is known, and is passed on as null rather than as
        // the start of RDRAM.
        DisplayList* end = dlEnd != 0 ? reinterpret_cast<DisplayList*>(rdram + dlEnd) : nullptr;
        interpreter->processRDPLists(dlStart, start, end);
    }
}

// Runs a whole graphics task: the microcode is identified first, then the host's callback learns
// its family, and only then is the list interpreted. The callback can therefore still act on the
// family before a single command is drawn.
void Application::processGraphicsTask(uint32_t ucodeText, uint32_t ucodeData, uint32_t dlStart,
                                      const std::function<void(uint32_t gbiFamily)>& beforeList) {
    // The RSP state is reset for the first task only; later tasks go on from what the earlier ones
    // left.
    if (!graphicsTaskSeen) {
        state->rsp->reset();
        graphicsTaskSeen = true;
    }
    interpreter->loadUCodeGBI(ucodeText, ucodeData, true);
    if (beforeList) {
        // No GBI is set when the microcode was not recognised, and the callback then gets the
        // Unknown family instead of a null access.
        const GBI* gbi = interpreter->currentGBI;
        beforeList(gbi != nullptr ? gbi->family : uint32_t(GBIFamily::Unknown));
    }
    processDisplayLists(core.RDRAM, dlStart, 0, true);
}

// Called for a regular screen update. Developer requests are handled before the state sees the VI
// registers, so an inspector opened by a key is in place for this update.
void Application::updateScreen() {
    appWindow->sdlCheckFilterInstallation();
    processDeveloperRequests();
    screenUpdateTimer.logAndRestart();
    state->updateScreen(core.decodeVI(), false);
}

// Differs from updateScreen in the flag given to the state, and leaves out the event filter check
// and the update timer.
void Application::presentScreen() {
    processDeveloperRequests();
    state->updateScreen(core.decodeVI(), true);
}

// Returns 0 before setup and while nothing has been presented, which repeatLastPresent relies on
// as its sign that there is nothing to repeat.
uint64_t Application::lastPresentId() const { return state != nullptr ? state->presentCounter : 0; }

// Shows the last present again under a new turn of the present queue. Returns false when there is
// no earlier present.
bool Application::repeatLastPresent() {
    if (state == nullptr || presentQueue == nullptr || state->presentCounter == 0) return false;
    // First the last present must have been reached, then the thread must be between presents.
    // Only then may its slot be changed, as the present thread reads the same slot.
    presentQueue->waitForPresentId(state->presentCounter);
    presentQueue->waitForIdle();
    // The write cursor already stands on the next slot to fill, so the last one filled lies just
    // before it.
    Present& present = presentQueue->presents[presentQueue->previousWriteCursor()];
    state->advancePresent(present, true);
    // The slot has to be marked before the queue is told to take it again.
    present.repeat = true;
    presentQueue->repeatLastPresent();
    return true;
}

// Publishes the application's settings to the queue threads; a change to userConfig alone does not
// reach them. The flags are written under the same lock as the copy, so a reader never finds them
// apart.
void Application::updateUserConfig(bool discardFramebuffers) {
    SharedQueueResources& res = *sharedQueueResources;
    std::unique_lock<std::mutex> lock(res.configurationMutex);
    res.userConfig = userConfig;
    res.newConfig = true;
    res.newConfigDiscard = discardFramebuffers;
}

void Application::updateEmulatorConfig() {
    SharedQueueResources& res = *sharedQueueResources;
    std::unique_lock<std::mutex> lock(res.configurationMutex);
    res.emulatorConfig = emulatorConfig;
}

void Application::updateEnhancementConfig() {
    SharedQueueResources& res = *sharedQueueResources;
    std::unique_lock<std::mutex> lock(res.configurationMutex);
    res.enhancementConfig = enhancementConfig;
}

// Brings the render and present threads to rest and then destroys the raster pipelines, which the
// name does not tell. The workloads are waited for before the presents. A caller that wants the
// cache set up for new settings has to do so afterwards.
void Application::waitForQueuesIdle() {
    workloadQueue->waitForWorkloadId(state->workloadCounter);
    presentQueue->waitForPresentId(state->presentCounter);
    // What the render thread draws with changes next: no redraw of a held
    // frame may begin before the next workload.
    workloadQueue->holdStill();
    presentQueue->waitForIdle();
    // Compilations still running are finished first, since destroying the cache under them would
    // pull away what they write to.
    rasterShaderCache->waitForAll();
    rasterShaderCache->destroyAll();
}

// Applies a changed sample count to a running renderer: the threads are stopped, the pattern is
// made anew, then shaders, pipelines, targets and the users of the pattern follow. On a device
// without sample locations nothing is changed.
void Application::updateMultisampling() {
    const kiln::RenderDeviceCapabilities& capabilities = device->getCapabilities();
    if (!capabilities.sampleLocations) return;
    waitForQueuesIdle();
    multisampling =
        RasterShader::generateMultisamplingPattern(userConfig.msaaSampleCount(), capabilities.sampleLocations);
    shaderLibrary->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);
    rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, shaderLibrary.get(),
                             multisampling);
    SharedQueueResources& res = *sharedQueueResources;
    {
        std::unique_lock<std::mutex> lock(res.interpolationMutex);
        // The recorded in-between frames count as done, so that a thread waiting for one is
        // released and does not wait for a target that is about to be destroyed.
        for (SharedQueueResources::Interpolation& record : res.interpolation) record.renderingDone = true;
    }
    res.interpolationCondition.notify_all();
    // The old targets carry the old sample count and must go before the manager takes the new
    // pattern.
    res.renderTargetManager.destroyAll();
    res.renderTargetManager.setMultisampling(multisampling);
    workloadQueue->updateMultisampling();
    frameSubmission->updateMultisampling(multisampling);
    state->updateRenderFlagSampleCount();
    // Draws wait for their own pipelines; with pipelines built on demand
    // waiting here would build all of them.
    RasterShaderUber* uber = rasterShaderCache->getGPUShaderUber();
    if (uber != nullptr && !uber->onDemand) uber->waitForPipelineCreation();
}

// The wait is enough, because waitForQueuesIdle itself destroys the pipelines once both threads
// rest.
void Application::destroyShaderCache() { waitForQueuesIdle(); }

void Application::setFullScreen(bool fullScreen) { appWindow->setFullScreen(fullScreen); }

// Returns true only when settings were really read. A file reported as Kept returns false like a
// missing one, but is remembered so that later saves leave it alone.
bool Application::loadConfiguration() {
    if (!appConfig.useConfigurationFile || userPaths.isEmpty()) return false;
    const ConfigurationJSON::LoadResult result = ConfigurationJSON::load(userPaths.configurationPath, userConfig);
    configurationKept = result == ConfigurationJSON::LoadResult::Kept;
    return result == ConfigurationJSON::LoadResult::Loaded;
}

void Application::saveConfiguration() {
    if (!appConfig.useConfigurationFile || userPaths.isEmpty()) return;
    // A kept file is never overwritten: each save ends here with a message, for as long as the
    // last load result stands.
    if (configurationKept) {
        std::fprintf(stderr, "Configuration file %s %s.\n", userPaths.configurationPath.c_str(),
                     safe_file::kept_at_start_words().c_str());
        return;
    }
    // A folder that cannot be made fails the write, which tells it.
    checkDirectoryCreated(userPaths.dataPath);
    // Written behind the pictures: the disk under it may be slow.
    ConfigurationWriter::shared().write(userPaths.configurationPath, userConfig);
}

// The writer is told of the user's change before the write is handed over. The rules of
// saveConfiguration still hold, so a kept file or a switched-off configuration file is not written
// here either.
void Application::saveUsersConfiguration() {
    ConfigurationWriter::shared().userChanged();
    saveConfiguration();
}

// Returns true if the folder exists or was created, with missing parents made too. The error code
// overloads are used, so a failure comes back as false and not as an exception.
bool Application::checkDirectoryCreated(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    return std::filesystem::create_directories(path, ec);
}

// Carries out a shortcut at once. The inspector case takes the inspector mutex, so it must not be
// called by a thread that already holds it.
void Application::processDeveloperShortcut(DeveloperShortcut shortcut) {
    switch (shortcut) {
        case DeveloperShortcut::Inspector: {
            if (!userConfig.developerMode) {
                std::printf("Inspector is not available: developer mode is not enabled in the configuration.\n");
                return;
            }
            // A handler set by the host replaces the renderer's own inspector entirely, and runs
            // without the lock.
            if (inspectorShortcut) {
                inspectorShortcut();
                return;
            }
            std::unique_lock<std::mutex> lock(presentQueue->inspectorMutex);
            // The slot may hold another GUI host (the shell's overlay keeps
            // one there): the key then opens the developer's in its place,
            // and closes only the one it opened.
            const Inspector* inspector = presentQueue->inspector.get();
            // The serial, not the pointer, tells whose inspector fills the slot, as a new object
            // may be given the address of an old one.
            if (inspector != nullptr && inspector->serial() == developerInspectorSerial) {
                presentQueue->inspector.reset();
            } else {
                presentQueue->inspector =
                    std::make_unique<Inspector>(device.get(), swapChain.get(), graphicsAPI, appWindow->sdlWindow);
                if (!userPaths.isEmpty()) presentQueue->inspector->setIniPath(userPaths.imguiPath);
                // Remembered so that the next key press recognises this inspector as its own and
                // closes it.
                developerInspectorSerial = presentQueue->inspector->serial();
                inspectorOpened = true;
            }
            // Still under the inspector mutex, so that the flags the event filter reads match the
            // slot as just changed.
            noteDeveloperInspector(presentQueue->inspector.get());
            break;
        }
        case DeveloperShortcut::ShowRDRAM:
            presentQueue->showRDRAM = !presentQueue->showRDRAM;
            break;
        default:
            break;
    }
}

// Copies what the inspector's GUI wants into plain members, so that the event filter can decide
// without the inspector mutex. Both callers hold that mutex. A null inspector or one that belongs
// to another host clears all three flags.
void Application::noteDeveloperInspector(const Inspector* inspector) {
    const bool ours = inspector != nullptr && inspector->serial() == developerInspectorSerial;
    const ImGuiContext* gui = ours ? inspector->guiContext() : nullptr;
    developerGuiWantsKeyboard = gui != nullptr && gui->IO.WantCaptureKeyboard;
    developerGuiWantsMouse = gui != nullptr && gui->IO.WantCaptureMouse;
    developerInspectorShown = ours;
}

// Hands the collected window events to the developer inspector and then acts on the F1 presses.
// Does nothing before the present queue exists.
void Application::processDeveloperRequests() {
    if (presentQueue == nullptr) return;
    std::vector<SDL_Event> events;
    {
        std::lock_guard<std::mutex> lock(developerEventsMutex);
        // The swap empties the queue in a moment, so the event filter is not held up while the
        // inspector works through the events.
        events.swap(developerEvents);
    }
    {
        std::unique_lock<std::mutex> lock(presentQueue->inspectorMutex);
        Inspector* inspector = presentQueue->inspector.get();
        // Events queued for an inspector that has gone since reach no other.
        if (inspector != nullptr && inspector->serial() == developerInspectorSerial) {
            for (const SDL_Event& event : events) inspector->handleSdlEvent(&event);
        }
        noteDeveloperInspector(inspector);
    }
    // After the events that came before the key: an inspector it closes
    // has had them.
    if (developerInspectorToggles.exchange(0) % 2 != 0) processDeveloperShortcut(DeveloperShortcut::Inspector);
}

// Sees each window event before the game does and returns true to take it. With the developer
// inspector shown, events are also queued for it, whether or not they are taken. The function keys
// are handled after that.
bool Application::sdlEventFilter(SDL_Event* event) {
    if (userConfig.developerMode && presentQueue != nullptr && state != nullptr && !FileDialogState::isOpen &&
        developerInspectorShown) {
        {
            std::lock_guard<std::mutex> lock(developerEventsMutex);
            // When the queue is full new events are dropped, so it cannot grow without end while
            // no screen update comes to empty it.
            if (developerEvents.size() < DeveloperEventLimit) developerEvents.push_back(*event);
        }
        switch (event->type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A key wanted by the GUI ends here, so the shortcuts below do not see it; the
                // queue above has already received it.
                if (developerGuiWantsKeyboard) return true;
                break;
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
                if (developerGuiWantsMouse) return true;
                break;
            default:
                break;
        }
    }
    // Shortcuts act on the press only, and the release goes on to the game.
    if (event->type != SDL_KEYDOWN) return false;
    switch (event->key.keysym.scancode) {
        case SDL_SCANCODE_F1:
            // The host's shortcut takes no lock; opening the renderer's own
            // inspector does, and waits for the thread that draws.
            if (userConfig.developerMode && !inspectorShortcut) {
                // Only counted here; processDeveloperRequests opens or closes the inspector at the
                // next screen update.
                developerInspectorToggles.fetch_add(1);
            } else {
                processDeveloperShortcut(DeveloperShortcut::Inspector);
            }
            return true;
        case SDL_SCANCODE_F2:
            // Reaches the default case, so the key is taken and does nothing.
            processDeveloperShortcut(DeveloperShortcut::Unused);
            return true;
        case SDL_SCANCODE_F3:
            processDeveloperShortcut(DeveloperShortcut::ShowRDRAM);
            return true;
        case SDL_SCANCODE_F4:
            // F4 is the debugger's pause, which the GUI that draws the
            // debugger reads from its key array: the renderer's own
            // inspector has had the key above; the host's GUI, where the
            // editor is drawn, gets it on its way.
            return developerInspectorShown;
        default:
            return false;
    }
}

bool Application::usesWindowMessageFilter() { return userConfig.developerMode; }

// Releases everything, users before what they use. The destructor calls it only while a device
// exists, so a host that has called it already does not run it twice.
void Application::end() {
    state.reset();
    // It names the workload queue's buffers and the state's framebuffers.
    frameSubmission.reset();
    // The render thread may wait for a present that no producer will make
    // any more: a stopped present queue lets it go.
    if (presentQueue != nullptr) presentQueue->stop();
    workloadQueue.reset();
    presentQueue.reset();
    // The queues and their threads are gone by now, but the device still lives, so the hook can
    // release what it made on it.
    if (deinit != nullptr) deinit();
    for (std::unique_ptr<BufferUploader>& uploader : bufferUploaders) uploader.reset();
    sharedQueueResources.reset();
    rasterShaderCache.reset();
    textureCache.reset();
    framebufferGraphicsWorker.reset();
    textureDirectWorker.reset();
    textureCopyWorker.reset();
    // Must precede the present worker, whose command queue created it.
    swapChain.reset();
    workloadGraphicsWorker.reset();
    presentGraphicsWorker.reset();
    shaderLibrary.reset();
    // Everything made on the device has been released above, and the interface that created the
    // device goes after it.
    device.reset();
    renderInterface.reset();
    FileDialogState::finish();
}

}  // namespace Orva
