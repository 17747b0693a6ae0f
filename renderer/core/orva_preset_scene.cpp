/*
 * Moves a scene preset's values between the struct and a JSON object, with the base class's part
 * first in both directions. Both methods spell out the same key names, so a key renamed in one
 * alone would be written and then read back as its fallback.
 */
#include "orva_preset_scene.h"

#include "orva_preset_values.h"

namespace Orva {

bool PresetScene::readJson(const nlohmann::json& jroot) {
    // A refusal by the base part ends the read before a scene field has been touched.
    if (!PresetBase::readJson(jroot)) return false;
    const hlslpp::float3 black(0.0f, 0.0f, 0.0f);
    // This one goes through the library's own lookup, so it needs a real boolean: a number here is
    // a type error, while the float fields accept true as 1.
    estimateAmbientLight = jroot.value("estimateAmbientLight", true);
    // Fields are assigned one by one, so a type error at a later key leaves the earlier ones
    // already changed.
    ambientLightIntensity = presetFloat(jroot, "ambientLightIntensity", 0.03f);
    ambientBaseColor = presetVector(jroot, "ambientBaseColor", black);
    ambientNoGIColor = presetVector(jroot, "ambientNoGIColor", black);
    eyeLightDiffuseColor = presetVector(jroot, "eyeLightDiffuseColor", black);
    eyeLightSpecularColor = presetVector(jroot, "eyeLightSpecularColor", black);
    giDiffuseStrength = presetFloat(jroot, "giDiffuseStrength", 0.0f);
    giBackgroundStrength = presetFloat(jroot, "giBackgroundStrength", 0.0f);
    tonemapExposure = presetFloat(jroot, "tonemapExposure", 0.0f);
    tonemapWhite = presetFloat(jroot, "tonemapWhite", 0.0f);
    tonemapBlack = presetFloat(jroot, "tonemapBlack", 0.0f);
    minLuminance = presetFloat(jroot, "minLuminance", 0.0f);
    luminanceRange = presetFloat(jroot, "luminanceRange", 0.0f);
    lumaUpdateTime = presetFloat(jroot, "lumaUpdateTime", 0.0f);
    return true;
}

bool PresetScene::writeJson(nlohmann::json& jroot) const {
    if (!PresetBase::writeJson(jroot)) return false;
    jroot["estimateAmbientLight"] = estimateAmbientLight;
    jroot["ambientLightIntensity"] = Orva::presetFloatJson(ambientLightIntensity);
    jroot["ambientBaseColor"] = ambientBaseColor;
    jroot["ambientNoGIColor"] = ambientNoGIColor;
    jroot["eyeLightDiffuseColor"] = eyeLightDiffuseColor;
    jroot["eyeLightSpecularColor"] = eyeLightSpecularColor;
    jroot["giDiffuseStrength"] = Orva::presetFloatJson(giDiffuseStrength);
    jroot["giBackgroundStrength"] = Orva::presetFloatJson(giBackgroundStrength);
    jroot["tonemapExposure"] = Orva::presetFloatJson(tonemapExposure);
    jroot["tonemapWhite"] = Orva::presetFloatJson(tonemapWhite);
    jroot["tonemapBlack"] = Orva::presetFloatJson(tonemapBlack);
    jroot["minLuminance"] = Orva::presetFloatJson(minLuminance);
    jroot["luminanceRange"] = Orva::presetFloatJson(luminanceRange);
    jroot["lumaUpdateTime"] = Orva::presetFloatJson(lumaUpdateTime);
    return true;
}

}  // namespace Orva
