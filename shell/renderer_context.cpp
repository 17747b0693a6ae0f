#include "renderer_context.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "didurarizod/threads.h"
#include "didurarizod/vi.h"
#include "launcher.h"
#include "overlay.h"
#include "orva_application.h"
#include "orva_application_window.h"
#include "orva_gpu_present_queue.h"
#include "orva_gui_host.h"
#include "orva_interpreter.h"
#include "orva_render_target.h"
#include "orva_state.h"
#include "window.h"

uint8_t g_rom_header[64];
uint8_t g_dmem[4096];
uint8_t g_imem[4096];
uint32_t g_mi_intr;
uint32_t g_dpc_start, g_dpc_end, g_dpc_current, g_dpc_status, g_dpc_clock, g_dpc_bufbusy, g_dpc_pipebusy, g_dpc_tmem;
uint32_t g_vi_status, g_vi_origin, g_vi_width, g_vi_intr, g_vi_vcurrent, g_vi_timing, g_vi_vsync, g_vi_hsync,
    g_vi_leap, g_vi_hstart, g_vi_vstart, g_vi_vburst, g_vi_xscale, g_vi_yscale;

namespace {

constexpr uint32_t kRdramStart = 0x80000000;
constexpr uint32_t kRdramEnd = 0x80800000;
// The console's 8 MiB of RDRAM.
constexpr size_t kRdramSize = kRdramEnd - kRdramStart;

uint32_t* const vi_mirrors[] = {&g_vi_status, &g_vi_origin,  &g_vi_width, &g_vi_intr,   &g_vi_vcurrent,
                                &g_vi_timing, &g_vi_vsync,   &g_vi_hsync, &g_vi_leap,   &g_vi_hstart,
                                &g_vi_vstart, &g_vi_vburst,  &g_vi_xscale, &g_vi_yscale};

const char* const gbi_names[] = {"Unknown", "RDP",     "F3D",     "F3DTARN", "F3DQV", "F3DMIRE",
                                 "F3DEX",   "F3DEX2",  "F3DZEX2", "S2DEX",   "S2DEX2", "L3DEX2"};

void check_no_interrupts() {}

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
    return true;
}

void OrvaGuiHost::endFrame() {
    installed->endFrame();
    frameLock.unlock();
}

bool OrvaGuiHost::handleSdlEvent(const SDL_Event& event) {
    if (installed == nullptr || app->presentQueue == nullptr) return false;
    std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
    if (!ours()) return false;
    return installed->handleSdlEvent(&event);
}

int OrvaGuiHost::windowWidth() {
    int width = 0, height = 0;
    if (app->appWindow != nullptr && app->appWindow->sdlWindow != nullptr)
        SDL_GetWindowSize(app->appWindow->sdlWindow, &width, &height);
    return width;
}

OrvaRendererContext::OrvaRendererContext(uint8_t* rdram_, SDL_Window* window) : rdram(rdram_) {
    setup_result = 0;
    chosen_api = 2;

    Orva::Application::Core core;
    core.window = window;
    core.HEADER = g_rom_header;
    core.RDRAM = rdram;
    core.RDRAMSize = kRdramSize;
    core.DMEM = g_dmem;
    core.IMEM = g_imem;
    core.MI_INTR_REG = &g_mi_intr;
    core.DPC_START_REG = &g_dpc_start;
    core.DPC_END_REG = &g_dpc_end;
    core.DPC_CURRENT_REG = &g_dpc_current;
    core.DPC_STATUS_REG = &g_dpc_status;
    core.DPC_CLOCK_REG = &g_dpc_clock;
    core.DPC_BUFBUSY_REG = &g_dpc_bufbusy;
    core.DPC_PIPEBUSY_REG = &g_dpc_pipebusy;
    core.DPC_TMEM_REG = &g_dpc_tmem;
    uint32_t** const vi_registers[] = {&core.VI_STATUS_REG,  &core.VI_ORIGIN_REG,  &core.VI_WIDTH_REG,
                                       &core.VI_V_INTR_REG,  &core.VI_V_CURRENT_REG, &core.VI_BURST_REG,
                                       &core.VI_V_SYNC_REG,  &core.VI_H_SYNC_REG,  &core.VI_LEAP_REG,
                                       &core.VI_H_START_REG, &core.VI_V_START_REG, &core.VI_V_BURST_REG,
                                       &core.VI_X_SCALE_REG, &core.VI_Y_SCALE_REG};
    for (size_t i = 0; i < std::size(vi_registers); i++) *vi_registers[i] = vi_mirrors[i];
    core.checkInterrupts = &check_no_interrupts;

    Orva::ApplicationConfiguration app_config;
    app_config.appId = "taviks_revar_zadove";

    app = std::make_unique<Orva::Application>(core, app_config);
    const int result = app->setup(0);
    if (result != 0) {
        std::fprintf(stderr, "[Orva] Application::setup() failed: %d\n", result);
        setup_result = 4;
        app.reset();
        return;
    }

    const char* fast_path = std::getenv("TAVIK_BG_FASTPATH");
    if (fast_path == nullptr || fast_path[0] == '0') app->enhancementConfig.framebufferFastPath = false;
    app->enhancementConfig.crtStrength = g_settings.crt;
    app->updateEnhancementConfig();
    displayTarget = std::make_unique<OrvaDisplayTarget>(app.get());
    apply_display_settings(displayTarget.get(), true);
    guiHost = std::make_unique<OrvaGuiHost>(app.get());
    if (guiHost->install()) overlay::attach(*guiHost, displayTarget.get());
    valid_ = true;
    std::fprintf(stderr, "[Orva] Application initialized\n");
    std::fflush(stderr);
}

