#include "didurarizod/events.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>

#include "didurarizod/monotonic_sync.h"
#include "console_memory.h"
#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/external_messages.h"
#include "didurarizod/renderer.h"
#include "didurarizod/runtime_state.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/threads.h"
#include "events_context.h"
#include "thread_start/thread_start.h"

namespace didurarizod {

EventsContext& events_context() {
    static auto* context = new EventsContext();
    return *context;
}

namespace {

events::callbacks_t event_callbacks{};

std::atomic<renderer::SetupResult> renderer_setup_result{renderer::SetupResult::Success};
std::atomic<int> renderer_chosen_api{0};
std::atomic<uint32_t> display_refresh_rate{60};
std::atomic<float> resolution_scale{1.0f};

// Posts the registered message of one event; skipped while no queue is
// registered.
void post_event(EventRegistration EventsContext::*event, EventMessageSource source) {
    EventsContext& ev = events_context();
    std::lock_guard lock(ev.mutex);
    const EventRegistration& reg = ev.*event;
    if (reg.queue != 0) {
        enqueue_external_message_src(static_cast<int32_t>(reg.queue), static_cast<int32_t>(reg.message), false, source);
    }
}

void perform(RendererContext_t& context, renderer::GraphicsConfig& applied, GraphicsAction& action) {
    EventsContext& ev = events_context();
    if (auto* task = std::get_if<SpTaskAction>(&action)) {
        sp_complete();
        measure_input_latency();
        extensions::on_displaylist_submitted(task->task.data_ptr);
        context.send_dl(&task->task);
        dp_complete();
        extensions::on_displaylist_parsed(task->task.data_ptr);
        extensions::on_displaylist_completed(task->task.data_ptr);
    } else if (auto* screen = std::get_if<ScreenUpdateAction>(&action)) {
        ev.renderer_regs = screen->regs;
        context.update_screen();
        display_refresh_rate.store(context.get_display_framerate());
        resolution_scale.store(context.get_resolution_scale());
    } else if (std::holds_alternative<UpdateConfigAction>(action)) {
        renderer::GraphicsConfig next = renderer::get_graphics_config();
        if (context.update_config(applied, next)) applied = next;
    } else if (auto* dummy = std::get_if<DummyWorkloadAction>(&action)) {
        context.send_dummy_workload(dummy->framebuffer);
    }
}

void gfx_thread_func(uint8_t* rdram, std::binary_semaphore* ready, SDL_Window* window) {
    set_native_thread_name("Gfx Thread");
    set_native_thread_priority(ThreadPriority::Normal);
    renderer::GraphicsConfig applied = renderer::get_graphics_config();
    std::unique_ptr<RendererContext_t> context = renderer::create_render_context(rdram, window, applied.developer_mode);
    renderer_chosen_api.store(context->get_chosen_api());
    if (!context->valid()) {
        renderer_setup_result.store(context->get_setup_result());
        ready->release();
        return;
    }
    if (event_callbacks.gfx_init_callback != nullptr) event_callbacks.gfx_init_callback();
    rsp::init();
    ready->release();

    EventsContext& ev = events_context();
    while (!exited.load()) {
        GraphicsAction action;
        // An action wakes the wait at once; the timeout only looks for the
        // exit, so it is long enough that an idle program does not spin.
        // Paused, only the screens the shell asks for come: the wait blocks
        // without spinning, and looks for the exit four times a second.
        const bool spin = !game_pause::is_paused();
        if (ev.action_queue.wait_dequeue_for(action, std::chrono::milliseconds(spin ? 20 : 250), spin)) {
            perform(*context, applied, action);
        }
    }
    wait_graphics_shutdown_ready();
    context->shutdown();
}

void task_thread_func(uint8_t* rdram, std::binary_semaphore* ready) {
    set_native_thread_name("SP Task Thread");
    set_native_thread_priority(ThreadPriority::Normal);
    ready->release();
    EventsContext& ev = events_context();
    for (;;) {
        OSTask* task = nullptr;
        ev.task_queue.wait_dequeue(task);
        if (task == nullptr) return;
        if (!rsp::run_task(rdram, task)) {
            char what[64];
            std::snprintf(what, sizeof what, "Failed to execute task type: %u", task->type);
            error_handling::stop(what);
        }
        sp_complete();
    }
}

std::string setup_error_message(renderer::SetupResult result) {
    using renderer::SetupResult;
    std::string api = renderer::get_graphics_api_name(static_cast<renderer::GraphicsApi>(renderer_chosen_api.load()));
    switch (result) {
        case SetupResult::NoLibraries:
            return "Failed to load dynamic libraries. Make sure the DLLs are next to the zadove executable.";
        case SetupResult::UnsupportedGraphicsApi:
            return api + " is not supported on this platform. Please select a different graphics API.";
        case SetupResult::NoRenderInterface:
        case SetupResult::NoDevice:
        case SetupResult::NoMemory:
            break;
        default:
            return {};
    }
    // A driver whose own threads the limit of threads refused fails its call
    // in results that need not say so (no instance, no device, a device
    // refused, no memory): where the limit leaves no room it is the cause,
    // never the driver.
    if (const std::string threads = ::thread_start::thread_limit_text(); !threads.empty()) {
        return "The graphics device could not be set up: " + threads +
               ", which leaves no room for its driver's threads.";
    }
    // Under an address-space limit a driver that found no room says so in
    // results that need not say it (no instance, no device listed, a device
    // refused): the limit is the cause then, never the driver.
    const std::string limit = ::thread_start::address_space_limit_text();
    if (result == SetupResult::NoMemory || !limit.empty()) {
        return "The graphics device could not be set up for lack of memory" + (limit.empty() ? "" : ": " + limit) + ".";
    }
    // A thread of the program's refused where no limit it can read said why
    // (one past a container's view, the system's own count): the driver's
    // threads most likely met the same, which is no driver's to mend.
    if (::thread_start::thread_refused_unexplained()) {
        return "The graphics device could not be set up: a limit of threads or processes may be in force, as a "
               "thread of the program's was refused.";
    }
    const std::string drivers = "\nPlease make sure your GPU drivers and your OS are up to date.";
    if (result == SetupResult::NoRenderInterface) return "Unable to initialize " + api + "." + drivers;
    return "Unable to find compatible graphics device." + drivers;
}

}  // namespace

void init_events(uint8_t* rdram, SDL_Window* window) {
    EventsContext& ev = events_context();
    std::binary_semaphore gfx_ready{0};
    std::binary_semaphore task_ready{0};
    ev.rdram = rdram;
    ev.gfx_thread = program_threads::start_thread("graphics", gfx_thread_func, rdram, &gfx_ready, window);
    ev.task_thread = program_threads::start_thread("task", task_thread_func, rdram, &task_ready);
    gfx_ready.acquire();
    task_ready.acquire();

    const renderer::SetupResult result = renderer_setup_result.load();
    if (result != renderer::SetupResult::Success) {
        if (const std::string text = renderer_setup_failure_text(result); !text.empty()) {
            error_handling::message_box(text.c_str());
        }
        throw std::runtime_error("Failed to initialize the renderer");
    }
    start_vi_thread();
}

std::string renderer_setup_failure_text(renderer::SetupResult result) {
    const std::string message = setup_error_message(result);
    if (message.empty()) return {};
    return "An error has been encountered on startup: " + message;
}

void join_event_threads() {
    EventsContext& ev = events_context();
    if (ev.gfx_thread.joinable()) ev.gfx_thread.join();
    if (ev.vi_thread.joinable()) ev.vi_thread.join();
    ev.task_queue.enqueue(nullptr);
    if (ev.task_thread.joinable()) ev.task_thread.join();
}

void submit_rsp_task(uint8_t* rdram, int32_t task) {
    EventsContext& ev = events_context();
    auto* record = reinterpret_cast<OSTask*>(mem::host(rdram, static_cast<uint32_t>(task)));
    if (record->type == kOsTaskGraphics) {
        // Copied, so the game may reuse its record at once.
        SpTaskAction action;
        std::memcpy(&action.task, record, sizeof(OSTask));
        ev.action_queue.enqueue(GraphicsAction{action});
    } else {
        // Read in place when it runs: the game keeps it intact until done.
        ev.task_queue.enqueue(record);
    }
}

void trigger_config_action() { events_context().action_queue.enqueue(GraphicsAction{UpdateConfigAction{}}); }

void osSetEventMesg(uint8_t*, uint32_t event, uint32_t queue, uint32_t msg) {
    EventsContext& ev = events_context();
    EventRegistration* reg = nullptr;
    switch (event) {
        case OS_EVENT_SP:
            reg = &ev.sp;
            break;
        case OS_EVENT_SI:
            reg = &ev.si;
            break;
        case OS_EVENT_AI:
            reg = &ev.ai;
            break;
        case OS_EVENT_DP:
            reg = &ev.dp;
            break;
        default:
            return;
    }
    std::lock_guard lock(ev.mutex);
    reg->queue = queue;
    reg->message = msg;
}

void send_si_message() { post_event(&EventsContext::si, EventMessageSource::Si); }
void sp_complete() { post_event(&EventsContext::sp, EventMessageSource::Sp); }
void dp_complete() { post_event(&EventsContext::dp, EventMessageSource::Dp); }

uint32_t get_display_refresh_rate() { return display_refresh_rate.load(); }
float get_resolution_scale() { return resolution_scale.load(); }

uint32_t get_target_framerate(uint32_t game_rate) {
    renderer::GraphicsConfig config = renderer::get_graphics_config();
    switch (config.rr_option) {
        case renderer::kRefreshDisplay:
            return get_display_refresh_rate();
        case renderer::kRefreshManual:
            return static_cast<uint32_t>(config.rr_manual_value);
        default:
            return game_rate;
    }
}

namespace events {
void set_callbacks(const callbacks_t& callbacks) { event_callbacks = callbacks; }
void call_vi_callback() {
    if (event_callbacks.vi_callback != nullptr) event_callbacks.vi_callback();
}
}  // namespace events

}  // namespace didurarizod
