// The OS layer's renderer on this system: one renderer application fed the
// console's graphics tasks and screen updates on the Gfx Thread, with the
// settings' display fields carried over, and the display-list dump for
// whoever needs to see what a frame asked for.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "didurarizod/renderer.h"
#include "display_settings.h"
#include "gui_host.h"

namespace Orva {
struct Application;
class Inspector;
}

// Mirrors of the console registers the renderer reads. Only the video
// interface's are written (at each screen update); the others stay zero.
extern uint8_t g_rom_header[64];
extern uint8_t g_dmem[4096];
extern uint8_t g_imem[4096];
extern uint32_t g_mi_intr;
extern uint32_t g_dpc_start, g_dpc_end, g_dpc_current, g_dpc_status, g_dpc_clock, g_dpc_bufbusy, g_dpc_pipebusy,
    g_dpc_tmem;
extern uint32_t g_vi_status, g_vi_origin, g_vi_width, g_vi_intr, g_vi_vcurrent, g_vi_timing, g_vi_vsync, g_vi_hsync,
    g_vi_leap, g_vi_hstart, g_vi_vstart, g_vi_vburst, g_vi_xscale, g_vi_yscale;

// The display settings' view of the application: the settings' fields go
// into the renderer's own user configuration before each hand-over.
class OrvaDisplayTarget final : public display::DisplayTarget {
public:
    // Starts from the renderer's own settings, as its file gave them.
    explicit OrvaDisplayTarget(Orva::Application* app);
    display::UserConfiguration& userConfiguration() override { return config; }
    uint32_t supportedSampleCounts() override;
    void updateMultisampling() override;
    void updateUserConfig(bool discard) override;
    void updateEnhancementConfig(float crt_strength) override;

private:
    void copyToApplication();

    Orva::Application* app;
    display::UserConfiguration config;
};

// The overlay's GUI host: the renderer's inspector, kept in the present
// queue's inspector slot so that the present thread draws it over every
// screen. A frame holds the slot's lock from newFrame to endFrame.
class OrvaGuiHost final : public overlay::GuiHost {
public:
    explicit OrvaGuiHost(Orva::Application* app) : app(app) {}
    ~OrvaGuiHost() override;
    // Creates the inspector and puts it into the slot, replacing what was
    // there; false when the application lacks its present queue, device,
    // swap chain or window.
    bool install();
    // Takes the inspector out of the slot and destroys it, if it is still ours.
    void remove();
    bool newFrame() override;
    void endFrame() override;
    bool handleSdlEvent(const SDL_Event& event) override;
    int windowWidth() override;

private:
    Orva::Application* app;
    // The inspector this host installed, known by its serial; another one
    // in the slot (the developer tools' own) is not drawn into.
    bool ours() const;
    Orva::Inspector* installed = nullptr;
    uint64_t installedSerial = 0;
    std::unique_lock<std::mutex> frameLock;
};

class OrvaRendererContext final : public didurarizod::renderer::RendererContext {
public:
    OrvaRendererContext(uint8_t* rdram, SDL_Window* window);
    ~OrvaRendererContext() override;

    bool valid() override { return valid_; }
    bool update_config(const didurarizod::renderer::GraphicsConfig& old_config,
                       const didurarizod::renderer::GraphicsConfig& new_config) override;
    void enable_instant_present() override {}
    void send_dl(const OSTask* task) override;
    void send_dummy_workload(uint32_t) override {}
    void update_screen() override;
    void shutdown() override;
    uint32_t get_display_framerate() const override { return 60; }
    float get_resolution_scale() const override { return 1.0f; }

    Orva::Application* application() const { return app.get(); }

private:
    uint8_t* rdram;
    std::unique_ptr<Orva::Application> app;
    std::unique_ptr<OrvaDisplayTarget> displayTarget;
    std::unique_ptr<OrvaGuiHost> guiHost;
    bool valid_ = false;
    // Screens after a pause that show the last picture again when the game
    // made no new one.
    int resume_repeats_ = 0;
};

// The short name of a display-list command byte, or null.
const char* gbi1_name(uint8_t opcode);
// Walks the display list at console address `address` (calls, branches and
// segments followed) and prints it to standard error: every command when
// verbose, else a summary with the lines after a microcode load.
void dump_dl_summary(const uint8_t* rdram, uint32_t address, int frame, bool verbose);
