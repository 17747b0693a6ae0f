#include "orva_texture_manager.h"

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <algorithm>

#include "orva_state.h"
#include "orva_tmem_hasher.h"

namespace Orva {

bool TextureManager::insert(uint64_t hash, TextureCache* textureCache) {
    // Without a cache nothing is uploaded, so nothing is remembered.
    if (textureCache == nullptr) return false;
    return hashSet.insert(hash).second;
}

uint64_t TextureManager::uploadTexture(const State& state, const LoadTile& loadTile, TextureCache* textureCache,
                                       uint64_t submissionFrame, uint16_t width, uint16_t height, uint32_t tlut) {
    const uint8_t* TMEM = state.rdp->TMEM;
    const uint64_t hash = TMEMHasher::hash(TMEM, loadTile, width, height, tlut, TMEMHasher::CurrentHashVersion);
    if (insert(hash, textureCache)) {
        textureCache->queueGPUUploadTMEM(hash, submissionFrame, TMEM, RDP::kTMEMBytes, width, height, tlut, loadTile,
                                         true);
    }
    if (!state.dumpTexturesPath.empty()) dumpTexture(hash, state, loadTile, width, height, tlut);
    return hash;
}

// The caller's load tile and TLUT mode describe the texture for its dump
// only: the raw bytes are uploaded without them.
uint64_t TextureManager::uploadTMEM(const State& state, const LoadTile& loadTile, TextureCache* textureCache,
                                    uint64_t submissionFrame, uint16_t address, uint16_t size, uint16_t width,
                                    uint16_t height, uint32_t tlut) {
    const uint8_t* TMEM = state.rdp->TMEM;
    // A range past the end of TMEM (the last palette bank's 256 bytes) names
    // the bytes TMEM has; the range itself still goes into the name.
    const uint32_t start = std::min<uint32_t>(address, RDP::kTMEMBytes);
    const uint32_t length = std::min<uint32_t>(size, RDP::kTMEMBytes - start);
    XXH3_state_t hashState;
    XXH3_64bits_reset(&hashState);
    XXH3_64bits_update(&hashState, TMEM + start, length);
    const uint8_t range[4] = {uint8_t(address), uint8_t(address >> 8), uint8_t(size), uint8_t(size >> 8)};
    XXH3_64bits_update(&hashState, range, sizeof(range));
    const uint64_t hash = XXH3_64bits_digest(&hashState);
    if (insert(hash, textureCache)) {
        textureCache->queueGPUUploadTMEM(hash, submissionFrame, TMEM, RDP::kTMEMBytes, width, height, 0, LoadTile{},
                                         false);
    }
    const bool sized = width >= 1 && width <= 4096 && height >= 1 && height <= 4096;
    if (!state.dumpTexturesPath.empty() && sized) dumpTexture(hash, state, loadTile, width, height, tlut);
    return hash;
}

void TextureManager::uploadEmpty(const State&, TextureCache* textureCache, uint64_t submissionFrame, uint16_t width,
                                 uint16_t height, uint64_t hash) {
    if (insert(hash, textureCache)) {
        textureCache->queueGPUUploadTMEM(hash, submissionFrame, nullptr, 0, width, height, 0, LoadTile{}, false);
    }
}

void TextureManager::removeHashes(const std::vector<uint64_t>& hashes) {
    for (uint64_t hash : hashes) hashSet.erase(hash);
}

}  // namespace Orva
