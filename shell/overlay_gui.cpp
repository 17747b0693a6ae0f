// One frame of the overlay: the menu bar, the settings window with its
// pages and the quit dialog.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "overlay.h"

#include "audio.h"
#include "didurarizod/end.h"
#include "didurarizod/refusals.h"
#include "didurarizod/threads.h"
#include "imgui_compat.h"
#include "launcher.h"
#include "overlay_palette.h"

namespace overlay {
namespace {

// Builds the GUI afresh from the settings record and a few flags, and turns clicks into changes.
// draw_frame is the entry: it pushes the theme, then draws the bar, the settings window and last
// the quit dialog, so a quit asked for in either of the first two shows its dialog in the same
// frame. The pages edit settings_.record in place, pass changes on to the display or the audio
// object, and save once an edit is finished. Window modes leave through request_window_mode, and
// work such as a restart or the quit through post. A Dear ImGui frame must already be running, and
// what is pushed here must be popped under the same condition.
void title(const char* text) { ImGui::TextColored(kTitleColour, "%s", text); }

// A full-width combo over `items`; true when an entry was chosen.
bool combo(const char* id, int* current, const char* const* items, int count) {
    ImGui::SetNextItemWidth(-1.0f);
    bool chosen = false;
    // A value outside the list is shown as its nearest entry, but *current keeps it until the user
    // picks something. An empty list is not allowed: the upper bound would be -1.
    const int shown = std::clamp(*current, 0, count - 1);
    if (ImGui::BeginCombo(id, items[shown])) {
        for (int i = 0; i < count; i++) {
            const bool selected = i == shown;
            // Picking the entry that is already selected also counts as chosen, so the caller may
            // save an unchanged value.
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

// Entry i belongs to item i + 2 of the resolution combo, after "Native" and "Fit window". A new
// multiplier also needs its label there, and the counts 7 in resolution_item and 9 in
// draw_video_page raised.
constexpr double kFixedMultipliers[] = {2, 3, 4, 5, 6, 8, 10};

// Whether a click of this frame fell on a control of the current window, or
// of one inside it, that takes no input: Dear ImGui marks the item under
// the pointer as a disabled one hovered.
bool clicked_a_disabled_control() {
    const ImGuiContext& gui = *GImGui;
    // The hover test is about the current window, so this must be called between that window's
    // Begin and End.
    return ImGui::IsMouseClicked(ImGuiMouseButton_Left) && gui.HoveredIdDisabled && gui.HoveredId != 0 &&
           ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
}

// The text goes through "%s", so a percent sign in a line is printed and not read as a format.
void bullets(std::initializer_list<const char*> lines) {
    for (const char* line : lines) ImGui::BulletText("%s", line);
}

void draw_about_page();

}  // namespace

// The record takes the volume read back from the audio object, not the argument, so the two agree
// even if the object adjusts it. Nothing is saved here, as a slider calls this repeatedly during a
// drag; the caller saves.
void Overlay::set_volume(float volume) {
    audio_.set_volume(volume);
    settings_.record.volume = audio_.volume();
}

void Overlay::set_muted(bool muted) {
    audio_.set_muted(muted);
    settings_.record.muted = muted;
}

// The one path for the mute item and the mute button. When the refusal after a crash applies,
// neither the sound nor the settings file is touched.
void Overlay::toggle_mute_and_save() {
    if (didurarizod::error_handling::refused_after_a_crash(didurarizod::error_handling::Refused::MuteItem)) return;
    set_muted(!audio_.muted());
    settings_.save();
}

// ---- menu bar ----

void Overlay::draw_menu_bar() {
    const TavikSettings& record = settings_.record;
    bool any_open = false;
    // EndMainMenuBar may be called only when this succeeds; the early return also leaves
    // menu_open_ as it was.
    if (!ImGui::BeginMainMenuBar()) return;
    const bool fullscreen = record.fullscreen;
    if (ImGui::BeginMenu("Game")) {
        any_open = true;
        // The label follows the manual pause alone, while the hint at the bar's right end follows
        // is_paused().
        if (ImGui::MenuItem(game_pause::manual() ? "Resume game" : "Pause game", "Pause")) game_pause::toggle_manual();
        if (ImGui::MenuItem("Restart game")) post(Action::Restart);
        if (ImGui::MenuItem("Select ROM...")) post(Action::SelectRom);
        ImGui::Separator();
        if (ImGui::MenuItem("Quit", "Alt+F4")) confirm_quit_ = true;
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
        // Both windowed items also test for fullscreen, so exactly one of the three modes carries
        // the mark even though borderless_window keeps its value during fullscreen.
        if (ImGui::MenuItem("Windowed", nullptr, !fullscreen && !record.borderless_window)) {
            request_window_mode(WindowMode::Windowed);
        }
        if (ImGui::MenuItem("Borderless window", nullptr, !fullscreen && record.borderless_window)) {
            request_window_mode(WindowMode::BorderlessWindow);
        }
        if (ImGui::MenuItem("Borderless fullscreen", "F11", fullscreen)) {
            if (!fullscreen) {
                request_window_mode(WindowMode::BorderlessFullscreen);
            } else {
                // Leaving fullscreen returns to the kind of window the record still remembers.
                request_window_mode(record.borderless_window ? WindowMode::BorderlessWindow : WindowMode::Windowed);
            }
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Audio")) {
        any_open = true;
        if (ImGui::MenuItem("Audio settings...")) show_page(kAudio);
        if (ImGui::MenuItem(audio_.muted() ? "Unmute" : "Mute", "Ctrl+M")) toggle_mute_and_save();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Tools")) {
        any_open = true;
        if (ImGui::MenuItem("Open data folder")) post(Action::OpenDataFolder);
        if (ImGui::MenuItem("Open save folder")) post(Action::OpenSaveFolder);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Help")) {
        any_open = true;
        if (ImGui::MenuItem("About Tavik's Revar...")) show_page(kAbout);
        ImGui::EndMenu();
    }
    // In the renderer's developer mode F1 is the editor's key, not the bar's.
    const char* key = !host_->developerMode()   ? "F1  Hide menu"
                      : host_->ownWindowShown() ? "F1  Hide game editor"
                                                : "F1  Show game editor";
    const bool paused = game_pause::is_paused();
    char hint[64];
    std::snprintf(hint, sizeof(hint), "%s%s", paused ? "Paused    |    " : "", key);
    // Where the whole hint does not fit, a paused game still says so.
    const char* const texts[] = {hint, paused ? "Paused" : ""};
    // Tries the longer text first and stops at the first that fits. With a bar 800 wide and a text
    // of 200, x is 586, and the text is drawn only if the menus end left of 574. The empty second
    // text of a running game is skipped.
    for (const char* text : texts) {
        const float x = ImGui::GetWindowWidth() - ImGui::CalcTextSize(text).x - 14.0f;
        if (*text == '\0' || x <= ImGui::GetCursorPosX() + 12.0f) continue;
        ImGui::SetCursorPosX(x);
        ImGui::TextDisabled("%s", text);
        break;
    }
    ImGui::EndMainMenuBar();
    // Stored after all menus have been visited, so it tells whether one of them was open in this
    // frame.
    menu_open_ = any_open;
}

// ---- pages ----

int Overlay::resolution_item() const {
    const TavikSettings& record = settings_.record;
    // Native and fit window are their own combo items; any other value is taken as a fixed
    // multiplier.
    if (record.resolution == 0 || record.resolution == 1) return record.resolution;
    int best = 0;
    for (int i = 1; i < 7; i++) {
        // The strict comparison lets the smaller multiplier win a tie: 7 lies as near to 6 as to
        // 8, stays at index 4, and gives item 6, "6x". The record keeps its 7 until an item is
        // chosen.
        if (std::fabs(kFixedMultipliers[i] - record.multiplier) <
            std::fabs(kFixedMultipliers[best] - record.multiplier)) {
            best = i;
        }
    }
    return 2 + best;
}

// The controls write straight into the record; the copy taken first shows at the end what must be
// applied. Applying and saving are separate: a slider takes effect during the drag but is saved on
// release.
void Overlay::draw_video_page() {
    TavikSettings& record = settings_.record;
    const TavikSettings before = record;
    title("VIDEO");

    heading("INTERNAL RESOLUTION");
    static const char* const kResolutions[] = {"Native (320x240)", "Fit window",     "2x (640x480)",
                                               "3x (960x720)",     "4x (1280x960)",  "5x (1600x1200)",
                                               "6x (1920x1440)",   "8x (2560x1920)", "10x (3200x2400)"};
    // Each change is handed to the settings' writer as it is made (a slider
    // once its drag ends): a close of the window with the page open, where
    // the game is held, loses none of them.
    bool chosen = false;
    int res = resolution_item();
    if (combo("##resolution", &res, kResolutions, 9)) {
        chosen = true;
        if (res == 0) {
            record.resolution = 0;
            // Native also switches supersampling off. Fit window leaves ssaa alone, so the value
            // is there again when a fixed size is chosen.
            record.ssaa = 1;
        } else if (res == 1) {
            record.resolution = 1;
        } else {
            record.resolution = 2;
            // Items 2 to 8 map to indices 0 to 6: "8x" is item 7, index 5, multiplier 8.
            record.multiplier = kFixedMultipliers[res - 2];
        }
    }
    help(
        "Native is the console's own 320x240. Fit window picks the largest whole multiple of 240 lines. 2x-10x is a "
        "fixed size and enables supersampling.");

    heading("SUPERSAMPLING");
    static const char* const kSsaa[] = {"Off", "2x", "3x", "4x", "5x"};
    // Read after the resolution combo, so choosing a fixed size enables this control in the same
    // frame.
    ImGui::BeginDisabled(record.resolution != 2);
    // The record counts from 1 (off) to 5, the combo from 0 to 4.
    int ssaa = std::clamp(record.ssaa - 1, 0, 4);
    if (combo("##ssaa", &ssaa, kSsaa, 5)) {
        record.ssaa = ssaa + 1;
        chosen = true;
    }
    ImGui::EndDisabled();
    help(
        "Draws the game N times larger again, then shrinks it back down. Smooths edges but costs 4x / 9x / 16x the "
        "pixels. Fixed resolution only.");

    heading("ANTI-ALIASING");
    static const char* const kMsaa[] = {"Off", "MSAA 2x", "MSAA 4x", "MSAA 8x"};
    static const int kMsaaCounts[] = {0, 2, 4, 8};
    // Rounds an odd sample count down to an offered one: 6 shows as "MSAA 4x", and 1 as "Off". The
    // record changes only on a choice.
    int msaa = record.msaa > 7 ? 3 : record.msaa > 3 ? 2 : record.msaa > 1 ? 1 : 0;
    if (combo("##msaa", &msaa, kMsaa, 4)) {
        record.msaa = kMsaaCounts[msaa];
        chosen = true;
    }
    // Choosing the initial value again takes the warning away, as nothing is left to apply.
    if (record.msaa != initial_msaa_) {
        ImGui::TextColored(kWarningColour, "Restart required to apply the new MSAA setting.");
    }
    help(
        "Smooths 3D polygon edges. Tavik is mostly 2D so expect little visible change. Orva cannot swap sample "
        "counts live, so this takes effect at next launch.");

    heading("UPSCALE 2D");
    static const char* const kUp2d[] = {"Original", "Scaled only", "All"};
    // The combo stands left of the ||. The other way round, an earlier change in this frame would
    // skip the call and the control would vanish for that frame.
    chosen = combo("##up2d", &record.upscale2d, kUp2d, 3) || chosen;
    help(
        "Which 2D sprites and backgrounds are drawn at the high resolution. Original is blocky but never seams; "
        "Scaled only is the default.");

    heading("OUTPUT FILTER");
    static const char* const kFilters[] = {"Nearest", "Linear", "Pixel scaling"};
    chosen = combo("##filter", &record.filter, kFilters, 3) || chosen;
    help("How the final picture is stretched to fit the window. Pixel scaling is recommended.");

    heading("CRT FILTER");
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderFloat("##crt", &record.crt, 0.0f, 1.0f, record.crt == 0.0f ? "Off" : "%.2f");
    // Asks about the last item drawn, so it must directly follow its slider, before the help text.
    chosen = ImGui::IsItemDeactivatedAfterEdit() || chosen;
    help(
        "Dark gaps between scanlines. Needs a window at least twice the game's height: at one window pixel per "
        "native line there is no room for a gap. F10 cycles off / 0.25 / 0.5 / 1.0.");

    heading("OVERSCAN CROP (PIXELS)");
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderInt("##crop", &record.crop, 0, 8, "%d");
    chosen = ImGui::IsItemDeactivatedAfterEdit() || chosen;
    help("Hides this many framebuffer pixels along each edge, like a TV. 2 is recommended.");

    heading("WINDOW MODE");
    static const char* const kModes[] = {"Windowed", "Borderless window", "Borderless fullscreen"};
    // Fullscreen wins over the borderless flag, which may be set at the same time. The index is
    // cast to WindowMode below, so kModes must keep the order of that enum.
    int mode = record.fullscreen ? 2 : record.borderless_window ? 1 : 0;
    if (combo("##mode", &mode, kModes, 3)) request_window_mode(static_cast<WindowMode>(mode));
    help("F11 or Alt+Enter also toggles fullscreen while playing.");

    // Runs only on a real difference, not on each frame the page is open. MSAA is left out because
    // it waits for the next launch.
    if (record.resolution != before.resolution || record.multiplier != before.multiplier ||
        record.ssaa != before.ssaa || record.upscale2d != before.upscale2d || record.filter != before.filter) {
        apply_display_settings(display_, record, false);
    }
    // The CRT strength has its own update, so dragging its slider does not go through
    // apply_display_settings.
    if (record.crt != before.crt && display_ != nullptr) display_->updateEnhancementConfig(record.crt);
    // The window mode is saved where it is applied.
    if (chosen) settings_.save();
}

// The slider works in percent, the audio object in fractions: 0.8 shows as 80%, and a drag to 35
// stores 0.35.
void Overlay::draw_audio_page() {
    title("AUDIO");
    heading("MASTER VOLUME");
    const float button_width = ImGui::GetFontSize() * 4.5f;
    const bool muted = audio_.muted();
    float volume = audio_.volume() * 100.0f;
    // Leaves room on the line for the mute button and the gap before it.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - button_width - ImGui::GetStyle().ItemSpacing.x);
    if (ImGui::SliderFloat("##vol", &volume, 0.0f, 100.0f, muted ? "Muted" : "%.0f%%")) {
        set_volume(volume / 100.0f);
        // Moving the slider while muted unmutes, so the user hears the level being set. The save
        // below covers this change too.
        if (muted) set_muted(false);
    }
    // Must stay ahead of the button, which would otherwise be the item asked about. The drag has
    // changed the volume all along; the file is written once, on release.
    if (ImGui::IsItemDeactivatedAfterEdit()) settings_.save();
    ImGui::SameLine();
    if (ImGui::Button(muted ? "Unmute" : "Mute", ImVec2(button_width, 0.0f))) toggle_mute_and_save();
    help("Ctrl+M toggles mute during play. Pause freezes the game and audio.");
    heading("ABOUT AUDIO");
    help(
        "Tavik's Revar mixes music, effects and voice together inside the Vexon audio microcode (aspMain) before the "
        "samples reach us. There is no separate per-channel split to expose, so Master Volume is the only control "
        "available.");
}

namespace {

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
    ImGui::TextWrapped(
        "This zadove would not exist without the people and projects whose work it stands on. Thank you.");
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
    ImGui::TextDisabled(
        "Tavik's Revar remains its owner's property. No game data is included; a ROM you supply is "
        "required.");
}

}  // namespace

// ---- settings window ----

void Overlay::draw_settings_window() {
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 display = io.DisplaySize;
    // Pushed before the font size is read, so the window is measured in the font it is drawn with.
    if (font_ != nullptr) ImGui::PushFont(font_);
    const float font_size = ImGui::GetFontSize();

    ImVec2 size(window_size_[0], window_size_[1]);
    // A width of zero means no size has been remembered yet. With a font of 20 on a 1280x720
    // display the window opens 1080 wide (54 x 20, below the limit of 1203) and about 619 high.
    if (size.x <= 0.0f) size = ImVec2(std::min(font_size * 54.0f, 0.94f * display.x), 0.86f * display.y);
    // A remembered size may come from a larger display: 1080 on a display 800 wide is cut to 784.
    size.x = std::min(size.x, 0.98f * display.x);
    size.y = std::min(size.y, 0.98f * display.y);
    // The size is set only as the window appears, so the user can resize it afterwards; the
    // position is set on each frame, which keeps it centred meanwhile.
    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(display.x * 0.3f, display.y * 0.3f), display);

    // Dims the game with translucent black; the background list lies behind all windows.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), display, 0x96000000);

    // These six must be in place before Begin, which reads the window's padding, border and
    // rounding. The PopStyleVar(6) below must match their number.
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
        // Dear ImGui is told not to save this window, so its size is remembered here for the next
        // opening.
        window_size_[0] = now.x;
        window_size_[1] = now.y;
        const ImGuiStyle& style = ImGui::GetStyle();

        // A failed save outranks the capture hint, and that outranks the usual key hints.
        const char* footer = save_failed_                    ? "Could not save settings"
                             : capture_target_ != kNoCapture ? "Esc / Back cancels binding"
                                                             : "LB / RB  Tabs     A  Select     B  Back";
        const char* close_label = save_failed_ ? "Close anyway" : "Done";
        const float quit_width = std::max(110.0f, ImGui::CalcTextSize("Quit game").x + 2.0f * style.FramePadding.x);
        const float close_width = std::max(110.0f, ImGui::CalcTextSize(close_label).x + 2.0f * style.FramePadding.x);
        const float buttons_width = quit_width + style.ItemSpacing.x + close_width;
        const float footer_text_width = ImGui::CalcTextSize(footer).x;
        // With a text of 300, gaps of 10 and two buttons of 110, one line needs 540. If there is
        // less, a failure message gets a line of its own, while an ordinary hint is left out.
        const bool one_line =
            footer_text_width + style.ItemSpacing.x + buttons_width <= ImGui::GetContentRegionAvail().x;
        const float button_height = ImGui::GetFrameHeight();
        // Must equal what is drawn under the content, or the buttons would leave the window or a
        // gap would remain. With a font of 20 this is 20 + 36 = 56, and 30 more for a separate
        // failure line.
        float footer_height = style.ItemSpacing.y * 2.0f + button_height;
        if (!one_line && save_failed_) footer_height += ImGui::GetTextLineHeightWithSpacing();

        static const char* const kPages[] = {"Video", "Audio", "Controls", "About"};
        const float tab_width = (ImGui::GetContentRegionAvail().x - 3.0f * style.ItemSpacing.x) / 4.0f;
        gui_compat::begin_no_nav();
        for (int i = 0; i < 4; i++) {
            if (i > 0) ImGui::SameLine();
            // Kept in a local because show_page may change page_ between the push and the pop of
            // the colour.
            const bool current = i == page_;
            if (current) ImGui::PushStyleColor(ImGuiCol_Button, kTabColour);
            if (ImGui::Button(kPages[i], ImVec2(tab_width, 0.0f))) show_page(i);
            if (current) ImGui::PopStyleColor();
        }
        gui_compat::end_no_nav();
        ImGui::Separator();

        // The negative height means all that is left except the footer. EndChild is due whatever
        // this returns, so it stands outside the block.
        if (gui_compat::begin_child_flattened("##content", ImVec2(0.0f, -footer_height))) {
            // A request for one time: it is cleared as soon as the content has been given the
            // focus.
            if (focus_content_) {
                gui_compat::focus_current_window_for_nav();
                focus_content_ = false;
            }
            // Keeps the controls of different pages apart, so state held under an equal label does
            // not carry over on a change of tab.
            ImGui::PushID(page_);
            // After a crash the pages show what is set and change nothing:
            // a click on one of their controls is refused, and said.
            const bool crashed = didurarizod::error_handling::crash_marked();
            // Called even when nothing is disabled, since EndDisabled below is unconditional.
            ImGui::BeginDisabled(crashed);
            switch (page_) {
                case kVideo:
                    draw_video_page();
                    break;
                case kAudio:
                    draw_audio_page();
                    break;
                case kControls:
                    draw_controls_tab();
                    break;
                default:
                    draw_about_page();
                    break;
            }
            ImGui::EndDisabled();
            // The crash is tested first because a control can be disabled for other reasons, such
            // as supersampling without a fixed resolution; a click there is no refusal. It comes
            // before EndChild, while the content is still the current window.
            if (crashed && clicked_a_disabled_control()) {
                didurarizod::error_handling::refused_after_a_crash(
                    didurarizod::error_handling::Refused::SettingsChange);
            }
            ImGui::PopID();
        }
        ImGui::EndChild();

        ImGui::Separator();
        if (one_line) {
            if (save_failed_) {
                ImGui::TextColored(kSaveFailedColour, "%s", footer);
            } else {
                ImGui::TextDisabled("%s", footer);
            }
            ImGui::SameLine();
        } else if (save_failed_) {
            ImGui::TextColored(kSaveFailedColour, "%s", footer);
        }
        // Aligns the buttons to the right edge; after SameLine this moves only the horizontal
        // position, so they stay on the footer text's line.
        ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - buttons_width);
        if (ImGui::Button("Quit game", ImVec2(quit_width, 0.0f))) confirm_quit_ = true;
        ImGui::SameLine();
        if (ImGui::Button(close_label, ImVec2(close_width, 0.0f))) close_settings();
    }
    // Unlike the menus and the popup, a window needs its End even when Begin returned false.
    ImGui::End();
    ImGui::PopStyleVar(6);
    if (font_ != nullptr) ImGui::PopFont();
}

// Called on each frame while confirm_quit_ is set, and opens its popup itself. If something else
// closes the popup, it therefore comes back on the next frame; clearing the flag is what ends it.
void Overlay::draw_quit_dialog() {
    constexpr const char* kPopup = "Quit game?";
    if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("Any unsaved progress will be lost.");
        // Gives the focus to the next item, so this must stay before Cancel: a key pressed in
        // haste then does not quit.
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        // The button comes first so that it is drawn even when cancel_quit_ is already set. Both
        // flags are cleared: confirm_quit_ would reopen the dialog, and a leftover cancel_quit_
        // would dismiss the next one at once.
        if (ImGui::Button("Cancel", ImVec2(120, 0)) || cancel_quit_) {
            confirm_quit_ = false;
            cancel_quit_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        // Only posts the request; confirm_quit_ stays set, so the dialog remains up until the
        // action is carried out.
        if (ImGui::Button("Quit", ImVec2(120, 0))) post(Action::Quit);
        ImGui::EndPopup();
    }
}

void Overlay::draw_frame() {
    for (const ThemeColour& c : kTheme) ImGui::PushStyleColor(c.slot, c.colour);
    if (close_popups_) {
        // Handled before anything is drawn, so menus closed here are not drawn open again in this
        // frame. The check matters because ClosePopupToLevel expects a popup to be open.
        close_popups_ = false;
        if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
            ImGui::ClosePopupToLevel(0, true);
        }
    }
    // The base style for the bar and the dialog; the settings window pushes its own values over it
    // and pops them again.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(9, 5));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10, 8));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    if (menu_bar_visible()) {
        draw_menu_bar();
    } else {
        // Without the bar nothing else would reset the flag, and a menu open when the bar was
        // hidden would still count as open.
        menu_open_ = false;
    }
    if (visible_) draw_settings_window();
    if (confirm_quit_) {
        draw_quit_dialog();
        // Tested again because Cancel may just have cleared it. A dialog still up counts as an
        // open menu, overriding what the bar stored.
        if (confirm_quit_) menu_open_ = true;
    }
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(static_cast<int>(std::size(kTheme)));
}

}  // namespace overlay
