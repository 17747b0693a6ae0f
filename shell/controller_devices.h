// SDL game controllers: enumeration with stable ids and labels, the active
// controller and its state.
#pragma once

#include <cstdint>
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

// The bytes of a text as lower-case hexadecimal digits; "" for null.
std::string hex(const char* bytes);
