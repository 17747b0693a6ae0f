// The player's input: the controllers SDL offers and the one chosen, the
// per-tick merge of keyboard and controller into the console's input, and
// rumble. The main thread opens and samples; the OS layer's threads read
// the sample and set the rumble through the input callbacks.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "controller_devices.h"
#include "launcher.h"

namespace input {

class Input {
public:
    // The controller choice and the bindings are read from `settings`.
    explicit Input(TavikSettings& settings) : settings_(settings) {}
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Enumerates the controllers again and opens the one the settings name
    // (or the automatic choice).
    void open_controller();
    std::vector<ControllerDevice> controllers();
    int32_t current_controller_id();
    ControllerState current_controller_state();
    // Stores the choice in the settings ("" chooses automatically); the
    // next sample opens it.
    void select_controller(const std::string& device_id);

    // Once per tick on the main thread, after the events and the pause
    // step; `held` (the overlay holds the game, or it is paused) gives the
    // console no input.
    void sample(bool held);

    // The OS layer's input callbacks: port 0 is the only one.
    bool get(int port, uint16_t* buttons, float* x, float* y);
    void set_rumble(int port, bool on);
    // Device kind in the low word, accessory in the high word.
    static uint64_t connected(int port);

    // The controllers themselves: whoever detaches a device closes the
    // active one here first.
    Controllers& devices() { return controllers_; }

private:
    void publish(uint16_t buttons, float x, float y);

    TavikSettings& settings_;
    // The controllers and what the overlay reads of them, under
    // controller_mutex_; opened and read on the main thread.
    std::mutex controller_mutex_;
    Controllers controllers_;
    std::vector<ControllerDevice> devices_;
    int32_t selected_id_ = -1;
    ControllerState pad_;
    std::atomic<bool> selection_changed_{false};
    std::atomic<bool> rumble_on_{false};
    uint32_t rumble_refresh_ = 0;
    // The console's view, under sample_mutex_.
    std::mutex sample_mutex_;
    uint16_t buttons_ = 0;
    float x_ = 0.0f;
    float y_ = 0.0f;
    std::atomic<bool> rumble_want_{false};
};

}  // namespace input
