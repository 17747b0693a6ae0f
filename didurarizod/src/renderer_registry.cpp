/*
 * Keeps what the host program registers for rendering: the renderer and RSP callbacks, the current
 * graphics configuration, and the display-list events the game has asked to hear about. The
 * callback tables are plain globals without a lock, so they have to be set before other threads
 * use them. The configuration and the event list each have their own mutex. Also passes the
 * remaining callback sets on to their modules and runs the start-up steps.
 */
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/external_messages.h"
#include "didurarizod/renderer.h"
#include "didurarizod/timers.h"

namespace didurarizod {
namespace {

renderer::callbacks_t renderer_callbacks{};
rsp::callbacks_t rsp_callbacks{};

std::mutex graphic_config_mutex;
renderer::GraphicsConfig graphic_config;

// A one-time request: when display list dl reaches the stage event_type, message is posted to
// queue and the entry is removed.
struct ExtensionEntry {
    uint32_t queue;
    uint32_t message;
    uint32_t dl;
    uint32_t event_type;
};
struct ExtensionState {
    std::mutex mutex;
    std::vector<ExtensionEntry> entries;
};
ExtensionState& extension_state() {
    // Allocated once and never freed, so it stays usable while static objects are destroyed.
    static auto* state = new ExtensionState();
    return *state;
}

}  // namespace

namespace renderer {

void set_callbacks(const callbacks_t& callbacks) { renderer_callbacks = callbacks; }

std::unique_ptr<RendererContext> create_render_context(uint8_t* rdram, SDL_Window* window, bool developer_mode) {
    if (renderer_callbacks.create_render_context == nullptr) {
        error_handling::stop("[Error] The mandatory render callback `create_render_context` was not registered");
    }
    return renderer_callbacks.create_render_context(rdram, window, developer_mode);
}

std::string get_graphics_api_name(GraphicsApi api) {
    if (renderer_callbacks.get_graphics_api_name != nullptr) {
        return renderer_callbacks.get_graphics_api_name(api);
    }
    switch (api) {
        case GraphicsApi::Auto:
            return "Auto";
        case GraphicsApi::D3D12:
            return "D3D12";
        case GraphicsApi::Vulkan:
            return "Vulkan";
        case GraphicsApi::Metal:
            return "Metal";
    }
    // Reached only by a value outside the enumerators above.
    return "[Unknown graphics API]";
}

void set_graphics_config(const GraphicsConfig& config) {
    std::lock_guard lock(graphic_config_mutex);
    graphic_config = config;
    // Posted under the lock, so the Gfx Thread never applies an older
    // record after a newer action.
    trigger_config_action();
}

GraphicsConfig get_graphics_config() {
    std::lock_guard lock(graphic_config_mutex);
    return graphic_config;
}

}  // namespace renderer

namespace rsp {

void set_callbacks(const callbacks_t& callbacks) { rsp_callbacks = callbacks; }

void init() {
    if (rsp_callbacks.init != nullptr) rsp_callbacks.init();
}

// Unlike init, this callback is not optional: it must be registered before the first task runs.
bool run_task(uint8_t* rdram, const OSTask* task) { return rsp_callbacks.run_task(rdram, task); }

}  // namespace rsp

// Posts through the external queue, as a renderer thread must not touch console queues itself.
// Matching entries go out in the order they were registered: with two Parsed entries and one
// Completed entry for the same dl, a Parsed dispatch posts two messages and leaves the third
// waiting. The source Sp decides whether a message is retried when its target is full.
void dispatch_displaylist_events(uint32_t dl, DisplaylistEvent type) {
    ExtensionState& state = extension_state();
    std::lock_guard lock(state.mutex);
    auto& entries = state.entries;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->dl == dl && it->event_type == static_cast<uint32_t>(type)) {
            enqueue_external_message_src(static_cast<int32_t>(it->queue), static_cast<int32_t>(it->message), false,
                                         EventMessageSource::Sp);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

namespace extensions {
void on_displaylist_submitted(uint32_t dl) { dispatch_displaylist_events(dl, DisplaylistEvent::Submitted); }
void on_displaylist_parsed(uint32_t dl) { dispatch_displaylist_events(dl, DisplaylistEvent::Parsed); }
void on_displaylist_completed(uint32_t dl) { dispatch_displaylist_events(dl, DisplaylistEvent::Completed); }
}  // namespace extensions

void set_callbacks(const rsp::callbacks_t& rsp, const renderer::callbacks_t& renderer, const audio_callbacks_t& audio,
                   const input::callbacks_t& input, const gfx_callbacks_t&, const events::callbacks_t& events,
                   const error_handling::callbacks_t& error_handling, const threads::callbacks_t& threads) {
    rsp::set_callbacks(rsp);
    renderer::set_callbacks(renderer);
    set_audio_callbacks(audio);
    input::set_callbacks(input);
    events::set_callbacks(events);
    error_handling::set_callbacks(error_handling);
    threads::set_callbacks(threads);
}

void preinit(uint8_t* rdram, SDL_Window* window) {
    // The mark is thread-local, so preinit has to run on the entry-point thread itself; from then
    // on that thread's sends go directly to the console queues instead of being posted.
    set_entrypoint_thread();
    init_events(rdram, window);
    init_timers(rdram);
    init_audio();
    init_thread_cleanup();
}

void osInitialize() {}

}  // namespace didurarizod

// Has to be called before the stage it waits for: a dispatch looks only at entries already in the
// list and remembers nothing for later ones.
extern "C" void osExQueueDisplaylistEvent(uint32_t queue, uint32_t msg, uint32_t dl, uint32_t event_type) {
    auto& state = didurarizod::extension_state();
    std::lock_guard lock(state.mutex);
    state.entries.push_back({queue, msg, dl, event_type});
}
