/*
 * Stores materials as JSON, with the shading parameters in a nested "description" object and the
 * light settings beside it. Float fields go through two tables that pair a key with a member,
 * which `readFloats` and `writeFloats` both walk. Vectors, bit words, names and flags are handled
 * by hand, so their keys must be kept the same in the reading and the writing function.
 */
#include "orva_preset_material.h"

#include <cstddef>

#include "orva_preset_values.h"

namespace {

// A float stored under a key, and what a missing key reads as: one table a
// record serves both directions, so that a key cannot be read under one
// name and written under another.
template <typename Record>
struct FloatKey {
    // Files are matched by this text, so after a rename the values saved under the old key read as
    // missing.
    const char* key;
    float Record::*member;
    float missing;
};

// The table's length is deduced from the array, so a new row is read and written without further
// changes.
template <typename Record, size_t N>
void readFloats(const nlohmann::json& jroot, Record& record, const FloatKey<Record> (&keys)[N]) {
    for (const FloatKey<Record>& k : keys) record.*k.member = Orva::presetFloat(jroot, k.key, k.missing);
}

template <typename Record, size_t N>
void writeFloats(nlohmann::json& jroot, const Record& record, const FloatKey<Record> (&keys)[N]) {
    for (const FloatKey<Record>& k : keys) jroot[k.key] = Orva::presetFloatJson(record.*k.member);
}

using interop::ExtraParams;
// A missing key gives the value in the third column: 1 for the exponent and the two alpha
// multipliers, 0 for the rest. Changing it alters how files without that key are read.
constexpr FloatKey<ExtraParams> kParamFloats[] = {
    {"rspLightDiffuseMix", &ExtraParams::rspLightDiffuseMix, 0.0f},
    {"ignoreNormalFactor", &ExtraParams::ignoreNormalFactor, 0.0f},
    {"uvDetailScale", &ExtraParams::uvDetailScale, 0.0f},
    {"reflectionFactor", &ExtraParams::reflectionFactor, 0.0f},
    {"reflectionFresnelFactor", &ExtraParams::reflectionFresnelFactor, 0.0f},
    {"roughnessFactor", &ExtraParams::roughnessFactor, 0.0f},
    {"refractionFactor", &ExtraParams::refractionFactor, 0.0f},
    {"shadowCatcherFactor", &ExtraParams::shadowCatcherFactor, 0.0f},
    {"specularExponent", &ExtraParams::specularExponent, 1.0f},
    {"solidAlphaMultiplier", &ExtraParams::solidAlphaMultiplier, 1.0f},
    {"shadowAlphaMultiplier", &ExtraParams::shadowAlphaMultiplier, 1.0f},
    {"depthOrderBias", &ExtraParams::depthOrderBias, 0.0f},
    {"depthDecalBias", &ExtraParams::depthDecalBias, 0.0f},
    {"shadowRayBias", &ExtraParams::shadowRayBias, 0.0f},
};

using Orva::PresetMaterial;
// These keys lie in the preset entry itself, not in its "description" object. A missing
// "lightScale" reads as 1, while the tints and attenuations read as 0.
constexpr FloatKey<PresetMaterial> kMaterialFloats[] = {
    {"lightPrimColorTint", &PresetMaterial::lightPrimColorTint, 0.0f},
    {"lightPrimAlphaAttenuation", &PresetMaterial::lightPrimAlphaAttenuation, 0.0f},
    {"lightEnvColorTint", &PresetMaterial::lightEnvColorTint, 0.0f},
    {"lightEnvAlphaAttenuation", &PresetMaterial::lightEnvAlphaAttenuation, 0.0f},
    {"lightScale", &PresetMaterial::lightScale, 1.0f},
};

}  // namespace

namespace interop {

void to_json(nlohmann::json& jroot, const ExtraParams& params) {
    jroot = nlohmann::json::object();
    writeFloats(jroot, params, kParamFloats);
    jroot["specularColor"] = params.specularColor;
    jroot["selfLight"] = params.selfLight;
    jroot["lightGroupMaskBits"] = params.lightGroupMaskBits;
    jroot["diffuseColorMix"] = params.diffuseColorMix;
    jroot["enabledAttributes"] = params.enabledAttributes;
}

// Sets only the fields that have a key and leaves others in `params` untouched, so the caller
// decides what those start as.
void from_json(const nlohmann::json& jroot, ExtraParams& params) {
    readFloats(jroot, params, kParamFloats);
    params.specularColor = Orva::presetVector(jroot, "specularColor", float3{1.0f, 1.0f, 1.0f});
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
    // The parameters are required: without them the library's `readJson` leaves this preset out
    // and goes on with the next entry.
    if (found == jroot.end()) return false;
    // Filled from zeros and taken as a whole: the field the presets do not
    // store stays 0.
    interop::ExtraParams params = {};
    interop::from_json(*found, params);
    // Assigned only after the whole object was read, so a value of the wrong type throws before
    // `description` has changed.
    description = params;
    lightPresetName = jroot.value("lightPresetName", std::string());
    readFloats(jroot, *this, kMaterialFloats);
    // A missing key means on here, unlike "enabled" in the base, which reads as off.
    interpolationEnabled = jroot.value("interpolationEnabled", true);
    return true;
}

bool PresetMaterial::writeJson(nlohmann::json& jroot) const {
    if (!PresetBase::writeJson(jroot)) return false;
    // The assignment calls `interop::to_json`, which builds the nested object that `readJson`
    // looks for.
    jroot["description"] = description;
    jroot["lightPresetName"] = lightPresetName;
    writeFloats(jroot, *this, kMaterialFloats);
    jroot["interpolationEnabled"] = interpolationEnabled;
    return true;
}

}  // namespace Orva
