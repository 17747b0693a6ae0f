// Material presets: the values a matched draw call gets, and the light
// preset it attaches.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "orva_interop.h"
#include "orva_preset.h"

namespace interop {

// The extra parameters' object: every named field is written, whether its
// bit is set or not. A missing key reads as the shaders' neutral value
// (specular colour (1, 1, 1), exponent and alpha multipliers 1, the rest 0).
void to_json(nlohmann::json& jroot, const ExtraParams& params);
void from_json(const nlohmann::json& jroot, ExtraParams& params);

}  // namespace interop

namespace Orva {

// The bits of `ExtraParams::enabledAttributes`: a material sets a parameter
// only while its bit is on. 0x1000 belongs to none.
namespace MaterialAttribute {
constexpr uint32_t IgnoreNormalFactor = 0x1;
constexpr uint32_t UVDetailScale = 0x2;
constexpr uint32_t ReflectionFactor = 0x4;
constexpr uint32_t ReflectionFresnelFactor = 0x8;
constexpr uint32_t RoughnessFactor = 0x10;
constexpr uint32_t RefractionFactor = 0x20;
constexpr uint32_t ShadowCatcherFactor = 0x40;
constexpr uint32_t SpecularColor = 0x80;
constexpr uint32_t SpecularExponent = 0x100;
constexpr uint32_t SolidAlphaMultiplier = 0x200;
constexpr uint32_t ShadowAlphaMultiplier = 0x400;
constexpr uint32_t DepthOrderBias = 0x800;
constexpr uint32_t ShadowRayBias = 0x2000;
constexpr uint32_t SelfLight = 0x4000;
constexpr uint32_t LightGroupMaskBits = 0x8000;
constexpr uint32_t DiffuseColorMix = 0x10000;
constexpr uint32_t RSPLightDiffuseMix = 0x20000;
constexpr uint32_t DepthDecalBias = 0x40000;
}  // namespace MaterialAttribute

struct PresetMaterial : PresetBase {
    interop::ExtraParams description = {};
    std::string lightPresetName;
    float lightPrimColorTint = 0.0f;
    float lightPrimAlphaAttenuation = 0.0f;
    float lightEnvColorTint = 0.0f;
    float lightEnvAlphaAttenuation = 0.0f;
    float lightScale = 1.0f;
    bool interpolationEnabled = true;

    // An entry without "description" is refused.
    bool readJson(const nlohmann::json& jroot) override;
    bool writeJson(nlohmann::json& jroot) const override;
};

struct PresetMaterialLibrary : PresetLibrary<PresetMaterial> {};

}  // namespace Orva
