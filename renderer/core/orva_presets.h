// The developer tools' presets as a frame reads them: draw-call presets
// that pick calls out by what they draw with, the materials they give those
// calls, the light presets a material attaches and the scene presets. The
// libraries are filled by the tools; the full sync only looks them up.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <hlslpp/hlslpp.h>

#include "orva_draw_call.h"
#include "orva_interop.h"

namespace Orva {

struct DrawData;
class TextureCache;

struct PresetBase {
    bool enabled = true;
    virtual ~PresetBase() = default;
};

// Presets by name, in byte-wise name order.
template <typename T>
struct PresetLibrary {
    std::map<std::string, T> presetMap;
};

// Hashed and compared as its 88 raw bytes: built from zeros.
struct DrawCallKey {
    uint64_t tmemHashes[8];
    uint32_t combineL;
    uint32_t combineH;
    uint32_t otherModeL;
    uint32_t otherModeH;
    uint32_t geometryMode;
    uint32_t zero;

    DrawCallKey();
    static DrawCallKey fromDrawCall(const DrawCall& call, const DrawData& drawData, const TextureCache* textureCache);
    uint64_t hash() const;
    bool operator==(const DrawCallKey& other) const;
};
static_assert(sizeof(DrawCallKey) == 88);

struct DrawCallMask {
    uint32_t otherModeL = 0;
    uint32_t otherModeH = 0;
    uint32_t geometryMode = 0;
    uint64_t attribute = 0;

    void defaultAll();
};

struct PresetDrawCall : PresetBase {
    DrawCallKey key;
    DrawCallMask mask;
    std::string materialPresetName;

    bool matches(const DrawCallKey& callKey) const;
};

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

struct PresetDrawCallLibrary : PresetLibrary<PresetDrawCall> {
    using MaterialRange = std::pair<std::vector<uint32_t>::const_iterator, std::vector<uint32_t>::const_iterator>;

    std::vector<PresetMaterial> cachedMaterials;
    std::unordered_map<std::string, uint32_t> cachedMaterialIndices;
    // Per key hash, the cached materials of its matches in their order.
    std::unordered_map<uint64_t, std::vector<uint32_t>> cachedHashMaterials;
    std::unordered_map<uint64_t, bool> cachedHashes;

    // The materials of the enabled presets that match the key, in
    // descending order of preset name; matched once per distinct key.
    MaterialRange findMaterialsInCache(const DrawCallKey& key, const PresetMaterialLibrary& materials);
    void updateMaterialInCache(const std::string& name, const PresetMaterial& material);
    void clearCache();
};

struct PresetLights : PresetBase {
    struct Light {
        interop::PointLight description = {};
        bool enabled = true;
    };
    std::map<std::string, Light> lights;
};

struct PresetLightsLibrary : PresetLibrary<PresetLights> {};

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
