/*
 * Lists the light presets, marks the lights of an opened preset in the 3D view, and edits the
 * selected light. inspectLibrary() draws the rows and hands open presets to inspectLights(), where
 * a click on a marker or a row stores the preset and light names. inspectSelection() looks those
 * names up again and shows the fields and gizmos. The two names and skipGizmoOnce are the state
 * these parts share, and both public methods call frameWith() before they draw gizmos.
 */
#include "orva_preset_light_window.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "orva_gizmo.h"

namespace Orva {

namespace {

Gizmo::Vector vector(const interop::float3& v) { return {v.x, v.y, v.z}; }

// The marker colour: the diffuse colour at full strength. A black light
// has no hue to show and is marked white.
Gizmo::Color markerColor(const interop::float3& diffuse) {
    // Dividing by the vector's length turns (3, 0, 4), of length 5, into (0.6, 0, 0.8). The
    // negated test below also sends a NaN length to white.
    const float length = std::sqrt(diffuse.x * diffuse.x + diffuse.y * diffuse.y + diffuse.z * diffuse.z);
    if (!(length > 0.0f) || !std::isfinite(length)) return {1.0f, 1.0f, 1.0f, 1.0f};
    return {diffuse.x / length, diffuse.y / length, diffuse.z / length, 1.0f};
}

// Circles along the spot axis that widen at the cone's half-angle
// acos(-cosine); drawn only for half-angles below 90 degrees.
void drawCone(Gizmo::Context& gizmo, const Gizmo::Vector& position, const Gizmo::Vector& direction, float cosine) {
    // How much the radius grows from one circle to the next, which lie 0.15 direction lengths
    // apart. For cosine -0.5 the half-angle is 60 degrees, so a direction of length 1 gives 1.73 *
    // 0.15 = 0.26. Towards cosine 0 the tangent grows without bound, hence the callers' test for a
    // value below 0.
    const float step = std::tan(std::acos(-cosine)) * length(direction) * 0.15f;
    for (int i = 0; i < 20; i++) {
        gizmo.drawCircle(position + direction * (0.15f * float(i)), direction, float(i) * step);
    }
}

}  // namespace

void PresetLightsLibraryInspector::inspectLibrary(PresetLightsLibrary& library, SDL_Window* window) {
    Gizmo::Context& gizmo = Gizmo::current();
    gizmo.frameWith(ImGui::GetCurrentContext());
    gizmo.pushEnableSorting(true);
    // The rows of the other windows, with the preset's lights below its
    // buttons while its header is open.
    bool open = false;
    // The variable open carries the header's result from the first callback to the second, so the
    // first has to run before the second for a given row.
    inspectRows(
        library, "##lightPresets",
        [&open](const std::string& name, PresetLights&) {
            open = ImGui::CollapsingHeader(name.c_str(), ImGuiTreeNodeFlags_AllowItemOverlap);
        },
        [this, &open](const std::string& name, PresetLights& preset) {
            if (!open) return;
            ImGui::Indent();
            inspectLights(name, preset);
            ImGui::Unindent();
        });
    gizmo.popEnableSorting();
    inspectBottom(library, window, PresetLights());
}

void PresetLightsLibraryInspector::inspectLights(const std::string& presetName, PresetLights& preset) {
    Gizmo::Context& gizmo = Gizmo::current();
    const Gizmo::Ray ray = gizmo.cursorRay();
    const float markerPixels = 0.01f * gizmo.viewData().viewportHeight;
    for (auto& [lightName, light] : preset.lights) {
        const Gizmo::Vector position = vector(light.description.position);
        const float radius = gizmo.pixelsToWorldSize(position, markerPixels);
        gizmo.setColor(markerColor(light.description.diffuseColor));
        // The loop does not stop at a hit: where markers overlap under the cursor, the last one
        // visited ends up selected.
        if (Gizmo::intersects(ray, {position, radius})) {
            gizmo.setAlpha(1.0f);
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) {
                selectedPresetName = presetName;
                selectedLightName = lightName;
                skipGizmoOnce = true;
            }
        } else {
            gizmo.setAlpha(0.5f);
        }
        gizmo.drawSphereFilled(position, radius);
        gizmo.setAlpha(1.0f);

        ImGui::PushID(lightName.c_str(), lightName.c_str() + lightName.size());
        ImGui::Checkbox("##enabled", &light.enabled);
        ImGui::SameLine();
        const bool selected = selectedPresetName == presetName && selectedLightName == lightName;
        if (ImGui::Selectable(lightName.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick)) {
            selectedPresetName = presetName;
            selectedLightName = lightName;
        }
        ImGui::PopID();
    }

