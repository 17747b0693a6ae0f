// The overlay's colours, and the text drawn in them, for every page it
// draws: a page that picked its own would drift from the others as soon as
// one was retuned.
#pragma once

#include <imgui.h>

namespace overlay {

inline const ImVec4 kTitleColour{0.56f, 0.93f, 0.62f, 1.0f};
inline const ImVec4 kHeadingColour{0.85f, 0.93f, 0.84f, 1.0f};
inline const ImVec4 kHelpColour{0.75f, 0.80f, 0.90f, 1.0f};
inline const ImVec4 kWarningColour{1.0f, 0.65f, 0.2f, 1.0f};
inline const ImVec4 kSaveFailedColour{1.0f, 0.64f, 0.3f, 1.0f};
inline const ImVec4 kTabColour{0.16f, 0.43f, 0.25f, 1.0f};
// A binding's button while it waits for the next input.
inline const ImVec4 kCaptureColour{0.75f, 0.18f, 0.12f, 1.0f};
inline const ImVec4 kCaptureHoveredColour{0.90f, 0.25f, 0.18f, 1.0f};

// A setting's heading and the help under it, drawn alike on every page.
inline void heading(const char* text) { ImGui::TextColored(kHeadingColour, "%s", text); }
inline void help(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, kHelpColour);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

// The overlay's windows and controls, pushed around each frame.
struct ThemeColour {
    ImGuiCol slot;
    ImVec4 colour;
};
inline const ThemeColour kTheme[] = {
    {ImGuiCol_WindowBg, {0.055f, 0.095f, 0.075f, 0.98f}},   {ImGuiCol_Border, {0.25f, 0.35f, 0.29f, 1.0f}},
    {ImGuiCol_PopupBg, {0.08f, 0.13f, 0.10f, 1.0f}},        {ImGuiCol_MenuBarBg, {0.055f, 0.095f, 0.075f, 1.0f}},
    {ImGuiCol_Button, {0.13f, 0.22f, 0.17f, 1.0f}},         {ImGuiCol_ButtonHovered, {0.19f, 0.37f, 0.24f, 1.0f}},
    {ImGuiCol_ButtonActive, {0.19f, 0.48f, 0.26f, 1.0f}},   {ImGuiCol_FrameBg, {0.11f, 0.17f, 0.14f, 1.0f}},
    {ImGuiCol_FrameBgHovered, {0.16f, 0.30f, 0.20f, 1.0f}}, {ImGuiCol_FrameBgActive, {0.18f, 0.36f, 0.23f, 1.0f}},
    {ImGuiCol_Header, {0.13f, 0.29f, 0.19f, 1.0f}},         {ImGuiCol_HeaderHovered, {0.17f, 0.36f, 0.23f, 1.0f}},
    {ImGuiCol_HeaderActive, {0.18f, 0.41f, 0.22f, 1.0f}},   {ImGuiCol_CheckMark, {0.53f, 0.88f, 0.56f, 1.0f}},
    {ImGuiCol_SliderGrab, {0.53f, 0.88f, 0.56f, 1.0f}},     {ImGuiCol_NavHighlight, {0.68f, 0.98f, 0.63f, 1.0f}},
};

}  // namespace overlay
