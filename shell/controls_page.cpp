// Page 2 of the settings window: controller choice, A/B swap, deadzone,
// inversion, and rebinding each action by capturing the next input.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "imgui_compat.h"
#include "input_sample.h"
#include "launcher.h"
#include "overlay.h"
#include "overlay_palette.h"

namespace overlay {
namespace {

// Two thresholds for capturing an axis: it has to be seen at or below the first before a
// deflection of at least the second is taken. What lies between, 0.4 say, neither arms nor binds.
constexpr float kAxisRest = 0.2f;
constexpr float kAxisCapture = 0.6f;

// Indexed by table row, which is also the index into the bindings: the order here must match
// theirs.
const char* const kActionLabels[kNumActions] = {
    "A",          "B",           "Z",        "Start",      "L (shoulder)", "R (shoulder)",
    "C Up",       "C Down",      "C Left",   "C Right",    "D-pad Up",     "D-pad Down",
    "D-pad Left", "D-pad Right", "Stick Up", "Stick Down", "Stick Left",   "Stick Right",
};

// Releases the two face keys so no navigation key stays held with its old
// meaning.
void release_face_keys() {
    gui_compat::set_pad_key(gui_compat::PadKey::FaceDown, false);
    gui_compat::set_pad_key(gui_compat::PadKey::FaceRight, false);
}

}  // namespace

// A button takes precedence over an axis, so a binding to an axis has to hold a negative button.
std::string controller_cell_text(const InputBinding& b, bool reverse_ab) {
    // In words: the overlay's font has no arrows.
    static const char* const kButtons[] = {"A",     "B",        "X",          "Y",          "Back",
                                           "Guide", "Start",    "L-stick",    "R-stick",    "LB",
                                           "RB",    "D-pad Up", "D-pad Down", "D-pad Left", "D-pad Right"};
    if (b.btn >= 0) {
        // Only the first two labels trade places: button 0 reads "B" and button 1 reads "A". The
        // binding itself is not touched.
        if (b.btn <= 1 && reverse_ab) return kButtons[1 - b.btn];
        // The table covers buttons 0 to 14; a higher number gets SDL's own name for it, or "?"
        // where SDL has none.
        if (b.btn < 15) return kButtons[b.btn];
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b.btn));
        return name != nullptr ? name : "?";
    }
    // SDL's vertical axes grow downwards, so negative means up. The triggers ignore the sign.
    const bool negative = b.axis_direction < 0;
    switch (b.axis) {
        case 0:
            return negative ? "L-stick left" : "L-stick right";
        case 1:
            return negative ? "L-stick up" : "L-stick down";
        case 2:
            return negative ? "R-stick left" : "R-stick right";
        case 3:
            return negative ? "R-stick up" : "R-stick down";
        case 4:
            return "L-trigger";
        case 5:
            return "R-trigger";
        default:
            return "Unbound";
    }
}

