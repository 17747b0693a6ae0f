// The overlay's view of the renderer's Dear ImGui host. The host owns the
// Dear ImGui context (created with the dark style before the overlay is
// attached), the platform and rendering backends and the draw of the
// finished frame on the swap chain.
#pragma once

#include <SDL2/SDL.h>

namespace overlay {

class GuiHost {
public:
    virtual ~GuiHost() = default;
    // Takes the host's frame lock and starts the backends' frames; false
    // when the host cannot draw now (no lock is held then). The overlay
    // then feeds its gamepad state and calls ImGui::NewFrame() itself.
    virtual bool newFrame() = 0;
    // Renders the Dear ImGui frame (ImGui::Render()) and releases the lock.
    virtual void endFrame() = 0;
    // Passes the event to the platform backend; true when the GUI takes it
    // (a key while it wants the keyboard, a mouse event while it wants the
    // mouse).
    virtual bool handleSdlEvent(const SDL_Event& event) = 0;
    // Width of the game window in pixels, for the font size.
    virtual int windowWidth() = 0;
    // Whether the host still has its GUI: another may have taken its place
    // (the renderer's developer window does) and destroyed it, and then the
    // overlay touches nothing of it.
    virtual bool available() { return true; }
    // Whether a window of the host's own (the renderer's developer window)
    // is shown over the game: the events the GUI takes then stay from the
    // game.
    virtual bool ownWindowShown() { return false; }
    // Whether the host is in its developer mode, where F1 shows or hides
    // the host's own window (the renderer's "Game editor") in place of the
    // menu bar.
    virtual bool developerMode() { return false; }
};

}  // namespace overlay
