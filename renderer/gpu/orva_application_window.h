// The SDL window the renderer draws into: the host's or one of its own. It
// follows the display's refresh rate and the window's moves, and gives its
// listener the first look at every SDL event once the listener asks for it.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

namespace Orva {

class ApplicationWindow {
public:
    class Listener {
    public:
        virtual bool usesWindowMessageFilter() = 0;
        // True: the event is consumed and SDL drops it.
        virtual bool sdlEventFilter(SDL_Event* event) = 0;
        virtual ~Listener() = default;
    };

    SDL_Window* sdlWindow = nullptr;
    Listener* eventListener = nullptr;
    uint32_t refreshRate = 0;
    bool fullScreen = false;
    // The window was opened here and is closed with the wrapper.
    bool ownsWindow = false;
    int32_t lastWindowX = INT32_MAX;
    int32_t lastWindowY = INT32_MAX;
    SDL_Window* filterWindow = nullptr;
    SDL_EventFilter previousFilter = nullptr;
    void* previousFilterUserdata = nullptr;
    bool filterInstalled = false;

    ApplicationWindow() = default;
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;
    // Puts back the filter that was installed before ours, so SDL never
    // calls into a wrapper that is gone.
    ~ApplicationWindow();

    // The host's window; the thread id is of no use on this platform.
    void setup(SDL_Window* window, Listener* listener, uint32_t threadId);
    // A window of its own, 1280 x 720 in the middle of the first display.
    void setup(const std::string& title, Listener* listener);
    void setFullScreen(bool on);
    void makeResizable() {}
    void detectRefreshRate();
    uint32_t getRefreshRate() const { return refreshRate; }
    // True when the window is somewhere else than at the last call.
    bool detectWindowMoved();
    // Installs the filter once the listener wants it; called at every screen
    // update.
    void sdlCheckFilterInstallation();
    static int sdlEventFilter(void* userdata, SDL_Event* event);

private:
    void setupFilterWindow();
};

}  // namespace Orva
