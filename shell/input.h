// The user's input bindings and the mapping from a controller's state to
// the console's buttons and stick.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

struct InputBinding {
    int32_t key = -1;            // SDL scancode 0..511
    int32_t btn = -1;            // SDL game-controller button 0..31
    int32_t axis = -1;           // SDL game-controller axis 0..5
    int32_t axis_direction = 1;  // -1 or 1
};

constexpr size_t kNumActions = 18;

struct InputBindings {
    std::array<InputBinding, kNumActions> bindings{};
    float deadzone = 0.15f;
    bool invert_x = false;
    bool invert_y = false;
};

void input_bindings_reset_defaults(InputBindings& b);

namespace input {

enum Action : size_t {
    A,
    B,
    Z,
    Start,
    L,
    R,
    CUp,
    CDown,
    CLeft,
    CRight,
    DUp,
    DDown,
    DLeft,
    DRight,
    StickUp,
    StickDown,
    StickLeft,
    StickRight,
};

extern const std::array<const char*, kNumActions> action_names;
// The console button bit of actions 0..13.
extern const std::array<uint16_t, 14> action_bits;

struct ControllerState {
    std::array<float, 6> axes{};
    std::array<bool, 32> buttons{};
};

struct ConsoleInputSample {
    uint16_t buttons = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// 72 lines, four per action: "bind.<name>.key = <n>" and .btn, .axis,
// .axis_direction.
void save_bindings(std::ostream& out, const InputBindings& b);
// `key` is a settings key without its "bind." prefix, e.g. "CUp.axis".
void load_binding(InputBindings& b, const std::string& key, int value);

ConsoleInputSample sample_controller(const InputBindings& b, const ControllerState& state);

}  // namespace input
