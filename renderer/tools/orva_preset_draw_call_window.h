// The draw-call preset window: the library's list and bottom bar, the panel
// that edits the selected preset's key, mask and material, and the way the
// draw-call debugger turns a chosen call into a new preset. Every change it
// makes empties the library's materials cache, so that the next frame
// matches its calls again.
#pragma once

#include <string>

#include "orva_preset_draw_call.h"
#include "orva_preset_material.h"
#include "orva_preset_window.h"

struct SDL_Window;

namespace Orva {

class TextureCache;

struct PresetDrawCallLibraryInspector : PresetLibraryInspector<PresetDrawCall, PresetDrawCallLibrary> {
    // The host draws both parts inside the window of this name (the
    // libraries' window, where this library is one tab), which is what
    // `promptForNew` unfolds and focuses.
    char windowName[32] = "Preset libraries";
    PresetDrawCall newPresetTemplate;
    bool promptNewPreset = false;
    bool scrollToSelected = false;

    // A new preset for the call's key, every part and bit of it matched;
    // the name prompt opens with the next `inspectLibrary`.
    void promptForNew(const DrawCallKey& key);
    void inspectLibrary(PresetDrawCallLibrary& library, SDL_Window* window, const TextureCache* textureCache);
    void inspectSelection(PresetDrawCallLibrary& library, const PresetMaterialLibrary& materialLibrary);
    void highlightDrawCallIngame(const std::string& presetName, PresetDrawCallLibrary& library,
                                 const TextureCache* textureCache);
};

}  // namespace Orva
