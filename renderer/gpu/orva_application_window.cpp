/*
 * Wraps the SDL window the renderer draws to, either one the host passes in or one created here,
 * and puts the listener in front of SDL's event filter. Both setups record the window and
 * listener; the filter itself goes in only when sdlCheckFilterInstallation is called afterwards.
 * Full-screen state, refresh rate and window position are cached in members by the calls that set
 * or detect them.
 */
#include "orva_application_window.h"

#include <SDL2/SDL_syswm.h>

#include <cstdio>

namespace Orva {

// The filter carries `this` as its userdata, so it has to be out of SDL before the object is gone.
// Only a window created by the title overload is destroyed; a host's window stays the host's.
ApplicationWindow::~ApplicationWindow() {
    if (filterInstalled) {
        // Only while ours is the filter in place: a filter installed after
        // it owns the chain now and keeps what it remembered.
        SDL_EventFilter current = nullptr;
        void* currentUserdata = nullptr;
        if (SDL_GetEventFilter(&current, &currentUserdata) && current == &ApplicationWindow::sdlEventFilter &&
            currentUserdata == this) {
            SDL_SetEventFilter(previousFilter, previousFilterUserdata);
        }
    }
    if (ownsWindow && sdlWindow != nullptr) SDL_DestroyWindow(sdlWindow);
}

void ApplicationWindow::setup(SDL_Window* window, Listener* listener, uint32_t) {
    sdlWindow = window;
    filterWindow = window;
    eventListener = listener;
    setupFilterWindow();
}

void ApplicationWindow::setup(const std::string& title, Listener* listener) {
    if (SDL_VideoInit(nullptr) != 0) {
        std::fprintf(stdout, "Failed to init SDL2 video: %s\n", SDL_GetError());
        return;
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        std::fprintf(stdout, "Failed to get SDL2 desktop display mode: %s\n", SDL_GetError());
        return;
    }
    constexpr int width = 1280, height = 720;
    // Centres the window on the first display: a 1920x1080 desktop gives position (320, 180).
    SDL_Window* window = SDL_CreateWindow(title.c_str(), (desktop.w - width) / 2, (desktop.h - height) / 2, width,
                                          height, SDL_WINDOW_VULKAN | SDL_WINDOW_RESIZABLE);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr) SDL_GetWindowWMInfo(window, &info);
    sdlWindow = window;
    filterWindow = window;
    ownsWindow = window != nullptr;
    eventListener = listener;
    setupFilterWindow();
}

void ApplicationWindow::setupFilterWindow() {
    if (eventListener != nullptr && eventListener->usesWindowMessageFilter() && filterWindow == nullptr &&
        SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // SDL numbers windows from 1, so this finds the first window the process created, if it
        // still exists.
        filterWindow = SDL_GetWindowFromID(1);
    }
}

void ApplicationWindow::setFullScreen(bool on) {
    if (on == fullScreen) return;
    SDL_SetWindowFullscreen(sdlWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    fullScreen = on;
}

void ApplicationWindow::detectRefreshRate() {
    const int display = SDL_GetWindowDisplayIndex(sdlWindow);
    if (display < 0) {
        std::fprintf(stderr, "SDL_GetWindowDisplayIndex failed. Error: %s.\n", SDL_GetError());
        return;
    }
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        std::fprintf(stderr, "SDL_GetCurrentDisplayMode failed. Error: %s.\n", SDL_GetError());
        return;
    }
    // Reached only when both queries succeed; a failure keeps the earlier rate. SDL reports 0 for
    // an unspecified rate.
    refreshRate = uint32_t(mode.refresh_rate);
}

bool ApplicationWindow::detectWindowMoved() {
    int x = INT32_MAX, y = INT32_MAX;
    SDL_GetWindowPosition(sdlWindow, &x, &y);
    if (x == lastWindowX && y == lastWindowY) return false;
    lastWindowX = x;
    lastWindowY = y;
    return true;
}

// Repeat calls do nothing once installed; otherwise the saved previous filter would become this
// one, and forwarding would recurse without end.
void ApplicationWindow::sdlCheckFilterInstallation() {
    if (eventListener == nullptr || !eventListener->usesWindowMessageFilter() || filterInstalled ||
        filterWindow == nullptr) {
        return;
    }
    if (!SDL_GetEventFilter(&previousFilter, &previousFilterUserdata)) {
        previousFilter = nullptr;
        previousFilterUserdata = nullptr;
    }
    SDL_SetEventFilter(&ApplicationWindow::sdlEventFilter, this);
    filterInstalled = true;
}

// For SDL, 0 drops the event and 1 queues it. The listener goes first, and an event it takes never
// reaches the previous filter.
int ApplicationWindow::sdlEventFilter(void* userdata, SDL_Event* event) {
    auto* window = static_cast<ApplicationWindow*>(userdata);
    if (window->eventListener->sdlEventFilter(event)) return 0;
    if (window->previousFilter != nullptr) return window->previousFilter(window->previousFilterUserdata, event);
    return 1;
}

}  // namespace Orva
