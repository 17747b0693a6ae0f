#include "orva_preset_material.h"

#include "orva_preset_values.h"

namespace interop {

void to_json(nlohmann::json& jroot, const ExtraParams& params) {
    jroot = nlohmann::json::object();
    jroot["rspLightDiffuseMix"] = Orva::presetFloatJson(params.rspLightDiffuseMix);
    jroot["ignoreNormalFactor"] = Orva::presetFloatJson(params.ignoreNormalFactor);
    jroot["uvDetailScale"] = Orva::presetFloatJson(params.uvDetailScale);
    jroot["reflectionFactor"] = Orva::presetFloatJson(params.reflectionFactor);
    jroot["reflectionFresnelFactor"] = Orva::presetFloatJson(params.reflectionFresnelFactor);
    jroot["roughnessFactor"] = Orva::presetFloatJson(params.roughnessFactor);
    jroot["refractionFactor"] = Orva::presetFloatJson(params.refractionFactor);
    jroot["shadowCatcherFactor"] = Orva::presetFloatJson(params.shadowCatcherFactor);
    jroot["specularColor"] = Orva::presetVectorJson(params.specularColor);
    jroot["specularExponent"] = Orva::presetFloatJson(params.specularExponent);
    jroot["solidAlphaMultiplier"] = Orva::presetFloatJson(params.solidAlphaMultiplier);
    jroot["shadowAlphaMultiplier"] = Orva::presetFloatJson(params.shadowAlphaMultiplier);
    jroot["depthOrderBias"] = Orva::presetFloatJson(params.depthOrderBias);
    jroot["depthDecalBias"] = Orva::presetFloatJson(params.depthDecalBias);
    jroot["shadowRayBias"] = Orva::presetFloatJson(params.shadowRayBias);
    jroot["selfLight"] = Orva::presetVectorJson(params.selfLight);
    jroot["lightGroupMaskBits"] = params.lightGroupMaskBits;
    jroot["diffuseColorMix"] = Orva::presetVectorJson(params.diffuseColorMix);
    jroot["enabledAttributes"] = params.enabledAttributes;
}

void from_json(const nlohmann::json& jroot, ExtraParams& params) {
    using Orva::presetFloat;
    params.rspLightDiffuseMix = presetFloat(jroot, "rspLightDiffuseMix", 0.0f);
    params.ignoreNormalFactor = presetFloat(jroot, "ignoreNormalFactor", 0.0f);
    params.uvDetailScale = presetFloat(jroot, "uvDetailScale", 0.0f);
    params.reflectionFactor = presetFloat(jroot, "reflectionFactor", 0.0f);
    params.reflectionFresnelFactor = presetFloat(jroot, "reflectionFresnelFactor", 0.0f);
    params.roughnessFactor = presetFloat(jroot, "roughnessFactor", 0.0f);
    params.refractionFactor = presetFloat(jroot, "refractionFactor", 0.0f);
    params.shadowCatcherFactor = presetFloat(jroot, "shadowCatcherFactor", 0.0f);
    params.specularColor = Orva::presetVector(jroot, "specularColor", float3{1.0f, 1.0f, 1.0f});
    params.specularExponent = presetFloat(jroot, "specularExponent", 1.0f);
    params.solidAlphaMultiplier = presetFloat(jroot, "solidAlphaMultiplier", 1.0f);
    params.shadowAlphaMultiplier = presetFloat(jroot, "shadowAlphaMultiplier", 1.0f);
    params.depthOrderBias = presetFloat(jroot, "depthOrderBias", 0.0f);
    params.depthDecalBias = presetFloat(jroot, "depthDecalBias", 0.0f);
    params.shadowRayBias = presetFloat(jroot, "shadowRayBias", 0.0f);
    params.selfLight = Orva::presetVector(jroot, "selfLight", float3{0.0f, 0.0f, 0.0f});
    params.lightGroupMaskBits = Orva::presetLowWord(jroot, "lightGroupMaskBits", 0u, true);
    params.diffuseColorMix = Orva::presetVector(jroot, "diffuseColorMix", float4{0.0f, 0.0f, 0.0f, 0.0f});
    params.enabledAttributes = Orva::presetLowWord(jroot, "enabledAttributes", 0u, true);
}

}  // namespace interop

namespace Orva {

bool PresetMaterial::readJson(const nlohmann::json& jroot) {
    if (!PresetBase::readJson(jroot)) return false;
    const auto found = jroot.find("description");
    if (found == jroot.end()) return false;
    // Filled from zeros and taken as a whole: the field the presets do not
    // store stays 0.
    interop::ExtraParams params = {};
    interop::from_json(*found, params);
    description = params;
    lightPresetName = jroot.value("lightPresetName", std::string());
    lightPrimColorTint = presetFloat(jroot, "lightPrimColorTint", 0.0f);
    lightPrimAlphaAttenuation = presetFloat(jroot, "lightPrimAlphaAttenuation", 0.0f);
    lightEnvColorTint = presetFloat(jroot, "lightEnvColorTint", 0.0f);
    lightEnvAlphaAttenuation = presetFloat(jroot, "lightEnvAlphaAttenuation", 0.0f);
    lightScale = presetFloat(jroot, "lightScale", 1.0f);
    interpolationEnabled = jroot.value("interpolationEnabled", true);
    return true;
}

bool PresetMaterial::writeJson(nlohmann::json& jroot) const {
    if (!PresetBase::writeJson(jroot)) return false;
    jroot["description"] = description;
    jroot["lightPresetName"] = lightPresetName;
    jroot["lightPrimColorTint"] = Orva::presetFloatJson(lightPrimColorTint);
    jroot["lightPrimAlphaAttenuation"] = Orva::presetFloatJson(lightPrimAlphaAttenuation);
    jroot["lightEnvColorTint"] = Orva::presetFloatJson(lightEnvColorTint);
    jroot["lightEnvAlphaAttenuation"] = Orva::presetFloatJson(lightEnvAlphaAttenuation);
    jroot["lightScale"] = Orva::presetFloatJson(lightScale);
    jroot["interpolationEnabled"] = interpolationEnabled;
    return true;
}

}  // namespace Orva
