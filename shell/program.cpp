#include "program.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <cstdio>
#include <string>
#include <utility>

#include "deferred_renderer_context.h"
#include "didurarizod/end.h"
#include "didurarizod/end_words.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/events.h"
#include "display_loss.h"
#include "kiln/kiln_vulkan.h"
#include "message_box.h"
#include "overlay.h"
#include "renderer_context.h"
#include "shell.h"
#include "thread_start/thread_start.h"
#include "vulkan_preload.h"
#include "zadove/start.h"

namespace {

// The runtime's callback tables take plain functions with no context of
// their own: each entry below finds the running shell here.
Shell* running = nullptr;
std::atomic<Orva::Application*> running_application{nullptr};

void queue_samples(int16_t* samples, size_t count) { running->audio.queue_samples(samples, count); }
size_t frames_remaining() { return running->audio.frames_remaining(); }
void set_frequency(uint32_t rate) { running->audio.set_frequency(rate); }

void poll_input() {}
bool get_input(int port, uint16_t* buttons, float* x, float* y) { return running->input.get(port, buttons, x, y); }
void set_rumble(int port, bool on) { running->input.set_rumble(port, on); }
uint64_t connected_device(int port) { return input::Input::connected(port); }

// The window callbacks carry the shell as their data.
void* create_gfx() { return running; }
// The window opens at the main loop's first tick, while the game boots.
SDL_Window* create_window(void* shell) {
    static_cast<Shell*>(shell)->window.create_at_first_update();
    message_box::expect_window();
    return nullptr;
}
void update_gfx(void* shell) { static_cast<Shell*>(shell)->window.update(); }

void gfx_init_callback() {
    didurarizod::error_handling::say_line("[ZADOVE] gfx_init_callback — starting game");
    if (running->game_started.exchange(true)) return;
    zadove::start_game(running->game_id, "");
}

// The game window of the running shell, for the boxes, which come on their
// own threads, also before the game and while it starts.
std::atomic<GameWindow*> box_window{nullptr};

// Before the game (the ROM's setup) there is no game window: the box has
// none as its parent.
void show_message_box(const char* text) {
    if (GameWindow* window = box_window.load()) return window->message_box(text);
    message_box::show(SDL_MESSAGEBOX_ERROR, text, nullptr);
}

// The boxes of show_box_on_its_own that are up or about to be, by their
// text, for close_boxes.
struct BoxesOnTheirOwn {
    std::mutex mutex;
    std::multimap<std::string, message_box::Closable> shown;
};
BoxesOnTheirOwn& boxes_on_their_own() {
    // Never destroyed: a box's thread may come back while the process ends.
    static auto* boxes = new BoxesOnTheirOwn;
    return *boxes;
}

void close_boxes(const char* text) {
    BoxesOnTheirOwn& boxes = boxes_on_their_own();
    std::lock_guard lock(boxes.mutex);
    const auto [first, last] = boxes.shown.equal_range(text);
    for (auto it = first; it != last; ++it) it->second.close();
    boxes.shown.erase(first, last);
}

// A box whose thread goes on (the saving thread's), or which the end waits
// for while it looks for a close or the display's loss: on a thread of its
// own where one can be had. The text is copied, as the caller's may go
// before the box does.
void show_box_on_its_own(const char* text, void (*closed)()) {
    const message_box::Closable box;
    BoxesOnTheirOwn& boxes = boxes_on_their_own();
    {
        std::lock_guard lock(boxes.mutex);
        boxes.shown.emplace(text, box);
    }
    const auto gone = [&boxes, box] {
        std::lock_guard lock(boxes.mutex);
        std::erase_if(boxes.shown, [&](const auto& shown) { return shown.second.state == box.state; });
    };
    try {
        message_box::run_aside("Message Box", [text = std::string(text), closed, box, gone] {
            // A box that could not get memory is not shown, and is closed
            // for whoever waits for it: the end goes on.
            try {
                const message_box::ShownFor shown(box);
                show_message_box(text.c_str());
            } catch (...) {
                didurarizod::error_handling::say_box_not_shown(
                    didurarizod::error_handling::thrown_text(std::current_exception()));
            }
            gone();
            if (closed != nullptr) closed();
        });
    } catch (const std::exception&) {
        // No thread for it (the limit that ends the program, perhaps): shown
        // here, and waited for here.
        {
            const message_box::ShownFor shown(box);
            show_message_box(text);
        }
        gone();
        if (closed != nullptr) closed();
    }
}

// Asked on the signal thread while the end is under way, or after a crash,
// where a look stuck in X holds nothing up, until the display is lost: the
// display has gone, or the window was closed. SDL's events are taken here
// only once the main thread, which alone takes them while the game runs,
// has come to the end itself or crashed.
bool end_box_answered() {
    if (display_loss::gone_now()) return true;
    if (!didurarizod::error_handling::window_thread_stopped()) return false;
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

std::unique_ptr<didurarizod::renderer::RendererContext> create_render_context(uint8_t* rdram, SDL_Window*, bool) {
    didurarizod::error_handling::say_line("[ZADOVE] create_render_context called");
    // The game boots while the window opens and the renderer is set up: its
    // first display list is the first thing that waits for them.
    Shell* shell = running;
    return std::make_unique<DeferredRendererContext>(
        [rdram, shell]() -> std::unique_ptr<didurarizod::renderer::RendererContext> {
            SDL_Window* window = shell->window.wait_created();
            // Device memory that could not be had or mapped names the
            // address-space limit that explains it, in the program's words.
            kiln::setMemoryLimitWords(thread_start::address_space_limit_text);
            // The renderer's threads and memory: one it cannot get (a limit
            // of the address space or of threads) ends the program with a
            // box that says so.
            try {
                return std::make_unique<OrvaRendererContext>(rdram, window, shell->settings.record, shell->overlay,
                                                             shell->window.requests);
            } catch (const std::exception& error) {
                const std::string limit = thread_start::thread_refusal_limit(error, "a thread's");
                const std::string text = "The renderer could not be set up" + (limit.empty() ? "" : ": " + limit) +
                                         " (" + error.what() + ").";
                didurarizod::error_handling::stop(text.c_str());
            }
        },
        [](didurarizod::renderer::SetupResult result) {
            const std::string text = didurarizod::renderer_setup_failure_text(result);
            didurarizod::error_handling::stop(text.empty() ? "The renderer could not be set up." : text.c_str());
        },
        [](didurarizod::renderer::RendererContext& context) {
            running_application.store(static_cast<OrvaRendererContext&>(context).application());
            release_vulkan_preload();
        });
}

// Every end's box is the shell's, and the shell says, on the signal
// thread, when a close or the display's loss answers it; before a Restart
// replaces the program, the boxes' processes are ended.
didurarizod::error_handling::callbacks_t box_callbacks() {
    return {
        .message_box = show_message_box,
        .show_box = show_box_on_its_own,
        .answered = end_box_answered,
        .before_replacing = [] { message_box::close_all_before_exec(); },
        .close_box = close_boxes,
    };
}

}  // namespace

void install_boxes() { didurarizod::error_handling::set_callbacks(box_callbacks()); }

void run_game(GameRun run) {
    didurarizod::error_handling::note_window_thread();
    Shell shell(run.argc > 0 ? run.argv[0] : "");
    running = &shell;
    box_window.store(&shell.window);
    shell.game_id = run.game.game_id;
    zadove::register_game(run.game);
    zadove::register_config_path(run.data_folder);
    zadove::hand_over_verified_rom(run.game.game_id, std::move(run.image), run.image_source);

    shell.settings.path = run.data_folder / "settings.ini";
    shell.settings.load();
    shell.audio.set_volume(shell.settings.record.volume);
    shell.audio.set_muted(shell.settings.record.muted);
    shell.settings.apply_overrides();
    shell.input.open_controller();

    zadove::Configuration config;
    config.argc = run.argc;
    config.argv = run.argv;
    config.project_version = zadove::Version{0, 1, 0, {}};
    config.rsp_callbacks = run.rsp_callbacks;
    config.renderer_callbacks = {.create_render_context = create_render_context, .get_graphics_api_name = nullptr};
    config.audio_callbacks = {
        .queue_samples = queue_samples,
        .get_frames_remaining = frames_remaining,
        .set_frequency = set_frequency,
    };
    config.input_callbacks = {
        .poll_input = poll_input,
        .get_input = get_input,
        .set_rumble = set_rumble,
        .get_connected_device_info = connected_device,
    };
    config.gfx_callbacks = {.create_gfx = create_gfx, .create_window = create_window, .update_gfx = update_gfx};
    config.events_callbacks = {.vi_callback = nullptr, .gfx_init_callback = gfx_init_callback};
    config.error_handling_callbacks = box_callbacks();
    // An event that finds its console queue full is tried again later,
    // except those of audio, video and the cartridge, which are dropped.
    config.message_queue_control = {
        .requeue_timer = true,
        .requeue_sp = true,
        .requeue_si = true,
        .requeue_ai = false,
        .requeue_vi = false,
        .requeue_pi = false,
        .requeue_dp = true,
    };

    // From here on the runtime's threads run and the game saves: losing the
    // display ends the program through its one end.
    display_loss::watch();
    didurarizod::error_handling::say_line("[ZADOVE] calling zadove::start");
    zadove::start(config);
    didurarizod::error_handling::say_line("[ZADOVE] zadove::start returned");

    shell.audio.close_device();
    running_application.store(nullptr);
    box_window.store(nullptr);
    running = nullptr;
}

Orva::Application* running_renderer() { return running_application.load(); }
