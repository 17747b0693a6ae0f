#include "gui_input.h"

#include <algorithm>
#include <iterator>

namespace gui_input {

#if IMGUI_VERSION_NUM < 18700

namespace {

// Dear ImGui's index of an SDL button; -1 for one the GUI has no use for.
int button_index(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

bool is_button(const SDL_Event& event) { return event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP; }

}  // namespace

bool InputQueue::hold(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            break;
        default:
            return false;
    }
    // Only where a move ends counts until something else comes.
    if (event.type == SDL_MOUSEMOTION && !held_.empty() && held_.back().type == SDL_MOUSEMOTION) {
        held_.back() = event;
    } else if (held_.size() < kLimit) {
        held_.push_back(event);
    }
    return true;
}

void InputQueue::feed(ImGuiIO& io) {
    // While the pointer's events wait, the frames follow them; otherwise
    // the pointer is as the backend read it.
    const bool following = std::any_of(held_.begin(), held_.end(),
                                       [](const SDL_Event& e) { return e.type == SDL_MOUSEMOTION || is_button(e); });
    // What this frame changed: the next event that changes it again waits
    // for the next frame.
    bool moved = false;
    unsigned buttons_changed = 0;
    std::vector<int> keys_changed;
    auto next = held_.begin();
    for (; next != held_.end(); ++next) {
        const SDL_Event& e = *next;
        if (e.type == SDL_MOUSEMOTION || is_button(e)) {
            const ImVec2 at = e.type == SDL_MOUSEMOTION ? ImVec2(float(e.motion.x), float(e.motion.y))
                                                        : ImVec2(float(e.button.x), float(e.button.y));
            if (at.x != pointer_.x || at.y != pointer_.y) {
                // A move after a click waits: the click stays where it was made.
                if (buttons_changed != 0) break;
                pointer_ = at;
                moved = true;
            }
        }
        if (is_button(e)) {
            const int button = button_index(e.button.button);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (button < 0 || buttons_[size_t(button)] == down) continue;
            // A press where the pointer came this frame waits a frame: what
            // it lands on is the item hovered then.
            if (moved || (buttons_changed & (1u << button)) != 0) break;
            buttons_[size_t(button)] = down;
            buttons_changed |= 1u << button;
        } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            const int key = e.key.keysym.scancode;
            if (key < 0 || key >= int(std::size(io.KeysDown))) continue;
            const bool down = e.type == SDL_KEYDOWN;
            if (io.KeysDown[key] != down) {
                if (std::find(keys_changed.begin(), keys_changed.end(), key) != keys_changed.end()) break;
                io.KeysDown[key] = down;
                keys_changed.push_back(key);
            }
            // The modifiers as they were at the key, not as they are now.
            const Uint16 mod = e.key.keysym.mod;
            io.KeyShift = (mod & KMOD_SHIFT) != 0;
            io.KeyCtrl = (mod & KMOD_CTRL) != 0;
            io.KeyAlt = (mod & KMOD_ALT) != 0;
            io.KeySuper = (mod & KMOD_GUI) != 0;
        }
    }
    held_.erase(held_.begin(), next);
    if (following) {
        io.MousePos = pointer_;
        for (size_t b = 0; b < buttons_.size(); b++) io.MouseDown[b] = buttons_[b];
    } else {
        // Where the next events start from.
        pointer_ = io.MousePos;
        for (size_t b = 0; b < buttons_.size(); b++) buttons_[b] = io.MouseDown[b];
    }
}

bool gui_takes(const ImGuiIO& io, const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return io.WantCaptureKeyboard;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return io.WantCaptureMouse;
        default:
            return false;
    }
}

#else

// Dear ImGui's own input queue hands its frames one change at a time.
bool InputQueue::hold(const SDL_Event&) { return false; }
void InputQueue::feed(ImGuiIO&) {}
bool gui_takes(const ImGuiIO&, const SDL_Event&) { return false; }

#endif

}  // namespace gui_input
