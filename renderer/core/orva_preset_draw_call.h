// Draw-call presets: they pick calls out by what they draw with (textures,
// combiner, other mode, geometry mode) and name the material those calls
// get. The full sync looks each call's key up once per distinct key.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orva_draw_call.h"
#include "orva_preset.h"
#include "orva_preset_material.h"

namespace Orva {

struct DrawData;
class TextureCache;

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

// The key and mask objects of a preset entry. Reading starts from zeros and
// takes absent keys as 0; the older forms ("textureHashes", "combine") are
// still read.
void to_json(nlohmann::json& jroot, const DrawCallKey& key);
void from_json(const nlohmann::json& jroot, DrawCallKey& key);
void to_json(nlohmann::json& jroot, const DrawCallMask& mask);
void from_json(const nlohmann::json& jroot, DrawCallMask& mask);

struct PresetDrawCall : PresetBase {
    DrawCallKey key;
    DrawCallMask mask;
    std::string materialPresetName;

    bool matches(const DrawCallKey& callKey) const;
    bool readJson(const nlohmann::json& jroot) override;
    bool writeJson(nlohmann::json& jroot) const override;
};

struct PresetDrawCallLibrary : PresetLibrary<PresetDrawCall> {
    using MaterialRange = std::pair<std::vector<uint32_t>::const_iterator, std::vector<uint32_t>::const_iterator>;

    std::vector<PresetMaterial> cachedMaterials;
    std::unordered_map<std::string, uint32_t> cachedMaterialIndices;
    // Per key hash, the cached materials of its matches in their order.
    std::unordered_map<uint64_t, std::vector<uint32_t>> cachedHashMaterials;
    std::unordered_map<uint64_t, bool> cachedHashes;

    // A game that keeps drawing new keys (a changing texture, a scrolling
    // combiner) would grow the cache for good: it starts over past this.
    static constexpr size_t MaxCachedHashes = 65536;

    // The materials of the enabled presets that match the key, in
    // descending order of preset name; matched once per distinct key. The
    // range holds until the next call or `clearCache`.
    MaterialRange findMaterialsInCache(const DrawCallKey& key, const PresetMaterialLibrary& materials);
    void updateMaterialInCache(const std::string& name, const PresetMaterial& material);
    void clearCache();
};

}  // namespace Orva
