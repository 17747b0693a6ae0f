#include "orva_preset_draw_call.h"

#include <algorithm>
#include <cstring>

#include <xxhash.h>

#include "orva_workload.h"

namespace Orva {

namespace {

constexpr uint64_t attributeBit(DrawAttribute attribute) { return uint64_t(1) << uint32_t(attribute); }

// Every non-zero slot of `wanted` occurs in `held` before held's first zero.
bool slotsFound(const uint64_t (&wanted)[8], const uint64_t (&held)[8]) {
    for (uint64_t value : wanted) {
        if (value == 0) continue;
        bool found = false;
        for (uint64_t slot : held) {
            if (slot == 0) break;
            if (slot == value) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace

DrawCallKey::DrawCallKey() { std::memset(this, 0, sizeof(*this)); }

DrawCallKey DrawCallKey::fromDrawCall(const DrawCall& call, const DrawData& drawData, const TextureCache*) {
    DrawCallKey key;
    // The call holds the combine word with command word 0 in its low half.
    key.combineL = uint32_t(call.combine);
    key.combineH = uint32_t(call.combine >> 32);
    key.otherModeL = call.otherModeL();
    key.otherModeH = call.otherModeH();
    key.geometryMode = call.geometryMode;
    const uint32_t count = std::min<uint32_t>(call.tileCount, 8);
    for (uint32_t j = 0; j < count; j++) {
        const uint64_t index = uint64_t(call.tileIndex) + j;
        if (index >= drawData.callTiles.size()) break;
        const DrawCallTile& tile = drawData.callTiles[index];
        if (!tile.tileCopyUsed && tile.tmemHashOrId != 0) key.tmemHashes[j] = tile.tmemHashOrId;
    }
    return key;
}

uint64_t DrawCallKey::hash() const { return XXH3_64bits(this, sizeof(*this)); }

bool DrawCallKey::operator==(const DrawCallKey& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }

void DrawCallMask::defaultAll() {
    otherModeL = otherModeH = geometryMode = 0xFFFFFFFF;
    attribute = ~uint64_t(0);
}

bool PresetDrawCall::matches(const DrawCallKey& callKey) const {
    if ((mask.attribute & attributeBit(DrawAttribute::Texture)) != 0) {
        if (!slotsFound(key.tmemHashes, callKey.tmemHashes) || !slotsFound(callKey.tmemHashes, key.tmemHashes)) {
            return false;
        }
    }
    if ((mask.attribute & attributeBit(DrawAttribute::Combine)) != 0) {
        if (key.combineL != callKey.combineL || key.combineH != callKey.combineH) return false;
    }
    if ((mask.attribute & attributeBit(DrawAttribute::OtherMode)) != 0) {
        if (((key.otherModeL ^ callKey.otherModeL) & mask.otherModeL) != 0) return false;
        if (((key.otherModeH ^ callKey.otherModeH) & mask.otherModeH) != 0) return false;
    }
    if ((mask.attribute & attributeBit(DrawAttribute::GeometryMode)) != 0) {
        if (((key.geometryMode ^ callKey.geometryMode) & mask.geometryMode) != 0) return false;
    }
    return true;
}

PresetDrawCallLibrary::MaterialRange PresetDrawCallLibrary::findMaterialsInCache(
    const DrawCallKey& key, const PresetMaterialLibrary& materials) {
    const uint64_t h = key.hash();
    bool& resolved = cachedHashes[h];
    if (!resolved) {
        resolved = true;
        // The range lists the matches in descending name order: the first
        // name is applied last and wins.
        std::vector<uint32_t> found;
        for (const auto& [name, preset] : presetMap) {
            if (!preset.enabled || !preset.matches(key)) continue;
            const auto material = materials.presetMap.find(preset.materialPresetName);
            if (material == materials.presetMap.end()) continue;
            auto cached = cachedMaterialIndices.find(preset.materialPresetName);
            if (cached == cachedMaterialIndices.end()) {
                cachedMaterials.push_back(material->second);
                cached = cachedMaterialIndices.emplace(preset.materialPresetName, uint32_t(cachedMaterials.size() - 1))
                             .first;
            }
            found.push_back(cached->second);
        }
        cachedHashMaterials[h].assign(found.rbegin(), found.rend());
    }
    const std::vector<uint32_t>& entries = cachedHashMaterials[h];
    return {entries.begin(), entries.end()};
}

void PresetDrawCallLibrary::updateMaterialInCache(const std::string& name, const PresetMaterial& material) {
    const auto cached = cachedMaterialIndices.find(name);
    if (cached != cachedMaterialIndices.end()) cachedMaterials[cached->second] = material;
}

void PresetDrawCallLibrary::clearCache() {
    cachedMaterials.clear();
    cachedMaterialIndices.clear();
    cachedHashMaterials.clear();
    cachedHashes.clear();
}

}  // namespace Orva
