/*
 * Merges keyboard and controller into one sample that get() hands out for port 0. Each sample()
 * reopens the controller if the selection changed, reads it, and unless held adds the keys, drives
 * the rumble and publishes. Other callers get copies: devices, id and pad state under
 * controller_mutex_, the merged sample under sample_mutex_. Selecting a controller or setting
 * rumble only leaves a request for a later sample() to act on.
 */
#include "input_sample.h"

#include <SDL2/SDL.h>

namespace input {

namespace {

constexpr uint16_t kRumbleStrength = 0xC000;
constexpr uint32_t kRumbleMs = 1000;
// Shorter than kRumbleMs, so a wanted rumble is renewed before the running effect ends.
constexpr uint32_t kRumbleRenewMs = 500;
constexpr float kDiagonal = 0.7071f;

bool key_down(const Uint8* keys, int32_t scancode) { return scancode >= 0 && scancode <= 511 && keys[scancode] != 0; }

}  // namespace

void Input::open_controller() {
    std::string choice;
    {
        std::lock_guard<std::mutex> lock(controller_mutex_);
        choice = settings_.controller;
    }
    // Runs without the lock, so the getters do not wait for it; its results are copied in below.
    controllers_.refresh(choice);
    std::lock_guard<std::mutex> lock(controller_mutex_);
    devices_ = controllers_.devices();
    selected_id_ = controllers_.id();
    pad_ = controllers_.state();
    // Makes the next sample that is not held send the rumble again to the controller just opened,
    // if it is still wanted.
    rumble_on_ = false;
}

std::vector<ControllerDevice> Input::controllers() {
    std::lock_guard<std::mutex> lock(controller_mutex_);
    return devices_;
}

int32_t Input::current_controller_id() {
    std::lock_guard<std::mutex> lock(controller_mutex_);
    return selected_id_;
}

ControllerState Input::current_controller_state() {
    std::lock_guard<std::mutex> lock(controller_mutex_);
    return pad_;
}

void Input::select_controller(const std::string& device_id) {
    std::lock_guard<std::mutex> lock(controller_mutex_);
    settings_.controller = device_id;
    selection_changed_ = true;
}

void Input::publish(uint16_t buttons, float x, float y) {
    std::lock_guard<std::mutex> lock(sample_mutex_);
    buttons_ = buttons;
    x_ = x;
    y_ = y;
}

void Input::sample(bool held) {
    // The flag is cleared before the opening, so a selection made meanwhile is kept for the next
    // sample.
    if (selection_changed_.exchange(false)) open_controller();

    const ControllerState pad = controllers_.state();
    {
        std::lock_guard<std::mutex> lock(controller_mutex_);
        pad_ = pad;
    }
    // pad_ is already fresh, so current_controller_state() stays live while get() reads neutral.
    // Rumble is not renewed either and runs out by itself.
    if (held) {
        publish(0, 0.0f, 0.0f);
        return;
    }

    const InputBindings& b = settings_.bindings;
    int numkeys = 0;
    const Uint8* keys = SDL_GetKeyboardState(&numkeys);
    const bool alt = keys[SDL_SCANCODE_LALT] != 0 || keys[SDL_SCANCODE_RALT] != 0;
    uint16_t buttons = 0;
    for (size_t i = 0; i < action_bits.size(); i++) {
        // Alt masks only the keyboard's Start; the controller's is still merged below.
        if (i == Start && alt) continue;
        if (key_down(keys, b.bindings[i].key)) buttons |= action_bits[i];
    }
    float y = 0.0f, x = 0.0f;
    if (key_down(keys, b.bindings[StickUp].key) || keys[SDL_SCANCODE_UP]) y = 1.0f;
    // Subtracting lets opposite keys cancel: up and down together give 0.
    if (key_down(keys, b.bindings[StickDown].key) || keys[SDL_SCANCODE_DOWN]) y -= 1.0f;
    if (key_down(keys, b.bindings[StickRight].key) || keys[SDL_SCANCODE_RIGHT]) x = 1.0f;
    if (key_down(keys, b.bindings[StickLeft].key) || keys[SDL_SCANCODE_LEFT]) x -= 1.0f;
    // Two keys at once would give a length of 1.414; 0.7071 on each axis brings it back to 1.
    if (x != 0.0f && y != 0.0f) {
        x *= kDiagonal;
        y *= kDiagonal;
    }

    if (SDL_GameController* gc = controllers_.handle()) {
        const ConsoleInputSample s = sample_controller(b, pad);
        buttons |= s.buttons;
        // Outside its dead zone the controller's stick replaces the keys' direction; at rest it
        // leaves it alone. Buttons from both add up.
        if (s.x != 0.0f || s.y != 0.0f) {
            x = s.x;
            y = s.y;
        }
        const bool want = rumble_want_.load();
        const uint32_t now = SDL_GetTicks();
        if (want != rumble_on_.load()) {
            SDL_GameControllerRumble(gc, want ? kRumbleStrength : 0, want ? kRumbleStrength : 0, want ? kRumbleMs : 0);
            rumble_on_ = want;
            rumble_refresh_ = now;
        } else if (want && now - rumble_refresh_ > kRumbleRenewMs) {
            SDL_GameControllerRumble(gc, kRumbleStrength, kRumbleStrength, kRumbleMs);
            rumble_refresh_ = now;
        }
    }
    publish(buttons, x, y);
}

// Other ports return false with the outputs untouched.
bool Input::get(int port, uint16_t* buttons, float* x, float* y) {
    if (port != 0) return false;
    std::lock_guard<std::mutex> lock(sample_mutex_);
    *buttons = buttons_;
    *x = x_;
    *y = y_;
    return true;
}

void Input::set_rumble(int port, bool on) {
    if (port == 0) rumble_want_.exchange(on);
}

uint64_t Input::connected(int port) { return port == 0 ? (uint64_t{1} << 32) | 1u : 0; }

}  // namespace input