// Draws the page and applies its edits in the same pass: the widgets work on the settings record
// itself, and each finished change is saved at once. Clicking a mapping cell only starts a
// capture; handle_capture stores the input that follows.
void Overlay::draw_controls_tab() {
    TavikSettings& record = settings_.record;
    const std::vector<input::ControllerDevice> devices = input_.controllers();
    const int active_id = input_.current_controller_id();
    // Points into the local list above, so it must not outlive this call. Null when the current id
    // is not in the list.
    const input::ControllerDevice* active = nullptr;
    for (const input::ControllerDevice& d : devices) {
        if (d.instance_id == active_id) active = &d;
    }
    const float font_size = ImGui::GetFontSize();

    ImGui::TextColored(kTitleColour, "CONTROLS");
    ImGui::Separator();
    heading("CONTROLLER");

    std::string preview;
    if (record.controller.empty()) {
        preview = active != nullptr ? "Automatic - " + active->label : "Automatic";
    } else {
        // The chosen controller may be unplugged: the choice stays in the record and the text says
        // it is awaited.
        preview = active != nullptr && active->id == record.controller ? active->label : "Waiting for selected device";
    }
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SetNextWindowSizeConstraints(ImVec2(15.0f * font_size, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::BeginCombo("##device", preview.c_str())) {
        if (ImGui::Selectable("Automatic", record.controller.empty())) {
            input_.select_controller("");
            settings_.save();
        }
        for (const input::ControllerDevice& d : devices) {
            ImGui::PushID(d.instance_id);
            if (ImGui::Selectable(d.label.c_str(), record.controller == d.id)) {
                input_.select_controller(d.id);
                settings_.save();
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (active == nullptr) ImGui::TextDisabled("Keyboard available");

    // Kept per controller id, so the swap set for one controller does not affect another with a
    // different id.
    bool reversed = active != nullptr && record.reverse_ab.count(active->id) != 0;
    ImGui::BeginDisabled(active == nullptr);
    if (ImGui::Checkbox("Reverse A/B", &reversed) && active != nullptr) {
        if (reversed) {
            record.reverse_ab.insert(active->id);
        } else {
            record.reverse_ab.erase(active->id);
        }
        // The button that toggled the box may still be held, and the swap changes which key its
        // release belongs to.
        release_face_keys();
        settings_.save();
    }
    ImGui::EndDisabled();
    help(
        "If B selects and A goes back, swap the labels and menu controls for this controller. Gameplay bindings stay "
        "the same.");

    InputBindings& bindings = record.bindings;
    heading("DEADZONE");
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderFloat("##dz", &bindings.deadzone, 0.0f, 0.5f, "%.2f");
    // Dragging changes the value on every frame; the settings are written once, when the slider is
    // let go.
    if (ImGui::IsItemDeactivatedAfterEdit()) settings_.save();
    help("Minimum stick deflection registered as movement. Default: 0.15.");

    heading("STICK AXIS");
    if (ImGui::Checkbox("Invert horizontal (X)", &bindings.invert_x)) settings_.save();
    ImGui::SameLine();
    if (ImGui::Checkbox("Invert vertical (Y)", &bindings.invert_y)) settings_.save();

    ImGui::TextColored(kTitleColour, "BUTTON MAPPING");
    ImGui::Separator();
    help(
        "Choose a cell, then press a key, button or trigger, or move a stick. Release held axes first. Esc or Back "
        "cancels.");

    constexpr ImGuiTableFlags kTableFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders;
    if (ImGui::BeginTable("##bindings", 3, kTableFlags)) {
        ImGui::TableSetupColumn("VEXON BUTTON", ImGuiTableColumnFlags_WidthStretch, 1.3f);
        ImGui::TableSetupColumn("KEYBOARD", ImGuiTableColumnFlags_WidthStretch, 1.5f);
        ImGui::TableSetupColumn("CONTROLLER", ImGuiTableColumnFlags_WidthStretch, 1.5f);
        ImGui::TableHeadersRow();
        // Taken after the checkbox, so the labels below follow a toggle in the same frame.
        const bool reverse = reversed;
        char label[96];
        for (int row = 0; row < static_cast<int>(kNumActions); row++) {
            const InputBinding& b = bindings.bindings[static_cast<size_t>(row)];
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(kActionLabels[row]);

            ImGui::TableNextColumn();
            const bool kb_capturing = capture_target_ == kKeyboardCapture && capture_action_ == row;
            if (kb_capturing) {
                // ImGui makes the button's id from the part starting at ###, so the visible text
                // can change while the button stays the same: "Unbound###kb3" and "Press a
                // key...###kb3" are one button. The kb and ct prefixes keep the two columns of a
                // row apart.
                std::snprintf(label, sizeof(label), "Press a key...###kb%d", row);
                ImGui::PushStyleColor(ImGuiCol_Button, kCaptureColour);
                ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kCaptureHoveredColour);
            } else if (b.key < 0) {
                std::snprintf(label, sizeof(label), "Unbound###kb%d", row);
            } else {
                std::snprintf(label, sizeof(label), "%s###kb%d", SDL_GetScancodeName(static_cast<SDL_Scancode>(b.key)),
                              row);
            }
            if (ImGui::Button(label, ImVec2(-1.0f, 0.0f))) {
                capture_action_ = row;
                capture_target_ = kKeyboardCapture;
                release_face_keys();
            }
            // Tests the value taken before the button was drawn: a click has just changed the
            // capture members, and testing those would pop colours that were never pushed.
            if (kb_capturing) ImGui::PopStyleColor(2);

            ImGui::TableNextColumn();
            const bool pad_capturing = capture_target_ == kControllerCapture && capture_action_ == row;
            const std::string text = pad_capturing ? "Listening..." : controller_cell_text(b, reverse);
            std::snprintf(label, sizeof(label), "%s###ct%d", text.c_str(), row);
            ImGui::BeginDisabled(active == nullptr);
            if (ImGui::Button(label, ImVec2(-1.0f, 0.0f))) {
                capture_action_ = row;
                capture_target_ = kControllerCapture;
                const input::ControllerState state = input_.current_controller_state();
                // Arms only the axes at rest at the time of the click. A stick already held at 0.9
                // stays unarmed until handle_capture sees it back at 0.2 or less, so it does not
                // bind itself at once.
                for (size_t a = 0; a < axis_capture_.size(); a++) {
                    axis_capture_[a] = std::fabs(state.axes[a]) <= kAxisRest;
                }
                release_face_keys();
            }
            ImGui::EndDisabled();
        }
        ImGui::EndTable();
    }

    if (ImGui::Button("Reset to defaults")) {
        input_bindings_reset_defaults(bindings);
        settings_.save();
        // Otherwise the next input could still overwrite one of the restored bindings.
        cancel_capture();
    }
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(30.0f * font_size);
        ImGui::TextUnformatted("Restore all keyboard and controller bindings to their factory defaults.");
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

// Takes one event for the cell being captured. An event that neither binds nor cancels leaves the
// capture waiting, and a row outside the table ends it with nothing changed.
void Overlay::handle_capture(const SDL_Event& e) {
    if (capture_action_ < 0 || capture_action_ >= static_cast<int>(kNumActions)) {
        cancel_capture();
        return;
    }
    // Bound to the row before any cancel_capture below, so the writes go to the row that was
    // chosen.
    InputBinding& b = settings_.record.bindings.bindings[static_cast<size_t>(capture_action_)];
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        // Tested before the target, so Back also cancels a keyboard capture, and cannot itself be
        // bound here.
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
            cancel_capture();
        } else if (capture_target_ == kControllerCapture) {
            b.btn = e.cbutton.button;
            // A binding holds one controller input, so taking a button clears the axis, and taking
            // an axis clears the button.
            b.axis = -1;
            b.axis_direction = 1;
            cancel_capture();
            settings_.save();
        }
    } else if (e.type == SDL_CONTROLLERAXISMOTION && capture_target_ == kControllerCapture) {
        const int axis = e.caxis.axis;
        if (axis < 0 || axis >= static_cast<int>(axis_capture_.size())) return;
        const float v = static_cast<float>(e.caxis.value) / 32767.0f;
        // A raw value of 6000 is about 0.18 and arms the axis; 23000 is then about 0.70 and binds
        // it, with the sign as its direction. The same 23000 on an axis not yet armed is ignored.
        if (std::fabs(v) <= kAxisRest) {
            axis_capture_[static_cast<size_t>(axis)] = true;
        } else if (axis_capture_[static_cast<size_t>(axis)] && std::fabs(v) >= kAxisCapture) {
            b.btn = -1;
            b.axis = axis;
            b.axis_direction = v < 0 ? -1 : 1;
            cancel_capture();
            settings_.save();
        }
    } else if (e.type == SDL_KEYDOWN) {
        // Escape cancels a capture for either column, so it cannot be bound to an action here.
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
            cancel_capture();
        } else if (capture_target_ == kKeyboardCapture && e.key.repeat == 0) {
            b.key = e.key.keysym.scancode;
            cancel_capture();
            settings_.save();
        }
    }
}

}  // namespace overlay
