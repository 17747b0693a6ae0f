// One frame of the overlay: the menu bar, the settings window with its
// pages and the quit dialog.
#include <algorithm>
#include <cmath>

#include "audio.h"
#include "didurarizod/threads.h"
#include "imgui_compat.h"
#include "launcher.h"
#include "overlay.h"
#include "overlay_state.h"

namespace overlay::detail {
namespace {

const ImVec4 kTitleColour{0.56f, 0.93f, 0.62f, 1.0f};
const ImVec4 kHeadingColour{0.85f, 0.93f, 0.84f, 1.0f};
const ImVec4 kHelpColour{0.75f, 0.80f, 0.90f, 1.0f};
const ImVec4 kWarningColour{1.0f, 0.65f, 0.2f, 1.0f};
const ImVec4 kSaveFailedColour{1.0f, 0.64f, 0.3f, 1.0f};
const ImVec4 kTabColour{0.16f, 0.43f, 0.25f, 1.0f};

struct ThemeColour {
    ImGuiCol slot;
    ImVec4 colour;
};
const ThemeColour kTheme[] = {
    {ImGuiCol_WindowBg, {0.055f, 0.095f, 0.075f, 0.98f}},
    {ImGuiCol_Border, {0.25f, 0.35f, 0.29f, 1.0f}},
    {ImGuiCol_PopupBg, {0.08f, 0.13f, 0.10f, 1.0f}},
    {ImGuiCol_MenuBarBg, {0.055f, 0.095f, 0.075f, 1.0f}},
    {ImGuiCol_Button, {0.13f, 0.22f, 0.17f, 1.0f}},
    {ImGuiCol_ButtonHovered, {0.19f, 0.37f, 0.24f, 1.0f}},
    {ImGuiCol_ButtonActive, {0.19f, 0.48f, 0.26f, 1.0f}},
    {ImGuiCol_FrameBg, {0.11f, 0.17f, 0.14f, 1.0f}},
    {ImGuiCol_FrameBgHovered, {0.16f, 0.30f, 0.20f, 1.0f}},
    {ImGuiCol_FrameBgActive, {0.18f, 0.36f, 0.23f, 1.0f}},
    {ImGuiCol_Header, {0.13f, 0.29f, 0.19f, 1.0f}},
    {ImGuiCol_HeaderHovered, {0.17f, 0.36f, 0.23f, 1.0f}},
    {ImGuiCol_HeaderActive, {0.18f, 0.41f, 0.22f, 1.0f}},
    {ImGuiCol_CheckMark, {0.53f, 0.88f, 0.56f, 1.0f}},
    {ImGuiCol_SliderGrab, {0.53f, 0.88f, 0.56f, 1.0f}},
    {ImGuiCol_NavHighlight, {0.68f, 0.98f, 0.63f, 1.0f}},
};

void title(const char* text) { ImGui::TextColored(kTitleColour, "%s", text); }
void heading(const char* text) { ImGui::TextColored(kHeadingColour, "%s", text); }
void help(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, kHelpColour);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

// A full-width combo over `items`; true when an entry was chosen.
bool combo(const char* id, int* current, const char* const* items, int count) {
    ImGui::SetNextItemWidth(-1.0f);
    bool chosen = false;
    const int shown = std::clamp(*current, 0, count - 1);
    if (ImGui::BeginCombo(id, items[shown])) {
        for (int i = 0; i < count; i++) {
            const bool selected = i == shown;
            if (ImGui::Selectable(items[i], selected)) {
                *current = i;
                chosen = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return chosen;
}

bool windowed_mode_is_borderless() { return g_settings.borderless_window; }

void toggle_mute_and_save() {
    audio_set_muted(!audio_get_muted());
    settings_save(g_settings_path, nullptr);
}

// ---- menu bar ----

void draw_menu_bar() {
    bool any_open = false;
    if (!ImGui::BeginMainMenuBar()) return;
    const bool fullscreen = g_settings.fullscreen;
    if (ImGui::BeginMenu("Game")) {
        any_open = true;
        if (ImGui::MenuItem(game_pause::manual() ? "Resume game" : "Pause game", "Pause")) game_pause::toggle_manual();
        if (ImGui::MenuItem("Restart game")) post(static_cast<int>(Action::Restart));
        if (ImGui::MenuItem("Select ROM...")) post(static_cast<int>(Action::SelectRom));
        ImGui::Separator();
        if (ImGui::MenuItem("Quit", "Alt+F4")) g_confirm_quit = true;
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Controllers")) {
        any_open = true;
        if (ImGui::MenuItem("Controller mapping...")) show_page(kControls);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Video")) {
        any_open = true;
        if (ImGui::MenuItem("Video settings...")) show_page(kVideo);
        ImGui::Separator();
        if (ImGui::MenuItem("Windowed", nullptr, !fullscreen && !g_settings.borderless_window)) {
            request_window_mode(WindowMode::Windowed);
        }
        if (ImGui::MenuItem("Borderless window", nullptr, !fullscreen && g_settings.borderless_window)) {
            request_window_mode(WindowMode::BorderlessWindow);
        }
        if (ImGui::MenuItem("Borderless fullscreen", "F11", fullscreen)) {
            if (!fullscreen) {
                request_window_mode(WindowMode::BorderlessFullscreen);
            } else {
                request_window_mode(windowed_mode_is_borderless() ? WindowMode::BorderlessWindow : WindowMode::Windowed);
            }
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Audio")) {
        any_open = true;
        if (ImGui::MenuItem("Audio settings...")) show_page(kAudio);
        if (ImGui::MenuItem(audio_get_muted() ? "Unmute" : "Mute", "Ctrl+M")) toggle_mute_and_save();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Tools")) {
        any_open = true;
        if (ImGui::MenuItem("Open data folder")) post(static_cast<int>(Action::OpenDataFolder));
        if (ImGui::MenuItem("Open save folder")) post(static_cast<int>(Action::OpenSaveFolder));
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Help")) {
        any_open = true;
        if (ImGui::MenuItem("About Tavik's Revar...")) show_page(kAbout);
        ImGui::EndMenu();
    }
    const char* hint = game_pause::is_paused() ? "Paused    |    F1  Hide menu" : "F1  Hide menu";
    const float x = ImGui::GetWindowWidth() - ImGui::CalcTextSize(hint).x - 14.0f;
    if (x > ImGui::GetCursorPosX() + 12.0f) {
        ImGui::SetCursorPosX(x);
        ImGui::TextDisabled("%s", hint);
    }
    ImGui::EndMainMenuBar();
    g_menu_open = any_open;
}

// ---- pages ----

constexpr double kFixedMultipliers[] = {2, 3, 4, 5, 6, 8, 10};

int resolution_item() {
    if (g_settings.resolution == 0 || g_settings.resolution == 1) return g_settings.resolution;
    int best = 0;
    for (int i = 1; i < 7; i++) {
        if (std::fabs(kFixedMultipliers[i] - g_settings.multiplier) <
            std::fabs(kFixedMultipliers[best] - g_settings.multiplier)) {
            best = i;
        }
    }
    return 2 + best;
}

void draw_video_page() {
    const TavikSettings before = g_settings;
    title("VIDEO");

    heading("INTERNAL RESOLUTION");
    static const char* const kResolutions[] = {"Native (320x240)", "Fit window",      "2x (640x480)",
                                               "3x (960x720)",     "4x (1280x960)",   "5x (1600x1200)",
                                               "6x (1920x1440)",   "8x (2560x1920)",  "10x (3200x2400)"};
    int res = resolution_item();
    if (combo("##resolution", &res, kResolutions, 9)) {
        if (res == 0) {
            g_settings.resolution = 0;
            g_settings.ssaa = 1;
        } else if (res == 1) {
            g_settings.resolution = 1;
        } else {
            g_settings.resolution = 2;
            g_settings.multiplier = kFixedMultipliers[res - 2];
        }
    }
    help("Native is the console's own 320x240. Fit window picks the largest whole multiple of 240 lines. 2x-8x is a "
         "fixed size and enables supersampling.");

    heading("SUPERSAMPLING");
    static const char* const kSsaa[] = {"Off", "2x", "3x", "4x", "5x"};
    ImGui::BeginDisabled(g_settings.resolution != 2);
    int ssaa = std::clamp(g_settings.ssaa - 1, 0, 4);
    if (combo("##ssaa", &ssaa, kSsaa, 5)) g_settings.ssaa = ssaa + 1;
    ImGui::EndDisabled();
    help("Draws the game N times larger again, then shrinks it back down. Smooths edges but costs 4x / 9x / 16x the "
         "pixels. Fixed resolution only.");

    heading("ANTI-ALIASING");
    static const char* const kMsaa[] = {"Off", "MSAA 2x", "MSAA 4x", "MSAA 8x"};
    static const int kMsaaCounts[] = {0, 2, 4, 8};
    int msaa = g_settings.msaa > 7 ? 3 : g_settings.msaa > 3 ? 2 : g_settings.msaa > 1 ? 1 : 0;
    if (combo("##msaa", &msaa, kMsaa, 4)) g_settings.msaa = kMsaaCounts[msaa];
    if (g_settings.msaa != g_initial_msaa) {
        ImGui::TextColored(kWarningColour, "Restart required to apply the new MSAA setting.");
    }
    help("Smooths 3D polygon edges. Tavik is mostly 2D so expect little visible change. Orva cannot swap sample "
         "counts live, so this takes effect at next launch.");

    heading("UPSCALE 2D");
    static const char* const kUp2d[] = {"Original", "Scaled only", "All"};
    combo("##up2d", &g_settings.upscale2d, kUp2d, 3);
    help("Which 2D sprites and backgrounds are drawn at the high resolution. Original is blocky but never seams; "
         "Scaled only is the default.");

    heading("OUTPUT FILTER");
    static const char* const kFilters[] = {"Nearest", "Linear", "Pixel scaling"};
    combo("##filter", &g_settings.filter, kFilters, 3);
    help("How the final picture is stretched to fit the window. Pixel scaling is recommended.");

    heading("CRT FILTER");
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderFloat("##crt", &g_settings.crt, 0.0f, 1.0f, g_settings.crt == 0.0f ? "Off" : "%.2f");
    help("Dark gaps between scanlines plus an aperture grille. Needs a tall window; fades out below ~3 window pixels "
         "per native line. F10 cycles off / 0.25 / 0.5 / 1.0.");

    heading("OVERSCAN CROP (PIXELS)");
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderInt("##crop", &g_settings.crop, 0, 8, "%d");
    help("Hides this many framebuffer pixels along each edge, like a TV. 2 is recommended.");

    heading("WINDOW MODE");
    static const char* const kModes[] = {"Windowed", "Borderless window", "Borderless fullscreen"};
    int mode = g_settings.fullscreen ? 2 : g_settings.borderless_window ? 1 : 0;
    if (combo("##mode", &mode, kModes, 3)) request_window_mode(static_cast<WindowMode>(mode));
    help("F11 or Alt+Enter also toggles fullscreen while playing.");

    if (g_settings.resolution != before.resolution || g_settings.multiplier != before.multiplier ||
        g_settings.ssaa != before.ssaa || g_settings.upscale2d != before.upscale2d ||
        g_settings.filter != before.filter) {
        apply_display_settings(g_display, false);
    }
    if (g_settings.crt != before.crt && g_display != nullptr) g_display->updateEnhancementConfig(g_settings.crt);
}

void draw_audio_page() {
    title("AUDIO");
    heading("MASTER VOLUME");
    const float button_width = ImGui::GetFontSize() * 4.5f;
    const bool muted = audio_get_muted();
    float volume = audio_get_volume() * 100.0f;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - button_width - ImGui::GetStyle().ItemSpacing.x);
    if (ImGui::SliderFloat("##vol", &volume, 0.0f, 100.0f, muted ? "Muted" : "%.0f%%")) {
        audio_set_volume(volume / 100.0f);
        if (muted) audio_set_muted(false);
    }
    if (ImGui::IsItemDeactivatedAfterEdit()) settings_save(g_settings_path, nullptr);
    ImGui::SameLine();
    if (ImGui::Button(muted ? "Unmute" : "Mute", ImVec2(button_width, 0.0f))) toggle_mute_and_save();
    help("Ctrl+M toggles mute during play. Pause freezes the game and audio.");
    heading("ABOUT AUDIO");
    help("Tavik's Revar mixes music, effects and voice together inside the Vexon audio microcode (aspMain) before the "
         "samples reach us. There is no separate per-channel split to expose, so Master Volume is the only control "
         "available.");
}

void bullets(std::initializer_list<const char*> lines) {
    for (const char* line : lines) ImGui::BulletText("%s", line);
}

void draw_about_page() {
    title("About");
    ImGui::TextUnformatted("Tavik's Revar Zadove");
    ImGui::TextDisabled("The console adventure, running natively on your desktop.");
    bullets({"Program: the Tavik's Revar Zadove shell and game code", "Renderer: the Orva renderer",
             "Runtime: the zadove runtime and its console OS layer"});
    heading("Orva patches applied in this build");
    bullets({"0001 - S2DEX GBI1 object sprite commands", "0003 - CRT filter in VI shader",
             "0004 - S2DEX upscale strip heuristic (local)", "0006 - storybook texture bounds"});
    heading("In-game shortcuts");
    bullets({"Esc / Back / Start + Back - settings", "LB / RB or Page Up / Page Down - switch tabs",
             "F1 - show or hide the menu bar", "Pause - pause or resume, Ctrl+M - mute or unmute",
             "F10 - cycle CRT filter (off / 0.25 / 0.5 / 1.0)", "F11 or Alt+Enter - toggle fullscreen",
             "F9 - dump the next display list to stderr"});
    heading("Credits");
    ImGui::TextWrapped("This zadove would not exist without the people and projects whose work it stands on. Thank you.");
    ImGui::TextDisabled("Toolchain and runtime");
    bullets({"The authors of the translation toolchain and its runtime"});
    ImGui::TextDisabled("Renderer");
    bullets({"The authors of the Orva renderer"});
    ImGui::TextDisabled("User-interface inspiration");
    bullets({"Game menus built to be driven with a controller"});
    ImGui::TextDisabled("Libraries");
    bullets({"SDL2", "Dear ImGui", "Vulkan"});
    ImGui::TextDisabled("Game source");
    bullets({"The reconstruction project whose source this port builds on"});
    ImGui::TextDisabled("Tavik's Revar remains its owner's property. No game data is included; a ROM you supply is "
                        "required.");
}

// ---- settings window ----

void draw_settings_window() {
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 display = io.DisplaySize;
    if (g_overlay_font != nullptr) ImGui::PushFont(g_overlay_font);
    const float font_size = ImGui::GetFontSize();

    ImVec2 size(g_overlay_size[0], g_overlay_size[1]);
    if (size.x <= 0.0f) size = ImVec2(std::min(font_size * 54.0f, 0.94f * display.x), 0.86f * display.y);
    size.x = std::min(size.x, 0.98f * display.x);
    size.y = std::min(size.y, 0.98f * display.y);
    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(display.x * 0.3f, display.y * 0.3f), display);

    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), display, 0x96000000);

    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10, 8));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10, 10));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20, 16));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("##tavik_overlay", nullptr, kFlags)) {
        const ImVec2 now = ImGui::GetWindowSize();
        g_overlay_size[0] = now.x;
        g_overlay_size[1] = now.y;
        const ImGuiStyle& style = ImGui::GetStyle();

        const char* footer = g_save_failed                 ? "Could not save settings"
                             : g_capture_target != kNoCapture ? "Esc / Back cancels binding"
                                                              : "LB / RB  Tabs     A  Select     B  Back";
        const char* close_label = g_save_failed ? "Close anyway" : "Done";
        const float quit_width = std::max(110.0f, ImGui::CalcTextSize("Quit game").x + 2.0f * style.FramePadding.x);
        const float close_width = std::max(110.0f, ImGui::CalcTextSize(close_label).x + 2.0f * style.FramePadding.x);
        const float buttons_width = quit_width + style.ItemSpacing.x + close_width;
        const float footer_text_width = ImGui::CalcTextSize(footer).x;
        const bool one_line = footer_text_width + style.ItemSpacing.x + buttons_width <= ImGui::GetContentRegionAvail().x;
        const float button_height = ImGui::GetFrameHeight();
        float footer_height = style.ItemSpacing.y * 2.0f + button_height;
        if (!one_line && g_save_failed) footer_height += ImGui::GetTextLineHeightWithSpacing();

        static const char* const kPages[] = {"Video", "Audio", "Controls", "About"};
        const float tab_width = (ImGui::GetContentRegionAvail().x - 3.0f * style.ItemSpacing.x) / 4.0f;
        gui_compat::begin_no_nav();
        for (int i = 0; i < 4; i++) {
            if (i > 0) ImGui::SameLine();
            const bool current = i == g_page;
            if (current) ImGui::PushStyleColor(ImGuiCol_Button, kTabColour);
            if (ImGui::Button(kPages[i], ImVec2(tab_width, 0.0f))) show_page(i);
            if (current) ImGui::PopStyleColor();
        }
        gui_compat::end_no_nav();
        ImGui::Separator();

        if (gui_compat::begin_child_flattened("##content", ImVec2(0.0f, -footer_height))) {
            if (g_focus_content) {
                gui_compat::focus_current_window_for_nav();
                g_focus_content = false;
            }
            ImGui::PushID(g_page);
            switch (g_page) {
                case kVideo: draw_video_page(); break;
                case kAudio: draw_audio_page(); break;
                case kControls: draw_controls_tab(); break;
                default: draw_about_page(); break;
            }
            ImGui::PopID();
        }
        ImGui::EndChild();

        ImGui::Separator();
        if (one_line) {
            if (g_save_failed) {
                ImGui::TextColored(kSaveFailedColour, "%s", footer);
            } else {
                ImGui::TextDisabled("%s", footer);
            }
            ImGui::SameLine();
        } else if (g_save_failed) {
            ImGui::TextColored(kSaveFailedColour, "%s", footer);
        }
        ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - buttons_width);
        if (ImGui::Button("Quit game", ImVec2(quit_width, 0.0f))) g_confirm_quit = true;
        ImGui::SameLine();
        if (ImGui::Button(close_label, ImVec2(close_width, 0.0f))) close_settings();
    }
    ImGui::End();
    ImGui::PopStyleVar(6);
    if (g_overlay_font != nullptr) ImGui::PopFont();
}

void draw_quit_dialog() {
    constexpr const char* kPopup = "Quit game?";
    if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("Any unsaved progress will be lost.");
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        if (ImGui::Button("Cancel", ImVec2(120, 0)) || g_cancel_quit) {
            g_confirm_quit = false;
            g_cancel_quit = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Quit", ImVec2(120, 0))) post(static_cast<int>(Action::Quit));
        ImGui::EndPopup();
    }
}

}  // namespace

void draw_frame() {
    for (const ThemeColour& c : kTheme) ImGui::PushStyleColor(c.slot, c.colour);
    if (g_close_popups) {
        g_close_popups = false;
        if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
            ImGui::ClosePopupToLevel(0, true);
        }
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(9, 5));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10, 8));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    if (menu_bar_visible()) {
        draw_menu_bar();
    } else {
        g_menu_open = false;
    }
    if (g_visible) draw_settings_window();
    if (g_confirm_quit) {
        draw_quit_dialog();
        if (g_confirm_quit) g_menu_open = true;
    }
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(static_cast<int>(std::size(kTheme)));
}

}  // namespace overlay::detail
