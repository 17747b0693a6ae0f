/*
 * Edits scene presets with widgets bound directly to the entries of the library's map. The list
 * pane sets the selected name through the shared row and bottom-bar code, and the selection pane
 * looks that name up afresh on each call. A name that is empty or not in the map therefore draws
 * nothing.
 */
#include "orva_preset_scene_window.h"

#include <cfloat>

namespace Orva {

void PresetSceneLibraryInspector::inspectLibrary(PresetSceneLibrary& library, SDL_Window* window) {
    inspectRows(library, "##scenePresets", [this](const std::string& name, PresetScene&) { selectableHeader(name); });
    inspectBottom(library, window, PresetScene());
}

void PresetSceneLibraryInspector::inspectSelection(PresetSceneLibrary& library) {
    if (selectedPresetName.empty()) return;
    const auto found = library.presetMap.find(selectedPresetName);
    if (found == library.presetMap.end()) return;
    PresetScene& s = found->second;
    const auto drag = [](const char* label, float* value, float low, float high) {
        // The value moves 0.01 per pixel of drag. The bounds limit dragging only: with flags of 0,
        // a number typed into the box may lie outside them.
        ImGui::DragFloat(label, value, 0.01f, low, high, "%.3f", 0);
    };
    const auto drag3 = [](const char* label, hlslpp::float3& value, float low, float high) {
        ImGui::DragFloat3(label, &value.x, 0.01f, low, high, "%.3f", 0);
    };

    // The name scopes the widget IDs, so two presets' fields with equal labels never share an ID
    // when the selection changes.
    ImGui::PushID(selectedPresetName.c_str(), selectedPresetName.c_str() + selectedPresetName.size());
    ImGui::Checkbox("Estimate Ambient", &s.estimateAmbientLight);
    // The values not in use stay as they are while hidden.
    if (s.estimateAmbientLight) {
        drag("Ambient Intensity", &s.ambientLightIntensity, 0.0f, FLT_MAX);
    } else {
        drag3("Ambient Base Color", s.ambientBaseColor, 0.0f, 100.0f);
        drag3("Ambient No GI Color", s.ambientNoGIColor, 0.0f, 100.0f);
    }
    drag3("Eye Light Diffuse Color", s.eyeLightDiffuseColor, 0.0f, 100.0f);
    drag3("Eye Light Specular Color", s.eyeLightSpecularColor, 0.0f, 100.0f);
    drag("GI Diffuse Strength", &s.giDiffuseStrength, 0.0f, 100.0f);
    drag("GI Background Strength", &s.giBackgroundStrength, 0.0f, 100.0f);
    drag("Exposure", &s.tonemapExposure, 0.0f, 20.0f);
    drag("White Point", &s.tonemapWhite, 0.0f, 10.0f);
    drag("Black Level", &s.tonemapBlack, 0.0f, 10.0f);
    drag("Eye Adaption Minimum", &s.minLuminance, -20.0f, 20.0f);
    drag("Eye Adaption Range", &s.luminanceRange, -20.0f, 20.0f);
    drag("Eye Adaption Update Time", &s.lumaUpdateTime, 0.0f, 4.0f);
    ImGui::PopID();
}

}  // namespace Orva
