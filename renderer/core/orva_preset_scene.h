// Scene presets: ambient light, eye light, global illumination and tone
// mapping for a whole frame. Also the frame's own record of those values,
// which always holds the constructor's defaults.
#pragma once

#include <hlslpp/hlslpp.h>
#include <nlohmann/json.hpp>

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

    // A key missing from the entry reads as black or zero (the ambient
    // estimate on, at 0.03), not as the constructor's value.
    bool readJson(const nlohmann::json& jroot) override;
    bool writeJson(nlohmann::json& jroot) const override;
};

struct PresetSceneLibrary : PresetLibrary<PresetScene> {};

}  // namespace Orva
