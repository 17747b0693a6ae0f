// The GUI's keys and mouse as they came, handed to Dear ImGui one change
// at a time. The Debian release (1.86) reads its input once a frame:
// a key pressed and let go between two frames is never seen down, clicks
// between two frames make one, and the pointer's place and buttons are read
// from the pointer as it is at the frame, not where they were pressed.
// Frames come far apart while the window is busy (a loaded machine, the
// software GPU), and a player's tap or click then did nothing. Held here,
// each frame takes what came in order until an event would change what the
// frame changed already, as Dear ImGui's own input queue does from 1.87 on;
// a button is taken a frame after the pointer came to its place, so that
// what it presses was under the pointer in the frame before, as a tab asks.
#pragma once

#include <SDL2/SDL.h>
#include <imgui.h>

#include <array>
#include <cfloat>
#include <cstddef>
#include <vector>

namespace gui_input {

class InputQueue {
public:
    // Whether `event` waits here for the frames (a key, a mouse button or
    // move); false: the platform backend takes it at once (the wheel and
    // text, which add up).
    bool hold(const SDL_Event& event);
    // Between the backends' frame start and ImGui::NewFrame(): what this
    // frame takes of the events held.
    void feed(ImGuiIO& io);
    // Whether events wait for frames still to come.
    bool waiting() const { return !held_.empty(); }
    // Events held at most: a pointer's moves in a row are one, and more
    // than this between two frames are dropped.
    static constexpr size_t kLimit = 256;

private:
    std::vector<SDL_Event> held_;
    // The pointer and its buttons as the frames were last given them.
    ImVec2 pointer_{-FLT_MAX, -FLT_MAX};
    std::array<bool, 3> buttons_{};
};

// Whether the GUI takes `event` held here, as the platform backend would
// have said at once: a key while it wants the keyboard, a button while it
// wants the mouse (it reads no move), as its last frame said.
bool gui_takes(const ImGuiIO& io, const SDL_Event& event);

}  // namespace gui_input
