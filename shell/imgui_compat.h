// Everything that differs between the Dear ImGui releases the overlay is
// built against, in one place. The Debian release (1.86) has no named
// gamepad keys: gamepad navigation is read from io.NavInputs[], which
// EndFrame() clears and the SDL backend refills from SDL's first
// controller. The overlay keeps the state of its own navigation controller
// here and writes it just before each NewFrame(), so only the controller it
// routes drives the GUI.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <array>

namespace gui_compat {

enum class PadKey : int {
    Start,
    Back,
    FaceLeft,
    FaceRight,
    FaceUp,
    FaceDown,
    DpadLeft,
    DpadRight,
    DpadUp,
    DpadDown,
    L1,
    R1,
    L2,
    R2,
    L3,
    R3,
    LStickLeft,
    LStickRight,
    LStickUp,
    LStickDown,
    RStickLeft,
    RStickRight,
    RStickUp,
    RStickDown,
    Count,
};
constexpr int kPadKeyCount = static_cast<int>(PadKey::Count);

#if IMGUI_VERSION_NUM < 18700

inline std::array<bool, kPadKeyCount>& pad_keys() {
    static std::array<bool, kPadKeyCount> keys{};
    return keys;
}

inline void set_pad_key(PadKey key, bool down) { pad_keys()[static_cast<size_t>(key)] = down; }
inline bool pad_key(PadKey key) { return pad_keys()[static_cast<size_t>(key)]; }

// Called between the backends' frame start and ImGui::NewFrame().
inline void feed_pad_keys(ImGuiIO& io) {
    if ((io.ConfigFlags & ImGuiConfigFlags_NavEnableGamepad) == 0) return;
    io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
    const auto set = [&](ImGuiNavInput input, PadKey key) { io.NavInputs[input] = pad_key(key) ? 1.0f : 0.0f; };
    set(ImGuiNavInput_Activate, PadKey::FaceDown);
    set(ImGuiNavInput_Cancel, PadKey::FaceRight);
    set(ImGuiNavInput_Menu, PadKey::FaceLeft);
    set(ImGuiNavInput_Input, PadKey::FaceUp);
    set(ImGuiNavInput_DpadLeft, PadKey::DpadLeft);
    set(ImGuiNavInput_DpadRight, PadKey::DpadRight);
    set(ImGuiNavInput_DpadUp, PadKey::DpadUp);
    set(ImGuiNavInput_DpadDown, PadKey::DpadDown);
    set(ImGuiNavInput_FocusPrev, PadKey::L1);
    set(ImGuiNavInput_FocusNext, PadKey::R1);
    set(ImGuiNavInput_TweakSlow, PadKey::L1);
    set(ImGuiNavInput_TweakFast, PadKey::R1);
    set(ImGuiNavInput_LStickLeft, PadKey::LStickLeft);
    set(ImGuiNavInput_LStickRight, PadKey::LStickRight);
    set(ImGuiNavInput_LStickUp, PadKey::LStickUp);
    set(ImGuiNavInput_LStickDown, PadKey::LStickDown);
}

#else

inline ImGuiKey imgui_key(PadKey key) { return static_cast<ImGuiKey>(ImGuiKey_GamepadStart + static_cast<int>(key)); }
inline void set_pad_key(PadKey key, bool down) { ImGui::GetIO().AddKeyEvent(imgui_key(key), down); }
inline bool pad_key(PadKey key) { return ImGui::IsKeyDown(imgui_key(key)); }
inline void feed_pad_keys(ImGuiIO&) {}

#endif

inline void release_all_pad_keys() {
    for (int k = 0; k < kPadKeyCount; k++) set_pad_key(static_cast<PadKey>(k), false);
}

// A popup (menu, combo, dialog) is open or a widget is being edited.
inline bool gui_busy() {
    return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel) ||
           ImGui::IsAnyItemActive();
}

// Gives keyboard and gamepad navigation to the current window, starting on
// its first item with the highlight shown.
inline void focus_current_window_for_nav() {
    ImGui::SetWindowFocus();
    ImGui::NavInitWindow(ImGui::GetCurrentWindow(), true);
    GImGui->NavDisableHighlight = false;
}

inline void begin_no_nav() { ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true); }
inline void end_no_nav() { ImGui::PopItemFlag(); }

inline bool begin_child_flattened(const char* id, ImVec2 size) {
#if IMGUI_VERSION_NUM < 19100
    return ImGui::BeginChild(id, size, false, ImGuiWindowFlags_NavFlattened);
#else
    return ImGui::BeginChild(id, size, ImGuiChildFlags_NavFlattened);
#endif
}

}  // namespace gui_compat
