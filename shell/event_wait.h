// The main thread's wait for window events while the game is held: it
// sleeps in SDL until an event comes, and the other threads that need the
// main thread (the overlay's buttons are drawn on the graphics thread, a
// message box closes on the thread that opened it) wake it with an event of
// their own.
#pragma once

#include <SDL2/SDL.h>

namespace event_wait {

// Longest sleep in one wait: what a request that forgot to wake the main
// thread waits at worst.
inline constexpr int kHeldWaitMs = 250;

// Whether SDL can sleep until an event comes. It cannot on a driver without
// a blocking wait (the dummy and off-screen drivers), nor with a joystick or
// a sensor open: SDL looks at those every millisecond, so a wait would cost
// more than a poll of the caller's own pace.
bool can_block();

// The next event: waited for up to `timeout_ms` when `block` and SDL can
// block, otherwise only looked for. False when none came.
bool next(SDL_Event* event, bool block, int timeout_ms = kHeldWaitMs);

// Ends the main thread's wait; callable from any thread, before SDL is up
// or after it is down too (then it does nothing).
void wake();

// The event that wake() sends, which carries nothing for the window.
bool is_wake(const SDL_Event& event);

}  // namespace event_wait
