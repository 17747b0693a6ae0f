/*
 * Keeps the cached textures in numbered slots, with parallel arrays holding what belongs to each
 * slot. A hash leads through hashMap to its index; add fills a slot, use looks one up, and both
 * move it to the front of accessList. evict walks that list from the back, frees idle slots for
 * reuse and parks their textures in evictedTextures until deleteEvictedTextures runs. A
 * replacement lies over a slot without being owned by it, its references counted in
 * replacementMap. Nothing here locks, so callers must keep calls from overlapping.
 */
#include "orva_texture_map.h"

#include <algorithm>

namespace Orva {

TextureMap::~TextureMap() {
    // Free slots hold null, which delete ignores. Replacements are left alone, since
    // replacementMap owns them.
    for (Texture* texture : slotTextures) delete texture;
    deleteEvictedTextures();
}

void TextureMap::deleteEvictedTextures() {
    for (Texture* texture : evictedTextures) delete texture;
    evictedTextures.clear();
}

void TextureMap::touch(uint32_t index, uint64_t frame) {
    // end() marks an index that is not in the list. A std::list iterator stays valid while other
    // entries come and go, so the old entry is unlinked without a search.
    if (listIterators[index] != accessList.end()) accessList.erase(listIterators[index]);
    accessList.emplace_front(index, frame);
    listIterators[index] = accessList.begin();
}

void TextureMap::forgetReplacement(uint32_t index) {
    textureReplacements[index] = nullptr;
    replacementShifted[index] = false;
    replacementReferenced[index] = false;
}

void TextureMap::add(uint64_t hash, uint64_t creationFrame, Texture* texture) {
    uint32_t index;
    // Freed indices are used first, and the arrays grow only when there are none. Each per-slot
    // array must gain its element here, or a later access by index would run past its end.
    if (!freeIndices.empty()) {
        index = freeIndices.back();
        freeIndices.pop_back();
    } else {
        index = uint32_t(slotTextures.size());
        slotTextures.push_back(nullptr);
        textureDimensions.emplace_back(0.0f, 0.0f, 0.0f);
        textureReplacements.push_back(nullptr);
        replacementDimensions.emplace_back(0.0f, 0.0f, 0.0f);
        replacementShifted.push_back(false);
        replacementReferenced.push_back(false);
        textureScales.push_back(IdentityScale);
        slotHashes.push_back(0);
        versions.push_back(0);
        creationFrames.push_back(0);
        listIterators.push_back(accessList.end());
    }
    hashMap[hash] = index;
    slotTextures[index] = texture;
    textureDimensions[index] = hlslpp::float3(float(texture->width), float(texture->height), 1.0f);
    forgetReplacement(index);
    textureScales[index] = IdentityScale;
    slotHashes[index] = hash;
    // Not reset on reuse: a new slot's first texture gets version 1 and the next one a higher
    // number, which tells them apart under the same index.
    versions[index]++;
    creationFrames[index] = creationFrame;
    globalVersion++;
    touch(index, creationFrame);
}

void TextureMap::replace(uint64_t hash, Texture* texture, bool shifted, bool referenced) {
    const auto it = hashMap.find(hash);
    if (it == hashMap.end()) return;
    const uint32_t index = it->second;
    // The same texture can come again with another shift. Returning here keeps its reference from
    // being counted twice.
    if (textureReplacements[index] == texture) {
        replacementShifted[index] = shifted;
        return;
    }
    if (textureReplacements[index] != nullptr && replacementReferenced[index]) {
        replacementMap.decrementReference(textureReplacements[index]);
    }
    textureReplacements[index] = texture;
    replacementShifted[index] = shifted;
    replacementReferenced[index] = referenced;
    const Texture* tmemTexture = slotTextures[index];
    // A 32x32 texture replaced by one of 128x64 gets the scale (4, 2).
    textureScales[index] = hlslpp::float2(float(texture->width) / float(tmemTexture->width),
                                          float(texture->height) / float(tmemTexture->height));
    replacementDimensions[index] =
        hlslpp::float3(float(texture->width), float(texture->height), float(texture->mipmaps));
    versions[index]++;
    globalVersion++;
    if (referenced) replacementMap.incrementReference(texture);
}

// References are not counted down here; clearReplacementDirectories clears the whole replacement
// map right after. Old scales and sizes may stay, since use reads them only while a replacement is
// set.
void TextureMap::clearReplacements() {
    for (uint32_t index = 0; index < textureReplacements.size(); index++) {
        if (textureReplacements[index] == nullptr) continue;
        forgetReplacement(index);
        versions[index]++;
    }
    globalVersion++;
}

bool TextureMap::use(uint64_t hash, uint64_t submissionFrame, uint32_t& textureIndex, hlslpp::float2& textureScale,
                     hlslpp::float3& dimensions, bool& textureReplaced, bool& hasMipmaps, bool& shiftedByHalf) {
    textureScale = IdentityScale;
    hasMipmaps = false;
    shiftedByHalf = false;
    const auto it = hashMap.find(hash);
    if (it == hashMap.end()) {
        // Index 0 is also a real slot, so only the return value tells a miss. textureReplaced and
        // dimensions keep the caller's values.
        textureIndex = 0;
        return false;
    }
    textureIndex = it->second;
    const Texture* replacement = textureReplacements[textureIndex];
    if (replacementMapEnabled && replacement != nullptr) {
        textureReplaced = true;
        textureScale = textureScales[textureIndex];
        dimensions = replacementDimensions[textureIndex];
        hasMipmaps = replacement->mipmaps > 1;
        shiftedByHalf = replacementShifted[textureIndex];
    } else {
        textureReplaced = false;
        dimensions = textureDimensions[textureIndex];
    }
    touch(textureIndex, submissionFrame);
    return true;
}

bool TextureMap::evict(uint64_t submissionFrame, std::vector<uint64_t>& evictedHashes) {
    evictedHashes.clear();
    // From the least recent entry toward the most recent one.
    auto it = accessList.end();
    while (it != accessList.begin()) {
        --it;
        const auto [index, lastUse] = *it;
        const uint64_t lifetime = lastUse - creationFrames[index];
        // The idle time allowed is the time the texture was in use, held between 8 and 128 frames:
        // created at 100 and last used at 130, it goes at frame 160; one used for 3 frames stays
        // 8.
        const uint64_t threshold = std::max(std::min(lifetime, MaximumIdleFrames), MinimumIdleFrames);
        const uint64_t idle = submissionFrame - lastUse;
        if (idle < threshold) {
            // Everything in front of an entry used in this frame was used
            // in it too.
            if (idle == 0) break;
            // No break: a more recent entry may have a shorter threshold and be due already.
            continue;
        }
        const uint64_t hash = slotHashes[index];
        evictedTextures.push_back(slotTextures[index]);
        slotTextures[index] = nullptr;
        slotHashes[index] = 0;
        creationFrames[index] = 0;
        textureScales[index] = IdentityScale;
        freeIndices.push_back(index);
        // Reset before the list entry goes, or touch would erase through a dead iterator when the
        // index is reused.
        listIterators[index] = accessList.end();
        // A hash entered twice maps to its newer index: only that one
        // forgets it.
        if (const auto mapped = hashMap.find(hash); mapped != hashMap.end() && mapped->second == index) {
            hashMap.erase(mapped);
        }
        evictedHashes.push_back(hash);
        // erase returns the next older entry, so the --it at the top of the loop moves on to the
        // next newer one.
        it = accessList.erase(it);
        if (replacementReferenced[index] && textureReplacements[index] != nullptr) {
            replacementMap.decrementReference(textureReplacements[index]);
        }
        forgetReplacement(index);
    }
    return !evictedHashes.empty();
}

}  // namespace Orva
