// What the four preset library windows share: the list rows (enable box,
// name, rename, delete), the bottom bar that creates presets and loads and
// saves the library, and the name prompt. Each kind's window draws its rows
// with `inspectRows`, adds its own, and ends with `inspectBottom`.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include <imgui.h>

#include "orva_file_dialog.h"
#include "orva_item_flow.h"
#include "orva_preset.h"

struct SDL_Window;

namespace Orva {

// The name buffer holds 255 bytes and its terminator; a longer name is cut
// at a character boundary so that the prompt never shows half a character.
void copyPresetName(char (&buffer)[256], const std::string& name);

template <typename T, typename Library>
struct PresetLibraryInspector {
    static constexpr const char* NamePromptTitle = "New preset name";
    static constexpr const char* DeletePromptTitle = "Delete preset";
    static constexpr const char* BottomButtons[3] = {"New preset", "Load library", "Save library"};

    std::string selectedPresetName;
    std::string presetToDelete;
    char newPresetName[256] = {};
    bool openNamePrompt = false;
    std::filesystem::path libraryPath;
    // How the last save failed; empty once one is written.
    std::string saveFailure;

    // What a row draws below its buttons when its kind has nothing there.
    struct NoRowBody {
        void operator()(const std::string&, T&) const {}
    };

    // The list child with one row per preset. `header` draws the row's
    // header after the enable box (a selectable name, or the lights'
    // collapsing header); `body` draws below the row's buttons, still in
    // the row's scope (the lights of an open header). Both get the name
    // and the preset.
    template <typename Header, typename Body = NoRowBody>
    void inspectRows(Library& library, const char* listId, Header&& header, Body&& body = Body()) {
        // A library that could not be saved says so where the window is
        // seen, not only on standard error; above the list, which makes
        // room for it.
        if (!saveFailure.empty()) ImGui::TextWrapped("%s", saveFailure.c_str());
        // Room below the list for the bottom bar: its new line and the
        // lines its buttons wrap onto, 64 pixels at the least.
        ItemFlow bottom(ImGui::GetContentRegionAvail().x);
        for (const char* label : BottomButtons) bottom.place(label);
        const float spacing = ImGui::GetStyle().ItemSpacing.y;
        const float reserve = std::max(64.0f, spacing + ImGui::GetFontSize() + spacing + bottom.height());
        ImGui::BeginChild(listId, ImVec2(0.0f, std::max(ImGui::GetContentRegionAvail().y - reserve, 1.0f)), false, 0);
        // Both buttons 130 pixels from the row's right end, or further in
        // where the font or the list's scroll bar needs the room.
        const float rowButtons = ItemFlow::buttonWidth("Rename##preset") + ImGui::GetStyle().ItemSpacing.x +
                                 ItemFlow::buttonWidth("Delete##preset");
        const float rowButtonsAt =
            std::max(std::min(ImGui::GetWindowWidth() - 130.0f, ImGui::GetWindowContentRegionMax().x - rowButtons),
                     ImGui::GetWindowContentRegionMin().x);
        for (auto& [name, preset] : library.presetMap) {
            ImGui::PushID(name.c_str(), name.c_str() + name.size());
            ImGui::Checkbox("##enabled", &preset.enabled);
            ImGui::SameLine();
            header(name, preset);
            ImGui::SameLine(rowButtonsAt);
            if (ImGui::Button("Rename##preset")) {
                openNamePrompt = true;
                selectedPresetName = name;
                copyPresetName(newPresetName, name);
            }
            ImGui::SameLine();
            if (ImGui::Button("Delete##preset")) ImGui::OpenPopup(DeletePromptTitle);
            if (ImGui::BeginPopupModal(DeletePromptTitle, nullptr, 0)) {
                ImGui::TextUnformatted("Are you sure you want to delete this preset?");
                if (ImGui::Button("OK##deletePopup")) {
                    ImGui::CloseCurrentPopup();
                    presetToDelete = name;
                }
                ImGui::SameLine();
                if (ImGui::Button("Cancel##deletePopup")) ImGui::CloseCurrentPopup();
                ImGui::EndPopup();
            }
            body(name, preset);
            ImGui::PopID();
        }
        ImGui::EndChild();
    }

    // The row header of every kind but the lights: the name, selectable.
    void selectableHeader(const std::string& name) {
        if (ImGui::Selectable(name.c_str(), name == selectedPresetName, ImGuiSelectableFlags_AllowItemOverlap)) {
            selectedPresetName = name;
        }
    }

    // Opens the name prompt to create a preset from the template (the
    // "New preset" button, and a kind's own request). Call it in the scope
    // of the bottom bar, before `inspectBottom`, in the same frame.
    void openCreatePrompt() {
        ImGui::OpenPopup(NamePromptTitle);
        selectedPresetName.clear();
        newPresetName[0] = '\0';
    }

    // True when the library changed in this call.
    bool inspectBottom(Library& library, SDL_Window* /*window*/, const T& newPresetTemplate) {
        bool changed = false;
        if (!presetToDelete.empty()) {
            library.presetMap.erase(presetToDelete);
            if (selectedPresetName == presetToDelete) selectedPresetName.clear();
            presetToDelete.clear();
            changed = true;
        }

        ImGui::NewLine();
        ItemFlow flow(ImGui::GetContentRegionAvail().x);
        if (flow.button(BottomButtons[0])) openCreatePrompt();
        if (openNamePrompt) {
            ImGui::OpenPopup(NamePromptTitle);
            openNamePrompt = false;
        }

        const std::vector<FileFilter> filters = {FileFilter("JSON", "json")};
        if (flow.button(BottomButtons[1])) {
            libraryPath = FileDialog::getOpenFilename(filters);
            if (!libraryPath.empty()) {
                library.loadFile(libraryPath);
                changed = true;
            }
        }
        if (flow.button(BottomButtons[2])) {
            libraryPath = FileDialog::getSaveFilename(filters);
            if (!libraryPath.empty()) {
                saveFailure = library.saveFile(libraryPath);
                changed = true;
            }
        }

        if (ImGui::BeginPopupModal(NamePromptTitle, nullptr, 0)) {
            ImGui::InputText("##newPresetName", newPresetName, sizeof(newPresetName));
            const bool nameEmpty = newPresetName[0] == '\0';
            const bool nameInUse = !nameEmpty && selectedPresetName != newPresetName &&
                                   library.presetMap.find(newPresetName) != library.presetMap.end();
            ImGui::BeginDisabled(nameEmpty || nameInUse);
            const bool confirmed = ImGui::Button("OK");
            ImGui::EndDisabled();
            ImGui::SameLine();
            if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
            if (nameEmpty) {
                ImGui::TextUnformatted("Please enter a valid name.");
            } else if (nameInUse) {
                ImGui::TextUnformatted("That name is already being used.");
            }
            if (confirmed) {
                const std::string name = newPresetName;
                if (name != selectedPresetName) {
                    if (!selectedPresetName.empty()) {
                        auto node = library.presetMap.extract(selectedPresetName);
                        if (!node.empty()) {
                            node.key() = name;
                            library.presetMap.insert(std::move(node));
                        }
                        selectedPresetName = name;
                    } else {
                        library.presetMap[name] = newPresetTemplate;
                    }
                    changed = true;
                }
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
        return changed;
    }
};

}  // namespace Orva
