// Event registrations and the Gfx and SP Task Threads that stand in for the
// console's coprocessors.
#pragma once

#include <cstdint>
#include <string>

#include "didurarizod/os_types.h"

struct SDL_Window;

namespace didurarizod {

namespace renderer {
enum class SetupResult : int;
}

// Console event numbers that osSetEventMesg registers.
constexpr uint32_t OS_EVENT_SP = 4;
constexpr uint32_t OS_EVENT_SI = 5;
constexpr uint32_t OS_EVENT_AI = 6;
constexpr uint32_t OS_EVENT_DP = 9;

// Starts the Gfx and SP Task Threads, checks the renderer came up, then
// starts the VI Thread.
void init_events(uint8_t* rdram, SDL_Window* window);
void join_event_threads();
// The message box's text for a renderer whose set-up failed with `result`,
// as init_events shows it; empty for success and results it has no words
// for.
std::string renderer_setup_failure_text(renderer::SetupResult result);

void osSetEventMesg(uint8_t* rdram, uint32_t event, uint32_t queue, uint32_t msg);

void send_si_message();
void sp_complete();
void dp_complete();
// Asks the Gfx Thread to apply the current graphics configuration.
void trigger_config_action();

uint32_t get_display_refresh_rate();
float get_resolution_scale();
uint32_t get_target_framerate(uint32_t game_rate);

namespace events {

struct callbacks_t {
    using vi_callback_t = void();
    using gfx_init_callback_t = void();
    vi_callback_t* vi_callback;
    gfx_init_callback_t* gfx_init_callback;
};

void set_callbacks(const callbacks_t& callbacks);

}  // namespace events
}  // namespace didurarizod
