#include "renderer_context.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "didurarizod/end.h"
#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/printed.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/threads.h"
#include "didurarizod/vi.h"
#include "kiln/kiln_vulkan.h"
#include "launcher.h"
#include "orva_application.h"
#include "orva_application_window.h"
#include "orva_configuration_writer.h"
#include "orva_display_list_dump.h"
#include "orva_file_dialog.h"
#include "orva_gbi.h"
#include "orva_gpu_present_queue.h"
#include "orva_gui_host.h"
#include "orva_render_target.h"
#include "orva_state.h"
#include "orva_state_window.h"
#include "orva_thread.h"
#include "overlay.h"
#include "start_up.h"

namespace {

constexpr uint32_t kRdramStart = 0x80000000;
// The console's 8 MiB of RDRAM.
constexpr size_t kRdramSize = 0x800000;

void check_no_interrupts() {}

// What the renderer's developer tools print to a stream, said line by line
// through the end's gate.
template <typename Print>
void say_what_is_printed(Print print) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (out == nullptr) return;
    print(out);
    std::fclose(out);
    for (std::string_view rest(text, size); !rest.empty();) {
        const size_t end_of_line = rest.find('\n');
        didurarizod::error_handling::say_line(rest.substr(0, end_of_line));
        if (end_of_line == std::string_view::npos) break;
        rest.remove_prefix(end_of_line + 1);
    }
    std::free(text);
}

// The renderer's configuration file as the run and the end tell it. What
// the program wrote by itself (the defaults at a first start) is no change
// of the user's that could be lost.
didurarizod::error_handling::WriteBehind& configuration_writes() {
    return Orva::ConfigurationWriter::shared().writes();
}

constexpr didurarizod::error_handling::FileBehind kConfigurationFile{
    .writes = configuration_writes,
    .named = "the renderer's configuration file ",
    .kept = "what is changed in it is not kept until a write reaches the file: each change tries again",
    .users = {.changed = "What was changed in it in this run"},
    .own = {},
};

}  // namespace

void add_configuration_writer_to_the_end() {
    didurarizod::error_handling::FileBehindEnd<kConfigurationFile>::add_to_the_end();
}

namespace {

// The renderer's set-up results in the OS layer's terms.
didurarizod::renderer::SetupResult setup_result_of(int result) {
    using didurarizod::renderer::SetupResult;
    switch (result) {
        case Orva::Application::SetupSuccess:
            return SetupResult::Success;
        case Orva::Application::SetupUnsupportedGraphicsAPI:
            return SetupResult::UnsupportedGraphicsApi;
        case Orva::Application::SetupNoRenderInterface:
            return SetupResult::NoRenderInterface;
        case Orva::Application::SetupNoMemory:
            return SetupResult::NoMemory;
        default:
            return SetupResult::NoDevice;
    }
}

// Device memory that the renderer could not have or map for lack of
// memory draws a wrong picture: the first ends the program, told on screen
// as every stop is.
void stop_for_device_memory(const char* text) { didurarizod::error_handling::stop(text); }

// The renderer's failures are said until the end has said its last words.
bool renderer_may_say() { return !didurarizod::error_handling::end_said_its_last_words(); }

uint32_t dump_period() {
    const char* text = std::getenv("TAVIK_DLDUMP");
    const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? uint32_t(value) : 0u;
}

}  // namespace

OrvaDisplayTarget::OrvaDisplayTarget(Orva::Application* app_) : app(app_) {
    const Orva::UserConfiguration& user = app->userConfig;
    config.resolution = int32_t(user.resolution);
    config.antialiasing = int32_t(user.antialiasing);
    config.resolutionMultiplier = user.resolutionMultiplier;
    config.downsampleMultiplier = user.downsampleMultiplier;
    config.filtering = int32_t(user.filtering);
    config.upscale2D = int32_t(user.upscale2D);
}

uint32_t OrvaDisplayTarget::supportedSampleCounts() {
    kiln::RenderDevice* device = app->device.get();
    return device->getSampleCountsSupported(Orva::RenderTarget::colorBufferFormat(false)) &
           device->getSampleCountsSupported(Orva::RenderTarget::colorBufferFormat(true)) &
           device->getSampleCountsSupported(Orva::RenderTarget::depthBufferFormat());
}

void OrvaDisplayTarget::copyToApplication() {
    // Both records number their choices alike.
    using UC = Orva::UserConfiguration;
    UC& user = app->userConfig;
    user.resolution = UC::Resolution(config.resolution);
    user.antialiasing = UC::Antialiasing(config.antialiasing);
    user.resolutionMultiplier = config.resolutionMultiplier;
    user.downsampleMultiplier = config.downsampleMultiplier;
    user.filtering = UC::Filtering(config.filtering);
    user.upscale2D = UC::Upscale2D(config.upscale2D);
    user.validate();
}

