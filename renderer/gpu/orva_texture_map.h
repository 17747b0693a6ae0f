// The GPU textures of the texture cache by their TMEM hash: index slots the
// shaders address, per-index sizes and scales, the replacements texture
// packs give, and a least-recently-used list that decides evictions.
#pragma once

#include <hlslpp/hlslpp.h>
#include <kiln/kiln.h>

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orva_records.h"
#include "orva_replacement_map.h"

namespace Orva {

struct Texture {
    uint64_t creationFrame = 0;
    // Members go in reverse order: the TMEM bytes, then the raw texture,
    // then the sampled one.
    std::unique_ptr<kiln::RenderTexture> texture;
    std::unique_ptr<kiln::RenderTexture> tmem;
    kiln::RenderFormat format = kiln::RenderFormat::UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tlut = 0;
    LoadTile loadTile;
    uint32_t mipmaps = 0;
    uint64_t memorySize = 0;
    std::vector<uint8_t> bytesTMEM;
    bool decodeTMEM = false;
};

class TextureMap {
public:
    static inline const hlslpp::float2 IdentityScale{1.0f, 1.0f};
    // A texture stays at least this many frames after its last use, and at
    // most this many however long it has lived.
    static constexpr uint64_t MinimumIdleFrames = 8;
    static constexpr uint64_t MaximumIdleFrames = 128;

    TextureMap() = default;
    ~TextureMap();
    TextureMap(const TextureMap&) = delete;
    TextureMap& operator=(const TextureMap&) = delete;

    // Takes ownership of the texture.
    void add(uint64_t hash, uint64_t creationFrame, Texture* texture);
    // Sets the texture pack's replacement of a known hash (not owned).
    void replace(uint64_t hash, Texture* texture, bool shifted, bool referenced);
    bool use(uint64_t hash, uint64_t submissionFrame, uint32_t& textureIndex, hlslpp::float2& textureScale,
             hlslpp::float3& textureDimensions, bool& textureReplaced, bool& hasMipmaps, bool& shiftedByHalf);
    // The texture at an index: null for a free one; the index is trusted.
    Texture* get(uint32_t index) const { return slotTextures[index]; }
    uint32_t getMaxIndex() const { return uint32_t(slotTextures.size()); }
    bool evict(uint64_t submissionFrame, std::vector<uint64_t>& evictedHashes);
    void clearReplacements();
    // Deletes the evicted textures once nothing can sample them.
    void deleteEvictedTextures();

    std::unordered_map<uint64_t, uint32_t> hashMap;
    std::vector<Texture*> slotTextures;
    std::vector<hlslpp::float3> textureDimensions;
    std::vector<Texture*> textureReplacements;
    std::vector<hlslpp::float3> replacementDimensions;
    std::vector<bool> replacementShifted;
    std::vector<bool> replacementReferenced;
    std::vector<hlslpp::float2> textureScales;
    std::vector<uint64_t> slotHashes;
    std::vector<uint32_t> freeIndices;
    std::vector<uint32_t> versions;
    std::vector<uint64_t> creationFrames;
    uint32_t globalVersion = 0;
    // (texture index, last-use frame), most recently used first.
    using AccessList = std::list<std::pair<uint32_t, uint64_t>>;
    AccessList accessList;
    std::vector<AccessList::iterator> listIterators;
    std::vector<Texture*> evictedTextures;
    // Owns the pack textures; the replacement slots above only point at
    // them and count their references here.
    ReplacementMap replacementMap;
    bool replacementMapEnabled = true;

private:
    void touch(uint32_t index, uint64_t frame);
    void forgetReplacement(uint32_t index);
};

}  // namespace Orva
