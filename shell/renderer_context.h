// The OS layer's renderer on this system: one renderer application fed the
// console's graphics tasks and screen updates on the Gfx Thread, with the
// settings' display fields carried over and the settings overlay drawn
// over every screen, and the renderer's display-list dump for whoever
// needs to see what a frame asked for.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "didurarizod/renderer.h"
#include "display_settings.h"
#include "gui_host.h"
#include "gui_input.h"

namespace Orva {
struct Application;
class Inspector;
}  // namespace Orva
namespace overlay {
class Overlay;
}
struct TavikSettings;

// The renderer's configuration writer as one of the end's writers, its
// failures told in the program's words: at the renderer's set-up.
void add_configuration_writer_to_the_end();

// Requests of the main thread to the renderer context, each taken there by
// atomic exchange so that it is served once.
struct RendererRequests {
    // Dump the next graphics task's display list.
    std::atomic<bool> dl_dump{false};
    // The CRT strength in the settings changed.
    std::atomic<bool> crt_changed{false};
    // An input or window event came: a held picture is presented again.
    std::atomic<bool> repaint{false};
    // Not a request but a state, written by the main thread only: F1 in
    // developer mode shows or hides the renderer's developer window, drawn
    // in the overlay's GUI host.
    std::atomic<bool> developer_window{false};
    // Screens of a pause still presented: the first ones after it begins
    // and after each event, so the overlay can settle; then none until the
    // next event, and the threads sleep.
    static constexpr int kHeldScreens = 3;
};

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
    // `developerWindow`, when given, says whether the renderer's developer
    // window is drawn in this host's frames too.
    explicit OrvaGuiHost(Orva::Application* app, const std::atomic<bool>* developerWindow = nullptr)
        : app(app), developerWindow(developerWindow) {}
    ~OrvaGuiHost() override;
    // Creates the inspector and puts it into the slot, replacing what was
    // there; false when the application lacks its present queue, device,
    // swap chain or window.
    bool install();
    // Takes the inspector out of the slot and destroys it, if it is still ours.
    void remove();
    bool newFrame() override;
    // Draws the developer window when it is shown, ends the frame, then
    // hands over what the window changed.
    void endFrame() override;
    bool handleSdlEvent(const SDL_Event& event) override;
    bool available() override;
    int windowWidth() override;
    bool ownWindowShown() override { return developerWindow != nullptr && developerWindow->load(); }
    bool developerMode() override;
    // Whether input waits for frames still to come, as the last frame left
    // it: a held game draws the screens that take it.
    bool inputWaiting() const { return inputLeft.load(); }

private:
    Orva::Application* app;
    const std::atomic<bool>* developerWindow;
    // Whether the last frame drew the developer window (Gfx Thread).
    bool developerWindowDrawn = false;
    // The inspector this host installed, known by its serial; another one
    // in the slot (the developer tools' own) is not drawn into.
    bool ours() const;
    Orva::Inspector* installed = nullptr;
    uint64_t installedSerial = 0;
    std::unique_lock<std::mutex> frameLock;
    // The GUI's input between two frames, which the frames take one change
    // at a time; under the slot's lock.
    gui_input::InputQueue input;
    std::atomic<bool> inputLeft{false};
};

class OrvaRendererContext final : public didurarizod::renderer::RendererContext {
public:
    // The settings give the display fields and the CRT strength, the
    // overlay is attached once the renderer is up.
    OrvaRendererContext(uint8_t* rdram, SDL_Window* window, const TavikSettings& settings, overlay::Overlay& overlay,
                        RendererRequests& requests);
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
    // Mirrors of the console registers the renderer reads. Only the video
    // interface's are written (at each screen update); the others stay zero.
    struct Registers {
        uint8_t rom_header[64] = {};
        uint8_t dmem[4096] = {};
        uint8_t imem[4096] = {};
        uint32_t mi_intr = 0;
        // start, end, current, status, clock, bufbusy, pipebusy, tmem
        uint32_t dpc[8] = {};
        // In the OS layer's order: status, origin, width, intr, current
        // line, burst timing, vsync, hsync, leap, hstart, vstart, vburst,
        // xscale, yscale.
        uint32_t vi[14] = {};
    };

    uint8_t* rdram;
    const TavikSettings& settings_;
    overlay::Overlay& overlay_;
    RendererRequests& requests_;
    // Before the application, which reads them until it is gone.
    Registers registers_;
    std::unique_ptr<Orva::Application> app;
    std::unique_ptr<OrvaDisplayTarget> displayTarget;
    std::unique_ptr<OrvaGuiHost> guiHost;
    bool valid_ = false;
    // The id of the last screen presented for the GUI alone while the game
    // had presented none; the game's first present passes it for good.
    uint64_t gui_presents_ = 0;
    // Screens after a pause that show the last picture again when the game
    // made no new one.
    int resume_repeats_ = 0;
    // Screens after an input or window event that show the last picture
    // again when the running game made no new one.
    int still_repeats_ = 0;
    // Screens of the pause still to present (RendererRequests::kHeldScreens).
    static constexpr int kHeldScreens = RendererRequests::kHeldScreens;
    int held_screens_ = kHeldScreens;
    // Graphics tasks seen, the microcode of the last one, and every how
    // many tasks the list is dumped (TAVIK_DLDUMP; 0 only on request).
    uint32_t dl_count_ = 0;
    uint32_t last_ucode_ = 0;
    uint32_t last_ucode_data_ = 0;
    uint32_t dl_dump_every_ = 0;
};
