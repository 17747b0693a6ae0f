// Material presets: the values a matched draw call gets, and the light
// preset it attaches.
#pragma once

#include <string>

#include "orva_interop.h"
#include "orva_preset.h"

namespace Orva {

struct PresetMaterial : PresetBase {
    interop::ExtraParams description = {};
    std::string lightPresetName;
    float lightPrimColorTint = 0.0f;
    float lightPrimAlphaAttenuation = 0.0f;
    float lightEnvColorTint = 0.0f;
    float lightEnvAlphaAttenuation = 0.0f;
    float lightScale = 1.0f;
    bool interpolationEnabled = true;
};

struct PresetMaterialLibrary : PresetLibrary<PresetMaterial> {};

}  // namespace Orva
