#include "event_wait.h"

#include <atomic>
#include <cstring>

#include "didurarizod/end.h"

namespace event_wait {
namespace {

// (uint32_t)-1 until the first wake registers the type.
std::atomic<uint32_t> wake_type{uint32_t(-1)};

uint32_t registered_wake_type() {
    uint32_t type = wake_type.load();
    if (type != uint32_t(-1)) return type;
    const uint32_t fresh = SDL_RegisterEvents(1);
    if (fresh == uint32_t(-1)) return fresh;
    // Two first wakes at once keep the one registered first.
    wake_type.compare_exchange_strong(type, fresh);
    return wake_type.load();
}

}  // namespace

bool can_block() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    // The drivers of SDL with a wait of their own for window events.
    constexpr const char* kWaiting[] = {"x11", "wayland", "windows", "cocoa"};
    bool waits = false;
    for (const char* name : kWaiting) waits = waits || std::strcmp(driver, name) == 0;
    if (!waits) return false;
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && SDL_NumJoysticks() > 0) return false;
    if (SDL_WasInit(SDL_INIT_SENSOR) != 0 && SDL_NumSensors() > 0) return false;
    return true;
}

bool next(SDL_Event* event, bool block, int timeout_ms) {
    if (block && can_block()) return SDL_WaitEventTimeout(event, timeout_ms) != 0;
    return SDL_PollEvent(event) != 0;
}

void wake() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    // SDL's wake of a waiting main thread goes through the display's
    // connection, which may be the one that was lost: on the end's own
    // thread its loss would end the process there, before the writes.
    // Nothing needs it then: the game runs no more.
    if (didurarizod::error_handling::this_thread_owns_the_end()) return;
    const uint32_t type = registered_wake_type();
    if (type == uint32_t(-1)) return;
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    SDL_PushEvent(&event);
}

bool is_wake(const SDL_Event& event) {
    const uint32_t type = wake_type.load();
    return type != uint32_t(-1) && event.type == type;
}

}  // namespace event_wait
