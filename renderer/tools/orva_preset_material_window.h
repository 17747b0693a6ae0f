// The material presets' window: the list, and an editor of the selected
// material's parameters (each with the box that makes it part of the
// material), its light preset and its interpolation switch.
#pragma once

#include "orva_preset_light.h"
#include "orva_preset_material.h"
#include "orva_preset_window.h"

namespace Orva {

struct PresetMaterialLibraryInspector : PresetLibraryInspector<PresetMaterial, PresetMaterialLibrary> {
    // True when the library changed (a preset made, renamed, deleted, or a
    // file loaded or saved).
    bool inspectLibrary(PresetMaterialLibrary& library, SDL_Window* window);
    // True when anything of the selected material changed in this call: the
    // owner then refreshes the copies the draw-call matching holds.
    bool inspectSelection(PresetMaterialLibrary& library, const PresetLightsLibrary& lightsLibrary);
};

}  // namespace Orva
