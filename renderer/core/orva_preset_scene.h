// Scene presets: ambient light, eye light, global illumination and tone
// mapping for a whole frame.
#pragma once

#include <hlslpp/hlslpp.h>

#include "orva_preset.h"

namespace Orva {

struct PresetScene : PresetBase {
    bool estimateAmbientLight = true;
    float ambientLightIntensity = 0.03f;
    hlslpp::float3 ambientBaseColor = hlslpp::float3(0.03f, 0.03f, 0.03f);
    hlslpp::float3 ambientNoGIColor = hlslpp::float3(0.03f, 0.03f, 0.03f);
    hlslpp::float3 eyeLightDiffuseColor = hlslpp::float3(0.008f, 0.008f, 0.008f);
    hlslpp::float3 eyeLightSpecularColor = hlslpp::float3(0.004f, 0.004f, 0.004f);
    float giDiffuseStrength = 1.5f;
    float giBackgroundStrength = 0.5f;
    float tonemapExposure = 0.35f;
    float tonemapWhite = 1.05f;
    float tonemapBlack = 0.0f;
    float minLuminance = 0.3f;
    float luminanceRange = 0.0f;
    float lumaUpdateTime = 1.1f;
};

struct PresetSceneLibrary : PresetLibrary<PresetScene> {};

}  // namespace Orva
