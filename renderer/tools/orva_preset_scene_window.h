// The scene presets' window: the list, and the selected preset's ambient,
// eye-light, global-illumination and tone-mapping values.
#pragma once

#include "orva_preset_scene.h"
#include "orva_preset_window.h"

namespace Orva {

struct PresetSceneLibraryInspector : PresetLibraryInspector<PresetScene, PresetSceneLibrary> {
    void inspectLibrary(PresetSceneLibrary& library, SDL_Window* window);
    void inspectSelection(PresetSceneLibrary& library);
};

}  // namespace Orva
