#include "orva_preset_draw_call_window.h"

#include <initializer_list>
#include <utility>

#include <imgui.h>

namespace Orva {

namespace {

constexpr uint64_t attributeBit(DrawAttribute attribute) { return uint64_t(1) << uint32_t(attribute); }

bool dragU32(const char* label, uint32_t& value) {
    return ImGui::DragScalar(label, ImGuiDataType_U32, &value, 1.0f, nullptr, nullptr, nullptr, 0);
}

bool dragU64(const char* label, uint64_t& value) {
    return ImGui::DragScalar(label, ImGuiDataType_U64, &value, 1.0f, nullptr, nullptr, nullptr, 0);
}

// The enable box and label of one part of the key; true when toggled.
bool sectionHeader(const char* label, uint64_t& attribute, uint64_t bit, bool& on) {
    ImGui::PushID(label);
    on = (attribute & bit) != 0;
    const bool toggled = ImGui::Checkbox("##Checkbox", &on);
    if (toggled) attribute = on ? (attribute | bit) : (attribute & ~bit);
    ImGui::SameLine();
    if (on) {
        ImGui::Text("%s", label);
    } else {
        ImGui::TextDisabled("%s", label);
    }
    ImGui::PopID();
    return toggled;
}

// A part of the key made of command words, each edited on the header's
// line while the part is on; true when toggled or edited.
bool wordsSection(const char* label, uint64_t& attribute, DrawAttribute part,
                  std::initializer_list<std::pair<const char*, uint32_t*>> words) {
    bool on = false;
    bool changed = sectionHeader(label, attribute, attributeBit(part), on);
    if (!on) return changed;
    for (const auto& [id, word] : words) {
        ImGui::SameLine();
        changed |= dragU32(id, *word);
    }
    return changed;
}

}  // namespace

void PresetDrawCallLibraryInspector::promptForNew(const DrawCallKey& key) {
    newPresetTemplate.key = key;
    newPresetTemplate.mask.defaultAll();
    promptNewPreset = true;
    ImGui::SetWindowCollapsed(windowName, false);
    ImGui::SetWindowFocus(windowName);
}

void PresetDrawCallLibraryInspector::inspectLibrary(PresetDrawCallLibrary& library, SDL_Window* window,
                                                    const TextureCache*) {
    bool listChanged = false;
    inspectRows(library, "##drawCallPresets", [&](const std::string& name, PresetDrawCall&) {
        // The enable box is the row's last item so far.
        if (ImGui::IsItemEdited()) listChanged = true;
        selectableHeader(name);
        if (scrollToSelected && name == selectedPresetName) {
            ImGui::SetScrollHereY(0.0f);
            scrollToSelected = false;
        }
    });
    // The bottom bar clears both requests every frame: set now, they came
    // from this frame's rows.
    if (openNamePrompt || !presetToDelete.empty()) listChanged = true;

    if (promptNewPreset) {
        openCreatePrompt();
        promptNewPreset = false;
    }

    if (inspectBottom(library, window, newPresetTemplate)) {
        // The next "New preset" starts from no call; the mask stays.
        newPresetTemplate.key = DrawCallKey();
        library.clearCache();
    } else if (listChanged) {
        library.clearCache();
    }
}

void PresetDrawCallLibraryInspector::inspectSelection(PresetDrawCallLibrary& library,
                                                      const PresetMaterialLibrary& materialLibrary) {
    if (selectedPresetName.empty()) return;
    const auto selected = library.presetMap.find(selectedPresetName);
    if (selected == library.presetMap.end()) return;
    // The selection may move to a duplicate below: keep the name this
    // frame's scope was pushed with.
    const std::string name = selectedPresetName;
    PresetDrawCall& preset = selected->second;
    DrawCallKey& key = preset.key;
    uint64_t& attribute = preset.mask.attribute;
    bool changed = false;
    bool on = false;

    ImGui::PushID(name.c_str(), name.c_str() + name.size());

    changed |= sectionHeader("Texture hashes", attribute, attributeBit(DrawAttribute::Texture), on);
    if (on) {
        // Slots 2 to 7 are rare enough to be left to the file.
        ImGui::Indent();
        for (int slot = 0; slot < 2; slot++) {
            ImGui::PushID(slot);
            changed |= dragU64("Hash", key.tmemHashes[slot]);
            ImGui::PopID();
        }
        ImGui::Unindent();
    }

    changed |= wordsSection("Combine", attribute, DrawAttribute::Combine,
                            {{"##colorCombinerL", &key.combineL}, {"##colorCombinerH", &key.combineH}});
    changed |= wordsSection("Other mode", attribute, DrawAttribute::OtherMode,
                            {{"##otherModeL", &key.otherModeL}, {"##otherModeH", &key.otherModeH}});
    changed |=
        wordsSection("Geometry mode", attribute, DrawAttribute::GeometryMode, {{"##geometryMode", &key.geometryMode}});

    if (ImGui::BeginCombo("Material preset", preset.materialPresetName.c_str())) {
        if (ImGui::Selectable("Clear", false)) {
            preset.materialPresetName.clear();
            changed = true;
        }
        for (const auto& [materialName, material] : materialLibrary.presetMap) {
            const bool current = !preset.materialPresetName.empty() && preset.materialPresetName == materialName;
            if (ImGui::Selectable(materialName.c_str(), current)) {
                preset.materialPresetName = materialName;
                changed = true;
            }
            if (current) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }

    // Presets with the same key pick out the same calls: list them, so that
    // one made twice from a call can be found.
    bool duplicates = false;
    for (const auto& [otherName, other] : library.presetMap) {
        if (otherName == name || !(other.key == key)) continue;
        if (!duplicates) {
            ImGui::NewLine();
            ImGui::TextUnformatted("Duplicate calls:");
            ImGui::Indent();
            duplicates = true;
        }
        if (ImGui::Selectable(otherName.c_str(), false)) {
            selectedPresetName = otherName;
            scrollToSelected = true;
            break;
        }
    }
    if (duplicates) ImGui::Unindent();

    ImGui::PopID();

    if (changed) library.clearCache();
}

void PresetDrawCallLibraryInspector::highlightDrawCallIngame(const std::string&, PresetDrawCallLibrary&,
                                                             const TextureCache*) {}

}  // namespace Orva
