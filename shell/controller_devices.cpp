/*
 * Enumerates the SDL game controllers, gives each an id and a label to show, and keeps at most one
 * open as the active controller. refresh rebuilds the list, chooses an entry and hands its
 * instance id to activate, which replaces the open handle that state then reads. Nothing here
 * takes a lock, so calls from several threads need one outside.
 */
#include "controller_devices.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <map>

std::string hex(const char* bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    if (bytes == nullptr) return out;
    for (const char* p = bytes; *p; p++) {
        // Unsigned, or a byte above 0x7F could give a negative index: 0xE9 gives 14 and 9, so
        // "e9".
        const auto b = static_cast<unsigned char>(*p);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

namespace input {

Controllers::~Controllers() {
    // Once SDL's controller subsystem has quit, the handle is no longer valid and must not be
    // closed.
    if (active_ != nullptr && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        activate(-1);
    }
}

// A negative id closes the active controller. An id not found, or one that fails to open, leaves
// none active and the id at -1, so a later call with the same id tries again.
void Controllers::activate(int32_t instance_id) {
    if (instance_id == active_id_) return;
    SDL_GameController* next = nullptr;
    if (instance_id >= 0) {
        for (int i = 0; i < SDL_NumJoysticks(); i++) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance_id) {
                next = SDL_GameControllerOpen(i);
                break;
            }
        }
    }
    if (active_ != nullptr) {
        if (SDL_GameControllerGetAttached(active_)) SDL_GameControllerRumble(active_, 0, 0, 0);
        SDL_GameControllerClose(active_);
    }
    active_ = next;
    active_id_ = next != nullptr ? instance_id : -1;
}

ControllerState Controllers::state() const {
    ControllerState s;
    if (active_ == nullptr) return s;
    for (int a = 0; a < 6; a++) {
        // The lowest raw value, -32768, gives slightly less than -1, which the clamp below
        // corrects.
        float v =
            static_cast<float>(SDL_GameControllerGetAxis(active_, static_cast<SDL_GameControllerAxis>(a))) / 32767.0f;
        s.axes[static_cast<size_t>(a)] = std::clamp(v, -1.0f, 1.0f);
    }
    for (int b = 0; b <= 20; b++) {
        s.buttons[static_cast<size_t>(b)] =
            SDL_GameControllerGetButton(active_, static_cast<SDL_GameControllerButton>(b)) != 0;
    }
    return s;
}

void Controllers::refresh(const std::string& preferred_id) {
    devices_.clear();
    std::map<std::string, int> per_guid, per_name, next_label;
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* gc = SDL_GameControllerOpen(i);
        if (gc == nullptr) continue;

        char guid[33] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(i), guid, sizeof(guid));
        // Counted for each controller, even one that gets a better id: of two with the same GUID
        // the first is 0 and the second 1.
        const int ordinal = per_guid[guid]++;
        std::string id = guid;
        const char* serial = SDL_GameControllerGetSerial(gc);
        const char* path = SDL_GameControllerPath(gc);
        const int player = SDL_GameControllerGetPlayerIndex(gc);
        // From the most lasting mark to the least: the ordinal depends on the order of
        // enumeration. A serial "A1" adds "/serial/4131".
        if (serial != nullptr && *serial != '\0') {
            id += "/serial/" + hex(serial);
        } else if (path != nullptr && *path != '\0') {
            id += "/path/" + hex(path);
        } else if (player >= 0) {
            id += "/player/" + std::to_string(player);
        } else {
            id += "/ordinal/" + std::to_string(ordinal);
        }
        const char* name = SDL_GameControllerName(gc);
        ControllerDevice d;
        d.instance_id = SDL_JoystickGetDeviceInstanceID(i);
        d.id = id;
        d.name = name != nullptr ? name : "Controller";
        per_name[d.name]++;
        devices_.push_back(std::move(d));
        // SDL counts the opens of a controller, so this leaves the active one's own handle open.
        SDL_GameControllerClose(gc);
    }
    // A second pass, as the names are fully counted only now: two called "Pad" become "Pad (1)"
    // and "Pad (2)", a single one stays "Pad".
    for (ControllerDevice& d : devices_) {
        d.label = d.name;
        if (per_name[d.name] > 1) d.label += " (" + std::to_string(++next_label[d.name]) + ")";
    }

    // A preferred controller that is absent leaves none active, with no fallback to another.
    // Without a preference, the active one is kept while it is still listed, so a newly connected
    // controller does not take over.
    int32_t chosen = -1;
    if (!preferred_id.empty()) {
        for (const ControllerDevice& d : devices_) {
            if (d.id == preferred_id) chosen = d.instance_id;
        }
    } else if (!devices_.empty()) {
        chosen = devices_.front().instance_id;
        for (const ControllerDevice& d : devices_) {
            if (d.instance_id == active_id_) chosen = active_id_;
        }
    }
    activate(chosen);
}

}  // namespace input
