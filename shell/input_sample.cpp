#include "input_sample.h"

#include <SDL2/SDL.h>

#include "controller_devices.h"
#include "didurarizod/threads.h"
#include "launcher.h"
#include "overlay.h"

std::mutex g_input_mutex;
uint16_t g_input_buttons = 0;
float g_input_x = 0.0f;
float g_input_y = 0.0f;
std::atomic<bool> g_rumble_want{false};

namespace {

constexpr uint16_t kRumbleStrength = 0xC000;
constexpr uint32_t kRumbleMs = 1000;
constexpr uint32_t kRumbleRenewMs = 500;
constexpr float kDiagonal = 0.7071f;

void publish(uint16_t buttons, float x, float y) {
    std::lock_guard<std::mutex> lock(g_input_mutex);
    g_input_buttons = buttons;
    g_input_x = x;
    g_input_y = y;
}

bool key_down(const Uint8* keys, int32_t scancode) { return scancode >= 0 && scancode <= 511 && keys[scancode] != 0; }

}  // namespace

void input_sample() {
    static uint32_t rumble_refresh = 0;
    if (g_selection_changed.exchange(false)) input_open_controller();

    const input::ControllerState pad = g_controllers.state();
    {
        std::lock_guard<std::mutex> lock(g_controller_mutex);
        g_pad = pad;
    }
    if (overlay::is_visible() || game_pause::is_paused()) {
        publish(0, 0.0f, 0.0f);
        return;
    }

    const InputBindings& b = g_settings.bindings;
    int numkeys = 0;
    const Uint8* keys = SDL_GetKeyboardState(&numkeys);
    const bool alt = keys[SDL_SCANCODE_LALT] != 0 || keys[SDL_SCANCODE_RALT] != 0;
    uint16_t buttons = 0;
    for (size_t i = 0; i < input::action_bits.size(); i++) {
        if (i == input::Start && alt) continue;
        if (key_down(keys, b.bindings[i].key)) buttons |= input::action_bits[i];
    }
    float y = 0.0f, x = 0.0f;
    if (key_down(keys, b.bindings[input::StickUp].key) || keys[SDL_SCANCODE_UP]) y = 1.0f;
    if (key_down(keys, b.bindings[input::StickDown].key) || keys[SDL_SCANCODE_DOWN]) y -= 1.0f;
    if (key_down(keys, b.bindings[input::StickRight].key) || keys[SDL_SCANCODE_RIGHT]) x = 1.0f;
    if (key_down(keys, b.bindings[input::StickLeft].key) || keys[SDL_SCANCODE_LEFT]) x -= 1.0f;
    if (x != 0.0f && y != 0.0f) {
        x *= kDiagonal;
        y *= kDiagonal;
    }

    if (SDL_GameController* gc = g_controllers.handle()) {
        const input::ConsoleInputSample s = input::sample_controller(b, pad);
        buttons |= s.buttons;
        if (s.x != 0.0f || s.y != 0.0f) {
            x = s.x;
            y = s.y;
        }
        const bool want = g_rumble_want.load();
        const uint32_t now = SDL_GetTicks();
        if (want != g_rumble_on.load()) {
            SDL_GameControllerRumble(gc, want ? kRumbleStrength : 0, want ? kRumbleStrength : 0, want ? kRumbleMs : 0);
            g_rumble_on = want;
            rumble_refresh = now;
        } else if (want && now - rumble_refresh > kRumbleRenewMs) {
            SDL_GameControllerRumble(gc, kRumbleStrength, kRumbleStrength, kRumbleMs);
            rumble_refresh = now;
        }
    }
    publish(buttons, x, y);
}

void input_poll() {}

bool input_get(int port, uint16_t* buttons, float* x, float* y) {
    if (port != 0) return false;
    std::lock_guard<std::mutex> lock(g_input_mutex);
    *buttons = g_input_buttons;
    *x = g_input_x;
    *y = g_input_y;
    return true;
}

void input_set_rumble(int port, bool on) {
    if (port == 0) g_rumble_want.exchange(on);
}

uint64_t input_get_connected(int port) { return port == 0 ? (uint64_t{1} << 32) | 1u : 0; }