    // The buttons stand after the loop, so adding or erasing a light cannot upset the iteration.
    if (ImGui::Button("New##light")) {
        const Gizmo::ViewData& view = gizmo.viewData();
        const std::string name = preset.nextLightName("point_00");
        preset.lights[name] = PresetLights::newLight(view.viewOrigin, view.viewDirection);
        selectedPresetName = presetName;
        selectedLightName = name;
    }
    // The selection may lie in another preset or name a light that is gone. The at() call in
    // Duplicate relies on this test.
    const bool holdsSelection =
        selectedPresetName == presetName && preset.lights.find(selectedLightName) != preset.lights.end();
    ImGui::BeginDisabled(!holdsSelection);
    ImGui::SameLine();
    if (ImGui::Button("Duplicate##light") && holdsSelection) {
        const std::string name = preset.nextLightName(selectedLightName);
        const PresetLights::Light copy = preset.lights.at(selectedLightName);
        preset.lights[name] = copy;
        selectedLightName = name;
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete##light") && holdsSelection) {
        preset.lights.erase(selectedLightName);
        selectedLightName.clear();
        selectedPresetName.clear();
    }
    ImGui::EndDisabled();
}

// The names are looked up afresh on each call instead of keeping a pointer, so a preset or light
// that no longer exists just leaves the panel empty.
void PresetLightsLibraryInspector::inspectSelection(PresetLightsLibrary& library) {
    if (selectedPresetName.empty() || selectedLightName.empty()) return;
    const auto presetIt = library.presetMap.find(selectedPresetName);
    if (presetIt == library.presetMap.end()) return;
    PresetLights& preset = presetIt->second;
    const auto lightIt = preset.lights.find(selectedLightName);
    if (lightIt == preset.lights.end()) return;
    // The map's node keeps the light where it is through a rename.
    PresetLights::Light& light = lightIt->second;
    const std::string scope = selectedPresetName + "_" + selectedLightName;

    // Only an edit renames: a name too long for the field shows cut, and
    // left alone it must keep its full text.
    char nameBuffer[256];
    copyPresetName(nameBuffer, selectedLightName);
    // This field comes before the PushID that contains the light's name. Inside that scope its id
    // would change with each rename, and the field would lose the keyboard after one letter.
    if (ImGui::InputText("Name", nameBuffer, sizeof(nameBuffer))) {
        const std::string typed = nameBuffer;
        if (typed != selectedLightName) {
            if (preset.lights.find(typed) != preset.lights.end()) {
                ImGui::TextUnformatted("That name is already being used.");
            } else if (typed.empty()) {
                ImGui::TextUnformatted("Please enter a valid name.");
            } else {
                // Moving the node to its new key copies no light and keeps the reference taken
                // above valid. The insert cannot meet an equal key, as typed was looked up just
                // before.
                auto node = preset.lights.extract(selectedLightName);
                node.key() = typed;
                preset.lights.insert(std::move(node));
                selectedLightName = typed;
            }
        }
    }

    interop::PointLight& l = light.description;
    ImGui::PushID(scope.c_str(), scope.c_str() + scope.size());
    ImGui::DragFloat3("Position", &l.position.x, 1.0f, 0.0f, 0.0f, "%.3f", 0);
    ImGui::DragFloat3("Direction", &l.spotDirection.x, 1.0f, 0.0f, 0.0f, "%.3f", 0);
    ImGui::DragFloat3("Diffuse color", &l.diffuseColor.x, 0.01f, 0.0f, 0.0f, "%.3f", 0);
    ImGui::DragFloat("Attenuation radius", &l.attenuationRadius, 1.0f, 0.0f, FLT_MAX, "%.3f", 0);
    ImGui::DragFloat("Point radius", &l.pointRadius, 1.0f, 0.0f, FLT_MAX, "%.3f", 0);
    ImGui::DragFloat("Spot maximum cosine", &l.spotMaxCosine, 0.005f, -1.0f, 1.0f, "%.3f", 0);
    ImGui::DragFloat("Spot falloff cosine", &l.spotFalloffCosine, 0.005f, -1.0f, l.spotMaxCosine, "%.3f", 0);
    ImGui::DragFloat3("Specular color", &l.specularColor.x, 0.01f, 0.0f, 0.0f, "%.3f", 0);
    ImGui::DragFloat("Shadow offset", &l.shadowOffset, 1.0f, 0.0f, FLT_MAX, "%.3f", 0);
    ImGui::DragFloat("Attenuation exponent", &l.attenuationExponent, 0.01f, 0.0f, 256.0f, "%.3f", 0);
    ImGui::DragFloat("Flicker intensity", &l.flickerIntensity, 0.01f, 0.0f, 1.0f, "%.3f", 0);
    // Edits the mask through a signed view of the same bits, so a mask with all bits set reads -1.
    ImGui::InputInt("Group bits", reinterpret_cast<int*>(&l.groupBits), 1, 100);
    // The drag limit above does not act when the maximum itself is lowered: with falloff 0.4 and
    // the maximum taken from 0.5 to 0.2, this brings falloff down to 0.2.
    l.spotFalloffCosine = std::min(l.spotFalloffCosine, l.spotMaxCosine);

    Gizmo::Context& gizmo = Gizmo::current();
    gizmo.frameWith(ImGui::GetCurrentContext());
    if (skipGizmoOnce) {
        skipGizmoOnce = false;
    } else {
        gizmo.setAlpha(1.0f);
        // Works directly on the light's position, which is why the drawings below read the
        // position after this call.
        gizmo.gizmoTranslation(Gizmo::makeId("GizmoPosition"), &l.position.x);
        // With both cosines at 1 no spot shape is shown. The cones need a cosine below 0, so a
        // spot with both at 0.5 gets the direction line and its end marker alone.
        if (l.spotFalloffCosine < 1.0f || l.spotMaxCosine < 1.0f) {
            const Gizmo::Vector p = vector(l.position), d = vector(l.spotDirection);
            gizmo.drawLine(p, p + d, 5.0f, {0.6f, 0.75f, 0.9f, 1.0f});
            gizmo.setColor({0.9f, 0.75f, 0.6f, 1.0f});
            gizmo.drawSphereFilled(p + d, gizmo.pixelsToWorldSize(p + d, 0.01f * gizmo.viewData().viewportHeight));
            if (l.spotMaxCosine < 0.0f) {
                gizmo.setColor({1.0f, 0.6f, 0.6f, 1.0f});
                drawCone(gizmo, p, d, l.spotMaxCosine);
            }
            if (l.spotFalloffCosine < 0.0f) {
                gizmo.setColor({0.6f, 1.0f, 0.6f, 1.0f});
                drawCone(gizmo, p, d, l.spotFalloffCosine);
            }
        }
    }

    const Gizmo::Vector p = vector(l.position);
    gizmo.setColor(markerColor(l.diffuseColor));
    gizmo.setAlpha(1.0f);
    // The three spheres share the light's colour and are told apart by opacity: 1 for the
    // attenuation radius, 0.75 for the point radius and 0.5 for the shadow offset.
    gizmo.drawSphere(p, l.attenuationRadius, 64);
    gizmo.setAlpha(0.75f);
    gizmo.drawSphere(p, l.pointRadius, 64);
    gizmo.setAlpha(0.5f);
    gizmo.drawSphere(p, l.shadowOffset, 64);
    gizmo.setAlpha(1.0f);
    ImGui::PopID();
}

}  // namespace Orva
