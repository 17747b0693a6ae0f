/*
 * Picks out draw calls by what they draw with and finds the materials that presets name for them.
 * `fromDrawCall` turns a call into a key, `matches` compares it with one preset under that
 * preset's mask, and `findMaterialsInCache` runs this over the whole library once per key hash and
 * remembers the answer. The answers are indices into `cachedMaterials`, so the cache members must
 * stay in step. Edits to the presets, or to which materials exist, reach remembered keys only
 * after `clearCache`. The JSON functions store key and mask as plain numbers and also read an
 * older form.
 */
#include "orva_preset_draw_call.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <xxhash.h>

#include "orva_workload.h"

namespace Orva {

namespace {

// The one is widened before the shift because the mask has 64 bits; an attribute's number must
// stay below 64. Preset files store the mask as a number, so renumbering the attributes would
// change what saved presets compare.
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

// Eight 8-byte hashes and six 4-byte words fill the 88 bytes exactly. `zero` takes the place of
// tail padding and stays 0, so equal fields give equal bytes for `hash` and `operator==`.
DrawCallKey::DrawCallKey() { std::memset(this, 0, sizeof(*this)); }

DrawCallKey DrawCallKey::fromDrawCall(const DrawCall& call, const DrawData& drawData, const TextureCache*) {
    DrawCallKey key;
    // The call holds the combine word with command word 0 in its low half.
    key.combineL = uint32_t(call.combine);
    // A combine word of 0x1122334455667788 gives combineL 0x55667788 and combineH 0x11223344.
    key.combineH = uint32_t(call.combine >> 32);
    key.otherModeL = call.otherModeL();
    key.otherModeH = call.otherModeH();
    key.geometryMode = call.geometryMode;
    const uint32_t count = std::min<uint32_t>(call.tileCount, 8);
    for (uint32_t j = 0; j < count; j++) {
        // The sum is made in 64 bits so that it cannot wrap around and pass the bounds check
        // below.
        const uint64_t index = uint64_t(call.tileIndex) + j;
        if (index >= drawData.callTiles.size()) break;
        const DrawCallTile& tile = drawData.callTiles[index];
        // A tile that uses a tile copy, or has no hash, leaves its slot at 0, which `slotsFound`
        // does not look for.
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

// Each attribute bit in the mask switches one test on, and all switched-on tests must pass. A mask
// with no attribute bits therefore matches every call.
bool PresetDrawCall::matches(const DrawCallKey& callKey) const {
    // Looking both ways compares the textures as sets, without regard to order or repeats: {5, 7}
    // matches {7, 5, 5} but not {5}. A preset key without textures matches only calls without
    // them.
    if ((mask.attribute & attributeBit(DrawAttribute::Texture)) != 0) {
        if (!slotsFound(key.tmemHashes, callKey.tmemHashes) || !slotsFound(callKey.tmemHashes, key.tmemHashes)) {
            return false;
        }
    }
    if ((mask.attribute & attributeBit(DrawAttribute::Combine)) != 0) {
        if (key.combineL != callKey.combineL || key.combineH != callKey.combineH) return false;
    }
    // XOR leaves the differing bits and the mask keeps those that count. With mask 0xF0, key 0x12
    // matches 0x1F (difference 0x0D, masked 0) but not 0x2F (difference 0x3D, masked 0x30).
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
    const auto known = cachedHashes.find(h);
    if (known == cachedHashes.end() || !known->second) {
        // The cache is emptied before the new hash goes in, so it never holds more than
        // `MaxCachedHashes`. `known` is invalid after the clear and must not be used below.
        if (known == cachedHashes.end() && cachedHashes.size() >= MaxCachedHashes) clearCache();
        cachedHashes[h] = true;
        // The range lists the matches in descending name order: the first
        // name is applied last and wins.
        std::vector<uint32_t> found;
        for (const auto& [name, preset] : presetMap) {
            // No name is no material, whatever the material library holds.
            if (!preset.enabled || preset.materialPresetName.empty() || !preset.matches(key)) continue;
            const auto material = materials.presetMap.find(preset.materialPresetName);
            if (material == materials.presetMap.end()) continue;
            // One copy of each material serves all hashes that use it, which lets
            // `updateMaterialInCache` change it in one place.
            auto cached = cachedMaterialIndices.find(preset.materialPresetName);
            if (cached == cachedMaterialIndices.end()) {
                cachedMaterials.push_back(material->second);
                cached = cachedMaterialIndices.emplace(preset.materialPresetName, uint32_t(cachedMaterials.size() - 1))
                             .first;
            }
            found.push_back(cached->second);
        }
        // With presets "a" and "b" matching and their materials at indices 0 and 1, `found` is {0,
        // 1} and the stored list is {1, 0}. A key without matches stores an empty list, so it is
        // not searched again either.
        cachedHashMaterials[h].assign(found.rbegin(), found.rend());
    }
    const std::vector<uint32_t>& entries = cachedHashMaterials[h];
    return {entries.begin(), entries.end()};
}

void to_json(nlohmann::json& jroot, const DrawCallKey& key) {
    jroot = nlohmann::json::object();
    jroot["tmemHashes"] = key.tmemHashes;
    jroot["combineL"] = key.combineL;
    jroot["combineH"] = key.combineH;
    jroot["otherModeL"] = key.otherModeL;
    jroot["otherModeH"] = key.otherModeH;
    jroot["geometryMode"] = key.geometryMode;
}

namespace {

// Numbers are read whole and a 32-bit field keeps the low half. `value`
// raises the library's error for a value that is not an object.
uint32_t readWord(const nlohmann::json& jroot, const char* name) { return uint32_t(jroot.value(name, uint64_t(0))); }

}  // namespace

void from_json(const nlohmann::json& jroot, DrawCallKey& key) {
    key = DrawCallKey();
    if (jroot.contains("textureHashes")) {
        // The older form's hashes are not today's: its presets keep every
        // slot set, which only a texture hash of all ones matches.
        for (uint64_t& slot : key.tmemHashes) slot = ~uint64_t(0);
    } else {
        // Fewer than eight hashes leave the remaining slots at 0; hashes past the eighth are
        // dropped.
        const std::vector<uint64_t> hashes = jroot.value("tmemHashes", std::vector<uint64_t>());
        std::copy_n(hashes.begin(), std::min<size_t>(hashes.size(), 8), key.tmemHashes);
    }
    if (jroot.contains("combine")) {
        const uint64_t combine = jroot.value("combine", uint64_t(0));
        key.combineL = uint32_t(combine);
        key.combineH = uint32_t(combine >> 32);
    } else {
        key.combineL = readWord(jroot, "combineL");
        key.combineH = readWord(jroot, "combineH");
    }
    key.otherModeL = readWord(jroot, "otherModeL");
    key.otherModeH = readWord(jroot, "otherModeH");
    key.geometryMode = readWord(jroot, "geometryMode");
}

void to_json(nlohmann::json& jroot, const DrawCallMask& mask) {
    jroot = nlohmann::json::object();
    jroot["otherModeL"] = mask.otherModeL;
    jroot["otherModeH"] = mask.otherModeH;
    jroot["geometryMode"] = mask.geometryMode;
    jroot["attribute"] = mask.attribute;
}

void from_json(const nlohmann::json& jroot, DrawCallMask& mask) {
    mask = DrawCallMask();
    mask.otherModeL = readWord(jroot, "otherModeL");
    mask.otherModeH = readWord(jroot, "otherModeH");
    mask.geometryMode = readWord(jroot, "geometryMode");
    const auto attribute = jroot.find("attribute");
    if (attribute != jroot.end()) {
        // A boolean is accepted too: true reads as 1, which is the bit of the attribute numbered
        // 0, and false as no attributes.
        mask.attribute = attribute->is_boolean() ? uint64_t(attribute->get<bool>()) : attribute->get<uint64_t>();
    }
}

bool PresetDrawCall::readJson(const nlohmann::json& jroot) {
    if (!PresetBase::readJson(jroot)) return false;
    if (jroot.contains("filter")) {
        // The older form: the key's own attribute set, every mode bit taking part.
        const nlohmann::json& filter = jroot["filter"];
        key = filter.get<DrawCallKey>();
        mask = DrawCallMask();
        mask.otherModeL = mask.otherModeH = mask.geometryMode = 0xFFFFFFFF;
        mask.attribute = filter.value("enabledAttributes", uint64_t(0));
    } else {
        // `operator[]` on a const object requires the key to exist, so `contains` is asked first.
        // An entry without "mask" gets a zero mask and thus matches every call.
        key = jroot.contains("key") ? jroot["key"].get<DrawCallKey>() : DrawCallKey();
        mask = jroot.contains("mask") ? jroot["mask"].get<DrawCallMask>() : DrawCallMask();
    }
    materialPresetName = jroot.value("materialPresetName", std::string());
    return true;
}

bool PresetDrawCall::writeJson(nlohmann::json& jroot) const {
    if (!PresetBase::writeJson(jroot)) return false;
    jroot["key"] = key;
    jroot["mask"] = mask;
    jroot["materialPresetName"] = materialPresetName;
    return true;
}

// The copy is replaced in its slot, so the remembered index lists stay valid. A name not cached
// needs nothing: its first match copies it from the material library.
void PresetDrawCallLibrary::updateMaterialInCache(const std::string& name, const PresetMaterial& material) {
    const auto cached = cachedMaterialIndices.find(name);
    if (cached != cachedMaterialIndices.end()) cachedMaterials[cached->second] = material;
}

// All four go together: index lists left behind would point past the emptied `cachedMaterials`,
// and hashes left behind would pass for already searched.
void PresetDrawCallLibrary::clearCache() {
    cachedMaterials.clear();
    cachedMaterialIndices.clear();
    cachedHashMaterials.clear();
    cachedHashes.clear();
}

}  // namespace Orva
