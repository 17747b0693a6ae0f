/*
 * Edits material presets, whose optional parameters each have a bit in enabledAttributes.
 * inspectLibrary() draws the list, and inspectSelection() draws the panel for the selected preset,
 * building the rows that depend on a bit with parameterRow(). The panel gathers every edit into
 * one flag and returns it, so the caller learns whether the material changed in that call.
 */
#include "orva_preset_material_window.h"

#include <cfloat>

namespace Orva {

namespace {

// One parameter row: the box that makes the parameter part of the material,
// its label, and its editor while it is.
template <typename Editor>
bool parameterRow(const char* label, uint32_t& enabledAttributes, uint32_t bit, Editor&& editor) {
    // The rows all name their editor "##value", so the pushed label is what keeps their ids apart.
    ImGui::PushID(label);
    bool changed = ImGui::CheckboxFlags("", &enabledAttributes, bit);
    ImGui::SameLine();
    // Read after the checkbox, so the editor appears or goes in the frame of the click. Switching
    // a parameter off clears its bit and leaves the stored value for later.
    const bool on = (enabledAttributes & bit) != 0;
    if (on) {
        ImGui::TextUnformatted(label);
        ImGui::SameLine();
        // With |= the editor runs whatever changed already holds; a short-circuiting || would
        // leave it undrawn in the frame the box is ticked.
        changed |= editor();
    } else {
        ImGui::TextDisabled("%s", label);
    }
    ImGui::PopID();
    return changed;
}

}  // namespace

bool PresetMaterialLibraryInspector::inspectLibrary(PresetMaterialLibrary& library, SDL_Window* window) {
    inspectRows(library, "##materialPresets",
                [this](const std::string& name, PresetMaterial&) { selectableHeader(name); });
    return inspectBottom(library, window, PresetMaterial());
}

bool PresetMaterialLibraryInspector::inspectSelection(PresetMaterialLibrary& library,
                                                      const PresetLightsLibrary& lightsLibrary) {
    // No selection, or a name whose preset is gone, draws nothing and counts as no change.
    if (selectedPresetName.empty()) return false;
    const auto found = library.presetMap.find(selectedPresetName);
    if (found == library.presetMap.end()) return false;
    PresetMaterial& m = found->second;
    interop::ExtraParams& p = m.description;
    uint32_t& bits = p.enabledAttributes;
    bool changed = false;

    const auto drag = [&](const char* label, uint32_t bit, float* value, float speed, float low, float high) {
        changed |= parameterRow(label, bits, bit,
                                [&] { return ImGui::DragFloat("##value", value, speed, low, high, "%.3f", 0); });
    };
    // For vectors: value points at the first component, and count floats must follow one another
    // in memory from there. The same limits apply to each component.
    const auto dragN = [&](const char* label, uint32_t bit, float* value, int count, float speed, float low,
                           float high) {
        changed |= parameterRow(label, bits, bit, [&] {
            return ImGui::DragScalarN("##value", ImGuiDataType_Float, value, count, speed, &low, &high, "%.3f", 0);
        });
    };

    // The preset's name is part of the ids, so selecting another preset cannot carry a drag in
    // progress over to it.
    ImGui::PushID(selectedPresetName.c_str(), selectedPresetName.c_str() + selectedPresetName.size());
    namespace Bit = MaterialAttribute;
    // The speed is the change per pixel dragged. Here one pixel spans the whole range, so the row
    // acts nearly as a switch, while roughness at 0.001 needs 1000 pixels from 0 to 1.
    drag("Ignore normal factor", Bit::IgnoreNormalFactor, &p.ignoreNormalFactor, 1.0f, 0.0f, 1.0f);
    drag("UV detail scale", Bit::UVDetailScale, &p.uvDetailScale, 0.01f, -50.0f, 50.0f);
    drag("Reflection factor", Bit::ReflectionFactor, &p.reflectionFactor, 0.01f, 0.0f, 1.0f);
    drag("Reflection fresnel factor", Bit::ReflectionFresnelFactor, &p.reflectionFresnelFactor, 0.01f, 0.0f, 1.0f);
    drag("Roughness factor", Bit::RoughnessFactor, &p.roughnessFactor, 0.001f, 0.0f, 1.0f);
    drag("Refraction factor", Bit::RefractionFactor, &p.refractionFactor, 0.01f, 0.0f, 2.0f);
    drag("Shadow catcher factor", Bit::ShadowCatcherFactor, &p.shadowCatcherFactor, 0.01f, 0.0f, 1.0f);
    dragN("Specular color", Bit::SpecularColor, &p.specularColor.x, 3, 0.01f, 0.0f, 100.0f);
    drag("Specular exponent", Bit::SpecularExponent, &p.specularExponent, 0.1f, 0.0f, 1000.0f);
    drag("Solid alpha multiplier", Bit::SolidAlphaMultiplier, &p.solidAlphaMultiplier, 0.01f, 0.0f, 10.0f);
    drag("Shadow alpha multiplier", Bit::ShadowAlphaMultiplier, &p.shadowAlphaMultiplier, 0.01f, 0.0f, 10.0f);
    drag("Depth order bias", Bit::DepthOrderBias, &p.depthOrderBias, 0.01f, -10000.0f, 10000.0f);
    drag("Depth decal bias", Bit::DepthDecalBias, &p.depthDecalBias, 0.01f, 0.0f, 1000.0f);
    drag("Shadow ray bias", Bit::ShadowRayBias, &p.shadowRayBias, 1.0f, 0.0f, 1000.0f);
    dragN("Self light", Bit::SelfLight, &p.selfLight.x, 3, 0.01f, 0.0f, 10.0f);
    dragN("Diffuse color mix", Bit::DiffuseColorMix, &p.diffuseColorMix.x, 4, 0.01f, 0.0f, 1.0f);
    // The mask is edited as a signed number over the same bits, so with all of them set the field
    // reads -1.
    changed |= parameterRow("Light group mask bits", bits, Bit::LightGroupMaskBits, [&] {
        return ImGui::InputInt("##value", reinterpret_cast<int*>(&p.lightGroupMaskBits), 1, 100);
    });

    ImGui::NewLine();
    if (ImGui::BeginCombo("Light preset", m.lightPresetName.c_str())) {
        if (ImGui::Selectable("Clear", false)) {
            m.lightPresetName.clear();
            changed = true;
        }
        for (const auto& [name, lights] : lightsLibrary.presetMap) {
            const bool selected = name == m.lightPresetName;
            if (ImGui::Selectable(name.c_str(), selected)) {
                // The material refers to the light preset by name, and the light rows below depend
                // just on that name not being empty.
                m.lightPresetName = name;
                changed = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    // The light values stay stored while no light preset is chosen.
    if (!m.lightPresetName.empty()) {
        const auto lightRow = [&](const char* label, const char* id, float* value, float speed, float high) {
            ImGui::TextUnformatted(label);
            ImGui::SameLine();
            changed |= ImGui::DragFloat(id, value, speed, 0.0f, high, "%.3f", 0);
        };
        lightRow("Light scale", "##lightScale", &m.lightScale, 0.5f, FLT_MAX);
        lightRow("Light prim color tint", "##lightPrimColorTint", &m.lightPrimColorTint, 0.01f, 1.0f);
        lightRow("Light prim alpha attenuation", "##lightPrimAlphaAttenuation", &m.lightPrimAlphaAttenuation, 0.01f,
                 1.0f);
        lightRow("Light env color tint", "##lightEnvColorTint", &m.lightEnvColorTint, 0.01f, 1.0f);
        lightRow("Light env alpha attenuation", "##lightEnvAlphaAttenuation", &m.lightEnvAlphaAttenuation, 0.01f, 1.0f);
    }
    // Interpolation is a field of the preset itself with no bit in enabledAttributes, so it is
    // shown with or without a light preset.
    ImGui::TextUnformatted("Interpolation");
    ImGui::SameLine();
    changed |= ImGui::Checkbox("##enabled", &m.interpolationEnabled);
    ImGui::PopID();
    return changed;
}

}  // namespace Orva
