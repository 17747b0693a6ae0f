// How the shell plugs the renderer, the RSP runner, display-list extension
// events and the layer's start-up into the OS layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "didurarizod/audio_input.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/events.h"
#include "didurarizod/os_types.h"
#include "didurarizod/threads.h"

struct SDL_Window;

namespace didurarizod {

namespace renderer {

enum class GraphicsApi : int {
    Auto = 0,
    D3D12 = 1,
    Vulkan = 2,
    Metal = 3,
};

// Display options shared by the settings and the renderer. This layer
// reads the refresh option and the manual rate; the renderer the rest.
class GraphicsConfig {
public:
    virtual ~GraphicsConfig() = default;

    bool developer_mode = false;  // passed to create_render_context
    int32_t res_option = 0;
    int32_t wm_option = 0;
    int32_t hr_option = 0;
    int32_t api_option = 0;
    int32_t ar_option = 0;
    int32_t msaa_option = 0;
    int32_t rr_option = 0;  // 0 the game's rate, 1 the display's, 2 manual
    int32_t hpfb_option = 0;
    int32_t rr_manual_value = 0;
    int32_t ds_option = 0;
};

// What a renderer's set-up came to: the renderer says which step failed,
// the runtime words it (renderer_setup_failure_text).
enum class SetupResult : int {
    Success = 0,
    NoLibraries = 1,
    UnsupportedGraphicsApi = 2,
    NoRenderInterface = 3,
    NoDevice = 4,
    // The graphics device could not be had for lack of memory: its driver
    // said so, or refused it under an address-space limit.
    NoMemory = 5,
};

constexpr int32_t kRefreshGame = 0;
constexpr int32_t kRefreshDisplay = 1;
constexpr int32_t kRefreshManual = 2;

class RendererContext {
public:
    virtual ~RendererContext() = default;
    virtual bool valid() = 0;
    virtual SetupResult get_setup_result() const { return setup_result; }
    virtual int get_chosen_api() const { return chosen_api; }
    virtual bool update_config(const GraphicsConfig& old_config, const GraphicsConfig& new_config) = 0;
    virtual void enable_instant_present() = 0;
    virtual void send_dl(const OSTask* task) = 0;
    virtual void send_dummy_workload(uint32_t fb_address) = 0;
    virtual void update_screen() = 0;
    virtual void shutdown() = 0;
    virtual uint32_t get_display_framerate() const = 0;
    virtual float get_resolution_scale() const = 0;

protected:
    SetupResult setup_result = SetupResult::Success;
    int chosen_api = 0;
};

struct callbacks_t {
    using create_render_context_t = std::unique_ptr<RendererContext>(uint8_t* rdram, SDL_Window* window,
                                                                     bool developer_mode);
    using get_graphics_api_name_t = std::string(GraphicsApi api);
    create_render_context_t* create_render_context;
    get_graphics_api_name_t* get_graphics_api_name;
};

void set_callbacks(const callbacks_t& callbacks);
std::unique_ptr<RendererContext> create_render_context(uint8_t* rdram, SDL_Window* window, bool developer_mode);
std::string get_graphics_api_name(GraphicsApi api);
void set_graphics_config(const GraphicsConfig& config);
GraphicsConfig get_graphics_config();

}  // namespace renderer

namespace rsp {

struct callbacks_t {
    using init_t = void();
    using run_task_t = bool(uint8_t* rdram, const OSTask* task);
    init_t* init;
    run_task_t* run_task;
};

void set_callbacks(const callbacks_t& callbacks);
void init();
bool run_task(uint8_t* rdram, const OSTask* task);

}  // namespace rsp

// The window callbacks the runtime's start uses (not kept in this layer).
struct gfx_callbacks_t {
    using gfx_data_t = void*;
    using create_gfx_t = gfx_data_t();
    using create_window_t = SDL_Window*(gfx_data_t);
    using update_gfx_t = void(gfx_data_t);
    create_gfx_t* create_gfx;
    create_window_t* create_window;
    update_gfx_t* update_gfx;
};

// Display-list extension events: a message is posted when the display list
// at an address is submitted, parsed or completed.
enum class DisplaylistEvent : uint32_t {
    Submitted = 0,
    Parsed = 1,
    Completed = 2,
};

namespace extensions {
void on_displaylist_submitted(uint32_t dl);
void on_displaylist_parsed(uint32_t dl);
void on_displaylist_completed(uint32_t dl);
}  // namespace extensions
void dispatch_displaylist_events(uint32_t dl, DisplaylistEvent type);

void set_callbacks(const rsp::callbacks_t& rsp, const renderer::callbacks_t& renderer, const audio_callbacks_t& audio,
                   const input::callbacks_t& input, const gfx_callbacks_t& gfx, const events::callbacks_t& events,
                   const error_handling::callbacks_t& error_handling, const threads::callbacks_t& threads);
// Marks the calling thread as the entry point and starts the layer's
// threads: events, timers, audio, thread cleaner.
void preinit(uint8_t* rdram, SDL_Window* window);
void osInitialize();

}  // namespace didurarizod

extern "C" void osExQueueDisplaylistEvent(uint32_t queue, uint32_t msg, uint32_t dl, uint32_t event_type);