OrvaRendererContext::~OrvaRendererContext() = default;

bool OrvaRendererContext::update_config(const didurarizod::renderer::GraphicsConfig&,
                                        const didurarizod::renderer::GraphicsConfig&) {
    if (valid_) app->updateUserConfig(false);
    return true;
}

void OrvaRendererContext::send_dl(const OSTask* task) {
    static uint32_t dl_count = 0;
    static uint32_t last_ucode = 0;
    static uint32_t last_ucode_data = 0;
    static bool rsp_initialised = false;
    static const uint32_t dl_dump_every = [] {
        const char* text = std::getenv("TAVIK_DLDUMP");
        const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
        return value > 0 ? uint32_t(value) : 0u;
    }();

    if (!valid_ || task->type != didurarizod::kOsTaskGraphics) return;
    dl_count++;
    const uint32_t text = task->ucode & 0x3FFFFFF;
    const uint32_t data = task->ucode_data & 0x3FFFFFF;
    if (!rsp_initialised) {
        app->state->rsp->reset();
        rsp_initialised = true;
    }
    if (text != last_ucode || data != last_ucode_data) {
        std::fprintf(stderr, "[Orva] ucode change at send_dl #%d: text 0x%08X data 0x%08X (was 0x%08X/0x%08X)\n",
                     int(dl_count), text, data, last_ucode, last_ucode_data);
        std::fflush(stderr);
        last_ucode = text;
        last_ucode_data = data;
    }
    app->interpreter->loadUCodeGBI(text, data, true);

    if (g_dl_dump_request.exchange(false)) {
        const Orva::GBI* gbi = app->interpreter->currentGBI;
        const uint32_t family = gbi != nullptr ? gbi->family : 0;
        std::fprintf(stderr, "[dl] task ucode text 0x%08X data 0x%08X -> Orva GBI %s\n", text, data,
                     family < std::size(gbi_names) ? gbi_names[family] : "?");
        dump_dl_summary(rdram, task->data_ptr, int(dl_count), true);
    } else if (dl_dump_every > 0 && dl_count % dl_dump_every == 0) {
        dump_dl_summary(rdram, task->data_ptr, int(dl_count), false);
    }
    app->processDisplayLists(rdram, task->data_ptr - kRdramStart, 0, true);
}

