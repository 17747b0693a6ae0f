/*
 * Turns a controller's state into the console's button word and stick position through the user's
 * bindings, and keeps those bindings as settings lines and built-in defaults. The tables, the
 * settings code and the sampling all index by the Action order, so a change to that enum has to be
 * followed in each of them. Keys, buttons and axes loaded out of range become -1, which the
 * sampling treats as unbound.
 */
#include <algorithm>
#include <cmath>

#include "input.h"

namespace input {

const std::array<const char*, kNumActions> action_names = {
    "A",      "B",   "Z",     "Start", "L",      "R",       "CUp",       "CDown",     "CLeft",
    "CRight", "DUp", "DDown", "DLeft", "DRight", "StickUp", "StickDown", "StickLeft", "StickRight",
};

const std::array<uint16_t, 14> action_bits = {
    0x8000, 0x4000, 0x2000, 0x1000, 0x0020, 0x0010, 0x0008, 0x0004, 0x0002, 0x0001, 0x0800, 0x0400, 0x0200, 0x0100,
};

namespace {

bool valid_btn(int32_t v) { return v >= 0 && v <= 31; }
bool valid_axis(int32_t v) { return v >= 0 && v <= 5; }

// How far a stick action is pushed: 1 for a pressed button, the axis value
// in its direction (negative counts as 0, capped at 1), else 0.
float stick_amount(const InputBinding& b, const ControllerState& s) {
    // A bound button hides the axis: with both set, the axis is not read even while the button is
    // up.
    if (valid_btn(b.btn)) {
        return s.buttons[static_cast<size_t>(b.btn)] ? 1.0f : 0.0f;
    }
    if (valid_axis(b.axis)) {
        float v = static_cast<float>(b.axis_direction) * s.axes[static_cast<size_t>(b.axis)];
        return v < 0.0f ? 0.0f : std::min(v, 1.0f);
    }
    return 0.0f;
}

}  // namespace

void save_bindings(std::ostream& out, const InputBindings& b) {
    for (size_t i = 0; i < kNumActions; i++) {
        const InputBinding& x = b.bindings[i];
        const std::string prefix = std::string("bind.") + action_names[i];
        out << prefix << ".key = " << x.key << '\n';
        out << prefix << ".btn = " << x.btn << '\n';
        out << prefix << ".axis = " << x.axis << '\n';
        out << prefix << ".axis_direction = " << x.axis_direction << '\n';
    }
}

// The last dot splits the key, so "CUp.axis" gives action "CUp" and field "axis". A key with no
// dot, an unknown action or an unknown field changes nothing.
void load_binding(InputBindings& b, const std::string& key, int value) {
    size_t dot = key.rfind('.');
    if (dot == std::string::npos) return;
    const std::string action = key.substr(0, dot);
    const std::string field = key.substr(dot + 1);
    auto it = std::find_if(action_names.begin(), action_names.end(), [&](const char* n) { return action == n; });
    if (it == action_names.end()) return;
    InputBinding& x = b.bindings[static_cast<size_t>(it - action_names.begin())];
    if (field == "key") {
        x.key = value >= 0 && value <= 511 ? value : -1;
    } else if (field == "btn") {
        x.btn = valid_btn(value) ? value : -1;
    } else if (field == "axis") {
        x.axis = valid_axis(value) ? value : -1;
    } else if (field == "axis_direction") {
        // 0 counts as forward: a direction of 0 would multiply the axis away.
        x.axis_direction = value < 0 ? -1 : 1;
    }
}

ConsoleInputSample sample_controller(const InputBindings& b, const ControllerState& s) {
    ConsoleInputSample out;
    for (size_t i = 0; i < action_bits.size(); i++) {
        const InputBinding& x = b.bindings[i];
        bool pressed = false;
        if (valid_btn(x.btn)) {
            pressed = s.buttons[static_cast<size_t>(x.btn)];
        } else if (valid_axis(x.axis)) {
            float v = static_cast<float>(x.axis_direction) * s.axes[static_cast<size_t>(x.axis)];
            // Stick axes 0 to 3 must pass 0.5, trigger axes 4 and 5 only 0.3. CUp on axis 3 with
            // direction -1 turns -0.6 into 0.6 and is pressed.
            pressed = v > (x.axis <= 3 ? 0.5f : 0.3f);
        }
        if (pressed) out.buttons |= action_bits[i];
    }
    float x = stick_amount(b.bindings[StickRight], s) - stick_amount(b.bindings[StickLeft], s);
    float y = stick_amount(b.bindings[StickUp], s) - stick_amount(b.bindings[StickDown], s);
    if (b.invert_x) x = -x;
    if (b.invert_y) y = -y;
    // The cap keeps the divisor 1 - dz below at 0.5 or more.
    const float dz = std::clamp(b.deadzone, 0.0f, 0.5f);
    const float m = std::sqrt(x * x + y * y);
    // Equality belongs here: at rest with a dead zone of 0, m is 0 and would be divided by below.
    if (m <= dz) {
        x = y = 0.0f;
    } else {
        // Scales the length, not each axis, so the direction is kept and the output starts from 0
        // at the dead zone's edge. With dz 0.15 a push of 0.575 comes out as 0.5; (1, 1), of
        // length 1.414, is capped to about 0.707 on both axes.
        const float scale = std::min((m - dz) / (1.0f - dz), 1.0f) / m;
        x *= scale;
        y *= scale;
    }
    out.x = x;
    out.y = y;
    return out;
}

}  // namespace input

void input_bindings_reset_defaults(InputBindings& b) {
    struct Default {
        int32_t key, btn, axis, dir;
    };
    // Rows follow the Action order. StickUp takes axis 1 with direction -1 because SDL reports up
    // as negative.
    static const Default defaults[kNumActions] = {
        {44, 0, -1, 1},  {225, 2, -1, 1}, {29, -1, 4, 1},  {40, 6, -1, 1}, {20, 9, -1, 1},  {8, 10, -1, 1},
        {12, -1, 3, -1}, {14, -1, 3, 1},  {13, -1, 2, -1}, {15, -1, 2, 1}, {23, 11, -1, 1}, {10, 12, -1, 1},
        {9, 13, -1, 1},  {11, 14, -1, 1}, {26, -1, 1, -1}, {22, -1, 1, 1}, {4, -1, 0, -1},  {7, -1, 0, 1},
    };
    for (size_t i = 0; i < kNumActions; i++) {
        b.bindings[i] = {defaults[i].key, defaults[i].btn, defaults[i].axis, defaults[i].dir};
    }
    b.deadzone = 0.15f;
    b.invert_x = false;
    b.invert_y = false;
}
