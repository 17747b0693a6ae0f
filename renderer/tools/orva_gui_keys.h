// The few keys the developer tools read from the GUI, across the Dear ImGui
// releases the renderer is built against. Before 1.87 the SDL backend
// writes io.KeysDown[] by SDL scancode, so the key array is read by
// scancode; later releases name the keys themselves.
#pragma once

#include <imgui.h>

namespace Orva::GuiKeys {

enum Key { LeftCtrl, LeftAlt, F4 };

#if IMGUI_VERSION_NUM < 18700

// SDL's scancodes (SDL_scancode.h), the indices of the key array.
inline int keyIndex(Key key) {
    switch (key) {
        case LeftCtrl:
            return 224;
        case LeftAlt:
            return 226;
        case F4:
            return 61;
    }
    return 0;
}

#else

inline ImGuiKey keyIndex(Key key) {
    switch (key) {
        case LeftCtrl:
            return ImGuiKey_LeftCtrl;
        case LeftAlt:
            return ImGuiKey_LeftAlt;
        case F4:
            return ImGuiKey_F4;
    }
    return ImGuiKey_None;
}

#endif

inline bool isDown(Key key) { return ImGui::IsKeyDown(keyIndex(key)); }
// Once a press: a key held over slow frames would otherwise repeat, and a
// switch it flips would flip back.
inline bool isPressed(Key key) { return ImGui::IsKeyPressed(keyIndex(key), false); }

}  // namespace Orva::GuiKeys