void OrvaRendererContext::update_screen() {
    if (!valid_) return;
    if (g_crt_changed.exchange(false)) {
        app->enhancementConfig.crtStrength = g_settings.crt;
        app->updateEnhancementConfig();
    }
    const didurarizod::ViRegs& regs = didurarizod::renderer::get_vi_regs();
    for (size_t i = 0; i < std::size(vi_mirrors) && i < regs.size(); i++) *vi_mirrors[i] = regs[i];
    Orva::State* state = app->state.get();
    Orva::PresentQueue* queue = app->presentQueue.get();
    const bool paused = game_pause::is_paused();
    const bool can_repeat = state != nullptr && queue != nullptr && state->presentCounter != 0;
    auto repeat_last_present = [&] {
        queue->waitForPresentId(state->presentCounter);
        queue->waitForIdle();
        Orva::Present& present = queue->presents[queue->previousWriteCursor()];
        state->advancePresent(present, true);
        present.repeat = true;
        queue->repeatLastPresent();
    };
    if (paused && can_repeat) {
        // The game is held: its last picture is shown again, so the overlay
        // drawn over it keeps being presented.
        repeat_last_present();
        overlay::draw();
    } else {
        const uint64_t presented = state != nullptr ? state->presentCounter : 0;
        app->updateScreen();
        // A game whose picture stands still makes no new present: the first
        // screens after a pause show its picture again, or the overlay closed
        // with the pause would stay on screen. The overlay's frame is built
        // first, so the repeat cannot show the one from before the close.
        const bool repeat = resume_repeats_ > 0 && can_repeat && state->presentCounter == presented;
        if (resume_repeats_ > 0) resume_repeats_--;
        overlay::draw();
        if (repeat) repeat_last_present();
    }
    if (paused) resume_repeats_ = 2;
}

void OrvaRendererContext::shutdown() {
    if (!valid_) return;
    overlay::detach();
    guiHost.reset();
    app->end();
    app.reset();
    displayTarget.reset();
    valid_ = false;
}

const char* gbi1_name(uint8_t opcode) {
    switch (opcode) {
        case 0x00: return "SPNOOP";
        case 0x01: return "MTX";
        case 0x03: return "MOVEMEM";
        case 0x04: return "VTX";
        case 0x06: return "DL";
        case 0x09: return "SPRITE2D_BASE";
        case 0xAF: return "LOAD_UCODE";
        case 0xB0: return "BRANCH_Z";
        case 0xB1: return "TRI2";
        case 0xB2: return "MODIFYVTX";
        case 0xB3: return "RDPHALF_2";
        case 0xB4: return "RDPHALF_1";
        case 0xB5: return "LINE3D";
        case 0xB6: return "CLEARGEOMETRYMODE";
        case 0xB7: return "SETGEOMETRYMODE";
        case 0xB8: return "ENDDL";
        case 0xB9: return "SETOTHERMODE_L";
        case 0xBA: return "SETOTHERMODE_H";
        case 0xBB: return "TEXTURE";
        case 0xBC: return "MOVEWORD";
        case 0xBD: return "POPMTX";
        case 0xBE: return "CULLDL";
        case 0xBF: return "TRI1";
        case 0xE4: return "TEXRECT";
        case 0xE5: return "TEXRECTFLIP";
        case 0xE6: return "RDPLOADSYNC";
        case 0xE7: return "RDPPIPESYNC";
        case 0xE8: return "RDPTILESYNC";
        case 0xE9: return "RDPFULLSYNC";
        case 0xED: return "SETSCISSOR";
        case 0xF0: return "LOADTLUT";
        case 0xF2: return "SETTILESIZE";
        case 0xF3: return "LOADBLOCK";
        case 0xF4: return "LOADTILE";
        case 0xF5: return "SETTILE";
        case 0xF6: return "FILLRECT";
        case 0xF7: return "SETFILLCOLOR";
        case 0xF8: return "SETFOGCOLOR";
        case 0xF9: return "SETBLENDCOLOR";
        case 0xFA: return "SETPRIMCOLOR";
        case 0xFB: return "SETENVCOLOR";
        case 0xFC: return "SETCOMBINE";
        case 0xFD: return "SETTIMG";
        case 0xFE: return "SETZIMG";
        case 0xFF: return "SETCIMG";
        default: return nullptr;
    }
}

