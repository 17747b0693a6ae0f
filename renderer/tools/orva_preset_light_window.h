// The light presets' window: each preset's row opens into its lights, with
// a marker in the 3D view for each; the selection panel edits one light
// and moves it with a gizmo.
#pragma once

#include <string>

#include "orva_preset_light.h"
#include "orva_preset_window.h"

namespace Orva {

struct PresetLightsLibraryInspector : PresetLibraryInspector<PresetLights, PresetLightsLibrary> {
    // With `selectedPresetName`, the selected light.
    std::string selectedLightName;
    // A marker was clicked: the next selection panel leaves the gizmo out
    // once, so that the click does not also grab it.
    bool skipGizmoOnce = false;

    void inspectLibrary(PresetLightsLibrary& library, SDL_Window* window);
    void inspectSelection(PresetLightsLibrary& library);

private:
    void inspectLights(const std::string& presetName, PresetLights& preset);
};

}  // namespace Orva