void OrvaDisplayTarget::updateMultisampling() {
    copyToApplication();
    app->updateMultisampling();
}

void OrvaDisplayTarget::updateUserConfig(bool discard) {
    copyToApplication();
    app->updateUserConfig(discard);
}

void OrvaDisplayTarget::updateEnhancementConfig(float crt_strength) {
    app->enhancementConfig.crtStrength = crt_strength;
    app->updateEnhancementConfig();
}

OrvaGuiHost::~OrvaGuiHost() { remove(); }

bool OrvaGuiHost::install() {
    if (app->presentQueue == nullptr || app->device == nullptr || app->swapChain == nullptr ||
        app->appWindow == nullptr || app->appWindow->sdlWindow == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
    auto inspector = std::make_unique<Orva::Inspector>(app->device.get(), app->swapChain.get(), app->graphicsAPI,
                                                       app->appWindow->sdlWindow);
    if (!app->userPaths.isEmpty()) inspector->setIniPath(app->userPaths.imguiPath);
    installed = inspector.get();
    installedSerial = inspector->serial();
    app->presentQueue->inspector = std::move(inspector);
    return true;
}

bool OrvaGuiHost::ours() const {
    const Orva::Inspector* inspector = app->presentQueue->inspector.get();
    return inspector != nullptr && inspector->serial() == installedSerial;
}

void OrvaGuiHost::remove() {
    if (installed == nullptr || app->presentQueue == nullptr) return;
    std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
    if (ours()) app->presentQueue->inspector.reset();
    installed = nullptr;
}

bool OrvaGuiHost::newFrame() {
    if (installed == nullptr || app->presentQueue == nullptr || app->presentGraphicsWorker == nullptr) return false;
    frameLock = std::unique_lock<std::mutex>(app->presentQueue->inspectorMutex);
    if (!ours()) {
        frameLock.unlock();
        return false;
    }
    installed->beginBackendFrame();
    input.feed(ImGui::GetIO());
    inputLeft.store(input.waiting());
    return true;
}

void OrvaGuiHost::endFrame() {
    Orva::StateWindowFrame developer;
    const bool shown = ownWindowShown() && app->state != nullptr;
    if (shown) Orva::drawStateWindow(*app->state, *installed, !developerWindowDrawn, developer);
    developerWindowDrawn = shown;
    installed->endFrame();
    frameLock.unlock();
    if (shown) Orva::applyStateWindowChanges(*app->state, developer);
}

bool OrvaGuiHost::handleSdlEvent(const SDL_Event& event) {
    if (installed == nullptr || app->presentQueue == nullptr) return false;
    std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
    if (!ours()) return false;
    if (input.hold(event)) return gui_input::gui_takes(installed->guiContext()->IO, event);
    return installed->handleSdlEvent(&event);
}

bool OrvaGuiHost::available() {
    if (installed == nullptr || app->presentQueue == nullptr) return false;
    std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
    return ours();
}

int OrvaGuiHost::windowWidth() {
    int width = 0, height = 0;
    if (app->appWindow != nullptr && app->appWindow->sdlWindow != nullptr)
        SDL_GetWindowSize(app->appWindow->sdlWindow, &width, &height);
    return width;
}

bool OrvaGuiHost::developerMode() { return app->userConfig.developerMode; }

OrvaRendererContext::OrvaRendererContext(uint8_t* rdram_, SDL_Window* window, const TavikSettings& settings,
                                         overlay::Overlay& overlay, RendererRequests& requests)
    : rdram(rdram_), settings_(settings), overlay_(overlay), requests_(requests), dl_dump_every_(dump_period()) {
    setup_result = didurarizod::renderer::SetupResult::Success;
    chosen_api = 2;
    // The end began before the set-up, or before the window it waited for
    // was made (none is then): this thread comes to the end with nothing to
    // say, as nothing the set-up would make or say may follow the end's
    // words.
    if (!start_up::step_may_begin("renderer set-up") ||
        (window == nullptr && didurarizod::error_handling::end_asked())) {
        didurarizod::error_handling::park_at_the_end();
    }
    // The program ended before its window opened.
    if (window == nullptr) {
        setup_result = didurarizod::renderer::SetupResult::NoDevice;
        return;
    }

    Orva::Application::Core core;
    core.window = window;
    core.HEADER = registers_.rom_header;
    core.RDRAM = rdram;
    core.RDRAMSize = kRdramSize;
    core.DMEM = registers_.dmem;
    core.IMEM = registers_.imem;
    core.MI_INTR_REG = &registers_.mi_intr;
    uint32_t** const dpc_registers[] = {&core.DPC_START_REG,    &core.DPC_END_REG,   &core.DPC_CURRENT_REG,
                                        &core.DPC_STATUS_REG,   &core.DPC_CLOCK_REG, &core.DPC_BUFBUSY_REG,
                                        &core.DPC_PIPEBUSY_REG, &core.DPC_TMEM_REG};
    for (size_t i = 0; i < std::size(dpc_registers); i++) *dpc_registers[i] = &registers_.dpc[i];
    uint32_t** const vi_registers[] = {
        &core.VI_STATUS_REG,  &core.VI_ORIGIN_REG,  &core.VI_WIDTH_REG,   &core.VI_V_INTR_REG, &core.VI_V_CURRENT_REG,
        &core.VI_BURST_REG,   &core.VI_V_SYNC_REG,  &core.VI_H_SYNC_REG,  &core.VI_LEAP_REG,   &core.VI_H_START_REG,
        &core.VI_V_START_REG, &core.VI_V_BURST_REG, &core.VI_X_SCALE_REG, &core.VI_Y_SCALE_REG};
    for (size_t i = 0; i < std::size(vi_registers); i++) *vi_registers[i] = &registers_.vi[i];
    core.checkInterrupts = &check_no_interrupts;

    // The developer window is drawn by the renderer's state when developer
    // mode is on and the inspector is opened (F1).
    Orva::installStateWindow();

    Orva::ApplicationConfiguration app_config;
    app_config.appId = "taviks_revar_zadove";
    // The first frames are shown with the pipelines that are built, the rest
    // built behind them, instead of holding the game.
    app_config.framesWaitForPipelines = false;
    app_config.stepMayBegin = start_up::step_may_begin;
    kiln::setFailureWordsAllowed(renderer_may_say);
    kiln::setMemoryFailureStop(stop_for_device_memory);
    // The renderer's threads are the program's: one refused is told in
    // their words, which name it and the limit that left no room for it.
    Orva::setThreadRefusals(didurarizod::program_threads::kRefusals);

    add_configuration_writer_to_the_end();
    app = std::make_unique<Orva::Application>(core, app_config);
    const int result = app->setup(0);
    // Cut short by the end, as above.
    if (result == Orva::Application::SetupCutShort) didurarizod::error_handling::park_at_the_end();
    if (result != Orva::Application::SetupSuccess) {
        // What failed is the runtime's to word, once, in the stop's box.
        setup_result = setup_result_of(result);
        app.reset();
        return;
    }

    const char* fast_path = std::getenv("TAVIK_BG_FASTPATH");
    if (fast_path == nullptr || fast_path[0] == '0') app->enhancementConfig.framebufferFastPath = false;
    app->enhancementConfig.crtStrength = settings_.crt;
    app->updateEnhancementConfig();
    displayTarget = std::make_unique<OrvaDisplayTarget>(app.get());
    apply_display_settings(displayTarget.get(), settings_, true);
    guiHost = std::make_unique<OrvaGuiHost>(app.get(), &requests_.developer_window);
    if (guiHost->install()) {
        overlay_.attach(*guiHost, displayTarget.get());
        // The developer window is drawn in the overlay's host, over every
        // screen, with or without the game's frames: F1 shows or hides it
        // there, and the overlay keeps its host. Called in SDL's event
        // filter on the main thread, which sees no event for it: a held
        // game's screens are asked for here.
        RendererRequests& requests = requests_;
        app->inspectorShortcut = [&requests] {
            requests.developer_window.store(!requests.developer_window.load());
            requests.repaint.store(true);
            didurarizod::want_vi_ticks_while_paused(RendererRequests::kHeldScreens);
        };
    }
    // The editor's file dialogs wait inside the overlay's frame, on this
    // context's thread, whose screens stop meanwhile: the window shows its
    // last picture again when an event asks for it (it was uncovered).
    Orva::FileDialog::whileOpen = [this] {
        if (requests_.repaint.exchange(false)) app->repeatLastPresent();
    };
    valid_ = true;
    // A set-up under way as the end begins says nothing after its words.
    didurarizod::error_handling::say_line("[Orva] Application initialized",
                                          didurarizod::error_handling::SaidUntil::TheEndIsAsked);
}

OrvaRendererContext::~OrvaRendererContext() = default;

bool OrvaRendererContext::update_config(const didurarizod::renderer::GraphicsConfig&,
                                        const didurarizod::renderer::GraphicsConfig&) {
    if (valid_) app->updateUserConfig(false);
    return true;
}

void OrvaRendererContext::send_dl(const OSTask* task) {
    if (!valid_ || task->type != didurarizod::kOsTaskGraphics) return;
    dl_count_++;
    const uint32_t text = task->ucode & 0x3FFFFFF;
    const uint32_t data = task->ucode_data & 0x3FFFFFF;
    if (text != last_ucode_ || data != last_ucode_data_) {
        // A frame drawn under the end's box says nothing after its words.
        char change[128];
        std::snprintf(change, sizeof change,
                      "[Orva] ucode change at send_dl #%d: text 0x%08X data 0x%08X (was 0x%08X/0x%08X)", int(dl_count_),
                      text, data, last_ucode_, last_ucode_data_);
        didurarizod::error_handling::say_line(change, didurarizod::error_handling::SaidUntil::TheEndIsAsked);
        last_ucode_ = text;
        last_ucode_data_ = data;
    }
    // At most one dump a task, of the list as the game left it: before the
    // renderer runs it.
    const uint32_t address = task->data_ptr;
    const bool requested = requests_.dl_dump.exchange(false);
    const bool periodic = !requested && dl_dump_every_ > 0 && dl_count_ % dl_dump_every_ == 0;
    app->processGraphicsTask(text, data, address - kRdramStart, [&](uint32_t family) {
        if (requested) {
            didurarizod::error_handling::say_line(didurarizod::printed(
                "[dl] task ucode text 0x%08X data 0x%08X -> Orva GBI %s", text, data, Orva::gbiFamilyName(family)));
        }
        if (requested || periodic) {
            say_what_is_printed([&](std::FILE* out) {
                Orva::DisplayListDump::print(out, rdram, kRdramSize, family, address, int(dl_count_), requested,
                                             app->state->extendedRDRAM);
            });
        }
    });
}

void OrvaRendererContext::update_screen() {
    if (!valid_) return;
    if (requests_.crt_changed.exchange(false)) {
        app->enhancementConfig.crtStrength = settings_.crt;
        app->updateEnhancementConfig();
    }
    const didurarizod::ViRegs& regs = didurarizod::renderer::get_vi_regs();
    for (size_t i = 0; i < std::size(registers_.vi) && i < regs.size(); i++) registers_.vi[i] = regs[i];
    const bool paused = game_pause::is_paused();
    const bool asked = requests_.repaint.exchange(false);
    if (asked || !paused) held_screens_ = kHeldScreens;
    if (asked) still_repeats_ = kHeldScreens;
    if (paused) {
        if (held_screens_ == 0) {
            resume_repeats_ = 2;
            return;
        }
        held_screens_--;
    }
    if (paused && app->repeatLastPresent()) {
        // The game is held: its last picture is shown again, so the overlay
        // drawn over it keeps being presented.
        overlay_.draw();
    } else {
        const uint64_t presented = app->lastPresentId();
        app->updateScreen();
        // A game whose picture stands still makes no new present: the first
        // screens after a pause, and after an event that may change the
        // overlay, show its picture again, or the overlay would stay as it
        // was on screen. The overlay's frame is built first, so the repeat
        // cannot show the one from before the change.
        const bool again = resume_repeats_ > 0 || still_repeats_ > 0;
        const bool repeat = again && presented != 0 && app->lastPresentId() == presented;
        if (resume_repeats_ > 0) resume_repeats_--;
        if (still_repeats_ > 0) still_repeats_--;
        overlay_.draw();
        if (repeat) {
            app->repeatLastPresent();
        } else if (app->lastPresentId() == gui_presents_) {
            // Every screen so far was one of these: the game has shown
            // nothing (it stopped before its first picture), and the GUI is
            // presented over black, or it never shows.
            app->presentScreen();
            gui_presents_ = app->lastPresentId();
        }
    }
    // A held game draws screens after an event, until the GUI's frames
    // have taken what came with it.
    if (guiHost != nullptr && guiHost->inputWaiting()) {
        requests_.repaint.store(true);
        didurarizod::want_vi_ticks_while_paused(RendererRequests::kHeldScreens);
    }
    if (paused) resume_repeats_ = 2;
}

void OrvaRendererContext::shutdown() {
    if (!valid_) return;
    Orva::FileDialog::whileOpen = nullptr;
    overlay_.detach();
    guiHost.reset();
    app->end();
    app.reset();
    displayTarget.reset();
    valid_ = false;
}