void dump_dl_summary(const uint8_t* rdram, uint32_t address, int frame, bool verbose) {
    constexpr int kMaxDepth = 18;
    constexpr int kMaxCommands = 20000;
    const auto in_rdram = [](uint32_t a) { return a >= kRdramStart && a < kRdramEnd; };
    const auto word = [&](uint32_t a) -> uint32_t {
        if (!in_rdram(a) || a > kRdramEnd - 4) return 0;
        uint32_t value;
        std::memcpy(&value, rdram + (a - kRdramStart), 4);
        return value;
    };

    std::fprintf(stderr, "[dl] frame %d: walking DL 0x%08X\n", frame, address);
    uint32_t counts[256] = {};
    uint32_t segments[16] = {};
    uint32_t stack[kMaxDepth] = {};
    int depth = 0, raw_lines = 0, fill_lines = 0, commands = 0;
    uint32_t half1 = 0;

    uint32_t pc = address;
    if (!in_rdram(pc)) {
        std::fprintf(stderr, "[dl]   bad DL address 0x%08X, stopping\n", pc);
    } else {
        while (commands < kMaxCommands) {
            const uint32_t w0 = word(pc), w1 = word(pc + 4);
            const uint8_t op = uint8_t(w0 >> 24);
            counts[op]++;
            commands++;
            const int indent = depth * 2;
            const bool direct = (w1 >> 28) == 8;
            const uint32_t resolved = direct ? w1 : kRdramStart | ((w1 + segments[(w1 >> 24) & 0xF]) & 0xFFFFFF);
            const char* name = gbi1_name(op);

            if (verbose) {
                std::fprintf(stderr, "[dl] %08X %*s%08X %08X %s\n", pc, indent, "", w0, w1, name != nullptr ? name : "");
                uint32_t record_words = 0;
                if (op == 0x05) {
                    const uint32_t n = (((w0 >> 16) & 0xFF) + 1) / 4;
                    if (n >= 1 && n <= 16) record_words = n;
                } else if (op == 0xC1) {
                    record_words = 6;
                } else if (op >= 0xC2 && op <= 0xC4) {
                    record_words = 12;
                } else if (op == 0x03 || op == 0x04 || op == 0xB2) {
                    record_words = 6;
                } else if (op == 0x01 || op == 0x02) {
                    record_words = 10;
                }
                if (record_words > 0 && in_rdram(resolved)) {
                    std::fprintf(stderr, "[dl] %*s  -> %08X:", indent + 9, "", resolved);
                    for (uint32_t i = 0; i < record_words; i++) std::fprintf(stderr, " %08X", word(resolved + 4 * i));
                    std::fprintf(stderr, "\n");
                }
            } else if (raw_lines > 0) {
                std::fprintf(stderr, "[dl]   %*s  raw %08X %08X\n", indent, "", w0, w1);
                raw_lines--;
            }

            uint32_t next = pc + 8;
            bool ended = false;
            switch (op) {
                case 0x06:
                    if (((w0 >> 16) & 0xFF) != 0) {
                        std::fprintf(stderr, "[dl]   %*sDL %s 0x%08X -> 0x%08X\n", indent, "", "branch", w1, resolved);
                    } else {
                        std::fprintf(stderr, "[dl]   %*sDL %s 0x%08X -> 0x%08X\n", indent, "", "call", w1, resolved);
                        if (depth == kMaxDepth) {
                            std::fprintf(stderr, "[dl]   DL stack overflow\n");
                            ended = true;
                            break;
                        }
                        stack[depth++] = next;
                    }
                    next = resolved;
                    break;
                case 0xAF:
                    std::fprintf(stderr, "[dl]   %*sLOAD_UCODE text=0x%08X data=0x%08X (size 0x%X); next commands raw:\n",
                                 indent, "", w1, half1, (w0 & 0xFFFF) + 1);
                    raw_lines = 24;
                    break;
                case 0xB4: half1 = w1; break;
                case 0xB8:
                    if (depth == 0) {
                        ended = true;
                    } else {
                        next = stack[--depth];
                    }
                    break;
                case 0xBC:
                    if ((w0 & 0xFF) == 6) segments[(w0 >> 10) & 0xF] = w1 & 0xFFFFFF;
                    break;
                case 0xF6:
                case 0xF7:
                    if (fill_lines < 8) {
                        std::fprintf(stderr, "[dl]   %*s%s %08X %08X\n", indent, "", name, w0, w1);
                        fill_lines++;
                    }
                    break;
                default: break;
            }
            if (ended) break;
            if (!in_rdram(next)) {
                std::fprintf(stderr, "[dl]   bad DL address 0x%08X, stopping\n", next);
                break;
            }
            pc = next;
        }
    }

    std::fprintf(stderr, "[dl]   %d commands:", commands);
    for (int op = 0; op < 256; op++) {
        if (counts[op] == 0) continue;
        const char* name = gbi1_name(uint8_t(op));
        if (name != nullptr) {
            std::fprintf(stderr, " %s=%u", name, counts[op]);
        } else {
            std::fprintf(stderr, " op%02X=%u", op, counts[op]);
        }
    }
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
}
