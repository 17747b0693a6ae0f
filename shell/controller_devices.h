// SDL game controllers: enumeration with stable ids and labels, the active
// controller, and the state the input sampling reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "input.h"

struct _SDL_GameController;

namespace input {

struct ControllerDevice {
    int32_t instance_id = -1;
    std::string id;
    std::string name;
    std::string label;
};

class Controllers {
public:
    Controllers() = default;
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    int32_t id() const { return active_id_; }
    void activate(int32_t instance_id);
    ControllerState state() const;
    // Re-enumerates; `preferred_id` empty chooses automatically.
    void refresh(const std::string& preferred_id);
    const std::vector<ControllerDevice>& devices() const { return devices_; }
    _SDL_GameController* handle() const { return active_; }

private:
    _SDL_GameController* active_ = nullptr;
    int32_t active_id_ = -1;
    std::vector<ControllerDevice> devices_;
};

}  // namespace input

extern std::mutex g_controller_mutex;
extern input::Controllers g_controllers;
extern std::vector<input::ControllerDevice> g_devices;
extern int32_t g_selected_id;
extern input::ControllerState g_pad;
extern std::atomic<bool> g_selection_changed;
extern std::atomic<bool> g_rumble_on;

void input_open_controller();
std::vector<input::ControllerDevice> input_controllers();
int32_t input_current_controller_id();
input::ControllerState input_current_controller_state();
void input_select_controller(const std::string& device_id);
std::string hex(const char* bytes);
